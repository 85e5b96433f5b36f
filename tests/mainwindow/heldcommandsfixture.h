#pragma once

// A window with three loggers, the middle one chosen, for the commands that
// ask something (a box, a file dialog, a modal dialog) while the timers go
// on: what the timers and the link threads may do while the command asks,
// and the traces the tests compare to see who a command wrote into.

#include "mainwindow/timerfixture.h"

#include "link/configimage.h"

#include <QtTest>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace heldcommands {

using timerfixture::TimerFixture;

constexpr int kLoggers = 3;
constexpr int kChosen = 1;
// The logger the disruptions unplug when it is not the chosen one: the
// first row, so the chosen one moves up and its old row holds another.
constexpr int kOther = 0;
const std::array<QString, kLoggers> kSerials{QStringLiteral("SN-A"), QStringLiteral("SN-B"),
                                             QStringLiteral("SN-C")};
// The logger that comes on a freed port, with a link of its own.
const QString kNewcomer = QStringLiteral("SN-Z");
constexpr int kNewcomerLink = kLoggers;
// The serial number the chosen logger's link reads in place of its own.
const QString kReadInPlace = QStringLiteral("SN-Y");
// The row the selection moves to.
constexpr int kMovedTo = 2;
constexpr int kChosenTrips = 7;
const QString kAdminFile = QStringLiteral("kVoxAdmin.ini");

// What happens while the command's box or dialog is open.
enum class Disruption {
    // The chosen logger is unplugged and dropped.
    HeldUnplugged,
    // ... and another logger comes on its port (the chosen one had no
    // serial number to tell them apart).
    HeldSwapped,
    // The chosen logger's link reads another serial number in its place.
    HeldReadInPlace,
    // Another logger is unplugged: the rows after it move up and the list
    // shows its first row.
    OtherUnplugged,
    // ... and a new one comes on that port.
    OtherSwapped,
    // The user (or a list refresh) makes another row current.
    SelectionMoved,
};

inline const char *NameOf(Disruption disruption)
{
    switch (disruption) {
    case Disruption::HeldUnplugged:
        return "chosen logger unplugged";
    case Disruption::HeldSwapped:
        return "chosen logger unplugged, another on its port";
    case Disruption::HeldReadInPlace:
        return "chosen logger's serial read in place";
    case Disruption::OtherUnplugged:
        return "another logger unplugged";
    case Disruption::OtherSwapped:
        return "another logger unplugged, a new one on its port";
    case Disruption::SelectionMoved:
        return "selection moved";
    }
    return "";
}

constexpr std::array<Disruption, 6> kDisruptions{Disruption::HeldUnplugged,   Disruption::HeldSwapped,
                                                 Disruption::HeldReadInPlace, Disruption::OtherUnplugged,
                                                 Disruption::OtherSwapped,    Disruption::SelectionMoved};

// The chosen logger is still the one the command was given.
inline bool HeldStays(Disruption disruption)
{
    return disruption == Disruption::OtherUnplugged || disruption == Disruption::OtherSwapped
           || disruption == Disruption::SelectionMoved;
}

// What a command may change in a record.
struct Trace {
    QString serial;
    QString description;
    QDateTime startTime;
    qint32 intervalSeconds = 0;
    QString filePath;
    QString pdfPath;
    bool saved = false;
    int tripCount = 0;
    bool readWithoutPassword = false;
    bool passwordAccepted = false;
    bool disconnected = false;
    QStringList frames;
    bool operator==(const Trace &other) const
    {
        return serial == other.serial && description == other.description && startTime == other.startTime
               && intervalSeconds == other.intervalSeconds && filePath == other.filePath
               && pdfPath == other.pdfPath && saved == other.saved && tripCount == other.tripCount
               && readWithoutPassword == other.readWithoutPassword && passwordAccepted == other.passwordAccepted
               && disconnected == other.disconnected && frames == other.frames;
    }
    QString Text() const
    {
        return QStringLiteral("%1 '%2' from %9, %3 s, file '%4' pdf '%5' saved %6 trips %7 frames %8")
            .arg(serial, description)
            .arg(intervalSeconds)
            .arg(filePath, pdfPath)
            .arg(saved)
            .arg(tripCount)
            .arg(frames.size())
            .arg(startTime.toString(Qt::ISODate));
    }
};

struct Rig {
    TimerFixture f;
    // The chosen logger's serial number: empty for one whose identity reads
    // empty.
    QString chosenSerial = kSerials[kChosen];
    QString chosenPort;
    // By link: the records as they were before the command, and those that
    // came or changed while it asked, as they came.
    std::map<int, Trace> before;
    std::map<int, Trace> arrived;
    QString auditBefore;
    QStringList filesBefore;

    // The report account's server; by default one never reached.
    void Start(const QByteArray &adminFile = QByteArray(), const QByteArray &settings = QByteArray())
    {
        f.folder.WriteFile(kAdminFile,
                           adminFile.isEmpty()
                               ? QByteArray("[SETTINGS]\r\nREPORT_ACCOUNT_HOST=localhost\r\nREPORT_ACCOUNT_PORT=9\r\n"
                                            "REPORT_ACCOUNT_USER=reports@vp.test\r\nREPORT_ACCOUNT_PASSWORD=x\r\n"
                                            "REPORT_RECIPIENT_NAME=Desk\r\nREPORT_RECIPIENT_EMAIL=desk@vp.test\r\n")
                               : adminFile);
        f.Start("GENERAL_AUTO_DOWNLOAD_LOGGER=0\r\n" + settings, f.DataFolder());
        for (int i = 0; i < kLoggers; ++i) {
            const QString serial = i == kChosen ? chosenSerial : kSerials[size_t(i)];
            f.AddLogger([i, serial](LoggerRecord &r) {
                Healthy(r, serial);
                r.saved = i != kChosen;
                // The chosen logger's identity fails its checks: the
                // factory reset is offered for it.
                if (i == kChosen) {
                    r.serialCheck += QLatin1Char('X');
                    r.tripCount = kChosenTrips;
                } else {
                    r.intervalSeconds = 300;
                }
                RecordBuilder::Recorded(r);
            });
        }
        chosenPort = f.Record(kChosen).portName;
        f.FinishDownload(kChosen);
        f.Select(kChosen);
        f.Tick();
        f.prompts.messages.clear();
    }

    static void Healthy(LoggerRecord &r, const QString &serial)
    {
        r.serialNumber = r.serialCheck = serial;
        r.description = QStringLiteral("Room of ") + serial;
        r.productCheck = r.productCode;
        r.rangeMin = ConfigImage::New::kExpectedRangeMin;
        r.rangeMax = ConfigImage::New::kExpectedRangeMax;
        r.maxTrips = 9999;
        r.configReads = 1;
        // Read as it is: the logger holds what its record shows.
        r.held = r;
        r.dataPresent = true;
    }

    // The record a link (numbered in the order they were added) serves.
    std::optional<Trace> TraceOf(int link) const
    {
        const CComm *comm = f.links.at(size_t(link)).get();
        const auto locked = f.window->App()->loggers.Lock();
        for (const LoggerRecord &r : *locked) {
            if (r.link == comm)
                return Trace{r.serialNumber,  r.description,         r.readings.startTime, r.intervalSeconds,
                             r.filePath,      r.pdfPath,             r.saved,           r.tripCount,
                             r.readWithoutPassword, r.passwordAccepted, r.disconnected, f.Frames(link)};
        }
        return std::nullopt;
    }
    Trace Held() const { return TraceOf(kChosen).value_or(Trace()); }

    // Taken once the command's own preparation is done.
    void TakeBefore()
    {
        for (int link = 0; link < kLoggers; ++link)
            before[link] = *TraceOf(link);
        auditBefore = f.AuditTrail();
        filesBefore = f.Files();
        f.prompts.messages.clear();
    }

    void Unplug(int link) { f.Unplug(f.links.at(size_t(link))->PortName()); }
    void AttachNewcomer(const QString &port)
    {
        // Nothing downloaded from it yet: the close has nothing to ask.
        f.AddLogger(
            [](LoggerRecord &r) {
                Healthy(r, kNewcomer);
                r.saved = true;
                RecordBuilder::Recorded(r);
            },
            port);
        f.window->RefreshLoggerList(false);
        arrived[kNewcomerLink] = *TraceOf(kNewcomerLink);
    }

    // Another logger put into the chosen one's cradle: its configuration
    // reply comes on the port that never went.
    void ReadAnotherSerialInPlace()
    {
        f.ReadConfiguration(kChosen, kReadInPlace.toLatin1());
        // A logout drops the chosen logger before its login box opens.
        if (const std::optional<Trace> read = TraceOf(kChosen))
            arrived[kChosen] = *read;
    }

    // The disruption happens while the next box or dialog is open, then the
    // 10 ms tick runs as the event loop would run it.
    void DisruptWhileAsking(Disruption disruption)
    {
        f.prompts.whileOpen = [this, disruption] {
            switch (disruption) {
            case Disruption::HeldUnplugged:
                Unplug(kChosen);
                break;
            case Disruption::HeldSwapped:
                Unplug(kChosen);
                AttachNewcomer(chosenPort);
                break;
            case Disruption::HeldReadInPlace:
                ReadAnotherSerialInPlace();
                break;
            case Disruption::OtherUnplugged:
                Unplug(kOther);
                break;
            case Disruption::OtherSwapped:
                Unplug(kOther);
                AttachNewcomer(f.links.at(kOther)->PortName());
                break;
            case Disruption::SelectionMoved:
                f.Select(kMovedTo);
                break;
            }
            f.Tick();
        };
    }

    // The warnings that name the chosen logger as gone.
    QStringList GoneWarnings(const QString &name) const
    {
        QStringList naming;
        for (const WindowPrompts::Message &message : f.prompts.messages)
            if (message.icon == QMessageBox::Warning && message.text.contains(QStringLiteral("no longer in the list"))
                && message.text.contains(name))
                naming << message.text;
        return naming;
    }
    // How the chosen logger is named when it has gone.
    QString GoneName(Disruption disruption) const
    {
        return disruption == Disruption::HeldSwapped ? chosenPort : kSerials[kChosen];
    }

    // What the audit trail gained since the command started.
    QString NewAudit() const { return f.AuditTrail().mid(auditBefore.size()); }
};

// Every record but those a command may write is as it was, or as it came
// while the command asked; a dropped one got no frames since.
inline void CheckBystanders(const Rig &rig, const QList<int> &actedOn)
{
    for (int link = 0; link <= kNewcomerLink && link < int(rig.f.links.size()); ++link) {
        if (actedOn.contains(link))
            continue;
        const auto arrived = rig.arrived.find(link);
        const auto before = rig.before.find(link);
        const std::optional<Trace> now = rig.TraceOf(link);
        if (!now) {
            if (before != rig.before.end())
                QCOMPARE(rig.f.Frames(link), before->second.frames);
            continue;
        }
        const Trace &expected = arrived != rig.arrived.end() ? arrived->second : before->second;
        QVERIFY2(*now == expected, qPrintable(QStringLiteral("link %1: %2, expected %3")
                                                  .arg(link)
                                                  .arg(now->Text(), expected.Text())));
    }
}

// The serial numbers of loggers a command may not name in what it writes.
inline QStringList OthersThan(const QString &serial)
{
    QStringList others{kSerials[0], kSerials[1], kSerials[2], kNewcomer, kReadInPlace};
    others.removeAll(serial);
    return others;
}

inline void CheckNamesNone(const QByteArray &written, const QStringList &serials, const char *what)
{
    for (const QString &serial : serials)
        QVERIFY2(!written.contains(serial.toLatin1()), qPrintable(serial + QStringLiteral(" in ") + what));
}

inline QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The table's rows: every command against every disruption.
template <typename Command>
void AddRows(const std::vector<Command> &commands)
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("disruption");
    for (const Command &command : commands)
        for (const Disruption disruption : kDisruptions)
            QTest::addRow("%s, %s", qPrintable(command.name), NameOf(disruption))
                << command.name << int(disruption);
}

template <typename Command>
const Command &Named(const std::vector<Command> &commands, const QString &name)
{
    for (const Command &command : commands)
        if (command.name == name)
            return command;
    qFatal("no command %s", qPrintable(name));
}

} // namespace heldcommands
