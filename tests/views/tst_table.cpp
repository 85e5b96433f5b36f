#include "views/ctable.h"

#include "files/appsettings.h"
#include "support/fakelinkhost.h"
#include "support/recordbuilder.h"
#include "views/celltooltipdelegate.h"
#include "views/contrast.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {
const QDateTime kStart(QDate(2017, 3, 21), QTime(10, 15, 0));

// A sample word of a value in tenths (11-bit two's complement), with the
// event mark in bit 11.
qint16 Word(double value, bool mark = false)
{
    const int tenths = int(std::lround(value * 10)) & 0x7FF;
    return qint16(tenths | (mark ? 0x800 : 0));
}

// A record with the channels of `channelBits` fitted and recorded; the
// words are the readings, channels interleaved.
LoggerRecord MakeRecord(const QString &serial, quint32 channelBits, const QVector<qint16> &words,
                        int interval = 60, const QDateTime &start = kStart)
{
    LoggerRecord record;
    record.serialNumber = serial;
    record.firmwareVersion = 300;
    record.flags = channelBits;
    record.sensorPresence = 0;
    int channels = 0;
    if (channelBits & ConfigFlag::kIntEnabled) {
        record.sensorPresence |= SensorPresence::kInternal;
        ++channels;
    }
    if (channelBits & ConfigFlag::kHumEnabled) {
        record.sensorPresence |= SensorPresence::kDigital;
        ++channels;
    }
    if (channelBits & ConfigFlag::kExtEnabled) {
        record.sensorPresence |= SensorPresence::kExternal;
        ++channels;
    }
    record.channelCount = channels;
    record.readings.intervalSeconds = interval;
    record.readings.viewStart = start;
    for (int i = 0; i < words.size(); ++i)
        record.readings.samples[i] = words.at(i);
    record.readings.viewWords = words.size();
    record.readings.words = words.size();
    record.dataPresent = true;
    return record;
}

QVector<qint16> Ramp(int count, double first, double step)
{
    QVector<qint16> words;
    for (int i = 0; i < count; ++i)
        words << Word(first + i * step);
    return words;
}

struct Fixture {
    FakeLinkHost host;
    AppSettings settings;
    CTable table{host, settings};
    QTableView widget;

    // Statistics, header and rows for the listed rows, as the main window
    // runs them.
    // Each record's readings were recorded under the fields its test set.
    void Recorded()
    {
        for (LoggerRecord &record : *host.loggers.Lock())
            RecordBuilder::Recorded(record);
    }
    void Fill(const QList<int> &rows)
    {
        Recorded();
        table.StoreStatistics(rows);
        table.SetTableWidget(&widget);
        if (table.FillHeader(rows))
            table.FillTable(rows);
    }
    QModelIndex Index(int row, int column) const { return widget.model()->index(row, column); }
    QString Text(int row, int column) const
    {
        const QModelIndex index = Index(row, column);
        return index.isValid() ? index.data().toString() : QStringLiteral("<none>");
    }
    QColor Foreground(int row, int column) const
    {
        return Index(row, column).data(Qt::ForegroundRole).value<QBrush>().color();
    }
    QBrush Background(int row, int column) const
    {
        return Index(row, column).data(Qt::BackgroundRole).value<QBrush>();
    }
    int RowCount() const { return widget.model()->rowCount(); }
    int ColumnCount() const { return widget.model()->columnCount(); }
    int TableRows() const { return table.Rows().RowCount(); }
    TableRow Row(int row) const
    {
        TableRow result;
        table.Rows().ReadRow(row, result);
        return result;
    }
    QStringList Cells(int row) const { return Row(row).cells; }
    QVector<TableRow> AllRows() const
    {
        QVector<TableRow> rows;
        for (int i = 0; i < TableRows(); ++i)
            rows << Row(i);
        return rows;
    }
};

const QColor kHH(200, 0, 0), kH(255, 100, 100), kNormal(50, 200, 50), kL(100, 100, 255),
    kLL(0, 0, 200), kBlack(0, 0, 0);
} // namespace

class TestTable : public QObject {
    Q_OBJECT
private slots:
    void singleRecordLayout();
    void formatCell_data();
    void formatCell();
    void padCell_data();
    void padCell();
    void zones_data();
    void zones();
    void formattingDoesNotCount();
    void fahrenheitStatistics();
    void channelWithoutReadings();
    void eventMarks();
    void headerForSeveralRecords_data();
    void headerForSeveralRecords();
    void oldFirmwareShowsOneChannel();
    void sameSingleRecordIsNotRebuilt();
    void mergeInterleavedTimes();
    void mergeUnequalLengths();
    void mergeByElapsed();
    void elapsedPastOneDay();
    void trimmedWindow();
    void degenerateRecords_data();
    void degenerateRecords();
    void columnsFitTheirTexts_data();
    void columnsFitTheirTexts();
    void scrollToLastReading();
};

void TestTable::singleRecordLayout()
{
    Fixture f;
    f.host.loggers.Append(MakeRecord("A12", ConfigFlag::kIntEnabled, {Word(23.5), Word(100.0), Word(-0.1)}));
    f.Fill({0});

    QCOMPARE(f.table.HeaderLabels(),
             (QStringList{"#", "Elapsed", "Time (dd/mm/yyyy)", QString::fromUtf8("Int.T°C")}));
    QCOMPARE(f.ColumnCount(), 4);
    // At least the form's widths; wider where the font needs it.
    const int formWidths[] = {48, 64, 128, 54};
    for (int column = 0; column < 4; ++column)
        QVERIFY(f.widget.columnWidth(column) >= formWidths[column]);
    QCOMPARE(f.RowCount(), 3);
    QCOMPARE(f.Text(0, 0), QString("1"));
    QCOMPARE(f.Text(0, 1), QString("00:00:00"));
    QCOMPARE(f.Text(0, 2), QString("21/03/2017 10:15:00"));
    QCOMPARE(f.Text(0, 3), QString(" 23.5"));
    QCOMPARE(f.Text(1, 3), QString("100.0"));
    QCOMPARE(f.Text(2, 1), QString("00:02:00"));
    QCOMPARE(f.Text(2, 3), QString(" -0.1"));
    QCOMPARE(f.Foreground(0, 3), kBlack);

    const LoggerRecord::Readings &r = f.host.loggers.Lock()->at(0).readings;
    QCOMPARE(r.intMaxText, QString("100.0"));
    QCOMPARE(r.intMinText, QString("-0.1"));
    QCOMPARE(r.intViewMin, -0.1);
    QCOMPARE(r.intViewMax, 100.0);
    QVERIFY(std::abs(r.intAverage - (23.5 + 100.0 - 0.1) / 3) < 1e-9);

    // Month-first dates change the time title and the time cells.
    f.settings.dateFormat = 1;
    f.Fill({0});
    QCOMPARE(f.table.HeaderLabels().at(2), QString("Time (mm/dd/yyyy)"));
    QCOMPARE(f.Text(0, 2), QString("03/21/2017 10:15:00"));
}

void TestTable::formatCell_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("word");
    QTest::addColumn<bool>("celsius");
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("mark");

    const int in = int(Channel::Internal), hum = int(Channel::Humidity), ext = int(Channel::External);
    QTest::newRow("23.5 C") << in << 235 << true << 0 << "23.5" << 23.5 << false;
    QTest::newRow("23.5 F") << in << 235 << false << 0 << "74.3" << 23.5 << false;
    QTest::newRow("ext F") << ext << 235 << false << 0 << "74.3" << 23.5 << false;
    QTest::newRow("humidity never F") << hum << 235 << false << 0 << "23.5" << 23.5 << false;
    QTest::newRow("largest") << in << 0x3FF << true << 0 << "102.3" << 102.3 << false;
    QTest::newRow("smallest") << in << 0x400 << true << 0 << "-102.4" << -102.4 << false;
    QTest::newRow("minus one tenth") << in << 0x7FF << true << 0 << "-0.1" << -0.1 << false;
    QTest::newRow("event mark") << in << 0x800 << true << 0 << "0.0" << 0.0 << true;
    QTest::newRow("high bits ignored") << in << 0xF0EB << true << 0 << "23.5" << 23.5 << false;
    // -17.8 C is -0.04 F, truncated to a tenth: no "-0.0".
    QTest::newRow("F near zero") << in << (-178 & 0x7FF) << false << 0 << "0.0" << -17.8 << false;
    QTest::newRow("factory internal") << in << -12 << true << 240 << "96" << 96.0 << false;
    QTest::newRow("factory internal positive") << in << 12 << true << 240 << "96" << 96.0 << false;
    QTest::newRow("factory external") << ext << -12 << true << 240 << "-96R" << -96.0 << false;
    QTest::newRow("factory humidity decoded") << hum << 235 << true << 240 << "23.5" << 23.5 << false;
    QTest::newRow("device type 239 decoded") << in << 235 << true << 239 << "23.5" << 23.5 << false;
}

void TestTable::formatCell()
{
    QFETCH(int, channel);
    QFETCH(int, word);
    QFETCH(bool, celsius);
    QFETCH(int, deviceType);
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, mark);

    Fixture f;
    auto record = std::make_unique<LoggerRecord>();
    record->readings.recorded.deviceType = quint8(deviceType);
    record->readings.samples[7] = qint16(word);
    const TableCell cell = f.table.FormatCell(record->readings, Channel(channel), 7, celsius);
    QCOMPARE(cell.text, text);
    QVERIFY2(std::abs(cell.value - value) < 1e-9, qPrintable(QString::number(cell.value)));
    QCOMPARE(cell.mark, mark);

    // Indexes outside the sample store give a dash, not a read past it.
    QCOMPARE(f.table.FormatCell(record->readings, Channel(channel), kMaxSampleWords, celsius).text, QString("-"));
    QCOMPARE(f.table.FormatCell(record->readings, Channel(channel), -1, celsius).text, QString("-"));
}

void TestTable::padCell_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("padded");
    QTest::newRow("empty") << "" << "     ";
    QTest::newRow("one leading blank") << "23.5" << " 23.5";
    QTest::newRow("two leading blanks") << "1.0" << "  1.0";
    QTest::newRow("five long") << "100.0" << "100.0";
    QTest::newRow("longer") << "-102.4" << "-102.4";
}

void TestTable::padCell()
{
    QFETCH(QString, text);
    QFETCH(QString, padded);
    QString cell = text;
    const QString copy = CTable::PadCell(cell);
    QCOMPARE(cell, padded);
    QCOMPARE(copy, padded);
}

void TestTable::zones_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<quint32>("alarms");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("zone");
    QTest::addColumn<QColor>("color");

    // Levels of every channel: LL 0, L 10, H 30, HH 40.
    const struct {
        const char *name;
        Channel channel;
        quint32 allAlarms;
        quint32 onlyHH;
    } channels[] = {
        {"int", Channel::Internal, 0xF, 0x1},
        {"hum", Channel::Humidity, 0xF00000, 0x100000},
        {"ext", Channel::External, 0xF0000, 0x10000},
    };
    for (const auto &c : channels) {
        const int ch = int(c.channel);
        QTest::addRow("%s equal HH", c.name) << ch << c.allAlarms << 40.0 << int(kZoneHH) << kHH;
        QTest::addRow("%s above HH", c.name) << ch << c.allAlarms << 45.0 << int(kZoneHH) << kHH;
        QTest::addRow("%s equal H", c.name) << ch << c.allAlarms << 30.0 << int(kZoneH) << kH;
        QTest::addRow("%s normal", c.name) << ch << c.allAlarms << 20.0 << -1 << kNormal;
        QTest::addRow("%s equal L", c.name) << ch << c.allAlarms << 10.0 << int(kZoneL) << kL;
        QTest::addRow("%s equal LL", c.name) << ch << c.allAlarms << 0.0 << int(kZoneLL) << kLL;
        QTest::addRow("%s below LL", c.name) << ch << c.allAlarms << -5.0 << int(kZoneLL) << kLL;
        // One enabled alarm colours and counts all four zones.
        QTest::addRow("%s LL with HH alarm only", c.name) << ch << c.onlyHH << 0.0 << int(kZoneLL) << kLL;
        QTest::addRow("%s no alarm enabled", c.name) << ch << 0u << 45.0 << -1 << kBlack;
    }
}

void TestTable::zones()
{
    QFETCH(int, channel);
    QFETCH(quint32, alarms);
    QFETCH(double, value);
    QFETCH(int, zone);
    QFETCH(QColor, color);

    const quint32 channelBit = channel == int(Channel::Internal)   ? ConfigFlag::kIntEnabled
                               : channel == int(Channel::Humidity) ? ConfigFlag::kHumEnabled
                                                                   : ConfigFlag::kExtEnabled;
    Fixture f;
    LoggerRecord record = MakeRecord("Z1", channelBit | alarms, {Word(value)});
    record.intLL = record.humLL = record.extLL = 0.0;
    record.intL = record.humL = record.extL = 10.0;
    record.intH = record.humH = record.extH = 30.0;
    record.intHH = record.humHH = record.extHH = 40.0;
    // Counts left by an earlier fill are cleared by this one.
    for (auto &row : record.readings.zoneCounts)
        std::fill(std::begin(row), std::end(row), 5);
    f.host.loggers.Append(record);
    f.Fill({0});

    QCOMPARE(f.TableRows(), 1);
    QCOMPARE(f.Row(0).colors.at(0), color);
    QCOMPARE(f.Foreground(0, 3), color);
    const LoggerRecord::Readings &r = f.host.loggers.Lock()->at(0).readings;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        for (int z = 0; z < kZoneCount; ++z) {
            const int expected = (ch == channel && z == zone) ? 1 : 0;
            QVERIFY2(r.zoneCounts[ch][z] == expected,
                     qPrintable(QString("channel %1 zone %2: %3").arg(ch).arg(z).arg(r.zoneCounts[ch][z])));
        }
    }

    // The same reading with an event mark still reads on its row's grey.
    Fixture marked;
    record.readings.samples[0] = Word(value, true);
    marked.host.loggers.Append(record);
    marked.Fill({0});
    QVERIFY(marked.Row(0).mark);
    const QColor background = marked.Background(0, 3).color();
    const QColor text = marked.Foreground(0, 3);
    QVERIFY2(Contrast::Ratio(text, background) >= Contrast::kReadableRatio,
             qPrintable(QString("%1 on %2").arg(text.name(), background.name())));
}

void TestTable::formattingDoesNotCount()
{
    Fixture f;
    LoggerRecord record = MakeRecord("Z1", ConfigFlag::kIntEnabled | 0xF, {Word(50.0), Word(50.0)});
    record.intHH = 40.0;
    record.intH = 30.0;
    f.host.loggers.Append(record);
    f.Fill({0});
    QCOMPARE(f.host.loggers.Lock()->at(0).readings.zoneCounts[kZoneInt][kZoneHH], 2);

    // A report formatting the same cells afterwards leaves the counts alone.
    for (int i = 0; i < 5; ++i) {
        const TableCell cell = f.table.FormatIntTemp(f.host.loggers.Lock()->at(0).readings, 0, true);
        QCOMPARE(cell.color, kHH);
    }
    QCOMPARE(f.host.loggers.Lock()->at(0).readings.zoneCounts[kZoneInt][kZoneHH], 2);
}

void TestTable::fahrenheitStatistics()
{
    Fixture f;
    f.settings.celsius = 0;
    f.host.loggers.Append(MakeRecord("F1", ConfigFlag::kIntEnabled | ConfigFlag::kExtEnabled,
                                     {Word(23.5), Word(20.0), Word(23.5), Word(30.0)}));
    f.Fill({0});

    QCOMPARE(f.table.HeaderLabels().mid(3),
             (QStringList{QString::fromUtf8("Int.T°F"), QString::fromUtf8("extT°F")}));
    QCOMPARE(f.Cells(0), (QStringList{" 74.3", " 68.0"}));
    const LoggerRecord::Readings &r = f.host.loggers.Lock()->at(0).readings;
    // Shown extremes are in the display unit, the rest in degrees Celsius.
    QCOMPARE(r.intMaxText, QString("74.3"));
    QCOMPARE(r.intMinText, QString("74.3"));
    QCOMPARE(r.intViewMin, 23.5);
    QCOMPARE(r.intViewMax, 23.5);
    QCOMPARE(r.intAverage, 23.5);
    QVERIFY(r.intMkt && std::abs(*r.intMkt - 23.5) < 1e-9);
    QCOMPARE(r.extMaxText, QString("86.0"));
    QCOMPARE(r.extViewMin, 20.0f);
    QCOMPARE(r.extViewMax, 30.0f);
    QCOMPARE(r.extAverage, 25.0f);
    QVERIFY(r.extMkt && std::abs(*r.extMkt - 26.259886964447503) < 1e-6);
}

void TestTable::channelWithoutReadings()
{
    Fixture f;
    LoggerRecord record = MakeRecord("N1", ConfigFlag::kIntEnabled, {Word(21.0)});
    record.readings.humAverage = 55.0f;
    record.extMin = 3.0;
    f.host.loggers.Append(record);
    f.Fill({0});

    const LoggerRecord::Readings &r = f.host.loggers.Lock()->at(0).readings;
    QVERIFY(!r.extMkt);
    // The logger's own statistics stay what it recorded.
    QCOMPARE(r.recorded.extMin, 3.0);
    QCOMPARE(r.extMinText, QString());
    QCOMPARE(r.extMaxText, QString());
    QCOMPARE(r.extViewMin, 1000.0f);
    QCOMPARE(r.extViewMax, -1000.0f);
    QCOMPARE(r.humAverage, 55.0f); // no readings: the mean keeps its value
    QCOMPARE(r.intMkt.value_or(0.0), 21.0);
}

void TestTable::eventMarks()
{
    Fixture f;
    f.host.loggers.Append(MakeRecord("M1", ConfigFlag::kIntEnabled, {Word(1.0), Word(2.0, true), Word(3.0)}));
    f.host.loggers.Append(MakeRecord("M2", ConfigFlag::kIntEnabled, {Word(1.0), Word(2.0, true), Word(3.0)}));
    f.Fill({0});
    QCOMPARE(f.Row(1).mark, true);
    QCOMPARE(f.Row(0).mark, false);
    // Every item of a marked row, the first columns too, is on grey.
    QCOMPARE(f.Background(1, 0).color(), QColor(210, 210, 210));
    QCOMPARE(f.Background(1, 3).color(), QColor(210, 210, 210));
    QCOMPARE(f.Background(0, 0).style(), Qt::NoBrush);

    // With two records no row is marked.
    f.Fill({0, 1});
    for (const TableRow &row : f.AllRows())
        QCOMPARE(row.mark, false);
}

void TestTable::headerForSeveralRecords_data()
{
    QTest::addColumn<bool>("syncDateTime");
    QTest::addColumn<QString>("secondProduct");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<int>>("widths");

    const QString c = QString::fromUtf8("°C");
    QTest::newRow("by date-time")
        << true << "T-100"
        << QStringList{"#", "Time (dd/mm/yyyy)", "S1 intT" + c, "S1 intH%", "S2 intT" + c, "S2 extT" + c}
        << QList<int>{48, 128, 54, 54, 54, 54};
    QTest::newRow("by elapsed")
        << false << "T-100"
        << QStringList{"#", "Elapsed", "S1 intT" + c, "S1 intH%", "S2 intT" + c, "S2 extT" + c}
        << QList<int>{48, 64, 54, 54, 54, 54};
    // Each record's own product code decides its probe labels.
    QTest::newRow("second is a two-probe logger")
        << true << " RI-2D-x "
        << QStringList{"#", "Time (dd/mm/yyyy)", "S1 intT" + c, "S1 intH%", "S2 LExtT" + c, "S2 RExtT" + c}
        << QList<int>{48, 128, 54, 54, 54, 54};
}

void TestTable::headerForSeveralRecords()
{
    QFETCH(bool, syncDateTime);
    QFETCH(QString, secondProduct);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, widths);

    Fixture f;
    f.settings.multiLinkSyncDateTime = syncDateTime;
    f.settings.multiLinkSyncElapsed = !syncDateTime;
    f.host.loggers.Append(MakeRecord("S1", ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled, {}));
    LoggerRecord second = MakeRecord("S2", ConfigFlag::kIntEnabled | ConfigFlag::kExtEnabled, {});
    second.productCode = secondProduct;
    f.host.loggers.Append(second);
    f.Recorded();
    f.table.SetTableWidget(&f.widget);
    QVERIFY(f.table.FillHeader({0, 1}));
    QCOMPARE(f.table.HeaderLabels(), labels);
    QCOMPARE(f.table.ShownFile(), -1);
    for (int i = 0; i < widths.size(); ++i)
        QCOMPARE(f.widget.columnWidth(i), widths.at(i));
    QCOMPARE(f.widget.model()->headerData(2, Qt::Horizontal).toString(), labels.at(2));
}

void TestTable::oldFirmwareShowsOneChannel()
{
    Fixture f;
    LoggerRecord record = MakeRecord("OLD", ConfigFlag::kExtEnabled | ConfigFlag::kHumEnabled,
                                     {Word(5.0), Word(50.0)});
    record.firmwareVersion = 276;
    record.productCode = "RA-DU7";
    f.host.loggers.Append(record);
    f.Fill({0});

    const LoggerConfiguration &r = f.host.loggers.Lock()->at(0).readings.recorded;
    QCOMPARE(r.channelCount, 1);
    QCOMPARE(r.sensorPresence, quint8(SensorPresence::kInternal));
    QVERIFY(r.flags & ConfigFlag::kIntEnabled);
    QCOMPARE(f.table.HeaderLabels().last(), QString::fromUtf8("Ext.T°C"));
    QCOMPARE(f.TableRows(), 2);
    QCOMPARE(f.Cells(1), QStringList{" 50.0"});
}

void TestTable::sameSingleRecordIsNotRebuilt()
{
    Fixture f;
    f.host.loggers.Append(MakeRecord("A", ConfigFlag::kIntEnabled, {Word(1.0)}));
    f.host.loggers.Append(MakeRecord("B", ConfigFlag::kIntEnabled, {Word(1.0)}));
    f.table.SetTableWidget(&f.widget);
    QVERIFY(f.table.FillHeader({1}));
    QCOMPARE(f.table.ShownFile(), 1);
    QVERIFY(!f.table.FillHeader({1}));
    QVERIFY(f.table.FillHeader({0}));
    f.table.SetTableWidget(&f.widget);
    QCOMPARE(f.table.ShownFile(), -1);
    QVERIFY(f.table.FillHeader({0}));
    QVERIFY(!f.table.FillHeader({}));
}

void TestTable::mergeInterleavedTimes()
{
    Fixture f;
    // A reads at :00, :01, :02, :03; B at :00:30, :01:30 and on :03:00, which
    // A also has.
    f.host.loggers.Append(MakeRecord("A", ConfigFlag::kIntEnabled, Ramp(4, 1.0, 1.0), 60));
    LoggerRecord b = MakeRecord("B", ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled,
                                {Word(10.0), Word(50.0), Word(11.0), Word(51.0)}, 60, kStart.addSecs(30));
    f.host.loggers.Append(b);
    f.host.loggers.Append(MakeRecord("C", ConfigFlag::kIntEnabled, {Word(7.0)}, 60, kStart.addSecs(180)));
    f.Fill({0, 1, 2});

    const QVector<TableRow> rows = f.AllRows();
    const QList<QStringList> expected{
        {"  1.0", "-", "-", "-"},
        {"-", " 10.0", " 50.0", "-"},
        {"  2.0", "-", "-", "-"},
        {"-", " 11.0", " 51.0", "-"},
        {"  3.0", "-", "-", "-"},
        {"  4.0", "-", "-", "  7.0"},
    };
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i).cells, expected.at(i));
        QCOMPARE(rows.at(i).colors.size(), 4);
    }
    QCOMPARE(rows.at(1).time, kStart.addSecs(30));
    QCOMPARE(rows.at(5).time, kStart.addSecs(180));
    QCOMPARE(f.RowCount(), 6);
    QCOMPARE(f.Text(1, 0), QString("2"));
    QCOMPARE(f.Text(1, 1), QString("21/03/2017 10:15:30"));
    QCOMPARE(f.Text(1, 2), QString("-"));
    QCOMPARE(f.Text(1, 3), QString(" 10.0"));
    QCOMPARE(f.Foreground(1, 2), kBlack);
}

void TestTable::mergeUnequalLengths()
{
    Fixture f;
    f.host.loggers.Append(MakeRecord("A", ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled,
                                     {Word(1.0), Word(40.0), Word(2.0), Word(41.0)}));
    f.host.loggers.Append(MakeRecord("B", ConfigFlag::kIntEnabled, Ramp(4, 20.0, 1.0)));
    f.Fill({0, 1});

    const QVector<TableRow> rows = f.AllRows();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0).cells, (QStringList{"  1.0", " 40.0", " 20.0"}));
    QCOMPARE(rows.at(1).cells, (QStringList{"  2.0", " 41.0", " 21.0"}));
    // The extra rows start with one dash per column of the first record.
    QCOMPARE(rows.at(2).cells, (QStringList{"-", "-", " 22.0"}));
    QCOMPARE(rows.at(3).cells, (QStringList{"-", "-", " 23.0"}));
    QCOMPARE(rows.at(3).time, kStart.addSecs(180));
}

void TestTable::mergeByElapsed()
{
    Fixture f;
    f.settings.multiLinkSyncDateTime = false;
    f.settings.multiLinkSyncElapsed = true;
    f.host.loggers.Append(MakeRecord("A", ConfigFlag::kIntEnabled, Ramp(3, 1.0, 1.0), 60));
    f.host.loggers.Append(MakeRecord("B", ConfigFlag::kIntEnabled, Ramp(3, 5.0, 1.0), 60, kStart.addDays(3)));
    f.Fill({0, 1});

    QCOMPARE(f.table.HeaderLabels().mid(0, 2), (QStringList{"#", "Elapsed"}));
    QCOMPARE(f.ColumnCount(), 4);
    QCOMPARE(f.TableRows(), 3);
    QCOMPARE(f.Row(2).cells, (QStringList{"  3.0", "  7.0"}));
    QCOMPARE(f.Text(2, 1), QString("00:02:00"));
    QCOMPARE(f.Text(2, 2), QString("  3.0"));
}

void TestTable::elapsedPastOneDay()
{
    Fixture f;
    f.settings.multiLinkSyncDateTime = false;
    f.settings.multiLinkSyncElapsed = true;
    // A hourly for 27 hours, B every two hours: B's reading at 26 h belongs
    // to A's row at 26 h, not to the row at 2 h.
    f.host.loggers.Append(MakeRecord("A", ConfigFlag::kIntEnabled, Ramp(27, 0.0, 1.0), 3600));
    f.host.loggers.Append(MakeRecord("B", ConfigFlag::kIntEnabled, Ramp(14, 50.0, 1.0), 7200));
    f.Fill({0, 1});

    const QVector<TableRow> rows = f.AllRows();
    QCOMPARE(rows.size(), 27);
    QCOMPARE(rows.at(2).cells, (QStringList{"  2.0", " 51.0"}));
    QCOMPARE(rows.at(25).cells, (QStringList{" 25.0", "-"}));
    QCOMPARE(rows.at(26).cells, (QStringList{" 26.0", " 63.0"}));
    QCOMPARE(rows.at(25).elapsedSeconds, qint64(25 * 3600));
    QCOMPARE(f.Text(25, 1), QString("1d 01:00:00"));
    QCOMPARE(f.Text(23, 1), QString("23:00:00"));
    QCOMPARE(f.Text(24, 1), QString("1d 00:00:00"));
}

void TestTable::trimmedWindow()
{
    Fixture f;
    LoggerRecord record = MakeRecord("T", ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled, {}, 60);
    for (int i = 0; i < 30; ++i) {
        record.readings.samples[2 * i] = Word(i);
        record.readings.samples[2 * i + 1] = Word(40.0 + i);
    }
    record.readings.words = 60;
    // The view narrowed to the readings of cursors 10 and 20.
    record.readings.cursor1 = 10;
    record.readings.cursor2 = 20;
    record.readings.viewStored = true;
    record.readings.viewWords = (20 - 10) * 2 + 1;
    record.readings.viewStart = kStart.addSecs(10 * 60);
    f.host.loggers.Append(record);
    f.Fill({0});

    QCOMPARE(f.RowCount(), 11);
    QCOMPARE(f.Text(0, 0), QString("1"));
    QCOMPARE(f.Text(0, 1), QString("00:00:00"));
    QCOMPARE(f.Text(0, 2), QString("21/03/2017 10:25:00"));
    QCOMPARE(f.Text(0, 3), QString(" 10.0"));
    QCOMPARE(f.Text(0, 4), QString(" 50.0"));
    QCOMPARE(f.Text(10, 3), QString(" 20.0"));
    QCOMPARE(f.host.loggers.Lock()->at(0).readings.intViewMin, 10.0);
    QCOMPARE(f.host.loggers.Lock()->at(0).readings.intViewMax, 20.0);
}

void TestTable::degenerateRecords_data()
{
    QTest::addColumn<int>("channelCount");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<int>("cursor1");
    QTest::addColumn<int>("expectedRows");

    QTest::newRow("no channel") << 0 << 60 << 10 << 0 << 0;
    QTest::newRow("zero interval") << 1 << 0 << 10 << 0 << 0;
    QTest::newRow("negative interval") << 1 << -5 << 10 << 0 << 0;
    QTest::newRow("no readings") << 1 << 60 << 0 << 0 << 0;
    QTest::newRow("negative count") << 1 << 60 << -4 << 0 << 0;
    // Counts and cursors beyond the sample store stop at its end.
    QTest::newRow("count past the store") << 1 << 60 << kMaxSampleWords + 500 << 0 << kMaxSampleWords;
    QTest::newRow("cursor past the store") << 1 << 60 << 50 << kMaxSampleWords << 0;
    QTest::newRow("cursor near the end") << 1 << 60 << 50 << kMaxSampleWords - 3 << 3;
    QTest::newRow("negative cursor") << 1 << 60 << 50 << -2 << 0;
    QTest::newRow("partial last reading") << 3 << 60 << kMaxSampleWords << 0 << kMaxSampleWords / 3;
}

void TestTable::degenerateRecords()
{
    QFETCH(int, channelCount);
    QFETCH(int, interval);
    QFETCH(int, sampleCount);
    QFETCH(int, cursor1);
    QFETCH(int, expectedRows);

    Fixture f;
    LoggerRecord record = MakeRecord("D", ConfigFlag::kIntEnabled, {}, interval);
    record.channelCount = channelCount;
    record.readings.viewWords = sampleCount;
    record.readings.cursor1 = cursor1;
    record.readings.viewStored = cursor1 != 0;
    f.host.loggers.Append(record);
    f.Fill({0});
    QCOMPARE(f.TableRows(), expectedRows);
    QCOMPARE(f.RowCount(), expectedRows);

    // Listed after a good record, it adds dashes only; an index outside the
    // list is left out.
    Fixture g;
    g.host.loggers.Append(MakeRecord("G", ConfigFlag::kIntEnabled, {Word(1.0), Word(2.0)}));
    g.host.loggers.Append(record);
    g.Fill({0, 1, 7, -1});
    QCOMPARE(g.table.HeaderLabels().size(), 4);
    QVERIFY(g.TableRows() >= 2);
    QCOMPARE(g.Row(0).cells.size(), 2);
    if (expectedRows == 0)
        QCOMPARE(g.Row(1).cells, (QStringList{"  2.0", "-"}));
}

void TestTable::columnsFitTheirTexts_data()
{
    QTest::addColumn<bool>("celsius");
    QTest::addColumn<int>("dateFormat");
    QTest::newRow("Celsius, day first") << true << 0;
    QTest::newRow("Fahrenheit, month first") << false << 1;
}

void TestTable::columnsFitTheirTexts()
{
    QFETCH(bool, celsius);
    QFETCH(int, dateFormat);

    Fixture f;
    f.settings.celsius = celsius ? 1 : 0;
    f.settings.dateFormat = dateFormat;
    // Readings past a day, the widest values and a two-probe title.
    LoggerRecord record = MakeRecord("KQ-2201-0042", ConfigFlag::kIntEnabled | ConfigFlag::kExtEnabled,
                                     {Word(-102.4), Word(102.3), Word(-0.1), Word(1.0)}, 90000);
    record.productCode = "RI-2D";
    f.host.loggers.Append(record);
    f.Fill({0});

    // The numbers line up in a monospaced font, whatever family the form
    // names.
    QVERIFY(QFontInfo(f.widget.font()).fixedPitch());
    const QFontMetrics cellMetrics(f.widget.font());
    const QFontMetrics headerMetrics(f.widget.horizontalHeader()->font());
    auto *delegate = qobject_cast<CellToolTipDelegate *>(f.widget.itemDelegate());
    QVERIFY(delegate);
    f.widget.resize(1200, 400);
    f.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.widget));
    for (int column = 0; column < f.ColumnCount(); ++column) {
        const int width = f.widget.columnWidth(column);
        const QString title = f.widget.model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(width > headerMetrics.horizontalAdvance(title), qPrintable(title));
        for (int row = 0; row < f.RowCount(); ++row) {
            const QString text = f.Text(row, column);
            QVERIFY2(width > cellMetrics.horizontalAdvance(text), qPrintable(text));
            QStyleOptionViewItem option;
            option.initFrom(&f.widget);
            option.font = f.widget.font();
            option.rect = f.widget.visualRect(f.Index(row, column));
            QVERIFY2(!delegate->TextCut(option, f.Index(row, column)), qPrintable(text));
            // A column the user narrows below its text shows the whole text
            // as a tooltip.
            option.rect.setWidth(cellMetrics.horizontalAdvance(text) / 2);
            QVERIFY2(delegate->TextCut(option, f.Index(row, column)), qPrintable(text));
        }
    }
    QCOMPARE(f.Text(1, 1), QString("1d 01:00:00"));
}

void TestTable::scrollToLastReading()
{
    Fixture f;
    auto record = std::make_unique<LoggerRecord>(MakeRecord("FULL", ConfigFlag::kIntEnabled, {}));
    for (int i = 0; i < kMaxSampleWords; ++i)
        record->readings.samples[i] = Word((i % 1000) / 10.0);
    record->readings.samples[kMaxSampleWords - 1] = Word(-12.3);
    record->readings.viewWords = kMaxSampleWords;
    f.host.loggers.Append(*record);
    f.Fill({0});
    QCOMPARE(f.RowCount(), kMaxSampleWords);

    f.widget.resize(600, 400);
    f.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.widget));
    f.widget.scrollTo(f.Index(kMaxSampleWords - 1, 0));
    QCOMPARE(f.widget.verticalScrollBar()->value(), f.widget.verticalScrollBar()->maximum());
    const int bottomRow = f.widget.rowAt(f.widget.viewport()->height() - 1);
    QCOMPARE(bottomRow, kMaxSampleWords - 1);
    QCOMPARE(f.Text(bottomRow, 0), QString::number(kMaxSampleWords));
    QCOMPARE(f.Text(bottomRow, 3), QString("-12.3"));
    QCOMPARE(f.Text(bottomRow, 2), kStart.addSecs(qint64(kMaxSampleWords - 1) * 60).toString("dd/MM/yyyy hh:mm:ss"));
}

QTEST_MAIN(TestTable)
#include "tst_table.moc"
