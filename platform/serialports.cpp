#include "platform/serialports.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>

QStringList SerialPorts::List()
{
    QStringList system;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        system << info.systemLocation();
    const QString extra = QString::fromLocal8Bit(qgetenv(kExtraPortsVariable));
    return Merge(system, extra, [](const QString &path) { return QFileInfo::exists(path); });
}

QStringList SerialPorts::Merge(const QStringList &system, const QString &extraPaths,
                               const std::function<bool(const QString &)> &exists)
{
    QStringList ports;
    for (const QString &path : system) {
        if (!path.isEmpty() && !ports.contains(path))
            ports << path;
    }
    const QStringList extra = extraPaths.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &raw : extra) {
        const QString path = raw.trimmed();
        if (!path.isEmpty() && !ports.contains(path) && exists(path))
            ports << path;
    }
    return ports;
}

SerialPorts::OpenResult SerialPorts::Open(const QString &path, int flowSetting)
{
    OpenResult result;
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(path);
    port->setBaudRate(kLoggerBaud);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::TwoStop);
    switch (flowSetting) {
    case kFlowHardware:
        port->setFlowControl(QSerialPort::HardwareControl);
        break;
    case kFlowXonXoff:
        port->setFlowControl(QSerialPort::SoftwareControl);
        break;
    default:
        port->setFlowControl(QSerialPort::NoFlowControl);
        break;
    }
    if (!port->open(QIODevice::ReadWrite)) {
        result.error = port->errorString();
        result.deviceMissing = port->error() == QSerialPort::DeviceNotFoundError;
        return result;
    }
    // A pseudo-terminal has no modem lines: the calls fail there and leave
    // an error behind that must not count against the port.
    // Both lines are set even when the first one fails.
    const bool dtrSet = port->setDataTerminalReady(true);
    const bool rtsSet = port->setRequestToSend(true);
    if (!dtrSet || !rtsSet)
        port->clearError();
    result.port = std::move(port);
    return result;
}
