// The answer of the logger password dialog belongs to the logger it was
// asked for. Logger A, emulated and password protected, asks; while its
// dialog is open A is unplugged and logger B comes on the same port, with
// or without a password of its own. Whatever the user answers then, B gets
// nothing of it: no accepted password, no read or write choice, no typed
// password to show or to program into it; B asks for its own password when
// its configuration asks. When A stays, A gets what was answered.

#include "tests/programming/programmingsession.h"
#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"

#include <QtTest>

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

struct SwapUnderDialog {
    TimerFixture f;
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

    // A's terminal goes; the scanner and the link service drop its record.
    void UnplugA()
    {
        CMainApp &app = *f.window->App();
        loggerA.Stop();
        app.MarkPortDisconnected(port);
        app.ServiceLoggerLinks();
    }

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

} // namespace

class TestPasswordAnswer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void answerGoesToTheLoggerAsked_data();
    void answerGoesToTheLoggerAsked();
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

QTEST_MAIN(TestPasswordAnswer)
#include "tst_passwordanswer.moc"
