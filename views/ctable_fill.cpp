#include "views/ctable.h"

#include "files/appsettings.h"
#include "link/linkhost.h"
#include "views/cmkt.h"

#include <QMutexLocker>

#include <algorithm>
#include <vector>

namespace {
// Start values of the extremes: any reading replaces them, and a channel
// without readings keeps them (the summary shows such a channel as empty).
constexpr double kNoMinimum = 1000.0;
constexpr double kNoMaximum = -1000.0;
constexpr qint64 kMsPerSecond = 1000;

const QString &Dash()
{
    static const QString kDash = QStringLiteral("-");
    return kDash;
}

struct ChannelStats {
    double shownMin = kNoMinimum;
    double shownMax = kNoMaximum;
    QString minText;
    QString maxText;
    double viewMin = kNoMinimum;
    double viewMax = kNoMaximum;
    double sum = 0.0;
    int count = 0;

    void Add(const TableCell &cell)
    {
        viewMin = std::min(viewMin, cell.value);
        viewMax = std::max(viewMax, cell.value);
        sum += cell.value;
        ++count;
        // Strict comparisons: the first cell with an extreme value keeps it.
        if (cell.shown > shownMax) {
            shownMax = cell.shown;
            maxText = cell.text;
        }
        if (cell.shown < shownMin) {
            shownMin = cell.shown;
            minText = cell.text;
        }
    }
};

// One channel's statistics into its record fields; the view values of the
// humidity and external channels are floats in the record.
template <typename View>
void StoreChannelStats(const ChannelStats &stats, double &min, double &max, QString &minText,
                       QString &maxText, View &viewMin, View &viewMax, View &average)
{
    min = stats.shownMin;
    max = stats.shownMax;
    minText = stats.minText.trimmed();
    maxText = stats.maxText.trimmed();
    viewMin = View(stats.viewMin);
    viewMax = View(stats.viewMax);
    if (stats.count > 0)
        average = View(stats.sum / stats.count);
}

void StoreStats(LoggerRecord &record, Channel channel, const ChannelStats &stats)
{
    switch (channel) {
    case Channel::Internal:
        StoreChannelStats(stats, record.intMin, record.intMax, record.intMinText,
                          record.intMaxText, record.intViewMin, record.intViewMax,
                          record.intAverage);
        break;
    case Channel::Humidity:
        StoreChannelStats(stats, record.humMin, record.humMax, record.humMinText,
                          record.humMaxText, record.humViewMin, record.humViewMax,
                          record.humAverage);
        break;
    case Channel::External:
        StoreChannelStats(stats, record.extMin, record.extMax, record.extMinText,
                          record.extMaxText, record.extViewMin, record.extViewMax,
                          record.extAverage);
        break;
    }
}

// Number of readings of the record's view whose words all lie in the sample
// store; 0 for a record that cannot be laid out in time (no channel, no
// interval).
int ViewReadings(const LoggerRecord &record, int shownCount)
{
    const int cc = record.channelCount;
    if (cc <= 0 || record.intervalSeconds <= 0 || record.sampleCount <= 0)
        return 0;
    const qint64 firstWord = record.viewStored ? qint64(record.cursor1) * cc : 0;
    // A shown channel past the channel count reads into the next reading's
    // words, so the last reading needs the larger of the two.
    const qint64 span = std::max(cc, shownCount);
    const qint64 room = kMaxSampleWords - firstWord - span;
    if (firstWord < 0 || room < 0)
        return 0;
    const qint64 byCount = (qint64(record.sampleCount) + cc - 1) / cc;
    const qint64 byStore = room / cc + 1;
    return int(std::min(byCount, byStore));
}

void PadTo(TableRow &row, int count, const QColor &color)
{
    while (row.cells.size() < count) {
        row.cells.append(Dash());
        row.colors.append(color);
    }
}
struct MergeRow {
    qint64 key;
    TableRow row;
};

// Both lists are ordered by key; rows of equal key share one row. Runs once
// over each list, so merging several full loggers stays linear.
std::vector<MergeRow> Merge(std::vector<MergeRow> rows, std::vector<MergeRow> fresh, int offset,
                            int width, const QColor &dashColor)
{
    if (rows.empty())
        return fresh;
    std::vector<MergeRow> result;
    result.reserve(rows.size() + fresh.size());
    size_t i = 0;
    size_t k = 0;
    while (i < rows.size() || k < fresh.size()) {
        if (k == fresh.size() || (i < rows.size() && rows[i].key < fresh[k].key)) {
            PadTo(rows[i].row, offset + width, dashColor);
            result.push_back(std::move(rows[i++]));
        } else if (i == rows.size() || fresh[k].key < rows[i].key) {
            result.push_back(std::move(fresh[k++]));
        } else {
            // Same key: the existing row keeps its time, elapsed and mark
            // and takes the new record's cells.
            TableRow &target = rows[i].row;
            PadTo(target, offset, dashColor);
            const TableRow &source = fresh[k].row;
            for (int c = offset; c < source.cells.size(); ++c) {
                target.cells.append(source.cells.at(c));
                target.colors.append(source.colors.at(c));
            }
            result.push_back(std::move(rows[i++]));
            ++k;
        }
    }
    return result;
}
} // namespace

void CTable::FillTable(const QList<int> &rows)
{
    int recordCount = 0;
    {
        QMutexLocker lock(&m_host.loggersLock);
        const QList<int> valid = ValidRows(rows);
        if (valid.isEmpty())
            return;
        recordCount = valid.size();
        BuildRows(valid);
    }
    FillWidget(recordCount);
}

void CTable::BuildRows(const QList<int> &rows)
{
    m_rows.clear();
    LoggerRecord &first = m_host.loggers[rows.first()];
    if (first.firmwareVersion < kFirstMultiChannelFirmware)
        first.channelCount = 1;
    else if (first.channelCount <= 0)
        return;

    const bool single = rows.size() == 1;
    const bool celsius = m_settings.celsius != 0;
    const bool byElapsed = m_settings.multiLinkSyncElapsed;
    const int energy = CMkt::EnergyFromSetting(m_settings.mktActivationEnergy);

    std::vector<MergeRow> merged;
    int offset = 0;
    for (int index : rows) {
        LoggerRecord &record = m_host.loggers[index];
        const QList<Channel> shown = ShownChannels(record);
        const int width = shown.size();

        for (auto &channel : record.zoneCounts)
            std::fill(std::begin(channel), std::end(channel), 0);
        ChannelStats stats[kChannelCount];
        CMkt intMkt(energy);
        CMkt extMkt(energy);

        const int readings = ViewReadings(record, width);
        const qint64 firstWord = record.viewStored ? qint64(record.cursor1) * record.channelCount : 0;
        const bool timeKnown = record.startTime.isValid();
        const qint64 startMs = timeKnown ? record.startTime.toMSecsSinceEpoch() : 0;
        // Reading times run on the logger's clock, which keeps the offset it
        // started with. Holding them at that fixed offset also spares a time
        // zone lookup per reading, which costs more than the rest of a row.
        const int startOffset = timeKnown ? record.startTime.offsetFromUtc() : 0;

        std::vector<MergeRow> fresh;
        fresh.reserve(size_t(readings));
        for (int k = 0; k < readings; ++k) {
            const qint64 elapsed = qint64(k) * record.intervalSeconds;
            MergeRow entry;
            entry.row.time = timeKnown ? QDateTime::fromMSecsSinceEpoch(startMs + elapsed * kMsPerSecond,
                                                                   Qt::OffsetFromUTC, startOffset)
                                       : QDateTime();
            entry.row.elapsedSeconds = elapsed;
            entry.key = byElapsed || !timeKnown ? elapsed * kMsPerSecond
                                                : startMs + elapsed * kMsPerSecond;
            entry.row.cells.reserve(offset + width);
            entry.row.colors.reserve(offset + width);
            for (int i = 0; i < offset; ++i) {
                entry.row.cells.append(Dash());
                entry.row.colors.append(m_colorNoAlarm);
            }
            const int base = int(firstWord + qint64(k) * record.channelCount);
            for (int j = 0; j < width; ++j) {
                const Channel channel = shown.at(j);
                TableCell cell = FormatCell(record, channel, base + j, celsius);
                PadCell(cell.text);
                if (cell.zone >= 0)
                    ++record.zoneCounts[static_cast<int>(channel)][cell.zone]; // rows: int, hum, ext
                if (channel == Channel::Internal)
                    intMkt.Add(cell.value);
                else if (channel == Channel::External)
                    extMkt.Add(cell.value);
                if (cell.mark && single)
                    entry.row.mark = true;
                stats[int(channel)].Add(cell);
                entry.row.cells.append(cell.text);
                entry.row.colors.append(cell.color);
            }
            fresh.push_back(std::move(entry));
        }

        record.intMkt = intMkt.Result();
        record.extMkt = extMkt.Result();
        for (Channel channel : {Channel::Internal, Channel::Humidity, Channel::External})
            StoreStats(record, channel, stats[int(channel)]);

        merged = Merge(std::move(merged), std::move(fresh), offset, width, m_colorNoAlarm);
        offset += width;
    }

    m_rows.reserve(int(merged.size()));
    for (MergeRow &entry : merged) {
        PadTo(entry.row, offset, m_colorNoAlarm);
        m_rows.append(std::move(entry.row));
    }
}
