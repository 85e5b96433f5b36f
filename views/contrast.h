#pragma once

#include <QColor>

// Contrast of a text colour against its background as the Web Content
// Accessibility Guidelines measure it: the ratio of the lighter to the
// darker relative luminance, each plus 0.05, from 1 (none) to 21 (black on
// white). Text is readable from 4.5 on.
class Contrast {
public:
    static constexpr double kReadableRatio = 4.5;

    static double Ratio(const QColor &first, const QColor &second);
    // The text colour when it is readable on the background; else the same
    // hue moved towards black (or, on a dark background, white) just as far
    // as it takes.
    static QColor ReadableOn(const QColor &text, const QColor &background);
    // What a translucent colour painted over an opaque one shows.
    static QColor Over(const QColor &top, const QColor &bottom);
};
