#pragma once

// Shared by the serial link tests and the download benchmark: a link host
// without a window and the logger emulator run as a child process.

#include "link/ccomm.h"
#include "link/linkhost.h"
#include "support/fakelinkhost.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

class LinkTestHost : public FakeLinkHost {
public:
    LinkTestHost()
    {
        employeeNumber = 42;
        userName = QStringLiteral("Ada Lovelace");
        userShortName = QStringLiteral("A.Lovelace");
    }

    // Appends a serial logger's record with a link of its own (not
    // started); the row.
    int AddLogger(const QString &port, std::unique_ptr<CComm> &link)
    {
        const auto locked = loggers.Lock();
        link = std::make_unique<CComm>(this, locked->size(), port);
        auto record = std::make_unique<LoggerRecord>();
        record->portName = port;
        record->linkWanted = true;
        record->link = link.get();
        return loggers.Append(*record);
    }

    // Runs `read` on the record of a port under the records lock.
    template <typename T>
    T Read(const QString &port, const std::function<T(const LoggerRecord &)> &read)
    {
        const auto locked = loggers.Lock();
        const LoggerRecord *record = locked.FindByPort(port);
        return record ? read(*record) : T();
    }
};

// The logger emulator of tools/loggeremu, on a pseudo-terminal of its own.
class LoggerEmulator {
public:
    explicit LoggerEmulator(const QString &script) : m_script(script) {}
    ~LoggerEmulator() { Stop(); }
    LoggerEmulator(const LoggerEmulator &) = delete;
    LoggerEmulator &operator=(const LoggerEmulator &) = delete;

    // Starts the emulator with the given options; the terminal path, empty
    // when it did not come up.
    QString Start(const QStringList &options)
    {
        QStringList arguments{m_script};
        arguments << options << QStringLiteral("--dump") << DumpPath() << QStringLiteral("--log")
                  << LogPath() << QStringLiteral("--clock-log") << ClockLogPath() << QStringLiteral("--link")
                  << TerminalLink();
        // The logger is busy for half the pause the link keeps after each
        // command: a link that kept none would lose frames.
        const LinkTimings timings = CComm::Timings();
        for (const auto &[code, pauseMs] : {std::pair{CComm::kCmdWriteMemory, timings.pauseAfterWriteMs},
                                            std::pair{CComm::kCmdCommit, timings.pauseAfterCommitMs},
                                            std::pair{CComm::kCmdPrepare, timings.pauseAfterPrepareMs},
                                            std::pair{CComm::kCmdEnd, timings.pauseAfterEndMs}})
            arguments << QStringLiteral("--busy")
                      << QStringLiteral("%1=%2").arg(code, 2, 16, QLatin1Char('0')).arg(pauseMs / 2.0);
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(kStartMs))
            return QString();
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(kStartMs))
                return QString();
        }
        m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        return m_path;
    }

    // Kills the emulator by its own process id. Its terminal's name goes
    // with it: the terminal number may be another test's a moment later.
    void Stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(kStartMs);
        }
        QFile::remove(TerminalLink());
    }

    QString Path() const { return m_path; }
    qint64 ProcessId() const { return m_process.processId(); }
    // Grows with every frame the emulated logger receives.
    qint64 LogSize() const { return QFileInfo(LogPath()).size(); }
    QString File(const QString &name) const { return m_dir.filePath(name); }
    QString DumpPath() const { return m_dir.filePath(QStringLiteral("image.bin")); }
    QString LogPath() const { return m_dir.filePath(QStringLiteral("commands.log")); }
    QString ClockLogPath() const { return m_dir.filePath(QStringLiteral("clock.log")); }
    // The name of the terminal: a link in the emulator's folder unless the
    // test gives another before Start (the name another emulator had).
    QString TerminalLink() const { return m_link.isEmpty() ? m_dir.filePath(QStringLiteral("tty")) : m_link; }
    void SetTerminalLink(const QString &path) { m_link = path; }

    // The configuration image the emulated logger holds now (logger order).
    QByteArray Image() const { return ReadFile(DumpPath()); }
    // Every command frame it received, without start mark and line end.
    QStringList Commands() const
    {
        return QString::fromLatin1(ReadFile(LogPath())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // For each clock setting the logger took, in order, the seconds its
    // value was ahead of the host's clock as the frame arrived (negative:
    // behind).
    QList<int> ClockSettings() const
    {
        QList<int> seconds;
        for (const QByteArray &line : ReadFile(ClockLogPath()).split('\n'))
            if (!line.isEmpty())
                seconds << line.toInt();
        return seconds;
    }

    // Writes a helper file (image, readings) into the emulator's folder.
    QString WriteFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = File(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

private:
    // Python's start on a loaded two-core machine.
    static constexpr int kStartMs = 60000;

    static QByteArray ReadFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString m_script;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_path;
    QString m_link;
};

// Configuration images in logger byte order, for the emulator and the
// decoder tests.
struct ImageParams {
    QByteArray serial = "SN-1001";
    QByteArray product = "KQ-CC-S-8-L";
    QByteArray description = "Cold room";
    quint16 tripCount = 5;
    quint16 maxTrips = 9999;
    quint16 intervalSeconds = 60;
    quint32 writePointerBytes = 0;
    int memoryPages = 16; // 4096-byte pages
    quint32 flags = 0x1000000 | 0x40;
    quint8 sensorPresence = 1;
    qint8 rangeMin = -40;
    qint8 rangeMax = 80;
    quint32 password = 0; // password word as the logger keeps it
};

inline void PutText(QByteArray &image, int offset, const QByteArray &text)
{
    for (int i = 0; i < 16; ++i)
        image[offset + i] = i < text.size() ? text[i] : '\0';
}

inline void PutBig(QByteArray &image, int offset, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        image[offset + i] = char(value >> (8 * (bytes - 1 - i)));
}

inline void PutLittle(QByteArray &image, int offset, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        image[offset + i] = char(value >> (8 * i));
}

// Older layout, big-endian; firmware 277-281 with its extension fields.
inline QByteArray OldLayoutImage(const ImageParams &params, int firmware)
{
    QByteArray image(768, '\0');
    PutBig(image, 14, params.intervalSeconds, 2);
    PutBig(image, 16, params.flags & 0xFFFF, 2);
    if (firmware >= 277) {
        image[30] = char(params.memoryPages);
        image[124] = char(params.sensorPresence);
        PutBig(image, 126, params.flags >> 16, 2);
        PutBig(image, 184, params.writePointerBytes, 4);
    } else {
        PutBig(image, 30, quint32(params.memoryPages) * 4096 > 0xFFFF ? 0x8000 : params.memoryPages * 4096, 2);
        PutBig(image, 32, params.writePointerBytes, 2);
    }
    image[35] = char(params.rangeMin);
    image[36] = char(params.rangeMax);
    PutBig(image, 54, params.tripCount, 2);
    PutBig(image, 56, params.maxTrips, 2);
    PutText(image, 64, params.serial);
    PutText(image, 80, params.product);
    PutText(image, 96, params.description);
    PutBig(image, 120, params.password, 4);
    return image;
}

// Newer layout: the numeric head little-endian, texts as bytes.
inline QByteArray NewLayoutImage(const ImageParams &params)
{
    QByteArray image(768, '\0');
    image[4] = char(params.rangeMin);
    image[5] = char(params.rangeMax);
    image[6] = char(params.memoryPages);
    PutLittle(image, 8, params.flags, 4);
    PutLittle(image, 20, params.intervalSeconds, 2);
    PutLittle(image, 22, params.tripCount, 2);
    PutLittle(image, 24, params.maxTrips, 2);
    PutLittle(image, 48, params.password, 4);
    PutLittle(image, 56, params.writePointerBytes, 4);
    PutText(image, 128, params.description);
    PutText(image, 160, params.serial);
    PutText(image, 176, params.product);
    image[192] = char(params.sensorPresence);
    PutText(image, 224, params.serial);
    PutText(image, 240, params.product);
    return image;
}

// The logger's reply to a read of its configuration: a memory reply at
// address 0 with the given length byte (the low eight bits of a full
// image's).
inline QByteArray ConfigReply(const QByteArray &image, int length)
{
    return ".030000" + QByteArray::number(length, 16).toUpper().rightJustified(2, '0') + image.toHex().toUpper()
           + "\r";
}

// A configuration image as the record holds it; missing bytes are 0.
inline std::array<quint8, kConfigImageBytes> ToImage(const QByteArray &bytes)
{
    std::array<quint8, kConfigImageBytes> image{};
    for (int i = 0; i < kConfigImageBytes && i < bytes.size(); ++i)
        image[size_t(i)] = quint8(bytes[i]);
    return image;
}

// The emulator script of the build tree.
inline QString EmulatorScript() { return QStringLiteral(VP_TOOLS_DIR "/loggeremu/loggeremu.py"); }

inline QByteArray LayoutImage(const ImageParams &params, int firmware)
{
    return firmware >= 282 ? NewLayoutImage(params) : OldLayoutImage(params, firmware);
}

// Sample words as the logger sends them (big-endian), random but repeatable.
inline QByteArray RandomWords(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const quint16 word = quint16(random.bounded(0x10000));
        bytes.append(char(word >> 8));
        bytes.append(char(word & 0xFF));
    }
    return bytes;
}
