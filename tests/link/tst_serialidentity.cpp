#include "link/serialidentity.h"

#include "tests/link/linkfixture.h"

#include <QtTest>

Q_DECLARE_METATYPE(SerialIdentity::ImageIdentity)
Q_DECLARE_METATYPE(SerialIdentity::Outcome)

// Whether a configuration read shows the logger its record held or another
// one put on the same port, judged by the serial numbers: the one held, the
// one read with its serial check, the one this program's own writes may
// leave, erased memory of this program's own erase, and what an earlier
// read named without settling it.
class TestSerialIdentity : public QObject {
    Q_OBJECT

private slots:
    void judge_data();
    void judge();
    void identityOfImage_data();
    void identityOfImage();
    void serialOfImage_data();
    void serialOfImage();
};

namespace {

using SerialIdentity::ImageIdentity;
using SerialIdentity::Outcome;

// A newer-layout read with its serial check, an older-layout read (no check)
// and erased memory.
ImageIdentity Newer(const QString &serial, const QString &check) { return {serial, check, true, false}; }
ImageIdentity Newer(const QString &serial) { return Newer(serial, serial); }
ImageIdentity Older(const QString &serial) { return {serial, QString(), false, false}; }
ImageIdentity Erased(const QString &serialAs = QString()) { return {serialAs, QString(), true, true}; }

// What an unsettled read names: its serial number and check, kept apart.
QStringList Named(const ImageIdentity &image) { return {image.serial, image.serialCheck}; }

constexpr int kFirmware = 306;

} // namespace

void TestSerialIdentity::judge_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("heldCheck");
    QTest::addColumn<bool>("heldRead");
    // The record's last read showed erased memory.
    QTest::addColumn<bool>("heldBlank");
    QTest::addColumn<ImageIdentity>("image");
    // The firmware version the read's report gave.
    QTest::addColumn<int>("firmware");
    // The serial number a programming wrote, when one is expected.
    QTest::addColumn<QStringList>("written");
    // The version read before this program's erase; 0 for none.
    QTest::addColumn<int>("erasedFirmware");
    // What an earlier read named without settling it (serial, check).
    QTest::addColumn<QStringList>("unconfirmed");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("writtenSerialRead");
    QTest::addColumn<bool>("erasedByThisProgram");

    const QStringList none;
    const QStringList programmed{"SN-2"};
    // A factory reset writes this serial number after its erase.
    const QStringList reset{"KQ-9"};
    const Outcome same = Outcome::SameLogger;
    const Outcome another = Outcome::AnotherLogger;
    const Outcome again = Outcome::ReadAgain;
    const int fw = kFirmware;

    QTest::newRow("first read") << "" << "" << false << false << Newer("SN-1") << fw << none << 0 << none << same << false << false;
    QTest::newRow("first read, erased memory") << "" << "" << false << false << Erased() << fw << none << 0 << none << same << false << false;
    QTest::newRow("first read, corrupted") << "" << "" << false << false << Newer("SN-1", "SN-9") << fw << none << 0 << none << same << false << false;
    QTest::newRow("same serial") << "SN-1" << "" << true << false << Newer("SN-1") << fw << none << 0 << none << same << false << false;
    QTest::newRow("same serial, older layout") << "SN-1" << "" << true << false << Older("SN-1") << fw << none << 0 << none << same << false << false;
    QTest::newRow("another serial with its check") << "SN-1" << "" << true << false << Newer("SN-2") << fw << none << 0 << none << another << false << false;
    QTest::newRow("another serial differing in case") << "SN-1" << "" << true << false << Newer("sn-1") << fw << none << 0 << none << another << false << false;
    QTest::newRow("erased memory in place of a logger") << "SN-1" << "" << true << false << Erased() << fw << none << 0 << none << another << false << false;
    // A newer image whose serial lost its check: the check still names the
    // record's logger.
    QTest::newRow("corrupted serial, check held") << "SN-1" << "" << true << false << Newer("SN-X", "SN-1") << fw << none << 0 << none << same << false << false;
    QTest::newRow("true image after a damaged one")
        << "SN-1X01" << "SN-1001" << true << false << Newer("SN-1001") << fw << none << 0 << none << same << false << false;
    QTest::newRow("damaged anew after a damaged one")
        << "SN-1X01" << "SN-1001" << true << false << Newer("SN-10X1", "SN-1001") << fw << none << 0 << none << same << false << false;
    QTest::newRow("corrupted, naming neither") << "SN-1" << "" << true << false << Newer("SN-X", "SN-Y") << fw << none << 0 << none << again << false << false;
    QTest::newRow("corrupted, naming neither, twice")
        << "SN-1" << "" << true << false << Newer("SN-X", "SN-Y") << fw << none << 0 << Named(Newer("SN-X", "SN-Y")) << another << false << false;
    QTest::newRow("newer image without a check") << "SN-1" << "" << true << false << Newer("SN-2", "") << fw << none << 0 << none << again << false << false;
    // Two reads agree only when serial number and check both do: a reply's
    // text fields may hold any byte but 00 and FF, a line feed too.
    QTest::newRow("serial and check shifted by a line feed")
        << "SN-1" << "" << true << false << Newer("A", "B\n") << fw << none << 0 << QStringList{"A\nB", ""} << again << false << false;
    QTest::newRow("same serial, another check")
        << "SN-1" << "" << true << false << Newer("SN-X", "SN-Z") << fw << none << 0 << Named(Newer("SN-X", "SN-Y")) << again << false << false;
    // The older layouts have no check: another serial counts when a second
    // read names it again.
    QTest::newRow("older layout, another serial once") << "SN-1" << "" << true << false << Older("SN-2") << fw << none << 0 << none << again << false << false;
    QTest::newRow("older layout, the same other serial twice")
        << "SN-1" << "" << true << false << Older("SN-2") << fw << none << 0 << Named(Older("SN-2")) << another << false << false;
    QTest::newRow("older layout, a third serial after another")
        << "SN-1" << "" << true << false << Older("SN-3") << fw << none << 0 << Named(Older("SN-2")) << again << false << false;
    QTest::newRow("older layout, the held serial after another")
        << "SN-1" << "" << true << false << Older("SN-1") << fw << none << 0 << Named(Older("SN-2")) << same << false << false;
    QTest::newRow("older layout, an empty serial twice")
        << "SN-1" << "" << true << false << Older("") << fw << none << 0 << Named(Older("")) << another << false << false;
    // A record read with no serial number takes no other later.
    QTest::newRow("empty, then a serial") << "" << "" << true << false << Newer("SN-NEWCOMER") << fw << none << 0 << none << another << false << false;
    QTest::newRow("empty, then empty") << "" << "" << true << true << Erased() << fw << none << 0 << none << same << false << false;
    // Erased memory names no logger: on a record that read erased memory
    // itself, only the firmware read with it tells the loggers apart.
    QTest::newRow("empty, then erased memory of another firmware")
        << "" << "" << true << true << Erased() << 279 << none << 0 << none << another << false << false;
    QTest::newRow("factory serial on a locked page, then erased memory of another firmware")
        << "KQ-FACTORY" << "" << true << true << Erased("KQ-FACTORY") << 279 << none << 0 << none << another << false << false;
    QTest::newRow("factory serial on a locked page, then erased memory again")
        << "KQ-FACTORY" << "" << true << true << Erased("KQ-FACTORY") << fw << none << 0 << none << same << false << false;
    QTest::newRow("factory serial in a newer image, then erased memory on a locked page")
        << "KQ-FACTORY" << "KQ-FACTORY" << true << false << Erased("KQ-FACTORY") << fw << none << 0 << none << another << false
        << false;
    QTest::newRow("the serial just written") << "SN-1" << "" << true << false << Newer("SN-2") << fw << programmed << 0 << none << same << true << false;
    QTest::newRow("not yet written") << "SN-1" << "" << true << false << Newer("SN-1") << fw << programmed << 0 << none << same << false << false;
    QTest::newRow("another serial while a write is expected")
        << "SN-1" << "" << true << false << Newer("SN-3") << fw << programmed << 0 << none << another << false << false;
    // After this program's erase: erased memory of the logger read before
    // it, and nothing else, is the erase's own.
    QTest::newRow("reset, erased") << "SN-1" << "" << true << false << Erased() << fw << reset << fw << none << same << false << true;
    QTest::newRow("reset, erased on a locked page")
        << "SN-1" << "" << true << false << Erased("KQ-FACTORY") << fw << reset << fw << none << same << false << true;
    QTest::newRow("reset, written") << "SN-1" << "" << true << false << Newer("KQ-9") << fw << reset << fw << none << same << true << false;
    QTest::newRow("reset, another serial") << "SN-1" << "" << true << false << Newer("SN-3") << fw << reset << fw << none << another << false << false;
    QTest::newRow("reset, erased memory of another firmware")
        << "SN-1" << "" << true << false << Erased() << 279 << reset << fw << none << another << false << false;
    QTest::newRow("reset, an empty serial in memory not erased")
        << "SN-1" << "" << true << false << Newer("", "") << fw << reset << fw << none << another << false << false;
    QTest::newRow("reset, the factory serial in memory not erased")
        << "SN-1" << "" << true << false << Newer("KQ-FACTORY") << fw << reset << fw << none << another << false << false;
    QTest::newRow("reset, an empty serial, older layout, not erased")
        << "SN-1" << "" << true << false << Older("") << 276 << reset << 276 << none << again << false << false;
}

void TestSerialIdentity::judge()
{
    QFETCH(QString, held);
    QFETCH(QString, heldCheck);
    QFETCH(bool, heldRead);
    QFETCH(bool, heldBlank);
    QFETCH(ImageIdentity, image);
    QFETCH(int, firmware);
    QFETCH(QStringList, written);
    QFETCH(int, erasedFirmware);
    QFETCH(QStringList, unconfirmed);
    QFETCH(Outcome, outcome);
    QFETCH(bool, writtenSerialRead);
    QFETCH(bool, erasedByThisProgram);

    SerialIdentity::Read read;
    read.held = held;
    read.heldCheck = heldCheck;
    read.heldRead = heldRead;
    read.heldBlank = heldBlank;
    // The record's last read came with the firmware of the rows' logger.
    read.heldFirmware = kFirmware;
    read.image = image;
    read.firmwareVersion = quint16(firmware);
    if (!written.isEmpty())
        read.written = written.first();
    read.erasedFirmware = quint16(erasedFirmware);
    if (!unconfirmed.isEmpty())
        read.unconfirmed = LoggerRecord::NamedIdentity{unconfirmed.value(0), unconfirmed.value(1)};
    const SerialIdentity::Verdict verdict = SerialIdentity::Judge(read);
    QCOMPARE(verdict.outcome, outcome);
    QCOMPARE(verdict.writtenSerialRead, writtenSerialRead);
    QCOMPARE(verdict.erasedByThisProgram, erasedByThisProgram);
    // What an unsettled read named is what the next one must name again.
    if (outcome == Outcome::ReadAgain)
        QCOMPARE((QStringList{verdict.named.serial, verdict.named.serialCheck}), Named(image));
}

void TestSerialIdentity::identityOfImage_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("blankSerial");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("check");
    QTest::addColumn<bool>("blank");

    ImageParams params;
    params.serial = "SN-2001";
    QTest::newRow("newer layout") << 306 << NewLayoutImage(params) << "" << "SN-2001" << "SN-2001" << false;
    QByteArray corrupted = NewLayoutImage(params);
    corrupted.replace(ConfigImage::New::kSerial, 7, "SN-XXXX");
    QTest::newRow("newer layout, serial lost its check") << 306 << corrupted << "" << "SN-XXXX" << "SN-2001" << false;
    QTest::newRow("older layout") << 276 << OldLayoutImage(params, 276) << "" << "SN-2001" << "" << false;
    const QByteArray erased(kConfigImageBytes, char(0xFF));
    QTest::newRow("erased, newer layout") << 306 << erased << "" << "" << "" << true;
    QTest::newRow("erased, older layout") << 276 << erased << "" << "" << "" << true;
    QTest::newRow("erased on a locked page") << 306 << erased << "KQ-FACTORY" << "KQ-FACTORY" << "" << true;
    // Only the serial field erased: the rest names a logger.
    QByteArray serialErased = NewLayoutImage(params);
    serialErased.replace(ConfigImage::New::kSerial, 16, QByteArray(16, char(0xFF)));
    QTest::newRow("serial erased, product kept") << 306 << serialErased << "KQ-FACTORY" << "" << "SN-2001" << false;
}

void TestSerialIdentity::identityOfImage()
{
    QFETCH(int, firmware);
    QFETCH(QByteArray, image);
    QFETCH(QString, blankSerial);
    QFETCH(QString, serial);
    QFETCH(QString, check);
    QFETCH(bool, blank);

    const ImageIdentity identity = SerialIdentity::IdentityOfImage(ToImage(image), quint16(firmware), blankSerial);
    QCOMPARE(identity.serial, serial);
    QCOMPARE(identity.serialCheck, check);
    QCOMPARE(identity.newLayout, firmware >= 282);
    QCOMPARE(identity.blank, blank);
}

void TestSerialIdentity::serialOfImage_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QByteArray>("serial");
    QTest::addColumn<QString>("read");

    QTest::newRow("newer layout") << 306 << QByteArray("SN-2001") << "SN-2001";
    QTest::newRow("older layout") << 281 << QByteArray("SN-2001") << "SN-2001";
    QTest::newRow("full field") << 306 << QByteArray("KQ-0123456789ABC") << "KQ-0123456789ABC";
    QTest::newRow("none") << 306 << QByteArray() << "";
}

void TestSerialIdentity::serialOfImage()
{
    QFETCH(int, firmware);
    QFETCH(QByteArray, serial);
    QFETCH(QString, read);

    ImageParams params;
    params.serial = serial;
    // Text fields are alike in both byte orders.
    const ConfigImage::Bytes image = ToImage(LayoutImage(params, firmware));
    QCOMPARE(SerialIdentity::SerialOfImage(image, quint16(firmware)), read);
}

QTEST_GUILESS_MAIN(TestSerialIdentity)
#include "tst_serialidentity.moc"
