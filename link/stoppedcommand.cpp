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

} // namespace

StoppedCommand StoppedCommand::Of(const LoggerRecord &record, const QStringList &dropped, Reason reason)
{
    StoppedCommand stopped;
    stopped.reason = reason;
    stopped.listId = record.listId;
    stopped.logger = record.DisplayName();
    stopped.port = record.portName;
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
    if (reason == Reason::PortRefused)
        return Tr("Warning!\n\nThe port %1 did not take a command after %2 attempts; the commands still waiting "
                  "for the logger were dropped.").arg(port, QString::number(Attempts()));
    // A logger never read yet is known by its port alone.
    const bool unread = logger == port;
    if (reason != Reason::NoAnswer) {
        if (unread)
            return Tr("Warning!\n\nThe logger on %1 answered a read of its configuration, but its answers did not "
                      "say which logger it is.").arg(port);
        return Tr("Warning!\n\nThe logger on %1 answered a read of the configuration of logger %2, but its "
                  "answers did not say which logger it is.").arg(port, logger);
    }
    if (unread)
        return Tr("Warning!\n\nThe logger on %1 did not answer a read of its configuration.").arg(port);
    return Tr("Warning!\n\nLogger %1 on %2 did not answer a read of its configuration.").arg(logger, port);
}

QString StoppedCommand::DownloadText() const
{
    switch (reason) {
    case Reason::AnotherLogger:
        return Tr("Warning!\n\nLogger %1 was expected on %2, but logger %3 is there: nothing of the command for "
                  "logger %1 was done to logger %3, and logger %1 was not downloaded.")
            .arg(logger, port, newcomer);
    case Reason::Unsettled:
        return Tr("Warning!\n\nThe logger on %2 answered the reads that make sure it is logger %1, but its answers "
                  "did not say which logger it is: logger %1 was not downloaded.")
            .arg(logger, port);
    case Reason::DownloadStalled:
        return Tr("Warning!\n\nThe download from logger %1 on %2 stopped: the logger sent nothing more. Nothing of "
                  "the download was saved: put logger %1 back in the cradle and press Download.")
            .arg(logger, port);
    case Reason::PortRefused:
        return Tr("Warning!\n\nThe port %2 did not take a command for logger %1 after %3 attempts: logger %1 was "
                  "not downloaded.")
            .arg(logger, port, QString::number(Attempts()));
    case Reason::NoAnswer:
    case Reason::WriteUnconfirmed:
    case Reason::PortLost:
        break;
    }
    return Tr("Warning!\n\nLogger %1 on %2 did not answer the read that makes sure it is the logger in the cradle: "
              "it was not downloaded.")
        .arg(logger, port);
}

QString StoppedCommand::ProgrammingText() const
{
    QString why;
    switch (reason) {
    case Reason::AnotherLogger:
        why = Tr("Warning!\n\nProgram unsuccessful: logger %1 was expected on %2, but logger %3 is there. ")
                  .arg(logger, port, newcomer);
        // The clock setting goes out after the read that made sure of the
        // logger: the one put in after that read received it.
        why += clockSetUnread ? Tr("Nothing of the programming was written to %2, but the clock setting for logger "
                                   "%1 may have reached it.").arg(logger, newcomer)
                              : Tr("Nothing of the programming was written to %1.").arg(newcomer);
        break;
    case Reason::Unsettled:
        why = Tr("Warning!\n\nProgram unsuccessful: the logger on %2 answered the reads that make sure it is logger "
                 "%1, but its answers did not say which logger it is.")
                  .arg(logger, port);
        break;
    case Reason::WriteUnconfirmed:
        why = Tr("Warning!\n\nProgram unsuccessful: logger %1 on %2 did not confirm a memory write after %3 "
                 "attempts.")
                  .arg(logger, port, QString::number(Attempts()));
        break;
    case Reason::PortRefused:
        why = Tr("Warning!\n\nProgram unsuccessful: the port %2 did not take a command for logger %1 after %3 "
                 "attempts.")
                  .arg(logger, port, QString::number(Attempts()));
        break;
    case Reason::PortLost:
        why = Tr("Warning!\n\nProgram unsuccessful: logger %1 on %2 was disconnected during the programming.")
                  .arg(logger, port);
        break;
    case Reason::NoAnswer:
    case Reason::DownloadStalled:
        why = Tr("Warning!\n\nProgram unsuccessful: logger %1 on %2 did not answer the read that makes sure it is "
                 "the logger in the cradle.")
                  .arg(logger, port);
        break;
    }
    QString done;
    switch (programming) {
    case LoggerRecord::Programming::None:
    case LoggerRecord::Programming::Queued:
        done = Tr("Nothing was written to logger %1.");
        break;
    case LoggerRecord::Programming::Prepared:
        done = Tr("Logger %1 stopped recording, but nothing of the new configuration was written to it: program "
                  "logger %1 again.");
        break;
    case LoggerRecord::Programming::Written:
        // A write the logger never echoed may or may not have been kept.
        done = reason == Reason::WriteUnconfirmed
            ? Tr("Part of the new configuration may have been written to logger %1 before the programming "
                 "stopped: program logger %1 again.")
            : Tr("Part of the new configuration was written to logger %1 before the programming stopped: "
                 "program logger %1 again.");
        break;
    case LoggerRecord::Programming::Committed:
        done = Tr("All of the new configuration was written to logger %1, but its clock was not set: program "
                  "logger %1 again.");
        break;
    case LoggerRecord::Programming::ClockSet:
        done = Tr("All of the new configuration was written to logger %1 and its clock setting was sent, but the "
                  "programming was not verified: program logger %1 again.");
        break;
    case LoggerRecord::Programming::Erased:
        done = Tr("Logger %1 was erased before the programming stopped and holds no configuration: program "
                  "logger %1 again.");
        break;
    }
    return why + QStringLiteral("\n\n") + done.arg(logger);
}
