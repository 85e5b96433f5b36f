#include "views/monospacefont.h"

#include "views/fontfamilies.h"

QFont MonospaceFont::Make(const QString &family, int points, int weight, bool italic)
{
    return FontFamilies::Make(family, FontFamilies::Kind::Monospace, points, weight, italic);
}
