#include "core/rowremoval.h"

#include <QtTest>

class TestRowRemoval : public QObject {
    Q_OBJECT
private slots:
    void rowAfter_data();
    void rowAfter();
    void rowsAfter();
};

void TestRowRemoval::rowAfter_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<int>("after");
    QTest::newRow("before every removed row") << 1 << QList<int>{2, 4} << 1;
    QTest::newRow("between removed rows") << 3 << QList<int>{2, 4} << 2;
    QTest::newRow("after every removed row") << 5 << QList<int>{0, 2, 4} << 2;
    QTest::newRow("removed itself") << 2 << QList<int>{2} << -1;
    QTest::newRow("no row") << -1 << QList<int>{0} << -1;
    QTest::newRow("nothing removed") << 3 << QList<int>{} << 3;
}

void TestRowRemoval::rowAfter()
{
    QFETCH(int, row);
    QFETCH(QList<int>, removed);
    QFETCH(int, after);
    QCOMPARE(RowRemoval::RowAfter(row, removed), after);
}

void TestRowRemoval::rowsAfter()
{
    // Rows that went are dropped, the others keep their order.
    QCOMPARE(RowRemoval::RowsAfter({4, 1, 2, 0}, {1, 3}), (QList<int>{2, 1, 0}));
}

QTEST_GUILESS_MAIN(TestRowRemoval)
#include "tst_rowremoval.moc"
