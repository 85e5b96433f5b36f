// The home page view with the real web engine: a page of a loopback HTTP
// server loads; a loopback HTTPS server with a self-signed certificate is
// refused. The engine renders on the offscreen platform, so no display
// server is needed.

#include "settings/cwebview.h"

#include "support/loopbackserver.h"

#include <QtTest>

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

constexpr int kLoadWaitMs = 60000;
const QByteArray kPage = "<html><head><title>Loopback home</title></head><body>home</body></html>";

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A self-signed certificate for 127.0.0.1, made with openssl.
bool MakeCertificate(const QString &cert, const QString &key)
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    return openssl.waitForFinished(LoopbackServer::kProcessWaitMs) && openssl.exitCode() == 0;
}

struct WebFixture {
    QTemporaryDir dir;
    QString log = dir.filePath(QStringLiteral("requests.log"));
    std::unique_ptr<LoopbackServer> server;

    explicit WebFixture(bool tls)
    {
        QFile page(dir.filePath(QStringLiteral("index.html")));
        if (page.open(QIODevice::WriteOnly))
            page.write(kPage);
        QStringList arguments{QStringLiteral("--root"), dir.path(), QStringLiteral("--log"), log};
        if (tls) {
            const QString cert = dir.filePath(QStringLiteral("cert.pem"));
            const QString key = dir.filePath(QStringLiteral("key.pem"));
            if (!MakeCertificate(cert, key))
                return;
            arguments << QStringLiteral("--cert") << cert << QStringLiteral("--key") << key;
        }
        server = std::make_unique<LoopbackServer>(QStringLiteral(VP_TEST_DATA_DIR "/settings/web_server.py"),
                                                  arguments);
    }
    QUrl Address(const char *scheme) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/index.html").arg(QLatin1String(scheme)).arg(server->Port()));
    }
};

} // namespace

class TestCWebView : public QObject {
    Q_OBJECT

private slots:
    void pageLoads();
    void selfSignedCertificateRefused();
    void appendLog();
};

void TestCWebView::pageLoads()
{
    WebFixture web(false);
    QVERIFY(web.server && web.server->Port() > 0);
    QWidget container;
    CWebView view(&container);
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.load(web.Address("http"));
    QVERIFY(finished.wait(kLoadWaitMs));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(view.title(), QStringLiteral("Loopback home"));
    QVERIFY(ReadFile(web.log).contains("/index.html"));
}

void TestCWebView::selfSignedCertificateRefused()
{
    WebFixture web(true);
    QVERIFY(web.server && web.server->Port() > 0);
    QWidget container;
    CWebView view(&container);
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.load(web.Address("https"));
    QVERIFY(finished.wait(kLoadWaitMs));
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(view.title() != QStringLiteral("Loopback home"));
    // The page itself was never asked for.
    QVERIFY(!ReadFile(web.log).contains("/index.html"));
}

void TestCWebView::appendLog()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("web.log"));
    CWebView::AppendLog(path, QStringLiteral("Done...\r\n"));
    CWebView::AppendLog(path, QStringLiteral("Done...\r\n"));
    QCOMPARE(ReadFile(path), QByteArray("Done...\r\nDone...\r\n"));

    // A folder that is not there: nothing, and no complaint.
    const QString missing = dir.filePath(QStringLiteral("gone/web.log"));
    CWebView::AppendLog(missing, QStringLiteral("Done...\r\n"));
    QVERIFY(!QFile::exists(missing));
}

int main(int argc, char **argv)
{
    // The engine's sandbox does not run for root; the tests switch it off
    // the way a user would.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestCWebView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cwebview.moc"
