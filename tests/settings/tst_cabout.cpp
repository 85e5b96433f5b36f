#include "settings/cabout.h"

#include <QtTest>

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
}

QTEST_MAIN(TestCAbout)
#include "tst_cabout.moc"
