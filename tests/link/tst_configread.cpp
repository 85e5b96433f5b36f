#include "link/ccomm.h"
#include "link/cgestionserie.h"
#include "tests/link/linkfixture.h"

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

    // A memory reply at address 0 with the given length byte.
    static QByteArray ConfigLine(const QByteArray &image, int length)
    {
        return ".030000" + QByteArray::number(length, 16).toUpper().rightJustified(2, '0')
            + image.toHex().toUpper() + "\r";
    }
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
    f.Feed(ConfigLine(image, 0));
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
    f.Feed(ConfigLine(NewLayoutImage(ImageParams()), 0));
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

    f.Feed(ConfigLine(LayoutImage(params, firmware), 0));
    QCOMPARE(f.Record().passwordWord & 0xFFFF, quint32(password));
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
    f.Feed(ConfigLine(image, 0));
    QCOMPARE(f.Record().imageRead[500], quint8(0x5A));

    // The read after the password dialog asks for 255 bytes only.
    ImageParams other;
    other.description = "Freezer";
    const QByteArray head = NewLayoutImage(other).left(255);
    f.Feed(ConfigLine(head, 255));
    QCOMPARE(f.Record().description, QStringLiteral("Freezer"));
    QCOMPARE(f.Record().imageRead[500], quint8(0x5A));
    QCOMPARE(f.Record().serialNumber, QStringLiteral("SN-1001"));
}

void TestConfigRead::truncatedLineIsIgnored()
{
    Fixture f(306);
    // Length byte 255, but only 100 data bytes arrived.
    f.Feed(ConfigLine(NewLayoutImage(ImageParams()).left(100), 255));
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
    f.Feed(ConfigLine(NewLayoutImage(params), 0));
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
        f.Feed(ConfigLine(QByteArray(768, char(0xFF)), 0));
        QVERIFY(!f.Record().ready);
        QVERIFY(!f.host.loggerPageRequest);
        QVERIFY(!f.host.passwordRequest);
        QCOMPARE(f.host.window->m_memoryCorrupted.load(), firmware >= 282);
    }
}

QTEST_GUILESS_MAIN(TestConfigRead)
#include "tst_configread.moc"
