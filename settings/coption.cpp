#include "settings/coption.h"

#include "ui_coption.h"

#include "core/cmainapp.h"
#include "core/languagetable.h"
#include "link/readingclock.h"
#include "settings/settingspictures.h"
#include "views/valueboxes.h"

#include "productversion.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Language numbers of the boxes, in the order of the form.
constexpr int kLanguageOfBox[COption::kLanguageBoxCount] = {
    LanguageTable::English, LanguageTable::French, LanguageTable::Spanish,
    LanguageTable::Italian, LanguageTable::German, LanguageTable::Portuguese};

// Language table texts of the captions.
constexpr int kTextOptions = 53;
constexpr int kTextLanguage = 66;
constexpr int kTextGraph = 74;
constexpr int kTextHistogram = 75;
constexpr int kTextOk = 79;
constexpr int kTextGeneral = 86;
constexpr int kTextView = 97;
constexpr int kTextBackground = 98;
constexpr int kTextHorizontalGrid = 109;
constexpr int kTextVerticalGrid = 110;
constexpr int kTextFullRange = 113;
constexpr int kTextDefault = 114;
constexpr int kTextCancel = 206;

constexpr int kDateFormatMonthFirst = 1;
const char *const kDayFirstDisplay = "dd/MM/yyyy HH:mm:ss";
const char *const kMonthFirstDisplay = "MM/dd/yyyy HH:mm:ss";
constexpr int kMktDecimals = 3;

} // namespace

COption::COption(CMainApp *app, QWidget *window)
    : QDialog(nullptr), m_app(app), m_mainWindow(window), m_ui(std::make_unique<Ui::COption>())
{
    InitSettingsPictures();
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_languageBoxes[0] = m_ui->m_checkBoxOptionLangEn;
    m_languageBoxes[1] = m_ui->m_checkBoxOptionLangFr;
    m_languageBoxes[2] = m_ui->m_checkBoxOptionLangSp;
    m_languageBoxes[3] = m_ui->m_checkBoxOptionLangIt;
    m_languageBoxes[4] = m_ui->m_checkBoxOptionLangGr;
    m_languageBoxes[5] = m_ui->m_checkBoxOptionLangPo;
    // The spin box is the field's only check: no width outside it is taken.
    m_ui->m_spinBoxViewGraphLineThickness->setRange(0, kMaxLineThickness);
    // The clock shows the chosen zone's wall clock as it is, not converted.
    m_ui->m_dateTimeEditGeneralCurrentTime->setTimeSpec(Qt::UTC);

    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(
            this, tr("%1 Default Path").arg(QString::fromLatin1(ProductVersion::kProductName)), start,
            QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    };
    chooseColor = [this](const QColor &initial) { return QColorDialog::getColor(initial, this); };
    showWarning = [this](const QString &text) {
        QMessageBox::warning(this, windowTitle(), text);
    };

    m_settings = m_app->settings;
    m_backup = m_app->settings;
    m_languageAtOpen = m_app->languageTable->language;
    m_ui->m_tabWidgetOption->setCurrentWidget(m_ui->m_tabGeneral);

    m_filling = true;
    m_ui->m_comboBoxGeneralDateFormat->addItem(QStringLiteral("dd/mm/yyyy"));
    m_ui->m_comboBoxGeneralDateFormat->addItem(QStringLiteral("mm/dd/yyyy"));
    m_filling = false;
    // The fields OK takes as typed are shown once: a refresh after another
    // change must not throw away what was typed meanwhile.
    m_ui->m_checkBoxGeneralShowHelp->setChecked(m_settings.showHelp);
    m_ui->m_lineEditGeneralDefaultPath->setText(m_settings.defaultPath);
    m_ui->m_lineEditOptionGeneralMkt->setText(QString::number(m_settings.mktActivationEnergy, 'f', kMktDecimals));

    RefreshControls();
    ApplyLanguage(m_app->languageTable->language);
    ValueBoxes::FitBoxes(*this);

    if (m_app->languageTable->firstStart) {
        m_ui->m_tabWidgetOption->setCurrentWidget(m_ui->m_tabLanguages);
    } else if (m_settings.defaultPath.isEmpty()) {
        m_settings.defaultPath = QDir::homePath();
        m_ui->m_lineEditGeneralDefaultPath->setText(m_settings.defaultPath);
        m_ui->m_tabWidgetOption->setCurrentWidget(m_ui->m_tabGeneral);
    }

    FillTimeZones();

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &COption::Timer1Sec);
    m_timer->start(kClockTickMs);
    Retranslate();
}

COption::~COption() = default;

void COption::showEvent(QShowEvent *event)
{
    // A page's widgets count in the dialog's size only once the page has
    // been shown: the dialog would widen when the user first turns to a
    // larger page. Each page is shown once before the dialog appears, so it
    // opens at the width of the largest and keeps it.
    if (!m_pagesShown) {
        m_pagesShown = true;
        QTabWidget *tabs = m_ui->m_tabWidgetOption;
        QWidget *current = tabs->currentWidget();
        for (int page = 0; page < tabs->count(); ++page)
            tabs->setCurrentIndex(page);
        tabs->setCurrentWidget(current);
        layout()->activate();
    }
    QDialog::showEvent(event);
}

QString COption::ColorText(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("0,0,0");
    return QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString COption::LanguageText(int index) const
{
    return m_app->languageTable->Text(index);
}

void COption::RefreshControls()
{
    m_filling = true;
    Ui::COption &ui = *m_ui;

    const std::pair<QPushButton *, QColor AppSettings::*> colourButtons[] = {
        {ui.m_pushButtonViewGraphBackground, &AppSettings::graphBackground},
        {ui.m_pushButtonViewGraphHighHigh, &AppSettings::graphThresholdHH},
        {ui.m_pushButtonViewGraphHigh, &AppSettings::graphThresholdH},
        {ui.m_pushButtonViewGraphNormal, &AppSettings::graphThresholdNormal},
        {ui.m_pushButtonViewGraphMultiLink, &AppSettings::graphThresholdMultiLink},
        {ui.m_pushButtonViewGraphLow, &AppSettings::graphThresholdL},
        {ui.m_pushButtonViewGraphLowLow, &AppSettings::graphThresholdLL},
        {ui.m_pushButtonViewGraphLineColor, &AppSettings::graphLineColor},
        {ui.m_pushButtonViewGraphLineHumColor, &AppSettings::graphLineHumColor},
        {ui.m_pushButtonViewGraphLineExtColor, &AppSettings::graphLineExtColor},
        {ui.m_pushButtonViewHisBackground, &AppSettings::histogramBackground},
        {ui.m_pushButtonViewHisBack, &AppSettings::histogramBack},
        {ui.m_pushButtonViewHisLineColor, &AppSettings::histogramLineColor},
    };
    for (const auto &[button, field] : colourButtons)
        button->setStyleSheet(QStringLiteral("background-color: rgb(%1);").arg(ColorText(m_settings.*field)));
    ui.m_spinBoxViewGraphLineThickness->setValue(m_settings.graphLineThickness);
    const std::pair<QCheckBox *, bool AppSettings::*> switches[] = {
        {ui.m_checkBoxViewGraphShowHGrid, &AppSettings::graphShowHGrid},
        {ui.m_checkBoxViewGraphShowVGrid, &AppSettings::graphShowVGrid},
        {ui.m_checkBoxViewGraphShowTime, &AppSettings::graphShowTime},
        {ui.m_checkBoxViewGraphShowThreshold, &AppSettings::graphShowThresholdLine},
        {ui.m_checkBoxViewGraphShowFullRange, &AppSettings::graphShowFullRange},
        {ui.m_checkBoxViewHisShowHGrid, &AppSettings::histogramShowHGrid},
        {ui.m_checkBoxViewHisShowVGrid, &AppSettings::histogramShowVGrid},
        {ui.m_checkBoxViewHisShowFullRange, &AppSettings::histogramShowFullRange},
    };
    for (const auto &[box, field] : switches)
        box->setChecked(m_settings.*field);

    // The automatic steps that need a download are off without one; TXT and
    // CSV keep their values.
    if (!m_settings.autoDownload) {
        m_settings.autoSave = false;
        m_settings.autoPdf = false;
        m_settings.autoOpenPdf = false;
    }
    const std::pair<QCheckBox *, bool AppSettings::*> steps[] = {
        {ui.m_checkBoxGeneralAutoDownloadLogger, &AppSettings::autoDownload},
        {ui.m_checkBoxGeneralAutoSaveLogger, &AppSettings::autoSave},
        {ui.m_checkBoxGeneralAutoTxt, &AppSettings::autoTxt},
        {ui.m_checkBoxGeneralAutoCsv, &AppSettings::autoCsv},
        {ui.m_checkBoxGeneralAutoPDFLogger, &AppSettings::autoPdf},
        {ui.m_checkBoxAutoOpenPDF, &AppSettings::autoOpenPdf},
        {ui.m_checkBoxGeneralLockDescription, &AppSettings::lockDescription},
        {ui.m_checkBoxMultiLinkSyncDateTime, &AppSettings::multiLinkSyncDateTime},
        {ui.m_checkBoxMultiLinkSyncElapsedTime, &AppSettings::multiLinkSyncElapsed},
    };
    for (const auto &[box, field] : steps)
        box->setChecked(m_settings.*field);
    on_m_lineEditGeneralDefaultPath_textChanged(ui.m_lineEditGeneralDefaultPath->text());
    const bool pathSet = !ui.m_lineEditGeneralDefaultPath->text().isEmpty();
    ui.m_checkBoxAutoOpenPDF->setEnabled(pathSet && ui.m_checkBoxGeneralAutoPDFLogger->isChecked()
                                         && m_app->PdfViewerFound());

    ui.m_comboBoxLoggerUnit->setCurrentIndex(m_settings.celsius != 0 ? kUnitCelsius : kUnitFahrenheit);
    ui.m_comboBoxLoggerUnit->setEnabled(!m_app->window->m_pageLocked.load());
    const bool monthFirst = m_settings.dateFormat != 0;
    ui.m_comboBoxGeneralDateFormat->setCurrentIndex(monthFirst ? kDateFormatMonthFirst : 0);
    ui.m_dateTimeEditGeneralCurrentTime->setDisplayFormat(
        QLatin1String(monthFirst ? kMonthFirstDisplay : kDayFirstDisplay));
    ui.m_checkBoxGeneralDaylightTime->setEnabled(m_settings.timeZoneIndex != 0);
    RefreshDataTab();
    m_filling = false;
}

void COption::RefreshDataTab()
{
    const auto locked = m_app->loggers.Lock();
    const LoggerRecord::Readings *readings = locked.ReadingsAtRow(m_app->currentLogger.load());
    if (readings == nullptr)
        return;
    const bool trimmed = readings->cursor1 != 0 || readings->cursor2 != 0;
    for (QWidget *control : {static_cast<QWidget *>(m_ui->m_dateTimeEditGraphTrimStart),
                             static_cast<QWidget *>(m_ui->m_dateTimeEditGraphTrimStop),
                             static_cast<QWidget *>(m_ui->m_pushButtonDataTrimReset)})
        control->setEnabled(trimmed);
    if (!trimmed)
        return;
    // The cursors count readings from the start of the whole recording;
    // once the trim is applied the view starts at the first cursor.
    const ReadingClock clock(readings->viewStored ? readings->untrimmedStart : readings->viewStart,
                             readings->intervalSeconds);
    m_ui->m_dateTimeEditGraphTrimStart->setDateTime(clock.At(readings->cursor1));
    m_ui->m_dateTimeEditGraphTrimStop->setDateTime(clock.At(readings->cursor2));
}

void COption::Retranslate()
{
    Ui::COption &ui = *m_ui;
    setWindowTitle(QStringLiteral("%1... %2 %3")
                       .arg(LanguageText(kTextOptions), QString::fromLatin1(ProductVersion::kProductName),
                            QString::fromLatin1(ProductVersion::kVersion)));
    QTabWidget *tabs = ui.m_tabWidgetOption;
    tabs->setTabText(tabs->indexOf(ui.m_tabGeneral), LanguageText(kTextGeneral));
    tabs->setTabText(tabs->indexOf(ui.m_tabView), LanguageText(kTextView));
    tabs->setTabText(tabs->indexOf(ui.m_tabLanguages), LanguageText(kTextLanguage));
    ui.m_groupBoxOptionGeneral->setTitle(LanguageText(kTextGeneral));
    ui.m_groupBoxOptionViewGraph->setTitle(LanguageText(kTextGraph));
    ui.m_groupBoxOptionViewHistogram->setTitle(LanguageText(kTextHistogram));
    ui.m_groupBoxOptionLanguage->setTitle(LanguageText(kTextLanguage));

    const std::pair<QAbstractButton *, int> buttons[] = {
        {ui.m_checkBoxGeneralShowHelp, 87},
        {ui.m_checkBoxGeneralAutoDownloadLogger, 88},
        {ui.m_checkBoxGeneralAutoSaveLogger, 89},
        {ui.m_checkBoxGeneralAutoTxt, 191},
        {ui.m_checkBoxGeneralAutoCsv, 200},
        {ui.m_checkBoxGeneralAutoPDFLogger, 90},
        {ui.m_checkBoxAutoOpenPDF, 91},
        {ui.m_checkBoxGeneralDaylightTime, 204},
        {ui.m_checkBoxMultiLinkSyncDateTime, 93},
        {ui.m_checkBoxMultiLinkSyncElapsedTime, 94},
        {ui.m_checkBoxViewGraphShowHGrid, kTextHorizontalGrid},
        {ui.m_checkBoxViewHisShowHGrid, kTextHorizontalGrid},
        {ui.m_checkBoxViewGraphShowVGrid, kTextVerticalGrid},
        {ui.m_checkBoxViewHisShowVGrid, kTextVerticalGrid},
        {ui.m_checkBoxViewGraphShowTime, 111},
        {ui.m_checkBoxViewGraphShowThreshold, 112},
        {ui.m_checkBoxViewGraphShowFullRange, kTextFullRange},
        {ui.m_checkBoxViewHisShowFullRange, kTextFullRange},
        {ui.m_pushButtonViewGraphDefault, kTextDefault},
        {ui.m_pushButtonViewHisDefault, kTextDefault},
        {ui.m_checkBoxOptionLangEn, 67},
        {ui.m_checkBoxOptionLangFr, 68},
        {ui.m_checkBoxOptionLangSp, 71},
        {ui.m_checkBoxOptionLangIt, 70},
        {ui.m_checkBoxOptionLangGr, 72},
        {ui.m_checkBoxOptionLangPo, 73},
        {ui.m_buttonBox->button(QDialogButtonBox::Ok), kTextOk},
        {ui.m_buttonBox->button(QDialogButtonBox::Cancel), kTextCancel},
    };
    for (const auto &[button, text] : buttons)
        button->setText(LanguageText(text));

    const std::pair<QLabel *, int> labels[] = {
        {ui.m_labelOptionGeneralUnit, 92},
        {ui.m_labelOptionGeneralMktEnergy, 201},
        {ui.m_labelOptionGeneralTimeAtSelTimeZone, 202},
        {ui.m_labelOptionGeneralTimeZone, 203},
        {ui.m_labelOptionGeneralPath, 205},
        {ui.m_labelOptionViewBackground, kTextBackground},
        {ui.m_labelOptionViewHisBackground, kTextBackground},
        {ui.m_labelOptionViewHH, 99},
        {ui.m_labelOptionViewH, 100},
        {ui.m_labelOptionViewNormal, 101},
        {ui.m_labelOptionViewMultiLink, 102},
        {ui.m_labelOptionViewL, 103},
        {ui.m_labelOptionViewLL, 104},
        {ui.m_labelOptionViewLineIntTemp, 105},
        {ui.m_labelOptionViewLineIntHum, 106},
        {ui.m_labelOptionViewLineExtTemp, 107},
        {ui.m_labelOptionViewLineThick, 108},
        {ui.m_labelOptionViewHisBack, 115},
        {ui.m_labelOptionViewHisLis, 116},
    };
    for (const auto &[label, text] : labels)
        label->setText(LanguageText(text));
}

void COption::ApplyLanguage(int language)
{
    m_app->languageTable->language = language;
    for (int box = 0; box < kLanguageBoxCount; ++box)
        m_languageBoxes[box]->setChecked(kLanguageOfBox[box] == language);
    Retranslate();
    RefreshControls();
}

void COption::ChooseLanguage(int language)
{
    ApplyLanguage(language);
    // The file takes the language now, beside the settings from before the
    // dialog: values only previewed so far are not saved by it.
    WriteSettingsFile(m_backup);
}

void COption::on_m_checkBoxOptionLangEn_clicked() { ChooseLanguage(kLanguageOfBox[0]); }
void COption::on_m_checkBoxOptionLangFr_clicked() { ChooseLanguage(kLanguageOfBox[1]); }
void COption::on_m_checkBoxOptionLangSp_clicked() { ChooseLanguage(kLanguageOfBox[2]); }
void COption::on_m_checkBoxOptionLangIt_clicked() { ChooseLanguage(kLanguageOfBox[3]); }
void COption::on_m_checkBoxOptionLangGr_clicked() { ChooseLanguage(kLanguageOfBox[4]); }
void COption::on_m_checkBoxOptionLangPo_clicked() { ChooseLanguage(kLanguageOfBox[5]); }

void COption::on_m_pushButtonDataTrimReset_clicked()
{
    m_app->ResetTrim();
}

bool COption::WriteSettingsFile(const AppSettings &values)
{
    m_written = m_app->WriteSettings(values);
    if (!m_written)
        showWarning(tr("Warning!\n\nThe settings could not be written to %1.").arg(m_app->SettingsPath()));
    return m_written;
}

std::optional<double> COption::ParseMktEnergy(const QString &text)
{
    // A point and no thousands separators: "83,144" is no 83144.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(text.trimmed(), &ok);
    if (!ok || !(value >= MktEnergy::kMin) || !(value <= MktEnergy::kMax))
        return std::nullopt;
    return value;
}

AppSettings COption::WithMailFieldsNormalised(AppSettings settings)
{
    if (settings.smtpServerAddress.isEmpty())
        settings.smtpServerPort = 0;
    settings.smtpServerAuto = settings.smtpServerAuto != 0 ? 1 : 0;
    settings.smtpAttachedFiles &= kAttachmentBits;
    return settings;
}

void COption::accept()
{
    const std::optional<double> energy = ParseMktEnergy(m_ui->m_lineEditOptionGeneralMkt->text());
    if (!energy) {
        m_ui->m_tabWidgetOption->setCurrentWidget(m_ui->m_tabGeneral);
        m_ui->m_lineEditOptionGeneralMkt->setFocus();
        showWarning(tr("Warning!\n\nThe MKT activation energy must be a number from %1 to %2 kJ/mol.")
                        .arg(MktEnergy::kMin, 0, 'f', kMktDecimals)
                        .arg(MktEnergy::kMax, 0, 'f', 0));
        return;
    }
    m_settings.showHelp = m_ui->m_checkBoxGeneralShowHelp->isChecked();
    m_settings.defaultPath = QDir::fromNativeSeparators(m_ui->m_lineEditGeneralDefaultPath->text().trimmed());
    m_settings.mktActivationEnergy = *energy;
    m_settings = WithMailFieldsNormalised(m_settings);

    m_app->settings = m_settings;
    m_app->SettingsChanged();
    m_app->languageTable->firstStart = 0;
    WriteSettingsFile(m_settings);
    m_app->window->m_rebuildViews.store(true);
    QDialog::accept();
}

void COption::reject()
{
    m_app->settings = m_backup;
    m_app->SettingsChanged();
    m_app->window->m_rebuildViews.store(true);
    // A language chosen in the dialog stays; the file holds it with the
    // settings from before the dialog.
    if (m_app->languageTable->language != m_languageAtOpen)
        WriteSettingsFile(m_backup);
    QDialog::reject();
}

void COption::ApplyPreview()
{
    RefreshControls();
    m_app->settings = m_settings;
    m_app->SettingsChanged();
    m_app->window->m_rebuildViews.store(true);
}
