#include "reports/cprint.h"

#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "link/readingclock.h"
#include "support/fakelinkhost.h"
#include "support/recordbuilder.h"
#include "views/ctable.h"
#include "views/summarytable.h"
#include "views/timescaledraw.h"
#include "views/trackertext.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>
#include <memory>

// One reading, one time: the data table, the TXT and CSV exports, the
// report's readings page, the graph's time axis, the tracker and the
// summary's start and stop all give the same date and time for the same
// reading, also when the trip crosses a daylight-saving change of the host's
// zone (an hour in Europe/Berlin, half an hour in Australia/Lord_Howe).
namespace {
void UseZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

constexpr const char *kDateTimeFormat = "dd/MM/yyyy hh:mm:ss";

// Fields of a data line of an export, by its separator.
QStringList ExportLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The report's pages as laid out by pdftotext of poppler-utils.
QString PdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
} // namespace

class TestReadingTimes : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { UseZone("UTC"); }

    void everyViewGivesOneTime_data();
    void everyViewGivesOneTime();
};

void TestReadingTimes::everyViewGivesOneTime_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("start"); // a date and time of the zone
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("readings");
    QTest::addColumn<QString>("last"); // wall clock of the last reading

    const QByteArray berlin("Europe/Berlin");
    const QByteArray lordHowe("Australia/Lord_Howe");
    QTest::newRow("Berlin, March") << berlin << QDateTime(QDate(2024, 3, 31), QTime(0, 30)) << 300 << 60
                                   << "31/03/2024 06:25:00";
    QTest::newRow("Berlin, October") << berlin << QDateTime(QDate(2024, 10, 27), QTime(1, 0)) << 600 << 30
                                     << "27/10/2024 04:50:00";
    QTest::newRow("Lord Howe, April") << lordHowe << QDateTime(QDate(2024, 4, 7), QTime(1, 0)) << 300 << 40
                                      << "07/04/2024 03:45:00";
    QTest::newRow("Lord Howe, October") << lordHowe << QDateTime(QDate(2024, 10, 6), QTime(1, 0)) << 300 << 40
                                        << "06/10/2024 04:45:00";
    QTest::newRow("UTC, no change") << QByteArray("UTC") << QDateTime(QDate(2024, 3, 31), QTime(0, 30)) << 300
                                    << 60 << "31/03/2024 05:25:00";
}

void TestReadingTimes::everyViewGivesOneTime()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, start);
    QFETCH(int, interval);
    QFETCH(int, readings);
    QFETCH(QString, last);
    UseZone(zone);
    // The start is read as a date-time of the zone just chosen.
    start = QDateTime(start.date(), start.time(), Qt::LocalTime);

    RecordBuilder::Shape shape;
    shape.start = start;
    shape.interval = interval;
    auto record = RecordBuilder::Make(shape, RecordBuilder::Ramp(readings, 1, 10.0, 0.1));
    FakeLinkHost host;
    host.loggers.Append(*record);
    AppSettings settings;
    CTable table(host, settings);
    table.StoreStatistics({0});
    table.SetTableWidget(nullptr);
    QVERIFY(table.FillHeader({0}));
    table.FillTable({0});
    const CTableModel &model = table.Model();
    QCOMPARE(model.rowCount(), readings);

    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("r.csv"));
    const QString txt = dir.filePath(QStringLiteral("r.txt"));
    for (const QString &path : {csv, txt})
        QCOMPARE(CFileStore::ExportRows(path, table.Rows(), table.HeaderLabels(), true, 1, 0).value_or(QString()), path);
    const QStringList csvLines = ExportLines(csv);
    const QStringList txtLines = ExportLines(txt);
    QCOMPARE(csvLines.size(), readings + 1);
    QCOMPARE(txtLines.size(), readings + 1);

    ReportSources sources;
    sources.settings = settings;
    sources.table = &table;
    sources.summary = table.SummaryRows({0}, true);
    CPrint print(nullptr);
    print.SetSources(std::move(sources));
    const QString pdf = dir.filePath(QStringLiteral("r.pdf"));
    QVERIFY(print.SavePdf(pdf, &record->readings));
    const QString report = PdfText(pdf);

    const TimeScaleDraw axis(record->readings.viewStart, interval, 0);
    TrackerText::Inputs tracker;
    tracker.drawStart = record->readings.viewStart;
    tracker.selected = {&record->readings};
    tracker.own = &record->readings;

    const ReadingClock clock(record->readings);
    for (int i = 0; i < readings; ++i) {
        const QDateTime time = clock.At(i);
        const QString expected = time.toString(kDateTimeFormat);
        const QString where = QStringLiteral("reading %1 at %2").arg(i + 1).arg(expected);
        QVERIFY2(model.data(model.index(i, 2)).toString() == expected, qPrintable(where));
        const QStringList csvFields = csvLines.at(i + 1).split(QLatin1Char(','));
        QVERIFY2(csvFields.mid(2, 2).join(QLatin1Char(' ')) == expected, qPrintable(where + ": " + csvLines.at(i + 1)));
        const QStringList txtFields = txtLines.at(i + 1).split(QLatin1Char('\t'));
        QVERIFY2(txtFields.mid(2, 2).join(QLatin1Char(' ')) == expected, qPrintable(where + ": " + txtLines.at(i + 1)));
        const QRegularExpression reportRow(QStringLiteral("\\b%1\\s+%2\\b")
                                               .arg(i + 1)
                                               .arg(QRegularExpression::escape(time.toString("dd/MM/yy hh:mm:ss"))));
        QVERIFY2(report.contains(reportRow), qPrintable(where + " in the report"));
        QVERIFY2(axis.label(i).text() == time.toString("dd/MM/yyyy\n hh:mm:ss"), qPrintable(where));
        tracker.x = i;
        QVERIFY2(TrackerText::Build(tracker).text.startsWith(
                     QStringLiteral("#%1-%2 ").arg(i + 1).arg(time.toString("hh:mm:ss"))),
                 qPrintable(where + ": " + TrackerText::Build(tracker).text));
    }
    QCOMPARE(clock.At(readings - 1).toString(kDateTimeFormat), last);

    // The summary's rows labelled by their language-table indexes: 153 for
    // the start, 154 for the stop.
    SummaryTable::Options options;
    options.text = [](int index) { return QString::number(index); };
    QStringList startStop;
    for (const SummaryRow &row : SummaryTable::Rows({&record->readings}, options)) {
        if (row.label == QLatin1String("153") || row.label == QLatin1String("154"))
            startStop << row.values.value(0);
    }
    QCOMPARE(startStop, (QStringList{clock.At(0).toString(kDateTimeFormat), last}));
}

QTEST_MAIN(TestReadingTimes)
#include "tst_readingtimes.moc"
