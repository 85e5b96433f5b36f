#pragma once

#include <QString>

// Temperatures as the window shows them. Records hold degrees Celsius; the
// settings choose Celsius or Fahrenheit for display. Humidity is never
// converted.
namespace DisplayUnit {

// A level typed as "25.0" reads as 24.999999...; the millionth added before
// the conversion keeps it on the right side of the hundredths rounding.
constexpr float kTypedValueNudge = 1e-6f;

// Celsius to the display unit; Fahrenheit is truncated to tenths.
double ToDisplay(double celsius, bool showCelsius);
// A typed display value to degrees Celsius.
double FromDisplay(double value, bool showCelsius);
// "-40/+80": the range in whole degrees Celsius, shown in the display unit,
// a plus sign on positive ends.
QString RangeText(double low, double high, bool showCelsius);

} // namespace DisplayUnit
