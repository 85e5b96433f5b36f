#include "link/loggername.h"

#include "link/loggerrecord.h"

#include <QCoreApplication>

namespace {

QString NameText(const char *text)
{
    return QCoreApplication::translate("LoggerName", text);
}

} // namespace

LoggerName::LoggerName(const QString &serial, const QString &description, const QString &port)
    : m_serial(serial), m_description(description), m_port(port)
{
}

LoggerName LoggerName::Of(const LoggerRecord &record)
{
    // A logger is named by what it holds, as last read, not by the draft
    // typed for its next trip: an erased logger read in the place of the
    // logger that the draft is for holds no serial number yet.
    const bool read = record.configReads > 0 || !record.held.serialNumber.isEmpty();
    const LoggerConfiguration &holds = read ? record.held : record;
    LoggerName name(holds.serialNumber, holds.description, record.portName);
    for (const QString *file : {&record.usbFilePath, &record.sourcePath, &record.filePath}) {
        if (!file->isEmpty()) {
            name.m_file = *file;
            break;
        }
    }
    return name;
}

LoggerName LoggerName::Recorded(const LoggerConfiguration &recorded)
{
    return LoggerName(recorded.serialNumber, recorded.description, QString());
}

QString LoggerName::Logger() const
{
    if (Known()) {
        if (m_description.isEmpty())
            return NameText("logger %1").arg(m_serial);
        return NameText("logger %1 (%2)").arg(m_serial, m_description);
    }
    QString where = NameText("the logger");
    if (!m_port.isEmpty())
        where = NameText("the logger on port %1").arg(m_port);
    else if (!m_file.isEmpty())
        where = NameText("the logger of file %1").arg(m_file);
    return m_description.isEmpty() ? where : NameText("%1 (%2)").arg(where, m_description);
}

QString LoggerName::LoggerOnPort() const
{
    if (!Known() || m_port.isEmpty())
        return Logger();
    return NameText("%1 on port %2").arg(Logger(), m_port);
}

QString LoggerName::Port() const
{
    return NameText("port %1").arg(m_port);
}

QString LoggerName::Capitalised(const QString &phrase)
{
    if (phrase.isEmpty())
        return phrase;
    return phrase.at(0).toUpper() + phrase.mid(1);
}
