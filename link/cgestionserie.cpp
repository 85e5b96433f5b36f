#include "link/cgestionserie.h"

#include "link/ccomm.h"
#include "link/linkhost.h"

#include <cstring>

namespace {

constexpr char kStartMark = '.';
constexpr char kLineEnd = '\r';
// The payload starts after the full stop and the two code digits.
constexpr int kPayloadStart = 3;
constexpr int kByteDigits = 2;
constexpr int kWordDigits = 4;
constexpr int kDwordDigits = 8;

// Reply codes.
constexpr int kReplyProbe = 0x01;
constexpr int kReplyText = 0x02;
constexpr int kReplyMemory = 0x03;
constexpr int kReplyClock = 0x06;
constexpr int kReplyCommitted = 0x07;
constexpr int kReplyDone = 0x08;
constexpr int kReplyStatus = 0x0B;
constexpr int kReplyBlock = 0x0F;
constexpr int kReplyAnnounce = 0x10;

// Payload characters a reply needs before its fields mean anything; a
// shorter line is ignored rather than read from what earlier lines left.
constexpr int kProbeChars = kWordDigits;
constexpr int kClockChars = kDwordDigits;
constexpr int kStatusChars = kDwordDigits;

// A clock within this many seconds of the host, either way, is right.
constexpr qint64 kClockToleranceSeconds = 30;

// The firmware text carries "Ver_" and five more characters, which the host
// replaces by the version from the probe reply.
const QString kVersionMark = QStringLiteral("Ver_");
constexpr int kVersionTextChars = 9;

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

CGestionSerie::CGestionSerie(CComm *link) : link(link) {}

CGestionSerie::~CGestionSerie() = default;

LinkHost &CGestionSerie::App() const
{
    return *link->App();
}

void CGestionSerie::Reset()
{
    lineLength = 0;
    line[0] = 0;
    rawRemaining = 0;
    rawCount = 0;
}

void CGestionSerie::Feed(const QByteArray &bytes)
{
    for (const char byte : bytes)
        FeedByte(byte);
}

void CGestionSerie::FeedByte(char byte)
{
    const bool rawByte = rawRemaining > 0;
    if (rawByte) {
        // Raw block bytes are data whatever their value. Bytes past the
        // largest block are counted but not kept, so the framing stays in
        // step with what the logger announced.
        if (rawCount < int(rawBlock.size()))
            rawBlock[size_t(rawCount++)] = byte;
        --rawRemaining;
        lineLength = 0;
    } else if (lineLength > kLineBytes - 2) {
        lineLength = 0;
    }

    if (byte == kStartMark)
        lineLength = 0;
    line[lineLength++] = byte;
    line[lineLength] = 0;

    // Only what the download is made of shows it going on: bytes outside a
    // line are noise, which a line may bring for ever after the logger has
    // stopped sending.
    if (downloadActive && (rawByte || line[0] == kStartMark))
        activity.restart();
    if (line[0] != kStartMark) {
        lineLength = 0;
        line[0] = 0;
        return;
    }
    if (byte != kLineEnd || rawRemaining > 0)
        return;

    const int high = lineLength > 1 ? HexDigit(line[1]) : -1;
    const int low = lineLength > 2 ? HexDigit(line[2]) : -1;
    replyCode = (high < 0 || low < 0) ? -1 : high * 16 + low;
    if (lineLength > 4)
        FillFields();
    HandleReply();
    lineLength = 0;
    line[0] = 0;
}

long CGestionSerie::ParseField(const char *text, int position, int count, bool decimal)
{
    const int base = decimal ? 10 : 16;
    long value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = HexDigit(text[position + i]);
        if (digit < 0 || digit >= base)
            break;
        value = value * base + digit;
    }
    return value;
}

void CGestionSerie::FillFields()
{
    // An entry is filled when its first character lies before the carriage
    // return; later entries keep what earlier lines left.
    const int end = lineLength - 1;
    for (int k = 0; kPayloadStart + kByteDigits * k < end; ++k)
        byteFields[k] = int(ParseField(line, kPayloadStart + kByteDigits * k, kByteDigits, false));
    for (int k = 0; kPayloadStart + kWordDigits * k < end; ++k) {
        wordFields[k] = int(ParseField(line, kPayloadStart + kWordDigits * k, kWordDigits, false));
        decimalFields[k] = int(ParseField(line, kPayloadStart + kWordDigits * k, kWordDigits, true));
    }
    for (int k = 0; kPayloadStart + kDwordDigits * k < end; ++k)
        dwordFields[k] = quint32(ParseField(line, kPayloadStart + kDwordDigits * k, kDwordDigits, false));
}

QString CGestionSerie::ReplyText(int start, int end) const
{
    const int from = qBound(0, kPayloadStart + start, lineLength);
    const int to = qBound(from, kPayloadStart + end, lineLength);
    return QString::fromLatin1(line + from, to - from);
}

void CGestionSerie::HandleReply()
{
    // Replies that need no record: the link's own hand-shakes and the
    // framing of download blocks, which must stay in step even when the
    // record is gone.
    switch (replyCode) {
    case kReplyProbe:
        if (PayloadChars() >= kProbeChars)
            link->probeAnswered = true;
        break;
    case kReplyCommitted:
    case kReplyDone:
        link->ackReceived = true;
        return;
    case kReplyAnnounce:
        HandleBlockAnnouncement();
        return;
    case kReplyMemory:
        if (link->Index() != CComm::kScannerIndex && link->WritePending()) {
            if (EchoMatches(link->PendingWrite(), QByteArray(line, lineLength))) {
                link->writeEchoed = true;
                link->ackReceived = true;
            } else {
                link->ackReceived = false;
                link->forceResend = true;
            }
        }
        break;
    case kReplyText:
    case kReplyClock:
    case kReplyStatus:
    case kReplyBlock:
        break;
    default:
        return;
    }
    if (link->Index() == CComm::kScannerIndex)
        return;
    link->ReplyHeard();

    // The link writes into its own record only, found by its port; a reply
    // for a record that was dropped meanwhile is lost with it.
    const QString port = link->PortName();
    LinkHost &app = App();
    const auto locked = app.loggers.Lock();
    LoggerRecord *record = locked.FindByPort(port);
    if (!record) {
        // Even without its record a download must not leave its progress
        // running.
        if (replyCode == kReplyBlock && downloadActive)
            AbortDownload();
        return;
    }

    switch (replyCode) {
    case kReplyProbe:
        HandleProbe(*record);
        break;
    case kReplyText:
        HandleFirmwareText(*record);
        break;
    case kReplyMemory:
        if (PayloadChars() < kMemoryHeadChars)
            break;
        if (wordFields[0] == 0)
            HandleConfiguration(*record);
        else
            app.loggerPageRequest = true;
        break;
    case kReplyClock:
        HandleClock(*record);
        break;
    case kReplyStatus:
        if (PayloadChars() < kStatusChars)
            break;
        record->statusWord = dwordFields[0];
        app.loggerPageRequest = true;
        break;
    case kReplyBlock:
        HandleBlockOrTrailer(*record);
        break;
    default:
        break;
    }
}

void CGestionSerie::HandleProbe(LoggerRecord &record)
{
    if (PayloadChars() < kProbeChars)
        return;
    record.firmwareVersion = quint16(wordFields[0]);
}

void CGestionSerie::HandleFirmwareText(LoggerRecord &record)
{
    // The text runs to the end of the line, carriage return included, as
    // data files of earlier versions hold it.
    QString text = ReplyText(0, lineLength - kPayloadStart);
    const int mark = text.indexOf(kVersionMark);
    if (mark >= 0) {
        const QString found = text.mid(mark, kVersionTextChars);
        const QString version = QStringLiteral("Ver_%1_%2")
                                    .arg(record.firmwareVersion >> 8, 2, 10, QLatin1Char('0'))
                                    .arg(record.firmwareVersion & 0xFF, 2, 10, QLatin1Char('0'));
        text.replace(found, version);
    }
    record.firmwareText = text;
}

bool CGestionSerie::EchoMatches(const QString &writeFrame, const QByteArray &replyLine)
{
    QString expected = writeFrame.mid(3);
    expected.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    QString received = QString::fromLatin1(replyLine);
    received.remove(QStringLiteral(".03"))
        .remove(QLatin1Char(' '))
        .remove(QLatin1Char('\n'))
        .remove(QLatin1Char('\r'));
    return !expected.isEmpty() && expected == received;
}

void CGestionSerie::HandleClock(LoggerRecord &record)
{
    if (PayloadChars() < kClockChars)
        return;
    // After command 0C the logger goes on with more report lines: its clock
    // line must not end the read window.
    if (!link->endCommandSent)
        link->ackReceived = true;
    LinkHost &app = App();
    const qint32 seconds = qint32(dwordFields[0]);
    record.loggerClockSeconds = seconds;
    record.loggerClock = LinkHost::SecondsToDateTime(seconds);
    app.loggerPageRequest = true;

    // The clock check takes the reply to the clock set; the clock line of a
    // configuration report (a read that makes sure of the logger comes
    // between) says nothing of it.
    if (!link->endCommandSent && app.window->m_clockCheckArmed.exchange(false)) {
        const qint64 behind = qint64(app.LoggerClockNow()) - qint64(seconds);
        if (behind <= kClockToleranceSeconds && behind >= -kClockToleranceSeconds)
            app.window->m_clockVerified = true;
    }
}
