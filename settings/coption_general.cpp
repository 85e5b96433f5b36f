// The General tab of the settings dialog: automatic steps, unit, date
// format, default folder, description lock, multi-file mode, and the time
// zone with its clock.
#include "settings/coption.h"

#include "ui_coption.h"

#include "core/cmainapp.h"

#include <QDir>

namespace {
// A default folder still at the home folder has not been chosen: dark red.
const char *const kUnchosenPathStyle = "color:rgb(170,0,0);";
constexpr int kLocalTimeIndex = 0;
} // namespace

void COption::StoreCheck(bool AppSettings::*field, const QCheckBox *box)
{
    m_settings.*field = box->isChecked();
    RefreshControls();
}

void COption::on_m_checkBoxGeneralAutoDownloadLogger_clicked()
{
    StoreCheck(&AppSettings::autoDownload, m_ui->m_checkBoxGeneralAutoDownloadLogger);
}

void COption::on_m_checkBoxGeneralAutoSaveLogger_clicked()
{
    StoreCheck(&AppSettings::autoSave, m_ui->m_checkBoxGeneralAutoSaveLogger);
}

void COption::on_m_checkBoxGeneralAutoTxt_clicked()
{
    StoreCheck(&AppSettings::autoTxt, m_ui->m_checkBoxGeneralAutoTxt);
}

void COption::on_m_checkBoxGeneralAutoCsv_clicked()
{
    StoreCheck(&AppSettings::autoCsv, m_ui->m_checkBoxGeneralAutoCsv);
}

void COption::on_m_checkBoxGeneralAutoPDFLogger_clicked()
{
    StoreCheck(&AppSettings::autoPdf, m_ui->m_checkBoxGeneralAutoPDFLogger);
}

void COption::on_m_checkBoxAutoOpenPDF_clicked()
{
    StoreCheck(&AppSettings::autoOpenPdf, m_ui->m_checkBoxAutoOpenPDF);
}

void COption::on_m_checkBoxGeneralLockDescription_clicked()
{
    StoreCheck(&AppSettings::lockDescription, m_ui->m_checkBoxGeneralLockDescription);
}

// The two multi-file boxes are a pair: exactly one is checked after a click.
void COption::on_m_checkBoxMultiLinkSyncDateTime_clicked()
{
    m_settings.multiLinkSyncElapsed = !m_ui->m_checkBoxMultiLinkSyncDateTime->isChecked();
    StoreCheck(&AppSettings::multiLinkSyncDateTime, m_ui->m_checkBoxMultiLinkSyncDateTime);
}

void COption::on_m_checkBoxMultiLinkSyncElapsedTime_clicked()
{
    m_settings.multiLinkSyncDateTime = !m_ui->m_checkBoxMultiLinkSyncElapsedTime->isChecked();
    StoreCheck(&AppSettings::multiLinkSyncElapsed, m_ui->m_checkBoxMultiLinkSyncElapsedTime);
}

void COption::on_m_comboBoxLoggerUnit_currentIndexChanged(int index)
{
    if (m_filling)
        return;
    m_settings.celsius = index == kUnitCelsius ? 1 : 0;
}

void COption::on_m_comboBoxGeneralDateFormat_currentIndexChanged(int index)
{
    if (m_filling)
        return;
    m_settings.dateFormat = index;
    RefreshControls();
}

void COption::on_m_lineEditGeneralDefaultPath_textChanged(const QString &text)
{
    Ui::COption &ui = *m_ui;
    const bool pathSet = !text.isEmpty();
    const bool stepsOn = pathSet && ui.m_checkBoxGeneralAutoDownloadLogger->isChecked();
    ui.m_checkBoxGeneralAutoDownloadLogger->setEnabled(pathSet);
    for (QCheckBox *box : {ui.m_checkBoxGeneralAutoSaveLogger, ui.m_checkBoxGeneralAutoTxt,
                           ui.m_checkBoxGeneralAutoCsv, ui.m_checkBoxGeneralAutoPDFLogger})
        box->setEnabled(stepsOn);
    const QString style = text == QDir::homePath() ? QLatin1String(kUnchosenPathStyle) : QString();
    for (QWidget *widget : {static_cast<QWidget *>(ui.m_labelOptionGeneralPath),
                            static_cast<QWidget *>(ui.m_lineEditGeneralDefaultPath),
                            static_cast<QWidget *>(ui.m_toolButtonGeneralDefaultPath)})
        widget->setStyleSheet(style);
}

void COption::on_m_toolButtonGeneralDefaultPath_clicked()
{
    const QString folder = chooseFolder(m_settings.defaultPath);
    if (folder.isEmpty())
        return;
    m_settings.defaultPath = folder;
    m_ui->m_lineEditGeneralDefaultPath->setText(folder);
    RefreshControls();
}

void COption::FillTimeZones()
{
    m_filling = true;
    m_ui->m_comboBoxGeneralTimeZone->addItems(TimeZoneTexts());
    // A damaged file's index that names no entry selects none.
    if (m_settings.timeZoneIndex != -1)
        m_ui->m_comboBoxGeneralTimeZone->setCurrentIndex(m_settings.timeZoneIndex);
    if (m_settings.timeZoneDaylight != 0)
        m_ui->m_checkBoxGeneralDaylightTime->setChecked(true);
    m_filling = false;
}

void COption::on_m_comboBoxGeneralTimeZone_currentIndexChanged(int index)
{
    if (m_filling || index < 0)
        return;
    m_settings.timeZone = ZoneHours(m_ui->m_comboBoxGeneralTimeZone->itemText(index));
    m_settings.timeZoneIndex = index;
    m_ui->m_checkBoxGeneralDaylightTime->setEnabled(index != kLocalTimeIndex);
}

void COption::on_m_checkBoxGeneralDaylightTime_clicked()
{
    if (m_filling)
        return;
    m_settings.timeZoneDaylight = m_ui->m_checkBoxGeneralDaylightTime->isChecked() ? 1 : 0;
}

void COption::Timer1Sec()
{
    LinkSettings zone;
    zone.timeZone = m_settings.timeZone;
    zone.timeZoneIndex = m_settings.timeZoneIndex;
    zone.timeZoneDaylight = m_settings.timeZoneDaylight;
    const QDateTime now = m_app->clock();
    const std::optional<qint64> offset = LinkHost::ZoneOffsetSeconds(zone);
    // The edit shows wall-clock fields as they are (its time spec is UTC).
    const QDateTime wall = offset ? now.toUTC().addSecs(*offset) : now.toLocalTime();
    m_ui->m_dateTimeEditGeneralCurrentTime->setDateTime(QDateTime(wall.date(), wall.time(), Qt::UTC));
}
