#include "mainwindow/mainloop.h"
#include "programming/programmingfollowup.h"

#include "files/appsettings.h"
#include "link/loggerrecord.h"

#include <QtTest>

#include <memory>

// The main loop's decisions without a window: the description counter, the
// sequencing of the automatic steps and the programming follow-up.
class TestMainTimerLogic : public QObject {
    Q_OBJECT

private slots:
    void nextDescription_data();
    void nextDescription();
    void autoStepsWaitForTheRebuiltReadings();
    void usbRecordRebuildsFromItsReadings();
    void autoDownloadNeedsItsConditions_data();
    void autoDownloadNeedsItsConditions();
    void manualDownloadRunsNoStep();
    void startSettingsHoldEveryStep();
    void stepsFollowTheirSettingsAndRights_data();
    void stepsFollowTheirSettingsAndRights();
    void followUpSucceedsOnMatchingReadBack();
    void followUpClockAttemptsAreBounded();
    void followUpWaitsForTheClockReply();
    void followUpRetriesThenGivesUp();
    void followUpReadBackThatNeverComes();
    void followUpWaitsForALateReadBack();
    void followUpSuccessResetsTheRetries();
    void changedBytesDecideTheReadBack_data();
    void changedBytesDecideTheReadBack();
    void retryWritesOnlyTheLostChanges();

private:
    using Action = ProgrammingFollowUp::Action;
    static std::unique_ptr<LoggerRecord> ReadyLogger()
    {
        auto record = std::make_unique<LoggerRecord>();
        record->ready = true;
        return record;
    }
    // Download right, everything switched on.
    static AppSettings AllSteps()
    {
        AppSettings settings;
        settings.autoDownload = settings.autoSave = settings.autoPdf = settings.autoOpenPdf = true;
        settings.autoTxt = settings.autoCsv = true;
        settings.smtpServerAuto = 1;
        return settings;
    }
    static QString PlanText(const MainLoop::AutoStepPlan &p)
    {
        QStringList parts;
        const std::pair<bool, const char *> steps[] = {
            {p.startDownload, "download"}, {p.rebuildViews, "rebuild"}, {p.save, "save"},
            {p.pdf, "pdf"},   {p.openPdf, "open"}, {p.txt, "txt"}, {p.csv, "csv"}, {p.email, "email"}};
        for (const auto &step : steps)
            if (step.first)
                parts << step.second;
        return parts.join(' ');
    }
};

void TestMainTimerLogic::nextDescription_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("next");
    QTest::newRow("counts up") << QString("041-Trip") << QString("042-Trip");
    QTest::newRow("carries") << QString("099-A") << QString("100-A");
    QTest::newRow("999 becomes 1000") << QString("999-x") << QString("1000-x");
    QTest::newRow("1000 is not counted further") << QString("1000-x") << QString("1000-x");
    QTest::newRow("dash alone after the digits") << QString("007-") << QString("008-");
    QTest::newRow("two digits") << QString("41-Trip") << QString("41-Trip");
    QTest::newRow("letters") << QString("abc-Trip") << QString("abc-Trip");
    QTest::newRow("three characters only") << QString("041") << QString("041");
    QTest::newRow("no dash") << QString("041_Trip") << QString("041_Trip");
    QTest::newRow("sign is not a digit") << QString("+41-Trip") << QString("+41-Trip");
    QTest::newRow("Arabic-Indic digits are text") << QString::fromUtf8("٠٤١-Trip")
                                                  << QString::fromUtf8("٠٤١-Trip");
    QTest::newRow("empty") << QString() << QString();
}

void TestMainTimerLogic::nextDescription()
{
    QFETCH(QString, text);
    QFETCH(QString, next);
    QCOMPARE(MainLoop::NextDescription(text), next);
}

void TestMainTimerLogic::autoStepsWaitForTheRebuiltReadings()
{
    // A logger downloaded by hand earlier: its old readings must not be
    // saved as the automatic download's.
    auto record = ReadyLogger();
    record->dataPresent = true;
    const AppSettings settings = AllSteps();
    const MainLoop::Rights rights{true, false};

    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, rights, false)), QString("download"));
    QVERIFY(record->autoDownloadRequested);
    QVERIFY(!record->dataPresent);

    // While the download runs, ticks and rebuilds of the old view do nothing.
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, rights, false)), QString());
    MainLoop::ViewsRebuilt(*record);
    QCOMPARE(record->viewCountdown, 2);
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, rights, false)), QString());

    // The readings arrive but the views are not yet rebuilt from them.
    record->dataPresent = true;
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, rights, false)), QString());

    MainLoop::ViewsRebuilt(*record);
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, rights, false)),
             QString("save pdf open txt csv email"));
    QVERIFY(record->autoPdfDone && record->autoTxtDone && record->autoCsvDone
            && record->autoEmailDone);
    QVERIFY2(!record->saved, "saved only once the file is written");

    // Once per download: later ticks and rebuilds run nothing again.
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, rights, false)), QString());
    MainLoop::ViewsRebuilt(*record);
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, rights, false)), QString());
}

void TestMainTimerLogic::usbRecordRebuildsFromItsReadings()
{
    auto record = ReadyLogger();
    record->rawImageFile = true;
    record->dataPresent = true;
    const AppSettings settings = AllSteps();
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, {true, true}, false)),
             QString("download rebuild"));
    QVERIFY(record->dataPresent);
    MainLoop::ViewsRebuilt(*record);
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, {true, true}, false)),
             QString("save pdf open txt csv email"));
}

void TestMainTimerLogic::autoDownloadNeedsItsConditions_data()
{
    QTest::addColumn<bool>("autoDownload");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<bool>("canDownload");
    QTest::addColumn<bool>("canConfigure");
    QTest::addColumn<bool>("starts");
    QTest::newRow("download right") << true << true << false << true << false << true;
    QTest::newRow("configure right") << true << true << false << false << true << true;
    QTest::newRow("no right (or nobody logged in)") << true << true << false << false << false << false;
    QTest::newRow("setting off") << false << true << false << true << true << false;
    QTest::newRow("not ready") << true << false << false << true << true << false;
    QTest::newRow("count beyond memory") << true << true << true << true << true << false;
}

void TestMainTimerLogic::autoDownloadNeedsItsConditions()
{
    QFETCH(bool, autoDownload);
    QFETCH(bool, ready);
    QFETCH(bool, blocked);
    QFETCH(bool, canDownload);
    QFETCH(bool, canConfigure);
    QFETCH(bool, starts);
    auto record = ReadyLogger();
    record->ready = ready;
    record->autoDownloadBlocked = blocked;
    AppSettings settings = AllSteps();
    settings.autoDownload = autoDownload;
    const auto plan = MainLoop::PlanAutoSteps(*record, settings, {canDownload, canConfigure}, false);
    QCOMPARE(plan.startDownload, starts);
    QCOMPARE(record->autoDownloadRequested, starts);
}

void TestMainTimerLogic::manualDownloadRunsNoStep()
{
    auto record = ReadyLogger();
    AppSettings settings = AllSteps();
    settings.autoDownload = false;
    // The download by hand ends and its views are built.
    record->dataPresent = true;
    MainLoop::ViewsRebuilt(*record);
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, {true, true}, false)), QString());
    QVERIFY(!record->autoPdfDone);
}

void TestMainTimerLogic::startSettingsHoldEveryStep()
{
    // While the settings dialog of the start asks for the data folder
    // nothing starts and the record keeps its state for afterwards.
    auto record = ReadyLogger();
    const AppSettings settings = AllSteps();
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, {true, true}, true)), QString());
    QVERIFY(!record->autoDownloadRequested);
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, {true, true}, false)), QString("download"));
    record->dataPresent = true;
    MainLoop::ViewsRebuilt(*record);
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, {true, true}, true)), QString());
    QVERIFY(!record->autoPdfDone);
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, {true, true}, false)),
             QString("save pdf open txt csv email"));
}

void TestMainTimerLogic::stepsFollowTheirSettingsAndRights_data()
{
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<bool>("autoPdf");
    QTest::addColumn<bool>("autoOpenPdf");
    QTest::addColumn<bool>("autoTxt");
    QTest::addColumn<bool>("autoCsv");
    QTest::addColumn<int>("smtpAuto");
    QTest::addColumn<bool>("canDownload");
    QTest::addColumn<QString>("steps");
    QTest::newRow("all") << true << true << true << true << true << 1 << true
                         << "save pdf open txt csv email";
    QTest::newRow("save needs the download right")
        << true << true << false << true << true << 1 << false << "pdf txt csv email";
    QTest::newRow("save and csv") << true << false << true << false << true << 0 << true << "save csv";
    QTest::newRow("none") << false << false << true << false << false << 0 << true << "";
    QTest::newRow("e-mail alone") << false << false << false << false << false << 2 << true << "email";
}

void TestMainTimerLogic::stepsFollowTheirSettingsAndRights()
{
    QFETCH(bool, autoSave);
    QFETCH(bool, autoPdf);
    QFETCH(bool, autoOpenPdf);
    QFETCH(bool, autoTxt);
    QFETCH(bool, autoCsv);
    QFETCH(int, smtpAuto);
    QFETCH(bool, canDownload);
    QFETCH(QString, steps);
    AppSettings settings;
    settings.autoSave = autoSave;
    settings.autoPdf = autoPdf;
    settings.autoOpenPdf = autoOpenPdf;
    settings.autoTxt = autoTxt;
    settings.autoCsv = autoCsv;
    settings.smtpServerAuto = smtpAuto;
    auto record = ReadyLogger();
    const MainLoop::Rights rights{canDownload, true};
    QVERIFY(MainLoop::PlanAutoSteps(*record, settings, rights, false).startDownload);
    record->dataPresent = true;
    MainLoop::ViewsRebuilt(*record);
    QCOMPARE(PlanText(MainLoop::PlanAutoSteps(*record, settings, rights, false)), steps);
}

void TestMainTimerLogic::followUpSucceedsOnMatchingReadBack()
{
    ProgrammingFollowUp followUp;
    followUp.StartSeries();
    ProgrammingFollowUp::Inputs in;
    in.queueLength = 3;
    in.configReads = 4;
    QCOMPARE(followUp.Tick(in), Action::Progress);
    in.queueLength = 0;
    in.clockVerified = true;
    // A read that happened before the transfer was verified is not taken,
    // even if it happens to match.
    in.imageMatches = true;
    QCOMPARE(followUp.Tick(in), Action::QueueReadBack);
    in.queueLength = 1;
    QCOMPARE(followUp.Tick(in), Action::Progress);
    in.queueLength = 0;
    QCOMPARE(followUp.Tick(in), Action::None);
    in.configReads = 5;
    QCOMPARE(followUp.Tick(in), Action::Success);
    QCOMPARE(followUp.Retries(), 0);
}

void TestMainTimerLogic::followUpClockAttemptsAreBounded()
{
    ProgrammingFollowUp followUp;
    followUp.StartSeries();
    ProgrammingFollowUp::Inputs in; // the clock never comes within 30 s
    for (int i = 0; i < ProgrammingFollowUp::kMaxClockAttempts; ++i) {
        QCOMPARE(followUp.Tick(in), Action::QueueClock);
        in.queueLength = 1;
        QCOMPARE(followUp.Tick(in), Action::Progress);
        in.queueLength = 0;
    }
    QCOMPARE(followUp.Tick(in), Action::Retry);
    QCOMPARE(followUp.Retries(), 1);
    followUp.StartAttempt();
    QCOMPARE(followUp.Tick(in), Action::QueueClock);
    QCOMPARE(followUp.ClockAttempts(), 1);
}

void TestMainTimerLogic::followUpWaitsForTheClockReply()
{
    ProgrammingFollowUp followUp;
    followUp.StartSeries();
    ProgrammingFollowUp::Inputs in;
    // The queue has sent the setting; its reply is not in yet.
    in.clockReplyAwaited = true;
    QCOMPARE(followUp.Tick(in), Action::None);
    in.clockReplyAwaited = false;
    in.clockVerified = true;
    QCOMPARE(followUp.Tick(in), Action::QueueReadBack);
    QCOMPARE(followUp.ClockAttempts(), 0);

    // A reply that never comes does not hold the programming for ever.
    followUp.StartAttempt();
    in.clockVerified = false;
    in.clockReplyAwaited = true;
    for (int i = 0; i < ProgrammingFollowUp::kClockReplyWaitTicks; ++i)
        QCOMPARE(followUp.Tick(in), Action::None);
    QCOMPARE(followUp.Tick(in), Action::QueueClock);
}

void TestMainTimerLogic::followUpRetriesThenGivesUp()
{
    ProgrammingFollowUp followUp;
    followUp.StartSeries();
    ProgrammingFollowUp::Inputs in;
    in.clockVerified = true;
    int attempts = 1;
    for (;;) {
        QCOMPARE(followUp.Tick(in), Action::QueueReadBack);
        ++in.configReads; // a read-back that does not match
        const Action action = followUp.Tick(in);
        if (action == Action::GiveUp)
            break;
        QCOMPARE(action, Action::Retry);
        followUp.StartAttempt();
        ++attempts;
        QVERIFY(attempts <= 10);
    }
    QCOMPARE(attempts, 10);
    QCOMPARE(followUp.Retries(), 0);
}

void TestMainTimerLogic::followUpReadBackThatNeverComes()
{
    ProgrammingFollowUp followUp;
    followUp.StartSeries();
    ProgrammingFollowUp::Inputs in;
    in.clockVerified = true;
    QCOMPARE(followUp.Tick(in), Action::QueueReadBack);
    for (int i = 0; i < ProgrammingFollowUp::kReadBackWaitTicks; ++i)
        QCOMPARE(followUp.Tick(in), Action::None);
    QCOMPARE(followUp.Tick(in), Action::Retry);
}

void TestMainTimerLogic::followUpWaitsForALateReadBack()
{
    ProgrammingFollowUp followUp;
    followUp.StartSeries();
    ProgrammingFollowUp::Inputs in;
    in.clockVerified = true;
    QCOMPARE(followUp.Tick(in), Action::QueueReadBack);
    // The link still takes the read's answer, however long past its time.
    in.readAnswerAwaited = true;
    for (int i = 0; i < 2 * ProgrammingFollowUp::kReadBackWaitTicks; ++i)
        QCOMPARE(followUp.Tick(in), Action::None);
    in.readAnswerAwaited = false;
    ++in.configReads;
    in.imageMatches = true;
    QCOMPARE(followUp.Tick(in), Action::Success);
}

void TestMainTimerLogic::followUpSuccessResetsTheRetries()
{
    ProgrammingFollowUp followUp;
    followUp.StartSeries();
    ProgrammingFollowUp::Inputs in;
    in.clockVerified = true;
    for (int failure = 0; failure < 3; ++failure) {
        QCOMPARE(followUp.Tick(in), Action::QueueReadBack);
        ++in.configReads;
        QCOMPARE(followUp.Tick(in), Action::Retry);
        followUp.StartAttempt();
    }
    QCOMPARE(followUp.Retries(), 3);
    QCOMPARE(followUp.Tick(in), Action::QueueReadBack);
    ++in.configReads;
    in.imageMatches = true;
    QCOMPARE(followUp.Tick(in), Action::Success);
    QCOMPARE(followUp.Retries(), 0);
}

namespace {

using Image = ProgrammingFollowUp::Image;

// "offset=byte" pairs in hex, e.g. "14=01 15=02".
Image WithBytes(Image image, const QString &edits)
{
    for (const QString &edit : edits.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = edit.split('=');
        image[size_t(parts[0].toInt())] = quint8(parts[1].toUInt(nullptr, 16));
    }
    return image;
}

// A configuration as the logger last sent it, its head in the logger's order.
Image LoggerBefore()
{
    Image image{};
    for (int i = 0; i < kConfigImageBytes; ++i)
        image[size_t(i)] = quint8(i * 7);
    return image;
}

} // namespace

void TestMainTimerLogic::changedBytesDecideTheReadBack_data()
{
    QTest::addColumn<int>("firmware");
    // What the page changed, in host order (multi-byte fields big-endian).
    QTest::addColumn<QString>("hostChanges");
    // The read-back, as the logger order spells it.
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<bool>("kept");

    // Sample interval 0x0102 s: a u16 the newer layout keeps little-endian.
    QTest::newRow("newer layout, interval little-endian")
        << 306 << "20=01 21=02" << "20=02 21=01" << true;
    QTest::newRow("newer layout, interval left big-endian")
        << 306 << "20=01 21=02" << "20=01 21=02" << false;
    QTest::newRow("older layout, interval big-endian")
        << 250 << "14=01 15=02" << "14=01 15=02" << true;
    // Description "AB" at 128.
    QTest::newRow("write pointer moved on its own")
        << 306 << "128=41 129=42" << "128=41 129=42 56=10 57=00" << true;
    QTest::newRow("statistics and end time moved")
        << 306 << "128=41 129=42" << "128=41 129=42 76=05 44=99" << true;
    QTest::newRow("reader stamp changed")
        << 306 << "128=41 129=42" << "128=41 129=42 207=05 224=4A" << true;
    // The programming resets the write pointer and the statistics; a logger
    // that starts at once has moved them before the read-back.
    QTest::newRow("newer layout, reset pointer moved again")
        << 306 << "56=00 57=00 58=00 59=00 76=00 77=00" << "56=02 57=00 58=00 59=00 76=09 77=08" << true;
    QTest::newRow("older layout, reset pointer and start moved again")
        << 276 << "32=00 33=00 40=00 41=00 42=00 43=01" << "32=00 33=02 40=20 41=AB 42=CD 43=EF" << true;
    QTest::newRow("older layout, a level beside them lost")
        << 276 << "32=00 33=00 18=07 19=D0" << "32=00 33=02 18=07" << false;
    QTest::newRow("one written byte lost")
        << 306 << "128=41 129=42" << "128=41" << false;
    QTest::newRow("nothing read back of the change")
        << 306 << "128=41 129=42" << "" << false;
    // The device type and logger word are no part of a programming.
    QTest::newRow("first four bytes are never compared")
        << 250 << "1=09 128=41" << "128=41" << true;
    QTest::newRow("nothing changed") << 306 << "" << "56=10" << true;
    // Every byte the page defines is compared, not only those the
    // programming changed: a logger written in part, or another logger that
    // took the writes, holds its own interval and trips there.
    QTest::newRow("interval the programming left as it was")
        << 306 << "128=41 129=42" << "128=41 129=42 20=58 21=02" << false;
    QTest::newRow("trips the programming left as it was")
        << 276 << "96=41" << "96=41 54=00 55=07" << false;
    QTest::newRow("reader stamp the programming changed")
        << 306 << "207=05" << "" << false;
}

void TestMainTimerLogic::changedBytesDecideTheReadBack()
{
    QFETCH(int, firmware);
    QFETCH(QString, hostChanges);
    QFETCH(QString, readBack);
    QFETCH(bool, kept);

    const Image before = LoggerBefore();
    // The page starts from the configuration read, brought to host order.
    const Image host = WithBytes(ProgrammingFollowUp::LoggerOrder(before, quint16(firmware)), hostChanges);
    const ProgrammingFollowUp::ChangedBytes changed(
        before, ProgrammingFollowUp::LoggerOrder(host, quint16(firmware)), quint16(firmware));
    QCOMPARE(changed.Kept(WithBytes(before, readBack)), kept);
}

void TestMainTimerLogic::retryWritesOnlyTheLostChanges()
{
    const Image before = LoggerBefore();
    const ProgrammingFollowUp::ChangedBytes changed(before, WithBytes(before, "128=41 129=42 300=00"), 306);
    // The logger kept "A", lost "B" and moved its write pointer; a byte the
    // programming did not change was lost as well.
    const Image readBack = WithBytes(before, "128=41 300=00 56=10 400=77");
    QVERIFY(!changed.Kept(readBack));
    const Image retry = changed.RetryImage(readBack);
    QCOMPARE(retry, WithBytes(before, "128=41 129=42 300=00 56=10"));
    QVERIFY(changed.Kept(retry));
}

QTEST_GUILESS_MAIN(TestMainTimerLogic)
#include "tst_maintimerlogic.moc"
