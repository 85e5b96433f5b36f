#include "views/summarytable.h"

#include "files/appsettings.h"
#include "support/fakelinkhost.h"
#include "support/recordbuilder.h"
#include "views/ctable.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
const QDateTime kStart(QDate(2017, 3, 21), QTime(10, 15, 0));

// The English texts of the language list indexes the summary reads.
QString English(int index)
{
    static const QHash<int, QString> kTexts{
        {4, "Serial #"}, {7, "Mem. Size"}, {8, "Trip # / Time zone"}, {10, "Description"}, {100, "High"},
        {103, "Low"}, {127, "Number of Records"}, {132, "Product Code"},
        {133, "Firmware / VentraPlus Version"}, {135, "Unit Mode Programmed"},
        {140, "Consecutive alarm delay"}, {141, "Total alarm delay"}, {142, "Program: Start At:"},
        {143, "Program: Start button after:"}, {144, "Program: Stop At:"},
        {145, "Program: Stop after # records:"}, {146, "Program: Interval:"},
        {147, "Program: Continuous Logging:"}, {148, "Program: Stop button enabled:"},
        {149, "Program: Memory Used:"}, {153, "Started Time:"}, {154, "Stopped Time:"},
        {155, "Program: Auto-Restart Enabled"}, {192, "Temperature"}, {193, "Humidity"}, {196, "Battery"},
        {197, "out of specification"}, {207, "Yes"}};
    return kTexts.value(index);
}

SummaryTable::Options Options(bool forReport = false)
{
    SummaryTable::Options options;
    options.celsius = true;
    options.mktActivationEnergy = 83.144;
    options.forReport = forReport;
    options.version = "1.16.59";
    options.text = English;
    return options;
}

// A serial logger with the internal channel, its four alarms and
// statistics as a rebuild stores them.
std::unique_ptr<LoggerRecord> Logger(const QString &serial)
{
    auto r = std::make_unique<LoggerRecord>();
    r->serialNumber = serial;
    r->productCode = "T-100";
    r->firmwareText = "FW 3.00\r\n";
    r->memorySize = 65536;
    r->rangeMin = -40;
    r->rangeMax = 80;
    r->sensorPresence = SensorPresence::kInternal;
    r->flags = ConfigFlag::kIntEnabled | 0xF | ConfigFlag::kCelsius;
    r->channelCount = 1;
    r->readings.intervalSeconds = 300;
    r->readings.viewWords = 16000;
    r->readings.words = 16000;
    r->readings.viewStart = kStart;
    r->intHH = 25.0;
    r->intH = 8.0;
    r->intL = 2.0;
    r->intLL = -40.0;
    r->intConsecutiveDelay = 3;
    r->intTotalDelay = 12;
    r->readings.zoneCounts[kZoneInt][kZoneHH] = 25;
    r->readings.zoneCounts[kZoneInt][kZoneH] = 5;
    r->readings.intMaxText = "30.1";
    r->readings.intMinText = "-2.0";
    r->intLoggerStat = 4.24;
    r->readings.intMkt = 6.04;
    return r;
}

// The value of the row with the label in the record's column.
QString Value(const QVector<SummaryRow> &rows, const QString &label, int column = 0)
{
    for (const SummaryRow &row : rows) {
        if (row.label == label)
            return row.values.value(column, "<none>");
    }
    return "<no row " + label + ">";
}
} // namespace

class TestSummaryTable : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void values_data();
    void values();
    void channelRows_data();
    void channelRows();
    void labels();
    void delayLabels_data();
    void delayLabels();
    void noCellEmpty();
    void texts_data();
    void texts();
    void clearedReadingsLeaveNoTimes_data();
    void clearedReadingsLeaveNoTimes();
    void labelColumnShowsEveryLabel_data();
    void labelColumnShowsEveryLabel();
};

void TestSummaryTable::layout()
{
    auto a = Logger("A1");
    auto b = Logger("B2");
    const QVector<SummaryRow> screen = SummaryTable::Rows(RecordBuilder::Recorded({a.get(), b.get()}), Options());
    QCOMPARE(screen.size(), 63);
    QCOMPARE(screen.first().label, QString("Product Code"));
    QCOMPARE(screen.at(20).label, QString("Configured / Downloaded by"));
    QCOMPARE(screen.at(21).label, QString("Int. Temp. Alarm HH"));
    QVERIFY(!screen.at(20).coloured);
    QVERIFY(screen.at(21).coloured);
    QCOMPARE(screen.at(21).background, QColor(150, 150, 150));
    QCOMPARE(screen.at(35).background, QColor(200, 200, 200));
    QCOMPARE(screen.at(21).text, QColor(0, 0, 0));
    for (const SummaryRow &row : screen)
        QCOMPARE(row.values.size(), 2);

    const QVector<SummaryRow> report = SummaryTable::Rows(RecordBuilder::Recorded({a.get()}), Options(true));
    QCOMPARE(report.size(), 64);
    QCOMPARE(report.first().label, QString("Serial "));
    QCOMPARE(report.first().values, QStringList{"A1"});
    QCOMPARE(SummaryTable::LabelTitle(Options()), QString("Serial "));
    // The firmware text loses its line end; the record keeps its own.
    QCOMPARE(Value(report, "Firmware / VentraPlus Version"), QString("FW 3.00 / VentraPlus:1.16.59"));
    QCOMPARE(a->firmwareText, QString("FW 3.00\r\n"));
}

void TestSummaryTable::values_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("memory size") << "Mem. Size" << "memory" << 262144 << "128K Rec.";
    QTest::newRow("memory size small") << "Mem. Size" << "memory" << 3072 << "1.5K Rec.";
    QTest::newRow("memory size none") << "Mem. Size" << "memory" << 0 << "0K Rec.";
    QTest::newRow("memory used") << "Program: Memory Used:" << "none" << 0 << "49%";
    QTest::newRow("memory used, none") << "Program: Memory Used:" << "memory" << 0 << "0%";
    // A serial logger's memory smaller than its configuration area holds
    // no readings to measure against.
    QTest::newRow("memory used, no capacity") << "Program: Memory Used:" << "memory" << 700 << "-";
    QTest::newRow("roll over") << "Program: Memory Used:" << "status" << 0x100 << "Roll over 100%";
    QTest::newRow("battery low") << "Battery" << "status" << 0x80 << "Low";
    QTest::newRow("battery high") << "Battery" << "none" << 0 << "High";
    QTest::newRow("interval") << "Program: Interval:" << "interval" << 43199 << "11h59m59s";
    QTest::newRow("interval 300") << "Program: Interval:" << "none" << 0 << "00h05m00s";
    QTest::newRow("no start at") << "Program: Start At:" << "none" << 0 << "-";
    QTest::newRow("start at") << "Program: Start At:" << "flags" << int(ConfigFlag::kStartAtTime) << "01/04/2017 08:30";
    QTest::newRow("start wait") << "Program: Start button after:" << "flags" << int(ConfigFlag::kStartAfterDelay)
                                << "02d 03:15";
    QTest::newRow("stop after") << "Program: Stop after # records:" << "flags"
                                << int(ConfigFlag::kStopAfterReadings) << "5000";
    QTest::newRow("continuous") << "Program: Continuous Logging:" << "flags" << int(ConfigFlag::kContinueWhenFull)
                                << "Yes";
    QTest::newRow("stop button off") << "Program: Stop button enabled:" << "none" << 0 << "-";
    QTest::newRow("started") << "Started Time:" << "none" << 0 << "21/03/2017 10:15:00";
    QTest::newRow("started, none") << "Started Time:" << "samples" << 0 << "-";
    // Stop = start + ((words - channels) x interval) / channels.
    QTest::newRow("stopped") << "Stopped Time:" << "samples" << 300 << "21/03/2017 11:54:00";
    QTest::newRow("stopped, none") << "Stopped Time:" << "samples" << 0 << "-";
    QTest::newRow("zone DST") << "Trip # / Time zone" << "zone" << -5 << "12 / UTC:-5 DST";
    QTest::newRow("users unknown") << "Configured / Downloaded by" << "user" << 255 << "-";
    QTest::newRow("users") << "Configured / Downloaded by" << "user" << 3 << "#3:J.Doe / #7:A.Roe";
    QTest::newRow("range") << "Temperature" << "none" << 0 << QString::fromUtf8("-40/+80 (°C)");
    QTest::newRow("unit mode") << "Unit Mode Programmed" << "none" << 0 << QString::fromUtf8("Celsius (°C)");
}

void TestSummaryTable::values()
{
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(QString, expected);

    auto r = Logger("A1");
    r->startAt = QDateTime(QDate(2017, 4, 1), QTime(8, 30));
    r->startWait = QDateTime(QDate(2002, 1, 1), QTime(3, 15));
    r->stopAfterReadings = 5000;
    r->tripCount = 12;
    r->userNameConfigured = "J.Doe";
    r->userIdDownloaded = 7;
    r->userNameDownloaded = "A.Roe";
    if (field == "memory")
        r->memorySize = value;
    else if (field == "status")
        r->statusWord = quint32(value);
    else if (field == "interval")
        r->readings.intervalSeconds = value;
    else if (field == "flags")
        r->flags |= quint32(value);
    else if (field == "samples")
        r->readings.viewWords = value;
    else if (field == "zone") {
        r->loggerZoneHours = quint8(qint8(value));
        r->loggerDaylight = 1;
    } else if (field == "user")
        r->userIdConfigured = value;
    if (field == "samples") {
        r->channelCount = 3;
        r->readings.intervalSeconds = 60;
    }
    QCOMPARE(Value(SummaryTable::Rows(RecordBuilder::Recorded({r.get()}), Options()), label), expected);
}

void TestSummaryTable::channelRows_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("celsius");
    QTest::addColumn<bool>("trimmed");
    QTest::addColumn<QString>("expected");

    const QString c = QString::fromUtf8(" (°C)"), f = QString::fromUtf8(" (°F)");
    QTest::newRow("alarm HH") << "Int. Temp. Alarm HH" << true << false << "25.0" + c;
    QTest::newRow("alarm HH F") << "Int. Temp. Alarm HH" << false << false << "77.0" + f;
    QTest::newRow("alarm LL F") << "Int. Temp. Alarm LL" << false << false << "-40.0" + f;
    QTest::newRow("delay") << "Int. Temp.Consecutive alarm delay" << true << false << "3";
    QTest::newRow("total delay F") << "Int. Temp.Total alarm delay" << false << false << "12";
    // 25 readings at 300 s; H counts the HH readings too.
    QTest::newRow("out of spec HH") << "Int. Temp. out of specification HH" << true << false << "2h05m00s";
    QTest::newRow("out of spec H") << "Int. Temp. out of specification H" << false << false << "2h30m00s";
    QTest::newRow("out of spec L") << "Int. Temp. out of specification L" << true << false << "0h00m00s";
    QTest::newRow("max") << "Int. Temp. Value Max:" << true << false << "30.1" + c;
    QTest::newRow("avg") << "Int. Temp. Value Avg:" << true << false << "4.2" + c;
    QTest::newRow("min") << "Int. Temp. Value Min:" << true << false << "-2.0" + c;
    QTest::newRow("mkt") << "Int. Temp. MKT" << true << false << "6.0" + c;
    QTest::newRow("mkt F") << "Int. Temp. MKT" << false << false << "42.8" + f;
    // A trimmed view shows the view's extremes, truncated to tenths, and
    // its mean.
    QTest::newRow("trimmed max") << "Int. Temp. Value Max:" << true << true << "12.3" + c;
    QTest::newRow("trimmed avg") << "Int. Temp. Value Avg:" << true << true << "5.5" + c;
    QTest::newRow("trimmed min F") << "Int. Temp. Value Min:" << false << true << "28.3" + f;
    QTest::newRow("humidity off") << "Int. Hum. Alarm HH" << true << false << "-";
    QTest::newRow("humidity MKT") << "Int. Hum. MKT" << true << false << "-";
    QTest::newRow("external off") << "Ext. Temp. Value Max:" << true << false << "-";
}

void TestSummaryTable::channelRows()
{
    QFETCH(QString, label);
    QFETCH(bool, celsius);
    QFETCH(bool, trimmed);
    QFETCH(QString, expected);

    auto r = Logger("A1");
    if (trimmed) {
        r->readings.viewStored = true;
        r->readings.intViewMax = 12.39;
        r->readings.intViewMin = -2.05;
        r->readings.intAverage = 5.5;
    }
    SummaryTable::Options options = Options();
    options.celsius = celsius;
    QCOMPARE(Value(SummaryTable::Rows(RecordBuilder::Recorded({r.get()}), options), label), expected);
}

void TestSummaryTable::labels()
{
    auto a = Logger("A1");
    a->productCode = "RA-DU4";
    auto b = Logger("B2");
    b->productCode = " Ri-2D-7 ";
    b->flags &= ~quint32(ConfigFlag::kIntH);
    b->readings.words = 0;
    const QVector<SummaryRow> screen = SummaryTable::Rows(RecordBuilder::Recorded({a.get(), b.get()}), Options());
    // A first record of the combined probe keeps its prefix; the two-probe
    // logger renames the external rows for the whole selection.
    QCOMPARE(screen.at(21).label, QString("Int/Ext. Temp. Alarm HH"));
    QCOMPARE(screen.at(25).label, QString("Int/Ext. Temp.Consecutive alarm delay"));
    QCOMPARE(screen.at(49).label, QString("Right Ext. Temp. Alarm HH"));
    QCOMPARE(screen.at(54).label, QString("Right Ext. Temp.Total alarm delay"));
    // H alarm off: "-"; no readings downloaded: "-" for the internal times.
    QCOMPARE(Value(screen, "Int/Ext. Temp. Alarm H", 1), QString("-"));
    QCOMPARE(Value(screen, "Int/Ext. Temp. out of specification HH", 1), QString("-"));
    QCOMPARE(Value(screen, "Int/Ext. Temp. out of specification HH", 0), QString("2h05m00s"));

    a->productCode = "T-100";
    const QVector<SummaryRow> left = SummaryTable::Rows(RecordBuilder::Recorded({a.get(), b.get()}), Options());
    QCOMPARE(left.at(21).label, QString("Left Ext Temp. Alarm HH"));
    QCOMPARE(left.at(27).label, QString("Left Ext Temp. out of specification HH"));

    const QVector<SummaryRow> report = SummaryTable::Rows(RecordBuilder::Recorded({a.get()}), Options(true));
    QCOMPARE(report.at(22).label, QString("Alarm HH"));
    QCOMPARE(report.at(26).label, QString("Consecutive alarm delay"));
    QCOMPARE(report.at(28).label, QString("out of specification HH"));
    QCOMPARE(report.at(32).label, QString("Value Max:"));
    QCOMPARE(report.at(35).label, QString("MKT (83.144 kJ/mol)"));
    QCOMPARE(report.at(36).label, QString("Int. Hum. Alarm HH"));
    QCOMPARE(report.at(49).label, QString("MKT"));
    QCOMPARE(report.at(63).label, QString("MKT"));
}

void TestSummaryTable::delayLabels_data()
{
    QTest::addColumn<bool>("french");
    QTest::addColumn<bool>("forReport");
    QTest::addColumn<QStringList>("labels"); // the two delay rows of each channel

    // Only the internal channel's delay rows follow the language; the
    // humidity and external ones are fixed texts, in the screen and the
    // report summary alike.
    const QStringList fixed{"Int. Hum. Consecutive alarm delay", "Int. Hum. Total alarm delay",
                            "Ext. Temp.Consecutive alarm delay", "Ext. Temp.Total alarm delay"};
    QTest::newRow("screen") << false << false
                            << QStringList{"Int. Temp.Consecutive alarm delay", "Int. Temp.Total alarm delay"} + fixed;
    QTest::newRow("report") << false << true
                            << QStringList{"Consecutive alarm delay", "Total alarm delay"} + fixed;
    QTest::newRow("screen, French") << true << false
                                    << QStringList{QString::fromUtf8("Int. Temp.Délai d'alarme consécutif"),
                                                   QString::fromUtf8("Int. Temp.Délai d'alarme total")}
                                           + fixed;
    QTest::newRow("report, French") << true << true
                                    << QStringList{QString::fromUtf8("Délai d'alarme consécutif"),
                                                   QString::fromUtf8("Délai d'alarme total")}
                                           + fixed;
}

void TestSummaryTable::delayLabels()
{
    QFETCH(bool, french);
    QFETCH(bool, forReport);
    QFETCH(QStringList, labels);

    SummaryTable::Options options = Options(forReport);
    if (french) {
        options.text = [](int index) {
            static const QHash<int, QString> kFrench{{140, QString::fromUtf8("Délai d'alarme consécutif")},
                                                     {141, QString::fromUtf8("Délai d'alarme total")}};
            return kFrench.value(index, English(index));
        };
    }
    auto r = Logger("A1");
    const QVector<SummaryRow> rows = SummaryTable::Rows(RecordBuilder::Recorded({r.get()}), options);
    // Rows 5 and 6 of each channel's fourteen, after the device and program
    // rows (and the serial-number row of the report).
    constexpr int kChannelRows = 14;
    constexpr int kConsecutiveRow = 4;
    const int first = forReport ? 22 : 21;
    QStringList found;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const int row = first + channel * kChannelRows + kConsecutiveRow;
        found << rows.at(row).label << rows.at(row + 1).label;
    }
    QCOMPARE(found, labels);
}

void TestSummaryTable::noCellEmpty()
{
    // A record without readings, statistics or texts, next to a full one:
    // every cell holds a value or one "-", the humidity MKT row included.
    auto full = Logger("A1");
    auto empty = std::make_unique<LoggerRecord>();
    empty->flags = ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled | ConfigFlag::kExtEnabled | 0xFF000F;
    const QVector<SummaryRow> rows = SummaryTable::Rows(RecordBuilder::Recorded({full.get(), empty.get(), full.get()}), Options());
    for (const SummaryRow &row : rows) {
        QCOMPARE(row.values.size(), 3);
        for (const QString &value : row.values)
            QVERIFY2(!value.isEmpty(), qPrintable(row.label));
    }
    QCOMPARE(Value(rows, "Int. Temp. Value Max:", 1), QString("-"));
    QCOMPARE(Value(rows, "Int. Temp. MKT", 1), QString("-"));
    QCOMPARE(Value(rows, "Ext. Temp. out of specification HH", 1), QString("0h00m00s"));
    QCOMPARE(Value(rows, "Int. Hum. MKT", 2), QString("-"));
}

void TestSummaryTable::texts_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("celsius");
    QTest::addColumn<QString>("range");
    QTest::newRow("Celsius") << -40.0 << 80.0 << true << "-40/+80";
    QTest::newRow("Fahrenheit") << -40.0 << 80.0 << false << "-40/+176";
    QTest::newRow("zero low") << 0.0 << 50.0 << true << "0/+50";
}

void TestSummaryTable::texts()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, celsius);
    QFETCH(QString, range);
    QCOMPARE(SummaryTable::RangeText(low, high, celsius), range);
    QCOMPARE(SummaryTable::DurationText(90061), QString("25h01m01s"));
    QCOMPARE(SummaryTable::DurationText(0), QString("0h00m00s"));
}

void TestSummaryTable::clearedReadingsLeaveNoTimes_data()
{
    QTest::addColumn<int>("downloaded");
    // A programming clears the count; the configuration read back then
    // clears the words held as well.
    QTest::newRow("programmed") << 16000;
    QTest::newRow("read back") << 0;
}

void TestSummaryTable::clearedReadingsLeaveNoTimes()
{
    QFETCH(int, downloaded);
    auto r = Logger("A1");
    r->flags |= ConfigFlag::kHumEnabled | ConfigFlag::kExtEnabled | 0xF00000 | 0xF0000;
    for (auto &counts : r->readings.zoneCounts)
        std::fill(std::begin(counts), std::end(counts), 7);
    r->readings.viewWords = 0;
    r->readings.words = downloaded;
    for (const bool forReport : {false, true}) {
        const QVector<SummaryRow> rows = SummaryTable::Rows(RecordBuilder::Recorded({r.get()}), Options(forReport));
        QCOMPARE(Value(rows, "Number of Records"), QString("0"));
        int timeRows = 0;
        for (const SummaryRow &row : rows) {
            if (!row.label.contains("out of specification"))
                continue;
            ++timeRows;
            QVERIFY2(row.values.at(0) == "-" || row.values.at(0) == "0h00m00s",
                     qPrintable(row.label + ": " + row.values.at(0)));
        }
        QCOMPARE(timeRows, 12);
    }
}

void TestSummaryTable::labelColumnShowsEveryLabel_data()
{
    QTest::addColumn<QString>("productCode");
    QTest::addColumn<bool>("forReport");
    QTest::newRow("one probe") << "T-100" << false;
    QTest::newRow("two probes") << "RI-2D" << false;
    QTest::newRow("combined probe") << "RA-DU4" << false;
    QTest::newRow("report") << "T-100" << true;
}

void TestSummaryTable::labelColumnShowsEveryLabel()
{
    // Four rows differ only at the end of their label ("... out of
    // specification HH", "... H", "... L", "... LL"): a label cut short
    // reads like its neighbours.
    QFETCH(QString, productCode);
    QFETCH(bool, forReport);
    FakeLinkHost host;
    AppSettings settings;
    CTable table(host, settings);
    table.SetTextLookup(English);
    auto record = Logger("A1");
    record->productCode = productCode;
    record->flags |= ConfigFlag::kHumEnabled | ConfigFlag::kExtEnabled;
    host.loggers.Append(*record);
    QTableWidget widget;
    table.PrepareSummary(&widget, {0});
    table.FillSummary(&widget, {0}, forReport);
    widget.resize(1366, 700);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));

    // The style draws an item's text inside a margin on either side and
    // elides what does not fit; the grid line takes one pixel.
    const int margin = widget.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &widget) + 1;
    const int room = widget.columnWidth(0) - 2 * margin - (widget.showGrid() ? 1 : 0);
    QVERIFY(widget.rowCount() > 60);
    for (int row = 0; row < widget.rowCount(); ++row) {
        const QTableWidgetItem *item = widget.item(row, 0);
        const QString shown = QFontMetrics(item->font()).elidedText(item->text(), Qt::ElideRight, room);
        QVERIFY2(shown == item->text(), qPrintable(QStringLiteral("%1 shown as %2").arg(item->text(), shown)));
    }
    QVERIFY(widget.columnWidth(0) >= widget.horizontalHeader()->sectionSizeHint(0));
}

QTEST_MAIN(TestSummaryTable)
#include "tst_summarytable.moc"
