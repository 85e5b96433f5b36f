// The factory reset of a logger whose identity is corrupted, end to end
// against the emulator: the erase comes before a programming that restores
// a consistent configuration, the factory's whatever the page chose.

#include "tests/programming/programmingsession.h"
#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QDateTimeEdit>
#include <QRadioButton>

namespace {

using namespace programmingsession;

QByteArray CorruptedNewImage()
{
    ImageParams params;
    params.serial = "KQ-1001";
    QByteArray image = NewLayoutImage(params);
    PutText(image, ConfigImage::New::kSerialCheck, "KQ-9999"); // identity check fails
    return image;
}

} // namespace

class TestProgramFactoryReset : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void factoryResetErasesThenPrograms();
    void factoryResetTakesNoStartOfThePage();
};

void TestProgramFactoryReset::factoryResetErasesThenPrograms()
{
    Programming p;
    QVERIFY(p.Start(306, CorruptedNewImage()));
    QVERIFY(p.f.window->m_memoryCorrupted);
    const quint64 listId = p.f.Record(p.row).listId;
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
    // The serial number the reset wrote read back: still the same logger,
    // nothing more expected of it.
    const LoggerRecord record = p.f.Record(p.row);
    QCOMPARE(record.serialNumber, QStringLiteral("KQ-9999"));
    QCOMPARE(record.listId, listId);
    QVERIFY(!record.expectedSerial);
    QCOMPARE(record.erasedFirmware, quint16(0));
}

void TestProgramFactoryReset::factoryResetTakesNoStartOfThePage()
{
    Programming p;
    QVERIFY(p.Start(306, CorruptedNewImage()));
    // A start at a time that has passed, chosen on the page: the factory
    // configuration starts after a wait of none all the same, and is
    // written after the erase.
    auto *startAt = p.Widget<QRadioButton>("m_radioButtonPrgStartAt");
    if (!startAt->isChecked())
        startAt->click();
    p.Widget<QDateTimeEdit>("m_dateTimeEditPrgStartAt")->setDateTime(QDateTime::currentDateTime().addSecs(-3600));
    QVERIFY(p.f.window->m_memoryCorrupted);
    p.f.Tick(); // both questions answered Ok
    QVERIFY2(p.f.prompts.messages.size() == 2, qPrintable(p.f.prompts.Texts().join('|')));
    QVERIFY(p.FollowToTheEnd());
    QVERIFY(p.Received(QStringLiteral("0701")));
    const std::unique_ptr<LoggerRecord> programmed = p.EmulatorRecord();
    QVERIFY(programmed->flags & ConfigFlag::kStartAfterDelay);
    QVERIFY(!(programmed->flags & ConfigFlag::kStartAtTime));
    QCOMPARE(programmed->startDelayMinutes, quint16(0));
    QVERIFY(!CGestionSerie::IdentityCorrupted(*programmed));
}

QTEST_MAIN(TestProgramFactoryReset)
#include "tst_programfactoryreset.moc"
