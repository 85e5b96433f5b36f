// The readings a logger's record holds keep their own start, count and
// interval, end to end against the emulated logger: whatever happens
// between the download and a save or an export (the configuration read
// again by a double click or by a read queued behind the download, the
// saved file opened and saved again, an interval typed on the Logger tab
// for the next trip, a logger that keeps recording in the cradle), the data
// file holds the download trailer's start, count and readings, and the CSV
// export lists exactly those readings at their times. The files are read
// back here byte by byte, not by the program's own reader. And a view never
// shows readings under a row they do not belong to.

#include "tests/programming/programmingsession.h"

#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QDataStream>
#include <QDateTimeEdit>
#include <QTableView>
#include <QTableWidget>

#include <functional>

namespace {

using namespace programmingsession;

constexpr int kNewLayout = 282;
constexpr int kOldLayout = 279;
constexpr int kIntervalSeconds = 5;
// What the Logger tab is set to for the next trip.
constexpr int kTypedIntervalSeconds = 10;
// The logger's start, as its trailer and its image give it.
constexpr quint32 kStartSeconds = 600000000;
constexpr int kFirstWords = 24;
// A logger still recording takes this many words after each report of its
// configuration and each download.
constexpr int kRecordedWords = 4;
constexpr int kLastFirmwareOfShortCounts = 276;

enum class Action {
    // The row double-clicked: its configuration read again.
    ReadAgain,
    // A read of the configuration queued right behind the download.
    QueuedRead,
    // The saved data file opened, and it is that file which is saved and
    // exported.
    Reopen,
    // Another interval typed on the Logger tab.
    TypedInterval,
};

// The words the emulated logger sends, in time order: distinct values in
// tenths of a degree, none 0.
QByteArray Words(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const quint16 word = quint16(200 + i);
        bytes.append(char(word >> 8));
        bytes.append(char(word & 0xFF));
    }
    return bytes;
}

QByteArray LoggerImage(int firmware)
{
    ImageParams params;
    params.serial = "SN-OWN";
    params.intervalSeconds = kIntervalSeconds;
    params.writePointerBytes = quint32(2 * kFirstWords);
    QByteArray image = LayoutImage(params, firmware);
    // The logger's start: little-endian in the newer layout's head.
    if (firmware >= ConfigImage::kFirstNewLayoutFirmware)
        PutLittle(image, ConfigImage::New::kLoggerStart, kStartSeconds, 4);
    else
        PutBig(image, ConfigImage::Old::kLoggerStart, kStartSeconds, 4);
    return image;
}

// A data file as its layout defines it: the start, count and sample words.
struct DataFile {
    bool read = false;
    qint32 start = 0;
    qint32 count = 0;
    QList<qint16> words;
};

DataFile ReadDataFile(const QString &path)
{
    DataFile file;
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        return file;
    QDataStream in(&input);
    in.setByteOrder(QDataStream::BigEndian);
    quint16 version = 0;
    quint32 textBytes = 0;
    qint32 status = 0;
    quint16 imageBytes = 0;
    in >> version >> textBytes;
    if (textBytes != 0xFFFFFFFF)
        in.skipRawData(int(textBytes));
    in >> status >> imageBytes;
    in.skipRawData(imageBytes);
    in >> file.start;
    const bool shortCounts = version <= kLastFirmwareOfShortCounts;
    if (shortCounts) {
        quint16 count = 0;
        in >> count;
        file.count = count;
    } else {
        in >> file.count;
    }
    for (int i = 0; i < file.count && in.status() == QDataStream::Ok; ++i) {
        qint32 wide = 0;
        qint16 word = 0;
        if (shortCounts)
            in >> wide;
        else
            in >> word;
        file.words << (shortCounts ? qint16(wide) : word);
    }
    file.read = in.status() == QDataStream::Ok;
    return file;
}

// The rows of a CSV export after its title line, each split at its commas.
QList<QStringList> CsvRows(const QString &path)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    QList<QStringList> rows;
    const QList<QByteArray> lines = input.readAll().split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromLatin1(lines[i]).trimmed();
        if (!line.isEmpty())
            rows << line.split(QLatin1Char(','));
    }
    return rows;
}

struct Logger : Programming {
    // What the download's trailer gave.
    int trailerWords = 0;
    QList<qint16> sent;

    CMainApp &App() const { return *f.window->App(); }
    CComm &Link() const { return *f.links.at(size_t(row)); }
    LoggerRecord Record() const { return f.Record(row); }

    bool ViewsRebuilt()
    {
        f.window->m_rebuildViews = true;
        return Follow([this] { return !f.window->m_rebuildViews && LinksIdle(f); });
    }

    // Attached, chosen, and downloaded; with a read queued behind the
    // download when asked.
    bool Download(int firmwareVersion, bool keepsRecording, bool readBehind)
    {
        QStringList options{"--readings",      emulator.WriteFile(QStringLiteral("words.bin"), Words(kFirstWords)),
                            "--start-seconds", QString::number(kStartSeconds),
                            "--end-seconds",   QString::number(kStartSeconds + (kFirstWords - 1) * kIntervalSeconds)};
        if (keepsRecording)
            options << "--keep-recording"
                    << QStringLiteral("%1:%2").arg(kRecordedWords).arg(kRecordedWords * kIntervalSeconds);
        if (!Start(firmwareVersion, LoggerImage(firmwareVersion), options) || !PageSettled())
            return false;
        Link().QueueWokenCommand(CComm::kCmdDownload);
        if (readBehind) {
            Link().QueueWokenCommand(CComm::kCmdEnd);
        }
        if (!Follow([this] { return Record().dataPresent && LinksIdle(f) && !f.window->m_rebuildViews; }))
            return false;
        // The trailer counts every word the logger held when the download
        // was asked: the first ones, and those it took after each report of
        // its configuration before then.
        const QStringList log = Commands();
        const int download = log.indexOf(QStringLiteral("0F"));
        const int reports = keepsRecording ? log.mid(0, download).count(QStringLiteral("0C")) : 0;
        trailerWords = kFirstWords + kRecordedWords * reports;
        const QByteArray first = Words(kFirstWords);
        // A logger still recording takes its first words again each time.
        for (int i = 0; i < trailerWords; ++i) {
            const int at = 2 * (i < kFirstWords ? i : (i - kFirstWords) % kRecordedWords);
            sent << qint16(quint16(quint8(first[at]) << 8 | quint8(first[at + 1])));
        }
        return download >= 0 && Record().readings.words == trailerWords;
    }

    bool ReadAgain()
    {
        const auto reads = Record().configReads;
        auto *list = Widget<QTableWidget>("m_tableWidgetLogger");
        f.window->on_m_tableWidgetLogger_doubleClicked(list->model()->index(list->currentRow(), 0));
        return Follow([this, reads] { return Record().configReads > reads && LinksIdle(f); });
    }

    QString SaveAs(const QString &name)
    {
        const QString path = QDir(f.DataFolder()).filePath(name);
        f.prompts.saveAnswer = path;
        f.window->on_m_actionSaveAs_triggered();
        f.prompts.saveAnswer.clear();
        return path;
    }

    // The saved file opened and made the current row.
    bool Reopen()
    {
        const QString path = SaveAs(QStringLiteral("first.wlg"));
        f.window->OpenFiles({path});
        const int opened = FileRow(path);
        if (opened < 0)
            return false;
        f.Select(opened);
        return true;
    }
    int FileRow(const QString &path) const
    {
        const auto locked = App().loggers.Lock();
        for (int i = 0; i < locked->size(); ++i)
            if (locked->at(i).sourcePath == path)
                return i;
        return -1;
    }
};

} // namespace

Q_DECLARE_METATYPE(Action)

class TestOwnReadings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void savedAndExportedAsDownloaded_data();
    void savedAndExportedAsDownloaded();
    void viewsFollowTheList();
};

void TestOwnReadings::savedAndExportedAsDownloaded_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("keepsRecording");

    QTest::newRow("read again, newer layout") << kNewLayout << Action::ReadAgain << false;
    QTest::newRow("read again, older layout") << kOldLayout << Action::ReadAgain << false;
    QTest::newRow("read queued behind the download, newer layout") << kNewLayout << Action::QueuedRead << false;
    QTest::newRow("read queued behind the download, older layout") << kOldLayout << Action::QueuedRead << false;
    QTest::newRow("saved file opened and saved again, newer layout") << kNewLayout << Action::Reopen << false;
    QTest::newRow("interval typed on the page, newer layout") << kNewLayout << Action::TypedInterval << false;
    QTest::newRow("interval typed on the page, older layout") << kOldLayout << Action::TypedInterval << false;
    QTest::newRow("still recording, read again, newer layout") << kNewLayout << Action::ReadAgain << true;
    QTest::newRow("still recording, read again, older layout") << kOldLayout << Action::ReadAgain << true;
    QTest::newRow("still recording, saved file opened again, newer layout") << kNewLayout << Action::Reopen << true;
    QTest::newRow("still recording, saved file opened again, older layout") << kOldLayout << Action::Reopen << true;
}

void TestOwnReadings::savedAndExportedAsDownloaded()
{
    QFETCH(int, firmware);
    QFETCH(Action, action);
    QFETCH(bool, keepsRecording);

    Logger logger;
    QVERIFY(logger.Download(firmware, keepsRecording, action == Action::QueuedRead));
    switch (action) {
    case Action::ReadAgain:
        QVERIFY(logger.ReadAgain());
        break;
    case Action::QueuedRead:
        // The read behind the download has landed too.
        QVERIFY(logger.Follow([&logger] { return logger.Commands().count(QStringLiteral("0C")) >= 3; }));
        break;
    case Action::Reopen:
        QVERIFY(logger.Reopen());
        break;
    case Action::TypedInterval:
        logger.Widget<QDateTimeEdit>("m_dateTimeEditPrgInterval")->setTime(QTime(0, 0).addSecs(kTypedIntervalSeconds));
        QCOMPARE(logger.Record().intervalSeconds, kTypedIntervalSeconds);
        break;
    }
    // As a reselect does: the views built again from the record.
    QVERIFY(logger.ViewsRebuilt());

    const DataFile file = ReadDataFile(logger.SaveAs(QStringLiteral("check.wlg")));
    QVERIFY(file.read);
    QCOMPARE(file.start, qint32(kStartSeconds));
    QCOMPARE(file.count, logger.trailerWords);
    QCOMPARE(file.words, logger.sent);

    const QList<QStringList> rows = CsvRows(logger.SaveAs(QStringLiteral("check.csv")));
    QCOMPARE(rows.size(), logger.trailerWords);
    const auto moment = [](int reading) {
        const QDateTime at = LinkHost::SecondsToDateTime(qint32(kStartSeconds + reading * kIntervalSeconds));
        return at.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + at.toString(QStringLiteral("hh:mm:ss"));
    };
    for (int reading : {0, 1, logger.trailerWords - 1}) {
        const QStringList &row = rows.at(reading);
        QCOMPARE(row.value(2) + QLatin1Char(' ') + row.value(3), moment(reading));
        QCOMPARE(row.value(4).trimmed(), QString::number(SampleWord::Value(logger.sent.at(reading)), 'f', 1));
    }
}

void TestOwnReadings::viewsFollowTheList()
{
    timerfixture::TimerFixture f;
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
    const int downloaded = f.AddLogger([](LoggerRecord &record) { record.serialNumber = QStringLiteral("SN-A"); });
    f.AddLogger([](LoggerRecord &record) { record.serialNumber = QStringLiteral("SN-B"); });
    f.FinishDownload(downloaded);
    f.Select(downloaded);
    const auto shownRows = [&f] {
        const auto *view = f.window->findChild<QTableView *>(QStringLiteral("m_tableWidgetTable"));
        const QAbstractItemModel *table = view->model();
        return table ? table->rowCount() : 0;
    };
    QTRY_VERIFY_WITH_TIMEOUT((f.Tick(), !f.window->m_rebuildViews && shownRows() > 0), kWaitMs);

    // Its readings not saved, the logger is unplugged: its record leaves the
    // list, and the other logger's row, which holds none, is chosen.
    f.Unplug(f.Record(downloaded).portName);
    QCOMPARE(f.window->App()->loggers.Count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT((f.Tick(), !f.window->m_rebuildViews), kWaitMs);
    QCOMPARE(f.Record(0).serialNumber, QStringLiteral("SN-B"));
    QCOMPARE(shownRows(), 0);

    // A logger never downloaded, chosen after one whose readings are shown,
    // shows none until its configuration is read.
    const int other = f.AddLogger([](LoggerRecord &record) { record.serialNumber = QStringLiteral("SN-C"); });
    f.FinishDownload(other);
    f.Select(other);
    QTRY_VERIFY_WITH_TIMEOUT((f.Tick(), !f.window->m_rebuildViews && shownRows() > 0), kWaitMs);
    f.Select(0);
    f.Tick();
    QCOMPARE(shownRows(), 0);
}

QTEST_MAIN(TestOwnReadings)
#include "tst_ownreadings.moc"
