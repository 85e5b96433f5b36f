#include "link/ccomm.h"
#include "link/cgestionserie.h"
#include "tests/link/linkfixture.h"
#include "tests/support/configurationfields.h"

#include <QtTest>

#include <memory>

// What the receive side does with a configuration image (reply 03 at
// address 0): store, decode by firmware, judge the identity, and decide
// between ready and asking for the password.
class TestConfigRead : public QObject {
    Q_OBJECT

private slots:
    void firmwareSelectsLayout_data();
    void firmwareSelectsLayout();
    void lockedPageOnlyRefreshesHeader();
    void password_data();
    void password();
    void shortReadKeepsRestOfImage();
    void truncatedLineIsIgnored();
    void identityTest_data();
    void identityTest();
    void inconsistentImageAsksForReset();
    void blankMemory();
    void anotherLoggerReadInPlace_data();
    void anotherLoggerReadInPlace();
    void heldIsWhatTheImageSays_data();
    void heldIsWhatTheImageSays();

private:
    struct Fixture {
        LinkTestHost host;
        std::unique_ptr<CComm> link;
        QString port = QStringLiteral("/dev/ttyEMU0");
        explicit Fixture(int firmware)
        {
            host.AddLogger(port, link);
            (*host.loggers.Lock())[0].firmwareVersion = quint16(firmware);
        }
        void Feed(const QByteArray &bytes) { link->Receiver()->Feed(bytes); }
        LoggerRecord &Record() { return (*host.loggers.Lock())[0]; }
    };
};

void TestConfigRead::firmwareSelectsLayout_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("imageFirmware");
    QTest::addColumn<bool>("ready");

    QTest::newRow("276 older layout") << 276 << 276 << true;
    QTest::newRow("281 older layout") << 281 << 281 << true;
    QTest::newRow("282 newer layout") << 282 << 282 << true;
    QTest::newRow("306 newer layout") << 306 << 306 << true;
    // An older image read as the newer layout fails its checks.
    QTest::newRow("282 given an older image") << 282 << 281 << false;
}

void TestConfigRead::firmwareSelectsLayout()
{
    QFETCH(int, firmware);
    QFETCH(int, imageFirmware);
    QFETCH(bool, ready);

    Fixture f(firmware);
    const QByteArray image = LayoutImage(ImageParams(), imageFirmware);
    f.Feed(ConfigReply(image, 0));
    const LoggerRecord &record = f.Record();
    QCOMPARE(record.imageRead[64], quint8(image[64]));
    QCOMPARE(record.ready, ready);
    if (ready) {
        QCOMPARE(record.serialNumber, QStringLiteral("SN-1001"));
        QCOMPARE(record.productCode, QStringLiteral("KQ-CC-S-8-L"));
        QCOMPARE(record.tripCount, 5);
        QVERIFY(f.host.programTimesRequest);
        QVERIFY(f.host.loggerPageRequest);
        QVERIFY(f.host.window->m_listChanged);
        QVERIFY(f.host.window->m_refreshSensors);
        QVERIFY(!f.host.passwordRequest);
    }
    if (firmware >= 282) {
        // The work copy is in host order, the read copy as received.
        QCOMPARE(LinkHost::GetBigEndian(record.imageWork.data(), 22, 16), quint32(ready ? 5 : 0));
    }
}

void TestConfigRead::lockedPageOnlyRefreshesHeader()
{
    Fixture f(306);
    f.host.window->m_pageLocked = true;
    f.Feed(ConfigReply(NewLayoutImage(ImageParams()), 0));
    QVERIFY(!f.Record().ready);
    QVERIFY(f.host.headerRequest);
    QVERIFY(f.host.window->m_listChanged);
    QVERIFY(f.host.window->m_checkTemplate);
    QVERIFY(!f.host.window->m_refreshSensors);
    QVERIFY(!f.host.passwordRequest);
    QVERIFY(!f.host.loggerPageRequest);
}

void TestConfigRead::password_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("password");
    QTest::addColumn<int>("entered");
    QTest::addColumn<bool>("typedForThisLogger");
    QTest::addColumn<bool>("readWithout");
    QTest::addColumn<bool>("writeWithout");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("asked");

    QTest::newRow("no password") << 306 << 0 << 0 << false << false << false << true << false;
    QTest::newRow("right password") << 306 << 1234 << 1234 << true << false << false << true << false;
    QTest::newRow("right password, older layout")
        << 279 << 1234 << 1234 << true << false << false << true << false;
    QTest::newRow("typed for another logger")
        << 306 << 1234 << 1234 << false << false << false << false << true;
    QTest::newRow("wrong password") << 306 << 1234 << 4321 << true << false << false << false << true;
    QTest::newRow("wrong password, older layout")
        << 279 << 1234 << 4321 << true << false << false << false << true;
    QTest::newRow("read without password") << 306 << 1234 << 0 << true << true << false << true << false;
    QTest::newRow("write without password")
        << 306 << 1234 << 0 << true << false << true << false << false;
}

void TestConfigRead::password()
{
    QFETCH(int, firmware);
    QFETCH(int, password);
    QFETCH(int, entered);
    QFETCH(bool, typedForThisLogger);
    QFETCH(bool, readWithout);
    QFETCH(bool, writeWithout);
    QFETCH(bool, ready);
    QFETCH(bool, asked);

    Fixture f(firmware);
    ImageParams params;
    // The newer layout keeps a mark in bits 16-27 of a valid password word.
    params.password = quint32(password) | (firmware >= 282 && password ? 0x0A5A0000u : 0u);
    // Another record's number: one the list never gave.
    const quint64 self = f.Record().listId;
    f.host.SetEnteredPassword(typedForThisLogger ? self : self + 1, entered);
    f.Record().readWithoutPassword = readWithout;
    f.Record().writeWithoutPassword = writeWithout;
    f.host.window->m_rebuildViews = true;

    f.Feed(ConfigReply(LayoutImage(params, firmware), 0));
    QCOMPARE(f.Record().held.passwordWord & 0xFFFF, quint32(password));
    QCOMPARE(f.Record().ready, ready);
    QCOMPARE(f.host.passwordRequest.load(), asked);
    QCOMPARE(f.host.window->m_listChanged.load(), !asked);
    QCOMPARE(f.host.window->m_rebuildViews.load(), !asked);
    QVERIFY(f.host.loggerPageRequest);
    if (asked)
        QCOMPARE(f.host.PasswordRecord(), self);
}

void TestConfigRead::shortReadKeepsRestOfImage()
{
    Fixture f(306);
    QByteArray image = NewLayoutImage(ImageParams());
    image[500] = char(0x5A);
    f.Feed(ConfigReply(image, 0));
    QCOMPARE(f.Record().imageRead[500], quint8(0x5A));

    // The read after the password dialog asks for 255 bytes only.
    ImageParams other;
    other.description = "Freezer";
    const QByteArray head = NewLayoutImage(other).left(255);
    f.Feed(ConfigReply(head, 255));
    QCOMPARE(f.Record().description, QStringLiteral("Freezer"));
    QCOMPARE(f.Record().imageRead[500], quint8(0x5A));
    QCOMPARE(f.Record().serialNumber, QStringLiteral("SN-1001"));
}

void TestConfigRead::truncatedLineIsIgnored()
{
    Fixture f(306);
    // Length byte 255, but only 100 data bytes arrived.
    f.Feed(ConfigReply(NewLayoutImage(ImageParams()).left(100), 255));
    QVERIFY(!f.Record().ready);
    QVERIFY(f.Record().serialNumber.isEmpty());
    QCOMPARE(f.Record().imageRead[10], quint8(0));
    QVERIFY(!f.host.loggerPageRequest);
}

void TestConfigRead::identityTest_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("serialCheck");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("productCheck");
    QTest::addColumn<int>("rangeMin");
    QTest::addColumn<int>("maxTrips");
    QTest::addColumn<bool>("corrupted");
    QTest::addColumn<QString>("serialCheckAfter");
    QTest::addColumn<QString>("productCheckAfter");

    const QString s = QStringLiteral("SN-1");
    const QString p = QStringLiteral("KQ-P");
    const QString defSerial = QStringLiteral("KQ-CC-000-0000");
    const QString defProduct = QStringLiteral("KQ-CC-S-8-L");
    QTest::newRow("consistent") << s << s << p << p << -40 << 9999 << false << s << p;
    QTest::newRow("special product") << s << "SN-2" << "KQ-ST-1" << "" << -30 << 99999 << false
                                     << "SN-2" << "";
    QTest::newRow("serial differs, no product check")
        << s << "SN-2" << p << "" << -40 << 9999 << true << "SN-2" << defProduct;
    QTest::newRow("serial differs, product check kept")
        << s << "SN-2" << p << p << -40 << 9999 << true << "SN-2" << p;
    QTest::newRow("no serials") << "" << "" << p << p << -40 << 9999 << true << defSerial << p;
    QTest::newRow("no serials, no product check")
        << "" << "" << p << "" << -40 << 9999 << true << defSerial << defProduct;
    QTest::newRow("product differs") << s << "" << p << "KQ-Q" << -40 << 9999 << true << defSerial
                                     << "KQ-Q";
    QTest::newRow("range wrong") << s << s << p << p << -30 << 9999 << true << s << p;
    QTest::newRow("trip limit below count") << s << s << p << p << -40 << 4 << true << s << p;
    QTest::newRow("trip limit too high") << s << s << p << p << -40 << 10000 << true << s << p;
}

void TestConfigRead::identityTest()
{
    QFETCH(QString, serial);
    QFETCH(QString, serialCheck);
    QFETCH(QString, product);
    QFETCH(QString, productCheck);
    QFETCH(int, rangeMin);
    QFETCH(int, maxTrips);
    QFETCH(bool, corrupted);
    QFETCH(QString, serialCheckAfter);
    QFETCH(QString, productCheckAfter);

    auto record = std::make_unique<LoggerRecord>();
    record->serialNumber = serial;
    record->serialCheck = serialCheck;
    record->productCode = product;
    record->productCheck = productCheck;
    record->rangeMin = rangeMin;
    record->rangeMax = 80;
    record->tripCount = 5;
    record->maxTrips = maxTrips;
    QCOMPARE(CGestionSerie::IdentityCorrupted(*record), corrupted);
    QCOMPARE(record->serialCheck, serialCheckAfter);
    QCOMPARE(record->productCheck, productCheckAfter);
}

void TestConfigRead::inconsistentImageAsksForReset()
{
    Fixture f(306);
    ImageParams params;
    params.rangeMin = -30;
    f.Feed(ConfigReply(NewLayoutImage(params), 0));
    QVERIFY(f.host.window->m_memoryCorrupted);
    QVERIFY(!f.Record().ready);
    QVERIFY(!f.host.loggerPageRequest);
    QVERIFY(!f.host.passwordRequest);
}

void TestConfigRead::blankMemory()
{
    // Erased memory is never ready. The newer layout's blank image has no
    // identity at all, which its identity test takes for corruption.
    for (const int firmware : {279, 306}) {
        Fixture f(firmware);
        f.Feed(ConfigReply(QByteArray(768, char(0xFF)), 0));
        QVERIFY(!f.Record().ready);
        QVERIFY(!f.host.loggerPageRequest);
        QVERIFY(!f.host.passwordRequest);
        QCOMPARE(f.host.window->m_memoryCorrupted.load(), firmware >= 282);
    }
}

void TestConfigRead::anotherLoggerReadInPlace_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QByteArray>("serial");
    // The serial check of a newer image; the serial itself when empty.
    QTest::addColumn<QByteArray>("check");
    // LoggerRecord::expectedSerial, set by a programming (none when empty).
    QTest::addColumn<QStringList>("expected");
    // Reads of that image in a row.
    QTest::addColumn<int>("reads");
    QTest::addColumn<bool>("anotherLogger");
    // The last read settled nothing: the record keeps what it held, and the
    // logger is read again.
    QTest::addColumn<bool>("readAgain");

    const QStringList none;
    QTest::newRow("same logger") << 306 << QByteArray("SN-1001") << QByteArray() << none << 1 << false << false;
    QTest::newRow("same logger, older layout")
        << 279 << QByteArray("SN-1001") << QByteArray() << none << 1 << false << false;
    QTest::newRow("another logger") << 306 << QByteArray("SN-2002") << QByteArray() << none << 1 << true << false;
    // The older layouts have no serial check and the reply no checksum: one
    // read of another serial settles nothing.
    QTest::newRow("another serial once, older layout")
        << 279 << QByteArray("SN-2002") << QByteArray() << none << 1 << false << true;
    QTest::newRow("another logger, older layout, read twice")
        << 279 << QByteArray("SN-2002") << QByteArray() << none << 2 << true << false;
    // A newer image whose serial lost its agreement with the check, the
    // check still the record's: the record's logger, its image corrupted.
    QTest::newRow("corrupted serial, check held")
        << 306 << QByteArray("SN-1X01") << QByteArray("SN-1001") << none << 2 << false << false;
    QTest::newRow("the serial just programmed")
        << 306 << QByteArray("SN-2002") << QByteArray() << QStringList{"SN-2002"} << 1 << false << false;
    QTest::newRow("another logger while a programming is expected")
        << 306 << QByteArray("SN-3003") << QByteArray() << QStringList{"SN-2002"} << 1 << true << false;
}

void TestConfigRead::anotherLoggerReadInPlace()
{
    QFETCH(int, firmware);
    QFETCH(QByteArray, serial);
    QFETCH(QByteArray, check);
    QFETCH(QStringList, expected);
    QFETCH(int, reads);
    QFETCH(bool, anotherLogger);
    QFETCH(bool, readAgain);

    // Both loggers have the password typed for the first one.
    constexpr quint32 kPassword = 1234;
    ImageParams params;
    params.password = kPassword | (firmware >= 282 ? 0x0A5A0000u : 0u);
    Fixture f(firmware);
    const quint64 listId = f.Record().listId;
    f.host.SetEnteredPassword(listId, qint32(kPassword));
    f.Feed(ConfigReply(LayoutImage(params, firmware), 0));
    CComm *const link = f.Record().link;
    {
        // Downloaded, saved and mailed, with the read choice made for it.
        LoggerRecord &record = f.Record();
        QVERIFY(record.ready);
        record.readings.samples[0] = 215;
        record.dataPresent = record.saved = record.emailSent = true;
        record.filePath = QStringLiteral("/data/SN-1001.wlg");
        record.readWithoutPassword = true;
        if (!expected.isEmpty())
            record.expectedSerial = expected.first();
    }
    f.host.window->m_listChanged = false;

    params.serial = serial;
    QByteArray image = LayoutImage(params, firmware);
    if (!check.isEmpty())
        image.replace(ConfigImage::New::kSerialCheck, check.size(), check);
    for (int read = 0; read < reads; ++read) {
        link->DropQueue();
        f.Feed(ConfigReply(image, 0));
    }
    const LoggerRecord &record = f.Record();
    const bool corrupted = !check.isEmpty();
    QCOMPARE(record.serialNumber, readAgain ? QStringLiteral("SN-1001") : QString::fromLatin1(serial));
    QCOMPARE(record.listId != listId, anotherLogger);
    QCOMPARE(record.portName, f.port);
    QCOMPARE(record.link, link);
    QVERIFY(record.linkWanted);
    QCOMPARE(record.swappedIn, anotherLogger);
    QCOMPARE(f.host.window->m_listChanged.load(), !readAgain && !corrupted);
    // A newcomer holds nothing of the logger before: no readings, file or
    // marks, and the password and the choice made for that one open it not.
    QCOMPARE(record.dataPresent, !anotherLogger);
    QCOMPARE(record.readings.samples[0], qint16(anotherLogger ? 0 : 215));
    QCOMPARE(record.filePath.isEmpty(), anotherLogger);
    QCOMPARE(record.saved, !anotherLogger);
    QCOMPARE(record.emailSent, !anotherLogger);
    QCOMPARE(record.readWithoutPassword, !anotherLogger);
    QCOMPARE(record.ready, !anotherLogger);
    QCOMPARE(f.host.passwordRequest.load(), anotherLogger);
    QCOMPARE(f.host.EnteredPasswordFor(record.listId), anotherLogger ? 0 : qint32(kPassword));
    // A corrupted image of the record's logger takes the corrupted path.
    QCOMPARE(f.host.window->m_memoryCorrupted.load(), corrupted);
    // Decoded by the logger's layout, and counted as its first read; an
    // unsettled read is not taken. No read of the link's awaited these
    // replies: none is put into the empty queue, where it would go to a
    // cradle no command waits for (the link reads again after a read it
    // awaits).
    QCOMPARE(record.tripCount, 5);
    QCOMPARE(record.configReads, anotherLogger ? 1u : readAgain ? 1u : 1u + unsigned(reads));
    QCOMPARE(link->QueuedFrames(), QStringList());
    // The programmed serial read back ends what was expected.
    const bool expectationEnds = anotherLogger || expected.isEmpty() || serial == expected.first().toLatin1();
    QCOMPARE(record.expectedSerial.has_value(), !expectationEnds);
}

void TestConfigRead::heldIsWhatTheImageSays_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("edited");
    for (int firmware : {279, 306}) {
        QTest::addRow("firmware %d, draft as read", firmware) << firmware << false;
        QTest::addRow("firmware %d, draft edited", firmware) << firmware << true;
    }
}

void TestConfigRead::heldIsWhatTheImageSays()
{
    QFETCH(int, firmware);
    QFETCH(bool, edited);
    // A logger of the internal channel alone, read again for a record whose
    // draft has levels and delays for the external and humidity channels,
    // and a zone: what the logger holds is what its image says, none of it.
    Fixture f(firmware);
    const QByteArray image = LayoutImage(ImageParams(), firmware);
    f.Feed(ConfigReply(image, 0));
    {
        LoggerRecord &record = f.Record();
        record.extHH = 30.0;
        record.extLL = -5.0;
        record.extTotalDelay = 4;
        record.humH = 80.0;
        record.humConsecutiveDelay = 3;
        record.loggerZoneHours = 2;
        record.loggerDaylight = 1;
        if (edited)
            record.MarkDraftEdited();
    }
    f.Feed(ConfigReply(image, 0));

    auto read = std::make_unique<LoggerRecord>();
    read->firmwareVersion = quint16(firmware);
    read->imageWork = ToImage(image);
    if (firmware >= ConfigImage::kFirstNewLayoutFirmware) {
        LinkHost::SwapConfigByteOrder(read->imageWork.data());
        QVERIFY(CGestionSerie::DecodeConfigNew(*read, false, f.host));
    } else {
        QVERIFY(CGestionSerie::DecodeConfigOld(*read, false, f.host));
    }
    LinkHost::ProgramTimesFromSeconds(*read);
    const LoggerRecord &record = f.Record();
    QCOMPARE(ConfigurationFields(record.held), ConfigurationFields(*read));
    QCOMPARE(record.held.extHH, 0.0);
    QCOMPARE(record.held.humConsecutiveDelay, quint16(0));
    QCOMPARE(int(record.held.loggerZoneHours), 0);
    // The draft keeps what the user typed for the next trip, or follows
    // the logger whole.
    QCOMPARE(record.extHH, edited ? 30.0 : 0.0);
    QCOMPARE(record.humConsecutiveDelay, quint16(edited ? 3 : 0));
}

QTEST_GUILESS_MAIN(TestConfigRead)
#include "tst_configread.moc"
