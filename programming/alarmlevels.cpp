#include "programming/alarmlevels.h"

#include "link/linkhost.h"

#include <array>
#include <cmath>

namespace AlarmLevels {

namespace {

constexpr double kHundredthsPerUnit = 100;
constexpr double kTenthsPerUnit = 10;
// Tenths of a degree Fahrenheit: 18 per degree Celsius, 320 at 0 °C.
constexpr double kFahrenheitTenthsPerCelsius = 18;
constexpr double kFreezingFahrenheitTenths = 320;
// A level rounded to hundredths of a degree Celsius lies within 0.09 of a
// Fahrenheit tenth it was taken from.
constexpr double kFahrenheitTenthTolerance = 0.1;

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

double FahrenheitLevel(double celsius)
{
    const double held = Bounded(celsius);
    const double tenths = held * kFahrenheitTenthsPerCelsius + kFreezingFahrenheitTenths;
    const double nearest = std::round(tenths);
    if (std::fabs(tenths - nearest) <= kFahrenheitTenthTolerance) {
        // The rule climbs 1.8 Fahrenheit tenths per Celsius tenth: at most
        // one Celsius tenth shows a given Fahrenheit tenth, and it lies next
        // to the exact conversion.
        const int wanted = int(nearest);
        const int exact = int(std::floor((nearest - kFreezingFahrenheitTenths) * kTenthsPerUnit
                                         / kFahrenheitTenthsPerCelsius));
        for (int celsiusTenths = exact - 1; celsiusTenths <= exact + 2; ++celsiusTenths) {
            if (LinkHost::FahrenheitTenthsOf(celsiusTenths) == wanted)
                return LinkHost::QuantizeToFahrenheitTenths(celsiusTenths / kTenthsPerUnit);
        }
    }
    return LinkHost::QuantizeToFahrenheitTenths(held);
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
