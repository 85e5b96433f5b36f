// The bodies of the report's pages: the "Device Specification" box, the
// alarm table and the readings.

#include "reports/cprint.h"

#include "link/readingclock.h"
#include "reports/glyphtext.h"
#include "views/channelnames.h"
#include "views/contrast.h"
#include "views/ctable.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double kRadiusUnits = 300.0;
constexpr double kIndentUnits = 150.0;
constexpr double kBaselineGapUnits = 100.0;
constexpr double kAlarmBandUnits = 400.0;
constexpr double kAlarmColumnUnits = 2000.0;
constexpr double kAlarmValueIndentUnits = 450.0;
// Line pitches of the boxes' rows on paper. Fixed lengths: the printed
// layout must not follow the screen's fonts or resolution.
constexpr double kSpecificationRowUnits = 198.0;
constexpr double kCommentRowUnits = 290.0;
constexpr double kAlarmRowUnits = 240.0;
// The readings box ends this far above the footer; its rows share the
// height between its title band and there.
constexpr double kReadingsFooterGapUnits = 400.0;
constexpr int kRowsPerBlock = ReportLayout::kReadingsPerPage / 2;
const QColor kGrey(200, 200, 200);
const QColor kMarkBand(200, 200, 200, 128);

// What a marked reading's band shows on white paper.
QColor MarkedPaper()
{
    return Contrast::Over(kMarkBand, Qt::white);
}

// Width of a column whose channel is off: five characters.
const QString kEmptyCell = QStringLiteral("-----");

int Trunc(double value)
{
    return int(std::trunc(value));
}

constexpr Channel kChannels[] = {Channel::Internal, Channel::Humidity, Channel::External};

} // namespace

QString CPrint::SummaryLabel(int row) const
{
    return row < m_sources.summary.size() ? m_sources.summary.at(row).label : QString();
}

QString CPrint::SummaryValue(int row) const
{
    return row < m_sources.summary.size() ? m_sources.summary.at(row).values.value(0) : QString();
}

void CPrint::PaintBoxFrame(int x, int y, int width, int height, int radius)
{
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    // The title band: the upper half of a rounded rectangle of two radii.
    // Every readings page has the same one; it is cut out once.
    const QRectF band(x, y, width, 2 * radius);
    if (band != m_titleBandRect) {
        QPainterPath rounded;
        rounded.addRoundedRect(band, radius, radius);
        QPainterPath lower;
        lower.addRect(QRectF(x, y + radius, width, radius));
        m_titleBand = rounded.subtracted(lower);
        m_titleBandRect = band;
    }
    m_painter.fillPath(m_titleBand, kGrey);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRoundedRect(QRectF(x, y, width, height), radius, radius);
    m_painter.drawLine(0, y + radius, width, y + radius);
}

int CPrint::PaintSpecificationBox(int x, int y, int width, bool paint)
{
    constexpr int rows = ReportLayout::kSpecificationRows;
    const int r = Trunc(U(kRadiusUnits));
    const int col2 = x + width / 3;
    const QFont titleFont = ReportFont("Helvetica", 18, QFont::Bold);
    const QFont labelFont = ReportFont("Helvetica", 11);
    const QFont valueFont = ReportFont("Courier New", 11);
    const int rowH = Trunc(U(kSpecificationRowUnits));
    const int titleH = Trunc(U(kCommentRowUnits));
    const int height = Trunc(1.5 * r + rows * rowH);
    const int b0 = Trunc(y + r / 1.5 + rowH + U(kBaselineGapUnits));
    const int bottom = b0 + rows * rowH + titleH;
    if (!paint)
        return bottom;

    PaintBoxFrame(x, y, width, height, r);
    m_painter.drawLine(col2, y + r, col2, y + height);
    m_painter.setFont(titleFont);
    m_painter.drawText(QRect(x, y, width, r), Qt::AlignCenter, tr("Device Specification"));
    const int labelX = Trunc(x + U(kIndentUnits));
    const int valueX = Trunc(col2 + U(kIndentUnits));
    m_painter.setFont(labelFont);
    for (int i = 0; i < rows; ++i)
        m_painter.drawText(labelX, b0 + i * rowH, SummaryLabel(i));
    m_painter.setFont(valueFont);
    for (int i = 0; i < rows; ++i)
        m_painter.drawText(valueX, b0 + i * rowH, SummaryValue(i));
    m_painter.setFont(titleFont);
    m_painter.drawText(QRect(labelX, b0 + rows * rowH, width, r), Qt::AlignCenter, m_recording->comment);
    return bottom;
}

int CPrint::PaintAlarmTable(int x, int y, int width)
{
    const LoggerRecord::Readings &recording = *m_recording;
    constexpr int rows = ReportLayout::kChannelRows;
    constexpr int firstRow = ReportLayout::kSpecificationRows;
    const int band = Trunc(U(kAlarmBandUnits));
    const int col2 = x + width / 3;
    const int colW = Trunc(U(kAlarmColumnUnits));
    const int rowH = Trunc(U(kAlarmRowUnits));
    const int height = rows * rowH + 2 * band;
    const QPen black = m_painter.pen();
    QPen grey = black;
    grey.setColor(kGrey);

    m_painter.setFont(ReportFont("Helvetica", 18, QFont::Bold));
    const int fh = m_painter.fontMetrics().height();
    const int bandBottom = y + Trunc(1.2 * fh);
    m_painter.fillRect(QRect(QPoint(x, y), QPoint(x + width - 1, bandBottom - 1)), kGrey);
    m_painter.drawText(QRect(QPoint(x, y), QPoint(x + col2 - 1, bandBottom - 1)), Qt::AlignCenter, tr("Alarms"));

    const bool twoProbe = ChannelNames::IsTwoProbe(recording);
    const bool internal = recording.ChannelEnabled(Channel::Internal);
    struct Column {
        Channel channel;
        int left;
        QString heading;
        bool lineAfter;
    };
    const Column columns[] = {
        {Channel::Internal, col2, twoProbe ? tr("L.Ext. Temp.") : tr("Int. Temp."), false},
        {Channel::Humidity, col2 + colW, tr("Int. Hum."), true},
        {Channel::External, internal ? col2 + 2 * colW : Trunc(col2 + 1.8 * colW),
         twoProbe ? tr("R.Ext. Temp.") : tr("Ext. Temp."), true},
    };
    m_painter.setFont(ReportFont("Helvetica", 16, QFont::Bold));
    const int headingWidth = internal ? colW : width / 3;
    for (const Column &column : columns) {
        if (!recording.ChannelEnabled(column.channel))
            continue;
        m_painter.setPen(black);
        m_painter.drawText(QRect(QPoint(column.left, y), QPoint(column.left + headingWidth - 1, bandBottom - 1)),
                           Qt::AlignCenter, column.heading);
        if (column.lineAfter) {
            m_painter.setPen(grey);
            m_painter.drawLine(column.left, y + band, column.left, y + height);
        }
    }
    m_painter.setPen(grey);
    m_painter.drawLine(col2, y + band, col2, y + height);
    m_painter.setPen(black);

    const int b0 = Trunc(y + band + rowH + U(kBaselineGapUnits));
    m_painter.setFont(ReportFont("Helvetica", 12));
    for (int i = 0; i < rows; ++i)
        m_painter.drawText(Trunc(x + U(kIndentUnits)), b0 + i * rowH, SummaryLabel(firstRow + i));
    m_painter.setFont(ReportFont("Courier New", 12));
    for (int c = 0; c < ReportLayout::kAlarmChannels; ++c) {
        // The first column always holds the internal channel's values.
        if (c > 0 && !recording.ChannelEnabled(kChannels[c]))
            continue;
        const int valueX = Trunc(x + col2 + c * colW + U(kAlarmValueIndentUnits));
        for (int i = 0; i < rows; ++i)
            m_painter.drawText(valueX, b0 + i * rowH, SummaryValue(firstRow + c * rows + i));
    }
    return y + height;
}

void CPrint::PaintReadings(int x, int y, int width, int firstReading)
{
    const LoggerRecord::Readings &recording = *m_recording;
    const AppSettings &settings = m_sources.settings;
    const bool celsius = settings.celsius != 0;
    const int n = ReportLayout::ReadingsOnPage(
        firstReading / ReportLayout::kReadingsPerPage + ReportLayout::kLeadingPages + 1, m_view.readings);
    const int r = Trunc(U(kRadiusUnits));
    const QFont headerFont = ReportFont("Courier New", 12, QFont::Bold);
    const QFont rowFont = ReportFont("Courier New", 10, QFont::Bold);
    // A full box of two blocks of 50 rows reaches down to the footer,
    // whatever the paper's printable height and the fonts.
    const double fullBoxRows = FooterTop() - U(kReadingsFooterGapUnits) - y - 1.5 * r;
    const int rowH = Trunc(fullBoxRows / kRowsPerBlock);
    const int height = n == ReportLayout::kReadingsPerPage ? Trunc(1.5 * r + (n / 2) * rowH) : (n / 2) * rowH + 2 * r;

    PaintBoxFrame(x, y, width, height, r);
    m_painter.drawLine(x + width / 2, y + r, x + width / 2, y + height);

    const bool twoProbe = ChannelNames::IsTwoProbe(recording);
    const QString unit = celsius ? QStringLiteral("°C") : QStringLiteral("°F");
    const QString header = twoProbe ? QStringLiteral("  #   Date   Time     LE%1  H%  RE%1").arg(unit)
                                    : QStringLiteral("  #   Date   Time     T%1  H%  eT%1").arg(unit);
    m_painter.setFont(headerFont);
    const int headerWidth = m_painter.fontMetrics().horizontalAdvance(header);
    for (const int left : {Trunc(x + U(kIndentUnits)), Trunc(x + width / 2 + U(kIndentUnits))})
        m_painter.drawText(QRect(left, y, headerWidth, r), Qt::AlignCenter, header);

    m_painter.setFont(rowFont);
    const int fh = m_painter.fontMetrics().height();
    // Every readings page of a run has the same row font on the same
    // device.
    if (!m_glyphs)
        m_glyphs = std::make_unique<GlyphText>(m_painter);
    GlyphText &glyphs = *m_glyphs;
    const int emptyWidth = glyphs.Width(kEmptyCell);
    const QString timeFormat = settings.dateFormat == 0 ? QStringLiteral("  dd/MM/yy hh:mm:ss")
                                                        : QStringLiteral("  MM/dd/yy hh:mm:ss");
    const ReportLayout::Blocks blocks = ReportLayout::ReadingBlocks(n);
    const int b0 = Trunc(y + r / 1.5 + rowH + U(kBaselineGapUnits));
    const QPen black(Qt::black);
    const ReadingClock clock(recording);
    QVector<QRect> marks;
    int reading = firstReading;
    for (int block = 0; block < 2; ++block) {
        const int x0 = (block * m_pageWidth) / 2 + Trunc(x + U(kIndentUnits));
        const int rows = block == 0 ? blocks.left : blocks.right;
        for (int row = 0; row < rows; ++row, ++reading) {
            const int baseline = b0 + row * rowH;
            const QDateTime time = clock.At(reading);
            const QString lead = QString::asprintf("%4d", reading + 1) + time.toString(timeFormat);
            glyphs.Add(m_painter, x0, baseline, lead, Qt::black);
            int cellX = x0 + glyphs.Width(lead + QLatin1Char('-'));
            // The row's mark is known once its cells are formatted: the
            // last formatted cell decides it.
            struct Shown {
                QString text;
                QColor colour;
            } cells[std::size(kChannels)];
            bool mark = false;
            for (std::size_t c = 0; c < std::size(kChannels); ++c) {
                const Channel channel = kChannels[c];
                const int position = recording.ChannelPosition(channel);
                if (position < 0 || position >= recording.recorded.channelCount)
                    continue;
                const int word = m_view.firstWord + reading * recording.recorded.channelCount + position;
                QString text;
                QColor colour = Qt::black;
                if (m_sources.table != nullptr) {
                    const TableCell cell = m_sources.table->FormatCell(recording, channel, word, celsius);
                    text = cell.text;
                    colour = cell.color.isValid() ? cell.color : QColor(Qt::black);
                    mark = cell.mark;
                } else {
                    text = QString::number(SampleWord::Value(recording.samples[std::size_t(word)]), 'f', 1);
                }
                cells[c] = {QLatin1Char(' ') + CTable::PadCell(text), colour};
            }
            for (const Shown &cell : cells) {
                if (cell.text.isEmpty())
                    cellX += emptyWidth;
                else
                    cellX += glyphs.Add(m_painter, cellX, baseline, cell.text,
                                        mark ? Contrast::ReadableOn(cell.colour, MarkedPaper()) : cell.colour);
            }
            if (mark)
                marks.append(QRect((block * m_pageWidth) / 2, Trunc(baseline - 0.8 * fh), m_pageWidth / 2, fh));
        }
    }
    // The bands of marked readings lie under their rows' texts, which keep
    // colours that read on them.
    for (const QRect &band : marks)
        m_painter.fillRect(band, kMarkBand);
    glyphs.Flush(m_painter);
    m_painter.setPen(black);
}
