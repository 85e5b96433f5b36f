// End to end with the window's own timers: with automatic download, save,
// TXT and CSV switched on in "kVox.ini", a logger emulated on a
// pseudo-terminal is found, read, downloaded and its data file, TXT and CSV
// exports appear in the default folder with the emulator's readings; with
// automatic e-mail on, a loopback mail server receives the data file and the
// PDF. After the scripted login nothing is clicked.

#include "mainwindow/mainwindow.h"

#include "core/controllerfixture.h"
#include "files/cfilestore.h"
#include "link/linkfixture.h"
#include "mainwindow/scriptedprompts.h"
#include "platform/serialports.h"
#include "support/fastlinktimings.h"
#include "support/smtpserver.h"

#include <QtTest>

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

namespace {

constexpr int kWaitMs = 60000;

// Five readings of the internal channel: 20.0 to 22.0 degrees.
const QList<quint16> kWords{200, 205, 210, 215, 220};

// The emulated logger "E2E-1" on a pseudo-terminal, the window's folders,
// and the window started with the settings once the scripted login is done.
struct EndToEnd {
    LoggerEmulator emulator{EmulatorScript()};
    QString port;
    ControllerFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
    QString previous = QDir::currentPath();

    EndToEnd()
    {
        QByteArray readings;
        for (quint16 word : kWords) {
            readings.append(char(word >> 8));
            readings.append(char(word & 0xFF));
        }
        ImageParams params;
        params.serial = "E2E-1";
        params.maxTrips = 100;
        params.writePointerBytes = quint32(readings.size());
        const QString image = emulator.WriteFile(QStringLiteral("image.bin"), NewLayoutImage(params));
        const QString samples = emulator.WriteFile(QStringLiteral("readings.bin"), readings);
        // A recording that started a day ago, one reading a minute.
        const int start = int(LinkHost::DateTimeToSeconds(QDateTime::currentDateTime().addDays(-1)));
        port = emulator.Start({"--firmware", "306", "--image", image, "--readings", samples, "--start-seconds",
                               QString::number(start), "--end-seconds", QString::number(start + 4 * 60)});
        qputenv(SerialPorts::kExtraPortsVariable, QFile::encodeName(port));
        QDir::setCurrent(folder.dir.path());
        QDir().mkpath(Data());
    }
    ~EndToEnd()
    {
        window.reset();
        QDir::setCurrent(previous);
    }
    QString Data() const { return folder.Path(QStringLiteral("data")); }

    void Open(const QByteArray &settings)
    {
        folder.WriteFile(QStringLiteral("kVox.ini"), "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH="
                                                         + Data().toUtf8() + "\r\nGENERAL_AUTO_DOWNLOAD_LOGGER=1\r\n"
                                                         + settings);
        prompts.login.AdminFirstLogin();
        MainWindow::Options options;
        const QString found = port;
        options.app = folder.Options(false, [found] { return QStringList{found}; });
        options.prompts = &prompts;
        options.showHomePage = [](QWidget *, const QUrl &) {};
        window = std::make_unique<MainWindow>(options);
    }
};

} // namespace

class TestMainTimerEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv(SerialPorts::kExtraPortsVariable); }
    void downloadedAndFiledWithoutAClick();
    void downloadedAndMailedWithoutAClick();
};

void TestMainTimerEndToEnd::downloadedAndFiledWithoutAClick()
{
    EndToEnd run;
    QVERIFY(!run.port.isEmpty());
    run.Open("GENERAL_AUTO_SAVE_LOGGER=1\r\nGENERAL_AUTO_GENERATE_TXT_LOGGER=1\r\n"
             "GENERAL_AUTO_GENERATE_CSV_LOGGER=1\r\nGENERAL_AUTO_GENERATE_PDF_LOGGER=0\r\n");

    const QStringList expected{"E2E-1.csv", "E2E-1.txt", "E2E-1.wlg"};
    QTRY_COMPARE_WITH_TIMEOUT(QDir(run.Data()).entryList(QDir::Files, QDir::Name), expected, kWaitMs);
    QVERIFY2(run.prompts.messages.isEmpty(), qPrintable(run.prompts.Texts().join('|')));
    QVERIFY(run.emulator.Commands().contains(QStringLiteral("0F")));

    // The data file holds the emulator's readings.
    FakeLinkHost host;
    CFileStore store(&host);
    auto record = std::make_unique<LoggerRecord>();
    QVERIFY(store.LoadDataFile(run.Data() + "/E2E-1.wlg", *record));
    for (int i = 0; i < kWords.size(); ++i)
        QCOMPARE(quint16(record->readings.samples[size_t(i)]), kWords[i]);
    for (const QString &name : {QStringLiteral("E2E-1.txt"), QStringLiteral("E2E-1.csv")}) {
        const QByteArray text = run.folder.ReadFile(QStringLiteral("data/") + name);
        for (const char *value : {"20.0", "20.5", "21.0", "21.5", "22.0"})
            QVERIFY2(text.contains(value), qPrintable(name + ": " + QString::fromLatin1(text)));
    }
    const auto locked = run.window->App()->loggers.Lock();
    QVERIFY(locked->at(0).saved);
}

void TestMainTimerEndToEnd::downloadedAndMailedWithoutAClick()
{
    QTemporaryDir mail;
    const QStringList tls =
        SmtpServer::TrustedTls(mail.path(), QStringLiteral("mailer"), QStringLiteral("Pa55word"));
    QVERIFY(!tls.isEmpty());
    SmtpServer server(mail.filePath(QStringLiteral("received")), tls);
    QVERIFY(server.port() != 0);
    // The logger's own pauses are kept by the test above.
    const ScopedLinkTimings fast(FastLinkTimings());
    EndToEnd run;
    QVERIFY(!run.port.isEmpty());
    run.Open(QStringLiteral("SMTP_SERVER_AUTO=1\r\nSMTP_SERVER_ADDRESS=localhost\r\nSMTP_SERVER_PORT=%1\r\n"
                            "SMTP_USER_NAME=mailer\r\nSMTP_PASSWORD=Pa55word\r\n"
                            "SMTP_SENDER_EMAIL=desk@example.com\r\nSMTP_RECIPIENT_EMAIL=anna@example.com\r\n"
                            "SMTP_ATACHED_FILES=9\r\n")
                 .arg(server.port())
                 .toUtf8());

    QTRY_VERIFY_WITH_TIMEOUT(server.exists(QStringLiteral("1.json")), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(run.window->App()->emailJob == nullptr, kWaitMs);
    QVERIFY2(run.prompts.messages.isEmpty(), qPrintable(run.prompts.Texts().join('|')));
    QStringList names;
    for (const QJsonValue &part : server.record(1).value(QStringLiteral("parts")).toArray())
        names << part.toObject().value(QStringLiteral("filename")).toString();
    QCOMPARE(names, (QStringList{QString(), "E2E-1.wlg", "E2E-1.pdf"}));
    QVERIFY(server.part(server.record(1), 2).startsWith("%PDF"));
    QVERIFY(!server.exists(QStringLiteral("2.json")));
}

QTEST_MAIN(TestMainTimerEndToEnd)
#include "tst_maintimerendtoend.moc"
