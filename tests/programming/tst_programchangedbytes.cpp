// Programming a logger from the window, end to end: a logger emulated on a
// pseudo-terminal, in each memory layout, is programmed with the Program
// command and the follow-up timer until its configuration reads back; the
// emulator's memory holds what was typed on the page and received only the
// bytes that changed.

#include "tests/programming/programmingsession.h"
#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QProgressBar>

namespace {

using namespace programmingsession;

// One memory write frame: "04", address (4 digits), length (2), data.
struct WriteFrame {
    int address;
    int length;
};

WriteFrame ParseWrite(const QString &frame)
{
    return {frame.mid(2, 4).toInt(nullptr, 16), frame.mid(6, 2).toInt(nullptr, 16)};
}

// A logger's image that holds ordered internal levels (hundredths: 10.00,
// 8.00, 2.00, 0.00), as a logger programmed before does.
QByteArray ProgrammedBeforeImage(const ImageParams &params, int firmware)
{
    QByteArray image = LayoutImage(params, firmware);
    const bool newer = firmware >= ConfigImage::kFirstNewLayoutFirmware;
    const int levels = newer ? ConfigImage::New::kInternal.levels : ConfigImage::Old::kInternal.levels;
    const quint16 held[] = {1000, 800, 200, 0};
    for (int i = 0; i < 4; ++i)
        (newer ? PutLittle : PutBig)(image, levels + i * ConfigImage::kFieldBytes, held[i], 2);
    return image;
}

} // namespace

class TestProgramChangedBytes : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void programWritesExactlyTheChangedBytes_data();
    void programWritesExactlyTheChangedBytes();
    void serialReadsBackAsTheSameLogger_data();
    void serialReadsBackAsTheSameLogger();
};

void TestProgramChangedBytes::programWritesExactlyTheChangedBytes_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("status");
    QTest::newRow("newer") << 306 << "0";
    QTest::newRow("newer, asks for 0A first") << 306 << "1";
    QTest::newRow("older, extended") << 281 << "0";
    QTest::newRow("older") << 276 << "0";
}

void TestProgramChangedBytes::programWritesExactlyTheChangedBytes()
{
    QFETCH(int, firmware);
    QFETCH(QString, status);
    ImageParams params;
    params.serial = "KQ-1001";
    params.maxTrips = 100;
    Programming p;
    QVERIFY(p.Start(firmware, ProgrammedBeforeImage(params, firmware), {"--status", status}));
    // The page shows the configuration the selection read once the
    // window's timers take it; the views' rebuild opens the Logger tab for
    // the user's rights.
    auto *channel = p.Widget<QCheckBox>("m_checkBoxLoggerAlarmSensorEnableIntTemp");
    auto *serial = p.Widget<QLineEdit>("m_lineEditLoggerSerial");
    p.f.window->m_rebuildViews = true;
    auto pageOpen = [&] {
        return p.PageSettled() && channel->isEnabled() && serial->text() == QLatin1String(params.serial);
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
    // The question names the logger it programs, as the logger holds it.
    QCOMPARE(p.f.prompts.messages.first().text,
             QStringLiteral("Logger KQ-1001 (Cold room)\n\nQuestion?\n\nThis will program the Logger"));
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
    // The logger says nothing while it prepares: it is read again before
    // the writes.
    if (status == QLatin1String("1"))
        QCOMPARE(commands.mid(firstWrite - 3, 3), (QStringList{"0A00", "00", "0C"}));
    else
        QVERIFY(!p.Received(QStringLiteral("0A")));
    QStringList after = commands.mid(lastWrite + 1, firmware >= 282 ? 3 : 5);
    after[2] = after[2].left(2);
    QStringList expected{"0700", "0C", "06"};
    if (firmware < 282)
        expected << "00" << "0C";
    QCOMPARE(after, expected);
}

void TestProgramChangedBytes::serialReadsBackAsTheSameLogger_data()
{
    QTest::addColumn<int>("firmware");
    QTest::newRow("newer") << 306;
    QTest::newRow("older, read twice") << 276;
}

void TestProgramChangedBytes::serialReadsBackAsTheSameLogger()
{
    // The serial number on the tab is the logger's, which the user cannot
    // edit: a programming writes it again, and the logger reads back as
    // the same one, with nothing more expected of it.
    QFETCH(int, firmware);
    ImageParams params;
    params.serial = "KQ-1001";
    Programming p;
    QVERIFY(p.Start(firmware, ProgrammedBeforeImage(params, firmware)));
    auto *serial = p.Widget<QLineEdit>("m_lineEditLoggerSerial");
    QTRY_VERIFY_WITH_TIMEOUT(p.PageSettled() && serial->text() == QLatin1String(params.serial), kWaitMs);
    QVERIFY(serial->isReadOnly());
    const quint64 listId = p.f.Record(p.row).listId;

    p.f.window->on_m_actionProgram_triggered();
    QVERIFY(p.f.window->m_transferRunning);
    QCOMPARE(p.f.Record(p.row).expectedSerial, std::optional<QString>(QString::fromLatin1(params.serial)));
    QVERIFY(p.FollowToTheEnd());
    QVERIFY2(p.f.prompts.messages.size() == 1, qPrintable(p.f.prompts.Texts().join('|')));
    QVERIFY(!p.f.window->m_programFailed);
    QCOMPARE(p.EmulatorRecord()->serialNumber, QString::fromLatin1(params.serial));
    const LoggerRecord record = p.f.Record(p.row);
    QCOMPARE(record.serialNumber, QString::fromLatin1(params.serial));
    QCOMPARE(record.listId, listId);
    QVERIFY(!record.expectedSerial);
}

QTEST_MAIN(TestProgramChangedBytes)
#include "tst_programchangedbytes.moc"
