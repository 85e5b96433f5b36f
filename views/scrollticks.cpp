#include "views/scrollticks.h"

#include <algorithm>
#include <cmath>

namespace ScrollTicks {

namespace {
// Fraction of the base range as ticks, held within the bar so that a view
// reaching past the base, or a base of zero width, cannot overflow an int.
double Fraction(const Range &base, double length)
{
    const double span = base.max - base.min;
    if (span == 0.0 || !std::isfinite(span) || !std::isfinite(length))
        return 0.0;
    return length / span;
}

int ClampTicks(double ticks)
{
    return int(std::clamp(ticks, 0.0, double(kTicks)));
}
} // namespace

Slider SliderFor(const Range &base, const Range &visible, bool reversed)
{
    const bool emptyBase = Fraction(base, 1.0) == 0.0;
    const int n = emptyBase ? kTicks
                            : ClampTicks(std::floor(Fraction(base, visible.max - visible.min) * kTicks + 0.5));
    Slider slider;
    slider.minimum = n / 2;
    slider.maximum = kTicks - n / 2;
    slider.singleStep = std::max(n / kStepsPerPage, 1);
    slider.pageStep = n;
    const double middle = visible.min + (visible.max - visible.min) / 2 - base.min;
    int tick = emptyBase ? kTicks / 2 : ClampTicks(std::trunc(Fraction(base, middle) * kTicks));
    if (reversed)
        tick = kTicks - tick;
    slider.position = std::clamp(tick, slider.minimum, slider.maximum);
    return slider;
}

double TickToValue(const Range &base, int tick)
{
    return base.min + (base.max - base.min) * tick / kTicks;
}

Range VisibleRange(const Range &base, int value, int pageStep, bool reversed)
{
    const int middle = reversed ? kTicks - value : value;
    const int half = pageStep / 2;
    return {TickToValue(base, middle - half), TickToValue(base, middle + half)};
}

} // namespace ScrollTicks
