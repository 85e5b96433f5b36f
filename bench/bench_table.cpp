// Data table on full loggers: the table fill, the statistics with mean
// kinetic temperature, the CSV export, and merging two loggers.
#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "support/fakelinkhost.h"
#include "views/ctable.h"

#include "offscreenbenchmarks.h"

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
const QDateTime kStart(QDate(2024, 6, 1), QTime(8, 0, 0));

// A logger whose memory is full: 131,072 words, three channels.
LoggerRecord FullLogger(const QString &serial, const QDateTime &start)
{
    LoggerRecord record;
    record.serialNumber = serial;
    record.firmwareVersion = 300;
    record.flags = ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled | ConfigFlag::kExtEnabled
                   | 0xF | 0xF0000 | 0xF00000;
    record.sensorPresence = SensorPresence::kInternal | SensorPresence::kExternal
                            | SensorPresence::kDigital;
    record.channelCount = 3;
    record.intervalSeconds = 60;
    record.startTime = start;
    record.intLL = record.extLL = -10.0;
    record.intL = record.extL = 2.0;
    record.intH = record.extH = 8.0;
    record.intHH = record.extHH = 25.0;
    record.humLL = 10.0;
    record.humL = 20.0;
    record.humH = 60.0;
    record.humHH = 80.0;
    for (int i = 0; i + 2 < kMaxSampleWords; i += 3) {
        const int step = (i / 3) % 400;
        record.samples[i] = qint16(step - 100);     // -10.0 .. 29.9 degrees
        record.samples[i + 1] = qint16(300 + step); // 30.0 .. 69.9 %RH
        record.samples[i + 2] = qint16(50 - step / 4);
    }
    record.sampleCount = kMaxSampleWords;
    record.downloadedCount = kMaxSampleWords;
    record.dataPresent = true;
    return record;
}

struct Setup {
    FakeLinkHost host;
    AppSettings settings;
    CTable table{host, settings};
    QTableWidget widget;

    explicit Setup(int loggers)
    {
        for (int i = 0; i < loggers; ++i)
            host.loggers << FullLogger(QStringLiteral("S%1").arg(i), kStart.addSecs(30 * i));
    }
    QList<int> Rows() const
    {
        QList<int> rows;
        for (int i = 0; i < host.loggers.size(); ++i)
            rows << i;
        return rows;
    }
    void Fill(QTableWidget *target)
    {
        table.SetTableWidget(target);
        if (table.FillHeader(Rows()))
            table.FillTable(Rows());
    }
};

void BM_TableFill(benchmark::State &state)
{
    Setup setup(1);
    for (auto _ : state)
        setup.Fill(&setup.widget);
    state.counters["rows"] = setup.widget.rowCount();
}
BENCHMARK(BM_TableFill)->Unit(benchmark::kMillisecond);

void BM_StatisticsWithMkt(benchmark::State &state)
{
    Setup setup(1);
    for (auto _ : state) {
        setup.Fill(nullptr);
        benchmark::DoNotOptimize(setup.host.loggers.at(0).intMkt);
    }
}
BENCHMARK(BM_StatisticsWithMkt)->Unit(benchmark::kMillisecond);

void BM_CsvExport(benchmark::State &state)
{
    Setup setup(1);
    setup.Fill(nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("S0.csv"));
    for (auto _ : state) {
        const auto written = CFileStore::ExportTable(path, setup.table.Rows(), setup.table.HeaderLabels(),
                                                     true, 1, 0);
        if (!written)
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond);

// Two full loggers 30 s apart lined up by date and time: every row of one
// falls between two rows of the other.
void BM_MergeTwoLoggers(benchmark::State &state)
{
    Setup setup(2);
    for (auto _ : state)
        setup.Fill(nullptr);
    state.counters["rows"] = setup.table.Rows().size();
}
BENCHMARK(BM_MergeTwoLoggers)->Unit(benchmark::kMillisecond);

void BM_MergeTwoLoggersIntoWidget(benchmark::State &state)
{
    Setup setup(2);
    for (auto _ : state)
        setup.Fill(&setup.widget);
}
BENCHMARK(BM_MergeTwoLoggersIntoWidget)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
