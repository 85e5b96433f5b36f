// A logger changed by hand in its cradle while a command is under way: A is
// taken out (the cradle falls silent: a write gets no echo, a read no
// answer, a reply stops half way), and B is put in seconds later, or nobody
// is. Whatever silence came first, nothing that could change a logger or
// take its readings reaches B: B's memory stays its own, A's record leaves
// the list and B comes under a number of its own, one box names both
// loggers and says what was done to A, and a programming stopped so is
// never reported done. When nobody answers, the command ends with one box
// naming the logger that left; a later command for A, once A is back, is
// its own and runs whole.

#include "tests/mainwindow/cradlefixture.h"

#include "programming/programmingfollowup.h"

#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"
#include "support/testparts.h"

#include <QtTest>

#include <QRadioButton>

#include <functional>
#include <vector>

namespace {

using namespace cradlefixture;
using told::Done;

// The gap after a write that got no echo: longer than the echo's wait and
// the read the link makes after it, within the reads it makes again.
const QString kLongGapSeconds = QStringLiteral("4");
// The memory write after which A is taken out: one of a programming's
// first writes, with more to come.
const QString kWritesBeforeOut = QStringLiteral("5");
// A read of the configuration with no whole answer is sent this often in
// all before the link gives up.
constexpr int kReadsWithoutAnswer = 1 + CradleRule::kMaxRereads;
// The password typed for A.
constexpr qint32 kFirstPassword = 4321;

// One way of changing loggers by hand during a command.
struct Row {
    QString name;
    bool corrupted = false;
    QStringList options;
    // The description A holds.
    QByteArray firstDescription = kFirstDescription;
    // The logger put in A's place, when it is not B.
    std::function<void(OtherLogger &)> other = [](OtherLogger &) {};
    // A chosen before the row runs, its configuration read; otherwise A
    // has just been plugged in and its first read is under way.
    bool chosen = true;
    std::function<bool(Cradle &)> prepare = [](Cradle &) { return true; };
    // The command, followed to its end.
    std::function<void(Cradle &)> run;
    // B is in A's place at the end, read as itself.
    bool newcomer = true;
    // The programming of the row was reported done.
    bool programmed = false;
    // Every box shown since the command started, in order; a null text
    // stands for a question the command asks itself.
    std::function<QStringList(const Cradle &)> told;
    // What the row checks besides.
    std::function<void(Cradle &)> checked = [](Cradle &) {};
};

QString NameOfOther(const Cradle &r)
{
    const std::unique_ptr<LoggerRecord> other = r.OnPort();
    return other ? other->DisplayName() : QString();
}

// The factory reset of a corrupted A, both questions answered Ok, followed
// to its end.
void FactoryReset(Cradle &r)
{
    r.Prompts().answers.clear();
    // The window's next tick asks, once a read found A corrupted; a read
    // of A asked for while the question waits would ask it again.
    if (!r.Window().m_memoryCorrupted)
        r.ReadAgain();
    QVERIFY2(r.Drive([&r] { return r.Window().m_transferRunning.load(); }), r.LogText());
    r.CancelLaterBoxes();
    QVERIFY2(r.ProgrammingEnded(), r.LogText());
}

// Every byte the programming defined is in the logger.
void CheckHoldsThePage(const Cradle &r)
{
    const std::unique_ptr<LoggerRecord> first = r.First();
    QVERIFY(first);
    const ProgrammingFollowUp::ChangedBytes page(
        ToImage(FirstImage(false)), ProgrammingFollowUp::LoggerOrder(first->imageToProgram, kFirmware), kFirmware);
    QVERIFY2(page.Kept(ToImage(r.emulator.Image())), r.LogText());
    QCOMPARE(r.Held()->description, kTyped);
}

// A is listed still, as the record it was.
void CheckFirstListed(const Cradle &r)
{
    const std::unique_ptr<LoggerRecord> first = r.OnPort();
    QVERIFY(first);
    QCOMPARE(first->listId, r.firstId);
    QCOMPARE(first->serialNumber, QString::fromLatin1(kFirstSerial));
}

Row MissingEcho()
{
    Row row;
    row.name = QStringLiteral("program, a write's echo missing: A taken out, B in after a gap");
    row.options = QStringList{"--out-after", QStringLiteral("04:") + kWritesBeforeOut, "--empty-for", kLongGapSeconds};
    row.prepare = [](Cradle &r) { return r.DownloadAndSave() && r.TypeOnPage(); };
    row.run = [](Cradle &r) { QVERIFY2(r.Program(), r.LogText()); };
    // No question about B's memory either: B was never taken for A.
    row.told = [](const Cradle &r) {
        return QStringList{QString(), told::ProgramFoundOther(r.firstName, r.Port(), NameOfOther(r), Done::Written)};
    };
    row.checked = [](Cradle &r) {
        // The write after A left got no echo.
        QVERIFY2(!r.emulator.Commands().filter(QRegularExpression(QStringLiteral("^out 04"))).isEmpty(), r.LogText());
    };
    return row;
}

// A taken out once the frame `outAfter` names went out, and B put in after
// a gap: the box says what of the programming (or of the factory reset of
// a corrupted A) reached A by then.
Row TakenOutAfter(const QString &name, const QString &outAfter, bool reset, Done done,
                  const QStringList &options = QStringList())
{
    Row row;
    row.name = name;
    row.corrupted = reset;
    row.options = QStringList{"--out-after", outAfter, "--empty-for", kGapSeconds} + options;
    if (reset) {
        row.run = FactoryReset;
    } else {
        row.prepare = [](Cradle &r) { return r.DownloadAndSave() && r.TypeOnPage(); };
        row.run = [](Cradle &r) { QVERIFY2(r.Program(), r.LogText()); };
    }
    // The command's own questions come first.
    row.told = [reset, done](const Cradle &r) {
        QStringList told{QString()};
        if (reset)
            told << QString();
        return told << told::ProgramFoundOther(r.firstName, r.Port(), NameOfOther(r), done);
    };
    return row;
}

// The logger put in A's place holds erased memory, and with it no serial
// number: the box names it by the port it is on, never by the port's path.
// (Of the older layout, whose erased memory offers no factory reset.)
Row ErasedLoggerPutIn()
{
    Row row = TakenOutAfter(QStringLiteral("program, A taken out after the prepare, an erased logger in after a gap"),
                            QStringLiteral("0A00:1"), false, Done::Prepared, {"--status", "1"});
    row.other = [](OtherLogger &other) {
        other.image.clear();
        other.words.clear();
        other.firmware = 279;
    };
    return row;
}

Row ErasedThenTakenOut()
{
    Row row = TakenOutAfter(QStringLiteral("factory reset, A taken out after the erase, B in after a gap"),
                            QStringLiteral("0701:1"), true, Done::Erased);
    row.checked = [](Cradle &r) { QCOMPARE(r.Received(QStringLiteral("0701")), 1); };
    return row;
}

// A logger that answers every read but echoes no write (a line or a memory
// that loses writes): the programming ends at once, with one box, and is
// not tried again.
Row WritesNeverEchoed()
{
    Row row;
    row.name = QStringLiteral("program, A answers reads but echoes no write");
    row.options = QStringList{"--miss-echo", "1000"};
    row.prepare = [](Cradle &r) { return r.TypeOnPage(); };
    row.newcomer = false;
    row.run = [](Cradle &r) { QVERIFY2(r.Program(), r.LogText()); };
    row.told = [](const Cradle &r) {
        return QStringList{QString(), told::ProgramWriteUnconfirmed(r.firstName, r.Port())};
    };
    row.checked = [](Cradle &r) {
        // The first write, as often as the link sends a write, and nothing
        // of the programming after it.
        QStringList writes = r.emulator.Commands().filter(QRegularExpression(QStringLiteral("^04")));
        QCOMPARE(writes.size(), CComm::kMaxWriteResends + 1);
        QCOMPARE(writes.removeDuplicates(), CComm::kMaxWriteResends);
        QCOMPARE(r.OnLine(QStringLiteral("07")), 0);
        QCOMPARE(r.OnLine(QStringLiteral("06[0-9A-F]{8}")), 0);
        CheckFirstListed(r);
    };
    return row;
}

// The same with a description that holds what a text fills in: the box
// names A as it is, and the count of attempts stays where the text has it.
Row WritesNeverEchoedPlaceholders()
{
    Row row = WritesNeverEchoed();
    row.name = QStringLiteral("program, A echoes no write, its description holds %1 and %3");
    row.firstDescription = "%3 Room %1";
    return row;
}

// The link gave the programming up (A taken out, nobody answered its
// reads), and an answer naming B comes before the window's next tick
// (a late answer, or a read asked meanwhile; the window's timers may wait
// behind a box or on a loaded machine): the programming stopped once, and
// it is told once.
Row AnswerAfterAGiveUp()
{
    Row row;
    row.name = QStringLiteral("program given up unanswered, B's answer before the window's next tick");
    row.options = QStringList{"--out-after", "04:3"};
    row.prepare = [](Cradle &r) { return r.TypeOnPage(); };
    row.run = [](Cradle &r) {
        r.Window().on_m_actionProgram_triggered();
        r.CancelLaterBoxes();
        r.firstName = HeldName(*r.First());
        // Only the link's thread runs: it gives up, then B answers.
        QVERIFY2(QTest::qWaitFor([&r] { return r.App().noticeRequest.load(); }, kWaitMs), r.LogText());
        QVERIFY(r.SwapNow());
        r.ReadAgain();
        QVERIFY2(QTest::qWaitFor([&r] { return !r.First() && LinksIdle(r.f); }, kWaitMs), r.LogText());
        QVERIFY2(r.ProgrammingEnded(), r.LogText());
    };
    row.told = [](const Cradle &r) {
        return QStringList{QString(), told::ProgramNoAnswer(r.firstName, r.Port(), Done::Written)};
    };
    return row;
}

// A's port goes while A takes the programming's writes (the adapter
// unplugged): one box says what reached A, also when the window's
// follow-up looks at A's record between the port's mark and its drop.
Row PortLostWhileWriting(const QString &name, bool followUpBetween)
{
    Row row;
    row.name = name;
    row.options = QStringList{"--out-after", "04:3"};
    row.prepare = [](Cradle &r) { return r.TypeOnPage(); };
    row.newcomer = false;
    row.run = [followUpBetween](Cradle &r) {
        r.Window().on_m_actionProgram_triggered();
        r.CancelLaterBoxes();
        r.firstName = HeldName(*r.First());
        QVERIFY2(r.WaitForLine(kTakenOutLine), r.LogText());
        r.emulator.Stop();
        r.App().MarkPortDisconnected(r.Port());
        if (followUpBetween)
            r.Window().Timer100ms();
        r.App().ServiceLoggerLinks();
        QVERIFY2(r.ProgrammingEnded(), r.LogText());
    };
    row.told = [](const Cradle &r) {
        return QStringList{QString(), told::ProgramPortLost(r.firstName, r.Port(), Done::Written)};
    };
    row.checked = [](Cradle &r) { QVERIFY(!r.OnPort()); };
    return row;
}

// B put in during the pause before the clock setting, after the read-back
// named A: whatever reaches B of A's programming, the box says so.
Row ClockSettingToTheOther()
{
    Row row;
    row.name = QStringLiteral("program, B in as the clock setting comes");
    row.options = QStringList{"--swap-on", "06"};
    // The link's first clock read is past: the next clock frame is the
    // programming's setting.
    row.prepare = [](Cradle &r) { return r.TypeOnPage() && r.ArmSwap(); };
    row.newcomer = false;
    row.run = [](Cradle &r) { QVERIFY2(r.Program(), r.LogText()); };
    row.told = [](const Cradle &r) {
        const bool clockToOther = !ChangingFrames(r.emulator.Commands(), false).isEmpty();
        return QStringList{QString(), told::ProgramFoundOther(r.firstName, r.Port(), NameOfOther(r),
                                                              clockToOther ? Done::ClockSent : Done::Committed,
                                                              clockToOther)};
    };
    row.checked = [](Cradle &r) {
        // B took at most the clock setting: its memory is its own, and it
        // is listed as itself.
        for (const QString &frame : ChangingFrames(r.emulator.Commands(), false))
            QVERIFY2(frame.contains(QRegularExpression(QStringLiteral("^06[0-9A-F]{8}$"))), r.LogText());
        QVERIFY(r.emulator.Image() == HeldImage(r.other.image));
        const std::unique_ptr<LoggerRecord> onPort = r.OnPort();
        QVERIFY(onPort);
        QCOMPARE(onPort->serialNumber, QString::fromLatin1(kOtherSerial));
        CheckNothingFiledUnderFirst(r);
    };
    return row;
}

Row StalledDownload()
{
    Row row;
    row.name = QStringLiteral("download stalled, B in while the link is quiet, Download again");
    row.options = QStringList{"--stop-download-after", "0"};
    row.run = [](Cradle &r) {
        r.Window().on_m_actionDownload_triggered();
        QVERIFY2(r.DownloadEnded([](const LoggerRecord &) { return false; }), r.LogText());
        QVERIFY(r.First() && r.First()->downloadFailed);
        QVERIFY(r.SwapNow());
        r.Window().on_m_actionDownload_triggered();
        QVERIFY2(r.DownloadEnded([](const LoggerRecord &a) { return a.dataPresent; }), r.LogText());
    };
    row.told = [](const Cradle &r) {
        return QStringList{told::DownloadStalled(r.firstName, r.Port()),
                           told::DownloadFoundOther(r.firstName, r.Port(), NameOfOther(r))};
    };
    return row;
}

// A's first read after it was plugged in is answered half way: A is taken
// out at that moment, and B put in after `gap` seconds (at once for 0;
// never when empty).
Row FirstReadCutShort(const QString &name, const QString &gap)
{
    Row row;
    row.name = name;
    row.options = QStringList{"--cut-reply", "0C:1"};
    if (!gap.isEmpty())
        row.options << "--empty-for" << gap;
    row.chosen = false;
    row.newcomer = false;
    if (gap.isEmpty()) {
        row.run = [](Cradle &r) {
            QVERIFY2(r.Drive([&r] { return !r.Prompts().messages.isEmpty() && LinksIdle(r.f); }), r.LogText());
        };
        row.told = [](const Cradle &r) { return QStringList{told::ReadNoAnswer(r.firstName, r.Port())}; };
        row.checked = [](Cradle &r) {
            QVERIFY2(!r.emulator.Commands().contains(kOtherLoggerLine), r.LogText());
            // The read answered half way shows a logger was there: only the
            // reads after it, with nothing in their time, count as unanswered.
            QVERIFY2(r.OnLine(QStringLiteral("0C")) == 1 + kReadsWithoutAnswer, r.LogText());
        };
        return row;
    }
    // The row shows the logger that answered, as a logger just plugged in.
    row.run = [](Cradle &r) {
        QVERIFY2(r.Drive([&r] {
            const std::unique_ptr<LoggerRecord> onPort = r.OnPort();
            return onPort && onPort->configReads > 0 && LinksIdle(r.f);
        }),
                 r.LogText());
    };
    row.told = [](const Cradle &) { return QStringList(); };
    row.checked = [](Cradle &r) {
        QVERIFY2(ChangingFrames(r.emulator.Commands(), false).isEmpty(), r.LogText());
        QCOMPARE(r.emulator.Image(), kOtherImage);
        const std::unique_ptr<LoggerRecord> onPort = r.OnPort();
        QCOMPARE(onPort->serialNumber, QString::fromLatin1(kOtherSerial));
        QCOMPARE(onPort->description, QString::fromLatin1(kOtherDescription));
        // The list as the 1 s timer shows it.
        r.Window().RefreshLoggerList(false);
        QCOMPARE(r.ListedSerial(0), onPort->serialNumber);
    };
    return row;
}

Row DownloadThenProgram()
{
    Row row;
    row.name = QStringLiteral("download unanswered, A back, then a programming with a write not kept");
    // A leaves once chosen, and comes back as itself; its first write
    // after that is echoed but not kept.
    row.other = [](OtherLogger &other) {
        other.image = FirstImage(false);
        other.words = kFirstWords;
    };
    row.options = QStringList{"--out-after", "0C:2", "--unkept-writes", "1"};
    row.newcomer = false;
    row.programmed = true;
    row.run = [](Cradle &r) {
        r.Window().on_m_actionDownload_triggered();
        QVERIFY2(r.DownloadEnded([](const LoggerRecord &a) { return a.dataPresent; }), r.LogText());
        QVERIFY(r.First() && r.First()->downloadFailed && !r.First()->dataPresent);
        QVERIFY(r.SwapNow());
        QVERIFY(r.TypeOnPage());
        QVERIFY2(r.Program(), r.LogText());
    };
    // The download's box names A as it was read before the programming.
    row.told = [](const Cradle &r) { return QStringList{told::DownloadNoAnswer(r.readName, r.Port()), QString()}; };
    row.checked = [](Cradle &r) {
        CheckFirstListed(r);
        CheckHoldsThePage(r);
        // The follow-up mended the write A did not keep.
        QVERIFY2(r.Received(QStringLiteral("0700")) == 2, r.LogText());
    };
    return row;
}

// Download pressed while the cradle is empty for a moment: A is taken out
// once chosen and put back as itself `emptySeconds` later, while the link's
// reads of it go unanswered. The read it hears shows it: it is downloaded as
// if it had been there, and nobody is told of anything.
Row PutBackDuringTheReads(const QString &name, const QString &emptySeconds)
{
    Row row;
    row.name = name;
    row.other = [](OtherLogger &other) {
        other.image = FirstImage(false);
        other.words = kFirstWords;
    };
    row.options = QStringList{"--out-after", "0C:2", "--empty-for", emptySeconds};
    row.newcomer = false;
    row.run = [](Cradle &r) {
        r.Window().on_m_actionDownload_triggered();
        QVERIFY2(r.DownloadEnded([](const LoggerRecord &a) { return a.dataPresent; }), r.LogText());
    };
    row.told = [](const Cradle &) { return QStringList(); };
    row.checked = [](Cradle &r) {
        CheckFirstListed(r);
        const std::unique_ptr<LoggerRecord> first = r.First();
        QVERIFY(!first->downloadFailed);
        QCOMPARE(first->readings.words, kFirstReadings);
        QVERIFY2(r.Received(QStringLiteral("0F")) == 1, r.LogText());
    };
    return row;
}

Row RetryUnanswered()
{
    Row row;
    row.name = QStringLiteral("program, A taken out for good before the automatic retry");
    // The first attempt's writes and commit reach A, one write is not
    // kept, and its read-back (A's fifth read since it was plugged in)
    // shows it; then A leaves.
    row.options = QStringList{"--unkept-writes", "1", "--out-after", "0C:5"};
    row.prepare = [](Cradle &r) { return r.TypeOnPage(); };
    row.newcomer = false;
    row.run = [](Cradle &r) { QVERIFY2(r.Program(), r.LogText()); };
    row.told = [](const Cradle &r) {
        return QStringList{QString(), told::ProgramNoAnswer(r.firstName, r.Port(), Done::Written)};
    };
    row.checked = [](Cradle &r) {
        const QStringList log = r.emulator.Commands();
        QVERIFY2(log.indexOf(QStringLiteral("0700")) >= 0
                     && log.indexOf(QStringLiteral("0700")) < log.indexOf(kTakenOutLine),
                 r.LogText());
        CheckFirstListed(r);
    };
    return row;
}

Row ErasedOtherFirmware()
{
    Row row;
    row.name = QStringLiteral("factory reset stopped, erased memory of another firmware put in");
    row.corrupted = true;
    row.other = [](OtherLogger &other) {
        other.image.clear();
        other.words.clear();
        other.firmware = 279;
    };
    // A leaves after the erase and the cradle stays empty until the test
    // puts the other logger in.
    row.options = QStringList{"--out-after", "0701:1"};
    row.prepare = [](Cradle &r) {
        // A is downloaded; the factory reset its reads offer meanwhile is
        // declined. The password typed for A when it last read whole.
        r.CancelLaterBoxes();
        if (!r.DownloadAndSave())
            return false;
        r.App().SetEnteredPassword(r.firstId, kFirstPassword);
        return true;
    };
    row.run = [](Cradle &r) {
        FactoryReset(r);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(r.First(), r.LogText());
        QVERIFY(r.SwapNow());
        r.ReadAgain();
        // The queue is empty as soon as the read's 0C is out: its answer,
        // which lists the newcomer, is waited for.
        QVERIFY2(r.Drive([&r] { return !r.First() && LinksIdle(r.f); }), r.LogText());
        QVERIFY2(r.Settle(), r.LogText());
    };
    // The newcomer, read with nothing queued for A, gets no box of its own.
    row.told = [](const Cradle &r) {
        return QStringList{QString(), QString(), told::ProgramNoAnswer(r.firstName, r.Port(), Done::Erased)};
    };
    row.checked = [](Cradle &r) {
        const std::unique_ptr<LoggerRecord> other = r.OnPort();
        QCOMPARE(r.App().EnteredPasswordFor(other->listId), 0);
        QVERIFY(!other->dataPresent);
        // Program pressed on B programs B with nothing of A's page: no
        // write carries A's serial number or its identity check.
        QVERIFY(r.Program());
        QVERIFY(r.Settle());
        const QStringList log = r.emulator.Commands();
        for (const QByteArray &identity : {kFirstSerial, kFirstSerialCheck}) {
            const QString written = QString::fromLatin1(identity.toHex().toUpper());
            QVERIFY2(log.mid(log.indexOf(kOtherLoggerLine)).filter(written).isEmpty(), r.LogText());
            QVERIFY(!r.emulator.Image().contains(identity));
        }
    };
    return row;
}

const std::vector<Row> &Rows()
{
    static const std::vector<Row> rows{
        MissingEcho(),
        ErasedThenTakenOut(),
        // A stopped recording; nothing was written.
        TakenOutAfter(QStringLiteral("program, A taken out after the prepare, B in after a gap"),
                      QStringLiteral("0A00:1"), false, Done::Prepared, {"--status", "1"}),
        ErasedLoggerPutIn(),
        // All of it was written and committed; only A's clock was not set.
        TakenOutAfter(QStringLiteral("program, A taken out after the commit, B in after a gap"),
                      QStringLiteral("0700:1"), false, Done::Committed),
        TakenOutAfter(QStringLiteral("factory reset, A taken out after the commit, B in after a gap"),
                      QStringLiteral("0700:1"), true, Done::Committed),
        WritesNeverEchoed(),
        WritesNeverEchoedPlaceholders(),
        AnswerAfterAGiveUp(),
        PortLostWhileWriting(QStringLiteral("program, A's port lost while it takes the writes"), false),
        PortLostWhileWriting(QStringLiteral("program, A's port lost, the follow-up looks before the drop"), true),
        ClockSettingToTheOther(),
        StalledDownload(),
        FirstReadCutShort(QStringLiteral("first read cut short, B in at once"), QStringLiteral("0")),
        FirstReadCutShort(QStringLiteral("first read cut short, B in after a gap"), kGapSeconds),
        FirstReadCutShort(QStringLiteral("first read cut short, nobody put in"), QString()),
        DownloadThenProgram(),
        // Seconds after A left: past the time of the link's first read, and
        // past the time of its second had it followed the first at once.
        PutBackDuringTheReads(QStringLiteral("download, A put back during the second read"), QStringLiteral("4.5")),
        PutBackDuringTheReads(QStringLiteral("download, A put back during the third read"), QStringLiteral("7.5")),
        RetryUnanswered(),
        ErasedOtherFirmware(),
    };
    return rows;
}

// A logger left without a whole configuration by a stop, then mended by
// what the box asks for: one press of Program, answered as the rows say.
struct MendRow {
    QString name;
    bool corrupted = true;
    bool autoDownload = false;
    QStringList options;
    std::function<void(OtherLogger &)> other = [](OtherLogger &) {};
    // The stop, and whatever is done before Program is pressed.
    std::function<void(Cradle &)> stop;
    // What the user does to mend the logger: Program pressed once, as F5
    // presses it, at once, with no Download before it.
    std::function<void(Cradle &)> mend = [](Cradle &r) {
        QVERIFY2(r.PressProgram(),
                 qPrintable(r.Window().findChild<QAction *>(QStringLiteral("m_actionProgram"))->toolTip()));
    };
    // The answers to the boxes of the mending, in order; every later box is
    // cancelled.
    QList<QMessageBox::StandardButton> answers;
    // The boxes of the mending, a null text for a question the row answers.
    std::function<QStringList(const Cradle &)> told;
    bool programmed = true;
    std::function<void(Cradle &)> checked = [](Cradle &) {};
};

// What a factory reset of a corrupted A that nothing stopped leaves in the
// logger: the memory of an emulated A after it.
QByteArray UninterruptedReset()
{
    Cradle r;
    if (!r.Start(true, {}, false))
        return QByteArray();
    FactoryReset(r);
    if (QTest::currentTestFailed() || !r.Settle())
        return QByteArray();
    return r.emulator.Image();
}

// The logger whose memory is `image` holds what an uninterrupted reset
// leaves: serial number and serial check alike, product code and check,
// memory size, interval.
void CheckLikeAnUninterruptedReset(const QByteArray &image)
{
    const QByteArray reference = UninterruptedReset();
    QVERIFY(!reference.isEmpty());
    const std::unique_ptr<LoggerRecord> held = DecodedImage(image, kFirmware);
    const std::unique_ptr<LoggerRecord> expected = DecodedImage(reference, kFirmware);
    QCOMPARE(expected->serialNumber, QString::fromLatin1(kFirstSerialCheck));
    QCOMPARE(held->serialNumber, expected->serialNumber);
    QCOMPARE(held->serialCheck, expected->serialCheck);
    QCOMPARE(held->productCode, expected->productCode);
    QCOMPARE(held->productCheck, expected->productCheck);
    QCOMPARE(held->memorySize, expected->memorySize);
    QCOMPARE(held->intervalSeconds, expected->intervalSeconds);
    QCOMPARE(held->maxTrips, expected->maxTrips);
    QCOMPARE(held->tripCount, expected->tripCount);
    QCOMPARE(held->rangeMin, expected->rangeMin);
    QCOMPARE(held->rangeMax, expected->rangeMax);
    QCOMPARE(held->flags, expected->flags);
    QCOMPARE(held->description, expected->description);
    QVERIFY(!CGestionSerie::IdentityCorrupted(*held));
    // Byte for byte, but for who wrote it and when it was read.
    QByteArray heldBytes = image;
    QByteArray referenceBytes = reference;
    for (QByteArray *bytes : {&heldBytes, &referenceBytes})
        bytes->replace(ConfigImage::New::kUserIdDownloaded, 1, "\0", 1);
    QCOMPARE(heldBytes.toHex(), referenceBytes.toHex());
}

// A start condition chosen on the page, as its Program tip asks.
void ChooseStartWait(Cradle &r)
{
    r.Window().findChild<QRadioButton *>(QStringLiteral("m_radioButtonPrgStartWait"))->click();
}

// The factory reset of the corrupted A stops once A is erased and taken
// out; nobody is put in, and the link gives up.
void ResetStoppedUnanswered(Cradle &r)
{
    FactoryReset(r);
    QVERIFY2(r.Settle(), r.LogText());
    QVERIFY2(r.Prompts().Texts().contains(told::ProgramNoAnswer(r.firstName, r.Port(), Done::Erased)),
             qPrintable(r.Prompts().Texts().join(QLatin1Char('|'))));
}

// The blank logger on the cradle's port, as a box names it: by its port.
QString BlankOnPort(const Cradle &r)
{
    return QStringLiteral("The logger on port %1").arg(r.Port());
}

// The factory reset of a blank logger whose memory size is not known, as
// it is refused.
QString BlankResetRefused(const Cradle &r)
{
    return QStringLiteral("Warning!\n\n%1 holds no configuration and cannot be reset to factory: its memory size is "
                          "not known.\nNothing was written to it: have the logger serviced by its supplier.")
        .arg(BlankOnPort(r));
}

// The box of the mend (the second of a press, the one of the factory-reset
// offer) asks whether the logger is A: it names A as its reads gave it, and
// says when and where A was erased.
void CheckAskedWhetherFirst(const Cradle &r, int box = 1)
{
    const QString text = r.f.prompts.messages.value(box).text;
    QVERIFY2(text.contains(QStringLiteral("is this logger %1?").arg(r.readName)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral(" was erased on ")), qPrintable(text));
}

// A, said to be the logger there (on `mended`), holds what an uninterrupted
// reset leaves, its clock set to the time the setting reached it; the audit
// trail names the logger written once.
void CheckMendedAsFirst(const Cradle &r, const LoggerEmulator &mended, int box = 1)
{
    CheckAskedWhetherFirst(r, box);
    CheckLikeAnUninterruptedReset(mended.Image());
    const QList<int> settings = mended.ClockSettings();
    QVERIFY(!settings.isEmpty());
    for (const int seconds : settings)
        QVERIFY2(qAbs(seconds) <= 1, qPrintable(QString::number(seconds)));
    const QString audit = r.f.AuditTrail();
    QVERIFY2(audit.count(QStringLiteral("Configure: ") + QString::fromLatin1(kFirstSerialCheck)) == 1,
             qPrintable(audit));
}

MendRow ResetStoppedThenBack()
{
    MendRow row;
    row.name = QStringLiteral("factory reset stopped, the cradle empty, then A back");
    row.options = QStringList{"--out-after", "0701:1"};
    // A comes back as the erase left it.
    row.other = [](OtherLogger &other) {
        other.image.clear();
        other.words.clear();
    };
    row.stop = [](Cradle &r) {
        ResetStoppedUnanswered(r);
        QVERIFY(r.SwapNow());
    };
    // The press's own question, then whether the erased logger there is A:
    // nothing but its firmware tells it from another erased logger.
    row.answers = {QMessageBox::Ok, QMessageBox::Ok};
    row.told = [](const Cradle &) { return QStringList{QString(), QString()}; };
    row.checked = [](Cradle &r) {
        QVERIFY(r.OnPort() && r.OnPort()->listId == r.firstId);
        CheckMendedAsFirst(r, r.emulator);
    };
    return row;
}

MendRow ResetStoppedThenBlankOnTheSamePort()
{
    MendRow row = ResetStoppedThenBack();
    row.name = QStringLiteral("factory reset stopped, the cradle empty, then a blank logger in, not A");
    row.answers = {QMessageBox::Ok, QMessageBox::Cancel};
    row.programmed = false;
    row.checked = [](Cradle &r) {
        CheckAskedWhetherFirst(r);
        QVERIFY2(ChangingFrames(r.emulator.Commands(), false).isEmpty(), r.LogText());
        QVERIFY(!r.f.AuditTrail().contains(QStringLiteral("Configure: ")));
        QCOMPARE(r.emulator.Image(), HeldImage(QByteArray()));
    };
    return row;
}

// The factory reset of the corrupted A stops once A is erased: the port
// goes (the cradle's cable pulled), and A's record with it.
void ResetStoppedByThePortGoing(Cradle &r)
{
    r.Prompts().answers.clear();
    if (!r.Window().m_memoryCorrupted)
        r.ReadAgain();
    QVERIFY2(r.Drive([&r] { return r.Window().m_transferRunning.load(); }), r.LogText());
    PullTheCableOnceTakenOut(r);
}

// A logger put on the port and attached as the port scanner attaches it,
// then chosen and read whole; the question its erased memory raises is
// declined. Its page then gets the start condition its Program tip asks
// for.
void AttachAndChoose(Cradle &r, const QString &port)
{
    r.AttachAndChoose(port);
    ChooseStartWait(r);
}

MendRow PortWentThenBack()
{
    MendRow row = ResetStoppedThenBack();
    row.name = QStringLiteral("factory reset stopped by the port going, then A back on that port");
    row.stop = [](Cradle &r) {
        ResetStoppedByThePortGoing(r);
        QVERIFY(r.SwapNow());
        AttachAndChoose(r, r.Port());
    };
    row.checked = [](Cradle &r) {
        CheckMendedAsFirst(r, r.emulator);
    };
    return row;
}

MendRow PortWentThenOnAnotherPort()
{
    MendRow row = PortWentThenBack();
    row.name = QStringLiteral("factory reset stopped by the port going, then A on another port");
    row.stop = [](Cradle &r) {
        ResetStoppedByThePortGoing(r);
        const QString port = r.StartElsewhere(QByteArray());
        QVERIFY(!port.isEmpty());
        AttachAndChoose(r, port);
    };
    row.checked = [](Cradle &r) {
        CheckMendedAsFirst(r, *r.elsewhere);
        // Nothing more reached the port A left.
        QCOMPARE(r.emulator.Image(), HeldImage(QByteArray()));
    };
    return row;
}

MendRow ResetStoppedThenBackAndRead()
{
    MendRow row = ResetStoppedThenBack();
    row.name = QStringLiteral("factory reset stopped, the cradle empty, then A back and read");
    row.stop = [](Cradle &r) {
        ResetStoppedUnanswered(r);
        QVERIFY(r.SwapNow());
        // The factory reset its erased memory offers is declined.
        r.ReadWhole();
    };
    return row;
}

MendRow ResetStoppedOtherReadThenBack()
{
    MendRow row;
    row.name = QStringLiteral("factory reset stopped, B read in between, then A back");
    row.options = QStringList{"--out-after", "0701:1", "--empty-for", kGapSeconds, "--swap-back"};
    row.stop = [](Cradle &r) {
        FactoryReset(r);
        QVERIFY2(r.Settle(), r.LogText());
        QVERIFY2(r.OnPort() && r.OnPort()->serialNumber == QString::fromLatin1(kOtherSerial), r.LogText());
        // B out, the erased A back, and read.
        QVERIFY(r.PutBack());
        r.ReadWhole();
        ChooseStartWait(r);
    };
    // The press's own question, then whether the logger is A.
    row.answers = {QMessageBox::Ok, QMessageBox::Ok};
    row.told = [](const Cradle &) { return QStringList{QString(), QString()}; };
    row.checked = [](Cradle &r) {
        CheckMendedAsFirst(r, r.emulator);
    };
    return row;
}

// The factory reset stopped once A was erased, B read in its place; then
// the user logs out and logs in again, and A is put back.
MendRow LoggedOutThenBack()
{
    MendRow row;
    row.name = QStringLiteral("factory reset stopped, B read in between, logout and login, then A back");
    row.options = QStringList{"--out-after", "0701:1", "--empty-for", kGapSeconds, "--swap-back"};
    row.stop = [](Cradle &r) {
        FactoryReset(r);
        QVERIFY2(r.Settle(), r.LogText());
        QVERIFY2(r.OnPort() && r.OnPort()->serialNumber == QString::fromLatin1(kOtherSerial), r.LogText());
        r.f.prompts.login.logins << CUserAdminPrompt::Credentials{QStringLiteral("admin"), QStringLiteral("Secret12")};
        r.Window().on_m_actionLogout_triggered();
        r.Window().Timer100ms();
        QVERIFY(r.App().LoggedIn());
        QVERIFY2(r.Settle(), r.LogText());
        QVERIFY(!r.OnPort());
        QVERIFY(r.PutBack());
        AttachAndChoose(r, r.Port());
    };
    // The factory reset its erased memory offers. What the last user's
    // session knew of A is not offered: the blank logger is what its memory
    // says, and no reset can leave it recording.
    row.mend = [](Cradle &r) { r.Window().m_memoryCorrupted = true; };
    row.answers = {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok};
    row.told = [](const Cradle &r) { return QStringList{BlankResetRefused(r)}; };
    row.programmed = false;
    row.checked = [](Cradle &r) {
        const QStringList log = r.emulator.Commands();
        QVERIFY2(ChangingFrames(log.mid(log.lastIndexOf(kPutBackLine) + 1), false).isEmpty(), r.LogText());
        QCOMPARE(r.emulator.Image(), HeldImage(QByteArray()));
    };
    return row;
}

MendRow ResetStoppedOtherReadThenBackReset()
{
    MendRow row = ResetStoppedOtherReadThenBack();
    row.name = QStringLiteral("factory reset stopped, B read in between, then A back, reset to factory");
    row.stop = [](Cradle &r) {
        FactoryReset(r);
        QVERIFY2(r.Settle(), r.LogText());
        QVERIFY(r.PutBack());
    };
    // A read whole, as the list's double click reads it: the mend its
    // erased memory offers is accepted.
    row.mend = [](Cradle &r) {
        r.ReadAgain();
        QVERIFY2(r.Drive([&r] { return r.Window().m_transferRunning.load(); }), r.LogText());
    };
    // The one question, whether the logger is A; nothing warns of an
    // erase, as none is sent, and no question is left over from the read
    // the programming replaced.
    row.answers = {QMessageBox::Ok};
    row.told = [](const Cradle &) { return QStringList{QString()}; };
    row.checked = [](Cradle &r) {
        CheckMendedAsFirst(r, r.emulator, 0);
        // One erase, one programming committed, over all.
        QCOMPARE(r.Received(QStringLiteral("0701")), 1);
        QCOMPARE(r.Received(QStringLiteral("0700")), 1);
    };
    return row;
}

MendRow DownloadStoppedUnanswered()
{
    MendRow row;
    row.name = QStringLiteral("automatic download unanswered, then A back");
    row.corrupted = false;
    row.autoDownload = true;
    // A leaves once chosen, before its automatic download, and comes back
    // as itself.
    row.options = QStringList{"--out-after", "0C:2"};
    row.other = [](OtherLogger &other) {
        other.image = FirstImage(false);
        other.words = kFirstWords;
    };
    row.stop = [](Cradle &r) {
        QVERIFY2(r.DownloadEnded([](const LoggerRecord &a) { return a.dataPresent; }), r.LogText());
        QVERIFY(r.First() && r.First()->downloadFailed && !r.First()->dataPresent);
        QVERIFY(r.SwapNow());
        QVERIFY(r.TypeOnPage());
        ChooseStartWait(r);
    };
    row.answers = {QMessageBox::Ok};
    row.told = [](const Cradle &) { return QStringList{QString()}; };
    row.checked = [](Cradle &r) {
        CheckFirstListed(r);
        CheckHoldsThePage(r);
    };
    return row;
}

MendRow BlankMemorySizeUnknown()
{
    MendRow row;
    row.name = QStringLiteral("a blank logger put in, its memory size unknown, reset to factory");
    row.corrupted = false;
    row.other = [](OtherLogger &other) {
        other.image.clear();
        other.words.clear();
    };
    row.stop = [](Cradle &r) {
        QVERIFY(r.SwapNow());
        r.ReadWhole();
        ChooseStartWait(r);
    };
    // The tab shows the blank logger's own draft, which records no channel:
    // Program is not offered. Pressed all the same (its slot), it tells why
    // nothing can be written.
    row.mend = [](Cradle &r) {
        r.Window().RefreshLoggerList(false);
        QVERIFY(!r.Window().findChild<QAction *>(QStringLiteral("m_actionProgram"))->isEnabled());
        r.Window().on_m_actionProgram_triggered();
    };
    // Program pressed on the blank logger, or its factory reset accepted:
    // the user is told, and nothing is written.
    row.answers = {QMessageBox::Ok, QMessageBox::Ok};
    row.told = [](const Cradle &r) {
        return QStringList{QString(), QStringLiteral("Warning!\n\n%1 was not programmed: its memory size is not "
                                                     "known.")
                                          .arg(BlankOnPort(r))};
    };
    row.programmed = false;
    row.checked = [](Cradle &r) {
        QVERIFY2(ChangingFrames(r.emulator.Commands(), false).isEmpty(), r.LogText());
        QCOMPARE(r.emulator.Image(), HeldImage(QByteArray()));
        // The factory reset the blank logger's read offers is refused
        // before any question, and writes nothing either.
        r.Prompts().messages.clear();
        r.Prompts().answers = {QMessageBox::Ok, QMessageBox::Ok};
        r.Window().m_memoryCorrupted = true;
        QVERIFY2(r.Settle(), r.LogText());
        QVERIFY2(ChangingFrames(r.emulator.Commands(), false).isEmpty(), r.LogText());
        QCOMPARE(r.emulator.Image(), HeldImage(QByteArray()));
        QCOMPARE(r.Prompts().Texts(), QStringList{BlankResetRefused(r)});
    };
    return row;
}

const std::vector<MendRow> &MendRows()
{
    static const std::vector<MendRow> rows{
        ResetStoppedThenBack(),
        ResetStoppedThenBlankOnTheSamePort(),
        ResetStoppedThenBackAndRead(),
        PortWentThenBack(),
        PortWentThenOnAnotherPort(),
        LoggedOutThenBack(),
        ResetStoppedOtherReadThenBack(),
        ResetStoppedOtherReadThenBackReset(),
        DownloadStoppedUnanswered(),
        BlankMemorySizeUnknown(),
    };
    return rows;
}

} // namespace

class TestCradleSilence : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void loggerChangedWhileTheCradleIsSilent_data();
    void loggerChangedWhileTheCradleIsSilent();
    void loggerMendedAfterAStop_data();
    void loggerMendedAfterAStop();
};

void TestCradleSilence::loggerChangedWhileTheCradleIsSilent_data()
{
    AddNamedRows(Rows());
}

void TestCradleSilence::loggerChangedWhileTheCradleIsSilent()
{
    QFETCH(QString, name);
    const Row &row = Named(Rows(), name);
    Cradle r;
    r.firstDescription = row.firstDescription;
    row.other(r.other);
    QVERIFY(row.chosen ? r.Start(row.corrupted, row.options, false) : r.PlugIn(row.options));
    QVERIFY(row.prepare(r));
    r.Prompts().messages.clear();

    row.run(r);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(r.Settle(), r.LogText());

    // The boxes, in order, with their texts.
    const QStringList boxes = r.Prompts().Texts();
    const QStringList expected = row.told(r);
    QVERIFY2(boxes.size() == expected.size(), qPrintable(boxes.join(QLatin1Char('|'))));
    for (int i = 0; i < boxes.size(); ++i)
        if (!expected.at(i).isNull())
            QCOMPARE(boxes.at(i), expected.at(i));

    QVERIFY(!r.Window().m_transferRunning);
    QCOMPARE(r.ReportedProgrammed(), row.programmed);
    if (row.newcomer) {
        CheckNewcomerUntouched(r, false);
        if (QTest::currentTestFailed())
            return;
        CheckNothingFiledUnderFirst(r);
        if (QTest::currentTestFailed())
            return;
    }
    row.checked(r);
}

void TestCradleSilence::loggerMendedAfterAStop_data()
{
    AddNamedRows(MendRows());
}

void TestCradleSilence::loggerMendedAfterAStop()
{
    QFETCH(QString, name);
    const MendRow &row = Named(MendRows(), name);
    Cradle r;
    row.other(r.other);
    QVERIFY(r.Start(row.corrupted, row.options, row.autoDownload));
    row.stop(r);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(r.Settle(), r.LogText());

    r.Prompts().messages.clear();
    r.Prompts().answers = row.answers;
    for (int i = 0; i < kCancelledBoxes; ++i)
        r.Prompts().answers << QMessageBox::Cancel;
    row.mend(r);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(r.ProgrammingEnded(), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());

    const QStringList boxes = r.Prompts().Texts();
    const QStringList expected = row.told(r);
    QVERIFY2(boxes.size() == expected.size(), qPrintable(boxes.join(QLatin1Char('|'))));
    for (int i = 0; i < boxes.size(); ++i) {
        if (expected.at(i).isNull())
            QVERIFY2(r.Prompts().messages.at(i).icon == QMessageBox::Question, qPrintable(boxes.at(i)));
        else
            QCOMPARE(boxes.at(i), expected.at(i));
    }
    QCOMPARE(r.ReportedProgrammed(), row.programmed);
    row.checked(r);
}

QTEST_MAIN(TestCradleSilence)
#include "tst_cradlesilence.moc"
