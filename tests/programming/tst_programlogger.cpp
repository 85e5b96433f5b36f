// Programming a logger from the window: the checks before a programming,
// the frames queued, rows that are never programmed, the locked page read
// and logged on every press, a typed password that programs nothing, and
// the USB model programmed through its emulated drive folder.

#include "tests/programming/programmingsession.h"
#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"

#include "link/cmsd.h"
#include "programming/programmingfollowup.h"
#include "useradmin/cuseradmin.h"

#include <QtTest>

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace programmingsession;

// The window started with the USB drive's logger attached and selected.
bool StartWithUsbDrive(TimerFixture &f)
{
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
    CMainApp &app = *f.window->App();
    QElapsedTimer waited;
    waited.start();
    auto attached = [&] {
        const auto locked = app.loggers.Lock();
        return locked->size() == 1;
    };
    while (!attached() && waited.elapsed() < kWaitMs) {
        app.Timer();
        QTest::qWait(kTickMs);
    }
    if (!attached())
        return false;
    f.Select(0);
    f.prompts.messages.clear();
    return true;
}

} // namespace

class TestProgramLogger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void checksBeforeProgramming_data();
    void checksBeforeProgramming();
    void refusalRenewsTheStartOfItsOwnLoggerOnly();
    void queueWithoutChangedBytes_data();
    void queueWithoutChangedBytes();
    void rowsWithoutALoggerAreNeverProgrammed_data();
    void rowsWithoutALoggerAreNeverProgrammed();
    void lockedPageIsReadAndLoggedOnEveryPress_data();
    void lockedPageIsReadAndLoggedOnEveryPress();
    void refusedPressOnLockedPageIsLogged_data();
    void refusedPressOnLockedPageIsLogged();
    void wrongTypedPasswordProgramsNothing();
    void usbModelProgrammedThroughItsDrive();
    void usbRetriesRunFromTheEventLoop();
    void usbRetryKeepsThePageOfItsOwnLogger();
};

void TestProgramLogger::checksBeforeProgramming_data()
{
    QTest::addColumn<int>("startInSeconds"); // 0: start at a time not chosen
    QTest::addColumn<int>("tripCount");
    QTest::addColumn<QString>("maxTrips");
    QTest::addColumn<bool>("programmed");
    QTest::addColumn<QString>("warning");
    // Where the start-at edit stands afterwards: a refusal moves a start
    // that has passed ten minutes ahead and leaves any other.
    QTest::addColumn<int>("startAfter");
    const QString passed = QStringLiteral("The start time has passed");
    const QString noTrips = QStringLiteral("no longer capable of recieving new program instructions");
    QTest::newRow("start 300 s ahead refused") << 300 << 0 << "100" << false << passed << 300;
    QTest::newRow("start a minute past the limit") << 360 << 0 << "100" << true << QString() << 360;
    QTest::newRow("start passed") << -60 << 0 << "100" << false << passed << 600;
    QTest::newRow("trips used up") << 0 << 100 << "100" << false << noTrips << 0;
    QTest::newRow("trips left") << 0 << 99 << "100" << true << QString() << 0;
    QTest::newRow("unlimited trips") << 0 << 12000 << "9999" << true << QString() << 0;
    QTest::newRow("empty maximum counts as 0") << 0 << 0 << "" << false << noTrips << 0;
}

void TestProgramLogger::checksBeforeProgramming()
{
    QFETCH(int, startInSeconds);
    QFETCH(int, tripCount);
    QFETCH(QString, maxTrips);
    QFETCH(bool, programmed);
    QFETCH(QString, warning);
    QFETCH(int, startAfter);
    const QDateTime now = QDateTime(QDate(2030, 5, 6), QTime(10, 0), Qt::LocalTime);
    // The page was filled an hour before the press.
    QDateTime clock = now.addSecs(-3600);
    TimerFixture f;
    f.Start(QByteArray(), f.DataFolder());
    f.window->App()->clock = [&clock] { return clock; };
    const int row = f.AddLogger([&](LoggerRecord &r) { r.tripCount = tripCount; });
    f.Select(row);
    auto *startAt = f.window->findChild<QRadioButton *>("m_radioButtonPrgStartAt");
    if (startAt->isChecked() != (startInSeconds != 0))
        startAt->click();
    auto *startEdit = f.window->findChild<QDateTimeEdit *>("m_dateTimeEditPrgStartAt");
    startEdit->setDateTime(now.addSecs(startInSeconds));
    f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(maxTrips);
    const int framesBefore = f.Frames(row).size(); // what the selection queued

    clock = now;
    const int queued = f.window->ProgramLogger(row);
    QCOMPARE(queued > 0, programmed);
    QCOMPARE(f.Frames(row).size(), programmed ? queued : framesBefore);
    QCOMPARE(startEdit->dateTime(), now.addSecs(startAfter));
    if (programmed) {
        QVERIFY(f.prompts.messages.isEmpty());
        QVERIFY(f.Record(row).flags & ConfigFlag::kProgrammed);
        return;
    }
    QCOMPARE(f.prompts.messages.size(), 1);
    QCOMPARE(f.prompts.messages.first().icon, QMessageBox::Warning);
    QVERIFY2(f.prompts.messages.first().text.contains(warning), qPrintable(f.prompts.messages.first().text));
    QVERIFY(f.prompts.messages.first().text.contains(timerfixture::kSerial));
    QCOMPARE(f.Record(row).flags & ConfigFlag::kProgrammed, 0u); // the record is unchanged
}

void TestProgramLogger::refusalRenewsTheStartOfItsOwnLoggerOnly()
{
    // A start that has passed refuses the programming with a box, in whose
    // event loop another logger becomes current (a logger attached selects
    // itself). The new start is the refused logger's: the other logger
    // keeps its start choice.
    const QDateTime now = QDateTime(QDate(2030, 5, 6), QTime(10, 0), Qt::LocalTime);
    QDateTime clock = now.addSecs(-3600);
    TimerFixture f;
    f.Start(QByteArray(), f.DataFolder());
    f.window->App()->clock = [&clock] { return clock; };
    const int refused = f.AddLogger([](LoggerRecord &) {});
    const int other = f.AddLogger([](LoggerRecord &r) {
        r.flags |= ConfigFlag::kStartAfterDelay | ConfigFlag::kStopAfterReadings;
        r.dataPresent = true;
    });
    f.Select(refused);
    f.window->findChild<QRadioButton *>("m_radioButtonPrgStartAt")->click();
    f.window->findChild<QDateTimeEdit *>("m_dateTimeEditPrgStartAt")->setDateTime(now.addSecs(-60));
    const quint32 otherFlags = f.Record(other).flags;

    clock = now;
    f.prompts.whileOpen = [&] { f.Select(other); };
    QCOMPARE(f.window->ProgramLogger(refused), 0);

    QCOMPARE(f.prompts.messages.size(), 1);
    QVERIFY(f.prompts.messages.first().text.contains(QStringLiteral("The start time has passed")));
    QCOMPARE(f.window->CurrentLoggerRow(), other);
    QCOMPARE(f.Record(other).flags, otherFlags);
}

void TestProgramLogger::queueWithoutChangedBytes_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<QStringList>("frames"); // the clock frame by its code
    QTest::newRow("newer") << 306 << 0u << QStringList{".0700", ".0C", ".06"};
    QTest::newRow("status asks for 0A") << 306 << 1u << QStringList{".0A00", ".0700", ".0C", ".06"};
    QTest::newRow("older") << 281 << 0u << QStringList{".0700", ".0C", ".06", "................", ".00", ".0C"};
}

void TestProgramLogger::queueWithoutChangedBytes()
{
    QFETCH(int, firmware);
    QFETCH(quint32, status);
    QFETCH(QStringList, frames);
    TimerFixture f;
    f.Start(QByteArray(), f.DataFolder());
    auto setUp = [&](LoggerRecord &r) {
        r.firmwareVersion = quint16(firmware);
        r.statusWord = status;
        r.flags |= ConfigFlag::kStartAfterDelay | ConfigFlag::kStopAfterReadings;
        r.maxTrips = kUnlimitedTrips;
    };
    // The first logger's programming gives the image the second one holds.
    const int first = f.AddLogger(setUp);
    f.Select(first);
    QVERIFY(f.window->ProgramLogger(first) > 0);
    const Image holds = ProgrammingFollowUp::LoggerOrder(f.Record(first).imageToProgram, quint16(firmware));
    const int row = f.AddLogger([&](LoggerRecord &r) {
        setUp(r);
        r.imageRead = holds;
    });
    const int framesBefore = f.Frames(row).size();
    QVERIFY(f.window->ProgramLogger(row) > 0);
    const auto shortened = [](const QStringList &all) {
        QStringList some;
        for (const QString &frame : all)
            some << frame.trimmed().left(frame.startsWith(QLatin1String(".06")) ? 3 : 16);
        return some;
    };
    // The link makes sure of the logger before the first of them goes.
    const QStringList queued = shortened(f.Frames(row).mid(framesBefore));
    QVERIFY2(queued == frames, qPrintable(queued.join('|')));
}

void TestProgramLogger::rowsWithoutALoggerAreNeverProgrammed_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("disconnected");
    QTest::newRow("data file") << true << true << false;
    QTest::newRow("no link") << false << false << false;
    QTest::newRow("disconnected") << false << true << true;
}

void TestProgramLogger::rowsWithoutALoggerAreNeverProgrammed()
{
    QFETCH(bool, fromFile);
    QFETCH(bool, linked);
    QFETCH(bool, disconnected);
    TimerFixture f;
    f.Start(QByteArray(), f.DataFolder());
    const int row = f.AddLogger([&](LoggerRecord &r) {
        r.fromFile = fromFile;
        r.disconnected = disconnected;
        if (!linked)
            r.link = nullptr;
    });
    f.Select(row);
    f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    const QStringList before = f.Frames(row);
    f.window->on_m_actionProgram_triggered();
    QVERIFY(f.prompts.messages.isEmpty());
    QCOMPARE(f.Frames(row), before);
}

void TestProgramLogger::lockedPageIsReadAndLoggedOnEveryPress_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("tripCount");
    QTest::addColumn<bool>("logWritable");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<QStringList>("warnings");
    const QString noTrips = QStringLiteral("no longer capable of recieving new program instructions");
    const QString noLog = QStringLiteral("The production log could not be written");
    QTest::newRow("programmed") << true << 0 << true << true << QStringList();
    QTest::newRow("cancelled") << false << 0 << true << false << QStringList();
    QTest::newRow("refused") << true << 100 << true << false << QStringList{noTrips};
    QTest::newRow("log not writable") << true << 0 << false << true << QStringList{noLog};
}

void TestProgramLogger::lockedPageIsReadAndLoggedOnEveryPress()
{
    QFETCH(bool, confirmed);
    QFETCH(int, tripCount);
    QFETCH(bool, logWritable);
    QFETCH(bool, queued);
    QFETCH(QStringList, warnings);
    TimerFixture f;
    f.Start(QByteArray(), f.DataFolder());
    // A file where the log's folder should be makes every write fail.
    const QString production = f.folder.Path(QStringLiteral("production"));
    if (!logWritable)
        f.folder.WriteFile(QStringLiteral("production"), "not a folder");
    f.window->App()->admin.prodPath = production;
    const int row = f.AddLogger([&](LoggerRecord &r) {
        r.memorySize = 65536;
        r.rangeMin = -40;
        r.rangeMax = 80;
        r.intHH = 30;
        r.intH = 25;
        r.intL = 5;
        r.intLL = 0;
        r.tripCount = tripCount;
        // What the logger holds: the page's description replaces it.
        r.description = QStringLiteral("Stored run");
    });
    f.Select(row);
    f.window->UpdateSensorWidgets();
    f.window->ShowLogger();
    f.window->UpdateProgramPanel();
    // A level typed, then the page locked for the run, and the run's one
    // description (the description lock on) typed on it: the locked page's
    // settings go into the record at each press.
    f.window->App()->settings.lockDescription = true;
    auto *highHigh = f.window->findChild<QLineEdit *>("m_lineEditLoggerHighHigh");
    highHigh->setText(QStringLiteral("31.5"));
    emit highHigh->editingFinished();
    f.window->on_m_actionLock_triggered();
    QVERIFY(f.window->m_pageLocked);
    f.window->findChild<QLineEdit *>("m_lineEditLoggerDescription")->setText(QStringLiteral("Batch 7"));
    f.prompts.messages.clear();
    f.prompts.answers = {confirmed ? QMessageBox::Ok : QMessageBox::Cancel};
    const int framesBefore = f.Frames(row).size();

    f.window->on_m_actionProgram_triggered();
    f.window->Timer100ms();
    QStringList shown = f.prompts.Texts();
    // The question names the logger as its record holds it.
    QCOMPARE(shown.takeFirst(), QStringLiteral("Logger SN-77 (Stored run)\n\nQuestion?\n\nThis will program the Logger"));
    QCOMPARE(shown.size(), warnings.size());
    for (int i = 0; i < warnings.size(); ++i)
        QVERIFY2(shown.at(i).contains(warnings.at(i)), qPrintable(shown.at(i)));
    QCOMPARE(f.Frames(row).size() > framesBefore, queued);
    const LoggerRecord record = f.Record(row);
    QCOMPARE(record.description, QStringLiteral("Batch 7"));
    QCOMPARE(record.intHH, 31.5);
    if (!logWritable)
        return;
    const QList<QByteArray> lines = ProductionLogLines(production);
    QCOMPARE(lines.size(), 3); // header, the press's line, the end of it
    QVERIFY2(lines.at(1).contains("Batch 7") && lines.at(1).contains("31.5"), lines.at(1).constData());
}

void TestProgramLogger::refusedPressOnLockedPageIsLogged_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("data file") << "file";
    QTest::newRow("no link") << "link";
    QTest::newRow("password not typed") << "password";
    QTest::newRow("no right to configure") << "right";
}

void TestProgramLogger::refusedPressOnLockedPageIsLogged()
{
    QFETCH(QString, refusal);
    TimerFixture f;
    f.Start(QByteArray(), f.DataFolder());
    const QString production = f.folder.Path(QStringLiteral("production"));
    f.window->App()->admin.prodPath = production;
    const int row = f.AddLogger([&](LoggerRecord &r) {
        r.description = QStringLiteral("Stored run");
        r.fromFile = refusal == QLatin1String("file");
        if (refusal == QLatin1String("link"))
            r.link = nullptr;
        if (refusal == QLatin1String("password"))
            r.held.passwordWord = 4321;
    });
    f.Select(row);
    f.window->ShowLogger();
    // The run's one description (the description lock on) is the locked
    // page's.
    f.window->App()->settings.lockDescription = true;
    f.window->on_m_actionLock_triggered();
    QVERIFY(f.window->m_pageLocked);
    f.window->findChild<QLineEdit *>("m_lineEditLoggerDescription")->setText(QStringLiteral("Batch 8"));
    if (refusal == QLatin1String("right"))
        f.window->App()->userAdmin->SetCurrentUser(-1);
    f.prompts.messages.clear();
    const QStringList before = f.Frames(row);

    f.window->on_m_actionProgram_triggered();
    QVERIFY(f.prompts.messages.isEmpty());
    QCOMPARE(f.Frames(row), before);
    // The press is logged with the page; the record keeps what it holds.
    QCOMPARE(f.Record(row).description, QStringLiteral("Stored run"));
    const QList<QByteArray> lines = ProductionLogLines(production);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(1).contains("Batch 8"), lines.at(1).constData());
}

void TestProgramLogger::wrongTypedPasswordProgramsNothing()
{
    Programming p;
    QVERIFY(p.Start(306, NewLayoutImage(ImageParams()), {"--password", "1234"}));
    p.f.prompts.onDialog = [](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("m_lineEditPassPassword"))->setText("999");
        dialog.findChild<QPushButton *>(QStringLiteral("m_pushButtonOK"))->click();
        // Still open after the wrong password: the user gives up.
        if (dialog.result() != QDialog::Accepted)
            dialog.reject();
        return dialog.result();
    };
    p.f.window->App()->Timer();
    QCOMPARE(p.f.prompts.dialogs, QStringList{QStringLiteral("CPass")});

    p.Widget<QLineEdit>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    p.f.window->on_m_actionProgram_triggered();
    QVERIFY(p.f.prompts.messages.isEmpty());
    QVERIFY(!p.f.window->m_transferRunning);
    for (const QString &frame : p.f.Frames(p.row))
        QVERIFY2(!frame.startsWith(QLatin1String(".04")), qPrintable(frame));
    QVERIFY(!p.Received(QStringLiteral("04")));
}

void TestProgramLogger::usbModelProgrammedThroughItsDrive()
{
    TimerFixture f;
    const QString path = f.folder.WriteDriveFile(QStringLiteral("LOG.WLG"), UsbDriveImage("USB-1", {0x10, 0x11}));
    QVERIFY(StartWithUsbDrive(f));
    CMainApp &app = *f.window->App();

    const QString description = QStringLiteral("Fr\u00FChst\u00FCck -18\u00B0C, Lager 3");
    f.window->findChild<QLineEdit *>("m_lineEditLoggerDescription")->setText(description);
    f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    {
        const auto locked = app.loggers.Lock();
        (*locked)[0].description = description;
        (*locked)[0].intHH = 12.3;
        (*locked)[0].intervalSeconds = 600;
    }
    f.window->on_m_actionProgram_triggered();
    // The question names the logger by what its drive holds, not by the
    // description typed for its next trip.
    QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("Logger USB-1\n\nQuestion?\n\nThis will program the Logger")});
    QCOMPARE(f.window->m_programRetries, 0);
    QVERIFY(!f.window->m_transferRunning);

    // The data file on the drive: the configuration in the logger's byte
    // order, the built-in table, then erased memory.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QCOMPARE(written.size(), CMsd::kProgramFileBytes);
    std::array<quint8, kConfigImageBytes> config{};
    for (int i = 0; i < CMsd::kConfigBytes; ++i)
        config[size_t(i)] = quint8(written[i]);
    // Little-endian on the drive: the interval 600 s, the level 12.3 in
    // tenths, the programmed flag.
    QCOMPARE(written.mid(ConfigImage::Old::kInterval, 2).toHex(), QByteArray("5802"));
    QCOMPARE(written.mid(ConfigImage::Old::kInternal.levels, 2).toHex(), QByteArray("7b00"));
    QVERIFY(quint8(written[ConfigImage::Old::kFlagsLow]) & ConfigFlag::kProgrammed);
    QCOMPARE(written.mid(ConfigImage::Old::kDescription, description.size()), description.toLatin1());
    QCOMPARE(written.mid(ConfigImage::Old::kSerial, 6), QByteArray("USB-1\0", 6));
    QFile table(QString::fromLatin1(CMsd::kTableResource));
    QVERIFY(table.open(QIODevice::ReadOnly));
    QCOMPARE(written.mid(CMsd::kConfigBytes, CMsd::kTableBytes), table.readAll());
    QCOMPARE(written.mid(CMsd::kConfigBytes + CMsd::kTableBytes), QByteArray(CMsd::kErasedBytes, CMsd::kErasedByte));
    // And the clock line for the logger.
    QVERIFY(f.folder.ReadFile(QStringLiteral("drive/CMD.TXT")).startsWith(".31"));
    auto *bar = f.window->findChild<QProgressBar *>("m_progressBarWrite");
    QCOMPARE(bar->value(), 100);
    QVERIFY(bar->styleSheet().isEmpty());
}

void TestProgramLogger::usbRetriesRunFromTheEventLoop()
{
    TimerFixture f;
    const QString path = f.folder.WriteDriveFile(QStringLiteral("LOG.WLG"), UsbDriveImage("USB-1", {0x10}));
    QVERIFY(StartWithUsbDrive(f));
    f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    // The logger's data file is gone: it is never created anew.
    QVERIFY(QFile::remove(path));

    f.window->on_m_actionProgram_triggered();
    // The first attempt failed; the next one waits for the event loop.
    QCOMPARE(f.window->m_programRetries, 1);
    QTRY_VERIFY_WITH_TIMEOUT(f.window->m_programFailed, kWaitMs);
    QCOMPARE(f.window->m_programRetries, 0);
    QVERIFY(!QFile::exists(path));
    f.window->Timer100ms();
    QCOMPARE(f.prompts.Texts(), (QStringList{QStringLiteral("Logger USB-1\n\nQuestion?\n\nThis will program the Logger"),
                                             QStringLiteral("Warning!\n\nProgram unsuccessful reconnect logger and try again.")}));
}

void TestProgramLogger::usbRetryKeepsThePageOfItsOwnLogger()
{
    TimerFixture f;
    const QByteArray drive = UsbDriveImage("USB-1", {0x10});
    const QString path = f.folder.WriteDriveFile(QStringLiteral("LOG.WLG"), drive);
    QVERIFY(StartWithUsbDrive(f));
    const int other = f.AddLogger([](LoggerRecord &r) { r.description = QStringLiteral("Other"); });
    const CComm &otherLink = *f.links.back();
    auto *description = f.window->findChild<QLineEdit *>("m_lineEditLoggerDescription");
    description->setText(QStringLiteral("Trip A"));
    f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    // The first write fails: the data file is gone for a moment.
    QVERIFY(QFile::remove(path));
    f.window->on_m_actionProgram_triggered();
    QCOMPARE(f.window->m_programRetries, 1);

    // Before the retry runs the user selects the other logger and types.
    f.folder.WriteDriveFile(QStringLiteral("LOG.WLG"), drive);
    f.Select(other);
    f.window->ShowLogger();
    description->setText(QStringLiteral("Trip B"));
    const QStringList otherFrames = otherLink.QueuedFrames();
    QTRY_COMPARE_WITH_TIMEOUT(f.window->m_programRetries, 0, kWaitMs);
    QVERIFY(!f.window->m_programFailed);

    // The retry wrote what was typed for the USB logger, and nothing
    // reached the other one.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().mid(ConfigImage::Old::kDescription, 7), QByteArray("Trip A\0", 7));
    QCOMPARE(otherLink.QueuedFrames(), otherFrames);
    // The other logger's draft is what was typed on its page.
    QCOMPARE(f.Record(other).description, QStringLiteral("Trip B"));
    QCOMPARE(description->text(), QStringLiteral("Trip B"));
}

QTEST_MAIN(TestProgramLogger)
#include "tst_programlogger.moc"
