#include "link/stoppedcommand.h"

#include "link/ccomm.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("StoppedCommand", text);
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
    const QString download = CComm::CommandFrame(CComm::kCmdDownload);
    const bool downloads = dropped.contains(download);
    const bool programs = std::any_of(dropped.begin(), dropped.end(), [&download](const QString &frame) {
        return frame != download && CComm::ChangesLogger(frame);
    });
    if (programs || record.programming != LoggerRecord::Programming::None)
        stopped.kind = Kind::Programming;
    else if (downloads)
        stopped.kind = Kind::Download;
    return stopped;
}

bool StoppedCommand::Told() const
{
    return reason == Reason::NoAnswer || kind != Kind::Read;
}

QString StoppedCommand::Text() const
{
    const bool another = reason == Reason::AnotherLogger;
    switch (kind) {
    case Kind::Read:
        // A logger never read yet is known by its port alone.
        if (logger == port)
            return Tr("Warning!\n\nThe logger on %1 did not answer a read of its configuration.").arg(port);
        return Tr("Warning!\n\nLogger %1 on %2 did not answer a read of its configuration.").arg(logger, port);
    case Kind::Download:
        if (another)
            return Tr("Warning!\n\nLogger %1 was expected on %2, but logger %3 is there: nothing of the command for "
                      "logger %1 was done to logger %3, and logger %1 was not downloaded.")
                .arg(logger, port, newcomer);
        return Tr("Warning!\n\nLogger %1 on %2 did not answer the read that makes sure it is the logger in the "
                  "cradle: it was not downloaded.")
            .arg(logger, port);
    case Kind::Programming:
        break;
    }
    const QString why = another
        ? Tr("Warning!\n\nProgram unsuccessful: logger %1 was expected on %2, but logger %3 is there. Nothing of "
             "the programming was written to %3.")
              .arg(logger, port, newcomer)
        : Tr("Warning!\n\nProgram unsuccessful: logger %1 on %2 did not answer the read that makes sure it is the "
             "logger in the cradle.")
              .arg(logger, port);
    QString done;
    switch (programming) {
    case LoggerRecord::Programming::None:
    case LoggerRecord::Programming::Queued:
        done = Tr("Nothing was written to logger %1.");
        break;
    case LoggerRecord::Programming::Written:
        done = Tr("Part of the new configuration was written to logger %1 before the programming stopped: "
                  "program logger %1 again.");
        break;
    case LoggerRecord::Programming::Erased:
        done = Tr("Logger %1 was erased before the programming stopped and holds no configuration: program "
                  "logger %1 again.");
        break;
    }
    return why + QStringLiteral("\n\n") + done.arg(logger);
}
