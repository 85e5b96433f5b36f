#pragma once

#include <QByteArray>
#include <QString>

// Quoted-printable encoding of content bytes (transfer encoding of a MIME
// body). The result holds no soft line breaks: MimeContentFormatter wraps it.
class QuotedPrintable {
public:
    // Binary form: every byte outside 0x20..0x7E, and "=", becomes "=XX", so
    // CR and LF are encoded too and the result is one logical line. A blank at
    // the very end is encoded as well, because mail relays may strip trailing
    // white space from a line.
    static QString encode(const QByteArray& input);

    // Text form: the line breaks of the content (LF or CR LF) stay hard line
    // breaks, written as CR LF; every line is encoded like encode(), so a
    // blank at the end of a line is written "=20".
    static QString encodeText(const QByteArray& input);
};
