#include "link/stoppedcommand.h"

#include "link/ccomm.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("StoppedCommand", text);
}

// A frame the link gives up on was tried this often in all.
int Attempts()
{
    return CComm::kMaxWriteResends + 1;
}

LoggerRecord::Programming Next(LoggerRecord::Programming stage, StoppedCommand::Sent sent)
{
    using P = LoggerRecord::Programming;
    using Sent = StoppedCommand::Sent;
    if (stage == P::None)
        return stage;
    switch (sent) {
    case Sent::Prepare:
        return stage == P::Queued ? P::Prepared : stage;
    case Sent::Write:
        // Writes onto erased memory leave no configuration until the commit.
        return stage == P::Erased ? stage : P::Written;
    case Sent::Commit:
        return P::Committed;
    case Sent::Erase:
        return P::Erased;
    case Sent::ClockSet:
        return stage == P::Committed ? P::ClockSet : stage;
    }
    return stage;
}

// The logger found in the record's place, as the sentence that tells of it
// first names it.
QString Introduced(const LoggerName &newcomer)
{
    return newcomer.Known() ? newcomer.Logger() : Tr("a logger without a serial number");
}

// The record's logger where a sentence says it was expected on its port: one
// that holds no serial number cannot be named by the port it was expected on.
QString Expected(const LoggerName &logger)
{
    return logger.Known() ? logger.Logger() : Tr("the logger without a serial number");
}

// The logger the user is to look for in the cradle: one with no serial number
// is any logger there.
QString Seated(const LoggerName &logger)
{
    return logger.Known() ? logger.Logger() : Tr("a logger");
}

// The logger a port took no command for; the sentence names the port first.
QString ForLogger(const LoggerName &logger)
{
    return logger.Known() ? logger.Logger() : Tr("its logger");
}

// What keeps a port that exists from opening.
QString NotOpenedWhy()
{
    return Tr("another program may be using it, or this user may not be allowed to open it.");
}

} // namespace

StoppedCommand StoppedCommand::Of(const LoggerRecord &record, const QStringList &dropped, Reason reason)
{
    StoppedCommand stopped;
    stopped.reason = reason;
    stopped.listId = record.listId;
    stopped.logger = LoggerName::Of(record);
    stopped.programming = record.programming;
    stopped.clockSetUnread = record.clockSetUnread;
    const QString download = CComm::CommandFrame(CComm::kCmdDownload);
    const bool downloads = dropped.contains(download);
    const bool programs = std::any_of(dropped.begin(), dropped.end(), [&download](const QString &frame) {
        return frame != download && CComm::ChangesLogger(frame);
    });
    if (reason == Reason::DownloadStalled)
        stopped.kind = Kind::Download;
    else if (programs || record.programming != LoggerRecord::Programming::None)
        stopped.kind = Kind::Programming;
    else if (downloads)
        stopped.kind = Kind::Download;
    return stopped;
}

void StoppedCommand::Advance(LoggerRecord &record, Sent sent)
{
    // Erased memory is this program's own only when the logger that reads
    // erased is the one that was read before the erase.
    if (sent == Sent::Erase)
        record.erasedFirmware = record.firmwareVersion;
    record.programming = Next(record.programming, sent);
    if (sent == Sent::ClockSet && record.programming != LoggerRecord::Programming::None)
        record.clockSetUnread = true;
}

bool StoppedCommand::Told() const
{
    if (reason == Reason::AnotherLogger)
        return kind != Kind::Read;
    if (reason == Reason::PortLost)
        return kind == Kind::Programming;
    return true;
}

QString StoppedCommand::Text() const
{
    switch (kind) {
    case Kind::Read:
        return ReadText();
    case Kind::Download:
        return DownloadText();
    case Kind::Programming:
        break;
    }
    return ProgrammingText();
}

QString StoppedCommand::ReadText() const
{
    const QString port = logger.Port();
    switch (reason) {
    case Reason::PortRefused:
        return Tr("Warning!\n\n%1 did not take a command for %2 after %3 attempts: the commands still waiting for "
                  "it were dropped.\nCheck the cradle's cable and plug, then double-click the logger in the list "
                  "to read it again.")
            .arg(LoggerName::Capitalised(port), ForLogger(logger), QString::number(Attempts()));
    case Reason::NoAnswer:
        return Tr("Warning!\n\n%1 did not answer a read of its configuration. Check that %2 sits in the cradle on "
                  "%3, then double-click its row to read it again.")
            .arg(LoggerName::Capitalised(logger.LoggerOnPort()), Seated(logger), port);
    case Reason::LineNeverQuiet:
        return Tr("Warning!\n\nThe line to the cradle on %1 never went quiet: something kept arriving on it, so no "
                  "answer to the read of the configuration of %2 could be told to be its own. Check the cradle's "
                  "cable and that nothing else is plugged in on %1, then double-click the logger's row to read it "
                  "again.")
            .arg(port, logger.Logger());
    case Reason::PortNotOpened:
        return Tr("Warning!\n\n%1 could not be opened to read %2: %3 Close any other program that uses %4, then "
                  "double-click the logger's row to read it again.")
            .arg(LoggerName::Capitalised(port), logger.Logger(), NotOpenedWhy(), port);
    case Reason::AnotherLogger:
    case Reason::Unsettled:
    case Reason::WriteUnconfirmed:
    case Reason::DownloadStalled:
    case Reason::PortLost:
        break;
    }
    const QString garbled = Tr("they came cut short or garbled. Check that %1 sits firmly in the cradle on %2 and "
                               "that the cradle's cable is plugged in well, then double-click its row to read it "
                               "again.")
                                .arg(logger.Known() ? logger.Logger() : Tr("the logger"), port);
    if (!logger.Known())
        return Tr("Warning!\n\nThe logger on %1 answered a read of its configuration, but its answers did not say "
                  "which logger it is: %2")
            .arg(port, garbled);
    return Tr("Warning!\n\nThe logger on %1 answered a read of the configuration of %2, but its answers did not "
              "say which logger it is: %3")
        .arg(port, logger.Logger(), garbled);
}

QString StoppedCommand::DownloadText() const
{
    const QString a = logger.Logger();
    const QString port = logger.Port();
    switch (reason) {
    case Reason::AnotherLogger:
        return Tr("Warning!\n\n%1 was expected on %2, but %3 is there: nothing of the command for %4 was done to "
                  "it, and %4 was not downloaded.\nTo download %4, put it back in the cradle and press Download.")
            .arg(LoggerName::Capitalised(Expected(logger)), port, Introduced(newcomer), Expected(logger));
    case Reason::Unsettled:
        return Tr("Warning!\n\nThe logger on %2 answered the reads that make sure it is %1, but its answers did "
                  "not say which logger it is: they came cut short or garbled, and %1 was not downloaded. Check that "
                  "%3 sits firmly in the cradle on %2 and that the cradle's cable is plugged in well, then press "
                  "Download again.")
            .arg(a, port, Seated(logger));
    case Reason::LineNeverQuiet:
        return Tr("Warning!\n\nThe line to the cradle on %2 never went quiet: something kept arriving on it, so no "
                  "answer could be told to come from %1, and %1 was not downloaded. Check the cradle's cable and "
                  "that nothing else is plugged in on %2, then press Download again.")
            .arg(a, port);
    case Reason::PortNotOpened:
        return Tr("Warning!\n\n%1 could not be opened to download %2, and %2 was not downloaded: %3 Close any other "
                  "program that uses %4, then press Download again.")
            .arg(LoggerName::Capitalised(port), a, NotOpenedWhy(), port);
    case Reason::DownloadStalled:
        return Tr("Warning!\n\nThe download from %1 stopped: the logger sent nothing more. Nothing of the download "
                  "was saved: put %2 back in the cradle and press Download.")
            .arg(logger.LoggerOnPort(), a);
    case Reason::PortRefused:
        return Tr("Warning!\n\n%1 did not take a command for %2 after %3 attempts: it was not downloaded.\nCheck "
                  "the cradle's cable and plug, then press Download again.")
            .arg(LoggerName::Capitalised(port), ForLogger(logger), QString::number(Attempts()));
    case Reason::NoAnswer:
    case Reason::WriteUnconfirmed:
    case Reason::PortLost:
        break;
    }
    return Tr("Warning!\n\n%1 did not answer the read that makes sure it is the logger in the cradle: it was not "
              "downloaded. Check that %2 sits in the cradle on %3, then press Download again.")
        .arg(LoggerName::Capitalised(logger.LoggerOnPort()), Seated(logger), port);
}

QString StoppedCommand::ProgrammingText() const
{
    const QString a = logger.Logger();
    const QString port = logger.Port();
    QString why;
    switch (reason) {
    case Reason::AnotherLogger:
        why = Tr("Warning!\n\nProgram unsuccessful: %1 was expected on %2, but %3 is there. ")
                  .arg(Expected(logger), port, Introduced(newcomer));
        // The clock setting goes out after the read that made sure of the
        // logger: the one put in after that read received it.
        why += clockSetUnread ? Tr("Nothing of the programming was written to it, but the clock setting for %1 "
                                   "may have reached it.").arg(Expected(logger))
                              : Tr("Nothing of the programming was written to it.");
        break;
    case Reason::Unsettled:
        why = Tr("Warning!\n\nProgram unsuccessful: the logger on %2 answered the reads that make sure it is %1, "
                 "but its answers did not say which logger it is: they came cut short or garbled. Check that %3 sits "
                 "firmly in the cradle on %2 and that the cradle's cable is plugged in well before you press Program "
                 "again.")
                  .arg(a, port, Seated(logger));
        break;
    case Reason::LineNeverQuiet:
        why = Tr("Warning!\n\nProgram unsuccessful: the line to the cradle on %2 never went quiet: something kept "
                 "arriving on it, so no answer could be told to come from %1. Check the cradle's cable and that "
                 "nothing else is plugged in on %2 before you press Program again.")
                  .arg(a, port);
        break;
    case Reason::PortNotOpened:
        why = Tr("Warning!\n\nProgram unsuccessful: %1 could not be opened to program %2: %3 Close any other "
                 "program that uses %1 before you press Program again.")
                  .arg(port, a, NotOpenedWhy());
        break;
    case Reason::WriteUnconfirmed:
        why = Tr("Warning!\n\nProgram unsuccessful: %1 did not confirm a memory write after %2 attempts.")
                  .arg(logger.LoggerOnPort(), QString::number(Attempts()));
        break;
    case Reason::PortRefused:
        why = Tr("Warning!\n\nProgram unsuccessful: %1 did not take a command for %2 after %3 attempts. Check the "
                 "cradle's cable and plug.")
                  .arg(port, ForLogger(logger), QString::number(Attempts()));
        break;
    case Reason::PortLost:
        why = Tr("Warning!\n\nProgram unsuccessful: %1 was disconnected during the programming.")
                  .arg(logger.LoggerOnPort());
        break;
    case Reason::NoAnswer:
    case Reason::DownloadStalled:
        why = Tr("Warning!\n\nProgram unsuccessful: %1 did not answer the read that makes sure it is the logger in "
                 "the cradle. Check that %2 sits in the cradle on %3 before you press Program again.")
                  .arg(logger.LoggerOnPort(), Seated(logger), logger.Port());
        break;
    }
    return why + QStringLiteral("\n\n") + DoneText();
}

QString StoppedCommand::DoneText() const
{
    // Where another logger came in its place, a logger with no serial number
    // is not "the logger on port P": that is the newcomer now.
    const QString a = reason == Reason::AnotherLogger ? Expected(logger) : logger.Logger();
    const QString capitalised = LoggerName::Capitalised(a);
    switch (programming) {
    case LoggerRecord::Programming::None:
    case LoggerRecord::Programming::Queued:
        // The logger may well sit in the cradle: what to do is the port's.
        if (reason == Reason::PortNotOpened)
            return Tr("Nothing was written to %1.").arg(a);
        return Tr("Nothing was written to %1: to program it, put it in the cradle and press Program.").arg(a);
    case LoggerRecord::Programming::Prepared:
        return Tr("%1 stopped recording, but nothing of the new configuration was written to it: program %2 "
                  "again.").arg(capitalised, a);
    case LoggerRecord::Programming::Written:
        // A write the logger never echoed may or may not have been kept.
        return reason == Reason::WriteUnconfirmed
            ? Tr("Part of the new configuration may have been written to %1 before the programming stopped: "
                 "program %1 again.").arg(a)
            : Tr("Part of the new configuration was written to %1 before the programming stopped: program %1 "
                 "again.").arg(a);
    case LoggerRecord::Programming::Committed:
        return Tr("All of the new configuration was written to %1, but its clock was not set: program %1 again.")
            .arg(a);
    case LoggerRecord::Programming::ClockSet:
        return Tr("All of the new configuration was written to %1 and its clock setting was sent, but the "
                  "programming was not verified: program %1 again.").arg(a);
    case LoggerRecord::Programming::Erased:
        return Tr("%1 was erased before the programming stopped and holds no configuration: program %2 again.")
            .arg(capitalised, a);
    }
    return QString();
}
