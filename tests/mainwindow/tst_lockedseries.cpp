// A locked Logger tab programs a series of loggers alike, against the logger
// emulator: the page taken when it was locked (by Lock, or by a template
// saved from the first logger and loaded) is written whole into every logger
// of the series, whatever channels, levels, delays and start wait each held;
// only the description is each logger's own while the description lock
// setting is off. A password typed on the locked page stays through a
// template loaded onto it, and is the typing user's: after a logout, by the
// Logout action or by inactivity, the page stays locked and the next user's
// press writes none.

#include "tests/mainwindow/cradlefixture.h"

#include "files/cfilestore.h"
#include "useradmin/cuseradmin.h"

#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"
#include "support/testparts.h"

#include <QtTest>

#include <QCheckBox>
#include <QDateTimeEdit>

#include <vector>

namespace {

using namespace cradlefixture;

constexpr quint8 kBothProbes = SensorPresence::kInternal | SensorPresence::kExternal;
constexpr quint32 kAllIntAlarms = ConfigFlag::kIntHH | ConfigFlag::kIntH | ConfigFlag::kIntL | ConfigFlag::kIntLL;
constexpr quint32 kChannelBits =
    kAllIntAlarms | ConfigFlag::kExtAlarms | ConfigFlag::kIntEnabled | ConfigFlag::kExtEnabled;
constexpr quint32 kChoiceBits = ConfigFlag::kStartAfterDelay | ConfigFlag::kStartAtTime | ConfigFlag::kStopAfterReadings
                                | ConfigFlag::kStopByButton | ConfigFlag::kStopAtTime | ConfigFlag::kContinueWhenFull;

// One logger of the series: its channels, levels (high high to low low, in
// hundredths of a degree), delays (consecutive, total) and start wait.
struct SeriesLogger {
    QByteArray serial;
    QByteArray description;
    quint16 interval;
    quint32 flags;
    std::array<qint16, 4> intLevels;
    std::array<qint16, 4> extLevels;
    std::array<quint16, 2> intDelays;
    std::array<quint16, 2> extDelays;
    quint16 waitMinutes;
};

// A: both channels recorded, every alarm on, a start after a wait and a stop
// after a count.
const SeriesLogger kFirst{kFirstSerial,
                          "Cold room A",
                          60,
                          kChannelBits | ConfigFlag::kStartAfterDelay | ConfigFlag::kStopAfterReadings,
                          {3000, 2500, 500, 200},
                          {5000, 4000, -1000, -2000},
                          {7, 9},
                          {3, 6},
                          10};
// B: its external channel switched off, no external alarm, other levels,
// delays and start wait, and a stop by its button.
const SeriesLogger kSecond{"SN-B",
                           "Freezer B",
                           600,
                           ConfigFlag::kIntEnabled | ConfigFlag::kIntHH | ConfigFlag::kStartAfterDelay
                               | ConfigFlag::kStopByButton,
                           {2000, 1500, 300, 100},
                           {6000, 5500, 0, -500},
                           {1, 2},
                           {1, 2},
                           125};
// C: both channels, its own delays and start wait.
const SeriesLogger kThird{"SN-C",
                          "Truck C",
                          120,
                          ConfigFlag::kIntEnabled | ConfigFlag::kExtEnabled | ConfigFlag::kIntL
                              | ConfigFlag::kStartAfterDelay | ConfigFlag::kStopAfterReadings,
                          {1000, 800, 200, 0},
                          {3500, 3000, 1500, 500},
                          {11, 13},
                          {4, 8},
                          45};

QByteArray SeriesImage(const SeriesLogger &logger)
{
    ImageParams params;
    params.serial = logger.serial;
    params.description = logger.description;
    params.intervalSeconds = logger.interval;
    params.flags = logger.flags | ConfigFlag::kCelsius;
    params.sensorPresence = kBothProbes;
    QByteArray image = NewLayoutImage(params);
    const auto put = [&image](const ConfigImage::ChannelBlock &block, const std::array<qint16, 4> &levels,
                              const std::array<quint16, 2> &delays) {
        for (int i = 0; i < 4; ++i)
            PutLittle(image, block.levels + i * ConfigImage::kFieldBytes, quint16(levels[size_t(i)]), 2);
        PutLittle(image, block.delays, delays[0], 2);
        PutLittle(image, block.delays + ConfigImage::kFieldBytes, delays[1], 2);
    };
    put(ConfigImage::New::kInternal, logger.intLevels, logger.intDelays);
    put(ConfigImage::New::kExternal, logger.extLevels, logger.extDelays);
    PutLittle(image, ConfigImage::New::kStartDelayMinutes, logger.waitMinutes, 2);
    return image;
}

QString LevelText(qint16 hundredths)
{
    return QString::number(hundredths / 100.0, 'f', 1);
}

// The Logger tab shows A's page.
void CheckTabShowsFirst(const Cradle &r)
{
    const char *const intEdits[] = {"m_lineEditLoggerHighHigh", "m_lineEditLoggerHigh", "m_lineEditLoggerLow",
                                    "m_lineEditLoggerLowLow"};
    const char *const extEdits[] = {"m_lineEditLoggerHighHighExt", "m_lineEditLoggerHighExt",
                                    "m_lineEditLoggerLowExt", "m_lineEditLoggerLowLowExt"};
    for (size_t i = 0; i < 4; ++i) {
        QCOMPARE(Field<QLineEdit>(r, intEdits[i])->text(), LevelText(kFirst.intLevels[i]));
        QCOMPARE(Field<QLineEdit>(r, extEdits[i])->text(), LevelText(kFirst.extLevels[i]));
    }
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerConsecutiveAlarmDelay")->text(), QString::number(7));
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerTotalAlarmDelay")->text(), QString::number(9));
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerConsecutiveAlarmDelayExt")->text(), QString::number(3));
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerTotalAlarmDelayExt")->text(), QString::number(6));
    QVERIFY(Field<QCheckBox>(r, "m_checkBoxLoggerAlarmSensorEnableExtTemp")->isChecked());
}

// The logger whose memory is `memory` holds A's page, with the description
// given.
void CheckHoldsFirst(const QByteArray &memory, const QByteArray &description)
{
    const std::unique_ptr<LoggerRecord> held = DecodedImage(memory, kFirmware);
    QCOMPARE(held->flags & kChannelBits, kFirst.flags & kChannelBits);
    QCOMPARE(held->flags & kChoiceBits, kFirst.flags & kChoiceBits);
    const double intLevels[] = {held->intHH, held->intH, held->intL, held->intLL};
    const double extLevels[] = {held->extHH, held->extH, held->extL, held->extLL};
    for (size_t i = 0; i < 4; ++i) {
        QCOMPARE(intLevels[i], kFirst.intLevels[i] / 100.0);
        QCOMPARE(extLevels[i], kFirst.extLevels[i] / 100.0);
    }
    QCOMPARE(held->intConsecutiveDelay, kFirst.intDelays[0]);
    QCOMPARE(held->intTotalDelay, kFirst.intDelays[1]);
    QCOMPARE(held->extConsecutiveDelay, kFirst.extDelays[0]);
    QCOMPARE(held->extTotalDelay, kFirst.extDelays[1]);
    QCOMPARE(held->startDelayMinutes, kFirst.waitMinutes);
    QCOMPARE(held->intervalSeconds, int(kFirst.interval));
    QCOMPARE(held->description, QString::fromLatin1(description));
}

// The page locked on A: by Lock, or by a template saved from A and loaded.
void LockOnFirst(Cradle &r, bool byTemplate)
{
    if (!byTemplate) {
        r.Window().on_m_actionLock_triggered();
    } else {
        const QString path = r.f.folder.Path(QStringLiteral("series.xtp"));
        r.f.prompts.saveAnswer = path;
        r.Window().on_m_actionSaveProgramTemplate_triggered();
        r.f.prompts.openAnswer = QStringList{path};
        r.Window().on_m_actionLoadTemplateProgram_triggered();
    }
    QVERIFY(r.Window().m_pageLocked);
    QVERIFY2(r.Settle(), r.LogText());
    QVERIFY(r.Window().m_pageLocked);
}

// The password typed, its Allow RD box ticked or not.
void TypePassword(Cradle &r, bool allowRead)
{
    Field<QLineEdit>(r, "m_lineEditLoggerPassword")->setText(QString::number(kTypedPassword));
    if (!allowRead)
        return;
    auto *read = Field<QCheckBox>(r, "m_checkBoxLoggerAllowRead");
    QVERIFY(read->isEnabled());
    read->click();
    QVERIFY(read->isChecked());
}

// A in the cradle, read, chosen and shown, with C ready to take its place;
// the emulator given `options`.
void StartWithFirst(Cradle &r, const QStringList &options = {})
{
    r.firstImage = SeriesImage(kFirst);
    r.other.image = SeriesImage(kThird);
    QVERIFY(r.Start(false, options, false));
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
}

// The logger on `port` chosen; one never downloaded is read by that, and
// its read is awaited.
void ChooseOn(Cradle &r, const QString &port)
{
    const int row = r.App().loggers.Lock().RowOfPort(port);
    QVERIFY(row >= 0);
    const LoggerRecord before = r.f.Record(row);
    r.f.Select(row);
    if (!before.dataPresent)
        QVERIFY2(r.Drive([&] { return r.f.Record(row).configReads > before.configReads && LinksIdle(r.f); }),
                 r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
}

QString ShownDescription(const Cradle &r)
{
    return Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text();
}

// The logger whose memory is `memory` holds `description`, and the last line
// of the production log in `production`, its press's, says so.
void CheckDescriptionWritten(const QByteArray &memory, const QString &production, const QString &description)
{
    QCOMPARE(DecodedImage(memory, kFirmware)->description, description);
    QList<QByteArray> lines = ProductionLogLines(production);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.last().contains(description.toLatin1()), lines.last().constData());
}

// B put in a cradle on another port, read, chosen and programmed while the
// tab shows A's locked page.
void ProgramSecondElsewhere(Cradle &r)
{
    const QString port = r.StartElsewhere(SeriesImage(kSecond));
    QVERIFY(!port.isEmpty());
    r.AttachAndChoose(port);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.Window().m_pageLocked);
    CheckTabShowsFirst(r);
    if (QTest::currentTestFailed())
        return;
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.ReportedProgrammed());
}

// Another user, who may program loggers and nothing else.
const CUserAdminPrompt::Credentials kOperator{QStringLiteral("operator"), QStringLiteral("Oper4567")};

void AddOperator(CUserAdmin &users)
{
    QVERIFY(users.AddUser(kOperator.userName));
    UserRecord &account = users.m_activeUsers.last();
    account.password = *CUserAdmin::HashPassword(kOperator.password);
    account.passwordValidUntil = QDate::currentDate().addYears(1);
    account.employeeNumber = QStringLiteral("2");
    account.flags = UserRecord::FlagConfigure | UserRecord::FlagUnlockAdmin | UserRecord::FlagActive;
}

// The user logs out, by the Logout action or as the last second of the
// inactivity time runs out, and the operator logs in.
void LogOutForOperator(Cradle &r, bool byInactivity)
{
    CUserAdmin &users = *r.App().userAdmin;
    r.f.prompts.login.logins << kOperator;
    if (byInactivity) {
        users.logoutCountdown = 1;
        users.LogoutCountdownTick();
        QVERIFY(users.logoutRequested);
    } else {
        r.Window().on_m_actionLogout_triggered();
    }
    r.Window().Timer100ms();
    QCOMPARE(users.CurrentUserName(), kOperator.userName);
}

// The logger whose memory is `memory` holds A's levels and no password nor
// rights.
void CheckHoldsNoPassword(const QByteArray &memory)
{
    const std::unique_ptr<LoggerRecord> held = DecodedImage(memory, kFirmware);
    QCOMPARE(held->passwordWord & PasswordBits::kPasswordMask, 0u);
    QCOMPARE(held->passwordWord & PasswordBits::kRights, 0u);
    QCOMPARE(held->intHH, kFirst.intLevels[0] / 100.0);
}

} // namespace

class TestLockedSeries : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void seriesHoldsTheLockedPage_data();
    void seriesHoldsTheLockedPage();
    void lockedPasswordForgottenAtLogout_data();
    void lockedPasswordForgottenAtLogout();
    void passedStartMovesTheLockedStart();
    void eachLoggerItsDescription_data();
    void eachLoggerItsDescription();
    void templateKeepsTheLockedPassword_data();
    void templateKeepsTheLockedPassword();
    void logoutKeepsTheLock_data();
    void logoutKeepsTheLock();
};

void TestLockedSeries::seriesHoldsTheLockedPage_data()
{
    QTest::addColumn<bool>("byTemplate");
    QTest::addColumn<bool>("lockDescription");
    QTest::newRow("Lock") << false << false;
    QTest::newRow("Lock, description locked") << false << true;
    QTest::newRow("template of A loaded") << true << false;
}

// A shown and locked; B, on another port, then C, put in A's place, each
// read, chosen and programmed.
void TestLockedSeries::seriesHoldsTheLockedPage()
{
    QFETCH(bool, byTemplate);
    QFETCH(bool, lockDescription);
    Cradle r;
    StartWithFirst(r);
    r.App().settings.lockDescription = lockDescription;
    LockOnFirst(r, byTemplate);
    if (QTest::currentTestFailed())
        return;

    ProgramSecondElsewhere(r);
    if (QTest::currentTestFailed())
        return;
    CheckHoldsFirst(r.elsewhere->Image(), lockDescription ? kFirst.description : kSecond.description);
    if (QTest::currentTestFailed())
        return;

    // C put in A's place once A's row is chosen again.
    r.f.Select(r.App().loggers.Lock().RowOfPort(r.Port()));
    QVERIFY2(r.Settle(), r.LogText());
    QVERIFY(r.SwapNow());
    ReadAndChoose(r);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.Window().m_pageLocked);
    CheckTabShowsFirst(r);
    if (QTest::currentTestFailed())
        return;
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    CheckHoldsFirst(r.emulator.Image(), lockDescription ? kFirst.description : kThird.description);
}

void TestLockedSeries::lockedPasswordForgottenAtLogout_data()
{
    // The password typed on the locked page, or typed with its Allow RD
    // box ticked on A's page, which the lock then took.
    QTest::addColumn<bool>("byInactivity");
    QTest::addColumn<bool>("typedWhileLocked");
    QTest::newRow("Logout, password typed on the locked page") << false << true;
    QTest::newRow("Logout, password and Allow RD locked with the page") << false << false;
    QTest::newRow("logout by inactivity, password typed on the locked page") << true << true;
    QTest::newRow("logout by inactivity, password and Allow RD locked with the page") << true << false;
}

// A password on the page locked on A; the user logs out and the operator
// logs in; B, which has no password, is programmed.
void TestLockedSeries::lockedPasswordForgottenAtLogout()
{
    QFETCH(bool, byInactivity);
    QFETCH(bool, typedWhileLocked);
    Cradle r;
    StartWithFirst(r);
    AddOperator(*r.App().userAdmin);
    if (QTest::currentTestFailed())
        return;
    if (!typedWhileLocked)
        TypePassword(r, true);
    LockOnFirst(r, false);
    if (typedWhileLocked)
        TypePassword(r, false);
    if (QTest::currentTestFailed())
        return;

    LogOutForOperator(r, byInactivity);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(r.Settle(), r.LogText());
    // The lock stays, with nothing of the password.
    QVERIFY(Field<QLineEdit>(r, "m_lineEditLoggerPassword")->text().isEmpty());
    QVERIFY(!Field<QCheckBox>(r, "m_checkBoxLoggerAllowRead")->isChecked());
    QVERIFY(!Field<QCheckBox>(r, "m_checkBoxLoggerAllowWrite")->isChecked());

    ProgramSecondElsewhere(r);
    if (QTest::currentTestFailed())
        return;
    CheckHoldsNoPassword(r.elsewhere->Image());
}

// A's page locked with a start at the present minute, which has passed by
// the press on B: the press is refused and moves the locked page's start ten
// minutes ahead, and the next press programs B with that start. A's draft
// takes nothing of it.
void TestLockedSeries::passedStartMovesTheLockedStart()
{
    Cradle r;
    StartWithFirst(r);
    Choose(r, "m_radioButtonPrgStartAt");
    auto *start = Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt");
    auto *stop = Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStopAt");
    start->setDateTime(MinutesAhead(r, 0));
    Field<QLineEdit>(r, "m_lineEditPrgStopReading")->setText(QStringLiteral("600"));
    LockOnFirst(r, false);
    if (QTest::currentTestFailed())
        return;
    const QDateTime firstStart = r.First()->startAt;
    // A stops after 600 words of its two channels: 300 readings, one a
    // minute.
    const qint64 countSpan = firstStart.secsTo(r.First()->stopAt);
    QCOMPARE(countSpan, 300 * 60);
    QCOMPARE(stop->dateTime(), firstStart.addSecs(countSpan));

    const QString port = r.StartElsewhere(SeriesImage(kSecond));
    QVERIFY(!port.isEmpty());
    r.AttachAndChoose(port);
    if (QTest::currentTestFailed())
        return;
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Counted(r.Prompts().Texts(), QStringLiteral("The start time has passed")), 1);
    QVERIFY(!r.ReportedProgrammed());
    const QDateTime moved = start->dateTime();
    QVERIFY(r.App().clock().addSecs(300) < moved);
    QCOMPARE(r.First()->startAt, firstStart);
    // The count's stop moved with the start, on the tab and in a template
    // saved from it.
    QCOMPARE(stop->dateTime(), moved.addSecs(countSpan));
    const QString saved = r.f.folder.Path(QStringLiteral("moved.xtp"));
    r.Prompts().saveAnswer = saved;
    r.Window().on_m_actionSaveProgramTemplate_triggered();
    auto fromTemplate = std::make_unique<LoggerRecord>();
    QVERIFY(r.App().fileStore->ReadTemplate(saved, *fromTemplate));
    QCOMPARE(fromTemplate->startAt, moved);
    QCOMPARE(fromTemplate->stopAt, moved.addSecs(countSpan));

    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Counted(r.Prompts().Texts(), QStringLiteral("The start time has passed")), 0);
    QVERIFY(r.ReportedProgrammed());
    const std::unique_ptr<LoggerRecord> held = DecodedImage(r.elsewhere->Image(), kFirmware);
    QVERIFY(held->flags & ConfigFlag::kStartAtTime);
    QCOMPARE(LinkHost::SecondsToDateTime(qint32(held->startAtSeconds)), moved);
}

void TestLockedSeries::eachLoggerItsDescription_data()
{
    QTest::addColumn<bool>("lockDescription");
    QTest::newRow("description lock off") << false;
    QTest::newRow("description lock on") << true;
}

// A, B and C listed (C downloaded, so that choosing it reads nothing); a
// counted description typed on A, and the page locked. Each logger chosen
// shows, and is programmed with, its own description (with the description
// lock off) or the page's one, counted up as a logger leaves (with it on);
// a description typed for A keeps through another logger leaving, which
// chooses and reads A again.
void TestLockedSeries::eachLoggerItsDescription()
{
    QFETCH(bool, lockDescription);
    Cradle r;
    StartWithFirst(r);
    r.App().settings.lockDescription = lockDescription;
    const QString production = r.f.folder.Path(QStringLiteral("production"));
    r.App().admin.prodPath = production;

    const QString portB = r.StartElsewhere(SeriesImage(kSecond));
    QVERIFY(!portB.isEmpty());
    LoggerEmulator &second = *r.elsewhere;
    r.AttachAndChoose(portB);
    const QString words = r.f.folder.Path(QStringLiteral("c.words"));
    r.f.folder.WriteFile(QStringLiteral("c.words"), kOtherWords);
    const QString portC = r.StartElsewhere(SeriesImage(kThird), {"--readings", words});
    QVERIFY(!portC.isEmpty());
    LoggerEmulator &third = *r.elsewhere;
    r.AttachAndChoose(portC);
    if (QTest::currentTestFailed())
        return;
    r.Window().on_m_actionDownload_triggered();
    QVERIFY2(r.Drive([&] {
                 const auto locked = r.App().loggers.Lock();
                 const LoggerRecord *c = locked.RecordAtRow(locked.RowOfPort(portC));
                 return c && c->dataPresent && LinksIdle(r.f);
             }),
             r.LogText());
    QVERIFY2(r.Settle(), r.LogText());

    const QString series = QStringLiteral("001-Series");
    const QString counted = QStringLiteral("002-Series");
    ChooseOn(r, r.Port());
    Field<QLineEdit>(r, "m_lineEditLoggerDescription")->setText(series);
    LockOnFirst(r, false);
    if (QTest::currentTestFailed())
        return;

    ChooseOn(r, portB);
    QCOMPARE(ShownDescription(r), lockDescription ? series : QString::fromLatin1(kSecond.description));
    ChooseOn(r, portC);
    QCOMPARE(ShownDescription(r), lockDescription ? series : QString::fromLatin1(kThird.description));
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    CheckDescriptionWritten(third.Image(), production,
                            lockDescription ? series : QString::fromLatin1(kThird.description));
    if (QTest::currentTestFailed())
        return;

    // A's own is what was typed for it before the lock.
    ChooseOn(r, r.Port());
    QCOMPARE(ShownDescription(r), series);
    const QString typedForFirst = lockDescription ? counted : kTyped;
    if (!lockDescription)
        Field<QLineEdit>(r, "m_lineEditLoggerDescription")->setText(kTyped);
    const auto firstReads = r.OnPort()->configReads;
    r.f.Unplug(portC);
    QVERIFY2(r.Drive([&] { return r.OnPort()->configReads > firstReads && LinksIdle(r.f); }), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
    QCOMPARE(r.Window().CurrentLoggerRow(), r.App().loggers.Lock().RowOfPort(r.Port()));
    QCOMPARE(ShownDescription(r), typedForFirst);
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    CheckDescriptionWritten(r.emulator.Image(), production, typedForFirst);
    if (QTest::currentTestFailed())
        return;

    ChooseOn(r, portB);
    QCOMPARE(ShownDescription(r), lockDescription ? counted : QString::fromLatin1(kSecond.description));
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    CheckDescriptionWritten(second.Image(), production,
                            lockDescription ? counted : QString::fromLatin1(kSecond.description));
}

void TestLockedSeries::templateKeepsTheLockedPassword_data()
{
    QTest::addColumn<bool>("typedWhileLocked");
    QTest::newRow("password and Allow RD typed on the locked page") << true;
    QTest::newRow("password and Allow RD typed on A's page") << false;
}

// A password with its Allow RD box typed on the page locked on A, or on A's
// page before; a template saved from the page and loaded onto it, which
// locks it; B programmed holds the password and the right.
void TestLockedSeries::templateKeepsTheLockedPassword()
{
    QFETCH(bool, typedWhileLocked);
    Cradle r;
    StartWithFirst(r);
    if (typedWhileLocked)
        LockOnFirst(r, false);
    TypePassword(r, true);
    LockOnFirst(r, true);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerPassword")->text(), QString::number(kTypedPassword));
    QVERIFY(Field<QCheckBox>(r, "m_checkBoxLoggerAllowRead")->isChecked());

    ProgramSecondElsewhere(r);
    if (QTest::currentTestFailed())
        return;
    const std::unique_ptr<LoggerRecord> held = DecodedImage(r.elsewhere->Image(), kFirmware);
    QCOMPARE(held->passwordWord & PasswordBits::kPasswordMask, kTypedPassword);
    QCOMPARE(held->passwordWord & PasswordBits::kRights, PasswordBits::kReadWithout);
    QCOMPARE(held->intHH, kFirst.intLevels[0] / 100.0);
}

void TestLockedSeries::logoutKeepsTheLock_data()
{
    QTest::addColumn<bool>("byInactivity");
    QTest::newRow("Logout") << false;
    QTest::newRow("logout by inactivity") << true;
}

// A, whose reads are answered late, programmed on the page locked on it with
// a password and Allow RD typed on it, is current when the user logs out.
// The operator logs in and the port scanner finds B and A: each link's start
// chooses its row, so A's is current while B's read lands. No box, the page
// stays locked without the password, and the operator's press writes it into
// B.
void TestLockedSeries::logoutKeepsTheLock()
{
    QFETCH(bool, byInactivity);
    Cradle r;
    StartWithFirst(r, {"--late-answer", "0C:*=1.5"});
    AddOperator(*r.App().userAdmin);
    LockOnFirst(r, false);
    TypePassword(r, true);
    if (QTest::currentTestFailed())
        return;
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(r.Held()->passwordWord & PasswordBits::kPasswordMask, kTypedPassword);
    const QString portB = r.StartElsewhere(SeriesImage(kSecond));
    QVERIFY(!portB.isEmpty());

    r.Prompts().messages.clear();
    LogOutForOperator(r, byInactivity);
    if (QTest::currentTestFailed())
        return;
    for (const QString &port : {portB, r.Port()})
        QVERIFY(r.App().AttachLogger(port, CMainApp::AttachKind::SerialPort));
    r.App().ServiceLoggerLinks();
    QCOMPARE(r.Window().CurrentLoggerRow(), r.App().loggers.Lock().RowOfPort(r.Port()));
    QCOMPARE(r.OnPort()->configReads, 0u);
    QVERIFY2(r.Drive([&] { return r.OnPort()->configReads > 0 && LinksIdle(r.f); }), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());

    QVERIFY2(r.Prompts().Texts().isEmpty(), qPrintable(r.Prompts().Texts().join(QLatin1Char('|'))));
    QVERIFY(r.Window().m_pageLocked);
    QVERIFY(Field<QLineEdit>(r, "m_lineEditLoggerPassword")->text().isEmpty());
    ChooseOn(r, portB);
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.ReportedProgrammed());
    CheckHoldsNoPassword(r.elsewhere->Image());
}

QTEST_MAIN(TestLockedSeries)
#include "tst_lockedseries.moc"
