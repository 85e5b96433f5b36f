#include "views/thresholdbands.h"

#include <algorithm>

namespace ThresholdBands {

QVector<Band> ForSection(const Levels &v, const Alarms &a, bool singleChannel)
{
    QVector<Band> bands;
    const bool any = a.hh || a.h || a.l || a.ll;
    if (a.hh)
        bands.append({Zone::HH, v.hh, v.top});
    if (a.h)
        bands.append({Zone::H, v.h, a.hh ? v.hh : v.top});
    bands.append({singleChannel ? Zone::Normal : Zone::MultiLink, any ? v.l : v.bottom, any ? v.h : v.top});
    if (a.l)
        bands.append({Zone::L, a.ll ? v.ll : v.bottom, v.l});
    if (a.ll)
        bands.append({Zone::LL, v.bottom, v.ll});
    return bands;
}

double BandWidth(int span, int channelCount)
{
    const double width = 2.0 * std::max(span, 0) * std::max(channelCount, 1);
    return std::max(width, double(kMinBandWidth));
}

} // namespace ThresholdBands
