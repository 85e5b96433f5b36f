#include "support/fakelinkhost.h"

#include <QtTest>

#include <limits>

// Temperature conversions, the logger password test and the progress
// request word.
class TestConversions : public QObject {
    Q_OBJECT

private slots:
    void celsiusToFahrenheit_data();
    void celsiusToFahrenheit();
    void fahrenheitToCelsius_data();
    void fahrenheitToCelsius();
    void quantizeToFahrenheitTenths_data();
    void quantizeToFahrenheitTenths();
    void passwordMatches_data();
    void passwordMatches();
    void postProgress_data();
    void postProgress();
};

void TestConversions::celsiusToFahrenheit_data()
{
    QTest::addColumn<double>("celsius");
    QTest::addColumn<double>("fahrenheit");

    QTest::newRow("25") << 25.0 << 77.0;
    QTest::newRow("-40") << -40.0 << -40.0;
    QTest::newRow("36.65 truncates 97.97") << 36.65 << 97.9;
    QTest::newRow("0") << 0.0 << 32.0;
    QTest::newRow("-17.8 truncates toward zero") << -17.8 << -0.0;
    QTest::newRow("-17.9 truncates -0.22") << -17.9 << -0.2;
    QTest::newRow("-20.05 truncates -4.09") << -20.05 << -4.0;
    // Values whose exact Fahrenheit tenth a binary double lands just below.
    QTest::newRow("-44.5") << -44.5 << -48.1;
    QTest::newRow("-74") << -74.0 << -101.2;
    QTest::newRow("-26") << -26.0 << -14.8;
}

void TestConversions::celsiusToFahrenheit()
{
    QFETCH(double, celsius);
    QFETCH(double, fahrenheit);
    QCOMPARE(LinkHost::CelsiusToFahrenheit(celsius), fahrenheit);
}

void TestConversions::fahrenheitToCelsius_data()
{
    QTest::addColumn<double>("fahrenheit");
    QTest::addColumn<double>("celsius");

    QTest::newRow("77") << 77.0 << 25.0;
    QTest::newRow("-40") << -40.0 << -40.0;
    QTest::newRow("32.5 is not rounded") << 32.5 << 5.0 / 18.0;
}

void TestConversions::fahrenheitToCelsius()
{
    QFETCH(double, fahrenheit);
    QFETCH(double, celsius);
    QCOMPARE(LinkHost::FahrenheitToCelsius(fahrenheit), celsius);
}

void TestConversions::quantizeToFahrenheitTenths_data()
{
    QTest::addColumn<double>("celsius");
    QTest::addColumn<int>("fahrenheitTenths");

    QTest::newRow("25 gives 77.0") << 25.0 << 770;
    QTest::newRow("-20 gives -4.0") << -20.0 << -40;
    QTest::newRow("0.3 gives 32.5") << 0.3 << 325;
    QTest::newRow("0.25 rounds half up") << 0.25 << 325;
    QTest::newRow("0.24 rounds down") << 0.24 << 324;
    QTest::newRow("-0.25 rounds half up to -0.2") << -0.25 << 316;
    QTest::newRow("-0.26 rounds to -0.3") << -0.26 << 315;
    QTest::newRow("-0.35 rounds half up to -0.3") << -0.35 << 315;
    // Below -50 °C the rule's numerator turns negative; the tenth stays the
    // nearest one, as above.
    QTest::newRow("-60") << -60.0 << -760;
    QTest::newRow("-59.9") << -59.9 << -758;
    QTest::newRow("-59.7") << -59.7 << -755;
    QTest::newRow("-50.1 (numerator -27)") << -50.1 << -582;
    QTest::newRow("80") << 80.0 << 1760;
    // Past any logger's range the level is held at a million degrees
    // rather than overflowing the logger's integer rule.
    QTest::newRow("2.2e8") << 2.2e8 << 18000320;
    QTest::newRow("1e12") << 1e12 << 18000320;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 18000320;
    QTest::newRow("-1e12") << -1e12 << -17999680;
}

void TestConversions::quantizeToFahrenheitTenths()
{
    QFETCH(double, celsius);
    QFETCH(int, fahrenheitTenths);
    const double expected = (fahrenheitTenths / 10.0 - 32) * 5 / 9;
    QCOMPARE(LinkHost::QuantizeToFahrenheitTenths(celsius), expected);
}

void TestConversions::passwordMatches_data()
{
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<qint32>("entered");
    QTest::addColumn<bool>("matches");

    QTest::newRow("no password") << quint32(0) << 1234 << true;
    QTest::newRow("no password, read and write bits") << quint32(0xC0000000) << 0 << true;
    QTest::newRow("no password, read bit") << quint32(0x80000000) << 99 << true;
    QTest::newRow("same password") << quint32(1234) << 1234 << true;
    QTest::newRow("same password, stored bits above") << quint32(0xC00004D2) << 1234 << true;
    QTest::newRow("entry differs above bit 15") << quint32(1234) << 0x10000 + 1234 << true;
    QTest::newRow("negative entry with the same low bits") << quint32(0xFFFF) << -1 << true;
    QTest::newRow("wrong password") << quint32(1234) << 1235 << false;
    QTest::newRow("empty entry") << quint32(1234) << 0 << false;
    QTest::newRow("wrong password, permission bits") << quint32(0xC00004D2) << 4321 << false;
}

void TestConversions::passwordMatches()
{
    QFETCH(quint32, stored);
    QFETCH(qint32, entered);
    QFETCH(bool, matches);
    QCOMPARE(LinkHost::PasswordMatches(stored, entered), matches);
}

void TestConversions::postProgress_data()
{
    // Each row posts a sequence of (kind, maximum, value) triples.
    QTest::addColumn<QVector<QVector<int>>>("posts");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");

    QTest::newRow("start") << QVector<QVector<int>>{{1, 500, 3}} << 0x01 << 500 << 3;
    QTest::newRow("start, value, finish")
        << QVector<QVector<int>>{{1, 500, 0}, {2, 0, 250}, {4, 0, 0}} << 0x07 << 500 << 250;
    QTest::newRow("value before start") << QVector<QVector<int>>{{2, 9, 250}} << 0 << 0 << 0;
    QTest::newRow("finish before start") << QVector<QVector<int>>{{4, 9, 9}} << 0 << 0 << 0;
    QTest::newRow("unknown kinds") << QVector<QVector<int>>{{1, 10, 1}, {3, 20, 2}, {16, 30, 3}, {0, 40, 4}}
                                   << 0x01 << 10 << 1;
    // A failed transfer ends its bar without showing it full.
    QTest::newRow("cancel") << QVector<QVector<int>>{{1, 10, 1}, {8, 30, 3}} << 0x09 << 10 << 1;
    QTest::newRow("cancel before start") << QVector<QVector<int>>{{8, 9, 9}} << 0 << 0 << 0;
    QTest::newRow("value keeps the maximum")
        << QVector<QVector<int>>{{1, 100, 0}, {2, 999, 40}} << 0x03 << 100 << 40;
}

void TestConversions::postProgress()
{
    QFETCH(QVector<QVector<int>>, posts);
    QFETCH(int, request);
    QFETCH(int, maximum);
    QFETCH(int, value);

    FakeLinkHost host;
    for (const QVector<int> &post : posts)
        host.PostProgress(post.at(0), post.at(1), post.at(2));
    QCOMPARE(host.progressRequest.load(), request);
    QCOMPARE(host.progressMaximum.load(), maximum);
    QCOMPARE(host.progressValue.load(), value);
}

QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
