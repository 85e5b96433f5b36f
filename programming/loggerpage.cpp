// The Logger page's display: the whole page, its header and the alarm
// widgets from the record of the current row, the page's texts in the
// current language, and what the page stores into a record.

#include "programming/loggerpage.h"

#include "ui_mainwindow.h"

#include "core/languagetable.h"
#include "files/appsettings.h"
#include "link/displayunit.h"
#include "programming/alarmlevels.h"
#include "programming/chelp.h"
#include "programming/loggerchannels.h"
#include "programming/loggerpagehost.h"
#include "programming/programpanel.h"
#include "programming/wheelguard.h"
#include "useradmin/cuseradmin.h"

#include <cmath>

namespace {

// Texts of the language table the page shows.
constexpr int kTextProgram = 0;
constexpr int kTextHelp = 1;
constexpr int kTextTripLabel = 8;
constexpr int kTextRangeCelsius = 9;
constexpr int kTextRangeFahrenheit = 126;
constexpr int kTextEnable = 17;
constexpr int kTextEnableSensor = 18;
constexpr int kTextConsecutiveDelay = 19;
constexpr int kTextTotalDelay = 20;
constexpr int kTextHumidityTab = 21;
constexpr int kTextExternalTab = 30;
constexpr int kTextMemoryHeader = 190;
constexpr int kTextUserDefined = 131;
constexpr int kMaxTripDays = 150;
// Labels high high to low low: Fahrenheit, Celsius, humidity.
constexpr int kTextLevelsFahrenheit = 13;
constexpr int kTextLevelsCelsius = 26;
constexpr int kTextLevelsHumidity = 22;
// The trip label's text also names the time zone after " /".
constexpr const char *kTripLabelCut = " /";

constexpr const char *kFullBattery = ":/Pictures/FullBattery.png";
constexpr const char *kEmptyBattery = ":/Pictures/EmptyBattery.png";
constexpr const char *kNoComment = "Add Comment...";
constexpr const char *kMemoryPageText = "%1K Rec.";
constexpr const char *kNoMemoryText = ". Rec.";

// The logger of the two-probe model: its internal channel is the left
// probe, its external channel the right one.
constexpr const char *kTwoProbeCode = "ri-2d";
constexpr const char *kLeftProbeTab = "Left Ext.Temp.(NTC)";
constexpr const char *kRightProbeTab = "Right Ext.Temp.(NTC)";
constexpr const char *kProbeTab = "Int/Ext.Temp.(NTC)";
constexpr const char *kDigitalTab = "Int. Temp.(Digital)";

// The typed password as the page shows it: the logger's marker bits and
// the read right are not part of the number.
constexpr qint32 kShownPasswordMask = 0x05FFFFFF;

bool IsTwoProbeModel(const QString &productCode)
{
    return productCode.toLower().trimmed().contains(QLatin1String(kTwoProbeCode));
}

// Texts set from the language table on every unlocked refresh.
struct PageText {
    const char *widget;
    int text;
};
constexpr PageText kPageTexts[] = {
    {"m_groupBoxProgram", kTextProgram},
    {"m_actionProgram", kTextProgram},
    {"m_labelMainPrgPassRW", 2},
    {"m_checkBoxLoggerAllowWrite", 3},
    {"m_labelMainPrgSerial", 4},
    {"m_checkBoxLoggerAllowRead", 5},
    {"m_labelMainPrgProduct", 6},
    {"m_labelMainPrgMemSize", 7},
    {"m_labelMainPrgDescription", 10},
    {"m_groupBoxSettings", 11},
    {"m_labelAlarmConDelay", kTextConsecutiveDelay},
    {"m_labelAlarmConDelayHum", kTextConsecutiveDelay},
    {"m_labelAlarmConDelayExt", kTextConsecutiveDelay},
    {"m_labelAlarmTotDelay", kTextTotalDelay},
    {"m_labelAlarmTotoDelayHim", kTextTotalDelay},
    {"m_labelAlarmTotDelayExt", kTextTotalDelay},
    {"m_labelAlarmHighHighHum", kTextLevelsHumidity},
    {"m_labelAlarmHighHum", kTextLevelsHumidity + 1},
    {"m_labelAlarmLowHum", kTextLevelsHumidity + 2},
    {"m_labelAlarmLowLowHum", kTextLevelsHumidity + 3},
    {"m_labelMainPrgStart", 31},
    {"m_labelMainPrgInterval", 32},
    {"m_labelMainPrgStop", 33},
    {"m_radioButtonPrgStartAt", 34},
    {"m_radioButtonPrgStopAt", 34},
    {"m_radioButtonPrgStartWait", 35},
    {"m_radioButtonPrgStopReading", 36},
    {"m_pushButtonPrgStopAfterMax", 37},
    {"m_labelPrgStopReading", 38},
    {"m_checkBoxLoggerShowAlarm", 39},
    {"m_checkBoxLoggerShowTemp", 40},
    {"m_radioButtonPrgStopButonEnable", 41},
    {"m_radioButtonPrgStopContinue", 42},
    {"m_radioButtonPrgAutoRestartEnable", 43},
    {"m_labelMainList", 44},
    {"m_labelMainPrgDurationOfTrip", 45},
    {"menuFile", 47},
    {"m_actionLoad", 48},
    {"m_actionSave", 49},
    {"m_actionSaveAs", 50},
    {"m_actionCloseSelectedFile", 51},
    {"m_actionCloseAllFiles", 52},
    {"m_actionOptions", 53},
    {"m_actionLoadTemplateProgram", 55},
    {"m_actionSaveProgramTemplate", 56},
    {"m_actionGeneratPdf", 57},
    {"m_actionCheckForUpdate", 58},
    {"m_actionAbout", 59},
    {"m_actionExit", 60},
    {"menuLogger", 63},
    {"m_actionDownload", 64},
    {"m_actionLock", 65},
    {"m_labelMainPrgMemoryProgressBar", 78},
    {"m_actionPrintPrint", 198},
    {"m_actionPrintPreview", 199},
};
// Captions of the main tabs.
constexpr int kTextHomeTab = 62;
constexpr int kTextGraphTab = 74;
constexpr int kTextHistogramTab = 75;
constexpr int kTextTableTab = 76;
constexpr int kTextSummaryTab = 77;

void SetObjectText(QObject *object, const QString &text)
{
    if (auto *action = qobject_cast<QAction *>(object))
        action->setText(text);
    else if (auto *menu = qobject_cast<QMenu *>(object))
        menu->setTitle(text);
    else if (auto *group = qobject_cast<QGroupBox *>(object))
        group->setTitle(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(object))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(object))
        label->setText(text);
}

QString LevelText(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

LoggerPage::LoggerPage(const Ui::MainWindow &form, const Parts &parts, LoggerPageHost &host)
    : m_form(form),
      m_records(parts.records),
      m_flags(parts.flags),
      m_settings(parts.settings),
      m_texts(parts.texts),
      m_users(parts.users),
      m_files(parts.files),
      m_host(host),
      m_help(std::make_unique<CHelp>(parts.texts))
{
    m_help->SetTextEdit(form.m_textBrowserHelp);
    // Shown only while the field is empty: typed text never mixes with it.
    form.m_lineEditComment->setPlaceholderText(QString::fromLatin1(kNoComment));
    for (const CHelp::Field &field : CHelp::Fields()) {
        if (QWidget *widget = form.m_tabLogger->findChild<QWidget *>(QLatin1String(field.widget)))
            m_helpFields.emplace_back(widget, field.topic);
    }
    // The fields that step their value at a turn of the wheel take it only
    // once the user is in them.
    for (QWidget *field : form.m_tabLogger->findChildren<QAbstractSpinBox *>())
        WheelGuard::Install(*field);
    for (QWidget *field : form.m_tabLogger->findChildren<QComboBox *>())
        WheelGuard::Install(*field);
    Connect();
}

LoggerPage::~LoggerPage() = default;

void LoggerPage::Connect()
{
    ConnectAlarms();
    ConnectOptions();
    ConnectPanel();
    const Ui::MainWindow &ui = m_form;
    connect(ui.m_actionSaveProgramTemplate, &QAction::triggered, this, &LoggerPage::SaveTemplate);
    connect(ui.m_actionLoadTemplateProgram, &QAction::triggered, this, &LoggerPage::LoadTemplate);
    connect(ui.m_actionLock, &QAction::triggered, this, &LoggerPage::ToggleLock);
}

void LoggerPage::ShowFieldHelp()
{
    if (!m_settings.showHelp)
        return;
    // Every field is tested: the last one under the mouse decides.
    for (const auto &[widget, topic] : m_helpFields) {
        if (widget->underMouse())
            m_help->ShowHelp(topic);
    }
}

// --- Small services --------------------------------------------------------

void LoggerPage::NoteActivity()
{
    if (m_users.LoggedIn())
        m_users.ResetLogoutCountdown();
}

int LoggerPage::CurrentLoggerRow() const
{
    return m_form.m_tableWidgetLogger->currentRow();
}

void LoggerPage::EnableLoggerTab(bool enabled)
{
    QTabWidget *tabs = m_form.m_tabWidget;
    const int index = tabs->indexOf(m_form.m_tabLogger);
    if (index != -1)
        tabs->setTabEnabled(index, enabled);
}

bool LoggerPage::ShowsCelsius() const
{
    return m_settings.celsius != 0;
}

double LoggerPage::ToDisplayUnit(double celsius) const
{
    return DisplayUnit::ToDisplay(celsius, ShowsCelsius());
}

QString LoggerPage::RangeText(double low, double high) const
{
    return DisplayUnit::RangeText(low, high, ShowsCelsius());
}

bool LoggerPage::EditCurrentRecord(const std::function<void(LoggerRecord &)> &edit)
{
    return EditShownRecord(edit, true);
}

bool LoggerPage::CorrectCurrentRecord(const std::function<void(LoggerRecord &)> &edit)
{
    return EditShownRecord(edit, false);
}

bool LoggerPage::EditShownRecord(const std::function<void(LoggerRecord &)> &edit, bool byUser)
{
    const auto locked = m_records.loggers.Lock();
    LoggerRecord *record = locked.RecordAtRow(CurrentLoggerRow());
    if (!record || record->listId != m_shownListId)
        return false;
    const LoggerConfiguration before = *record;
    edit(*record);
    // What the user changes is the draft the next programming writes: the
    // logger's reads leave it from now on. A field left as it was changes
    // nothing, and the draft follows the reads as before.
    if (byUser && static_cast<const LoggerConfiguration &>(*record) != before)
        record->MarkDraftEdited();
    return true;
}

std::array<LoggerPage::PageChannel, 3> LoggerPage::PageChannels() const
{
    const Ui::MainWindow &ui = m_form;
    return {{
        {{ui.m_checkBoxLoggerAlarmHighHigh, ui.m_checkBoxLoggerAlarmHigh, ui.m_checkBoxLoggerAlarmLow,
          ui.m_checkBoxLoggerAlarmLowLow},
         {ui.m_lineEditLoggerHighHigh, ui.m_lineEditLoggerHigh, ui.m_lineEditLoggerLow, ui.m_lineEditLoggerLowLow},
         ui.m_lineEditLoggerConsecutiveAlarmDelay,
         ui.m_lineEditLoggerTotalAlarmDelay,
         ui.m_checkBoxLoggerAlarmSensorEnableIntTemp,
         ui.m_tabAlarmInt},
        {{ui.m_checkBoxLoggerAlarmHighHighHum, ui.m_checkBoxLoggerAlarmHighHum, ui.m_checkBoxLoggerAlarmLowHum,
          ui.m_checkBoxLoggerAlarmLowLowHum},
         {ui.m_lineEditLoggerHighHighHum, ui.m_lineEditLoggerHighHum, ui.m_lineEditLoggerLowHum,
          ui.m_lineEditLoggerLowLowHum},
         ui.m_lineEditLoggerConsecutiveAlarmDelayHum,
         ui.m_lineEditLoggerTotalAlarmDelayHum,
         ui.m_checkBoxLoggerAlarmSensorEnableIntHum,
         ui.m_tabAlarmIntHum},
        {{ui.m_checkBoxLoggerAlarmHighHighExt, ui.m_checkBoxLoggerAlarmHighExt, ui.m_checkBoxLoggerAlarmLowExt,
          ui.m_checkBoxLoggerAlarmLowLowExt},
         {ui.m_lineEditLoggerHighHighExt, ui.m_lineEditLoggerHighExt, ui.m_lineEditLoggerLowExt,
          ui.m_lineEditLoggerLowLowExt},
         ui.m_lineEditLoggerConsecutiveAlarmDelayExt,
         ui.m_lineEditLoggerTotalAlarmDelayExt,
         ui.m_checkBoxLoggerAlarmSensorEnableExtTemp,
         ui.m_tabAlarmExtNtc},
    }};
}

quint32 LoggerPage::PageChannelFlags() const
{
    const auto &channels = LoggerChannels::All();
    const auto widgets = PageChannels();
    quint32 flags = 0;
    for (size_t c = 0; c < channels.size(); ++c) {
        for (size_t i = 0; i < 4; ++i)
            if (widgets[c].alarms[i]->isChecked())
                flags |= channels[c].alarmBits[i];
        if (widgets[c].enable->isChecked())
            flags |= channels[c].enableBit;
    }
    return flags;
}

void LoggerPage::SetPageEditable(bool editable)
{
    // The password stays open: it is how a protected logger is opened.
    for (QWidget *field : {static_cast<QWidget *>(m_form.m_tabWidgetAlarm),
                           static_cast<QWidget *>(m_form.m_groupBoxProgram),
                           static_cast<QWidget *>(m_form.m_lineEditLoggerDescription)})
        field->setEnabled(editable);
}

// --- ShowLogger -------------------------------------------------------------

void LoggerPage::ForgetShownIdentity()
{
    if (m_flags.m_pageLocked)
        return;
    m_shownListId = 0;
    // Emptied for the next fill, not by the user: the record keeps its
    // description.
    const ScopedFlag filling(m_flags.m_fillingPage);
    m_form.m_lineEditLoggerSerial->clear();
    m_form.m_lineEditLoggerProduct->clear();
    m_form.m_lineEditLoggerDescription->clear();
}

void LoggerPage::ShowRecord()
{
    UpdateSensorWidgets();
    ShowLogger();
    UpdateProgramPanel();
}

void LoggerPage::ShowLogger()
{
    NoteActivity();
    // A locked page keeps its configuration and what was typed into it.
    // Only the header follows the selected logger: the programming takes
    // the serial number and the trips from there, and the logger's own
    // description unless the page holds one.
    if (m_flags.m_pageLocked) {
        ShowLoggerHeader();
        return;
    }

    // Factory widgets: the program never offers them.
    for (QWidget *factory : {static_cast<QWidget *>(m_form.m_labelAdmin),
                             static_cast<QWidget *>(m_form.m_lineEditLoggerMaxTrip),
                             static_cast<QWidget *>(m_form.m_radioButtonHardwareTest),
                             static_cast<QWidget *>(m_form.m_pushButtonFactoryInit),
                             static_cast<QWidget *>(m_form.m_pushButtonLoggerReadTime),
                             static_cast<QWidget *>(m_form.m_pushButtonLoggerSyncTime),
                             static_cast<QWidget *>(m_form.m_pushButtonPrgStartNow)})
        factory->hide();
    m_form.m_lineEditLoggerSerial->setReadOnly(true);
    m_form.m_lineEditLoggerProduct->setReadOnly(true);
    m_form.m_lineEditLoggerRange->setReadOnly(true);

    const ScopedFlag filling(m_flags.m_fillingPage);
    m_form.m_textBrowserHelp->setVisible(m_settings.showHelp);
    const int row = CurrentLoggerRow();
    m_records.currentLogger = row;
    const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(row);
    m_shownListId = record ? record->listId : 0;
    if (!record) {
        m_form.m_labelBattery->setPixmap(QPixmap(QString::fromLatin1(kFullBattery)));
        m_form.m_labelBattery->setEnabled(false);
    } else {
        // A record whose configuration was never read holds no values yet:
        // its fields stay empty rather than show zeros.
        const bool configured = record->memorySize > 0;
        m_form.m_labelFirmwareVersion->setText(record->firmwareText);
        if (m_form.m_lineEditLoggerSerial->text().isEmpty())
            m_form.m_lineEditLoggerSerial->setText(record->serialNumber);
        if (m_form.m_lineEditLoggerProduct->text().isEmpty())
            m_form.m_lineEditLoggerProduct->setText(record->productCode);
        m_form.m_lineEditLoggerMemSize->setText(
            configured ? tr(kMemoryPageText).arg(ProgramPanel::MemoryNumber(record->memorySize, record->rawImageFile))
                       : QString());
        m_form.m_checkBoxLoggerShowAlarm->setVisible(!record->rawImageFile);
        m_form.m_lineEditLoggerNbTrip->setText(configured ? tr("%1").arg(record->tripCount) : QString());
        m_form.m_lineEditLoggerNbTrip->setReadOnly(true);

        ShowPasswordFields(*record);

        m_form.m_lineEditLoggerMaxTrip->setText(tr("%1").arg(record->maxTrips));
        // The description typed is the draft's, so a read leaves it; set
        // only when it differs, so that typing keeps its cursor.
        if (m_form.m_lineEditLoggerDescription->text() != record->description)
            m_form.m_lineEditLoggerDescription->setText(record->description);
        ShowChannelFields(*record);
        // The boxes just shown decide which edits are open.
        EnableAlarmFields();
        m_form.m_lineEditLoggerRange->setText(configured ? RangeText(record->rangeMin, record->rangeMax) : QString());

        m_form.m_checkBoxLoggerShowTemp->setChecked(record->flags & ConfigFlag::kShowTemperature);
        m_form.m_checkBoxLoggerShowTemp->setVisible(!record->rawImageFile && !record->usbModel);
        m_form.m_checkBoxLoggerShowAlarm->setChecked(record->flags & ConfigFlag::kShowAlarms);
        m_form.m_labelBattery->setEnabled(true);
        m_form.m_labelBattery->setPixmap(QPixmap(QString::fromLatin1(
            (record->statusWord & LoggerStatus::kLowBattery) ? kEmptyBattery : kFullBattery)));
        m_form.m_comboBoxPrgDuration->setEnabled(
            !(m_form.m_radioButtonPrgStartAt->isChecked() && m_form.m_radioButtonPrgStopAt->isChecked()));
    }

    bool anyRecord = false;
    {
        const auto locked = m_records.loggers.Lock();
        anyRecord = !locked->isEmpty();
    }
    for (QAction *action : {m_form.m_actionLoadTemplateProgram, m_form.m_actionSaveProgramTemplate,
                            m_form.m_actionChangeStartDateTime})
        action->setEnabled(anyRecord);

    m_form.m_lineEditComment->setText(record ? record->readings.comment : QString());
    ApplyPageTexts(record.get());
}

void LoggerPage::ShowPasswordFields(const LoggerRecord &record)
{
    // The password the draft holds, which Program writes: the one typed for
    // the logger, and the rights ticked with it (while nothing is edited,
    // the logger's own rights).
    const quint32 drafted = record.passwordWord;
    const qint32 shown = qint32(drafted) & kShownPasswordMask;
    m_form.m_lineEditLoggerPassword->setText(shown != 0 ? QString::number(shown) : QString());
    // The USB model has no password.
    for (QWidget *field : {static_cast<QWidget *>(m_form.m_labelMainPrgPassRW),
                           static_cast<QWidget *>(m_form.m_lineEditLoggerPassword)})
        field->setEnabled(!record.usbModel);

    const quint32 word = record.held.passwordWord;
    const bool protectedLogger = (word & PasswordBits::kPasswordMask) != 0;
    const bool typed = (drafted & ~PasswordBits::kRights) != 0;
    const bool known = m_records.PasswordKnown(record);
    if (!m_flags.m_transferRunning) {
        QCheckBox *read = m_form.m_checkBoxLoggerAllowRead;
        QCheckBox *write = m_form.m_checkBoxLoggerAllowWrite;
        // A logger that anybody may write shows no rights to a user who has
        // not typed its password.
        const bool hideRights = !typed && protectedLogger && (word & PasswordBits::kWriteWithout);
        read->setChecked(!hideRights && (drafted & PasswordBits::kReadWithout));
        write->setChecked(!hideRights && (typed || !protectedLogger) && (drafted & PasswordBits::kWriteWithout));
        read->setEnabled(typed && known);
        write->setEnabled(typed && known);
    }

    const bool satisfied = known || record.writeWithoutPassword || (word & PasswordBits::kWriteWithout);
    // A logger without a password opens its tab once its configuration
    // was read (a corrupted one too, for its factory reset); before that its
    // word of 0 says nothing. One whose draft a programming has still to
    // write (the box of its stop says to program it again) opens it too,
    // though its memory holds no configuration.
    if (satisfied
        && (word != 0 || record.ready || record.configReads > 0 || record.draft == LoggerRecord::Draft::Unverified))
        EnableLoggerTab(m_host.SelectedCount() <= 1);
    // A live logger's draft is its configuration once read: until then
    // there is nothing to edit, and its first read would take it whole.
    SetPageEditable(satisfied && !record.AwaitsFirstRead());
}

void LoggerPage::ShowChannelFields(const LoggerRecord &record)
{
    const auto &channels = LoggerChannels::All();
    const auto widgets = PageChannels();
    const bool configured = record.memorySize > 0;
    for (size_t c = 0; c < channels.size(); ++c) {
        const ChannelFields &fields = channels[c];
        const PageChannel &page = widgets[c];
        // A file's readings tell nothing of a channel it did not record.
        const bool blank = !configured
                           || (record.dataPresent
                               && (!fields.Enabled(record) || !fields.Present(record.sensorPresence)));
        for (size_t i = 0; i < 4; ++i) {
            page.alarms[i]->setChecked(record.flags & fields.alarmBits[i]);
            page.levels[i]->setText(blank ? QString() : LevelShown(fields, record.*fields.levels[i]));
        }
        page.consecutiveDelay->setText(blank ? QString() : tr("%1").arg(record.*fields.consecutiveDelay));
        page.totalDelay->setText(blank ? QString() : tr("%1").arg(record.*fields.totalDelay));
    }
}

QString LoggerPage::LevelShown(const ChannelFields &fields, double level) const
{
    const QString text = LevelText(fields.temperature ? ToDisplayUnit(level) : level);
    // A level just below zero rounds to "-0.0"; the internal channel shows
    // it as zero.
    const bool internal = fields.enableBit == ConfigFlag::kIntEnabled;
    return internal && text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

void LoggerPage::ApplyPageTexts(const LoggerRecord *record)
{
    const LanguageTable &texts = m_texts;
    // Menus and actions belong to the window, not to the page.
    const QWidget *window = m_form.m_tabLogger->window();
    for (const PageText &entry : kPageTexts) {
        if (QObject *object = window->findChild<QObject *>(QLatin1String(entry.widget)))
            SetObjectText(object, texts.Text(entry.text));
    }
    QTabWidget *tabs = m_form.m_tabWidget;
    const std::pair<QWidget *, int> captions[] = {
        {m_form.m_tabLogger, kTextProgram},   {m_form.m_tabHome, kTextHomeTab},
        {m_form.m_tabGraph, kTextGraphTab},   {m_form.m_tabHistogram, kTextHistogramTab},
        {m_form.m_tabTable, kTextTableTab},   {m_form.m_tabSummary, kTextSummaryTab},
    };
    for (const auto &[page, text] : captions) {
        const int index = tabs->indexOf(page);
        if (index != -1)
            tabs->setTabText(index, texts.Text(text));
    }
    m_form.m_textBrowserHelp->setHtml(texts.Text(kTextHelp).toHtmlEscaped());

    const QString trip = texts.Text(kTextTripLabel);
    const int cut = trip.indexOf(QLatin1String(kTripLabelCut));
    m_form.m_labelMainPrgTrip->setText(cut == -1 ? trip : trip.left(cut));

    for (const PageChannel &channel : PageChannels()) {
        for (QCheckBox *box : channel.alarms)
            box->setText(texts.Text(kTextEnable));
        channel.enable->setText(texts.Text(kTextEnableSensor));
    }
    QTabWidget *alarms = m_form.m_tabWidgetAlarm;
    alarms->setTabText(alarms->indexOf(m_form.m_tabAlarmIntHum), texts.Text(kTextHumidityTab));
    alarms->setTabText(alarms->indexOf(m_form.m_tabAlarmExtNtc),
                       record && IsTwoProbeModel(record->productCode) ? QString::fromLatin1(kRightProbeTab)
                                                                      : texts.Text(kTextExternalTab));

    const bool celsius = ShowsCelsius();
    m_form.m_labelRange->setText(texts.Text(celsius ? kTextRangeCelsius : kTextRangeFahrenheit));
    const int levelTexts = celsius ? kTextLevelsCelsius : kTextLevelsFahrenheit;
    QLabel *const unitLabels[2][4] = {
        {m_form.m_labelAlarmHighHigh, m_form.m_labelAlarmHigh, m_form.m_labelAlarmLow, m_form.m_labelAlarmLowLow},
        {m_form.m_labelAlarmHighHighExt, m_form.m_labelAlarmHighExt, m_form.m_labelAlarmLowExt,
         m_form.m_labelAlarmLowLowExt},
    };
    for (const auto &labels : unitLabels) {
        for (int i = 0; i < 4; ++i)
            labels[i]->setText(texts.Text(levelTexts + i));
    }
    m_form.m_comboBoxPrgDuration->setItemText(0, texts.Text(kTextUserDefined));
}

void LoggerPage::FillTripDurations()
{
    QComboBox *box = m_form.m_comboBoxPrgDuration;
    box->addItem(m_texts.Text(kTextUserDefined));
    box->addItem(tr("1 Day"));
    for (int days = 2; days <= kMaxTripDays; ++days)
        box->addItem(tr("%1 Days").arg(days));
}

// --- ShowLoggerHeader ---------------------------------------------------------

void LoggerPage::ShowLoggerHeader()
{
    NoteActivity();
    const ScopedFlag filling(m_flags.m_fillingPage);
    const int row = CurrentLoggerRow();
    m_records.currentLogger = row;
    const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(row);
    if (!record) {
        m_form.m_labelFirmwareVersion->clear();
        m_form.m_lineEditLoggerSerial->clear();
        m_form.m_lineEditLoggerProduct->clear();
        m_form.m_lineEditLoggerMemSize->setText(QString::fromLatin1(kNoMemoryText));
        m_form.m_lineEditLoggerMaxTrip->clear();
        m_form.m_lineEditLoggerNbTrip->clear();
        m_form.m_labelBattery->setEnabled(false);
        m_form.m_lineEditLoggerRange->clear();
    } else {
        const bool configured = record->memorySize > 0;
        m_form.m_labelFirmwareVersion->setText(record->firmwareText);
        m_form.m_lineEditLoggerSerial->setText(record->serialNumber);
        m_form.m_lineEditLoggerProduct->setText(record->productCode);
        // A locked page's fields are its own settings, for the logger its
        // header shows. Its description is the one a press writes into that
        // logger: the page's own, or the logger's draft's (as read, or as
        // typed for it); set only when it differs, so that typing keeps its
        // cursor.
        if (m_flags.m_pageLocked) {
            m_shownListId = record->listId;
            const std::optional<StoredPage> page = LockedPage();
            const QString description = page && page->description ? *page->description : record->description;
            if (m_form.m_lineEditLoggerDescription->text() != description)
                m_form.m_lineEditLoggerDescription->setText(description);
        }
        m_form.m_lineEditLoggerMemSize->setText(
            configured ? m_texts.Text(kTextMemoryHeader)
                             .arg(ProgramPanel::MemoryNumber(record->memorySize, record->rawImageFile))
                       : QString());
        m_form.m_lineEditLoggerMaxTrip->setText(tr("%1").arg(record->maxTrips));
        m_form.m_lineEditLoggerNbTrip->setText(configured ? tr("%1").arg(record->tripCount) : QString());
        m_form.m_lineEditLoggerRange->setText(configured ? RangeText(record->rangeMin, record->rangeMax) : QString());
        m_form.m_labelBattery->setEnabled(true);
        m_form.m_labelBattery->setPixmap(QPixmap(QString::fromLatin1(
            (record->statusWord & LoggerStatus::kLowBattery) ? kEmptyBattery : kFullBattery)));
    }
}

// --- UpdateSensorWidgets ------------------------------------------------------

void LoggerPage::UpdateSensorWidgets()
{
    NoteActivity();
    // A locked page holds its configuration and its locked controls.
    if (m_flags.m_pageLocked)
        return;
    const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(CurrentLoggerRow());
    if (!record)
        return;
    const auto &channels = LoggerChannels::All();
    const auto widgets = PageChannels();
    for (size_t c = 0; c < channels.size(); ++c) {
        // A data file's alarms are history: they cannot be changed.
        widgets[c].tab->setEnabled(!record->fromFile && channels[c].Present(record->sensorPresence));
        widgets[c].enable->setChecked(channels[c].Enabled(*record));
    }
    m_form.m_checkBoxLoggerAlarmSensorEnableIntTemp->setEnabled(!record->rawImageFile);

    QTabWidget *alarms = m_form.m_tabWidgetAlarm;
    const int internalTab = alarms->indexOf(m_form.m_tabAlarmInt);
    const quint8 presence = record->sensorPresence;
    if ((presence & (SensorPresence::kInternal | SensorPresence::kDigital)) == SensorPresence::kInternal) {
        if (IsTwoProbeModel(record->productCode)) {
            alarms->setTabText(internalTab, QString::fromLatin1(kLeftProbeTab));
            alarms->setTabText(alarms->indexOf(m_form.m_tabAlarmExtNtc), QString::fromLatin1(kRightProbeTab));
        } else {
            alarms->setTabText(internalTab, QString::fromLatin1(kProbeTab));
        }
    }
    if (presence & SensorPresence::kDigital)
        alarms->setTabText(internalTab, QString::fromLatin1(kDigitalTab));

    // The boxes are read from the page: a caller that changed one calls
    // this to bring the edits in line.
    for (const PageChannel &page : widgets) {
        if (!page.enable->isChecked()) {
            for (QCheckBox *box : page.alarms)
                box->setChecked(false);
        }
    }
    EnableAlarmFields();
}

void LoggerPage::EnableAlarmFields()
{
    for (const PageChannel &page : PageChannels()) {
        const bool on = page.enable->isChecked();
        bool anyAlarm = false;
        for (size_t i = 0; i < 4; ++i) {
            page.alarms[i]->setEnabled(on);
            page.levels[i]->setEnabled(on && page.alarms[i]->isChecked());
            anyAlarm = anyAlarm || page.alarms[i]->isChecked();
        }
        page.consecutiveDelay->setEnabled(on && anyAlarm);
        page.totalDelay->setEnabled(on && anyAlarm);
    }
}

// --- Page to record -------------------------------------------------------------

std::optional<StoredPage> LoggerPage::LockedPage() const
{
    if (!m_flags.m_pageLocked || !m_lockedPage)
        return std::nullopt;
    StoredPage page = *m_lockedPage;
    // Without the description lock each logger keeps its own description.
    if (!m_settings.lockDescription)
        page.description.reset();
    return page;
}

void LoggerPage::ForgetLockedPassword()
{
    if (m_lockedPage)
        m_lockedPage->passwordWord = 0;
    ShowLockedPassword();
}

void LoggerPage::ShowLockedPassword()
{
    const quint32 word = m_lockedPage ? m_lockedPage->passwordWord : 0;
    const qint32 shown = qint32(word) & kShownPasswordMask;
    const ScopedFlag filling(m_flags.m_fillingPage);
    m_form.m_lineEditLoggerPassword->setText(shown != 0 ? QString::number(shown) : QString());
    // The rights go with a password typed on the page, whichever logger its
    // header shows.
    const bool typed = (word & ~PasswordBits::kRights) != 0;
    QCheckBox *read = m_form.m_checkBoxLoggerAllowRead;
    QCheckBox *write = m_form.m_checkBoxLoggerAllowWrite;
    read->setChecked(typed && (word & PasswordBits::kReadWithout));
    write->setChecked(typed && (word & PasswordBits::kWriteWithout));
    read->setEnabled(typed);
    write->setEnabled(typed);
}

void LoggerPage::TakeLockedPage()
{
    m_lockedPage.reset();
    if (const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(CurrentLoggerRow()))
        m_lockedPage = StoredPage::Of(*record);
}

QString LoggerPage::CommitPendingEdits()
{
    StartWaitFinished();
    const QString correction = CorrectAlarmLevels();
    ShowLogger();
    return correction;
}

PageChoices LoggerPage::ReadProgramChoices() const
{
    const Ui::MainWindow &ui = m_form;
    PageChoices read;
    const QTime interval = ui.m_dateTimeEditPrgInterval->time();
    read.intervalSeconds = interval.hour() * 3600 + interval.minute() * 60 + interval.second();
    read.startAt = ui.m_dateTimeEditPrgStartAt->dateTime();
    read.stopAt = ui.m_dateTimeEditPrgStopAt->dateTime();
    read.startWait = ui.m_dateTimeEditPrgStartWait->dateTime();
    read.stopAfterReadings = ui.m_lineEditPrgStopReading->text().toUInt();
    const std::pair<const QAbstractButton *, quint32> choices[] = {
        {ui.m_radioButtonPrgStartAt, ConfigFlag::kStartAtTime},
        {ui.m_radioButtonPrgStopAt, ConfigFlag::kStopAtTime},
        {ui.m_radioButtonPrgStartWait, ConfigFlag::kStartAfterDelay},
        {ui.m_radioButtonPrgStopReading, ConfigFlag::kStopAfterReadings},
        {ui.m_radioButtonPrgStopContinue, ConfigFlag::kContinueWhenFull},
        {ui.m_radioButtonPrgStopButonEnable, ConfigFlag::kStopByButton},
        {ui.m_radioButtonPrgAutoRestartEnable, ConfigFlag::kAutoRestart},
        {ui.m_checkBoxLoggerShowTemp, ConfigFlag::kShowTemperature},
        {ui.m_checkBoxLoggerShowAlarm, ConfigFlag::kShowAlarms},
    };
    read.decided = PageChoices::kChoiceFlags;
    for (const auto &[button, bit] : choices) {
        if (button->isChecked())
            read.on |= bit;
    }
    return read;
}
