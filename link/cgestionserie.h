#pragma once

#include "link/configimage.h"
#include "link/loggerrecord.h"
#include "link/stoppedcommand.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class CComm;
class LinkHost;

// Receive side of one serial link: assembles the logger's reply lines, acts
// on them and decodes configuration images into the link's LoggerRecord.
// Runs in the link's thread.
class CGestionSerie : public QObject {
    Q_OBJECT
public:
    explicit CGestionSerie(CComm *link);

    // --- Configuration decoding (cgestionserie_decode.cpp) ----------------
    // The decoders work on the record and the host alone, so they run the
    // same for a live reply and in tests. The caller holds the records lock.

    // Older layout (firmware up to 281), from the bytes as received, which
    // the receive side has copied into record.imageWork. False for blank
    // memory. A data file's image (`fromFile`) is decoded alike, but the
    // record stays a file's and erased memory takes no factory identity.
    static bool DecodeConfigOld(LoggerRecord &record, bool fromFile, LinkHost &host);
    // Newer layout (firmware 282 on), from record.imageWork in host order.
    // False for blank memory or an inconsistent image; the fields are
    // filled all the same.
    static bool DecodeConfigNew(LoggerRecord &record, bool fromFile, LinkHost &host);

    // Text of received image bytes [start, end), ending at 0xFF or NUL.
    static QString RxImageText(const ConfigImage::Bytes &received, int start, int end);
    // Text of imageWork bytes [offset, offset + length), ending at 0xFF or NUL.
    static QString RecordImageText(const LoggerRecord &record, int offset, int length);
    // The logger's own statistic rounding: to tenths, a trailing 9 in the
    // hundredths carried up, plus one (single-precision) hundredth so a
    // one-decimal display never falls a tenth short.
    static double TruncateToTenth(double value);

    // --- Receive side (cgestionserie.cpp) ---------------------------------
    // Longest reply line, full stop to carriage return, plus its NUL.
    static constexpr int kLineBytes = 2048;
    // A download block is collected whole, as long as its announcement
    // says, up to the bytes of a full sample memory.
    static constexpr int kMaxRawBlockBytes = kMaxSampleWords * 2;
    // A memory reply's payload starts with the address (4 hexadecimal
    // digits) and the length (2) before the data.
    static constexpr int kMemoryHeadChars = 6;

    ~CGestionSerie() override;
    CGestionSerie(const CGestionSerie &) = delete;
    CGestionSerie &operator=(const CGestionSerie &) = delete;

    // Takes one received byte; a completed reply line is acted on at once.
    void FeedByte(char byte);
    void Feed(const QByteArray &bytes);
    // Forgets a half-received line or block (the scanner, between ports).
    void Reset();

    // Reads `count` characters of `text` from `position` as hexadecimal (or
    // decimal) digits, stopping at the first character that is not one.
    static long ParseField(const char *text, int position, int count, bool decimal);
    // Characters of the current line from 3 + start up to 3 + end.
    QString ReplyText(int start, int end) const;

    // Download watch, read by the link each turn.
    void DownloadRequested();
    bool DownloadActive() const { return downloadActive.load(); }
    qint64 MillisecondsSinceActivity() const;
    // Gives up a download (stalled, or short of its announced words): the
    // progress ends without showing completion, and the record keeps what
    // it held before and is marked for another try.
    void AbortDownload();

    // The serial number erased memory reads as: none, or the factory one
    // while the Logger tab is locked.
    static QString BlankMemorySerial(LinkHost &host);

    // Identity test of a newer-layout image its decoder found inconsistent:
    // fills in the default check texts and tells whether the memory counts
    // as corrupted.
    static bool IdentityCorrupted(LoggerRecord &record);
    // Whether a reply-03 line (full stop to carriage return) echoes a
    // memory-write frame: same address, length and bytes.
    static bool EchoMatches(const QString &writeFrame, const QByteArray &replyLine);

private:
    void FillFields();
    void HandleReply();
    // Handlers of one reply, the records lock held (cgestionserie.cpp,
    // cgestionserie_download.cpp, cgestionserie_config.cpp).
    void HandleProbe(LoggerRecord &record);
    void HandleFirmwareText(LoggerRecord &record);
    void HandleClock(LoggerRecord &record);
    void HandleBlockAnnouncement();
    void HandleBlockOrTrailer(LoggerRecord &record);
    void StoreBlock(LoggerRecord &record, int offset);
    void FinishDownload(LoggerRecord &record, int count, quint32 startSeconds, quint32 endSeconds);
    void FailDownload(const LoggerRecord &record, const QString &reason);
    void ReleaseDownloadWords();
    void HandleConfiguration(LoggerRecord &record);
    enum class ConfigOutcome { Decoded, Blank, Failed };
    // Takes a received image into the record and decodes it by the
    // logger's layout: Failed for a newer-layout image that fails its
    // checks (blank memory too).
    ConfigOutcome DecodeConfiguration(LoggerRecord &record, const ConfigImage::Bytes &received);
    // An image a logger whose record this is answered a read with (as
    // received), decoded as a read decodes it into a record of its own: the
    // record's own fields may hold the Logger tab's edits for the next trip,
    // or an older read, and nothing of them reaches what the image says.
    std::unique_ptr<LoggerRecord> DecodeRead(const LoggerRecord &record, const ConfigImage::Bytes &received,
                                             ConfigOutcome &outcome);
    // The configuration readings are recorded under, from the image the
    // logger answered a read with (without one, the image the record was
    // last read with): what a data file saved with them will say. Also the
    // image as a data file saves it (host order, the reader stamped in),
    // and the sample count the read says the memory holds.
    struct Recorded {
        LoggerConfiguration configuration;
        ConfigImage::Bytes image{};
        int sampleCount = 0;
    };
    Recorded RecordedConfiguration(const LoggerRecord &record, const std::optional<ConfigImage::Bytes> &received);
    // The configuration just read is another logger's: its record starts
    // afresh, keeping what the logger's report lines before the image gave,
    // and what was queued for the logger taken out is dropped. The command
    // stopped so, when the user is to hear of it.
    std::optional<StoppedCommand> StartNewLogger(LoggerRecord &record);
    // A logger read for its record with a draft remembered of it (or, read
    // erased, one that may be it) takes that draft, unless its record has a
    // draft of its own.
    void TakeRememberedDraft(LoggerRecord &record, bool blank);
    // The page is asked to show the draft of the record read.
    void ShowDraft();
    // Payload characters of the current line (between the code and the
    // carriage return).
    int PayloadChars() const { return lineLength > 4 ? lineLength - 4 : 0; }
    LinkHost &App() const;

    CComm *link;
    char line[kLineBytes] = {};
    int lineLength = 0;
    int replyCode = -1;
    int byteFields[kLineBytes] = {};
    int wordFields[kLineBytes / 2] = {};
    int decimalFields[kLineBytes / 2] = {};
    quint32 dwordFields[kLineBytes / 4] = {};
    int rawRemaining = 0;
    int rawCount = 0;
    // Sized by each announcement.
    std::vector<char> rawBlock;

    std::atomic<bool> downloadActive{false};
    QElapsedTimer activity;
    // The whole image the logger last answered a configuration read with
    // (as received), also that of the read the link puts in front of a
    // command to make sure of the logger, which leaves the record as it
    // was; and the one standing when the running download began. A download
    // records its readings under it.
    std::optional<ConfigImage::Bytes> lastImage;
    std::optional<ConfigImage::Bytes> downloadImage;
    // The running download's words, taken into the record only when its
    // trailer accounts for all of them, so a download that fails half way
    // leaves the record's earlier readings as they were.
    std::vector<qint16> downloadWords;
    bool downloadStarted = false;
    // Sample words stored by the running download.
    int wordsStored = 0;
};
