#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QVector>

#include <array>
#include <vector>

class QPainter;
class QString;

// Draws the short texts of the readings pages (numbers, dates and times)
// in the painter's current font as glyph runs: each glyph is placed by its
// own advance, where the painter's text layout puts it, but the text is not
// shaped anew for every cell of the thousands of pages of a full logger.
// The texts of a page are queued and drawn as one run a colour: a PDF page
// then holds a few text objects instead of one a cell, and blanks, which
// only take room, are left out of the runs. A text with a character outside
// the set, or a font that kerns within the set, is drawn and measured by the
// painter as usual.
class GlyphText {
public:
    // Takes the font the painter holds for its device.
    explicit GlyphText(const QPainter &painter);

    // Queues the text in `colour` with its baseline starting at (x, y);
    // returns its width in device pixels, as QFontMetrics::horizontalAdvance
    // gives it.
    int Add(QPainter &painter, int x, int y, const QString &text, const QColor &colour);
    int Width(const QString &text) const;
    // Draws what was queued since the last call, in the order the colours
    // were first queued; the painter's pen is left at the last colour.
    void Flush(QPainter &painter);

    static constexpr const char *kCharacters = " 0123456789-.:/R";

private:
    struct Glyph {
        quint32 index = 0;
        // In 1/64 device pixel, the unit of the layout's sums.
        qint64 advance = 0;
        bool known = false;
        bool blank = false;
    };
    // The queued glyphs of one colour.
    struct Run {
        QColor colour;
        QVector<quint32> indexes;
        QVector<QPointF> positions;
    };
    // The text's width in 1/64 pixel, or -1 when a character is not known.
    qint64 Advance(const QString &text) const;
    Run &RunOf(const QColor &colour);

    QFontMetrics m_metrics;
    QRawFont m_font;
    std::array<Glyph, 128> m_glyphs{};
    std::vector<Run> m_runs;
    QGlyphRun m_run;
};
