#pragma once

#include "link/loggerrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <optional>

class LinkHost;

// Watcher of the TalloUSB logger, which shows up as a mass-storage drive
// labelled "TalloUSB". The logger keeps its memory as a data file in the
// drive's root and reads commands from "CMD.TXT" beside it. Once a second
// the thread looks for the drive and reports the data file it found, or
// reports the drive gone when "CMD.TXT" can no longer be opened; the
// controller attaches and drops the logger in the GUI thread. The logger
// is programmed by rewriting its data file, and its clock is set by a
// clock line in "CMD.TXT".
class CMsd : public QThread {
    Q_OBJECT
public:
    static constexpr const char *kVolumeLabel = "TalloUSB";
    static constexpr const char *kCommandFileName = "CMD.TXT";
    static constexpr const char *kDataFileFilter = "*.WLG";
    static constexpr const char *kTableResource = ":/File/File/TalloUSBTable_230713.bin";

    // Data file written by a programming: the configuration in the logger's
    // byte order, the built-in table, then erased memory.
    static constexpr int kConfigBytes = 256;
    static constexpr int kTableBytes = 256;
    static constexpr int kErasedBytes = 16384;
    static constexpr int kProgramFileBytes = kConfigBytes + kTableBytes + kErasedBytes;
    static constexpr char kErasedByte = char(0xFF);

    // Longest data file that can be loaded: the configuration and table,
    // then the whole sample memory.
    static constexpr qint64 kMaxDataFileBytes =
        kConfigBytes + kTableBytes + qint64(kMaxSampleWords) * 2;

    static constexpr int kTurnIntervalMs = 1000;

    // Handed between the watcher and the controller's timer: the watcher
    // moves idle to found and attached to gone, the controller found to
    // attached and gone to idle (and sets gone at a logout).
    enum State { kIdle = 0, kFound = 1, kAttached = 2, kGone = 3 };
    std::atomic<int> state{kIdle};

    // The host answers who is logged in and gives the clock and the time
    // zone settings; it must outlive the thread.
    explicit CMsd(LinkHost *host, QObject *parent = nullptr);
    // Requests the stop and waits for the loop to end.
    ~CMsd() override;

    // Path of the data file on the logger's drive; empty while none is
    // known. The controller empties it when it takes a gone report.
    QString UsbFilePath() const;
    void ClearUsbFilePath();
    // Name of that file.
    QString UsbFileName() const;
    // Root of the drive last found; empty before any.
    QString DriveRoot() const;

    // Ends the loop at its next turn and wakes it from its pause.
    void RequestStop();
    // Pause between turns; tests lengthen it to see that a stop wakes it.
    void SetTurnInterval(int milliseconds);

    // One turn of the loop: nothing without a logged-in user who may
    // download or configure; in state idle with no known path, look for the
    // drive and report it found only when its command file and data file
    // pass the drive checks (a drive refused is reported to the host once
    // per plugging, and its files are not read again until it goes away or
    // they change); in state attached, report the drive gone when its
    // command file cannot be opened.
    void Turn();

    // Looks for the first drive labelled "TalloUSB" (exact, case-sensitive)
    // and takes the first "*.WLG" file of its root, by name; without one the
    // earlier name is kept and the path is the root. True when the drive was
    // found.
    bool FindLoggerDrive();
    // The bytes of the data file at `path` for the controller to load, when
    // it is a regular file on the drive last found and not longer than any
    // logger memory; nothing otherwise.
    std::optional<QByteArray> ReadDataFile(const QString &path) const;
    // True when "CMD.TXT" beside the data file at `path` opens for reading.
    bool CommandFileExists(const QString &path) const;
    // Replaces the contents of "CMD.TXT" beside the record's data file with
    // the clock line of the logger time now; false when nothing was written
    // or not every byte reached the drive.
    bool WriteClockCommand(const LoggerRecord &record) const;
    // Rewrites the record's data file with the first 256 bytes of its
    // imageToProgram (host order; converted on a copy, the record is not
    // changed), the table and erased memory, between two clock lines. True
    // only when the data file and the last clock line were both written
    // in full and flushed to the drive.
    bool ProgramLogger(const LoggerRecord &record);
    // The data file image built by the last programming.
    QByteArray ProgramImage() const { return m_programImage; }

    // The clock line of a logger wall-clock time: ".31", then hour, minute,
    // second, day of the week (1 Monday to 7 Sunday), day, month and year
    // minus 2000 as two upper-case hex digits each, then CR LF.
    static QByteArray ClockLine(const QDateTime &wallClock);
    // The logger's wall clock now: the host's local time, or with a time
    // zone chosen the zone's time (plus an hour for daylight saving).
    QDateTime LoggerWallClock() const;
    // The data file image for a configuration in the logger's byte order;
    // empty when the table resource cannot be read.
    static QByteArray ProgramFileImage(const quint8 *deviceOrderConfig);

    // Byte order of the 256-byte configuration: little-endian on the drive,
    // big-endian in the host copy.
    static void SwapField(quint8 *buffer, int offset, int bits);
    // From the drive, including the two packed date-time words.
    static void ConfigToHostOrder(quint8 *buffer);
    // To the drive. The packed date-time words are left as they are: the
    // programming does not write them, so they go back as the host holds
    // them.
    static void ConfigToDeviceOrder(quint8 *buffer);

protected:
    void run() override;

private:
    bool MayAttach() const;
    // Why the drive of the data file at `path` cannot serve as the logger's
    // link; empty when it can.
    QString RefusalReason(const QString &path) const;
    // "CMD.TXT" beside a data file.
    static QString CommandFilePath(const QString &dataFilePath);

    // What the file system tells of a file without opening it.
    struct FileStamp {
        bool present = false;
        QString linkTarget;
        qint64 size = 0;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const FileStamp &other) const
        {
            return present == other.present && linkTarget == other.linkTarget && size == other.size
                   && modified == other.modified && changed == other.changed;
        }
    };
    static FileStamp StampOf(const QString &path);
    // A drive's two files as the file system tells of them: a refused drive
    // is checked again only when this changes.
    struct DriveFiles {
        QString root;
        QString dataFilePath;
        FileStamp commandFile;
        FileStamp dataFile;
        bool operator==(const DriveFiles &other) const
        {
            return root == other.root && dataFilePath == other.dataFilePath && commandFile == other.commandFile
                   && dataFile == other.dataFile;
        }
    };
    static DriveFiles FilesOf(const QString &root, const QString &dataFilePath);

    LinkHost *m_host;
    mutable QMutex m_lock;
    QWaitCondition m_wake;
    bool m_stopRequested = false;       // guarded by m_lock
    int m_turnIntervalMs = kTurnIntervalMs; // guarded by m_lock
    QString m_usbFilePath;              // guarded by m_lock
    QString m_usbFileName;              // guarded by m_lock
    QString m_driveRoot;                // guarded by m_lock
    QByteArray m_programImage;          // GUI thread
    std::optional<DriveFiles> m_refused; // watcher thread (Turn)
};
