// The settings files "kVox.ini" (general, read and written) and
// "kVoxAdmin.ini" (factory values, only read): a "[SETTINGS]" line and
// KEY=value lines, read by one reader that does not tell the files apart.
#include "files/cfilestore.h"

#include "files/iniline.h"
#include "files/storedsettings.h"

#include <QColor>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

const QString kSettingsHeader = QStringLiteral("[SETTINGS]");
const QString kSmtpUserNameKey = QStringLiteral("SMTP_USER_NAME");
const QString kSmtpPasswordKey = QStringLiteral("SMTP_PASSWORD");
constexpr int kLanguageCount = 7;
constexpr int kNoTimeZoneIndex = -1;
constexpr int kColourParts = 4; // key and three components

int Component(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? qBound(0, value, 255) : 0;
}

template <typename Owner> Owner &PartOf(StoredSettings &s);
template <> AppSettings &PartOf<AppSettings>(StoredSettings &s) { return s.settings; }
template <> AdminSettings &PartOf<AdminSettings>(StoredSettings &s) { return s.admin; }
template <> StoredSettings &PartOf<StoredSettings>(StoredSettings &s) { return s; }
template <typename Owner> const Owner &PartOf(const StoredSettings &s)
{
    return PartOf<Owner>(const_cast<StoredSettings &>(s));
}

// How one key is read and, for the general file, written.
struct KeyRule {
    QString key;
    std::function<void(StoredSettings &, const IniLine &)> read;
    std::function<QString(const StoredSettings &)> write; // empty: never written
};

template <typename Owner> KeyRule BoolKey(const char *key, bool Owner::*field)
{
    return {QLatin1String(key),
            [field](StoredSettings &s, const IniLine &line) { PartOf<Owner>(s).*field = line.Int() != 0; },
            [field](const StoredSettings &s) { return QString(PartOf<Owner>(s).*field ? "1" : "0"); }};
}

template <typename Owner> KeyRule IntKey(const char *key, int Owner::*field)
{
    return {QLatin1String(key),
            [field](StoredSettings &s, const IniLine &line) { PartOf<Owner>(s).*field = line.Int(); },
            [field](const StoredSettings &s) { return QString::number(PartOf<Owner>(s).*field); }};
}

template <typename Owner, typename Number> KeyRule DecimalKey(const char *key, Number Owner::*field)
{
    return {QLatin1String(key),
            [field](StoredSettings &s, const IniLine &line) {
                // A value the field's type cannot hold reads as no number.
                const double value = line.Decimal();
                PartOf<Owner>(s).*field =
                    std::fabs(value) <= double(std::numeric_limits<Number>::max()) ? Number(value) : Number(0);
            },
            [field](const StoredSettings &s) { return IniLine::FormatDecimal(double(PartOf<Owner>(s).*field)); }};
}

template <typename Owner> KeyRule TextKey(const char *key, QString Owner::*field)
{
    return {QLatin1String(key),
            [field](StoredSettings &s, const IniLine &line) { PartOf<Owner>(s).*field = line.text; },
            [field](const StoredSettings &s) { return PartOf<Owner>(s).*field; }};
}

KeyRule ColourKey(const char *key, QColor AppSettings::*field)
{
    return {QLatin1String(key),
            [field](StoredSettings &s, const IniLine &line) {
                // A colour without its three components is left as it was.
                if (line.parts.size() < kColourParts)
                    return;
                s.settings.*field = QColor(Component(line.parts.at(1)), Component(line.parts.at(2)),
                                           Component(line.parts.at(3)));
            },
            [field](const StoredSettings &s) {
                const QColor &c = s.settings.*field;
                return QStringLiteral("%1=%2=%3").arg(c.red()).arg(c.green()).arg(c.blue());
            }};
}

KeyRule ReadOnly(KeyRule rule)
{
    rule.write = nullptr;
    return rule;
}

// The general file's keys in the order they are written, then the keys
// only read.
const std::vector<KeyRule> &KeyRules()
{
    using A = AppSettings;
    static const std::vector<KeyRule> rules = {
        BoolKey("AUTO_SCAN_MODE", &StoredSettings::autoScanMode),
        TextKey("GENERAL_DEFAULT_PATH", &A::defaultPath),
        BoolKey("GENERAL_SHOW_HELP", &A::showHelp),
        BoolKey("GENERAL_AUTO_DOWNLOAD_LOGGER", &A::autoDownload),
        BoolKey("GENERAL_AUTO_SAVE_LOGGER", &A::autoSave),
        BoolKey("GENERAL_AUTO_GENERATE_TXT_LOGGER", &A::autoTxt),
        BoolKey("GENERAL_AUTO_GENERATE_CSV_LOGGER", &A::autoCsv),
        BoolKey("GENERAL_AUTO_GENERATE_PDF_LOGGER", &A::autoPdf),
        BoolKey("GENERAL_AUTO_OPEN_PDF_LOGGER", &A::autoOpenPdf),
        IntKey("GENERAL_MODE_CELCIUS", &A::celsius),
        IntKey("GENERAL_DATE_FORMAT", &A::dateFormat),
        BoolKey("MULTILINK_SYNC_DATE_TIME", &A::multiLinkSyncDateTime),
        BoolKey("MULTILINK_SYNC_ELAPSED_TIME", &A::multiLinkSyncElapsed),
        BoolKey("LOCK_DESCRIPTION", &A::lockDescription),
        ColourKey("GRAPH_BACKGROUND", &A::graphBackground),
        ColourKey("GRAPH_THRESHOLD_HH", &A::graphThresholdHH),
        ColourKey("GRAPH_THRESHOLD_H", &A::graphThresholdH),
        ColourKey("GRAPH_THRESHOLD_NORMAL", &A::graphThresholdNormal),
        ColourKey("GRAPH_THRESHOLD_MULTILINK", &A::graphThresholdMultiLink),
        ColourKey("GRAPH_THRESHOLD_L", &A::graphThresholdL),
        ColourKey("GRAPH_THRESHOLD_LL", &A::graphThresholdLL),
        ColourKey("GRAPH_LINE_COLOR", &A::graphLineColor),
        ColourKey("GRAPH_LINE_HUM_COLOR", &A::graphLineHumColor),
        ColourKey("GRAPH_LINE_EXT_COLOR", &A::graphLineExtColor),
        IntKey("GRAPH_LINE_TICKNESS", &A::graphLineThickness),
        BoolKey("GRAPH_SHOW_H_GRID", &A::graphShowHGrid),
        BoolKey("GRAPH_SHOW_V_GRID", &A::graphShowVGrid),
        BoolKey("GRAPH_SHOW_TIME", &A::graphShowTime),
        BoolKey("GRAPH_SHOW_THRESHOLD_LINE", &A::graphShowThresholdLine),
        BoolKey("GRAPH_SHOW_FULL_RANGE", &A::graphShowFullRange),
        ColourKey("HISTOGRAM_BACKGROUND", &A::histogramBackground),
        ColourKey("HISTOGRAM_BACK", &A::histogramBack),
        ColourKey("HISTOGRAM_LINE_COLOR", &A::histogramLineColor),
        BoolKey("HISTOGRAM_SHOW_H_GRID", &A::histogramShowHGrid),
        BoolKey("HISTOGRAM_SHOW_V_GRID", &A::histogramShowVGrid),
        BoolKey("HISTOGRAM_SHOW_FULL_RANGE", &A::histogramShowFullRange),
        {QStringLiteral("LANGUAGE"),
         [](StoredSettings &s, const IniLine &line) {
             const int language = line.Int();
             // The text table has seven columns; anything else is English.
             s.language = language >= 0 && language < kLanguageCount ? language : 0;
         },
         [](const StoredSettings &s) { return QString::number(s.language); }},
        IntKey("FIRST_INIT_LANGUAGE", &StoredSettings::firstStart),
        DecimalKey("MKT_ACTIVATION_ENERGY", &A::mktActivationEnergy),
        IntKey("USER_ADMIN_LOGOUT_TIME", &StoredSettings::logoutMinutes),
        DecimalKey("TIME_ZONE", &A::timeZone),
        IntKey("TIME_ZONE_INDEX", &A::timeZoneIndex),
        IntKey("TIME_ZONE_DAYLIGHT", &A::timeZoneDaylight),
        TextKey("SMTP_SERVER_ADDRESS", &A::smtpServerAddress),
        IntKey("SMTP_SERVER_PORT", &A::smtpServerPort),
        IntKey("SMTP_SERVER_AUTO", &A::smtpServerAuto),
        {kSmtpUserNameKey,
         [](StoredSettings &s, const IniLine &line) {
             s.settings.smtpUserName = line.text;
             s.smtpPasswordAfterUserName = false;
         },
         [](const StoredSettings &s) { return s.settings.smtpUserName; }},
        TextKey("SMTP_SUBJECT", &A::smtpSubject),
        IntKey("SMTP_ATACHED_FILES", &A::smtpAttachedFiles),
        TextKey("SMTP_SENDER_NAME", &A::smtpSenderName),
        TextKey("SMTP_SENDER_EMAIL", &A::smtpSenderEmail),
        TextKey("SMTP_RECIPIENT_NAME", &A::smtpRecipientName),
        TextKey("SMTP_RECIPIENT_EMAIL", &A::smtpRecipientEmail),
        // The password lives in the desktop's secret store; a line of an
        // older file is read so it can be moved there, and never written.
        {kSmtpPasswordKey,
         [](StoredSettings &s, const IniLine &line) {
             s.settings.smtpPassword = line.text;
             s.smtpPasswordInFile = true;
             s.smtpPasswordAfterUserName = true;
         },
         nullptr},
        ReadOnly(TextKey("ADMIN_SERIAL", &AdminSettings::serial)),
        ReadOnly(TextKey("ADMIN_PRODUCTION_CODE", &AdminSettings::productionCode)),
        ReadOnly(IntKey("ADMIN_MAX_TRIP", &AdminSettings::maxTrip)),
        ReadOnly(TextKey("ADMIN_PROD_PATH", &AdminSettings::prodPath)),
        ReadOnly(TextKey("ADMIN_PROD_USER", &AdminSettings::prodUser)),
        ReadOnly(TextKey("ADMIN_PROD_CUSTOMER", &AdminSettings::prodCustomer)),
        ReadOnly(TextKey("ADMIN_PROD_ORDER", &AdminSettings::prodOrder)),
        ReadOnly(TextKey("REPORT_ACCOUNT_HOST", &AdminSettings::reportAccountHost)),
        ReadOnly(IntKey("REPORT_ACCOUNT_PORT", &AdminSettings::reportAccountPort)),
        ReadOnly(TextKey("REPORT_ACCOUNT_USER", &AdminSettings::reportAccountUser)),
        ReadOnly(TextKey("REPORT_ACCOUNT_PASSWORD", &AdminSettings::reportAccountPassword)),
        ReadOnly(TextKey("REPORT_RECIPIENT_NAME", &AdminSettings::reportRecipientName)),
        ReadOnly(TextKey("REPORT_RECIPIENT_EMAIL", &AdminSettings::reportRecipientEmail)),
        ReadOnly(TextKey("UPDATE_FTP_HOST", &AdminSettings::updateHost)),
        ReadOnly(IntKey("UPDATE_FTP_PORT", &AdminSettings::updatePort)),
        ReadOnly(TextKey("UPDATE_FTP_USER", &AdminSettings::updateUser)),
        ReadOnly(TextKey("UPDATE_FTP_PASSWORD", &AdminSettings::updatePassword)),
        ReadOnly(TextKey("UPDATE_PUBLIC_KEY", &AdminSettings::updatePublicKey)),
    };
    return rules;
}

const KeyRule *FindRule(const QString &key)
{
    for (const KeyRule &rule : KeyRules()) {
        if (rule.key == key)
            return &rule;
    }
    return nullptr;
}

// Repairs run after each file, as the reader has always done them.
void AfterFile(StoredSettings &s)
{
    // Only the "unset" index is repaired: a real UTC-1 zone keeps its -1.0.
    if (s.settings.timeZoneIndex == kNoTimeZoneIndex) {
        s.settings.timeZone = 0.0f;
        s.settings.timeZoneIndex = 0;
    }
    if (s.firstStart != 0)
        s.settings.defaultPath.clear();
    // Kept within what the settings dialog takes: an energy under 1 J/mol
    // gives no MKT at all.
    s.settings.mktActivationEnergy = MktEnergy::Held(s.settings.mktActivationEnergy);
    if (CFileStore::IsReportAccount(s) && !s.smtpPasswordAfterUserName)
        s.settings.smtpPassword = s.admin.reportAccountPassword;
}

} // namespace

bool CFileStore::IsReportAccount(const StoredSettings &values)
{
    return !values.admin.reportAccountUser.isEmpty()
           && values.settings.smtpUserName == values.admin.reportAccountUser;
}

void CFileStore::ApplySettingsLines(const QStringList &lines, StoredSettings &values)
{
    for (const IniLine &line : IniLine::AfterHeader(lines, kSettingsHeader)) {
        if (const KeyRule *rule = FindRule(line.Key()))
            rule->read(values, line);
    }
    AfterFile(values);
}

bool CFileStore::ReadSettings(const QString &path, StoredSettings &values) const
{
    const std::optional<QStringList> lines = ReadTextLines(path);
    if (!lines)
        return false;
    ApplySettingsLines(*lines, values);
    return true;
}

QString CFileStore::SettingsText(const StoredSettings &values)
{
    QString text = kSettingsHeader + QStringLiteral("\r\n");
    for (const KeyRule &rule : KeyRules()) {
        if (rule.write)
            text += rule.key + QLatin1Char('=') + rule.write(values) + QStringLiteral("\r\n");
    }
    return text + QStringLiteral("\r\n");
}

bool CFileStore::WriteSettings(const QString &path, const StoredSettings &values) const
{
    return WriteTextFile(path, SettingsText(values));
}

QString CFileStore::ReadIniValue(const QString &path, const QString &key) const
{
    const std::optional<QStringList> lines = ReadTextLines(path);
    QString value;
    if (!lines)
        return value;
    for (const QString &text : *lines) {
        const IniLine line = IniLine::Split(text);
        if (line.HasValue() && line.Key() == key)
            value = line.text;
    }
    return value;
}
