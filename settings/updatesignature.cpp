#include "settings/updatesignature.h"

#include <sodium.h>

namespace UpdateSignature {

Outcome Verify(const QByteArray &file, const QByteArray &signature, const QString &publicKeyHex)
{
    const QString hex = publicKeyHex.trimmed();
    if (hex.isEmpty())
        return Outcome::NoKey;
    const QByteArray key = QByteArray::fromHex(hex.toLatin1());
    // fromHex skips what is not a digit; a key must be exactly its digits.
    if (key.size() != crypto_sign_PUBLICKEYBYTES || key.toHex() != hex.toLower().toLatin1())
        return Outcome::BadKey;
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES)
        return Outcome::BadSignature;
    const int result = crypto_sign_verify_detached(
        reinterpret_cast<const unsigned char *>(signature.constData()),
        reinterpret_cast<const unsigned char *>(file.constData()), static_cast<unsigned long long>(file.size()),
        reinterpret_cast<const unsigned char *>(key.constData()));
    return result == 0 ? Outcome::Verified : Outcome::BadSignature;
}

} // namespace UpdateSignature
