// The time-zone list of the settings dialog and the hours of its entries.
#include "settings/coption.h"

#include <QLocale>

namespace {

// The entry's index is what TIME_ZONE_INDEX stores: never reorder, insert
// or remove an entry. The texts are not translated.
const char *const kTimeZones[] = {
        "Local Time Zone",
        "(GMT -12:00) International Date Line West",
        "(GMT -11:00) Midway Island. Samoa",
        "(GMT -10:00) Hawaii",
        "(GMT  -9:00) Alaska",
        "(GMT  -8:00) Pacific Time (US & Canada)",
        "(GMT  -8:00) Tijuana, Baja California",
        "(GMT  -7:00) Arizona",
        "(GMT  -7:00) Chihuahua, La Paz, Mazatlan",
        "(GMT  -7:00) Mountain Time (US & Canada)",
        "(GMT  -6:00) Central America",
        "(GMT  -6:00) Central Time (US & Canada)",
        "(GMT  -6:00) Guadalajara, Mexico City, Monterrey",
        "(GMT  -6:00) Saskatchewan",
        "(GMT  -5:00) Bogota, Lima, Quito",
        "(GMT  -5:00) Eastern Time (US & Canada)",
        "(GMT  -5:00) Indiana (East)",
        "(GMT  -4:30) Caracas",
        "(GMT  -4:00) Asuncion",
        "(GMT  -4:00) Atlantic Time (Canada)",
        "(GMT  -4:00) Georgetown, La Paz, San Juan",
        "(GMT  -4:00) Manaus",
        "(GMT  -4:00) Santiago",
        "(GMT  -3:30) Newfoundland",
        "(GMT  -3:00) Brasila",
        "(GMT  -3:00) Buenos Aires",
        "(GMT  -3:00) Cayenne",
        "(GMT  -3:00) Greenland",
        "(GMT  -3:00) Montevideo",
        "(GMT  -2:00) Mid-Atlantic",
        "(GMT  -1:00) Azores",
        "(GMT  -1:00) Cape Verde",
        "(GMT  00:00) Casablanca",
        "(GMT  00:00) Coordinate Universal Time",
        "(GMT  00:00) Dublin, Edinburgh, Lisbon, London",
        "(GMT  00:00) Monrovia, Reykjavik",
        "(GMT  +1:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna",
        "(GMT  +1:00) Belgrade, Bratislava, Budapest, Ljubjana, Prague",
        "(GMT  +1:00) Paris, Brussels, Copenhagen, Madrid",
        "(GMT  +1:00) Sarajevo, Skopje, Warsaw, Zagreb",
        "(GMT  +1:00) West Central Africa",
        "(GMT  +2:00) Amman",
        "(GMT  +2:00) Athens, Bucharest, Istanbul",
        "(GMT  +2:00) Beirut",
        "(GMT  +2:00) Cairo",
        "(GMT  +2:00) Harare, Pretoria",
        "(GMT  +2:00) Helsinki, Kyviv, Riga, Sofia, Tallinn, Vilnius",
        "(GMT  +2:00) Jerusalem",
        "(GMT  +2:00) Minsk",
        "(GMT  +2:00) Windhoek",
        "(GMT  +3:00) Baghdad",
        "(GMT  +3:00) Kuwait, Riyadh",
        "(GMT  +3:00) Moscow, St. Petersburg, Volgograd",
        "(GMT  +3:00) Nairobi",
        "(GMT  +3:00) Tbilisi",
        "(GMT  +3:30) Teheran",
        "(GMT  +4:00) Abu Dhabi, Muscat",
        "(GMT  +4:00) Baku",
        "(GMT  +4:00) Port Louis",
        "(GMT  +4:00) Yerevan",
        "(GMT  +4:30) Kabul",
        "(GMT  +5:00) Ekaterinburg",
        "(GMT  +5:00) Islamabad, Karachi",
        "(GMT  +5:00) Tashkent",
        "(GMT  +5:30) Chennai, Kolkata, Mumbai, New Delhi",
        "(GMT  +5:30) Sri Jayawardenepura",
        "(GMT  +5:45) Kathmandu",
        "(GMT  +6:00) Almaty, Novosibirsk",
        "(GMT  +6:00) Astana, Dhaka",
        "(GMT  +6:00) Yangon (Rangoon)",
        "(GMT  +7:00) Bangkok, Hanoi, Jakarta",
        "(GMT  +7:00) Krasnoyarsk",
        "(GMT  +8:00) Beijing, Chongqing, Hong Kong, Urumqi",
        "(GMT  +8:00) Irkutsk, Ulaan Bataar",
        "(GMT  +8:00) Kuala Lumpur, Singapore",
        "(GMT  +8:00) Perth",
        "(GMT  +8:00) Taipei",
        "(GMT  +9:00) Osaka, Sapporo, Tokyo",
        "(GMT  +9:00) Seoul",
        "(GMT  +9:00) Yakutsk",
        "(GMT  +9:30) Adelaide",
        "(GMT  +9:30) Darwin",
        "(GMT +10:00) Brisbane",
        "(GMT +10:00) Canberra, Melbourne, Sydney",
        "(GMT +10:00) Guam, Port Moresby",
        "(GMT +10:00) Hobart",
        "(GMT +10:00) Vladivostok",
        "(GMT +11:00) Magadan, Solomon Is., New Caledonia",
        "(GMT +12:00) Auckland, Wellington",
        "(GMT +12:00) Fiji, Marshall Is.",
        "(GMT +12:00) Petropavlovsk-Kamchatsky",
        "(GMT +13:00) Nukuálofa",
};

} // namespace

const QStringList &COption::TimeZoneTexts()
{
    static const QStringList texts = [] {
        QStringList list;
        for (const char *text : kTimeZones)
            list << QString::fromUtf8(text);
        return list;
    }();
    return texts;
}

float COption::ZoneHours(const QString &text)
{
    QString hours = text;
    hours.remove(QStringLiteral("(GMT"));
    const int close = hours.indexOf(QLatin1Char(')'));
    if (close >= 0)
        hours.truncate(close);
    hours.remove(QLatin1Char(' '));
    // Minutes as fractions of an hour: ":30" is half an hour.
    hours.replace(QStringLiteral(":15"), QStringLiteral(".25"));
    hours.replace(QStringLiteral(":30"), QStringLiteral(".5"));
    hours.replace(QStringLiteral(":45"), QStringLiteral(".75"));
    hours.replace(QLatin1Char(':'), QLatin1Char('.'));
    bool ok = false;
    const float value = QLocale::c().toFloat(hours, &ok);
    return ok ? value : 0.0f;
}
