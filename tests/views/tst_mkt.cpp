#include "views/cmkt.h"

#include <QtTest>

#include <cmath>
#include <limits>

class TestMkt : public QObject {
    Q_OBJECT
private slots:
    void result_data();
    void result();
    void noTemperatureIsNotANumber();
    void resultDoesNotReset();
    void energyFromSetting_data();
    void energyFromSetting();
};

void TestMkt::result_data()
{
    QTest::addColumn<QList<double>>("temperatures");
    QTest::addColumn<double>("expected");

    // Equal temperatures give that temperature back.
    QTest::newRow("single 25") << QList<double>{25.0} << 25.0;
    QTest::newRow("constant -18") << QList<double>{-18.0, -18.0, -18.0} << -18.0;
    // exp(-10000/(T+273.1499938964844)) averaged over 20 and 30 degrees: the
    // hotter reading weighs more, so the result lies above the mean 25.
    QTest::newRow("20 and 30") << QList<double>{20.0, 30.0} << 26.259886964447503;
}

void TestMkt::result()
{
    QFETCH(QList<double>, temperatures);
    QFETCH(double, expected);
    CMkt mkt(83144);
    for (double t : temperatures)
        mkt.Add(t);
    const double value = mkt.Result();
    QVERIFY2(std::abs(value - expected) < 1e-9, qPrintable(QString::number(value, 'g', 17)));
    QCOMPARE(mkt.LastResult(), value);
    QCOMPARE(mkt.Count(), temperatures.size());
}

void TestMkt::noTemperatureIsNotANumber()
{
    CMkt mkt(83144);
    QVERIFY(std::isnan(mkt.Result()));
}

void TestMkt::resultDoesNotReset()
{
    CMkt mkt(83144);
    mkt.Add(20.0);
    QVERIFY(std::abs(mkt.Result() - 20.0) < 1e-9);
    mkt.Add(30.0);
    QVERIFY(std::abs(mkt.Result() - 26.259886964447503) < 1e-9);
}

void TestMkt::energyFromSetting_data()
{
    QTest::addColumn<double>("setting");
    QTest::addColumn<int>("energy");
    QTest::newRow("default") << 83.144 << 83144;
    QTest::newRow("truncated, not rounded") << 83.1449 << 83144;
    QTest::newRow("other") << 100.1 << 100100;
    // Values only a damaged settings file holds.
    QTest::newRow("beyond int saturates") << 1e300 << std::numeric_limits<int>::max();
    QTest::newRow("below int saturates") << -1e300 << std::numeric_limits<int>::min();
    QTest::newRow("not a number is 0") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestMkt::energyFromSetting()
{
    QFETCH(double, setting);
    QFETCH(int, energy);
    QCOMPARE(CMkt::EnergyFromSetting(setting), energy);
    QCOMPARE(CMkt(energy).Energy(), energy);
}

QTEST_APPLESS_MAIN(TestMkt)
#include "tst_mkt.moc"
