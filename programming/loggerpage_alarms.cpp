// The alarm section of the Logger page: thresholds kept inside the
// logger's range and in order, their enable bits, and the two delays of
// each channel.

#include "programming/loggerpage.h"

#include "ui_mainwindow.h"

#include "programming/loggerpagehost.h"
#include "programming/alarmlevels.h"
#include "programming/loggerchannels.h"

void LoggerPage::ConnectAlarms()
{
    const auto widgets = PageChannels();
    for (int c = 0; c < int(widgets.size()); ++c) {
        const PageChannel &page = widgets[size_t(c)];
        for (QCheckBox *box : page.alarms)
            connect(box, &QCheckBox::clicked, this, &LoggerPage::OnAlarmBoxClicked);
        for (QLineEdit *edit : page.levels)
            connect(edit, &QLineEdit::editingFinished, this, &LoggerPage::OnLevelEdited);
        connect(page.consecutiveDelay, &QLineEdit::textChanged, this,
                [this, c](const QString &text) { OnConsecutiveDelayChanged(c, text); });
        connect(page.totalDelay, &QLineEdit::textChanged, this,
                [this, c](const QString &text) { OnTotalDelayChanged(c, text); });
        // An edit emptied while typing shows its stored value once left.
        connect(page.consecutiveDelay, &QLineEdit::editingFinished, this, [this] {
            if (!m_flags.m_fillingPage)
                ShowLogger();
        });
        if (c != LoggerChannels::kInternal)
            connect(page.totalDelay, &QLineEdit::editingFinished, this, [this, c] { OnTotalDelayFinished(c); });
    }
    connect(m_form.m_lineEditLoggerTotalAlarmDelay, &QLineEdit::editingFinished, this,
            [this] { OnTotalDelayFinished(LoggerChannels::kInternal); });
    connect(m_form.m_tabWidgetAlarm, &QTabWidget::currentChanged, this, &LoggerPage::ShowLogger);
}

void LoggerPage::ApplyAlarmLevels()
{
    const QString correction = CorrectAlarmLevels();
    if (!correction.isEmpty())
        m_host.Warn(correction, QString());
}

QString LoggerPage::CorrectAlarmLevels()
{
    // A locked page's levels are its own, not the draft of the logger its
    // header shows; its read-only edits still finish when left.
    if (m_flags.m_fillingPage || m_flags.m_pageLocked)
        return {};
    const std::unique_ptr<LoggerRecord> copy = m_records.loggers.Copy(CurrentLoggerRow());
    if (!copy)
        return {};
    LoggerRecord *record = copy.get();
    const ScopedFlag filling(m_flags.m_fillingPage);

    const auto &channels = LoggerChannels::All();
    const auto widgets = PageChannels();
    const bool celsius = ShowsCelsius();
    // A record whose configuration was never read has no range to check
    // against and no levels to keep.
    const bool configured = record->memorySize > 0;
    bool adjusted = false;
    // The user typed a level, or ticked an alarm box: what the page shows
    // differs from what it showed of the draft. The page's own rounding of
    // a level read in hundredths to what it can show is no edit.
    bool typed = false;
    for (size_t c = 0; c < channels.size(); ++c) {
        const ChannelFields &fields = channels[c];
        const PageChannel &page = widgets[c];
        for (size_t i = 0; i < 4; ++i) {
            typed = typed || page.alarms[i]->isChecked() != bool(record->flags & fields.alarmBits[i]);
            record->flags = page.alarms[i]->isChecked() ? (record->flags | fields.alarmBits[i])
                                                        : (record->flags & ~fields.alarmBits[i]);
        }
        // The internal channel follows its box on the page, the others the
        // record: a channel the logger lacks or does not record is left as
        // it is.
        const bool internal = c == size_t(LoggerChannels::kInternal);
        const bool checked = internal ? page.enable->isChecked()
                                      : fields.Present(record->sensorPresence) && fields.Enabled(*record);
        if (!configured || (!internal && !checked))
            continue;
        for (size_t i = 0; i < 4; ++i)
            typed = typed || page.levels[i]->text() != LevelShown(fields, record->*fields.levels[i]);
        if (checked) {
            ChannelLevels levels;
            double *values[4] = {&levels.hh, &levels.h, &levels.l, &levels.ll};
            for (size_t i = 0; i < 4; ++i)
                *values[i] = AlarmLevels::TypedLevel(page.levels[i]->text().toDouble(), fields.temperature, celsius);
            const double low = fields.temperature ? record->rangeMin : AlarmLevels::kHumidityLow;
            const double high = fields.temperature ? record->rangeMax : AlarmLevels::kHumidityHigh;
            const LevelCheck check = AlarmLevels::KeepInRangeAndOrder(levels, low, high);
            adjusted = adjusted || check.adjusted;
            record->*fields.levels[0] = check.levels.hh;
            record->*fields.levels[1] = check.levels.h;
            record->*fields.levels[2] = check.levels.l;
            record->*fields.levels[3] = check.levels.ll;
        }
        for (size_t i = 0; i < 4; ++i) {
            double &level = record->*fields.levels[i];
            // In Fahrenheit the logger keeps levels whose Fahrenheit value
            // has one decimal.
            if (fields.temperature && !celsius)
                level = AlarmLevels::FahrenheitLevel(level);
            page.levels[i]->setText(LevelShown(fields, level));
        }
    }

    // Only the fields this step owns go back: a link thread may have
    // written the record meanwhile.
    CorrectCurrentRecord([&](LoggerRecord &target) {
        for (const ChannelFields &fields : channels) {
            const quint32 mask = fields.AlarmMask();
            target.flags = (target.flags & ~mask) | (record->flags & mask);
            for (double LoggerRecord::*level : fields.levels)
                target.*level = record->*level;
        }
        if (typed)
            target.MarkDraftEdited();
    });
    // One warning, however many channels needed a correction.
    return adjusted ? LevelsOutOfRangeText(*record) : QString();
}

void LoggerPage::WarnLevelsOutOfRange(int row)
{
    if (const std::unique_ptr<LoggerRecord> record = m_records.loggers.Copy(row))
        m_host.Warn(LevelsOutOfRangeText(*record), QString());
}

QString LoggerPage::LevelsOutOfRangeText(const LoggerRecord &record) const
{
    return AlarmLevels::OutOfRangeText(m_texts, record.rangeMin, record.rangeMax, ShowsCelsius());
}

void LoggerPage::OnAlarmBoxClicked()
{
    ApplyAlarmLevels();
    UpdateSensorWidgets();
}

void LoggerPage::OnLevelEdited()
{
    ApplyAlarmLevels();
    ShowLogger();
}

void LoggerPage::OnConsecutiveDelayChanged(int channel, const QString &text)
{
    if (m_flags.m_fillingPage)
        return;
    const ChannelFields &fields = LoggerChannels::All()[size_t(channel)];
    const quint16 delay = AlarmLevels::DelayFromText(text);
    if (!EditCurrentRecord([&](LoggerRecord &record) { record.*fields.consecutiveDelay = delay; }))
        return;
    // Typing goes on in an emptied edit; it is shown again once left.
    if (!text.isEmpty())
        ShowLogger();
    // The total delay counts at least the consecutive readings.
    QLineEdit *total = PageChannels()[size_t(channel)].totalDelay;
    if (total->text().toInt() < delay)
        total->setText(tr("%1").arg(delay));
}

void LoggerPage::OnTotalDelayChanged(int channel, const QString &text)
{
    if (m_flags.m_fillingPage)
        return;
    const ChannelFields &fields = LoggerChannels::All()[size_t(channel)];
    const quint16 delay = AlarmLevels::DelayFromText(text);
    if (EditCurrentRecord([&](LoggerRecord &record) { record.*fields.totalDelay = delay; }) && !text.isEmpty())
        ShowLogger();
}

void LoggerPage::OnTotalDelayFinished(int channel)
{
    if (m_flags.m_fillingPage || m_flags.m_pageLocked)
        return;
    const ChannelFields &fields = LoggerChannels::All()[size_t(channel)];
    const quint16 typed = AlarmLevels::DelayFromText(PageChannels()[size_t(channel)].totalDelay->text());
    if (EditCurrentRecord([&](LoggerRecord &record) {
            record.*fields.totalDelay = qMax(typed, record.*fields.consecutiveDelay);
        }))
        ShowLogger();
}
