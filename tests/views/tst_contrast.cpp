#include "views/contrast.h"

#include <QtTest>

// Contrast ratios against values the accessibility guidelines' own
// examples and tools give, and the darkening that makes a colour read.
class TestContrast : public QObject {
    Q_OBJECT
private slots:
    void ratio_data();
    void ratio();
    void readableOn_data();
    void readableOn();
    void over();
};

void TestContrast::ratio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("expected");
    QTest::newRow("black on white") << QColor(0, 0, 0) << QColor(255, 255, 255) << 21.0;
    QTest::newRow("order does not matter") << QColor(255, 255, 255) << QColor(0, 0, 0) << 21.0;
    QTest::newRow("same colour") << QColor(150, 150, 150) << QColor(150, 150, 150) << 1.0;
    QTest::newRow("#777777 just misses 4.5") << QColor(0x77, 0x77, 0x77) << QColor(255, 255, 255) << 4.48;
    QTest::newRow("#767676 just reaches it") << QColor(0x76, 0x76, 0x76) << QColor(255, 255, 255) << 4.54;
    QTest::newRow("pure red on white") << QColor(255, 0, 0) << QColor(255, 255, 255) << 4.0;
    QTest::newRow("pure blue on black") << QColor(0, 0, 255) << QColor(0, 0, 0) << 2.44;
}

void TestContrast::ratio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, expected);
    QVERIFY2(std::abs(Contrast::Ratio(first, second) - expected) < 0.01,
             qPrintable(QString::number(Contrast::Ratio(first, second))));
}

void TestContrast::readableOn_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::newRow("green on light grey") << QColor(50, 200, 50) << QColor(210, 210, 210);
    QTest::newRow("pink on mid grey") << QColor(255, 100, 100) << QColor(150, 150, 150);
    QTest::newRow("grey on dark grey") << QColor(90, 90, 90) << QColor(40, 40, 40);
    QTest::newRow("already readable") << QColor(0, 0, 200) << QColor(210, 210, 210);
}

void TestContrast::readableOn()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    const QColor readable = Contrast::ReadableOn(text, background);
    QVERIFY(Contrast::Ratio(readable, background) >= Contrast::kReadableRatio);
    if (Contrast::Ratio(text, background) >= Contrast::kReadableRatio) {
        QCOMPARE(readable, text);
        return;
    }
    // No further than it takes: a step back towards the colour fails.
    QVERIFY(Contrast::Ratio(readable, background) < Contrast::kReadableRatio + 0.25);
    // The hue stays: the strongest channel of the colour stays strongest.
    const auto strongest = [](const QColor &c) {
        return c.red() >= c.green() && c.red() >= c.blue() ? 0 : c.green() >= c.blue() ? 1 : 2;
    };
    QCOMPARE(strongest(readable), strongest(text));
}

void TestContrast::over()
{
    // Half grey over white paper, as a translucent band prints.
    QCOMPARE(Contrast::Over(QColor(200, 200, 200, 128), QColor(255, 255, 255)), QColor(227, 227, 227));
    QCOMPARE(Contrast::Over(QColor(10, 20, 30), QColor(255, 255, 255)), QColor(10, 20, 30));
    QCOMPARE(Contrast::Over(QColor(10, 20, 30, 0), QColor(1, 2, 3)), QColor(1, 2, 3));
}

QTEST_GUILESS_MAIN(TestContrast)
#include "tst_contrast.moc"
