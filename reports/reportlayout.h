#pragma once

#include "link/loggerrecord.h"

// Arithmetic of the report's pages, without a painter.
namespace ReportLayout {

constexpr int kReadingsPerPage = 100;
// Pages before the readings: the "Device Specification" box with the graph,
// the alarms with the histogram.
constexpr int kLeadingPages = 2;

// The report variant of the summary rows as the report shows them: the
// serial number, device and program rows fill the "Device Specification"
// box, then fourteen rows a channel (internal temperature, humidity,
// external temperature) the "Alarms" table, whose label column holds the
// internal channel's labels.
constexpr int kSpecificationRows = 22;
constexpr int kChannelRows = 14;
constexpr int kAlarmChannels = 3;

// The sample words the report lists: a view cut to the cursors lists its
// own words from the first cursor on, any other view every word held.
struct View {
    int firstWord = 0;
    int words = 0;
    int readings = 0;
};
View ReportView(const LoggerRecord::Readings &readings);

// Two leading pages and one page per 100 readings or part of them.
int PageCount(int readings);

// Rows of the two blocks of a readings page: the left block takes the odd
// one.
struct Blocks {
    int left = 0;
    int right = 0;
};
Blocks ReadingBlocks(int readingsOnPage);
// Readings on page `page` (1-based) of a report of `readings`.
int ReadingsOnPage(int page, int readings);

} // namespace ReportLayout
