#include "mainwindow/actionstate.h"

#include <QtTest>

Q_DECLARE_METATYPE(ActionInputs)

namespace {

enum class Kind { LiveSerial, Usb, DataFile };
enum class Pass { None, Protected, Entered, Accepted, WriteOnly, ReadOnly };
enum class User { Nobody, Admin, View, Download, Configure, ViewConfigure };

constexpr quint32 kPasswordWord = 0x1234;

// A logger or file as the current row, with the Logger page set up so that
// only the record and the user can stand in the way of programming.
ActionInputs Row(Kind kind, Pass pass, User user)
{
    ActionInputs in;
    in.hasCurrentRow = true;
    in.selectedCount = 1;
    in.ready = true;
    in.dataPresent = true;
    in.statusWord = 0x40;
    in.startAtChecked = true;
    in.sensorIntTempChecked = true;
    switch (kind) {
    case Kind::LiveSerial:
        in.hasLink = true;
        break;
    case Kind::Usb:
        in.rawImageFile = true;
        break;
    case Kind::DataFile:
        in.fromFile = true;
        break;
    }
    switch (pass) {
    case Pass::None:
        break;
    case Pass::Protected:
        in.passwordWord = kPasswordWord;
        break;
    case Pass::Entered:
        in.passwordWord = kPasswordWord;
        in.enteredPassword = int(kPasswordWord);
        break;
    case Pass::Accepted:
        in.passwordWord = kPasswordWord;
        in.passwordAccepted = true;
        break;
    case Pass::WriteOnly:
        in.passwordWord = kPasswordWord;
        in.writeWithoutPassword = true;
        break;
    case Pass::ReadOnly:
        in.passwordWord = kPasswordWord;
        in.readWithoutPassword = true;
        break;
    }
    in.loggedIn = user != User::Nobody;
    in.canAdminister = user == User::Admin;
    in.canView = user == User::View || user == User::ViewConfigure;
    in.canDownload = user == User::Download;
    in.canConfigure = user == User::Configure || user == User::ViewConfigure;
    return in;
}

// The controls the rights decide, as one comparable word.
QString Summary(const ActionStates &s)
{
    QStringList on;
    const std::pair<const char *, bool> controls[] = {
        {"program", s.program},
        {"button", s.programButton},
        {"download", s.download},
        {"load", s.load},
        {"closeSel", s.closeSelectedFile},
        {"closeAll", s.closeAllFiles},
        {"pdf", s.generatePdf},
        {"print", s.printPrint},
        {"preview", s.printPreview},
        {"save", s.save},
        {"saveAs", s.saveAs},
        {"tplLoad", s.loadTemplateProgram},
        {"tplSave", s.saveProgramTemplate},
        {"lock", s.lock},
        {"options", s.options},
    };
    for (const auto &control : controls) {
        if (control.second)
            on << QLatin1String(control.first);
    }
    return on.join(QLatin1Char(' '));
}

} // namespace

class TestActionState : public QObject {
    Q_OBJECT

private slots:
    void rightsTable_data();
    void rightsTable();
    void programTip_data();
    void programTip();
    void noCurrentRow();
    void trimActions_data();
    void trimActions();
    void automaticDownloadRunning_data();
    void automaticDownloadRunning();
    void generatePdfNeedsOneSelectedRowWithData_data();
    void generatePdfNeedsOneSelectedRowWithData();
    void visibility();
    void lockedPageCanBeUnlocked();
};

void TestActionState::rightsTable_data()
{
    QTest::addColumn<ActionInputs>("inputs");
    QTest::addColumn<QString>("enabled");

    const QString all = QStringLiteral(
        "program button download load closeAll pdf print preview save saveAs tplLoad tplSave lock options");
    // Nobody logged in: what the record allows.
    QTest::newRow("nobody, live logger") << Row(Kind::LiveSerial, Pass::None, User::Nobody) << all;
    QTest::newRow("nobody, data file")
        << Row(Kind::DataFile, Pass::None, User::Nobody)
        << QStringLiteral("load closeSel closeAll pdf print preview save saveAs tplLoad tplSave "
                          "lock options");
    QTest::newRow("nobody, protected logger")
        << Row(Kind::LiveSerial, Pass::Protected, User::Nobody)
        << QStringLiteral("load closeAll pdf print preview save saveAs tplLoad tplSave lock options");

    // One right each, on a live logger without a password.
    QTest::newRow("admin, live logger")
        << Row(Kind::LiveSerial, Pass::None, User::Admin)
        << QStringLiteral("program button download load closeAll pdf print preview save saveAs "
                          "tplLoad tplSave lock options");
    QTest::newRow("view, live logger")
        << Row(Kind::LiveSerial, Pass::None, User::View)
        << QStringLiteral("load closeAll pdf print preview save saveAs");
    QTest::newRow("download, live logger")
        << Row(Kind::LiveSerial, Pass::None, User::Download)
        << QStringLiteral("download pdf print preview save saveAs");
    QTest::newRow("configure, live logger")
        << Row(Kind::LiveSerial, Pass::None, User::Configure)
        << QStringLiteral("program button tplLoad tplSave");
    QTest::newRow("view and configure, live logger")
        << Row(Kind::LiveSerial, Pass::None, User::ViewConfigure)
        << QStringLiteral(
               "program button load closeAll print preview save saveAs tplLoad tplSave lock");

    // Rights never open what the record keeps closed.
    QTest::newRow("admin, protected logger")
        << Row(Kind::LiveSerial, Pass::Protected, User::Admin)
        << QStringLiteral("load closeAll pdf print preview save saveAs tplLoad tplSave lock "
                          "options");
    QTest::newRow("download, protected logger")
        << Row(Kind::LiveSerial, Pass::Protected, User::Download)
        << QStringLiteral("pdf print preview save saveAs");
    QTest::newRow("configure, protected logger")
        << Row(Kind::LiveSerial, Pass::Protected, User::Configure)
        << QStringLiteral("tplLoad tplSave");
    QTest::newRow("admin, data file")
        << Row(Kind::DataFile, Pass::None, User::Admin)
        << QStringLiteral("load closeSel closeAll pdf print preview save saveAs tplLoad tplSave "
                          "lock options");
    QTest::newRow("configure, data file")
        << Row(Kind::DataFile, Pass::None, User::Configure) << QStringLiteral("tplLoad tplSave");
    QTest::newRow("download, data file")
        << Row(Kind::DataFile, Pass::None, User::Download)
        << QStringLiteral("pdf print preview save saveAs");

    // The password satisfied in each way the dialog allows.
    QTest::newRow("admin, password entered")
        << Row(Kind::LiveSerial, Pass::Entered, User::Admin)
        << QStringLiteral("program button download load closeAll pdf print preview save saveAs "
                          "tplLoad tplSave lock options");
    QTest::newRow("admin, password accepted")
        << Row(Kind::LiveSerial, Pass::Accepted, User::Admin)
        << QStringLiteral("program button download load closeAll pdf print preview save saveAs "
                          "tplLoad tplSave lock options");
    // Write without password: programming, but no readings, files or
    // templates.
    QTest::newRow("admin, write-only choice")
        << Row(Kind::LiveSerial, Pass::WriteOnly, User::Admin)
        << QStringLiteral("program button load options");
    QTest::newRow("configure, write-only choice")
        << Row(Kind::LiveSerial, Pass::WriteOnly, User::Configure)
        << QStringLiteral("program button");
    // Read without password: downloading and the readings, no programming.
    QTest::newRow("admin, read-only choice")
        << Row(Kind::LiveSerial, Pass::ReadOnly, User::Admin)
        << QStringLiteral("download load closeAll pdf print preview save saveAs tplLoad tplSave lock "
                          "options");
    QTest::newRow("download, read-only choice")
        << Row(Kind::LiveSerial, Pass::ReadOnly, User::Download)
        << QStringLiteral("download pdf print preview save saveAs");

    // The USB logger is programmed through its drive; a raw image keeps its
    // files open even with the Write choice.
    QTest::newRow("admin, usb logger")
        << Row(Kind::Usb, Pass::None, User::Admin)
        << QStringLiteral("program button download load closeAll pdf print preview save saveAs "
                          "tplLoad tplSave lock options");
    QTest::newRow("view, usb logger")
        << Row(Kind::Usb, Pass::None, User::View)
        << QStringLiteral("load closeAll pdf print preview save saveAs");
    QTest::newRow("admin, usb logger with write-only choice")
        << Row(Kind::Usb, Pass::WriteOnly, User::Admin)
        << QStringLiteral("program button load closeAll pdf print preview save saveAs tplLoad "
                          "tplSave lock options");
}

void TestActionState::rightsTable()
{
    QFETCH(ActionInputs, inputs);
    QFETCH(QString, enabled);
    QCOMPARE(Summary(ComputeActionStates(inputs)), enabled);
}

void TestActionState::programTip_data()
{
    QTest::addColumn<ActionInputs>("inputs");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("program");

    QTest::newRow("live logger, all set")
        << Row(Kind::LiveSerial, Pass::None, User::Nobody) << QString() << true;

    ActionInputs file = Row(Kind::DataFile, Pass::None, User::Nobody);
    file.autoDownload = true;
    QTest::newRow("data file, automatic download on")
        << file << QStringLiteral("This is not a Logger\r") << false;

    ActionInputs protectedLogger = Row(Kind::LiveSerial, Pass::Protected, User::Admin);
    protectedLogger.startAtChecked = false;
    protectedLogger.sensorIntTempChecked = false;
    QTest::newRow("protected logger, page reasons hidden")
        << protectedLogger << QStringLiteral("Password protected\r") << false;

    ActionInputs highBits = Row(Kind::LiveSerial, Pass::None, User::Nobody);
    highBits.passwordWord = 0x00FF0000;
    QTest::newRow("masked word set, low bits clear") << highBits << QString() << true;

    ActionInputs otherPassword = Row(Kind::LiveSerial, Pass::Protected, User::Nobody);
    otherPassword.enteredPassword = 0x1235;
    QTest::newRow("wrong password entered")
        << otherPassword << QStringLiteral("Password protected\r") << false;

    ActionInputs empty = Row(Kind::LiveSerial, Pass::None, User::Nobody);
    empty.startAtChecked = false;
    empty.sensorIntTempChecked = false;
    QTest::newRow("no start, no sensor")
        << empty << QStringLiteral("No start condition selected\rNo sensor selected\r") << false;

    ActionInputs waitStart = Row(Kind::LiveSerial, Pass::None, User::Nobody);
    waitStart.startAtChecked = false;
    waitStart.startWaitChecked = true;
    waitStart.sensorIntTempChecked = false;
    waitStart.sensorExtTempChecked = true;
    QTest::newRow("start after delay, external sensor") << waitStart << QString() << true;

    ActionInputs downloading = Row(Kind::LiveSerial, Pass::None, User::Nobody);
    downloading.autoDownload = true;
    downloading.dataPresent = false;
    QTest::newRow("automatic download pending")
        << downloading << QStringLiteral("Downloading\r") << false;
    downloading.pageLocked = true;
    QTest::newRow("automatic download pending, page locked") << downloading << QString() << true;

    // A download that got no answer is no longer running; a logger that
    // needs a programming (erased, or its programming stopped) waits for
    // no download.
    downloading.pageLocked = false;
    downloading.downloadFailed = true;
    QTest::newRow("automatic download failed") << downloading << QString() << true;
    downloading.downloadFailed = false;
    downloading.programmingNeeded = true;
    QTest::newRow("automatic download pending, programming needed") << downloading << QString() << true;

    ActionInputs protectedDownload = Row(Kind::LiveSerial, Pass::Accepted, User::Nobody);
    protectedDownload.autoDownload = true;
    protectedDownload.dataPresent = false;
    QTest::newRow("accepted password, no Downloading reason without a matching entry")
        << protectedDownload << QString() << true;

    ActionInputs notReady = Row(Kind::LiveSerial, Pass::None, User::Nobody);
    notReady.ready = false;
    notReady.sensorIntTempChecked = false;
    QTest::newRow("not ready closes the tip")
        << notReady << QStringLiteral("No sensor selected\rLogger not ready yet...") << false;
    notReady.pageLocked = true;
    QTest::newRow("not ready, page locked")
        << notReady << QStringLiteral("No sensor selected\r") << false;

    notReady.pageLocked = false;
    notReady.sensorIntTempChecked = true;
    notReady.programmingNeeded = true;
    QTest::newRow("not ready, programming needed") << notReady << QString() << true;

    ActionInputs protectedNotReady = Row(Kind::LiveSerial, Pass::Protected, User::Nobody);
    protectedNotReady.ready = false;
    QTest::newRow("protected and not ready")
        << protectedNotReady << QStringLiteral("Password protected\rLogger not ready yet...")
        << false;

    ActionInputs orphan = Row(Kind::LiveSerial, Pass::None, User::Admin);
    orphan.hasLink = false;
    QTest::newRow("row without link or drive")
        << orphan << QStringLiteral("This is not a Logger\r") << false;
}

void TestActionState::programTip()
{
    QFETCH(ActionInputs, inputs);
    QFETCH(QString, tip);
    QFETCH(bool, program);
    const ActionStates s = ComputeActionStates(inputs);
    QCOMPARE(s.programTip, tip);
    QCOMPARE(s.program, program);
    QCOMPARE(s.programButton, program);
}

void TestActionState::noCurrentRow()
{
    ActionInputs in;
    in.selectedCount = 2; // stale selection left by the list
    in.loggedIn = true;
    in.canAdminister = true;
    in.startAtChecked = true;
    in.sensorIntTempChecked = true;
    const ActionStates s = ComputeActionStates(in);
    QVERIFY(s.clearSelection);
    QCOMPARE(s.programTip, QString());
    QCOMPARE(Summary(s), QStringLiteral("load options"));
    QVERIFY(!s.trimApply);
    QVERIFY(!s.trimReset);
}

void TestActionState::trimActions_data()
{
    QTest::addColumn<bool>("trimMode");
    QTest::addColumn<bool>("viewStored");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("apply");
    QTest::newRow("trim mode, trimmed view") << true << true << true << false;
    QTest::newRow("trim mode, full view") << true << false << false << true;
    QTest::newRow("zoom mode, trimmed view") << false << true << false << false;
    QTest::newRow("zoom mode, full view") << false << false << false << false;
}

void TestActionState::trimActions()
{
    QFETCH(bool, trimMode);
    QFETCH(bool, viewStored);
    QFETCH(bool, reset);
    QFETCH(bool, apply);
    ActionInputs in = Row(Kind::DataFile, Pass::None, User::Admin);
    in.graphTrimMode = trimMode;
    in.graphZoomMode = !trimMode;
    in.viewStored = viewStored;
    const ActionStates s = ComputeActionStates(in);
    QCOMPARE(s.trimReset, reset);
    QCOMPARE(s.trimApply, apply);
    QCOMPARE(s.trimChecked, trimMode);
    QCOMPARE(s.zoomChecked, !trimMode);
}

void TestActionState::automaticDownloadRunning_data()
{
    QTest::addColumn<bool>("failed");
    QTest::newRow("running") << false;
    // A stalled or short download: the logger can be downloaded again.
    QTest::newRow("failed") << true;
}

void TestActionState::automaticDownloadRunning()
{
    QFETCH(bool, failed);
    ActionInputs in = Row(Kind::LiveSerial, Pass::None, User::Admin);
    in.autoDownloadRequested = true;
    in.dataPresent = false;
    in.downloadFailed = failed;
    in.pageLocked = true; // keeps the Downloading reason out of the way
    const ActionStates s = ComputeActionStates(in);
    QVERIFY(s.program);
    QCOMPARE(s.programButton, failed);
    QCOMPARE(s.download, failed);
    QVERIFY(!s.generatePdf);
}

void TestActionState::generatePdfNeedsOneSelectedRowWithData_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("dataPresent");
    QTest::addColumn<int>("user");
    QTest::addColumn<bool>("pdf");
    QTest::newRow("one row with data") << 1 << true << int(User::View) << true;
    QTest::newRow("two rows, admin") << 2 << true << int(User::Admin) << false;
    QTest::newRow("two rows, viewer") << 2 << true << int(User::View) << false;
    QTest::newRow("one row without data") << 1 << false << int(User::Admin) << false;
    QTest::newRow("one row, configure only") << 1 << true << int(User::Configure) << false;
    QTest::newRow("one row, nobody") << 1 << true << int(User::Nobody) << true;
}

void TestActionState::generatePdfNeedsOneSelectedRowWithData()
{
    QFETCH(int, selected);
    QFETCH(bool, dataPresent);
    QFETCH(int, user);
    QFETCH(bool, pdf);
    ActionInputs in = Row(Kind::DataFile, Pass::None, User(user));
    in.selectedCount = selected;
    in.dataPresent = dataPresent;
    QCOMPARE(ComputeActionStates(in).generatePdf, pdf);
}

void TestActionState::visibility()
{
    const ActionStates admin = ComputeActionStates(Row(Kind::LiveSerial, Pass::None, User::Admin));
    QVERIFY(admin.backupVisible && admin.restoreVisible && admin.logoutVisible);
    QVERIFY(!admin.sendByEmailVisible && !admin.sendByFtpVisible && !admin.infoTextVisible);
    const ActionStates viewer = ComputeActionStates(Row(Kind::LiveSerial, Pass::None, User::View));
    QVERIFY(!viewer.backupVisible && !viewer.restoreVisible && viewer.logoutVisible);
}

void TestActionState::lockedPageCanBeUnlocked()
{
    ActionInputs in = Row(Kind::LiveSerial, Pass::None, User::Admin);
    in.hasCurrentRow = false;
    in.pageLocked = true;
    QVERIFY(ComputeActionStates(in).lock);
    in.canAdminister = false;
    in.canView = true;
    QVERIFY(!ComputeActionStates(in).lock);
}

QTEST_GUILESS_MAIN(TestActionState)
#include "tst_actionstate.moc"
