#pragma once

#include <QString>

struct LoggerConfiguration;
struct LoggerRecord;

// A logger as the boxes and the status bar name it: by its serial number and
// description, as the list shows it. A logger that holds no serial number (one
// never read yet, or one whose memory was erased) is named by where it is,
// "the logger on port P" (and its description, should it hold one): a port's
// path is never put where a logger's name goes, and a port is always called a
// port.
class LoggerName {
public:
    LoggerName() = default;
    LoggerName(const QString &serial, const QString &description, const QString &port);
    // The logger of a record; a record from a file that holds no serial
    // number is named by its file.
    static LoggerName Of(const LoggerRecord &record);
    // The logger that made a recording, as it was when its readings were
    // read: boxes about saved or exported readings name the logger they came
    // from, not whatever the list shows now.
    static LoggerName Recorded(const LoggerConfiguration &recorded);

    // Whether the logger has a serial number to be named by.
    bool Known() const { return !m_serial.isEmpty(); }
    QString PortPath() const { return m_port; }

    // "logger SN-A (Cold room A)", or "the logger on port P".
    QString Logger() const;
    // "logger SN-A (Cold room A) on port P", or "the logger on port P".
    QString LoggerOnPort() const;
    // "port P".
    QString Port() const;

    // A phrase at the start of a sentence.
    static QString Capitalised(const QString &phrase);

private:
    QString m_serial;
    QString m_description;
    QString m_port;
    // The file of a record that has no port.
    QString m_file;
};
