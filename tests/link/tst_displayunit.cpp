// Temperatures in the display unit: levels, typed values and range texts in
// Celsius and Fahrenheit.

#include "link/displayunit.h"

#include <QtTest>

class TestDisplayUnit : public QObject {
    Q_OBJECT
private slots:
    void toDisplay_data();
    void toDisplay();
    void typedValueBackToCelsius_data();
    void typedValueBackToCelsius();
    void rangeText_data();
    void rangeText();
};

void TestDisplayUnit::toDisplay_data()
{
    QTest::addColumn<double>("celsius");
    QTest::addColumn<bool>("showCelsius");
    QTest::addColumn<QString>("shown");
    QTest::newRow("celsius as stored") << 23.5 << true << "23.5";
    QTest::newRow("23.5 C is 74.3 F") << 23.5 << false << "74.3";
    QTest::newRow("fahrenheit truncated to tenths") << 25.04 << false << "77.0";
    QTest::newRow("minus forty meet") << -40.0 << false << "-40.0";
}

void TestDisplayUnit::toDisplay()
{
    QFETCH(double, celsius);
    QFETCH(bool, showCelsius);
    QFETCH(QString, shown);
    QCOMPARE(QString::number(DisplayUnit::ToDisplay(celsius, showCelsius), 'f', 1), shown);
}

void TestDisplayUnit::typedValueBackToCelsius_data()
{
    QTest::addColumn<double>("typed");
    QTest::addColumn<bool>("showCelsius");
    QTest::addColumn<double>("celsius");
    QTest::newRow("celsius nudged up") << 25.0 << true << 25.0;
    QTest::newRow("77 F is 25 C") << 77.0 << false << 25.0;
    QTest::newRow("32 F is 0 C") << 32.0 << false << 0.0;
}

void TestDisplayUnit::typedValueBackToCelsius()
{
    QFETCH(double, typed);
    QFETCH(bool, showCelsius);
    QFETCH(double, celsius);
    QVERIFY(qAbs(DisplayUnit::FromDisplay(typed, showCelsius) - celsius) < 1e-5);
    // Never below the typed value: the hundredths rounding that follows
    // must not fall to the next lower hundredth.
    QVERIFY(DisplayUnit::FromDisplay(typed, showCelsius) >= celsius);
}

void TestDisplayUnit::rangeText_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("showCelsius");
    QTest::addColumn<QString>("text");
    QTest::newRow("celsius") << -40.0 << 80.0 << true << "-40/+80";
    QTest::newRow("fahrenheit") << -40.0 << 80.0 << false << "-40/+176";
    QTest::newRow("zero has no sign") << 0.0 << 50.0 << true << "0/+50";
    QTest::newRow("both positive") << 5.0 << 30.0 << true << "+5/+30";
    QTest::newRow("both negative") << -30.0 << -5.0 << true << "-30/-5";
    QTest::newRow("fahrenheit fraction") << -25.0 << 1.0 << false << "-13/+33.8";
}

void TestDisplayUnit::rangeText()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, showCelsius);
    QFETCH(QString, text);
    QCOMPARE(DisplayUnit::RangeText(low, high, showCelsius), text);
}

QTEST_GUILESS_MAIN(TestDisplayUnit)
#include "tst_displayunit.moc"
