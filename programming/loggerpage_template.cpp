// Program templates and the page lock of the Logger tab: the page saved as
// a template file, a template applied to the selected logger, and the lock
// that keeps one configuration on the page for a series of loggers.

#include "programming/loggerpage.h"

#include "ui_mainwindow.h"

#include "core/languagetable.h"
#include "core/heldrecord.h"
#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "link/ccomm.h"
#include "mainwindow/producttitle.h"
#include "programming/loggerpagehost.h"
#include "programming/alarmlevels.h"
#include "programming/loggerchannels.h"
#include "programming/programtemplate.h"
#include "useradmin/cuseradmin.h"

namespace {

constexpr const char *kTemplateExtension = ".xtp";
constexpr const char *kLockClosedIcon = ":/Pictures/lock_closed.png";
constexpr const char *kLockOpenIcon = ":/Pictures/lock_open.png";
constexpr int kTextFileNotWritable = 188;

QString TemplateFilter()
{
    return LoggerPage::tr("%1 Template (*.xtp)").arg(ProductTitle::ProductName());
}

} // namespace

// --- Saving -------------------------------------------------------------------

void LoggerPage::SaveTemplate()
{
    if (!m_users.CanConfigure())
        return;
    const std::unique_ptr<LoggerRecord> page = TemplateFromPage();

    QString path = m_host.SaveFileName(tr("%1 Template File Save...").arg(ProductTitle::ProductName()),
                                       m_settings.defaultPath, TemplateFilter());
    if (path.isEmpty())
        return;
    if (!path.contains(QLatin1String(kTemplateExtension)))
        path += QLatin1String(kTemplateExtension);
    if (m_files.WriteTemplate(path, *page, m_settings))
        return;
    // The writer replaces the file whole or not at all: nothing half
    // written is left behind.
    m_host.Warn(m_texts.Text(kTextFileNotWritable), path);
}

std::unique_ptr<LoggerRecord> LoggerPage::TemplateFromPage() const
{
    // The page as it stands; no logger needs to be selected. Levels are
    // kept as typed, in the unit the page shows, which MODE records.
    auto made = std::make_unique<LoggerRecord>();
    LoggerRecord &page = *made;
    const Ui::MainWindow &ui = m_form;
    page.productCode = ui.m_lineEditLoggerProduct->text();
    page.description = ui.m_lineEditLoggerDescription->text();
    const auto &channels = LoggerChannels::All();
    const auto widgets = PageChannels();
    for (size_t c = 0; c < channels.size(); ++c) {
        const ChannelFields &fields = channels[c];
        const PageChannel &channel = widgets[c];
        for (size_t i = 0; i < 4; ++i)
            page.*fields.levels[i] = AlarmLevels::Bounded(channel.levels[i]->text().toDouble());
        page.*fields.consecutiveDelay = quint16(channel.consecutiveDelay->text().toUInt());
        page.*fields.totalDelay = quint16(channel.totalDelay->text().toUInt());
    }
    page.flags |= PageChannelFlags();
    if (ShowsCelsius())
        page.flags |= ConfigFlag::kCelsius;
    ReadProgramChoices().ApplyTo(page);
    return made;
}

// --- Loading ------------------------------------------------------------------

void LoggerPage::LoadTemplate()
{
    const std::optional<HeldRecord> held = HeldRecord::Hold(m_records.loggers, CurrentLoggerRow());
    if (!held || !m_users.CanConfigure())
        return;
    m_templatePath = m_host.OpenFileName(tr("%1 Template File Open").arg(ProductTitle::ProductName()),
                                         m_settings.defaultPath, TemplateFilter());
    if (m_templatePath.isEmpty())
        return;
    // The template goes to the logger it was chosen for, which the dialog's
    // event loop may have moved away from the current row or dropped.
    const int row = held->FindAgain(m_records.loggers, [this](const QString &text) { m_host.Warn(text, QString()); });
    if (row < 0)
        return;
    if (row != CurrentLoggerRow())
        m_host.SelectRow(row);
    if (ApplyTemplate(m_templatePath, false))
        m_flags.m_checkTemplate = true;
}

bool LoggerPage::ApplyTemplate(const QString &path, bool readProductCode)
{
    const std::unique_ptr<LoggerRecord> current = m_records.loggers.Copy(CurrentLoggerRow());
    if (!current)
        return false;
    auto read = std::make_unique<LoggerRecord>();
    LoggerRecord &file = *read;
    if (!m_files.ReadTemplate(path, file) || !ProgramTemplate::RecordsAChannel(file, *current)) {
        // Nothing read, nothing changed, nothing locked.
        m_host.Warn(tr("Warning!\n\nThe template %1 cannot be read or is not a valid template file.\n"
                          "Nothing was changed.")
                           .arg(path), QString());
        return false;
    }
    m_lockedProductCode = readProductCode && !file.productCode.isEmpty() ? file.productCode : current->productCode;

    const ProgramTemplate::Fitted fitted = ProgramTemplate::Fit(file, *current, ShowsCelsius());
    EditCurrentRecord([&](LoggerRecord &record) { ProgramTemplate::Apply(fitted.settings, record); });
    // A template holds no password: loaded onto a locked page, it leaves the
    // password and rights typed on that page, as it leaves a draft's.
    const bool wasLocked = LockedPageShown();
    const quint32 lockedPassword = wasLocked ? m_lockedPage->passwordWord : 0;

    // The page shows the record the template was applied to, then holds it.
    m_flags.m_pageLocked = false;
    ShowLogger();
    UpdateSensorWidgets();
    UpdateProgramPanel();
    TakeLockedPage();
    if (m_lockedPage && wasLocked)
        m_lockedPage->passwordWord = lockedPassword;
    m_flags.m_pageLocked = true;
    LockProgramPage();
    m_host.UpdateActions();
    // Levels that had to move are said as when they are typed.
    if (fitted.adjusted)
        WarnLevelsOutOfRange(CurrentLoggerRow());
    return true;
}

// --- The lock -----------------------------------------------------------------

void LoggerPage::ToggleLock()
{
    // Locking and unlocking belong to users who may program loggers.
    if (!m_users.CanConfigure()) {
        LockProgramPage();
        return;
    }
    // Levels or a start wait still being typed are stored before the page
    // is taken: the locked page is what the tab shows.
    const QString correction = m_flags.m_pageLocked ? QString() : CommitPendingEdits();
    m_flags.m_pageLocked = !m_flags.m_pageLocked;
    if (m_flags.m_pageLocked) {
        if (const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(CurrentLoggerRow()))
            m_lockedProductCode = record->productCode;
        TakeLockedPage();
    }
    ShowLogger();
    UpdateProgramPanel();
    LockProgramPage();
    m_host.UpdateActions();
    if (!correction.isEmpty())
        m_host.Warn(correction, QString());
}

void LoggerPage::LockProgramPage()
{
    NoteActivity();
    const bool locked = m_flags.m_pageLocked;
    const Ui::MainWindow &ui = m_form;
    ui.m_actionLock->setIcon(QIcon(QString::fromLatin1(locked ? kLockClosedIcon : kLockOpenIcon)));
    const QString style = locked ? tr("color:rgb(170,0,0);") : QString();
    for (QWidget *part : {static_cast<QWidget *>(ui.m_groupBoxProgram), static_cast<QWidget *>(ui.m_tabAlarmInt),
                          static_cast<QWidget *>(ui.m_tabAlarmIntHum), static_cast<QWidget *>(ui.m_tabAlarmExtNtc)})
        part->setStyleSheet(style);

    const bool lockDescription = m_settings.lockDescription;
    ui.m_lineEditLoggerDescription->setReadOnly(locked && lockDescription);
    ui.m_lineEditLoggerDescription->setStyleSheet(!locked || lockDescription ? style : QString());

    const auto widgets = PageChannels();
    for (const PageChannel &channel : widgets) {
        for (QLineEdit *edit : channel.levels)
            edit->setReadOnly(locked);
        channel.consecutiveDelay->setReadOnly(locked);
        channel.totalDelay->setReadOnly(locked);
    }
    for (QAbstractSpinBox *field : {static_cast<QAbstractSpinBox *>(ui.m_dateTimeEditPrgInterval),
                                    static_cast<QAbstractSpinBox *>(ui.m_dateTimeEditPrgStartAt),
                                    static_cast<QAbstractSpinBox *>(ui.m_dateTimeEditPrgStopAt),
                                    static_cast<QAbstractSpinBox *>(ui.m_dateTimeEditPrgStartWait)})
        field->setReadOnly(locked);
    ui.m_lineEditPrgStopReading->setReadOnly(locked);

    QList<QWidget *> switches;
    for (const PageChannel &channel : widgets) {
        for (QCheckBox *box : channel.alarms)
            switches << box;
        switches << channel.enable;
    }
    switches << ui.m_checkBoxLoggerShowTemp << ui.m_checkBoxLoggerShowAlarm << ui.m_radioButtonPrgStartAt
             << ui.m_radioButtonPrgStopAt << ui.m_radioButtonPrgStartWait << ui.m_radioButtonPrgStopReading
             << ui.m_radioButtonPrgStopButonEnable << ui.m_radioButtonPrgStopContinue
             << ui.m_radioButtonPrgAutoRestartEnable << ui.m_comboBoxPrgDuration << ui.m_pushButtonPrgStopAfterMax;
    for (QWidget *control : switches)
        control->setEnabled(!locked);
    // Unlocked, the enabled states follow the record again; locked, the
    // password and its rights are the page's own.
    if (!locked) {
        UpdateSensorWidgets();
        UpdateProgramPanel();
    } else {
        ShowLockedPassword();
    }
}

bool LoggerPage::CheckTemplateCompatible()
{
    if (!m_flags.m_pageLocked || m_flags.m_fillingPage)
        return true;
    const int row = CurrentLoggerRow();
    const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(row);
    // A logger is judged by the product code its configuration read gave.
    // One whose read has not landed (a logger just attached, whose link
    // start chose its row while another logger's read asked for this check)
    // holds none yet: its own read asks for the check again.
    if (!record || record->AwaitsFirstRead() || record->productCode == m_lockedProductCode)
        return true;
    // The warning runs the event loop, in which a logger may leave the list
    // and move the rows.
    const std::optional<HeldRecord> held = HeldRecord::Hold(m_records.loggers, row);

    m_host.Warn(tr("Warning!\n\nThis Template is not compatible with this Logger...\r\nTemplate:%1\r\nLogger:%2")
                       .arg(m_lockedProductCode, record->productCode), QString());

    m_flags.m_pageLocked = false;
    ShowLogger();
    UpdateProgramPanel();
    LockProgramPage();
    m_form.m_actionProgram->setEnabled(false);
    m_form.m_pushButtonProgram->setEnabled(false);
    // The live logger the warning was about is read again, so that the
    // page shows its own configuration; gone meanwhile, it needs nothing.
    const int found = held ? held->FindAgain(m_records.loggers, nullptr) : -1;
    const auto locked = m_records.loggers.Lock();
    if (LoggerRecord *checked = locked.RecordAtRow(found)) {
        if (!checked->fromFile && checked->link) {
            checked->link->QueueWokenCommand(CComm::kCmdEnd);
            // The read refills the page; the views of another logger made
            // current meanwhile are still rebuilt.
            if (found == CurrentLoggerRow())
                m_flags.m_rebuildViews = false;
        }
    }
    return false;
}
