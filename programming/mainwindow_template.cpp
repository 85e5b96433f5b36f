// Program templates and the page lock of the Logger tab: the page saved as
// a template file, a template applied to the selected logger, and the lock
// that keeps one configuration on the page for a series of loggers.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "core/languagetable.h"
#include "files/cfilestore.h"
#include "link/ccomm.h"
#include "mainwindow/producttitle.h"
#include "programming/alarmlevels.h"
#include "programming/loggerchannels.h"
#include "programming/programtemplate.h"
#include "useradmin/cuseradmin.h"

namespace {

constexpr const char *kTemplateExtension = ".xtp";
constexpr const char *kLockClosedIcon = ":/Pictures/lock_closed.png";
constexpr const char *kLockOpenIcon = ":/Pictures/lock_open.png";
constexpr int kTextFileNotWritable = 188;

} // namespace

// --- Saving -------------------------------------------------------------------

void MainWindow::on_m_actionSaveProgramTemplate_triggered()
{
    if (!m_app->userAdmin->CanConfigure())
        return;
    const std::unique_ptr<LoggerRecord> page = TemplateFromPage();

    WindowPrompts::FileQuestion question;
    question.caption = tr("%1 Template File Save...").arg(ProductTitle::ProductName());
    question.directory = m_app->settings.defaultPath;
    question.filter = tr("%1 Template (*.xtp)").arg(ProductTitle::ProductName());
    QString path = m_prompts->SaveFileName(question);
    if (path.isEmpty())
        return;
    if (!path.contains(QLatin1String(kTemplateExtension)))
        path += QLatin1String(kTemplateExtension);
    if (m_app->fileStore->WriteTemplate(path, *page, m_app->settings))
        return;
    // The writer replaces the file whole or not at all: nothing half
    // written is left behind.
    WindowPrompts::Message message;
    message.icon = QMessageBox::Warning;
    message.title = ProductTitle::WindowTitle();
    message.text = m_app->languageTable->Text(kTextFileNotWritable);
    message.informativeText = path;
    message.buttons = QMessageBox::Ok;
    m_prompts->Ask(message);
}

std::unique_ptr<LoggerRecord> MainWindow::TemplateFromPage() const
{
    // The page as it stands; no logger needs to be selected. Levels are
    // kept as typed, in the unit the page shows, which MODE records.
    auto made = std::make_unique<LoggerRecord>();
    LoggerRecord &page = *made;
    const Ui::MainWindow &ui = *m_ui;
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
    ReadProgramChoices(page);
    return made;
}

// --- Loading ------------------------------------------------------------------

void MainWindow::on_m_actionLoadTemplateProgram_triggered()
{
    if (CurrentLoggerRow() < 0 || !m_app->userAdmin->CanConfigure())
        return;
    WindowPrompts::FileQuestion question;
    question.caption = tr("%1 Template File Open").arg(ProductTitle::ProductName());
    question.directory = m_app->settings.defaultPath;
    question.filter = tr("%1 Template (*.xtp)").arg(ProductTitle::ProductName());
    const QStringList chosen = m_prompts->OpenFileNames(question);
    if (chosen.isEmpty()) {
        m_templatePath.clear();
        return;
    }
    m_templatePath = chosen.first();
    if (ApplyTemplate(m_templatePath, false))
        m_checkTemplate = true;
}

bool MainWindow::ApplyTemplate(const QString &path, bool readProductCode)
{
    const std::unique_ptr<LoggerRecord> current = RecordCopy(CurrentLoggerRow());
    if (!current)
        return false;
    auto read = std::make_unique<LoggerRecord>();
    LoggerRecord &file = *read;
    if (!m_app->fileStore->ReadTemplate(path, file) || !ProgramTemplate::RecordsAChannel(file)) {
        // Nothing read, nothing changed, nothing locked.
        WindowPrompts::Message message;
        message.icon = QMessageBox::Warning;
        message.title = ProductTitle::WindowTitle();
        message.text = tr("Warning!\n\nThe template %1 cannot be read or is not a valid template file.\n"
                          "Nothing was changed.")
                           .arg(path);
        message.buttons = QMessageBox::Ok;
        m_prompts->Ask(message);
        return false;
    }
    m_lockedProductCode = readProductCode && !file.productCode.isEmpty() ? file.productCode : current->productCode;

    const ProgramTemplate::Fitted fitted = ProgramTemplate::Fit(file, *current, ShowsCelsius());
    EditCurrentRecord([&](LoggerRecord &record) { ProgramTemplate::Apply(fitted.settings, record); });

    // The page shows the record the template was applied to, then holds it.
    m_pageLocked = false;
    const Ui::MainWindow &ui = *m_ui;
    ui.m_lineEditLoggerDescription->clear();
    ShowLogger();
    UpdateSensorWidgets();
    UpdateProgramPanel();
    m_pageLocked = true;
    LockProgramPage();
    UpdateActions();
    // Levels that had to move are said as when they are typed.
    if (fitted.adjusted)
        WarnLevelsOutOfRange(CurrentLoggerRow());
    return true;
}

// --- The lock -----------------------------------------------------------------

void MainWindow::on_m_actionLock_triggered()
{
    // Locking and unlocking belong to users who may program loggers.
    if (!m_app->userAdmin->CanConfigure()) {
        LockProgramPage();
        return;
    }
    m_pageLocked = !m_pageLocked;
    if (m_pageLocked) {
        if (const std::unique_ptr<LoggerRecord> record = RecordCopy(CurrentLoggerRow()))
            m_lockedProductCode = record->productCode;
    }
    ShowLogger();
    UpdateProgramPanel();
    LockProgramPage();
    UpdateActions();
}

void MainWindow::LockProgramPage()
{
    if (m_app->LoggedIn())
        m_app->userAdmin->ResetLogoutCountdown();
    const bool locked = m_pageLocked;
    Ui::MainWindow &ui = *m_ui;
    ui.m_actionLock->setIcon(QIcon(QString::fromLatin1(locked ? kLockClosedIcon : kLockOpenIcon)));
    const QString style = locked ? tr("color:rgb(170,0,0);") : QString();
    for (QWidget *part : {static_cast<QWidget *>(ui.m_groupBoxProgram), static_cast<QWidget *>(ui.m_tabAlarmInt),
                          static_cast<QWidget *>(ui.m_tabAlarmIntHum), static_cast<QWidget *>(ui.m_tabAlarmExtNtc)})
        part->setStyleSheet(style);

    const bool lockDescription = m_app->settings.lockDescription;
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
    // Unlocked, the enabled states follow the record again.
    if (!locked) {
        UpdateSensorWidgets();
        UpdateProgramPanel();
    }
}

bool MainWindow::CheckTemplateCompatible()
{
    if (!m_pageLocked || m_fillingPage)
        return true;
    const int row = CurrentLoggerRow();
    const std::unique_ptr<LoggerRecord> record = RecordCopy(row);
    if (!record || record->productCode == m_lockedProductCode)
        return true;

    WindowPrompts::Message message;
    message.icon = QMessageBox::Warning;
    message.title = ProductTitle::WindowTitle();
    message.text = tr("Warning!\n\nThis Template is not compatible with this Logger...\r\nTemplate:%1\r\nLogger:%2")
                       .arg(m_lockedProductCode, record->productCode);
    message.buttons = QMessageBox::Ok;
    m_prompts->Ask(message);

    m_pageLocked = false;
    ShowLogger();
    UpdateProgramPanel();
    LockProgramPage();
    m_ui->m_actionProgram->setEnabled(false);
    m_ui->m_pushButtonProgram->setEnabled(false);
    // A live logger is read again, so the page shows its own configuration.
    const auto locked = m_app->loggers.Lock();
    if (LoggerRecord *current = locked.RecordAtRow(row)) {
        if (!current->fromFile && current->link) {
            current->link->QueueCommand(CComm::kCmdWake);
            current->link->QueueCommand(CComm::kCmdEnd);
            m_rebuildViews = false;
        }
    }
    return false;
}
