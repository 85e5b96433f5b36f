#pragma once

// A cradle whose serial adapter stays on its port while the loggers in it
// are changed by hand: logger A emulated on a pseudo-terminal, attached to
// a window and chosen, and logger B ready to take its place (by a signal, or
// as the emulator's options say). Shared by the window's tests of a logger
// changed before or during a command.

#include "tests/programming/programmingsession.h"

#include "link/linkwait.h"
#include "mainwindow/loggerlist.h"
#include "platform/serialports.h"

#include <QtTest>

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QSerialPort>
#include <QTableWidget>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

namespace cradlefixture {

using namespace programmingsession;

constexpr int kFirmware = 306;
inline const QByteArray kFirstSerial = "SN-A";
inline const QByteArray kFirstDescription = "Cold room A";
inline const QByteArray kOtherSerial = "SN-B";
inline const QByteArray kOtherDescription = "Freezer B";
// What the Program command writes into A's description.
inline const QString kTyped = QStringLiteral("Typed for A");
constexpr int kFirstReadings = 3;
constexpr int kOtherReadings = 200;
// A and B differ in fields the page defines and a programming of A need
// not change: B's would stay if B took A's writes.
constexpr quint16 kFirstInterval = 60;
constexpr quint16 kOtherInterval = 600;
constexpr quint16 kFirstTrips = 5;
constexpr quint16 kOtherTrips = 7;
// The identity check a corrupted A holds instead of its serial number.
inline const QByteArray kFirstSerialCheck = "KQ-CC-000-0042";
// Boxes after the command's own questions are answered Cancel, so that a
// question nobody expects destroys nothing.
constexpr int kCancelledBoxes = 20;
inline const QString kOtherLoggerLine = QStringLiteral("other logger");
inline const QString kSwapArmedLine = QStringLiteral("swap armed");
inline const QString kTakenOutLine = QStringLiteral("taken out");
inline const QString kPutBackLine = QStringLiteral("put back");
inline const QString kProgramUnsuccessful = QStringLiteral("Program unsuccessful");
// Seconds the cradle stays empty once A is taken out, before B is put in:
// long enough for A's silence to be noticed (an echo's wait, a read's),
// short of the link's three reads.
inline const QString kGapSeconds = QStringLiteral("2");
// A is taken out after this many memory writes of its programming.
inline const QString kOutAfterWrites = QStringLiteral("04:2");
// The password typed for A; the page's Allow RD box is ticked with it.
constexpr quint32 kTypedPassword = 4321;
// The question of a press of Program, and of the factory-reset offer.
inline const QString kProgramQuestion = QStringLiteral("Question?\n\nThis will program the Logger");
inline const QString kCorruptedQuestion = QStringLiteral("This Data Logger's memory is corrupted.");
inline const QString kIsThisLogger = QStringLiteral("is this logger");

// A logger programmed before: its internal alarm levels in order (high
// high to low low, in hundredths of a degree), so that the page asks no
// correction.
inline QByteArray Image(const QByteArray &serial, const QByteArray &description, quint16 interval, quint16 trips)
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
inline QByteArray FirstImage(bool corrupted, const QByteArray &description = kFirstDescription)
{
    QByteArray image = Image(kFirstSerial, description, kFirstInterval, kFirstTrips);
    if (corrupted)
        PutText(image, ConfigImage::New::kSerialCheck, kFirstSerialCheck);
    return image;
}

inline const QByteArray kFirstWords = RandomWords(kFirstReadings, 1);
inline const QByteArray kOtherImage = Image(kOtherSerial, kOtherDescription, kOtherInterval, kOtherTrips);
inline const QByteArray kOtherWords = RandomWords(kOtherReadings, 7);

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The memory a logger holds whose image file has these bytes: erased where
// the file ends.
inline QByteArray HeldImage(const QByteArray &file)
{
    return file + QByteArray(kConfigImageBytes - file.size(), char(0xFF));
}

// The logger put in A's place.
struct OtherLogger {
    QByteArray image = kOtherImage;
    QByteArray words = kOtherWords;
    int firmware = kFirmware;
};

// Logger A on an emulated port, with another logger ready to take its
// place, attached to a window and chosen.
// A logger as the boxes name it: serial number and description as it held
// them at its last read (its draft for the next trip may say otherwise); its
// port while it holds no serial number.
inline QString HeldName(const LoggerRecord &record)
{
    const LoggerConfiguration &holds = record.configReads > 0 ? record.held : record;
    if (holds.serialNumber.isEmpty())
        return record.portName;
    if (holds.description.isEmpty())
        return holds.serialNumber;
    return QStringLiteral("%1 (%2)").arg(holds.serialNumber, holds.description);
}

struct Cradle {
    TimerFixture f;
    LoggerEmulator emulator{EmulatorScript()};
    OtherLogger other;
    // The description A holds when it is plugged in.
    QByteArray firstDescription = kFirstDescription;
    // A's whole configuration instead, when a test gives one.
    QByteArray firstImage;
    // A logger on another port, when a test puts one there: the last one
    // put, and those put before it, which stay in their cradles.
    std::unique_ptr<LoggerEmulator> elsewhere;
    std::vector<std::unique_ptr<LoggerEmulator>> earlierElsewhere;
    quint64 firstId = 0;
    // A's name as its record last showed it while it was listed: the name
    // the boxes about it give.
    QString firstName;
    // A's name as its reads at the start gave it.
    QString readName;
    // A's data file as the command found it; empty when none was saved.
    QString savedPath;
    QByteArray savedBytes;
    // Another program that opened A's port, and holds it locked until it
    // closes it.
    SerialPorts::OpenResult otherProgram;

    // The emulator and the window started; A not yet attached. The
    // emulator's terminal, empty when it did not come up.
    QString Launch(bool corrupted, const QStringList &options, bool autoDownload)
    {
        const QStringList files{
            "--image",          emulator.WriteFile(QStringLiteral("a.bin"), firstImage.isEmpty()
                                                                               ? FirstImage(corrupted, firstDescription)
                                                                               : firstImage),
            "--readings",       emulator.WriteFile(QStringLiteral("a.words"), kFirstWords),
            "--other-image",    emulator.WriteFile(QStringLiteral("b.bin"), other.image),
            "--other-readings", emulator.WriteFile(QStringLiteral("b.words"), other.words),
            "--other-firmware", QString::number(other.firmware)};
        const QString port = emulator.Start(QStringList{"--firmware", QString::number(kFirmware)} + files + options);
        if (port.isEmpty())
            return port;
        // Automatic downloads are saved at once.
        f.Start(autoDownload ? "GENERAL_AUTO_DOWNLOAD_LOGGER=1\r\nGENERAL_AUTO_SAVE_LOGGER=1\r\n"
                             : "GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n",
                f.DataFolder());
        return port;
    }

    // A attached as it is plugged in, its first read under way.
    bool PlugIn(const QStringList &options)
    {
        const QString port = Launch(false, options, false);
        if (port.isEmpty())
            return false;
        // No time for the read: the record is listed at once.
        f.AttachEmulated(port, kFirmware, 0);
        firstId = f.Record(0).listId;
        return true;
    }

    // A attached, its configuration read, and chosen, which reads it again.
    bool Start(bool corrupted, const QStringList &options, bool autoDownload)
    {
        const QString port = Launch(corrupted, options, autoDownload);
        if (port.isEmpty())
            return false;
        const int row = f.AttachEmulated(port, kFirmware, kWaitMs);
        if (row != 0)
            return false;
        // A logger never downloaded is read again when it is chosen.
        const auto reads = f.Record(row).configReads;
        f.Select(row);
        if (!QTest::qWaitFor([&] { return f.Record(row).configReads > reads; }, kWaitMs))
            return false;
        firstId = f.Record(row).listId;
        firstName = readName = HeldName(f.Record(row));
        return true;
    }

    // A logger whose memory holds `image` (logger order; empty: erased)
    // put in a cradle on another port, with the emulator's `options`; that
    // port, empty when its emulator did not come up.
    QString StartElsewhere(const QByteArray &image, const QStringList &options = {})
    {
        if (elsewhere)
            earlierElsewhere.push_back(std::move(elsewhere));
        elsewhere = std::make_unique<LoggerEmulator>(EmulatorScript());
        return elsewhere->Start(QStringList{"--firmware", QString::number(kFirmware), "--image",
                                            elsewhere->WriteFile(QStringLiteral("elsewhere.bin"), image)}
                                + options);
    }

    MainWindow &Window() const { return *f.window; }
    CMainApp &App() const { return *f.window->App(); }
    ScriptedPrompts &Prompts() { return f.prompts; }
    QString Port() const { return emulator.TerminalLink(); }

    // A's record while it is listed.
    std::unique_ptr<LoggerRecord> First() const
    {
        return App().loggers.Copy(App().loggers.Lock().RowOfRecord(firstId, 0));
    }
    // The record of the logger on the port now.
    std::unique_ptr<LoggerRecord> OnPort() const
    {
        return App().loggers.Copy(App().loggers.Lock().RowOfPort(Port()));
    }

    // What the window's timers and the link service do each turn of the
    // event loop.
    void Timers()
    {
        if (const std::unique_ptr<LoggerRecord> first = First())
            firstName = HeldName(*first);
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
            [this] {
                return std::make_tuple(emulator.LogSize(), elsewhere ? elsewhere->LogSize() : 0,
                                       Window().m_transferRunning.load());
            });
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
    // No link waits for the answer to a read it sent: a read that choosing
    // a row made has landed, with what it shows.
    bool NoReadAwaited() const
    {
        const auto locked = App().loggers.Lock();
        return std::none_of(locked->begin(), locked->end(), [](const LoggerRecord &record) {
            return record.link && record.link->Waiting().why == LinkWait::Why::Reading;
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
    // The other logger is put in A's place now.
    bool SwapNow() const
    {
        return ::kill(pid_t(emulator.ProcessId()), SIGUSR1) == 0 && WaitForLine(kOtherLoggerLine);
    }
    // The logger taken out at the last swap is put back with the memory it
    // held (the emulator runs with --swap-back).
    bool PutBack() const
    {
        return ::kill(pid_t(emulator.ProcessId()), SIGUSR1) == 0 && WaitForLine(kPutBackLine);
    }
    // The other logger is put in A's place as the next frame comes.
    bool ArmSwap() const
    {
        return ::kill(pid_t(emulator.ProcessId()), SIGUSR2) == 0 && WaitForLine(kSwapArmedLine);
    }
    // The logger has received frames of this code.
    int Received(const QString &code) const
    {
        return emulator.Commands().filter(QRegularExpression("^" + code)).size();
    }
    // Frames of this code the port carried, whether a logger heard them or
    // not (the cradle empty, the logger busy).
    int OnLine(const QString &code) const
    {
        return emulator.Commands().filter(QRegularExpression("^(out |busy )?" + code)).size();
    }

    // Another program opens A's port, and locks it, once A's link has let
    // it go (a link closes its port when idle).
    bool HoldPort()
    {
        const std::unique_ptr<LoggerRecord> first = First();
        const CComm *link = first ? first->link : nullptr;
        if (!link || !Drive([link] { return !link->PortOpen(); }))
            return false;
        otherProgram = SerialPorts::Open(Port(), SerialPorts::kFlowOff);
        return otherProgram.port != nullptr;
    }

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
            || First()->readings.words != kFirstReadings)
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

    // Program pressed as F5 presses it: only while the action is enabled,
    // as the 1 s timer's refresh of the list left it. False when it is not.
    bool PressProgram()
    {
        Window().RefreshLoggerList(false);
        QAction *action = Window().findChild<QAction *>(QStringLiteral("m_actionProgram"));
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    }

    // Program pressed and its question answered Ok, followed to its end.
    bool Program()
    {
        Window().on_m_actionProgram_triggered();
        CancelLaterBoxes();
        return ProgrammingEnded();
    }

    // The configuration of the current row read again, as a double click on
    // it does.
    void ReadAgain()
    {
        Window().on_m_tableWidgetLogger_doubleClicked(List().model()->index(List().currentRow(), 0));
    }
    // The logger on the port read whole, as the list's double click reads
    // it, once its answer has landed; a question the read asks is declined.
    void ReadWhole()
    {
        const auto readOf = [this] {
            const std::unique_ptr<LoggerRecord> onPort = OnPort();
            return onPort ? std::make_pair(onPort->listId, onPort->configReads) : std::make_pair(quint64(0), 0u);
        };
        const auto before = readOf();
        CancelLaterBoxes();
        ReadAgain();
        QVERIFY2(Drive([&] { return readOf() != before && LinksIdle(f); }), LogText());
        QVERIFY2(Settle(), LogText());
    }
    // A logger on `port` attached as the port scanner attaches it, then
    // chosen and read whole; a question its read raises is declined.
    void AttachAndChoose(const QString &port)
    {
        CancelLaterBoxes();
        const int row = f.AttachEmulated(port, kFirmware, kWaitMs);
        QVERIFY(row >= 0);
        const auto reads = f.Record(row).configReads;
        f.Select(row);
        QVERIFY2(Drive([&] { return f.Record(row).configReads > reads && LinksIdle(f); }), LogText());
        QVERIFY2(Settle(), LogText());
    }

    // A logger on `port` attached as the port scanner attaches it: listed
    // and chosen before its first read has landed, then followed until its
    // reads are answered; a question they raise is declined.
    void AttachAsScanned(const QString &port)
    {
        CancelLaterBoxes();
        f.AttachEmulated(port, kFirmware, 0);
        const int row = App().loggers.Lock().RowOfPort(port);
        QVERIFY(row >= 0);
        Window().RefreshListAndSelect(row);
        QVERIFY2(Drive([&] { return f.Record(row).configReads > 0 && LinksIdle(f) && NoReadAwaited(); }),
                 LogText());
        QVERIFY2(Settle(), LogText());
    }

    // The logger list and the serial number it shows in a row.
    QTableWidget &List() const { return *Window().findChild<QTableWidget *>(QStringLiteral("m_tableWidgetLogger")); }
    QString ListedSerial(int row) const
    {
        const QTableWidgetItem *item = List().item(row, LoggerList::kColumnSerial);
        return item ? item->text() : QString();
    }

    // The programming was reported done: the write bar shows the logger's
    // clock, or the programming summary log has a line.
    bool ReportedProgrammed() const
    {
        static const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d{4} %p%$"));
        const auto *bar = Window().findChild<QProgressBar *>(QStringLiteral("m_progressBarWrite"));
        return clock.match(bar->format()).hasMatch()
               || QFileInfo::exists(QDir(f.DataFolder()).filePath(QStringLiteral("VentraPlus.csv")));
    }

    // What the emulated logger holds, decoded.
    std::unique_ptr<LoggerRecord> Held() const { return DecodedImage(emulator.Image(), kFirmware); }
    // The emulator's log on one line, for a failure's message.
    QByteArray LogText() const { return emulator.Commands().join(QLatin1Char(' ')).toLatin1(); }
};

// A widget of the window by its object name.
template <typename T>
T *Field(const Cradle &r, const QString &name)
{
    return r.Window().findChild<T *>(name);
}

// A time as the page takes one: whole minutes, `minutes` after the host
// clock.
inline QDateTime MinutesAhead(const Cradle &r, int minutes)
{
    const QDateTime at = r.App().clock().addSecs(qint64(minutes) * 60);
    return QDateTime(at.date(), QTime(at.time().hour(), at.time().minute()), Qt::LocalTime);
}

// Ticks a choice of the page that is not ticked yet.
inline void Choose(Cradle &r, const char *widget)
{
    auto *button = Field<QAbstractButton>(r, QLatin1String(widget));
    if (!button->isChecked())
        button->click();
    QVERIFY2(button->isChecked(), widget);
}

// The boxes whose text holds `text`.
inline int Counted(const QStringList &boxes, const QString &text)
{
    return int(boxes.filter(text).size());
}

// The logger on the port read again, then its row chosen once the answer
// has landed, which reads it once more.
inline void ReadAndChoose(Cradle &r)
{
    r.ReadWhole();
    const int row = r.App().loggers.Lock().RowOfPort(r.Port());
    const auto reads = r.f.Record(row).configReads;
    r.f.Select(row);
    QVERIFY2(r.Drive([&] { return r.f.Record(row).configReads > reads && LinksIdle(r.f); }), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
}

// The programming under way is followed until its logger is taken out of
// the cradle, then the cradle's cable is pulled; every box is cancelled.
inline void PullTheCableOnceTakenOut(Cradle &r)
{
    r.CancelLaterBoxes();
    QVERIFY2(r.WaitForLine(kTakenOutLine), r.LogText());
    r.f.Unplug(r.Port());
    QVERIFY2(r.ProgrammingEnded(), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
    QVERIFY(!r.First());
}

// Program pressed as F5 presses it, its question answered Ok (and the one
// whether an erased logger is the one this program erased, when `erased`),
// every later box Cancel; followed to its end.
inline void PressAndFollow(Cradle &r, bool erased)
{
    r.Prompts().messages.clear();
    r.Prompts().answers.clear();
    r.Prompts().answers << QMessageBox::Ok;
    if (erased)
        r.Prompts().answers << QMessageBox::Ok;
    for (int i = 0; i < kCancelledBoxes; ++i)
        r.Prompts().answers << QMessageBox::Cancel;
    QVERIFY2(r.PressProgram(),
             qPrintable(r.Window().findChild<QAction *>(QStringLiteral("m_actionProgram"))->toolTip()));
    QVERIFY2(r.ProgrammingEnded(), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
}

// The frames a logger received once it was put in that could change it or
// take its readings: memory writes, prepare, commit or erase, clock sets,
// downloads unless allowed. Wakes, reads and clock reads change nothing.
inline QStringList ChangingFrames(const QStringList &log, bool downloadAllowed)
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

// The logger put in A's place is in the cradle as it came: its memory, and
// nothing it received could change it or take its readings (unless the
// command downloads a logger newly listed). A's record has left the list;
// the newcomer is listed under a number of its own with its own
// configuration and none of A's readings.
inline void CheckNewcomerUntouched(const Cradle &r, bool otherMayBeDownloaded)
{
    const QStringList log = r.emulator.Commands();
    QVERIFY2(log.contains(kOtherLoggerLine), qPrintable(log.join(QLatin1Char(' '))));
    const QStringList changing = ChangingFrames(log, otherMayBeDownloaded);
    QVERIFY2(changing.isEmpty(), qPrintable(changing.join(QLatin1Char(' '))));
    QVERIFY(r.emulator.Image() == HeldImage(r.other.image));

    if (const std::unique_ptr<LoggerRecord> first = r.First())
        QFAIL(qPrintable(QStringLiteral("A's record is listed as %1 with %2 readings")
                             .arg(first->serialNumber)
                             .arg(first->readings.words)));
    const std::unique_ptr<LoggerRecord> newcomer = r.OnPort();
    QVERIFY(newcomer);
    QVERIFY(newcomer->listId > r.firstId);
    const std::unique_ptr<LoggerRecord> own = DecodedImage(HeldImage(r.other.image), r.other.firmware);
    QCOMPARE(newcomer->serialNumber, own->serialNumber);
    QCOMPARE(newcomer->description, own->description);
    QCOMPARE(newcomer->intervalSeconds, own->intervalSeconds);
    QCOMPARE(newcomer->tripCount, own->tripCount);
    const int ownReadings = r.other.words.size() / 2;
    if (otherMayBeDownloaded)
        QVERIFY(newcomer->readings.words == 0 || newcomer->readings.words == ownReadings);
    else
        QCOMPARE(newcomer->readings.words, 0);
}

// Nothing of the newcomer's is filed under A: A's data file is as it was,
// also after a Save, and no file holds the newcomer's readings with A's
// serial number; no programming is logged.
inline void CheckNothingFiledUnderFirst(Cradle &r)
{
    r.Window().on_m_actionSave_triggered();
    QVERIFY(r.Settle());
    if (!r.savedPath.isEmpty())
        QCOMPARE(ReadFile(r.savedPath), r.savedBytes);
    const QDir data(r.f.DataFolder());
    for (const QString &name : data.entryList(QDir::Files)) {
        const QByteArray bytes = ReadFile(data.filePath(name));
        if (!r.other.words.isEmpty() && bytes.contains(r.other.words))
            QVERIFY2(!name.contains(QString::fromLatin1(kFirstSerial)) && !bytes.contains(kFirstSerial),
                     qPrintable(name));
        if (name == QLatin1String("VentraPlus.csv"))
            QVERIFY2(!bytes.contains("SN-"), bytes.constData());
    }
}

// The boxes of a command the link stopped: A is the record's logger, B the
// logger found in its place, P the port.
// A test's table of rows, each by its name, for its _data function.
template <typename Entry>
void AddNamedRows(const std::vector<Entry> &entries)
{
    QTest::addColumn<QString>("name");
    for (const Entry &entry : entries)
        QTest::newRow(qPrintable(entry.name)) << entry.name;
}

// The entry of a test's table of rows that has this name.
template <typename Entry>
const Entry &Named(const std::vector<Entry> &entries, const QString &name)
{
    for (const Entry &entry : entries)
        if (entry.name == name)
            return entry;
    qFatal("no row %s", qPrintable(name));
}

namespace told {

// Names as HeldName gives them: a logger that holds no serial number shows as
// its port there, and the boxes name it by the port it is on.

// What the stopped programming did to A.
enum class Done { Nothing, Prepared, Written, Committed, ClockSent, Erased };

inline QString DoneTo(const QString &a, Done done)
{
    switch (done) {
    case Done::Nothing:
        return QStringLiteral("Nothing was written to logger %1: to program it, put it in the cradle and press "
                              "Program.")
            .arg(a);
    case Done::Prepared:
        return QStringLiteral("Logger %1 stopped recording, but nothing of the new configuration was written to "
                              "it: program logger %1 again.")
            .arg(a);
    case Done::Written:
        return QStringLiteral("Part of the new configuration was written to logger %1 before the programming "
                              "stopped: program logger %1 again.")
            .arg(a);
    case Done::Committed:
        return QStringLiteral("All of the new configuration was written to logger %1, but its clock was not set: "
                              "program logger %1 again.")
            .arg(a);
    case Done::ClockSent:
        return QStringLiteral("All of the new configuration was written to logger %1 and its clock setting was "
                              "sent, but the programming was not verified: program logger %1 again.")
            .arg(a);
    case Done::Erased:
        return QStringLiteral("Logger %1 was erased before the programming stopped and holds no configuration: "
                              "program logger %1 again.")
            .arg(a);
    }
    return QString();
}

// B as the box that finds it in A's place introduces it.
inline QString Found(const QString &p, const QString &b)
{
    return b == p ? QStringLiteral("a logger without a serial number") : QStringLiteral("logger ") + b;
}

// B came in place of A; `clockToOther` when A's clock setting went out
// after A was last read, so that B may have received it.
inline QString ProgramFoundOther(const QString &a, const QString &p, const QString &b, Done done,
                                 bool clockToOther = false)
{
    const QString toOther = clockToOther
        ? QStringLiteral("Nothing of the programming was written to it, but the clock setting for logger %1 may "
                         "have reached it.").arg(a)
        : QStringLiteral("Nothing of the programming was written to it.");
    return QStringLiteral("Warning!\n\nProgram unsuccessful: logger %1 was expected on port %2, but %3 is there. ")
               .arg(a, p, Found(p, b))
           + toOther + QStringLiteral("\n\n") + DoneTo(a, done);
}

inline QString ProgramNoAnswer(const QString &a, const QString &p, Done done)
{
    return QStringLiteral("Warning!\n\nProgram unsuccessful: logger %1 on port %2 did not answer the read that "
                          "makes sure it is the logger in the cradle. Check that logger %1 sits in the cradle on port "
                          "%2 before you press Program again.\n\n")
               .arg(a, p)
           + DoneTo(a, done);
}

// A answers reads but echoes none of its writes.
inline QString ProgramWriteUnconfirmed(const QString &a, const QString &p)
{
    return QStringLiteral("Warning!\n\nProgram unsuccessful: logger %1 on port %2 did not confirm a memory write "
                          "after 6 attempts.\n\nPart of the new configuration may have been written to logger %1 "
                          "before the programming stopped: program logger %1 again.")
        .arg(a, p);
}

// A's port went during the programming (the adapter unplugged).
inline QString ProgramPortLost(const QString &a, const QString &p, Done done)
{
    return QStringLiteral("Warning!\n\nProgram unsuccessful: logger %1 on port %2 was disconnected during the "
                          "programming.\n\n")
               .arg(a, p)
           + DoneTo(a, done);
}

inline QString DownloadFoundOther(const QString &a, const QString &p, const QString &b)
{
    return QStringLiteral("Warning!\n\nLogger %1 was expected on port %2, but %3 is there: nothing of the command "
                          "for logger %1 was done to it, and logger %1 was not downloaded.\nTo download logger %1, "
                          "put it back in the cradle and press Download.")
        .arg(a, p, Found(p, b));
}

inline QString DownloadNoAnswer(const QString &a, const QString &p)
{
    return QStringLiteral("Warning!\n\nLogger %1 on port %2 did not answer the read that makes sure it is the "
                          "logger in the cradle: it was not downloaded. Check that logger %1 sits in the cradle on "
                          "port %2, then press Download again.")
        .arg(a, p);
}

inline QString ReadNoAnswer(const QString &a, const QString &p)
{
    if (a == p)
        return QStringLiteral("Warning!\n\nThe logger on port %1 did not answer a read of its configuration. Check "
                              "that a logger sits in the cradle on port %1, then double-click its row to read it again.")
            .arg(p);
    return QStringLiteral("Warning!\n\nLogger %1 on port %2 did not answer a read of its configuration. Check that "
                          "logger %1 sits in the cradle on port %2, then double-click its row to read it again.")
        .arg(a, p);
}

// A's port, which A's link had open before, is held by another program.
inline QString NotOpened(const QString &p)
{
    return QStringLiteral("another program may be using it, or this user may not be allowed to open it. Close any "
                          "other program that uses port %1")
        .arg(p);
}

inline QString DownloadPortNotOpened(const QString &a, const QString &p)
{
    return QStringLiteral("Warning!\n\nPort %1 could not be opened to download logger %2, and logger %2 was not "
                          "downloaded: %3, then press Download again.")
        .arg(p, a, NotOpened(p));
}

inline QString ReadPortNotOpened(const QString &a, const QString &p)
{
    return QStringLiteral("Warning!\n\nPort %1 could not be opened to read logger %2: %3, then double-click the "
                          "logger's row to read it again.")
        .arg(p, a, NotOpened(p));
}

inline QString ProgramPortNotOpened(const QString &a, const QString &p)
{
    return QStringLiteral("Warning!\n\nProgram unsuccessful: port %1 could not be opened to program logger %2: %3 "
                          "before you press Program again.\n\nNothing was written to logger %2.")
        .arg(p, a, NotOpened(p));
}

inline QString DownloadStalled(const QString &a, const QString &p)
{
    return QStringLiteral("Warning!\n\nThe download from logger %1 on port %2 stopped: the logger sent nothing "
                          "more. Nothing of the download was saved: put logger %1 back in the cradle and press "
                          "Download.")
        .arg(a, p);
}

} // namespace told

} // namespace cradlefixture
