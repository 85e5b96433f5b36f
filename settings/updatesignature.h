#pragma once

#include <QByteArray>
#include <QString>

// Checks a downloaded updater against its detached Ed25519 signature (the
// 64 raw bytes of the ".sig" file beside it on the server) with the public
// key of the admin settings file, 32 bytes written as 64 hexadecimal digits.
namespace UpdateSignature {

enum class Outcome { Verified, NoKey, BadKey, BadSignature };

Outcome Verify(const QByteArray &file, const QByteArray &signature, const QString &publicKeyHex);

} // namespace UpdateSignature
