#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <cmath>

// One KEY=value line of a settings or template file, split at every "=".
// `parts` are the pieces as they stand (a colour uses parts 1 to 3);
// `text` is everything after the first "=", as texts such as paths and
// passwords may hold "=" themselves.
struct IniLine {
    QStringList parts;
    QString text;

    const QString &Key() const { return parts.first(); }
    bool HasValue() const { return parts.size() >= 2; }
    // The second part as a decimal integer; 0 when it is no number.
    int Int() const
    {
        bool ok = false;
        const int value = parts.at(1).toInt(&ok, 10);
        return ok ? value : 0;
    }
    // The second part as a decimal number with a point; 0 when it is none,
    // and for "inf", "nan" or a number too large for a double, which no
    // setting can hold.
    double Decimal() const
    {
        bool ok = false;
        const double value = parts.at(1).toDouble(&ok);
        return ok && std::isfinite(value) ? value : 0.0;
    }

    // At most six significant digits, no trailing zeros: 83.144, -3.5, 0.
    static QString FormatDecimal(double value) { return QString::number(value, 'g', 6); }

    static IniLine Split(const QString &line)
    {
        IniLine split;
        split.parts = line.split(QLatin1Char('='));
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0)
            split.text = line.mid(equals + 1);
        return split;
    }

    // The lines with a value from the header line on; lines before the
    // header are skipped, and a file without it gives none.
    static QVector<IniLine> AfterHeader(const QStringList &lines, const QString &header)
    {
        QVector<IniLine> found;
        bool inSection = false;
        for (const QString &text : lines) {
            IniLine line = Split(text);
            inSection = inSection || line.Key() == header;
            if (inSection && line.HasValue())
                found.append(std::move(line));
        }
        return found;
    }
};
