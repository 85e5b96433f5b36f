// Programming from the window while a logger is unplugged under the open
// question: three emulated loggers, one of them ended while "This will
// program the Logger" waits for the user, and maybe another plugged in on
// its port. The press programs the logger the user chose, with what was
// typed for it, or nothing at all; never another logger in its row or on
// its port.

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
const QByteArray kNewcomer = "SN-Z";
// Frames that change a logger: memory write, commit, clock set.
const QStringList kWriteCodes{QStringLiteral("04"), QStringLiteral("07"), QStringLiteral("06")};

struct ThreeLoggers {
    TimerFixture f;
    std::array<std::unique_ptr<LoggerEmulator>, kLoggers> emulators;
    std::array<QString, kLoggers> ports;
    std::array<QByteArray, kLoggers> serials = kSerials;
    std::unique_ptr<LoggerEmulator> newcomer;

    bool Start()
    {
        for (int i = 0; i < kLoggers; ++i) {
            emulators[size_t(i)] = std::make_unique<LoggerEmulator>(EmulatorScript());
            ImageParams params;
            params.serial = serials[size_t(i)];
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

    // Another logger is plugged in where the logger was, under the name its
    // port had, and attached; its row, -1 when its configuration was not
    // read in time.
    int PlugInOnPortOf(int logger)
    {
        newcomer = std::make_unique<LoggerEmulator>(EmulatorScript());
        newcomer->SetTerminalLink(ports[size_t(logger)]);
        ImageParams params;
        params.serial = kNewcomer;
        const QString image = newcomer->WriteFile(QStringLiteral("start.bin"), NewLayoutImage(params));
        if (newcomer->Start({"--firmware", "306", "--image", image}) != ports[size_t(logger)])
            return -1;
        return f.AttachEmulated(ports[size_t(logger)], 306, kWaitMs);
    }

    // The write frames the newcomer received after its first `before`
    // frames.
    QStringList NewcomerWritesSince(int before) const { return Writes(newcomer->Commands().mid(before)); }

    // Every write frame a logger received since `before` of them.
    QStringList WritesSince(int logger, int before) const
    {
        return Writes(emulators[size_t(logger)]->Commands().mid(before));
    }

    static QStringList Writes(const QStringList &frames)
    {
        QStringList writes;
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
    // Another logger is plugged in on the unplugged one's port while the
    // question waits; the unplugged one reads no serial number.
    QTest::addColumn<bool>("newcomer");
    // The chosen logger itself goes: nothing is programmed, and the user is
    // told once which logger it was.
    QTest::newRow("the chosen logger") << 1 << false;
    // Nor is the logger that came on its port, which nothing but the order
    // of their coming tells from it.
    QTest::newRow("the chosen logger, another on its port") << 1 << true;
    // A logger before it goes: the chosen one moves up a row and is still
    // the one programmed, with what was typed for it.
    QTest::newRow("a logger before it") << 0 << false;
}

void TestProgramUnplugged::loggerEndedWhileTheQuestionIsOpen()
{
    QFETCH(int, unplugged);
    QFETCH(bool, newcomer);
    constexpr int kChosen = 1;
    ThreeLoggers s;
    if (newcomer)
        s.serials[size_t(unplugged)].clear();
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
    int newcomerRow = -1;
    int newcomerFrames = 0;
    f.prompts.whileOpen = [&] {
        s.Unplug(unplugged);
        if (newcomer) {
            newcomerRow = s.PlugInOnPortOf(unplugged);
            newcomerFrames = s.newcomer->Commands().size();
        }
    };
    f.window->on_m_actionProgram_triggered();
    QCOMPARE(f.window->App()->loggers.Count(), newcomer ? kLoggers : kLoggers - 1);
    QVERIFY(!newcomer || newcomerRow >= 0);
    QVERIFY(f.prompts.messages.size() >= 1);
    QVERIFY(f.prompts.messages.first().text.contains(QStringLiteral("This will program the Logger")));

    if (unplugged == kChosen) {
        // Nothing is queued for the loggers that stay, and the one box
        // after the question names the logger that went, by its port when
        // it had no serial number.
        QVERIFY(!f.window->m_transferRunning);
        QCOMPARE(f.prompts.messages.size(), 2);
        const QString name = newcomer ? s.ports[kChosen] : QString::fromLatin1(kSerials[kChosen]);
        QVERIFY2(f.prompts.messages.last().text.contains(name), qPrintable(f.prompts.messages.last().text));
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
    if (newcomer)
        QVERIFY2(s.NewcomerWritesSince(newcomerFrames).isEmpty(), qPrintable(s.newcomer->Commands().join(' ')));
    for (int i = 0; i < kLoggers; ++i) {
        if (i == kChosen || i == unplugged)
            continue;
        QVERIFY2(s.WritesSince(i, framesBefore[size_t(i)]).isEmpty(),
                 qPrintable(s.emulators[size_t(i)]->Commands().join(QLatin1Char(' '))));
    }
}

QTEST_MAIN(TestProgramUnplugged)
#include "tst_programunplugged.moc"
