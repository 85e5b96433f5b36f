// The least form of the update checker and the home page view's log.

#include "settings/cupdate.h"
#include "settings/cwebview.h"

#include <QtTest>

class TestAuxiliaryDialogs : public QObject {
    Q_OBJECT

private slots:
    void updateStartCheck();
    void appendLog();
};

void TestAuxiliaryDialogs::updateStartCheck()
{
    CUpdate update(nullptr);
    QCOMPARE(update.State(), CUpdate::kStateIdle);
    update.StartCheck(QStringLiteral("VentraPlus"), QStringLiteral("1.16.59"), QStringLiteral("12/21/2017"));
    QCOMPARE(update.State(), CUpdate::kStateCheck);
    QCOMPARE(update.ProductName(), QStringLiteral("VentraPlus"));
    QCOMPARE(update.Version(), QStringLiteral("1.16.59"));
    QCOMPARE(update.BuildDate(), QStringLiteral("12/21/2017"));
    QVERIFY(!update.isVisible());
}

void TestAuxiliaryDialogs::appendLog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("web.log"));
    CWebView::AppendLog(path, QStringLiteral("Done...\r\n"));
    CWebView::AppendLog(path, QStringLiteral("Done...\r\n"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Done...\r\nDone...\r\n"));

    // A folder that is not there: nothing, and no complaint.
    const QString missing = dir.filePath(QStringLiteral("gone/web.log"));
    CWebView::AppendLog(missing, QStringLiteral("Done...\r\n"));
    QVERIFY(!QFile::exists(missing));
}

QTEST_MAIN(TestAuxiliaryDialogs)
#include "tst_auxiliarydialogs.moc"
