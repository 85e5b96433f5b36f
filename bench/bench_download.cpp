// Download of readings from the logger emulator paced at the real wire
// rate (38,400 baud, 11 bits a byte), against the time the data needs on
// the wire. A full logger (131,072 words) takes 75 s; the benchmark runs a
// quarter of that unless asked for the full size, and reports the ratio
// (target: at most 1.03). Also what the read that makes sure of the logger
// adds in front of every programming and download, with the logger's own
// pauses.
#include "link/ccomm.h"
#include "link/cgestionserie.h"
#include "platform/serialports.h"
#include "tests/link/linkfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

constexpr double kBitsPerByte = 11.0;
constexpr double kBaud = 38400.0;
constexpr int kWaitMs = 120000;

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

struct PacedLogger {
    LinkTestHost host;
    LoggerEmulator emulator{QStringLiteral(VP_TOOLS_DIR "/loggeremu/loggeremu.py")};
    std::unique_ptr<CComm> link;
    QString port;

    // A paced logger attached and read once; the reason when it failed.
    QString Start(const ImageParams &params, int words)
    {
        port = emulator.Start({"--firmware", "306", "--paced", "--image",
                               emulator.WriteFile("image.in", NewLayoutImage(params)), "--readings",
                               emulator.WriteFile("readings.in", RandomWords(words, 1))});
        if (port.isEmpty())
            return QStringLiteral("emulator did not start");
        host.AddLogger(port, link);
        link->StartLink(port, SerialPorts::kLoggerBaud, SerialPorts::kFlowOff);
        link->QueueCommand(CComm::kCmdWake);
        link->QueueCommand(CComm::kCmdEnd);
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
};

void BM_ConfirmRead(benchmark::State &state)
{
    PacedLogger logger;
    const QString failed = logger.Start(ImageParams(), 0);
    if (!failed.isEmpty()) {
        state.SkipWithError(qPrintable(failed));
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        logger.link->QueueConfirmRead();
        // The hold has let go once the queue is empty.
        if (!WaitFor([&] { return logger.link->QueueLength() == 0; })) {
            state.SkipWithError("the read was not confirmed");
            break;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

void BM_PacedDownload(benchmark::State &state)
{
    const int words = int(state.range(0));
    const double wireSeconds = words * 2 * kBitsPerByte / kBaud;
    ImageParams params;
    params.memoryPages = 64;
    params.writePointerBytes = quint32(words) * 2;

    PacedLogger logger;
    const QString failed = logger.Start(params, words);
    if (!failed.isEmpty()) {
        state.SkipWithError(qPrintable(failed));
        return;
    }
    LinkTestHost &host = logger.host;
    CComm *link = logger.link.get();
    const QString &port = logger.port;

    double ratio = 0;
    for (auto _ : state) {
        host.window->m_rebuildViews = false;
        QElapsedTimer timer;
        timer.start();
        link->QueueCommand(CComm::kCmdDownload);
        if (!WaitFor([&] { return host.window->m_rebuildViews.load(); })) {
            state.SkipWithError("download did not finish");
            break;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        // The slowest run counts.
        ratio = std::max(ratio, seconds / wireSeconds);
        const int received = host.Read<int>(port, [](const LoggerRecord &r) { return r.downloadedCount; });
        if (received != words) {
            state.SkipWithError("download incomplete");
            break;
        }
    }
    state.counters["wire_s"] = wireSeconds;
    state.counters["ratio_to_wire"] = ratio;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A quarter of a full logger by default; the full 131,072 words (about
    // 76 s an iteration) with VP_BENCH_FULL_DOWNLOAD set.
    const int words = qEnvironmentVariableIsSet("VP_BENCH_FULL_DOWNLOAD") ? kMaxSampleWords
                                                                        : kMaxSampleWords / 4;
    benchmark::RegisterBenchmark("BM_ConfirmRead", BM_ConfirmRead)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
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
