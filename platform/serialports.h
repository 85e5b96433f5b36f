#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSerialPort;

// The host's serial ports and the one way every logger port is opened.
// Ports are named by their device path (QSerialPortInfo::systemLocation).
class SerialPorts {
public:
    // Emulated loggers sit on pseudo-terminals that the system list does not
    // show; their paths are added from this variable, colon-separated.
    static constexpr const char *kExtraPortsVariable = "VENTRAPLUS_EXTRA_PORTS";
    // Every logger speaks 38,400 baud, 8 data bits, no parity, 2 stop bits.
    static constexpr int kLoggerBaud = 38400;

    // Flow-control settings as stored in a logger record.
    enum Flow { kFlowOff = 0, kFlowHardware = 1, kFlowXonXoff = 2 };

    // The system's ports, then the extra paths that exist.
    static QStringList List();
    // The same from given parts: system paths in their order, then each
    // extra path (empty parts skipped) that `exists` accepts and that is not
    // listed yet.
    static QStringList Merge(const QStringList &system, const QString &extraPaths,
                             const std::function<bool(const QString &)> &exists);

    struct OpenResult {
        std::unique_ptr<QSerialPort> port; // null when the port did not open
        QString error;
        // The device is not there (unplugged). A port that exists but does
        // not open is held by another program, or the user may not open it.
        bool deviceMissing = false;
    };
    // Creates and opens a logger port read-write with the logger's line
    // settings and DTR/RTS on. Setting DTR/RTS fails on a pseudo-terminal;
    // that is no error. The port object belongs to the calling thread.
    static OpenResult Open(const QString &path, int flowSetting);
};
