#include "support/fakelinkhost.h"

#include <QtTest>

#include <QHash>

#include <thread>

// The hand-over between link threads and the GUI timers: request flags, the
// logger list found by port, and the settings snapshot.
class TestRequestFlags : public QObject {
    Q_OBJECT

private slots:
    void raisedTwiceGivesOneAction();
    void raiseWhileActingIsSeenNextPoll();
    void noRaiseIsLostAcrossThreads();
    void findByPort_data();
    void findByPort();
    void linkSettingsSnapshot();
    void enteredPasswordStaysWithItsRecord_data();
    void enteredPasswordStaysWithItsRecord();
    void enteredPasswordAcrossThreads();
};

void TestRequestFlags::raisedTwiceGivesOneAction()
{
    FakeLinkHost host;
    int actions = 0;
    host.loggerPageRequest = true;
    host.loggerPageRequest = true;
    host.window->m_rebuildViews = true;
    host.window->m_rebuildViews = true;
    for (int tick = 0; tick < 3; ++tick) {
        if (TakeRequest(host.loggerPageRequest))
            ++actions;
        if (TakeRequest(host.window->m_rebuildViews))
            ++actions;
    }
    QCOMPARE(actions, 2);
}

void TestRequestFlags::raiseWhileActingIsSeenNextPoll()
{
    FakeLinkHost host;
    host.actionsRequest = true;
    QVERIFY(TakeRequest(host.actionsRequest));
    // The link thread raises again while the timer still acts on the first.
    host.actionsRequest = true;
    QVERIFY(TakeRequest(host.actionsRequest));
    QVERIFY(!TakeRequest(host.actionsRequest));
}

void TestRequestFlags::noRaiseIsLostAcrossThreads()
{
    // A link thread publishes work and raises the flag; the GUI side takes
    // the flag and then everything published so far. Whatever the timing,
    // the last piece of work is taken by some action.
    constexpr int kRaises = 20000;
    FakeLinkHost host;
    std::atomic<int> published{0};
    std::thread link([&] {
        for (int i = 1; i <= kRaises; ++i) {
            published.store(i);
            host.headerRequest.store(true);
        }
    });
    int seen = 0;
    int actions = 0;
    auto poll = [&] {
        if (TakeRequest(host.headerRequest)) {
            ++actions;
            seen = published.load();
        }
    };
    while (seen < kRaises && actions < kRaises) {
        poll();
        if (published.load() == kRaises && !host.headerRequest.load())
            break;
    }
    link.join();
    poll();
    QCOMPARE(seen, kRaises);
    QVERIFY(actions <= kRaises);
}

void TestRequestFlags::findByPort_data()
{
    QTest::addColumn<QStringList>("ports"); // empty entry: a data file
    QTest::addColumn<int>("removeRow");     // -1: none
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("expectedRow");

    const QStringList ports{"ttyUSB0", "", "ttyUSB1", "ttyS3"};
    QTest::newRow("first") << ports << -1 << "ttyUSB0" << 0;
    QTest::newRow("after a file") << ports << -1 << "ttyUSB1" << 2;
    QTest::newRow("after an earlier row is removed") << ports << 0 << "ttyS3" << 2;
    QTest::newRow("removed logger") << ports << 2 << "ttyUSB1" << -1;
    QTest::newRow("unknown port") << ports << -1 << "ttyUSB9" << -1;
    QTest::newRow("empty port never matches a file") << ports << -1 << "" << -1;
    QTest::newRow("empty list") << QStringList() << -1 << "ttyUSB0" << -1;
}

void TestRequestFlags::findByPort()
{
    QFETCH(QStringList, ports);
    QFETCH(int, removeRow);
    QFETCH(QString, port);
    QFETCH(int, expectedRow);

    FakeLinkHost host;
    for (const QString &name : ports) {
        LoggerRecord record;
        record.portName = name;
        record.serialNumber = name.isEmpty() ? QStringLiteral("file") : QStringLiteral("S-") + name;
        host.loggers.Append(record);
    }
    if (removeRow >= 0)
        host.loggers.Lock()->removeAt(removeRow);

    const auto locked = host.loggers.Lock();
    QCOMPARE(locked.RowOfPort(port), expectedRow);
    LoggerRecord *record = locked.FindByPort(port);
    if (expectedRow < 0) {
        QVERIFY(record == nullptr);
        return;
    }
    QVERIFY(record == &(*locked)[expectedRow]);
    QCOMPARE(record->serialNumber, QStringLiteral("S-") + port);
}

void TestRequestFlags::linkSettingsSnapshot()
{
    FakeLinkHost host;
    QCOMPARE(host.CurrentLinkSettings().timeZoneIndex, 0);

    LinkSettings settings;
    settings.timeZone = -3.5f;
    settings.timeZoneIndex = 20;
    settings.timeZoneDaylight = 1;
    settings.adminSerial = QStringLiteral("A123");
    settings.adminProductionCode = QStringLiteral("T-100");
    settings.adminMaxTrip = 50;
    host.SetLinkSettings(settings);
    settings.adminSerial = QStringLiteral("changed afterwards");

    const LinkSettings snapshot = host.CurrentLinkSettings();
    QCOMPARE(snapshot.timeZone, -3.5f);
    QCOMPARE(snapshot.timeZoneIndex, 20);
    QCOMPARE(snapshot.timeZoneDaylight, 1);
    QCOMPARE(snapshot.adminSerial, QStringLiteral("A123"));
    QCOMPARE(snapshot.adminProductionCode, QStringLiteral("T-100"));
    QCOMPARE(snapshot.adminMaxTrip, 50);
}

void TestRequestFlags::enteredPasswordStaysWithItsRecord_data()
{
    // Steps, one a word: "set:<record>" types the record's own password
    // for it, "ask:<record>" puts the record in line for the dialog,
    // "open:<record>" opens the record's dialog ("open:none" closes it),
    // "forget:<record>" drops the record. Records A and B have list
    // numbers; "none" is a record in no list. "waiting": the records in
    // line afterwards, in order.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("forA");
    QTest::addColumn<int>("forB");
    QTest::addColumn<QStringList>("waiting");
    QTest::newRow("typed for A") << QStringList{"set:A"} << 1111 << 0 << QStringList();
    QTest::newRow("typed for A and for B") << QStringList{"set:A", "set:B"} << 1111 << 2222 << QStringList();
    QTest::newRow("asked again for A: its password stays")
        << QStringList{"set:A", "ask:A"} << 1111 << 0 << QStringList{"A"};
    QTest::newRow("B asks: A keeps its password, B has none")
        << QStringList{"set:A", "ask:B"} << 1111 << 0 << QStringList{"B"};
    QTest::newRow("B asks and is answered") << QStringList{"set:A", "ask:B", "set:B"} << 1111 << 2222
                                            << QStringList{"B"};
    QTest::newRow("both ask, each once, in order")
        << QStringList{"ask:B", "ask:A", "ask:B"} << 0 << 0 << QStringList{"B", "A"};
    QTest::newRow("B goes away") << QStringList{"set:A", "set:B", "ask:B", "ask:A", "forget:B"} << 1111 << 0
                                 << QStringList{"A"};
    QTest::newRow("A goes away") << QStringList{"set:A", "ask:A", "forget:A"} << 0 << 0 << QStringList();
    QTest::newRow("a record in no list") << QStringList{"set:A", "set:none", "ask:none"} << 1111 << 0
                                         << QStringList();
    QTest::newRow("A asks while its own dialog is open") << QStringList{"open:A", "ask:A", "ask:B", "ask:A"} << 0
                                                         << 0 << QStringList{"B"};
    QTest::newRow("A asks once its dialog has closed")
        << QStringList{"open:A", "ask:A", "open:none", "ask:A"} << 0 << 0 << QStringList{"A"};
}

void TestRequestFlags::enteredPasswordStaysWithItsRecord()
{
    QFETCH(QStringList, steps);
    QFETCH(int, forA);
    QFETCH(int, forB);
    QFETCH(QStringList, waiting);
    const QHash<QString, quint64> listIds{{"A", 1}, {"B", 2}, {"none", 0}};
    const QHash<QString, qint32> passwords{{"A", 1111}, {"B", 2222}, {"none", 3333}};
    FakeLinkHost host;
    QCOMPARE(host.EnteredPasswordFor(listIds["A"]), 0);
    for (const QString &step : steps) {
        const QString verb = step.section(QLatin1Char(':'), 0, 0);
        const QString record = step.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("set"))
            host.SetEnteredPassword(listIds[record], passwords[record]);
        else if (verb == QLatin1String("ask"))
            host.AskPasswordFor(listIds[record]);
        else if (verb == QLatin1String("open"))
            host.SetPasswordDialogRecord(listIds[record]);
        else
            host.ForgetEnteredPassword(listIds[record]);
    }
    QCOMPARE(host.EnteredPasswordFor(listIds["A"]), forA);
    QCOMPARE(host.EnteredPasswordFor(listIds["B"]), forB);
    QCOMPARE(host.EnteredPasswordFor(0), 0);
    QCOMPARE(host.PasswordRecord(), waiting.isEmpty() ? 0 : listIds[waiting.first()]);
    QList<quint64> taken;
    while (const quint64 listId = host.TakePasswordRecord())
        taken << listId;
    QList<quint64> expected;
    for (const QString &record : qAsConst(waiting))
        expected << listIds[record];
    QCOMPARE(taken, expected);
    QCOMPARE(host.PasswordRecord(), 0u);
}

void TestRequestFlags::enteredPasswordAcrossThreads()
{
    // A link thread asks for passwords of changing records while the window
    // reads and types them: every read sees a password of its own record,
    // never one typed for another.
    constexpr int kRounds = 20000;
    constexpr quint64 kLinkRecords = 100;
    constexpr quint64 kWindowRecords = 200;
    FakeLinkHost host;
    std::atomic<bool> done{false};
    std::thread link([&] {
        for (int i = 0; i < kRounds; ++i)
            host.AskPasswordFor(kLinkRecords + quint64(i % 7));
        done = true;
    });
    int mismatches = 0;
    for (int i = 0; !done || i < kRounds; ++i) {
        const quint64 record = kWindowRecords + quint64(i % 5);
        host.SetEnteredPassword(record, 1000 + i % 5);
        const qint32 read = host.EnteredPasswordFor(record);
        if (read != 0 && read != 1000 + i % 5)
            ++mismatches;
        if (host.EnteredPasswordFor(kLinkRecords + 3) != 0)
            ++mismatches;
    }
    link.join();
    QCOMPARE(mismatches, 0);
}

QTEST_GUILESS_MAIN(TestRequestFlags)
#include "tst_requestflags.moc"
