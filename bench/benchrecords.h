#pragma once

// Full loggers for the data-table benchmarks.

#include "link/loggerrecord.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace BenchRecords {

inline const QDateTime kStart(QDate(2024, 6, 1), QTime(8, 0, 0));

// A logger whose memory is full: 131,072 words over one channel (internal
// temperature) or three (with humidity and the external probe), every
// alarm enabled so the zones are tested for every word.
inline std::unique_ptr<LoggerRecord> FullLogger(const QString &serial, const QDateTime &start, int channels)
{
    auto record = std::make_unique<LoggerRecord>();
    record->serialNumber = serial;
    record->firmwareVersion = 300;
    record->flags = ConfigFlag::kIntEnabled | 0xF;
    record->sensorPresence = SensorPresence::kInternal;
    if (channels == 3) {
        record->flags |= ConfigFlag::kHumEnabled | ConfigFlag::kExtEnabled | 0xF0000 | 0xF00000;
        record->sensorPresence |= SensorPresence::kExternal | SensorPresence::kDigital;
    }
    record->channelCount = channels;
    record->readings.intervalSeconds = 60;
    record->readings.startTime = record->readings.viewStart = start;
    record->intLL = record->extLL = -10.0;
    record->intL = record->extL = 2.0;
    record->intH = record->extH = 8.0;
    record->intHH = record->extHH = 25.0;
    record->humLL = 10.0;
    record->humL = 20.0;
    record->humH = 60.0;
    record->humHH = 80.0;
    for (int i = 0; i + channels <= kMaxSampleWords; i += channels) {
        const int step = (i / channels) % 400;
        record->readings.samples[i] = qint16(step - 100); // -10.0 .. 29.9 degrees
        if (channels == 3) {
            record->readings.samples[i + 1] = qint16(300 + step); // 30.0 .. 69.9 %RH
            record->readings.samples[i + 2] = qint16(50 - step / 4);
        }
    }
    record->readings.words = record->readings.viewWords = kMaxSampleWords;
    // Recorded under the configuration set above.
    record->readings.recorded = *record;
    record->dataPresent = true;
    return record;
}

} // namespace BenchRecords
