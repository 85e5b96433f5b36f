#pragma once

#include <QFont>
#include <QString>

// The tables' fonts: a monospaced family resolved as FontFamilies
// resolves it, so the table's columns of numbers line up.
class MonospaceFont {
public:
    // The font with the resolved family and the given size and weight.
    static QFont Make(const QString &family, int points, int weight, bool italic = false);
};
