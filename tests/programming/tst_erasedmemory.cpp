// Which logger holds no whole configuration, what its programming starts
// from, what the record of an erased logger put back takes of the one this
// program erased, and which drafts of loggers that left the program
// remembers, and as what they come back.

#include "programming/erasedmemory.h"

#include "link/linkfixture.h"
#include "programming/programmingfollowup.h"

#include <QtTest>

Q_DECLARE_METATYPE(LoggerRecord)

namespace {

constexpr quint16 kNewer = 306;
constexpr quint16 kOlder = 279;

// A record whose last configuration read gave `image` (logger order).
LoggerRecord ReadAs(const QByteArray &image, quint16 firmware)
{
    LoggerRecord record;
    record.firmwareVersion = firmware;
    record.imageRead = ToImage(image + QByteArray(kConfigImageBytes - image.size(), char(0xFF)));
    record.configReads = 1;
    return record;
}

// The password word the stopped programming was writing, as a newer-layout
// logger keeps it (its mark in bits 16-27) and as the record holds it: 4321,
// readable without it.
constexpr quint32 kWrittenPasswordMark = 0x0A5A0000;
constexpr quint32 kWrittenPassword = 4321 | PasswordBits::kReadWithout;
// Another password typed for the draft of the logger put back.
constexpr quint32 kChangedPassword = 1111 | PasswordBits::kWriteWithout;

// What the record erased by this program was being programmed with: the
// serial number and product code given, in host order.
LoggerRecord ErasedWhileProgramming(quint16 firmware, const QByteArray &serial, const QByteArray &product)
{
    ImageParams params;
    params.serial = serial;
    params.product = product;
    if (firmware >= ConfigImage::kFirstNewLayoutFirmware)
        params.password = kWrittenPasswordMark | kWrittenPassword;
    LoggerRecord record = ReadAs(LayoutImage(params, firmware), firmware);
    record.imageProgrammed = ToImage(LayoutImage(params, firmware));
    if (firmware >= ConfigImage::kFirstNewLayoutFirmware)
        LinkHost::SwapConfigByteOrder(record.imageProgrammed.data());
    record.imageToProgram = record.imageProgrammed;
    record.erasedFirmware = firmware;
    record.expectedSerial = QString::fromLatin1(serial);
    record.memorySize = 65536;
    record.intervalSeconds = 60;
    return record;
}

} // namespace

class TestErasedMemory : public QObject {
    Q_OBJECT

private slots:
    void holdsNoConfiguration_data();
    void holdsNoConfiguration();
    void programmingStartsFromWhatTheStoppedOneWrote_data();
    void programmingStartsFromWhatTheStoppedOneWrote();
    void erasedLoggerPutBack_data();
    void erasedLoggerPutBack();
    void mendIsMadeFromTheStoppedProgramming_data();
    void mendIsMadeFromTheStoppedProgramming();
    void draftsRememberedWhereverTheirRecordWent();
};

void TestErasedMemory::holdsNoConfiguration_data()
{
    QTest::addColumn<LoggerRecord>("record");
    QTest::addColumn<bool>("none");

    ImageParams params;
    QTest::newRow("configuration read") << ReadAs(NewLayoutImage(params), kNewer) << false;
    QTest::newRow("erased memory read, newer layout") << ReadAs(QByteArray(), kNewer) << true;
    QTest::newRow("erased memory read, older layout") << ReadAs(QByteArray(), kOlder) << true;
    LoggerRecord neverRead = ReadAs(QByteArray(), kNewer);
    neverRead.configReads = 0;
    QTest::newRow("never read") << neverRead << false;
    QTest::newRow("erased by this program") << ErasedWhileProgramming(kNewer, "KQ-1", "KQ-P") << true;
    LoggerRecord otherFirmware = ErasedWhileProgramming(kNewer, "KQ-1", "KQ-P");
    otherFirmware.firmwareVersion = kOlder;
    otherFirmware.imageRead = ToImage(LayoutImage(params, kOlder));
    QTest::newRow("erased by this program, another firmware read since") << otherFirmware << false;
    LoggerRecord file = ReadAs(QByteArray(), kNewer);
    file.fromFile = true;
    QTest::newRow("data file") << file << false;
}

void TestErasedMemory::holdsNoConfiguration()
{
    QFETCH(LoggerRecord, record);
    QFETCH(bool, none);
    QCOMPARE(ErasedMemory::HoldsNoConfiguration(record), none);
}

void TestErasedMemory::programmingStartsFromWhatTheStoppedOneWrote_data()
{
    QTest::addColumn<quint16>("firmware");
    QTest::newRow("newer layout") << kNewer;
    QTest::newRow("older layout") << kOlder;
}

void TestErasedMemory::programmingStartsFromWhatTheStoppedOneWrote()
{
    QFETCH(quint16, firmware);
    LoggerRecord record = ErasedWhileProgramming(firmware, "KQ-CC-000-0042", "KQ-CC-S-8-L");
    // A read of the erased memory since changes nothing of it.
    record.imageRead = ReadAs(QByteArray(), firmware).imageRead;
    QCOMPARE(ErasedMemory::BaseImage(record),
             ProgrammingFollowUp::LoggerOrder(record.imageProgrammed, firmware));
    const std::optional<ErasedMemory::Identity> known = ErasedMemory::KnownIdentity(record);
    QVERIFY(known);
    QCOMPARE(known->serial, QStringLiteral("KQ-CC-000-0042"));
    QCOMPARE(known->product, QStringLiteral("KQ-CC-S-8-L"));

    // Once the written serial number read back, the logger holds its own.
    record.erasedFirmware = 0;
    QCOMPARE(ErasedMemory::BaseImage(record), record.imageRead);
    QVERIFY(!ErasedMemory::KnownIdentity(record));
}

void TestErasedMemory::erasedLoggerPutBack_data()
{
    QTest::addColumn<bool>("draftShown");
    QTest::newRow("its read showed no draft") << false;
    QTest::newRow("its read showed the stopped programming's draft, changed since") << true;
}

void TestErasedMemory::erasedLoggerPutBack()
{
    QFETCH(bool, draftShown);
    LoggerRecord erased = ErasedWhileProgramming(kNewer, "KQ-CC-000-0042", "KQ-CC-S-8-L");
    // The password typed for the reset, which its programming was writing.
    erased.passwordWord = kWrittenPassword;
    erased.erasedAt = QDateTime(QDate(2026, 12, 14), QTime(9, 15));
    erased.description = QStringLiteral("Typed for the reset");
    LoggerRecord putBack = ReadAs(QByteArray(), kNewer);
    putBack.listId = 7;
    putBack.portName = QStringLiteral("ttyUSB0");
    if (draftShown) {
        putBack.TakeDraftOf(erased);
        putBack.description = QStringLiteral("Changed on the tab");
        putBack.passwordWord = kChangedPassword;
    }
    QVERIFY(ErasedMemory::MayBe(putBack, erased));
    // Nothing but the firmware tells erased loggers apart.
    LoggerRecord older = ReadAs(QByteArray(), kOlder);
    QVERIFY(!ErasedMemory::MayBe(older, erased));
    QVERIFY(!ErasedMemory::MayBe(ReadAs(NewLayoutImage(ImageParams()), kNewer), erased));

    ErasedMemory::Adopt(putBack, erased);
    QCOMPARE(putBack.listId, quint64(7));
    QCOMPARE(putBack.portName, QStringLiteral("ttyUSB0"));
    QCOMPARE(putBack.imageRead, ReadAs(QByteArray(), kNewer).imageRead);
    QCOMPARE(putBack.memorySize, 65536);
    QCOMPARE(putBack.intervalSeconds, 60);
    QCOMPARE(putBack.imageToProgram, erased.imageToProgram);
    QCOMPARE(putBack.expectedSerial, erased.expectedSerial);
    QCOMPARE(putBack.erasedAt, erased.erasedAt);
    // The draft the record showed stands; otherwise it takes the stopped
    // programming's.
    QCOMPARE(putBack.description, draftShown ? QStringLiteral("Changed on the tab") : erased.description);
    QCOMPARE(putBack.draft, LoggerRecord::Draft::Unverified);
    // The password typed for the draft, as the description.
    QCOMPARE(putBack.passwordWord, draftShown ? kChangedPassword : kWrittenPassword);
    // Its programming writes the whole configuration the erase stopped.
    QVERIFY(ErasedMemory::EraseStands(putBack));
    QVERIFY(ErasedMemory::KnownIdentity(putBack));
}

void TestErasedMemory::mendIsMadeFromTheStoppedProgramming_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QDateTime>("startAt");
    QTest::addColumn<QDateTime>("stopAt");
    const QDateTime start(QDate(2026, 12, 14), QTime(15, 30));
    const QDateTime stop(QDate(2026, 12, 20), QTime(8, 0));
    QTest::newRow("start after a wait") << quint32(ConfigFlag::kStartAfterDelay) << QDateTime() << QDateTime();
    QTest::newRow("start and stop at times")
        << quint32(ConfigFlag::kStartAtTime | ConfigFlag::kStopAtTime | ConfigFlag::kIntHH) << start << stop;
}

void TestErasedMemory::mendIsMadeFromTheStoppedProgramming()
{
    QFETCH(quint32, flags);
    QFETCH(QDateTime, startAt);
    QFETCH(QDateTime, stopAt);
    LoggerRecord erased = ErasedWhileProgramming(kNewer, "KQ-CC-000-0042", "KQ-CC-S-8-L");
    erased.serialNumber = QStringLiteral("SN-A");
    erased.description = QStringLiteral("Cold room A");
    erased.flags = flags;
    erased.passwordWord = kWrittenPassword;
    // The draft's times, as the Logger tab shows and changes them; the
    // stopped programming encoded others, a day earlier.
    erased.startAt = startAt;
    erased.stopAt = stopAt;
    erased.startWait = LinkHost::StartWaitFromMinutes(30);
    erased.startAtSeconds = startAt.isValid() ? quint32(LinkHost::DateTimeToSeconds(startAt.addDays(-1))) : 0;
    erased.stopAtSeconds = stopAt.isValid() ? quint32(LinkHost::DateTimeToSeconds(stopAt.addDays(-1))) : 0;
    erased.startDelayMinutes = 90;

    const ProgramPage page = ErasedMemory::PageOf(erased);
    // The identity the stopped programming was writing, not the one read
    // before the erase.
    QCOMPARE(page.serial, QStringLiteral("KQ-CC-000-0042"));
    QCOMPARE(page.product, QStringLiteral("KQ-CC-S-8-L"));
    QCOMPARE(page.description, erased.description);
    QCOMPARE(page.checked, flags);
    // The draft's times, which the programming's checks then judge as of
    // now.
    QCOMPARE(page.startAt, startAt);
    QCOMPARE(page.stopAt, stopAt);
    QCOMPARE(ConfigEncoder::StartWaitMinutes(page.startWait), quint16(30));
    // The rights of the password word.
    QVERIFY(page.allowRead);
    QVERIFY(!page.allowWrite);
}

void TestErasedMemory::draftsRememberedWhereverTheirRecordWent()
{
    FakeLinkHost host;
    LoggerRecord erased = ErasedWhileProgramming(kNewer, "KQ-CC-000-0042", "KQ-CC-S-8-L");
    erased.serialNumber = QStringLiteral("SN-A");
    erased.portName = QStringLiteral("/dev/ttyA");
    erased.passwordWord = 0x8123;
    host.loggers.Append(erased);
    // A record whose erase does not stand and whose draft follows its
    // logger is nothing to remember.
    LoggerRecord programmed = ReadAs(NewLayoutImage(ImageParams()), kNewer);
    programmed.serialNumber = QStringLiteral("SN-C");
    programmed.portName = QStringLiteral("/dev/ttyB");
    host.loggers.Append(programmed);
    // A draft a programming was started from, not verified.
    LoggerRecord unverified = programmed;
    unverified.serialNumber = QStringLiteral("SN-D");
    unverified.expectedSerial = unverified.serialNumber;
    unverified.description = QStringLiteral("Typed for D");
    unverified.draft = LoggerRecord::Draft::Unverified;
    unverified.portName = QStringLiteral("/dev/ttyC");
    host.loggers.Append(unverified);
    QVERIFY(!host.ErasedLoggerOf(kNewer));

    // The record left the list: the erased logger is remembered by its
    // firmware, for any port, with the password typed for it.
    const auto leaves = [&host](int row) { host.RememberDraft(*host.loggers.Copy(row)); };
    leaves(1);
    QVERIFY(!host.ErasedLoggerOf(kNewer));
    QVERIFY(!host.TakeDraft(QStringLiteral("SN-C")));
    leaves(0);
    std::unique_ptr<LoggerRecord> remembered = host.ErasedLoggerOf(kNewer);
    QVERIFY(remembered);
    QCOMPARE(remembered->serialNumber, QStringLiteral("SN-A"));
    QCOMPARE(remembered->passwordWord, quint32(0x8123));
    QVERIFY(!host.ErasedLoggerOf(kOlder));

    // The draft not verified is taken by the logger read with its serial
    // number, once; it is no erased logger.
    leaves(2);
    QCOMPARE(host.ErasedLoggerOf(kNewer)->serialNumber, QStringLiteral("SN-A"));
    const std::unique_ptr<LoggerRecord> draft = host.TakeDraft(QStringLiteral("SN-D"));
    QVERIFY(draft);
    QCOMPARE(draft->description, QStringLiteral("Typed for D"));
    QVERIFY(!host.TakeDraft(QStringLiteral("SN-D")));

    // A draft the user typed and nothing wrote is remembered too, and is no
    // erased logger either; the record read takes it as typed, not as a
    // programming to be done again.
    LoggerRecord typed = programmed;
    typed.serialNumber = QStringLiteral("SN-E");
    typed.description = QStringLiteral("Typed for E");
    typed.MarkDraftEdited();
    host.RememberDraft(typed);
    QCOMPARE(host.ErasedLoggerOf(kNewer)->serialNumber, QStringLiteral("SN-A"));
    const std::unique_ptr<LoggerRecord> typedDraft = host.TakeDraft(QStringLiteral("SN-E"));
    QVERIFY(typedDraft);
    LoggerRecord back = programmed;
    back.TakeDraftOf(*typedDraft);
    QCOMPARE(back.description, typed.description);
    QCOMPARE(back.draft, LoggerRecord::Draft::Edited);

    // Remembered again (another logger read on its port), it is still one;
    // another erased logger of that firmware is offered first.
    host.RememberDraft(erased);
    LoggerRecord second = ErasedWhileProgramming(kNewer, "KQ-CC-000-0043", "KQ-CC-S-8-L");
    host.RememberDraft(second);
    QCOMPARE(*host.ErasedLoggerOf(kNewer)->expectedSerial, QStringLiteral("KQ-CC-000-0043"));
    host.ForgetDraft(QStringLiteral("KQ-CC-000-0043"));
    QCOMPARE(*host.ErasedLoggerOf(kNewer)->expectedSerial, QStringLiteral("KQ-CC-000-0042"));

    // Read with its old serial number or the one written, it is taken;
    // everything is forgotten at logout.
    QCOMPARE(host.TakeDraft(QStringLiteral("SN-A"))->expectedSerial, erased.expectedSerial);
    QVERIFY(!host.ErasedLoggerOf(kNewer));
    host.RememberDraft(erased);
    host.RememberDraft(second);
    host.ForgetDrafts();
    QVERIFY(!host.ErasedLoggerOf(kNewer));
}

QTEST_MAIN(TestErasedMemory)
#include "tst_erasedmemory.moc"
