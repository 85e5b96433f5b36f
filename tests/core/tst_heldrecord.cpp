// A record held across a question or dialog is found again by its list
// number alone: wherever its row went and whatever was saved or read into
// it meanwhile, and never in another record, not even a later one of the
// same logger on the same port.

#include "core/heldrecord.h"

#include "link/loggerstore.h"

#include <QtTest>

#include <functional>
#include <map>

namespace {

const QString kPortB = QStringLiteral("/dev/ttyB");

LoggerRecord Logger(const QString &port, const QString &serial)
{
    LoggerRecord record;
    record.portName = port;
    record.serialNumber = serial;
    return record;
}

LoggerRecord DataFile(const QString &source, const QString &serial)
{
    LoggerRecord record;
    record.fromFile = true;
    record.sourcePath = source;
    record.filePath = QFileInfo(source).fileName();
    record.serialNumber = serial;
    return record;
}

// What the port scanner and the 1 s tick do to the logger on port B.
void DropB(LoggerStore &store)
{
    const auto locked = store.Lock();
    locked->removeAt(locked.RowOfPort(kPortB));
}

} // namespace

class TestHeldRecord : public QObject {
    Q_OBJECT
private slots:
    void recordFoundAgain_data();
    void recordFoundAgain();
    void heldRecordGoneIsTold();
};

void TestHeldRecord::recordFoundAgain_data()
{
    // The list is A and B, serial loggers, and C, a data file. B, held at
    // row 1 with the serial number it had then, is looked for after the
    // change.
    QTest::addColumn<QString>("serialB");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("found");
    const std::pair<const char *, int> kChanges[] = {
        {"unchanged", 1},
        {"a row before it went", 0},
        {"it went", -1},
        {"saved meanwhile", 1},
        {"edited through a copy", 1},
        {"another logger on its port", -1},
        {"plugged in again", -1},
        {"every record gone", -1},
    };
    for (const QString &serial : {QStringLiteral("SN-B"), QString()}) {
        for (const auto &[change, found] : kChanges)
            QTest::addRow("%s%s", change, serial.isEmpty() ? " (no serial number)" : "")
                << serial << QString::fromLatin1(change) << found;
    }
    QTest::newRow("its serial number read meanwhile") << QString() << "serial number read" << 1;
}

void TestHeldRecord::recordFoundAgain()
{
    QFETCH(QString, serialB);
    QFETCH(QString, change);
    QFETCH(int, found);
    LoggerStore store;
    store.Append(Logger(QStringLiteral("/dev/ttyA"), QStringLiteral("SN-A")));
    store.Append(Logger(kPortB, serialB));
    store.Append(DataFile(QStringLiteral("/data/c.wlg"), QStringLiteral("SN-C")));
    const std::optional<HeldRecord> held = HeldRecord::Hold(store, 1);
    QVERIFY(held);

    const std::map<QString, std::function<void()>> changes{
        {QStringLiteral("unchanged"), [] {}},
        {QStringLiteral("a row before it went"), [&] { store.Lock()->removeFirst(); }},
        {QStringLiteral("it went"), [&] { DropB(store); }},
        {QStringLiteral("saved meanwhile"),
         [&] {
             store.Edit(1, [](LoggerRecord &record) {
                 record.filePath = QStringLiteral("/data/SN-B.wlg");
                 record.saved = true;
             });
         }},
        {QStringLiteral("edited through a copy"),
         [&] {
             std::unique_ptr<LoggerRecord> copy = store.Copy(1);
             copy->description = QStringLiteral("Cold room");
             store.Edit(1, [&copy](LoggerRecord &live) { live = *copy; });
         }},
        {QStringLiteral("serial number read"),
         [&] { store.Edit(1, [](LoggerRecord &record) { record.serialNumber = QStringLiteral("SN-B"); }); }},
        {QStringLiteral("another logger on its port"),
         [&] {
             DropB(store);
             store.Append(Logger(kPortB, QStringLiteral("SN-Z")));
         }},
        {QStringLiteral("plugged in again"),
         [&] {
             DropB(store);
             store.Append(Logger(kPortB, serialB));
         }},
        {QStringLiteral("every record gone"), [&] { store.Lock()->clear(); }},
    };
    changes.at(change)();

    QStringList told;
    QCOMPARE(held->FindAgain(store, [&told](const QString &text) { told << text; }), found);
    QCOMPARE(told.size(), found < 0 ? 1 : 0);
}

void TestHeldRecord::heldRecordGoneIsTold()
{
    LoggerStore store;
    store.Append(Logger(QStringLiteral("/dev/ttyA"), QStringLiteral("SN-A")));
    LoggerRecord logger = Logger(kPortB, QString());
    logger.description = QStringLiteral("Cold room");
    store.Append(logger);
    store.Append(DataFile(QStringLiteral("/data/c.wlg"), QStringLiteral("SN-C")));
    const std::optional<HeldRecord> unread = HeldRecord::Hold(store, 1);
    const std::optional<HeldRecord> file = HeldRecord::Hold(store, 2);
    QVERIFY(unread && file && !HeldRecord::Hold(store, 3));
    QStringList told;
    const auto tell = [&told](const QString &text) { told << text; };

    // Gone: told once, by the port it was on and its description (no
    // serial number had been read), and the file by its serial number.
    store.Lock()->clear();
    QCOMPARE(unread->FindAgain(store, tell), -1);
    QCOMPARE(file->FindAgain(store, tell), -1);
    QCOMPARE(told.size(), 2);
    QVERIFY2(told.at(0).contains(QStringLiteral("The logger on port /dev/ttyB (Cold room) is")),
             qPrintable(told.at(0)));
    QVERIFY2(told.at(1).contains(QStringLiteral("SN-C")), qPrintable(told.at(1)));
    QVERIFY2(told.at(0).contains(QStringLiteral("no longer in the list")), qPrintable(told.at(0)));
}

QTEST_GUILESS_MAIN(TestHeldRecord)
#include "tst_heldrecord.moc"
