#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class CComm;

// Size limits of a logger's memory as the host holds it.
constexpr int kMaxSampleWords = 131072;
constexpr int kConfigImageBytes = 768;
constexpr int kChannelCount = 3;
constexpr int kZoneCount = 4;
constexpr quint16 kUnlimitedTrips = 9999;

// Bits of LoggerRecord::flags.
namespace ConfigFlag {
constexpr quint32 kIntHH = 0x1;
constexpr quint32 kIntH = 0x2;
constexpr quint32 kIntL = 0x4;
constexpr quint32 kIntLL = 0x8;
constexpr quint32 kProgrammed = 0x10;
constexpr quint32 kStartAtTime = 0x20;
constexpr quint32 kCelsius = 0x40;
constexpr quint32 kContinueWhenFull = 0x80;
constexpr quint32 kStopAfterReadings = 0x100;
constexpr quint32 kStartAfterDelay = 0x200;
constexpr quint32 kStopByButton = 0x400;
constexpr quint32 kAutoRestart = 0x800;
constexpr quint32 kStopAtTime = 0x1000;
// The logger's display shows the temperature, the alarms.
constexpr quint32 kShowTemperature = 0x4000;
constexpr quint32 kShowAlarms = 0x8000;
constexpr quint32 kExtAlarms = 0xF0000;
constexpr quint32 kHumAlarms = 0xF00000;
constexpr quint32 kIntEnabled = 0x1000000;
constexpr quint32 kExtEnabled = 0x2000000;
constexpr quint32 kHumEnabled = 0x4000000;
constexpr quint32 kHalfInterval = 0x8000000;
// A factory test recording; the page never offers it.
constexpr quint32 kHardwareTest = 0x2000;
}

// Bits of LoggerRecord::statusWord.
namespace LoggerStatus {
constexpr quint32 kSendCommand0A = 0x1;
constexpr quint32 kLowBattery = 0x80;
constexpr quint32 kMemoryWrapped = 0x100;
}

// Bits of LoggerRecord::sensorPresence: the hardware channels fitted.
namespace SensorPresence {
constexpr quint8 kInternal = 0x1; // internal thermistor
constexpr quint8 kExternal = 0x2; // external thermistor probe
constexpr quint8 kDigital = 0x4;  // digital temperature and humidity sensor
// Values above this are not a presence mask; they count as kInternal.
constexpr quint8 kMaxValid = 7;
}

// Bits of LoggerRecord::passwordWord.
namespace PasswordBits {
constexpr quint32 kPasswordMask = 0xFFFF;
constexpr quint32 kWriteWithout = 0x40000000;
constexpr quint32 kReadWithout = 0x80000000;
constexpr quint32 kRights = kReadWithout | kWriteWithout;
}

// One 16-bit reading of one channel: an 11-bit two's-complement value in
// tenths (sign bit 0x400) and an event mark in bit 11.
namespace SampleWord {
constexpr quint16 kValueMask = 0x7FF;
constexpr quint16 kSignBit = 0x400;
constexpr quint16 kEventMark = 0x800;
constexpr quint8 kFirstRawDeviceType = 240;

// The value in tenths, sign-extended from 11 bits.
int Tenths(qint16 word);
double Value(qint16 word);
bool HasEventMark(qint16 word);
// A factory raw record shows the word as a raw count.
int RawCount(qint16 word);
}

// Zone counter columns of LoggerRecord::zoneCounts; channel rows are
// internal, humidity, external.
enum ZoneColumn { kZoneHH = 0, kZoneH = 1, kZoneL = 2, kZoneLL = 3 };
enum ZoneChannel { kZoneInt = 0, kZoneHum = 1, kZoneExt = 2 };

// Position of a channel among the three possible sample words of a reading.
enum class Channel { Internal, Humidity, External };

// What a logger is programmed with, as the record's decoders read it from
// a configuration image: identity, description and password, channel
// layout, alarm levels and delays, start and stop modes, interval, zone, the
// head words outputs branch on, the logger's own statistics and who
// programmed and read it. A record holds three: its own fields, the draft of
// the logger's next trip, which the Logger tab shows and edits and Program
// writes; what the logger held at its last read (LoggerRecord::held); and
// the one its readings were recorded under
// (LoggerRecord::Readings::recorded).
struct LoggerConfiguration {
    // Identity and description as the image holds them, and the firmware's
    // own text of itself.
    QString serialNumber;
    QString serialCheck;
    QString productCode;
    QString productCheck;
    QString description;
    QString firmwareText;
    // The logger password and its read and write rights (PasswordBits). In
    // a draft the password is the one typed for the logger (on the page or
    // in the password dialog), which Program writes; a read never gives it,
    // so that a read neither shows a password nobody typed nor drops one
    // that was. What the logger holds, against which a typed password is
    // checked, is held's.
    quint32 passwordWord = 0;
    quint8 deviceType = 0;
    quint16 firmwareVersion = 0;
    quint32 statusWord = 0;
    qint32 memorySize = 0;
    qint32 tripCount = 0;
    qint32 maxTrips = 0;
    quint32 flags = 0;
    qint32 rangeMin = 0;
    qint32 rangeMax = 0;
    // Alarm levels and delays of the internal, external and humidity channels
    double intHH = 0, intH = 0, intL = 0, intLL = 0;
    quint16 intConsecutiveDelay = 0, intTotalDelay = 0;
    double extHH = 0, extH = 0, extL = 0, extLL = 0;
    quint16 extConsecutiveDelay = 0, extTotalDelay = 0;
    double humHH = 0, humH = 0, humL = 0, humLL = 0;
    quint16 humConsecutiveDelay = 0, humTotalDelay = 0;
    // The statistics the logger keeps of each channel: its lowest, highest
    // and third value. Those of the readings a view shows are the
    // recording's own (Readings).
    double intMin = 0, intMax = 0, intLoggerStat = 0;
    double extMin = 0, extMax = 0, extLoggerStat = 0;
    double humMin = 0, humMax = 0, humLoggerStat = 0;
    // Who programmed the logger and who read it, by employee number and
    // name, as the image holds them.
    qint32 userIdConfigured = 0, userIdDownloaded = 0;
    QString userNameConfigured, userNameDownloaded;
    // Programmed times
    qint32 durationSeconds = 0;
    qint32 intervalSeconds = 0;
    quint16 startDelayMinutes = 0;
    quint32 stopAfterReadings = 0;
    quint32 startAtSeconds = 0, stopAtSeconds = 0;
    QDateTime startAt, stopAt;
    QDateTime startWait;
    // Channel layout: the enabled channels of flags among the sensors fitted
    qint32 channelCount = 0;
    quint8 sensorPresence = 0;
    quint8 loggerZoneHours = 0;
    quint8 loggerDaylight = 0;
    bool usbModel = false;

    // The channels the configuration switches on by their enable bits, as
    // the Logger tab's channel boxes show them: the words of one reading the
    // tab counts when it works out a trip's duration and its stop.
    int EnabledChannels() const;

    // Takes from `read` what a configuration says of the logger itself
    // rather than of its next trip: its identity and firmware, status,
    // memory, trips, range, sensors and channel layout. A draft takes these
    // from every read of its logger and keeps the rest.
    void TakeLoggerFacts(const LoggerConfiguration &read);

    // Field by field, every field above: one added to the struct is added
    // to the comparison (loggerrecord.cpp) too.
    bool operator==(const LoggerConfiguration &other) const;
    bool operator!=(const LoggerConfiguration &other) const { return !(*this == other); }
};

// One attached logger or one opened data file. Copied member by member;
// the arrays are held by value so a copy owns its own readings. The
// configuration fields it inherits are the draft of the logger's next trip
// (LoggerRecord::draft says whose it is).
struct LoggerRecord : LoggerConfiguration {
    // The record's own number in the logger list: the store gives it when
    // the record enters the list and never gives it again in the run, so it
    // tells this record from a later one of the same logger, port or file.
    // 0 while the record is in no list. Copies keep it; no file holds it.
    quint64 listId = 0;

    // Identity and logger head
    quint8 imageByte0 = 0;
    quint16 imageWord2 = 0;
    QDateTime loggerClock;
    qint32 loggerClockSeconds = 0;
    qint32 sampleCount = 0;
    qint32 downloadPosition = 0;
    qint32 startSeconds = 0;
    qint32 endSeconds = 0;
    QDateTime startTime;
    QDateTime endTime;
    QDateTime loggerEndTime;
    bool fromFile = false;

    // Link and files
    QString portName;
    QString filePath;
    QString pdfPath;
    QString sourcePath;
    qint32 flowControl = 0;
    CComm *link = nullptr; // owned by the controller

    // State bytes handed between the link thread and the GUI timers
    bool linkWanted = false;
    bool ready = false;
    bool autoDownloadRequested = false;
    bool dataPresent = false;
    bool saved = false;
    bool autoTxtDone = false, autoCsvDone = false, autoPdfDone = false, autoEmailDone = false;
    bool emailSent = false;
    bool disconnected = false;
    bool passwordAccepted = false;
    qint32 viewCountdown = 0;
    bool autoDownloadBlocked = false;
    // The last download ended without its readings (stalled, cut off, or
    // short of the count its trailer gave): the record keeps what it held
    // before, and Download is offered again.
    bool downloadFailed = false;
    // Where the automatic steps after the automatic download stand: the
    // readings are awaited, the views were rebuilt from them (the steps run
    // when viewCountdown ends), the steps have run.
    enum class AutoPhase : quint8 { Idle, AwaitingReadings, ViewsBuilt, StepsRun };
    AutoPhase autoPhase = AutoPhase::Idle;
    // Configuration reads taken into imageRead since the record was made; a
    // programming is verified against a read that came after its transfer.
    quint32 configReads = 0;
    // The firmware version the logger reported with the configuration read
    // last taken into the record (the next read's report overwrites
    // firmwareVersion before its image is judged).
    quint16 configFirmware = 0;
    // The password dialog's "read/write without password" choice, for this
    // logger only.
    bool readWithoutPassword = false;
    bool writeWithoutPassword = false;
    // The serial number a configuration read may show while this program's
    // own writes stand in the logger, so that the read is still taken for
    // this logger: the one a programming or a factory reset writes. Set by
    // the Program command when it queues the writes; emptied by the receive
    // side when it reads back, and not before: a series that ends
    // unfinished may leave it in the logger.
    std::optional<QString> expectedSerial;
    // The firmware version read before this program's erase of the logger,
    // 0 while none stands: erased memory is the erase's own only when the
    // logger that reads erased reports this version. Set by the link as the
    // erase goes out; emptied with expectedSerial.
    quint16 erasedFirmware = 0;
    // When the Program command queued that erase (host clock): the question
    // that names the erased logger later says it.
    QDateTime erasedAt;
    // Where a programming series of this logger stands, for what a command
    // stopped on the way tells the user: none runs; it runs and none of its
    // frames has reached the logger; the prepare went out (the logger
    // stopped recording) and nothing was written; part of the new
    // configuration was written; all of it was written and committed, the
    // clock not set; the clock setting went out after that; the memory was
    // erased, and nothing committed since. The Program command sets Queued
    // when a series starts, the link moves it on as the frames go out
    // (StoppedCommand::Advance), and the follow-up sets None when the series
    // ends.
    enum class Programming : quint8 { None, Queued, Prepared, Written, Committed, ClockSet, Erased };
    Programming programming = Programming::None;
    // The series' clock setting went out since this logger was last read:
    // another logger that the next read finds may have received it. Set by
    // the link as the setting goes out; cleared by a read that names this
    // logger and when the series ends.
    bool clockSetUnread = false;
    // A read that named another logger without settling it (the older
    // layouts have no serial check, and the reply no checksum): the serial
    // number and serial check it named, each as read, until a second read
    // confirms or contradicts them.
    struct NamedIdentity {
        QString serial;
        QString serialCheck;
        bool operator==(const NamedIdentity &other) const
        {
            return serial == other.serial && serialCheck == other.serialCheck;
        }
    };
    std::optional<NamedIdentity> unconfirmedIdentity;
    // Request. Raised by the receive side when a configuration read showed
    // another logger than this record's, put on its port in its place;
    // taken by the link service, which shows the newcomer as it shows a
    // logger whose link it starts.
    bool swappedIn = false;

    // What the logger held at its last configuration read, as decoded (its
    // program times included): written by every configuration read and by
    // nothing else. The summary of a logger without readings shows it, the
    // programming summary log records it as read back, and a typed password
    // is checked against its password.
    LoggerConfiguration held;
    // The readings the logger's memory held at that read: the sample words
    // its write pointer counts, and the time of the first of them. Written
    // with `held`.
    qint32 heldWords = 0;
    QDateTime heldStart;
    // Whose the record's own configuration fields, the draft, are. They
    // follow the logger as read (a configuration read writes them whole, but
    // for the password typed) until the user edits them or a programming is
    // started from them: from then on a read gives them only what it says
    // of the logger itself (TakeLoggerFacts), and the draft stands until a
    // programming of it is verified, which sets it to the read-back. What
    // the Logger tab corrects by itself in a configuration read (a stop
    // chosen for an image that has none) is no edit. A draft of the user's,
    // edited or not verified, goes with its logger when the record leaves
    // the list (LinkHost::RememberDraft), and comes back with it on any port
    // as what it was: an edited one was written to no logger, so nothing
    // says to program it again.
    enum class Draft : quint8 { AsRead, Edited, Unverified };
    Draft draft = Draft::AsRead;
    // A configuration read of the logger: `read` becomes what it holds, and
    // the draft takes what the rule above gives it (`first`: the record's
    // first read, which gives a draft all of it).
    void TakeRead(const LoggerConfiguration &read, bool first);
    // The user changed the draft: reads leave it from now on.
    void MarkDraftEdited();
    // The draft becomes what the logger held at its last read, and follows
    // its reads again: a programming of it was verified.
    void TakeHeldAsDraft();
    // The draft becomes `draft`, but for what the record's own last read
    // said of the logger itself; whose it is stays.
    void UseDraft(const LoggerConfiguration &draft);
    // The record takes the draft of `from`, the record of its logger that
    // left the list with a draft of the user's, as UseDraft does: edited it
    // stays, any other is a programming not verified.
    void TakeDraftOf(const LoggerRecord &from);

    // Configuration memory copies
    std::array<quint8, kConfigImageBytes> imageRead{};
    std::array<quint8, kConfigImageBytes> imageToProgram{};
    std::array<quint8, kConfigImageBytes> imageProgrammed{};

    // Readings and raw data
    qint32 downloadedCount = 0;
    std::array<quint8, kConfigImageBytes> imageWork{};
    QByteArray rawFileBytes;
    QString usbFilePath;
    bool rawImageFile = false;

    // The recording: everything an output says of the readings the record
    // holds. Their sample words with their own start, count and interval;
    // the configuration they were recorded under (identity, description,
    // product code, firmware, the logger's own statistics, who programmed
    // and who read the logger, the trip count its files are named by) and
    // the image it was decoded from; the comment written on them; and the
    // view of them the outputs share (the trim cursors and the statistics
    // of the readings shown).
    // Made only where readings come in: a download's trailer (from the image
    // the logger answered the read in front of the download with), opening
    // a data file (from the file's own start, count and image), the .lcf
    // import and the USB model's image. Changed only by what changes
    // readings on purpose: the start-time dialog moves it as a whole, the
    // trim narrows its view, the comment is typed on it, the data table
    // stores the statistics of what it shows, and a programming, which
    // clears the logger, leaves its view empty. A configuration read and the
    // Logger tab's settings for the next trip never touch it: the record's
    // own configuration fields, sampleCount, startSeconds and startTime are
    // the logger's as last read or as edited (a re-read of a logger that
    // keeps recording counts words never downloaded; its start is a day
    // off).
    // Table, summary, graph, histogram, tracker, report, e-mail, exports, the
    // data file and the names of the files take the recording alone.
    struct Readings {
        std::array<qint16, kMaxSampleWords> samples{};
        qint32 startSeconds = 0; // logger time of the first reading
        qint32 endSeconds = 0;   // logger time of the last reading
        QDateTime startTime;     // date-time of the first reading
        // The USB model: the end of its recording, from its image.
        QDateTime endTime;
        qint32 words = 0;        // sample words held
        qint32 intervalSeconds = 0;
        // The configuration the readings were recorded under, and the image
        // it was decoded from, which a data file saves with them.
        LoggerConfiguration recorded;
        std::array<quint8, kConfigImageBytes> image{};
        QString comment;

        // What the views show: all of them, or the span between the graph
        // cursors (LinkHost::ApplyTrimWindow), with the whole one kept
        // beside it while the view is narrowed.
        QDateTime viewStart;
        qint32 viewWords = 0;
        // Graph cursors are reading indexes; 0 = unset. Kept as int in
        // memory, the data file stores them as 16-bit fields.
        int cursor1 = 0, cursor2 = 0;
        // The reading under the mouse in the graph, where a press places a
        // cursor.
        int trackerIndex = 0;
        bool viewStored = false;
        QDateTime untrimmedStart;
        qint32 untrimmedCount = 0, untrimmedDownloadedCount = 0;

        // Statistics of the readings shown, stored by the data table at
        // every view rebuild (TableStatistics): mean kinetic temperature,
        // lowest, highest and mean per channel; the data file keeps the last
        // three. The humidity and external ones are held as floats. A
        // temperature channel has an MKT only once the table computed one of
        // readings it showed: a recording without readings has none.
        std::optional<double> intMkt, extMkt;
        double intViewMin = 0, intViewMax = 0, intAverage = 0;
        float extViewMin = 0, extViewMax = 0, extAverage = 0;
        float humViewMin = 0, humViewMax = 0, humAverage = 0;
        // Texts of the first data-table cells that hold the lowest and the
        // highest value shown, blanks trimmed.
        QString intMinText, intMaxText, extMinText, extMaxText, humMinText, humMaxText;
        // Readings per channel row (internal, humidity, external) and zone
        // column (ZoneColumn).
        qint32 zoneCounts[kChannelCount][kZoneCount] = {};

        bool ChannelEnabled(Channel channel) const;
        // Position of the channel among the enabled ones, -1 when disabled.
        int ChannelPosition(Channel channel) const;
        // Sample index of reading i of a channel, -1 when out of the array
        // or past the words held.
        int SampleIndex(int reading, Channel channel) const;
        // Number of whole readings in the words held (bounded by the array).
        int ReadingCount() const;
    };
    Readings readings;

    // The logger as the user knows it, for the boxes that name it: its
    // serial number (its port, drive file or data file when it has none)
    // and its description.
    QString DisplayName() const;
    // The record holds readings to show: a data file's, or a logger's once
    // downloaded (none while an automatic download is awaited).
    bool HoldsReadings() const { return fromFile || dataPresent; }
    // A live logger whose configuration was never read: nothing of the
    // logger is known yet, not even its product.
    bool AwaitsFirstRead() const { return link && configReads == 0 && !ready; }

    // The record a serial logger starts with when it is attached on a port:
    // the port, its link and the link's flow control; everything else as a
    // default record has it.
    static std::unique_ptr<LoggerRecord> OnPort(const QString &portName, CComm *link, int flowControl);
};
