#pragma once

// The loopback SMTP server of the mail tests (tests/data/reports/smtp/
// smtp_server.py on aiosmtpd): started by the test that needs it, stopped by
// its own process id, recording every message it takes into a folder.

#include "support/loopbackserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>

class SmtpServer {
public:
    SmtpServer(const QString &folder, const QStringList &arguments)
        : m_folder(MadeFolder(folder)),
          m_server(QStringLiteral(VP_TEST_DATA_DIR "/reports/smtp/smtp_server.py"),
                   QStringList{QStringLiteral("--out"), folder} + arguments)
    {
    }

    int port() const { return m_server.Port(); }

    // The server records into the folder from its first message on.
    static QString MadeFolder(const QString &folder)
    {
        QDir().mkpath(folder);
        return folder;
    }
    bool exists(const QString &name) const { return QFile::exists(m_folder + QLatin1Char('/') + name); }
    QByteArray file(const QString &name) const
    {
        QFile file(m_folder + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList lines(const QString &name) const
    {
        return QString::fromUtf8(file(name)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QJsonObject record(int message) const
    {
        return QJsonDocument::fromJson(file(QStringLiteral("%1.json").arg(message))).object();
    }
    // Decoded payload of leaf part number index of the received message.
    QByteArray part(const QJsonObject &record, int index) const
    {
        return file(
            record.value(QStringLiteral("parts")).toArray().at(index).toObject().value(QStringLiteral("file")).toString());
    }

    // A self-signed certificate for the host: folder/name.pem and .key.
    static bool MakeCertificate(const QString &folder, const QString &name, const QString &host)
    {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=") + host, QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=DNS:") + host, QStringLiteral("-keyout"),
                       folder + QLatin1Char('/') + name + QStringLiteral(".key"), QStringLiteral("-out"),
                       folder + QLatin1Char('/') + name + QStringLiteral(".pem")});
        const bool ok = openssl.waitForFinished(LoopbackServer::kProcessWaitMs) && openssl.exitCode() == 0;
        if (!ok)
            qWarning("%s", openssl.readAll().constData());
        return ok;
    }

    // Implicit TLS with a certificate for "localhost" made in the folder and
    // trusted by every SSL connection this process opens from now on, and
    // AUTH for the user and password.
    static QStringList TrustedTls(const QString &folder, const QString &user, const QString &password)
    {
        if (!MakeCertificate(folder, QStringLiteral("localhost"), QStringLiteral("localhost")))
            return {};
        const QString pem = folder + QStringLiteral("/localhost.pem");
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(QSslCertificate::fromPath(pem));
        QSslConfiguration::setDefaultConfiguration(configuration);
        return {QStringLiteral("--mode"), QStringLiteral("tls"), QStringLiteral("--cert"), pem, QStringLiteral("--key"),
                folder + QStringLiteral("/localhost.key"), QStringLiteral("--user"), user,
                QStringLiteral("--password"), password};
    }

private:
    QString m_folder;
    LoopbackServer m_server;
};
