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

QImage Blank()
{
    QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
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
        QCOMPARE(glyphs.Draw(painter, x, kBaseline, text), expectedWidth);
    }
    QVERIFY(byGlyphs == byPainter);
}

QTEST_MAIN(TestGlyphText)
#include "tst_glyphtext.moc"
