// Programming from the window while a logger is unplugged under an open
// box: three emulated loggers, one of them ended while "This will program
// the Logger", the correction of an alarm level before it or the refusal
// after it waits for the user, and maybe another logger is plugged in on
// its port. The press programs the logger the user chose, with what was
// typed for it, or nothing at all; never another logger in its row or on
// its port, nor what another logger's record holds. On a locked page the
// same holds for what the page stores into the record and for the
// production-log line. While one logger's programming is followed, no other
// programming starts: a press is refused with a box, and the followed one
// ends as itself; the factory reset that a read of a corrupted logger
// offers meanwhile is offered once that programming has ended.

#include "tests/programming/programmingsession.h"
#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"
#include "support/testparts.h"

#include <QtTest>

#include <QHash>
#include <QLineEdit>

#include <array>
#include <memory>

namespace {

using namespace programmingsession;

constexpr int kLoggers = 3;
constexpr int kFirmware = 306;
const std::array<QByteArray, kLoggers> kSerials{"SN-A", "SN-B", "SN-C"};
const QByteArray kNewcomer = "SN-Z";
// Frames that change a logger: memory write, commit, clock set.
const QStringList kWriteCodes{QStringLiteral("04"), QStringLiteral("07"), QStringLiteral("06")};
// Levels in degrees C inside the logger's range of -40 to 80, and one
// beyond it that is corrected to its end.
constexpr double kLowLow = -10;
constexpr double kLow = 0;
constexpr double kHigh = 10;
constexpr double kHighHigh = 20;
constexpr double kBeyondRange = 999;
constexpr double kRangeMax = 80;
const std::array<const char *, 4> kLevelEdits{"m_lineEditLoggerLowLow", "m_lineEditLoggerLow",
                                              "m_lineEditLoggerHigh", "m_lineEditLoggerHighHigh"};
// Fields of a production-log line.
constexpr int kOldSerialField = 5;
constexpr int kNewSerialField = 6;
constexpr int kHighHighField = 11;
constexpr int kDescriptionField = 23;

struct ThreeLoggers {
    TimerFixture f;
    std::array<std::unique_ptr<LoggerEmulator>, kLoggers> emulators;
    std::array<QString, kLoggers> ports;
    std::array<QByteArray, kLoggers> serials = kSerials;
    std::array<QByteArray, kLoggers> products{ImageParams().product, ImageParams().product, ImageParams().product};
    // Loggers whose identity check fails: their memory is corrupted.
    std::array<bool, kLoggers> corrupted{};
    // The first loggers are attached at the start; the others wait in
    // their cradles until the test attaches them.
    int attached = kLoggers;
    std::unique_ptr<LoggerEmulator> newcomer;
    QString production;

    bool Start()
    {
        for (int i = 0; i < kLoggers; ++i) {
            emulators[size_t(i)] = std::make_unique<LoggerEmulator>(EmulatorScript());
            ImageParams params;
            params.serial = serials[size_t(i)];
            params.product = products[size_t(i)];
            params.description = "Stored " + kSerials[size_t(i)];
            QByteArray bytes = NewLayoutImage(params);
            if (corrupted[size_t(i)])
                PutText(bytes, ConfigImage::New::kSerialCheck, "KQ-9999");
            const QString image = emulators[size_t(i)]->WriteFile(QStringLiteral("start.bin"), bytes);
            ports[size_t(i)] =
                emulators[size_t(i)]->Start({"--firmware", QString::number(kFirmware), "--image", image});
            if (ports[size_t(i)].isEmpty())
                return false;
        }
        f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
        for (int i = 0; i < attached; ++i) {
            if (!Attach(i))
                return false;
        }
        f.window->RefreshLoggerList(true);
        production = f.folder.Path(QStringLiteral("production"));
        f.window->App()->admin.prodPath = production;
        return true;
    }

    // The logger's configuration read once on its port, in the row after
    // the loggers attached before it.
    bool Attach(int logger) { return f.AttachEmulated(ports[size_t(logger)], kFirmware, kWaitMs) == logger; }

    // What the user types for a logger before pressing Program.
    struct Typed {
        QString description;
        double highHigh = kHighHigh;
        QString maxTrips;
        // The page is locked after the levels are typed; the trip limit,
        // which a locked page's header takes from the record, after that.
        bool locked = false;
    };

    // The logger selected, its configuration read again and what that
    // asks of the window's timers done: the page filled from it, or a
    // locked page checked against its product.
    bool Choose(int logger)
    {
        const auto reads = f.Record(logger).configReads;
        f.Select(logger);
        return QTest::qWaitFor([&] { return f.Record(logger).configReads > reads; }, kWaitMs)
               && QTest::qWaitFor([&] { return PageSettled(f); }, kWaitMs);
    }

    // The logger chosen, then its page typed into; true once the links
    // are idle.
    bool ChooseAndType(int logger, const Typed &typed)
    {
        if (!Choose(logger))
            return false;
        f.window->findChild<QLineEdit *>("m_lineEditLoggerDescription")->setText(typed.description);
        const std::array<double, 4> levels{kLowLow, kLow, kHigh, typed.highHigh};
        for (size_t i = 0; i < levels.size(); ++i)
            f.window->findChild<QLineEdit *>(kLevelEdits[i])->setText(QString::number(levels[i], 'f', 1));
        if (typed.locked) {
            f.window->on_m_actionLock_triggered();
            if (!f.window->m_pageLocked)
                return false;
        }
        f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(typed.maxTrips);
        return QTest::qWaitFor([&] { return LinksIdle(); }, kWaitMs);
    }

    // The logger chosen, its page typed into and Program pressed; true
    // while its programming is followed.
    bool ProgramFollowed(int logger, const QString &description)
    {
        if (!ChooseAndType(logger, {description, kHighHigh, QStringLiteral("9999")}))
            return false;
        f.window->on_m_actionProgram_triggered();
        return f.window->m_transferRunning;
    }

    std::array<int, kLoggers> FramesNow() const
    {
        std::array<int, kLoggers> frames{};
        for (int i = 0; i < kLoggers; ++i)
            frames[size_t(i)] = emulators[size_t(i)]->Commands().size();
        return frames;
    }

    // The fields of the production log's one line; none unless there is
    // exactly one.
    QList<QByteArray> ProductionLine() const
    {
        const QList<QByteArray> lines = ProductionLogLines(production);
        if (lines.size() != 3) // header, the line, the end of it
            return {};
        return lines.at(1).trimmed().split(',');
    }

    // What the port scanner and the 1 s tick do once a logger's terminal
    // has gone: its record is marked and dropped, and every row after it
    // moves up. The open box's event loop then serves the window's timers,
    // which refresh the page from the record now current.
    void Unplug(int logger)
    {
        emulators[size_t(logger)]->Stop();
        f.Unplug(ports[size_t(logger)]);
        f.window->App()->Timer();
        f.Tick();
    }

    // A logger unplugged while a box is open, and the box read for as long
    // as a user takes: the configuration read the reselection of the
    // current row asks for lands, and the window's timers take it, before
    // the box is answered.
    bool UnplugWhileABoxIsRead(int logger)
    {
        QHash<quint64, quint32> readsBefore;
        {
            const auto locked = f.Window()->App()->loggers.Lock();
            for (const LoggerRecord &record : *locked)
                readsBefore.insert(record.listId, record.configReads);
        }
        Unplug(logger);
        const quint64 current = f.Record(f.window->CurrentLoggerRow()).listId;
        return QTest::qWaitFor(
                   [&] {
                       const auto locked = f.Window()->App()->loggers.Lock();
                       const LoggerRecord *record = locked.RecordAtRow(locked.RowOfRecord(current, 0));
                       return record && record->configReads > readsBefore.value(current);
                   },
                   kWaitMs)
               && QTest::qWaitFor([&] { return PageSettled(f); }, kWaitMs);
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
        if (newcomer->Start({"--firmware", QString::number(kFirmware), "--image", image}) != ports[size_t(logger)])
            return -1;
        return f.AttachEmulated(ports[size_t(logger)], kFirmware, kWaitMs);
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

    // The controller's 10 ms timer and the window's 100 ms one (and, with
    // `secondTicks`, its 1 s tick while the programming is followed), until
    // the programming's follow-up has ended, as long as a logger takes
    // frames or the write bar moves.
    bool FollowToTheEnd(bool secondTicks = false)
    {
        auto *bar = f.window->findChild<QProgressBar *>("m_progressBarWrite");
        return progresswait::WaitWhileMoving(
            [this, secondTicks] {
                f.window->App()->Timer();
                f.window->Timer100ms();
                const bool followed = f.window->m_transferRunning;
                if (followed && secondTicks)
                    f.Tick();
                return !followed;
            },
            [this, bar] {
                QList<int> taken;
                for (const auto &emulator : emulators)
                    taken << emulator->LogSize();
                if (newcomer)
                    taken << newcomer->LogSize();
                return std::make_tuple(taken, bar->value(), bar->format());
            });
    }

    // The links of the loggers still listed have sent all they were given.
    bool LinksIdle() const { return programmingsession::LinksIdle(f); }
};

} // namespace

class TestProgramUnplugged : public QObject {
    Q_OBJECT

private slots:
    void init() { SkipRowsOfOtherParts(); }
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void loggerEndedWhileABoxIsOpen_data();
    void loggerEndedWhileABoxIsOpen();
    void loggerEndedWhileARefusalIsOpen();
    void loggerUnpluggedDuringTheFollowUp_data();
    void loggerUnpluggedDuringTheFollowUp();
    void lockedPressHoldsThroughTheQuestion_data();
    void lockedPressHoldsThroughTheQuestion();
    void pageShowsWhatWasWritten_data();
    void pageShowsWhatWasWritten();
    void pressWhileAProgrammingIsFollowed_data();
    void pressWhileAProgrammingIsFollowed();
    void corruptedReadWhileAProgrammingIsFollowed();
};

void TestProgramUnplugged::loggerEndedWhileABoxIsOpen_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("unplugged");
    // A high high level beyond the logger's range is typed: the box that
    // tells of its correction comes before the question, and the logger is
    // unplugged while it is open.
    QTest::addColumn<bool>("levelCorrected");
    // Another logger is plugged in on the unplugged one's port while the
    // box waits; the unplugged one reads no serial number.
    QTest::addColumn<bool>("newcomer");
    // A production run: the page is locked, and each press stores the whole
    // page into the record and writes a production-log line. While locked
    // the page's header follows the current row, the logger's serial number
    // and description among it.
    QTest::addColumn<bool>("locked");
    // The chosen logger itself goes: nothing is programmed, and the user is
    // told once which logger it was.
    QTest::newRow("the chosen logger, during the question") << 1 << 1 << false << false << false;
    // Nor is the logger that came on its port, which nothing but the order
    // of their coming tells from it.
    QTest::newRow("the chosen logger, another on its port") << 1 << 1 << false << true << false;
    // A logger before it goes: the chosen one moves up a row and is still
    // the one programmed, with what was typed for it, though the row's
    // reselection read its configuration again while the box was open.
    QTest::newRow("a logger before it, during the question") << 1 << 0 << false << false << false;
    // The first row becomes current, and the page shows the record of
    // another logger than the chosen one.
    QTest::newRow("a logger before it, during the correction") << 2 << 0 << true << false << false;
    QTest::newRow("the chosen logger, during the correction") << 2 << 2 << true << false << false;
    // SN-B becomes current: the locked page's header shows its serial
    // number and description.
    QTest::newRow("locked page, a logger before it, during the question") << 2 << 0 << false << false << true;
    // A locked page takes the level as corrected when it is locked, and
    // tells of the correction then: the press asks its question alone.
    QTest::newRow("locked page, a level corrected at the lock, a logger before it, during the question")
        << 2 << 0 << true << false << true;
}

void TestProgramUnplugged::loggerEndedWhileABoxIsOpen()
{
    QFETCH(int, chosen);
    QFETCH(int, unplugged);
    QFETCH(bool, levelCorrected);
    QFETCH(bool, newcomer);
    QFETCH(bool, locked);
    const QByteArray typed = "Typed for " + kSerials[size_t(chosen)].right(1);
    ThreeLoggers s;
    if (newcomer)
        s.serials[size_t(unplugged)].clear();
    QVERIFY(s.Start());
    TimerFixture &f = s.f;
    QVERIFY(s.ChooseAndType(chosen, {QString::fromLatin1(typed), levelCorrected ? kBeyondRange : kHighHigh,
                                     QStringLiteral("9999"), locked}));
    const std::array<int, kLoggers> framesBefore = s.FramesNow();
    if (levelCorrected && locked)
        QCOMPARE(f.prompts.Texts().filter(QStringLiteral("Alarm thresholds")).size(), 1);

    f.prompts.messages.clear();
    int newcomerRow = -1;
    int newcomerFrames = 0;
    bool readWhileOpen = false;
    f.prompts.whileOpen = [&] {
        readWhileOpen = s.UnplugWhileABoxIsRead(unplugged);
        if (newcomer) {
            newcomerRow = s.PlugInOnPortOf(unplugged);
            newcomerFrames = s.newcomer->Commands().size();
        }
    };
    f.window->on_m_actionProgram_triggered();
    QVERIFY(readWhileOpen);
    QCOMPARE(f.window->App()->loggers.Count(), newcomer ? kLoggers : kLoggers - 1);
    QVERIFY(!newcomer || newcomerRow >= 0);
    const QStringList boxes = f.prompts.Texts();
    const int question = levelCorrected && !locked ? 1 : 0;
    QVERIFY2(boxes.size() > question, qPrintable(boxes.join(QLatin1Char('|'))));
    if (question == 1)
        QVERIFY2(boxes.first().contains(QStringLiteral("Alarm thresholds")), qPrintable(boxes.first()));
    QVERIFY2(boxes.at(question).contains(QStringLiteral("This will program the Logger")),
             qPrintable(boxes.join(QLatin1Char('|'))));

    if (unplugged == chosen) {
        // Nothing is queued for the loggers that stay, and the one box
        // after the question names the logger that went, by its port when
        // it had no serial number.
        QVERIFY(!f.window->m_transferRunning);
        QCOMPARE(boxes.size(), question + 2);
        const QString name =
            newcomer ? s.ports[size_t(chosen)] : QString::fromLatin1(kSerials[size_t(chosen)]);
        QVERIFY2(boxes.last().contains(name), qPrintable(boxes.last()));
        QVERIFY(!f.AuditTrail().contains(QStringLiteral("Configure:")));
    } else {
        // The chosen logger is programmed to its end with what was typed
        // for it before the first box, the level as corrected; its own
        // serial number stays.
        QVERIFY(f.window->m_transferRunning);
        // The line of the press names the chosen logger twice, with the
        // typed page as stored into its record.
        const double highHigh = levelCorrected ? kRangeMax : kHighHigh;
        if (locked) {
            const QList<QByteArray> fields = s.ProductionLine();
            QVERIFY2(fields.size() > kDescriptionField, fields.join(',').constData());
            QCOMPARE(fields.at(kOldSerialField), kSerials[size_t(chosen)]);
            QCOMPARE(fields.at(kNewSerialField), kSerials[size_t(chosen)]);
            QCOMPARE(fields.at(kHighHighField).toDouble(), highHigh);
            QCOMPARE(fields.at(kDescriptionField), typed);
        } else {
            QVERIFY(ProductionLogLines(s.production).isEmpty());
        }
        QVERIFY(s.FollowToTheEnd());
        LoggerEmulator &programmed = *s.emulators[size_t(chosen)];
        QVERIFY(!s.WritesSince(chosen, framesBefore[size_t(chosen)]).isEmpty());
        const std::unique_ptr<LoggerRecord> image = DecodedImage(programmed.Image(), kFirmware);
        QCOMPARE(image->description, QString::fromLatin1(typed));
        QCOMPARE(image->serialNumber, QString::fromLatin1(kSerials[size_t(chosen)]));
        const std::array<double, 4> programmedLevels{image->intLL, image->intL, image->intH, image->intHH};
        QCOMPARE(programmedLevels, (std::array<double, 4>{kLowLow, kLow, kHigh, highHigh}));
        QCOMPARE(boxes.size(), question + 1);
        QVERIFY(f.AuditTrail().contains(QStringLiteral("Configure: ") + QLatin1String(kSerials[size_t(chosen)])));
    }
    QVERIFY(QTest::qWaitFor([&] { return s.LinksIdle(); }, kWaitMs));
    for (int i = 0; i < kLoggers; ++i) {
        if (i == chosen || i == unplugged)
            continue;
        QVERIFY2(s.WritesSince(i, framesBefore[size_t(i)]).isEmpty(),
                 qPrintable(s.emulators[size_t(i)]->Commands().join(QLatin1Char(' '))));
    }
    if (newcomer)
        QVERIFY2(s.NewcomerWritesSince(newcomerFrames).isEmpty(), qPrintable(s.newcomer->Commands().join(' ')));
}

void TestProgramUnplugged::loggerEndedWhileARefusalIsOpen()
{
    // SN-B is chosen on a locked page with a trip limit below the trips it
    // has made: the press is refused with a box after the question, and
    // SN-A is unplugged while that box is open. SN-B moves up into the
    // first row and SN-C into the row SN-B had. The first row is selected
    // anew, which reads SN-B's configuration; the user is still reading
    // the box when SN-B answers with the description it holds.
    constexpr int kChosen = 1;
    const QString typed = QStringLiteral("Typed for B");
    ThreeLoggers s;
    QVERIFY(s.Start());
    TimerFixture &f = s.f;
    QVERIFY(s.ChooseAndType(kChosen, {typed, kHighHigh, QStringLiteral("1"), true}));
    const std::array<int, kLoggers> framesBefore = s.FramesNow();

    f.prompts.messages.clear();
    bool readWhileOpen = false;
    f.prompts.whileOpen = [&] {
        f.prompts.whileOpen = [&] {
            const auto reads = f.Record(kChosen).configReads;
            s.Unplug(0);
            readWhileOpen = QTest::qWaitFor([&] { return f.Record(0).configReads > reads; }, kWaitMs);
        };
    };
    f.window->on_m_actionProgram_triggered();

    QVERIFY(readWhileOpen);
    QCOMPARE(f.window->App()->loggers.Count(), kLoggers - 1);
    const QStringList boxes = f.prompts.Texts();
    QVERIFY2(boxes.size() == 2, qPrintable(boxes.join(QLatin1Char('|'))));
    QVERIFY2(boxes.first().contains(QStringLiteral("This will program the Logger")), qPrintable(boxes.first()));
    QVERIFY2(boxes.last().contains(QStringLiteral("no longer capable"))
                 && boxes.last().contains(QStringLiteral("SN-B")),
             qPrintable(boxes.last()));
    QVERIFY(!f.window->m_transferRunning);
    QVERIFY(QTest::qWaitFor([&] { return s.LinksIdle(); }, kWaitMs));
    for (int i = 1; i < kLoggers; ++i)
        QVERIFY2(s.WritesSince(i, framesBefore[size_t(i)]).isEmpty(),
                 qPrintable(s.emulators[size_t(i)]->Commands().join(QLatin1Char(' '))));
    // The refused press is logged for SN-B with the page as typed, not
    // with what SN-B's answer wrote into its record; SN-C's record keeps
    // its own description.
    const QList<QByteArray> fields = s.ProductionLine();
    QVERIFY2(fields.size() > kDescriptionField, fields.join(',').constData());
    QCOMPARE(fields.at(kOldSerialField), QByteArray("SN-B"));
    QCOMPARE(fields.at(kNewSerialField), QByteArray("SN-B"));
    QCOMPARE(fields.at(kHighHighField).toDouble(), kHighHigh);
    QCOMPARE(QString::fromLatin1(fields.at(kDescriptionField)), typed);
    QCOMPARE(f.Record(1).serialNumber, QStringLiteral("SN-C"));
    QCOMPARE(f.Record(1).description, QStringLiteral("Stored SN-C"));
}

void TestProgramUnplugged::loggerUnpluggedDuringTheFollowUp_data()
{
    QTest::addColumn<int>("unplugged");
    // Another logger is plugged in on the unplugged one's port before the
    // follow-up's next tick.
    QTest::addColumn<bool>("newcomer");
    // A production run: the Logger tab is locked and every attempt writes
    // a production-log line.
    QTest::addColumn<bool>("pageLocked");
    // The programmed logger goes once its commands were sent: the
    // programming fails, as for any logger unplugged while programmed.
    QTest::newRow("the programmed logger") << 1 << false << false;
    // The logger on its port is not the one programmed: it is neither
    // verified, nor programmed again, nor logged as programmed.
    QTest::newRow("the programmed logger, another on its port") << 1 << true << false;
    QTest::newRow("the programmed logger, another on its port, production run") << 1 << true << true;
    // A logger before it goes: the programmed one moves up a row and is
    // followed to its success there.
    QTest::newRow("a logger before it") << 0 << false << false;
}

void TestProgramUnplugged::loggerUnpluggedDuringTheFollowUp()
{
    QFETCH(int, unplugged);
    QFETCH(bool, newcomer);
    QFETCH(bool, pageLocked);
    constexpr int kChosen = 1;
    const QString typed = QStringLiteral("Typed for B");
    ThreeLoggers s;
    QVERIFY(s.Start());
    TimerFixture &f = s.f;
    MainWindow &window = *f.window;
    QVERIFY(s.ChooseAndType(kChosen, {typed, kHighHigh, QStringLiteral("9999"), pageLocked}));
    const int framesBefore = s.emulators[kChosen]->Commands().size();
    f.prompts.messages.clear();

    window.on_m_actionProgram_triggered();
    QVERIFY(window.m_transferRunning);
    // The commit has reached the programmed logger: its configuration is
    // yet to be read back.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return !s.WritesSince(kChosen, framesBefore).filter(QRegularExpression(QStringLiteral("^07"))).isEmpty();
        },
        kWaitMs));
    s.Unplug(unplugged);
    int newcomerFrames = 0;
    if (newcomer) {
        QVERIFY(s.PlugInOnPortOf(unplugged) >= 0);
        newcomerFrames = s.newcomer->Commands().size();
    }
    QVERIFY(s.FollowToTheEnd());

    const QString summary =
        QString::fromUtf8(f.folder.ReadFile(QStringLiteral("data/VentraPlus.csv")));
    if (newcomer) {
        QVERIFY2(s.NewcomerWritesSince(newcomerFrames).isEmpty(), qPrintable(s.newcomer->Commands().join(' ')));
        QVERIFY2(!summary.contains(QString::fromLatin1(kNewcomer)), qPrintable(summary));
        QVERIFY(!f.AuditTrail().contains(QStringLiteral("Configure: ") + QLatin1String(kNewcomer)));
        const QDir logs(s.production);
        for (const QString &name : logs.entryList(QDir::Files)) {
            QFile log(logs.filePath(name));
            QVERIFY(log.open(QIODevice::ReadOnly));
            const QByteArray lines = log.readAll();
            QVERIFY2(!lines.contains(kNewcomer), lines.constData());
        }
    }
    const QStringList warnings = f.prompts.Texts().filter(QStringLiteral("Program unsuccessful"));
    if (unplugged == kChosen) {
        // The user is told that the programming failed, and no logger is
        // logged as programmed.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(!summary.contains(QStringLiteral("SN-")), qPrintable(summary));
    } else {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('|'))));
        const std::unique_ptr<LoggerRecord> image = DecodedImage(s.emulators[kChosen]->Image(), kFirmware);
        QCOMPARE(image->description, typed);
        QVERIFY2(summary.contains(QStringLiteral(",SN-B,")), qPrintable(summary));
    }
    if (pageLocked)
        QVERIFY(!QDir(s.production).entryList(QDir::Files).isEmpty());
}

void TestProgramUnplugged::lockedPressHoldsThroughTheQuestion_data()
{
    // The page is locked by a template loaded for SN-B (the template's
    // fields go into its record) or by the Lock action (the page goes into
    // the record when Program is pressed).
    QTest::addColumn<bool>("byTemplate");
    // While the question is open the user's choice moves to another logger
    // and its configuration is read: SN-C is of another product, which
    // unlocks the page with a warning; SN-A is of the same product.
    QTest::addColumn<bool>("otherProduct");
    QTest::newRow("Lock, moved to another product") << false << true;
    QTest::newRow("Lock, moved to the same product") << false << false;
    QTest::newRow("template, moved to another product") << true << true;
    QTest::newRow("template, moved to the same product") << true << false;
}

void TestProgramUnplugged::lockedPressHoldsThroughTheQuestion()
{
    // What was decided at the press holds: SN-B is programmed with the
    // locked page, and the press writes its production-log line.
    QFETCH(bool, byTemplate);
    QFETCH(bool, otherProduct);
    constexpr int kChosen = 1;
    const int movedTo = otherProduct ? 2 : 0;
    const QString locked = QStringLiteral("Locked page");
    ThreeLoggers s;
    s.products[2] = "KQ-HH-S-8-L";
    QVERIFY(s.Start());
    TimerFixture &f = s.f;
    MainWindow &window = *f.window;
    QVERIFY(s.ChooseAndType(kChosen, {locked, kHighHigh, QStringLiteral("9999"), !byTemplate}));
    if (byTemplate) {
        const QString path = f.folder.Path(QStringLiteral("locked.xtp"));
        f.prompts.saveAnswer = path;
        window.on_m_actionSaveProgramTemplate_triggered();
        f.prompts.openAnswer = QStringList{path};
        window.on_m_actionLoadTemplateProgram_triggered();
        QVERIFY(QTest::qWaitFor([&] { return PageSettled(f); }, kWaitMs));
        QCOMPARE(f.Record(kChosen).description, locked);
    }
    QVERIFY(window.m_pageLocked);
    const std::array<int, kLoggers> framesBefore = s.FramesNow();

    f.prompts.messages.clear();
    bool moved = false;
    f.prompts.whileOpen = [&] { moved = s.Choose(movedTo); };
    window.on_m_actionProgram_triggered();

    QVERIFY(moved);
    QCOMPARE(window.CurrentLoggerRow(), movedTo);
    // A warning that the logger now shown is of another product waits for
    // the question to close, and comes at the next tick.
    QVERIFY(f.prompts.onTop.isEmpty());
    f.Tick();
    QCOMPARE(bool(window.m_pageLocked), !otherProduct);
    const QStringList boxes = f.prompts.Texts();
    QCOMPARE(boxes.filter(QStringLiteral("not compatible")).size(), otherProduct ? 1 : 0);
    QVERIFY(window.m_transferRunning);
    QVERIFY(s.FollowToTheEnd());
    const std::unique_ptr<LoggerRecord> image = DecodedImage(s.emulators[kChosen]->Image(), kFirmware);
    QCOMPARE(image->description, locked);
    QCOMPARE(image->serialNumber, QString::fromLatin1(kSerials[kChosen]));
    const QList<QByteArray> fields = s.ProductionLine();
    QVERIFY2(fields.size() > kDescriptionField, fields.join(',').constData());
    QCOMPARE(fields.at(kOldSerialField), kSerials[kChosen]);
    QCOMPARE(fields.at(kNewSerialField), kSerials[kChosen]);
    QCOMPARE(QString::fromLatin1(fields.at(kDescriptionField)), locked);
    QVERIFY(QTest::qWaitFor([&] { return s.LinksIdle(); }, kWaitMs));
    QVERIFY2(s.WritesSince(movedTo, framesBefore[size_t(movedTo)]).isEmpty(),
             qPrintable(s.emulators[size_t(movedTo)]->Commands().join(QLatin1Char(' '))));
}

void TestProgramUnplugged::pageShowsWhatWasWritten_data()
{
    // A high high level beyond the logger's range is typed: the box that
    // tells of its correction comes before the question.
    QTest::addColumn<bool>("levelCorrected");
    // SN-A is unplugged while the first box is open: SN-B moves up into
    // the first row, which becomes current, and its configuration is read
    // again before the box is answered: the page and the record show what
    // SN-B holds, not what was typed.
    QTest::addColumn<bool>("unplugged");
    QTest::newRow("plain") << false << false;
    QTest::newRow("unplugged during the question") << false << true;
    QTest::newRow("unplugged during the correction") << true << true;
}

void TestProgramUnplugged::pageShowsWhatWasWritten()
{
    // SN-B is programmed with what was typed for it, the level as
    // corrected, and once its programming has ended its page shows what
    // was written. A second press would write the page again.
    QFETCH(bool, levelCorrected);
    QFETCH(bool, unplugged);
    constexpr int kChosen = 1;
    const QString typed = QStringLiteral("Typed for B");
    ThreeLoggers s;
    QVERIFY(s.Start());
    TimerFixture &f = s.f;
    MainWindow &window = *f.window;
    QVERIFY(s.ChooseAndType(kChosen, {typed, levelCorrected ? kBeyondRange : kHighHigh, QStringLiteral("9999")}));
    const QString highHigh = QString::number(levelCorrected ? kRangeMax : kHighHigh, 'f', 1);
    bool readWhileOpen = false;
    if (unplugged)
        f.prompts.whileOpen = [&] { readWhileOpen = s.UnplugWhileABoxIsRead(0); };

    window.on_m_actionProgram_triggered();

    QCOMPARE(readWhileOpen, unplugged);
    QVERIFY(window.m_transferRunning);
    const int row = unplugged ? 0 : kChosen;
    QCOMPARE(window.CurrentLoggerRow(), row);
    QCOMPARE(f.Record(row).serialNumber, QString::fromLatin1(kSerials[kChosen]));

    QVERIFY(s.FollowToTheEnd());
    QVERIFY(QTest::qWaitFor([&] { return PageSettled(f); }, kWaitMs));
    QVERIFY(f.prompts.Texts().filter(QStringLiteral("Program unsuccessful")).isEmpty());
    const std::unique_ptr<LoggerRecord> image = DecodedImage(s.emulators[kChosen]->Image(), kFirmware);
    QCOMPARE(image->description, typed);
    QCOMPARE(QString::number(image->intHH, 'f', 1), highHigh);
    auto *description = window.findChild<QLineEdit *>(QStringLiteral("m_lineEditLoggerDescription"));
    auto *highHighEdit = window.findChild<QLineEdit *>(QStringLiteral("m_lineEditLoggerHighHigh"));
    QCOMPARE(description->text(), typed);
    QCOMPARE(highHighEdit->text(), highHigh);
    QCOMPARE(f.Record(row).description, typed);
}

void TestProgramUnplugged::pressWhileAProgrammingIsFollowed_data()
{
    // The logger current at the second press.
    QTest::addColumn<int>("pressed");
    QTest::newRow("another logger") << 2;
    QTest::newRow("the same logger again") << 1;
}

void TestProgramUnplugged::pressWhileAProgrammingIsFollowed()
{
    // SN-B's programming is followed when Program is pressed again; the
    // window's follow-up has not looked since.
    QFETCH(int, pressed);
    constexpr int kChosen = 1;
    const QString typed = QStringLiteral("Typed for B");
    ThreeLoggers s;
    QVERIFY(s.Start());
    TimerFixture &f = s.f;
    MainWindow &window = *f.window;
    QVERIFY(s.ProgramFollowed(kChosen, typed));
    // The box names the logger by what it held when its programming began.
    const QString followed = f.Record(kChosen).held.serialNumber + " (" + f.Record(kChosen).held.description + ")";
    if (pressed != kChosen)
        QVERIFY(s.ChooseAndType(pressed, {QStringLiteral("Typed for C"), kHighHigh, QStringLiteral("9999")}));
    const std::array<int, kLoggers> framesBefore = s.FramesNow();
    f.prompts.messages.clear();

    window.on_m_actionProgram_triggered();

    // Refused before its question, and nothing is queued for it.
    QCOMPARE(f.prompts.Texts(),
             QStringList{QStringLiteral("Warning!\n\nThe programming of logger %1 has not ended yet: nothing more was "
                                        "programmed. Press Program again once it has ended.")
                             .arg(followed)});
    QVERIFY(s.FollowToTheEnd());
    for (int logger = 0; logger < kLoggers; ++logger)
        if (logger != kChosen)
            QVERIFY2(s.WritesSince(logger, framesBefore[size_t(logger)]).isEmpty(),
                     qPrintable(s.emulators[size_t(logger)]->Commands().join(QLatin1Char(' '))));
    // SN-B's programming ended as itself: verified once, and nothing of it
    // stays in its record for a later stop to be told as a programming's.
    QVERIFY(f.prompts.Texts().filter(QStringLiteral("Program unsuccessful")).isEmpty());
    const QString summary = QString::fromUtf8(f.folder.ReadFile(QStringLiteral("data/VentraPlus.csv")));
    QCOMPARE(summary.count(QStringLiteral(",SN-")), 1);
    QVERIFY2(summary.contains(QStringLiteral(",SN-B,")), qPrintable(summary));
    QCOMPARE(DecodedImage(s.emulators[kChosen]->Image(), kFirmware)->description, typed);
    QVERIFY(f.Record(kChosen).programming == LoggerRecord::Programming::None);
}

void TestProgramUnplugged::corruptedReadWhileAProgrammingIsFollowed()
{
    // SN-C, whose memory is corrupted, is put in its cradle while SN-B's
    // programming is followed, and its configuration read asks for the
    // factory reset. Its questions, answered then, would start a second
    // programming, which the one followed leaves no room for: the offer
    // waits, through the window's ticks, until SN-B's programming has ended.
    constexpr int kChosen = 1;
    constexpr int kCorrupted = 2;
    const QString typed = QStringLiteral("Typed for B");
    ThreeLoggers s;
    s.corrupted[kCorrupted] = true;
    s.attached = kCorrupted;
    QVERIFY(s.Start());
    TimerFixture &f = s.f;
    MainWindow &window = *f.window;
    QVERIFY(s.ProgramFollowed(kChosen, typed));
    f.prompts.messages.clear();
    QVERIFY(s.Attach(kCorrupted));
    // The link's thread raises the request once it has stored the read.
    QVERIFY(QTest::qWaitFor([&] { return window.m_memoryCorrupted.load(); }, kWaitMs));
    const auto offers = [&f] { return f.prompts.Texts().filter(QStringLiteral("memory is corrupted")); };

    QVERIFY(s.FollowToTheEnd(true));

    QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.Texts().join(QLatin1Char('|'))));
    const QString summary = QString::fromUtf8(f.folder.ReadFile(QStringLiteral("data/VentraPlus.csv")));
    QCOMPARE(summary.count(QStringLiteral(",SN-")), 1);
    QVERIFY2(summary.contains(QStringLiteral(",SN-B,")), qPrintable(summary));
    QCOMPARE(DecodedImage(s.emulators[kChosen]->Image(), kFirmware)->description, typed);
    QVERIFY2(s.WritesSince(kCorrupted, 0).isEmpty(),
             qPrintable(s.emulators[kCorrupted]->Commands().join(QLatin1Char(' '))));

    // Asked once it has ended, and only once; declined, SN-C is left as
    // it is.
    f.prompts.answers = {QMessageBox::Cancel};
    QVERIFY(QTest::qWaitFor(
        [&] {
            f.Tick();
            return !offers().isEmpty();
        },
        kWaitMs));
    f.Tick();
    QVERIFY(QTest::qWaitFor([&] { return s.LinksIdle(); }, kWaitMs));
    f.Tick();
    QCOMPARE(f.prompts.messages.size(), 1);
    QVERIFY2(offers().size() == 1 && offers().first().contains(QStringLiteral("SN-C")),
             qPrintable(f.prompts.Texts().join(QLatin1Char('|'))));
    QVERIFY2(s.WritesSince(kCorrupted, 0).isEmpty(),
             qPrintable(s.emulators[kCorrupted]->Commands().join(QLatin1Char(' '))));
}

QTEST_MAIN(TestProgramUnplugged)
#include "tst_programunplugged.moc"
