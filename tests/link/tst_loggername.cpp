// How boxes and the status bar name a logger: by its serial number and
// description; one without a serial number by the port it is on (or the file
// it came from), never by a path put where a name goes.

#include "link/loggername.h"

#include "link/loggerrecord.h"

#include <QtTest>

class TestLoggerName : public QObject {
    Q_OBJECT

private slots:
    void phrases_data();
    void phrases();
};

void TestLoggerName::phrases_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("logger");
    QTest::addColumn<QString>("onPort");

    QTest::newRow("serial and description")
        << "SN-A" << "Cold room A" << "/dev/ttyUSB0" << "" << "logger SN-A (Cold room A)"
        << "logger SN-A (Cold room A) on port /dev/ttyUSB0";
    QTest::newRow("serial alone") << "SN-A" << "" << "/dev/ttyUSB0" << "" << "logger SN-A"
                                  << "logger SN-A on port /dev/ttyUSB0";
    // Never read yet, or erased.
    QTest::newRow("no serial number") << "" << "" << "/dev/ttyUSB0" << "" << "the logger on port /dev/ttyUSB0"
                                      << "the logger on port /dev/ttyUSB0";
    QTest::newRow("no serial number, a description")
        << "" << "Cold room" << "/dev/ttyUSB0" << "" << "the logger on port /dev/ttyUSB0 (Cold room)"
        << "the logger on port /dev/ttyUSB0 (Cold room)";
    QTest::newRow("a data file without a serial number")
        << "" << "" << "" << "/data/trip.wlg" << "the logger of file /data/trip.wlg"
        << "the logger of file /data/trip.wlg";
    QTest::newRow("a data file") << "SN-F" << "Truck" << "" << "/data/trip.wlg" << "logger SN-F (Truck)"
                                 << "logger SN-F (Truck)";
    QTest::newRow("place markers in the names")
        << "SN-%2" << "%1 room" << "/dev/tty%1" << "" << "logger SN-%2 (%1 room)"
        << "logger SN-%2 (%1 room) on port /dev/tty%1";
}

void TestLoggerName::phrases()
{
    QFETCH(QString, serial);
    QFETCH(QString, description);
    QFETCH(QString, port);
    QFETCH(QString, file);
    QFETCH(QString, logger);
    QFETCH(QString, onPort);

    LoggerRecord record;
    record.serialNumber = serial;
    record.description = description;
    record.portName = port;
    record.filePath = file;
    const LoggerName name = LoggerName::Of(record);
    QCOMPARE(name.Logger(), logger);
    QCOMPARE(name.LoggerOnPort(), onPort);
    QCOMPARE(LoggerName::Capitalised(name.Logger()), logger.at(0).toUpper() + logger.mid(1));
    if (!port.isEmpty())
        QCOMPARE(name.Port(), QStringLiteral("port ") + port);
}

QTEST_GUILESS_MAIN(TestLoggerName)
#include "tst_loggername.moc"
