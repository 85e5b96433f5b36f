#include "views/cmkt.h"

#include "files/appsettings.h"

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
    QTest::addColumn<int>("energy");
    QTest::addColumn<QList<double>>("temperatures");
    QTest::addColumn<double>("expected");

    constexpr int kDefault = 83144;
    // Equal temperatures give that temperature back.
    QTest::newRow("single 25") << kDefault << QList<double>{25.0} << 25.0;
    QTest::newRow("constant -18") << kDefault << QList<double>{-18.0, -18.0, -18.0} << -18.0;
    // exp(-10000/(T+273.1499938964844)) averaged over 20 and 30 degrees: the
    // hotter reading weighs more, so the result lies above the mean 25.
    QTest::newRow("20 and 30") << kDefault << QList<double>{20.0, 30.0} << 26.259886964447503;
    // High energies: every exponential is far below the smallest double, yet
    // the result stays between the readings and moves towards the hottest
    // one. Reference values worked out to 60 digits.
    const QList<double> readings{20.0, 25.0, 30.0};
    QTest::newRow("83 kJ/mol") << kDefault << readings << 25.858208462549824;
    QTest::newRow("1,000 kJ/mol") << 1000000 << readings << 29.163856728537961;
    QTest::newRow("1,000 kJ/mol, hottest first") << 1000000 << QList<double>{30.0, 25.0, 20.0}
                                                 << 29.163856728537961;
    QTest::newRow("2,000 kJ/mol") << 2000000 << readings << 29.580860140286858;
    QTest::newRow("10,000 kJ/mol") << 10000000 << readings << 29.916079076909811;
    QTest::newRow("largest setting") << 2147483000 << readings << 29.999609104923829;
    QTest::newRow("largest setting, one reading") << 2147483000 << QList<double>{-40.0} << -40.0;
    // The lowest energy the settings hold, 1 J/mol: still a number, close
    // to the mean of the kelvin temperatures.
    QTest::newRow("smallest setting") << 1 << readings << 24.944105762284319;
}

void TestMkt::result()
{
    QFETCH(int, energy);
    QFETCH(QList<double>, temperatures);
    QFETCH(double, expected);
    CMkt mkt(energy);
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
    // The ends the settings hold an energy to.
    QTest::newRow("lowest held") << MktEnergy::kMin << 1;
    QTest::newRow("highest held") << MktEnergy::kMax << 2147483000;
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
