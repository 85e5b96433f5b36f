// Program writes the draft the Logger tab holds for the logger of the row,
// and nothing else, against the logger emulator: the draft of the row just
// chosen, never the one the page showed before; the password typed and the
// rights ticked, through a read, a stop and the logger back on any port; a
// new password for a logger protected by this program's own programming or
// opened in the password dialog, the page open while it is typed; the page
// typed for a logger whose cable was pulled or in whose place another logger
// was read, back on any port; the draft of a logger that left the list by
// Disconnect Logger, or whose place a logger of other firmware took, and
// none once the user logged out;
// the factory configuration after a download; a logger's own new
// configuration once the page only corrected its image, or once its fields
// were only entered and left. The audit trail
// holds the programmings that were queued and no refused press. Each row
// compares the emulated logger's memory with what was typed.

#include "tests/mainwindow/cradlefixture.h"

#include "link/cgestionserie.h"

#include "support/fastlinktimings.h"
#include "support/fieldvisit.h"
#include "support/fixturehashcost.h"
#include "support/testparts.h"

#include <QtTest>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <vector>

namespace {

using namespace cradlefixture;
using told::Done;

// A's and another logger's levels (high high to low low, in hundredths of a
// degree), alarm boxes and start wait, which a programming of A must not
// mix.
const quint16 kFirstLevels[] = {1000, 800, 200, 0};
const quint16 kOtherLevels[] = {3500, 3000, 1500, 500};
constexpr quint32 kAllIntAlarms = ConfigFlag::kIntHH | ConfigFlag::kIntH | ConfigFlag::kIntL | ConfigFlag::kIntLL;
constexpr quint16 kFirstWaitMinutes = 10;
constexpr quint16 kOtherWaitMinutes = 125;
// The start wait a corrupted A holds; its factory configuration waits none.
constexpr quint16 kCorruptedWaitMinutes = 30;
const QByteArray kReprogrammed = "Reprogrammed A";
constexpr quint16 kReprogrammedInterval = 120;

// A newer-layout logger that starts after a wait and stops after a count,
// with its internal alarm levels and boxes.
QByteArray WaitingImage(const QByteArray &serial, const QByteArray &description, const quint16 (&levels)[4],
                        quint32 alarms, quint16 waitMinutes)
{
    ImageParams params;
    params.serial = serial;
    params.description = description;
    params.tripCount = kFirstTrips;
    params.flags = ConfigFlag::kIntEnabled | ConfigFlag::kCelsius | ConfigFlag::kStartAfterDelay
                   | ConfigFlag::kStopAfterReadings | alarms;
    QByteArray image = NewLayoutImage(params);
    for (int i = 0; i < 4; ++i)
        PutLittle(image, ConfigImage::New::kInternal.levels + i * ConfigImage::kFieldBytes, levels[i], 2);
    PutLittle(image, ConfigImage::New::kStartDelayMinutes, waitMinutes, 2);
    return image;
}

// The logger whose memory is `memory` holds the password typed for A, with
// the right to read without it and no other.
void CheckTypedPasswordHeld(const QByteArray &memory)
{
    const std::unique_ptr<LoggerRecord> held = DecodedImage(memory, kFirmware);
    QCOMPARE(held->passwordWord & PasswordBits::kPasswordMask, kTypedPassword);
    QVERIFY(held->passwordWord & PasswordBits::kReadWithout);
    QVERIFY(!(held->passwordWord & PasswordBits::kWriteWithout));
}

// The Logger tab shows the password typed for A and its Allow RD box ticked.
void CheckTabShowsTypedPassword(const Cradle &r)
{
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerPassword")->text(), QString::number(kTypedPassword));
    QVERIFY(Field<QCheckBox>(r, "m_checkBoxLoggerAllowRead")->isChecked());
    QVERIFY(!Field<QCheckBox>(r, "m_checkBoxLoggerAllowWrite")->isChecked());
}

// A's Allow RD box ticked, the password it goes with given.
void TickAllowRead(Cradle &r)
{
    auto *read = Field<QCheckBox>(r, "m_checkBoxLoggerAllowRead");
    QVERIFY(read->isEnabled());
    read->click();
    QVERIFY(read->isChecked());
}

// The password typed on A's page and its Allow RD box ticked.
void TypePassword(Cradle &r)
{
    Field<QLineEdit>(r, "m_lineEditLoggerPassword")->setText(QString::number(kTypedPassword));
    TickAllowRead(r);
}

// The password dialog of a protected A answered with the password typed
// for A.
int GiveTypedPassword(QDialog &dialog)
{
    auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("m_lineEditPassPassword"));
    password->setText(QString::number(kTypedPassword));
    dialog.findChild<QPushButton *>(QStringLiteral("m_pushButtonOK"))->click();
    return dialog.result();
}

// A password typed for A in place of the one it holds.
constexpr quint32 kNewPassword = 5678;

// The password A holds.
quint32 HeldPassword(const Cradle &r)
{
    return r.Held()->passwordWord & PasswordBits::kPasswordMask;
}

// A's tab is open to edits and Program may be pressed.
void CheckPageOpen(const Cradle &r)
{
    for (const char *field : {"m_tabWidgetAlarm", "m_groupBoxProgram", "m_lineEditLoggerDescription"})
        QVERIFY2(Field<QWidget>(r, QLatin1String(field))->isEnabled(), field);
    const auto *program = Field<QAction>(r, QStringLiteral("m_actionProgram"));
    QVERIFY2(program->isEnabled(), qPrintable(program->toolTip()));
}

// The factory reset the corrupted A is offered, accepted and followed to
// its end or its stop (every box after it cancelled).
void ResetAndFollow(Cradle &r)
{
    r.Prompts().answers.clear();
    r.Window().m_memoryCorrupted = true;
    QVERIFY2(r.Drive([&r] { return r.Window().m_transferRunning.load(); }), r.LogText());
    r.CancelLaterBoxes();
    QVERIFY2(r.ProgrammingEnded(), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
}

// Program pressed on A, and the programming followed to its stop (every box
// after it cancelled).
void ProgramUntilStopped(Cradle &r)
{
    QVERIFY(r.PressProgram());
    r.CancelLaterBoxes();
    QVERIFY2(r.ProgrammingEnded(), r.LogText());
    QVERIFY2(r.Settle(), r.LogText());
}

// The Configure lines of the audit trail.
int ConfigureLines(const Cradle &r)
{
    return int(r.f.AuditTrail().count(QStringLiteral("Configure: ")));
}

// --- The typed password and rights, through what happens to A -----------------

// How the password reaches A's page, what happens to A after it was typed,
// and the memory A holds once it is back.
struct PasswordRow {
    QString name;
    QStringList options;
    // A's own password, 0 when it has none.
    int ownPassword = 0;
    std::function<std::function<QByteArray()>(Cradle &)> after;
};

// A's row chosen again, which reads A again.
std::function<QByteArray()> ReadAgain(Cradle &r)
{
    ReadAndChoose(r);
    return [&r] { return r.emulator.Image(); };
}

// A's programming stopped by its port going once A was taken out after its
// second write; A back in the cradle, which comes back on its port.
std::function<QByteArray()> StoppedThenBackOnItsPort(Cradle &r)
{
    if (!r.PressProgram())
        return nullptr;
    PullTheCableOnceTakenOut(r);
    if (QTest::currentTestFailed() || !r.SwapNow() || !r.PutBack())
        return nullptr;
    r.AttachAndChoose(r.Port());
    return [&r] { return r.emulator.Image(); };
}

// A, as it was when it left, in a cradle on another port, its row chosen.
std::function<QByteArray()> BackElsewhere(Cradle &r)
{
    const QString port = r.StartElsewhere(r.emulator.Image());
    if (port.isEmpty())
        return nullptr;
    r.AttachAndChoose(port);
    return [&r] { return r.elsewhere->Image(); };
}

// The same, A back on another port.
std::function<QByteArray()> StoppedThenBackElsewhere(Cradle &r)
{
    if (!r.PressProgram())
        return nullptr;
    PullTheCableOnceTakenOut(r);
    if (QTest::currentTestFailed())
        return nullptr;
    return BackElsewhere(r);
}

std::vector<PasswordRow> MakePasswordRows()
{
    return {
        {QStringLiteral("open logger, row chosen again"), {}, 0, ReadAgain},
        {QStringLiteral("protected logger opened by its password, row chosen again"), {}, int(kTypedPassword),
         ReadAgain},
        {QStringLiteral("programming stopped, A back on its port"), {"--out-after", kOutAfterWrites, "--swap-back"},
         0, StoppedThenBackOnItsPort},
        {QStringLiteral("programming stopped, A back on another port"), {"--out-after", kOutAfterWrites}, 0,
         StoppedThenBackElsewhere},
    };
}

const std::vector<PasswordRow> &PasswordRows()
{
    static const std::vector<PasswordRow> rows = MakePasswordRows();
    return rows;
}

// --- The page typed for A, through A leaving the list -------------------------

// What the user types on A's page: a description, the internal high high
// level (A holds 10.0), a start at a time and a new password.
constexpr double kTypedHighHigh = 12.5;
constexpr int kTypedStartMinutes = 45;

// How A leaves the list with its page typed and comes back, its row chosen
// and read; the memory A holds from then on.
struct AwayRow {
    QString name;
    QStringList options;
    std::function<std::function<QByteArray()>(Cradle &)> away;
};

// A's cable pulled: A has left the list.
bool Pulled(Cradle &r)
{
    r.f.Unplug(r.Port());
    return !r.First();
}

// A's cable pulled; A plugged in again.
std::function<QByteArray()> PulledThenBackOnItsPort(Cradle &r)
{
    if (!Pulled(r))
        return nullptr;
    r.AttachAndChoose(r.Port());
    return [&r] { return r.emulator.Image(); };
}

std::function<QByteArray()> PulledThenBackElsewhere(Cradle &r)
{
    return Pulled(r) ? BackElsewhere(r) : nullptr;
}

// B put in A's place, read and shown; then A put back and read.
std::function<QByteArray()> OtherReadThenPutBack(Cradle &r)
{
    if (!r.SwapNow())
        return nullptr;
    ReadAndChoose(r);
    if (QTest::currentTestFailed())
        return nullptr;
    if (Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text() != QString::fromLatin1(kOtherDescription)
        || !r.PutBack())
        return nullptr;
    ReadAndChoose(r);
    return [&r] { return r.emulator.Image(); };
}

const std::vector<AwayRow> &AwayRows()
{
    static const std::vector<AwayRow> rows{
        {QStringLiteral("cable pulled, A back on its port"), {}, PulledThenBackOnItsPort},
        {QStringLiteral("cable pulled, A back on another port"), {}, PulledThenBackElsewhere},
        {QStringLiteral("B read in A's place, A put back"), {"--swap-back"}, OtherReadThenPutBack},
        {QStringLiteral("protected A, cable pulled, A back on its port"),
         {"--password", QString::number(kTypedPassword)},
         PulledThenBackOnItsPort},
    };
    return rows;
}

// --- A leaving the list by Disconnect Logger ------------------------------------

// How A's command stops before A is disconnected, and how A comes back: its
// memory as it was left (`erased`: a factory reset stopped after its erase).
struct DisconnectRow {
    QString name;
    QStringList options;
    bool erased = false;
};

const std::vector<DisconnectRow> &DisconnectRows()
{
    static const std::vector<DisconnectRow> rows{
        {QStringLiteral("programming stopped after its second write"),
         {"--out-after", kOutAfterWrites, "--swap-back"},
         false},
        {QStringLiteral("factory reset stopped after its erase"), {"--out-after", "0701:1"}, true},
    };
    return rows;
}

} // namespace

class TestDraftKept : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void programRightAfterChoosingAnotherRow();
    void typedPasswordAndRightsKept_data();
    void typedPasswordAndRightsKept();
    void newPasswordForAProtectedLogger_data();
    void newPasswordForAProtectedLogger();
    void typedPageKeptWhileAway_data();
    void typedPageKeptWhileAway();
    void disconnectedLoggerBack_data();
    void disconnectedLoggerBack();
    void draftForgottenAtLogout();
    void mendAfterAnotherFirmwareTookItsPlace();
    void factoryResetWritesTheFactoryConfiguration_data();
    void factoryResetWritesTheFactoryConfiguration();
    void pageCorrectionFollowsTheLogger();
    void fieldsLeftAsTheyWereFollowTheLogger();
    void auditHoldsQueuedProgrammingsOnly_data();
    void auditHoldsQueuedProgrammingsOnly();
};

void TestDraftKept::programRightAfterChoosingAnotherRow()
{
    Cradle r;
    r.firstImage = WaitingImage(kFirstSerial, kFirstDescription, kFirstLevels, 0, kFirstWaitMinutes);
    QVERIFY(r.Start(false, {}, false));
    // Another logger on another port, its row chosen and its tab shown.
    const QByteArray otherImage = WaitingImage(kOtherSerial, kOtherDescription, kOtherLevels, kAllIntAlarms,
                                               kOtherWaitMinutes);
    const QString otherPort = r.StartElsewhere(otherImage);
    QVERIFY(!otherPort.isEmpty());
    r.AttachAndChoose(otherPort);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), QString::fromLatin1(kOtherDescription));

    // A's row chosen and Program pressed at once, before the read the choice
    // makes has been answered.
    r.f.Select(0);
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.ReportedProgrammed());
    const std::unique_ptr<LoggerRecord> held = r.Held();
    QCOMPARE(held->description, QString::fromLatin1(kFirstDescription));
    const double levels[] = {held->intHH, held->intH, held->intL, held->intLL};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(levels[i], kFirstLevels[i] / 100.0);
    QCOMPARE(held->flags & kAllIntAlarms, 0u);
    QCOMPARE(held->startDelayMinutes, kFirstWaitMinutes);
    QCOMPARE(r.elsewhere->Image(), HeldImage(otherImage));
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerHighHigh")->text(), QStringLiteral("10.0"));
}

void TestDraftKept::typedPasswordAndRightsKept_data()
{
    AddNamedRows(PasswordRows());
}

void TestDraftKept::typedPasswordAndRightsKept()
{
    QFETCH(QString, name);
    const PasswordRow &row = Named(PasswordRows(), name);
    Cradle r;
    QStringList options = row.options;
    if (row.ownPassword != 0)
        options << "--password" << QString::number(row.ownPassword);
    // A protected logger asks for its password, which the user gives.
    r.Prompts().onDialog = GiveTypedPassword;
    QVERIFY(r.Start(false, options, false));
    QVERIFY2(r.Settle(), r.LogText());
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    Field<QLineEdit>(r, "m_lineEditLoggerDescription")->setText(kTyped);
    Choose(r, "m_radioButtonPrgStartWait");
    if (row.ownPassword == 0)
        TypePassword(r);
    else
        TickAllowRead(r);
    if (QTest::currentTestFailed())
        return;

    const std::function<QByteArray()> memory = row.after(r);
    QVERIFY(memory);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), kTyped);
    CheckTabShowsTypedPassword(r);
    if (QTest::currentTestFailed())
        return;
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.ReportedProgrammed());
    CheckTypedPasswordHeld(memory());
    QCOMPARE(DecodedImage(memory(), kFirmware)->description, kTyped);
}

void TestDraftKept::newPasswordForAProtectedLogger_data()
{
    // Whether A, without a password, was given its password by a
    // programming in this session, or holds it and was opened by it in the
    // password dialog.
    QTest::addColumn<bool>("programmed");
    QTest::newRow("protected by its programming") << true;
    QTest::newRow("opened in the password dialog") << false;
}

void TestDraftKept::newPasswordForAProtectedLogger()
{
    QFETCH(bool, programmed);
    Cradle r;
    r.Prompts().onDialog = GiveTypedPassword;
    const QStringList options =
        programmed ? QStringList() : QStringList{"--password", QString::number(kTypedPassword)};
    QVERIFY(r.Start(false, options, false));
    QVERIFY2(r.Settle(), r.LogText());
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    Choose(r, "m_radioButtonPrgStartWait");
    auto *password = Field<QLineEdit>(r, "m_lineEditLoggerPassword");
    if (programmed) {
        password->setText(QString::number(kTypedPassword));
        PressAndFollow(r, false);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(r.ReportedProgrammed());
    }
    QCOMPARE(HeldPassword(r), kTypedPassword);
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    CheckPageOpen(r);

    // The password field selected and the new password typed over it: the
    // page stays open at every key.
    password->setFocus();
    password->selectAll();
    for (const QChar digit : QString::number(kNewPassword)) {
        QTest::keyClick(password, digit.toLatin1());
        CheckPageOpen(r);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(password->text(), QString::number(kNewPassword));
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(HeldPassword(r), kNewPassword);
    CheckPageOpen(r);
}

void TestDraftKept::typedPageKeptWhileAway_data()
{
    AddNamedRows(AwayRows());
}

void TestDraftKept::typedPageKeptWhileAway()
{
    QFETCH(QString, name);
    const AwayRow &row = Named(AwayRows(), name);
    Cradle r;
    // A protected A is opened by its password, each time it is listed.
    r.Prompts().onDialog = GiveTypedPassword;
    QVERIFY(r.Start(false, row.options, false));
    QVERIFY2(r.Settle(), r.LogText());
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    Field<QLineEdit>(r, "m_lineEditLoggerDescription")->setText(kTyped);
    Field<QLineEdit>(r, "m_lineEditLoggerPassword")->setText(QString::number(kNewPassword));
    auto *highHigh = Field<QLineEdit>(r, "m_lineEditLoggerHighHigh");
    highHigh->setText(QString::number(kTypedHighHigh, 'f', 1));
    emit highHigh->editingFinished();
    Choose(r, "m_radioButtonPrgStartAt");
    const QDateTime startAt = MinutesAhead(r, kTypedStartMinutes);
    Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt")->setDateTime(startAt);
    if (QTest::currentTestFailed())
        return;
    r.Prompts().messages.clear();

    const std::function<QByteArray()> memory = row.away(r);
    QVERIFY(memory);
    if (QTest::currentTestFailed())
        return;
    // A shows what was typed, as typed: nothing of it was written to A, so
    // nothing asks for A to be programmed again.
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), kTyped);
    QCOMPARE(highHigh->text(), QString::number(kTypedHighHigh, 'f', 1));
    QVERIFY(Field<QRadioButton>(r, "m_radioButtonPrgStartAt")->isChecked());
    QCOMPARE(Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt")->dateTime(), startAt);
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerPassword")->text(), QString::number(kNewPassword));
    QVERIFY2(r.Prompts().messages.isEmpty(), qPrintable(r.Prompts().Texts().join(QLatin1Char('|'))));

    // One press writes it.
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.ReportedProgrammed());
    QCOMPARE(ConfigureLines(r), 1);
    const std::unique_ptr<LoggerRecord> held = DecodedImage(memory(), kFirmware);
    QCOMPARE(held->serialNumber, QString::fromLatin1(kFirstSerial));
    QCOMPARE(held->description, kTyped);
    QCOMPARE(held->intHH, kTypedHighHigh);
    QVERIFY(held->flags & ConfigFlag::kStartAtTime);
    QCOMPARE(LinkHost::SecondsToDateTime(qint32(held->startAtSeconds)), startAt);
    QCOMPARE(held->passwordWord & PasswordBits::kPasswordMask, kNewPassword);
}

void TestDraftKept::disconnectedLoggerBack_data()
{
    AddNamedRows(DisconnectRows());
}

void TestDraftKept::disconnectedLoggerBack()
{
    QFETCH(QString, name);
    const DisconnectRow &row = Named(DisconnectRows(), name);
    Cradle r;
    // An erased A comes back as the erase left it.
    if (row.erased) {
        r.other.image.clear();
        r.other.words.clear();
    }
    QVERIFY(r.Start(row.erased, row.options, false));
    r.Window().m_memoryCorrupted = false;
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    Field<QLineEdit>(r, "m_lineEditLoggerDescription")->setText(kTyped);
    // The factory reset chooses the start of its own.
    if (!row.erased)
        Choose(r, "m_radioButtonPrgStartWait");
    TypePassword(r);
    if (QTest::currentTestFailed())
        return;
    if (row.erased)
        ResetAndFollow(r);
    else
        ProgramUntilStopped(r);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!r.ReportedProgrammed());

    // Logger > Disconnect Logger on A's row; A back in the cradle.
    QVERIFY(r.First());
    r.Window().on_m_actionDisconnect_Logger_triggered();
    r.App().ServiceLoggerLinks();
    QVERIFY(!r.First());
    QVERIFY(r.SwapNow());
    if (!row.erased)
        QVERIFY(r.PutBack());
    r.AttachAndChoose(r.Port());
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), kTyped);
    CheckTabShowsTypedPassword(r);
    if (QTest::currentTestFailed())
        return;
    PressAndFollow(r, row.erased);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Counted(r.Prompts().Texts(), kIsThisLogger), row.erased ? 1 : 0);
    QVERIFY(r.ReportedProgrammed());
    const std::unique_ptr<LoggerRecord> held = r.Held();
    QCOMPARE(held->description, kTyped);
    CheckTypedPasswordHeld(r.emulator.Image());
}

// A's programming stopped with A still listed; the user logs out and logs
// in again before A is put back. The draft and the password typed for A were
// the last user's: A comes back with what it holds.
void TestDraftKept::draftForgottenAtLogout()
{
    Cradle r;
    QVERIFY(r.Start(false, {"--out-after", kOutAfterWrites, "--swap-back"}, false));
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    Field<QLineEdit>(r, "m_lineEditLoggerDescription")->setText(kTyped);
    Choose(r, "m_radioButtonPrgStartWait");
    TypePassword(r);
    if (QTest::currentTestFailed())
        return;
    ProgramUntilStopped(r);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!r.ReportedProgrammed());
    QVERIFY(r.First());
    QCOMPARE(r.First()->draft, LoggerRecord::Draft::Unverified);

    r.f.prompts.login.logins << CUserAdminPrompt::Credentials{QStringLiteral("admin"), QStringLiteral("Secret12")};
    r.Window().on_m_actionLogout_triggered();
    r.Window().Timer100ms();
    QVERIFY(r.App().LoggedIn());
    QVERIFY2(r.Settle(), r.LogText());
    QVERIFY(!r.First());
    QVERIFY(r.SwapNow());
    QVERIFY(r.PutBack());
    r.AttachAndChoose(r.Port());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text() != kTyped);
    QVERIFY(Field<QLineEdit>(r, "m_lineEditLoggerPassword")->text().isEmpty());
}

void TestDraftKept::mendAfterAnotherFirmwareTookItsPlace()
{
    Cradle r;
    r.other.firmware = kFirmware - 1;
    QVERIFY(r.Start(true, {"--out-after", "0701:1", "--empty-for", kGapSeconds, "--swap-back"}, false));
    r.Window().m_memoryCorrupted = false;
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    Field<QLineEdit>(r, "m_lineEditLoggerDescription")->setText(kTyped);
    TypePassword(r);
    if (QTest::currentTestFailed())
        return;

    // The reset stops once A is erased; B, of other firmware, is read in
    // A's place, then the erased A is put back and its row chosen.
    ResetAndFollow(r);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(r.OnPort() && r.OnPort()->serialNumber == QString::fromLatin1(kOtherSerial), r.LogText());
    QVERIFY(r.PutBack());
    ReadAndChoose(r);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), kTyped);
    PressAndFollow(r, true);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Counted(r.Prompts().Texts(), kIsThisLogger), 1);
    QVERIFY(r.ReportedProgrammed());
    const std::unique_ptr<LoggerRecord> held = r.Held();
    QCOMPARE(held->serialNumber, QString::fromLatin1(kFirstSerialCheck));
    QCOMPARE(held->description, kTyped);
    CheckTypedPasswordHeld(r.emulator.Image());
}

void TestDraftKept::factoryResetWritesTheFactoryConfiguration_data()
{
    QTest::addColumn<bool>("downloaded");
    QTest::newRow("not downloaded") << false;
    QTest::newRow("downloaded before") << true;
}

void TestDraftKept::factoryResetWritesTheFactoryConfiguration()
{
    QFETCH(bool, downloaded);
    Cradle r;
    // A corrupted A that starts after a wait of its own.
    r.firstImage = WaitingImage(kFirstSerial, kFirstDescription, kFirstLevels, 0, kCorruptedWaitMinutes);
    PutText(r.firstImage, ConfigImage::New::kSerialCheck, kFirstSerialCheck);
    QVERIFY(r.Start(true, {}, false));
    r.CancelLaterBoxes();
    if (downloaded) {
        r.Window().on_m_actionDownload_triggered();
        QVERIFY2(r.DownloadEnded([](const LoggerRecord &a) { return a.dataPresent; }), r.LogText());
        QVERIFY2(r.Settle(), r.LogText());
    }
    r.Window().m_memoryCorrupted = false;
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));

    ResetAndFollow(r);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.ReportedProgrammed());
    const std::unique_ptr<LoggerRecord> held = r.Held();
    QCOMPARE(held->serialNumber, QString::fromLatin1(kFirstSerialCheck));
    QVERIFY(held->flags & ConfigFlag::kStartAfterDelay);
    QVERIFY(!(held->flags & ConfigFlag::kStartAtTime));
    QCOMPARE(held->startDelayMinutes, quint16(0));
    QVERIFY(held->flags & ConfigFlag::kStopAfterReadings);
    QVERIFY(held->flags & ConfigFlag::kStopByButton);
    QCOMPARE(held->tripCount, 0);
    QCOMPARE(held->maxTrips, int(kUnlimitedTrips));
    QVERIFY(!CGestionSerie::IdentityCorrupted(*held));
}

void TestDraftKept::pageCorrectionFollowsTheLogger()
{
    Cradle r;
    // A, which holds no start or stop choice, is programmed by another
    // program while it is listed: another description and interval.
    r.other.image = cradlefixture::Image(kFirstSerial, kReprogrammed, kReprogrammedInterval, kFirstTrips);
    r.other.words.clear();
    QVERIFY(r.Start(false, {}, false));
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    // The page chose a stop for it, and nothing was typed.
    QVERIFY(Field<QRadioButton>(r, "m_radioButtonPrgStopReading")->isChecked());
    QVERIFY(r.SwapNow());
    ReadAndChoose(r);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), QString::fromLatin1(kReprogrammed));
    QCOMPARE(QTime(0, 0).secsTo(Field<QDateTimeEdit>(r, "m_dateTimeEditPrgInterval")->time()),
             int(kReprogrammedInterval));

    Choose(r, "m_radioButtonPrgStartWait");
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.ReportedProgrammed());
    const std::unique_ptr<LoggerRecord> held = r.Held();
    QCOMPARE(held->description, QString::fromLatin1(kReprogrammed));
    QCOMPARE(held->intervalSeconds, int(kReprogrammedInterval));
}

void TestDraftKept::fieldsLeftAsTheyWereFollowTheLogger()
{
    Cradle r;
    // A, with its alarms and a start wait, is programmed by another program
    // while it is listed: another description, other levels, another wait.
    r.firstImage = WaitingImage(kFirstSerial, kFirstDescription, kFirstLevels, kAllIntAlarms, kFirstWaitMinutes);
    r.other.image = WaitingImage(kFirstSerial, kReprogrammed, kOtherLevels, kAllIntAlarms, kOtherWaitMinutes);
    r.other.words.clear();
    QVERIFY(r.Start(false, {}, false));
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    r.Window().show();
    QVERIFY(QTest::qWaitForWindowActive(&r.Window()));

    // Every field the page opens for A entered and left as it was.
    QStringList entered;
    for (const char *name : kLoggerTabFields) {
        auto *field = Field<QWidget>(r, QLatin1String(name));
        if (!field->isEnabled())
            continue;
        QVERIFY2(EnterAndLeave(*field, r.List()), name);
        entered << QLatin1String(name);
    }
    QVERIFY2(entered.contains(QStringLiteral("m_lineEditLoggerTotalAlarmDelay")), qPrintable(entered.join(' ')));
    QCOMPARE(r.First()->draft, LoggerRecord::Draft::AsRead);

    // The page shows what A holds now, with no box.
    QVERIFY(r.SwapNow());
    ReadAndChoose(r);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerDescription")->text(), QString::fromLatin1(kReprogrammed));
    QCOMPARE(Field<QLineEdit>(r, "m_lineEditLoggerHighHigh")->text(), QStringLiteral("35.0"));
    QCOMPARE(ConfigEncoder::StartWaitMinutes(Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartWait")->dateTime()),
             kOtherWaitMinutes);
    QCOMPARE(r.First()->draft, LoggerRecord::Draft::AsRead);
    QCOMPARE(r.Prompts().Texts(), QStringList());
}

void TestDraftKept::auditHoldsQueuedProgrammingsOnly_data()
{
    QTest::addColumn<bool>("tripsLeft");
    QTest::newRow("start time passed, then a start ahead") << true;
    QTest::newRow("no trips left") << false;
}

void TestDraftKept::auditHoldsQueuedProgrammingsOnly()
{
    QFETCH(bool, tripsLeft);
    Cradle r;
    // A whose trips are used up.
    if (!tripsLeft) {
        r.firstImage = FirstImage(false);
        PutLittle(r.firstImage, ConfigImage::New::kMaxTrips, kFirstTrips, 2);
    }
    QVERIFY(r.Start(false, {}, false));
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(r.f); }, kWaitMs));
    Choose(r, "m_radioButtonPrgStartAt");
    Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt")->setDateTime(MinutesAhead(r, tripsLeft ? 3 : 120));
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    const QString refusal = tripsLeft ? QStringLiteral("The start time has passed")
                                      : QStringLiteral("no longer capable of recieving new program instructions");
    QVERIFY2(Counted(r.Prompts().Texts(), refusal) == 1, qPrintable(r.Prompts().Texts().join(QLatin1Char('|'))));
    QVERIFY(!r.ReportedProgrammed());
    QCOMPARE(ConfigureLines(r), 0);
    if (!tripsLeft)
        return;

    Field<QDateTimeEdit>(r, "m_dateTimeEditPrgStartAt")->setDateTime(MinutesAhead(r, 45));
    PressAndFollow(r, false);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(r.ReportedProgrammed());
    QCOMPARE(r.f.AuditTrail().count(QStringLiteral("Configure: ") + QString::fromLatin1(kFirstSerial)), 1);
    QCOMPARE(ConfigureLines(r), 1);
}

QTEST_MAIN(TestDraftKept)
#include "tst_draftkept.moc"
