#include "link/serialidentity.h"

#include "tests/link/linkfixture.h"

#include <QtTest>

// Whether a configuration read shows the logger its record held or another
// one put on the same port, judged by the serial numbers: the one held, the
// one read, and those this program's own writes may leave.
class TestSerialIdentity : public QObject {
    Q_OBJECT

private slots:
    void judge_data();
    void judge();
    void serialOfImage_data();
    void serialOfImage();
};

void TestSerialIdentity::judge_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("anotherLogger");
    QTest::addColumn<bool>("writtenSerialRead");

    const QStringList none;
    const QStringList programmed{"SN-2"};
    // A factory reset: the serial it writes, then what erased memory reads
    // as with the Logger tab unlocked and locked.
    const QStringList reset{"KQ-9", "", "KQ-FACTORY"};

    QTest::newRow("first read") << "" << "SN-1" << none << false << false;
    QTest::newRow("first read, blank memory") << "" << "" << none << false << false;
    QTest::newRow("same serial") << "SN-1" << "SN-1" << none << false << false;
    QTest::newRow("another serial") << "SN-1" << "SN-2" << none << true << false;
    QTest::newRow("another serial differing in case") << "SN-1" << "sn-1" << none << true << false;
    QTest::newRow("blank memory in place of a logger") << "SN-1" << "" << none << true << false;
    QTest::newRow("the serial just written") << "SN-1" << "SN-2" << programmed << false << true;
    QTest::newRow("not yet written") << "SN-1" << "SN-1" << programmed << false << false;
    QTest::newRow("another serial while a write is expected") << "SN-1" << "SN-3" << programmed << true << false;
    QTest::newRow("reset, erased") << "SN-1" << "" << reset << false << false;
    QTest::newRow("reset, erased on a locked page") << "SN-1" << "KQ-FACTORY" << reset << false << false;
    QTest::newRow("reset, written") << "SN-1" << "KQ-9" << reset << false << true;
    QTest::newRow("reset, another serial") << "SN-1" << "SN-3" << reset << true << false;
}

void TestSerialIdentity::judge()
{
    QFETCH(QString, held);
    QFETCH(QString, read);
    QFETCH(QStringList, expected);
    QFETCH(bool, anotherLogger);
    QFETCH(bool, writtenSerialRead);

    const SerialIdentity::Verdict verdict = SerialIdentity::Judge({held, read, expected});
    QCOMPARE(verdict.anotherLogger, anotherLogger);
    QCOMPARE(verdict.writtenSerialRead, writtenSerialRead);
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
