#pragma once

#include "link/loggerrecord.h"

#include <QStringList>
#include <QVariant>

#include <utility>

// Every field of a configuration as "name=value", in declaration order, so
// that two configurations compared as lists name the fields they differ in.
inline QStringList ConfigurationFields(const LoggerConfiguration &c)
{
    QStringList fields;
    const auto add = [&fields](const char *name, const QVariant &value) {
        fields << QStringLiteral("%1=%2").arg(QLatin1String(name), value.toString());
    };
    add("serialNumber", c.serialNumber);
    add("serialCheck", c.serialCheck);
    add("productCode", c.productCode);
    add("productCheck", c.productCheck);
    add("description", c.description);
    add("firmwareText", c.firmwareText);
    add("passwordWord", c.passwordWord);
    add("deviceType", c.deviceType);
    add("firmwareVersion", c.firmwareVersion);
    add("statusWord", c.statusWord);
    add("memorySize", c.memorySize);
    add("tripCount", c.tripCount);
    add("maxTrips", c.maxTrips);
    add("flags", c.flags);
    add("rangeMin", c.rangeMin);
    add("rangeMax", c.rangeMax);
    for (const auto &[name, value] :
         {std::pair{"intHH", c.intHH}, {"intH", c.intH}, {"intL", c.intL}, {"intLL", c.intLL},
          {"extHH", c.extHH}, {"extH", c.extH}, {"extL", c.extL}, {"extLL", c.extLL},
          {"humHH", c.humHH}, {"humH", c.humH}, {"humL", c.humL}, {"humLL", c.humLL},
          {"intMin", c.intMin}, {"intMax", c.intMax}, {"intLoggerStat", c.intLoggerStat},
          {"extMin", c.extMin}, {"extMax", c.extMax}, {"extLoggerStat", c.extLoggerStat},
          {"humMin", c.humMin}, {"humMax", c.humMax}, {"humLoggerStat", c.humLoggerStat}})
        add(name, QString::number(value, 'g', 17));
    for (const auto &[name, value] :
         {std::pair{"intConsecutiveDelay", c.intConsecutiveDelay}, {"intTotalDelay", c.intTotalDelay},
          {"extConsecutiveDelay", c.extConsecutiveDelay}, {"extTotalDelay", c.extTotalDelay},
          {"humConsecutiveDelay", c.humConsecutiveDelay}, {"humTotalDelay", c.humTotalDelay}})
        add(name, value);
    add("userIdConfigured", c.userIdConfigured);
    add("userIdDownloaded", c.userIdDownloaded);
    add("userNameConfigured", c.userNameConfigured);
    add("userNameDownloaded", c.userNameDownloaded);
    add("durationSeconds", c.durationSeconds);
    add("intervalSeconds", c.intervalSeconds);
    add("startDelayMinutes", c.startDelayMinutes);
    add("stopAfterReadings", c.stopAfterReadings);
    add("startAtSeconds", c.startAtSeconds);
    add("stopAtSeconds", c.stopAtSeconds);
    add("startAt", c.startAt);
    add("stopAt", c.stopAt);
    add("startWait", c.startWait);
    add("channelCount", c.channelCount);
    add("sensorPresence", c.sensorPresence);
    add("loggerZoneHours", c.loggerZoneHours);
    add("loggerDaylight", c.loggerDaylight);
    add("usbModel", c.usbModel);
    return fields;
}
