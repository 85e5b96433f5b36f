#include "programming/storedpage.h"

#include "link/loggerrecord.h"

void PageChoices::ApplyTo(LoggerRecord &record) const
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

void StoredPage::ApplyTo(LoggerRecord &record) const
{
    record.description = description;
    const auto &fields = LoggerChannels::All();
    for (size_t c = 0; c < fields.size(); ++c) {
        const ChannelFields &field = fields[c];
        const Channel &channel = channels[c];
        record.flags &= ~(field.AlarmMask() | field.enableBit);
        for (size_t i = 0; i < channel.levels.size(); ++i) {
            if (channel.levels[i])
                record.*field.levels[i] = *channel.levels[i];
        }
        if (channel.consecutiveDelay)
            record.*field.consecutiveDelay = *channel.consecutiveDelay;
        if (channel.totalDelay)
            record.*field.totalDelay = *channel.totalDelay;
    }
    record.flags |= channelFlags;
    choices.ApplyTo(record);
    record.passwordWord = passwordWord;
}
