#include "views/plotdata.h"

#include "link/linkhost.h"
#include "link/readingclock.h"

#include <algorithm>
#include <cmath>

namespace PlotData {

namespace {
int HeldWords(const LoggerRecord::Readings &recording)
{
    return std::clamp(recording.words, 0, kMaxSampleWords);
}
} // namespace

DateTimeAxis SpanOfFiles(const QVector<const LoggerRecord::Readings *> &records)
{
    DateTimeAxis axis;
    bool firstFile = true;
    for (const LoggerRecord::Readings *recording : records) {
        if (recording == nullptr)
            continue;
        if (firstFile) {
            axis.firstStart = axis.lastEnd = recording->viewStart;
            axis.smallestInterval = recording->intervalSeconds;
            firstFile = false;
        }
        axis.firstStart = std::min(axis.firstStart, recording->viewStart);
        if (recording->intervalSeconds > 0)
            axis.smallestInterval = axis.smallestInterval > 0
                ? std::min(axis.smallestInterval, recording->intervalSeconds)
                : recording->intervalSeconds;
        // A record without channels has no readings and ends where it starts.
        const int channels = recording->recorded.channelCount;
        const int readings = channels > 0 ? std::max(recording->viewWords, 0) / channels : 0;
        axis.lastEnd = std::max(axis.lastEnd, ReadingClock(*recording).At(std::max(readings - 1, 0)));
    }
    axis.span = firstFile ? 0 : int(axis.firstStart.secsTo(axis.lastEnd));
    return axis;
}

int FirstReading(const LoggerRecord::Readings &recording, bool trimMode)
{
    const bool cursorSet = recording.cursor1 != 0 || recording.cursor2 != 0;
    return recording.viewStored && cursorSet && !trimMode ? std::max(recording.cursor1, 0) : 0;
}

int ViewReadings(const LoggerRecord::Readings &recording, int channelCount, int first)
{
    if (channelCount <= 0)
        return 0;
    const int view = std::max(recording.viewWords, 0) / channelCount;
    const int held = HeldWords(recording) / channelCount - first;
    return std::max(std::min(view, held), 0);
}

Curve ChannelCurve(const LoggerRecord::Readings &recording, const CurveInput &in)
{
    Curve curve;
    const int readings = std::min(in.readings, ViewReadings(recording, in.channelCount, in.first));
    if (readings <= 0 || in.position < 0 || in.position >= in.channelCount)
        return curve;
    curve.x.resize(std::size_t(readings));
    curve.y.resize(std::size_t(readings));
    const qint16 *word = recording.samples.data() + qint64(in.first) * in.channelCount + in.position;
    for (int i = 0; i < readings; ++i, word += in.channelCount) {
        double value = SampleWord::Value(*word);
        if (in.toFahrenheit)
            value = LinkHost::CelsiusToFahrenheit(value);
        curve.x[std::size_t(i)] = i * in.xStep + in.xOffset;
        curve.y[std::size_t(i)] = value;
        if (SampleWord::HasEventMark(*word))
            curve.marks.push_back(i);
    }
    if (readings == 1) {
        curve.x.push_back(curve.x[0] + 1.0);
        curve.y.push_back(curve.y[0]);
    }
    return curve;
}

QPolygonF ColumnEnvelope(int count, const std::function<QPointF(int)> &pixelAt)
{
    QPolygonF envelope;
    if (count <= 0)
        return envelope;
    // The column being gathered: its first, lowest, highest and last point
    // with their indexes, so lowest and highest keep their order.
    struct Mark {
        int index;
        QPointF point;
    };
    const auto flush = [&envelope](const Mark &first, const Mark &low, const Mark &high, const Mark &last) {
        const Mark &earlier = low.index <= high.index ? low : high;
        const Mark &later = low.index <= high.index ? high : low;
        int previous = -1;
        for (const Mark *mark : {&first, &earlier, &later, &last}) {
            if (mark->index != previous)
                envelope.append(mark->point);
            previous = mark->index;
        }
    };
    Mark first{0, pixelAt(0)};
    Mark low = first;
    Mark high = first;
    Mark last = first;
    double column = std::floor(first.point.x());
    for (int i = 1; i < count; ++i) {
        const Mark mark{i, pixelAt(i)};
        if (std::floor(mark.point.x()) != column) {
            flush(first, low, high, last);
            first = low = high = mark;
            column = std::floor(mark.point.x());
        } else {
            if (mark.point.y() < low.point.y())
                low = mark;
            if (mark.point.y() > high.point.y())
                high = mark;
        }
        last = mark;
    }
    flush(first, low, high, last);
    return envelope;
}

} // namespace PlotData
