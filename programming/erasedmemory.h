#pragma once

#include "link/configencoder.h"
#include "link/configimage.h"
#include "link/loggerrecord.h"

#include <QString>

#include <optional>

// A logger whose memory holds no whole configuration: this program erased
// it (a factory reset that stopped before its programming), or it read
// erased. Such a logger is mended by a programming alone, which writes the
// whole configuration: erased memory holds 0xFF wherever nothing was
// written, so a programming computed against what the logger held before
// would leave most of it erased.
namespace ErasedMemory {

// The erase of this program stands in the logger: sent, and the serial
// number written after it not yet read back.
bool EraseStands(const LoggerRecord &record);

// The logger holds no whole configuration: this program's erase stands, or
// its last configuration read was erased memory.
bool HoldsNoConfiguration(const LoggerRecord &record);

// The configuration a programming of the logger starts from, in the
// logger's byte order, for the fields the page does not define: the one
// the stopped programming after this program's erase was writing (which
// started from the configuration read before the erase); otherwise the
// configuration as read.
ConfigImage::Bytes BaseImage(const LoggerRecord &record);

// The identity the programming this program's erase stopped was writing:
// the serial number and product code a programming of the logger writes
// again, whatever a read of its erased memory gave. None while no erase of
// this program stands.
struct Identity {
    QString serial;
    QString product;
};
std::optional<Identity> KnownIdentity(const LoggerRecord &record);

// The logger `erased` that this program erased and lost (its port went, or
// another logger was put on it) may be the erased logger `record` now
// reads: same firmware, and nothing else to tell them apart by.
bool MayBe(const LoggerRecord &record, const LoggerRecord &erased);

// The record of the erased logger put back, said by the user to be it,
// takes what this program knows of it (its identity, memory, trips, range
// and sensors), the erase and the programming that the erase stopped: its
// next programming writes that configuration whole. Its draft is the one
// that programming was writing, with the password and rights typed for it,
// unless the record shows it already (its read took it, and the user may
// have changed it since).
void Adopt(LoggerRecord &record, const LoggerRecord &erased);

// What a programming of the logger writes: the record's draft, with the
// identity the stopped programming was writing while this program's erase
// stands.
ProgramPage PageOf(const LoggerRecord &record);

} // namespace ErasedMemory
