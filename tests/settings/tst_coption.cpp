// The settings dialog on a controller whose settings files lie in a
// temporary folder: the zone list, the working copy with OK and Cancel, the
// language switch, the General tab's rules and the View tab's preview.

#include "settings/coption.h"

#include "core/controllerfixture.h"
#include "core/languagetable.h"
#include "link/linkhost.h"

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QSpinBox>
#include <QLabel>
#include <QTabWidget>

namespace {

const QString kIni = QStringLiteral("kVox.ini");

// A controller in a folder whose "kVox.ini" was written by the program
// itself after a first start, and a dialog on it whose questions are
// answered from lists.
struct DialogFixture {
    ControllerFolder folder;
    std::unique_ptr<CMainApp> app;
    std::unique_ptr<COption> dialog;
    QList<QColor> colours;   // answers of the colour dialog; cancelled after
    QStringList warnings;

    explicit DialogFixture(const QByteArray &settings = "FIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH=/data\r\n")
    {
        folder.WriteFile(kIni, "[SETTINGS]\r\n" + settings);
        app = std::make_unique<CMainApp>(nullptr, nullptr, folder.Options());
        // Rewritten once by the program, so the file is in its own form.
        app->WriteSettings();
        Open();
    }
    void Open()
    {
        dialog = std::make_unique<COption>(app.get(), nullptr);
        dialog->chooseColor = [this](const QColor &) {
            return colours.isEmpty() ? QColor() : colours.takeFirst();
        };
        dialog->showWarning = [this](const QString &text) { warnings << text; };
        dialog->chooseFolder = [](const QString &) { return QString(); };
    }
    template <typename T> T *Find(const char *name) const
    {
        T *widget = dialog->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    void Click(const char *name) const { Find<QAbstractButton>(name)->click(); }
    QByteArray File() const { return folder.ReadFile(kIni); }
};

} // namespace

class TestCOption : public QObject {
    Q_OBJECT

private slots:
    void zoneTable_data();
    void zoneTable();
    void zoneHours_data();
    void zoneHours();
    void cancelLeavesFileAsItWas_data();
    void cancelLeavesFileAsItWas();
    void cancelAfterLanguageKeepsOldViewValues();
    void okStoresEveryFieldForTheNextStart();
    void okRefusesMktEnergy_data();
    void okRefusesMktEnergy();
    void okWriteFailureIsReported();
    void mailFieldsOnOk_data();
    void mailFieldsOnOk();
    void languageRetranslates();
    void autoStepRules();
    void typedFieldsSurviveRefresh();
    void viewColourReachesViews();
    void defaultButtons();
    void newUserLookIsTheDefaultButtonsLook();
    void thicknessStoresOnlyUserChanges();
    void zoneClock_data();
    void zoneClock();
    void dataTabShowsTrim_data();
    void dataTabShowsTrim();
    void pagesShowWholeTextsAtOneWidth_data();
    void pagesShowWholeTextsAtOneWidth();
};

void TestCOption::zoneTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("hours");
    QTest::newRow("local") << 0 << "Local Time Zone" << 0.0f;
    QTest::newRow("first zone") << 1 << "(GMT -12:00) International Date Line West" << -12.0f;
    QTest::newRow("one-digit west") << 4 << "(GMT  -9:00) Alaska" << -9.0f;
    QTest::newRow("half hour west") << 17 << "(GMT  -4:30) Caracas" << -4.5f;
    QTest::newRow("newfoundland") << 23 << "(GMT  -3:30) Newfoundland" << -3.5f;
    QTest::newRow("zero") << 32 << "(GMT  00:00) Casablanca" << 0.0f;
    QTest::newRow("utc") << 33 << "(GMT  00:00) Coordinate Universal Time" << 0.0f;
    QTest::newRow("one east") << 36 << "(GMT  +1:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna" << 1.0f;
    QTest::newRow("india") << 64 << "(GMT  +5:30) Chennai, Kolkata, Mumbai, New Delhi" << 5.5f;
    QTest::newRow("nepal") << 66 << "(GMT  +5:45) Kathmandu" << 5.75f;
    QTest::newRow("two-digit east") << 82 << "(GMT +10:00) Brisbane" << 10.0f;
    QTest::newRow("last") << 91 << QString::fromUtf8("(GMT +13:00) Nuku\u00e1lofa") << 13.0f;
}

void TestCOption::zoneTable()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(float, hours);
    const QStringList &zones = COption::TimeZoneTexts();
    QCOMPARE(zones.size(), 92);
    QCOMPARE(zones.at(index), text);
    QCOMPARE(COption::ZoneHours(zones.at(index)), hours);
    // Offsets never go backwards along the list: a moved entry would show.
    for (int i = 2; i < zones.size(); ++i)
        QVERIFY2(COption::ZoneHours(zones.at(i - 1)) <= COption::ZoneHours(zones.at(i)), qPrintable(zones.at(i)));
}

void TestCOption::zoneHours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("hours");
    QTest::newRow("quarter") << "(GMT +3:15) X" << 3.25f;
    QTest::newRow("no closing bracket") << "(GMT -2:00" << -2.0f;
    QTest::newRow("other minutes") << "(GMT +1:20) X" << 1.2f;
    QTest::newRow("bracket in names") << "(GMT +2:00) A (B)" << 2.0f;
    QTest::newRow("no number") << "Local Time Zone" << 0.0f;
    QTest::newRow("empty") << "" << 0.0f;
}

void TestCOption::zoneHours()
{
    QFETCH(QString, text);
    QFETCH(float, hours);
    QCOMPARE(COption::ZoneHours(text), hours);
}

void TestCOption::cancelLeavesFileAsItWas_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("title bar") << "close";
}

void TestCOption::cancelLeavesFileAsItWas()
{
    QFETCH(QString, how);
    DialogFixture f;
    const QByteArray before = f.File();
    const AppSettings live = f.app->settings;

    f.Click("m_checkBoxGeneralAutoDownloadLogger");
    f.Find<QComboBox>("m_comboBoxLoggerUnit")->setCurrentIndex(COption::kUnitFahrenheit);
    f.colours << QColor(1, 2, 3);
    f.Click("m_pushButtonViewGraphBackground"); // previewed live
    QCOMPARE(f.app->settings.graphBackground, QColor(1, 2, 3));
    QCOMPARE(f.app->settings.celsius, 0);
    f.app->window->m_rebuildViews = false;

    if (how == QLatin1String("button")) {
        f.Find<QDialogButtonBox>("m_buttonBox")->button(QDialogButtonBox::Cancel)->click();
    } else if (how == QLatin1String("escape")) {
        QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
    } else {
        f.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
        f.dialog->close();
    }

    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(f.File(), before);
    QCOMPARE(f.app->settings.graphBackground, live.graphBackground);
    QCOMPARE(f.app->settings.celsius, live.celsius);
    QCOMPARE(f.app->settings.autoDownload, live.autoDownload);
    QVERIFY(f.app->window->m_rebuildViews.load());
    QVERIFY(f.warnings.isEmpty());
}

void TestCOption::cancelAfterLanguageKeepsOldViewValues()
{
    DialogFixture f;
    const QByteArray before = f.File();
    const QColor lineBefore = f.app->settings.graphLineColor;
    f.colours << QColor(10, 20, 30);
    f.Click("m_pushButtonViewGraphLineColor");
    f.Click("m_checkBoxOptionLangFr");
    // The language is saved at once, without the previewed colour.
    QVERIFY(f.File().contains("\nLANGUAGE=1\r"));
    QVERIFY(!f.File().contains("GRAPH_LINE_COLOR=10=20=30"));
    f.dialog->reject();

    QByteArray expected = before;
    expected.replace("\nLANGUAGE=0\r", "\nLANGUAGE=1\r");
    QCOMPARE(f.File(), expected);
    QCOMPARE(f.app->languageTable->language, int(LanguageTable::French));
    QCOMPARE(f.app->languageTable->firstStart, 0);
    QCOMPARE(f.app->settings.graphLineColor, lineBefore);
}

void TestCOption::okStoresEveryFieldForTheNextStart()
{
    DialogFixture f;
    f.Click("m_checkBoxGeneralShowHelp");
    f.Click("m_checkBoxGeneralAutoTxt");
    f.Click("m_checkBoxGeneralAutoCsv");
    f.Click("m_checkBoxGeneralAutoPDFLogger");
    f.Click("m_checkBoxGeneralLockDescription");
    f.Click("m_checkBoxMultiLinkSyncElapsedTime");
    f.Find<QComboBox>("m_comboBoxLoggerUnit")->setCurrentIndex(COption::kUnitFahrenheit);
    f.Find<QComboBox>("m_comboBoxGeneralDateFormat")->setCurrentIndex(1);
    f.Find<QComboBox>("m_comboBoxGeneralTimeZone")->setCurrentIndex(64);
    f.Click("m_checkBoxGeneralDaylightTime");
    f.Find<QLineEdit>("m_lineEditOptionGeneralMkt")->setText(QStringLiteral("90.5"));
    f.Find<QLineEdit>("m_lineEditGeneralDefaultPath")->setText(QStringLiteral("/loggers/trips"));
    f.colours << QColor(200, 0, 0) << QColor(0, 0, 255);
    f.Click("m_pushButtonViewGraphBackground");
    f.Click("m_pushButtonViewHisLineColor");
    f.Find<QSpinBox>("m_spinBoxViewGraphLineThickness")->setValue(7);
    f.Click("m_checkBoxViewGraphShowThreshold");
    f.Click("m_checkBoxViewHisShowVGrid");
    f.Find<QDialogButtonBox>("m_buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QVERIFY(f.dialog->SettingsWritten());
    f.dialog.reset();
    f.app.reset();

    CMainApp next(nullptr, nullptr, f.folder.Options());
    const AppSettings &s = next.settings;
    QCOMPARE(s.showHelp, false);
    QCOMPARE(s.autoTxt, true);
    QCOMPARE(s.autoCsv, true);
    QCOMPARE(s.autoPdf, true);
    QCOMPARE(s.lockDescription, true);
    QCOMPARE(s.multiLinkSyncElapsed, true);
    QCOMPARE(s.multiLinkSyncDateTime, false);
    QCOMPARE(s.celsius, 0);
    QCOMPARE(s.dateFormat, 1);
    QCOMPARE(s.timeZoneIndex, 64);
    QCOMPARE(s.timeZone, 5.5f);
    QCOMPARE(s.timeZoneDaylight, 1);
    QCOMPARE(s.mktActivationEnergy, 90.5);
    QCOMPARE(s.defaultPath, QStringLiteral("/loggers/trips"));
    QCOMPARE(s.graphBackground, QColor(200, 0, 0));
    QCOMPARE(s.histogramLineColor, QColor(0, 0, 255));
    QCOMPARE(s.graphLineThickness, 7);
    QCOMPARE(s.graphShowThresholdLine, true);
    QCOMPARE(s.histogramShowVGrid, true);
    QCOMPARE(next.languageTable->firstStart, 0);
}

void TestCOption::okRefusesMktEnergy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("stored");
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("zero") << "0" << false << 0.0;
    QTest::newRow("negative") << "-83.144" << false << 0.0;
    // Under 1 J/mol the MKT computation has no energy left.
    QTest::newRow("under 1 J/mol") << "0.0004" << false << 0.0;
    QTest::newRow("1 J/mol") << "0.001" << true << 0.001;
    QTest::newRow("not finite") << "inf" << false << 0.0;
    QTest::newRow("too large for J/mol") << "1e7" << false << 0.0;
    QTest::newRow("comma") << "83,144" << false << 0.0;
    QTest::newRow("usual") << "83.144" << true << 83.144;
    QTest::newRow("blanks around") << " 60 " << true << 60.0;
}

void TestCOption::okRefusesMktEnergy()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(double, stored);
    DialogFixture f;
    const QByteArray before = f.File();
    f.Find<QLineEdit>("m_lineEditOptionGeneralMkt")->setText(text);
    f.dialog->accept();

    if (taken) {
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(f.app->settings.mktActivationEnergy, stored);
        QVERIFY(f.warnings.isEmpty());
        return;
    }
    // Refused with a message; the dialog stays open and nothing is stored.
    QCOMPARE(f.dialog->result(), 0);
    QCOMPARE(f.warnings.size(), 1);
    QVERIFY(f.warnings.first().startsWith(QStringLiteral("Warning!\n\n")));
    QCOMPARE(f.app->settings.mktActivationEnergy, 83.144);
    QCOMPARE(f.app->languageTable->firstStart, 0);
    QCOMPARE(f.File(), before);
}

void TestCOption::okWriteFailureIsReported()
{
    DialogFixture f;
    // A folder in the place of the file: it cannot be replaced.
    QFile::remove(f.folder.Path(kIni));
    QVERIFY(QDir(f.folder.dir.path()).mkdir(kIni));
    f.Find<QLineEdit>("m_lineEditGeneralDefaultPath")->setText(QStringLiteral("/new"));
    f.dialog->accept();
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QVERIFY(!f.dialog->SettingsWritten());
    QCOMPARE(f.warnings.size(), 1);
    QVERIFY(f.warnings.first().startsWith(QStringLiteral("Warning!\n\n")));
    QVERIFY(f.warnings.first().contains(f.app->SettingsPath()));
    // The settings hold for this run.
    QCOMPARE(f.app->settings.defaultPath, QStringLiteral("/new"));

    f.warnings.clear();
    f.Open();
    f.Click("m_checkBoxOptionLangGr");
    QCOMPARE(f.warnings.size(), 1);
}

void TestCOption::mailFieldsOnOk_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("automatic");
    QTest::addColumn<int>("attached");
    QTest::addColumn<int>("portStored");
    QTest::addColumn<int>("automaticStored");
    QTest::addColumn<int>("attachedStored");
    QTest::newRow("no server: no port") << "" << 465 << 0 << 0x1F << 0 << 0 << 0x1F;
    QTest::newRow("server keeps its port") << "smtp.example.com" << 587 << 1 << 0x09 << 587 << 1 << 0x09;
    QTest::newRow("automatic as 0 or 1") << "smtp.example.com" << 465 << 7 << 0 << 465 << 1 << 0;
    QTest::newRow("unknown attachment bits") << "smtp.example.com" << 465 << 0 << 0x3F1 << 465 << 0 << 0x11;
}

void TestCOption::mailFieldsOnOk()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(int, automatic);
    QFETCH(int, attached);
    AppSettings settings;
    settings.smtpServerAddress = address;
    settings.smtpServerPort = port;
    settings.smtpServerAuto = automatic;
    settings.smtpAttachedFiles = attached;
    const AppSettings stored = COption::WithMailFieldsNormalised(settings);
    QTEST(stored.smtpServerPort, "portStored");
    QTEST(stored.smtpServerAuto, "automaticStored");
    QTEST(stored.smtpAttachedFiles, "attachedStored");
    QCOMPARE(stored.smtpServerAddress, address);
}

void TestCOption::languageRetranslates()
{
    DialogFixture f;
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Options... VentraPlus 1.16.59"));
    QVERIFY(f.Find<QCheckBox>("m_checkBoxOptionLangEn")->isChecked());

    f.Click("m_checkBoxOptionLangFr");
    const LanguageTable &table = *f.app->languageTable;
    QCOMPARE(f.dialog->windowTitle(),
             QStringLiteral("%1... VentraPlus 1.16.59").arg(table.TextIn(LanguageTable::French, 53)));
    QVERIFY(table.TextIn(LanguageTable::French, 88) != table.TextIn(LanguageTable::English, 88));
    QCOMPARE(f.Find<QCheckBox>("m_checkBoxGeneralAutoDownloadLogger")->text(),
             table.TextIn(LanguageTable::French, 88));
    QCOMPARE(f.Find<QDialogButtonBox>("m_buttonBox")->button(QDialogButtonBox::Cancel)->text(),
             table.TextIn(LanguageTable::French, 206));
    QStringList checked;
    for (QCheckBox *box : f.Find<QWidget>("m_groupBoxOptionLanguage")->findChildren<QCheckBox *>()) {
        if (box->isChecked())
            checked << box->objectName();
    }
    QCOMPARE(checked, QStringList{QStringLiteral("m_checkBoxOptionLangFr")});

    // A click on the checked box keeps it checked and saves again.
    QFile::remove(f.folder.Path(kIni));
    f.Click("m_checkBoxOptionLangFr");
    QVERIFY(f.Find<QCheckBox>("m_checkBoxOptionLangFr")->isChecked());
    QVERIFY(f.File().contains("\nLANGUAGE=1\r"));
}

void TestCOption::autoStepRules()
{
    DialogFixture f("FIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH=/data\r\nGENERAL_AUTO_GENERATE_TXT_LOGGER=1\r\n"
                    "GENERAL_AUTO_GENERATE_CSV_LOGGER=1\r\nGENERAL_AUTO_GENERATE_PDF_LOGGER=1\r\n"
                    "GENERAL_AUTO_OPEN_PDF_LOGGER=1\r\n");
    auto *download = f.Find<QCheckBox>("m_checkBoxGeneralAutoDownloadLogger");
    auto *txt = f.Find<QCheckBox>("m_checkBoxGeneralAutoTxt");
    auto *save = f.Find<QCheckBox>("m_checkBoxGeneralAutoSaveLogger");
    QVERIFY(download->isChecked() && download->isEnabled() && txt->isEnabled());

    download->click();
    const AppSettings &w = f.dialog->Working();
    QVERIFY(!w.autoDownload && !w.autoSave && !w.autoPdf && !w.autoOpenPdf);
    QVERIFY(w.autoTxt && w.autoCsv);
    QVERIFY(txt->isChecked() && !txt->isEnabled() && !save->isEnabled());

    download->click();
    QVERIFY(txt->isEnabled() && txt->isChecked() && !save->isChecked());

    // Without a folder nothing automatic can be chosen.
    f.Find<QLineEdit>("m_lineEditGeneralDefaultPath")->clear();
    QVERIFY(!download->isEnabled() && !txt->isEnabled());

    // The multi-file boxes are a pair.
    auto *byDate = f.Find<QCheckBox>("m_checkBoxMultiLinkSyncDateTime");
    auto *elapsed = f.Find<QCheckBox>("m_checkBoxMultiLinkSyncElapsedTime");
    QVERIFY(byDate->isChecked() && !elapsed->isChecked());
    byDate->click();
    QVERIFY(!byDate->isChecked() && elapsed->isChecked());
    QVERIFY(!w.multiLinkSyncDateTime && w.multiLinkSyncElapsed);
}

void TestCOption::typedFieldsSurviveRefresh()
{
    DialogFixture f;
    f.Find<QLineEdit>("m_lineEditGeneralDefaultPath")->setText(QStringLiteral("/typed"));
    f.Find<QLineEdit>("m_lineEditOptionGeneralMkt")->setText(QStringLiteral("71.2"));
    f.Click("m_checkBoxGeneralShowHelp");
    // Any stored change refreshes every control.
    f.Click("m_checkBoxGeneralLockDescription");
    f.Find<QComboBox>("m_comboBoxGeneralDateFormat")->setCurrentIndex(1);
    QCOMPARE(f.Find<QLineEdit>("m_lineEditGeneralDefaultPath")->text(), QStringLiteral("/typed"));
    QCOMPARE(f.Find<QLineEdit>("m_lineEditOptionGeneralMkt")->text(), QStringLiteral("71.2"));
    QVERIFY(!f.Find<QCheckBox>("m_checkBoxGeneralShowHelp")->isChecked());
    // They are taken at OK, not before.
    QCOMPARE(f.app->settings.defaultPath, QStringLiteral("/data"));
}

void TestCOption::viewColourReachesViews()
{
    DialogFixture f;
    auto *button = f.Find<QPushButton>("m_pushButtonViewGraphHighHigh");
    f.app->window->m_rebuildViews = false;

    // A cancelled colour dialog changes nothing and asks for no rebuild.
    f.Click("m_pushButtonViewGraphHighHigh");
    QVERIFY(!f.app->window->m_rebuildViews.load());
    QCOMPARE(button->styleSheet(), QStringLiteral("background-color: rgb(200,0,0);"));

    // A General-tab change made before goes live with the preview.
    f.Find<QComboBox>("m_comboBoxLoggerUnit")->setCurrentIndex(COption::kUnitFahrenheit);
    QCOMPARE(f.app->settings.celsius, 1);
    f.colours << QColor(200, 10, 20, 128);
    f.Click("m_pushButtonViewGraphHighHigh");
    QCOMPARE(f.app->settings.graphThresholdHH, QColor(200, 10, 20));
    QCOMPARE(f.app->settings.celsius, 0);
    QVERIFY(f.app->window->m_rebuildViews.load());
    QCOMPARE(button->styleSheet(), QStringLiteral("background-color: rgb(200,10,20);"));
    // Only that field changed.
    QCOMPARE(f.app->settings.graphThresholdH, QColor(255, 100, 100));

    f.app->window->m_rebuildViews = false;
    f.Click("m_checkBoxViewGraphShowVGrid");
    QCOMPARE(f.app->settings.graphShowVGrid, false);
    QVERIFY(f.app->window->m_rebuildViews.load());
}

void TestCOption::defaultButtons()
{
    DialogFixture f("FIRST_INIT_LANGUAGE=0\r\nHISTOGRAM_LINE_COLOR=1=2=3\r\nGRAPH_LINE_COLOR=4=5=6\r\n");
    f.Click("m_pushButtonViewGraphDefault");
    AppSettings expected = f.app->settings;
    QCOMPARE(f.app->settings.graphThresholdHH, QColor(200, 0, 0));
    QCOMPARE(f.app->settings.graphLineColor, QColor(0, 0, 0));
    QCOMPARE(f.app->settings.histogramLineColor, QColor(1, 2, 3));
    QVERIFY(f.Find<QCheckBox>("m_checkBoxMultiLinkSyncElapsedTime")->isChecked());
    QVERIFY(!f.Find<QCheckBox>("m_checkBoxMultiLinkSyncDateTime")->isChecked());

    f.Click("m_pushButtonViewHisDefault");
    QCOMPARE(f.app->settings.histogramLineColor, QColor(0, 0, 255));
    QCOMPARE(f.app->settings.histogramBack, QColor(160, 160, 164));
    QCOMPARE(f.app->settings.graphLineColor, expected.graphLineColor);
    QCOMPARE(f.app->settings.multiLinkSyncElapsed, expected.multiLinkSyncElapsed);
}

void TestCOption::newUserLookIsTheDefaultButtonsLook()
{
    // No colour saved yet: the controller's colours are the ones the two
    // Default buttons give, so pressing them changes no colour.
    DialogFixture f("FIRST_INIT_LANGUAGE=0\r\n");
    const AppSettings before = f.app->settings;
    f.Click("m_pushButtonViewGraphDefault");
    f.Click("m_pushButtonViewHisDefault");
    const AppSettings &after = f.app->settings;
    for (QColor AppSettings::*field :
         {&AppSettings::graphBackground, &AppSettings::graphThresholdHH, &AppSettings::graphThresholdH,
          &AppSettings::graphThresholdNormal, &AppSettings::graphThresholdMultiLink, &AppSettings::graphThresholdL,
          &AppSettings::graphThresholdLL, &AppSettings::graphLineColor, &AppSettings::graphLineHumColor,
          &AppSettings::graphLineExtColor, &AppSettings::histogramBackground, &AppSettings::histogramBack,
          &AppSettings::histogramLineColor}) {
        QVERIFY((before.*field).isValid());
        QCOMPARE(before.*field, after.*field);
    }
    QCOMPARE(before.graphLineThickness, after.graphLineThickness);
    QCOMPARE(before.histogramShowHGrid, after.histogramShowHGrid);
}

void TestCOption::thicknessStoresOnlyUserChanges()
{
    DialogFixture f("FIRST_INIT_LANGUAGE=0\r\nGRAPH_LINE_TICKNESS=5\r\n");
    auto *spin = f.Find<QSpinBox>("m_spinBoxViewGraphLineThickness");
    QCOMPARE(spin->value(), 5);
    f.app->window->m_rebuildViews = false;
    // Refreshes set the spin box without storing or previewing anything.
    f.Click("m_checkBoxGeneralLockDescription");
    QVERIFY(!f.app->window->m_rebuildViews.load());

    spin->setValue(0);
    QCOMPARE(f.app->settings.graphLineThickness, 0);
    spin->setValue(150); // beyond the field: held at its top
    QCOMPARE(f.app->settings.graphLineThickness, COption::kMaxLineThickness);
}

void TestCOption::zoneClock_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("daylight");
    QTest::addColumn<QString>("shown");
    // 2026-03-04 10:00:00 UTC.
    QTest::newRow("India with daylight") << 64 << true << "04/03/2026 16:30:00";
    QTest::newRow("India") << 64 << false << "04/03/2026 15:30:00";
    QTest::newRow("Caracas") << 17 << false << "04/03/2026 05:30:00";
    QTest::newRow("local ignores daylight") << 0 << true << "local";
}

void TestCOption::zoneClock()
{
    QFETCH(int, index);
    QFETCH(bool, daylight);
    QFETCH(QString, shown);
    DialogFixture f(QByteArray("FIRST_INIT_LANGUAGE=0\r\nTIME_ZONE_DAYLIGHT=") + (daylight ? "1" : "0") + "\r\n");
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC);
    f.app->clock = [now] { return now; };
    f.Find<QComboBox>("m_comboBoxGeneralTimeZone")->setCurrentIndex(index);
    QCOMPARE(f.Find<QCheckBox>("m_checkBoxGeneralDaylightTime")->isEnabled(), index != 0);
    f.dialog->Timer1Sec();
    if (shown == QLatin1String("local"))
        shown = now.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    QCOMPARE(f.Find<QDateTimeEdit>("m_dateTimeEditGeneralCurrentTime")->text(), shown);
}

void TestCOption::dataTabShowsTrim_data()
{
    QTest::addColumn<bool>("applied");
    QTest::newRow("cursors placed") << false;
    // The view then starts at the first cursor; the bounds stay where the
    // cursors are.
    QTest::newRow("trim applied") << true;
}

void TestCOption::dataTabShowsTrim()
{
    QFETCH(bool, applied);
    DialogFixture f;
    const QDateTime start(QDate(2026, 1, 2), QTime(8, 0));
    {
        const auto locked = f.app->loggers.Lock();
        LoggerRecord record;
        record.readings.viewStart = start;
        record.readings.intervalSeconds = 60;
        record.readings.recorded.channelCount = 1;
        record.readings.viewWords = 1000;
        record.readings.cursor1 = 100;
        record.readings.cursor2 = 400;
        if (applied) {
            LinkHost::ApplyTrimWindow(record.readings);
            QVERIFY(record.readings.viewStored);
            QCOMPARE(record.readings.viewStart, start.addSecs(6000));
        }
        (*locked) << record;
    }
    f.app->currentLogger = 0;
    f.Open();
    auto *from = f.Find<QDateTimeEdit>("m_dateTimeEditGraphTrimStart");
    auto *to = f.Find<QDateTimeEdit>("m_dateTimeEditGraphTrimStop");
    QVERIFY(from->isEnabled() && f.Find<QPushButton>("m_pushButtonDataTrimReset")->isEnabled());
    QCOMPARE(from->dateTime(), start.addSecs(6000));
    QCOMPARE(to->dateTime(), start.addSecs(24000));

    f.Click("m_pushButtonDataTrimReset");
    const auto locked = f.app->loggers.Lock();
    QCOMPARE(locked->at(0).readings.cursor1, 0);
    QCOMPARE(locked->at(0).readings.cursor2, 0);
}

void TestCOption::pagesShowWholeTextsAtOneWidth_data()
{
    QTest::addColumn<QByteArray>("settings");
    // A first start opens on the Languages page, a later one on General.
    QTest::newRow("first start") << QByteArray("FIRST_INIT_LANGUAGE=1\r\n");
    QTest::newRow("later start") << QByteArray("FIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH=/data\r\n");
    for (const auto &[name, language] : {std::pair{"French", int(LanguageTable::French)},
                                         std::pair{"German", int(LanguageTable::German)}})
        QTest::newRow(name) << "FIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH=/data\r\nLANGUAGE="
                                   + QByteArray::number(language) + "\r\n";
}

void TestCOption::pagesShowWholeTextsAtOneWidth()
{
    QFETCH(QByteArray, settings);
    DialogFixture f(settings);
    f.dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
    const int width = f.dialog->width();
    auto *tabs = f.Find<QTabWidget>("m_tabWidgetOption");
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        // What a switch of pages asks of the layout is done before a paint.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.dialog->width(), width);
        for (QWidget *text : tabs->widget(page)->findChildren<QWidget *>()) {
            if (!text->isVisible() || !(qobject_cast<QLabel *>(text) || qobject_cast<QAbstractButton *>(text)))
                continue;
            QVERIFY2(text->width() >= text->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 on %2: %3 < %4")
                                    .arg(text->objectName(), tabs->tabText(page))
                                    .arg(text->width())
                                    .arg(text->sizeHint().width())));
        }
    }
}

QTEST_MAIN(TestCOption)
#include "tst_coption.moc"
