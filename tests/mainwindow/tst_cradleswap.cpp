// Another logger put in the cradle while its serial adapter stays on the
// port, with no read in between, before a command that writes to the
// logger or downloads from it. The emulated logger A is taken out and B put
// in its place (before the command, while its question is open, as its
// frames start to reach the port, or between the steps of a programming's
// follow-up). Every such command first makes sure the logger in the cradle
// is its record's: B's memory is left as it was, B gets only wakes and
// reads, A's record leaves the list and B comes under a number of its own,
// one box names both loggers, and nothing of B's is filed under A. Without
// a swap the command does its work on A.
//
// A programming whose writes reached another logger that reads back with
// the serial number written is not reported as programmed unless that
// logger holds what the page defines.

#include "tests/mainwindow/cradlefixture.h"

#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"
#include "support/testparts.h"

#include <QtTest>

#include <QLineEdit>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace cradlefixture;

// Frames the first attempt of a failing programming sends before it is
// given up: the transfer's clock set and the follow-up's own ones.
constexpr int kClockSetsOfAFailedAttempt = 1 + ProgrammingFollowUp::kMaxClockAttempts;
// Seconds the logger's clock is off, well beyond what the clock check takes.
constexpr int kClockOffSeconds = 3600;

// When B takes A's place.
enum class Swap {
    // Never: the control.
    None,
    // Before the command or while it asks, with no read in between.
    NoRead,
    // As the command's frames start to arrive, after its question was
    // answered.
    AtFirstFrame,
};

const char *NameOf(Swap swap)
{
    switch (swap) {
    case Swap::None:
        return "no swap";
    case Swap::NoRead:
        return "another logger put in the cradle, no read";
    case Swap::AtFirstFrame:
        return "swap between the answer and the writes";
    }
    return "";
}

// A command as the user (or the automatic download) gives it, with the
// swap of the row.
struct Command {
    QString name;
    QList<Swap> swaps{Swap::None, Swap::NoRead};
    // The command's own questions, answered Ok.
    int questions = 0;
    bool corrupted = false;
    bool autoDownload = false;
    // The emulator's options for a row.
    std::function<QStringList(Swap)> options = [](Swap) { return QStringList(); };
    // B may be downloaded once it is listed as itself.
    bool otherMayBeDownloaded = false;
    std::function<bool(Cradle &)> prepare = [](Cradle &) { return true; };
    // True once the command has run to its end.
    std::function<bool(Cradle &, Swap)> run;
    // What the command did to A when nothing was swapped.
    std::function<void(Cradle &)> acted;
    // The box of the command stopped by B in A's place (A and B by their
    // names, P the port).
    std::function<QString(const QString &a, const QString &p, const QString &b)> told =
        [](const QString &a, const QString &p, const QString &b) { return told::DownloadFoundOther(a, p, b); };
};

// The box of a programming B stopped, telling what it did to A.
std::function<QString(const QString &, const QString &, const QString &)> ProgrammingStopped(told::Done done)
{
    return [done](const QString &a, const QString &p, const QString &b) {
        return told::ProgramFoundOther(a, p, b, done);
    };
}

// The swap of a row while the next box is open.
void SwapWhileAsking(Cradle &c, Swap swap, bool &swapped)
{
    swapped = swap == Swap::None;
    if (swap == Swap::NoRead)
        c.Prompts().whileOpen = [&c, &swapped] { swapped = c.SwapNow(); };
    else if (swap == Swap::AtFirstFrame)
        c.Prompts().whileOpen = [&c, &swapped] { swapped = c.ArmSwap(); };
}

bool ProgramFromTheAction(Cradle &c, Swap swap)
{
    bool swapped = false;
    SwapWhileAsking(c, swap, swapped);
    c.Window().on_m_actionProgram_triggered();
    c.CancelLaterBoxes();
    return swapped && c.ProgrammingEnded();
}

// A was programmed with the page, and that was reported.
void CheckProgrammed(Cradle &c)
{
    const std::unique_ptr<LoggerRecord> held = c.Held();
    QCOMPARE(held->description, kTyped);
    QCOMPARE(held->serialNumber, QString::fromLatin1(kFirstSerial));
    QVERIFY(c.Prompts().Texts().filter(kProgramUnsuccessful).isEmpty());
    QVERIFY(c.First());
}

// A's record holds A's readings.
void CheckFirstReadings(Cradle &c)
{
    const std::unique_ptr<LoggerRecord> first = c.First();
    QVERIFY(first && first->dataPresent);
    QCOMPARE(first->readings.words, kFirstReadings);
}

Command Program()
{
    Command command;
    command.name = QStringLiteral("program");
    command.swaps << Swap::AtFirstFrame;
    command.questions = 1;
    command.prepare = [](Cradle &c) { return c.DownloadAndSave() && c.TypeOnPage(); };
    command.run = ProgramFromTheAction;
    command.acted = CheckProgrammed;
    command.told = ProgrammingStopped(told::Done::Nothing);
    return command;
}

Command FactoryReset()
{
    Command command;
    command.name = QStringLiteral("factory reset");
    command.swaps << Swap::AtFirstFrame;
    command.questions = 2;
    command.corrupted = true;
    // A's read found it corrupted: the window's next tick asks.
    command.prepare = [](Cradle &c) { return c.Window().m_memoryCorrupted.load(); };
    command.run = [](Cradle &c, Swap swap) {
        // B comes while the second question is open.
        bool swapped = false;
        c.Prompts().whileOpen = [&c, &swapped, swap] { SwapWhileAsking(c, swap, swapped); };
        c.f.Tick();
        c.CancelLaterBoxes();
        return swapped && c.ProgrammingEnded();
    };
    command.acted = [](Cradle &c) {
        const std::unique_ptr<LoggerRecord> held = c.Held();
        QCOMPARE(held->serialNumber, QString::fromLatin1(kFirstSerialCheck));
        QVERIFY(!CGestionSerie::IdentityCorrupted(*held));
        QCOMPARE(c.Received(QStringLiteral("0701")), 1);
        QVERIFY(c.First());
    };
    command.told = ProgrammingStopped(told::Done::Nothing);
    return command;
}

Command Download()
{
    Command command;
    command.name = QStringLiteral("download");
    command.prepare = [](Cradle &c) { return c.DownloadAndSave(); };
    command.run = [](Cradle &c, Swap swap) {
        if (swap == Swap::NoRead && !c.SwapNow())
            return false;
        c.Window().on_m_actionDownload_triggered();
        // A's readings taken anew: its record holds them unsaved.
        return c.DownloadEnded([](const LoggerRecord &r) { return !r.saved; });
    };
    command.acted = [](Cradle &c) {
        QCOMPARE(c.Received(QStringLiteral("0F")), 2);
        CheckFirstReadings(c);
    };
    return command;
}

Command AutomaticDownload()
{
    Command command;
    command.name = QStringLiteral("automatic download");
    command.autoDownload = true;
    // Once B is listed as itself, it is a logger newly attached: downloaded
    // and saved under its own serial number.
    command.otherMayBeDownloaded = true;
    command.run = [](Cradle &c, Swap swap) {
        // A was read and is ready: the window's next tick downloads it.
        if (swap == Swap::NoRead && !c.SwapNow())
            return false;
        return c.DownloadEnded([](const LoggerRecord &r) { return r.dataPresent; });
    };
    command.acted = [](Cradle &c) {
        QCOMPARE(c.Received(QStringLiteral("0F")), 1);
        CheckFirstReadings(c);
    };
    return command;
}

// Program pressed on A's page, after the emulator's options made the first
// attempt fail or the follow-up set the clock; B comes at the frame those
// options name.
Command ProgramFollowedUp(const QString &name, const std::function<QStringList(Swap)> &options,
                          const std::function<void(Cradle &)> &acted, told::Done done)
{
    Command command;
    command.name = name;
    command.questions = 1;
    command.options = options;
    // The swap counts clock frames from the press.
    command.prepare = [](Cradle &c) { return c.Received(QStringLiteral("06")) == 0 && c.TypeOnPage(); };
    command.run = [](Cradle &c, Swap) { return ProgramFromTheAction(c, Swap::None); };
    command.acted = acted;
    // The first attempt, or the transfer, wrote A before B came, and B came
    // after a clock setting with no read of A after it: B may have received
    // the setting.
    command.told = [done](const QString &a, const QString &p, const QString &b) {
        return told::ProgramFoundOther(a, p, b, done, true);
    };
    return command;
}

Command ProgramRetry()
{
    // The first attempt fails: one memory write is echoed but not kept, and
    // the logger's clock is off and keeps its time through every clock set
    // of the attempt. The retry writes the lost bytes again. B comes once
    // the attempt's last clock set has been answered: before the retry.
    return ProgramFollowedUp(
        QStringLiteral("program, automatic retry"),
        [](Swap swap) {
            QStringList options{"--unkept-writes", "1", "--clock-offset", QString::number(kClockOffSeconds),
                                "--ignore-clock-set", QString::number(kClockSetsOfAFailedAttempt)};
            if (swap != Swap::None)
                options << "--swap-after" << QStringLiteral("06:%1").arg(kClockSetsOfAFailedAttempt);
            return options;
        },
        [](Cradle &c) {
            CheckProgrammed(c);
            QCOMPARE(c.Received(QStringLiteral("0700")), 2);
        },
        // The attempt did not verify: A holds part of the configuration.
        told::Done::Written);
}

Command ProgramClockSetAgain()
{
    // The transfer's own clock set does not take: the follow-up sets the
    // clock again. B comes once the transfer's was answered.
    return ProgramFollowedUp(
        QStringLiteral("program, the follow-up's clock set"),
        [](Swap swap) {
            QStringList options{"--clock-offset", QString::number(kClockOffSeconds), "--ignore-clock-set", "1"};
            if (swap != Swap::None)
                options << "--swap-after" << "06:1";
            return options;
        },
        [](Cradle &c) {
            CheckProgrammed(c);
            QVERIFY(c.Received(QStringLiteral("06[0-9A-F]{8}")) >= 2);
        },
        told::Done::ClockSent);
}

const std::vector<Command> &Commands()
{
    static const std::vector<Command> commands{Program(),           FactoryReset(), Download(),
                                               AutomaticDownload(), ProgramRetry(), ProgramClockSetAgain()};
    return commands;
}

} // namespace

class TestCradleSwap : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void commandFindsAnotherLoggerInTheCradle_data();
    void commandFindsAnotherLoggerInTheCradle();
    void programmingOfALoggerWrittenInPart();
};

void TestCradleSwap::commandFindsAnotherLoggerInTheCradle_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("swap");
    for (const Command &command : Commands())
        for (const Swap swap : command.swaps)
            QTest::addRow("%s, %s", qPrintable(command.name), NameOf(swap)) << command.name << int(swap);
}

void TestCradleSwap::commandFindsAnotherLoggerInTheCradle()
{
    QFETCH(QString, command);
    QFETCH(int, swap);
    const Command &c = Named(Commands(), command);
    const auto when = Swap(swap);
    Cradle r;
    QVERIFY(r.Start(c.corrupted, c.options(when), c.autoDownload));
    QVERIFY(c.prepare(r));
    r.Prompts().messages.clear();

    QVERIFY2(c.run(r, when), qPrintable(r.emulator.Commands().join(QLatin1Char(' '))));
    QVERIFY(r.Settle());

    const QStringList boxes = r.Prompts().Texts();
    const QStringList log = r.emulator.Commands();
    if (when == Swap::None) {
        QVERIFY2(!log.contains(kOtherLoggerLine), qPrintable(log.join(QLatin1Char(' '))));
        c.acted(r);
        QVERIFY2(boxes.size() == c.questions, qPrintable(boxes.join(QLatin1Char('|'))));
        return;
    }

    // B is as it came, listed as itself; A's record has left the list.
    CheckNewcomerUntouched(r, c.otherMayBeDownloaded);
    if (QTest::currentTestFailed())
        return;

    // One box, after the command's own questions, names both loggers: the
    // one expected and the one in the cradle, and says what was done to A.
    QVERIFY2(boxes.size() == c.questions + 1, qPrintable(boxes.join(QLatin1Char('|'))));
    QCOMPARE(boxes.last(), c.told(r.firstName, r.Port(), r.OnPort()->DisplayName()));
    QVERIFY(!r.Window().m_transferRunning);

    CheckNothingFiledUnderFirst(r);
}

void TestCradleSwap::programmingOfALoggerWrittenInPart()
{
    // A is programmed once, so that a second programming changes little
    // of it: the description typed anew. B holds A's configuration as now
    // programmed, with its own serial number, interval and trips. It is put
    // in as the second programming's first memory write comes, after any
    // read the command makes first: B takes the writes of the bytes that
    // differ from A's, and is still not the logger the page defines.
    const QString typedAgain = kTyped + QStringLiteral(" again");
    Cradle r;
    QVERIFY(r.Start(false, {"--swap-on", "04"}, false));
    QVERIFY(r.TypeOnPage());
    r.Window().on_m_actionProgram_triggered();
    QVERIFY(r.ProgrammingEnded());
    CheckProgrammed(r);

    QByteArray other = r.emulator.Image();
    PutText(other, ConfigImage::New::kSerial, kOtherSerial);
    PutText(other, ConfigImage::New::kSerialCheck, kOtherSerial);
    PutLittle(other, ConfigImage::New::kInterval, kOtherInterval, 2);
    PutLittle(other, ConfigImage::New::kTripCount, kOtherTrips, 2);
    r.emulator.WriteFile(QStringLiteral("b.bin"), other);
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    r.Window().findChild<QLineEdit *>(QStringLiteral("m_lineEditLoggerDescription"))->setText(typedAgain);
    r.Prompts().messages.clear();
    QVERIFY(r.ArmSwap());

    r.Window().on_m_actionProgram_triggered();
    r.CancelLaterBoxes();
    QVERIFY(r.ProgrammingEnded());
    QVERIFY(r.Settle());

    // B took the writes.
    const QStringList log = r.emulator.Commands();
    QVERIFY2(log.contains(kOtherLoggerLine)
                 && !log.mid(log.indexOf(kOtherLoggerLine)).filter(QRegularExpression(QStringLiteral("^04"))).isEmpty(),
             qPrintable(log.join(QLatin1Char(' '))));
    const std::unique_ptr<LoggerRecord> held = r.Held();
    if (r.Prompts().Texts().filter(kProgramUnsuccessful).isEmpty()) {
        // Reported as programmed: the logger in the cradle holds the page.
        QCOMPARE(held->serialNumber, QString::fromLatin1(kFirstSerial));
        QCOMPARE(held->intervalSeconds, int(kFirstInterval));
        QCOMPARE(held->tripCount, int(kFirstTrips));
        QCOMPARE(held->description, typedAgain);
    }
}

QTEST_MAIN(TestCradleSwap)
#include "tst_cradleswap.moc"
