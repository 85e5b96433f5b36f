#pragma once

#include <QFont>
#include <QString>

// The table fonts are named after Windows monospaced families ("Courrier",
// "Courrier New") that a Linux machine lacks; Qt would fall back to a
// proportional font and the table's columns of numbers would not line up.
// A family that is not installed resolves to an installed monospaced one.
class MonospaceFont {
public:
    // The font with the resolved family and the given size and weight.
    static QFont Make(const QString &family, int points, int weight, bool italic = false);
    // The family itself when it is installed and monospaced, else the
    // first installed of Courier New's metric twins, else the system's
    // fixed font.
    static QString Family(const QString &requested);
};
