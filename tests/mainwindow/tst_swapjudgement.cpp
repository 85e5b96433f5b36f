// Whether a configuration read shows another logger put in the cradle, end
// to end against the emulated logger: the record of a downloaded logger,
// with its readings not yet saved, meets a read that is not what the logger
// holds (a serial number garbled on the line, which has no checksum), a
// logger this program erased and could not program again, a blank logger
// or another logger put in its place. Only another logger starts a record
// of its own: the readings stay with the logger they were downloaded from,
// are never saved under another's serial number, and a password typed for
// one logger opens no other.

#include "tests/programming/programmingsession.h"

#include "files/cfilestore.h"

#include "support/fastlinktimings.h"
#include "support/fixturehashcost.h"

#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <map>
#include <memory>

#include <signal.h>

namespace {

using namespace programmingsession;

constexpr int kNewLayout = 306;
constexpr int kOldLayout = 279;
const QByteArray kHeld = "SN-HELD";
const QByteArray kOther = "SN-OTHER";
const QByteArray kNewcomer = "SN-NEWCOMER";
constexpr quint32 kPassword = 1234;
// The newer layout marks a set password in bits 16-27 of its word.
constexpr quint32 kNewLayoutPasswordMark = 0x0A5A0000;
// The first logger's readings, as it sends them and as downloaded.
const QByteArray kReadings = QByteArray::fromHex("00D700DC00E1");
constexpr int kReadingCount = 3;
// The factory reset a blank or corrupted read offers: asked (for a logger
// this program erased, the mend's question whether it is that logger), or
// refused at once when no reset could leave the logger recording.
const QRegularExpression kFactoryResetOffer(
    QStringLiteral("memory is corrupted|cannot be reset to factory|is this logger"));
// More boxes than any row shows: every question is answered Cancel unless a
// row answers it otherwise first.
constexpr int kCancelledBoxes = 100;

// What happens to the logger in the cradle after its download.
enum class Event {
    // The line garbles the serial number of the next configuration reply.
    GarbledRead,
    // Another logger, with the configuration of the row, takes its place.
    OtherLogger,
    // A factory reset erases it, and it is taken out of the cradle before
    // the programming after the erase; once that has failed it is put back
    // (a logger "put in" with the erased memory it holds).
    FactoryResetStopped,
};

struct Logger {
    QByteArray serial;
    // A newer layout's serial check; the serial number when null.
    QByteArray serialCheck;
    QByteArray description;
    quint32 password = 0;
    // No configuration at all: erased memory.
    bool blank = false;

    static Logger Named(const QByteArray &serial, const QByteArray &description = "Cold room",
                        quint32 password = 0)
    {
        return {serial, QByteArray(), description, password, false};
    }

    // The image in logger order, its write pointer past this many bytes of
    // readings.
    QByteArray Image(int firmware, int readingBytes) const
    {
        if (blank)
            return QByteArray(kConfigImageBytes, char(0xFF));
        ImageParams params;
        params.serial = serial;
        params.description = description;
        params.writePointerBytes = quint32(readingBytes);
        const bool newLayout = firmware >= ConfigImage::kFirstNewLayoutFirmware;
        params.password = password == 0 ? 0 : password | (newLayout ? kNewLayoutPasswordMark : 0u);
        QByteArray image = LayoutImage(params, firmware);
        if (!serialCheck.isNull() && newLayout)
            PutText(image, ConfigImage::New::kSerialCheck, serialCheck);
        return image;
    }
};

// A frame the logger answers with its configuration: its report (0C) or a
// read of memory from address 0.
bool IsConfigurationRead(const QString &frame)
{
    return frame.startsWith(QLatin1String("0C")) || frame.startsWith(QLatin1String("030000"));
}

// The readings a record holds, downloaded or read from a data file.
QList<qint16> Readings(const LoggerRecord &record, int count)
{
    QList<qint16> words;
    for (int i = 0; i < count && i < kReadingCount; ++i)
        words << record.readings.samples[size_t(i)];
    return words;
}

QList<qint16> Downloaded(const LoggerRecord &record)
{
    return record.dataPresent ? Readings(record, record.readings.words) : QList<qint16>();
}

// The serial number in the configuration a data file keeps with its
// readings.
QString SerialOfFile(const LoggerRecord &decoded)
{
    const int offset = decoded.firmwareVersion >= ConfigImage::kFirstNewLayoutFirmware ? ConfigImage::New::kSerial
                                                                                        : ConfigImage::Old::kSerial;
    return ConfigImage::Text(decoded.imageWork, offset, offset + ConfigImage::kTextBytes, true);
}

struct Cradle : Programming {
    QList<qint16> downloaded;
    quint64 listId = 0;
    // The logger's frames and the boxes shown before the event.
    int eventCommands = 0;
    int eventMessages = 0;
    // Dialogs run: each one a logger's password dialog.
    int dialogs = 0;
    // Configuration reads the logger had received when the record was
    // first seen to have become another logger's; -1 while it was not.
    int readsWhenJudged = -1;

    CMainApp &App() const { return *f.window->App(); }
    CComm &Link() const { return *f.links.at(size_t(row)); }
    LoggerRecord Record() const { return f.Record(row); }

    // The first logger attached, selected, its password typed when it has
    // one, and its readings downloaded.
    bool Attach(int firmwareVersion, const Logger &logger, const QStringList &options)
    {
        CancelBoxes();
        const QString readings = emulator.WriteFile(QStringLiteral("readings.bin"), kReadings);
        if (!Start(firmwareVersion, logger.Image(firmwareVersion, kReadings.size()),
                   QStringList{"--readings", readings} + options))
            return false;
        // The first dialog is the first logger's: its password typed. Any
        // other is cancelled.
        f.prompts.onDialog = [this, logger](QDialog &dialog) {
            if (++dialogs > 1 || logger.password == 0)
                return int(QDialog::Rejected);
            dialog.findChild<QLineEdit *>(QStringLiteral("m_lineEditPassPassword"))
                ->setText(QString::number(logger.password));
            dialog.findChild<QPushButton *>(QStringLiteral("m_pushButtonOK"))->click();
            return dialog.result();
        };
        if (logger.password != 0
            && !Follow([this] { return Record().ready && App().EnteredPasswordFor(Record().listId) != 0; }))
            return false;
        Link().QueueWokenCommand(CComm::kCmdDownload);
        if (!Follow([this] { return Record().dataPresent && LinksIdle(f); }))
            return false;
        if (!QTest::qWaitFor([this] { return PageSettled(); }, kWaitMs))
            return false;
        const LoggerRecord record = Record();
        downloaded = Downloaded(record);
        listId = record.listId;
        return downloaded.size() == kReadingCount && !record.saved;
    }

    void CancelBoxes()
    {
        f.prompts.answers.clear();
        for (int i = 0; i < kCancelledBoxes; ++i)
            f.prompts.answers << QMessageBox::Cancel;
    }

    // The timers, until done() holds. A record seen to have become another
    // logger's is noted before the timers run again.
    bool Follow(const std::function<bool()> &done)
    {
        return Programming::Follow([this, &done] {
            NoteJudged();
            return done();
        });
    }

    void NoteJudged()
    {
        if (readsWhenJudged < 0 && Record().listId != listId)
            readsWhenJudged = ReadsSinceEvent();
    }

    void MarkEvent()
    {
        readsWhenJudged = -1;
        eventCommands = Commands().size();
        eventMessages = f.prompts.messages.size();
    }
    int ReadsSinceEvent() const
    {
        int reads = 0;
        for (const QString &frame : Commands().mid(eventCommands))
            if (IsConfigurationRead(frame))
                ++reads;
        return reads;
    }
    QStringList TextsSinceEvent() const { return f.prompts.Texts().mid(eventMessages); }
    bool AskedSinceEvent(const QRegularExpression &text) const
    {
        for (const QString &shown : TextsSinceEvent())
            if (shown.contains(text))
                return true;
        return false;
    }

    // The emulator told to do something by a signal, which it notes in its
    // log once done.
    bool Signal(int number, const QString &logged)
    {
        if (::kill(pid_t(emulator.ProcessId()), number) != 0)
            return false;
        return QTest::qWaitFor([&] { return Commands().contains(logged); }, kWaitMs);
    }

    void ReadConfiguration()
    {
        Link().QueueWokenCommand(CComm::kCmdEnd);
    }

    // The factory reset offered for the corrupted logger, both questions
    // answered Ok, followed until its series has ended.
    bool FactoryReset()
    {
        // Its configuration read again asks the questions again.
        ReadConfiguration();
        f.prompts.answers = {QMessageBox::Ok, QMessageBox::Ok};
        for (int i = 0; i < kCancelledBoxes; ++i)
            f.prompts.answers << QMessageBox::Cancel;
        if (!Follow([this] { return bool(f.window->m_transferRunning); }))
            return false;
        return FollowToTheEnd() && QTest::qWaitFor([this] { return LinksIdle(f); }, kWaitMs);
    }

    // One more read, which the logger answers as it is: once it has been
    // taken, so have all before it.
    bool ReadOnceMore()
    {
        const LoggerRecord before = Record();
        ReadConfiguration();
        return Follow([this, &before] {
            const LoggerRecord now = Record();
            return (now.listId != before.listId || now.configReads > before.configReads) && LinksIdle(f);
        });
    }

    // Save As into the data folder; the readings of each data file there,
    // by the serial number it is written under.
    std::map<QString, QList<qint16>> SaveAs()
    {
        f.prompts.saveAnswer = QDir(f.DataFolder()).filePath(QStringLiteral("saved.wlg"));
        f.window->on_m_actionSaveAs_triggered();
        std::map<QString, QList<qint16>> written;
        for (const QString &name : f.Files()) {
            QFile file(QDir(f.DataFolder()).filePath(name));
            auto decoded = std::make_unique<LoggerRecord>();
            if (file.open(QIODevice::ReadOnly) && CFileStore::DecodeDataFile(file.readAll(), *decoded))
                written[SerialOfFile(*decoded)] << Readings(*decoded, decoded->readings.words);
        }
        return written;
    }
};

} // namespace

Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(Logger)

class TestSwapJudgement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        UseFastLinkTimings();
        UseFixtureHashCost();
    }
    void readAfterDownload_data();
    void readAfterDownload();
};

void TestSwapJudgement::readAfterDownload_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<Logger>("first");
    QTest::addColumn<Event>("event");
    // The logger put in its place (Event::OtherLogger), or put back
    // (Event::FactoryResetStopped).
    QTest::addColumn<Logger>("other");
    // Another logger: a record of its own, with none of the first one's
    // readings.
    QTest::addColumn<bool>("anotherLogger");
    // Configuration reads of the logger the record is judged on: an older
    // layout has no serial check, and another serial number counts only
    // once a second read, which the program makes by itself, shows it too.
    QTest::addColumn<int>("readsJudged");
    // The serial number the record and the page show at the end; not
    // looked at when null.
    QTest::addColumn<QString>("serialShown");
    QTest::addColumn<bool>("factoryResetAsked");

    const Logger held = Logger::Named(kHeld);
    const Logger other = Logger::Named(kOther, "Freezer");
    const Logger blank{{}, {}, {}, 0, true};
    // Its serial check names another serial number: the factory reset
    // offered for it restores that one.
    Logger corrupted = held;
    corrupted.serialCheck = "KQ-9999";
    const Logger noSerial = Logger::Named("", "Cold room", kPassword);
    const Logger newcomer = Logger::Named(kNewcomer, "Freezer", kPassword);
    const QString heldSerial = QString::fromLatin1(kHeld);
    const QString none;

    QTest::newRow("corrupted read, newer layout")
        << kNewLayout << held << Event::GarbledRead << Logger() << false << 1 << heldSerial << true;
    QTest::newRow("one garbled read, older layout, then a true one")
        << kOldLayout << held << Event::GarbledRead << Logger() << false << 2 << heldSerial << false;
    QTest::newRow("another serial read twice, older layout")
        << kOldLayout << held << Event::OtherLogger << other << true << 2 << QString::fromLatin1(kOther) << false;
    QTest::newRow("another logger, newer layout")
        << kNewLayout << held << Event::OtherLogger << other << true << 1 << QString::fromLatin1(kOther) << false;
    QTest::newRow("erased by our factory reset that stopped half way, read after the series")
        << kNewLayout << corrupted << Event::FactoryResetStopped << blank << false << 1 << none << true;
    QTest::newRow("blank logger put in, no erase of ours")
        << kNewLayout << held << Event::OtherLogger << blank << true << 1 << none << true;
    QTest::newRow("empty serial, then another serial number")
        << kOldLayout << noSerial << Event::OtherLogger << newcomer << true << 2 << QString::fromLatin1(kNewcomer)
        << false;
}

void TestSwapJudgement::readAfterDownload()
{
    QFETCH(int, firmware);
    QFETCH(Logger, first);
    QFETCH(Event, event);
    QFETCH(Logger, other);
    QFETCH(bool, anotherLogger);
    QFETCH(int, readsJudged);
    QFETCH(QString, serialShown);
    QFETCH(bool, factoryResetAsked);

    Cradle c;
    QStringList options;
    if (event == Event::GarbledRead)
        options << "--garble-serial" << "1";
    else
        options << "--other-image" << c.emulator.WriteFile(QStringLiteral("other.bin"), other.Image(firmware, 0));
    if (event == Event::FactoryResetStopped)
        options << "--out-after-erase";
    QVERIFY(c.Attach(firmware, first, options));
    const int dialogsBefore = c.dialogs;

    if (event == Event::FactoryResetStopped) {
        QVERIFY(c.FactoryReset());
        QVERIFY(c.Received(QStringLiteral("0701")));
        // The series has ended with the logger erased: nothing of the
        // programming reached it.
        QVERIFY(!c.f.window->m_transferRunning);
        QCOMPARE(c.emulator.Image(), QByteArray(kConfigImageBytes, char(0xFF)));
        QCOMPARE(c.Record().listId, c.listId);
        QCOMPARE(Downloaded(c.Record()), c.downloaded);
    }
    if (event == Event::GarbledRead)
        QVERIFY(c.Signal(SIGUSR2, QStringLiteral("garble serial")));
    else
        QVERIFY(c.Signal(SIGUSR1, QStringLiteral("other logger")));
    c.MarkEvent();
    c.ReadConfiguration();
    // The reads the record is judged on have come, and the question they
    // ask has been asked; or the record was taken for another logger's, or
    // took the first of two reads.
    QVERIFY(c.Follow([&] {
        const LoggerRecord now = c.Record();
        const bool judged = c.ReadsSinceEvent() >= readsJudged
                            && (!factoryResetAsked || c.AskedSinceEvent(kFactoryResetOffer));
        const bool taken = now.listId != c.listId
                           || (readsJudged > 1 && now.serialNumber != QString::fromLatin1(first.serial));
        return (judged || taken) && LinksIdle(c.f);
    }));
    QVERIFY(c.ReadOnceMore());
    // The link service's second shows a newcomer as a logger just attached.
    c.App().ServiceLoggerLinks();
    QVERIFY(QTest::qWaitFor([&] { return LinksIdle(c.f) && c.PageSettled(); }, kWaitMs));

    const LoggerRecord record = c.Record();
    QCOMPARE(record.listId != c.listId, anotherLogger);
    if (anotherLogger) {
        // Taken for another logger only once the reads it is judged on came.
        QVERIFY2(c.readsWhenJudged >= readsJudged, qPrintable(c.Commands().mid(c.eventCommands).join(' ')));
        QVERIFY(!record.dataPresent);
        QCOMPARE(Readings(record, kReadingCount), QList<qint16>({0, 0, 0}));
        QCOMPARE(record.description, other.blank ? QString() : QString::fromLatin1(other.description));
    } else {
        QVERIFY(record.dataPresent);
        QVERIFY(!record.saved);
        QCOMPARE(Downloaded(record), c.downloaded);
    }
    if (!serialShown.isNull()) {
        QCOMPARE(record.serialNumber, serialShown);
        QCOMPARE(c.Widget<QLineEdit>("m_lineEditLoggerSerial")->text(), serialShown);
    }
    QVERIFY2(c.AskedSinceEvent(kFactoryResetOffer) == factoryResetAsked, qPrintable(c.TextsSinceEvent().join('|')));
    // Every question was cancelled: nothing was erased after the event.
    QVERIFY(!c.Commands().mid(c.eventCommands).contains(QStringLiteral("0701")));

    // A password typed for the first logger opens no other: a protected
    // newcomer asks for its own.
    if (first.password != 0) {
        QCOMPARE(c.App().EnteredPasswordFor(record.listId), anotherLogger ? 0 : qint32(first.password));
        QCOMPARE(c.dialogs > dialogsBefore, anotherLogger);
    }
    // Save As writes the readings under the serial number of the logger
    // they were downloaded from, with its configuration, and none under
    // another's.
    const std::map<QString, QList<qint16>> written = c.SaveAs();
    if (anotherLogger) {
        for (const auto &[serial, readings] : written)
            QVERIFY2(readings != c.downloaded, qPrintable(serial));
    } else {
        QCOMPARE(written.size(), size_t(1));
        QCOMPARE(written.begin()->first, QString::fromLatin1(first.serial));
        QCOMPARE(written.begin()->second, c.downloaded);
    }
}

QTEST_MAIN(TestSwapJudgement)
#include "tst_swapjudgement.moc"
