#include "programming/alarmlevels.h"

#include "core/languagetable.h"
#include "link/displayunit.h"
#include "link/linkhost.h"

#include <array>
#include <cmath>

namespace AlarmLevels {

namespace {

constexpr double kHundredthsPerUnit = 100;
constexpr double kTenthsPerUnit = 10;
constexpr int kTextLevelsOutOfRange = 184;

qint64 ToHundredths(double value)
{
    return qint64(std::floor(Bounded(value) * kHundredthsPerUnit + 0.5));
}

} // namespace

double Bounded(double value)
{
    if (std::isnan(value))
        return 0;
    return qBound(-kMaxLevelMagnitude, value, kMaxLevelMagnitude);
}

double RoundHundredths(double value)
{
    return double(ToHundredths(value)) / kHundredthsPerUnit;
}

double RoundTenths(double value)
{
    return std::floor(Bounded(value) * kTenthsPerUnit + 0.5) / kTenthsPerUnit;
}

LevelCheck KeepInRangeAndOrder(const ChannelLevels &levels, double low, double high)
{
    // Whole hundredths, so that a step is exact and comparisons are not
    // fooled by binary fractions.
    const qint64 lo = ToHundredths(low);
    const qint64 hi = ToHundredths(high);
    // Lowest to highest: LL, L, H, HH.
    const std::array<qint64, 4> typed{ToHundredths(levels.ll), ToHundredths(levels.l), ToHundredths(levels.h),
                                      ToHundredths(levels.hh)};
    std::array<qint64, 4> v = typed;
    for (qint64 &value : v)
        value = qBound(lo, value, qMax(lo, hi));
    for (size_t i = 1; i < v.size(); ++i)
        v[i] = qMax(v[i], v[i - 1] + kStepHundredths);
    if (v.back() > hi) {
        v.back() = hi;
        for (size_t i = v.size() - 1; i > 0; --i)
            v[i - 1] = qMin(v[i - 1], v[i] - kStepHundredths);
    }

    LevelCheck check;
    check.adjusted = v != typed;
    check.levels.ll = double(v[0]) / kHundredthsPerUnit;
    check.levels.l = double(v[1]) / kHundredthsPerUnit;
    check.levels.h = double(v[2]) / kHundredthsPerUnit;
    check.levels.hh = double(v[3]) / kHundredthsPerUnit;
    return check;
}

double TypedLevel(double value, bool temperature, bool celsius)
{
    // The rule's nearest Fahrenheit tenth lies within 0.4 Fahrenheit tenths
    // (0.22 Celsius tenths) of its Celsius tenth, so rounding finds it back.
    return RoundTenths(temperature ? DisplayUnit::FromDisplay(value, celsius) : value);
}

double FahrenheitLevel(double celsius)
{
    return LinkHost::QuantizeToFahrenheitTenths(Bounded(celsius));
}

QString OutOfRangeText(const LanguageTable &texts, double low, double high, bool showCelsius)
{
    return texts.Text(kTextLevelsOutOfRange).arg(DisplayUnit::RangeText(low, high, showCelsius));
}

quint16 ClampDelay(qint64 delay)
{
    return quint16(qBound<qint64>(kMinDelay, delay, kMaxDelay));
}

quint16 DelayFromText(const QString &text)
{
    bool ok = false;
    const qlonglong typed = text.trimmed().toLongLong(&ok);
    return ok ? ClampDelay(typed) : kMinDelay;
}

} // namespace AlarmLevels
