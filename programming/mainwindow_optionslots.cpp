// The option fields of the Logger page: recorded channels, the logger
// password and its rights, the logger's display, trips, comment and range.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "files/cfilestore.h"
#include "mainwindow/producttitle.h"
#include "programming/loggerchannels.h"
#include "useradmin/cuseradmin.h"

#include <QSignalBlocker>

namespace {

// Passwords are 16-bit numbers; the word's bits 28 to 31 carry the rights.
constexpr quint32 kMaxPassword = 0xFFFF;
constexpr quint32 kRightBits = 0xF0000000;
constexpr int kMaxTripLimit = 9999;

} // namespace

int MainWindow::CountEnabledSensors()
{
    int count = 0;
    for (const PageChannel &page : PageChannels())
        count += page.enable->isChecked() ? 1 : 0;
    m_app->checkedSensorCount = count;
    return count;
}

void MainWindow::SolveTimes(ProgramTimes mode)
{
    CountEnabledSensors();
    m_app->SolveProgramTimes(CurrentLoggerRow(), mode);
}

// --- Channels -----------------------------------------------------------------

void MainWindow::OnChannelBoxClicked(int channel, bool checked)
{
    if (m_fillingPage)
        return;
    const auto widgets = PageChannels();
    bool otherChecked = false;
    for (int c = 0; c < int(widgets.size()); ++c)
        otherChecked = otherChecked || (c != channel && widgets[size_t(c)].enable->isChecked());
    const quint32 bit = LoggerChannels::All()[size_t(channel)].enableBit;
    // A logger records at least one channel: the last box stays on.
    if (!EditCurrentRecord([&](LoggerRecord &record) {
            if (checked)
                record.flags |= bit;
            else if (otherChecked)
                record.flags &= ~bit;
        }))
        return;
    if (!checked && !otherChecked)
        widgets[size_t(channel)].enable->setChecked(true);
    SolveTimes(m_ui->m_radioButtonPrgStopAt->isChecked() ? ProgramTimes::ReadingsFromSpan : ProgramTimes::DurationFromReadings);
    ShowLogger();
    UpdateProgramPanel();
    UpdateSensorWidgets();
    UpdateActions();
}

void MainWindow::on_m_checkBoxLoggerAlarmSensorEnableIntTemp_clicked(bool checked)
{
    OnChannelBoxClicked(LoggerChannels::kInternal, checked);
}

void MainWindow::on_m_checkBoxLoggerAlarmSensorEnableIntHum_clicked(bool checked)
{
    OnChannelBoxClicked(LoggerChannels::kHumidity, checked);
}

void MainWindow::on_m_checkBoxLoggerAlarmSensorEnableExtTemp_clicked(bool checked)
{
    OnChannelBoxClicked(LoggerChannels::kExternal, checked);
}

// --- Password -------------------------------------------------------------------

void MainWindow::on_m_lineEditLoggerPassword_textChanged(const QString &text)
{
    // The page writes the edit itself while it fills; only typing counts.
    if (m_fillingPage)
        return;
    bool ok = false;
    quint32 typed = text.toUInt(&ok);
    if (!ok || typed > kMaxPassword)
        typed = 0;
    {
        const auto locked = m_app->loggers.Lock();
        LoggerRecord *record = locked.RecordAtRow(CurrentLoggerRow());
        if (!record)
            return;
        // A password opens the logger it was typed for, and only that one.
        const qint32 before = m_app->EnteredPasswordFor(record->portName);
        if ((record->passwordWord & PasswordBits::kPasswordMask) == 0
            || (record->passwordWord & PasswordBits::kPasswordMask) == (quint32(before) & PasswordBits::kPasswordMask))
            record->passwordWord = typed;
        m_app->SetEnteredPassword(record->portName, qint32(typed));
    }
    ShowLogger();
    UpdateActions();
}

void MainWindow::OnPasswordRightClicked(quint32 bit, QCheckBox *own, QCheckBox *other)
{
    {
        const auto locked = m_app->loggers.Lock();
        LoggerRecord *record = locked.RecordAtRow(CurrentLoggerRow());
        if (!record)
            return;
        const qint32 before = m_app->EnteredPasswordFor(record->portName);
        quint32 word = quint32(before) & ~kRightBits;
        if (own->isChecked())
            word |= bit;
        m_app->SetEnteredPassword(record->portName, qint32(word));
        if ((word & PasswordBits::kPasswordMask) == (record->passwordWord & PasswordBits::kPasswordMask)
            || (record->passwordWord & PasswordBits::kPasswordMask) == 0)
            record->passwordWord = word;
    }
    // At most one of the two rights.
    const QSignalBlocker blocker(other);
    other->setChecked(false);
}

void MainWindow::on_m_checkBoxLoggerAllowRead_clicked(bool)
{
    OnPasswordRightClicked(PasswordBits::kReadWithout, m_ui->m_checkBoxLoggerAllowRead,
                           m_ui->m_checkBoxLoggerAllowWrite);
}

void MainWindow::on_m_checkBoxLoggerAllowWrite_clicked(bool)
{
    OnPasswordRightClicked(PasswordBits::kWriteWithout, m_ui->m_checkBoxLoggerAllowWrite,
                           m_ui->m_checkBoxLoggerAllowRead);
}

// --- Display, trips, range ------------------------------------------------------

void MainWindow::SetDisplayFlag(quint32 bit, bool on)
{
    if (m_fillingPage)
        return;
    EditCurrentRecord([&](LoggerRecord &record) {
        // The USB model has no display.
        if (!record.rawImageFile)
            record.flags = on ? (record.flags | bit) : (record.flags & ~bit);
    });
}

void MainWindow::on_m_checkBoxLoggerShowTemp_clicked(bool checked)
{
    SetDisplayFlag(ConfigFlag::kShowTemperature, checked);
}

void MainWindow::on_m_checkBoxLoggerShowAlarm_clicked(bool checked)
{
    SetDisplayFlag(ConfigFlag::kShowAlarms, checked);
}

void MainWindow::on_m_lineEditLoggerNbTrip_textChanged(const QString &text)
{
    if (m_fillingPage)
        return;
    EditCurrentRecord([&](LoggerRecord &record) { record.tripCount = text.toInt(); });
}

void MainWindow::on_m_lineEditLoggerMaxTrip_textChanged(const QString &text)
{
    if (m_fillingPage)
        return;
    int limit = text.toInt();
    if (limit > kMaxTripLimit) {
        limit = kMaxTripLimit;
        const QSignalBlocker blocker(m_ui->m_lineEditLoggerMaxTrip);
        m_ui->m_lineEditLoggerMaxTrip->setText(QString::number(kMaxTripLimit));
    }
    if (EditCurrentRecord([&](LoggerRecord &record) { record.maxTrips = limit; }))
        UpdateProgramPanel();
}

void MainWindow::on_m_lineEditLoggerRange_textChanged(const QString &text)
{
    if (m_fillingPage)
        return;
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 2)
        return;
    EditCurrentRecord([&](LoggerRecord &record) {
        // A data file keeps the range it was recorded with.
        if (record.fromFile)
            return;
        record.rangeMin = parts[0].trimmed().toInt();
        record.rangeMax = parts[1].trimmed().toInt();
    });
}

// --- Comment ----------------------------------------------------------------------

void MainWindow::on_m_lineEditComment_textChanged(const QString &text)
{
    if (m_fillingPage)
        return;
    const QString user = m_app->LoggedIn() ? m_app->userAdmin->CurrentUserShortName() : QString();
    QString path;
    if (!EditCurrentRecord([&](LoggerRecord &record) {
            record.comment = text;
            // The comment is signed by the user who wrote it.
            if (!user.isEmpty() && !record.comment.contains(user))
                record.comment += QStringLiteral(" (%1)").arg(user);
            path = record.filePath;
        }))
        return;
    // Only a record that has a data file is saved with its comment.
    if (!m_app->settings.autoSave || path.isEmpty())
        return;
    if (m_app->fileStore->SaveDataFile(path, CurrentLoggerRow())) {
        m_commentSaveFailedPath.clear();
        return;
    }
    // Said once per file, not on every keystroke.
    if (m_commentSaveFailedPath == path)
        return;
    m_commentSaveFailedPath = path;
    WindowPrompts::Message message;
    message.icon = QMessageBox::Warning;
    message.title = ProductTitle::WindowTitle();
    message.text = tr("Warning!\n\nThe comment could not be saved to %1.").arg(path);
    message.buttons = QMessageBox::Ok;
    m_prompts->Ask(message);
}
