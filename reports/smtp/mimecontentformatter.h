#pragma once

#include <QString>

// Wraps encoded MIME content into lines that mail transports accept.
class MimeContentFormatter {
public:
    static constexpr int kDefaultMaxLength = 76;

    explicit MimeContentFormatter(int maxLength = kDefaultMaxLength);

    void setMaxLength(int length);
    int getMaxLength() const;

    // Base64 mode (quotedPrintable false): CR LF after every maxLength
    // characters, none after the last line.
    // Quoted-printable mode: a soft line break ("=" CR LF) keeps every line at
    // maxLength characters including the "=", never splits an "=XX" escape,
    // and the hard line breaks (CR LF or LF) of the input are kept.
    QString format(const QString& content, bool quotedPrintable = false) const;

private:
    int maxLength;
};
