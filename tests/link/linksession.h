#pragma once

// One emulated logger with its record and a running link, for the serial
// link's tests against the emulator.

#include "link/ccomm.h"
#include "platform/serialports.h"
#include "tests/link/linkfixture.h"
#include "tests/support/progresswait.h"

#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <memory>
#include <tuple>

struct LinkSession {
    static constexpr int kWaitMs = 30000;

    LinkTestHost host;
    LoggerEmulator emulator{EmulatorScript()};
    std::unique_ptr<CComm> link;
    QString port;

    bool Start(const QStringList &options)
    {
        port = emulator.Start(options);
        if (port.isEmpty())
            return false;
        host.AddLogger(port, link);
        link->StartLink(port, SerialPorts::kLoggerBaud, SerialPorts::kFlowOff);
        return true;
    }
    ~LinkSession()
    {
        if (link) {
            link->RequestStop();
            link->wait();
        }
        emulator.Stop();
    }
    template <typename T>
    T Read(const std::function<T(const LoggerRecord &)> &read)
    {
        return host.Read<T>(port, read);
    }
    bool Ready() { return Read<bool>([](const LoggerRecord &r) { return r.ready; }); }
    bool HasData() { return Read<bool>([](const LoggerRecord &r) { return r.dataPresent; }); }
    bool Idle() { return link->QueueLength() == 0 && !link->WritePending(); }
    // Waits until done() holds while the emulator takes frames or the link
    // sends, resends or reports progress.
    template <typename Done>
    bool WaitFor(Done done)
    {
        return progresswait::WaitWhileMoving(done, [this] {
            return std::make_tuple(emulator.LogSize(), link->QueueLength(), link->WritePending(),
                                   host.progressValue.load());
        });
    }
    void ReadConfiguration()
    {
        link->QueueWokenCommand(CComm::kCmdEnd);
    }
};

// The emulator's log as command codes: the commit and the erase by their
// argument, a clock setting apart from a clock read, a frame the logger
// lost while busy as the frame it was.
inline QStringList Codes(const QStringList &log)
{
    QStringList codes;
    for (QString frame : log) {
        frame.remove(QRegularExpression(QStringLiteral("^busy ")));
        if (frame.startsWith(QLatin1String("07")))
            codes << frame.left(4);
        else if (frame.startsWith(QLatin1String("06")) && frame.size() > 2)
            codes << QStringLiteral("06set");
        else
            codes << frame.left(2);
    }
    return codes;
}
