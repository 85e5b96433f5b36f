#pragma once

#include <QDateTime>
#include <QString>

// Tick label texts of the graph's time axis. x counts readings (or seconds)
// from the axis base; a tick between two readings is truncated toward zero,
// never rounded, so it names the reading it lies in.
namespace AxisLabels {

// Date order of AppSettings::dateFormat.
constexpr int kDayFirst = 0;

// "dd/MM/yyyy\n hh:mm:ss" (or month first) of base + x units.
QString DateTimeLabel(const QDateTime &base, int secondsPerUnit, int dateFormat, double x);
// Time elapsed since x = 0: "hh:mm:ss", after "%dd " from one whole day on.
QString ElapsedLabel(int secondsPerUnit, double x);

} // namespace AxisLabels
