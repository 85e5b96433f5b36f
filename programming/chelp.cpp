#include "programming/chelp.h"

#include "core/languagetable.h"

#include <QFile>
#include <QTextEdit>

// The pages live in this static library; the resource is registered by
// name before the first page is read. Q_INIT_RESOURCE declares its function
// at the enclosing scope, so this one stays out of any namespace.
static void InitHelpPages()
{
    Q_INIT_RESOURCE(help);
}

namespace {

constexpr const char *kPagePrefix = ":/help/html/helpProgram";
constexpr const char *kPageSuffix = ".html";

// Page names of topics 1 to 39.
constexpr std::array<const char *, CHelp::kLastTopic> kPageNames{
    "Serial",      "Product",       "MemSize",      "NbTrip",     "DateTime",      "AlarmHH",
    "AlarmH",      "AlarmL",        "AlarmLL",      "AlarmRaiseHH", "AlarmRaiseH", "AlarmRaiseL",
    "AlarmRaiseLL", "AlarmConsecutive", "AlarmTotal", "Interval", "StartAt",      "StartAtTime",
    "StopAt",      "StopAtTime",    "StartWait",    "StartWaitTime", "StopAfter",   "StopAfterNb",
    "StopAfterMax", "StopEnable",   "Continu",      "Restart",    "UserDefined",   "DurationCalculated",
    "MemProgressBar", "Pass",       "PassRead",     "PassWrite",  "Firmware",      "Description",
    "Range",       "ShowTemp",      "ShowAlarm",
};

// Page suffixes by language number; Russian has none.
constexpr std::array<const char *, LanguageTable::kLanguageCount> kLanguageSuffixes{
    "EN", "FR", "SP", "IT", nullptr, "GR", "PR"};

} // namespace

const std::array<CHelp::Field, CHelp::kFieldCount> &CHelp::Fields()
{
    static const std::array<Field, kFieldCount> fields{{
        {"m_lineEditLoggerSerial", 1},
        {"m_lineEditLoggerProduct", 2},
        {"m_lineEditLoggerMemSize", 3},
        {"m_lineEditLoggerNbTrip", 4},
        {"m_lineEditLoggerHighHigh", 6},
        {"m_lineEditLoggerHigh", 7},
        {"m_lineEditLoggerLow", 8},
        {"m_lineEditLoggerLowLow", 9},
        {"m_checkBoxLoggerAlarmHighHigh", 10},
        {"m_checkBoxLoggerAlarmHigh", 11},
        {"m_checkBoxLoggerAlarmLow", 12},
        {"m_checkBoxLoggerAlarmLowLow", 13},
        {"m_lineEditLoggerConsecutiveAlarmDelay", 14},
        {"m_lineEditLoggerTotalAlarmDelay", 15},
        {"m_lineEditLoggerConsecutiveAlarmDelayHum", 14},
        {"m_lineEditLoggerTotalAlarmDelayHum", 15},
        {"m_lineEditLoggerConsecutiveAlarmDelayExt", 14},
        {"m_lineEditLoggerTotalAlarmDelayExt", 15},
        {"m_dateTimeEditPrgInterval", 16},
        {"m_radioButtonPrgStartAt", 17},
        {"m_dateTimeEditPrgStartAt", 18},
        {"m_radioButtonPrgStopAt", 19},
        {"m_dateTimeEditPrgStopAt", 20},
        {"m_radioButtonPrgStartWait", 21},
        {"m_dateTimeEditPrgStartWait", 22},
        {"m_radioButtonPrgStopReading", 23},
        {"m_lineEditPrgStopReading", 24},
        {"m_pushButtonPrgStopAfterMax", 25},
        {"m_radioButtonPrgStopButonEnable", 26},
        {"m_radioButtonPrgStopContinue", 27},
        {"m_radioButtonPrgAutoRestartEnable", 28},
        {"m_comboBoxPrgDuration", 29},
        {"m_labelPrgDuration", 30},
        {"m_progressBarMem", 31},
        {"m_lineEditLoggerPassword", 32},
        {"m_checkBoxLoggerAllowRead", 33},
        {"m_checkBoxLoggerAllowWrite", 34},
        {"m_labelFirmwareVersion", 35},
        {"m_lineEditLoggerDescription", 36},
        {"m_lineEditLoggerRange", 37},
        {"m_checkBoxLoggerShowTemp", 38},
        {"m_checkBoxLoggerShowAlarm", 39},
    }};
    return fields;
}

CHelp::CHelp(const LanguageTable &languages) : m_languages(languages)
{
    InitHelpPages();
}

void CHelp::SetTextEdit(QTextEdit *pane)
{
    m_textEdit = pane;
}

QString CHelp::PagePath(int topic, int language)
{
    if (topic < kFirstTopic || topic > kLastTopic || language < 0 || language >= LanguageTable::kLanguageCount
        || !kLanguageSuffixes[size_t(language)])
        return QString();
    return QLatin1String(kPagePrefix) + QLatin1String(kPageNames[size_t(topic - kFirstTopic)]) + QLatin1Char('_')
           + QLatin1String(kLanguageSuffixes[size_t(language)]) + QLatin1String(kPageSuffix);
}

QString CHelp::ReadPage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QByteArray bytes = file.readAll();
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end == -1 ? bytes : bytes.left(end));
}

void CHelp::ShowHelp(int topic)
{
    // The poll asks forty times a second: a page is read only when the
    // topic changes.
    if (topic == m_currentTopic)
        return;
    m_currentTopic = topic;
    const QString path = PagePath(topic, m_languages.language);
    if (path.isEmpty() || !m_textEdit)
        return;
    m_textEdit->setHtml(ReadPage(path));
}
