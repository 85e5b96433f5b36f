#include "link/cgestionserie.h"

#include "link/ccomm.h"
#include "link/linkhost.h"
#include "link/serialidentity.h"

#include <tuple>

namespace {

// Payload of a memory reply: address (4 digits), length (2), then the data.
constexpr int kMemoryDataEntry = 3;
constexpr int kMemoryLengthEntry = 2;
constexpr int kDigitsPerByte = 2;

// Identity texts a corrupted newer-layout image is shown with.
const QString kDefaultSerialCheck = QStringLiteral("KQ-CC-000-0000");
const QString kDefaultProductCheck = QStringLiteral("KQ-CC-S-8-L");
// Special products carry this mark and have their own identity rules.
const QString kSpecialProductMark = QStringLiteral("ST");

} // namespace

std::unique_ptr<LoggerRecord> CGestionSerie::DecodeRead(const LoggerRecord &record, const ConfigImage::Bytes &received,
                                                       ConfigOutcome &outcome)
{
    LinkHost &app = App();
    // The record's own configuration fields may hold the Logger tab's draft
    // for the next trip, or an older read: the image is decoded into a
    // record of its own, which starts with only what the logger's report
    // lines in front of the image said of it, and the state bytes a decode
    // may clear (ready) or raise (the automatic download blocked).
    auto read = std::make_unique<LoggerRecord>();
    read->firmwareVersion = record.firmwareVersion;
    read->firmwareText = record.firmwareText;
    read->statusWord = record.statusWord;
    read->ready = record.ready;
    read->autoDownloadBlocked = record.autoDownloadBlocked;
    read->imageWork = received;
    if (record.firmwareVersion < ConfigImage::kFirstNewLayoutFirmware) {
        outcome = DecodeConfigOld(*read, false, app) ? ConfigOutcome::Decoded : ConfigOutcome::Blank;
    } else {
        LinkHost::SwapConfigByteOrder(read->imageWork.data());
        outcome = DecodeConfigNew(*read, false, app) ? ConfigOutcome::Decoded : ConfigOutcome::Failed;
    }
    return read;
}

CGestionSerie::ConfigOutcome CGestionSerie::DecodeConfiguration(LoggerRecord &record,
                                                                const ConfigImage::Bytes &received)
{
    const bool first = record.configReads == 0;
    ConfigOutcome outcome = ConfigOutcome::Decoded;
    const std::unique_ptr<LoggerRecord> read = DecodeRead(record, received, outcome);
    record.imageRead = received;
    record.imageWork = read->imageWork;
    ++record.configReads;
    record.configFirmware = record.firmwareVersion;
    record.ready = read->ready;
    record.autoDownloadBlocked = read->autoDownloadBlocked;
    // What the logger's memory holds, as the read counts it.
    record.sampleCount = read->sampleCount;
    record.downloadedCount = read->downloadedCount;
    record.startSeconds = read->startSeconds;
    record.startTime = read->startTime;
    record.endSeconds = read->endSeconds;
    record.loggerEndTime = read->loggerEndTime;
    LinkHost::TakeHeld(record, *read);
    // The draft takes of the read what the record's rule gives a read.
    record.TakeRead(LoggerConfiguration(record.held), first);
    return outcome;
}

CGestionSerie::Recorded CGestionSerie::RecordedConfiguration(const LoggerRecord &record,
                                                              const std::optional<ConfigImage::Bytes> &received)
{
    ConfigOutcome outcome = ConfigOutcome::Decoded;
    const std::unique_ptr<LoggerRecord> read = DecodeRead(record, received.value_or(record.imageRead), outcome);
    // The readings are saved with the image as the read leaves it, the
    // reader stamped over its serial check, and are recorded under what a
    // data file of them will say of it, field by field.
    return {App().FileConfiguration(*read), read->imageWork, read->sampleCount};
}

std::optional<StoppedCommand> CGestionSerie::StartNewLogger(LoggerRecord &record)
{
    LinkHost &app = App();
    // What was queued for the logger taken out never reaches the newcomer.
    const QStringList dropped = link->DropQueue();
    const StoppedCommand taken =
        StoppedCommand::Of(record, dropped, StoppedCommand::Reason::AnotherLogger);
    // The lines the logger sent before its image (firmware, its text, the
    // status and the clock) came from the newcomer.
    const auto reportHead = [](LoggerRecord &r) {
        return std::tie(r.firmwareVersion, r.firmwareText, r.statusWord, r.loggerClock, r.loggerClockSeconds);
    };
    const auto head = std::tuple<quint16, QString, quint32, QDateTime, qint32>(reportHead(record));
    // A password typed for the logger that was taken out opens no other.
    app.ForgetEnteredPassword(record.listId);
    // A logger whose draft the user typed, or whose programming was not
    // verified, may come back, here or on another port: its draft, and what
    // is known of a logger this program erased, are kept for then, with its
    // own firmware as its last read gave it rather than the newcomer's.
    if (record.configReads > 0) {
        auto gone = std::make_unique<LoggerRecord>(record);
        std::tie(gone->firmwareVersion, gone->firmwareText, gone->statusWord) =
            std::tie(record.held.firmwareVersion, record.held.firmwareText, record.held.statusWord);
        app.RememberDraft(*gone);
    }
    app.loggers.StartNewLoggerOnPort(record.portName);
    reportHead(record) = head;
    record.swappedIn = true;
    app.window->m_listChanged = true;
    if (!taken.Told())
        return std::nullopt;
    return taken;
}

void CGestionSerie::HandleConfiguration(LoggerRecord &record)
{
    LinkHost &app = App();
    WindowFlags &window = *app.window;

    // The reply carries up to 768 image bytes. Its length byte holds only
    // the low eight bits of the count, so a full image (the answer to 0C)
    // says 00. Only a full image answers a configuration read: a memory read
    // (03) asks for 255 bytes at most, so the count, not the length byte the
    // line brings, tells the two apart. A shorter line answers a memory read
    // of address 0 (the read after the password step) when it holds every
    // byte its length byte says: it is taken, but makes sure of nothing.
    // Any other line was cut short (a stray carriage return ends it as well
    // as the true one): it is ignored. Either may be the awaited read's own
    // answer cut short, when no memory read can be answered meanwhile (the
    // link tells): then it settles nothing and nothing of it is taken. Bytes
    // a shorter read does not cover keep what this logger's last read gave.
    const int dataBytes = (PayloadChars() - kMemoryHeadChars) / kDigitsPerByte;
    const int asked = byteFields[kMemoryLengthEntry];
    const bool fullImage = dataBytes >= kConfigImageBytes;
    if (!fullImage) {
        const bool wholeByItsCount = asked != 0 && dataBytes >= asked;
        if (link->ShortReplyCame(wholeByItsCount) || !wholeByItsCount)
            return;
    }
    ConfigImage::Bytes received = record.imageRead;
    const int taken = qMin(dataBytes, kConfigImageBytes);
    for (int i = 0; i < taken; ++i)
        received[size_t(i)] = quint8(byteFields[kMemoryDataEntry + i]);

    // Which logger answered is judged before anything of the image goes
    // into the record.
    const CComm::ReadAnswer answer = fullImage ? link->TakeReadAnswer() : CComm::ReadAnswer();
    // A record knows its logger once a read named it (an empty serial
    // number too) or it holds a serial number.
    const bool heldRead = record.configReads > 0 || !record.serialNumber.isEmpty();
    const SerialIdentity::ImageIdentity image =
        SerialIdentity::IdentityOfImage(received, record.firmwareVersion, BlankMemorySerial(app));
    const bool heldBlank = record.configReads > 0
        && SerialIdentity::IdentityOfImage(record.imageRead, record.configFirmware, QString()).blank;
    const SerialIdentity::Verdict verdict = SerialIdentity::Judge(
        {record.serialNumber, record.serialCheck, heldRead, heldBlank, record.configFirmware, image,
         record.firmwareVersion, record.expectedSerial, record.erasedFirmware, record.unconfirmedIdentity});
    // A download that follows records its readings under the image of a
    // read that showed its logger, also of one that only made sure of it.
    if (fullImage && verdict.outcome != SerialIdentity::Outcome::ReadAgain && !verdict.erasedByThisProgram)
        lastImage = received;
    std::optional<StoppedCommand> stopped;
    switch (verdict.outcome) {
    case SerialIdentity::Outcome::ReadAgain:
        // Nothing of an unsettled read is taken; the link reads again, a
        // bounded number of times.
        record.unconfirmedIdentity = verdict.named;
        link->ReadJudged(CComm::Judged::Unsettled, answer);
        return;
    case SerialIdentity::Outcome::AnotherLogger:
        stopped = StartNewLogger(record);
        link->ReadJudged(CComm::Judged::AnotherLogger, answer);
        break;
    case SerialIdentity::Outcome::SameLogger:
        record.unconfirmedIdentity.reset();
        // A clock setting sent before this read reached this logger.
        record.clockSetUnread = false;
        link->ReadJudged(CComm::Judged::RecordsLogger, answer);
        // A read that only makes sure of the logger before a command leaves
        // the record as the command left it.
        if (answer.confirmsOnly && heldRead)
            return;
        if (verdict.writtenSerialRead) {
            record.expectedSerial.reset();
            record.erasedFirmware = 0;
        }
        // Memory this program erased (a factory reset that stopped half way):
        // the record keeps what this program knows of its logger (its name,
        // the configuration that its readings were recorded under and that a
        // data file saves with them, the one the mend writes). It takes only
        // what the logger now holds, for the programming that follows, and
        // the newer layout offers the factory reset again, as for any erased
        // logger.
        if (verdict.erasedByThisProgram) {
            ConfigOutcome outcome = ConfigOutcome::Blank;
            LinkHost::TakeHeld(record, *DecodeRead(record, received, outcome));
            record.imageRead = received;
            ++record.configReads;
            record.configFirmware = record.firmwareVersion;
            if (image.newLayout)
                window.m_memoryCorrupted = true;
            ShowDraft();
            return;
        }
        break;
    }

    const ConfigOutcome outcome = DecodeConfiguration(record, received);
    if (stopped) {
        // A command was on its way to the logger taken out: it stops here,
        // and the user learns which logger is in the cradle instead.
        stopped->newcomer = LoggerName::Of(record);
        app.StopCommand(*stopped);
    }
    TakeRememberedDraft(record, image.blank);
    // What the actions allow follows what the logger holds: a logger read
    // erased may be programmed at once, as the boxes about it say.
    app.actionsRequest = true;
    if (outcome == ConfigOutcome::Blank)
        return;
    if (outcome == ConfigOutcome::Failed) {
        if (IdentityCorrupted(record))
            window.m_memoryCorrupted = true;
        return;
    }

    if (window.m_pageLocked) {
        app.headerRequest = true;
        window.m_listChanged = true;
        window.m_checkTemplate = true;
        return;
    }
    window.m_refreshSensors = true;

    // The password typed in the dialog counts for the record it was typed
    // for only; so do the read and write choices, kept in the record.
    if (app.PasswordHolds(record)) {
        if (!record.writeWithoutPassword) {
            record.ready = true;
            app.programTimesRequest = true;
        }
        window.m_listChanged = true;
    } else {
        window.m_rebuildViews = false;
        app.AskPasswordFor(record.listId);
        app.programTimesRequest = true;
        app.passwordRequest = true;
    }
    app.loggerPageRequest = true;
}

void CGestionSerie::TakeRememberedDraft(LoggerRecord &record, bool blank)
{
    LinkHost &app = App();
    // A logger read with a configuration is the one its serial number
    // names: a draft remembered of it comes back with it. One read erased
    // may be a logger this program erased and lost, which nothing but its
    // firmware tells from another: its record shows the draft that logger's
    // programming was writing, which is all a programming of it can write,
    // and the question before any write asks whether it is that logger.
    std::unique_ptr<LoggerRecord> remembered =
        blank ? app.ErasedLoggerOf(record.firmwareVersion) : app.TakeDraft(record.serialNumber);
    if (!remembered || record.draft != LoggerRecord::Draft::AsRead)
        return;
    record.TakeDraftOf(*remembered);
    ShowDraft();
}

void CGestionSerie::ShowDraft()
{
    // The Logger tab shows, and opens to edits, the draft a record of a
    // logger that needs a programming holds, also when the read that gave
    // it decoded no configuration of its own.
    LinkHost &app = App();
    app.window->m_refreshSensors = true;
    app.programTimesRequest = true;
    app.loggerPageRequest = true;
    app.actionsRequest = true;
}

bool CGestionSerie::IdentityCorrupted(LoggerRecord &record)
{
    const QString &serial = record.serialNumber;
    const QString &product = record.productCode;
    if (product.contains(kSpecialProductMark) || record.productCheck.contains(kSpecialProductMark))
        return false;

    bool corrupted = false;
    if (serial != record.serialCheck && !record.serialCheck.isEmpty()) {
        if (record.productCheck.isEmpty())
            record.productCheck = kDefaultProductCheck;
        corrupted = true;
    } else if (product == record.productCheck || record.productCheck.isEmpty()) {
        if (serial.isEmpty() && record.serialCheck.isEmpty()) {
            record.serialCheck = kDefaultSerialCheck;
            if (record.productCheck.isEmpty())
                record.productCheck = kDefaultProductCheck;
            corrupted = true;
        }
    } else {
        if (record.serialCheck.isEmpty())
            record.serialCheck = kDefaultSerialCheck;
        corrupted = true;
    }

    if (record.rangeMin != ConfigImage::New::kExpectedRangeMin
        || record.rangeMax != ConfigImage::New::kExpectedRangeMax)
        corrupted = true;
    if (record.maxTrips > kUnlimitedTrips || record.maxTrips < record.tripCount)
        corrupted = true;
    return corrupted;
}
