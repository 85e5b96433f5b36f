// The start, stop and interval panel of the Logger page: its refresh from
// the record and the slots that keep start, stop, interval, count and
// duration consistent with each other and with the logger's memory.

#include "programming/loggerpage.h"

#include "ui_mainwindow.h"

#include "files/appsettings.h"
#include "programming/loggerpagehost.h"
#include "programming/programpanel.h"
#include "programming/wallclockvalidator.h"
#include "useradmin/cuseradmin.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace {

// A start moved out of the past lies ten minutes ahead, a stop one minute.
constexpr qint64 kStartAheadSeconds = 600;
constexpr qint64 kStopAheadSeconds = 60;
// A stop found before its start is put a minute after it.
constexpr qint64 kStopAfterStartSeconds = 60;

constexpr const char *kDayMonthFormat = "dd/MM/yyyy HH:mm";
constexpr const char *kMonthDayFormat = "MM/dd/yyyy HH:mm";
constexpr const char *kPercentFormat = "%p%";
constexpr const char *kRollOverFormat = "Roll over %p%";

QDateTime WithoutSeconds(const QDateTime &value)
{
    QDateTime minute = value;
    minute.setTime(QTime(value.time().hour(), value.time().minute()));
    return minute;
}

quint32 SetBit(quint32 flags, quint32 bit, bool on)
{
    return on ? (flags | bit) : (flags & ~bit);
}

} // namespace

void LoggerPage::ConnectPanel()
{
    const Ui::MainWindow &ui = m_form;
    connect(ui.m_radioButtonPrgStartAt, &QRadioButton::clicked, this, &LoggerPage::StartAtClicked);
    connect(ui.m_radioButtonPrgStartWait, &QRadioButton::clicked, this, &LoggerPage::OnStartWaitClicked);
    connect(ui.m_dateTimeEditPrgStartAt, &QDateTimeEdit::dateTimeChanged, this, &LoggerPage::OnStartAtChanged);
    connect(ui.m_dateTimeEditPrgStartWait, &QDateTimeEdit::editingFinished, this, &LoggerPage::StartWaitFinished);
    connect(ui.m_radioButtonPrgStopAt, &QRadioButton::clicked, this, &LoggerPage::OnStopAtClicked);
    connect(ui.m_dateTimeEditPrgStopAt, &QDateTimeEdit::dateTimeChanged, this, &LoggerPage::OnStopAtChanged);
    connect(ui.m_radioButtonPrgStopReading, &QRadioButton::clicked, this, &LoggerPage::OnStopReadingClicked);
    connect(ui.m_lineEditPrgStopReading, &QLineEdit::textChanged, this, &LoggerPage::OnStopReadingChanged);
    connect(ui.m_pushButtonPrgStopAfterMax, &QPushButton::clicked, this, &LoggerPage::OnStopAfterMaxClicked);
    connect(ui.m_radioButtonPrgStopContinue, &QRadioButton::clicked, this, &LoggerPage::OnStopContinueClicked);
    connect(ui.m_radioButtonPrgStopButonEnable, &QRadioButton::clicked, this, &LoggerPage::OnStopButtonClicked);
    connect(ui.m_radioButtonPrgAutoRestartEnable, &QRadioButton::clicked, this, &LoggerPage::OnAutoRestartClicked);
    connect(ui.m_dateTimeEditPrgInterval, &QDateTimeEdit::dateTimeChanged, this, &LoggerPage::OnIntervalChanged);
    connect(ui.m_comboBoxPrgDuration, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &LoggerPage::OnDurationChosen);
    WallClockValidator::Install(*ui.m_dateTimeEditPrgStartAt);
    WallClockValidator::Install(*ui.m_dateTimeEditPrgStopAt);
}

void LoggerPage::UpdateProgramPanel()
{
    // A locked page keeps what it shows.
    if (m_flags.m_pageLocked)
        return;
    NoteActivity();
    std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(CurrentLoggerRow());
    if (!record)
        return;
    const Ui::MainWindow &ui = m_form;
    const QScopedValueRollback<bool> filling(m_fillingProgramPanel, true);
    // The page's corrections of an image go into the draft it shows,
    // which then shows what Program writes; they are no edits of the
    // user's, and a read of the logger replaces them. No stop choice: stop
    // after a count. Automatic restart needs the stop button and unlimited
    // trips, and makes no sense for a single trip. A stop not chosen at a
    // time lies where the count ends, whichever read or edit moved the
    // start, the interval or the count.
    constexpr quint32 kStopChoices =
        ConfigFlag::kStopAtTime | ConfigFlag::kStopAfterReadings | ConfigFlag::kContinueWhenFull;
    const bool restartAllowed = record->maxTrips == kUnlimitedTrips && (record->flags & ConfigFlag::kStopByButton);
    const auto correct = [restartAllowed](LoggerConfiguration &target) {
        if (!(target.flags & kStopChoices))
            target.flags |= ConfigFlag::kStopAfterReadings;
        if (!restartAllowed)
            target.flags &= ~ConfigFlag::kAutoRestart;
        LinkHost::StopAfterCount(target);
    };
    LoggerConfiguration corrected = *record;
    correct(corrected);
    if (corrected != *record) {
        CorrectCurrentRecord(correct);
        record = m_records.loggers.Copy(CurrentLoggerRow());
        if (!record)
            return;
    }
    const quint32 flags = record->flags;

    ui.m_radioButtonPrgStartWait->setChecked(flags & ConfigFlag::kStartAfterDelay);
    ui.m_radioButtonPrgStopReading->setChecked(flags & ConfigFlag::kStopAfterReadings);
    ui.m_radioButtonPrgStopContinue->setChecked(flags & ConfigFlag::kContinueWhenFull);
    ui.m_radioButtonPrgStopAt->setChecked((flags & ConfigFlag::kStopAtTime)
                                          && !(flags & ConfigFlag::kContinueWhenFull));
    ui.m_radioButtonPrgStopButonEnable->setChecked(flags & ConfigFlag::kStopByButton);

    QRadioButton *restart = ui.m_radioButtonPrgAutoRestartEnable;
    restart->setChecked(flags & ConfigFlag::kAutoRestart);
    if (record->maxTrips == kUnlimitedTrips && (flags & ConfigFlag::kStopByButton))
        restart->setEnabled(true);
    if (record->maxTrips == 1)
        restart->setEnabled(false);

    ui.m_radioButtonPrgStartAt->setChecked(flags & ConfigFlag::kStartAtTime);

    const QString dateFormat =
        QString::fromLatin1(m_settings.dateFormat == 0 ? kDayMonthFormat : kMonthDayFormat);
    ui.m_dateTimeEditPrgStartAt->setDisplayFormat(dateFormat);
    ui.m_dateTimeEditPrgStopAt->setDisplayFormat(dateFormat);

    ui.m_dateTimeEditPrgStartWait->setEnabled(ui.m_radioButtonPrgStartWait->isChecked());
    ui.m_dateTimeEditPrgStartAt->setEnabled(ui.m_radioButtonPrgStartAt->isChecked());
    ui.m_labelPrgStopReading->setEnabled(ui.m_radioButtonPrgStopReading->isChecked());
    ui.m_pushButtonPrgStopAfterMax->setEnabled(ui.m_radioButtonPrgStopReading->isChecked());
    ui.m_dateTimeEditPrgStopAt->setEnabled(ui.m_radioButtonPrgStopAt->isChecked());

    // Stop choices need a start choice.
    if (ui.m_radioButtonPrgStartWait->isChecked() || ui.m_radioButtonPrgStartAt->isChecked()) {
        ui.m_radioButtonPrgStopReading->setEnabled(true);
        ui.m_radioButtonPrgStopContinue->setEnabled(record->maxTrips == kUnlimitedTrips);
    } else {
        for (QWidget *stop : {static_cast<QWidget *>(ui.m_radioButtonPrgStopReading),
                              static_cast<QWidget *>(ui.m_radioButtonPrgStopContinue),
                              static_cast<QWidget *>(ui.m_labelPrgStopReading),
                              static_cast<QWidget *>(ui.m_pushButtonPrgStopAfterMax),
                              static_cast<QWidget *>(ui.m_dateTimeEditPrgStopAt)})
            stop->setEnabled(false);
    }

    ui.m_dateTimeEditPrgInterval->setTime(QTime(0, 0).addSecs(qBound(0, record->intervalSeconds, 86399)));
    // An emptied count being typed is not filled in under the cursor.
    QLineEdit *count = ui.m_lineEditPrgStopReading;
    if (!(count->hasFocus() && count->text().isEmpty()))
        count->setText(tr("%1").arg(record->stopAfterReadings));
    ui.m_labelPrgDuration->setText(ProgramPanel::DraftDurationText(*record));

    ui.m_dateTimeEditPrgStartAt->setDateTime(record->startAt);
    if (record->stopAt < record->startAt) {
        record->stopAt = record->startAt.addSecs(kStopAfterStartSeconds);
        const QDateTime stopAt = record->stopAt;
        CorrectCurrentRecord([&](LoggerRecord &target) { target.stopAt = stopAt; });
    }
    ui.m_dateTimeEditPrgStopAt->setDateTime(record->stopAt);
    ui.m_dateTimeEditPrgStartWait->setDateTime(record->startWait);

    QProgressBar *memory = ui.m_progressBarMem;
    memory->setMinimum(0);
    const int words = int(ProgramPanel::MemoryWords(record->memorySize, record->usbModel));
    // An empty record shows an empty bar, not a busy one.
    memory->setMaximum(qMax(1, words));
    if (record->usbModel) {
        memory->setValue(qBound(0, record->downloadedCount, words));
        memory->setFormat(QString::fromLatin1(kPercentFormat));
    } else if (record->statusWord & LoggerStatus::kMemoryWrapped) {
        memory->setValue(memory->maximum());
        memory->setFormat(QString::fromLatin1(kRollOverFormat));
    } else {
        memory->setValue(qBound(0, record->sampleCount, words));
        memory->setFormat(QString::fromLatin1(kPercentFormat));
    }

    ui.m_comboBoxPrgDuration->setEnabled(
        !(ui.m_radioButtonPrgStartAt->isChecked() && ui.m_radioButtonPrgStopAt->isChecked()));
}

void LoggerPage::ShowStopAt()
{
    const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(CurrentLoggerRow());
    if (!record)
        return;
    const QScopedValueRollback<bool> filling(m_fillingProgramPanel, true);
    m_form.m_dateTimeEditPrgStopAt->setDateTime(record->stopAt);
}

void LoggerPage::ShowCountAndDuration()
{
    const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(CurrentLoggerRow());
    if (!record)
        return;
    const ScopedFlag filling(m_flags.m_fillingPage);
    m_form.m_lineEditPrgStopReading->setText(QString::number(record->stopAfterReadings));
    // The duration counts word-seconds: one word per channel and reading.
    m_form.m_labelPrgDuration->setText(
        ProgramPanel::DurationText(record->durationSeconds / qMax(1, record->channelCount)));
}

// --- Start choices ------------------------------------------------------------------

void LoggerPage::StartAtClicked(bool checked)
{
    QRadioButton *startAt = m_form.m_radioButtonPrgStartAt;
    if (checked) {
        // Checked by the Program action too, when the start lies too
        // close: a start in the past moves ten minutes ahead.
        startAt->setChecked(true);
        const QDateTime now = m_records.clock();
        if (m_form.m_dateTimeEditPrgStartAt->dateTime() < now)
            m_form.m_dateTimeEditPrgStartAt->setDateTime(WithoutSeconds(now.addSecs(kStartAheadSeconds)));
        // A locked page's start choice is its own: the move above is all a
        // refused press changes of it, and no logger's draft takes it.
        if (LockedPageShown()) {
            m_host.UpdateActions();
            return;
        }
        if (!EditCurrentRecord([](LoggerRecord &record) {
                if (record.usbModel)
                    record.flags &= ~ConfigFlag::kStartAfterDelay;
                record.flags |= ConfigFlag::kStartAtTime;
            }))
            return;
    } else {
        const bool waitChecked = m_form.m_radioButtonPrgStartWait->isChecked();
        if (!EditCurrentRecord([&](LoggerRecord &record) {
                if (waitChecked) {
                    record.flags &= ~ConfigFlag::kStartAtTime;
                    record.startAtSeconds = 0;
                }
            }))
            return;
        // A start choice always remains.
        if (!waitChecked)
            startAt->setChecked(true);
    }
    UpdateProgramPanel();
    m_host.UpdateActions();
}

void LoggerPage::OnStartWaitClicked(bool checked)
{
    const bool startAtChecked = m_form.m_radioButtonPrgStartAt->isChecked();
    if (!EditCurrentRecord([&](LoggerRecord &record) {
            if (checked)
                record.flags |= ConfigFlag::kStartAfterDelay;
            else if (startAtChecked)
                record.flags &= ~ConfigFlag::kStartAfterDelay;
            // The USB model starts one way only.
            if (record.usbModel)
                record.flags &= ~ConfigFlag::kStartAtTime;
        }))
        return;
    UpdateProgramPanel();
    m_host.UpdateActions();
}

void LoggerPage::OnStartAtChanged(const QDateTime &value)
{
    if (m_flags.m_fillingPage || m_fillingProgramPanel)
        return;
    const QDateTime now = m_records.clock();
    QDateTime start = WithoutSeconds(value);
    if (start < now)
        start = now;
    // The field is read-only on a locked page: only the press that found
    // its start passed moves it, for every logger the page programs. A stop
    // after the count moves with it, and a stop at a time it would pass.
    if (LockedPageShown()) {
        PageChoices &choices = m_lockedPage->choices;
        choices.startAt = start;
        QDateTime stop = m_lockedPage->StopFromStart();
        if (stop < start)
            stop = start.addSecs(kStopAfterStartSeconds);
        if (stop != choices.stopAt) {
            choices.stopAt = stop;
            const QSignalBlocker blocker(m_form.m_dateTimeEditPrgStopAt);
            m_form.m_dateTimeEditPrgStopAt->setDateTime(stop);
        }
        return;
    }
    bool changed = false;
    if (!EditCurrentRecord([&](LoggerRecord &record) {
            changed = record.startAt != start;
            record.startAt = start;
        })
        || !changed)
        return;
    // The field being typed in is not filled again: the stop or the count
    // that follows from the start is shown at once.
    const bool stopAt = m_form.m_radioButtonPrgStopAt->isChecked();
    SolveTimes(stopAt ? ProgramTimes::ReadingsFromSpan : ProgramTimes::StopFromReadings);
    if (!stopAt)
        ShowStopAt();
    if (!m_form.m_radioButtonPrgStopReading->isChecked())
        ShowCountAndDuration();
}

void LoggerPage::StartWaitFinished()
{
    // A locked page's start wait is its own, as its levels are.
    if (m_flags.m_fillingPage || m_flags.m_pageLocked)
        return;
    QDateTimeEdit *field = m_form.m_dateTimeEditPrgStartWait;
    const QDateTime typed = field->dateTime();
    QDateTime held = typed;
    // Left without a change (as a press of Program leaves it too), the
    // field edits nothing.
    EditCurrentRecord([&](LoggerRecord &record) {
        held = ProgramPanel::HeldStartWait(typed, record.rawImageFile);
        record.startWait = held;
    });
    if (held != typed) {
        const QSignalBlocker blocker(field);
        field->setDateTime(held);
    }
}

// --- Stop choices -------------------------------------------------------------------

void LoggerPage::OnStopAtClicked(bool checked)
{
    if (!checked) {
        if (EditCurrentRecord([](LoggerRecord &record) { record.flags &= ~ConfigFlag::kStopAtTime; }))
            UpdateProgramPanel();
        return;
    }
    const QDateTime now = m_records.clock();
    if (m_form.m_dateTimeEditPrgStopAt->dateTime() < now) {
        const QDateTime stop = WithoutSeconds(now.addSecs(kStopAheadSeconds));
        if (!EditCurrentRecord([&](LoggerRecord &record) { record.stopAt = stop; }))
            return;
        m_form.m_dateTimeEditPrgStopAt->setDateTime(stop);
    }
    m_form.m_radioButtonPrgStopReading->setChecked(false);
    m_form.m_radioButtonPrgStopContinue->setChecked(false);
    if (EditCurrentRecord([](LoggerRecord &record) {
            record.flags &= ~(ConfigFlag::kStopAfterReadings | ConfigFlag::kContinueWhenFull);
            record.flags |= ConfigFlag::kStopAtTime;
        }))
        UpdateProgramPanel();
}

void LoggerPage::OnStopAtChanged(const QDateTime &value)
{
    if (m_flags.m_fillingPage || m_fillingProgramPanel || !m_form.m_radioButtonPrgStopAt->isChecked())
        return;
    const QDateTime stop = WithoutSeconds(value);
    if (!EditCurrentRecord([&](LoggerRecord &record) { record.stopAt = stop; }))
        return;
    if (!m_form.m_radioButtonPrgStartAt->isChecked())
        return;
    SolveTimes(ProgramTimes::ReadingsFromSpan);
    if (!m_form.m_radioButtonPrgStopReading->isChecked())
        ShowCountAndDuration();
}

void LoggerPage::OnStopReadingClicked(bool checked)
{
    if (checked) {
        m_form.m_radioButtonPrgStopAt->setChecked(false);
        m_form.m_radioButtonPrgStopContinue->setChecked(false);
    }
    if (EditCurrentRecord([&](LoggerRecord &record) {
            if (checked)
                record.flags &= ~(ConfigFlag::kStopAtTime | ConfigFlag::kContinueWhenFull);
            record.flags = SetBit(record.flags, ConfigFlag::kStopAfterReadings, checked);
        }))
        UpdateProgramPanel();
}

void LoggerPage::OnStopContinueClicked(bool checked)
{
    if (EditCurrentRecord([&](LoggerRecord &record) {
            if (checked) {
                record.stopAtSeconds = 0;
                record.flags &= ~ConfigFlag::kStopAfterReadings;
            }
            record.flags = SetBit(record.flags, ConfigFlag::kContinueWhenFull, checked);
        }))
        UpdateProgramPanel();
}

void LoggerPage::OnStopButtonClicked(bool checked)
{
    if (EditCurrentRecord(
            [&](LoggerRecord &record) { record.flags = SetBit(record.flags, ConfigFlag::kStopByButton, checked); }))
        UpdateProgramPanel();
}

void LoggerPage::OnAutoRestartClicked(bool checked)
{
    if (EditCurrentRecord(
            [&](LoggerRecord &record) { record.flags = SetBit(record.flags, ConfigFlag::kAutoRestart, checked); }))
        UpdateProgramPanel();
}

// --- Interval, count and duration -------------------------------------------------------

void LoggerPage::OnIntervalChanged(const QDateTime &value)
{
    if (m_fillingProgramPanel)
        return;
    const QTime time = value.time();
    const qint64 typed = time.hour() * 3600 + time.minute() * 60 + time.second();
    const int interval = ProgramPanel::ClampInterval(typed);
    if (!EditCurrentRecord([&](LoggerRecord &record) {
            record.durationSeconds = 0;
            record.intervalSeconds = interval;
        }))
        return;
    SolveTimes(m_form.m_radioButtonPrgStopAt->isChecked() ? ProgramTimes::ReadingsFromSpan
                                                          : ProgramTimes::DurationFromReadings);
    UpdateProgramPanel();
    m_form.m_comboBoxPrgDuration->setCurrentIndex(0);
}

void LoggerPage::OnDurationChosen(int index)
{
    if (m_fillingProgramPanel || index < 0)
        return;
    if (!EditCurrentRecord([&](LoggerRecord &record) {
            record.durationSeconds = qint32(index * ProgramPanel::kSecondsPerDay);
        }))
        return;
    SolveTimes(ProgramTimes::IntervalFromDuration);
    UpdateProgramPanel();
}

void LoggerPage::OnStopAfterMaxClicked()
{
    if (!EditCurrentRecord([](LoggerRecord &record) {
            record.durationSeconds = 0;
            record.stopAfterReadings = ProgramPanel::MemoryWords(record.memorySize, record.rawImageFile);
        }))
        return;
    SolveTimes(ProgramTimes::DurationFromReadings);
    UpdateProgramPanel();
    m_form.m_comboBoxPrgDuration->setCurrentIndex(0);
}

void LoggerPage::OnStopReadingChanged(const QString &text)
{
    if (m_fillingProgramPanel || m_flags.m_fillingPage)
        return;
    // Shown only: the flags keep the stop choice until the refresh.
    m_form.m_radioButtonPrgStopAt->setChecked(false);
    m_form.m_radioButtonPrgStopContinue->setChecked(false);
    bool zero = false;
    if (!EditCurrentRecord([&](LoggerRecord &record) {
            zero = text.trimmed().toLongLong() == 0;
            record.durationSeconds = 0;
            record.stopAfterReadings = ProgramPanel::ReadingCountFromText(
                text, ProgramPanel::MemoryWords(record.memorySize, record.rawImageFile));
        }))
        return;
    if (zero && !text.isEmpty())
        ShowLogger();
    SolveTimes(ProgramTimes::DurationFromReadings);
    UpdateProgramPanel();
}
