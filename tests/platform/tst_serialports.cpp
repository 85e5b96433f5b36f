#include "platform/serialports.h"

#include <QProcess>
#include <QSerialPort>
#include <QTemporaryFile>
#include <QtTest>

// The port list (system ports plus the extra paths of emulated loggers)
// and the logger line settings of an opened port.
class TestSerialPorts : public QObject {
    Q_OBJECT

private slots:
    void merge_data();
    void merge();
    void listTakesExtraPathsThatExist();
    void openSetsLoggerLine_data();
    void openSetsLoggerLine();
    void openMissingPortFails();
};

void TestSerialPorts::merge_data()
{
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("ports");

    QTest::newRow("nothing") << QStringList{} << QString() << QStringList{};
    QTest::newRow("system only") << QStringList{"/dev/ttyS0", "/dev/ttyUSB0"} << QString()
                                 << QStringList{"/dev/ttyS0", "/dev/ttyUSB0"};
    QTest::newRow("extra after system") << QStringList{"/dev/ttyUSB0"} << "/dev/pts/3:/dev/pts/4"
                                        << QStringList{"/dev/ttyUSB0", "/dev/pts/3", "/dev/pts/4"};
    QTest::newRow("empty parts and spaces") << QStringList{} << ":: /dev/pts/3 ::"
                                            << QStringList{"/dev/pts/3"};
    QTest::newRow("listed once") << QStringList{"/dev/pts/3"} << "/dev/pts/3:/dev/pts/3"
                                 << QStringList{"/dev/pts/3"};
    QTest::newRow("missing path left out") << QStringList{} << "/dev/pts/3:/dev/missing"
                                           << QStringList{"/dev/pts/3"};
}

void TestSerialPorts::merge()
{
    QFETCH(QStringList, system);
    QFETCH(QString, extra);
    QFETCH(QStringList, ports);
    const auto exists = [](const QString &path) { return path != QLatin1String("/dev/missing"); };
    QCOMPARE(SerialPorts::Merge(system, extra, exists), ports);
}

void TestSerialPorts::listTakesExtraPathsThatExist()
{
    QTemporaryFile present;
    QVERIFY(present.open());
    const QString missing = present.fileName() + QStringLiteral(".gone");
    qputenv(SerialPorts::kExtraPortsVariable, (present.fileName() + ":" + missing).toLocal8Bit());
    const QStringList ports = SerialPorts::List();
    qunsetenv(SerialPorts::kExtraPortsVariable);
    QCOMPARE(ports.last(), present.fileName());
    QVERIFY(!ports.contains(missing));
}

void TestSerialPorts::openSetsLoggerLine_data()
{
    QTest::addColumn<int>("flowSetting");
    QTest::addColumn<int>("flow");
    QTest::newRow("off") << int(SerialPorts::kFlowOff) << int(QSerialPort::NoFlowControl);
    QTest::newRow("hardware") << int(SerialPorts::kFlowHardware) << int(QSerialPort::HardwareControl);
    QTest::newRow("xon/xoff") << int(SerialPorts::kFlowXonXoff) << int(QSerialPort::SoftwareControl);
}

void TestSerialPorts::openSetsLoggerLine()
{
    QFETCH(int, flowSetting);
    QFETCH(int, flow);

    // A pseudo-terminal from the logger emulator: it has no modem lines,
    // which must not keep the port from opening.
    QProcess emulator;
    emulator.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(VP_TOOLS_DIR "/loggeremu/loggeremu.py")});
    QVERIFY(emulator.waitForStarted());
    while (!emulator.canReadLine())
        QVERIFY(emulator.waitForReadyRead(10000));
    const QString path = QString::fromLocal8Bit(emulator.readLine()).trimmed();

    SerialPorts::OpenResult opened = SerialPorts::Open(path, flowSetting);
    QVERIFY2(opened.port, qPrintable(opened.error));
    QSerialPort &port = *opened.port;
    QVERIFY(port.isOpen());
    QCOMPARE(port.openMode(), QIODevice::ReadWrite);
    QCOMPARE(port.baudRate(), 38400);
    QCOMPARE(port.dataBits(), QSerialPort::Data8);
    QCOMPARE(port.parity(), QSerialPort::NoParity);
    QCOMPARE(port.stopBits(), QSerialPort::TwoStop);
    QCOMPARE(int(port.flowControl()), flow);
    QCOMPARE(port.error(), QSerialPort::NoError);

    // The emulator answers a probe on it.
    port.write(".01\r\n");
    QByteArray reply;
    while (!reply.contains('\r') && port.waitForReadyRead(5000))
        reply += port.readAll();
    QCOMPARE(reply, QByteArray(".010132\r"));
    opened.port.reset();
    emulator.kill();
    emulator.waitForFinished();
}

void TestSerialPorts::openMissingPortFails()
{
    const SerialPorts::OpenResult opened = SerialPorts::Open(QStringLiteral("/dev/vp-no-such-port"), 0);
    QVERIFY(!opened.port);
    QVERIFY(!opened.error.isEmpty());
}

QTEST_GUILESS_MAIN(TestSerialPorts)
#include "tst_serialports.moc"
