#pragma once

#include "files/appsettings.h"

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CMainApp;
class QCheckBox;
class QPushButton;
class QTimer;
namespace Ui {
class COption;
}

// The settings dialog. It edits a working copy of the controller's
// settings: View-tab changes are previewed live (the whole copy goes to the
// controller and the views are rebuilt), OK makes the copy live and writes
// "kVox.ini", Cancel (the button, Escape or the title bar) puts the settings
// from before the dialog back. A language change is live and saved at once;
// the file it writes holds the settings from before the dialog, so a
// previewed value that is cancelled never comes back at the next start.
class COption : public QDialog {
    Q_OBJECT
public:
    // Language numbers of the six language boxes (Russian has none).
    static constexpr int kLanguageBoxCount = 6;
    // The clock of the chosen zone is redrawn once a second.
    static constexpr int kClockTickMs = 1000;
    // The line-thickness spin box: pen widths the graph can draw.
    static constexpr int kMaxLineThickness = 99;
    // Items of the unit box.
    static constexpr int kUnitCelsius = 0;
    static constexpr int kUnitFahrenheit = 1;
    // Bits of AppSettings::smtpAttachedFiles that name an attachment.
    static constexpr int kAttachmentBits = 0x1F;

    // `window` is the main window; it is kept, but the dialog is a window of
    // its own.
    COption(CMainApp *app, QWidget *window);
    ~COption() override;

    // What the dialog asks the user; the main window routes them through its
    // prompts. By default the platform's dialogs.
    // A folder, starting at the one given; empty when cancelled.
    std::function<QString(const QString &)> chooseFolder;
    // A colour, starting at the one given; invalid when cancelled.
    std::function<QColor(const QColor &)> chooseColor;
    // A warning ("Warning!\n\n..." text).
    std::function<void(const QString &)> showWarning;

    // The working copy and the copy taken when the dialog was built.
    const AppSettings &Working() const { return m_settings; }
    const AppSettings &Backup() const { return m_backup; }
    // Whether the last write of "kVox.ini" succeeded.
    bool SettingsWritten() const { return m_written; }

    // --- Pure rules ----------------------------------------------------------
    // "%1,%2,%3": red, green and blue in decimal; an invalid colour gives
    // 0,0,0.
    static QString ColorText(const QColor &color);
    // The 92 entries of the time-zone list. The index is what
    // TIME_ZONE_INDEX stores, so the order is part of the file format.
    static const QStringList &TimeZoneTexts();
    // Hours east of Greenwich of a list text: "(GMT  -4:30) Caracas" gives
    // -4.5; a text without a number gives 0.
    static float ZoneHours(const QString &text);
    // The MKT field's text as kJ/mol; none for text that is not a number or
    // lies outside MktEnergy::kMin..kMax.
    static std::optional<double> ParseMktEnergy(const QString &text);
    // The e-mail fields as OK stores them: no port without a server, the
    // automatic mail as 0 or 1, only known attachment bits.
    static AppSettings WithMailFieldsNormalised(AppSettings settings);
    // The graph and histogram appearance the Default buttons give.
    static void SetGraphDefaults(AppSettings &settings);
    static void SetHistogramDefaults(AppSettings &settings);

public slots:
    // OK: refuses a field no setting can hold, with a message, and stays
    // open; otherwise makes the working copy live and writes the file.
    void accept() override;
    // Cancel, Escape and the title bar's close button.
    void reject() override;
    void Timer1Sec();

    // Slots connected by object name through the form.
    // General tab.
    void on_m_checkBoxGeneralAutoDownloadLogger_clicked();
    void on_m_checkBoxGeneralAutoSaveLogger_clicked();
    void on_m_checkBoxGeneralAutoTxt_clicked();
    void on_m_checkBoxGeneralAutoCsv_clicked();
    void on_m_checkBoxGeneralAutoPDFLogger_clicked();
    void on_m_checkBoxAutoOpenPDF_clicked();
    void on_m_checkBoxGeneralLockDescription_clicked();
    void on_m_checkBoxMultiLinkSyncDateTime_clicked();
    void on_m_checkBoxMultiLinkSyncElapsedTime_clicked();
    void on_m_comboBoxLoggerUnit_currentIndexChanged(int index);
    void on_m_comboBoxGeneralDateFormat_currentIndexChanged(int index);
    void on_m_lineEditGeneralDefaultPath_textChanged(const QString &text);
    void on_m_toolButtonGeneralDefaultPath_clicked();
    void on_m_comboBoxGeneralTimeZone_currentIndexChanged(int index);
    void on_m_checkBoxGeneralDaylightTime_clicked();
    // View tab.
    void on_m_pushButtonViewGraphBackground_clicked();
    void on_m_pushButtonViewGraphHighHigh_clicked();
    void on_m_pushButtonViewGraphHigh_clicked();
    void on_m_pushButtonViewGraphNormal_clicked();
    void on_m_pushButtonViewGraphMultiLink_clicked();
    void on_m_pushButtonViewGraphLow_clicked();
    void on_m_pushButtonViewGraphLowLow_clicked();
    void on_m_pushButtonViewGraphLineColor_clicked();
    void on_m_pushButtonViewGraphLineHumColor_clicked();
    void on_m_pushButtonViewGraphLineExtColor_clicked();
    void on_m_pushButtonViewHisBackground_clicked();
    void on_m_pushButtonViewHisBack_clicked();
    void on_m_pushButtonViewHisLineColor_clicked();
    void on_m_spinBoxViewGraphLineThickness_valueChanged(int value);
    void on_m_checkBoxViewGraphShowHGrid_clicked(bool checked);
    void on_m_checkBoxViewGraphShowVGrid_clicked(bool checked);
    void on_m_checkBoxViewGraphShowTime_clicked(bool checked);
    void on_m_checkBoxViewGraphShowThreshold_clicked(bool checked);
    void on_m_checkBoxViewGraphShowFullRange_clicked(bool checked);
    void on_m_checkBoxViewHisShowHGrid_clicked(bool checked);
    void on_m_checkBoxViewHisShowVGrid_clicked(bool checked);
    void on_m_checkBoxViewHisShowFullRange_clicked(bool checked);
    void on_m_pushButtonViewGraphDefault_clicked();
    void on_m_pushButtonViewHisDefault_clicked();
    // Languages and Data tabs.
    void on_m_checkBoxOptionLangEn_clicked();
    void on_m_checkBoxOptionLangFr_clicked();
    void on_m_checkBoxOptionLangSp_clicked();
    void on_m_checkBoxOptionLangIt_clicked();
    void on_m_checkBoxOptionLangGr_clicked();
    void on_m_checkBoxOptionLangPo_clicked();
    void on_m_pushButtonDataTrimReset_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void RefreshControls();
    void RefreshDataTab();
    void Retranslate();
    QString LanguageText(int index) const;
    void ApplyLanguage(int language);
    // A language box: the language is live at once and saved.
    void ChooseLanguage(int language);
    // The live-preview copy of the View tab.
    void ApplyPreview();
    void PickColor(QColor AppSettings::*field);
    void SetSwitch(bool AppSettings::*field, bool checked);
    void StoreCheck(bool AppSettings::*field, const QCheckBox *box);
    void FillTimeZones();
    // Writes "kVox.ini" with the settings given, the current language and
    // first-start flag; a failure is shown.
    bool WriteSettingsFile(const AppSettings &values);

    CMainApp *m_app;
    QWidget *m_mainWindow;
    std::unique_ptr<Ui::COption> m_ui;
    QTimer *m_timer = nullptr;
    AppSettings m_settings;
    AppSettings m_backup;
    int m_languageAtOpen = 0;
    bool m_filling = false;
    bool m_written = false;
    bool m_pagesShown = false;
    QCheckBox *m_languageBoxes[kLanguageBoxCount] = {};
};
