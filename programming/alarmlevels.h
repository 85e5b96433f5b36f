#pragma once

#include <QString>
#include <QtGlobal>

class LanguageTable;

// The four alarm thresholds of one channel, high high to low low, in the
// record's unit (degrees Celsius or percent relative humidity).
struct ChannelLevels {
    double hh = 0;
    double h = 0;
    double l = 0;
    double ll = 0;
};

// Thresholds after the range and order rule; `adjusted` when any of them
// had to move.
struct LevelCheck {
    ChannelLevels levels;
    bool adjusted = false;
};

// Rules the Logger page applies to typed thresholds and delays.
namespace AlarmLevels {

// Neighbouring thresholds stay at least a tenth of the record's unit apart:
// the logger compares whole tenths, and a tenth of a degree Celsius is
// wider than a tenth of a degree Fahrenheit, so the order survives the
// Fahrenheit display too.
constexpr int kStepHundredths = 10;
// Delays count readings; the logger keeps them in one byte, 255 meaning
// "never".
constexpr quint16 kMinDelay = 1;
constexpr quint16 kMaxDelay = 254;
// Humidity thresholds lie within 0 to 100 %RH.
constexpr double kHumidityLow = 0;
constexpr double kHumidityHigh = 100;
// No logger's range comes near a million degrees; levels typed or read
// beyond it are held there, so that their hundredths stay exact integers.
constexpr double kMaxLevelMagnitude = 1e6;

// A typed or read level as the rules below take it: no number (NaN) counts
// as 0, as text that is no number does; infinities and larger magnitudes
// are held to kMaxLevelMagnitude with their sign.
double Bounded(double value);

// Rounded with halves upward (toward +infinity), as the logger's firmware
// rounds; the value is Bounded first.
double RoundHundredths(double value);
double RoundTenths(double value);

// A level typed on the page (or read from a template) in its unit, as the
// range and order rule takes it: degrees Celsius for a temperature, percent
// for humidity, in whole tenths. The page shows one decimal, so a level in
// hundredths could not be shown as it is held: two levels a step apart
// would show the same text (0.05 and 0.15 both as 0.1) and move at the
// next edit. A temperature in Fahrenheit lands on the Celsius tenth whose
// Fahrenheit tenth (FahrenheitLevel) it is.
double TypedLevel(double value, bool temperature, bool celsius);

// Brings every threshold inside low..high and keeps HH > H > L > LL with at
// least one step between neighbours: values are raised from LL upward, and
// when that pushes HH past the top they are lowered again from HH downward.
// Only a range narrower than three steps cannot hold all four.
LevelCheck KeepInRangeAndOrder(const ChannelLevels &levels, double low, double high);

// A level on a page that shows Fahrenheit: degrees Celsius whose
// Fahrenheit value is the tenth the logger's integer rule gives for the
// level's Celsius tenth. A Fahrenheit tenth comes from one Celsius tenth
// only and reads back onto it (TypedLevel), so what the page shows comes
// back unchanged through another edit, a save and a load.
double FahrenheitLevel(double celsius);

// The warning that levels had to move into the range `low`..`high` (degrees
// Celsius), in the language of `texts` and the unit the page shows.
QString OutOfRangeText(const LanguageTable &texts, double low, double high, bool showCelsius);

// A delay held to 1..254.
quint16 ClampDelay(qint64 delay);
// A typed delay: no number or below 1 gives 1, above 254 gives 254.
quint16 DelayFromText(const QString &text);

} // namespace AlarmLevels
