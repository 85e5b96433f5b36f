#include "link/cmsd.h"

#include "support/fakelinkhost.h"

#include <QtTest>

#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

// The USB logger watcher against a temporary folder that stands in for the
// logger's drive (VENTRAPLUS_EXTRA_VOLUMES).
namespace {

// The built-in table, spelled out byte by byte.
const QByteArray kTable = QByteArray::fromHex(
    "0050FFD8E10702F802ED02E202D702CB"
    "02BF02B302A7029B028F028202760269"
    "025D025002430237022A021D02110204"
    "01F801EB01DF01D301C701BB01AF01A3"
    "0198018D01820177016C01610157014D"
    "0143013901300127011E0115010C0104"
    "00FC00F400EC00E500DE00D700D000C9"
    "00C300BC030102F902F102E902E102D9"
    "02D102C902C102B802B002A7029F0296"
    "028E0285027C0273026A026202590250"
    "0247023E0235022C0223021B02120209"
    "020001F801EF01E701DE01D601CD01C5"
    "01BD01B501AD01A5019D0195018E0186"
    "017F0177017001690162015B0154014D"
    "0146014001390133012C01260120011A"
    "0114010F01090103FFFFFFFFFFFFFFFF");

constexpr const char *kCommandFile = "CMD.TXT";
constexpr const char *kDataFile = "LOG.WLG";

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QDateTime Local(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

QDateTime Utc(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// The files of a folder that were opened (Linux inotify), to see what a turn
// of the watcher reads.
class OpenedFiles {
public:
    explicit OpenedFiles(const QString &folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenedFiles()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenedFiles(const OpenedFiles &) = delete;
    OpenedFiles &operator=(const OpenedFiles &) = delete;

    bool IsValid() const { return m_fd >= 0; }
    // The names opened since the last call; the folder itself has none.
    QStringList Take()
    {
        QStringList names;
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        while ((length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0)
                    names << QFile::decodeName(event->name);
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return names;
    }

private:
    int m_fd = -1;
};

} // namespace

class TestCMsd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void findsDriveAndReportsDataFile_data();
    void findsDriveAndReportsDataFile();
    void readDataFileSize_data();
    void readDataFileSize();
    void nothingWithoutLoginOrRights_data();
    void nothingWithoutLoginOrRights();
    void driveGoneAfterCommandFileRemoved();
    void clockLine_data();
    void clockLine();
    void programmedFile();
    void refusedFiles_data();
    void refusedFiles();
    void refusedDriveTriedOncePerPlugging_data();
    void refusedDriveTriedOncePerPlugging();
    void refusedDriveReadAgainWhenItChanges_data();
    void refusedDriveReadAgainWhenItChanges();
    void byteOrder_data();
    void byteOrder();
    void stopsPromptly();

private:
    QString DrivePath(const QString &name) const { return QDir(m_drive->path()).filePath(name); }
    // A drive holding the command file and the given data files.
    void MakeDrive(const QStringList &dataFiles);
    LoggerRecord RecordOf(const QString &dataFile) const;

    std::unique_ptr<QTemporaryDir> m_drive;
    std::unique_ptr<QTemporaryDir> m_outside;
    std::unique_ptr<FakeLinkHost> m_host;
    std::unique_ptr<CMsd> m_msd;
};

void TestCMsd::init()
{
    m_drive = std::make_unique<QTemporaryDir>();
    m_outside = std::make_unique<QTemporaryDir>();
    QVERIFY(m_drive->isValid() && m_outside->isValid());
    qputenv("VENTRAPLUS_EXTRA_VOLUMES",
            QByteArray("Other=") + QFile::encodeName(m_outside->path()) + ":TalloUSB="
                + QFile::encodeName(m_drive->path()));
    m_host = std::make_unique<FakeLinkHost>();
    m_msd = std::make_unique<CMsd>(m_host.get());
}

void TestCMsd::cleanup()
{
    m_msd.reset();
    m_host.reset();
    qunsetenv("VENTRAPLUS_EXTRA_VOLUMES");
}

void TestCMsd::MakeDrive(const QStringList &dataFiles)
{
    QVERIFY(WriteFile(DrivePath(kCommandFile), QByteArray()));
    for (const QString &name : dataFiles)
        QVERIFY(WriteFile(DrivePath(name), QByteArray(600, 'x')));
}

LoggerRecord TestCMsd::RecordOf(const QString &dataFile) const
{
    LoggerRecord record;
    record.usbFilePath = DrivePath(dataFile);
    record.rawImageFile = true;
    return record;
}

void TestCMsd::findsDriveAndReportsDataFile_data()
{
    QTest::addColumn<QStringList>("dataFiles");
    QTest::addColumn<QString>("expectedName");

    QTest::newRow("one data file") << QStringList{kDataFile} << kDataFile;
    QTest::newRow("first of two by name") << QStringList{"B.WLG", "A.WLG"} << "A.WLG";
    // A FAT drive may be mounted with lower-case short names.
    QTest::newRow("lower-case name") << QStringList{"log.wlg"} << "log.wlg";
    QTest::newRow("other files ignored") << QStringList{"NOTES.TXT", kDataFile} << kDataFile;
    // Another system's hidden companion files are not the logger's.
    QTest::newRow("hidden file ignored") << QStringList{"._LOG.WLG", kDataFile} << kDataFile;
}

void TestCMsd::findsDriveAndReportsDataFile()
{
    QFETCH(QStringList, dataFiles);
    QFETCH(QString, expectedName);
    MakeDrive(dataFiles);

    m_msd->Turn();

    QCOMPARE(m_msd->state.load(), int(CMsd::kFound));
    QCOMPARE(m_msd->UsbFileName(), expectedName);
    QCOMPARE(m_msd->UsbFilePath(), DrivePath(expectedName));
    QCOMPARE(m_msd->DriveRoot(), QDir(m_drive->path()).absolutePath());
    QCOMPARE(m_msd->ReadDataFile(m_msd->UsbFilePath()), std::optional<QByteArray>(QByteArray(600, 'x')));

    // Found stays found until the controller moves the state on.
    m_msd->Turn();
    QCOMPARE(m_msd->state.load(), int(CMsd::kFound));
}

void TestCMsd::readDataFileSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");

    QTest::newRow("empty") << qint64(0) << true;
    QTest::newRow("programmed") << qint64(CMsd::kProgramFileBytes) << true;
    QTest::newRow("full memory") << qint64(512 + 2 * 131072) << true;
    QTest::newRow("longer than any memory") << qint64(512 + 2 * 131072 + 1) << false;
}

void TestCMsd::readDataFileSize()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    MakeDrive({});
    QVERIFY(WriteFile(DrivePath(kDataFile), QByteArray(int(size), char(0x5A))));
    QVERIFY(m_msd->FindLoggerDrive());

    const std::optional<QByteArray> bytes = m_msd->ReadDataFile(DrivePath(kDataFile));

    QCOMPARE(bool(bytes), read);
    if (bytes)
        QCOMPARE(*bytes, QByteArray(int(size), char(0x5A)));
}

void TestCMsd::nothingWithoutLoginOrRights_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("canDownload");
    QTest::addColumn<bool>("canConfigure");
    QTest::addColumn<bool>("found");

    QTest::newRow("logged out") << false << true << true << false;
    QTest::newRow("no rights") << true << false << false << false;
    QTest::newRow("download only") << true << true << false << true;
    QTest::newRow("configure only") << true << false << true << true;
}

void TestCMsd::nothingWithoutLoginOrRights()
{
    QFETCH(bool, loggedIn);
    QFETCH(bool, canDownload);
    QFETCH(bool, canConfigure);
    QFETCH(bool, found);
    MakeDrive({kDataFile});
    m_host->loggedIn = loggedIn;
    m_host->canDownload = canDownload;
    m_host->canConfigure = canConfigure;

    m_msd->Turn();

    QCOMPARE(m_msd->state.load(), found ? int(CMsd::kFound) : int(CMsd::kIdle));
    QCOMPARE(m_msd->UsbFilePath().isEmpty(), !found);

    // The same drive is found at the first turn after a login with rights.
    m_host->loggedIn = m_host->canDownload = true;
    m_msd->Turn();
    QCOMPARE(m_msd->state.load(), int(CMsd::kFound));
}

void TestCMsd::driveGoneAfterCommandFileRemoved()
{
    MakeDrive({kDataFile});
    m_msd->Turn();
    QCOMPARE(m_msd->state.load(), int(CMsd::kFound));
    m_msd->state = CMsd::kAttached; // as the controller does after attaching

    m_msd->Turn();
    QCOMPARE(m_msd->state.load(), int(CMsd::kAttached));

    QVERIFY(QFile::remove(DrivePath(kCommandFile)));
    m_msd->Turn();
    QCOMPARE(m_msd->state.load(), int(CMsd::kGone));
    QVERIFY(m_msd->UsbFilePath().isEmpty());

    // The controller takes the report; the unplugged drive is not found
    // again until its command file is back.
    m_msd->state = CMsd::kIdle;
    m_msd->Turn();
    QCOMPARE(m_msd->state.load(), int(CMsd::kIdle));
    MakeDrive({});
    m_msd->Turn();
    QCOMPARE(m_msd->state.load(), int(CMsd::kFound));
    QCOMPARE(m_msd->UsbFilePath(), DrivePath(kDataFile));
}

void TestCMsd::clockLine_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("zoneIndex");
    QTest::addColumn<float>("zoneHours");
    QTest::addColumn<int>("daylight");
    QTest::addColumn<QByteArray>("line");

    const QByteArray sunday = ".310E0509071F0C11\r\n"; // 2017-12-31 14:05:09
    QTest::newRow("local time") << Local(2017, 12, 31, 14, 5, 9) << 0 << 0.0f << 0 << sunday;
    QTest::newRow("zone +2") << Utc(2017, 12, 31, 12, 5, 9) << 7 << 2.0f << 0 << sunday;
    QTest::newRow("zone +1 with daylight saving") << Utc(2017, 12, 31, 12, 5, 9) << 5 << 1.0f << 1
                                                  << sunday;
    QTest::newRow("zone -5.5 from the next day")
        << Utc(2017, 12, 31, 19, 35, 9) << 3 << -5.5f << 0 << sunday;
    QTest::newRow("zone +10 from the same morning")
        << Utc(2017, 12, 31, 4, 5, 9) << 12 << 10.0f << 0 << sunday;
    // Monday 2025-03-03 09:00:00: day of week 1, year 25 = 0x19.
    QTest::newRow("monday") << Local(2025, 3, 3, 9, 0, 0) << 0 << 0.0f << 0
                            << QByteArray(".3109000001030319\r\n");
}

void TestCMsd::clockLine()
{
    QFETCH(QDateTime, now);
    QFETCH(int, zoneIndex);
    QFETCH(float, zoneHours);
    QFETCH(int, daylight);
    QFETCH(QByteArray, line);
    MakeDrive({kDataFile});
    // A longer earlier command must not leave a tail behind.
    QVERIFY(WriteFile(DrivePath(kCommandFile), QByteArray(64, 'z')));
    m_host->clock = [now] { return now; };
    LinkSettings settings;
    settings.timeZoneIndex = zoneIndex;
    settings.timeZone = zoneHours;
    settings.timeZoneDaylight = daylight;
    m_host->SetLinkSettings(settings);
    QVERIFY(m_msd->FindLoggerDrive());

    QVERIFY(m_msd->WriteClockCommand(RecordOf(kDataFile)));

    QCOMPARE(ReadAll(DrivePath(kCommandFile)), line);
}

void TestCMsd::programmedFile()
{
    MakeDrive({});
    // The logger's file is longer than a programmed one; the rest goes.
    QVERIFY(WriteFile(DrivePath(kDataFile), QByteArray(40000, char(0x11))));
    m_host->clock = [] { return Local(2017, 12, 31, 14, 5, 9); };
    QVERIFY(m_msd->FindLoggerDrive());

    LoggerRecord record = RecordOf(kDataFile);
    auto &image = record.imageToProgram;
    image[1] = 2;                                            // device type
    LinkHost::PutBigEndian(image.data(), 4, 0x11223344, 32); // start-at
    LinkHost::PutBigEndian(image.data(), 14, 600, 16);       // interval
    LinkHost::PutBigEndian(image.data(), 198, 0xAABBCCDD, 32); // packed start
    image[37] = 0xFE;                                        // zone hours, one byte
    image[64] = 'S';
    image[65] = 'N';
    image[255] = 0x42;
    image[256] = 0x99; // past the USB configuration: not written
    const auto before = record.imageToProgram;

    QVERIFY(m_msd->ProgramLogger(record));

    QByteArray expectedConfig(CMsd::kConfigBytes, '\0');
    expectedConfig[1] = 0x02;
    expectedConfig.replace(4, 4, QByteArray::fromHex("44332211"));
    expectedConfig.replace(14, 2, QByteArray::fromHex("5802"));
    expectedConfig.replace(198, 4, QByteArray::fromHex("AABBCCDD"));
    expectedConfig[37] = char(0xFE);
    expectedConfig[64] = 'S';
    expectedConfig[65] = 'N';
    expectedConfig[255] = 0x42;

    const QByteArray written = ReadAll(DrivePath(kDataFile));
    QCOMPARE(written.size(), 16896);
    QCOMPARE(written.left(256).toHex(), expectedConfig.toHex());
    QCOMPARE(written.mid(256, 256).toHex(), kTable.toHex());
    QCOMPARE(written.mid(512), QByteArray(16384, char(0xFF)));
    QCOMPARE(m_msd->ProgramImage(), written);
    QVERIFY(record.imageToProgram == before);
    QCOMPARE(ReadAll(DrivePath(kCommandFile)), QByteArray(".310E0509071F0C11\r\n"));
}

namespace {
enum class Setup {
    CommandFileLinkOutside,
    CommandFileLinkInside,
    DataFileLinkOutside,
    DataFileOutsideRoot,
    DataFileMissing,
    DriveNotFound,
    DataFileFolder, // replaced by a folder of its name
};
}
Q_DECLARE_METATYPE(Setup)

void TestCMsd::refusedFiles_data()
{
    QTest::addColumn<Setup>("setup");

    QTest::newRow("command file links outside") << Setup::CommandFileLinkOutside;
    QTest::newRow("command file links inside") << Setup::CommandFileLinkInside;
    QTest::newRow("data file links outside") << Setup::DataFileLinkOutside;
    QTest::newRow("data file outside the drive") << Setup::DataFileOutsideRoot;
    QTest::newRow("data file missing") << Setup::DataFileMissing;
    QTest::newRow("data file a folder") << Setup::DataFileFolder;
    QTest::newRow("drive not found") << Setup::DriveNotFound;
}

void TestCMsd::refusedFiles()
{
    QFETCH(Setup, setup);
    const QByteArray victimBytes("keep me");
    const QString victim = QDir(m_outside->path()).filePath("victim");
    QVERIFY(WriteFile(victim, victimBytes));
    const QString spare = DrivePath("SPARE.TXT");
    QVERIFY(WriteFile(spare, victimBytes));
    QVERIFY(WriteFile(DrivePath(kDataFile), QByteArray(600, 'x')));
    QVERIFY(WriteFile(DrivePath(kCommandFile), QByteArray()));
    LoggerRecord record = RecordOf(kDataFile);
    const bool commandFileLinked =
        setup == Setup::CommandFileLinkOutside || setup == Setup::CommandFileLinkInside;

    switch (setup) {
    case Setup::CommandFileLinkOutside:
    case Setup::CommandFileLinkInside:
        QVERIFY(QFile::remove(DrivePath(kCommandFile)));
        QVERIFY(QFile::link(setup == Setup::CommandFileLinkOutside ? victim : spare,
                            DrivePath(kCommandFile)));
        break;
    case Setup::DataFileLinkOutside:
        QVERIFY(QFile::remove(DrivePath(kDataFile)));
        QVERIFY(QFile::link(victim, DrivePath(kDataFile)));
        break;
    case Setup::DataFileOutsideRoot:
        record.usbFilePath = victim;
        break;
    case Setup::DataFileMissing:
        QVERIFY(QFile::remove(DrivePath(kDataFile)));
        break;
    case Setup::DataFileFolder:
        QVERIFY(QFile::remove(DrivePath(kDataFile)));
        QVERIFY(QDir(m_drive->path()).mkdir(kDataFile));
        break;
    case Setup::DriveNotFound:
        qunsetenv("VENTRAPLUS_EXTRA_VOLUMES");
        break;
    }
    m_msd->FindLoggerDrive();

    if (commandFileLinked) {
        QVERIFY(!m_msd->CommandFileExists(record.usbFilePath));
        QVERIFY(!m_msd->WriteClockCommand(record));
        // Attached, a refused command file counts as the drive gone.
        m_msd->state = CMsd::kAttached;
        m_msd->Turn();
        QCOMPARE(m_msd->state.load(), int(CMsd::kGone));
    }
    if (setup == Setup::DataFileLinkOutside || setup == Setup::DataFileOutsideRoot)
        QVERIFY(!m_msd->ReadDataFile(record.usbFilePath));
    QVERIFY(!m_msd->ProgramLogger(record));
    QCOMPARE(ReadAll(victim), victimBytes);
    QCOMPARE(ReadAll(spare), victimBytes);
    // The logger's data file is rewritten, never made up.
    if (setup == Setup::DataFileMissing)
        QVERIFY(!QFileInfo::exists(DrivePath(kDataFile)));
    // Only the linked data file was refused; the clock line beside it went
    // out.
    if (setup == Setup::DataFileLinkOutside)
        QVERIFY(ReadAll(DrivePath(kCommandFile)).startsWith(".31"));
}

void TestCMsd::refusedDriveTriedOncePerPlugging_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("emptyDataFile"); // left in the missing one's place
    QTest::addColumn<QString>("reason");
    QTest::newRow("command file links inside") << Setup::CommandFileLinkInside << false << "CMD.TXT";
    QTest::newRow("data file links outside") << Setup::DataFileLinkOutside << false << "data file";
    QTest::newRow("data file missing") << Setup::DataFileMissing << false << "data file";
    QTest::newRow("data file empty") << Setup::DataFileMissing << true << "data file LOG.WLG is empty";
    // Named as on a fresh plugging, not the command file beside it.
    QTest::newRow("data file became a folder") << Setup::DataFileFolder << false << "no data file *.WLG";
}

void TestCMsd::refusedDriveTriedOncePerPlugging()
{
    QFETCH(Setup, setup);
    QFETCH(bool, emptyDataFile);
    QFETCH(QString, reason);
    const QString victim = QDir(m_outside->path()).filePath("victim");
    QVERIFY(WriteFile(victim, QByteArray(600, 'v')));
    MakeDrive({kDataFile});
    switch (setup) {
    case Setup::CommandFileLinkInside:
        QVERIFY(QFile::remove(DrivePath(kCommandFile)));
        QVERIFY(WriteFile(DrivePath("SPARE.TXT"), QByteArray()));
        QVERIFY(QFile::link(DrivePath("SPARE.TXT"), DrivePath(kCommandFile)));
        break;
    case Setup::DataFileLinkOutside:
        QVERIFY(QFile::remove(DrivePath(kDataFile)));
        QVERIFY(QFile::link(victim, DrivePath(kDataFile)));
        break;
    case Setup::DataFileFolder:
        // While attached: the link drops the logger.
        m_msd->Turn();
        m_msd->state = CMsd::kAttached; // as the controller does after attaching
        QVERIFY(QFile::remove(DrivePath(kDataFile)));
        QVERIFY(QDir(m_drive->path()).mkdir(kDataFile));
        m_msd->Turn();
        QCOMPARE(m_msd->state.load(), int(CMsd::kGone));
        m_msd->state = CMsd::kIdle; // the controller takes the report
        break;
    default:
        QVERIFY(QFile::remove(DrivePath(kDataFile)));
        if (emptyDataFile)
            QVERIFY(WriteFile(DrivePath(kDataFile), QByteArray()));
        break;
    }

    // Never reported found, so never attached and dropped in turn; the user
    // hears why once, and the files are not read again while they stay as
    // they are.
    OpenedFiles opened(m_drive->path());
    QVERIFY(opened.IsValid());
    for (int turn = 0; turn < 4; ++turn) {
        m_msd->Turn();
        QCOMPARE(m_msd->state.load(), int(CMsd::kIdle));
        QVERIFY(m_msd->UsbFilePath().isEmpty());
        const QStringList names = opened.Take();
        if (turn > 0)
            QVERIFY2(!names.contains(kCommandFile) && !names.contains(kDataFile), qPrintable(names.join('|')));
    }
    const QStringList errors = m_host->TakeNotices();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QLatin1String("Warning!")) && errors.first().contains(reason),
             qPrintable(errors.first()));

    // Unplugged and plugged in again mended: found.
    const QByteArray volumes = qgetenv("VENTRAPLUS_EXTRA_VOLUMES");
    qunsetenv("VENTRAPLUS_EXTRA_VOLUMES");
    m_msd->Turn();
    qputenv("VENTRAPLUS_EXTRA_VOLUMES", volumes);
    QFile::remove(DrivePath(kCommandFile));
    QFile::remove(DrivePath(kDataFile));
    QDir(m_drive->path()).rmdir(kDataFile);
    MakeDrive({kDataFile});
    m_msd->Turn();
    QCOMPARE(m_msd->state.load(), int(CMsd::kFound));
    QVERIFY(m_host->TakeNotices().isEmpty());
}

void TestCMsd::refusedDriveReadAgainWhenItChanges_data()
{
    QTest::addColumn<QString>("changed");
    QTest::addColumn<bool>("found");
    // Still refused: read again, not named again.
    QTest::newRow("command file written") << QString(kCommandFile) << false;
    QTest::newRow("data file written") << QString(kDataFile) << true;
}

void TestCMsd::refusedDriveReadAgainWhenItChanges()
{
    QFETCH(QString, changed);
    QFETCH(bool, found);
    MakeDrive({});
    QVERIFY(WriteFile(DrivePath(kDataFile), QByteArray()));
    OpenedFiles opened(m_drive->path());
    QVERIFY(opened.IsValid());
    m_msd->Turn();
    m_msd->Turn();
    QCOMPARE(m_msd->state.load(), int(CMsd::kIdle));
    QCOMPARE(m_host->TakeNotices().size(), 1);
    opened.Take();

    // The logger writes its file while the drive stays plugged in.
    QVERIFY(WriteFile(DrivePath(changed), changed == QLatin1String(kDataFile) ? QByteArray(600, 'x') : "x"));
    opened.Take();
    m_msd->Turn();
    QVERIFY(opened.Take().contains(kCommandFile));
    QCOMPARE(m_msd->state.load(), int(found ? CMsd::kFound : CMsd::kIdle));
    QVERIFY(m_host->TakeNotices().isEmpty());
}

void TestCMsd::byteOrder_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("swappedToHost");
    QTest::addColumn<bool>("swappedToDevice");

    QTest::newRow("firmware digits") << 2 << 2 << true << true;
    QTest::newRow("start-at") << 4 << 4 << true << true;
    QTest::newRow("interval") << 14 << 2 << true << true;
    QTest::newRow("write pointer") << 32 << 2 << true << true;
    QTest::newRow("range and zone bytes") << 34 << 4 << false << false;
    QTest::newRow("stop after readings") << 38 << 2 << true << true;
    QTest::newRow("daylight word") << 40 << 4 << true << true;
    QTest::newRow("status word") << 44 << 4 << true << true;
    QTest::newRow("max trips") << 56 << 2 << true << true;
    QTest::newRow("end time") << 60 << 4 << true << true;
    QTest::newRow("serial text") << 64 << 16 << false << false;
    QTest::newRow("packed start") << 198 << 4 << true << false;
    QTest::newRow("packed end") << 202 << 4 << true << false;
    QTest::newRow("user") << 206 << 18 << false << false;
}

void TestCMsd::byteOrder()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(bool, swappedToHost);
    QFETCH(bool, swappedToDevice);
    std::array<quint8, kConfigImageBytes> original{};
    for (int i = 0; i < kConfigImageBytes; ++i)
        original[i] = quint8(i * 7 + 1);
    const auto field = [offset, width](const std::array<quint8, kConfigImageBytes> &bytes) {
        return QByteArray(reinterpret_cast<const char *>(bytes.data()) + offset, width);
    };
    QByteArray reversed = field(original);
    std::reverse(reversed.begin(), reversed.end());

    auto host = original;
    CMsd::ConfigToHostOrder(host.data());
    QCOMPARE(field(host).toHex(), swappedToHost ? reversed.toHex() : field(original).toHex());
    auto device = original;
    CMsd::ConfigToDeviceOrder(device.data());
    QCOMPARE(field(device).toHex(), swappedToDevice ? reversed.toHex() : field(original).toHex());
    // Nothing past the 256-byte configuration moves.
    QVERIFY(std::equal(host.begin() + 256, host.end(), original.begin() + 256));
    QVERIFY(std::equal(device.begin() + 256, device.end(), original.begin() + 256));
}

void TestCMsd::stopsPromptly()
{
    MakeDrive({kDataFile});
    // Turns an hour apart: a stop that waited for the pause would never
    // arrive within the test.
    constexpr int kHourMs = 3600 * 1000;
    constexpr int kGenerousMs = 30000;
    m_msd->SetTurnInterval(kHourMs);
    m_msd->start();
    QTRY_COMPARE_WITH_TIMEOUT(m_msd->state.load(), int(CMsd::kFound), kGenerousMs);
    m_msd->RequestStop();
    QVERIFY(m_msd->wait(kGenerousMs));

    // The destructor stops a running watcher by itself.
    auto other = std::make_unique<CMsd>(m_host.get());
    other->SetTurnInterval(kHourMs);
    other->start();
    QTRY_COMPARE_WITH_TIMEOUT(other->state.load(), int(CMsd::kFound), kGenerousMs);
    QThread *thread = other.get();
    QVERIFY(thread->isRunning());
    other.reset();
}

QTEST_GUILESS_MAIN(TestCMsd)
#include "tst_cmsd.moc"
