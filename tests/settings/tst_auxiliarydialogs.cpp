// The least forms of the settings dialog, the update checker and the home
// page view's log.

#include "settings/coption.h"
#include "settings/cupdate.h"
#include "settings/cwebview.h"

#include "core/controllerfixture.h"
#include "core/languagetable.h"

#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

class TestAuxiliaryDialogs : public QObject {
    Q_OBJECT

private slots:
    void optionAcceptWritesSettings();
    void optionCancelKeepsSettings();
    void optionBrowse_data();
    void optionBrowse();
    void updateStartCheck();
    void appendLog();
};

void TestAuxiliaryDialogs::optionAcceptWritesSettings()
{
    ControllerFolder folder;
    CMainApp app(nullptr, nullptr, folder.Options());
    QCOMPARE(app.languageTable->firstStart, 1);
    COption dialog(&app, nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("VentraPlus 1.16.59"));
    dialog.SetDefaultPath(QStringLiteral("  /data/loggers  "));
    dialog.accept();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.SettingsWritten());
    QCOMPARE(app.settings.defaultPath, QStringLiteral("/data/loggers"));
    QCOMPARE(app.languageTable->firstStart, 0);
    const QByteArray written = folder.ReadFile(QStringLiteral("kVox.ini"));
    QVERIFY(written.contains("GENERAL_DEFAULT_PATH=/data/loggers\r"));
    QVERIFY(written.contains("FIRST_INIT_LANGUAGE=0\r"));
}

void TestAuxiliaryDialogs::optionCancelKeepsSettings()
{
    ControllerFolder folder;
    folder.WriteFile(QStringLiteral("kVox.ini"), "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH=/kept\r\n");
    CMainApp app(nullptr, nullptr, folder.Options());
    const QByteArray before = folder.ReadFile(QStringLiteral("kVox.ini"));
    COption dialog(&app, nullptr);
    QCOMPARE(dialog.DefaultPath(), QStringLiteral("/kept"));
    dialog.SetDefaultPath(QStringLiteral("/other"));
    dialog.reject();

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(app.settings.defaultPath, QStringLiteral("/kept"));
    QCOMPARE(app.languageTable->firstStart, 0);
    QCOMPARE(folder.ReadFile(QStringLiteral("kVox.ini")), before);
}

void TestAuxiliaryDialogs::optionBrowse_data()
{
    QTest::addColumn<QString>("chosen"); // what the folder question answers
    QTest::addColumn<QString>("shown");
    QTest::newRow("folder chosen") << "/chosen/folder" << "/chosen/folder";
    QTest::newRow("cancelled") << "" << "/start";
}

void TestAuxiliaryDialogs::optionBrowse()
{
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    ControllerFolder folder;
    CMainApp app(nullptr, nullptr, folder.Options());
    COption dialog(&app, nullptr);
    dialog.SetDefaultPath(QStringLiteral("/start"));
    QStringList asked;
    dialog.chooseFolder = [&](const QString &start) {
        asked << start;
        return chosen;
    };
    dialog.findChild<QPushButton *>(QStringLiteral("m_pushButtonOptionBrowse"))->click();
    QCOMPARE(asked, QStringList{QStringLiteral("/start")});
    QCOMPARE(dialog.DefaultPath(), shown);
}

void TestAuxiliaryDialogs::updateStartCheck()
{
    CUpdate update(nullptr);
    QCOMPARE(update.State(), CUpdate::kStateIdle);
    update.StartCheck(QStringLiteral("VentraPlus"), QStringLiteral("1.16.59"), QStringLiteral("12/21/2017"));
    QCOMPARE(update.State(), CUpdate::kStateCheck);
    QCOMPARE(update.ProductName(), QStringLiteral("VentraPlus"));
    QCOMPARE(update.Version(), QStringLiteral("1.16.59"));
    QCOMPARE(update.BuildDate(), QStringLiteral("12/21/2017"));
    QVERIFY(!update.isVisible());
}

void TestAuxiliaryDialogs::appendLog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("web.log"));
    CWebView::AppendLog(path, QStringLiteral("Done...\r\n"));
    CWebView::AppendLog(path, QStringLiteral("Done...\r\n"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Done...\r\nDone...\r\n"));

    // A folder that is not there: nothing, and no complaint.
    const QString missing = dir.filePath(QStringLiteral("gone/web.log"));
    CWebView::AppendLog(missing, QStringLiteral("Done...\r\n"));
    QVERIFY(!QFile::exists(missing));
}

QTEST_MAIN(TestAuxiliaryDialogs)
#include "tst_auxiliarydialogs.moc"
