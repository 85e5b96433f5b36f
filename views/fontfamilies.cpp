#include "views/fontfamilies.h"

#include <QFontDatabase>
#include <QHash>
#include <QPair>
#include <QStringList>

namespace {
// Liberation Mono and Nimbus Mono PS have Courier New's metrics; DejaVu
// Sans Mono is a little wider but monospaced.
const QStringList kMonospaceTwins{"Courier New", "Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono"};
// Liberation Sans, Arimo and Nimbus Sans have Arial's (and Helvetica's)
// widths; DejaVu Sans is wider, the last resort of a minimal system.
const QStringList kSansTwins{"Arial", "Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"};

QString Installed(const QFontDatabase &database, const QString &family, FontFamilies::Kind kind)
{
    for (const QString &known : database.families()) {
        // A family installed by several foundries (the URW fonts come as
        // Type 1 and as OpenType files) is listed once per foundry, as
        // "Family [foundry]".
        const QString name = known.section(QStringLiteral(" ["), 0, 0);
        if (name.compare(family, Qt::CaseInsensitive) != 0)
            continue;
        if (kind == FontFamilies::Kind::Sans || database.isFixedPitch(known))
            return name;
    }
    return QString();
}
} // namespace

QFont FontFamilies::Make(const QString &family, Kind kind, int points, int weight, bool italic)
{
    return QFont(Resolve(family, kind), points, weight, italic);
}

QString FontFamilies::Resolve(const QString &requested, Kind kind)
{
    // The font list does not change while the program runs; the tables ask
    // at every fill, the report at every page.
    static QHash<QPair<QString, int>, QString> resolved;
    const QPair<QString, int> key(requested, int(kind));
    const auto known = resolved.constFind(key);
    if (known != resolved.constEnd())
        return known.value();
    const QFontDatabase database;
    QString family = Installed(database, requested, kind);
    const bool monospace = kind == Kind::Monospace;
    for (const QString &twin : monospace ? kMonospaceTwins : kSansTwins) {
        if (!family.isEmpty())
            break;
        family = Installed(database, twin, kind);
    }
    if (family.isEmpty())
        family = QFontDatabase::systemFont(monospace ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont).family();
    resolved.insert(key, family);
    return family;
}
