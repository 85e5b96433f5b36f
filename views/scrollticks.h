#pragma once

// Arithmetic of the graph's scroll bars: a range of doubles (the zoom base)
// is mapped onto a fixed number of integer ticks; the slider's value is the
// tick of the middle of the visible range and its page step the visible
// width in ticks.
namespace ScrollTicks {

// A millionth of the base range is the finest scroll step.
constexpr int kTicks = 1000000;
// An arrow click moves the view by this fraction of its width.
constexpr int kStepsPerPage = 200;

struct Slider {
    int minimum = 0;
    int maximum = 0;
    int singleStep = 1;
    int pageStep = 0;
    int position = 0;
};

struct Range {
    double min = 0.0;
    double max = 0.0;
};

// The slider that shows [min, max] within [baseMin, baseMax]. A reversed
// bar counts its ticks from the other end (vertical bars, whose ticks grow
// downwards while the y axis grows upwards). An empty base shows the whole
// bar.
Slider SliderFor(const Range &base, const Range &visible, bool reversed);
// Value of tick t of the base.
double TickToValue(const Range &base, int tick);
// The range a slider value and page step stand for.
Range VisibleRange(const Range &base, int value, int pageStep, bool reversed);

} // namespace ScrollTicks
