#pragma once

#include "link/configimage.h"
#include "link/loggerrecord.h"

#include <QString>
#include <QStringList>

#include <optional>

// Whether a configuration read of a live logger's record shows the logger
// the record was made for, or another one put on its port in its place: a
// cradle's serial adapter stays plugged in while the loggers in it are
// changed, so the port never goes and only the serial number tells them
// apart. The reply has no checksum, so only a read that names another
// logger beyond doubt counts as one: erased memory (unless this program's
// own erase of this logger left it, or the record read it before from a
// logger of the same firmware), a newer-layout image whose serial
// number and serial check agree, or the same serial number and check read
// twice in a row.
namespace SerialIdentity {

// What a received image says of its logger, read from its text fields
// alone, before anything of it goes into a record.
struct ImageIdentity {
    // The serial number as the decoder leaves it (for erased memory on a
    // locked Logger tab, the factory serial number it takes).
    QString serial;
    // Newer layout: the serial check text; empty for the older layouts,
    // which have none.
    QString serialCheck;
    bool newLayout = false;
    // Erased memory: no serial number, product code or description, and
    // the blank marks set.
    bool blank = false;
};

// The identity of a received image (logger byte order) of a logger with
// this firmware; `blankSerial` is the serial number the decoder gives
// erased memory.
ImageIdentity IdentityOfImage(const ConfigImage::Bytes &received, quint16 firmwareVersion,
                              const QString &blankSerial);

struct Read {
    // The record's serial number and (newer layout) serial check before the
    // read; a damaged image may have left only one of them true.
    QString held;
    QString heldCheck;
    // The record has had a configuration read before this one; a record
    // never read takes whatever its first read names.
    bool heldRead = false;
    // The record's last read showed erased memory, and the firmware version
    // reported with it (LoggerRecord::configFirmware).
    bool heldBlank = false;
    quint16 heldFirmware = 0;
    ImageIdentity image;
    // The firmware version the report of the read gave.
    quint16 firmwareVersion = 0;
    // LoggerRecord::expectedSerial: the serial number this program's own
    // writes may leave in the logger.
    std::optional<QString> written;
    // LoggerRecord::erasedFirmware: the version read before this program's
    // erase, 0 when none stands.
    quint16 erasedFirmware = 0;
    // LoggerRecord::unconfirmedIdentity: what an earlier read named without
    // settling it.
    std::optional<LoggerRecord::NamedIdentity> unconfirmed;
};

enum class Outcome {
    SameLogger,
    AnotherLogger,
    // The read names another logger without settling it: read once more.
    ReadAgain,
};

struct Verdict {
    Outcome outcome = Outcome::SameLogger;
    // The read shows the serial number this program wrote: the expectation
    // is met and ends.
    bool writtenSerialRead = false;
    // The read shows memory that this program's own erase left.
    bool erasedByThisProgram = false;
    // For ReadAgain: what the read named, for the next read to confirm.
    LoggerRecord::NamedIdentity named;
};

Verdict Judge(const Read &in);

// The serial number an image (host order) holds, as the receive side's
// decoder of the logger's layout reads it.
QString SerialOfImage(const ConfigImage::Bytes &image, quint16 firmwareVersion);

} // namespace SerialIdentity
