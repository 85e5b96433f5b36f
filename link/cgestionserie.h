#pragma once

#include "link/configimage.h"
#include "link/loggerrecord.h"

#include <QObject>
#include <QString>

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
    // memory.
    static bool DecodeConfigOld(LoggerRecord &record, LinkHost &host);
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
};
