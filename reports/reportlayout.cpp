#include "reports/reportlayout.h"

#include <algorithm>

namespace ReportLayout {

View ReportView(const LoggerRecord::Readings &readings)
{
    View view;
    const bool cut = readings.viewStored && (readings.cursor1 != 0 || readings.cursor2 != 0);
    const int channels = readings.recorded.channelCount;
    if (channels <= 0)
        return view;
    const int held = std::clamp(readings.words, 0, kMaxSampleWords);
    view.firstWord = cut ? std::clamp(readings.cursor1, 0, kMaxSampleWords) * channels : 0;
    view.firstWord = std::min(view.firstWord, held);
    // The words listed never run past the words held.
    const int wanted = cut ? std::max(readings.viewWords, 0) : held;
    view.words = std::min(wanted, held - view.firstWord);
    view.readings = view.words / channels;
    return view;
}

int PageCount(int readings)
{
    const int whole = std::max(readings, 0) / kReadingsPerPage;
    const int part = std::max(readings, 0) % kReadingsPerPage != 0 ? 1 : 0;
    return kLeadingPages + whole + part;
}

Blocks ReadingBlocks(int readingsOnPage)
{
    const int n = std::clamp(readingsOnPage, 0, kReadingsPerPage);
    return {n - n / 2, n / 2};
}

int ReadingsOnPage(int page, int readings)
{
    const int first = (page - kLeadingPages - 1) * kReadingsPerPage;
    if (page <= kLeadingPages || first >= readings)
        return 0;
    return std::min(kReadingsPerPage, readings - first);
}

} // namespace ReportLayout
