#include "views/channelnames.h"

namespace ChannelNames {

bool IsTwoProbe(const LoggerRecord::Readings &readings)
{
    return readings.recorded.productCode.trimmed().toLower().contains(QLatin1String("ri-2d"));
}

QString SeriesSuffix(const LoggerRecord::Readings &readings, Channel channel, Style style)
{
    const bool graph = style == Style::Graph;
    switch (channel) {
    case Channel::Internal:
        if (!(readings.recorded.sensorPresence & SensorPresence::kInternal))
            return QStringLiteral(" Int.Temp.(Digital)");
        if (IsTwoProbe(readings))
            return graph ? QStringLiteral(" Left Ext Temp.(NTC)") : QStringLiteral(" Left.Ext.Temp.(NTC)");
        if (readings.recorded.productCode.startsWith(QLatin1String("RA-DU")))
            return QStringLiteral(" Int/Ext.Temp.(NTC)");
        return QStringLiteral(" Int.Temp.(NTC)");
    case Channel::Humidity:
        return QStringLiteral(" Int.Hum.(Digital)");
    case Channel::External:
        if (IsTwoProbe(readings))
            return graph ? QStringLiteral(" Right Ext.Temp.(NTC)") : QStringLiteral(" Right.Ext.Temp.(NTC)");
        return QStringLiteral(" Ext.Temp.(NTC)");
    }
    return QString();
}

} // namespace ChannelNames
