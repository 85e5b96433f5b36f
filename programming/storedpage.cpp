#include "programming/storedpage.h"

#include "link/configencoder.h"
#include "link/linkhost.h"
#include "link/loggerrecord.h"
#include "programming/programtemplate.h"

#include <memory>

namespace {

// The page as a template file would hold it, for the fitting every
// template gets: its levels are in degrees Celsius, as a record keeps them.
std::unique_ptr<LoggerRecord> LockedTemplate(const StoredPage &page)
{
    auto made = std::make_unique<LoggerRecord>();
    LoggerRecord &file = *made;
    const auto &fields = LoggerChannels::All();
    for (size_t c = 0; c < fields.size(); ++c) {
        const ChannelFields &field = fields[c];
        const StoredPage::Channel &channel = page.channels[c];
        for (size_t i = 0; i < channel.levels.size(); ++i)
            file.*field.levels[i] = channel.levels[i];
        file.*field.consecutiveDelay = channel.consecutiveDelay;
        file.*field.totalDelay = channel.totalDelay;
    }
    file.flags = page.channelFlags | ConfigFlag::kCelsius;
    page.choices.ApplyTo(file);
    file.startDelayMinutes = ConfigEncoder::StartWaitMinutes(file.startWait);
    return made;
}

} // namespace

void PageChoices::ApplyTo(LoggerConfiguration &record) const
{
    record.intervalSeconds = intervalSeconds;
    record.startAt = startAt;
    record.stopAt = stopAt;
    record.startWait = startWait;
    record.stopAfterReadings = stopAfterReadings;
    record.flags = (record.flags & ~decided) | on;
}

StoredPage StoredPage::Of(const LoggerRecord &record)
{
    StoredPage stored;
    stored.description = record.description;
    const auto &fields = LoggerChannels::All();
    for (size_t c = 0; c < fields.size(); ++c) {
        const ChannelFields &field = fields[c];
        Channel &channel = stored.channels[c];
        for (size_t i = 0; i < channel.levels.size(); ++i)
            channel.levels[i] = record.*field.levels[i];
        channel.consecutiveDelay = record.*field.consecutiveDelay;
        channel.totalDelay = record.*field.totalDelay;
        stored.channelFlags |= record.flags & (field.AlarmMask() | field.enableBit);
    }
    PageChoices &choices = stored.choices;
    choices.intervalSeconds = record.intervalSeconds;
    choices.startAt = record.startAt;
    choices.stopAt = record.stopAt;
    choices.startWait = record.startWait;
    choices.stopAfterReadings = record.stopAfterReadings;
    choices.decided = PageChoices::kChoiceFlags;
    choices.on = record.flags & PageChoices::kChoiceFlags;
    stored.passwordWord = record.passwordWord;
    return stored;
}

bool StoredPage::RecordsAChannel(const LoggerRecord &record) const
{
    return ProgramTemplate::RecordsAChannel(*LockedTemplate(*this), record);
}

QDateTime StoredPage::StopFromStart() const
{
    LoggerConfiguration counted;
    counted.flags = channelFlags;
    choices.ApplyTo(counted);
    LinkHost::StopAfterCount(counted);
    return counted.stopAt;
}

bool StoredPage::ApplyTo(LoggerRecord &record, bool showCelsius) const
{
    const QString own = record.description;
    const ProgramTemplate::Fitted fitted = ProgramTemplate::Fit(*LockedTemplate(*this), record, showCelsius);
    ProgramTemplate::Apply(fitted.settings, record);
    record.description = description.value_or(own);
    record.passwordWord = passwordWord;
    return fitted.adjusted;
}
