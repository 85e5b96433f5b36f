#include "mainwindow/autosteps.h"
#include "support/recordbuilder.h"

#include "files/appsettings.h"
#include "files/cfilestore.h"
#include "files/tablerowsource.h"
#include "link/loggerrecord.h"
#include "support/fakelinkhost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The steps a test switches on.
struct Switches {
    bool save = false;
    bool pdf = false;
    bool txt = false;
    bool csv = false;
};

// One reading row of the data table, for the exports.
TableRowList OneTableRow()
{
    TableRow row;
    row.time = QDateTime(QDate(2024, 3, 1), QTime(12, 0, 0));
    row.cells << QStringLiteral("24.5");
    row.colors << QColor(Qt::black);
    return TableRowList({row});
}

// The steps with the records, files and hooks around them; every step
// switched off, the data folder a fresh temporary one.
struct Steps {
    Steps()
    {
        settings.autoDownload = false;
        settings.autoSave = false;
        settings.defaultPath = dir.path();
    }

    // The steps' boxes go through the file commands' warning hook.
    FileCommands::Hooks FileHooks()
    {
        FileCommands::Hooks hooks;
        hooks.warn = [this](const QString &text) {
            warnings << text;
            if (duringBox)
                duringBox();
        };
        return hooks;
    }

    AutoSteps::Hooks StepHooks()
    {
        AutoSteps::Hooks hooks;
        hooks.startDownload = [this] { ++downloads; };
        hooks.startEmail = [this](int row) { emails << row; };
        // The report is painted by the window; here a stand-in file.
        hooks.writePdf = [](const QString &path, const LoggerRecord::Readings &) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4\n") > 0;
        };
        hooks.exportInput = [this] {
            FileCommands::ExportInput input;
            input.rows = &rows;
            input.titles = QStringList{QStringLiteral("#"), QStringLiteral("Elapsed"), QStringLiteral("Time"),
                                       QStringLiteral("Temp")};
            return input;
        };
        return hooks;
    }

    // A live logger whose views were just built from two readings.
    int AddShownRecord(const QString &serial)
    {
        // Two raw readings.
        constexpr std::array<qint16, 2> kReadings{0x00F5, 0x00F6};
        auto record = std::make_unique<LoggerRecord>();
        record->firmwareVersion = 282;
        record->serialNumber = serial;
        std::copy(kReadings.begin(), kReadings.end(), record->readings.samples.begin());
        record->readings.words = record->readings.viewWords = int(kReadings.size());
        RecordBuilder::Recorded(*record);
        record->ready = true;
        record->dataPresent = true;
        record->autoPhase = LoggerRecord::AutoPhase::ViewsBuilt;
        host.loggers.Append(*record);
        return host.loggers.Count() - 1;
    }

    QTemporaryDir dir;
    FakeLinkHost host;
    CFileStore store{&host};
    AppSettings settings;
    TableRowList rows = OneTableRow();
    QStringList warnings;
    // Run inside each box, as the timers run in its event loop.
    std::function<void()> duringBox;
    int downloads = 0;
    QList<int> emails;
    FileCommands files{host, store, settings, FileHooks()};
    AutoSteps steps{host, store, settings, files, StepHooks()};
};

} // namespace

Q_DECLARE_METATYPE(Switches)

class TestAutoSteps : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void steps_data();
    void steps();
    void downloadComesFirst();
    void boxesComeAfterTheRowIsUsed();

private:
    std::unique_ptr<Steps> m_fixture;
};

void TestAutoSteps::init()
{
    m_fixture = std::make_unique<Steps>();
    QVERIFY(m_fixture->dir.isValid());
}

void TestAutoSteps::cleanup()
{
    m_fixture.reset();
}

void TestAutoSteps::steps_data()
{
    QTest::addColumn<Switches>("switches");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<int>("writtenCount");
    QTest::addColumn<QStringList>("failed");

    QTest::newRow("everything off") << Switches{} << true << 0 << QStringList();
    QTest::newRow("save, TXT and CSV") << Switches{true, false, true, true} << true << 3 << QStringList();
    QTest::newRow("PDF") << Switches{false, true, false, false} << true << 1 << QStringList();
    QTest::newRow("folder cannot be written")
        << Switches{true, false, true, true} << false << 0
        << QStringList{QStringLiteral("data file"), QStringLiteral("TXT"), QStringLiteral("CSV")};
}

void TestAutoSteps::steps()
{
    QFETCH(Switches, switches);
    QFETCH(bool, folderWritable);
    QFETCH(int, writtenCount);
    QFETCH(QStringList, failed);
    Steps &f = *m_fixture;

    f.settings.autoSave = switches.save;
    f.settings.autoPdf = switches.pdf;
    f.settings.autoTxt = switches.txt;
    f.settings.autoCsv = switches.csv;
    if (!folderWritable) {
        // A plain file where the data folder should be.
        f.settings.defaultPath = f.dir.filePath(QStringLiteral("not-a-folder"));
        QFile file(f.settings.defaultPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const int row = f.AddShownRecord(QStringLiteral("A1234567"));

    const AutoSteps::Result result = f.steps.Run(row, {true, true}, false);

    QCOMPARE(result.downloadStarted, false);
    QCOMPARE(result.emailStarted, false);
    QCOMPARE(result.failed, failed);
    QCOMPARE(result.written.size(), writtenCount);
    for (const QString &path : result.written) {
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(f.dir.path()).absoluteFilePath());
    }
    if (folderWritable)
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files).size(), writtenCount);
    const LoggerRecord &record = f.host.loggers.Lock()->at(row);
    QCOMPARE(record.saved, switches.save && failed.isEmpty());
    if (record.saved)
        QCOMPARE(record.filePath, result.written.first());
    if (switches.pdf)
        QCOMPARE(record.pdfPath, result.written.first());
    // The steps that wrote nothing are named once, together.
    if (failed.isEmpty()) {
        QVERIFY(f.warnings.isEmpty());
    } else {
        QCOMPARE(f.warnings.size(), 1);
        QVERIFY(f.warnings.first().startsWith(QLatin1String("Warning!")));
        QVERIFY2(f.warnings.first().endsWith(QStringLiteral("Not written for logger A1234567: %1.")
                                                 .arg(failed.join(QLatin1String(", ")))),
                 qPrintable(f.warnings.first()));
    }

    // The steps run once for the readings shown.
    const AutoSteps::Result again = f.steps.Run(row, {true, true}, false);
    QVERIFY(again.written.isEmpty());
    QVERIFY(again.failed.isEmpty());
    QCOMPARE(f.warnings.size(), failed.isEmpty() ? 0 : 1);
}

void TestAutoSteps::downloadComesFirst()
{
    Steps &f = *m_fixture;
    f.settings.autoDownload = true;
    f.settings.autoSave = true;
    f.settings.smtpServerAuto = 1;
    const int row = f.AddShownRecord(QStringLiteral("B7654321"));
    (*f.host.loggers.Lock())[row].autoPhase = LoggerRecord::AutoPhase::Idle;

    // Without a right to download or program, nothing starts.
    QVERIFY(!f.steps.Run(row, {false, false}, false).downloadStarted);
    QCOMPARE(f.downloads, 0);

    const AutoSteps::Result download = f.steps.Run(row, {true, false}, false);
    QVERIFY(download.downloadStarted);
    QVERIFY(download.written.isEmpty());
    QCOMPARE(f.downloads, 1);

    // Once the views show the downloaded readings, the file steps and the
    // e-mail follow.
    (*f.host.loggers.Lock())[row].autoPhase = LoggerRecord::AutoPhase::ViewsBuilt;
    (*f.host.loggers.Lock())[row].dataPresent = true;
    const AutoSteps::Result steps = f.steps.Run(row, {true, false}, false);
    QVERIFY(!steps.downloadStarted);
    QCOMPARE(steps.written.size(), 1);
    QVERIFY(steps.emailStarted);
    QCOMPARE(f.emails, QList<int>{row});
    QCOMPARE(f.downloads, 1);
}

void TestAutoSteps::boxesComeAfterTheRowIsUsed()
{
    Steps &f = *m_fixture;
    f.settings.autoSave = true;
    f.settings.smtpServerAuto = 1;
    // The save fails, so a box is shown.
    f.settings.defaultPath = f.dir.filePath(QStringLiteral("missing/folder"));
    f.AddShownRecord(QStringLiteral("A1111111"));
    const int row = f.AddShownRecord(QStringLiteral("B2222222"));
    QStringList emailed;
    AutoSteps::Hooks hooks = f.StepHooks();
    hooks.startEmail = [&f, &emailed](int emailRow) {
        const auto locked = f.host.loggers.Lock();
        emailed << (locked.RecordAtRow(emailRow) ? locked.RecordAtRow(emailRow)->serialNumber : QString());
    };
    AutoSteps steps{f.host, f.store, f.settings, f.files, std::move(hooks)};
    // The logger in front is unplugged while the box is open.
    f.duringBox = [&f] {
        f.duringBox = nullptr;
        f.host.loggers.Lock()->removeAt(0);
    };

    const AutoSteps::Result result = steps.Run(row, {true, false}, false);

    QCOMPARE(result.failed, QStringList{QStringLiteral("data file")});
    QCOMPARE(f.warnings.size(), 1);
    QCOMPARE(emailed, QStringList{QStringLiteral("B2222222")});
}

QTEST_GUILESS_MAIN(TestAutoSteps)
#include "tst_autosteps.moc"
