#include "settings/updatesignature.h"

#include <QList>

#include <sodium.h>

namespace {

const QByteArray kProductKey("PRODUCT");
const QByteArray kVersionKey("VERSION");
const QByteArray kHashKey("SHA256");
constexpr int kHashBytes = 32;

// The exact bytes as hexadecimal digits of either case; empty when they are
// anything else or not `bytes` long.
QByteArray FromExactHex(const QByteArray &hex, int bytes)
{
    const QByteArray decoded = QByteArray::fromHex(hex);
    // fromHex skips what is not a digit.
    if (decoded.size() != bytes || decoded.toHex() != hex.toLower())
        return QByteArray();
    return decoded;
}

// A manifest is lines of printable ASCII, each ended by LF or CR LF: a
// signed statement means all of its bytes, so none may be hidden from the
// comparisons (a NUL) or read two ways (a byte outside ASCII).
bool IsManifestText(const QByteArray &manifest)
{
    for (int i = 0; i < manifest.size(); ++i) {
        const char c = manifest.at(i);
        const bool lineEnd = c == '\n' || (c == '\r' && i + 1 < manifest.size() && manifest.at(i + 1) == '\n');
        if (!lineEnd && (c < ' ' || c > '~'))
            return false;
    }
    return true;
}

} // namespace

UpdateSignature::UpdateSignature(const QString &publicKeyHex)
{
    const QByteArray hex = publicKeyHex.trimmed().toLatin1();
    if (hex.isEmpty())
        return;
    m_key = FromExactHex(hex, crypto_sign_PUBLICKEYBYTES);
    m_keyOutcome = m_key.isEmpty() ? Outcome::BadKey : Outcome::Verified;
}

UpdateSignature::Outcome UpdateSignature::CheckManifest(const QByteArray &manifest, const QByteArray &signature,
                                                        const QString &product, const QString &version)
{
    m_updaterHash.clear();
    if (m_keyOutcome != Outcome::Verified)
        return m_keyOutcome;
    if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES)
        return Outcome::BadSignature;
    const int verified = crypto_sign_verify_detached(
        reinterpret_cast<const unsigned char *>(signature.constData()),
        reinterpret_cast<const unsigned char *>(manifest.constData()),
        static_cast<unsigned long long>(manifest.size()), reinterpret_cast<const unsigned char *>(m_key.constData()));
    if (verified != 0)
        return Outcome::BadSignature;
    if (!IsManifestText(manifest))
        return Outcome::BadManifest;

    QList<QByteArray> products;
    QList<QByteArray> versions;
    QList<QByteArray> hashes;
    for (QByteArray line : manifest.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const int equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == kProductKey)
            products << value;
        else if (key == kVersionKey)
            versions << value;
        else if (key == kHashKey)
            hashes << value;
    }
    if (products.size() != 1 || versions.size() != 1 || hashes.size() != 1)
        return Outcome::BadManifest;
    const QByteArray hash = FromExactHex(hashes.first(), kHashBytes);
    if (hash.isEmpty())
        return Outcome::BadManifest;
    // Read as "install.ini" is: Latin-1, which for ASCII is every encoding;
    // every byte, none ends the text early.
    const auto text = [](const QByteArray &bytes) { return QString::fromLatin1(bytes.constData(), bytes.size()); };
    if (text(products.first()) != product || text(versions.first()) != version)
        return Outcome::OtherRelease;
    m_updaterHash = hash;
    return Outcome::Verified;
}

UpdateSignature::Outcome UpdateSignature::CheckUpdater(const QByteArray &sha256) const
{
    if (m_updaterHash.isEmpty())
        return Outcome::BadSignature;
    return sha256 == m_updaterHash ? Outcome::Verified : Outcome::OtherUpdater;
}
