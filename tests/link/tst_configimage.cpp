#include "link/cgestionserie.h"
#include "link/configimage.h"
#include "link/linkhost.h"

#include <QtTest>

#include <cmath>
#include <set>

using ConfigImage::Bytes;

namespace {

Bytes Filled(quint8 fill)
{
    Bytes image;
    image.fill(fill);
    return image;
}

void Patch(Bytes &image, int offset, const char *hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    for (int i = 0; i < bytes.size(); ++i)
        image[offset + i] = quint8(bytes[i]);
}

QByteArray Slice(const Bytes &image, int offset, int count)
{
    return QByteArray(reinterpret_cast<const char *>(image.data() + offset), count).toHex();
}

} // namespace

class TestConfigImage : public QObject {
    Q_OBJECT
private slots:
    void putBigEndian_data();
    void putBigEndian();
    void getBigEndian_data();
    void getBigEndian();
    void swapBytes_data();
    void swapBytes();
    void swapConfigByteOrderFields();
    void swapConfigByteOrderIsItsOwnInverse();
    void swapConfigByteOrderReadsLoggerHead();
    void text_data();
    void text();
    void putText_data();
    void putText();
    void truncateToTenth_data();
    void truncateToTenth();
    void tenthTruncation_data();
    void tenthTruncation();
    void hundredthsDropped_data();
    void hundredthsDropped();
};

void TestConfigImage::putBigEndian_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("bytes"); // bytes 2-7 afterwards, hex

    QTest::newRow("8 bits keeps the low byte") << 0x12345678u << 8 << QByteArray("78aaaaaaaaaa");
    QTest::newRow("16 bits") << 0x12345678u << 16 << QByteArray("5678aaaaaaaa");
    QTest::newRow("32 bits") << 0x12345678u << 32 << QByteArray("12345678aaaa");
    QTest::newRow("negative level as 16 bits") << uint(-375) << 16 << QByteArray("fe89aaaaaaaa");
    QTest::newRow("24 bits stores nothing") << 0x12345678u << 24 << QByteArray("aaaaaaaaaaaa");
    QTest::newRow("0 bits stores nothing") << 0x12345678u << 0 << QByteArray("aaaaaaaaaaaa");
}

void TestConfigImage::putBigEndian()
{
    QFETCH(uint, value);
    QFETCH(int, bits);
    QFETCH(QByteArray, bytes);
    Bytes image = Filled(0xAA);
    LinkHost::PutBigEndian(image.data(), 2, value, bits);
    QCOMPARE(Slice(image, 2, 6), bytes);
    QCOMPARE(image[1], quint8(0xAA));
}

void TestConfigImage::getBigEndian_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<uint>("value");

    QTest::newRow("8 bits") << 8 << 0x81u;
    QTest::newRow("16 bits") << 16 << 0x8102u;
    QTest::newRow("32 bits, unsigned") << 32 << 0x810203FEu;
    QTest::newRow("other width yields 0") << 12 << 0u;
}

void TestConfigImage::getBigEndian()
{
    QFETCH(int, bits);
    QFETCH(uint, value);
    Bytes image = Filled(0);
    Patch(image, 10, "810203fe");
    QCOMPARE(LinkHost::GetBigEndian(image.data(), 10, bits), quint32(value));
}

void TestConfigImage::swapBytes_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("16 bits") << 16 << QByteArray("0201030405");
    QTest::newRow("32 bits") << 32 << QByteArray("0403020105");
    QTest::newRow("8 bits unchanged") << 8 << QByteArray("0102030405");
    QTest::newRow("24 bits unchanged") << 24 << QByteArray("0102030405");
}

void TestConfigImage::swapBytes()
{
    QFETCH(int, bits);
    QFETCH(QByteArray, bytes);
    Bytes image = Filled(0);
    Patch(image, 20, "0102030405");
    LinkHost::SwapBytes(image.data(), 20, bits);
    QCOMPARE(Slice(image, 20, 5), bytes);
}

void TestConfigImage::swapConfigByteOrderFields()
{
    Bytes image;
    for (int i = 0; i < kConfigImageBytes; ++i)
        image[i] = quint8(i * 7 + 3);
    const Bytes before = image;
    LinkHost::SwapConfigByteOrder(image.data());

    // The converted fields of the newer layout's head, written out.
    const int words[] = {2,  18, 20, 22,  24,  64,  66,  68,  70,  72,  74,  76,  78, 80,
                         82, 84, 86, 88,  90,  92,  94,  96,  98,  100, 102, 104, 106,
                         108, 110, 112, 114, 116};
    const int dwords[] = {8, 12, 32, 36, 40, 44, 48, 52, 56};
    Bytes expected = before;
    std::set<int> moved;
    for (int w : words) {
        std::swap(expected[w], expected[w + 1]);
        moved.insert({w, w + 1});
    }
    for (int d : dwords) {
        std::swap(expected[d], expected[d + 3]);
        std::swap(expected[d + 1], expected[d + 2]);
        moved.insert({d, d + 1, d + 2, d + 3});
    }
    QCOMPARE(Slice(image, 0, kConfigImageBytes), Slice(expected, 0, kConfigImageBytes));

    // Single bytes and uninterpreted bytes keep their place.
    for (int single : {0, 1, 4, 5, 6, 7, 16, 17, 26, 27, 28, 29, 30, 31, 60, 61, 62, 63, 118,
                       119, 120, 192, 317, 318, 767}) {
        QVERIFY2(!moved.count(single), qPrintable(QString::number(single)));
        QCOMPARE(image[single], before[single]);
    }
}

void TestConfigImage::swapConfigByteOrderIsItsOwnInverse()
{
    Bytes image;
    for (int i = 0; i < kConfigImageBytes; ++i)
        image[i] = quint8((i * 37) ^ (i >> 3));
    const Bytes before = image;
    LinkHost::SwapConfigByteOrder(image.data());
    QVERIFY(image != before);
    LinkHost::SwapConfigByteOrder(image.data());
    QVERIFY(image == before);
}

void TestConfigImage::swapConfigByteOrderReadsLoggerHead()
{
    // A newer-layout head as the logger sends it, little-endian.
    Bytes image = Filled(0);
    Patch(image, 4, "d850");     // range -40, 80 (single bytes)
    Patch(image, 8, "10000007"); // flags 0x07000010
    Patch(image, 16, "0201");    // zone hours, daylight (single bytes)
    Patch(image, 20, "2c01");    // interval 300 s
    Patch(image, 22, "0500");    // trip count 5
    Patch(image, 24, "0f27");    // maximum trips 9999
    Patch(image, 64, "c409");    // internal HH 25.00
    LinkHost::SwapConfigByteOrder(image.data());

    QCOMPARE(ConfigImage::SignedByte(image, 4), -40);
    QCOMPARE(ConfigImage::SignedByte(image, 5), 80);
    QCOMPARE(ConfigImage::U32(image, 8), 0x07000010u);
    QCOMPARE(image[16], quint8(2));
    QCOMPARE(image[17], quint8(1));
    QCOMPARE(ConfigImage::U16(image, 20), 300u);
    QCOMPARE(ConfigImage::U16(image, 22), 5u);
    QCOMPARE(ConfigImage::U16(image, 24), 9999u);
    QCOMPARE(ConfigImage::SignedField(image, 64), 25.0);
}

void TestConfigImage::text_data()
{
    QTest::addColumn<QByteArray>("bytes"); // 8-byte field, hex
    QTest::addColumn<QString>("rxText");   // ends at 0xFF or NUL
    QTest::addColumn<QString>("imageText"); // ends at NUL only

    QTest::newRow("ended by NUL") << QByteArray("4b5100ffffffffff") << "KQ" << "KQ";
    QTest::newRow("ended by erased byte")
        << QByteArray("4b51ff00ffffffff") << "KQ" << QStringLiteral("KQ\u00FF");
    QTest::newRow("fills the field") << QByteArray("4142434445464748") << "ABCDEFGH"
                                     << "ABCDEFGH";
    QTest::newRow("erased field") << QByteArray("ffffffffffffffff") << ""
                                  << QString(8, QChar(0x00FF));
    // One character a byte, as programming writes them.
    QTest::newRow("Latin-1 degree byte") << QByteArray("32b04300ffffffff")
                                         << QStringLiteral("2\u00B0C")
                                         << QStringLiteral("2\u00B0C");
    QTest::newRow("two bytes are two characters")
        << QByteArray("32c2b04300ffffff") << QStringLiteral("2\u00C2\u00B0C")
        << QStringLiteral("2\u00C2\u00B0C");
}

void TestConfigImage::text()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, rxText);
    QFETCH(QString, imageText);
    Bytes image = Filled(0x41);
    Patch(image, 100, bytes.constData());
    QCOMPARE(CGestionSerie::RxImageText(image, 100, 108), rxText);
    QCOMPARE(LinkHost::ImageText(image, 100, 108), imageText);

    LoggerRecord record;
    record.imageWork = image;
    QCOMPARE(CGestionSerie::RecordImageText(record, 100, 8), rxText);
}

void TestConfigImage::putText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes"); // the 6-byte field and the byte after it

    QTest::newRow("short text gets one NUL") << "J.Do" << QByteArray("4a2e446f0055aa");
    QTest::newRow("full field, no NUL") << "ABCDEF" << QByteArray("414243444546aa");
    QTest::newRow("longer text cut at the field") << "ABCDEFGH" << QByteArray("414243444546aa");
    QTest::newRow("code above 255 becomes 0")
        << QStringLiteral("A\u20ACB") << QByteArray("410042005555aa");
    QTest::newRow("Latin-1 kept") << QStringLiteral("M\u00FC") << QByteArray("4dfc00555555aa");
    QTest::newRow("empty text") << "" << QByteArray("005555555555aa");
}

void TestConfigImage::putText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    Bytes image = Filled(0x55);
    image[16] = 0xAA;
    ConfigImage::PutText(image, 10, 6, text);
    QCOMPARE(Slice(image, 10, 7), bytes);
}

void TestConfigImage::truncateToTenth_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("tenths"); // before the added hundredth

    QTest::newRow("trailing 9 carried up") << 23.4921875 << 23.5;
    QTest::newRow("plain truncation") << 23.25 << 23.2;
    QTest::newRow("negative truncates toward zero") << -12.75 << -12.7;
    QTest::newRow("negative 9 not carried") << -12.3925 << -12.3;
    QTest::newRow("zero") << 0.0 << 0.0;
    QTest::newRow("carry into the units") << 9.995 << 10.0;
}

void TestConfigImage::truncateToTenth()
{
    QFETCH(double, value);
    QFETCH(double, tenths);
    const double result = CGestionSerie::TruncateToTenth(value);
    // The logger adds the single-precision hundredth.
    QCOMPARE(result, tenths + double(0.01f));
    QCOMPARE(QString::number(result, 'f', 2),
             QString::number(tenths + 0.01, 'f', 2));
}

void TestConfigImage::tenthTruncation_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("result");

    QTest::newRow("positive") << 12.36 << 12.3;
    QTest::newRow("negative toward zero") << -0.19 << -0.1;
    QTest::newRow("whole") << 25.0 << 25.0;
}

void TestConfigImage::tenthTruncation()
{
    QFETCH(double, value);
    QFETCH(double, result);
    QCOMPARE(ConfigImage::TruncateTenths(value), result);
}

void TestConfigImage::hundredthsDropped_data()
{
    QTest::addColumn<uint>("field");
    QTest::addColumn<double>("result");

    QTest::newRow("-0.19 reads -0.2") << 0xFFEDu << -0.2;
    QTest::newRow("12.34 reads 12.3") << 1234u << 12.3;
    QTest::newRow("-1.00 reads -1.0") << 0xFF9Cu << -1.0;
    QTest::newRow("25.00") << 2500u << 25.0;
    QTest::newRow("zero") << 0u << 0.0;
}

void TestConfigImage::hundredthsDropped()
{
    QFETCH(uint, field);
    QFETCH(double, result);
    QCOMPARE(ConfigImage::HundredthsDropped(quint16(field)), result);
}

QTEST_GUILESS_MAIN(TestConfigImage)
#include "tst_configimage.moc"
