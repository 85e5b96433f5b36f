#include "reports/glyphtext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>

#include <cmath>

namespace {
// The layout sums advances in 26.6 fixed point.
constexpr double kSubpixels = 64.0;

// Rounded half up, as the layout rounds its fixed-point width.
int Pixels(qint64 advance)
{
    return int((advance + qint64(kSubpixels) / 2) / qint64(kSubpixels));
}

QFont DeviceFont(const QPainter &painter)
{
    return QFont(painter.font(), painter.device());
}
} // namespace

GlyphText::GlyphText(const QPainter &painter)
    : m_metrics(painter.fontMetrics()), m_font(QRawFont::fromFont(DeviceFont(painter)))
{
    if (!m_font.isValid())
        return;
    const QString set = QString::fromLatin1(kCharacters);
    const QVector<quint32> indexes = m_font.glyphIndexesForString(set);
    const QVector<QPointF> advances = m_font.advancesForGlyphIndexes(indexes);
    if (indexes.size() != set.size() || advances.size() != set.size())
        return;
    for (int i = 0; i < set.size(); ++i)
        if (indexes[i] != 0)
            m_glyphs[set[i].unicode()] = {indexes[i], std::llround(advances[i].x() * kSubpixels), true,
                                          set[i] == QLatin1Char(' ')};
    // The glyphs add up as the layout adds them unless the font kerns a
    // pair of them; then every text takes the usual way.
    QString pairs;
    for (const QChar first : set)
        for (const QChar second : set)
            pairs.append(first).append(second);
    const double laid = QFontMetricsF(DeviceFont(painter)).horizontalAdvance(pairs);
    if (Advance(pairs) != std::llround(laid * kSubpixels))
        m_glyphs = {};
    m_run.setRawFont(m_font);
}

qint64 GlyphText::Advance(const QString &text) const
{
    qint64 sum = 0;
    for (const QChar c : text) {
        if (c.unicode() >= m_glyphs.size() || !m_glyphs[c.unicode()].known)
            return -1;
        sum += m_glyphs[c.unicode()].advance;
    }
    return sum;
}

int GlyphText::Width(const QString &text) const
{
    const qint64 advance = Advance(text);
    return advance < 0 ? m_metrics.horizontalAdvance(text) : Pixels(advance);
}

GlyphText::Run &GlyphText::RunOf(const QColor &colour)
{
    // A page has a handful of colours: black and the zones'.
    for (Run &run : m_runs)
        if (run.colour == colour)
            return run;
    m_runs.push_back({colour, {}, {}});
    return m_runs.back();
}

int GlyphText::Add(QPainter &painter, int x, int y, const QString &text, const QColor &colour)
{
    if (Advance(text) < 0) {
        painter.setPen(colour);
        painter.drawText(x, y, text);
        return m_metrics.horizontalAdvance(text);
    }
    Run &run = RunOf(colour);
    qint64 pen = 0;
    for (const QChar c : text) {
        const Glyph &glyph = m_glyphs[c.unicode()];
        if (!glyph.blank) {
            run.indexes.append(glyph.index);
            run.positions.append(QPointF(x + pen / kSubpixels, y));
        }
        pen += glyph.advance;
    }
    return Pixels(pen);
}

void GlyphText::Flush(QPainter &painter)
{
    for (Run &run : m_runs) {
        if (run.indexes.isEmpty())
            continue;
        painter.setPen(run.colour);
        m_run.setGlyphIndexes(run.indexes);
        m_run.setPositions(run.positions);
        painter.drawGlyphRun(QPointF(0, 0), m_run);
        // The run lets go of the queue's arrays, which are emptied but keep
        // their size for the next page.
        m_run.setGlyphIndexes({});
        m_run.setPositions({});
        run.indexes.resize(0);
        run.positions.resize(0);
    }
}
