#include "views/monospacefont.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace {
// Liberation Mono has Courier New's metrics, so texts sized for it fit.
const char *const kFallbackFamilies[] = {"Courier New", "Liberation Mono", "DejaVu Sans Mono"};

QString Installed(const QFontDatabase &database, const QString &family)
{
    for (const QString &known : database.families()) {
        if (known.compare(family, Qt::CaseInsensitive) == 0 && database.isFixedPitch(known))
            return known;
    }
    return QString();
}
} // namespace

QFont MonospaceFont::Make(const QString &family, int points, int weight, bool italic)
{
    return QFont(Family(family), points, weight, italic);
}

QString MonospaceFont::Family(const QString &requested)
{
    // The font list does not change while the program runs; the tables ask
    // at every fill.
    static QHash<QString, QString> resolved;
    const auto known = resolved.constFind(requested);
    if (known != resolved.constEnd())
        return known.value();
    const QFontDatabase database;
    QString family = Installed(database, requested);
    for (const char *fallback : kFallbackFamilies) {
        if (!family.isEmpty())
            break;
        family = Installed(database, QString::fromLatin1(fallback));
    }
    if (family.isEmpty())
        family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    resolved.insert(requested, family);
    return family;
}
