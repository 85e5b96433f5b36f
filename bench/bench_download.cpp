// What the serial link's commands cost on the logger emulator paced at the
// real wire rate (38,400 baud, 11 bits a byte), with the logger's own
// pauses (LinkTimings' defaults), each queued as a user's press queues it
// after idle time, when the link no longer knows which logger is in the
// cradle and reads it by itself before a frame that changes the logger or
// downloads:
// - that read alone: a clock set on an idle link, less the same clock set
//   right after a read;
// - a programming as the Program action queues it for a newer-layout
//   logger: the memory writes of the changed range, the commit, the
//   read-back and the clock set, until the read-back's configuration has
//   been taken; for a logger that asks for the prepare (status bit 0 set)
//   the prepare first, after which the logger is read again;
// - a download as the Download action queues it (the wake and the
//   download) until the readings have landed;
// - the download alone, right after a read, against the time its data
//   needs on the wire. A full logger (131,072 words) takes 75 s; the
//   downloads run a quarter of that unless asked for the full size, and
//   report the ratio (target: at most 1.03).
// Each run starts an emulator of its own; the runs are repeated so that the
// median shows. CPU time is the process's: the link thread's work and the
// wait loop's, not the emulator's.
#include "link/ccomm.h"
#include "link/cgestionserie.h"
#include "link/configimage.h"
#include "platform/serialports.h"
#include "programming/programmingfollowup.h"
#include "tests/link/linkfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <optional>

namespace {

constexpr double kBitsPerByte = 11.0;
constexpr double kBaud = 38400.0;
constexpr int kWaitMs = 120000;
constexpr int kSecondsPerHour = 3600;
constexpr double kMsPerSecond = 1000.0;

bool WaitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kWaitMs)
            return false;
        QThread::usleep(500);
    }
    return true;
}

// A command's wall and process CPU seconds.
struct Timed {
    double seconds = 0;
    double cpuSeconds = 0;
};

struct PacedLogger {
    LinkTestHost host;
    LoggerEmulator emulator{QStringLiteral(VP_TOOLS_DIR "/loggeremu/loggeremu.py")};
    std::unique_ptr<CComm> link;
    QString port;
    int row = -1;

    // A paced firmware-306 logger attached and read once, with its status
    // word; the reason when it failed.
    QString Start(const ImageParams &params, int words, quint32 status = 0)
    {
        port = emulator.Start({"--firmware", "306", "--paced", "--status", QString::number(status, 16), "--image",
                               emulator.WriteFile("image.in", NewLayoutImage(params)), "--readings",
                               emulator.WriteFile("readings.in", RandomWords(words, 1))});
        if (port.isEmpty())
            return QStringLiteral("emulator did not start");
        row = host.AddLogger(port, link);
        link->StartLink(port, SerialPorts::kLoggerBaud, SerialPorts::kFlowOff);
        link->QueueWokenCommand(CComm::kCmdEnd);
        if (!WaitFor([&] { return host.Read<bool>(port, [](const LoggerRecord &r) { return r.ready; }); }))
            return QStringLiteral("logger not ready");
        return QString();
    }
    ~PacedLogger()
    {
        if (link) {
            link->RequestStop();
            link->wait();
        }
    }

    quint32 ConfigReads()
    {
        return host.Read<quint32>(port, [](const LoggerRecord &r) { return r.configReads; });
    }

    // The link has nothing left to send or to wait for and no longer knows
    // the logger, as when a user's press comes after idle time; false when
    // it never got there.
    bool WaitIdle()
    {
        return WaitFor(
            [&] { return link->QueueLength() == 0 && !link->WritePending() && !link->LoggerKnown(); });
    }

    // Times a command from when `start` holds after `queue` has queued its
    // frames (as the GUI thread does) until `done` holds; nothing when it
    // did not get there.
    template <typename Queue, typename Start, typename Done>
    std::optional<Timed> Time(Queue queue, Start start, Done done)
    {
        queue();
        if (!WaitFor(start))
            return std::nullopt;
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpuStart = std::clock();
        if (!WaitFor(done))
            return std::nullopt;
        return Timed{timer.nsecsElapsed() / 1e9, double(std::clock() - cpuStart) / CLOCKS_PER_SEC};
    }
    template <typename Queue, typename Done>
    std::optional<Timed> Time(Queue queue, Done done)
    {
        return Time(queue, [] { return true; }, done);
    }

    // Times the one frame `queue` queues right behind a read (wake, 0C) that
    // leaves the logger known: from when only that frame is left until
    // `done` holds.
    template <typename Queue, typename Done>
    std::optional<Timed> TimeAfterRead(Queue queue, Done done)
    {
        return Time(
            [&] {
                link->QueueWokenCommand(CComm::kCmdEnd);
                queue();
            },
            [&] { return link->QueueLength() <= 1; }, done);
    }
};

// Runs the iterations on an idle link, each timed by `time`; `check` then
// names what went wrong, if anything. The slowest iteration's seconds.
template <typename Time, typename Check>
double RunTimed(benchmark::State &state, PacedLogger &logger, Time time, Check check)
{
    double slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool idle = logger.WaitIdle();
        state.ResumeTiming();
        const std::optional<Timed> timed = idle ? time() : std::nullopt;
        if (!timed) {
            state.SkipWithError(idle ? "the command did not finish" : "the link did not become idle");
            break;
        }
        state.SetIterationTime(timed->seconds);
        slowest = std::max(slowest, timed->seconds);
        if (const char *failed = check()) {
            state.SkipWithError(failed);
            break;
        }
    }
    return slowest;
}

bool StartOrSkip(benchmark::State &state, PacedLogger &logger, const ImageParams &params, int words,
                 quint32 status = 0)
{
    const QString failed = logger.Start(params, words, status);
    if (!failed.isEmpty())
        state.SkipWithError(qPrintable(failed));
    return failed.isEmpty();
}

// The read the link makes before a frame that changes the logger when it
// does not know the logger: a clock set on an idle link, less the same
// clock set right after a read.
void BM_ConfirmRead(benchmark::State &state)
{
    PacedLogger logger;
    if (!StartOrSkip(state, logger, ImageParams(), 0))
        return;
    CComm &link = *logger.link;
    const auto queueClock = [&] { link.QueueClockSetting(); };
    const auto sent = [&] { return link.QueueLength() == 0; };
    Timed unknown;
    Timed known;
    for (auto _ : state) {
        state.PauseTiming();
        const bool idle = logger.WaitIdle();
        state.ResumeTiming();
        std::optional<Timed> timed = idle ? logger.Time(queueClock, sent) : std::nullopt;
        if (timed) {
            unknown = *timed;
            timed = logger.TimeAfterRead(queueClock, sent);
        }
        if (!timed) {
            state.SkipWithError("a clock set did not go");
            break;
        }
        known = *timed;
        state.SetIterationTime(unknown.seconds - known.seconds);
    }
    state.counters["clock_unknown_ms"] = unknown.seconds * kMsPerSecond;
    state.counters["clock_known_ms"] = known.seconds * kMsPerSecond;
    state.counters["check_cpu_ms"] = (unknown.cpuSeconds - known.cpuSeconds) * kMsPerSecond;
}

// What a typical programming changes, as the Logger page sets it: the
// description, the internal channel's levels (HH, H, L, LL in hundredths),
// the interval, a start at a time some hours ahead, and the stamp of the
// user who programs. Two of them alternate, so that every iteration writes
// some 200 bytes, from the flags or the interval to the user's name (13 or
// 14 memory writes; the write_frames counter tells).
struct ProgrammedSettings {
    const char *description;
    std::array<qint16, 4> levels;
    quint16 intervalSeconds;
    int startInHours;
    quint8 userId;
    const char *userName;
};
constexpr std::array<ProgrammedSettings, 2> kProgrammed{{
    {"Cold room 3, shelf B north", {{800, 600, 200, 0}}, 300, 1, 42, "A.Lovelace"},
    {"Deep freezer 7, rack 2", {{-1500, -1800, -2500, -3000}}, 600, 2, 7, "C.Babbage"},
}};

// `held` (logger order, as the logger keeps it) with `settings` written
// into it, in logger order.
ConfigImage::Bytes ProgrammedImage(ConfigImage::Bytes held, const ProgrammedSettings &settings,
                                   qint32 loggerClock)
{
    using namespace ConfigImage::New;
    quint8 *image = held.data();
    LinkHost::SwapConfigByteOrder(image);
    ConfigImage::PutText(held, kDescription, kDescriptionBytes, QLatin1String(settings.description));
    for (size_t i = 0; i < settings.levels.size(); ++i)
        LinkHost::PutBigEndian(image, kInternal.levels + int(i) * ConfigImage::kFieldBytes,
                               quint16(settings.levels[i]), 16);
    LinkHost::PutBigEndian(image, kInterval, settings.intervalSeconds, 16);
    LinkHost::PutBigEndian(image, kFlags, LinkHost::GetBigEndian(image, kFlags, 32) | ConfigFlag::kStartAtTime,
                           32);
    LinkHost::PutBigEndian(image, kStartAt, quint32(loggerClock + settings.startInHours * kSecondsPerHour), 32);
    image[kUserIdConfigured] = settings.userId;
    ConfigImage::PutText(held, kUserNameConfigured, ConfigImage::kTextBytes, QLatin1String(settings.userName));
    LinkHost::SwapConfigByteOrder(image);
    return held;
}

// Status bit 0: the logger asks for the prepare (0A 00) before the writes.
constexpr quint32 kStatusPrepare = 0x1;

// Argument 1 for a logger that asks for the prepare, 0 for one that does
// not.
void BM_Programming(benchmark::State &state)
{
    const bool prepare = state.range(0) != 0;
    PacedLogger logger;
    if (!StartOrSkip(state, logger, ImageParams(), 0, prepare ? kStatusPrepare : 0))
        return;
    CComm &link = *logger.link;
    LinkHost &host = logger.host;
    size_t programmings = 0;
    ConfigImage::Bytes wanted{};
    quint32 readsBefore = 0;
    int writeFrames = 0;
    // What ProgrammingCommand::QueueTransfer queues for a newer-layout
    // logger, on an idle link.
    const auto queue = [&] {
        readsBefore = logger.ConfigReads();
        if (prepare)
            link.QueueCommandByte(CComm::kCmdPrepare, 0);
        const ConfigImage::Bytes held = ToImage(logger.emulator.Image());
        wanted = ProgrammedImage(held, kProgrammed[programmings++ % kProgrammed.size()], host.LoggerClockNow());
        writeFrames = host.WriteChangedBytes(held.data(), wanted.data(), ProgrammingFollowUp::kFirstProgrammedByte,
                                             kConfigImageBytes, logger.row, false);
        link.QueueCommandByte(CComm::kCmdCommit, 0);
        link.QueueCommand(CComm::kCmdEnd);
        host.window->m_clockVerified = false;
        host.window->m_clockCheckArmed = true;
        link.QueueClockSetting();
    };
    const auto done = [&] {
        return link.QueueLength() == 0 && !link.WritePending() && logger.ConfigReads() > readsBefore;
    };
    RunTimed(
        state, logger, [&] { return logger.Time(queue, done); },
        [&] {
            const bool held = ToImage(logger.emulator.Image()) == wanted;
            return held ? nullptr : "the logger does not hold the programmed configuration";
        });
    state.counters["write_frames"] = writeFrames;
}

// A logger whose memory holds `words` readings.
ImageParams FilledLogger(int words)
{
    ImageParams params;
    params.memoryPages = 64;
    params.writePointerBytes = quint32(words) * 2;
    return params;
}

// Where a download's time starts: when the frames are queued, or once
// only the download is left behind a read that made the logger known.
enum class DownloadTimed { FromQueue, AfterRead };

// Downloads the logger's `words` readings once per iteration, each queued
// by `queueFrames`, until they have landed in the record; the slowest
// iteration's seconds.
template <typename QueueFrames>
double RunDownloads(benchmark::State &state, int words, QueueFrames queueFrames, DownloadTimed timed)
{
    PacedLogger logger;
    if (!StartOrSkip(state, logger, FilledLogger(words), words))
        return 0;
    LinkTestHost &host = logger.host;
    const auto queue = [&] {
        host.window->m_rebuildViews = false;
        queueFrames(*logger.link);
    };
    const auto landed = [&] { return host.window->m_rebuildViews.load(); };
    return RunTimed(
        state, logger,
        [&] {
            return timed == DownloadTimed::AfterRead ? logger.TimeAfterRead(queue, landed)
                                                     : logger.Time(queue, landed);
        },
        [&] {
            const int received =
                host.Read<int>(logger.port, [](const LoggerRecord &r) { return r.readings.words; });
            return received == words ? nullptr : "download incomplete";
        });
}

void BM_Download(benchmark::State &state)
{
    // What the Download action queues.
    const auto queue = [](CComm &link) {
        link.QueueWokenCommand(CComm::kCmdDownload);
    };
    RunDownloads(state, int(state.range(0)), queue, DownloadTimed::FromQueue);
}

void BM_PacedDownload(benchmark::State &state)
{
    const int words = int(state.range(0));
    const double wireSeconds = words * 2 * kBitsPerByte / kBaud;
    const double slowest = RunDownloads(
        state, words, [](CComm &link) { link.QueueCommand(CComm::kCmdDownload); }, DownloadTimed::AfterRead);
    state.counters["wire_s"] = wireSeconds;
    // The slowest run counts.
    state.counters["ratio_to_wire"] = slowest / wireSeconds;
}

// A command timed once on each of `repetitions` fresh loggers, for the
// median across them.
benchmark::internal::Benchmark *RegisterRepeated(const char *name, void (*run)(benchmark::State &),
                                                 int repetitions)
{
    return benchmark::RegisterBenchmark(name, run)
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->UseManualTime()
        ->MeasureProcessCPUTime();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A quarter of a full logger by default; the full 131,072 words (about
    // 76 s an iteration) with VP_BENCH_FULL_DOWNLOAD set.
    const int words = qEnvironmentVariableIsSet("VP_BENCH_FULL_DOWNLOAD") ? kMaxSampleWords
                                                                        : kMaxSampleWords / 4;
    RegisterRepeated("BM_ConfirmRead", BM_ConfirmRead, 7)->Unit(benchmark::kMillisecond);
    RegisterRepeated("BM_Programming", BM_Programming, 5)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
    RegisterRepeated("BM_Download", BM_Download, 3)->Arg(words)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_PacedDownload", BM_PacedDownload)
        ->Arg(words)
        ->Iterations(2)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
