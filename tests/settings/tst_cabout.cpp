#include "settings/cabout.h"

#include <QtTest>

#include <QPixmap>
#include <QTextBrowser>

class TestCAbout : public QObject {
    Q_OBJECT

private slots:
    void texts();
};

void TestCAbout::texts()
{
    QWidget window;
    CAbout about(&window);
    QCOMPARE(about.windowTitle(), QStringLiteral("About... VentraPlus 1.16.59"));
    QCOMPARE(about.NameText(), QStringLiteral("VentraPlus"));
    // The library loaded now, whatever the build used.
    QCOMPARE(about.VersionText(), "Version:1.16.59 12/21/2017 - QLib:" + QString::fromLatin1(qVersion()));
    QCOMPARE(CAbout::VersionLine("1.16.59", "12/21/2017", "4.8.6"),
             QStringLiteral("Version:1.16.59 12/21/2017 - QLib:4.8.6"));
    // A window of its own: no minimise, maximise or help button.
    QVERIFY(about.parentWidget() == nullptr);
    QCOMPARE(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                                    | Qt::WindowContextHelpButtonHint),
             Qt::WindowFlags());

    // The release history ends with this release; links open the browser.
    auto *history = about.findChild<QTextBrowser *>(QStringLiteral("m_textBrowser_2"));
    auto *credits = about.findChild<QTextBrowser *>(QStringLiteral("m_textBrowser"));
    QVERIFY(history && credits);
    QVERIFY(history->toPlainText().trimmed().split(QLatin1Char('\n')).last().startsWith(QStringLiteral("1.16.59")));
    QVERIFY(history->openExternalLinks() && credits->openExternalLinks());
    QVERIFY(credits->toHtml().contains(QStringLiteral("href=")));
    // The logo the frame draws is built in.
    QVERIFY(!QPixmap(QStringLiteral(":/Pictures/orvinde.png")).isNull());
}

QTEST_MAIN(TestCAbout)
#include "tst_cabout.moc"
