// The View tab of the settings dialog: the graph's and the histogram's
// colours, line thickness and switches, previewed live in the views.
#include "settings/coption.h"

#include "ui_coption.h"

void COption::PickColor(QColor AppSettings::*field)
{
    const QColor chosen = chooseColor(m_settings.*field);
    // A cancelled colour dialog changes nothing and rebuilds nothing.
    if (!chosen.isValid())
        return;
    m_settings.*field = QColor(chosen.red(), chosen.green(), chosen.blue());
    ApplyPreview();
}

void COption::SetSwitch(bool AppSettings::*field, bool checked)
{
    m_settings.*field = checked;
    ApplyPreview();
}

void COption::on_m_pushButtonViewGraphBackground_clicked() { PickColor(&AppSettings::graphBackground); }
void COption::on_m_pushButtonViewGraphHighHigh_clicked() { PickColor(&AppSettings::graphThresholdHH); }
void COption::on_m_pushButtonViewGraphHigh_clicked() { PickColor(&AppSettings::graphThresholdH); }
void COption::on_m_pushButtonViewGraphNormal_clicked() { PickColor(&AppSettings::graphThresholdNormal); }
void COption::on_m_pushButtonViewGraphMultiLink_clicked() { PickColor(&AppSettings::graphThresholdMultiLink); }
void COption::on_m_pushButtonViewGraphLow_clicked() { PickColor(&AppSettings::graphThresholdL); }
void COption::on_m_pushButtonViewGraphLowLow_clicked() { PickColor(&AppSettings::graphThresholdLL); }
void COption::on_m_pushButtonViewGraphLineColor_clicked() { PickColor(&AppSettings::graphLineColor); }
void COption::on_m_pushButtonViewGraphLineHumColor_clicked() { PickColor(&AppSettings::graphLineHumColor); }
void COption::on_m_pushButtonViewGraphLineExtColor_clicked() { PickColor(&AppSettings::graphLineExtColor); }
void COption::on_m_pushButtonViewHisBackground_clicked() { PickColor(&AppSettings::histogramBackground); }
void COption::on_m_pushButtonViewHisBack_clicked() { PickColor(&AppSettings::histogramBack); }
void COption::on_m_pushButtonViewHisLineColor_clicked() { PickColor(&AppSettings::histogramLineColor); }

void COption::on_m_spinBoxViewGraphLineThickness_valueChanged(int value)
{
    // The refresh sets the spin box too; only the user's change is stored.
    if (m_filling)
        return;
    m_settings.graphLineThickness = value;
    ApplyPreview();
}

void COption::on_m_checkBoxViewGraphShowHGrid_clicked(bool checked) { SetSwitch(&AppSettings::graphShowHGrid, checked); }
void COption::on_m_checkBoxViewGraphShowVGrid_clicked(bool checked) { SetSwitch(&AppSettings::graphShowVGrid, checked); }
void COption::on_m_checkBoxViewGraphShowTime_clicked(bool checked) { SetSwitch(&AppSettings::graphShowTime, checked); }
void COption::on_m_checkBoxViewGraphShowThreshold_clicked(bool checked)
{
    SetSwitch(&AppSettings::graphShowThresholdLine, checked);
}
void COption::on_m_checkBoxViewGraphShowFullRange_clicked(bool checked)
{
    SetSwitch(&AppSettings::graphShowFullRange, checked);
}
void COption::on_m_checkBoxViewHisShowHGrid_clicked(bool checked) { SetSwitch(&AppSettings::histogramShowHGrid, checked); }
void COption::on_m_checkBoxViewHisShowVGrid_clicked(bool checked) { SetSwitch(&AppSettings::histogramShowVGrid, checked); }
void COption::on_m_checkBoxViewHisShowFullRange_clicked(bool checked)
{
    SetSwitch(&AppSettings::histogramShowFullRange, checked);
}

void COption::SetGraphDefaults(AppSettings &settings)
{
    DefaultLook::Graph(settings);
    // Several files are compared over elapsed time.
    settings.multiLinkSyncDateTime = false;
    settings.multiLinkSyncElapsed = true;
}

void COption::SetHistogramDefaults(AppSettings &settings)
{
    DefaultLook::Histogram(settings);
}

void COption::on_m_pushButtonViewGraphDefault_clicked()
{
    SetGraphDefaults(m_settings);
    ApplyPreview();
}

void COption::on_m_pushButtonViewHisDefault_clicked()
{
    SetHistogramDefaults(m_settings);
    ApplyPreview();
}
