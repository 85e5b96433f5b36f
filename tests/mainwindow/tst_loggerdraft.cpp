// What the Logger tab shows for a logger is what Program writes, against
// the logger emulator: the page a stopped programming was writing stays the
// logger's draft wherever it comes back, and Program writes it; an erased
// logger is mended with it, also once its start has passed and was changed
// on the tab; a verified programming leaves the tab showing what the logger
// holds, so that a press with nothing edited changes nothing; the stop a
// count gives is that of the row's own channels, also once another row was
// shown, and follows the start moved on the tab; the summary of a logger never downloaded, and the programming
// summary log, show what it holds and no MKT of readings never downloaded;
// a turn of the mouse wheel changes no field; and a press of Program asks
// each of its questions once, naming the logger, one box at a time, also
// when its own read finds the logger of the row replaced. Each row compares
// the emulated logger's memory with what was typed.

#include "tests/mainwindow/cradlefixture.h"

#include "link/cgestionserie.h"
#include "programming/loggerchannels.h"
#include "views/ctable.h"

#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"
#include "support/testparts.h"

#include <QtTest>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <functional>
#include <vector>

namespace {

using namespace cradlefixture;
using told::Done;

// What the user types on A's page before pressing Program.
struct Typed {
    QString description = kTyped;
    int intervalSeconds = 300;
    QDateTime startAt;
};

// The Logger tab shows A, and the user types into it.
void TypePage(Cradle &r, const Typed &typed)
{
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    Field<QLineEdit>(r, "m_lineEditLoggerDescription")->setText(typed.description);
    Field<QDateTimeEdit>(r, "m_dateTimeEditPrgInterval")->setTime(QTime(0, 0).addSecs(typed.intervalSeconds));
    auto *startAt = Field<QRadioButton>(r, "m_radioButtonPrgStartAt");
    if (!startAt->isChecked())
        startAt->click();
    Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt")->setDateTime(typed.startAt);
    QVERIFY(startAt->isChecked());
}

void CheckTabShows(const Cradle &r, const Typed &typed)
{
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), typed.description);
    QCOMPARE(QTime(0, 0).secsTo(Field<QDateTimeEdit>(r, "m_dateTimeEditPrgInterval")->time()), typed.intervalSeconds);
    QVERIFY(Field<QRadioButton>(r, "m_radioButtonPrgStartAt")->isChecked());
    QCOMPARE(Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt")->dateTime(), typed.startAt);
}

// The logger whose memory is `memory` holds the page typed.
void CheckHolds(const QByteArray &memory, const Typed &typed)
{
    const std::unique_ptr<LoggerRecord> held = DecodedImage(memory, kFirmware);
    QCOMPARE(held->description, typed.description);
    QCOMPARE(held->intervalSeconds, typed.intervalSeconds);
    QVERIFY(held->flags & ConfigFlag::kStartAtTime);
    QCOMPARE(LinkHost::SecondsToDateTime(qint32(held->startAtSeconds)), typed.startAt);
}

// --- A stopped programming, the logger back, Program again ------------------

// How A's programming stops, and how A comes back: `stop` presses Program
// and follows it to its stop; `back` brings A back with its row chosen and
// read, and gives the memory it holds from then on.
struct BackRow {
    QString name;
    QStringList options;
    std::function<void(Cradle &)> stop;
    std::function<std::function<QByteArray()>(Cradle &)> back;
    std::function<void(const Cradle &)> checked = [](const Cradle &) {};
};

std::vector<BackRow> MakeBackRows()
{
    BackRow putBack;
    putBack.name = QStringLiteral("B read in A's place, A put back on its port");
    putBack.options = QStringList{"--out-after", kOutAfterWrites, "--empty-for", kGapSeconds, "--swap-back"};
    putBack.stop = [](Cradle &r) {
        QVERIFY2(r.Program(), r.LogText());
        QVERIFY2(r.Settle(), r.LogText());
        QVERIFY2(r.OnPort() && r.OnPort()->serialNumber == QString::fromLatin1(kOtherSerial), r.LogText());
    };
    putBack.back = [](Cradle &r) -> std::function<QByteArray()> {
        if (!r.PutBack())
            return nullptr;
        ReadAndChoose(r);
        return [&r] { return r.emulator.Image(); };
    };
    // Nothing that changes a logger reached B while it was in the cradle.
    putBack.checked = [](const Cradle &r) {
        const QStringList log = r.emulator.Commands();
        const QStringList changing = ChangingFrames(log.mid(0, log.indexOf(kPutBackLine)), false);
        QVERIFY2(changing.isEmpty(), qPrintable(changing.join(QLatin1Char(' '))));
    };

    BackRow otherPort;
    otherPort.name = QStringLiteral("the cradle's cable pulled, A on another port");
    otherPort.options = QStringList{"--out-after", kOutAfterWrites};
    otherPort.stop = [](Cradle &r) {
        r.Window().on_m_actionProgram_triggered();
        PullTheCableOnceTakenOut(r);
    };
    otherPort.back = [](Cradle &r) -> std::function<QByteArray()> {
        const QString port = r.StartElsewhere(r.emulator.Image());
        if (port.isEmpty())
            return nullptr;
        r.AttachAndChoose(port);
        return [&r] { return r.elsewhere->Image(); };
    };
    return {putBack, otherPort};
}

const std::vector<BackRow> &BackRows()
{
    static const std::vector<BackRow> rows = MakeBackRows();
    return rows;
}

// --- Tab fields against the logger's memory ----------------------------------

// The names of a channel's widgets, in the order of LoggerChannels::All().
struct ChannelWidgets {
    QString suffix;
    QString enable;
};
const ChannelWidgets kChannelWidgets[] = {{QString(), QStringLiteral("IntTemp")},
                                          {QStringLiteral("Hum"), QStringLiteral("IntHum")},
                                          {QStringLiteral("Ext"), QStringLiteral("ExtTemp")}};
const char *const kLevelNames[] = {"HighHigh", "High", "Low", "LowLow"};

// Every field of the Logger tab shows what the logger holds, `held`: the
// description, each channel's box, alarm boxes, levels and delays, the
// interval, the start and stop choices with their times and count, and the
// display boxes.
void CheckTabShowsLogger(const Cradle &r, const LoggerRecord &held)
{
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), held.description);
    const auto &channels = LoggerChannels::All();
    for (size_t c = 0; c < channels.size(); ++c) {
        const ChannelFields &fields = channels[c];
        if (!fields.Present(held.sensorPresence))
            continue;
        const QString &suffix = kChannelWidgets[c].suffix;
        QCOMPARE(Field<QCheckBox>(r, "m_checkBoxLoggerAlarmSensorEnable" + kChannelWidgets[c].enable)->isChecked(),
                 fields.Enabled(held));
        for (size_t i = 0; i < 4; ++i) {
            const QString level = QLatin1String(kLevelNames[i]) + suffix;
            QCOMPARE(Field<QCheckBox>(r, "m_checkBoxLoggerAlarm" + level)->isChecked(),
                     (held.flags & fields.alarmBits[i]) != 0);
            QCOMPARE(Field<QLineEdit>(r, "m_lineEditLogger" + level)->text(),
                     QString::number(held.*fields.levels[i], 'f', 1));
        }
        QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerConsecutiveAlarmDelay" + suffix)->text(),
                 QString::number(held.*fields.consecutiveDelay));
        QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerTotalAlarmDelay" + suffix)->text(),
                 QString::number(held.*fields.totalDelay));
    }
    QCOMPARE(QTime(0, 0).secsTo(Field<QDateTimeEdit>(r, "m_dateTimeEditPrgInterval")->time()), held.intervalSeconds);
    const quint32 flags = held.flags;
    const struct {
        const char *widget;
        bool on;
    } choices[] = {
        {"m_radioButtonPrgStartAt", (flags & ConfigFlag::kStartAtTime) != 0},
        {"m_radioButtonPrgStartWait", (flags & ConfigFlag::kStartAfterDelay) != 0},
        {"m_radioButtonPrgStopAt", (flags & ConfigFlag::kStopAtTime) && !(flags & ConfigFlag::kContinueWhenFull)},
        {"m_radioButtonPrgStopReading", (flags & ConfigFlag::kStopAfterReadings) != 0},
        {"m_radioButtonPrgStopContinue", (flags & ConfigFlag::kContinueWhenFull) != 0},
        {"m_radioButtonPrgStopButonEnable", (flags & ConfigFlag::kStopByButton) != 0},
        {"m_checkBoxLoggerShowTemp", (flags & ConfigFlag::kShowTemperature) != 0},
        {"m_checkBoxLoggerShowAlarm", (flags & ConfigFlag::kShowAlarms) != 0},
    };
    for (const auto &choice : choices)
        QVERIFY2(Field<QAbstractButton>(r, QLatin1String(choice.widget))->isChecked() == choice.on, choice.widget);
    if (flags & ConfigFlag::kStartAtTime)
        QCOMPARE(Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt")->dateTime(),
                 LinkHost::SecondsToDateTime(qint32(held.startAtSeconds)));
    if (flags & ConfigFlag::kStopAtTime)
        QCOMPARE(Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStopAt")->dateTime(),
                 LinkHost::SecondsToDateTime(qint32(held.stopAtSeconds)));
    if (flags & ConfigFlag::kStartAfterDelay)
        QCOMPARE(ConfigEncoder::StartWaitMinutes(Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartWait")->dateTime()),
                 held.startDelayMinutes);
    if (flags & ConfigFlag::kStopAfterReadings)
        QCOMPARE(Field<QLineEdit>(r, "m_lineEditPrgStopReading")->text(), QString::number(held.stopAfterReadings));
}

// A with the sensors `presence` and the channels `enabled` recorded, each
// with alarm levels in order.
QByteArray ChannelImage(quint8 presence, quint32 enabled)
{
    ImageParams params;
    params.serial = kFirstSerial;
    params.description = kFirstDescription;
    params.sensorPresence = presence;
    params.flags = enabled | ConfigFlag::kCelsius;
    QByteArray image = NewLayoutImage(params);
    const quint16 temperatures[] = {3000, 2500, 200, 0};
    const quint16 humidities[] = {9000, 8000, 2000, 1000};
    for (int i = 0; i < 4; ++i) {
        const int field = i * ConfigImage::kFieldBytes;
        PutLittle(image, ConfigImage::New::kInternal.levels + field, temperatures[i], 2);
        PutLittle(image, ConfigImage::New::kHumidity.levels + field, humidities[i], 2);
        if (presence & SensorPresence::kExternal)
            PutLittle(image, ConfigImage::New::kExternal.levels + field, temperatures[i], 2);
    }
    return image;
}

// A with a digital sensor: internal temperature and humidity recorded.
QByteArray TwoChannelImage()
{
    return ChannelImage(SensorPresence::kDigital, ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled);
}

// A template saved from A's tab stops at `stop`.
void CheckTemplateStops(Cradle &r, const QDateTime &stop)
{
    const QString path = QDir(r.f.DataFolder()).filePath(QStringLiteral("trip.xtp"));
    r.Prompts().saveAnswer = path;
    r.Window().on_m_actionSaveProgramTemplate_triggered();
    const QByteArray saved = ReadFile(path);
    QVERIFY2(saved.contains("\r\nPRG_STOP_DATE=" + stop.toString(QStringLiteral("yyyy/MM/dd hh:mm")).toLatin1() + "\r"),
             saved.constData());
}

// The page's start and stop choices a row programs.
using PageChoice = std::function<void(Cradle &)>;

// --- The wheel -----------------------------------------------------------------

// What a field shows.
QString ShownValue(const QWidget *field)
{
    if (const auto *list = qobject_cast<const QComboBox *>(field))
        return list->currentText();
    return static_cast<const QAbstractSpinBox *>(field)->text();
}

} // namespace

Q_DECLARE_METATYPE(PageChoice)

class TestLoggerDraft : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void programAgainWritesTheStoppedPage_data();
    void programAgainWritesTheStoppedPage();
    void verifiedProgrammingShowsWhatTheLoggerHolds_data();
    void verifiedProgrammingShowsWhatTheLoggerHolds();
    void erasedLoggerBackAfterTheCableWasPulled_data();
    void erasedLoggerBackAfterTheCableWasPulled();
    void mendWhoseStartPassedChangedOnTheTab();
    void summaryOfALoggerNeverDownloaded();
    void stopAtCountsTheRowsOwnChannels();
    void stopFollowsTheStartInCountMode();
    void wheelChangesNoField_data();
    void wheelChangesNoField();
    void erasedLoggerPutBackWithAnotherRowShown_data();
    void erasedLoggerPutBackWithAnotherRowShown();
};

void TestLoggerDraft::programAgainWritesTheStoppedPage_data()
{
    AddNamedRows(BackRows());
}

void TestLoggerDraft::programAgainWritesTheStoppedPage()
{
    QFETCH(QString, name);
    const BackRow &row = Named(BackRows(), name);
    Cradle r;
    QVERIFY(r.Start(false, row.options, false));
    Typed typed;
    typed.startAt = MinutesAhead(r, 120);
    TypePage(r, typed);
    if (QTest::currentTestFailed())
        return;

    row.stop(r);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!r.ReportedProgrammed());
    const std::function<QByteArray()> memory = row.back(r);
    QVERIFY(memory);
    if (QTest::currentTestFailed())
        return;
    // A's row shows the page its programming was writing, not what the
    // logger holds half written.
    QVERIFY2(r.f.Record(r.List().currentRow()).serialNumber == QString::fromLatin1(kFirstSerial), r.LogText());
    CheckTabShows(r, typed);
    if (QTest::currentTestFailed())
        return;

    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.ReportedProgrammed());
    CheckHolds(memory(), typed);
    row.checked(r);
}

void TestLoggerDraft::verifiedProgrammingShowsWhatTheLoggerHolds_data()
{
    QTest::addColumn<PageChoice>("choose");
    QTest::addColumn<bool>("downloaded");
    const PageChoice stopAtBeyondTheMemory = [](Cradle &r) {
        Choose(r, "m_radioButtonPrgStartAt");
        const QDateTime start = MinutesAhead(r, 60);
        Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt")->setDateTime(start);
        Choose(r, "m_radioButtonPrgStopAt");
        // Thirty days at a minute with two channels: more readings than the
        // memory holds.
        Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStopAt")->setDateTime(start.addDays(30).addSecs(7 * 3600 + 17 * 60));
    };
    const PageChoice waitThenCount = [](Cradle &r) {
        Choose(r, "m_radioButtonPrgStartWait");
        if (Field<QRadioButton>(r, "m_radioButtonPrgStartAt")->isChecked())
            Field<QRadioButton>(r, "m_radioButtonPrgStartAt")->click();
        Choose(r, "m_radioButtonPrgStopReading");
        Field<QLineEdit>(r, "m_lineEditPrgStopReading")->setText(QStringLiteral("1000"));
    };
    QTest::newRow("start at, stop at beyond the memory") << stopAtBeyondTheMemory << false;
    QTest::newRow("start at, stop at beyond the memory, downloaded before") << stopAtBeyondTheMemory << true;
    QTest::newRow("start after a wait, stop after a count, downloaded before") << waitThenCount << true;
}

void TestLoggerDraft::verifiedProgrammingShowsWhatTheLoggerHolds()
{
    QFETCH(PageChoice, choose);
    QFETCH(bool, downloaded);
    Cradle r;
    r.firstImage = TwoChannelImage();
    QVERIFY(r.Start(false, {}, false));
    if (downloaded) {
        r.Window().on_m_actionDownload_triggered();
        QVERIFY2(r.DownloadEnded([](const LoggerRecord &a) { return a.dataPresent; }), r.LogText());
    }
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    choose(r);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(r.Program(), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
    QVERIFY(r.ReportedProgrammed());

    // The logger's row chosen again, as a user comes back to it; the tab is
    // looked at once the read the choice makes has been answered.
    r.f.Select(r.List().currentRow());
    QVERIFY2(r.Drive([&r] { return LinksIdle(r.f) && r.NoReadAwaited(); }), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
    const QByteArray programmed = r.emulator.Image();
    CheckTabShowsLogger(r, *r.Held());
    if (QTest::currentTestFailed())
        return;

    // Program pressed again with nothing edited: verified, and the logger
    // holds what it held.
    const int writes = r.Received(QStringLiteral("04"));
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.ReportedProgrammed());
    QCOMPARE(r.emulator.Image().toHex(), programmed.toHex());
    QCOMPARE(r.Received(QStringLiteral("04")), writes);
    CheckTabShowsLogger(r, *r.Held());
}

void TestLoggerDraft::erasedLoggerBackAfterTheCableWasPulled_data()
{
    // Whether the logger back on the port is listed before its first read
    // has landed, as the port scanner lists it.
    QTest::addColumn<bool>("listedFirst");
    QTest::newRow("read, then listed") << false;
    QTest::newRow("listed, then read") << true;
}

void TestLoggerDraft::erasedLoggerBackAfterTheCableWasPulled()
{
    QFETCH(bool, listedFirst);
    Cradle r;
    // A comes back as the erase left it.
    r.other.image.clear();
    r.other.words.clear();
    QVERIFY(r.Start(true, {"--out-after", "0701:1"}, false));
    // The factory reset is offered once the user has typed.
    r.Window().m_memoryCorrupted = false;
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    Field<QLineEdit>(r, "m_lineEditLoggerDescription")->setText(kTyped);
    Field<QLineEdit>(r, "m_lineEditLoggerPassword")->setText(QString::number(kTypedPassword));
    Field<QCheckBox>(r, "m_checkBoxLoggerAllowRead")->click();
    QVERIFY(Field<QCheckBox>(r, "m_checkBoxLoggerAllowRead")->isChecked());

    // The reset accepted; the cradle's cable pulled once A is erased.
    r.Prompts().answers.clear();
    r.Window().m_memoryCorrupted = true;
    QVERIFY2(r.Drive([&r] { return r.Window().m_transferRunning.load(); }), r.LogText());
    PullTheCableOnceTakenOut(r);
    if (QTest::currentTestFailed())
        return;

    // A back on that port, read erased: what each of its reads offers is
    // the mend's one question, whether it is A, which names the logger by
    // its port; it is declined.
    QVERIFY(r.SwapNow());
    r.Prompts().messages.clear();
    if (listedFirst)
        r.AttachAsScanned(r.Port());
    else
        r.AttachAndChoose(r.Port());
    if (QTest::currentTestFailed())
        return;
    const QStringList offered = r.Prompts().Texts().filter(kIsThisLogger);
    QVERIFY(!offered.isEmpty());
    QVERIFY(r.Prompts().Texts().filter(kCorruptedQuestion).isEmpty());
    for (const QString &question : offered)
        QVERIFY2(question.contains(QStringLiteral("The logger on port %1 holds no configuration").arg(r.Port())),
                 qPrintable(question));

    // The tab shows what Program writes: the page the reset was writing.
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), kTyped);
    PressAndFollow(r, true);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Counted(r.Prompts().Texts(), kIsThisLogger), 1);
    QVERIFY(r.ReportedProgrammed());

    // Mended whole: the identity, description, password and rights the
    // reset was writing.
    const std::unique_ptr<LoggerRecord> held = r.Held();
    QCOMPARE(held->serialNumber, QString::fromLatin1(kFirstSerialCheck));
    QCOMPARE(held->serialCheck, QString::fromLatin1(kFirstSerialCheck));
    QCOMPARE(held->description, kTyped);
    QCOMPARE(held->passwordWord & PasswordBits::kPasswordMask, kTypedPassword);
    QVERIFY(held->passwordWord & PasswordBits::kReadWithout);
    QVERIFY(!(held->passwordWord & PasswordBits::kWriteWithout));
    QCOMPARE(held->memorySize, 65536);
    QCOMPARE(held->intervalSeconds, int(kFirstInterval));
    QVERIFY(!CGestionSerie::IdentityCorrupted(*held));
}

void TestLoggerDraft::mendWhoseStartPassedChangedOnTheTab()
{
    Cradle r;
    r.other.image.clear();
    r.other.words.clear();
    QVERIFY(r.Start(true, {"--out-after", "0701:1"}, false));
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    Field<QLineEdit>(r, "m_lineEditLoggerDescription")->setText(kTyped);

    // The reset stops once A is erased and taken out; nobody answers.
    r.Prompts().answers.clear();
    r.Window().m_memoryCorrupted = true;
    QVERIFY2(r.Drive([&r] { return r.Window().m_transferRunning.load(); }), r.LogText());
    r.CancelLaterBoxes();
    QVERIFY2(r.ProgrammingEnded(), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
    QVERIFY(r.Prompts().Texts().contains(told::ProgramNoAnswer(r.firstName, r.Port(), Done::Erased)));

    // A back as erased and chosen: its tab shows the page the reset was
    // writing, on which the user chooses a start eight minutes ahead. Ten
    // minutes go by before Program is pressed.
    QVERIFY(r.SwapNow());
    ReadAndChoose(r);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), kTyped);
    Choose(r, "m_radioButtonPrgStartAt");
    Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt")->setDateTime(MinutesAhead(r, 8));
    r.App().clock = [] { return QDateTime::currentDateTime().addSecs(10 * 60); };
    PressAndFollow(r, true);
    if (QTest::currentTestFailed())
        return;
    const QStringList refused = r.Prompts().Texts();
    QCOMPARE(Counted(refused, QStringLiteral("The start time has passed")), 1);
    QVERIFY(!r.ReportedProgrammed());
    QCOMPARE(r.Received(QStringLiteral("04")), 0);
    // The refused mend configured nothing, and the audit trail says so.
    QVERIFY2(!r.f.AuditTrail().contains(QStringLiteral("Configure: ")), qPrintable(r.f.AuditTrail()));

    // The start is changed on the tab, and the next press writes it.
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), kTyped);
    QVERIFY(Field<QRadioButton>(r, "m_radioButtonPrgStartAt")->isChecked());
    const QDateTime changed = MinutesAhead(r, 45);
    Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt")->setDateTime(changed);
    PressAndFollow(r, true);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Counted(r.Prompts().Texts(), QStringLiteral("The start time has passed")), 0);
    QVERIFY(r.ReportedProgrammed());
    const std::unique_ptr<LoggerRecord> held = r.Held();
    QCOMPARE(held->serialNumber, QString::fromLatin1(kFirstSerialCheck));
    QCOMPARE(held->description, kTyped);
    QVERIFY(held->flags & ConfigFlag::kStartAtTime);
    QCOMPARE(LinkHost::SecondsToDateTime(qint32(held->startAtSeconds)), changed);
    QCOMPARE(r.f.AuditTrail().count(QStringLiteral("Configure: ")), 1);
}

void TestLoggerDraft::summaryOfALoggerNeverDownloaded()
{
    Cradle r;
    // A holds 700 readings, one a minute from its start: the summary counts
    // them, as much of its memory as they take, and their times.
    constexpr quint32 kHeldWords = 700;
    constexpr quint32 kStartSeconds = 600000000;
    r.firstImage = FirstImage(false);
    PutLittle(r.firstImage, ConfigImage::New::kWritePointer, 2 * kHeldWords, 4);
    PutLittle(r.firstImage, ConfigImage::New::kLoggerStart, kStartSeconds, 4);
    QVERIFY(r.Start(false, {}, false));
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    const auto summary = [&r] {
        auto *tabs = Field<QTabWidget>(r, "m_tabWidget");
        tabs->setCurrentWidget(Field<QWidget>(r, "m_tabLogger"));
        tabs->setCurrentWidget(Field<QWidget>(r, "m_tabSummary"));
        const auto *table = Field<QTableWidget>(r, "m_tableWidgetTableSummary");
        QMap<QString, QString> cells;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem *label = table->item(row, 0);
            const QTableWidgetItem *value = table->item(row, 1);
            if (label)
                cells.insert(label->text().trimmed(), value ? value->text().trimmed() : QString());
        }
        return cells;
    };
    const QString c = QStringLiteral(" (°C)");
    const QMap<QString, QString> before = summary();
    const QString format = QStringLiteral("dd/MM/yyyy hh:mm:ss");
    const QDateTime start = LinkHost::SecondsToDateTime(qint32(kStartSeconds));
    const QMap<QString, QString> read{{"Mem. Size", "32K Rec."},
                                      {"Temperature", "-40/+80" + c},
                                      {"Trip # / Time zone", "5 / UTC:0"},
                                      {"Unit Mode Programmed", "Celsius" + c},
                                      {"Description", QString::fromLatin1(kFirstDescription)},
                                      {"Program: Interval:", "00h01m00s"},
                                      {"Number of Records", "700"},
                                      {"Program: Memory Used:", "2%"},
                                      {"Started Time:", start.toString(format)},
                                      {"Stopped Time:", start.addSecs(699 * 60).toString(format)},
                                      // Of readings never downloaded there is no MKT to show.
                                      {"Int. Temp. MKT", "-"}};
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        QCOMPARE(before.value(it.key(), QStringLiteral("<no row>")), it.value());
    // Nor in the summary a report prints.
    const int row = r.App().loggers.Lock().RowOfRecord(r.firstId, 0);
    QStringList reportMkt;
    for (const SummaryRow &line : r.App().table->SummaryRows({row}, true))
        if (line.label.startsWith(QLatin1String("MKT")))
            reportMkt << line.values;
    QCOMPARE(reportMkt, (QStringList{"-", "-", "-"}));

    // Programmed with a description and an interval typed: the summary and
    // the summary log show what the logger holds as read back.
    Typed typed;
    typed.startAt = MinutesAhead(r, 120);
    TypePage(r, typed);
    QVERIFY2(r.Program(), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
    const std::unique_ptr<LoggerRecord> held = r.Held();
    CheckHolds(r.emulator.Image(), typed);
    const QMap<QString, QString> after = summary();
    QCOMPARE(after.value(QStringLiteral("Description")), kTyped);
    QCOMPARE(after.value(QStringLiteral("Program: Interval:")), QStringLiteral("00h05m00s"));
    QCOMPARE(after.value(QStringLiteral("Mem. Size")), QStringLiteral("32K Rec."));
    QCOMPARE(after.value(QStringLiteral("Program: Start At:")), typed.startAt.toString("dd/MM/yyyy hh:mm"));
    QCOMPARE(after.value(QStringLiteral("Trip # / Time zone")),
             QStringLiteral("%1 / UTC:%2").arg(held->tripCount).arg(int(qint8(held->loggerZoneHours))));
    QCOMPARE(after.value(QStringLiteral("Number of Records")), QString::number(held->sampleCount));
    QCOMPARE(after.value(QStringLiteral("Int. Temp. MKT")), QStringLiteral("-"));

    const QStringList log = QString::fromUtf8(ReadFile(QDir(r.f.DataFolder()).filePath("VentraPlus.csv")))
                                .remove(QLatin1Char('\r'))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(log.size(), 2);
    const QStringList labels = log.at(0).split(QLatin1Char(','));
    const QStringList values = log.at(1).split(QLatin1Char(','));
    const auto logged = [&](const QString &label) { return values.value(labels.indexOf(label)); };
    QCOMPARE(logged(QStringLiteral("Description")), kTyped);
    QCOMPARE(logged(QStringLiteral("Program: Interval:")), QStringLiteral("00h05m00s"));
    QCOMPARE(logged(QStringLiteral("Mem. Size")), QStringLiteral("32K Rec."));
    QCOMPARE(logged(QStringLiteral("Temperature")), "-40/+80" + c);
    QCOMPARE(logged(QStringLiteral("Unit Mode Programmed")), "Celsius" + c);
    QCOMPARE(logged(QStringLiteral("MKT (83.144 kJ/mol)")), QStringLiteral("-"));
}

void TestLoggerDraft::stopAtCountsTheRowsOwnChannels()
{
    // A records three channels and is downloaded; B, on another port,
    // records one.
    Cradle r;
    constexpr quint32 kAllChannels = ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled | ConfigFlag::kExtEnabled;
    r.firstImage = ChannelImage(SensorPresence::kDigital | SensorPresence::kExternal, kAllChannels);
    QVERIFY(r.Start(false, {}, false));
    r.Window().on_m_actionDownload_triggered();
    QVERIFY2(r.DownloadEnded([](const LoggerRecord &a) { return a.dataPresent; }), r.LogText());
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));

    // A starts tomorrow and stops after 3,000 words: 1,000 readings of its
    // three channels, one a minute.
    const QDateTime start = MinutesAhead(r, 24 * 60);
    const QDateTime stop = start.addSecs(1000 * 60);
    Choose(r, "m_radioButtonPrgStartAt");
    Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt")->setDateTime(start);
    Choose(r, "m_radioButtonPrgStopReading");
    Field<QLineEdit>(r, "m_lineEditPrgStopReading")->setText(QStringLiteral("3000"));
    auto *stopAt = Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStopAt");
    QCOMPARE(stopAt->dateTime(), stop);

    // B's row shown, then A's again: A's tab, its draft and a template saved
    // from it keep A's stop.
    const QString other = r.StartElsewhere(kOtherImage);
    QVERIFY(!other.isEmpty());
    r.AttachAndChoose(other);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!Field<QCheckBox>(r, "m_checkBoxLoggerAlarmSensorEnableExtTemp")->isChecked());
    r.f.Select(r.App().loggers.Lock().RowOfRecord(r.firstId, 0));
    QVERIFY2(r.Settle(), r.LogText());
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), QString::fromLatin1(kFirstDescription));
    QCOMPARE(stopAt->dateTime(), stop);
    QCOMPARE(r.First()->stopAt, stop);
    CheckTemplateStops(r, stop);
}

void TestLoggerDraft::stopFollowsTheStartInCountMode()
{
    // A records three channels, starts tomorrow at 13:41 and stops after
    // 1,200 words: 400 readings, one a minute, the last at 20:21. It is read
    // and never downloaded.
    const QDateTime start(QDate::currentDate().addDays(1), QTime(13, 41), Qt::LocalTime);
    constexpr qint64 kCountSeconds = 400 * 60;
    Cradle r;
    r.firstImage = ChannelImage(SensorPresence::kDigital | SensorPresence::kExternal,
                                ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled | ConfigFlag::kExtEnabled
                                    | ConfigFlag::kStartAtTime | ConfigFlag::kStopAfterReadings);
    PutLittle(r.firstImage, ConfigImage::New::kStartAt, quint32(LinkHost::DateTimeToSeconds(start)), 4);
    PutLittle(r.firstImage, ConfigImage::New::kStopAfterReadings, 1200, 4);
    QVERIFY(r.Start(false, {}, false));
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    auto *startAt = Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt");
    auto *stopAt = Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStopAt");
    QCOMPARE(startAt->dateTime(), start);
    QCOMPARE(stopAt->dateTime(), start.addSecs(kCountSeconds));

    // The start moved an hour later: the tab, the draft and a template saved
    // from the tab stop an hour later too.
    const QDateTime later = start.addSecs(3600);
    startAt->setDateTime(later);
    const QDateTime stop = later.addSecs(kCountSeconds);
    QCOMPARE(stopAt->dateTime(), stop);
    QCOMPARE(r.First()->startAt, later);
    QCOMPARE(r.First()->stopAt, stop);
    CheckTemplateStops(r, stop);
}

void TestLoggerDraft::wheelChangesNoField_data()
{
    QTest::addColumn<QString>("field");
    // The choices that open the field, as a user makes them first.
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("interval") << "m_dateTimeEditPrgInterval" << QStringList();
    QTest::newRow("start at") << "m_dateTimeEditPrgStartAt" << QStringList{"m_radioButtonPrgStartAt"};
    QTest::newRow("stop at") << "m_dateTimeEditPrgStopAt"
                             << QStringList{"m_radioButtonPrgStartAt", "m_radioButtonPrgStopAt"};
    QTest::newRow("start wait") << "m_dateTimeEditPrgStartWait" << QStringList{"m_radioButtonPrgStartWait"};
    QTest::newRow("duration of trip") << "m_comboBoxPrgDuration"
                                      << QStringList{"m_radioButtonPrgStartWait", "m_radioButtonPrgStopReading"};
}

void TestLoggerDraft::wheelChangesNoField()
{
    QFETCH(QString, field);
    QFETCH(QStringList, choices);
    Cradle r;
    QVERIFY(r.Start(false, {}, false));
    // A window the tab must be scrolled in.
    r.Window().resize(900, 420);
    r.Window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&r.Window()));
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    for (const QString &choice : choices)
        Choose(r, qPrintable(choice));
    QWidget *target = Field<QWidget>(r, field);
    QVERIFY(target && target->isEnabled());
    QVERIFY(!target->hasFocus());
    QScrollBar *scroll = Field<QScrollArea>(r, "m_scrollAreaLogger")->verticalScrollBar();
    QCoreApplication::sendPostedEvents();
    QVERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum() / 2);

    const QString shown = ShownValue(target);
    const std::unique_ptr<LoggerRecord> before = r.First();
    const int scrolled = scroll->value();
    for (const int delta : {120, -120}) {
        const QPoint centre = target->rect().center();
        QWheelEvent turn(QPointF(centre), QPointF(target->mapToGlobal(centre)), QPoint(), QPoint(0, delta),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &turn);
        QCOMPARE(ShownValue(target), shown);
        // The turn scrolls the page.
        QVERIFY(scroll->value() != scrolled);
        scroll->setValue(scrolled);
    }
    const std::unique_ptr<LoggerRecord> after = r.First();
    QCOMPARE(after->intervalSeconds, before->intervalSeconds);
    QCOMPARE(after->durationSeconds, before->durationSeconds);
    QCOMPARE(after->stopAfterReadings, before->stopAfterReadings);
    QCOMPARE(after->startAt, before->startAt);
    QCOMPARE(after->stopAt, before->stopAt);
    QCOMPARE(after->startWait, before->startWait);
}

void TestLoggerDraft::erasedLoggerPutBackWithAnotherRowShown_data()
{
    // Whether the erased A was read in B's place before the press, or is
    // found there by the press's own read.
    QTest::addColumn<bool>("readFirst");
    QTest::newRow("read in B's place, not shown yet") << true;
    QTest::newRow("not read yet") << false;
}

void TestLoggerDraft::erasedLoggerPutBackWithAnotherRowShown()
{
    QFETCH(bool, readFirst);
    Cradle r;
    QVERIFY(r.Start(true, {"--out-after", "0701:1", "--empty-for", kGapSeconds, "--swap-back"}, false));
    // The factory reset stops once A is erased; B is put in and read.
    r.Prompts().answers.clear();
    QVERIFY2(r.Drive([&r] { return r.Window().m_transferRunning.load(); }), r.LogText());
    r.CancelLaterBoxes();
    QVERIFY2(r.ProgrammingEnded(), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
    QVERIFY2(r.OnPort() && r.OnPort()->serialNumber == QString::fromLatin1(kOtherSerial), r.LogText());
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    Choose(r, "m_radioButtonPrgStartWait");

    // The erased A put back and read in B's place, before the window's
    // timers have shown it: the row still shows B. Program pressed; the
    // timers run while each box is open, as they do behind a real one.
    const quint64 other = r.OnPort()->listId;
    QVERIFY(r.PutBack());
    if (readFirst) {
        r.ReadAgain();
        QVERIFY2(QTest::qWaitFor([&] { return r.OnPort() && r.OnPort()->listId != other && LinksIdle(r.f); },
                                 kWaitMs),
                 r.LogText());
    }
    r.Prompts().messages.clear();
    r.Prompts().answers.clear();
    int depth = 0;
    std::function<void()> timersWhileOpen = [&] {
        if (depth < 3) {
            ++depth;
            for (int i = 0; i < 40; ++i)
                r.Timers();
            --depth;
        }
        r.Prompts().whileOpen = timersWhileOpen;
    };
    r.Prompts().whileOpen = timersWhileOpen;
    QVERIFY(r.PressProgram());
    QVERIFY2(r.ProgrammingEnded(), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
    r.Prompts().whileOpen = nullptr;
    QVERIFY2(r.Settle(), r.LogText());

    // One question per decision, each naming the logger it is about: the
    // press's, for the logger its row shows, then whether the logger on the
    // port is A. Found in B's place by the press's own read, the logger there
    // is told once, and nothing is written to it for B. Nothing else is
    // asked or refused, and A is mended.
    QStringList questions;
    QStringList told;
    for (const WindowPrompts::Message &box : qAsConst(r.Prompts().messages))
        (box.buttons & QMessageBox::Cancel ? questions : told) << box.text;
    const QString all = r.Prompts().Texts().join(QLatin1String("|"));
    QVERIFY2(questions.size() == 2, qPrintable(all));
    const QString b = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(kOtherSerial),
                                                    QString::fromLatin1(kOtherDescription));
    const QString shown =
        readFirst ? QStringLiteral("The logger on port %1").arg(r.Port()) : QStringLiteral("Logger ") + b;
    QCOMPARE(questions.at(0), shown + QLatin1String("\n\n") + kProgramQuestion);
    QVERIFY2(questions.at(1).contains(kIsThisLogger), qPrintable(all));
    const QStringList expectedTold =
        readFirst ? QStringList() : QStringList{told::ProgramFoundOther(b, r.Port(), r.Port(), Done::Nothing)};
    QCOMPARE(told, expectedTold);
    // One box at a time: the stop's box is closed before the question that
    // follows it opens.
    QVERIFY2(r.Prompts().onTop.isEmpty(), qPrintable(r.Prompts().onTop.join(QLatin1String("|"))));
    QCOMPARE(r.Prompts().Texts(), QStringList{questions.at(0)} + told + QStringList{questions.at(1)});
    QVERIFY(r.ReportedProgrammed());
    QCOMPARE(r.Held()->serialNumber, QString::fromLatin1(kFirstSerialCheck));
}

QTEST_MAIN(TestLoggerDraft)
#include "tst_loggerdraft.moc"
