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
//
// The readings travel with the configuration they were recorded under:
// nothing typed on the Logger tab for the next trip, no programming and no
// read changes what an export, the data file, the summary, the report or
// the table says about them.

#include "tests/programming/programmingsession.h"

#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"
#include "support/testparts.h"

#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

#include "mainwindow/cstarttime.h"
#include "support/configurationfields.h"
#include "support/poppler.h"

#include <csignal>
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
    // Another interval typed on the Logger tab before Download is pressed.
    TypedBeforeDownload,
    // The start moved back one day by hand; the file saved, opened, and
    // saved again.
    StartMovedBack,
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

// The logger's configuration: its serial number, interval and first words.
ImageParams OwnLogger()
{
    ImageParams params;
    params.serial = "SN-OWN";
    params.intervalSeconds = kIntervalSeconds;
    params.writePointerBytes = quint32(2 * kFirstWords);
    return params;
}

QByteArray LoggerImage(int firmware, const ImageParams &params = OwnLogger())
{
    QByteArray image = LayoutImage(params, firmware);
    // The logger's start: little-endian in the newer layout's head.
    if (firmware >= ConfigImage::kFirstNewLayoutFirmware)
        PutLittle(image, ConfigImage::New::kLoggerStart, kStartSeconds, 4);
    else
        PutBig(image, ConfigImage::Old::kLoggerStart, kStartSeconds, 4);
    return image;
}

// Readings of a three-channel logger (internal, humidity, external), each
// channel's levels set so that some readings are in alarm, and the logger
// set to start and stop at set times and to stop by its button.
constexpr int kThreeChannelWords = 24;
constexpr quint32 kThreeChannelFlags = ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled | ConfigFlag::kExtEnabled
    | ConfigFlag::kCelsius | ConfigFlag::kProgrammed | ConfigFlag::kStartAtTime | ConfigFlag::kStopAtTime
    | ConfigFlag::kStopByButton | 0xF | ConfigFlag::kExtAlarms | ConfigFlag::kHumAlarms;

QByteArray ThreeChannelImage()
{
    ImageParams params;
    params.serial = "SN-OWN";
    params.intervalSeconds = kIntervalSeconds;
    params.writePointerBytes = quint32(2 * kThreeChannelWords);
    params.flags = kThreeChannelFlags;
    params.sensorPresence = SensorPresence::kDigital | SensorPresence::kExternal;
    QByteArray image = LayoutImage(params, kNewLayout);
    PutLittle(image, ConfigImage::New::kLoggerStart, kStartSeconds, 4);
    image[ConfigImage::New::kZoneHours] = 1;
    PutLittle(image, ConfigImage::New::kStartAt, kStartSeconds - 3600, 4);
    PutLittle(image, ConfigImage::New::kStopAt, kStartSeconds + 86400, 4);
    PutLittle(image, ConfigImage::New::kStartDelayMinutes, 90, 2);
    PutLittle(image, ConfigImage::New::kStopAfterReadings, 500, 4);
    // Levels HH, H, L, LL in hundredths, then the two delays; the readings
    // run from 20.0 up by 0.1 over the channels in turn.
    const auto channel = [&image](const ConfigImage::ChannelBlock &block, std::array<int, 4> levels, int delay) {
        for (int i = 0; i < 4; ++i)
            PutLittle(image, block.levels + 2 * i, quint32(quint16(qint16(levels[size_t(i)]))), 2);
        PutLittle(image, block.delays, quint32(delay), 2);
        PutLittle(image, block.delays + 2, quint32(delay), 2);
    };
    channel(ConfigImage::New::kInternal, {3000, 2100, 1000, 0}, 1);
    channel(ConfigImage::New::kHumidity, {9000, 2150, 1000, 500}, 2);
    channel(ConfigImage::New::kExternal, {4000, 2050, 500, 0}, 1);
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
    // The logger's memory (the single-channel one when empty), and its first
    // words.
    QByteArray image;
    int firstWords = kFirstWords;
    // What the user does on the page before pressing Download.
    std::function<void()> beforeDownload;
    // Options of the emulator besides those of the download.
    QStringList emulatorOptions;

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
        const int channels = image.isEmpty() ? 1 : 3;
        const int lastReading = firstWords / channels - 1;
        QStringList options{"--readings",      emulator.WriteFile(QStringLiteral("words.bin"), Words(firstWords)),
                            "--start-seconds", QString::number(kStartSeconds),
                            "--end-seconds",   QString::number(kStartSeconds + lastReading * kIntervalSeconds)};
        if (keepsRecording)
            options << "--keep-recording"
                    << QStringLiteral("%1:%2").arg(kRecordedWords).arg(kRecordedWords * kIntervalSeconds);
        if (!Start(firmwareVersion, image.isEmpty() ? LoggerImage(firmwareVersion) : image, options + emulatorOptions)
            || !PageSettled())
            return false;
        if (beforeDownload)
            beforeDownload();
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
        trailerWords = firstWords + kRecordedWords * reports;
        const QByteArray first = Words(firstWords);
        // A logger still recording takes its first words again each time.
        for (int i = 0; i < trailerWords; ++i) {
            const int at = 2 * (i < firstWords ? i : (i - firstWords) % kRecordedWords);
            sent << qint16(quint16(quint8(first[at]) << 8 | quint8(first[at + 1])));
        }
        return download >= 0 && Record().readings.words == trailerWords;
    }

    // The logger is taken out and the other one of the emulator
    // (--other-image) put in its place, with nothing said on the line.
    bool SwapNow() const
    {
        return ::kill(pid_t(emulator.ProcessId()), SIGUSR1) == 0
               && QTest::qWaitFor([this] { return Commands().contains(QStringLiteral("other logger")); }, kWaitMs);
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

    // Everything the window says about the readings shown.
    struct Said {
        QStringList csv, txt, report, summary, table;
        QByteArray dataFile;
    };
    Said Outputs(const QString &tag)
    {
        const auto lines = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'))
                                                  : QStringList();
        };
        Said said;
        said.csv = lines(SaveAs(tag + QStringLiteral(".csv")));
        said.txt = lines(SaveAs(tag + QStringLiteral(".txt")));
        QFile data(SaveAs(tag + QStringLiteral(".wlg")));
        if (data.open(QIODevice::ReadOnly))
            said.dataFile = data.readAll();
        // The report's own time of making stands beside today's date.
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        for (const QString &line : Poppler(QStringLiteral("pdftotext"),
                                           {QStringLiteral("-layout"), SaveAs(tag + QStringLiteral(".pdf")),
                                            QStringLiteral("-")})
                                       .split(QLatin1Char('\n')))
            if (!line.contains(today) && !line.simplified().isEmpty())
                said.report << line.simplified();
        const auto *summary = Widget<QTableWidget>("m_tableWidgetTableSummary");
        for (int r = 0; r < summary->rowCount(); ++r)
            for (int c = 0; c < summary->columnCount(); ++c)
                if (const QTableWidgetItem *item = summary->item(r, c))
                    said.summary << QStringLiteral("%1,%2: %3").arg(r).arg(c).arg(item->text());
        if (const QAbstractItemModel *table = Widget<QTableView>("m_tableWidgetTable")->model()) {
            const auto colour = [table](const QModelIndex &at, int role) {
                return table->data(at, role).value<QBrush>().color().name();
            };
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c) {
                    const QModelIndex at = table->index(r, c);
                    said.table << QStringLiteral("%1,%2: %3 %4 %5")
                                      .arg(r)
                                      .arg(c)
                                      .arg(table->data(at).toString(), colour(at, Qt::BackgroundRole),
                                           colour(at, Qt::ForegroundRole));
                }
        }
        return said;
    }

    // The three-channel logger downloaded, and its readings shown.
    bool DownloadThreeChannels()
    {
        image = ThreeChannelImage();
        firstWords = kThreeChannelWords;
        return Download(kNewLayout, false, false) && ViewsRebuilt();
    }

    // The readings downloaded a moment ago, programmed over: another
    // interval, the humidity channel off, a start after a delay rather than
    // at the recorded start time, which has passed.
    bool ProgramAnotherTrip()
    {
        Widget<QRadioButton>("m_radioButtonPrgStartWait")->click();
        Widget<QRadioButton>("m_radioButtonPrgStartAt")->click();
        Widget<QDateTimeEdit>("m_dateTimeEditPrgInterval")->setTime(QTime(0, 0).addSecs(kTypedIntervalSeconds));
        Widget<QCheckBox>("m_checkBoxLoggerAlarmSensorEnableIntHum")->click();
        f.window->on_m_actionProgram_triggered();
        if (!FollowToTheEnd() || f.window->m_programFailed)
            return false;
        const std::unique_ptr<LoggerRecord> programmed = EmulatorRecord();
        return programmed->intervalSeconds == kTypedIntervalSeconds && programmed->channelCount == 2;
    }
};

// Changes a widget of the Logger tab as a user would: a click on a box or a
// button, a value typed over an edit's and confirmed, a step of a time or a
// list. False when the widget takes no input or its value stayed.
bool ChangeAsUser(QWidget *widget)
{
    if (!widget || !widget->isEnabled())
        return false;
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        const bool was = button->isChecked();
        button->click();
        // A choice the page keeps is changed by making another one.
        if (qobject_cast<QRadioButton *>(button)) {
            for (QRadioButton *other : button->parentWidget()->findChildren<QRadioButton *>())
                if (button->isChecked() == was && other != button && other->isEnabled() && !other->isChecked())
                    other->click();
        }
        return button->isChecked() != was;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        if (edit->isReadOnly())
            return false;
        const QString was = edit->text();
        bool number = false;
        const double value = was.toDouble(&number);
        const int decimals = was.contains(QLatin1Char('.')) ? int(was.size() - was.indexOf(QLatin1Char('.')) - 1) : 0;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, number ? QString::number(value + 1, 'f', decimals) : QStringLiteral("1234"));
        QTest::keyClick(edit, Qt::Key_Return);
        return edit->text() != was;
    }
    if (auto *time = qobject_cast<QDateTimeEdit *>(widget)) {
        if (time->isReadOnly())
            return false;
        const QDateTime was = time->dateTime();
        time->setFocus();
        // A step up, or down where the edit stands at its latest.
        QTest::keyClick(time, Qt::Key_Up);
        if (time->dateTime() == was)
            QTest::keyClick(time, Qt::Key_Down);
        QTest::keyClick(time, Qt::Key_Return);
        return time->dateTime() != was;
    }
    if (auto *list = qobject_cast<QComboBox *>(widget)) {
        const int was = list->currentIndex();
        list->setFocus();
        QTest::keyClick(list, was + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
        return list->currentIndex() != was;
    }
    return false;
}

void CompareSaid(const Logger::Said &before, const Logger::Said &after)
{
    QVERIFY(before.csv.size() > kThreeChannelWords / 3 && before.table.size() > kThreeChannelWords);
    QVERIFY(!before.summary.isEmpty() && before.report.size() > 1 && !before.dataFile.isEmpty());
    QCOMPARE(after.csv, before.csv);
    QCOMPARE(after.txt, before.txt);
    QCOMPARE(after.dataFile.toHex(), before.dataFile.toHex());
    QCOMPARE(after.summary, before.summary);
    QCOMPARE(after.report, before.report);
    QCOMPARE(after.table, before.table);
}

// A foreign ".lcf" file: its serial number and description, four readings
// packed as 10-bit counts (a count word of ten times the readings at 468,
// the readings 20 bytes after the block marker).
QByteArray LcfFile()
{
    QByteArray file(540, '\0');
    file.replace(280, 6, "LCF-07");
    file.replace(296, 20, "Pharmacy fridge no 3");
    file[468] = char(40);
    file.replace(480, 4, QByteArray::fromHex("520fc966"));
    file.replace(504, 5, QByteArray::fromHex("ffc0100400"));
    return file;
}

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
    void init() { SkipRowsOfOtherParts(); }
    void savedAndExportedAsDownloaded_data();
    void savedAndExportedAsDownloaded();
    void viewsFollowTheList();
    void pageEditsLeaveTheRecording_data();
    void pageEditsLeaveTheRecording();
    void programmedOverKeepsTheRecording();
    void programmedInTrimModeShowsNoReadings();
    void lockedPagePressLeavesTheRecording_data();
    void lockedPagePressLeavesTheRecording();
    void reReadLeavesTheRecording_data();
    void reReadLeavesTheRecording();
    void reprogrammedElsewhereRecordsAsItNowIs_data();
    void reprogrammedElsewhereRecordsAsItNowIs();
    void olderLayoutOpensAsDownloaded();
    void savedAndOpenedSaysTheSame_data();
    void savedAndOpenedSaysTheSame();
    void usbStartMovedOpensMoved();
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
    QTest::newRow("interval typed before Download, newer layout") << kNewLayout << Action::TypedBeforeDownload << false;
    QTest::newRow("interval typed before Download, older layout") << kOldLayout << Action::TypedBeforeDownload << false;
    QTest::newRow("start moved back a day, opened again, newer layout") << kNewLayout << Action::StartMovedBack << false;
    QTest::newRow("start moved back a day, opened again, older layout") << kOldLayout << Action::StartMovedBack << false;
}

void TestOwnReadings::savedAndExportedAsDownloaded()
{
    QFETCH(int, firmware);
    QFETCH(Action, action);
    QFETCH(bool, keepsRecording);

    Logger logger;
    if (action == Action::TypedBeforeDownload) {
        logger.beforeDownload = [&logger] {
            logger.Widget<QDateTimeEdit>("m_dateTimeEditPrgInterval")->setTime(QTime(0, 0).addSecs(kTypedIntervalSeconds));
        };
    }
    QVERIFY(logger.Download(firmware, keepsRecording, action == Action::QueuedRead));
    quint32 start = kStartSeconds;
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
    case Action::TypedBeforeDownload:
        QCOMPARE(logger.Record().intervalSeconds, kTypedIntervalSeconds);
        break;
    case Action::StartMovedBack: {
        constexpr int kDaySeconds = 86400;
        start -= kDaySeconds;
        logger.f.prompts.onDialog = [](QDialog &dialog) {
            auto &edit = static_cast<CStartTime &>(dialog);
            edit.m_newStartTime = edit.m_startTime.addDays(-1);
            edit.m_applied = true;
            return int(QDialog::Accepted);
        };
        logger.f.window->on_m_actionChangeStartDateTime_triggered();
        QCOMPARE(logger.f.prompts.dialogs.size(), 1);
        QCOMPARE(logger.Record().readings.startSeconds, qint32(start));
        QVERIFY(logger.Reopen());
        break;
    }
    }
    // As a reselect does: the views built again from the record.
    QVERIFY(logger.ViewsRebuilt());

    const DataFile file = ReadDataFile(logger.SaveAs(QStringLiteral("check.wlg")));
    QVERIFY(file.read);
    QCOMPARE(file.start, qint32(start));
    QCOMPARE(file.count, logger.trailerWords);
    QCOMPARE(file.words, logger.sent);

    const QList<QStringList> rows = CsvRows(logger.SaveAs(QStringLiteral("check.csv")));
    QCOMPARE(rows.size(), logger.trailerWords);
    const auto moment = [start](int reading) {
        const QDateTime at = LinkHost::SecondsToDateTime(qint32(start + reading * kIntervalSeconds));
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

void TestOwnReadings::pageEditsLeaveTheRecording_data()
{
    QTest::addColumn<QString>("widget");
    // The choice the page takes the widget's input under, chosen first as a
    // user would. The logger starts at a set time: the start-wait choice
    // changes that choice (a click on the start-at choice keeps it).
    QTest::addColumn<QString>("mode");
    const QString none;
    for (const char *name :
         {"m_lineEditLoggerPassword", "m_lineEditLoggerDescription",
          "m_lineEditLoggerHighHigh", "m_checkBoxLoggerAlarmHighHigh", "m_checkBoxLoggerAlarmSensorEnableIntTemp",
          "m_lineEditLoggerHigh", "m_checkBoxLoggerAlarmHigh", "m_lineEditLoggerConsecutiveAlarmDelay",
          "m_lineEditLoggerLow", "m_checkBoxLoggerAlarmLow", "m_lineEditLoggerTotalAlarmDelay",
          "m_lineEditLoggerLowLow", "m_checkBoxLoggerAlarmLowLow",
          "m_lineEditLoggerHighHighHum", "m_checkBoxLoggerAlarmHighHighHum", "m_checkBoxLoggerAlarmSensorEnableIntHum",
          "m_lineEditLoggerHighHum", "m_checkBoxLoggerAlarmHighHum", "m_lineEditLoggerConsecutiveAlarmDelayHum",
          "m_lineEditLoggerLowHum", "m_checkBoxLoggerAlarmLowHum", "m_lineEditLoggerTotalAlarmDelayHum",
          "m_lineEditLoggerLowLowHum", "m_checkBoxLoggerAlarmLowLowHum",
          "m_lineEditLoggerHighHighExt", "m_checkBoxLoggerAlarmHighHighExt", "m_checkBoxLoggerAlarmSensorEnableExtTemp",
          "m_lineEditLoggerHighExt", "m_checkBoxLoggerAlarmHighExt", "m_lineEditLoggerConsecutiveAlarmDelayExt",
          "m_lineEditLoggerLowExt", "m_checkBoxLoggerAlarmLowExt", "m_lineEditLoggerTotalAlarmDelayExt",
          "m_lineEditLoggerLowLowExt", "m_checkBoxLoggerAlarmLowLowExt", "m_dateTimeEditPrgInterval",
          "m_dateTimeEditPrgStartAt", "m_radioButtonPrgStopAt", "m_dateTimeEditPrgStopAt",
          "m_radioButtonPrgStartWait", "m_radioButtonPrgStopReading", "m_checkBoxLoggerShowAlarm",
          "m_radioButtonPrgStopButonEnable", "m_radioButtonPrgStopContinue", "m_checkBoxLoggerShowTemp",
          "m_radioButtonPrgAutoRestartEnable"})
        QTest::newRow(name) << QString::fromLatin1(name) << none;
    QTest::newRow("m_dateTimeEditPrgStartWait") << "m_dateTimeEditPrgStartWait" << "m_radioButtonPrgStartWait";
    QTest::newRow("m_lineEditPrgStopReading") << "m_lineEditPrgStopReading" << "m_radioButtonPrgStopReading";
    QTest::newRow("m_comboBoxPrgDuration") << "m_comboBoxPrgDuration" << "m_radioButtonPrgStopReading";
}

void TestOwnReadings::pageEditsLeaveTheRecording()
{
    QFETCH(QString, widget);
    QFETCH(QString, mode);

    Logger logger;
    QVERIFY(logger.DownloadThreeChannels());
    const Logger::Said before = logger.Outputs(QStringLiteral("before"));

    if (!mode.isEmpty()) {
        auto *choice = logger.Widget<QRadioButton>(qPrintable(mode));
        QVERIFY(choice);
        if (!choice->isChecked())
            choice->click();
    }
    QVERIFY2(ChangeAsUser(logger.Widget<QWidget>(qPrintable(widget))), "the widget took no input");
    QVERIFY(logger.ViewsRebuilt());
    CompareSaid(before, logger.Outputs(QStringLiteral("after")));
}

void TestOwnReadings::programmedOverKeepsTheRecording()
{
    Logger logger;
    QVERIFY(logger.DownloadThreeChannels());
    const Logger::Said before = logger.Outputs(QStringLiteral("before"));
    const DataFile downloaded = ReadDataFile(logger.SaveAs(QStringLiteral("downloaded.wlg")));
    QVERIFY(downloaded.read);

    QVERIFY2(logger.ProgramAnotherTrip(), qPrintable(logger.f.prompts.Texts().join(QLatin1Char('|'))));
    // The programming cleared the logger; the downloaded readings are kept
    // with their start, count and the image they were recorded under.
    const QString saved = logger.SaveAs(QStringLiteral("programmed.wlg"));
    const DataFile file = ReadDataFile(saved);
    QVERIFY(file.read);
    QCOMPARE(file.start, downloaded.start);
    QCOMPARE(file.count, downloaded.count);
    QCOMPARE(file.words, downloaded.words);
    QFile savedFile(saved);
    QVERIFY(savedFile.open(QIODevice::ReadOnly));
    // Version, text, status and image lead the file alike.
    const int head = int(before.dataFile.size()) - 2 * kThreeChannelWords;
    QCOMPARE(savedFile.readAll().left(head).toHex(), before.dataFile.left(head).toHex());

    // Opened, the file shows what the download showed.
    logger.f.window->OpenFiles({saved});
    const int opened = logger.FileRow(saved);
    QVERIFY(opened >= 0);
    logger.f.Select(opened);
    QVERIFY(logger.ViewsRebuilt());
    const Logger::Said reopened = logger.Outputs(QStringLiteral("reopened"));
    QCOMPARE(reopened.csv, before.csv);
    QCOMPARE(reopened.txt, before.txt);
    QCOMPARE(reopened.table, before.table);
}

void TestOwnReadings::programmedInTrimModeShowsNoReadings()
{
    Logger logger;
    QVERIFY(logger.DownloadThreeChannels());
    // The graph's cursors placed and applied, and the trim mode on again.
    MainWindow &window = *logger.f.window;
    window.on_m_actionTrim_triggered();
    logger.App().loggers.Edit(logger.row, [](LoggerRecord &record) {
        record.readings.cursor1 = 2;
        record.readings.cursor2 = 5;
    });
    window.on_m_actionTrimApply_triggered();
    window.on_m_actionTrim_triggered();
    QVERIFY(logger.ViewsRebuilt());
    const auto shownRows = [&logger] {
        const QAbstractItemModel *table = logger.Widget<QTableView>("m_tableWidgetTable")->model();
        return table ? table->rowCount() : 0;
    };
    QCOMPARE(shownRows(), 4);

    QVERIFY2(logger.ProgramAnotherTrip(), qPrintable(logger.f.prompts.Texts().join(QLatin1Char('|'))));
    QVERIFY(logger.ViewsRebuilt());
    QCOMPARE(shownRows(), 0);
    QCOMPARE(logger.Record().readings.viewWords, 0);
    QCOMPARE(logger.Record().readings.words, kThreeChannelWords);
}

void TestOwnReadings::lockedPagePressLeavesTheRecording_data()
{
    QTest::addColumn<bool>("tripsUsedUp");
    QTest::newRow("question answered Cancel") << false;
    QTest::newRow("refused: the logger's trips used up") << true;
}

void TestOwnReadings::lockedPagePressLeavesTheRecording()
{
    QFETCH(bool, tripsUsedUp);
    Logger logger;
    logger.image = ThreeChannelImage();
    if (tripsUsedUp)
        PutLittle(logger.image, ConfigImage::New::kMaxTrips, ImageParams().tripCount, 2);
    logger.firstWords = kThreeChannelWords;
    QVERIFY(logger.Download(kNewLayout, false, false) && logger.ViewsRebuilt());
    const Logger::Said before = logger.Outputs(QStringLiteral("before"));
    QVERIFY(before.summary.join(QLatin1Char('|')).contains(QStringLiteral(": Cold room")));

    // Production: the page locked, the next logger's description typed, and
    // Program pressed, which programs nothing.
    MainWindow &window = *logger.f.window;
    window.m_pageLocked = true;
    logger.Widget<QLineEdit>("m_lineEditLoggerDescription")->setText(QStringLiteral("Truck 7 #12"));
    logger.f.prompts.messages.clear();
    logger.f.prompts.answers = {tripsUsedUp ? QMessageBox::Ok : QMessageBox::Cancel};
    window.on_m_actionProgram_triggered();
    QVERIFY(!logger.Received(QStringLiteral("04")));
    QCOMPARE(logger.f.prompts.messages.size(), tripsUsedUp ? 2 : 1);
    window.m_pageLocked = false;

    QVERIFY(logger.ViewsRebuilt());
    CompareSaid(before, logger.Outputs(QStringLiteral("after")));
}

void TestOwnReadings::reReadLeavesTheRecording_data()
{
    QTest::addColumn<int>("firmware");
    QTest::newRow("newer layout") << kNewLayout;
    QTest::newRow("older layout") << kOldLayout;
}

void TestOwnReadings::reReadLeavesTheRecording()
{
    QFETCH(int, firmware);
    // The logger's own lowest, highest and mean of its internal channel (in
    // hundredths) and its trip: other ones once it has gone on recording
    // and started another trip.
    const auto loggerAt = [firmware](std::array<int, 3> statistics, quint32 trip) {
        QByteArray image = LoggerImage(firmware);
        const bool newer = firmware >= ConfigImage::kFirstNewLayoutFirmware;
        const auto put = [&image, newer](int at, quint32 value) {
            if (newer)
                PutLittle(image, at, value, 2);
            else
                PutBig(image, at, value, 2);
        };
        const int at = newer ? ConfigImage::New::kInternal.statistics : ConfigImage::Old::kInternal.statistics;
        for (int i = 0; i < 3; ++i)
            put(at + 2 * i, quint32(statistics[size_t(i)]));
        put(newer ? ConfigImage::New::kTripCount : ConfigImage::Old::kTripCount, trip);
        return image;
    };
    Logger logger;
    logger.image = loggerAt({2000, 2300, 2150}, 5);
    logger.emulatorOptions << QStringLiteral("--other-image")
                           << logger.emulator.WriteFile(QStringLiteral("later.bin"), loggerAt({1800, 2600, 2390}, 6));
    QVERIFY(logger.Download(firmware, false, false) && logger.ViewsRebuilt());
    const Logger::Said before = logger.Outputs(QStringLiteral("before"));
    QVERIFY(before.summary.join(QLatin1Char('|')).contains(QStringLiteral(": 21.5")));
    // Save As proposes the name of the readings: the serial number and the
    // trip of a logger without trip limit.
    const QString proposed = logger.f.prompts.fileQuestions.last().directory;
    QVERIFY2(proposed.endsWith(QStringLiteral("/SN-OWN_0005.wlg")), qPrintable(proposed));

    // The same logger read again, its statistics and trip moved on.
    QVERIFY(logger.SwapNow());
    QVERIFY(logger.ReadAgain());
    QVERIFY(logger.Record().held.intLoggerStat > 23.8);
    QCOMPARE(logger.Record().held.tripCount, 6);
    QVERIFY(logger.ViewsRebuilt());
    CompareSaid(before, logger.Outputs(QStringLiteral("after")));
    QCOMPARE(logger.f.prompts.fileQuestions.last().directory, proposed);
}

void TestOwnReadings::reprogrammedElsewhereRecordsAsItNowIs_data()
{
    QTest::addColumn<int>("firmware");
    QTest::newRow("newer layout") << kNewLayout;
    QTest::newRow("older layout") << kOldLayout;
}

void TestOwnReadings::reprogrammedElsewhereRecordsAsItNowIs()
{
    QFETCH(int, firmware);
    // Read at its interval with one channel, then taken out, programmed
    // elsewhere (serial number kept) for twice the interval with the
    // humidity channel too, and put back holding readings of that program.
    constexpr int kNewInterval = 2 * kIntervalSeconds;
    ImageParams params = OwnLogger();
    params.intervalSeconds = kNewInterval;
    params.flags = ConfigFlag::kIntEnabled | ConfigFlag::kHumEnabled | ConfigFlag::kCelsius;
    params.sensorPresence = SensorPresence::kDigital;
    const QByteArray reprogrammed = LoggerImage(firmware, params);
    Logger logger;
    logger.emulatorOptions << QStringLiteral("--other-image")
                           << logger.emulator.WriteFile(QStringLiteral("elsewhere.bin"), reprogrammed)
                           << QStringLiteral("--other-readings")
                           << logger.emulator.WriteFile(QStringLiteral("elsewhere-words.bin"), Words(kFirstWords));
    // Nothing was said on the line while it was out: Download is pressed.
    logger.beforeDownload = [&logger] { QVERIFY(logger.SwapNow()); };
    QVERIFY(logger.Download(firmware, false, false));

    const LoggerRecord::Readings readings = logger.Record().readings;
    QCOMPARE(readings.intervalSeconds, kNewInterval);
    QCOMPARE(readings.recorded.channelCount, 2);
    const QList<QStringList> rows = CsvRows(logger.SaveAs(QStringLiteral("check.csv")));
    QCOMPARE(rows.size(), kFirstWords / 2);
    for (int reading : {0, 1, kFirstWords / 2 - 1}) {
        const QStringList &row = rows.at(reading);
        const QDateTime at = LinkHost::SecondsToDateTime(qint32(kStartSeconds + reading * kNewInterval));
        QCOMPARE(row.value(2) + QLatin1Char(' ') + row.value(3), at.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        for (int channel = 0; channel < 2; ++channel)
            QCOMPARE(row.value(4 + channel).trimmed(),
                     QString::number(SampleWord::Value(logger.sent.at(2 * reading + channel)), 'f', 1));
    }
}

void TestOwnReadings::olderLayoutOpensAsDownloaded()
{
    // What the two readers of the older layout took apart: delays of 0,
    // statistics the logger rounds, a serial number ended by erased bytes,
    // a description in two parts and a trip limit past 9999.
    QByteArray image = LoggerImage(kOldLayout);
    PutBig(image, ConfigImage::Old::kInternal.delays, 0, 4);
    PutBig(image, ConfigImage::Old::kInternal.statistics, 0x0915FB05, 4);
    PutBig(image, ConfigImage::Old::kInternal.statistics + 4, 0x0915, 2);
    image[ConfigImage::Old::kSerial + 6] = char(0xFF);
    image[ConfigImage::Old::kSerial + 7] = char(0xFF);
    PutText(image, ConfigImage::Old::kDescription, "Cold room and do");
    PutText(image, ConfigImage::Old::kDescription2, "ck 4");
    PutBig(image, ConfigImage::Old::kMaxTrips, 0xFFFF, 2);
    Logger logger;
    logger.image = image;
    QVERIFY(logger.Download(kOldLayout, false, false) && logger.ViewsRebuilt());
    const LoggerRecord downloaded = logger.Record();
    QCOMPARE(downloaded.readings.recorded.description, QStringLiteral("Cold room and dock 4"));
    const QStringList summary = logger.Outputs(QStringLiteral("downloaded")).summary;

    QVERIFY(logger.Reopen());
    QVERIFY(logger.ViewsRebuilt());
    const LoggerRecord opened = logger.f.Record(logger.FileRow(QDir(logger.f.DataFolder()).filePath("first.wlg")));
    QVERIFY(opened.fromFile);
    QCOMPARE(ConfigurationFields(opened.readings.recorded), ConfigurationFields(downloaded.readings.recorded));
    QCOMPARE(logger.Outputs(QStringLiteral("opened")).summary, summary);
}

void TestOwnReadings::savedAndOpenedSaysTheSame_data()
{
    QTest::addColumn<bool>("imported");
    QTest::newRow("a foreign file imported") << true;
    QTest::newRow("a download of three channels, its table filled") << false;
}

void TestOwnReadings::savedAndOpenedSaysTheSame()
{
    QFETCH(bool, imported);
    Logger logger;
    timerfixture::TimerFixture &f = logger.f;
    const auto shown = [&f] {
        f.window->m_rebuildViews = true;
        return QTest::qWaitFor([&f] { return f.Tick(), !f.window->m_rebuildViews; }, kWaitMs);
    };
    if (imported) {
        f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
        const QString path = QDir(f.DataFolder()).filePath(QStringLiteral("trip.lcf"));
        QFile lcf(path);
        QVERIFY(lcf.open(QIODevice::WriteOnly) && lcf.write(LcfFile()) > 0);
        lcf.close();
        f.window->OpenFiles({path});
        logger.row = logger.FileRow(path);
        QVERIFY(logger.row >= 0);
        f.Select(logger.row);
        QVERIFY(shown());
    } else {
        QVERIFY(logger.DownloadThreeChannels());
    }
    // What the window says of the readings shown, and what they were
    // recorded under, the table filled from them.
    const auto before = std::make_unique<LoggerRecord>(logger.Record());
    const Logger::Said said = logger.Outputs(QStringLiteral("before"));

    const QString saved = logger.SaveAs(QStringLiteral("saved.wlg"));
    f.window->OpenFiles({saved});
    const int opened = logger.FileRow(saved);
    QVERIFY(opened >= 0);
    // The file opened says so, field by field, before any view of it.
    QCOMPARE(ConfigurationFields(f.Record(opened).readings.recorded), ConfigurationFields(before->readings.recorded));
    logger.row = opened;
    f.Select(opened);
    QVERIFY(shown());
    const Logger::Said again = logger.Outputs(QStringLiteral("after"));
    QCOMPARE(again.summary, said.summary);
    QCOMPARE(again.table, said.table);
    QCOMPARE(again.csv, said.csv);
    QCOMPARE(again.report, said.report);
}

void TestOwnReadings::usbStartMovedOpensMoved()
{
    timerfixture::TimerFixture f;
    const QList<quint16> words{0x00C8, 0x00D2, 0x00DC};
    // The recording's start and end as the drive packs them, and its start
    // as a count of seconds whose bit 0 is the daylight switch, on.
    // Little-endian there.
    QByteArray drive = UsbDriveImage("USB-9", words);
    const qint32 startSeconds =
        LinkHost::DateTimeToSeconds(QDateTime(QDate(2024, 5, 2), QTime(14, 0, 10), Qt::LocalTime)) & ~1;
    const QDateTime start = LinkHost::SecondsToDateTime(startSeconds);
    const QDateTime end = start.addSecs(120);
    const auto putLittle = [&drive](int offset, quint32 value) {
        for (int i = 0; i < 4; ++i)
            drive[offset + i] = char(value >> (8 * i));
    };
    putLittle(ConfigImage::Usb::kDaylight, quint32(startSeconds) | ConfigImage::Usb::kDaylightBit);
    putLittle(ConfigImage::Usb::kPackedStart, *LinkHost::PackDateTime(start));
    putLittle(ConfigImage::Usb::kPackedEnd, *LinkHost::PackDateTime(end));
    f.folder.WriteDriveFile(QStringLiteral("LOGGER.WLG"), drive);
    f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n", f.DataFolder());
    CMainApp &app = *f.window->App();
    // The drive's logger attaches on the controller's tick and is chosen.
    const auto usbRow = [&app] {
        app.Timer();
        const auto locked = app.loggers.Lock();
        for (int row = 0; row < locked->size(); ++row)
            if (locked->at(row).rawImageFile)
                return row;
        return -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(usbRow() >= 0, kWaitMs);
    f.Select(usbRow());

    const QDateTime moved(QDate(2024, 5, 6), QTime(8, 30, 15), Qt::LocalTime);
    f.prompts.onDialog = [&moved](QDialog &dialog) {
        auto &edit = static_cast<CStartTime &>(dialog);
        edit.m_newStartTime = moved;
        edit.m_applied = true;
        return int(QDialog::Accepted);
    };
    QCOMPARE(f.Record(usbRow()).readings.startTime, start);
    QCOMPARE(f.Record(usbRow()).readings.endTime, end);
    f.window->on_m_actionChangeStartDateTime_triggered();
    QCOMPARE(f.Record(usbRow()).readings.startTime, moved);
    // The end moves with the start, by exactly as much.
    const QDateTime movedEnd = end.addSecs(start.secsTo(moved));
    QCOMPARE(f.Record(usbRow()).readings.endTime, movedEnd);

    const QString path = QDir(f.DataFolder()).filePath(QStringLiteral("usb.wlg"));
    f.prompts.saveAnswer = path;
    f.window->on_m_actionSaveAs_triggered();
    f.window->OpenFiles({path});
    const int opened = f.window->App()->loggers.Count() - 1;
    QCOMPARE(f.Record(opened).sourcePath, path);
    QCOMPARE(f.Record(opened).readings.startTime, moved);
    QCOMPARE(f.Record(opened).readings.endTime, movedEnd);
    f.Select(opened);
    QTRY_VERIFY_WITH_TIMEOUT((f.Tick(), !f.window->m_rebuildViews), kWaitMs);
    f.prompts.saveAnswer = QDir(f.DataFolder()).filePath(QStringLiteral("usb.csv"));
    f.window->on_m_actionSaveAs_triggered();
    const QList<QStringList> rows = CsvRows(f.prompts.saveAnswer);
    QCOMPARE(rows.size(), words.size());
    QCOMPARE(rows.at(1).value(2) + QLatin1Char(' ') + rows.at(1).value(3),
             moved.addSecs(60).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
}

QTEST_MAIN(TestOwnReadings)
#include "tst_ownreadings.moc"
