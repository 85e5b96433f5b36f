#include "reports/glyphtext.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// An image at printer resolution, so the glyphs are placed at fractions of
// a pixel as on the report's pages.
constexpr int kDotsPerMetre = 47244; // 1200 dpi
constexpr QSize kImageSize(2400, 300);
constexpr int kBaseline = 200;

QImage Blank(const QSize &size = kImageSize)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    image.fill(Qt::white);
    return image;
}

QFont Font(const QString &family)
{
    QFont font(family, 10, QFont::Bold);
    font.setStyleHint(family == QLatin1String("Courier New") ? QFont::TypeWriter : QFont::SansSerif);
    return font;
}

} // namespace

class TestGlyphText : public QObject {
    Q_OBJECT

private slots:
    void drawsWhereThePainterDraws_data();
    void drawsWhereThePainterDraws();
    void queuedTextsKeepTheirPlacesAndColours();
};

void TestGlyphText::drawsWhereThePainterDraws_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    for (const char *family : {"Courier New", "Helvetica"}) {
        const QString name = QString::fromLatin1(family);
        QTest::addRow("%s reading number and time", family) << name << QStringLiteral("   1  14/03/16 13:05:00");
        QTest::addRow("%s cell", family) << name << QStringLiteral("  -12.5");
        QTest::addRow("%s raw count", family) << name << QStringLiteral(" 1234R");
        QTest::addRow("%s empty cell", family) << name << QStringLiteral("-----");
        // Outside the glyph set: drawn by the painter.
        QTest::addRow("%s other characters", family) << name << QStringLiteral("T°C eT%");
        QTest::addRow("%s nothing", family) << name << QString();
    }
}

void TestGlyphText::drawsWhereThePainterDraws()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    const int x = 37;

    QImage byPainter = Blank();
    int expectedWidth = 0;
    {
        QPainter painter(&byPainter);
        painter.setFont(Font(family));
        painter.drawText(x, kBaseline, text);
        expectedWidth = painter.fontMetrics().horizontalAdvance(text);
    }
    QImage byGlyphs = Blank();
    {
        QPainter painter(&byGlyphs);
        painter.setFont(Font(family));
        GlyphText glyphs(painter);
        QCOMPARE(glyphs.Width(text), expectedWidth);
        QCOMPARE(glyphs.Add(painter, x, kBaseline, text, Qt::black), expectedWidth);
        glyphs.Flush(painter);
    }
    QVERIFY(byGlyphs == byPainter);
}

// The texts of a page, queued in several colours and drawn at once, look
// as the painter draws them one by one.
void TestGlyphText::queuedTextsKeepTheirPlacesAndColours()
{
    struct Piece {
        int x;
        int y;
        QString text;
        QColor colour;
    };
    // Rows of a page, apart, with the cells' zone colours.
    const Piece pieces[] = {
        {10, 200, QStringLiteral("   1  14/03/16 13:05:00"), Qt::black},
        {40, 400, QStringLiteral("  -12.5"), QColor(100, 100, 255)},
        {900, 400, QStringLiteral("  45.0"), Qt::black},
        {10, 600, QStringLiteral("   2  14/03/16 13:06:00"), Qt::black},
        {40, 800, QStringLiteral("  38.5"), QColor(255, 100, 100)},
        {900, 800, QStringLiteral("T°C"), QColor(255, 100, 100)},
    };
    const QSize page(kImageSize.width(), 1000);
    QImage byPainter = Blank(page);
    {
        QPainter painter(&byPainter);
        painter.setFont(Font(QStringLiteral("Courier New")));
        for (const Piece &piece : pieces) {
            painter.setPen(piece.colour);
            painter.drawText(piece.x, piece.y, piece.text);
        }
    }
    QImage byGlyphs = Blank(page);
    {
        QPainter painter(&byGlyphs);
        painter.setFont(Font(QStringLiteral("Courier New")));
        GlyphText glyphs(painter);
        for (const Piece &piece : pieces)
            QCOMPARE(glyphs.Add(painter, piece.x, piece.y, piece.text, piece.colour),
                     painter.fontMetrics().horizontalAdvance(piece.text));
        glyphs.Flush(painter);
        // What was drawn is not drawn again.
        glyphs.Flush(painter);
    }
    QVERIFY(byGlyphs == byPainter);
}

QTEST_MAIN(TestGlyphText)
#include "tst_glyphtext.moc"
