#pragma once

// Whole update checks against a loopback FTP server (pyftpdlib, or a
// scripted one that behaves as some servers do) that publishes "install.ini"
// and a harmless updater script with its manifest, signed with a key made by
// the test.

#include "settings/cupdate.h"

#include "support/loopbackserver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

#include <sodium.h>

namespace updatefixture {

constexpr int kCheckWaitMs = 120000;
const QString kUser = QStringLiteral("upgrade");
const QString kPassword = QStringLiteral("s3cret=word");
const QString kProduct = QStringLiteral("VentraPlus");
const QString kVersion = QStringLiteral("1.16.59");
// The servers of tests/data/settings.
const QString kPyftpdlibServer = QStringLiteral("ftp_server.py");
const QString kScriptedServer = QStringLiteral("ftp_script.py");

struct KeyPair {
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    KeyPair()
    {
        if (sodium_init() < 0)
            qFatal("libsodium does not start");
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                            reinterpret_cast<unsigned char *>(secretKey.data()));
    }
    QByteArray Sign(const QByteArray &bytes) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(bytes.constData()),
                             static_cast<unsigned long long>(bytes.size()),
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return signature;
    }
    QString Hex() const { return QString::fromLatin1(publicKey.toHex()); }
};

// The manifest of an updater whose SHA-256 is `hash`, spelled out line by
// line.
inline QByteArray ManifestOfHash(const QByteArray &product, const QByteArray &version, const QByteArray &hash)
{
    return "PRODUCT=" + product + "\r\nVERSION=" + version + "\r\nSHA256=" + hash.toHex() + "\r\n";
}

inline QByteArray Manifest(const QByteArray &product, const QByteArray &version, const QByteArray &updater)
{
    return ManifestOfHash(product, version, QCryptographicHash::hash(updater, QCryptographicHash::Sha256));
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `script` serves the folder `root` to the test's account; with `drop`
// (pyftpdlib only) it goes away when that file is asked for.
inline std::unique_ptr<LoopbackServer> StartFtpServer(const QString &script, const QString &root,
                                                      const QString &drop, const QStringList &options)
{
    QStringList arguments = QStringList{QStringLiteral("--root"), root, QStringLiteral("--user"), kUser,
                                        QStringLiteral("--password"), kPassword}
        + options;
    if (!drop.isEmpty())
        arguments << QStringLiteral("--drop") << drop;
    return std::make_unique<LoopbackServer>(QStringLiteral(VP_TEST_DATA_DIR "/settings/") + script, arguments);
}

// A published release: the server's product folder, the updater script
// that leaves a marker with its arguments, and the check on a stand-in main
// window whose questions are answered by the test.
struct UpdateFixture {
    QTemporaryDir dir;
    KeyPair keys;
    QString folder = dir.filePath(QStringLiteral("server/") + kProduct);
    QString marker = dir.filePath(QStringLiteral("updater-ran"));
    QByteArray updater = "#!/bin/sh\nprintf '%s\\n%s\\n' \"$1\" \"$2\" > '" + marker.toUtf8() + "'\n";
    // The server's line for each download that ended (see ftp_server.py),
    // or for each command (ftp_script.py).
    QString serverLog = dir.filePath(QStringLiteral("server.log"));
    QString serverScript = kPyftpdlibServer;
    // More options of the server.
    QStringList serverOptions;
    std::unique_ptr<LoopbackServer> server;
    QWidget mainWindow;
    std::unique_ptr<CUpdate> update;
    int questions = 0;
    bool answer = true;
    bool administrator = true;
    QStringList messages;

    // The release `version`, its updater's manifest signed for `signedVersion`
    // (the same when empty), or no manifest at all.
    void Publish(const QByteArray &version, bool signature = true, const QByteArray &signedVersion = QByteArray())
    {
        WriteFile(folder + QStringLiteral("/install.ini"), "[MAIN]\r\nNAME=VentraPlus\r\nVERSION=" + version + "\r\n");
        WriteFile(folder + QStringLiteral("/Upgrade.exe"), updater);
        if (!signature)
            return;
        PublishManifest(Manifest("VentraPlus", signedVersion.isEmpty() ? version : signedVersion, updater));
    }
    void PublishManifest(const QByteArray &manifest)
    {
        WriteFile(folder + QStringLiteral("/Upgrade.exe.manifest"), manifest);
        WriteFile(folder + QStringLiteral("/Upgrade.exe.manifest.sig"), keys.Sign(manifest));
    }
    // The release 1.16.60 with a signed updater of `bytes` zero bytes, a
    // sparse file made at once.
    void PublishZeroUpdater(qint64 bytes)
    {
        Publish("1.16.60", false);
        QFile file(folder + QStringLiteral("/Upgrade.exe"));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(bytes))
            qFatal("cannot make %s", qPrintable(file.fileName()));
        file.close();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        PublishManifest(ManifestOfHash("VentraPlus", "1.16.60", hash.result()));
    }
    void Start(const QString &drop = QString(), const QString &publicKeyHex = QStringLiteral("own"))
    {
        server = StartFtpServer(serverScript, dir.filePath(QStringLiteral("server")), drop,
                                QStringList{QStringLiteral("--log"), serverLog} + serverOptions);
        QVERIFY(server->Port() > 0);
        CUpdate::Server account;
        account.host = QStringLiteral("127.0.0.1");
        account.port = server->Port();
        account.user = kUser;
        account.password = kPassword;
        account.publicKeyHex = publicKeyHex == QLatin1String("own") ? keys.Hex() : publicKeyHex;
        mainWindow.show();
        update = std::make_unique<CUpdate>(&mainWindow, account);
        update->askUpgrade = [this] {
            ++questions;
            return answer;
        };
        update->showMessage = [this](const QString &text) { messages << text; };
        update->isAdministrator = [this] { return administrator; };
        update->show();
        update->StartCheck(kProduct, kVersion, QStringLiteral("12/21/2017"));
    }
    // Waits for the check to end in `state`.
    bool EndsIn(int state)
    {
        return QTest::qWaitFor([&] { return update->State() == state; }, kCheckWaitMs);
    }
};


// Whether the server can run here.
inline bool ServerCanRun()
{
    return QFile::exists(QString::fromLatin1(LoopbackServer::kPython));
}

} // namespace updatefixture
