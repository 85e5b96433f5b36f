#pragma once

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QVector>

#include <array>

class QPainter;
class QString;

// Draws the short texts of the readings pages (numbers, dates and times)
// in the painter's current font as glyph runs: each glyph is placed by its
// own advance, where the painter's text layout puts it, but the text is not
// shaped anew for every cell of the thousands of pages of a full logger. A
// text with a character outside the set, or a font that kerns within the
// set, is drawn and measured by the painter as usual.
class GlyphText {
public:
    // Takes the font the painter holds for its device.
    explicit GlyphText(const QPainter &painter);

    // Draws the text with its baseline starting at (x, y); returns its
    // width in device pixels, as QFontMetrics::horizontalAdvance gives it.
    int Draw(QPainter &painter, int x, int y, const QString &text);
    int Width(const QString &text) const;

    static constexpr const char *kCharacters = " 0123456789-.:/R";

private:
    struct Glyph {
        quint32 index = 0;
        // In 1/64 device pixel, the unit of the layout's sums.
        qint64 advance = 0;
        bool known = false;
    };
    // The text's width in 1/64 pixel, or -1 when a character is not known.
    qint64 Advance(const QString &text) const;

    QFontMetrics m_metrics;
    QRawFont m_font;
    std::array<Glyph, 128> m_glyphs{};
    QVector<quint32> m_indexes;
    QVector<QPointF> m_positions;
    QGlyphRun m_run;
};
