#pragma once

#include "link/loggerrecord.h"

#include <QDateTime>
#include <QList>
#include <QVector>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>

// Records of the views' and reports' tests: a logger of the channels asked
// for, with readings given as values (channels interleaved per reading).
namespace RecordBuilder {

// Sample word of a value: tenths as an 11-bit two's complement, the event
// mark in bit 11.
inline qint16 WordOf(double value, bool mark = false)
{
    const int tenths = int(std::lround(value * 10)) & 0x7FF;
    return qint16(tenths | (mark ? 0x800 : 0));
}

struct Shape {
    QString serial = QStringLiteral("T100");
    QString productCode = QStringLiteral("TL-1");
    bool internal = true;
    bool humidity = false;
    bool external = false;
    int interval = 60;
    QDateTime start{QDate(2016, 3, 14), QTime(13, 5, 0)};
    quint16 firmware = 300;
};

// The record's readings were recorded under the configuration its own
// fields hold: a fixture that changes a field before the outputs read the
// record says so again.
inline void Recorded(LoggerRecord &record)
{
    record.readings.recorded = record;
    record.readings.image = record.imageWork;
}

// The same for records whose recordings are handed to an output together.
inline QList<const LoggerRecord::Readings *> Recorded(std::initializer_list<LoggerRecord *> records)
{
    QList<const LoggerRecord::Readings *> held;
    for (LoggerRecord *record : records) {
        Recorded(*record);
        held << &record->readings;
    }
    return held;
}

inline std::unique_ptr<LoggerRecord> Make(const Shape &shape, const QVector<double> &values,
                                          const QVector<int> &marks = {})
{
    auto record = std::make_unique<LoggerRecord>();
    record->serialNumber = shape.serial;
    record->productCode = shape.productCode;
    record->firmwareVersion = shape.firmware;
    record->intervalSeconds = shape.interval;
    record->readings.intervalSeconds = shape.interval;
    record->readings.startTime = record->readings.viewStart = shape.start;
    record->rangeMin = -40;
    record->rangeMax = 80;
    int channels = 0;
    if (shape.internal) {
        record->flags |= ConfigFlag::kIntEnabled;
        record->sensorPresence |= shape.humidity ? SensorPresence::kDigital : SensorPresence::kInternal;
        ++channels;
    }
    if (shape.humidity) {
        record->flags |= ConfigFlag::kHumEnabled;
        record->sensorPresence |= SensorPresence::kDigital;
        ++channels;
    }
    if (shape.external) {
        record->flags |= ConfigFlag::kExtEnabled;
        record->sensorPresence |= SensorPresence::kExternal;
        ++channels;
    }
    record->channelCount = channels;
    for (int i = 0; i < values.size() && i < kMaxSampleWords; ++i)
        record->readings.samples[std::size_t(i)] = WordOf(values[i], marks.contains(i));
    record->readings.words = record->readings.viewWords = values.size();
    record->dataPresent = true;
    Recorded(*record);
    return record;
}

// `count` readings of every channel, the value of reading i being
// base + i * step (same for each channel, humidity offset by 40).
inline QVector<double> Ramp(int count, int channels, double base, double step)
{
    QVector<double> values;
    values.reserve(count * channels);
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            values.append(std::fmod(base + i * step + c * 40, 100.0));
    return values;
}

// A logger whose memory is full: 131,072 words over `channels` channels
// (internal, then humidity, then external), reading i of channel c worth
// value(i, c).
inline std::unique_ptr<LoggerRecord> FullMemory(int channels, const std::function<double(int, int)> &value,
                                                const QVector<int> &marks = {})
{
    Shape shape;
    shape.humidity = channels >= 2;
    shape.external = channels >= 3;
    const int readings = kMaxSampleWords / channels;
    QVector<double> values;
    values.reserve(readings * channels);
    for (int i = 0; i < readings; ++i)
        for (int c = 0; c < channels; ++c)
            values.append(value(i, c));
    return Make(shape, values, marks);
}

} // namespace RecordBuilder
