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

#include "tests/programming/programmingsession.h"

#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QLineEdit>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace programmingsession;

constexpr int kFirmware = 306;
const QByteArray kFirstSerial = "SN-A";
const QByteArray kFirstDescription = "Cold room A";
const QByteArray kOtherSerial = "SN-B";
const QByteArray kOtherDescription = "Freezer B";
// What the Program command writes into A's description.
const QString kTyped = QStringLiteral("Typed for A");
constexpr int kFirstReadings = 3;
constexpr int kOtherReadings = 200;
// A and B differ in fields the page defines and a programming of A need
// not change: B's would stay if B took A's writes.
constexpr quint16 kFirstInterval = 60;
constexpr quint16 kOtherInterval = 600;
constexpr quint16 kFirstTrips = 5;
constexpr quint16 kOtherTrips = 7;
// The identity check a corrupted A holds instead of its serial number.
const QByteArray kFirstSerialCheck = "KQ-CC-000-0042";
// Boxes after the command's own questions are answered Cancel, so that a
// question nobody expects destroys nothing.
constexpr int kCancelledBoxes = 20;
// Frames the first attempt of a failing programming sends before it is
// given up: the transfer's clock set and the follow-up's own ones.
constexpr int kClockSetsOfAFailedAttempt = 1 + ProgrammingFollowUp::kMaxClockAttempts;
// Seconds the logger's clock is off, well beyond what the clock check takes.
constexpr int kClockOffSeconds = 3600;
const QString kOtherLoggerLine = QStringLiteral("other logger");
const QString kSwapArmedLine = QStringLiteral("swap armed");
const QString kProgramUnsuccessful = QStringLiteral("Program unsuccessful");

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

// A logger programmed before: its internal alarm levels in order (high
// high to low low, in hundredths of a degree), so that the page asks no
// correction.
QByteArray Image(const QByteArray &serial, const QByteArray &description, quint16 interval, quint16 trips)
{
    ImageParams params;
    params.serial = serial;
    params.description = description;
    params.intervalSeconds = interval;
    params.tripCount = trips;
    QByteArray image = NewLayoutImage(params);
    const quint16 levels[] = {1000, 800, 200, 0};
    for (int i = 0; i < 4; ++i)
        PutLittle(image, ConfigImage::New::kInternal.levels + i * ConfigImage::kFieldBytes, levels[i], 2);
    return image;
}

// A's configuration; corrupted, its identity check fails.
QByteArray FirstImage(bool corrupted)
{
    QByteArray image = Image(kFirstSerial, kFirstDescription, kFirstInterval, kFirstTrips);
    if (corrupted)
        PutText(image, ConfigImage::New::kSerialCheck, kFirstSerialCheck);
    return image;
}

const QByteArray kOtherImage = Image(kOtherSerial, kOtherDescription, kOtherInterval, kOtherTrips);
const QByteArray kOtherWords = RandomWords(kOtherReadings, 7);

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Logger A on an emulated port, with B ready to take its place, attached to
// a window and chosen.
struct Cradle {
    TimerFixture f;
    LoggerEmulator emulator{EmulatorScript()};
    quint64 firstId = 0;
    // A's data file as the command found it; empty when none was saved.
    QString savedPath;
    QByteArray savedBytes;

    bool Start(bool corrupted, const QStringList &options, bool autoDownload)
    {
        const QStringList files{
            "--image",          emulator.WriteFile(QStringLiteral("a.bin"), FirstImage(corrupted)),
            "--readings",       emulator.WriteFile(QStringLiteral("a.words"), RandomWords(kFirstReadings, 1)),
            "--other-image",    emulator.WriteFile(QStringLiteral("b.bin"), kOtherImage),
            "--other-readings", emulator.WriteFile(QStringLiteral("b.words"), kOtherWords)};
        const QString port = emulator.Start(QStringList{"--firmware", QString::number(kFirmware)} + files + options);
        if (port.isEmpty())
            return false;
        // Automatic downloads are saved at once.
        f.Start(autoDownload ? "GENERAL_AUTO_DOWNLOAD_LOGGER=1\r\nGENERAL_AUTO_SAVE_LOGGER=1\r\n"
                             : "GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n",
                f.DataFolder());
        const int row = f.AttachEmulated(port, kFirmware, kWaitMs);
        if (row != 0)
            return false;
        // A logger never downloaded is read again when it is chosen.
        const auto reads = f.Record(row).configReads;
        f.Select(row);
        if (!QTest::qWaitFor([&] { return f.Record(row).configReads > reads; }, kWaitMs))
            return false;
        firstId = f.Record(row).listId;
        return true;
    }

    MainWindow &Window() const { return *f.window; }
    CMainApp &App() const { return *f.window->App(); }
    ScriptedPrompts &Prompts() { return f.prompts; }

    // A's record while it is listed.
    std::unique_ptr<LoggerRecord> First() const
    {
        return App().loggers.Copy(App().loggers.Lock().RowOfRecord(firstId, 0));
    }
    // The record of the logger on the port now.
    std::unique_ptr<LoggerRecord> OnPort() const
    {
        return App().loggers.Copy(App().loggers.Lock().RowOfPort(emulator.TerminalLink()));
    }

    // What the window's timers and the link service do each turn of the
    // event loop.
    void Timers()
    {
        App().Timer();
        f.Tick();
        Window().Timer100ms();
        App().ServiceLoggerLinks();
    }
    // The timers until done() holds, as long as the emulator takes frames.
    template <typename Done>
    bool Drive(Done done)
    {
        return progresswait::WaitWhileMoving(
            [&] {
                Timers();
                return done();
            },
            [this] { return std::make_tuple(emulator.LogSize(), Window().m_transferRunning.load()); });
    }
    // Then until nothing is left for them: the links sent all they were
    // given and no request waits.
    bool Settle()
    {
        return Drive([this] {
            return LinksIdle(f) && !Window().m_transferRunning && !App().loggerPageRequest && !App().headerRequest
                   && !App().programTimesRequest && !Window().m_rebuildViews;
        });
    }
    bool ProgrammingEnded()
    {
        return Drive([this] { return !Window().m_transferRunning && LinksIdle(f); });
    }
    // A download from A landed (or failed), or its record has left the
    // list.
    bool DownloadEnded(const std::function<bool(const LoggerRecord &)> &landed)
    {
        return Drive([this, &landed] {
            const std::unique_ptr<LoggerRecord> first = First();
            return LinksIdle(f) && (!first || landed(*first) || first->downloadFailed);
        });
    }

    // The emulator's command log has the line.
    bool WaitForLine(const QString &line) const
    {
        return QTest::qWaitFor([&] { return emulator.Commands().contains(line); }, kWaitMs);
    }
    // B is put in A's place now.
    bool SwapNow() const
    {
        return ::kill(pid_t(emulator.ProcessId()), SIGUSR1) == 0 && WaitForLine(kOtherLoggerLine);
    }
    // B is put in A's place as the next frame comes.
    bool ArmSwap() const
    {
        return ::kill(pid_t(emulator.ProcessId()), SIGUSR2) == 0 && WaitForLine(kSwapArmedLine);
    }
    // The logger has received frames of this code.
    int Received(const QString &code) const { return emulator.Commands().filter(QRegularExpression("^" + code)).size(); }

    // The questions the command asked itself are answered; every box after
    // them is cancelled.
    void CancelLaterBoxes()
    {
        f.prompts.answers.clear();
        for (int i = 0; i < kCancelledBoxes; ++i)
            f.prompts.answers << QMessageBox::Cancel;
    }

    // A downloaded by Download and saved under a name of its own.
    bool DownloadAndSave()
    {
        Window().on_m_actionDownload_triggered();
        if (!DownloadEnded([](const LoggerRecord &r) { return r.dataPresent; }) || !First()
            || First()->downloadedCount != kFirstReadings)
            return false;
        savedPath = QDir(f.DataFolder()).filePath(QStringLiteral("first.wlg"));
        f.prompts.saveAnswer = savedPath;
        Window().on_m_actionSaveAs_triggered();
        f.prompts.saveAnswer.clear();
        savedBytes = ReadFile(savedPath);
        return First()->saved && !savedBytes.isEmpty();
    }

    // The Logger page filled from A and typed into.
    bool TypeOnPage()
    {
        if (!QTest::qWaitFor([&] { return PageSettled(f); }, kWaitMs))
            return false;
        Window().findChild<QLineEdit *>(QStringLiteral("m_lineEditLoggerDescription"))->setText(kTyped);
        return QTest::qWaitFor([&] { return LinksIdle(f); }, kWaitMs);
    }

    // What the emulated logger holds, decoded.
    std::unique_ptr<LoggerRecord> Held() const { return DecodedImage(emulator.Image(), kFirmware); }
};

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
};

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
    QCOMPARE(first->downloadedCount, kFirstReadings);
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
                          const std::function<void(Cradle &)> &acted)
{
    Command command;
    command.name = name;
    command.questions = 1;
    command.options = options;
    // The swap counts clock frames from the press.
    command.prepare = [](Cradle &c) { return c.Received(QStringLiteral("06")) == 0 && c.TypeOnPage(); };
    command.run = [](Cradle &c, Swap) { return ProgramFromTheAction(c, Swap::None); };
    command.acted = acted;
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
        });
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
        });
}

const std::vector<Command> &Commands()
{
    static const std::vector<Command> commands{Program(),           FactoryReset(), Download(),
                                               AutomaticDownload(), ProgramRetry(), ProgramClockSetAgain()};
    return commands;
}

const Command &Named(const QString &name)
{
    for (const Command &command : Commands())
        if (command.name == name)
            return command;
    qFatal("no command %s", qPrintable(name));
}

// The frames B received once it was put in that could change it or take its
// readings: memory writes, prepare, commit or erase, clock sets, downloads
// unless allowed. Wakes, reads and clock reads change nothing.
QStringList ChangingFrames(const QStringList &log, bool downloadAllowed)
{
    static const QRegularExpression harmless(QStringLiteral("^(00|0C|03.*|06)$"));
    QStringList changing;
    for (QString frame : log.mid(log.indexOf(kOtherLoggerLine) + 1)) {
        // A frame the logger lost while busy was still sent to it.
        frame.remove(QRegularExpression(QStringLiteral("^busy ")));
        if (harmless.match(frame).hasMatch() || (downloadAllowed && frame == QLatin1String("0F")))
            continue;
        changing << frame;
    }
    return changing;
}

} // namespace

class TestCradleSwap : public QObject {
    Q_OBJECT

private slots:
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
    const Command &c = Named(command);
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
    QVERIFY2(log.contains(kOtherLoggerLine), qPrintable(log.join(QLatin1Char(' '))));

    // B's memory is as it came, and B got nothing that could change it.
    const QStringList changing = ChangingFrames(log, c.otherMayBeDownloaded);
    QVERIFY2(changing.isEmpty(), qPrintable(changing.join(QLatin1Char(' '))));
    QVERIFY(r.emulator.Image() == kOtherImage);

    // A's record has left the list; B is on the port under a number of its
    // own, as it came, with none of A's readings.
    if (const std::unique_ptr<LoggerRecord> first = r.First())
        QFAIL(qPrintable(QStringLiteral("A's record is listed as %1 with %2 readings")
                             .arg(first->serialNumber)
                             .arg(first->downloadedCount)));
    const std::unique_ptr<LoggerRecord> other = r.OnPort();
    QVERIFY(other);
    QVERIFY(other->listId > r.firstId);
    QCOMPARE(other->serialNumber, QString::fromLatin1(kOtherSerial));
    QCOMPARE(other->description, QString::fromLatin1(kOtherDescription));
    QCOMPARE(other->intervalSeconds, int(kOtherInterval));
    QCOMPARE(other->tripCount, int(kOtherTrips));
    if (c.otherMayBeDownloaded)
        QVERIFY(other->downloadedCount == 0 || other->downloadedCount == kOtherReadings);
    else
        QCOMPARE(other->downloadedCount, 0);

    // One box, after the command's own questions, names both loggers: the
    // one expected and the one in the cradle.
    QVERIFY2(boxes.size() == c.questions + 1, qPrintable(boxes.join(QLatin1Char('|'))));
    const QString &told = boxes.last();
    QVERIFY2(told.contains(QString::fromLatin1(kFirstSerial)) && told.contains(QString::fromLatin1(kOtherSerial)),
             qPrintable(told));
    QVERIFY(!told.contains(kProgramUnsuccessful));
    QVERIFY(!r.Window().m_transferRunning);

    // Nothing of B's is filed under A: A's data file is as it was, also
    // after a Save, and no file holds B's readings with A's serial number;
    // no programming is logged.
    r.Window().on_m_actionSave_triggered();
    QVERIFY(r.Settle());
    if (!r.savedPath.isEmpty())
        QCOMPARE(ReadFile(r.savedPath), r.savedBytes);
    const QDir data(r.f.DataFolder());
    for (const QString &name : data.entryList(QDir::Files)) {
        const QByteArray bytes = ReadFile(data.filePath(name));
        if (bytes.contains(kOtherWords))
            QVERIFY2(!name.contains(QString::fromLatin1(kFirstSerial)) && !bytes.contains(kFirstSerial),
                     qPrintable(name));
        if (name == QLatin1String("VentraPlus.csv"))
            QVERIFY2(!bytes.contains("SN-"), bytes.constData());
    }
}

void TestCradleSwap::programmingOfALoggerWrittenInPart()
{
    // A is programmed once, so that a second programming changes little
    // of it: the serial number typed (a factory identity, whose check field
    // is written too). B holds A's configuration as now programmed, with
    // its own serial number, interval and trips. It is put in as the second
    // programming's first memory write comes, after any read the command
    // makes first: B takes the writes of the bytes that differ from A's,
    // reads back with the serial number written, and is still not the
    // logger the page defines until its interval and trips are written too.
    const QString typedSerial = QStringLiteral("KQ-CC-000-0077");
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
    r.Window().findChild<QLineEdit *>(QStringLiteral("m_lineEditLoggerSerial"))->setText(typedSerial);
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
        QCOMPARE(held->serialNumber, typedSerial);
        QCOMPARE(held->intervalSeconds, int(kFirstInterval));
        QCOMPARE(held->tripCount, int(kFirstTrips));
        QCOMPARE(held->description, kTyped);
    }
}

QTEST_MAIN(TestCradleSwap)
#include "tst_cradleswap.moc"
