// The update dialog's list within its fixed size: every line it lists is
// wrapped to the list's width, read whole without a horizontal scroll bar,
// at the desktop fonts (and, run once more, at a desktop's scale factor).

#include "settings/cupdate.h"

#include <QtTest>

#include <QFontDatabase>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>

namespace {

// The application's font for as long as it lives.
class ScopedFont {
public:
    explicit ScopedFont(const QString &family)
    {
        QFont font = m_before;
        if (!family.isEmpty())
            font.setFamily(family);
        QApplication::setFont(font);
    }
    ~ScopedFont() { QApplication::setFont(m_before); }
    ScopedFont(const ScopedFont &) = delete;
    ScopedFont &operator=(const ScopedFont &) = delete;

private:
    const QFont m_before = QApplication::font();
};

} // namespace

class TestCUpdateDialog : public QObject {
    Q_OBJECT

private slots:
    void linesFitTheWidth_data();
    void linesFitTheWidth();
};

void TestCUpdateDialog::linesFitTheWidth_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("line");
    const QString noKey = QStringLiteral("No update key is set: updates cannot be verified.");
    const QString badKey = QStringLiteral("The update key is not valid: updates cannot be verified.");
    // The platform's own choice, and the fonts of .ci/packages.
    for (const char *family : {"", "DejaVu Sans", "Liberation Sans", "Nimbus Sans"}) {
        const QByteArray name = *family ? QByteArray(family) : QByteArray("platform font");
        QTest::newRow(name + ", no key") << QString::fromLatin1(family) << QString() << noKey;
        QTest::newRow(name + ", key not valid") << QString::fromLatin1(family) << QStringLiteral("zz") << badKey;
    }
}

void TestCUpdateDialog::linesFitTheWidth()
{
    QFETCH(QString, family);
    QFETCH(QString, key);
    QFETCH(QString, line);
    if (!family.isEmpty() && !QFontDatabase().families().contains(family))
        QSKIP("font not installed (see .ci/packages)");
    const ScopedFont font(family);

    QWidget mainWindow;
    CUpdate::Server server;
    server.publicKeyHex = key;
    CUpdate update(&mainWindow, server);
    update.StartCheck(QStringLiteral("VentraPlus"), QStringLiteral("1.16.59"), QStringLiteral("12/21/2017"));
    update.show();
    QVERIFY(QTest::qWaitForWindowExposed(&update));
    update.Timer100ms();
    QCOMPARE(update.Lines(), QStringList{line});
    auto *list = update.findChild<QListWidget *>(QStringLiteral("m_listWidgetInfo"));
    QVERIFY(list);
    // The layout settles with the events of the show and the fill.
    QCoreApplication::processEvents();
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    const QRect viewport = list->viewport()->rect();
    const QRect item = list->visualItemRect(list->item(0));
    QVERIFY2(viewport.left() <= item.left() && item.right() <= viewport.right(),
             qPrintable(QStringLiteral("%1 in %2").arg(item.width()).arg(viewport.width())));
    // The line wrapped at the item's width, within the delegate's margins,
    // fills no more than the item's height.
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QRect text = list->fontMetrics().boundingRect(QRect(0, 0, item.width() - 2 * margin, QWIDGETSIZE_MAX),
                                                        Qt::TextWordWrap, line);
    QVERIFY2(text.width() <= item.width() - 2 * margin && text.height() <= item.height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(text.width()).arg(text.height()).arg(item.width()).arg(item.height())));
}

QTEST_MAIN(TestCUpdateDialog)
#include "tst_cupdatedialog.moc"
