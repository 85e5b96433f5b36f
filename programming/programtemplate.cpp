#include "programming/programtemplate.h"

#include "link/configencoder.h"
#include "link/loggerrecord.h"
#include "programming/loggerchannels.h"
#include "programming/programpanel.h"

namespace ProgramTemplate {

static_assert((kTemplateFlags & ConfigFlag::kCelsius) == 0, "the unit bit is not a choice");
static_assert((kTemplateFlags & ConfigFlag::kProgrammed) == 0, "the programming mark is the logger's");

namespace {
// The template records the channel and the logger has it; every logger
// counts as having the internal channel.
bool RecordsOn(const ChannelFields &fields, const LoggerRecord &file, const LoggerRecord &logger)
{
    const bool internal = fields.enableBit == ConfigFlag::kIntEnabled;
    return (file.flags & fields.enableBit) && (internal || fields.Present(logger.sensorPresence));
}
} // namespace

Fitted Fit(const LoggerRecord &file, const LoggerRecord &logger, bool showCelsius)
{
    Fitted fitted;
    TemplateSettings &s = fitted.settings;
    s.description = file.description;
    s.flags = file.flags & kTemplateFlags;
    const bool fileInCelsius = file.flags & ConfigFlag::kCelsius;

    const auto &channels = LoggerChannels::All();
    for (size_t c = 0; c < channels.size(); ++c) {
        const ChannelFields &fields = channels[c];
        std::array<double, 4> values{};
        for (size_t i = 0; i < 4; ++i)
            values[i] = AlarmLevels::TypedLevel(file.*fields.levels[i], fields.temperature, fileInCelsius);
        ChannelLevels levels{values[0], values[1], values[2], values[3]};
        // Checked as typing checks them: the internal channel when the
        // template records it, the others when the logger also has them.
        if (RecordsOn(fields, file, logger)) {
            const double low = fields.temperature ? logger.rangeMin : AlarmLevels::kHumidityLow;
            const double high = fields.temperature ? logger.rangeMax : AlarmLevels::kHumidityHigh;
            const LevelCheck check = AlarmLevels::KeepInRangeAndOrder(levels, low, high);
            fitted.adjusted = fitted.adjusted || check.adjusted;
            levels = check.levels;
        }
        if (fields.temperature && !showCelsius) {
            for (double *level : {&levels.hh, &levels.h, &levels.l, &levels.ll})
                *level = AlarmLevels::FahrenheitLevel(*level);
        }
        s.levels[c] = levels;

        const quint16 consecutive = AlarmLevels::ClampDelay(file.*fields.consecutiveDelay);
        s.consecutiveDelays[c] = consecutive;
        s.totalDelays[c] = qMax(consecutive, AlarmLevels::ClampDelay(file.*fields.totalDelay));
    }

    s.intervalSeconds = ProgramPanel::ClampInterval(file.intervalSeconds);
    s.startAt = file.startAt;
    s.stopAt = file.stopAt;
    s.startWait = ProgramPanel::HeldStartWait(file.startWait, logger.rawImageFile);
    s.startDelayMinutes =
        s.startWait == file.startWait ? file.startDelayMinutes : ConfigEncoder::StartWaitMinutes(s.startWait);
    const quint32 memory = ProgramPanel::MemoryWords(logger.memorySize, logger.rawImageFile);
    s.stopAfterReadings = qMax(1u, memory > 0 ? qMin(file.stopAfterReadings, memory) : file.stopAfterReadings);
    return fitted;
}

bool RecordsAChannel(const LoggerRecord &file, const LoggerRecord &logger)
{
    for (const ChannelFields &fields : LoggerChannels::All()) {
        if (RecordsOn(fields, file, logger))
            return true;
    }
    return false;
}

void Apply(const TemplateSettings &s, LoggerRecord &record)
{
    record.description = s.description;
    record.flags = (record.flags & ~kTemplateFlags) | s.flags;
    const auto &channels = LoggerChannels::All();
    for (size_t c = 0; c < channels.size(); ++c) {
        const ChannelFields &fields = channels[c];
        record.*fields.levels[0] = s.levels[c].hh;
        record.*fields.levels[1] = s.levels[c].h;
        record.*fields.levels[2] = s.levels[c].l;
        record.*fields.levels[3] = s.levels[c].ll;
        record.*fields.consecutiveDelay = s.consecutiveDelays[c];
        record.*fields.totalDelay = s.totalDelays[c];
    }
    record.intervalSeconds = s.intervalSeconds;
    record.startAt = s.startAt;
    record.stopAt = s.stopAt;
    record.startWait = s.startWait;
    record.startDelayMinutes = s.startDelayMinutes;
    record.stopAfterReadings = s.stopAfterReadings;
}

} // namespace ProgramTemplate
