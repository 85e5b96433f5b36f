// Programming from the window while a logger is unplugged under the open
// question: three emulated loggers, one of them ended while "This will
// program the Logger" waits for the user. The press programs the logger
// the user chose, with what was typed for it, or nothing at all; never
// another logger in its row.

#include "tests/programming/programmingsession.h"
#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QLineEdit>

#include <array>
#include <memory>

namespace {

using namespace programmingsession;

constexpr int kLoggers = 3;
const std::array<QByteArray, kLoggers> kSerials{"SN-A", "SN-B", "SN-C"};
// Frames that change a logger: memory write, commit, clock set.
const QStringList kWriteCodes{QStringLiteral("04"), QStringLiteral("07"), QStringLiteral("06")};

struct ThreeLoggers {
    TimerFixture f;
    std::array<std::unique_ptr<LoggerEmulator>, kLoggers> emulators;
    std::array<QString, kLoggers> ports;

    bool Start()
    {
        for (int i = 0; i < kLoggers; ++i) {
            emulators[size_t(i)] = std::make_unique<LoggerEmulator>(EmulatorScript());
            ImageParams params;
            params.serial = kSerials[size_t(i)];
            const QString image =
                emulators[size_t(i)]->WriteFile(QStringLiteral("start.bin"), NewLayoutImage(params));
            ports[size_t(i)] = emulators[size_t(i)]->Start({"--firmware", "306", "--image", image});
            if (ports[size_t(i)].isEmpty())
                return false;
        }
        f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
        for (int i = 0; i < kLoggers; ++i) {
            if (f.AttachEmulated(ports[size_t(i)], 306, kWaitMs) != i)
                return false;
        }
        f.window->RefreshLoggerList(true);
        return true;
    }

    // What the port scanner and the 1 s tick do once a logger's terminal
    // has gone: its record is marked and dropped, and every row after it
    // moves up.
    void Unplug(int logger)
    {
        CMainApp &app = *f.window->App();
        emulators[size_t(logger)]->Stop();
        app.MarkPortDisconnected(ports[size_t(logger)]);
        app.ServiceLoggerLinks();
    }

    // Every frame a logger received since `before` of them.
    QStringList WritesSince(int logger, int before) const
    {
        QStringList writes;
        const QStringList frames = emulators[size_t(logger)]->Commands().mid(before);
        for (const QString &frame : frames) {
            for (const QString &code : kWriteCodes)
                if (frame.startsWith(code))
                    writes << frame;
        }
        return writes;
    }

    // The links of the loggers still listed have sent all they were given.
    bool LinksIdle() const
    {
        const auto locked = f.window->App()->loggers.Lock();
        for (const LoggerRecord &record : *locked)
            if (record.link->QueueLength() != 0 || record.link->WritePending())
                return false;
        return true;
    }
};

} // namespace

class TestProgramUnplugged : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void loggerEndedWhileTheQuestionIsOpen_data();
    void loggerEndedWhileTheQuestionIsOpen();
};

void TestProgramUnplugged::loggerEndedWhileTheQuestionIsOpen_data()
{
    QTest::addColumn<int>("unplugged");
    // The chosen logger itself goes: nothing is programmed, and the user is
    // told once which logger it was.
    QTest::newRow("the chosen logger") << 1;
    // A logger before it goes: the chosen one moves up a row and is still
    // the one programmed, with what was typed for it.
    QTest::newRow("a logger before it") << 0;
}

void TestProgramUnplugged::loggerEndedWhileTheQuestionIsOpen()
{
    QFETCH(int, unplugged);
    constexpr int kChosen = 1;
    ThreeLoggers s;
    QVERIFY(s.Start());
    TimerFixture &f = s.f;
    const auto reads = f.Record(kChosen).configReads;
    f.Select(kChosen);
    QVERIFY(QTest::qWaitFor([&] { return f.Record(kChosen).configReads > reads; }, kWaitMs));
    f.window->App()->Timer();
    f.window->findChild<QLineEdit *>("m_lineEditLoggerDescription")->setText(QStringLiteral("Typed for B"));
    f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    QVERIFY(QTest::qWaitFor([&] { return s.LinksIdle(); }, kWaitMs));
    std::array<int, kLoggers> framesBefore{};
    for (int i = 0; i < kLoggers; ++i)
        framesBefore[size_t(i)] = s.emulators[size_t(i)]->Commands().size();

    f.prompts.messages.clear();
    f.prompts.whileOpen = [&] { s.Unplug(unplugged); };
    f.window->on_m_actionProgram_triggered();
    QCOMPARE(f.window->App()->loggers.Count(), kLoggers - 1);
    QVERIFY(f.prompts.messages.size() >= 1);
    QVERIFY(f.prompts.messages.first().text.contains(QStringLiteral("This will program the Logger")));

    if (unplugged == kChosen) {
        // Nothing is queued for the loggers that stay, and the one box
        // after the question names the logger that went.
        QVERIFY(!f.window->m_transferRunning);
        QCOMPARE(f.prompts.messages.size(), 2);
        QVERIFY2(f.prompts.messages.last().text.contains(QLatin1String(kSerials[kChosen])),
                 qPrintable(f.prompts.messages.last().text));
        QVERIFY(!f.AuditTrail().contains(QStringLiteral("Configure:")));
    } else {
        // The chosen logger is programmed to its end, with the description
        // typed before the question.
        QVERIFY(f.window->m_transferRunning);
        auto *bar = f.window->findChild<QProgressBar *>("m_progressBarWrite");
        LoggerEmulator &chosen = *s.emulators[kChosen];
        QVERIFY(progresswait::WaitWhileMoving(
            [&] {
                f.window->App()->Timer();
                f.window->Timer100ms();
                return !f.window->m_transferRunning;
            },
            [&] { return std::make_tuple(chosen.LogSize(), bar->value(), bar->format()); }));
        QVERIFY(!s.WritesSince(kChosen, framesBefore[kChosen]).isEmpty());
        QCOMPARE(chosen.Image().mid(ConfigImage::New::kDescription, 12), QByteArray("Typed for B\0", 12));
        QCOMPARE(f.prompts.messages.size(), 1);
        QVERIFY(f.AuditTrail().contains(QStringLiteral("Configure: ") + QLatin1String(kSerials[kChosen])));
    }
    QVERIFY(QTest::qWaitFor([&] { return s.LinksIdle(); }, kWaitMs));
    for (int i = 0; i < kLoggers; ++i) {
        if (i == kChosen || i == unplugged)
            continue;
        QVERIFY2(s.WritesSince(i, framesBefore[size_t(i)]).isEmpty(),
                 qPrintable(s.emulators[size_t(i)]->Commands().join(QLatin1Char(' '))));
    }
}

QTEST_MAIN(TestProgramUnplugged)
#include "tst_programunplugged.moc"
