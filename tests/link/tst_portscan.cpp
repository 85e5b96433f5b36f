#include "link/ccomm.h"
#include "tests/link/linkfixture.h"

#include <QtTest>

#include <memory>

// Which attached loggers a scan pass reports as unplugged, from the port
// lists of two passes. The ports do not exist, so nothing is probed.
class TestPortScan : public QObject {
    Q_OBJECT

private slots:
    void gonePorts_data();
    void gonePorts();
};

void TestPortScan::gonePorts_data()
{
    QTest::addColumn<QStringList>("previous");
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<bool>("aGone");
    QTest::addColumn<bool>("bGone");

    const QString a = QStringLiteral("/dev/vp-scan-a");
    const QString b = QStringLiteral("/dev/vp-scan-b");
    const QString c = QStringLiteral("/dev/vp-scan-c");
    QTest::newRow("first pass compares nothing") << QStringList{} << QStringList{} << false << false;
    QTest::newRow("same ports") << QStringList{a, b} << QStringList{a, b} << false << false;
    QTest::newRow("one unplugged") << QStringList{a, b} << QStringList{b} << true << false;
    QTest::newRow("both unplugged") << QStringList{a, b} << QStringList{} << true << true;
    // Another adapter plugged in during the same second must not hide the
    // one that went.
    QTest::newRow("one swapped for another") << QStringList{a, b} << QStringList{b, c} << true << false;
    QTest::newRow("name case differs") << QStringList{a} << QStringList{a.toUpper()} << true << false;
}

void TestPortScan::gonePorts()
{
    QFETCH(QStringList, previous);
    QFETCH(QStringList, current);
    QFETCH(bool, aGone);
    QFETCH(bool, bGone);

    LinkTestHost host;
    std::unique_ptr<CComm> linkA;
    std::unique_ptr<CComm> linkB;
    host.AddLogger(QStringLiteral("/dev/vp-scan-a"), linkA);
    host.AddLogger(QStringLiteral("/dev/vp-scan-b"), linkB);
    const quint64 loggerA = host.loggers.Lock()->at(0).listId;
    host.SetEnteredPassword(loggerA, 1234);

    CComm scanner(&host, CComm::kScannerIndex);
    QStringList list = previous;
    scanner.SetPortLister([&list] { return list; });
    scanner.start();
    QVERIFY(scanner.wait(10000));
    list = current;
    scanner.start();
    QVERIFY(scanner.wait(10000));

    QCOMPARE((*host.loggers.Lock())[0].disconnected, aGone);
    QCOMPARE((*host.loggers.Lock())[1].disconnected, bGone);
    QCOMPARE(host.window->m_nextDescription.load(), aGone || bGone);
    QVERIFY(host.TakeFoundPorts().isEmpty());
    // The password typed for a logger that went away is forgotten.
    QCOMPARE(host.EnteredPasswordFor(loggerA), aGone ? 0 : 1234);
}

QTEST_GUILESS_MAIN(TestPortScan)
#include "tst_portscan.moc"
