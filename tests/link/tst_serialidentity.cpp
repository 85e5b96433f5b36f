#include "link/serialidentity.h"

#include "tests/link/linkfixture.h"

#include <QtTest>

Q_DECLARE_METATYPE(SerialIdentity::ImageIdentity)
Q_DECLARE_METATYPE(SerialIdentity::Outcome)

// Whether a configuration read shows the logger its record held or another
// one put on the same port, judged by the serial numbers: the one held, the
// one read with its serial check, those this program's own writes may
// leave, and what an earlier read named without settling it.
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

QString Named(const ImageIdentity &image) { return image.serial + QLatin1Char('\n') + image.serialCheck; }

} // namespace

void TestSerialIdentity::judge_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("heldCheck");
    QTest::addColumn<bool>("heldRead");
    QTest::addColumn<ImageIdentity>("image");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("unconfirmed");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("writtenSerialRead");

    const QStringList none;
    const QStringList programmed{"SN-2"};
    // A factory reset: the serial it writes, then what erased memory reads
    // as with the Logger tab unlocked and locked.
    const QStringList reset{"KQ-9", "", "KQ-FACTORY"};
    const Outcome same = Outcome::SameLogger;
    const Outcome another = Outcome::AnotherLogger;
    const Outcome again = Outcome::ReadAgain;

    QTest::newRow("first read") << "" << "" << false << Newer("SN-1") << none << "" << same << false;
    QTest::newRow("first read, erased memory") << "" << "" << false << Erased() << none << "" << same << false;
    QTest::newRow("first read, corrupted") << "" << "" << false << Newer("SN-1", "SN-9") << none << "" << same << false;
    QTest::newRow("same serial") << "SN-1" << "" << true << Newer("SN-1") << none << "" << same << false;
    QTest::newRow("same serial, older layout") << "SN-1" << "" << true << Older("SN-1") << none << "" << same << false;
    QTest::newRow("another serial with its check") << "SN-1" << "" << true << Newer("SN-2") << none << "" << another << false;
    QTest::newRow("another serial differing in case") << "SN-1" << "" << true << Newer("sn-1") << none << "" << another << false;
    QTest::newRow("erased memory in place of a logger") << "SN-1" << "" << true << Erased() << none << "" << another << false;
    // A newer image whose serial lost its check: the check still names the
    // record's logger.
    QTest::newRow("corrupted serial, check held") << "SN-1" << "" << true << Newer("SN-X", "SN-1") << none << "" << same << false;
    QTest::newRow("true image after a damaged one")
        << "SN-1X01" << "SN-1001" << true << Newer("SN-1001") << none << "" << same << false;
    QTest::newRow("damaged anew after a damaged one")
        << "SN-1X01" << "SN-1001" << true << Newer("SN-10X1", "SN-1001") << none << "" << same << false;
    QTest::newRow("corrupted, naming neither") << "SN-1" << "" << true << Newer("SN-X", "SN-Y") << none << "" << again << false;
    QTest::newRow("corrupted, naming neither, twice")
        << "SN-1" << "" << true << Newer("SN-X", "SN-Y") << none << Named(Newer("SN-X", "SN-Y")) << another << false;
    QTest::newRow("newer image without a check") << "SN-1" << "" << true << Newer("SN-2", "") << none << "" << again << false;
    // The older layouts have no check: another serial counts when a second
    // read names it again.
    QTest::newRow("older layout, another serial once") << "SN-1" << "" << true << Older("SN-2") << none << "" << again << false;
    QTest::newRow("older layout, the same other serial twice")
        << "SN-1" << "" << true << Older("SN-2") << none << Named(Older("SN-2")) << another << false;
    QTest::newRow("older layout, a third serial after another")
        << "SN-1" << "" << true << Older("SN-3") << none << Named(Older("SN-2")) << again << false;
    QTest::newRow("older layout, the held serial after another")
        << "SN-1" << "" << true << Older("SN-1") << none << Named(Older("SN-2")) << same << false;
    // A record read with no serial number takes no other later.
    QTest::newRow("empty, then a serial") << "" << "" << true << Newer("SN-NEWCOMER") << none << "" << another << false;
    QTest::newRow("empty, then empty") << "" << "" << true << Erased() << none << "" << same << false;
    QTest::newRow("the serial just written") << "SN-1" << "" << true << Newer("SN-2") << programmed << "" << same << true;
    QTest::newRow("not yet written") << "SN-1" << "" << true << Newer("SN-1") << programmed << "" << same << false;
    QTest::newRow("another serial while a write is expected")
        << "SN-1" << "" << true << Newer("SN-3") << programmed << "" << another << false;
    QTest::newRow("reset, erased") << "SN-1" << "" << true << Erased() << reset << "" << same << false;
    QTest::newRow("reset, erased on a locked page")
        << "SN-1" << "" << true << Erased("KQ-FACTORY") << reset << "" << same << false;
    QTest::newRow("reset, written") << "SN-1" << "" << true << Newer("KQ-9") << reset << "" << same << true;
    QTest::newRow("reset, another serial") << "SN-1" << "" << true << Newer("SN-3") << reset << "" << another << false;
}

void TestSerialIdentity::judge()
{
    QFETCH(QString, held);
    QFETCH(QString, heldCheck);
    QFETCH(bool, heldRead);
    QFETCH(ImageIdentity, image);
    QFETCH(QStringList, expected);
    QFETCH(QString, unconfirmed);
    QFETCH(Outcome, outcome);
    QFETCH(bool, writtenSerialRead);

    const SerialIdentity::Verdict verdict = SerialIdentity::Judge({held, heldCheck, heldRead, image, expected, unconfirmed});
    QCOMPARE(verdict.outcome, outcome);
    QCOMPARE(verdict.writtenSerialRead, writtenSerialRead);
    // What an unsettled read named is what the next one must name again.
    QCOMPARE(verdict.named, outcome == Outcome::ReadAgain ? Named(image) : QString());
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
