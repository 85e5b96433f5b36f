// The option fields of the Logger page: recorded channels, the logger
// password and its rights, the logger's display, trips, comment and range.

#include "programming/loggerpage.h"

#include "ui_mainwindow.h"

#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "programming/loggerpagehost.h"
#include "programming/loggerchannels.h"
#include "useradmin/cuseradmin.h"

#include <QSignalBlocker>

namespace {

// Passwords are 16-bit numbers; the word's bits 28 to 31 carry the rights.
constexpr quint32 kMaxPassword = 0xFFFF;
constexpr quint32 kRightBits = 0xF0000000;
constexpr int kMaxTripLimit = 9999;

} // namespace

void LoggerPage::SolveTimes(ProgramTimes mode)
{
    m_records.SolveProgramTimes(CurrentLoggerRow(), mode);
}

void LoggerPage::ConnectOptions()
{
    const Ui::MainWindow &ui = m_form;
    const auto widgets = PageChannels();
    for (int c = 0; c < int(widgets.size()); ++c)
        connect(widgets[size_t(c)].enable, &QCheckBox::clicked, this,
                [this, c](bool checked) { OnChannelBoxClicked(c, checked); });
    connect(ui.m_lineEditLoggerDescription, &QLineEdit::textChanged, this, &LoggerPage::OnDescriptionChanged);
    connect(ui.m_lineEditLoggerPassword, &QLineEdit::textChanged, this, &LoggerPage::OnPasswordChanged);
    QCheckBox *read = ui.m_checkBoxLoggerAllowRead;
    QCheckBox *write = ui.m_checkBoxLoggerAllowWrite;
    connect(read, &QCheckBox::clicked, this,
            [this, read, write] { OnPasswordRightClicked(PasswordBits::kReadWithout, read, write); });
    connect(write, &QCheckBox::clicked, this,
            [this, read, write] { OnPasswordRightClicked(PasswordBits::kWriteWithout, write, read); });
    connect(ui.m_checkBoxLoggerShowTemp, &QCheckBox::clicked, this,
            [this](bool checked) { SetDisplayFlag(ConfigFlag::kShowTemperature, checked); });
    connect(ui.m_checkBoxLoggerShowAlarm, &QCheckBox::clicked, this,
            [this](bool checked) { SetDisplayFlag(ConfigFlag::kShowAlarms, checked); });
    connect(ui.m_lineEditLoggerNbTrip, &QLineEdit::textChanged, this, &LoggerPage::OnTripCountChanged);
    connect(ui.m_lineEditLoggerMaxTrip, &QLineEdit::textChanged, this, &LoggerPage::OnMaxTripsChanged);
    connect(ui.m_lineEditLoggerRange, &QLineEdit::textChanged, this, &LoggerPage::OnRangeChanged);
    connect(ui.m_lineEditComment, &QLineEdit::textChanged, this, &LoggerPage::OnCommentChanged);
}

// --- Channels -----------------------------------------------------------------

void LoggerPage::OnChannelBoxClicked(int channel, bool checked)
{
    if (m_flags.m_fillingPage)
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
    SolveTimes(m_form.m_radioButtonPrgStopAt->isChecked() ? ProgramTimes::ReadingsFromSpan
                                                          : ProgramTimes::DurationFromReadings);
    ShowLogger();
    UpdateProgramPanel();
    UpdateSensorWidgets();
    m_host.UpdateActions();
}

// --- Description ----------------------------------------------------------------

void LoggerPage::OnDescriptionChanged(const QString &text)
{
    if (m_flags.m_fillingPage)
        return;
    // With the description lock setting on, a locked page holds one
    // description for every logger it programs, and gives it to each at its
    // press. Otherwise the description is typed for the logger shown, into
    // its draft, locked page or not: no other logger takes it.
    if (m_flags.m_pageLocked && m_settings.lockDescription) {
        if (m_lockedPage)
            m_lockedPage->description = text;
        return;
    }
    EditCurrentRecord([&text](LoggerRecord &record) { record.description = text; });
}

// --- Password -------------------------------------------------------------------

void LoggerPage::OnPasswordChanged(const QString &text)
{
    // The page writes the edit itself while it fills; only typing counts.
    if (m_flags.m_fillingPage)
        return;
    bool ok = false;
    quint32 typed = text.toUInt(&ok);
    if (!ok || typed > kMaxPassword)
        typed = 0;
    // A locked page's password is its own, for every logger it programs; no
    // logger's draft takes it. Typed while the logger its header shows is
    // not open, it is also a try at opening that logger.
    if (LockedPageShown()) {
        m_lockedPage->passwordWord = typed;
        CorrectCurrentRecord([&](LoggerRecord &record) {
            if (!m_records.PasswordKnown(record))
                m_records.SetEnteredPassword(record.listId, qint32(typed));
        });
        ShowLockedPassword();
        m_host.UpdateActions();
        return;
    }
    // Typed while the logger is not open, the password is a try at opening
    // it, which opens that logger and no other, and the draft follows the
    // logger as read; typed for an open logger, it is the new password of
    // the user's draft, and the one that opens the logger stays known, so
    // the page typed in stays open. Either way it is the draft's, without
    // the rights it had.
    if (!CorrectCurrentRecord([&](LoggerRecord &record) {
            if (m_records.PasswordKnown(record)) {
                m_records.KeepPasswordKnown(record);
                record.MarkDraftEdited();
            } else {
                m_records.SetEnteredPassword(record.listId, qint32(typed));
            }
            record.passwordWord = typed;
        }))
        return;
    ShowLogger();
    m_host.UpdateActions();
}

void LoggerPage::OnPasswordRightClicked(quint32 bit, QCheckBox *own, QCheckBox *other)
{
    // At most one of the two rights, each with the password it goes with:
    // a locked page's own, or the draft's of the logger shown.
    const auto withRight = [&](quint32 word) { return (word & ~kRightBits) | (own->isChecked() ? bit : 0u); };
    if (LockedPageShown())
        m_lockedPage->passwordWord = withRight(m_lockedPage->passwordWord);
    else if (!EditCurrentRecord([&](LoggerRecord &record) { record.passwordWord = withRight(record.passwordWord); }))
        return;
    const QSignalBlocker blocker(other);
    other->setChecked(false);
}

// --- Display, trips, range ------------------------------------------------------

void LoggerPage::SetDisplayFlag(quint32 bit, bool on)
{
    if (m_flags.m_fillingPage)
        return;
    EditCurrentRecord([&](LoggerRecord &record) {
        // The USB model has no display.
        if (!record.rawImageFile)
            record.flags = on ? (record.flags | bit) : (record.flags & ~bit);
    });
}

void LoggerPage::OnTripCountChanged(const QString &text)
{
    if (m_flags.m_fillingPage)
        return;
    EditCurrentRecord([&](LoggerRecord &record) { record.tripCount = text.toInt(); });
}

void LoggerPage::OnMaxTripsChanged(const QString &text)
{
    if (m_flags.m_fillingPage)
        return;
    int limit = text.toInt();
    if (limit > kMaxTripLimit) {
        limit = kMaxTripLimit;
        const QSignalBlocker blocker(m_form.m_lineEditLoggerMaxTrip);
        m_form.m_lineEditLoggerMaxTrip->setText(QString::number(kMaxTripLimit));
    }
    if (EditCurrentRecord([&](LoggerRecord &record) { record.maxTrips = limit; }))
        UpdateProgramPanel();
}

void LoggerPage::OnRangeChanged(const QString &text)
{
    if (m_flags.m_fillingPage)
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

void LoggerPage::OnCommentChanged(const QString &text)
{
    if (m_flags.m_fillingPage)
        return;
    const QString user = m_users.LoggedIn() ? m_users.CurrentUserShortName() : QString();
    QString path;
    // Not an edit of the draft: the logger's next trip is as it was.
    if (!m_records.loggers.Edit(CurrentLoggerRow(), [&](LoggerRecord &record) {
            // The comment is written on the readings, which its data file
            // keeps; it is signed by the user who wrote it.
            QString &comment = record.readings.comment;
            comment = text;
            if (!user.isEmpty() && !comment.contains(user))
                comment += QStringLiteral(" (%1)").arg(user);
            path = record.filePath;
        }))
        return;
    // Only a record that has a data file is saved with its comment.
    if (!m_settings.autoSave || path.isEmpty())
        return;
    if (m_files.SaveDataFile(path, CurrentLoggerRow())) {
        m_commentSaveFailedPath.clear();
        return;
    }
    // Said once per file, not on every keystroke.
    if (m_commentSaveFailedPath == path)
        return;
    m_commentSaveFailedPath = path;
    m_host.Warn(tr("Warning!\n\nThe comment could not be saved to %1.").arg(path), QString());
}
