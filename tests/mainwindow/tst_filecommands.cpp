#include "mainwindow/filecommands.h"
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

#include <memory>

namespace {

struct Recorder {
    QStringList warnings;
    QStringList audits;
    QStringList notices;
    QList<int> noticeSeconds;
    QStringList pdfWrites;
    QStringList pictureWrites;
    bool pdfSucceeds = true;
};

// A data file of a logger with two readings, as the program writes it.
QByteArray DataFileBytes(const QString &serial)
{
    auto record = std::make_unique<LoggerRecord>();
    record->firmwareVersion = 282;
    record->serialNumber = serial;
    record->readings.samples[0] = 0x00F5;
    record->readings.samples[1] = 0x00F6;
    record->readings.words = 2;
    RecordBuilder::Recorded(*record);
    return *CFileStore::EncodeDataFile(record->readings);
}

// The smallest ".lcf" file the import takes: identity texts, a count word
// of 40 (four readings) and one group of packed readings after the marker.
QByteArray LcfBytes()
{
    QByteArray bytes(600, '\0');
    bytes.replace(280, 3, "LCF");
    bytes[468] = char(40);
    bytes.replace(500, 4, QByteArray::fromHex("520FC966"));
    bytes.replace(524, 5, QByteArray::fromHex("FFC0000000"));
    return bytes;
}

bool WriteFile(const QString &path, const QByteArray &bytes, bool makeFolder = true)
{
    if (makeFolder)
        QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The PDF report as the window writes it, noted.
bool WritePdfFor(Recorder &recorder, const QString &path)
{
    recorder.pdfWrites << path;
    return recorder.pdfSucceeds && WriteFile(path, "%PDF-1.4\n", false);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One row of the data table, for the exports.
FileCommands::ExportInput OneRowExport()
{
    FileCommands::ExportInput input;
    static const TableRowList rows = [] {
        TableRow row;
        row.time = QDateTime(QDate(2024, 3, 1), QTime(12, 0, 0));
        row.cells << QStringLiteral("24.5");
        row.colors << QColor(Qt::black);
        return TableRowList({row});
    }();
    input.rows = &rows;
    input.titles << QStringLiteral("#") << QStringLiteral("Elapsed") << QStringLiteral("Time")
                 << QStringLiteral("Temp");
    return input;
}

// Runs the test body with the working folder moved, and moves it back.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString &path) : m_old(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingFolder() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

} // namespace

class TestFileCommands : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openBatch_data();
    void openBatch();
    void openedFileIsSelectedBeforeTheNextIsRead();

    void saveAsTarget_data();
    void saveAsTarget();
    void savePath_data();
    void savePath();
    void saveWritesTheOpenedFileItself();
    void saveFailureIsReportedAndNotAudited();
    void trimTheFileCannotHoldIsTold();
    void saveAs_data();
    void saveAs();
    void saveAsBoxesWaitForTheRecord_data();
    void saveAsBoxesWaitForTheRecord();
    void saveAsFailureChangesNothing_data();
    void saveAsFailureChangesNothing();

    void generatePdfNames_data();
    void generatePdfNames();
    void generatePdfFailure();

    void attachmentNames_data();
    void attachmentNames();
    void attachmentsStayApartFromTheUsersFiles();

    void graphCommands_data();
    void graphCommands();

private:
    FileCommands::Hooks HooksFor(Recorder &recorder);
    // What Save As writes from: one row of the data table and the PDF
    // report, noted by the recorder.
    FileCommands::OutputSources SaveAsSources();
    int AddRecord(const QString &serial, int maxTrips = 1, int tripCount = 0);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeLinkHost> m_host;
    std::unique_ptr<CFileStore> m_store;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<FileCommands> m_commands;
};

FileCommands::Hooks TestFileCommands::HooksFor(Recorder &recorder)
{
    FileCommands::Hooks hooks;
    hooks.warn = [&recorder](const QString &text) { recorder.warnings << text; };
    hooks.audit = [&recorder](const QString &text) { recorder.audits << text; };
    hooks.notice = [&recorder](const QString &text, int seconds) {
        recorder.notices << text;
        recorder.noticeSeconds << seconds;
    };
    hooks.writePdf = [&recorder](int, const QString &path) { return WritePdfFor(recorder, path); };
    hooks.writeGraphPicture = [&recorder](const QString &path) {
        recorder.pictureWrites << path;
        return WriteFile(path, "JPEG", false);
    };
    return hooks;
}

FileCommands::OutputSources TestFileCommands::SaveAsSources()
{
    FileCommands::OutputSources sources;
    sources.exportInput = OneRowExport();
    sources.writePdf = [this](const QString &path) { return WritePdfFor(*m_recorder, path); };
    return sources;
}

void TestFileCommands::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_host = std::make_unique<FakeLinkHost>();
    m_store = std::make_unique<CFileStore>(m_host.get());
    m_settings = std::make_unique<AppSettings>();
    m_recorder = std::make_unique<Recorder>();
    m_commands = std::make_unique<FileCommands>(*m_host, *m_store, *m_settings, HooksFor(*m_recorder));
}

void TestFileCommands::cleanup()
{
    m_commands.reset();
    m_store.reset();
    m_host.reset();
    m_dir.reset();
}

int TestFileCommands::AddRecord(const QString &serial, int maxTrips, int tripCount)
{
    auto record = std::make_unique<LoggerRecord>();
    record->firmwareVersion = 282;
    record->serialNumber = serial;
    record->maxTrips = maxTrips;
    record->tripCount = tripCount;
    record->readings.samples[0] = 0x00F5;
    record->readings.words = 1;
    RecordBuilder::Recorded(*record);
    m_host->loggers.Append(*record);
    return m_host->loggers.Count() - 1;
}

// Files of the batch, relative to the test folder; the fixture folder holds
// good.wlg, second.zlq, UPPER.WLG, bad.wlg (one byte changed after the sum
// was made), other/good.wlg (same name, another file), notes.txt,
// foreign.LCF and link.wlg (a symbolic link to good.wlg).
void TestFileCommands::openBatch_data()
{
    QTest::addColumn<QStringList>("batch");
    QTest::addColumn<QStringList>("rowsAfter");    // file names of the list, in order
    QTest::addColumn<QList<bool>>("appended");     // per opened file
    QTest::addColumn<bool>("corrupted");
    QTest::addColumn<int>("loadedAudits");

    QTest::newRow("second of three corrupted opens the first only")
        << QStringList{"good.wlg", "bad.wlg", "second.zlq"} << QStringList{"good.wlg"}
        << QList<bool>{true} << true << 1;
    QTest::newRow("corrupted first opens nothing")
        << QStringList{"bad.wlg", "good.wlg"} << QStringList{} << QList<bool>{} << true << 0;
    QTest::newRow("upper-case extension opens")
        << QStringList{"UPPER.WLG"} << QStringList{"UPPER.WLG"} << QList<bool>{true} << false << 1;
    QTest::newRow("same file twice adds one row")
        << QStringList{"good.wlg", "good.wlg"} << QStringList{"good.wlg"}
        << QList<bool>{true, false} << false << 1;
    QTest::newRow("same file by another spelling adds one row")
        << QStringList{"good.wlg", "other/../good.wlg"} << QStringList{"good.wlg"}
        << QList<bool>{true, false} << false << 1;
    QTest::newRow("same file through a link adds one row")
        << QStringList{"good.wlg", "link.wlg"} << QStringList{"good.wlg"}
        << QList<bool>{true, false} << false << 1;
    QTest::newRow("same name in another folder is another file")
        << QStringList{"good.wlg", "other/good.wlg"} << QStringList{"good.wlg", "good.wlg"}
        << QList<bool>{true, true} << false << 2;
    QTest::newRow("unknown, missing and empty names passed over")
        << QStringList{"notes.txt", "missing.wlg", "", "second.zlq"} << QStringList{"second.zlq"}
        << QList<bool>{true} << false << 1;
    QTest::newRow("lcf imported without audit")
        << QStringList{"foreign.LCF", "good.wlg"} << QStringList{"foreign.LCF", "good.wlg"}
        << QList<bool>{true, true} << false << 1;
}

void TestFileCommands::openBatch()
{
    QFETCH(QStringList, batch);
    QFETCH(QStringList, rowsAfter);
    QFETCH(QList<bool>, appended);
    QFETCH(bool, corrupted);
    QFETCH(int, loadedAudits);

    const QString dir = m_dir->path() + "/";
    QVERIFY(WriteFile(dir + "good.wlg", DataFileBytes("S1")));
    QVERIFY(WriteFile(dir + "second.zlq", DataFileBytes("S2")));
    QVERIFY(WriteFile(dir + "UPPER.WLG", DataFileBytes("S3")));
    QVERIFY(WriteFile(dir + "other/good.wlg", DataFileBytes("S4")));
    QByteArray bad = DataFileBytes("S5");
    bad[10] = char(bad[10] ^ 0x01);
    QVERIFY(WriteFile(dir + "bad.wlg", bad));
    QVERIFY(WriteFile(dir + "notes.txt", "text"));
    QVERIFY(WriteFile(dir + "foreign.LCF", LcfBytes()));
    QVERIFY(QFile::link(dir + "good.wlg", dir + "link.wlg"));

    QStringList paths;
    for (const QString &name : batch)
        paths << (name.isEmpty() ? QString() : dir + name);
    const QVector<FileCommands::OpenedFile> opened = m_commands->OpenFiles(paths);

    QStringList names;
    for (const LoggerRecord &record : *m_host->loggers.Lock()) {
        names << record.filePath;
        QVERIFY(record.dataPresent);
        QVERIFY(QFileInfo(record.sourcePath).isAbsolute());
    }
    QCOMPARE(names, rowsAfter);
    QCOMPARE(opened.size(), appended.size());
    for (int i = 0; i < opened.size(); ++i) {
        QCOMPARE(opened.at(i).appended, appended.at(i));
        QVERIFY(opened.at(i).row >= 0 && opened.at(i).row < m_host->loggers.Count());
    }
    QCOMPARE(m_recorder->warnings,
             corrupted ? QStringList{"Warning!\n\nUnable to open this WLG file.\nFile corrupted."}
                       : QStringList{});
    QCOMPARE(m_recorder->audits.size(), loadedAudits);
    for (const QString &audit : m_recorder->audits)
        QVERIFY(audit.startsWith("Loaded file: " + dir));
}

void TestFileCommands::openedFileIsSelectedBeforeTheNextIsRead()
{
    const QString dir = m_dir->path() + "/";
    QVERIFY(WriteFile(dir + "a.wlg", DataFileBytes("A")));
    QVERIFY(WriteFile(dir + "b.wlg", DataFileBytes("B")));
    QStringList events;
    m_commands->hooks().fileOpened = [&](const FileCommands::OpenedFile &file) {
        events << QString("opened %1 row %2 of %3")
                      .arg(QFileInfo(file.path).fileName())
                      .arg(file.row)
                      .arg(m_host->loggers.Count());
    };
    m_commands->hooks().audit = [&](const QString &text) { events << text; };
    m_commands->OpenFiles({dir + "a.wlg", dir + "b.wlg", dir + "a.wlg"});
    QCOMPARE(events, (QStringList{"Loaded file: " + dir + "a.wlg", "opened a.wlg row 0 of 1",
                                  "Loaded file: " + dir + "b.wlg", "opened b.wlg row 1 of 2",
                                  "opened a.wlg row 0 of 2"}));
    QVERIFY(m_host->programTimesRequest.load());
}

void TestFileCommands::saveAsTarget_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("severalRows");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("path");   // empty: nothing is written
    QTest::addColumn<int>("format");

    using F = FileCommands::SaveFormat;
    QTest::newRow("cancelled") << "" << false << "" << "" << 0;
    QTest::newRow("no extension gets .wlg") << "/d/trip" << false << "" << "/d/trip.wlg" << int(F::DataFile);
    QTest::newRow("data file") << "/d/trip.wlg" << false << "" << "/d/trip.wlg" << int(F::DataFile);
    QTest::newRow("upper-case data file") << "/d/trip.WLG" << false << "" << "/d/trip.WLG" << int(F::DataFile);
    QTest::newRow("old data file") << "/d/trip.zlq" << false << "" << "/d/trip.zlq" << int(F::DataFile);
    QTest::newRow("txt") << "/d/trip.txt" << false << "" << "/d/trip.txt" << int(F::Txt);
    QTest::newRow("upper-case csv") << "/d/trip.CSV" << false << "" << "/d/trip.CSV" << int(F::Csv);
    QTest::newRow("pdf") << "/d/trip.Pdf" << false << "" << "/d/trip.Pdf" << int(F::Pdf);
    QTest::newRow("extension inside the name only") << "/d/trip.csv.bak" << false << ""
                                                    << "/d/trip.csv.bak.wlg" << int(F::DataFile);
    QTest::newRow("dotted folder, plain name") << "/d.csv/trip" << false << "" << "/d.csv/trip.wlg"
                                               << int(F::DataFile);
    QTest::newRow("several rows csv") << "/d/all.csv" << true << "txt (*.txt)" << "/d/all.csv" << int(F::Csv);
    QTest::newRow("several rows txt") << "/d/all.TXT" << true << "" << "/d/all.TXT" << int(F::Txt);
    QTest::newRow("several rows, no extension, txt filter")
        << "/d/all" << true << "txt (*.txt)" << "/d/all.txt" << int(F::Txt);
    QTest::newRow("several rows, no extension, csv filter")
        << "/d/all" << true << "csv (*.csv)" << "/d/all.csv" << int(F::Csv);
    QTest::newRow("several rows never a data file")
        << "/d/all.wlg" << true << "" << "/d/all.wlg.txt" << int(F::Txt);
    QTest::newRow("several rows never a pdf")
        << "/d/all.pdf" << true << "csv (*.csv)" << "/d/all.pdf.csv" << int(F::Csv);
}

void TestFileCommands::saveAsTarget()
{
    QFETCH(QString, typed);
    QFETCH(bool, severalRows);
    QFETCH(QString, filter);
    QFETCH(QString, path);
    QFETCH(int, format);
    const auto target = FileCommands::SaveAsTargetFor(typed, severalRows, filter);
    QCOMPARE(bool(target), !path.isEmpty());
    if (target) {
        QCOMPARE(target->path, path);
        QCOMPARE(int(target->format), format);
    }
}

void TestFileCommands::savePath_data()
{
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QString>("sourcePath");
    QTest::addColumn<QString>("savePath");

    QTest::newRow("nothing yet: Save As") << "" << "" << "";
    QTest::newRow("opened file writes its own full path") << "trip.wlg" << "/data/in/trip.wlg"
                                                          << "/data/in/trip.wlg";
    QTest::newRow("saved as elsewhere") << "/data/out/new.wlg" << "/data/in/trip.wlg" << "/data/out/new.wlg";
    QTest::newRow("bare name of another file: Save As") << "other.wlg" << "/data/in/trip.wlg" << "";
    QTest::newRow("bare name without a source: Save As") << "trip.wlg" << "" << "";
    QTest::newRow("downloaded and saved automatically") << "/data/S1.wlg" << "" << "/data/S1.wlg";
    QTest::newRow("old data file written back") << "trip.ZLQ" << "/data/in/trip.ZLQ" << "/data/in/trip.ZLQ";
    QTest::newRow("imported lcf never written over: Save As") << "log.lcf" << "/data/in/log.lcf" << "";
    QTest::newRow("export name: Save As") << "/data/S1.csv" << "" << "";
}

void TestFileCommands::savePath()
{
    QFETCH(QString, filePath);
    QFETCH(QString, sourcePath);
    QFETCH(QString, savePath);
    auto record = std::make_unique<LoggerRecord>();
    record->filePath = filePath;
    record->sourcePath = sourcePath;
    QCOMPARE(FileCommands::SavePath(*record), savePath);
}

void TestFileCommands::saveWritesTheOpenedFileItself()
{
    const QString dir = m_dir->path() + "/";
    QVERIFY(QDir().mkpath(dir + "work"));
    QVERIFY(WriteFile(dir + "in/trip.wlg", DataFileBytes("S1")));
    m_commands->OpenFiles({dir + "in/trip.wlg"});
    QCOMPARE(m_host->loggers.Count(), 1);
    (*m_host->loggers.Lock())[0].readings.comment = QStringLiteral("changed");
    (*m_host->loggers.Lock())[0].saved = false;
    m_recorder->audits.clear();

    WorkingFolder working(dir + "work");
    QVERIFY(m_commands->Save(0));
    QVERIFY(!QFile::exists(dir + "work/trip.wlg"));
    const QByteArray written = ReadFile(dir + "in/trip.wlg");
    QVERIFY(CFileStore::ChecksumValid(written));
    QVERIFY(written != DataFileBytes("S1"));
    QVERIFY((*m_host->loggers.Lock())[0].saved);
    QCOMPARE(m_recorder->audits, QStringList{"Save file: " + dir + "in/trip.wlg"});
    QVERIFY(m_recorder->warnings.isEmpty());
}

void TestFileCommands::saveFailureIsReportedAndNotAudited()
{
    const int row = AddRecord("S1");
    const QString target = m_dir->path() + "/missing/S1.wlg";
    (*m_host->loggers.Lock())[row].filePath = target;
    QVERIFY(!m_commands->Save(row));
    QVERIFY(!(*m_host->loggers.Lock())[row].saved);
    QVERIFY(m_recorder->audits.isEmpty());
    QCOMPARE(m_recorder->warnings,
             QStringList{"Warning!\n\nThe destination is not available or doesn't exist.\n" + target});
    // No row: nothing at all.
    QVERIFY(!m_commands->Save(5));
    QCOMPARE(m_recorder->warnings.size(), 1);
}

void TestFileCommands::trimTheFileCannotHoldIsTold()
{
    const int row = AddRecord("S9");
    // One channel of 100,000 readings trimmed to 100..90,000.
    (*m_host->loggers.Lock())[row].readings.cursor1 = 100;
    (*m_host->loggers.Lock())[row].readings.cursor2 = 90000;
    (*m_host->loggers.Lock())[row].readings.viewStored = true;
    const QString target = m_dir->path() + "/S9.wlg";
    (*m_host->loggers.Lock())[row].filePath = target;
    QVERIFY(m_commands->Save(row));
    QVERIFY((*m_host->loggers.Lock())[row].saved);
    QCOMPARE(m_recorder->warnings,
             QStringList{"Warning!\n\nThe trim of logger S9 starts or ends past reading 32767, which a "
                         "data file cannot hold.\nThe file was saved with all readings, without the trim."});
    QCOMPARE(m_recorder->audits, QStringList{"Save file: " + target});
}

void TestFileCommands::saveAs_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("filePathAfter");
    QTest::addColumn<QStringList>("audits");
    QTest::addColumn<bool>("savedAfter");

    QTest::newRow("no extension: data file with .wlg")
        << "trip" << "trip.wlg" << "trip.wlg" << QStringList{"Save file: trip.wlg"} << true;
    QTest::newRow("csv: export, data name beside it")
        << "trip.csv" << "trip.csv" << "trip.wlg" << QStringList{"Save file: trip.csv"} << false;
    QTest::newRow("upper-case TXT")
        << "trip.TXT" << "trip.TXT" << "trip.wlg" << QStringList{"Save file: trip.TXT"} << false;
    QTest::newRow("pdf: report, notice, data name beside it")
        << "trip.pdf" << "trip.pdf" << "trip.wlg"
        << QStringList{"Create PDF: trip.pdf", "Save file: trip.pdf"} << false;
}

void TestFileCommands::saveAs()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, filePathAfter);
    QFETCH(QStringList, audits);
    QFETCH(bool, savedAfter);

    const QString dir = m_dir->path() + "/";
    const int row = AddRecord("S1");
    const auto target = FileCommands::SaveAsTargetFor(dir + typed, false);
    QVERIFY(target);
    QVERIFY(m_commands->SaveAs(row, *target, SaveAsSources()));

    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{written});
    QCOMPARE((*m_host->loggers.Lock())[row].filePath, dir + filePathAfter);
    QCOMPARE((*m_host->loggers.Lock())[row].saved, savedAfter);
    QStringList expectedAudits;
    for (const QString &audit : audits)
        expectedAudits << audit.section(": ", 0, 0) + ": " + dir + audit.section(": ", 1);
    QCOMPARE(m_recorder->audits, expectedAudits);
    QVERIFY(m_recorder->warnings.isEmpty());

    const QByteArray bytes = ReadFile(dir + written);
    if (written.endsWith(".wlg"))
        QVERIFY(CFileStore::ChecksumValid(bytes));
    if (written.endsWith(".csv"))
        QVERIFY(bytes.contains("24.5") && bytes.contains(','));
    if (written.endsWith(".TXT"))
        QVERIFY(bytes.contains("24.5") && bytes.contains('\t'));
    if (written.endsWith(".pdf")) {
        QCOMPARE(m_recorder->notices, QStringList{"PDF saved: " + dir + written});
        QCOMPARE(m_recorder->noticeSeconds, QList<int>{5});
        QCOMPARE((*m_host->loggers.Lock())[row].pdfPath, dir + written);
    } else {
        QVERIFY(m_recorder->notices.isEmpty());
    }
}

void TestFileCommands::saveAsBoxesWaitForTheRecord_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box"); // the box after the write
    QTest::newRow("trim the data file cannot keep") << "trip.wlg"
                                                    << "Warning!\n\nThe trim of logger S1 starts or ends past";
    QTest::newRow("PDF notice") << "trip.pdf" << "PDF saved: ";
}

void TestFileCommands::saveAsBoxesWaitForTheRecord()
{
    QFETCH(QString, typed);
    QFETCH(QString, box);
    // The record at row 1 is saved; a box after the write runs an event
    // loop in which the logger before it is dropped.
    AddRecord("S0");
    const int row = AddRecord("S1");
    AddRecord("S2");
    {
        const auto locked = m_host->loggers.Lock();
        LoggerRecord &record = (*locked)[row];
        record.readings.cursor1 = 100;
        record.readings.cursor2 = 90000;
        record.readings.viewStored = true;
    }
    FileCommands::Hooks hooks = HooksFor(*m_recorder);
    const auto dropFirst = [this] { m_host->loggers.Lock()->removeFirst(); };
    hooks.warn = [this, dropFirst](const QString &text) {
        m_recorder->warnings << text;
        dropFirst();
    };
    hooks.notice = [this, dropFirst](const QString &text, int) {
        m_recorder->notices << text;
        dropFirst();
    };
    m_commands = std::make_unique<FileCommands>(*m_host, *m_store, *m_settings, hooks);
    const QString dir = m_dir->path() + "/";
    const auto target = FileCommands::SaveAsTargetFor(dir + typed, false);
    QVERIFY(target);

    QVERIFY(m_commands->SaveAs(row, *target, SaveAsSources()));
    QStringList boxes = m_recorder->warnings + m_recorder->notices;
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(box), qPrintable(boxes.first()));
    const auto locked = m_host->loggers.Lock();
    QCOMPARE(locked->size(), 2);
    QCOMPARE(locked->at(0).serialNumber, QStringLiteral("S1"));
    QCOMPARE(locked->at(0).filePath, FileCommands::DataPathBeside(dir + typed));
    QVERIFY(locked->at(1).filePath.isEmpty());
}

void TestFileCommands::saveAsFailureChangesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("data file") << "trip.wlg";
    QTest::newRow("csv") << "trip.csv";
    QTest::newRow("pdf") << "trip.pdf";
}

void TestFileCommands::saveAsFailureChangesNothing()
{
    QFETCH(QString, typed);
    const int row = AddRecord("S1");
    (*m_host->loggers.Lock())[row].filePath = QStringLiteral("/before.wlg");
    const QString path = m_dir->path() + "/missing/" + typed;
    const auto target = FileCommands::SaveAsTargetFor(path, false);
    QVERIFY(target);
    QVERIFY(!m_commands->SaveAs(row, *target, SaveAsSources()));
    QCOMPARE((*m_host->loggers.Lock())[row].filePath, QStringLiteral("/before.wlg"));
    QVERIFY((*m_host->loggers.Lock())[row].pdfPath.isEmpty());
    QVERIFY(!(*m_host->loggers.Lock())[row].saved);
    QVERIFY(m_recorder->audits.isEmpty());
    QVERIFY(m_recorder->notices.isEmpty());
    QCOMPARE(m_recorder->warnings,
             QStringList{"Warning!\n\nThe destination is not available or doesn't exist.\n" + path});
}

void TestFileCommands::generatePdfNames_data()
{
    QTest::addColumn<QString>("given");        // relative to the test folder
    QTest::addColumn<bool>("defaultFolder");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<int>("maxTrips");
    QTest::addColumn<QString>("expected");     // empty: nothing written

    QTest::newRow("given path") << "mine.pdf" << true << QStringList{} << 1 << "mine.pdf";
    QTest::newRow("next free name") << "" << true << QStringList{} << 1 << "data/S1.pdf";
    QTest::newRow("taken plain name numbered") << "" << true << QStringList{"S1.pdf"} << 1
                                               << "data/S1_001.pdf";
    QTest::newRow("no trip limit: trip count") << "" << true << QStringList{} << 9999
                                               << "data/S1_0012.pdf";
    QTest::newRow("no default folder: nothing") << "" << false << QStringList{} << 1 << "";
}

void TestFileCommands::generatePdfNames()
{
    QFETCH(QString, given);
    QFETCH(bool, defaultFolder);
    QFETCH(QStringList, existing);
    QFETCH(int, maxTrips);
    QFETCH(QString, expected);

    const QString dir = m_dir->path() + "/";
    QVERIFY(QDir().mkpath(dir + "data"));
    for (const QString &name : existing)
        QVERIFY(WriteFile(dir + "data/" + name, "old"));
    if (defaultFolder)
        m_settings->defaultPath = dir + "data";
    const int row = AddRecord("S1", maxTrips, 12);

    const bool written = m_commands->GeneratePdf(row, given.isEmpty() ? QString() : dir + given);
    QCOMPARE(written, !expected.isEmpty());
    if (expected.isEmpty()) {
        QVERIFY(m_recorder->pdfWrites.isEmpty());
        QVERIFY(m_recorder->warnings.isEmpty());
        QVERIFY((*m_host->loggers.Lock())[row].pdfPath.isEmpty());
        return;
    }
    QCOMPARE(m_recorder->pdfWrites, QStringList{dir + expected});
    QCOMPARE((*m_host->loggers.Lock())[row].pdfPath, dir + expected);
    QCOMPARE(m_recorder->audits, QStringList{"Create PDF: " + dir + expected});
    QCOMPARE(m_recorder->notices, QStringList{"PDF saved: " + dir + expected});
}

void TestFileCommands::generatePdfFailure()
{
    const int row = AddRecord("S1");
    m_recorder->pdfSucceeds = false;
    const QString path = m_dir->path() + "/r.pdf";
    QVERIFY(!m_commands->GeneratePdf(row, path));
    QVERIFY(m_recorder->audits.isEmpty());
    QVERIFY(m_recorder->notices.isEmpty());
    QVERIFY((*m_host->loggers.Lock())[row].pdfPath.isEmpty());
    QCOMPARE(m_recorder->warnings,
             QStringList{"Warning!\n\nThe destination is not available or doesn't exist.\n" + path});
    // No current row: nothing.
    QVERIFY(!m_commands->GeneratePdf(-1, path));
    QCOMPARE(m_recorder->pdfWrites.size(), 1);
}

void TestFileCommands::attachmentNames_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("maxTrips");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");

    QTest::newRow("txt, no trip limit, trip 12") << "T100" << 9999 << "txt" << "T100_0012.txt" << true;
    QTest::newRow("txt, trip limit") << "T100" << 50 << "txt" << "T100.txt" << true;
    QTest::newRow("data file") << "T100" << 50 << "wlg" << "T100.wlg" << true;
    QTest::newRow("csv") << "T100" << 9999 << "csv" << "T100_0012.csv" << true;
    QTest::newRow("pdf") << "T100" << 50 << "pdf" << "T100.pdf" << true;
    QTest::newRow("graph picture") << "T100" << 50 << "jpg" << "T100.jpg" << true;
    QTest::newRow("unknown type writes nothing") << "T100" << 50 << "xls" << "T100.wlg" << false;
    QTest::newRow("type compared exactly") << "T100" << 50 << "TXT" << "T100.wlg" << false;
    QTest::newRow("serial with a folder in it") << "../x/T1" << 50 << "wlg" << "_._x_T1.wlg" << true;
}

void TestFileCommands::attachmentNames()
{
    QFETCH(QString, serial);
    QFETCH(int, maxTrips);
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(bool, written);

    const int row = AddRecord(serial, maxTrips, 12);
    const QString path = m_commands->MakeAttachment(row, type, OneRowExport());
    QCOMPARE(QFileInfo(path).fileName(), name);
    QVERIFY(path.startsWith(m_commands->AttachmentFolder() + "/"));
    QCOMPARE(QFile::exists(path), written);
    if (type == "wlg")
        QVERIFY(CFileStore::ChecksumValid(ReadFile(path)));
    // Attachments are no save of the record.
    QVERIFY(!(*m_host->loggers.Lock())[row].saved);
    QCOMPARE(m_recorder->pdfWrites.size(), type == "pdf" ? 1 : 0);
    QCOMPARE(m_recorder->pictureWrites.size(), type == "jpg" ? 1 : 0);

    QVERIFY(m_commands->MakeAttachment(row + 1, type, OneRowExport()).isEmpty());
}

void TestFileCommands::attachmentsStayApartFromTheUsersFiles()
{
    const QString dir = m_dir->path() + "/";
    QVERIFY(WriteFile(dir + "T100.wlg", "the user's own file"));
    const int row = AddRecord("T100");
    WorkingFolder working(dir);

    const QString first = m_commands->MakeAttachment(row, "wlg", OneRowExport());
    const QString second = m_commands->MakeAttachment(row, "wlg", OneRowExport());
    QVERIFY(first != second);
    QVERIFY(QFile::exists(first) && QFile::exists(second));
    QCOMPARE(ReadFile(dir + "T100.wlg"), QByteArray("the user's own file"));

    // The private folder is the owner's alone.
    const QFileInfo folder(m_commands->AttachmentFolder());
    QVERIFY(!folder.absoluteFilePath().startsWith(QDir(dir).absolutePath()));
    QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther
                                     | QFileDevice::ExeGroup | QFileDevice::ExeOther),
             QFileDevice::Permissions());

    // The mail removes its attachment by the returned name; the user's file
    // stays, and the folder goes with the commands.
    QVERIFY(QFile::remove(first));
    QCOMPARE(ReadFile(dir + "T100.wlg"), QByteArray("the user's own file"));
    const QString root = folder.absoluteFilePath();
    m_commands.reset();
    QVERIFY(!QFileInfo::exists(root));
    QVERIFY(QFile::exists(dir + "T100.wlg"));
}

void TestFileCommands::graphCommands_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("trimmed");       // viewStored before
    QTest::addColumn<bool>("zoomAfter");
    QTest::addColumn<bool>("trimAfter");
    QTest::addColumn<int>("cursor1After");
    QTest::addColumn<int>("cursor2After");
    QTest::addColumn<int>("countAfter");
    QTest::addColumn<bool>("trimmedAfter");

    // The record: one channel, 100 readings, cursors 10 and 20; a trimmed
    // one shows the 11 readings between them.
    using G = FileCommands::GraphCommand;
    QTest::newRow("trim") << int(G::Trim) << false << false << true << 10 << 20 << 100 << false;
    QTest::newRow("trim on a trimmed view") << int(G::Trim) << true << false << true << 10 << 20 << 11 << true;
    QTest::newRow("zoom drops unapplied cursors") << int(G::Zoom) << false << true << false << 0 << 0 << 100 << false;
    QTest::newRow("zoom keeps a trimmed view") << int(G::Zoom) << true << true << false << 10 << 20 << 11 << true;
    QTest::newRow("trim apply") << int(G::TrimApply) << false << true << false << 10 << 20 << 11 << true;
    QTest::newRow("trim apply again") << int(G::TrimApply) << true << true << false << 10 << 20 << 11 << true;
    QTest::newRow("trim reset") << int(G::TrimReset) << true << true << false << 0 << 0 << 100 << false;
    QTest::newRow("trim reset untrimmed") << int(G::TrimReset) << false << true << false << 0 << 0 << 100 << false;
}

void TestFileCommands::graphCommands()
{
    QFETCH(int, command);
    QFETCH(bool, trimmed);
    QFETCH(bool, zoomAfter);
    QFETCH(bool, trimAfter);
    QFETCH(int, cursor1After);
    QFETCH(int, cursor2After);
    QFETCH(int, countAfter);
    QFETCH(bool, trimmedAfter);

    const int row = AddRecord("S1");
    LoggerRecord &record = (*m_host->loggers.Lock())[row];
    record.readings.recorded.channelCount = 1;
    record.readings.intervalSeconds = 60;
    record.readings.words = record.readings.viewWords = 100;
    record.readings.startTime = record.readings.viewStart = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    record.readings.cursor1 = 10;
    record.readings.cursor2 = 20;
    LinkHost::ApplyTrimWindow(record.readings);
    if (!trimmed) {
        LinkHost::RestoreUntrimmedWindow(record.readings);
        record.readings.viewStored = false;
    }
    m_host->currentLogger = row;
    // The opposite mode is on before every command.
    m_settings->graphZoomMode = zoomAfter ? false : true;
    m_settings->graphTrimMode = !m_settings->graphZoomMode;
    m_host->window->m_rebuildViews = false;

    FileCommands::RunGraphCommand(FileCommands::GraphCommand(command), *m_host, *m_settings);

    QCOMPARE(m_settings->graphZoomMode, zoomAfter);
    QCOMPARE(m_settings->graphTrimMode, trimAfter);
    QCOMPARE(m_settings->graphZoomMode != m_settings->graphTrimMode, true);
    const LoggerRecord &after = (*m_host->loggers.Lock())[row];
    QCOMPARE(after.readings.cursor1, cursor1After);
    QCOMPARE(after.readings.cursor2, cursor2After);
    QCOMPARE(after.readings.viewWords, countAfter);
    QCOMPARE(after.readings.viewStored, trimmedAfter);
    QCOMPARE(after.readings.viewStart, QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(trimmedAfter ? 600 : 0));
    QVERIFY(m_host->window->m_rebuildViews.load());
}

QTEST_GUILESS_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
