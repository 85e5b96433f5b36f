#pragma once

#include "link/loggerrecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class LinkHost;
struct TableRow;
class TableRowSource;
struct StoredSettings;
struct AppSettings;
struct AdminSettings;
class QDate;
class QDateTime;

// Reads and writes every file the system keeps for itself: logger data
// files, the settings files, program templates, the foreign ".lcf" import,
// the readings exports and the text logs. It keeps no state between calls
// and holds no file open; every writer builds the whole file in memory and
// replaces the target through QSaveFile, so a crash mid-save leaves the old
// file whole. Operations report failure by their result only.
class CFileStore {
public:
    // The host gives access to the logger list; it is not owned and may be
    // null for operations that do not need it.
    explicit CFileStore(LinkHost *host);

    // --- Text files -------------------------------------------------------
    // Stored lines end with CR CR LF: writers end lines with CR LF and every
    // LF is stored as CR LF, as the files of earlier versions were written.
    // Text is written as UTF-8; a line that is not valid UTF-8 is read as
    // Latin-1, so files of older versions still read.

    // Appends the text to the file, creating the file when it is missing.
    // False when the file cannot be read or written (e.g. a missing folder).
    bool AppendText(const QString &path, const QString &text) const;
    // The same for a file only its owner may read: the file is 0600 after
    // the append, whatever permissions it had before.
    bool AppendPrivateText(const QString &path, const QString &text) const;
    // The lines of a text file: every CR dropped, lines ended at LF, each
    // line cut at its first NUL. Empty when the file cannot be opened.
    static std::optional<QStringList> ReadTextLines(const QString &path);
    // Replaces the file with the text, stored with the line ends above.
    static bool WriteTextFile(const QString &path, const QString &text);
    // The bytes a text is stored as (LF -> CR LF, UTF-8).
    static QByteArray EncodeText(const QString &text);
    // The lines of stored text bytes, as ReadTextLines takes them.
    static QStringList DecodeTextLines(const QByteArray &bytes);

    // Writes the bytes in place of the file's contents through QSaveFile.
    static bool WriteWholeFile(const QString &path, const QByteArray &bytes);
    // The same for a file only its owner may read (0600 from the moment it
    // appears), whatever the umask and the permissions it had.
    static bool WritePrivateFile(const QString &path, const QByteArray &bytes);
    // The whole contents of a file; empty optional when it cannot be read.
    static std::optional<QByteArray> ReadWholeFile(const QString &path);

    // --- Data file checksum ----------------------------------------------
    // Sum modulo 65,536 of the bytes, each taken as 0-255.
    static quint16 Checksum(const QByteArray &bytes);
    // Appends the big-endian sum of the file's bytes; returns the sum, 0
    // when nothing was appended.
    quint16 AppendChecksum(const QString &path) const;
    // True when the file's last two bytes hold the sum of the bytes before
    // them. A file of fewer than two bytes holds no checksum: false.
    bool VerifyChecksum(const QString &path) const;
    static bool ChecksumValid(const QByteArray &bytes);

    // --- Logger data files (".wlg", ".zlq") ------------------------------
    // Writes the record at the index of the logger list, with its untrimmed
    // readings and the checksum. False when the index is not in the list, the
    // readings do not fit the file's layout or the file cannot be written.
    // A trim whose cursors the file's 16-bit fields cannot hold is left out
    // (the file keeps every reading) and said so in the outcome, never
    // written wrapped.
    struct SaveOutcome {
        bool written = false;
        bool trimDropped = false;
        explicit operator bool() const { return written; }
    };
    SaveOutcome SaveDataFile(const QString &path, int index) const;
    // Whether a recording's cursor window fits a data file's fields.
    static bool CursorsFit(const LoggerRecord::Readings &readings);
    // Shown, with the serial number, when a save left the trim out.
    static constexpr const char *kTrimNotSavedWarning =
        "Warning!\n\nThe trim of %1 starts or ends past reading 32767, which a data "
        "file cannot hold.\nThe file was saved with all readings, without the trim.";
    // Reads a data file, or the raw memory image of the USB logger, into
    // the record. On false (unreadable, truncated or beyond the format's
    // limits) the record is untouched. The configuration image is not
    // decoded here; the caller decodes it.
    bool LoadDataFile(const QString &path, LoggerRecord &record) const;
    // Loads a data file as opening it needs: a raw USB image's configuration
    // block is turned into host order by `rawToHostOrder` (the USB drive
    // link's conversion), then the image is decoded, its sample count held
    // to the words the file holds, and the stored cursor window applied.
    // Needs the host; on false the record is untouched.
    using RawImageOrder = void (*)(quint8 *configBlock);
    bool OpenDataFile(const QString &path, LoggerRecord &record, RawImageOrder rawToHostOrder) const;
    // The same for bytes already read. The USB logger's drive file is
    // opened as a live logger: decoded as one, not as a file from disk.
    enum class OpenAs { DataFile, LiveLogger };
    // Whether the bytes opened, and how many sample words the configuration
    // announced against the words taken as readings: fewer when the file
    // ends early or its write pointer lies past the logger's memory.
    struct OpenOutcome {
        bool opened = false;
        int announcedWords = 0;
        int takenWords = 0;
        bool CutShort() const { return opened && takenWords < announcedWords; }
        explicit operator bool() const { return opened; }
    };
    OpenOutcome OpenDataBytes(const QByteArray &bytes, LoggerRecord &record,
                              RawImageOrder rawToHostOrder, OpenAs kind = OpenAs::DataFile) const;
    // The bytes of a data file of a recording, checksum included; empty
    // when the readings do not fit the layout the firmware version selects.
    static std::optional<QByteArray> EncodeDataFile(const LoggerRecord::Readings &readings);
    static bool DecodeDataFile(const QByteArray &bytes, LoggerRecord &record);

    // --- Settings files ("kVox.ini", "kVoxAdmin.ini") ----------------------
    // Fills the values from the file's lines after "[SETTINGS]"; keys of
    // either file are taken from whichever file holds them. False (and the
    // values untouched) when the file cannot be read.
    bool ReadSettings(const QString &path, StoredSettings &values) const;
    // Replaces the general settings file. The SMTP password is never written:
    // it is kept in the desktop's secret store (SmtpPasswordKeeper).
    bool WriteSettings(const QString &path, const StoredSettings &values) const;
    // The text after the first "=" of the last line with the key, header or
    // not; empty when the file cannot be read or has no such line.
    QString ReadIniValue(const QString &path, const QString &key) const;
    static void ApplySettingsLines(const QStringList &lines, StoredSettings &values);
    static QString SettingsText(const StoredSettings &values);
    // The SMTP user name is the report account of "kVoxAdmin.ini".
    static bool IsReportAccount(const StoredSettings &values);

    // --- Program templates (".xtp") ---------------------------------------
    // Writes the programming fields of the record, and the time zone of the
    // settings in force, as a "[TEMPLATE]" file.
    bool WriteTemplate(const QString &path, const LoggerRecord &record, const AppSettings &settings) const;
    // Sets the programming fields that the file holds; the others keep their
    // values. False (record untouched) when the file cannot be read.
    bool ReadTemplate(const QString &path, LoggerRecord &record) const;
    static QString TemplateText(const LoggerRecord &record, const AppSettings &settings);
    // False, with the record untouched, for lines without the header or
    // with a value no field can hold.
    static bool ApplyTemplateLines(const QStringList &lines, LoggerRecord &record);

    // --- Foreign logger files (".lcf") ------------------------------------
    // Imports the identity texts and the packed temperature readings. The
    // file gives no timing or channel layout: the record gets one internal
    // temperature channel in Celsius, a 60 s interval and a start at
    // 2000-01-01 00:00:00 logger time. False (record untouched) when the
    // file cannot be read or is cut short: it ends before the identity
    // texts, or, with a marker, before the count word or a counted reading.
    // The record says of its readings what a data file of them will say:
    // its configuration is the decode of the image such a file saves (the
    // host decodes it; ImportLcf needs one).
    bool ImportLcf(const QString &path, LoggerRecord &record) const;
    static bool DecodeLcf(const QByteArray &bytes, LoggerRecord &record, LinkHost &host);
    // A packed 10-bit sensor count in tenths of a degree Celsius.
    static int LcfCountsToTenths(int count);

    // --- Readings exports (TXT, CSV) ----------------------------------------
    // Writes the rows and column titles that the data table kept after its
    // last fill. The file name's own extension decides: ".csv" (any case)
    // is comma-separated, anything else tab-separated; a ".zlq" name is
    // written with the extension ".txt"; a ".txt" file's title line has one
    // more separator after its second title. The first titles are the row
    // number, elapsed and time columns that `fileCount` and `syncDateTime`
    // call for; the rest are value columns. Latin-1, CR LF, no quoting; an
    // existing file is replaced. Returns the path written, or nothing when
    // the file cannot be written in full.
    static std::optional<QString> ExportRows(const QString &path, const TableRowSource &rows,
                                              const QStringList &titles, bool syncDateTime,
                                              int fileCount, int dateFormat);
    static std::optional<QString> ExportTable(const QString &path, const QVector<TableRow> &rows,
                                              const QStringList &titles, bool syncDateTime,
                                              int fileCount, int dateFormat);
    // The bytes of such an export for the separator and title rule given.
    static QByteArray EncodeRows(const TableRowSource &rows, const QStringList &titles,
                                  bool syncDateTime, int fileCount, int dateFormat,
                                  char separator, bool extraTitleSeparator);
    static QByteArray EncodeTable(const QVector<TableRow> &rows, const QStringList &titles,
                                  bool syncDateTime, int fileCount, int dateFormat,
                                  char separator, bool extraTitleSeparator);
    // The path an export to `path` writes: ".zlq" becomes ".txt".
    static QString ExportPath(const QString &path);

    // --- Production log (cfilestore_logs.cpp) -------------------------------
    // One comma-separated file per local day, "VentraPlusLog-yyMMdd.csv", in
    // the production folder of "kVoxAdmin.ini"; its header line is written
    // when the day's file is created. A value holding a comma, a quote or a
    // line break is quoted (quotes doubled) so it cannot shift the columns;
    // every other value is written as it is.
    static const char *const kProductionLogHeader;
    // The day's file of the folder; an empty folder is the current folder.
    static QString ProductionLogPath(const QString &folder, const QDate &day);
    // Appends the line to the file of `now`'s day in the folder, creating
    // the folder with its parents. False when the folder cannot be created
    // or the file cannot be written.
    bool AppendProductionLog(const QString &folder, const QString &line, const QDateTime &now) const;
    // The production log line of a programming of the record: the admin
    // fields, date and time of `now`, the old and new serial numbers and
    // the programmed settings.
    static QString ProductionLogLine(const LoggerRecord &record, const QString &newSerial,
                                     const QString &tripDuration, const AppSettings &settings,
                                     const AdminSettings &admin, const QDateTime &now);
    // Builds the line and appends it to the production log of
    // `admin.prodPath`, dated by the host's clock (the local clock without
    // a host).
    bool LogProgramming(const LoggerRecord &record, const QString &newSerial,
                        const QString &tripDuration, const AppSettings &settings,
                        const AdminSettings &admin) const;
    // A CSV field: quoted only when it holds a comma, a quote or a line break.
    static QString CsvField(const QString &value);

    // --- Programming summary log (cfilestore_logs.cpp) ----------------------
    // "VentraPlus.csv" in the default data folder: one line per verified
    // programming, the host's time, the logger's clock and the values of the
    // programmed logger's summary; the header line of labels is written
    // when the file is created.
    static const char *const kProgramSummaryName;
    // Empty for an empty folder: the log is then not written at all.
    static QString ProgramSummaryPath(const QString &folder);
    // The header (when `withHeader`) and the line: each field followed by
    // ",", times as "dd/MM/yyyy hh:mm:ss" (a clock never read is empty).
    static QString ProgramSummaryText(const QStringList &labels, const QStringList &values,
                                      const QDateTime &now, const QDateTime &loggerClock, bool withHeader);
    // Appends the line to the folder's log. False for an empty folder or a
    // file that cannot be written.
    bool AppendProgramSummary(const QString &folder, const QStringList &labels, const QStringList &values,
                              const QDateTime &now, const QDateTime &loggerClock) const;

    // --- New file names ----------------------------------------------------
    // The first free name for a new file of a recording in the folder:
    // folder/serial.ext, with "_" and the trip count in at least four digits
    // when the logger has no trip limit, then the numbers _001 to _999 (the
    // serial number and trips as the readings were recorded under).
    // Empty when the folder is empty or all 999 numbered names are taken.
    // Nothing is created or reserved.
    static QString NextFreeFileName(const QString &folder, const LoggerRecord::Readings &readings,
                                    const QString &extension);
    static QString NextDataFileName(const QString &folder, const LoggerRecord::Readings &readings);
    static QString NextPdfFileName(const QString &folder, const LoggerRecord::Readings &readings);
    // The name part of a recording's files: the serial number, with "_"
    // and the trip count in four digits for a logger without trip limit.
    static QString RecordingFileStem(const LoggerRecord::Readings &readings);
    // The serial number as the name part of a file: path separators, NUL,
    // control characters and a leading dot become "_", so a serial read
    // from a logger or a file never points into another folder.
    static QString SafeFileNamePart(const QString &serial);

private:
    LinkHost *m_host;
};
