// The Logger page on the window's form with a fake host and a plain record
// list: no window, no login dialog, no controller, no timers.
#include "core/languagetable.h"
#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "programming/loggerpage.h"
#include "programming/loggerpagehost.h"
#include "useradmin/cuseradmin.h"

#include "support/fakelinkhost.h"
#include "ui_mainwindow.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QtTest>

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
};

} // namespace

class TestLoggerPageAlone : public QObject {
    Q_OBJECT
private slots:
    void showsLevelsInTheDisplayUnit_data();
    void showsLevelsInTheDisplayUnit();
    void typedLevelLandsInTheRecord_data();
    void typedLevelLandsInTheRecord();
    void lockedPageKeepsWhatWasTyped();
    void fillInsideAFillStoresNothing();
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

void TestLoggerPageAlone::lockedPageKeepsWhatWasTyped()
{
    Page p;
    p.settings.lockDescription = false;
    p.page->ToggleLock();
    QVERIFY(p.records.window->m_pageLocked);
    QCOMPARE(p.page->LockedProductCode(), QString("RI-1T"));
    QVERIFY(p.form.m_lineEditLoggerHighHigh->isReadOnly());

    p.form.m_lineEditLoggerDescription->setText(QStringLiteral("Truck 7"));
    p.records.loggers.Edit(0, [](LoggerRecord &record) {
        record.serialNumber = QStringLiteral("B5678");
        record.description = QStringLiteral("Freezer");
        record.intHH = 40;
    });
    p.Show();

    // The header follows the logger; what was typed and the levels stay.
    QCOMPARE(p.form.m_lineEditLoggerSerial->text(), QString("B5678"));
    QCOMPARE(p.form.m_lineEditLoggerDescription->text(), QString("Truck 7"));
    QCOMPARE(p.form.m_lineEditLoggerHighHigh->text(), QString("23.5"));
    // What a programming stores into the record.
    const StoredPage stored = p.page->ReadStoredPage();
    p.records.loggers.Edit(0, [&stored](LoggerRecord &record) { stored.ApplyTo(record); });
    QCOMPARE(p.Record().description, QString("Truck 7"));
    QCOMPARE(p.Record().intHH, 23.5);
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

QTEST_MAIN(TestLoggerPageAlone)
#include "tst_loggerpagealone.moc"
