#include "views/ctable.h"

#include "files/appsettings.h"
#include "link/linkhost.h"

#include "views/celltooltipdelegate.h"
#include "views/monospacefont.h"

#include <QHeaderView>
#include <QTableView>

#include <vector>

namespace {
constexpr int kNumberColumnWidth = 48;
constexpr int kElapsedColumnWidth = 64;
constexpr int kTimeColumnWidth = 128;
constexpr int kChannelColumnWidth = 54;
constexpr int kMaxSizedChannelCount = 9;
constexpr int kHeaderFontPoints = 11;
constexpr int kHeaderFontWeight = 11;
} // namespace

CTable::CTable(LinkHost &host, const AppSettings &settings, QObject *parent)
    : QObject(parent), m_host(host), m_settings(settings)
{
}

CTable::~CTable() = default;

void CTable::SetTextLookup(TextLookup lookup)
{
    m_text = std::move(lookup);
}

void CTable::SetTableWidget(QTableView *table)
{
    m_table = table;
    m_shownFile = -1;
    if (!m_table)
        return;
    if (m_table->model() != &m_model)
        m_table->setModel(&m_model);
    if (!qobject_cast<CellToolTipDelegate *>(m_table->itemDelegate()))
        m_table->setItemDelegate(new CellToolTipDelegate(m_table));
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

QString CTable::PadCell(QString &text)
{
    CellFormat::Pad(text);
    return text;
}

TableCell CTable::FormatIntTemp(const LoggerRecord::Readings &readings, int word, bool celsius) const
{
    return FormatCell(readings, Channel::Internal, word, celsius);
}

TableCell CTable::FormatCell(const LoggerRecord::Readings &readings, Channel channel, int word,
                             bool celsius) const
{
    if (word < 0 || word >= kMaxSampleWords) {
        TableCell cell;
        cell.color = CellFormat::NoAlarmColor();
        cell.text = QStringLiteral("-");
        return cell;
    }
    return CellFormat::Of(readings, channel, celsius).Format(readings.samples[word]);
}

QList<int> CTable::ValidRows(const QList<int> &rows) const
{
    QList<int> valid;
    const int count = m_host.loggers.Count();
    for (int row : rows) {
        if (row >= 0 && row < count)
            valid.append(row);
    }
    return valid;
}

void CTable::KeepSingleChannel(LoggerRecord::Readings &readings)
{
    LoggerConfiguration &recorded = readings.recorded;
    if (recorded.firmwareVersion >= kFirstMultiChannelFirmware)
        return;
    recorded.channelCount = 1;
    recorded.sensorPresence = (recorded.sensorPresence & ~(SensorPresence::kExternal | SensorPresence::kDigital))
                              | SensorPresence::kInternal;
    recorded.flags |= ConfigFlag::kIntEnabled;
}

CTable::Header CTable::HeaderOf(const QList<const LoggerRecord::Readings *> &recordings) const
{
    const bool single = recordings.size() == 1;
    const QString unit = m_settings.celsius != 0 ? QStringLiteral("°C") : QStringLiteral("°F");
    QStringList labels{QStringLiteral("#")};
    if (single || !m_settings.multiLinkSyncDateTime)
        labels << Text(kTextElapsed);
    if (single || m_settings.multiLinkSyncDateTime) {
        labels << Text(kTextTime)
                      + (m_settings.dateFormat == 0 ? QStringLiteral(" (dd/mm/yyyy)")
                                                    : QStringLiteral(" (mm/dd/yyyy)"));
    }
    Header header;
    header.firstChannelColumn = labels.size();
    for (const LoggerRecord::Readings *readings : recordings) {
        const QString &productCode = readings->recorded.productCode;
        const QList<Channel> shown = ShownChannels(*readings);
        header.shownCounts.append(shown.size());
        const bool twoProbes = SummaryTable::TwoProbeProduct(productCode);
        for (Channel channel : shown) {
            QString label;
            if (single) {
                switch (channel) {
                case Channel::Internal:
                    label = twoProbes ? QStringLiteral("LExtT")
                            : productCode.startsWith(QLatin1String("RA-DU")) ? QStringLiteral("Ext.T")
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
                label = readings->recorded.serialNumber;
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
    header.labels = labels;
    return header;
}

CTableModel::Options CTable::ModelOptions(bool single) const
{
    CTableModel::Options options;
    options.celsius = m_settings.celsius != 0;
    options.dateFormat = m_settings.dateFormat;
    options.byElapsed = m_settings.multiLinkSyncElapsed;
    options.elapsedColumn = single || !m_settings.multiLinkSyncDateTime;
    options.timeColumn = single || m_settings.multiLinkSyncDateTime;
    return options;
}

CTable::RecordRows CTable::RowsOfRecords(const QList<int> &rows) const
{
    RecordRows made;
    made.rows = std::make_unique<CTableModel>();
    std::vector<std::unique_ptr<LoggerRecord::Readings>> copies;
    for (const int row : rows) {
        if (std::unique_ptr<LoggerRecord::Readings> readings = m_host.loggers.CopyReadings(row)) {
            KeepSingleChannel(*readings);
            copies.push_back(std::move(readings));
        }
    }
    if (copies.empty())
        return made;
    QList<const LoggerRecord::Readings *> recordings;
    for (const std::unique_ptr<LoggerRecord::Readings> &readings : copies)
        recordings.append(readings.get());
    made.titles = HeaderOf(recordings).labels;
    made.rows->SetHeader(made.titles);
    made.rows->Build(recordings, ModelOptions(recordings.size() == 1));
    return made;
}

void CTable::Clear()
{
    m_shownFile = -1;
    m_headerLabels.clear();
    m_model.SetHeader({});
}

bool CTable::FillHeader(const QList<int> &requested)
{
    const auto locked = m_host.loggers.Lock();
    const QList<int> rows = ValidRows(requested);
    if (rows.isEmpty())
        return false;
    if (rows.size() == 1 && rows.first() == m_shownFile)
        return false;
    m_shownFile = rows.size() == 1 ? rows.first() : -1;

    const bool single = rows.size() == 1;
    KeepSingleChannel((*locked)[rows.first()].readings);
    QList<const LoggerRecord::Readings *> recordings;
    for (int row : rows)
        recordings.append(&locked->at(row).readings);
    const Header header = HeaderOf(recordings);
    const QStringList &labels = header.labels;
    m_headerLabels = labels;
    m_model.SetHeader(labels);
    if (!m_table)
        return true;
    m_table->verticalHeader()->hide();
    m_table->setColumnWidth(0, kNumberColumnWidth);
    m_table->setColumnWidth(1, !single && m_settings.multiLinkSyncDateTime ? kTimeColumnWidth
                                                                          : kElapsedColumnWidth);
    if (single)
        m_table->setColumnWidth(2, kTimeColumnWidth);
    int column = header.firstChannelColumn;
    for (int count : header.shownCounts) {
        if (count < 1 || count > kMaxSizedChannelCount)
            continue;
        for (int i = 0; i < count && column < labels.size(); ++i)
            m_table->setColumnWidth(column++, kChannelColumnWidth);
    }
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setFont(MonospaceFont::Make(QStringLiteral("Courrier"), kHeaderFontPoints, kHeaderFontWeight));
    return true;
}

