// Private memory of the process with ten full loggers in the list and
// all ten shown together in the data table (merged by date and time), as
// /proc/self/smaps_rollup counts it (Private_Clean + Private_Dirty). A
// program of its own, so no earlier benchmark's heap is counted.
#include "benchrecords.h"
#include "files/appsettings.h"
#include "support/fakelinkhost.h"
#include "views/ctable.h"

#include <QApplication>
#include <QFile>
#include <QTableView>

#include <cstdio>

namespace {
constexpr int kLoggers = 10;
constexpr double kKiBPerMiB = 1024.0;

// Private_Clean + Private_Dirty in kB.
qint64 PrivateKiB()
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            total += line.split(':').at(1).trimmed().split(' ').at(0).toLongLong();
    }
    return total;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTableView view;
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();
    const qint64 before = PrivateKiB();

    // Ten full loggers in the list, each held as an opened data file is:
    // one record with its readings.
    FakeLinkHost host;
    QList<int> rows;
    for (int i = 0; i < kLoggers; ++i) {
        host.loggers.Append(*BenchRecords::FullLogger(QStringLiteral("S%1").arg(i),
                                                      BenchRecords::kStart.addSecs(30 * i), 3));
        rows << i;
    }
    AppSettings settings;
    CTable table(host, settings);
    table.StoreStatistics(rows);
    table.SetTableWidget(&view);
    if (table.FillHeader(rows))
        table.FillTable(rows);
    view.scrollToBottom();
    QApplication::processEvents();
    view.repaint();

    const qint64 after = PrivateKiB();
    std::printf("rows %d\n", table.Rows().RowCount());
    std::printf("private memory before the files: %.1f MiB\n", before / kKiBPerMiB);
    std::printf("private memory with %d full loggers shown: %.1f MiB\n", kLoggers, after / kKiBPerMiB);
    return 0;
}
