// The summary page of a logger downloaded from the logger emulator on a
// pseudo-terminal: the scan finds it, Download reads its readings, and the
// Summary tab shows the device, program and internal channel rows that the
// emulated logger's configuration, status and readings imply.

#include "mainwindow/mainwindow.h"

#include "core/controllerfixture.h"
#include "link/configimage.h"
#include "link/linkfixture.h"
#include "mainwindow/portwindow.h"
#include "mainwindow/producttitle.h"
#include "mainwindow/scriptedprompts.h"
#include "platform/serialports.h"
#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QAction>
#include <QDir>
#include <QMutexLocker>
#include <QTabWidget>
#include <QTableWidget>

namespace {

constexpr int kWaitMs = 60000;
constexpr int kIntervalSeconds = 300;
constexpr quint16 kFirmware = 306;
// 16,000 sample words on a logger of 65,536 bytes, 768 of them its
// configuration: 16,000 x 100 / 32,384 = 49 % used.
constexpr int kReadings = 16000;
constexpr int kMemoryPages = 16;
// Readings in tenths of a degree against the alarm levels 30.0, 25.0, 2.0
// and -5.0: 25 in HH, 10 in H, 6 in L and 3 in LL; the rest alternate
// between 10.0 and 20.0.
constexpr int kHighHigh = 25;
constexpr int kHigh = 10;
constexpr int kLow = 6;
constexpr int kLowLow = 3;
constexpr qint16 kLevelsHundredths[] = {3000, 2500, 200, -500};
constexpr quint16 kConsecutiveDelay = 3;
constexpr quint16 kTotalDelay = 12;
// The mean the logger reports itself, in hundredths; the summary shows it,
// not the mean of the readings (15.0).
constexpr quint16 kLoggerMeanHundredths = 2150;
constexpr quint32 kStopAfterReadings = 20000;
constexpr qint8 kZoneHours = -5;
constexpr quint8 kConfiguringUser = 3;
constexpr quint32 kLowBatteryStatus = 0x80;

const QDateTime kRecordingStart(QDate(2024, 5, 6), QTime(8, 0), Qt::LocalTime);
const QDateTime kStartAt(QDate(2024, 5, 6), QTime(7, 30), Qt::LocalTime);

// One sample word: 11-bit two's complement tenths.
void AppendWord(QByteArray &words, int tenths)
{
    const quint16 word = quint16(tenths) & SampleWord::kValueMask;
    words.append(char(word >> 8));
    words.append(char(word & 0xFF));
}

QByteArray Readings()
{
    QByteArray words;
    const struct {
        int count;
        int tenths;
    } outside[] = {{kHighHigh, 310}, {kHigh, 260}, {kLow, 10}, {kLowLow, -60}};
    int written = 0;
    for (const auto &zone : outside) {
        for (int i = 0; i < zone.count; ++i)
            AppendWord(words, zone.tenths);
        written += zone.count;
    }
    for (int i = written; i < kReadings; ++i)
        AppendWord(words, i % 2 == 0 ? 100 : 200);
    return words;
}

// The newer layout's image with the internal channel, its four alarms,
// the delays and the logger's own mean, a zone with daylight saving, a
// start at a time, a stop after a number of readings, the stop button and
// the user who programmed it.
QByteArray Image()
{
    namespace New = ConfigImage::New;
    ImageParams params;
    params.serial = "SUM-1";
    params.intervalSeconds = kIntervalSeconds;
    params.memoryPages = kMemoryPages;
    params.writePointerBytes = quint32(kReadings * ConfigImage::kBytesPerSampleWord);
    params.flags = ConfigFlag::kIntEnabled | ConfigFlag::kCelsius | ConfigFlag::kIntHH | ConfigFlag::kIntH
                   | ConfigFlag::kIntL | ConfigFlag::kIntLL | ConfigFlag::kStartAtTime
                   | ConfigFlag::kStopAfterReadings | ConfigFlag::kStopByButton;
    QByteArray image = NewLayoutImage(params);
    for (int zone = 0; zone < kZoneCount; ++zone)
        PutLittle(image, New::kInternal.levels + zone * ConfigImage::kFieldBytes, quint16(kLevelsHundredths[zone]),
                  ConfigImage::kFieldBytes);
    PutLittle(image, New::kInternal.delays, kConsecutiveDelay, ConfigImage::kFieldBytes);
    PutLittle(image, New::kInternal.delays + ConfigImage::kFieldBytes, kTotalDelay, ConfigImage::kFieldBytes);
    // Lowest, highest, then the logger's own mean.
    PutLittle(image, New::kInternal.statistics + 2 * ConfigImage::kFieldBytes, kLoggerMeanHundredths,
              ConfigImage::kFieldBytes);
    image[New::kZoneHours] = char(kZoneHours);
    image[New::kDaylight] = 1;
    PutLittle(image, New::kStartAt, quint32(LinkHost::DateTimeToSeconds(kStartAt)), 4);
    PutLittle(image, New::kStopAfterReadings, kStopAfterReadings, 4);
    image[New::kUserIdConfigured] = char(kConfiguringUser);
    PutText(image, New::kUserNameConfigured, "J.Doe");
    return image;
}

// Label and value columns of the summary; the first record's column.
QMap<QString, QString> Cells(const QTableWidget &table)
{
    QMap<QString, QString> cells;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QTableWidgetItem *label = table.item(row, 0);
        const QTableWidgetItem *value = table.item(row, 1);
        if (label)
            cells.insert(label->text(), value ? value->text() : QStringLiteral("<no item>"));
    }
    return cells;
}

// The window on the emulator's port, its settings and files in a folder of
// its own, automatic download off.
struct SummaryWindow {
    ControllerFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    QString previous = QDir::currentPath();

    explicit SummaryWindow(const QString &port)
    {
        QDir::setCurrent(folder.dir.path());
        folder.WriteFile(QStringLiteral("kVox.ini"), "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH="
                                                         + folder.dir.path().toUtf8()
                                                         + "\r\nGENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n");
        window = OpenWindowOnPort(folder, prompts, port);
    }
    ~SummaryWindow()
    {
        window.reset();
        QDir::setCurrent(previous);
    }
};

} // namespace

class TestSummaryPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void cleanup() { qunsetenv(SerialPorts::kExtraPortsVariable); }
    void downloadedLoggerIsSummarised();
};

void TestSummaryPage::downloadedLoggerIsSummarised()
{
    LoggerEmulator emulator(EmulatorScript());
    const int start = LinkHost::DateTimeToSeconds(kRecordingStart);
    const QString port = emulator.Start(
        {"--firmware", QString::number(kFirmware), "--image", emulator.WriteFile("image.bin", Image()), "--readings",
         emulator.WriteFile("readings.bin", Readings()), "--status", QString::number(kLowBatteryStatus, 16),
         "--start-seconds", QString::number(start), "--end-seconds",
         QString::number(start + (kReadings - 1) * kIntervalSeconds)});
    QVERIFY(!port.isEmpty());
    qputenv(SerialPorts::kExtraPortsVariable, QFile::encodeName(port));

    SummaryWindow run(port);
    MainWindow *window = run.window.get();
    CMainApp &app = *window->App();

    // The scan attaches the logger and selects it; Download by hand.
    QTRY_VERIFY_WITH_TIMEOUT(app.loggers.Lock().RowOfPort(port) != -1, kWaitMs);
    auto *download = window->findChild<QAction *>(QStringLiteral("m_actionDownload"));
    QTRY_VERIFY_WITH_TIMEOUT(download->isEnabled(), kWaitMs);
    download->trigger();

    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("m_tabWidget"));
    tabs->setCurrentWidget(window->findChild<QWidget *>(QStringLiteral("m_tabSummary")));
    const auto *summary = window->findChild<QTableWidget *>(QStringLiteral("m_tableWidgetTableSummary"));
    QTRY_COMPARE_WITH_TIMEOUT(Cells(*summary).value(QStringLiteral("Number of Records")), QString::number(kReadings),
                              kWaitMs);
    QVERIFY(emulator.Commands().contains(QStringLiteral("0F")));
    QCOMPARE(summary->columnCount(), 2);
    QCOMPARE(summary->horizontalHeaderItem(1)->text(), QStringLiteral("SUM-1"));

    const UserStamp reader = app.CurrentUserStamp();
    const QString c = QStringLiteral(" (°C)");
    const QMap<QString, QString> expected{
        // Device rows.
        {"Product Code", "KQ-CC-S-8-L"},
        {"Firmware / VentraPlus Version", "Tallo Ver_01_50 / VentraPlus:" + ProductTitle::Version()},
        {"Mem. Size", "32K Rec."},
        {"Temperature", "-40/+80" + c},
        {"Battery", "Low"},
        {"Trip # / Time zone", "5 / UTC:-5 DST"},
        {"Description", "Cold room"},
        {"Unit Mode Programmed", "Celsius" + c},
        // Program rows.
        {"Program: Start At:", kStartAt.toString("dd/MM/yyyy hh:mm")},
        {"Program: Start button after:", "-"},
        {"Program: Stop At:", "-"},
        {"Program: Stop after # records:", QString::number(kStopAfterReadings)},
        {"Program: Interval:", "00h05m00s"},
        {"Program: Continuous Logging:", "-"},
        {"Program: Stop button enabled:", "Yes"},
        {"Program: Auto-Restart Enabled", "-"},
        {"Program: Memory Used:", "49%"},
        {"Started Time:", kRecordingStart.toString("dd/MM/yyyy hh:mm:ss")},
        // One channel: the last reading lies (words - 1) intervals on.
        {"Stopped Time:",
         kRecordingStart.addSecs(qint64(kReadings - 1) * kIntervalSeconds).toString("dd/MM/yyyy hh:mm:ss")},
        {"Configured / Downloaded by",
         QStringLiteral("#3:J.Doe / #%1:%2").arg(reader.employeeNumber).arg(reader.shortName)},
        // Alarm levels and delays.
        {"Int. Temp. Alarm HH", "30.0" + c},
        {"Int. Temp. Alarm H", "25.0" + c},
        {"Int. Temp. Alarm L", "2.0" + c},
        {"Int. Temp. Alarm LL", "-5.0" + c},
        {"Int. Temp.Consecutive alarm delay", "3"},
        {"Int. Temp.Total alarm delay", "12"},
        // Time out of range: H counts the HH readings too, L the LL ones.
        {"Int. Temp. out of specification HH", "2h05m00s"},
        {"Int. Temp. out of specification H", "2h55m00s"},
        {"Int. Temp. out of specification L", "0h45m00s"},
        {"Int. Temp. out of specification LL", "0h15m00s"},
        {"Int. Temp. Value Max:", "31.0" + c},
        {"Int. Temp. Value Avg:", "21.5" + c},
        {"Int. Temp. Value Min:", "-6.0" + c},
        // Arrhenius mean at 10,000 K: above the readings' mean of 15.0.
        {"Int. Temp. MKT", "16.4" + c},
        // No humidity or external channel.
        {"Int. Hum. Alarm HH", "-"},
        {"Int. Hum. out of specification HH", "-"},
        {"Int. Hum. Value Max:", "-"},
        {"Int. Hum. MKT", "-"},
        {"Ext. Temp. Alarm LL", "-"},
        {"Ext. Temp.Total alarm delay", "-"},
        {"Ext. Temp. Value Min:", "-"},
        {"Ext. Temp. MKT", "-"},
    };
    const QMap<QString, QString> cells = Cells(*summary);
    QCOMPARE(cells.size(), 63);
    QStringList wrong;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (cells.value(it.key(), QStringLiteral("<no row>")) != it.value())
            wrong << QStringLiteral("%1: \"%2\", expected \"%3\"").arg(it.key(), cells.value(it.key()), it.value());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));

}

QTEST_MAIN(TestSummaryPage)
#include "tst_summarypage.moc"
