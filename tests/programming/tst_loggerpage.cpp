// The Logger page on a window: what it shows of a record in both units,
// thresholds and delays kept to their rules, channels, the password that
// opens a protected logger and no other, the start, stop and interval
// panel, and an emulated logger's configuration on the page.

#include "mainwindow/mainwindow.h"

#include "link/ccomm.h"
#include "mainwindow/timerfixture.h"
#include "programming/loggerpage.h"
#include "useradmin/cuseradmin.h"
#include "platform/serialports.h"
#include "tests/link/linkfixture.h"
#include "tests/support/fastlinktimings.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using timerfixture::TimerFixture;

namespace {

constexpr int kWaitMs = 20000;
constexpr const char *kWarningHead = "Warning!\n\nAlarm thresholds";

// A serial logger of 64 KiB with an internal and an external sensor.
void TwoChannelLogger(LoggerRecord &record)
{
    record.memorySize = 65535;
    record.rangeMin = -40;
    record.rangeMax = 80;
    record.sensorPresence = SensorPresence::kInternal | SensorPresence::kExternal;
    record.flags = ConfigFlag::kIntEnabled | ConfigFlag::kExtEnabled | ConfigFlag::kCelsius | ConfigFlag::kIntHH
                   | ConfigFlag::kIntL | ConfigFlag::kStopAfterReadings | ConfigFlag::kStartAfterDelay;
    record.intHH = 23.5;
    record.intH = 20;
    record.intL = 2;
    record.intLL = -0.04;
    record.extHH = 30;
    record.extH = 25;
    record.extL = 5;
    record.extLL = -0.04;
    record.intConsecutiveDelay = 3;
    record.intTotalDelay = 12;
    record.extConsecutiveDelay = 4;
    record.extTotalDelay = 9;
    record.tripCount = 7;
    record.maxTrips = kUnlimitedTrips;
    record.firmwareText = QStringLiteral("Ver 3.06");
    record.stopAfterReadings = 100;
    record.channelCount = 2;
    record.startAt = QDateTime(QDate(2030, 1, 7), QTime(8, 0));
    record.stopAt = record.startAt.addDays(1);
}

struct Page {
    TimerFixture fixture;
    int row = -1;

    explicit Page(const QByteArray &settings = QByteArray(),
                  const std::function<void(LoggerRecord &)> &setUp = TwoChannelLogger)
    {
        fixture.Start(settings, fixture.DataFolder());
        row = fixture.AddLogger(setUp);
        Show(row);
        fixture.prompts.messages.clear();
    }
    // Selects a logger and refreshes the page as the decoded configuration
    // of a live logger asks for.
    void Show(int shown)
    {
        fixture.Select(shown);
        MainWindow &window = *fixture.window;
        window.UpdateSensorWidgets();
        window.ShowLogger();
        window.UpdateProgramPanel();
        // The tab the rebuild of the views enables for the user's rights.
        auto &tabs = Find<QTabWidget>("m_tabWidget");
        tabs.setTabEnabled(tabs.indexOf(&Find<QWidget>("m_tabLogger")), true);
    }
    template <typename T>
    T &Find(const char *name) const
    {
        T *widget = fixture.window->findChild<T *>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no widget %s", name);
        return *widget;
    }
    QString Text(const char *name) const { return Find<QLineEdit>(name).text(); }
    LoggerRecord Record() const { return fixture.Record(row); }
    // Types into a line edit as a user does and leaves it.
    void Type(const char *name, const QString &text)
    {
        QLineEdit &edit = Find<QLineEdit>(name);
        edit.setText(text);
        emit edit.editingFinished();
    }
    int Warnings() const
    {
        int count = 0;
        for (const QString &text : fixture.prompts.Texts())
            count += text.startsWith(QLatin1String(kWarningHead)) ? 1 : 0;
        return count;
    }
};

} // namespace

class TestLoggerPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void showsRecordInDisplayUnit_data();
    void showsRecordInDisplayUnit();
    void commentTypedIsTheWholeComment();
    void headerRefresh();
    void thresholdsKeptInRangeAndOrder_data();
    void thresholdsKeptInRangeAndOrder();
    void fahrenheitLevelRoundTrip();
    void shownLevelsComeBackThroughAnEdit_data();
    void shownLevelsComeBackThroughAnEdit();
    void delays_data();
    void delays();
    void lastChannelStaysOn();
    void passwordOpensOnlyItsLogger();
    void newPasswordTypedOverTheOneItHolds();
    void lockedPageUnchanged();
    void lockedPageKeepsTypedDescription();
    void intervalClamped_data();
    void intervalClamped();
    void startWaitHeld_data();
    void startWaitHeld();
    void durationChosenFromList();
    void countTyped_data();
    void countTyped();
    void stopFollowsTheCount_data();
    void stopFollowsTheCount();
    void stopChoiceDefaultsAndTrips();
    void memoryBar();
    void pageEditsLandInTheDraft();
    void templateSavedAndLoadedBack_data();
    void templateSavedAndLoadedBack();
    void templateFittedToTheLogger();
    void fahrenheitTemplateReadsBackAsWritten();
    void malformedTemplateChangesNothing_data();
    void malformedTemplateChangesNothing();
    void templateRecordsAChannelOfTheLogger_data();
    void templateRecordsAChannelOfTheLogger();
    void lockHeldUntilUnlockedWithTheRight();
    void otherProductUnlocks();
    void emulatedLoggerOnThePage();
    void pageShowsTheChosenLoggersDraftAtOnce();
};

void TestLoggerPage::showsRecordInDisplayUnit_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("hh");
    QTest::addColumn<QString>("internalLL");
    QTest::addColumn<QString>("externalLL");
    QTest::addColumn<QString>("range");
    QTest::newRow("celsius") << QByteArray("GENERAL_MODE_CELCIUS=1\r\n") << "23.5"
                             << "0.0"
                             << "-0.0"
                             << "-40/+80";
    QTest::newRow("fahrenheit") << QByteArray("GENERAL_MODE_CELCIUS=0\r\n") << "74.3"
                                << "31.9"
                                << "31.9"
                                << "-40/+176";
}

void TestLoggerPage::showsRecordInDisplayUnit()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, hh);
    QFETCH(QString, internalLL);
    QFETCH(QString, externalLL);
    QFETCH(QString, range);
    Page page(settings);
    QCOMPARE(page.Text("m_lineEditLoggerSerial"), timerfixture::kSerial);
    QCOMPARE(page.Find<QLabel>("m_labelFirmwareVersion").text(), QStringLiteral("Ver 3.06"));
    QCOMPARE(page.Text("m_lineEditLoggerMemSize"), QStringLiteral("32K Rec."));
    QCOMPARE(page.Text("m_lineEditLoggerNbTrip"), QStringLiteral("7"));
    QCOMPARE(page.Text("m_lineEditLoggerRange"), range);
    QCOMPARE(page.Text("m_lineEditLoggerHighHigh"), hh);
    QCOMPARE(page.Text("m_lineEditLoggerLowLow"), internalLL);
    QCOMPARE(page.Text("m_lineEditLoggerLowLowExt"), externalLL);
    QCOMPARE(page.Text("m_lineEditLoggerConsecutiveAlarmDelay"), QStringLiteral("3"));
    QCOMPARE(page.Text("m_lineEditLoggerTotalAlarmDelayExt"), QStringLiteral("9"));
    QVERIFY(page.Find<QCheckBox>("m_checkBoxLoggerAlarmHighHigh").isChecked());
    QVERIFY(!page.Find<QCheckBox>("m_checkBoxLoggerAlarmHigh").isChecked());
    QVERIFY(page.Find<QCheckBox>("m_checkBoxLoggerAlarmSensorEnableExtTemp").isChecked());
    QVERIFY(!page.Find<QWidget>("m_tabAlarmIntHum").isEnabled());
    QVERIFY(page.Find<QWidget>("m_tabAlarmExtNtc").isEnabled());
    // Level edits of an enabled threshold are open, the others closed.
    QVERIFY(page.Find<QLineEdit>("m_lineEditLoggerHighHigh").isEnabled());
    QVERIFY(!page.Find<QLineEdit>("m_lineEditLoggerHigh").isEnabled());
    // The prompt is the empty field's placeholder, not its text.
    QCOMPARE(page.Text("m_lineEditComment"), QString());
    QCOMPARE(page.Find<QLineEdit>("m_lineEditComment").placeholderText(), QStringLiteral("Add Comment..."));
}

void TestLoggerPage::commentTypedIsTheWholeComment()
{
    Page page;
    // The field lies on the graph page, which a rebuild of the views enables.
    auto &tabs = page.Find<QTabWidget>("m_tabWidget");
    tabs.setTabEnabled(tabs.indexOf(&page.Find<QWidget>("m_tabGraph")), true);
    QLineEdit &comment = page.Find<QLineEdit>("m_lineEditComment");
    QVERIFY(comment.isEnabled());
    comment.setFocus();
    comment.setCursorPosition(6);
    QTest::keyClicks(&comment, QStringLiteral("Door open"));
    QCOMPARE(comment.text(), QStringLiteral("Door open"));
    const QString typed = page.Record().readings.comment;
    QVERIFY2(typed.startsWith(QStringLiteral("Door open")), qPrintable(typed));
    // Written on the readings: the draft of the next trip still follows
    // the logger's reads.
    QVERIFY(page.Record().draft == LoggerRecord::Draft::AsRead);
    // A record's own comment is shown as it is.
    page.fixture.window->ShowLogger();
    QVERIFY(comment.text().startsWith(QStringLiteral("Door open")));
}

void TestLoggerPage::headerRefresh()
{
    Page page;
    page.fixture.window->ShowLoggerHeader();
    QCOMPARE(page.Text("m_lineEditLoggerMemSize"), QStringLiteral("32k Rec."));
    // A record whose configuration was never read shows empty fields.
    LoggerRecord empty;
    {
        const auto locked = page.fixture.window->App()->loggers.Lock();
        empty.portName = page.Record().portName;
        empty.link = page.Record().link;
        (*locked)[page.row] = empty;
    }
    page.fixture.window->ShowLogger();
    QCOMPARE(page.Text("m_lineEditLoggerMemSize"), QString());
    QCOMPARE(page.Text("m_lineEditLoggerRange"), QString());
    QCOMPARE(page.Text("m_lineEditLoggerHighHigh"), QString());
    page.fixture.window->UpdateProgramPanel();
    QCOMPARE(page.Find<QLabel>("m_labelPrgDuration").text(), QStringLiteral("00h00m00s"));
}

void TestLoggerPage::thresholdsKeptInRangeAndOrder_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("hh");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("l");
    QTest::addColumn<double>("ll");
    QTest::addColumn<int>("warnings");
    QTest::newRow("valid") << "m_lineEditLoggerHigh" << "21" << 23.5 << 21.0 << 2.0 << -5.0 << 0;
    QTest::newRow("HH above the range") << "m_lineEditLoggerHighHigh" << "90" << 80.0 << 20.0 << 2.0 << -5.0 << 1;
    QTest::newRow("H at the top") << "m_lineEditLoggerHigh" << "80" << 80.0 << 79.9 << 2.0 << -5.0 << 1;
    QTest::newRow("L on LL") << "m_lineEditLoggerLow" << "-5" << 23.5 << 20.0 << -4.9 << -5.0 << 1;
    QTest::newRow("LL above HH") << "m_lineEditLoggerLowLow" << "50" << 50.3 << 50.2 << 50.1 << 50.0 << 1;
    QTest::newRow("no number counts as 0") << "m_lineEditLoggerLowLow" << "x" << 23.5 << 20.0 << 2.0 << 0.0 << 0;
    QTest::newRow("HH inf is the top") << "m_lineEditLoggerHighHigh" << "inf" << 80.0 << 20.0 << 2.0 << -5.0 << 1;
    QTest::newRow("HH 1e300 is the top") << "m_lineEditLoggerHighHigh" << "1e300" << 80.0 << 20.0 << 2.0 << -5.0 << 1;
    QTest::newRow("LL -inf is the bottom") << "m_lineEditLoggerLowLow" << "-inf" << 23.5 << 20.0 << 2.0 << -40.0
                                           << 1;
}

void TestLoggerPage::thresholdsKeptInRangeAndOrder()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(double, hh);
    QFETCH(double, h);
    QFETCH(double, l);
    QFETCH(double, ll);
    QFETCH(int, warnings);
    Page page(QByteArray(), [](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.intLL = -5;
    });
    page.Type(edit.toLatin1().constData(), typed);
    const LoggerRecord record = page.Record();
    QCOMPARE(record.intHH, hh);
    QCOMPARE(record.intH, h);
    QCOMPARE(record.intL, l);
    QCOMPARE(record.intLL, ll);
    QCOMPARE(page.Warnings(), warnings);
    QCOMPARE(page.Text("m_lineEditLoggerHighHigh"), QString::number(hh, 'f', 1));
    // The external channel's levels were valid and stay as they were.
    QCOMPARE(record.extHH, 30.0);
}

void TestLoggerPage::fahrenheitLevelRoundTrip()
{
    Page page("GENERAL_MODE_CELCIUS=0\r\n");
    page.Type("m_lineEditLoggerHighHigh", QStringLiteral("77.0"));
    QCOMPARE(page.Record().intHH, 25.0);
    QCOMPARE(page.Text("m_lineEditLoggerHighHigh"), QStringLiteral("77.0"));
    QCOMPARE(page.Warnings(), 0);
}

void TestLoggerPage::shownLevelsComeBackThroughAnEdit_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("rangeMin");
    QTest::addColumn<int>("rangeMax");
    QTest::addColumn<QStringList>("typed"); // HH, H, L, LL
    QTest::addColumn<QStringList>("shown");
    const QByteArray fahrenheit("GENERAL_MODE_CELCIUS=0\r\n");
    const QByteArray celsius("GENERAL_MODE_CELCIUS=1\r\n");
    // All four held at the bottom, -60 °C (-76.0 °F), and pushed a Celsius
    // tenth apart upward.
    QTest::newRow("Fahrenheit below -50 °C") << fahrenheit << -60 << 80
                                             << QStringList{"-2000", "-2000", "-2000", "-2000"}
                                             << QStringList{"-75.5", "-75.6", "-75.8", "-76.0"};
    // Held at a top of -55 °C (-67.0 °F): none shown above it.
    QTest::newRow("Fahrenheit, range top below -50 °C")
        << fahrenheit << -80 << -55 << QStringList{"0", "0", "0", "0"}
        << QStringList{"-67.0", "-67.2", "-67.4", "-67.5"};
    // Fahrenheit tenths a tenth apart come from neighbouring Celsius tenths.
    QTest::newRow("Fahrenheit tenths typed next to each other")
        << fahrenheit << -40 << 80 << QStringList{"77.1", "77.0", "32.1", "32.0"}
        << QStringList{"77.2", "77.0", "32.2", "32.0"};
    // Levels a step apart in hundredths would both show 0.1.
    QTest::newRow("Celsius hundredths") << celsius << -40 << 80 << QStringList{"30", "20", "0.05", "0.05"}
                                        << QStringList{"30.0", "20.0", "0.2", "0.1"};
    QTest::newRow("Celsius hundredths below a tenth")
        << celsius << -40 << 80 << QStringList{"0.34", "0.25", "0.15", "0.04"}
        << QStringList{"0.4", "0.3", "0.2", "0.0"};
}

// What the page shows for typed levels is what another edit of any of them
// gives back: the same texts, the same stored levels, no new warning.
void TestLoggerPage::shownLevelsComeBackThroughAnEdit()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, rangeMin);
    QFETCH(int, rangeMax);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, shown);
    Page page(settings, [=](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.rangeMin = rangeMin;
        record.rangeMax = rangeMax;
    });
    const char *const edits[] = {"m_lineEditLoggerHighHigh", "m_lineEditLoggerHigh", "m_lineEditLoggerLow",
                                 "m_lineEditLoggerLowLow"};
    const auto texts = [&] {
        QStringList now;
        for (const char *edit : edits)
            now << page.Text(edit);
        return now;
    };
    for (int i = 1; i < 4; ++i)
        page.Find<QLineEdit>(edits[i]).setText(typed.at(i));
    page.Type(edits[0], typed.at(0));
    QCOMPARE(texts(), shown);

    const LoggerRecord first = page.Record();
    const int warnings = page.Warnings();
    for (const char *edit : edits) {
        emit page.Find<QLineEdit>(edit).editingFinished();
        QCOMPARE(texts(), shown);
    }
    const LoggerRecord again = page.Record();
    QCOMPARE(again.intHH, first.intHH);
    QCOMPARE(again.intH, first.intH);
    QCOMPARE(again.intL, first.intL);
    QCOMPARE(again.intLL, first.intLL);
    QCOMPARE(page.Warnings(), warnings);
}

void TestLoggerPage::delays_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("consecutive");
    QTest::addColumn<int>("total");
    QTest::newRow("consecutive above 254") << "m_lineEditLoggerConsecutiveAlarmDelay" << "300" << 254 << 254;
    QTest::newRow("consecutive raises the total") << "m_lineEditLoggerConsecutiveAlarmDelay" << "20" << 20 << 20;
    QTest::newRow("consecutive below the total") << "m_lineEditLoggerConsecutiveAlarmDelay" << "5" << 5 << 12;
    QTest::newRow("cleared is 1") << "m_lineEditLoggerConsecutiveAlarmDelay" << "" << 1 << 12;
    QTest::newRow("negative is 1") << "m_lineEditLoggerConsecutiveAlarmDelay" << "-7" << 1 << 12;
    QTest::newRow("total below the consecutive") << "m_lineEditLoggerTotalAlarmDelay" << "2" << 3 << 3;
    QTest::newRow("total above 254") << "m_lineEditLoggerTotalAlarmDelay" << "999" << 3 << 254;
}

void TestLoggerPage::delays()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(int, consecutive);
    QFETCH(int, total);
    Page page;
    page.Type(edit.toLatin1().constData(), typed);
    QCOMPARE(int(page.Record().intConsecutiveDelay), consecutive);
    QCOMPARE(int(page.Record().intTotalDelay), total);
    QCOMPARE(page.Text("m_lineEditLoggerConsecutiveAlarmDelay"), QString::number(consecutive));
    QCOMPARE(page.Text("m_lineEditLoggerTotalAlarmDelay"), QString::number(total));
}

void TestLoggerPage::lastChannelStaysOn()
{
    Page page;
    QCheckBox &internal = page.Find<QCheckBox>("m_checkBoxLoggerAlarmSensorEnableIntTemp");
    QCheckBox &external = page.Find<QCheckBox>("m_checkBoxLoggerAlarmSensorEnableExtTemp");
    external.click();
    QVERIFY(!(page.Record().flags & ConfigFlag::kExtEnabled));
    QCOMPARE(page.Record().EnabledChannels(), 1);
    internal.click();
    QVERIFY(page.Record().flags & ConfigFlag::kIntEnabled);
    QVERIFY(internal.isChecked());
    // The external channel's alarm boxes went off with it.
    QVERIFY(!page.Find<QCheckBox>("m_checkBoxLoggerAlarmHighHighExt").isEnabled());
}

void TestLoggerPage::passwordOpensOnlyItsLogger()
{
    Page page(QByteArray(), [](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.held.passwordWord = 4321;
    });
    const int other = page.fixture.AddLogger([](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.held.passwordWord = 4321;
    });
    page.Show(page.row);
    QWidget &alarms = page.Find<QWidget>("m_tabWidgetAlarm");
    QWidget &program = page.Find<QWidget>("m_groupBoxProgram");
    QLineEdit &password = page.Find<QLineEdit>("m_lineEditLoggerPassword");
    QVERIFY(!alarms.isEnabled());
    QVERIFY(!program.isEnabled());
    QVERIFY(password.isEnabled());
    QVERIFY(!page.Find<QCheckBox>("m_checkBoxLoggerAllowRead").isEnabled());

    password.setText(QStringLiteral("1111"));
    QVERIFY(!alarms.isEnabled());
    password.setText(QStringLiteral("4321"));
    QVERIFY(alarms.isEnabled());
    QVERIFY(program.isEnabled());
    QVERIFY(page.Find<QCheckBox>("m_checkBoxLoggerAllowWrite").isEnabled());
    // The password typed is the draft's, which Program writes.
    QCOMPARE(page.Record().passwordWord, 4321u);

    // The other logger shares the password but was not opened by it.
    page.Show(other);
    QVERIFY(!alarms.isEnabled());
    QCOMPARE(password.text(), QString());
    page.Show(page.row);
    QVERIFY(alarms.isEnabled());
    QCOMPARE(password.text(), QStringLiteral("4321"));
}

// The logger holds the password its draft holds, and no other was typed
// for it: this program wrote it (a programming verified, or stopped after
// the write and the logger put back). A new password typed over it, key by
// key, is the draft's, and the page stays open at every key.
void TestLoggerPage::newPasswordTypedOverTheOneItHolds()
{
    Page page(QByteArray(), [](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.held.passwordWord = record.passwordWord = 4321;
    });
    QWidget &alarms = page.Find<QWidget>("m_tabWidgetAlarm");
    QWidget &program = page.Find<QWidget>("m_groupBoxProgram");
    QLineEdit &password = page.Find<QLineEdit>("m_lineEditLoggerPassword");
    QVERIFY(alarms.isEnabled());
    password.selectAll();
    for (const char digit : {'5', '6', '7', '8'}) {
        QTest::keyClick(&password, digit);
        QVERIFY(alarms.isEnabled());
        QVERIFY(program.isEnabled());
    }
    QCOMPARE(page.Record().passwordWord, 5678u);
    QCOMPARE(page.Record().draft, LoggerRecord::Draft::Edited);
}

void TestLoggerPage::lockedPageUnchanged()
{
    Page page;
    page.fixture.window->m_pageLocked = true;
    {
        const auto locked = page.fixture.window->App()->loggers.Lock();
        LoggerRecord &record = (*locked)[page.row];
        record.intHH = 11;
        record.tripCount = 8;
        record.intervalSeconds = 900;
    }
    page.fixture.window->ShowLogger();
    page.fixture.window->UpdateProgramPanel();
    QCOMPARE(page.Text("m_lineEditLoggerHighHigh"), QStringLiteral("23.5"));
    QCOMPARE(page.Find<QDateTimeEdit>("m_dateTimeEditPrgInterval").time(), QTime(0, 1));
    // The header follows the logger whatever the lock.
    page.fixture.window->ShowLoggerHeader();
    QCOMPARE(page.Text("m_lineEditLoggerNbTrip"), QStringLiteral("8"));
    page.fixture.window->m_pageLocked = false;
}

void TestLoggerPage::lockedPageKeepsTypedDescription()
{
    // Description not locked: it stays editable on the locked page.
    Page page(QByteArray(), [](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.description = QStringLiteral("Stored run");
        record.held.description = record.description;
    });
    MainWindow &window = *page.fixture.window;
    QLineEdit &description = page.Find<QLineEdit>("m_lineEditLoggerDescription");
    description.setText(QStringLiteral("Typed before the lock"));
    window.on_m_actionLock_triggered();
    QVERIFY(window.m_pageLocked);
    QCOMPARE(description.text(), QStringLiteral("Typed before the lock"));
    QVERIFY(!description.isReadOnly());
    description.setText(QStringLiteral("Typed on the locked page"));
    window.ShowLogger();
    QCOMPARE(description.text(), QStringLiteral("Typed on the locked page"));
    // Typed for this logger, into its draft: a read of the logger keeps it,
    // rather than bring back the description the logger holds.
    QCOMPARE(page.Record().description, QStringLiteral("Typed on the locked page"));
    page.fixture.window->App()->loggers.Edit(page.row,
                                             [](LoggerRecord &record) { record.TakeRead(record.held, false); });
    window.ShowLoggerHeader();
    QCOMPARE(description.text(), QStringLiteral("Typed on the locked page"));
}

void TestLoggerPage::intervalClamped_data()
{
    QTest::addColumn<QTime>("typed");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QTime>("shown");
    QTest::newRow("zero") << QTime(0, 0) << 5 << QTime(0, 0, 5);
    QTest::newRow("four seconds") << QTime(0, 0, 4) << 5 << QTime(0, 0, 5);
    QTest::newRow("ten minutes") << QTime(0, 10) << 600 << QTime(0, 10);
    QTest::newRow("twelve hours") << QTime(12, 0) << 43199 << QTime(11, 59, 59);
}

void TestLoggerPage::intervalClamped()
{
    QFETCH(QTime, typed);
    QFETCH(int, seconds);
    QFETCH(QTime, shown);
    Page page;
    QDateTimeEdit &interval = page.Find<QDateTimeEdit>("m_dateTimeEditPrgInterval");
    page.Find<QComboBox>("m_comboBoxPrgDuration").setCurrentIndex(2);
    interval.setTime(typed);
    QCOMPARE(page.Record().intervalSeconds, seconds);
    QCOMPARE(interval.time(), shown);
    QCOMPARE(page.Find<QComboBox>("m_comboBoxPrgDuration").currentIndex(), 0);
}

void TestLoggerPage::startWaitHeld_data()
{
    QTest::addColumn<bool>("usb");
    QTest::addColumn<int>("typedDays");
    QTest::addColumn<QDateTime>("held");
    const QDateTime longestSerial(QDate(2045, 1, 1), QTime(12, 15));
    QTest::newRow("serial 60 days") << false << 60 << longestSerial;
    QTest::newRow("serial 45 days") << false << 45 << QDateTime(QDate(2045, 1, 1), QTime(0, 0));
    QTest::newRow("usb 25 days") << true << 25 << QDateTime(QDate(2022, 1, 1), QTime(0, 0));
}

void TestLoggerPage::startWaitHeld()
{
    QFETCH(bool, usb);
    QFETCH(int, typedDays);
    QFETCH(QDateTime, held);
    Page page(QByteArray(), [usb](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.rawImageFile = usb;
    });
    QDateTimeEdit &wait = page.Find<QDateTimeEdit>("m_dateTimeEditPrgStartWait");
    const QDateTime typed(QDate(2000 + typedDays, 1, 1), QTime(0, 0));
    wait.setDateTime(typed);
    emit wait.editingFinished();
    QCOMPARE(wait.dateTime(), held);
    QCOMPARE(page.Record().startWait, held);
    if (usb)
        return;

    // Typed and programmed at once: the press holds the field first, so
    // the logger gets the wait the page shows.
    wait.setDateTime(typed);
    page.fixture.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    page.fixture.prompts.answers = {QMessageBox::Ok};
    page.fixture.window->on_m_actionProgram_triggered();
    QCOMPARE(wait.dateTime(), held);
    QCOMPARE(int(page.Record().startDelayMinutes), typedDays == 60 ? 65535 : 45 * 1440);
}

void TestLoggerPage::durationChosenFromList()
{
    Page page(QByteArray(), [](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.memorySize = 65536;
        record.intervalSeconds = 600;
        record.flags &= ~ConfigFlag::kExtEnabled;
        record.channelCount = 1;
    });
    page.Find<QComboBox>("m_comboBoxPrgDuration").setCurrentIndex(3);
    const LoggerRecord record = page.Record();
    QCOMPARE(record.intervalSeconds, 9);
    QCOMPARE(record.stopAfterReadings, 28801u);
    QCOMPARE(page.Find<QLabel>("m_labelPrgDuration").text(), QStringLiteral("3d 00h00m09s"));
    QCOMPARE(page.Text("m_lineEditPrgStopReading"), QStringLiteral("28801"));

    // Two channels: the stop the page shows lies the shown duration after
    // the start, not twice as far.
    page.Find<QCheckBox>("m_checkBoxLoggerAlarmSensorEnableExtTemp").click();
    page.Find<QComboBox>("m_comboBoxPrgDuration").setCurrentIndex(0);
    page.Find<QComboBox>("m_comboBoxPrgDuration").setCurrentIndex(3);
    const LoggerRecord two = page.Record();
    QCOMPARE(page.Find<QLabel>("m_labelPrgDuration").text(), QStringLiteral("3d 00h00m16s"));
    QCOMPARE(two.startAt.secsTo(two.stopAt), qint64(259216));
}

void TestLoggerPage::countTyped_data()
{
    QTest::addColumn<bool>("usb");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<quint32>("count");
    QTest::newRow("plain") << false << "500" << 500u;
    QTest::newRow("zero is one") << false << "0" << 1u;
    QTest::newRow("above the memory") << false << "99999" << 32384u;
    QTest::newRow("negative is the memory") << false << "-1" << 32384u;
    QTest::newRow("max serial") << false << "max" << 32384u;
    QTest::newRow("max usb") << true << "max" << 32768u;
}

void TestLoggerPage::countTyped()
{
    QFETCH(bool, usb);
    QFETCH(QString, typed);
    QFETCH(quint32, count);
    Page page(QByteArray(), [usb](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.memorySize = 65536;
        record.rawImageFile = usb;
    });
    if (typed == QLatin1String("max"))
        page.Find<QPushButton>("m_pushButtonPrgStopAfterMax").click();
    else
        page.Find<QLineEdit>("m_lineEditPrgStopReading").setText(typed);
    QCOMPARE(page.Record().stopAfterReadings, count);
    QCOMPARE(page.Text("m_lineEditPrgStopReading"), QString::number(count));
}

void TestLoggerPage::stopFollowsTheCount_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("start moved") << "start";
    QTest::newRow("start moved, User Defined chosen") << "start, no duration";
    QTest::newRow("interval") << "interval";
    QTest::newRow("count") << "count";
    QTest::newRow("channel") << "channel";
}

// A logger that stops after a count stops where the count ends: the Stop At
// the tab shows, the draft and a template saved from the tab follow every
// change of the start, the interval, the count and the channels at once.
void TestLoggerPage::stopFollowsTheCount()
{
    QFETCH(QString, change);
    Page page(QByteArray(), [](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.flags |= ConfigFlag::kStartAtTime;
        record.stopAt = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    });
    QComboBox &duration = page.Find<QComboBox>("m_comboBoxPrgDuration");
    if (change.endsWith(QLatin1String("no duration"))) {
        duration.setCurrentIndex(2);
        duration.setCurrentIndex(0);
    }
    QDateTime start = page.Record().startAt;
    if (change.startsWith(QLatin1String("start"))) {
        start = start.addSecs(3600);
        page.Find<QDateTimeEdit>("m_dateTimeEditPrgStartAt").setDateTime(start);
    } else if (change == QLatin1String("interval")) {
        page.Find<QDateTimeEdit>("m_dateTimeEditPrgInterval").setTime(QTime(0, 5));
    } else if (change == QLatin1String("count")) {
        page.Find<QLineEdit>("m_lineEditPrgStopReading").setText(QStringLiteral("500"));
    } else {
        page.Find<QCheckBox>("m_checkBoxLoggerAlarmSensorEnableExtTemp").click();
    }

    const LoggerRecord record = page.Record();
    QCOMPARE(record.startAt, start);
    const QDateTime stop =
        start.addSecs(qint64(record.intervalSeconds) * record.stopAfterReadings / record.EnabledChannels());
    QCOMPARE(page.Find<QDateTimeEdit>("m_dateTimeEditPrgStopAt").dateTime(), stop);
    QCOMPARE(record.stopAt, stop);
    const QString path = page.fixture.folder.Path(QStringLiteral("trip"));
    page.fixture.prompts.saveAnswer = path;
    page.fixture.window->on_m_actionSaveProgramTemplate_triggered();
    const QByteArray saved = page.fixture.folder.ReadFile(QStringLiteral("trip.xtp"));
    QVERIFY2(saved.contains("\r\nPRG_STOP_DATE=" + stop.toString(QStringLiteral("yyyy/MM/dd hh:mm")).toLatin1() + "\r"),
             saved.constData());
}

void TestLoggerPage::stopChoiceDefaultsAndTrips()
{
    Page page(QByteArray(), [](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.flags &= ~ConfigFlag::kStopAfterReadings;
        record.flags |= ConfigFlag::kStopByButton | ConfigFlag::kAutoRestart;
        record.maxTrips = 1;
    });
    // No stop choice in the record: stop after a count.
    QVERIFY(page.Find<QRadioButton>("m_radioButtonPrgStopReading").isChecked());
    QVERIFY(page.Record().flags & ConfigFlag::kStopAfterReadings);
    QRadioButton &restart = page.Find<QRadioButton>("m_radioButtonPrgAutoRestartEnable");
    QVERIFY(!restart.isChecked());
    QVERIFY(!restart.isEnabled());
    QVERIFY(!page.Find<QRadioButton>("m_radioButtonPrgStopContinue").isEnabled());

    // Unchecking the only start choice leaves it checked.
    QRadioButton &wait = page.Find<QRadioButton>("m_radioButtonPrgStartWait");
    wait.click();
    QVERIFY(wait.isChecked());
    QVERIFY(page.Record().flags & ConfigFlag::kStartAfterDelay);
}

void TestLoggerPage::memoryBar()
{
    Page page(QByteArray(), [](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.memorySize = 65536;
        record.statusWord = LoggerStatus::kMemoryWrapped;
    });
    QProgressBar &bar = page.Find<QProgressBar>("m_progressBarMem");
    QCOMPARE(bar.maximum(), 32384);
    QCOMPARE(bar.value(), bar.maximum());
    QCOMPARE(bar.text(), QStringLiteral("Roll over 100%"));
}

void TestLoggerPage::pageEditsLandInTheDraft()
{
    Page page("GENERAL_MODE_CELCIUS=0\r\n");
    QLineEdit &highHigh = page.Find<QLineEdit>("m_lineEditLoggerHighHigh");
    highHigh.setText(QStringLiteral("86.0"));
    emit highHigh.editingFinished();
    page.Find<QLineEdit>("m_lineEditLoggerDescription").setText(QStringLiteral("Truck 9"));
    QCheckBox &showTemp = page.Find<QCheckBox>("m_checkBoxLoggerShowTemp");
    if (!showTemp.isChecked())
        showTemp.click();
    // What is typed is the draft a programming writes.
    const LoggerRecord record = page.Record();
    QCOMPARE(record.draft, LoggerRecord::Draft::Edited);
    QCOMPARE(record.intHH, 30.0);
    QCOMPARE(record.description, QStringLiteral("Truck 9"));
    QVERIFY(record.flags & ConfigFlag::kShowTemperature);
    QVERIFY(record.flags & ConfigFlag::kStartAfterDelay);
    QCOMPARE(record.intervalSeconds, 60);
}

void TestLoggerPage::templateSavedAndLoadedBack_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("celsius");
    QTest::newRow("celsius") << QByteArray("GENERAL_MODE_CELCIUS=1\r\n") << "5.5" << QByteArray("ALARM_LOW=5.5")
                             << 5.5;
    QTest::newRow("fahrenheit") << QByteArray("GENERAL_MODE_CELCIUS=0\r\n") << "41.0" << QByteArray("ALARM_LOW=41")
                                << 5.0;
}

void TestLoggerPage::templateSavedAndLoadedBack()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, typed);
    QFETCH(QByteArray, line);
    QFETCH(double, celsius);
    Page page(settings);
    MainWindow &window = *page.fixture.window;
    page.Type("m_lineEditLoggerLow", typed);
    page.Type("m_lineEditLoggerTotalAlarmDelayExt", QStringLiteral("17"));
    page.Find<QLineEdit>("m_lineEditLoggerDescription").setText(QStringLiteral("Frozen fish"));
    const QString path = page.fixture.folder.Path(QStringLiteral("trip"));
    page.fixture.prompts.saveAnswer = path;
    window.on_m_actionSaveProgramTemplate_triggered();
    const QByteArray file = page.fixture.folder.ReadFile(QStringLiteral("trip.xtp"));
    QVERIFY(file.contains(line));
    QVERIFY(file.contains("TOTAL_ALARM_DELAY_EXT=17"));

    // Another configuration on the page, then the template back.
    page.Type("m_lineEditLoggerLow", QStringLiteral("10.0"));
    page.Type("m_lineEditLoggerTotalAlarmDelayExt", QStringLiteral("40"));
    page.fixture.prompts.openAnswer = QStringList{path + QStringLiteral(".xtp")};
    page.fixture.prompts.messages.clear();
    window.on_m_actionLoadTemplateProgram_triggered();
    QVERIFY(window.m_pageLocked);
    QCOMPARE(page.Record().intL, celsius);
    QCOMPARE(int(page.Record().extTotalDelay), 17);
    QCOMPARE(page.Record().description, QStringLiteral("Frozen fish"));
    QCOMPARE(page.Text("m_lineEditLoggerLow"), typed);
    QCOMPARE(page.Text("m_lineEditLoggerTotalAlarmDelayExt"), QStringLiteral("17"));
    // The lock belongs to this logger's product: the check passes.
    QVERIFY(window.CheckTemplateCompatible());
    QCOMPARE(page.fixture.prompts.Texts(), QStringList());
}

void TestLoggerPage::templateFittedToTheLogger()
{
    Page page;
    const QString path = page.fixture.folder.Path(QStringLiteral("wide.xtp"));
    page.fixture.folder.WriteFile(QStringLiteral("wide.xtp"),
                                  "[TEMPLATE]\r\nPRODUCTION_CODE=OTHER\r\nMODE=81000FFF\r\nALARM_HIGH_HIGH=120\r\n"
                                  "ALARM_HIGH=30\r\nALARM_LOW=10\r\nALARM_LOW_LOW=10\r\nCONS_ALARM_DELAY=300\r\n"
                                  "TOTAL_ALARM_DELAY=2\r\nPRG_INTERVAL=2\r\nPRG_STOP_AFTER_NB_READING=99999\r\n"
                                  "PRG_START_DELAY=60-00:00\r\n");
    page.fixture.prompts.openAnswer = QStringList{path};
    page.fixture.window->on_m_actionLoadTemplateProgram_triggered();
    const LoggerRecord record = page.Record();
    QCOMPARE(record.intHH, 80.0);
    QCOMPARE(record.intL, 10.1);
    QCOMPARE(record.intLL, 10.0);
    QCOMPARE(int(record.intConsecutiveDelay), 254);
    QCOMPARE(int(record.intTotalDelay), 254);
    QCOMPARE(record.intervalSeconds, 5);
    QCOMPARE(record.stopAfterReadings, 32383u);
    // 60 days is more than the logger's 16 bits of minutes hold.
    QCOMPARE(int(record.startDelayMinutes), 65535);
    QCOMPARE(page.Find<QDateTimeEdit>("m_dateTimeEditPrgStartWait").dateTime(),
             QDateTime(QDate(2045, 1, 1), QTime(12, 15)));
    // Only the choices a template carries: not the programming mark, not
    // bit 31.
    QVERIFY(!(record.flags & ConfigFlag::kProgrammed));
    QVERIFY(!(record.flags & 0x80000000u));
    QVERIFY(record.flags & ConfigFlag::kIntEnabled);
    QCOMPARE(page.Warnings(), 1);
    // The product code of the file does not bind the lock.
    QCOMPARE(page.fixture.window->LoggerTab().LockedProductCode(), page.Record().productCode);
}

void TestLoggerPage::fahrenheitTemplateReadsBackAsWritten()
{
    // Below -50 °C: a level typed at the bottom of the range keeps its
    // tenth, typed and saved and loaded back.
    Page page("GENERAL_MODE_CELCIUS=0\r\n", [](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.rangeMin = -100;
    });
    MainWindow &window = *page.fixture.window;
    page.Type("m_lineEditLoggerLowLow", QStringLiteral("-148.0"));
    QCOMPARE(page.Text("m_lineEditLoggerLowLow"), QStringLiteral("-148.0"));
    const QString path = page.fixture.folder.Path(QStringLiteral("cold.xtp"));
    page.fixture.prompts.saveAnswer = path;
    window.on_m_actionSaveProgramTemplate_triggered();
    QVERIFY(page.fixture.folder.ReadFile(QStringLiteral("cold.xtp")).contains("ALARM_LOW_LOW=-148\r"));
    page.fixture.prompts.openAnswer = QStringList{path};
    window.on_m_actionLoadTemplateProgram_triggered();
    QVERIFY(window.m_pageLocked);
    QCOMPARE(page.Text("m_lineEditLoggerLowLow"), QStringLiteral("-148.0"));
    QCOMPARE(page.Warnings(), 0);
}

void TestLoggerPage::malformedTemplateChangesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("no header") << QByteArray("ALARM_HIGH=5\r\n");
    QTest::newRow("mode no number") << QByteArray("[TEMPLATE]\r\nALARM_HIGH=5\r\nMODE=xyz\r\n");
    QTest::newRow("delay beyond 16 bits") << QByteArray("[TEMPLATE]\r\nALARM_HIGH=5\r\nCONS_ALARM_DELAY=70000\r\n");
    QTest::newRow("level no number") << QByteArray("[TEMPLATE]\r\nALARM_HIGH=abc\r\n");
    QTest::newRow("date not a date") << QByteArray("[TEMPLATE]\r\nALARM_HIGH=5\r\nPRG_START_DATE=soon\r\n");
    // A logger records at least one channel; the page never saves a
    // template that records none.
    QTest::newRow("mode records no channel") << QByteArray("[TEMPLATE]\r\nALARM_HIGH=5\r\nMODE=00000250\r\n");
    QTest::newRow("no mode") << QByteArray("[TEMPLATE]\r\nALARM_HIGH=5\r\n");
    QTest::newRow("no file") << QByteArray();
}

void TestLoggerPage::malformedTemplateChangesNothing()
{
    QFETCH(QByteArray, text);
    Page page;
    const QString path = page.fixture.folder.Path(QStringLiteral("bad.xtp"));
    if (!text.isNull())
        page.fixture.folder.WriteFile(QStringLiteral("bad.xtp"), text);
    page.fixture.prompts.openAnswer = QStringList{path};
    page.fixture.window->on_m_actionLoadTemplateProgram_triggered();
    QCOMPARE(page.fixture.prompts.messages.size(), 1);
    QVERIFY(page.fixture.prompts.messages.first().text.contains(QLatin1String("template")));
    QCOMPARE(page.Record().intH, 20.0);
    QVERIFY(!page.fixture.window->m_pageLocked);
    QVERIFY(!page.fixture.window->m_checkTemplate);
}

void TestLoggerPage::templateRecordsAChannelOfTheLogger_data()
{
    // The page's logger has the internal and the external channel, no
    // humidity sensor.
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<bool>("applied");
    QTest::newRow("humidity only") << QByteArray("04000250") << false;
    QTest::newRow("external only") << QByteArray("02000250") << true;
    QTest::newRow("humidity and internal") << QByteArray("05000250") << true;
}

// A template that would have the logger record only channels it lacks is
// refused as one that records none: nothing changes, nothing is locked.
void TestLoggerPage::templateRecordsAChannelOfTheLogger()
{
    QFETCH(QByteArray, mode);
    QFETCH(bool, applied);
    Page page;
    const QString path = page.fixture.folder.Path(QStringLiteral("channels.xtp"));
    page.fixture.folder.WriteFile(QStringLiteral("channels.xtp"),
                                  "[TEMPLATE]\r\nMODE=" + mode
                                      + "\r\nALARM_HIGH_HIGH=8\r\nALARM_HIGH=5\r\nALARM_LOW=1\r\n"
                                        "ALARM_HIGH_HIGH_EXT=8\r\nALARM_HIGH_EXT=5\r\nALARM_LOW_EXT=1\r\n");
    page.fixture.prompts.openAnswer = QStringList{path};
    page.fixture.window->on_m_actionLoadTemplateProgram_triggered();
    QCOMPARE(page.fixture.window->m_pageLocked, applied);
    if (applied) {
        QCOMPARE(page.fixture.prompts.Texts(), QStringList());
        QCOMPARE(page.Record().intH, 5.0);
        return;
    }
    QCOMPARE(page.fixture.prompts.messages.size(), 1);
    QVERIFY(page.fixture.prompts.messages.first().text.contains(QLatin1String("not a valid template file")));
    QCOMPARE(page.Record().intH, 20.0);
    QVERIFY(page.Record().flags & ConfigFlag::kIntEnabled);
}

void TestLoggerPage::lockHeldUntilUnlockedWithTheRight()
{
    Page page;
    MainWindow &window = *page.fixture.window;
    CUserAdmin &users = *window.App()->userAdmin;
    const int admin = users.currentUser();
    window.on_m_actionLock_triggered();
    QVERIFY(window.m_pageLocked);
    QVERIFY(page.Find<QLineEdit>("m_lineEditLoggerHighHigh").isReadOnly());
    QVERIFY(!page.Find<QCheckBox>("m_checkBoxLoggerAlarmHighHigh").isEnabled());
    QVERIFY(!page.Find<QRadioButton>("m_radioButtonPrgStartWait").isEnabled());
    QVERIFY(page.Find<QDateTimeEdit>("m_dateTimeEditPrgInterval").isReadOnly());

    // A selection shows the other logger's header, the page keeps its
    // configuration.
    const int other = page.fixture.AddLogger([](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.serialNumber = QStringLiteral("SN-99");
        record.intHH = 11;
        record.tripCount = 3;
    });
    page.Show(other);
    QCOMPARE(page.Text("m_lineEditLoggerNbTrip"), QStringLiteral("3"));
    QCOMPARE(page.Text("m_lineEditLoggerHighHigh"), QStringLiteral("23.5"));

    // Without the right the lock holds.
    users.SetCurrentUser(-1);
    window.on_m_actionLock_triggered();
    QVERIFY(window.m_pageLocked);
    users.SetCurrentUser(admin);
    window.on_m_actionLock_triggered();
    QVERIFY(!window.m_pageLocked);
    QVERIFY(!page.Find<QLineEdit>("m_lineEditLoggerHighHigh").isReadOnly());
    QCOMPARE(page.Text("m_lineEditLoggerHighHigh"), QStringLiteral("11.0"));
}

void TestLoggerPage::otherProductUnlocks()
{
    Page page;
    MainWindow &window = *page.fixture.window;
    window.on_m_actionLock_triggered();
    const int other = page.fixture.AddLogger([](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.productCode = QStringLiteral("KQ-OTHER");
    });
    page.Show(other);
    const int queued = page.fixture.Frames(other).size();
    QVERIFY(!window.CheckTemplateCompatible());
    QVERIFY(!window.m_pageLocked);
    QCOMPARE(page.fixture.prompts.messages.size(), 1);
    QVERIFY(page.fixture.prompts.messages.first().text.contains(QLatin1String("KQ-OTHER")));
    QVERIFY(!page.Find<QAction>("m_actionProgram").isEnabled());
    // The logger is read again: wake, then the configuration.
    QCOMPARE(page.fixture.Frames(other).mid(queued).last(), CComm::CommandFrame(CComm::kCmdEnd));
}

void TestLoggerPage::pageShowsTheChosenLoggersDraftAtOnce()
{
    // Choosing a row shows that row's draft at once, and the page takes
    // edits into it: the read of its configuration the choice makes, which
    // lands afterwards, leaves what was typed; the logger shown before gets
    // nothing of it.
    Page page;
    const char *const editable[] = {"m_tabWidgetAlarm", "m_groupBoxProgram", "m_lineEditLoggerDescription"};
    // A logger read before, never downloaded.
    const int second = page.fixture.AddLogger([](LoggerRecord &record) {
        TwoChannelLogger(record);
        record.description = QStringLiteral("Second");
        record.intHH = 40;
        record.configReads = 1;
    });
    page.fixture.Select(second);
    QCOMPARE(page.Text("m_lineEditLoggerDescription"), QStringLiteral("Second"));
    QCOMPARE(page.Text("m_lineEditLoggerHighHigh"), QStringLiteral("40.0"));
    for (const char *name : editable)
        QVERIFY2(page.Find<QWidget>(name).isEnabled(), name);

    page.Find<QLineEdit>("m_lineEditLoggerDescription").setText(QStringLiteral("Typed for the second"));
    page.fixture.ReadConfiguration(second, timerfixture::kSerial.toLatin1());
    page.fixture.window->App()->Timer();
    QCOMPARE(page.fixture.Record(second).description, QStringLiteral("Typed for the second"));
    QCOMPARE(page.Text("m_lineEditLoggerDescription"), QStringLiteral("Typed for the second"));
    QVERIFY(page.Record().description.isEmpty());
}

void TestLoggerPage::emulatedLoggerOnThePage()
{
    LoggerEmulator emulator(QStringLiteral(VP_TOOLS_DIR "/loggeremu/loggeremu.py"));
    ImageParams params;
    params.serial = "SN-5150";
    params.flags = 0x1000000 | 0x40 | 0x1 | 0x100 | 0x200;
    QByteArray image = NewLayoutImage(params);
    // Levels in hundredths and delays, little-endian as the logger keeps
    // its numeric head.
    PutLittle(image, 64, 2350, 2);
    PutLittle(image, 66, 2000, 2);
    PutLittle(image, 68, 200, 2);
    PutLittle(image, 70, quint16(-500), 2);
    PutLittle(image, 72, 6, 2);
    PutLittle(image, 74, 30, 2);
    const QString port = emulator.Start({"--firmware", "306", "--image", emulator.WriteFile("image.in", image)});
    QVERIFY(!port.isEmpty());
    qputenv(SerialPorts::kExtraPortsVariable, QFile::encodeName(port));

    ControllerFolder folder;
    ScriptedPrompts prompts;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.dir.path());
    folder.WriteFile(QStringLiteral("kVox.ini"), "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\n"
                                                 "GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\nGENERAL_MODE_CELCIUS=0\r\n");
    prompts.login.AdminFirstLogin();
    MainWindow::Options options;
    options.app = folder.Options(false, [] {
        return SerialPorts::Merge({}, qEnvironmentVariable(SerialPorts::kExtraPortsVariable),
                                  [](const QString &path) { return QFile::exists(path); });
    });
    options.prompts = &prompts;
    options.showHomePage = [](QWidget *, const QUrl &) {};
    auto owned = std::make_unique<MainWindow>(options);
    MainWindow &window = *owned;
    const auto text = [&](const char *name) { return window.findChild<QLineEdit *>(QLatin1String(name))->text(); };

    QTRY_COMPARE_WITH_TIMEOUT(text("m_lineEditLoggerSerial"), QStringLiteral("SN-5150"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(text("m_lineEditLoggerHighHigh"), QStringLiteral("74.3"), kWaitMs);
    QCOMPARE(text("m_lineEditLoggerProduct"), QStringLiteral("KQ-CC-S-8-L"));
    QCOMPARE(text("m_lineEditLoggerRange"), QStringLiteral("-40/+176"));
    QCOMPARE(text("m_lineEditLoggerLowLow"), QStringLiteral("23.0"));
    QCOMPARE(text("m_lineEditLoggerConsecutiveAlarmDelay"), QStringLiteral("6"));
    QCOMPARE(text("m_lineEditLoggerTotalAlarmDelay"), QStringLiteral("30"));
    QCOMPARE(text("m_lineEditLoggerNbTrip"), QStringLiteral("5"));
    // A logger without a password may be configured as soon as it is read,
    // without a download first.
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("m_tabWidget"));
    QVERIFY(tabs->isTabEnabled(tabs->indexOf(window.findChild<QWidget *>(QStringLiteral("m_tabLogger")))));
    QVERIFY(window.findChild<QWidget *>(QStringLiteral("m_groupBoxProgram"))->isEnabled());

    // The same logger in Celsius, after the settings change.
    window.App()->settings.celsius = 1;
    window.ShowLogger();
    QCOMPARE(text("m_lineEditLoggerHighHigh"), QStringLiteral("23.5"));
    QCOMPARE(text("m_lineEditLoggerLowLow"), QStringLiteral("-5.0"));
    QCOMPARE(text("m_lineEditLoggerRange"), QStringLiteral("-40/+80"));
    owned.reset();
    QDir::setCurrent(previous);
    qunsetenv(SerialPorts::kExtraPortsVariable);
}

QTEST_MAIN(TestLoggerPage)
#include "tst_loggerpage.moc"
