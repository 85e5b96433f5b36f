// The programming follow-up of the 25 ms timer against the logger emulator
// on a pseudo-terminal: the transfer drains, the clock of a logger that is
// behind is set again until a reply lies within 30 s, and the programming
// counts only when a configuration read back after the transfer matches
// the image that was programmed; otherwise the same logger is programmed
// again.

#include "mainwindow/mainwindow.h"
#include "mainwindow/timerfixture.h"

#include "link/configimage.h"
#include "link/linkfixture.h"
#include "platform/serialports.h"
#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>

#include <optional>

namespace {

using timerfixture::TimerFixture;
using Image = std::array<quint8, kConfigImageBytes>;

constexpr int kWaitMs = 60000;
constexpr int kTickMs = 25;
// The logger's clock is an hour behind the host.
constexpr int kBehindSeconds = 3600;

void PutDescription(Image &image, const QByteArray &text)
{
    for (int i = 0; i < ConfigImage::New::kDescriptionBytes; ++i)
        image[size_t(ConfigImage::New::kDescription + i)] = i < text.size() ? quint8(text[i]) : 0;
}

struct EmulatedLogger {
    TimerFixture f;
    LoggerEmulator emulator{EmulatorScript()};
    int row = -1;

    bool Start(const QStringList &more = {})
    {
        ImageParams params;
        const QString image = emulator.WriteFile(QStringLiteral("start.bin"), NewLayoutImage(params));
        const QString port = emulator.Start(QStringList{"--firmware", "306", "--image", image, "--clock-offset",
                                                        QString::number(-kBehindSeconds)}
                                            + more);
        if (port.isEmpty())
            return false;
        f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
        row = f.AttachEmulated(port, 306, kWaitMs);
        return row >= 0;
    }

    // What the Program action leaves behind: the changed bytes of `written`
    // queued with the read and the clock setting, the clock check armed, the
    // progress bar set, and `wanted` as the image to program (host order),
    // computed from `before` (host order; the configuration last read when
    // none is given).
    void Program(const Image &written, const Image &wanted, std::optional<Image> before = {})
    {
        CMainApp &app = *f.window->App();
        int queued = 0;
        Image base{};
        {
            const auto locked = app.loggers.Lock();
            LoggerRecord &record = (*locked)[row];
            record.imageToProgram = wanted;
            base = record.imageRead;
            if (before) {
                base = *before;
                LinkHost::SwapConfigByteOrder(base.data());
            }
            Image logger = written;
            LinkHost::SwapConfigByteOrder(logger.data());
            app.WriteChangedBytes(record.imageRead.data(), logger.data(), 0, kConfigImageBytes, row, false);
            record.link->QueueCommand(CComm::kCmdEnd);
            f.window->m_clockVerified = false;
            f.window->m_clockCheckArmed = true;
            queued = record.link->QueueClockSetting();
        }
        f.window->m_programRetries = 0;
        f.window->FollowProgramming(row, queued, base);
    }

    bool FollowToTheEnd()
    {
        QElapsedTimer waited;
        waited.start();
        while (f.window->m_transferRunning && waited.elapsed() < kWaitMs) {
            f.window->Timer100ms();
            QTest::qWait(kTickMs);
        }
        return !f.window->m_transferRunning;
    }

    Image HostImage() const
    {
        Image image = f.Record(row).imageRead;
        LinkHost::SwapConfigByteOrder(image.data());
        return image;
    }
    Image EmulatorImageInHostOrder() const
    {
        Image image = ToImage(emulator.Image());
        LinkHost::SwapConfigByteOrder(image.data());
        return image;
    }
    QStringList Commands(const QString &code) const
    {
        QStringList found;
        for (const QString &frame : emulator.Commands())
            if (frame.startsWith(code))
                found << frame;
        return found;
    }
};

} // namespace

class TestMainTimerFollowUp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void successWithTheClockSet_data();
    void successWithTheClockSet();
    void mismatchingReadBackProgramsTheSameLoggerAgain();
    void loggerOwnFieldThatMovedIsNoFailure();
    void retryLeavesItsAuditAndProductionLines();
    void finishedDownloadClearsTheSavedState();
};

void TestMainTimerFollowUp::initTestCase()
{
    UseFixtureHashCost();
    UseFastLinkTimings();
}

void TestMainTimerFollowUp::successWithTheClockSet_data()
{
    QTest::addColumn<int>("lostSettings");
    QTest::newRow("the transfer's setting takes") << 0;
    // The follow-up sets the clock again, after a read that makes sure of
    // the logger: that read's clock line, still an hour behind, is no
    // answer to the setting.
    QTest::newRow("the transfer's setting is lost") << 1;
}

void TestMainTimerFollowUp::successWithTheClockSet()
{
    QFETCH(int, lostSettings);
    EmulatedLogger logger;
    QVERIFY(logger.Start({"--ignore-clock-set", QString::number(lostSettings)}));
    Image wanted = logger.HostImage();
    PutDescription(wanted, "Trip 12");
    logger.Program(wanted, wanted);

    QVERIFY(logger.FollowToTheEnd());
    QVERIFY(logger.f.prompts.messages.isEmpty());
    QCOMPARE(logger.EmulatorImageInHostOrder(), wanted);
    QCOMPARE(logger.f.window->m_programRetries, 0);
    // The clock an hour behind was set; the reply to a setting, not the
    // clock line of a read, showed it right: once, or once more when the
    // first setting was lost.
    const QStringList commands = logger.emulator.Commands();
    QVERIFY2(logger.Commands("06").size() == 1 + lostSettings, qPrintable(commands.join(' ')));
    QVERIFY(logger.f.window->m_clockVerified);
    if (lostSettings > 0) {
        const int firstSet = commands.indexOf(QRegularExpression(QStringLiteral("^06.{8}")));
        const int secondSet = commands.indexOf(QRegularExpression(QStringLiteral("^06.{8}")), firstSet + 1);
        QVERIFY2(commands.mid(firstSet, secondSet - firstSet).contains(QStringLiteral("0C")),
                 qPrintable(commands.join(' ')));
    }
    QVERIFY(logger.Commands("07").isEmpty());
    auto *bar = logger.f.window->findChild<QProgressBar *>("m_progressBarWrite");
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY2(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d \\d\\d/\\d\\d/\\d{4} %p%$")
                 .match(bar->format())
                 .hasMatch(),
             qPrintable(bar->format()));

    // The programming summary log got the header and the programmed
    // logger's line: its serial number, description and clock.
    QFile log(QDir(logger.f.DataFolder()).filePath(QStringLiteral("VentraPlus.csv")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).remove(QLatin1Char('\r')).split(
        QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Date/Time,RTC,Serial,Product Code,")), qPrintable(lines.at(0)));
    const QStringList titles = lines.at(0).split(QLatin1Char(','));
    const QStringList fields = lines.at(1).split(QLatin1Char(','));
    QCOMPARE(fields.size(), titles.size());
    const LoggerRecord record = logger.f.Record(logger.row);
    QCOMPARE(fields.at(1), record.loggerClock.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    QCOMPARE(fields.at(2), record.serialNumber);
    QCOMPARE(fields.at(titles.indexOf(QStringLiteral("Description"))), QStringLiteral("Trip 12"));
}

void TestMainTimerFollowUp::mismatchingReadBackProgramsTheSameLoggerAgain()
{
    EmulatedLogger logger;
    QVERIFY(logger.Start());
    Image written = logger.HostImage();
    PutDescription(written, "Half done");
    Image wanted = written;
    PutDescription(wanted, "Trip 13");

    logger.Program(written, wanted);
    QVERIFY(logger.FollowToTheEnd());
    QVERIFY(logger.f.prompts.messages.isEmpty());
    // The first read-back held "Half done": the same logger got the rest
    // of the image, committed, and was verified again.
    QCOMPARE(logger.EmulatorImageInHostOrder(), wanted);
    QCOMPARE(logger.Commands("07"), QStringList{"0700"});
    QCOMPARE(logger.f.window->m_programRetries, 0);
}

void TestMainTimerFollowUp::loggerOwnFieldThatMovedIsNoFailure()
{
    EmulatedLogger logger;
    QVERIFY(logger.Start());
    const Image now = logger.HostImage();
    // The configuration the page was filled from showed an older write
    // pointer; the logger has moved it on since.
    Image before = now;
    before[size_t(ConfigImage::New::kWritePointer + 3)] ^= 0x40;
    Image wanted = before;
    PutDescription(wanted, "Trip 14");
    Image written = now;
    PutDescription(written, "Trip 14");

    logger.Program(written, wanted, before);
    QVERIFY(logger.FollowToTheEnd());
    QVERIFY(logger.f.prompts.messages.isEmpty());
    // Verified at the first read-back: no retry wrote the stale pointer.
    QVERIFY2(logger.Commands("07").isEmpty(), qPrintable(logger.emulator.Commands().join(' ')));
    QCOMPARE(logger.EmulatorImageInHostOrder(), written);
    QCOMPARE(logger.f.window->m_programRetries, 0);
}

void TestMainTimerFollowUp::retryLeavesItsAuditAndProductionLines()
{
    EmulatedLogger logger;
    QVERIFY(logger.Start());
    MainWindow &window = *logger.f.window;
    const QString production = logger.f.folder.Path(QStringLiteral("production"));
    window.App()->admin.prodPath = production;
    // A production run: the Logger tab is locked.
    window.m_pageLocked = true;
    Image written = logger.HostImage();
    PutDescription(written, "Half done");
    Image wanted = written;
    PutDescription(wanted, "Trip 15");

    logger.Program(written, wanted);
    QVERIFY(logger.FollowToTheEnd());
    QCOMPARE(logger.Commands("07"), QStringList{"0700"});
    // The one retry, traced like a press of Program.
    const QString serial = logger.f.Record(logger.row).serialNumber;
    QCOMPARE(logger.f.AuditTrail().count(QStringLiteral("Configure: ") + serial), 1);
    const QStringList logs = QDir(production).entryList({QStringLiteral("*.csv")}, QDir::Files);
    QCOMPARE(logs.size(), 1);
    QFile log(QDir(production).filePath(logs.first()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    // Header, one line, and the end of the last line.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(1).contains(serial.toUtf8()), lines.at(1).constData());
}

void TestMainTimerFollowUp::finishedDownloadClearsTheSavedState()
{
    EmulatedLogger logger;
    QVERIFY(logger.Start());
    CMainApp &app = *logger.f.window->App();
    {
        const auto locked = app.loggers.Lock();
        LoggerRecord &record = (*locked)[logger.row];
        // Readings of an earlier download that were saved.
        record.saved = true;
        record.dataPresent = false;
        record.link->QueueWokenCommand(CComm::kCmdDownload);
    }
    QTRY_VERIFY_WITH_TIMEOUT(logger.f.Record(logger.row).dataPresent, kWaitMs);
    QVERIFY2(!logger.f.Record(logger.row).saved, "new readings are in no data file yet");
}

QTEST_MAIN(TestMainTimerFollowUp)
#include "tst_maintimerfollowup.moc"
