// The Logger page on the window's form with a fake host and a plain record
// list: no window, no login dialog, no controller, no timers.
#include "core/languagetable.h"
#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "programming/loggerpage.h"
#include "programming/loggerpagehost.h"
#include "useradmin/cuseradmin.h"

#include "support/configurationfields.h"
#include "support/fakelinkhost.h"
#include "support/fieldvisit.h"
#include "support/pinnedzone.h"
#include "ui_mainwindow.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

namespace {

struct FakeHost : LoggerPageHost {
    QStringList warnings;
    int actionUpdates = 0;

    void Warn(const QString &text, const QString &) override { warnings << text; }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString OpenFileName(const QString &, const QString &, const QString &) override { return QString(); }
    void UpdateActions() override { ++actionUpdates; }
    int SelectedCount() const override { return 1; }
    void SelectRow(int) override {}
};

// A serial logger of 64 KiB measuring -40 to 80 °C with its internal
// sensor, the high high alarm on.
LoggerRecord Logger()
{
    LoggerRecord record;
    record.portName = QStringLiteral("/dev/ttyUSB0");
    record.serialNumber = QStringLiteral("A1234");
    record.productCode = QStringLiteral("RI-1T");
    record.description = QStringLiteral("Cold room");
    record.memorySize = 65535;
    record.rangeMin = -40;
    record.rangeMax = 80;
    record.ready = true;
    record.sensorPresence = SensorPresence::kInternal;
    record.flags = ConfigFlag::kIntEnabled | ConfigFlag::kIntHH | ConfigFlag::kStopAfterReadings
                   | ConfigFlag::kStartAfterDelay;
    record.intHH = 23.5;
    record.intH = 20;
    record.intL = 2;
    record.intLL = -10;
    record.stopAfterReadings = 100;
    record.intervalSeconds = 60;
    record.channelCount = 1;
    return record;
}

// The administrator logged in, one logger on the first row of the list,
// the page shown as the window shows a selected logger.
struct Page {
    QTemporaryDir home;
    FakeLinkHost records;
    CFileStore store{&records};
    CUserAdmin users{nullptr, &store, home.path()};
    AppSettings settings;
    LanguageTable texts;
    FakeHost host;
    QMainWindow window;
    Ui::MainWindow form;
    std::unique_ptr<LoggerPage> page;

    explicit Page(bool celsius = true)
    {
        users.SetCurrentUser(0);
        settings.celsius = celsius ? 1 : 0;
        records.loggers.Append(Logger());
        form.setupUi(&window);
        QTableWidget *list = form.m_tableWidgetLogger;
        list->setColumnCount(qMax(1, list->columnCount()));
        list->setRowCount(1);
        list->setCurrentCell(0, 0);
        page = std::make_unique<LoggerPage>(
            form, LoggerPage::Parts{records, *records.window, settings, texts, users, store}, host);
        Show();
    }
    void Show()
    {
        page->UpdateSensorWidgets();
        page->ShowLogger();
        page->UpdateProgramPanel();
    }
    LoggerRecord Record() const { return *records.loggers.Copy(0); }
    // Types into a line edit as a user does and leaves it.
    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->editingFinished();
    }
    // Types `keys` into a section of a date-time field as a user does,
    // from its first digit on, and ends with Enter.
    static void Type(QDateTimeEdit *field, QDateTimeEdit::Section section, const QString &keys)
    {
        field->setCurrentSection(section);
        field->setSelectedSection(section);
        QTest::keyClicks(field, keys);
        QTest::keyClick(field, Qt::Key_Enter);
    }
    // The logger starting, or stopping, at a time of the host's wall clock,
    // with the page's day-first format; the host clock reads `now`.
    void ProgramAt(quint32 choice, const QDateTime &at, const QDateTime &now)
    {
        records.clock = [now] { return now; };
        settings.dateFormat = 0;
        records.loggers.Edit(0, [&](LoggerRecord &record) {
            record.flags &= ~(ConfigFlag::kStartAfterDelay | ConfigFlag::kStopAfterReadings);
            record.flags |= ConfigFlag::kStartAtTime | choice;
            record.startAt = at;
            record.stopAt = at;
        });
        Show();
    }
    // What a programming from the page would write.
    EncodedConfig Programmed() const
    {
        const LoggerRecord record = Record();
        return ConfigEncoder::Encode({record, ProgramPage::Of(record), EncoderSettings(), 0, UserStamp()});
    }
};

// The logger counts from 2000-01-01 00:00 on the host's wall clock.
QDateTime LoggerEpoch(const QByteArray &zone)
{
    return zone == "Europe/Berlin" ? QDateTime(QDate(1999, 12, 31), QTime(23, 0), Qt::UTC)
                                   : QDateTime(QDate(2000, 1, 1), QTime(5, 0), Qt::UTC);
}

} // namespace

class TestLoggerPageAlone : public QObject {
    Q_OBJECT
private slots:
    void showsLevelsInTheDisplayUnit_data();
    void showsLevelsInTheDisplayUnit();
    void typedLevelLandsInTheRecord_data();
    void typedLevelLandsInTheRecord();
    void lockedPageKeepsWhatWasTyped_data();
    void lockedPageKeepsWhatWasTyped();
    void lockedPageAndDraftKeptApart();
    void lockedPasswordIsThePagesOwn();
    void fillInsideAFillStoresNothing();
    void typedStartOnTheWallClock_data();
    void typedStartOnTheWallClock();
    void typedStopOnTheWallClock();
    void fieldLeftAsItWasIsNoEdit_data();
    void fieldLeftAsItWasIsNoEdit();
};

void TestLoggerPageAlone::showsLevelsInTheDisplayUnit_data()
{
    QTest::addColumn<bool>("celsius");
    QTest::addColumn<QString>("highHigh");
    QTest::addColumn<QString>("lowLow");
    QTest::addColumn<QString>("range");

    QTest::newRow("celsius") << true << "23.5" << "-10.0" << "-40/+80";
    QTest::newRow("fahrenheit") << false << "74.3" << "14.0" << "-40/+176";
}

void TestLoggerPageAlone::showsLevelsInTheDisplayUnit()
{
    QFETCH(bool, celsius);
    QFETCH(QString, highHigh);
    QFETCH(QString, lowLow);
    QFETCH(QString, range);
    Page p(celsius);

    QCOMPARE(p.form.m_lineEditLoggerHighHigh->text(), highHigh);
    QCOMPARE(p.form.m_lineEditLoggerLowLow->text(), lowLow);
    QCOMPARE(p.form.m_lineEditLoggerRange->text(), range);
    QCOMPARE(p.form.m_lineEditLoggerSerial->text(), QString("A1234"));
    QCOMPARE(p.form.m_lineEditLoggerDescription->text(), QString("Cold room"));
    // Only the alarm switched on opens its level.
    QVERIFY(p.form.m_checkBoxLoggerAlarmHighHigh->isChecked());
    QVERIFY(p.form.m_lineEditLoggerHighHigh->isEnabled());
    QVERIFY(!p.form.m_lineEditLoggerHigh->isEnabled());
    // The page's fill stored nothing back and left no guard held.
    QCOMPARE(p.Record().intHH, 23.5);
    QVERIFY(!p.records.window->m_fillingPage);
}

void TestLoggerPageAlone::typedLevelLandsInTheRecord_data()
{
    QTest::addColumn<bool>("celsius");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("warnings");

    QTest::newRow("celsius") << true << "30.0" << 30.0 << "30.0" << 0;
    QTest::newRow("fahrenheit") << false << "86.0" << 30.0 << "86.0" << 0;
    // Above the logger's range: kept at its top, said once.
    QTest::newRow("above the range") << true << "95.0" << 80.0 << "80.0" << 1;
}

void TestLoggerPageAlone::typedLevelLandsInTheRecord()
{
    QFETCH(bool, celsius);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(int, warnings);
    Page p(celsius);

    Page::Type(p.form.m_lineEditLoggerHighHigh, typed);

    QCOMPARE(p.Record().intHH, stored);
    QCOMPARE(p.form.m_lineEditLoggerHighHigh->text(), shown);
    QCOMPARE(p.host.warnings.size(), warnings);
    // The other levels keep their values.
    QCOMPARE(p.Record().intH, 20.0);
}

void TestLoggerPageAlone::lockedPageKeepsWhatWasTyped_data()
{
    // The description typed on the locked page is the page's one for every
    // logger, or the logger's own, typed into its draft.
    QTest::addColumn<bool>("lockDescription");
    QTest::newRow("description lock on") << true;
    QTest::newRow("description lock off") << false;
}

void TestLoggerPageAlone::lockedPageKeepsWhatWasTyped()
{
    QFETCH(bool, lockDescription);
    Page p;
    p.settings.lockDescription = lockDescription;
    p.page->ToggleLock();
    QVERIFY(p.records.window->m_pageLocked);
    QCOMPARE(p.page->LockedProductCode(), QString("RI-1T"));
    QVERIFY(p.form.m_lineEditLoggerHighHigh->isReadOnly());

    p.form.m_lineEditLoggerDescription->setText(QStringLiteral("Truck 7"));
    QCOMPARE(p.Record().description, lockDescription ? QString("Cold room") : QString("Truck 7"));
    QCOMPARE(p.page->LockedPage()->description.has_value(), lockDescription);
    // The logger read again, holding other values.
    p.records.loggers.Edit(0, [](LoggerRecord &record) {
        LoggerConfiguration read = record;
        read.serialNumber = QStringLiteral("B5678");
        read.description = QStringLiteral("Freezer");
        read.intHH = 40;
        record.TakeRead(read, false);
    });
    p.Show();

    // The header follows the logger; what was typed and the levels stay.
    QCOMPARE(p.form.m_lineEditLoggerSerial->text(), QString("B5678"));
    QCOMPARE(p.form.m_lineEditLoggerDescription->text(), QString("Truck 7"));
    QCOMPARE(p.form.m_lineEditLoggerHighHigh->text(), QString("23.5"));
    // What a programming stores into the record.
    const StoredPage stored = *p.page->LockedPage();
    p.records.loggers.Edit(0, [&stored](LoggerRecord &record) { stored.ApplyTo(record, true); });
    QCOMPARE(p.Record().description, QString("Truck 7"));
    QCOMPARE(p.Record().intHH, 23.5);
}

// The page locked with a level still being typed takes it as shown.
// Another logger's draft then shown under the locked page: its edits,
// read-only, still finish when left, and a press commits what is pending.
// Neither writes the locked page's levels and delays into that draft, nor
// takes the draft's into the locked page.
void TestLoggerPageAlone::lockedPageAndDraftKeptApart()
{
    Page p;
    Page::Type(p.form.m_lineEditLoggerConsecutiveAlarmDelay, QStringLiteral("4"));
    Page::Type(p.form.m_lineEditLoggerTotalAlarmDelay, QStringLiteral("6"));
    p.form.m_lineEditLoggerHighHigh->setText(QStringLiteral("31.5"));
    p.page->ToggleLock();
    QVERIFY(p.records.window->m_pageLocked);
    const QDateTime otherWait = LinkHost::StartWaitFromMinutes(125);
    p.records.loggers.Edit(0, [&](LoggerRecord &record) {
        record.serialNumber = QStringLiteral("B5678");
        record.intHH = 40;
        record.intConsecutiveDelay = 1;
        record.intTotalDelay = 2;
        record.flags &= ~ConfigFlag::kIntHH;
        record.startWait = otherWait;
    });
    p.Show();

    for (QLineEdit *edit : {p.form.m_lineEditLoggerHighHigh, p.form.m_lineEditLoggerTotalAlarmDelay})
        emit edit->editingFinished();
    emit p.form.m_dateTimeEditPrgStartWait->editingFinished();
    QCOMPARE(p.page->CommitPendingEdits(), QString());

    const LoggerRecord record = p.Record();
    QCOMPARE(record.intHH, 40.0);
    QCOMPARE(record.intTotalDelay, quint16(2));
    QVERIFY(!(record.flags & ConfigFlag::kIntHH));
    QCOMPARE(record.startWait, otherWait);
    const StoredPage locked = *p.page->LockedPage();
    QCOMPARE(locked.channels[0].levels[0], 31.5);
    QCOMPARE(locked.channels[0].consecutiveDelay, quint16(4));
    QCOMPARE(locked.channels[0].totalDelay, quint16(6));
    QVERIFY(locked.channelFlags & ConfigFlag::kIntHH);
    QVERIFY(locked.choices.startWait != otherWait);
}

// A password typed on the locked page, and the right ticked with it, are the
// locked page's: the draft of the logger its header shows keeps its own. The
// logout forgets them.
void TestLoggerPageAlone::lockedPasswordIsThePagesOwn()
{
    Page p;
    p.page->ToggleLock();
    QVERIFY(p.records.window->m_pageLocked);
    QCheckBox *read = p.form.m_checkBoxLoggerAllowRead;
    QVERIFY(!read->isEnabled());
    const LoggerRecord::Draft draft = p.Record().draft;

    p.form.m_lineEditLoggerPassword->setText(QStringLiteral("4321"));
    QVERIFY(read->isEnabled());
    read->click();
    QCOMPARE(p.page->LockedPage()->passwordWord, 4321u | PasswordBits::kReadWithout);
    QCOMPARE(p.Record().passwordWord, 0u);
    QCOMPARE(p.Record().draft, draft);

    p.page->ForgetLockedPassword();
    QVERIFY(p.records.window->m_pageLocked);
    QCOMPARE(p.page->LockedPage()->passwordWord, 0u);
    QVERIFY(p.form.m_lineEditLoggerPassword->text().isEmpty());
    QVERIFY(!read->isChecked());
    QVERIFY(!read->isEnabled());
}

void TestLoggerPageAlone::fillInsideAFillStoresNothing()
{
    Page p;
    std::atomic<bool> &filling = p.records.window->m_fillingPage;
    {
        // Another feature fills the page and asks it to refresh: the inner
        // fill must not leave the outer one unguarded.
        const ScopedFlag outer(filling);
        p.page->ShowLogger();
        QVERIFY(filling);
        p.form.m_lineEditLoggerNbTrip->setText(QStringLiteral("42"));
        QCOMPARE(p.Record().tripCount, 0);
    }
    QVERIFY(!filling);
    p.form.m_lineEditLoggerNbTrip->setText(QStringLiteral("43"));
    QCOMPARE(p.Record().tripCount, 43);
}

void TestLoggerPageAlone::typedStartOnTheWallClock_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("before"); // the field's time, yyyy-MM-dd HH:mm
    QTest::addColumn<int>("section");    // where the user types
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDateTime>("utc"); // the instant the logger starts at
    const auto utc = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2030, month, day), QTime(hour, minute), Qt::UTC);
    };
    const QByteArray berlin("Europe/Berlin");
    const QByteArray newYork("America/New_York");
    const int hour = QDateTimeEdit::HourSection;

    // Berlin skips 02:00 to 02:59 on 2030-03-31: a time typed there is the
    // one a clock shows for it, an hour later, as a template's is.
    QTest::newRow("Berlin, before the gap") << berlin << "2030-03-31 10:45" << hour << "0159"
                                            << "31/03/2030 01:59" << utc(3, 31, 0, 59);
    QTest::newRow("Berlin, 02:00") << berlin << "2030-03-31 10:45" << hour << "0200" << "31/03/2030 03:00"
                                   << utc(3, 31, 1, 0);
    QTest::newRow("Berlin, 02:30") << berlin << "2030-03-31 10:45" << hour << "0230" << "31/03/2030 03:30"
                                   << utc(3, 31, 1, 30);
    QTest::newRow("Berlin, 02:59") << berlin << "2030-03-31 10:45" << hour << "0259" << "31/03/2030 03:59"
                                   << utc(3, 31, 1, 59);
    QTest::newRow("Berlin, after the gap") << berlin << "2030-03-31 10:45" << hour << "0300"
                                           << "31/03/2030 03:00" << utc(3, 31, 1, 0);
    // The day typed last, onto a time of the day before.
    QTest::newRow("Berlin, day into the gap") << berlin << "2030-03-30 02:30" << int(QDateTimeEdit::DaySection)
                                              << "31" << "31/03/2030 03:30" << utc(3, 31, 1, 30);
    // 02:30 twice on 2030-10-27: the first, in summer time.
    QTest::newRow("Berlin, repeated hour") << berlin << "2030-10-27 10:45" << hour << "0230"
                                           << "27/10/2030 02:30" << utc(10, 27, 0, 30);

    QTest::newRow("New York, before the gap") << newYork << "2030-03-10 10:45" << hour << "0159"
                                              << "10/03/2030 01:59" << utc(3, 10, 6, 59);
    QTest::newRow("New York, 02:00") << newYork << "2030-03-10 10:45" << hour << "0200" << "10/03/2030 03:00"
                                     << utc(3, 10, 7, 0);
    QTest::newRow("New York, 02:30") << newYork << "2030-03-10 10:45" << hour << "0230" << "10/03/2030 03:30"
                                     << utc(3, 10, 7, 30);
    QTest::newRow("New York, after the gap") << newYork << "2030-03-10 10:45" << hour << "0300"
                                             << "10/03/2030 03:00" << utc(3, 10, 7, 0);
    QTest::newRow("New York, repeated hour") << newYork << "2030-11-03 10:45" << hour << "0130"
                                             << "03/11/2030 01:30" << utc(11, 3, 5, 30);
}

void TestLoggerPageAlone::typedStartOnTheWallClock()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, before);
    QFETCH(int, section);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QDateTime, utc);
    const PinnedZone pinned(zone.constData());
    const quint32 expected = quint32(LoggerEpoch(zone).secsTo(utc));
    Page p;
    p.ProgramAt(0, QDateTime::fromString(before, QStringLiteral("yyyy-MM-dd HH:mm")),
                QDateTime(QDate(2030, 3, 1), QTime(12, 0), Qt::UTC));
    QDateTimeEdit *field = p.form.m_dateTimeEditPrgStartAt;
    QVERIFY(field->isEnabled());

    Page::Type(field, QDateTimeEdit::Section(section), keys);

    QCOMPARE(field->text(), shown);
    QCOMPARE(quint32(LinkHost::DateTimeToSeconds(p.Record().startAt)), expected);
    QCOMPARE(p.Programmed().startAtSeconds, expected);
}

void TestLoggerPageAlone::typedStopOnTheWallClock()
{
    const PinnedZone pinned("Europe/Berlin");
    Page p;
    p.ProgramAt(ConfigFlag::kStopAtTime, QDateTime(QDate(2030, 3, 31), QTime(0, 45), Qt::LocalTime),
                QDateTime(QDate(2030, 3, 1), QTime(12, 0), Qt::UTC));
    QDateTimeEdit *field = p.form.m_dateTimeEditPrgStopAt;
    QVERIFY(field->isEnabled());

    Page::Type(field, QDateTimeEdit::HourSection, QStringLiteral("0230"));

    // 03:30 in summer time.
    const QDateTime utc(QDate(2030, 3, 31), QTime(1, 30), Qt::UTC);
    const quint32 expected = quint32(LoggerEpoch("Europe/Berlin").secsTo(utc));
    QCOMPARE(field->text(), QStringLiteral("31/03/2030 03:30"));
    QCOMPARE(quint32(LinkHost::DateTimeToSeconds(p.Record().stopAt)), expected);
    QCOMPARE(p.Programmed().stopAtSeconds, expected);
}

void TestLoggerPageAlone::fieldLeftAsItWasIsNoEdit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<quint32>("stopChoice");
    for (const char *field : kLoggerTabFields) {
        const bool stopAt = QLatin1String(field) == QLatin1String("m_dateTimeEditPrgStopAt");
        QTest::newRow(field) << QString::fromLatin1(field)
                             << (stopAt ? ConfigFlag::kStopAtTime : ConfigFlag::kStopAfterReadings);
    }
}

// A field of the page entered and left as it was changes nothing: the draft
// stays as read, and the logger's next read replaces it.
void TestLoggerPageAlone::fieldLeftAsItWasIsNoEdit()
{
    QFETCH(QString, field);
    QFETCH(quint32, stopChoice);
    Page p;
    // Every channel with an alarm on, both start choices, and times the
    // logger keeps to the second.
    const QDateTime start(QDate(2030, 3, 2), QTime(10, 45, 30), Qt::LocalTime);
    p.records.clock = [] { return QDateTime(QDate(2030, 3, 1), QTime(12, 0), Qt::UTC); };
    p.records.loggers.Edit(0, [&](LoggerRecord &record) {
        record.sensorPresence = SensorPresence::kDigital | SensorPresence::kExternal;
        record.flags = ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled | ConfigFlag::kExtEnabled
                       | ConfigFlag::kIntHH | ConfigFlag::kHumAlarms | ConfigFlag::kExtAlarms
                       | ConfigFlag::kStartAtTime | ConfigFlag::kStartAfterDelay | stopChoice;
        std::tie(record.humHH, record.humH, record.humL, record.humLL) = std::make_tuple(90.0, 80.0, 20.0, 10.0);
        std::tie(record.extHH, record.extH, record.extL, record.extLL) = std::make_tuple(30.0, 25.0, 5.0, 0.0);
        std::tie(record.intConsecutiveDelay, record.intTotalDelay) = std::make_tuple(3, 7);
        std::tie(record.humConsecutiveDelay, record.humTotalDelay) = std::make_tuple(2, 5);
        std::tie(record.extConsecutiveDelay, record.extTotalDelay) = std::make_tuple(1, 4);
        record.startAt = start;
        record.stopAt = start.addSecs(86430);
        record.startWait = LinkHost::StartWaitFromMinutes(125);
        record.channelCount = 3;
    });
    p.Show();
    p.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.window));
    const LoggerRecord before = p.Record();
    QCOMPARE(before.draft, LoggerRecord::Draft::AsRead);

    QVERIFY(EnterAndLeave(*p.window.findChild<QWidget *>(field), *p.form.m_tableWidgetLogger));

    QCOMPARE(p.Record().draft, LoggerRecord::Draft::AsRead);
    QCOMPARE(ConfigurationFields(p.Record()), ConfigurationFields(before));
    QCOMPARE(p.host.warnings, QStringList());
}

QTEST_MAIN(TestLoggerPageAlone)
#include "tst_loggerpagealone.moc"
