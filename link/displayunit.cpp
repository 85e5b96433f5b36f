#include "link/displayunit.h"

#include "link/linkhost.h"

#include <QCoreApplication>

namespace DisplayUnit {

double ToDisplay(double celsius, bool showCelsius)
{
    return showCelsius ? celsius : LinkHost::CelsiusToFahrenheit(celsius);
}

double FromDisplay(double value, bool showCelsius)
{
    const double nudged = value + double(kTypedValueNudge);
    return showCelsius ? nudged : LinkHost::FahrenheitToCelsius(nudged);
}

QString RangeText(double low, double high, bool showCelsius)
{
    const double lo = ToDisplay(low, showCelsius);
    const double hi = ToDisplay(high, showCelsius);
    // The window's own translation context: the texts belong to its form.
    const QString first = QCoreApplication::translate("MainWindow", lo > 0 ? "+%1" : "%1");
    const QString second = QCoreApplication::translate("MainWindow", hi > 0 ? "/+%1" : "/%1");
    return first.arg(lo, 0, 'g', 6) + second.arg(hi, 0, 'g', 6);
}

} // namespace DisplayUnit
