#pragma once

#include <QFont>
#include <QString>

// The program names its fonts after Windows and PostScript families
// ("Courier New", "Arial", "Helvetica", the tables' "Courrier") that a
// Linux machine may lack. Left to fontconfig, such a name becomes whatever
// the machine's rules pick: a proportional font for a monospaced one, or a
// look-alike with other widths and line heights (ghostscript's URW fonts
// take "Helvetica" on many desktops). A family that is not installed
// resolves to the first installed of its metric twins, fonts with the same
// advance widths, so texts sized for the named family fit.
class FontFamilies {
public:
    enum class Kind { Monospace, Sans };

    // The font with the resolved family and the given size and weight.
    static QFont Make(const QString &family, Kind kind, int points, int weight, bool italic = false);
    // The family itself when it is installed (and monospaced where asked),
    // else the first installed twin of its kind, else the system's font of
    // that kind.
    static QString Resolve(const QString &requested, Kind kind);
};
