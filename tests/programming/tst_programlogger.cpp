// Programming a logger from the window, end to end: a logger emulated on a
// pseudo-terminal is programmed with the Program command and the follow-up
// timer until its configuration reads back; the emulator's memory and the
// frames it received are checked. Also the password that programs nothing,
// the factory reset of a corrupted logger, and the USB model programmed
// through its emulated drive folder.

#include "mainwindow/mainwindow.h"
#include "mainwindow/timerfixture.h"

#include "link/cgestionserie.h"
#include "link/cmsd.h"
#include "link/configimage.h"
#include "link/linkfixture.h"
#include "platform/serialports.h"
#include "support/fastlinktimings.h"

#include <QtTest>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

namespace {

using timerfixture::TimerFixture;
using Image = std::array<quint8, kConfigImageBytes>;

constexpr int kWaitMs = 60000;
constexpr int kTickMs = 25;

// One memory write frame: "04", address (4 digits), length (2), data.
struct WriteFrame {
    int address;
    int length;
};

WriteFrame ParseWrite(const QString &frame)
{
    return {frame.mid(2, 4).toInt(nullptr, 16), frame.mid(6, 2).toInt(nullptr, 16)};
}

struct Programming {
    TimerFixture f;
    LoggerEmulator emulator{EmulatorScript()};
    QByteArray startImage;
    int firmware = 306;
    int row = -1;

    bool Start(int firmwareVersion, const QByteArray &image, const QStringList &options = {})
    {
        firmware = firmwareVersion;
        startImage = image;
        const QString path = emulator.WriteFile(QStringLiteral("start.bin"), image);
        const QString port = emulator.Start(QStringList{"--firmware", QString::number(firmware), "--image", path}
                                            + options);
        if (port.isEmpty())
            return false;
        f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
        row = f.AttachEmulated(port, quint16(firmware), kWaitMs);
        if (row < 0)
            return false;
        f.Select(row);
        return true;
    }

    template <typename T>
    T *Widget(const char *name) const
    {
        return f.window->findChild<T *>(QLatin1String(name));
    }

    // Both timers of the window and the controller's 10 ms timer, until
    // the follow-up has ended.
    bool FollowToTheEnd()
    {
        QElapsedTimer waited;
        waited.start();
        while (f.window->m_transferRunning && waited.elapsed() < kWaitMs) {
            f.window->App()->Timer();
            f.window->Timer100ms();
            QTest::qWait(kTickMs);
        }
        return !f.window->m_transferRunning;
    }

    QStringList Commands() const { return emulator.Commands(); }
    bool Received(const QString &code) const
    {
        for (const QString &frame : Commands())
            if (frame.startsWith(code))
                return true;
        return false;
    }

    // The emulator's memory decoded as the program decodes a read.
    std::unique_ptr<LoggerRecord> EmulatorRecord() const
    {
        auto record = std::make_unique<LoggerRecord>();
        record->firmwareVersion = quint16(firmware);
        record->imageWork = ToImage(emulator.Image());
        FakeLinkHost host;
        if (firmware >= ConfigImage::kFirstNewLayoutFirmware) {
            LinkHost::SwapConfigByteOrder(record->imageWork.data());
            CGestionSerie::DecodeConfigNew(*record, true, host);
        } else {
            CGestionSerie::DecodeConfigOld(*record, host);
        }
        return record;
    }
};

// The window started with the USB drive's logger attached and selected.
bool StartWithUsbDrive(TimerFixture &f)
{
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
    CMainApp &app = *f.window->App();
    QElapsedTimer waited;
    waited.start();
    auto attached = [&] {
        QMutexLocker lock(&app.loggersLock);
        return app.loggers.size() == 1;
    };
    while (!attached() && waited.elapsed() < kWaitMs) {
        app.Timer();
        QTest::qWait(kTickMs);
    }
    if (!attached())
        return false;
    f.Select(0);
    f.prompts.messages.clear();
    return true;
}

QByteArray CorruptedNewImage()
{
    ImageParams params;
    params.serial = "KQ-1001";
    QByteArray image = NewLayoutImage(params);
    PutText(image, ConfigImage::New::kSerialCheck, "KQ-9999"); // identity check fails
    return image;
}

} // namespace

class TestProgramLogger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseFastLinkTimings(); }
    void checksBeforeProgramming_data();
    void checksBeforeProgramming();
    void queueWithoutChangedBytes_data();
    void queueWithoutChangedBytes();
    void rowsWithoutALoggerAreNeverProgrammed_data();
    void rowsWithoutALoggerAreNeverProgrammed();
    void lockedPageIsReadAndLoggedOnEveryPress_data();
    void lockedPageIsReadAndLoggedOnEveryPress();
    void programWritesExactlyTheChangedBytes_data();
    void programWritesExactlyTheChangedBytes();
    void wrongTypedPasswordProgramsNothing();
    void factoryResetErasesThenPrograms();
    void factoryResetThatCannotProgramErasesNothing();
    void usbModelProgrammedThroughItsDrive();
    void usbRetriesRunFromTheEventLoop();
    void usbRetryKeepsThePageOfItsOwnLogger();
};

void TestProgramLogger::checksBeforeProgramming_data()
{
    QTest::addColumn<int>("startInSeconds"); // 0: start at a time not chosen
    QTest::addColumn<int>("tripCount");
    QTest::addColumn<QString>("maxTrips");
    QTest::addColumn<bool>("programmed");
    QTest::addColumn<QString>("warning");
    // Where the start-at edit stands afterwards: a refusal moves a start
    // that has passed ten minutes ahead and leaves any other.
    QTest::addColumn<int>("startAfter");
    const QString passed = QStringLiteral("The start time has passed");
    const QString noTrips = QStringLiteral("no longer capable of recieving new program instructions");
    QTest::newRow("start 300 s ahead refused") << 300 << 0 << "100" << false << passed << 300;
    QTest::newRow("start a minute past the limit") << 360 << 0 << "100" << true << QString() << 360;
    QTest::newRow("start passed") << -60 << 0 << "100" << false << passed << 600;
    QTest::newRow("trips used up") << 0 << 100 << "100" << false << noTrips << 0;
    QTest::newRow("trips left") << 0 << 99 << "100" << true << QString() << 0;
    QTest::newRow("unlimited trips") << 0 << 12000 << "9999" << true << QString() << 0;
    QTest::newRow("empty maximum counts as 0") << 0 << 0 << "" << false << noTrips << 0;
}

void TestProgramLogger::checksBeforeProgramming()
{
    QFETCH(int, startInSeconds);
    QFETCH(int, tripCount);
    QFETCH(QString, maxTrips);
    QFETCH(bool, programmed);
    QFETCH(QString, warning);
    QFETCH(int, startAfter);
    const QDateTime now = QDateTime(QDate(2030, 5, 6), QTime(10, 0), Qt::LocalTime);
    // The page was filled an hour before the press.
    QDateTime clock = now.addSecs(-3600);
    TimerFixture f;
    f.Start(QByteArray(), f.DataFolder());
    f.window->App()->clock = [&clock] { return clock; };
    const int row = f.AddLogger([&](LoggerRecord &r) { r.tripCount = tripCount; });
    f.Select(row);
    auto *startAt = f.window->findChild<QRadioButton *>("m_radioButtonPrgStartAt");
    startAt->setChecked(startInSeconds != 0);
    auto *startEdit = f.window->findChild<QDateTimeEdit *>("m_dateTimeEditPrgStartAt");
    startEdit->setDateTime(now.addSecs(startInSeconds));
    f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(maxTrips);
    const int framesBefore = f.Frames(row).size(); // what the selection queued

    clock = now;
    const int queued = f.window->ProgramLogger(row);
    QCOMPARE(queued > 0, programmed);
    QCOMPARE(f.Frames(row).size(), programmed ? queued : framesBefore);
    QCOMPARE(startEdit->dateTime(), now.addSecs(startAfter));
    if (programmed) {
        QVERIFY(f.prompts.messages.isEmpty());
        QVERIFY(f.Record(row).flags & ConfigFlag::kProgrammed);
        return;
    }
    QCOMPARE(f.prompts.messages.size(), 1);
    QCOMPARE(f.prompts.messages.first().icon, QMessageBox::Warning);
    QVERIFY2(f.prompts.messages.first().text.contains(warning), qPrintable(f.prompts.messages.first().text));
    QVERIFY(f.prompts.messages.first().text.contains(timerfixture::kSerial));
    QCOMPARE(f.Record(row).flags & ConfigFlag::kProgrammed, 0u); // the record is unchanged
}

void TestProgramLogger::queueWithoutChangedBytes_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<QStringList>("frames"); // the clock frame by its code
    QTest::newRow("newer") << 306 << 0u << QStringList{".0700", ".0C", ".06"};
    QTest::newRow("status asks for 0A") << 306 << 1u << QStringList{".0A00", ".0700", ".0C", ".06"};
    QTest::newRow("older") << 281 << 0u << QStringList{".0700", ".0C", ".06", "................", ".00", ".0C"};
}

void TestProgramLogger::queueWithoutChangedBytes()
{
    QFETCH(int, firmware);
    QFETCH(quint32, status);
    QFETCH(QStringList, frames);
    TimerFixture f;
    f.Start(QByteArray(), f.DataFolder());
    auto setUp = [&](LoggerRecord &r) {
        r.firmwareVersion = quint16(firmware);
        r.statusWord = status;
    };
    // The first logger's programming gives the image the second one holds.
    const int first = f.AddLogger(setUp);
    f.Select(first);
    f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    QVERIFY(f.window->ProgramLogger(first) > 0);
    const Image holds = ProgrammingFollowUp::LoggerOrder(f.Record(first).imageToProgram, quint16(firmware));
    const int row = f.AddLogger([&](LoggerRecord &r) {
        setUp(r);
        r.imageRead = holds;
    });
    const int framesBefore = f.Frames(row).size();
    QVERIFY(f.window->ProgramLogger(row) > 0);
    QStringList queued;
    for (const QString &frame : f.Frames(row).mid(framesBefore))
        queued << frame.trimmed().left(frame.startsWith(QLatin1String(".06")) ? 3 : 16);
    QVERIFY2(queued == frames, qPrintable(queued.join('|')));
}

void TestProgramLogger::rowsWithoutALoggerAreNeverProgrammed_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("disconnected");
    QTest::newRow("data file") << true << true << false;
    QTest::newRow("no link") << false << false << false;
    QTest::newRow("disconnected") << false << true << true;
}

void TestProgramLogger::rowsWithoutALoggerAreNeverProgrammed()
{
    QFETCH(bool, fromFile);
    QFETCH(bool, linked);
    QFETCH(bool, disconnected);
    TimerFixture f;
    f.Start(QByteArray(), f.DataFolder());
    const int row = f.AddLogger([&](LoggerRecord &r) {
        r.fromFile = fromFile;
        r.disconnected = disconnected;
        if (!linked)
            r.link = nullptr;
    });
    f.Select(row);
    f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    const QStringList before = f.Frames(row);
    f.window->on_m_actionProgram_triggered();
    QVERIFY(f.prompts.messages.isEmpty());
    QCOMPARE(f.Frames(row), before);
}

void TestProgramLogger::lockedPageIsReadAndLoggedOnEveryPress_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("tripCount");
    QTest::addColumn<bool>("logWritable");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<QStringList>("warnings");
    const QString noTrips = QStringLiteral("no longer capable of recieving new program instructions");
    const QString noLog = QStringLiteral("The production log could not be written");
    QTest::newRow("programmed") << true << 0 << true << true << QStringList();
    QTest::newRow("cancelled") << false << 0 << true << false << QStringList();
    QTest::newRow("refused") << true << 100 << true << false << QStringList{noTrips};
    QTest::newRow("log not writable") << true << 0 << false << true << QStringList{noLog};
}

void TestProgramLogger::lockedPageIsReadAndLoggedOnEveryPress()
{
    QFETCH(bool, confirmed);
    QFETCH(int, tripCount);
    QFETCH(bool, logWritable);
    QFETCH(bool, queued);
    QFETCH(QStringList, warnings);
    TimerFixture f;
    f.Start(QByteArray(), f.DataFolder());
    // A file where the log's folder should be makes every write fail.
    const QString production = f.folder.Path(QStringLiteral("production"));
    if (!logWritable)
        f.folder.WriteFile(QStringLiteral("production"), "not a folder");
    f.window->App()->admin.prodPath = production;
    const int row = f.AddLogger([&](LoggerRecord &r) {
        r.memorySize = 65536;
        r.rangeMin = -40;
        r.rangeMax = 80;
        r.intHH = 30;
        r.intH = 25;
        r.intL = 5;
        r.intLL = 0;
        r.tripCount = tripCount;
    });
    f.Select(row);
    f.window->UpdateSensorWidgets();
    f.window->ShowLogger();
    f.window->UpdateProgramPanel();
    f.window->m_pageLocked = true;
    // Typed into the page: only the page read takes the description into
    // the record.
    f.window->findChild<QLineEdit *>("m_lineEditLoggerDescription")->setText(QStringLiteral("Batch 7"));
    f.window->findChild<QLineEdit *>("m_lineEditLoggerHighHigh")->setText(QStringLiteral("31.5"));
    f.prompts.messages.clear();
    f.prompts.answers = {confirmed ? QMessageBox::Ok : QMessageBox::Cancel};
    const int framesBefore = f.Frames(row).size();

    f.window->on_m_actionProgram_triggered();
    f.window->Timer100ms();
    QStringList shown = f.prompts.Texts();
    QCOMPARE(shown.takeFirst(), QStringLiteral("Question?\n\nThis will program the Logger"));
    QCOMPARE(shown.size(), warnings.size());
    for (int i = 0; i < warnings.size(); ++i)
        QVERIFY2(shown.at(i).contains(warnings.at(i)), qPrintable(shown.at(i)));
    QCOMPARE(f.Frames(row).size() > framesBefore, queued);
    const LoggerRecord record = f.Record(row);
    QCOMPARE(record.description, QStringLiteral("Batch 7"));
    QCOMPARE(record.intHH, 31.5);
    if (!logWritable)
        return;
    const QStringList logs = QDir(production).entryList({QStringLiteral("*.csv")}, QDir::Files);
    QCOMPARE(logs.size(), 1);
    QFile log(QDir(production).filePath(logs.first()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(lines.size(), 3); // header, the press's line, the end of it
    QVERIFY2(lines.at(1).contains("Batch 7") && lines.at(1).contains("31.5"), lines.at(1).constData());
}

void TestProgramLogger::programWritesExactlyTheChangedBytes_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("status");
    QTest::newRow("newer") << 306 << "0";
    QTest::newRow("newer, asks for 0A first") << 306 << "1";
    QTest::newRow("older, extended") << 281 << "0";
    QTest::newRow("older") << 276 << "0";
}

void TestProgramLogger::programWritesExactlyTheChangedBytes()
{
    QFETCH(int, firmware);
    QFETCH(QString, status);
    ImageParams params;
    params.serial = "KQ-1001";
    params.maxTrips = 100;
    // The logger holds ordered internal levels (hundredths: 10.00, 8.00,
    // 2.00, 0.00), as a logger programmed before does.
    QByteArray image = LayoutImage(params, firmware);
    const bool newer = firmware >= ConfigImage::kFirstNewLayoutFirmware;
    const int levels = newer ? ConfigImage::New::kInternal.levels : ConfigImage::Old::kInternal.levels;
    const quint16 held[] = {1000, 800, 200, 0};
    for (int i = 0; i < 4; ++i)
        (newer ? PutLittle : PutBig)(image, levels + i * ConfigImage::kFieldBytes, held[i], 2);
    Programming p;
    QVERIFY(p.Start(firmware, image, {"--status", status}));
    // The page shows the configuration the selection read once the
    // window's timers take it; the views' rebuild opens the Logger tab for
    // the user's rights.
    auto *channel = p.Widget<QCheckBox>("m_checkBoxLoggerAlarmSensorEnableIntTemp");
    auto *serial = p.Widget<QLineEdit>("m_lineEditLoggerSerial");
    p.f.window->m_rebuildViews = true;
    auto pageOpen = [&] {
        p.f.window->App()->Timer();
        p.f.Tick();
        return channel->isEnabled() && serial->text() == QLatin1String(params.serial);
    };
    QTRY_VERIFY_WITH_TIMEOUT(pageOpen(), kWaitMs);

    // What the user changes on the page, typed into its widgets. The high
    // high level is typed and not confirmed: the Program command applies it.
    const QString description = QStringLiteral("K\u00FChlraum 4\u00B0C");
    p.Widget<QLineEdit>("m_lineEditLoggerDescription")->setText(description);
    p.Widget<QLineEdit>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("100"));
    p.Widget<QCheckBox>("m_checkBoxLoggerAlarmHighHigh")->click();
    auto *delay = p.Widget<QLineEdit>("m_lineEditLoggerConsecutiveAlarmDelay");
    delay->selectAll();
    QTest::keyClicks(delay, QStringLiteral("2"));
    p.Widget<QDateTimeEdit>("m_dateTimeEditPrgInterval")->setTime(QTime(0, 2));
    auto *highHigh = p.Widget<QLineEdit>("m_lineEditLoggerHighHigh");
    QVERIFY(highHigh->isEnabled());
    highHigh->selectAll();
    QTest::keyClicks(highHigh, QStringLiteral("12.3"));
    QVERIFY2(p.f.prompts.messages.isEmpty(), qPrintable(p.f.prompts.Texts().join('|')));

    p.f.window->on_m_actionProgram_triggered();
    QCOMPARE(p.f.prompts.messages.size(), 1); // the question, answered Ok
    QCOMPARE(p.f.prompts.messages.first().text, QStringLiteral("Question?\n\nThis will program the Logger"));
    QVERIFY(p.f.window->m_transferRunning);
    QVERIFY(p.FollowToTheEnd());
    QVERIFY2(p.f.prompts.messages.size() == 1, qPrintable(p.f.prompts.Texts().join('|')));
    // Reported as done: the bar shows the logger's clock.
    QVERIFY(!p.f.window->m_programFailed);
    auto *bar = p.Widget<QProgressBar>("m_progressBarWrite");
    QVERIFY(bar->styleSheet().isEmpty());
    QVERIFY2(bar->format().endsWith(QLatin1String(" %p%")) && bar->format().size() > 4, qPrintable(bar->format()));

    // The emulator holds the new configuration.
    const std::unique_ptr<LoggerRecord> programmed = p.EmulatorRecord();
    QCOMPARE(programmed->description, description);
    QCOMPARE(programmed->serialNumber, QStringLiteral("KQ-1001"));
    QCOMPARE(programmed->intHH, 12.3);
    QCOMPARE(programmed->intH, 8.0);
    QCOMPARE(programmed->intConsecutiveDelay, quint16(2));
    QCOMPARE(programmed->intTotalDelay, quint16(2));
    QCOMPARE(programmed->intervalSeconds, 120);
    QVERIFY(programmed->flags & ConfigFlag::kProgrammed);
    QVERIFY(programmed->flags & ConfigFlag::kIntHH);

    // The writes covered exactly the range from the first to the last
    // changed byte, never bytes 0-3, at most 16 bytes a frame.
    const QByteArray now = p.emulator.Image();
    int first = -1, last = -1;
    for (int i = 0; i < kConfigImageBytes; ++i) {
        if (now[i] != p.startImage[i]) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    QVERIFY(first >= ProgrammingFollowUp::kFirstProgrammedByte);
    const QStringList commands = p.Commands();
    std::vector<bool> covered(kConfigImageBytes, false);
    int lastWrite = -1;
    for (int i = 0; i < commands.size(); ++i) {
        if (!commands[i].startsWith(QLatin1String("04")))
            continue;
        const WriteFrame write = ParseWrite(commands[i]);
        QVERIFY(write.length >= 1 && write.length <= 16);
        QVERIFY(write.address >= first && write.address + write.length - 1 <= last);
        for (int b = write.address; b < write.address + write.length; ++b)
            covered[size_t(b)] = true;
        lastWrite = i;
    }
    for (int b = first; b <= last; ++b)
        QVERIFY2(covered[size_t(b)], qPrintable(QString::number(b)));

    // The commands in their order around the writes.
    const int firstWrite = int(std::find_if(commands.begin(), commands.end(),
                                            [](const QString &c) { return c.startsWith("04"); })
                               - commands.begin());
    if (status == QLatin1String("1"))
        QCOMPARE(commands.at(firstWrite - 1), QStringLiteral("0A00"));
    else
        QVERIFY(!p.Received(QStringLiteral("0A")));
    QStringList after = commands.mid(lastWrite + 1, firmware >= 282 ? 3 : 5);
    after[2] = after[2].left(2);
    QStringList expected{"0700", "0C", "06"};
    if (firmware < 282)
        expected << "00" << "0C";
    QCOMPARE(after, expected);
}

void TestProgramLogger::wrongTypedPasswordProgramsNothing()
{
    Programming p;
    QVERIFY(p.Start(306, NewLayoutImage(ImageParams()), {"--password", "1234"}));
    p.f.prompts.onDialog = [](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("m_lineEditPassPassword"))->setText("999");
        dialog.findChild<QPushButton *>(QStringLiteral("m_pushButtonOK"))->click();
        // Still open after the wrong password: the user gives up.
        if (dialog.result() != QDialog::Accepted)
            dialog.reject();
        return dialog.result();
    };
    p.f.window->App()->Timer();
    QCOMPARE(p.f.prompts.dialogs, QStringList{QStringLiteral("CPass")});

    p.Widget<QLineEdit>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    p.f.window->on_m_actionProgram_triggered();
    QVERIFY(p.f.prompts.messages.isEmpty());
    QVERIFY(!p.f.window->m_transferRunning);
    for (const QString &frame : p.f.Frames(p.row))
        QVERIFY2(!frame.startsWith(QLatin1String(".04")), qPrintable(frame));
    QVERIFY(!p.Received(QStringLiteral("04")));
}

void TestProgramLogger::factoryResetErasesThenPrograms()
{
    Programming p;
    QVERIFY(p.Start(306, CorruptedNewImage()));
    QVERIFY(p.f.window->m_memoryCorrupted);
    p.f.Tick(); // both questions answered Ok
    QCOMPARE(p.f.prompts.messages.size(), 2);
    QVERIFY(p.f.window->m_transferRunning);
    QVERIFY(p.FollowToTheEnd());
    QVERIFY2(p.f.prompts.messages.size() == 2, qPrintable(p.f.prompts.Texts().join('|')));

    const QStringList commands = p.Commands();
    const int erase = commands.indexOf(QStringLiteral("0701"));
    QVERIFY(erase >= 0);
    int write = -1;
    for (int i = erase; i < commands.size() && write < 0; ++i)
        if (commands[i].startsWith(QLatin1String("04")))
            write = i;
    QVERIFY(write > erase);

    // The erased logger now holds a consistent configuration.
    const std::unique_ptr<LoggerRecord> programmed = p.EmulatorRecord();
    QCOMPARE(programmed->serialNumber, QStringLiteral("KQ-9999"));
    QCOMPARE(programmed->maxTrips, int(kUnlimitedTrips));
    QCOMPARE(programmed->tripCount, 0);
    QCOMPARE(programmed->rangeMin, -40);
    QCOMPARE(programmed->rangeMax, 80);
    QVERIFY(programmed->flags & ConfigFlag::kProgrammed);
    QVERIFY(!CGestionSerie::IdentityCorrupted(*programmed));
}

void TestProgramLogger::factoryResetThatCannotProgramErasesNothing()
{
    Programming p;
    QVERIFY(p.Start(306, CorruptedNewImage()));
    // A start time that has passed refuses the programming.
    p.Widget<QRadioButton>("m_radioButtonPrgStartAt")->setChecked(true);
    p.Widget<QDateTimeEdit>("m_dateTimeEditPrgStartAt")->setDateTime(QDateTime::currentDateTime().addSecs(-3600));
    p.f.Tick();
    QCOMPARE(p.f.prompts.messages.size(), 3);
    QVERIFY(p.f.prompts.messages.last().text.contains(QStringLiteral("The start time has passed")));
    QVERIFY(!p.f.window->m_transferRunning);
    for (const QString &frame : p.f.Frames(p.row))
        QVERIFY2(!frame.startsWith(QLatin1String(".07")), qPrintable(frame));
    QVERIFY(!p.Received(QStringLiteral("07")));
}

void TestProgramLogger::usbModelProgrammedThroughItsDrive()
{
    TimerFixture f;
    const QString path = f.folder.WriteDriveFile(QStringLiteral("LOG.WLG"), UsbDriveImage("USB-1", {0x10, 0x11}));
    QVERIFY(StartWithUsbDrive(f));
    CMainApp &app = *f.window->App();

    const QString description = QStringLiteral("Fr\u00FChst\u00FCck -18\u00B0C, Lager 3");
    f.window->findChild<QLineEdit *>("m_lineEditLoggerDescription")->setText(description);
    f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    {
        QMutexLocker lock(&app.loggersLock);
        app.loggers[0].description = description;
        app.loggers[0].intHH = 12.3;
        app.loggers[0].intervalSeconds = 600;
    }
    f.window->on_m_actionProgram_triggered();
    QCOMPARE(f.prompts.Texts(), QStringList{QStringLiteral("Question?\n\nThis will program the Logger")});
    QCOMPARE(f.window->m_programRetries, 0);
    QVERIFY(!f.window->m_transferRunning);

    // The data file on the drive: the configuration in the logger's byte
    // order, the built-in table, then erased memory.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QCOMPARE(written.size(), CMsd::kProgramFileBytes);
    std::array<quint8, kConfigImageBytes> config{};
    for (int i = 0; i < CMsd::kConfigBytes; ++i)
        config[size_t(i)] = quint8(written[i]);
    // Little-endian on the drive: the interval 600 s, the level 12.3 in
    // tenths, the programmed flag.
    QCOMPARE(written.mid(ConfigImage::Old::kInterval, 2).toHex(), QByteArray("5802"));
    QCOMPARE(written.mid(ConfigImage::Old::kInternal.levels, 2).toHex(), QByteArray("7b00"));
    QVERIFY(quint8(written[ConfigImage::Old::kFlagsLow]) & ConfigFlag::kProgrammed);
    QCOMPARE(written.mid(ConfigImage::Old::kDescription, description.size()), description.toLatin1());
    QCOMPARE(written.mid(ConfigImage::Old::kSerial, 6), QByteArray("USB-1\0", 6));
    QFile table(QString::fromLatin1(CMsd::kTableResource));
    QVERIFY(table.open(QIODevice::ReadOnly));
    QCOMPARE(written.mid(CMsd::kConfigBytes, CMsd::kTableBytes), table.readAll());
    QCOMPARE(written.mid(CMsd::kConfigBytes + CMsd::kTableBytes), QByteArray(CMsd::kErasedBytes, CMsd::kErasedByte));
    // And the clock line for the logger.
    QVERIFY(f.folder.ReadFile(QStringLiteral("drive/CMD.TXT")).startsWith(".31"));
    auto *bar = f.window->findChild<QProgressBar *>("m_progressBarWrite");
    QCOMPARE(bar->value(), 100);
    QVERIFY(bar->styleSheet().isEmpty());
}

void TestProgramLogger::usbRetriesRunFromTheEventLoop()
{
    TimerFixture f;
    const QString path = f.folder.WriteDriveFile(QStringLiteral("LOG.WLG"), UsbDriveImage("USB-1", {0x10}));
    QVERIFY(StartWithUsbDrive(f));
    f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    // The logger's data file is gone: it is never created anew.
    QVERIFY(QFile::remove(path));

    f.window->on_m_actionProgram_triggered();
    // The first attempt failed; the next one waits for the event loop.
    QCOMPARE(f.window->m_programRetries, 1);
    QTRY_VERIFY_WITH_TIMEOUT(f.window->m_programFailed, kWaitMs);
    QCOMPARE(f.window->m_programRetries, 0);
    QVERIFY(!QFile::exists(path));
    f.window->Timer100ms();
    QCOMPARE(f.prompts.Texts(), (QStringList{QStringLiteral("Question?\n\nThis will program the Logger"),
                                             QStringLiteral("Warning!\n\nProgram unsuccessful reconnect logger and try again.")}));
}

void TestProgramLogger::usbRetryKeepsThePageOfItsOwnLogger()
{
    TimerFixture f;
    const QByteArray drive = UsbDriveImage("USB-1", {0x10});
    const QString path = f.folder.WriteDriveFile(QStringLiteral("LOG.WLG"), drive);
    QVERIFY(StartWithUsbDrive(f));
    const int other = f.AddLogger([](LoggerRecord &r) { r.description = QStringLiteral("Other"); });
    const CComm &otherLink = *f.links.back();
    auto *description = f.window->findChild<QLineEdit *>("m_lineEditLoggerDescription");
    description->setText(QStringLiteral("Trip A"));
    f.window->findChild<QLineEdit *>("m_lineEditLoggerMaxTrip")->setText(QStringLiteral("9999"));
    // The first write fails: the data file is gone for a moment.
    QVERIFY(QFile::remove(path));
    f.window->on_m_actionProgram_triggered();
    QCOMPARE(f.window->m_programRetries, 1);

    // Before the retry runs the user selects the other logger and types.
    f.folder.WriteDriveFile(QStringLiteral("LOG.WLG"), drive);
    f.Select(other);
    f.window->ShowLogger();
    description->setText(QStringLiteral("Trip B"));
    const QStringList otherFrames = otherLink.QueuedFrames();
    QTRY_COMPARE_WITH_TIMEOUT(f.window->m_programRetries, 0, kWaitMs);
    QVERIFY(!f.window->m_programFailed);

    // The retry wrote what was typed for the USB logger, and nothing
    // reached the other one.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().mid(ConfigImage::Old::kDescription, 7), QByteArray("Trip A\0", 7));
    QCOMPARE(otherLink.QueuedFrames(), otherFrames);
    QCOMPARE(f.Record(other).description, QStringLiteral("Other"));
    QCOMPARE(description->text(), QStringLiteral("Trip B"));
}

QTEST_MAIN(TestProgramLogger)
#include "tst_programlogger.moc"
