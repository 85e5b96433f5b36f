#include "files/appsettings.h"

#include <QtTest>

// The values the settings hold before any settings file is read.
class TestAppSettings : public QObject {
    Q_OBJECT

private slots:
    void startValues_data();
    void startValues();
    void unsetColours_data();
    void unsetColours();
    void adminStartValues();
};

void TestAppSettings::startValues_data()
{
    QTest::addColumn<QVariant>("actual");
    QTest::addColumn<QVariant>("expected");

    const AppSettings s;
    auto row = [](const char *name, const QVariant &actual, const QVariant &expected) {
        QTest::newRow(name) << actual << expected;
    };
    row("graphThresholdMultiLink", s.graphThresholdMultiLink, QColor(80, 80, 128));
    row("graphLineHumColor", s.graphLineHumColor, QColor(0, 255, 0));
    row("graphLineExtColor", s.graphLineExtColor, QColor(255, 255, 0));
    row("graphLineThickness", s.graphLineThickness, 3);
    row("graphShowHGrid", s.graphShowHGrid, true);
    row("graphShowVGrid", s.graphShowVGrid, true);
    row("graphShowTime", s.graphShowTime, true);
    row("graphShowThresholdLine", s.graphShowThresholdLine, false);
    row("graphShowFullRange", s.graphShowFullRange, true);
    row("histogramShowHGrid", s.histogramShowHGrid, true);
    row("histogramShowVGrid", s.histogramShowVGrid, false);
    row("histogramShowFullRange", s.histogramShowFullRange, true);
    row("defaultPath", s.defaultPath, QString());
    row("showHelp", s.showHelp, true);
    row("autoDownload", s.autoDownload, true);
    row("autoSave", s.autoSave, true);
    row("autoTxt", s.autoTxt, false);
    row("autoCsv", s.autoCsv, false);
    row("autoPdf", s.autoPdf, false);
    row("autoOpenPdf", s.autoOpenPdf, false);
    row("celsius", s.celsius, 1);
    row("multiLinkSyncDateTime", s.multiLinkSyncDateTime, true);
    row("multiLinkSyncElapsed", s.multiLinkSyncElapsed, false);
    row("mktActivationEnergy", s.mktActivationEnergy, 83.144);
    row("timeZone", s.timeZone, 0.0f);
    row("timeZoneIndex", s.timeZoneIndex, 0);
    row("timeZoneDaylight", s.timeZoneDaylight, 0);
    row("dateFormat", s.dateFormat, 0);
    row("smtpServerAddress", s.smtpServerAddress, QString());
    row("smtpUserName", s.smtpUserName, QString());
    row("smtpPassword", s.smtpPassword, QString());
    row("smtpSenderName", s.smtpSenderName, QString());
    row("smtpSenderEmail", s.smtpSenderEmail, QString());
    row("smtpRecipientName", s.smtpRecipientName, QString());
    row("smtpRecipientEmail", s.smtpRecipientEmail, QString());
    row("smtpSubject", s.smtpSubject, QString());
    row("smtpServerAuto", s.smtpServerAuto, 0);
    row("smtpServerPort", s.smtpServerPort, 465);
    row("smtpAttachedFiles", s.smtpAttachedFiles, 0);
    row("lockDescription", s.lockDescription, false);
    row("graphZoomMode", s.graphZoomMode, true);
    row("graphTrimMode", s.graphTrimMode, false);
}

void TestAppSettings::startValues()
{
    QFETCH(QVariant, actual);
    QFETCH(QVariant, expected);
    QCOMPARE(actual.userType(), expected.userType());
    QCOMPARE(actual, expected);
}

void TestAppSettings::unsetColours_data()
{
    QTest::addColumn<QColor>("colour");

    const AppSettings s;
    QTest::newRow("graphBackground") << s.graphBackground;
    QTest::newRow("graphThresholdHH") << s.graphThresholdHH;
    QTest::newRow("graphThresholdH") << s.graphThresholdH;
    QTest::newRow("graphThresholdNormal") << s.graphThresholdNormal;
    QTest::newRow("graphThresholdL") << s.graphThresholdL;
    QTest::newRow("graphThresholdLL") << s.graphThresholdLL;
    QTest::newRow("graphLineColor") << s.graphLineColor;
    QTest::newRow("histogramBackground") << s.histogramBackground;
    QTest::newRow("histogramBack") << s.histogramBack;
    QTest::newRow("histogramLineColor") << s.histogramLineColor;
}

void TestAppSettings::unsetColours()
{
    QFETCH(QColor, colour);
    QVERIFY(!colour.isValid());
}

void TestAppSettings::adminStartValues()
{
    const AdminSettings admin;
    QVERIFY(admin.serial.isEmpty());
    QVERIFY(admin.productionCode.isEmpty());
    QCOMPARE(admin.maxTrip, 9999);
    QVERIFY(admin.prodPath.isEmpty());
    QVERIFY(admin.prodUser.isEmpty());
    QVERIFY(admin.prodCustomer.isEmpty());
    QVERIFY(admin.prodOrder.isEmpty());
}

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
