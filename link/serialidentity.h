#pragma once

#include "link/configimage.h"

#include <QString>
#include <QStringList>

// Whether a configuration read of a live logger's record shows the logger
// the record was made for, or another one put on its port in its place: a
// cradle's serial adapter stays plugged in while the loggers in it are
// changed, so the port never goes and only the serial number tells them
// apart.
namespace SerialIdentity {

struct Read {
    // The record's serial number before the read; empty before its first
    // read.
    QString held;
    // The serial number the read gave, as the decoder left it.
    QString read;
    // LoggerRecord::expectedSerials: what this program's own writes may
    // leave in the logger, the written serial number first.
    QStringList expected;
};

struct Verdict {
    // Another logger: the record starts afresh for it.
    bool anotherLogger = false;
    // The read shows the serial number this program wrote: the expectation
    // is met and ends.
    bool writtenSerialRead = false;
};

Verdict Judge(const Read &in);

// The serial number an image (host order) holds, as the receive side's
// decoder of the logger's layout reads it.
QString SerialOfImage(const ConfigImage::Bytes &image, quint16 firmwareVersion);

} // namespace SerialIdentity
