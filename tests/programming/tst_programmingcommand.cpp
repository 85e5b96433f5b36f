// The Program command without a window: a fake host stands for the Logger
// page and the window, a link host holds the records, the logger emulator
// answers on a pseudo-terminal and the USB model's drive is a folder.

#include "programming/programmingcommand.h"
#include "programming/programminghost.h"

#include "core/languagetable.h"
#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "link/cgestionserie.h"
#include "link/cmsd.h"
#include "link/configimage.h"
#include "programming/erasedmemory.h"
#include "support/fastlinktimings.h"
#include "tests/link/linksession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <tuple>
#include <utility>

namespace {

// Rewrites of the USB model's data file after the first attempt.
constexpr int kUsbRetries = 9;
// The description typed on the Logger tab.
const QString kTyped = QStringLiteral("Typed on the page");

// The page and the window as the command sees them: what the test types,
// and what the command did to them.
class FakeHost : public ProgrammingHost {
public:
    int CurrentRow() const override { return currentRow; }
    QString CommitPageEdits() override { return {}; }
    std::optional<StoredPage> LockedPage() const override { return locked; }
    void RenewStartTime() override {}
    void ShowLoggerTab() override {}
    void ShowWrittenRecord() override { ++writtenShown; }
    void EnableProgramAction(bool enabled) override { programEnabled = enabled; }
    void UpdateActions() override {}
    void SetWriteProgress(int newMaximum, int newValue) override
    {
        if (newMaximum != 0)
            maximum = newMaximum;
        value = newValue;
    }
    int WriteProgressMaximum() const override { return maximum; }
    void MarkWriteProgress() override { marked = true; }
    void UnmarkWriteProgress(const QString &newFormat) override
    {
        marked = false;
        if (!newFormat.isEmpty())
            format = newFormat;
    }
    bool Confirm(const QString &text) override
    {
        questions << text;
        if (const std::function<void()> run = std::exchange(whileAsked, nullptr))
            run();
        return confirm;
    }
    void ShowBox(QMessageBox::Icon, const QString &text) override { boxes << text; }
    void Audit(const QString &message) override { audits << message; }
    void ProgramAgainLater() override { ++againLater; }
    void LogProgramSummary(const QString &port) override { summaries << port; }

    int currentRow = 0;
    // The settings of a locked page, while it is locked.
    std::optional<StoredPage> locked;

    bool confirm = true;
    // What the event loop does while the question is open.
    std::function<void()> whileAsked;
    // Times the page was shown anew from the record written.
    int writtenShown = 0;
    bool programEnabled = true;
    int maximum = 100;
    int value = 0;
    bool marked = false;
    QString format;
    QStringList questions;
    QStringList boxes;
    QStringList audits;
    int againLater = 0;
    QStringList summaries;
};

// The command with its parts: records (with a link once started), store,
// USB drive, settings and texts; the production log in a folder of its own.
struct Command {
    Command() { admin.prodPath = folder.path(); }

    // What the user typed on the Logger tab, which the draft of the record
    // then holds.
    static void Type(LoggerRecord &record)
    {
        record.description = kTyped;
        record.flags |= ConfigFlag::kStartAfterDelay | ConfigFlag::kStopByButton | ConfigFlag::kIntEnabled;
        record.startWait = LinkHost::StartWaitFromMinutes(5);
        record.MarkDraftEdited();
    }
    // The page locked with what was typed on it.
    void LockWithTyped()
    {
        Flags().m_pageLocked = true;
        LoggerRecord typed;
        Type(typed);
        host.locked = StoredPage::Of(typed);
    }

    LinkHost &Records() { return s.host; }
    // The 25 ms timer's steps until the follow-up has ended, as long as the
    // logger takes frames or the bar moves.
    bool FollowToTheEnd()
    {
        return progresswait::WaitWhileMoving(
            [this] {
                command.Tick();
                return !Flags().m_transferRunning;
            },
            [this] { return std::make_tuple(s.emulator.LogSize(), host.value); });
    }
    quint32 ConfigReads()
    {
        return s.Read<quint32>([](const LoggerRecord &record) { return record.configReads; });
    }
    WindowFlags &Flags() { return *s.host.window; }
    QString Description(int row)
    {
        const std::unique_ptr<LoggerRecord> record = s.host.loggers.Copy(row);
        return record ? record->description : QString();
    }

    // The lines of the production log; none when there is no log.
    QList<QByteArray> ProductionLog() const
    {
        const QStringList logs = QDir(folder.path()).entryList({QStringLiteral("*.csv")}, QDir::Files);
        QFile log(QDir(folder.path()).filePath(logs.value(0)));
        if (logs.size() != 1 || !log.open(QIODevice::ReadOnly))
            return {};
        return log.readAll().trimmed().split('\n');
    }

    QTemporaryDir folder;
    LinkSession s;
    FakeHost host;
    AppSettings settings;
    AdminSettings admin;
    LanguageTable texts;
    CFileStore store{&s.host};
    CMsd usbDrive{&s.host};
    ProgrammingCommand::Series series;
    ProgrammingCommand command{{s.host, usbDrive, store, settings, admin, texts, host, series}};
};

} // namespace

class TestProgrammingCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFastLinkTimings(); }
    void refusedPressIsLoggedAndQueuesNothing_data();
    void refusedPressIsLoggedAndQueuesNothing();
    void pressProgramsTheLoggerAndFollowsTheTransfer();
    void pressProgramsWhatWasTypedThoughTheLoggerIsReadMeanwhile();
    void cancelledQuestionLeavesTheBar();
    void refusalNamesALoggerWithoutSerialNumber_data();
    void refusalNamesALoggerWithoutSerialNumber();
    void lockedPressStoresThePageSeenBeforeTheQuestion_data();
    void lockedPressStoresThePageSeenBeforeTheQuestion();
    void usbModelDataFileRewritten_data();
    void usbModelDataFileRewritten();
    void erasedLoggerMendedAsAnyProgramming_data();
    void erasedLoggerMendedAsAnyProgramming();
};

void TestProgrammingCommand::refusedPressIsLoggedAndQueuesNothing_data()
{
    QTest::addColumn<bool>("canConfigure");
    QTest::addColumn<quint32>("passwordWord");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("locked");
    // The locked page records only the external probe, which the logger
    // lacks: it would record nothing, and the user is told.
    QTest::addColumn<bool>("channelLacked");

    QTest::newRow("user may not configure") << false << 0u << false << true << false;
    QTest::newRow("password not given") << true << 0x1234u << false << true << false;
    QTest::newRow("data file") << true << 0u << true << true << false;
    QTest::newRow("unlocked page logs nothing") << false << 0u << false << false << false;
    QTest::newRow("locked page records a channel the logger lacks") << true << 0u << false << true << true;
}

void TestProgrammingCommand::refusedPressIsLoggedAndQueuesNothing()
{
    QFETCH(bool, canConfigure);
    QFETCH(quint32, passwordWord);
    QFETCH(bool, fromFile);
    QFETCH(bool, locked);
    QFETCH(bool, channelLacked);

    Command c;
    c.s.host.canConfigure = canConfigure;
    if (locked)
        c.LockWithTyped();
    if (channelLacked)
        c.host.locked->channelFlags = ConfigFlag::kExtEnabled;
    // A link that is never started keeps what is queued on it.
    const int row = c.s.host.AddLogger(QStringLiteral("/dev/pts/vp-refused"), c.s.link);
    c.Records().loggers.Edit(row, [&](LoggerRecord &record) {
        record.serialNumber = QStringLiteral("SN-1");
        record.description = QStringLiteral("Kept");
        record.held.passwordWord = passwordWord;
        record.fromFile = fromFile;
        if (fromFile)
            record.link = nullptr;
        record.sensorPresence = SensorPresence::kInternal;
    });

    c.command.Trigger();

    QVERIFY(c.s.link->QueuedFrames().isEmpty());
    QCOMPARE(c.host.boxes.size(), channelLacked ? 1 : 0);
    if (channelLacked)
        QCOMPARE(c.host.boxes.first(), QStringLiteral("Warning!\n\nLogger SN-1 (Kept) was not programmed: the locked "
                                                      "page records only channels it lacks, so it would record "
                                                      "nothing."));
    QVERIFY(c.host.questions.isEmpty() && c.host.audits.isEmpty());
    QVERIFY(!c.Flags().m_transferRunning);
    QCOMPARE(c.Description(row), QStringLiteral("Kept"));
    QCOMPARE(c.host.writtenShown, 0);
    // The header and the line of the press, with what the page would have
    // programmed.
    const QList<QByteArray> log = c.ProductionLog();
    QCOMPARE(log.size(), locked ? 2 : 0);
    if (locked) {
        QVERIFY2(log.last().contains(",SN-1,SN-1,") && log.last().contains(kTyped.toLatin1()), log.last());
        QVERIFY(!c.command.TakeProductionLogFailed());
    }
}

void TestProgrammingCommand::pressProgramsTheLoggerAndFollowsTheTransfer()
{
    Command c;
    ImageParams params;
    params.serial = "SN-4711";
    params.description = "Before";
    const QString image = c.s.emulator.WriteFile(QStringLiteral("image.in"), NewLayoutImage(params));
    QVERIFY(c.s.Start({"--firmware", "306", "--image", image}));
    c.s.ReadConfiguration();
    QVERIFY(c.s.WaitFor([&] { return c.s.Ready(); }));
    c.Records().loggers.Edit(0, &Command::Type);
    const int frames = c.s.emulator.Commands().size();

    c.command.Trigger();

    QCOMPARE(c.host.questions, QStringList{QStringLiteral("Logger SN-4711 (Before)\n\n") + c.texts.Text(187)});
    QCOMPARE(c.host.audits, QStringList{QStringLiteral("Configure: SN-4711")});
    QVERIFY(!c.host.programEnabled && c.host.marked);
    QCOMPARE(c.host.writtenShown, 0);
    // The follow-up has the transfer: its row, its logger and its length.
    QVERIFY(c.Flags().m_transferRunning);
    QCOMPARE(c.series.transferRow, 0);
    QCOMPARE(c.series.listId, c.Records().loggers.Lock()->at(0).listId);
    QVERIFY(c.host.maximum > 0);
    QCOMPARE(c.host.value, 0);

    // The follow-up until the read-back holds what was programmed.
    QVERIFY(c.FollowToTheEnd());
    QVERIFY(!c.Flags().m_programFailed);
    QCOMPARE(c.series.retries, 0);
    QCOMPARE(c.host.summaries, QStringList{c.s.port});
    // The page shows the record as read back, once.
    QCOMPARE(c.host.writtenShown, 1);
    QCOMPARE(c.host.value, c.host.maximum);
    QVERIFY(!c.host.marked && c.host.format.endsWith(QLatin1String(" %p%")));
    QVERIFY(c.s.emulator.Commands().size() > frames);

    // The logger holds the draft's description.
    const QByteArray held = c.s.emulator.Image();
    QCOMPARE(held.mid(ConfigImage::New::kDescription, kTyped.size()), kTyped.toLatin1());
}

void TestProgrammingCommand::pressProgramsWhatWasTypedThoughTheLoggerIsReadMeanwhile()
{
    // The draft follows the logger as read. While the question is open the
    // logger's configuration is read again (its row was selected anew): the
    // read gives the draft the logger's own levels, delays, interval, count
    // and stop button. The press programs what the draft held when it was
    // pressed.
    Command c;
    ImageParams params;
    params.serial = "SN-4711";
    params.flags |= ConfigFlag::kStopByButton;
    const QString image = c.s.emulator.WriteFile(QStringLiteral("image.in"), NewLayoutImage(params));
    QVERIFY(c.s.Start({"--firmware", "306", "--image", image}));
    c.s.ReadConfiguration();
    QVERIFY(c.s.WaitFor([&] { return c.s.Ready(); }));
    c.Records().loggers.Edit(0, [](LoggerRecord &record) {
        record.intHH = 21.5;
        record.intH = 12.5;
        record.intL = 2.5;
        record.intLL = -7.5;
        record.intConsecutiveDelay = 3;
        record.intTotalDelay = 7;
        record.intervalSeconds = 600;
        record.stopAfterReadings = 1234;
        record.flags &= ~ConfigFlag::kStopByButton;
    });
    bool readWhileAsked = false;
    c.host.whileAsked = [&] {
        const quint32 reads = c.ConfigReads();
        c.s.ReadConfiguration();
        readWhileAsked = c.s.WaitFor([&] { return c.ConfigReads() > reads; });
    };

    c.command.Trigger();

    QVERIFY(readWhileAsked);
    QVERIFY(c.FollowToTheEnd());
    QVERIFY(!c.Flags().m_programFailed);
    // The record as the logger was read back.
    const std::unique_ptr<LoggerRecord> held = c.Records().loggers.Copy(0);
    QCOMPARE(held->intHH, 21.5);
    QCOMPARE(held->intH, 12.5);
    QCOMPARE(held->intL, 2.5);
    QCOMPARE(held->intLL, -7.5);
    QCOMPARE(held->intConsecutiveDelay, quint16(3));
    QCOMPARE(held->intTotalDelay, quint16(7));
    QCOMPARE(held->intervalSeconds, 600);
    QCOMPARE(held->stopAfterReadings, 1234u);
    QVERIFY(!(held->flags & ConfigFlag::kStopByButton));
}

void TestProgrammingCommand::cancelledQuestionLeavesTheBar()
{
    // The bar still shows the last programming; a cancel is no failure.
    Command c;
    c.host.confirm = false;
    c.host.value = c.host.maximum;
    c.host.format = QStringLiteral("10:00:00 01/02/2024 %p%");
    const int row = c.s.host.AddLogger(QStringLiteral("/dev/pts/vp-cancelled"), c.s.link);
    c.Records().loggers.Edit(row, [](LoggerRecord &record) { record.serialNumber = QStringLiteral("SN-1"); });

    c.command.Trigger();

    QCOMPARE(c.host.questions.size(), 1);
    QVERIFY(!c.host.marked);
    QCOMPARE(c.host.value, c.host.maximum);
    QCOMPARE(c.host.format, QStringLiteral("10:00:00 01/02/2024 %p%"));
    QVERIFY(c.host.programEnabled);
    QVERIFY(c.host.audits.isEmpty() && c.s.link->QueuedFrames().isEmpty());
    QCOMPARE(c.host.writtenShown, 0);
}

void TestProgrammingCommand::refusalNamesALoggerWithoutSerialNumber_data()
{
    QTest::addColumn<bool>("startPassed");
    QTest::newRow("start time passed") << true;
    QTest::newRow("no trips left") << false;
}

void TestProgrammingCommand::refusalNamesALoggerWithoutSerialNumber()
{
    // A logger that holds no serial number is named by its port, as every
    // box names it; the refusal's text says no serial number of nothing.
    QFETCH(bool, startPassed);
    Command c;
    const QString port = QStringLiteral("/dev/pts/vp-noserial");
    const int row = c.s.host.AddLogger(port, c.s.link);
    c.Records().loggers.Edit(row, [&](LoggerRecord &record) {
        record.memorySize = 65536;
        record.intervalSeconds = 60;
        record.maxTrips = startPassed ? kUnlimitedTrips : 3;
        record.tripCount = 3;
        record.flags = ConfigFlag::kIntEnabled;
        record.flags |= startPassed ? ConfigFlag::kStartAtTime : ConfigFlag::kStartAfterDelay;
        record.startAt = c.s.host.clock().addSecs(60);
    });

    c.command.Trigger();

    QVERIFY(c.s.link->QueuedFrames().isEmpty());
    QCOMPARE(c.host.boxes.size(), 1);
    const QString box = c.host.boxes.first();
    QVERIFY2(box.startsWith(QStringLiteral("The logger on port %1\n\n").arg(port)), qPrintable(box));
    QVERIFY2(!box.contains(QStringLiteral("serial # ")), qPrintable(box));
}

void TestProgrammingCommand::lockedPressStoresThePageSeenBeforeTheQuestion_data()
{
    // A logger of another product read while the question is open unlocks
    // the page: the press still stores and logs what it was pressed on.
    QTest::addColumn<bool>("unlockedWhileAsked");
    QTest::newRow("still locked") << false;
    QTest::newRow("unlocked meanwhile") << true;
}

void TestProgrammingCommand::lockedPressStoresThePageSeenBeforeTheQuestion()
{
    // While the question is open the page comes to show another logger and
    // the link writes the logger's clock into its record. A locked page's
    // press, cancelled too, stores the page as it was pressed without
    // undoing the clock, and logs the serial number the page showed then.
    QFETCH(bool, unlockedWhileAsked);
    Command c;
    c.LockWithTyped();
    c.host.confirm = false;
    const int row = c.s.host.AddLogger(QStringLiteral("/dev/pts/vp-locked"), c.s.link);
    c.Records().loggers.Edit(row, [](LoggerRecord &record) {
        record.serialNumber = QStringLiteral("SN-1");
        record.description = QStringLiteral("Kept");
    });
    const QDateTime clock(QDate(2030, 1, 2), QTime(3, 4, 5), Qt::UTC);
    c.host.whileAsked = [&] {
        c.host.locked->description = QStringLiteral("Shown for another logger");
        c.Records().loggers.Edit(row, [&clock](LoggerRecord &record) { record.loggerClock = clock; });
        if (unlockedWhileAsked)
            c.Flags().m_pageLocked = false;
    };

    c.command.Trigger();

    QCOMPARE(c.host.questions.size(), 1);
    const QList<QByteArray> log = c.ProductionLog();
    QCOMPARE(log.size(), 2);
    QVERIFY2(log.last().contains(",SN-1,SN-1,") && log.last().contains(kTyped.toLatin1()), log.last());
    const std::unique_ptr<LoggerRecord> record = c.Records().loggers.Copy(row);
    QCOMPARE(record->description, kTyped);
    QCOMPARE(record->loggerClock, clock);
}

void TestProgrammingCommand::usbModelDataFileRewritten_data()
{
    QTest::addColumn<bool>("fileThere");
    // The logger is dropped from the list before the first retry.
    QTest::addColumn<bool>("droppedBeforeRetry");
    // A production run whose page comes to show another description
    // before the retries.
    QTest::addColumn<bool>("pageLocked");

    QTest::newRow("data file on the drive") << true << false << false;
    // Never made anew: tried again from the event loop, then given up.
    QTest::newRow("data file gone") << false << false << false;
    // The retry finds no logger: the programming ends unfinished, and says
    // so.
    QTest::newRow("data file gone, logger dropped") << false << true << false;
    // Every retry logs what the press programmed, not the page's now.
    QTest::newRow("data file gone, production run") << false << false << true;
}

void TestProgrammingCommand::usbModelDataFileRewritten()
{
    QFETCH(bool, fileThere);
    QFETCH(bool, droppedBeforeRetry);
    QFETCH(bool, pageLocked);

    QTemporaryDir drive;
    QVERIFY(drive.isValid());
    qputenv("VENTRAPLUS_EXTRA_VOLUMES", QByteArray("TalloUSB=") + QFile::encodeName(drive.path()));
    const QString path = drive.filePath(QStringLiteral("LOG.WLG"));
    QFile command(drive.filePath(QStringLiteral("CMD.TXT")));
    QVERIFY(command.open(QIODevice::WriteOnly));
    command.close();
    if (fileThere) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(600, 'x')) == 600);
    }
    Command c;
    QVERIFY(c.usbDrive.FindLoggerDrive());
    LoggerRecord record;
    record.rawImageFile = true;
    record.usbFilePath = path;
    record.serialNumber = QStringLiteral("USB-1");
    record.maxTrips = kUnlimitedTrips;
    Command::Type(record);
    c.Records().loggers.Append(record);
    if (pageLocked)
        c.LockWithTyped();

    c.command.Trigger();
    if (droppedBeforeRetry)
        c.Records().loggers.Lock()->clear();
    if (pageLocked)
        c.host.locked->description = QStringLiteral("Shown for another logger");
    // Each automatic retry is the Program action once more.
    while (c.series.retries > 0 && c.host.againLater <= kUsbRetries)
        c.command.Trigger();
    qunsetenv("VENTRAPLUS_EXTRA_VOLUMES");

    const int retries = fileThere ? 0 : droppedBeforeRetry ? 1 : kUsbRetries;
    QCOMPARE(c.host.questions.size(), 1);
    QCOMPARE(c.series.retries, 0);
    QVERIFY(!c.Flags().m_transferRunning);
    QCOMPARE(c.host.againLater, retries);
    QCOMPARE(c.host.audits.size(), droppedBeforeRetry ? 1 : retries + 1);
    QCOMPARE(bool(c.Flags().m_programFailed), !fileThere);
    if (pageLocked) {
        const QList<QByteArray> log = c.ProductionLog();
        QCOMPARE(log.size(), 1 + retries + 1); // the header, the press, each retry
        for (const QByteArray &line : log.mid(1))
            QVERIFY2(line.contains(",USB-1,USB-1,") && line.contains(kTyped.toLatin1()), line.constData());
    }
    QCOMPARE(c.host.marked, !fileThere);
    QCOMPARE(c.host.value, 100);
    QFile file(path);
    QCOMPARE(file.exists(), fileThere);
    if (fileThere) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QCOMPARE(written.size(), CMsd::kProgramFileBytes);
        QCOMPARE(written.mid(ConfigImage::Old::kDescription, kTyped.size()), kTyped.toLatin1());
    }
}

void TestProgrammingCommand::erasedLoggerMendedAsAnyProgramming_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<qint64>("startInSeconds");
    QTest::addColumn<bool>("written");
    QTest::newRow("start after a wait") << quint32(ConfigFlag::kStartAfterDelay) << qint64(0) << true;
    QTest::newRow("start at a time that has passed since")
        << quint32(ConfigFlag::kStartAtTime) << qint64(-3600) << false;
    QTest::newRow("start at a time still ahead") << quint32(ConfigFlag::kStartAtTime) << qint64(3600) << true;
}

void TestProgrammingCommand::erasedLoggerMendedAsAnyProgramming()
{
    QFETCH(quint32, flags);
    QFETCH(qint64, startInSeconds);
    QFETCH(bool, written);
    constexpr quint16 kFirmware = 306;
    Command c;
    c.s.host.userShortName = QStringLiteral("ann");
    c.s.host.employeeNumber = 42;

    // Logger A, erased by a factory reset an earlier user pressed, whose
    // port then went.
    ImageParams params;
    params.serial = "KQ-CC-000-0042";
    params.product = "KQ-CC-S-8-L";
    // Password 4321, readable without it, with the newer layout's mark.
    params.password = 0x0A5A0000 | 4321 | PasswordBits::kReadWithout;
    LoggerRecord erased;
    erased.portName = QStringLiteral("/dev/pts/vp-gone");
    erased.serialNumber = QStringLiteral("SN-A");
    erased.description = QStringLiteral("Cold room A");
    erased.firmwareVersion = erased.erasedFirmware = kFirmware;
    erased.imageProgrammed = ToImage(NewLayoutImage(params));
    LinkHost::SwapConfigByteOrder(erased.imageProgrammed.data());
    erased.expectedSerial = QString::fromLatin1(params.serial);
    erased.memorySize = 65536;
    erased.intervalSeconds = 60;
    erased.maxTrips = 9999;
    erased.flags = flags | ConfigFlag::kIntEnabled;
    erased.startAt = c.s.host.clock().addSecs(startInSeconds);
    erased.startAtSeconds = quint32(LinkHost::DateTimeToSeconds(erased.startAt));
    // The password and right typed for A, which its programming was
    // writing.
    erased.passwordWord = 4321 | PasswordBits::kReadWithout;
    c.s.host.RememberDraft(erased);

    // An erased logger of that firmware read on another port.
    const int row = c.s.host.AddLogger(QStringLiteral("/dev/pts/vp-blank"), c.s.link);
    c.Records().loggers.Edit(row, [](LoggerRecord &record) {
        record.firmwareVersion = kFirmware;
        record.imageRead.fill(0xFF);
        record.configReads = 1;
    });

    c.command.Trigger();

    // The press's question, then whether it is A; the stale start is
    // refused as on any programming. Said to be A, the record holds A's
    // draft for the next press whatever came of this one.
    QCOMPARE(c.host.questions.size(), 2);
    QVERIFY2(c.host.questions.at(1).contains(QStringLiteral("is this logger SN-A (Cold room A)?")),
             qPrintable(c.host.questions.at(1)));
    QCOMPARE(c.s.link->QueuedFrames().isEmpty(), !written);
    QCOMPARE(c.host.boxes.size(), written ? 0 : 1);
    QVERIFY(!c.s.host.ErasedLoggerOf(kFirmware));
    const std::unique_ptr<LoggerRecord> record = c.Records().loggers.Copy(row);
    QCOMPARE(record->description, erased.description);
    QCOMPARE(record->startAt, erased.startAt);
    QVERIFY(ErasedMemory::EraseStands(*record));
    if (!written)
        return;
    // Written as by the current user, naming the logger written, with the
    // password and rights A's programming was writing.
    QCOMPARE(c.host.audits, QStringList{QStringLiteral("Configure: KQ-CC-000-0042")});
    const ConfigImage::Bytes &image = record->imageToProgram;
    QCOMPARE(CGestionSerie::RxImageText(image, ConfigImage::New::kUserNameConfigured,
                                        ConfigImage::New::kUserNameConfigured + 3),
             QStringLiteral("ann"));
    QCOMPARE(int(image[ConfigImage::New::kUserIdConfigured]), 42);
    QCOMPARE(ConfigImage::PasswordWord(image, true), quint32(4321 | PasswordBits::kReadWithout));
    QCOMPARE(record->serialNumber, QStringLiteral("SN-A"));
    QCOMPARE(*record->expectedSerial, QString::fromLatin1(params.serial));
}

QTEST_MAIN(TestProgrammingCommand)
#include "tst_programmingcommand.moc"
