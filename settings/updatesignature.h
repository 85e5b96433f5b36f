#pragma once

#include <QByteArray>
#include <QString>

// Decides whether a downloaded updater may run. The updater is trusted only
// through its signed manifest, a text file published beside it:
//
//   PRODUCT=<the product name>
//   VERSION=<the version of the release>
//   SHA256=<the SHA-256 of the updater's bytes, 64 hexadecimal digits>
//
// one line each, ended by LF or CR LF, values as they stand (nothing
// trimmed); printable ASCII and those line ends are all it may hold. The
// manifest's exact bytes carry an Ed25519 signature, 64 raw bytes in a file
// of their own, made with the key whose public half the admin settings file
// holds (32 bytes written as 64 hexadecimal digits). Because the signature
// covers the product and the version, an older signed updater cannot be
// passed off as the release on offer.
class UpdateSignature {
public:
    enum class Outcome {
        Verified,
        NoKey,        // no public key is set
        BadKey,       // the key is not 64 hexadecimal digits
        BadSignature, // the manifest is not signed with the key
        BadManifest,  // signed, but not printable ASCII lines with one PRODUCT,
                      // VERSION and SHA256 line each
        OtherRelease, // signed for another product or version
        OtherUpdater  // the updater is not the one the manifest names
    };

    explicit UpdateSignature(const QString &publicKeyHex);

    // Verified when the key can check a signature; NoKey or BadKey when
    // nothing can be verified with it.
    Outcome KeyOutcome() const { return m_keyOutcome; }
    // Checks the manifest's signature and that it names the release of
    // `product` in `version`; only a verified manifest lets CheckUpdater
    // accept an updater.
    Outcome CheckManifest(const QByteArray &manifest, const QByteArray &signature, const QString &product,
                          const QString &version);
    // Whether the updater whose SHA-256 is `sha256` (the 32 bytes) is the
    // one the verified manifest names.
    Outcome CheckUpdater(const QByteArray &sha256) const;

private:
    QByteArray m_key;
    Outcome m_keyOutcome = Outcome::NoKey;
    // Of the last verified manifest; empty before one.
    QByteArray m_updaterHash;
};
