#include "views/ctable.h"

#include "files/appsettings.h"
#include "link/linkhost.h"

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QMutexLocker>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace {
constexpr int kPaddedCellLength = 5;

constexpr int kNumberColumnWidth = 48;
constexpr int kElapsedColumnWidth = 64;
constexpr int kTimeColumnWidth = 128;
constexpr int kChannelColumnWidth = 54;
constexpr int kMaxSizedChannelCount = 9;
constexpr int kRowHeight = 18;
constexpr int kHeaderFontPoints = 11;
constexpr int kHeaderFontWeight = 11;
constexpr int kCellFontPoints = 8;
// Background of a row whose reading carries an event mark.
const QColor kMarkColor(150, 150, 150);

// Alarm enable bits: the internal ones in flag bits 0-3 (HH, H, L, LL), the
// external ones 16 bits up and the humidity ones 20 bits up.
constexpr int kExtAlarmShift = 16;
constexpr int kHumAlarmShift = 20;

struct ChannelAlarmFields {
    ZoneChannel counters;
    int alarmShift;
    // Levels in the order of ZoneColumn: HH, H, L, LL.
    double LoggerRecord::*levels[kZoneCount];
};

const ChannelAlarmFields &AlarmFieldsOf(Channel channel)
{
    static const ChannelAlarmFields kAlarmFields[] = {
        {kZoneInt, 0, {&LoggerRecord::intHH, &LoggerRecord::intH, &LoggerRecord::intL, &LoggerRecord::intLL}},
        {kZoneHum, kHumAlarmShift, {&LoggerRecord::humHH, &LoggerRecord::humH, &LoggerRecord::humL, &LoggerRecord::humLL}},
        {kZoneExt, kExtAlarmShift, {&LoggerRecord::extHH, &LoggerRecord::extH, &LoggerRecord::extL, &LoggerRecord::extLL}},
    };
    return kAlarmFields[static_cast<int>(channel)];
}

bool AnyAlarmEnabled(const LoggerRecord &record, const ChannelAlarmFields &fields)
{
    const quint32 mask = (ConfigFlag::kIntHH | ConfigFlag::kIntH | ConfigFlag::kIntL | ConfigFlag::kIntLL)
                         << fields.alarmShift;
    return (record.flags & mask) != 0;
}

// Zone of a value with the levels LL < L < H < HH; -1 between L and H. With
// levels out of order the last zone test that holds wins.
int ZoneOf(double v, double hh, double h, double l, double ll)
{
    if (l < v && v < h)
        return -1;
    int zone = -1;
    if (v <= ll)
        zone = kZoneLL;
    if (ll < v && v <= l)
        zone = kZoneL;
    if (h <= v && v < hh)
        zone = kZoneH;
    if (v >= hh)
        zone = kZoneHH;
    return zone;
}

bool TwoProbeProduct(const QString &productCode)
{
    return productCode.toLower().trimmed().contains(QLatin1String("ri-2d"));
}
} // namespace

CTable::CTable(LinkHost &host, const AppSettings &settings, QObject *parent)
    : QObject(parent),
      m_host(host),
      m_settings(settings),
      m_colorHH(200, 0, 0),
      m_colorH(255, 100, 100),
      m_colorNormal(50, 200, 50),
      m_colorL(100, 100, 255),
      m_colorLL(0, 0, 200),
      m_colorNoAlarm(0, 0, 0)
{
}

CTable::~CTable() = default;

void CTable::SetTextLookup(TextLookup lookup)
{
    m_text = std::move(lookup);
}

void CTable::SetTableWidget(QTableWidget *table)
{
    m_table = table;
    m_shownFile = -1;
}

QString CTable::Text(int index) const
{
    if (m_text)
        return m_text(index);
    // Without a language table the English titles stand.
    switch (index) {
    case kTextTime:
        return QStringLiteral("Time");
    case kTextElapsed:
        return QStringLiteral("Elapsed");
    default:
        return QString();
    }
}

QColor CTable::ZoneColor(int zone) const
{
    switch (zone) {
    case kZoneHH:
        return m_colorHH;
    case kZoneH:
        return m_colorH;
    case kZoneL:
        return m_colorL;
    case kZoneLL:
        return m_colorLL;
    default:
        return m_colorNormal;
    }
}

QString CTable::PadCell(QString &text)
{
    if (text.size() < kPaddedCellLength)
        text = text.rightJustified(kPaddedCellLength, QLatin1Char(' '));
    return text;
}

QList<Channel> CTable::ShownChannels(const LoggerRecord &record)
{
    QList<Channel> shown;
    for (Channel channel : {Channel::Internal, Channel::Humidity, Channel::External}) {
        if (record.ChannelEnabled(channel))
            shown.append(channel);
    }
    return shown;
}

TableCell CTable::FormatIntTemp(const LoggerRecord &record, int word, bool celsius) const
{
    return FormatCell(record, Channel::Internal, word, celsius);
}

TableCell CTable::FormatHumidity(const LoggerRecord &record, int word) const
{
    return FormatCell(record, Channel::Humidity, word, true);
}

TableCell CTable::FormatExtTemp(const LoggerRecord &record, int word, bool celsius) const
{
    return FormatCell(record, Channel::External, word, celsius);
}

TableCell CTable::FormatCell(const LoggerRecord &record, Channel channel, int word,
                             bool celsius) const
{
    TableCell cell;
    cell.color = m_colorNoAlarm;
    if (word < 0 || word >= kMaxSampleWords) {
        cell.text = QStringLiteral("-");
        return cell;
    }
    const qint16 w = record.samples[word];

    // A factory record shows the converter count of the temperature
    // channels; it has no temperature, zone or mark.
    if (record.deviceType >= SampleWord::kFirstRawDeviceType && channel != Channel::Humidity) {
        const int count = SampleWord::RawCount(w);
        if (channel == Channel::Internal) {
            cell.text = QString::number(count);
            cell.value = count;
        } else {
            const int signedCount = w < 0 ? -count : count;
            cell.text = QString::number(signedCount) + QLatin1Char('R');
            cell.value = signedCount;
        }
        cell.shown = cell.value;
        return cell;
    }

    const double v = SampleWord::Value(w);
    cell.value = v;
    cell.mark = SampleWord::HasEventMark(w);
    double shown = v;
    if (channel != Channel::Humidity && !celsius)
        shown = LinkHost::CelsiusToFahrenheit(v);
    // Adding 0.0 turns a truncated -0.0 into 0.0, so no "-0.0" is shown.
    cell.shown = shown + 0.0;
    cell.text = QString::number(cell.shown, 'f', 1);

    const ChannelAlarmFields &fields = AlarmFieldsOf(channel);
    if (!AnyAlarmEnabled(record, fields))
        return cell;
    cell.zone = ZoneOf(v, record.*fields.levels[kZoneHH], record.*fields.levels[kZoneH],
                       record.*fields.levels[kZoneL], record.*fields.levels[kZoneLL]);
    cell.color = ZoneColor(cell.zone);
    return cell;
}

QList<int> CTable::ValidRows(const QList<int> &rows) const
{
    QList<int> valid;
    const int count = m_host.loggers.size();
    for (int row : rows) {
        if (row >= 0 && row < count)
            valid.append(row);
    }
    return valid;
}

bool CTable::FillHeader(const QList<int> &requested)
{
    QMutexLocker lock(&m_host.loggersLock);
    const QList<int> rows = ValidRows(requested);
    if (rows.isEmpty())
        return false;
    if (rows.size() == 1 && rows.first() == m_shownFile)
        return false;
    m_shownFile = rows.size() == 1 ? rows.first() : -1;

    const bool single = rows.size() == 1;
    const QString unit = m_settings.celsius != 0 ? QStringLiteral("°C") : QStringLiteral("°F");
    LoggerRecord &first = m_host.loggers[rows.first()];
    if (first.firmwareVersion < kFirstMultiChannelFirmware) {
        first.channelCount = 1;
        first.sensorPresence = (first.sensorPresence & ~(SensorPresence::kExternal | SensorPresence::kDigital))
                               | SensorPresence::kInternal;
        first.flags |= ConfigFlag::kIntEnabled;
    }

    QStringList labels{QStringLiteral("#")};
    if (single || !m_settings.multiLinkSyncDateTime)
        labels << Text(kTextElapsed);
    if (single || m_settings.multiLinkSyncDateTime) {
        labels << Text(kTextTime)
                      + (m_settings.dateFormat == 0 ? QStringLiteral(" (dd/mm/yyyy)")
                                                    : QStringLiteral(" (mm/dd/yyyy)"));
    }
    const int firstChannelColumn = labels.size();
    QList<int> shownCounts;
    for (int row : rows) {
        const LoggerRecord &record = m_host.loggers.at(row);
        const QList<Channel> shown = ShownChannels(record);
        shownCounts.append(shown.size());
        const bool twoProbes = TwoProbeProduct(record.productCode);
        for (Channel channel : shown) {
            QString label;
            if (single) {
                switch (channel) {
                case Channel::Internal:
                    label = twoProbes ? QStringLiteral("LExtT")
                            : record.productCode.startsWith(QLatin1String("RA-DU")) ? QStringLiteral("Ext.T")
                                                                                    : QStringLiteral("Int.T");
                    label += unit;
                    break;
                case Channel::Humidity:
                    label = QStringLiteral("intH%");
                    break;
                case Channel::External:
                    label = (twoProbes ? QStringLiteral("RExtT") : QStringLiteral("extT")) + unit;
                    break;
                }
            } else {
                label = record.serialNumber;
                switch (channel) {
                case Channel::Internal:
                    label += (twoProbes ? QStringLiteral(" LExtT") : QStringLiteral(" intT")) + unit;
                    break;
                case Channel::Humidity:
                    label += QStringLiteral(" intH%");
                    break;
                case Channel::External:
                    label += (twoProbes ? QStringLiteral(" RExtT") : QStringLiteral(" extT")) + unit;
                    break;
                }
            }
            labels << label;
        }
    }
    m_headerLabels = labels;

    if (!m_table)
        return true;
    m_table->clear();
    m_table->setRowCount(0);
    m_table->setColumnCount(labels.size());
    m_table->verticalHeader()->hide();
    m_table->setHorizontalHeaderLabels(labels);
    m_table->setColumnWidth(0, kNumberColumnWidth);
    m_table->setColumnWidth(1, !single && m_settings.multiLinkSyncDateTime ? kTimeColumnWidth
                                                                          : kElapsedColumnWidth);
    if (single)
        m_table->setColumnWidth(2, kTimeColumnWidth);
    int column = firstChannelColumn;
    for (int count : shownCounts) {
        if (count < 1 || count > kMaxSizedChannelCount)
            continue;
        for (int i = 0; i < count && column < labels.size(); ++i)
            m_table->setColumnWidth(column++, kChannelColumnWidth);
    }
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setFont(QFont(QStringLiteral("Courrier"), kHeaderFontPoints, kHeaderFontWeight, false));
    return true;
}

QString CTable::TimeText(const QDateTime &time) const
{
    return time.toString(m_settings.dateFormat == 0 ? QStringLiteral("dd/MM/yyyy hh:mm:ss")
                                                    : QStringLiteral("MM/dd/yyyy hh:mm:ss"));
}

void CTable::FillWidget(int recordCount)
{
    if (!m_table)
        return;
    const bool single = recordCount == 1;
    const bool elapsedColumn = single || !m_settings.multiLinkSyncDateTime;
    const bool timeColumn = single || m_settings.multiLinkSyncDateTime;

    // A full logger makes a quarter of a million items. Each is cloned from
    // a prototype that already holds every role it will get, and the brushes
    // are shared, so an item costs one allocation for its roles instead of
    // several.
    QTableWidgetItem plain;
    plain.setTextAlignment(Qt::AlignCenter);
    plain.setText(QString());
    QTableWidgetItem coloured(plain);
    coloured.setForeground(QBrush(m_colorNoAlarm));
    QTableWidgetItem plainMarked(plain);
    plainMarked.setBackground(QBrush(kMarkColor));
    QTableWidgetItem colouredMarked(coloured);
    colouredMarked.setBackground(QBrush(kMarkColor));
    QList<QPair<QColor, QBrush>> brushes;
    const auto brushOf = [&brushes](const QColor &color) -> const QBrush & {
        for (const auto &entry : brushes) {
            if (entry.first == color)
                return entry.second;
        }
        brushes.append({color, QBrush(color)});
        return brushes.last().second;
    };

    m_table->setFont(QFont(QStringLiteral("Courrier New"), kCellFontPoints, QFont::Bold));
    m_table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_table->setUpdatesEnabled(false);
    m_table->setRowCount(0);
    m_table->setRowCount(m_rows.size());
    {
        // The view learns of the new rows above; a change signal per item
        // would only make it repaint a quarter of a million times.
        const QSignalBlocker blocker(m_table->model());
        for (int i = 0; i < m_rows.size(); ++i) {
            const TableRow &row = m_rows.at(i);
            int column = 0;
            const auto put = [&](const QString &text) {
                QTableWidgetItem *item = (row.mark ? plainMarked : plain).clone();
                item->setText(text);
                m_table->setItem(i, column++, item);
            };
            put(tr("%1").arg(i + 1));
            if (elapsedColumn)
                put(TableRow::FormatElapsed(row.elapsedSeconds));
            if (timeColumn)
                put(TimeText(row.time));
            for (int c = 0; c < row.cells.size(); ++c) {
                QTableWidgetItem *item = (row.mark ? colouredMarked : coloured).clone();
                item->setText(row.cells.at(c));
                item->setForeground(brushOf(c < row.colors.size() ? row.colors.at(c) : m_colorNoAlarm));
                m_table->setItem(i, column++, item);
            }
        }
    }
    m_table->setUpdatesEnabled(true);
    m_table->viewport()->update();
}
