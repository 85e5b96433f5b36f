// The answer of the logger password dialog belongs to the logger it was
// asked for. Logger A, emulated and password protected, asks; while its
// dialog is open A is unplugged and logger B comes on the same port, with
// or without a password of its own. Whatever the user answers then, B gets
// nothing of it: no accepted password, no read or write choice, no typed
// password to show or to program into it; B asks for its own password when
// its configuration asks. When A stays, A gets what was answered.
//
// With several protected loggers plugged in, each keeps the password typed
// for it: another logger that asks, before or while A's dialog is open,
// gets a dialog of its own in turn, and programming any of them writes its
// own password into it.
//
// A logger whose configuration is read again while its own dialog is open
// (its row selected) is asked once: its right password opens it, and no
// second dialog follows. Each dialog names the logger it asks for.

#include "tests/programming/programmingsession.h"
#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"
#include "support/testparts.h"

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

using namespace programmingsession;

constexpr int kFirmware = 306;
// A's password, as typed, and its word in the image: marked as set, with
// reading and writing without the password allowed.
constexpr int kPasswordA = 1234;
constexpr quint32 kImageWordA = 0xCA5A04D2;
// B's own password, with no right without it.
constexpr int kPasswordB = 4321;
constexpr quint32 kImageWordB = 0x0A5A10E1;
// C's own password, which may be read without.
constexpr int kPasswordC = 2468;
constexpr quint32 kImageWordC = 0x8A5A09A4;

// A window with emulated loggers attached, which the test selects and
// programs.
struct EmulatedLoggers {
    TimerFixture f;

    // The logger's terminal goes; the scanner and the link service drop
    // its record.
    void Unplug(LoggerEmulator &logger, const QString &port)
    {
        logger.Stop();
        f.Unplug(port);
    }

    // The row selected once what its links were given has been sent, its
    // configuration read again and the page filled from it.
    bool Choose(int row)
    {
        if (!QTest::qWaitFor([&] { return LinksIdle(f); }, kWaitMs))
            return false;
        const auto reads = f.Record(row).configReads;
        f.Select(row);
        return QTest::qWaitFor([&] { return f.Record(row).configReads > reads; }, kWaitMs)
               && QTest::qWaitFor([&] { return PageSettled(f); }, kWaitMs);
    }

    QStringList MemoryWrites(const LoggerEmulator &logger, int since) const
    {
        return logger.Commands().mid(since).filter(QRegularExpression(QStringLiteral("^04")));
    }

    // Program pressed for the row and followed to its end; the logger's
    // memory decoded afterwards, null when nothing was written to it.
    std::unique_ptr<LoggerRecord> Program(int row, const LoggerEmulator &logger)
    {
        if (!Choose(row))
            return nullptr;
        f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
        if (!QTest::qWaitFor([&] { return LinksIdle(f); }, kWaitMs))
            return nullptr;
        const int before = logger.Commands().size();
        f.window->on_m_actionProgram_triggered();
        if (f.window->m_transferRunning
            && !progresswait::WaitWhileMoving(
                [this] {
                    f.window->App()->Timer();
                    f.window->Timer100ms();
                    return !f.window->m_transferRunning;
                },
                [&logger] { return logger.LogSize(); }))
            return nullptr;
        if (MemoryWrites(logger, before).isEmpty())
            return nullptr;
        return DecodedImage(logger.Image(), kFirmware);
    }
};

struct SwapUnderDialog : EmulatedLoggers {
    LoggerEmulator loggerA{EmulatorScript()};
    std::unique_ptr<LoggerEmulator> loggerB;
    QString port;

    bool Start()
    {
        ImageParams params;
        params.serial = "SN-A";
        params.password = kImageWordA;
        port = loggerA.Start({"--firmware", QString::number(kFirmware), "--image",
                              loggerA.WriteFile(QStringLiteral("a.bin"), NewLayoutImage(params))});
        if (port.isEmpty())
            return false;
        f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
        // A's configuration read finds it protected and asks for its
        // password.
        return f.AttachEmulated(port, kFirmware, kWaitMs) == 0 && f.window->App()->passwordRequest;
    }

    void UnplugA() { Unplug(loggerA, port); }

    // B on A's port, attached and its configuration read; its row, -1 when
    // the read did not come.
    int PlugInB(bool withPassword)
    {
        loggerB = std::make_unique<LoggerEmulator>(EmulatorScript());
        loggerB->SetTerminalLink(port);
        ImageParams params;
        params.serial = "SN-B";
        params.password = withPassword ? kImageWordB : 0;
        const QString image = loggerB->WriteFile(QStringLiteral("b.bin"), NewLayoutImage(params));
        if (loggerB->Start({"--firmware", QString::number(kFirmware), "--image", image}) != port)
            return -1;
        return f.AttachEmulated(port, kFirmware, kWaitMs);
    }
};


// A protected logger of the tests with several loggers. What its dialog
// offers without the password when it opens tells the loggers apart: A
// lets the user read and write without it, B neither, C read only.
struct ProtectedLogger {
    QString name;
    int password;
    quint32 imageWord;
};

const QList<ProtectedLogger> kProtectedLoggers{{QStringLiteral("A"), kPasswordA, kImageWordA},
                                               {QStringLiteral("B"), kPasswordB, kImageWordB},
                                               {QStringLiteral("C"), kPasswordC, kImageWordC}};

ProtectedLogger Protected(const QString &name)
{
    for (const ProtectedLogger &logger : kProtectedLoggers)
        if (logger.name == name)
            return logger;
    return {};
}

// The logger a password dialog was opened for, by the ways out it offers.
QString AskedLogger(const QDialog &dialog)
{
    const bool read = dialog.findChild<QPushButton *>("m_pushButtonRead")->isEnabled();
    const bool write = dialog.findChild<QPushButton *>("m_pushButtonWrite")->isEnabled();
    for (const ProtectedLogger &logger : kProtectedLoggers)
        if (read == bool(logger.imageWord & PasswordBits::kReadWithout)
            && write == bool(logger.imageWord & PasswordBits::kWriteWithout))
            return logger.name;
    return QString();
}

// Several protected loggers, each on a terminal of its own, plugged into
// one window.
struct SeveralProtected : EmulatedLoggers {
    std::map<QString, std::unique_ptr<LoggerEmulator>> loggers;
    std::map<QString, QString> ports;

    // The logger plugged in and its configuration read, which asks for its
    // password.
    bool PlugIn(const QString &name)
    {
        const ProtectedLogger logger = Protected(name);
        auto &emulator = loggers[name];
        emulator = std::make_unique<LoggerEmulator>(EmulatorScript());
        ImageParams params;
        params.serial = Serial(name).toLatin1();
        params.password = logger.imageWord;
        const QString image = emulator->WriteFile(name + QStringLiteral(".bin"), NewLayoutImage(params));
        ports[name] = emulator->Start({"--firmware", QString::number(kFirmware), "--image", image});
        if (ports[name].isEmpty())
            return false;
        if (!f.window)
            f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
        return f.AttachEmulated(ports[name], kFirmware, kWaitMs) >= 0 && f.window->App()->passwordRequest;
    }

    void Unplug(const QString &name) { EmulatedLoggers::Unplug(*loggers[name], ports[name]); }

    static QString Serial(const QString &name) { return QStringLiteral("SN-") + name; }

    // The logger's row now; -1 once it has left the list.
    int RowOf(const QString &name) const
    {
        const auto locked = f.window->App()->loggers.Lock();
        for (int row = 0; row < locked->size(); ++row)
            if (locked->at(row).serialNumber == Serial(name))
                return row;
        return -1;
    }

    // The controller's tick until no password request is left; one dialog
    // at most opens per tick.
    void TakePasswordRequests()
    {
        constexpr int kMaxTicks = 10;
        CMainApp &app = *f.window->App();
        for (int tick = 0; tick < kMaxTicks && app.passwordRequest; ++tick)
            app.Timer();
    }

    // The loggers have read their configuration again, opened by the
    // password typed for them.
    bool ReadAgain(const QStringList &names)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QString &name : names)
                    if (RowOf(name) < 0 || !f.Record(RowOf(name)).ready)
                        return false;
                return true;
            },
            kWaitMs);
    }
};

} // namespace

class TestPasswordAnswer : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void answerGoesToTheLoggerAsked_data();
    void answerGoesToTheLoggerAsked();
    void eachLoggerKeepsItsOwnPassword_data();
    void eachLoggerKeepsItsOwnPassword();
    void readDuringItsDialogAsksOnce_data();
    void readDuringItsDialogAsksOnce();
};

void TestPasswordAnswer::answerGoesToTheLoggerAsked_data()
{
    // B comes on A's port while A's dialog is open; without it A stays.
    QTest::addColumn<bool>("swapped");
    QTest::addColumn<bool>("bProtected");
    // "typed": A's password typed and OK; "read" or "write": the button.
    QTest::addColumn<QString>("answer");
    // The password is typed after B has come, while the dialog still
    // shows A's question.
    QTest::addColumn<bool>("typedAfterB");

    QTest::newRow("A stays, its password typed") << false << false << "typed" << false;
    QTest::newRow("B open, A's password typed before B came") << true << false << "typed" << false;
    QTest::newRow("B open, A's password typed after B came") << true << false << "typed" << true;
    QTest::newRow("B protected, A's password typed before B came") << true << true << "typed" << false;
    QTest::newRow("B protected, A's password typed after B came") << true << true << "typed" << true;
    QTest::newRow("B open, write without password") << true << false << "write" << false;
    QTest::newRow("B protected, write without password") << true << true << "write" << false;
    QTest::newRow("B protected, read without password") << true << true << "read" << false;
}

void TestPasswordAnswer::answerGoesToTheLoggerAsked()
{
    QFETCH(bool, swapped);
    QFETCH(bool, bProtected);
    QFETCH(QString, answer);
    QFETCH(bool, typedAfterB);
    SwapUnderDialog s;
    QVERIFY(s.Start());
    TimerFixture &f = s.f;

    // A's dialog is answered as the row says; every later one (B asking
    // for its own password) is cancelled, and whether it offers Write is
    // kept: A's does, B's must not.
    int bRow = -1;
    int dialogs = 0;
    QList<bool> laterWriteOffered;
    f.prompts.onDialog = [&](QDialog &dialog) {
        if (++dialogs > 1) {
            laterWriteOffered << dialog.findChild<QPushButton *>("m_pushButtonWrite")->isEnabled();
            return int(QDialog::Rejected);
        }
        auto *edit = dialog.findChild<QLineEdit *>("m_lineEditPassPassword");
        const bool typed = answer == QLatin1String("typed");
        if (typed && !typedAfterB)
            edit->setText(QString::number(kPasswordA));
        if (swapped) {
            s.UnplugA();
            bRow = s.PlugInB(bProtected);
        }
        if (typed && typedAfterB)
            edit->setText(QString::number(kPasswordA));
        const char *button = typed ? "m_pushButtonOK"
                                   : answer == QLatin1String("read") ? "m_pushButtonRead" : "m_pushButtonWrite";
        dialog.findChild<QPushButton *>(button)->click();
        // Still open (the password refused): the user gives up.
        if (dialog.result() != QDialog::Accepted)
            dialog.reject();
        return dialog.result();
    };
    f.window->App()->Timer();
    QCOMPARE(dialogs, 1);

    if (!swapped) {
        // A's own answer: its password accepted, then programmed into it
        // again.
        QVERIFY(f.Record(0).passwordAccepted);
        const std::unique_ptr<LoggerRecord> programmed = s.Program(0, s.loggerA);
        QVERIFY(programmed);
        QCOMPARE(programmed->passwordWord & PasswordBits::kPasswordMask, quint32(kPasswordA));
        return;
    }

    QCOMPARE(bRow, 0);
    QCOMPARE(f.window->App()->loggers.Count(), 1);
    const int bFrames = s.loggerB->Commands().size();
    QVERIFY(s.Choose(bRow));
    const LoggerRecord b = f.Record(bRow);
    QCOMPARE(b.serialNumber, QStringLiteral("SN-B"));
    QVERIFY(!b.passwordAccepted);
    QVERIFY(!b.readWithoutPassword);
    QVERIFY(!b.writeWithoutPassword);
    // An open logger is ready once read; a protected one waits for its own
    // password.
    QCOMPARE(b.ready, !bProtected);
    // The page shows no password typed for B.
    QCOMPARE(f.window->findChild<QLineEdit *>("m_lineEditLoggerPassword")->text(), QString());
    // B asked for its own password, with no Write without it.
    QCOMPARE(laterWriteOffered.isEmpty(), !bProtected);
    QVERIFY(!laterWriteOffered.contains(true));

    const std::unique_ptr<LoggerRecord> programmed = s.Program(bRow, *s.loggerB);
    if (bProtected) {
        // Refused: B keeps its memory and its own password.
        QVERIFY2(!programmed, qPrintable(s.loggerB->Commands().mid(bFrames).join(QLatin1Char(' '))));
        QCOMPARE(DecodedImage(s.loggerB->Image(), kFirmware)->passwordWord, quint32(kPasswordB));
    } else {
        // Programmed with no password, none being typed for B.
        QVERIFY(programmed);
        QCOMPARE(programmed->passwordWord, 0u);
    }
}

void TestPasswordAnswer::eachLoggerKeepsItsOwnPassword_data()
{
    // A is plugged in first and asks for its password. "whileOpen": loggers
    // plugged in while A's dialog is open, which ask meanwhile; "gone": of
    // them, those unplugged again before A's dialog closes; "after": loggers
    // plugged in once A's answer has opened it. Each logger's first dialog
    // is answered with its password when it is "answered", else cancelled;
    // a second dialog for the same logger is cancelled. "programmed": the
    // loggers programmed afterwards, in this order.
    QTest::addColumn<QStringList>("whileOpen");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QStringList>("answered");
    QTest::addColumn<QStringList>("programmed");

    QTest::newRow("B asks after A was opened, B cancelled; A programmed")
        << QStringList() << QStringList() << QStringList{"B"} << QStringList{"A"} << QStringList{"A"};
    QTest::newRow("B asks after A was opened and is answered; A then B programmed")
        << QStringList() << QStringList() << QStringList{"B"} << QStringList{"A", "B"} << QStringList{"A", "B"};
    QTest::newRow("B asks while A's dialog is open; B then A programmed")
        << QStringList{"B"} << QStringList() << QStringList() << QStringList{"A", "B"} << QStringList{"B", "A"};
    QTest::newRow("B and C ask while A's dialog is open; C programmed")
        << QStringList{"B", "C"} << QStringList() << QStringList() << QStringList{"A", "B", "C"}
        << QStringList{"C"};
    QTest::newRow("B asks while A's dialog is open and goes before its turn; A programmed")
        << QStringList{"B"} << QStringList{"B"} << QStringList() << QStringList{"A"} << QStringList{"A"};
}

void TestPasswordAnswer::eachLoggerKeepsItsOwnPassword()
{
    QFETCH(QStringList, whileOpen);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, after);
    QFETCH(QStringList, answered);
    QFETCH(QStringList, programmed);
    SeveralProtected s;
    QVERIFY(s.PlugIn(QStringLiteral("A")));
    TimerFixture &f = s.f;
    CMainApp &app = *f.window->App();

    QStringList asked;
    bool plugged = true;
    f.prompts.onDialog = [&](QDialog &dialog) {
        const QString name = AskedLogger(dialog);
        const bool again = asked.contains(name);
        asked << name;
        if (name == QLatin1String("A") && !again) {
            for (const QString &other : qAsConst(whileOpen))
                plugged = s.PlugIn(other) && plugged;
            // The controller ticks in the dialog's event loop: what was
            // asked meanwhile waits for the dialog to close.
            app.Timer();
            for (const QString &other : qAsConst(gone))
                s.Unplug(other);
        }
        if (again || !answered.contains(name))
            return int(QDialog::Rejected);
        dialog.findChild<QLineEdit *>("m_lineEditPassPassword")->setText(QString::number(Protected(name).password));
        dialog.findChild<QPushButton *>("m_pushButtonOK")->click();
        return dialog.result();
    };
    // Each logger asked once, in the order they asked; one that went
    // before its turn is not asked.
    QStringList expected{QStringLiteral("A")};
    for (const QString &other : qAsConst(whileOpen))
        if (!gone.contains(other))
            expected << other;
    s.TakePasswordRequests();
    QVERIFY(plugged);
    QCOMPARE(asked, expected);
    QVERIFY(s.ReadAgain({QStringLiteral("A")}));
    for (const QString &other : qAsConst(after))
        QVERIFY(s.PlugIn(other));
    s.TakePasswordRequests();
    expected << after;
    QCOMPARE(asked, expected);
    QVERIFY(s.ReadAgain(answered));

    for (const QString &name : qAsConst(programmed)) {
        const int row = s.RowOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        const std::unique_ptr<LoggerRecord> image = s.Program(row, *s.loggers[name]);
        QVERIFY2(image, qPrintable(name));
        QCOMPARE(image->passwordWord & PasswordBits::kPasswordMask, quint32(Protected(name).password));
        // The page shows the password typed for this logger.
        QCOMPARE(f.window->findChild<QLineEdit *>("m_lineEditLoggerPassword")->text(),
                 QString::number(Protected(name).password));
    }
    // Programming asked nobody again.
    QCOMPARE(asked, expected);
}

void TestPasswordAnswer::readDuringItsDialogAsksOnce_data()
{
    // "plugged": the loggers plugged in, each asking for its password, in
    // this order; "readDuring": the logger whose row is selected while its
    // own dialog is open, which reads its configuration again. Every dialog
    // is answered with its logger's password.
    QTest::addColumn<QStringList>("plugged");
    QTest::addColumn<QString>("readDuring");
    QTest::newRow("A alone") << QStringList{"A"} << "A";
    QTest::newRow("A and B ask, A read during its dialog") << QStringList{"A", "B"} << "A";
    QTest::newRow("A and B ask, B read during its dialog") << QStringList{"A", "B"} << "B";
}

void TestPasswordAnswer::readDuringItsDialogAsksOnce()
{
    QFETCH(QStringList, plugged);
    QFETCH(QString, readDuring);
    SeveralProtected s;
    for (const QString &name : qAsConst(plugged))
        QVERIFY(s.PlugIn(name));
    TimerFixture &f = s.f;

    QStringList asked;
    QStringList questions;
    bool readAgain = true;
    f.prompts.onDialog = [&](QDialog &dialog) {
        const QString name = AskedLogger(dialog);
        questions << dialog.findChild<QLabel *>("label")->text();
        if (asked.contains(name)) {
            asked << name;
            return int(QDialog::Rejected);
        }
        asked << name;
        if (name == readDuring) {
            // The link service reads a newly selected logger; the
            // controller's timer ticks meanwhile, in the dialog's event loop.
            const int row = s.RowOf(name);
            const auto reads = f.Record(row).configReads;
            f.Select(row);
            readAgain = QTest::qWaitFor([&] { return f.Record(row).configReads > reads; }, kWaitMs);
        }
        dialog.findChild<QLineEdit *>("m_lineEditPassPassword")->setText(QString::number(Protected(name).password));
        dialog.findChild<QPushButton *>("m_pushButtonOK")->click();
        return dialog.result();
    };
    s.TakePasswordRequests();
    QVERIFY(readAgain);
    QCOMPARE(asked, plugged);
    QVERIFY(s.ReadAgain(plugged));
    // Nor does the read that the right password brings ask again.
    s.TakePasswordRequests();
    QCOMPARE(asked, plugged);
    for (int i = 0; i < asked.size(); ++i)
        QVERIFY2(questions[i].startsWith(QStringLiteral("Logger %1 ").arg(SeveralProtected::Serial(asked[i]))),
                 qPrintable(questions[i]));
}

QTEST_MAIN(TestPasswordAnswer)
#include "tst_passwordanswer.moc"
