// The PDF report of a full logger: 131,072 readings of one channel (1,313
// pages) and 43,690 readings of three channels (439 pages). Targets:
// <= 3 s and <= 1.2 s, at a peak memory of the process of about 33 MB.
// Prints the time, the pages per second and the peak memory of the process.
#include "files/appsettings.h"
#include "reports/cprint.h"
#include "support/fakelinkhost.h"
#include "support/recordbuilder.h"
#include "views/ctable.h"

#include "offscreenbenchmarks.h"

#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

std::unique_ptr<LoggerRecord> FullLogger(int channels)
{
    auto record = RecordBuilder::FullMemory(
        channels, [](int i, int c) { return ((i * 37 + c * 11) % 600) / 10.0 - 10; }, {5, 500, 5000});
    record->flags |= 0xF; // internal alarms, so cells take zone colours
    record->intHH = 40;
    record->intH = 30;
    record->intL = 0;
    record->intLL = -5;
    RecordBuilder::Recorded(*record);
    return record;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_FullLoggerPdf(benchmark::State &state)
{
    FakeLinkHost host;
    AppSettings settings;
    CTable table(host, settings);
    const auto record = FullLogger(int(state.range(0)));
    host.loggers.Append(*record);
    table.StoreStatistics({0});
    ReportSources sources;
    sources.settings = settings;
    sources.table = &table;
    sources.summary = table.SummaryRows({0}, true);
    CPrint print(nullptr);
    print.SetSources(std::move(sources));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.pdf"));
    const int pages = ReportLayout::PageCount(ReportLayout::ReportView(record->readings).readings);
    for (auto _ : state)
        if (!print.SavePdf(path, &record->readings))
            state.SkipWithError("PDF not written");
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["file_MB"] = QFileInfo(path).size() / 1048576.0;
}
BENCHMARK(BM_FullLoggerPdf)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
