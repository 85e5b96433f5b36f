// Data table on full loggers: statistics with mean kinetic temperature and
// the table shown in a view, for one channel x 131,072 readings and three
// channels x 43,690; ten loggers merged by date and time; the CSV export.
#include "benchrecords.h"
#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "support/fakelinkhost.h"
#include "views/ctable.h"

#include "offscreenbenchmarks.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Setup {
    FakeLinkHost host;
    AppSettings settings;
    CTable table{host, settings};
    QTableView view;

    // Loggers 30 s apart: lined up by date and time, every row of one falls
    // between two rows of the next.
    Setup(int loggers, int channels)
    {
        for (int i = 0; i < loggers; ++i)
            host.loggers.Append(*BenchRecords::FullLogger(QStringLiteral("S%1").arg(i),
                                                          BenchRecords::kStart.addSecs(30 * i), channels));
        view.resize(1000, 700);
        view.show();
    }
    QList<int> Rows() const
    {
        QList<int> rows;
        for (int i = 0; i < host.loggers.Count(); ++i)
            rows << i;
        return rows;
    }
    // What the view rebuild does, then one paint of the view.
    void Fill(QTableView *target)
    {
        table.StoreStatistics(Rows());
        table.SetTableWidget(target);
        if (table.FillHeader(Rows()))
            table.FillTable(Rows());
        if (target)
            target->repaint();
    }
};

void BM_FillWithStatistics(benchmark::State &state)
{
    Setup setup(1, int(state.range(0)));
    for (auto _ : state)
        setup.Fill(&setup.view);
    state.counters["rows"] = setup.view.model()->rowCount();
}
BENCHMARK(BM_FillWithStatistics)->Arg(1)->Arg(3)->ArgName("channels")->Unit(benchmark::kMillisecond);

void BM_StatisticsWithMkt(benchmark::State &state)
{
    Setup setup(1, int(state.range(0)));
    for (auto _ : state) {
        setup.table.StoreStatistics(setup.Rows());
        benchmark::DoNotOptimize(setup.host.loggers.Lock()->at(0).readings.intMkt);
    }
}
BENCHMARK(BM_StatisticsWithMkt)->Arg(1)->Arg(3)->ArgName("channels")->Unit(benchmark::kMillisecond);

void BM_CsvExport(benchmark::State &state)
{
    Setup setup(1, int(state.range(0)));
    setup.Fill(nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("S0.csv"));
    for (auto _ : state) {
        const auto written = CFileStore::ExportRows(path, setup.table.Rows(), setup.table.HeaderLabels(),
                                                    true, 1, 0);
        if (!written)
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_CsvExport)->Arg(1)->Arg(3)->ArgName("channels")->Unit(benchmark::kMillisecond);

void BM_MergeLoggers(benchmark::State &state)
{
    Setup setup(int(state.range(0)), 3);
    for (auto _ : state)
        setup.Fill(&setup.view);
    state.counters["rows"] = setup.table.Rows().RowCount();
}
BENCHMARK(BM_MergeLoggers)->Arg(2)->Arg(10)->ArgName("loggers")->Unit(benchmark::kMillisecond);

void BM_MergedCsvExport(benchmark::State &state)
{
    Setup setup(10, 3);
    setup.Fill(nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("merged.csv"));
    for (auto _ : state) {
        if (!CFileStore::ExportRows(path, setup.table.Rows(), setup.table.HeaderLabels(), true, 10, 0))
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_MergedCsvExport)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
