#pragma once

#include "reports/smtp/mimepart.h"

#include <QDateTime>
#include <QString>

// Header field forms of a mail message. Everything written into a header
// comes out as printable ASCII: text that is not plain ASCII goes into
// RFC 2047 encoded words (UTF-8), parameter values into RFC 2231 form.
class MimeHeader {
public:
    // Longest encoded word allowed by RFC 2047, delimiters included.
    static constexpr int kMaxEncodedWordChars = 75;
    // Plain header text longer than this is written as folded encoded words,
    // so no header line reaches the SMTP line limit of 998 characters.
    static constexpr int kMaxPlainHeaderChars = 900;

    // False when the text holds a control character (CR, LF, tab, NUL, DEL,
    // C1 controls) or a Unicode line or paragraph separator: such a value
    // could end a header line and start another one.
    static bool isSafeText(const QString& text);
    // True when every character lies in 0x20..0x7E.
    static bool isPlainAscii(const QString& text);
    // A mailbox address as sent between angle brackets in MAIL FROM, RCPT TO
    // and the address headers: printable ASCII without blanks or brackets.
    static bool isSafeAddress(const QString& address);

    // The text as encoded words ("=?utf-8?B?...?=" for EncodingBase64, the Q
    // form otherwise), each at most 75 characters, whole characters only,
    // folded with CR LF and a blank between two words.
    static QString encodedWords(const QString& text, MimePart::Encoding encoding);
    // The display name of a mailbox (without its leading blank): encoded
    // words for the Base64 and quoted-printable header encodings and for
    // names that are not plain ASCII, a quoted string for names with special
    // characters (a comma would otherwise split the address list), the name
    // itself otherwise.
    static QString displayName(const QString& name, MimePart::Encoding headerEncoding);
    // An unstructured header value such as the subject.
    static QString unstructured(const QString& text, MimePart::Encoding headerEncoding);
    // "; attribute=\"value\"", or the RFC 2231 form
    // "; attribute*=utf-8''%XX..." when the value is not plain ASCII or holds
    // a double quote or a backslash.
    static QString parameter(const QString& attribute, const QString& value);
    // RFC 5322 date-time, English names whatever the locale:
    // "Sat, 12 Dec 2026 14:05:00 +0100".
    static QString dateText(const QDateTime& time);
};
