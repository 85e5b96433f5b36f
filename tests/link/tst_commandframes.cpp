#include "link/ccomm.h"
#include "tests/link/linkfixture.h"

#include <QRegularExpression>
#include <QtTest>

// Frames the host sends, checked against the characters spelled out.
class TestCommandFrames : public QObject {
    Q_OBJECT

private slots:
    void queueOperations_data();
    void queueOperations();
    void writeBlockSplitsIntoSixteenByteFrames_data();
    void writeBlockSplitsIntoSixteenByteFrames();
    void framesAccumulateInSendingOrder();
};

namespace {
enum class Op { Command, Byte, Long, Read };
}
Q_DECLARE_METATYPE(Op)

void TestCommandFrames::queueOperations_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("code");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("wake is two frames")
        << Op::Command << 0 << qint64(0) << 0
        << QStringList{"................\r\n", ".00\r\n"};
    QTest::newRow("end command 12") << Op::Command << 12 << qint64(0) << 0 << QStringList{".0C\r\n"};
    QTest::newRow("probe") << Op::Command << 1 << qint64(0) << 0 << QStringList{".01\r\n"};
    QTest::newRow("download") << Op::Command << 15 << qint64(0) << 0 << QStringList{".0F\r\n"};
    QTest::newRow("prepare 0A 00") << Op::Byte << 10 << qint64(0) << 0 << QStringList{".0A00\r\n"};
    QTest::newRow("factory reset 07 01") << Op::Byte << 7 << qint64(1) << 0 << QStringList{".0701\r\n"};
    QTest::newRow("set clock 1") << Op::Long << 6 << qint64(1) << 0
                                 << QStringList{".0600000001\r\n"};
    QTest::newRow("set clock top bit") << Op::Long << 6 << qint64(0xFEDCBA98) << 0
                                       << QStringList{".06FEDCBA98\r\n"};
    QTest::newRow("read 255 at 0") << Op::Read << 0 << qint64(0) << 255
                                   << QStringList{".030000FF\r\n"};
    QTest::newRow("read 16 at 0x2A0") << Op::Read << 0x2A0 << qint64(0) << 16
                                      << QStringList{".0302A010\r\n"};
}

void TestCommandFrames::queueOperations()
{
    QFETCH(Op, op);
    QFETCH(int, code);
    QFETCH(qint64, value);
    QFETCH(int, length);
    QFETCH(QStringList, frames);

    LinkTestHost host;
    CComm link(&host, 0);
    int queued = 0;
    switch (op) {
    case Op::Command:
        queued = link.QueueCommand(code);
        break;
    case Op::Byte:
        queued = link.QueueCommandByte(code, int(value));
        break;
    case Op::Long:
        // Never queued with its value: the link writes the clock setting's
        // frame as it fills in the time.
        QCOMPARE(QStringList{CComm::LongFrame(code, quint32(value))}, frames);
        return;
    case Op::Read:
        queued = link.QueueReadBytes(code, length);
        break;
    }
    QCOMPARE(link.QueuedFrames(), frames);
    QCOMPARE(queued, frames.size());
}

void TestCommandFrames::writeBlockSplitsIntoSixteenByteFrames_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("17 bytes at 4")
        << 4 << 17
        << QStringList{".04000410000102030405060708090A0B0C0D0E0F\r\n", ".0400140110\r\n"};
    QTest::newRow("exactly 16") << 0x100 << 16
                                << QStringList{".04010010000102030405060708090A0B0C0D0E0F\r\n"};
    QTest::newRow("one byte") << 0x64 << 1 << QStringList{".0400640100\r\n"};
    QTest::newRow("nothing") << 4 << 0 << QStringList{};
    QTest::newRow("negative length") << 4 << -3 << QStringList{};
}

void TestCommandFrames::writeBlockSplitsIntoSixteenByteFrames()
{
    QFETCH(int, address);
    QFETCH(int, length);
    QFETCH(QStringList, frames);

    unsigned char data[32];
    for (int i = 0; i < 32; ++i)
        data[i] = static_cast<unsigned char>(i);
    LinkTestHost host;
    CComm link(&host, 0);
    link.QueueCommandByte(10, 0);
    const int queued = link.QueueWriteBlock(address, data, length);
    QCOMPARE(queued, 1 + frames.size());
    QCOMPARE(link.QueuedFrames().mid(1), frames);
}

void TestCommandFrames::framesAccumulateInSendingOrder()
{
    // The programming sequence of a logger that needs the prepare command.
    LinkTestHost host;
    CComm link(&host, 0);
    const unsigned char bytes[] = {0xAB, 0xCD};
    link.QueueCommandByte(0x0A, 0);
    link.QueueWriteBlock(0x20, bytes, 2);
    link.QueueCommandByte(0x07, 0);
    link.QueueCommand(0x0C);
    QCOMPARE(link.QueueClockSetting(), 5);
    QCOMPARE(link.QueuedFrames(), (QStringList{".0A00\r\n", ".04002002ABCD\r\n", ".0700\r\n", ".0C\r\n",
                                               CComm::ClockSettingFrame()}));
    // The clock setting waits as one, holding no time yet.
    QVERIFY(CComm::ChangesLogger(CComm::ClockSettingFrame()));
    QVERIFY(CComm::ClockSettingFrame().startsWith(QLatin1String(".06")));
    QVERIFY(!CComm::ClockSettingFrame().contains(QRegularExpression(QStringLiteral("^\\.06[0-9A-F]{8}"))));
}

QTEST_GUILESS_MAIN(TestCommandFrames)
#include "tst_commandframes.moc"
