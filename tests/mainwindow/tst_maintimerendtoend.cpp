// End to end with the window's own timers: with automatic download, save,
// TXT and CSV switched on in "kVox.ini", a logger emulated on a
// pseudo-terminal is found, read, downloaded and its data file, TXT and CSV
// exports appear in the default folder with the emulator's readings; after
// the scripted login nothing is clicked.

#include "mainwindow/mainwindow.h"

#include "core/controllerfixture.h"
#include "files/cfilestore.h"
#include "link/linkfixture.h"
#include "mainwindow/portwindow.h"
#include "mainwindow/scriptedprompts.h"
#include "platform/serialports.h"

#include <QtTest>

#include <QDir>

namespace {

constexpr int kWaitMs = 60000;
QString EmulatorScript() { return QStringLiteral(VP_TOOLS_DIR "/loggeremu/loggeremu.py"); }

} // namespace

class TestMainTimerEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { qunsetenv(SerialPorts::kExtraPortsVariable); }
    void downloadedAndFiledWithoutAClick();
};

void TestMainTimerEndToEnd::downloadedAndFiledWithoutAClick()
{
    // Five readings of the internal channel: 20.0 to 22.0 degrees.
    const QList<quint16> words{200, 205, 210, 215, 220};
    QByteArray readings;
    for (quint16 word : words) {
        readings.append(char(word >> 8));
        readings.append(char(word & 0xFF));
    }
    ImageParams params;
    params.serial = "E2E-1";
    params.maxTrips = 100;
    params.writePointerBytes = quint32(readings.size());
    LoggerEmulator emulator(EmulatorScript());
    const QString image = emulator.WriteFile(QStringLiteral("image.bin"), NewLayoutImage(params));
    const QString samples = emulator.WriteFile(QStringLiteral("readings.bin"), readings);
    // A recording that started a day ago, one reading a minute.
    const int start = int(LinkHost::DateTimeToSeconds(QDateTime::currentDateTime().addDays(-1)));
    const QString port = emulator.Start({"--firmware", "306", "--image", image, "--readings", samples,
                                         "--start-seconds", QString::number(start), "--end-seconds",
                                         QString::number(start + 4 * 60)});
    QVERIFY(!port.isEmpty());
    qputenv(SerialPorts::kExtraPortsVariable, QFile::encodeName(port));

    ControllerFolder folder;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.dir.path());
    const QString data = folder.Path(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    folder.WriteFile(QStringLiteral("kVox.ini"),
                     "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH=" + data.toUtf8()
                         + "\r\nGENERAL_AUTO_DOWNLOAD_LOGGER=1\r\nGENERAL_AUTO_SAVE_LOGGER=1\r\n"
                           "GENERAL_AUTO_GENERATE_TXT_LOGGER=1\r\nGENERAL_AUTO_GENERATE_CSV_LOGGER=1\r\n"
                           "GENERAL_AUTO_GENERATE_PDF_LOGGER=0\r\n");
    ScriptedPrompts prompts;
    auto window = OpenWindowOnPort(folder, prompts, port);

    const QStringList expected{"E2E-1.csv", "E2E-1.txt", "E2E-1.wlg"};
    QTRY_COMPARE_WITH_TIMEOUT(QDir(data).entryList(QDir::Files, QDir::Name), expected, kWaitMs);
    QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.Texts().join('|')));
    QVERIFY(emulator.Commands().contains(QStringLiteral("0F")));

    // The data file holds the emulator's readings.
    FakeLinkHost host;
    CFileStore store(&host);
    auto record = std::make_unique<LoggerRecord>();
    QVERIFY(store.LoadDataFile(data + "/E2E-1.wlg", *record));
    for (int i = 0; i < words.size(); ++i)
        QCOMPARE(quint16(record->samples[size_t(i)]), words[i]);
    for (const QString &name : {QStringLiteral("E2E-1.txt"), QStringLiteral("E2E-1.csv")}) {
        const QByteArray text = folder.ReadFile(QStringLiteral("data/") + name);
        for (const char *value : {"20.0", "20.5", "21.0", "21.5", "22.0"})
            QVERIFY2(text.contains(value), qPrintable(name + ": " + QString::fromLatin1(text)));
    }
    {
        QMutexLocker lock(&window->App()->loggersLock);
        QVERIFY(window->App()->loggers.at(0).saved);
    }
    window.reset();
    QDir::setCurrent(previous);
}

QTEST_MAIN(TestMainTimerEndToEnd)
#include "tst_maintimerendtoend.moc"
