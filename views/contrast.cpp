#include "views/contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// sRGB channel to linear light, as the guidelines define it.
constexpr double kLinearLimit = 0.03928;
constexpr double kLinearSlope = 12.92;
constexpr double kGammaOffset = 0.055;
constexpr double kGamma = 2.4;
constexpr double kRedWeight = 0.2126;
constexpr double kGreenWeight = 0.7152;
constexpr double kBlueWeight = 0.0722;
constexpr double kFlare = 0.05;
// Halving the step this often finds the least move to a whole 8-bit colour.
constexpr int kSearchSteps = 16;

double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= kLinearLimit ? c / kLinearSlope : std::pow((c + kGammaOffset) / (1.0 + kGammaOffset), kGamma);
}

double Luminance(const QColor &color)
{
    return kRedWeight * Linear(color.red()) + kGreenWeight * Linear(color.green())
           + kBlueWeight * Linear(color.blue());
}

int Mix(int from, int to, double share)
{
    return int(std::lround(from + (to - from) * share));
}

QColor Towards(const QColor &from, const QColor &to, double share)
{
    return QColor(Mix(from.red(), to.red(), share), Mix(from.green(), to.green(), share),
                  Mix(from.blue(), to.blue(), share));
}

} // namespace

double Contrast::Ratio(const QColor &first, const QColor &second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + kFlare) / (std::min(a, b) + kFlare);
}

QColor Contrast::ReadableOn(const QColor &text, const QColor &background)
{
    if (Ratio(text, background) >= kReadableRatio)
        return text;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const QColor end = Ratio(black, background) >= Ratio(white, background) ? black : white;
    // Past the background's own luminance the ratio only grows towards the
    // end colour: the least share that reads is found by halving.
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < kSearchSteps; ++step) {
        const double middle = (low + high) / 2.0;
        if (Ratio(Towards(text, end, middle), background) >= kReadableRatio)
            high = middle;
        else
            low = middle;
    }
    return Towards(text, end, high);
}

QColor Contrast::Over(const QColor &top, const QColor &bottom)
{
    const double alpha = top.alphaF();
    return QColor(Mix(bottom.red(), top.red(), alpha), Mix(bottom.green(), top.green(), alpha),
                  Mix(bottom.blue(), top.blue(), alpha));
}
