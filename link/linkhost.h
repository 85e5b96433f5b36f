#pragma once

#include "link/loggerrecord.h"
#include "link/loggerstore.h"
#include "link/stoppedcommand.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The flag bytes of the main window that link threads raise or read. The
// window owns one; tests use a free-standing one. A request is raised by
// storing true and taken with TakeRequest before acting on it; a guard is
// set around code that fills widgets so the widgets' change slots ignore
// what the code writes; a state holds a condition. Each flag names who
// raises (sets) it and who takes (reads) it.
// Holds a guard flag set for its own lifetime, then gives it back the value
// it had: a fill inside another fill leaves the outer one guarded.
class ScopedFlag {
public:
    explicit ScopedFlag(std::atomic<bool> &flag) : m_flag(flag), m_before(flag.exchange(true)) {}
    ~ScopedFlag() { m_flag = m_before; }
    ScopedFlag(const ScopedFlag &) = delete;
    ScopedFlag &operator=(const ScopedFlag &) = delete;

private:
    std::atomic<bool> &m_flag;
    const bool m_before;
};

struct WindowFlags {
    // Guard. Held (ScopedFlag) around the Logger tab's fills (ShowLogger,
    // the header, the alarm levels and the count refill) and by CMainApp
    // while it shows a USB logger it attached. Read by the Logger tab's edit
    // and click slots and by the template check.
    std::atomic<bool> m_fillingPage{false};
    // Request. Raised by a change of selection, closing files, Trim/Zoom,
    // the trim apply and reset, a changed start time, a dropped record, the
    // end of a download and the settings dialog's view settings. Taken by
    // MainWindow::Timer, which rebuilds the views; the read of a logger, the
    // template check and the password request clear it without a rebuild.
    std::atomic<bool> m_rebuildViews{false};
    // Request. Raised by the receive side after a configuration read while
    // the Logger tab is locked; taken by MainWindow::RefreshLoggerList.
    std::atomic<bool> m_listChanged{false};
    // Request. Raised by the receive side after a configuration read, by
    // attaching a file or the USB logger and by the link service; taken by
    // MainWindow::Timer (UpdateSensorWidgets).
    std::atomic<bool> m_refreshSensors{false};
    // Guard. Set around MainWindow::RefreshLoggerList; read by the list's
    // selection and press slots.
    std::atomic<bool> m_buildingList{false};
    // State. Set by the Lock action and by loading a program template,
    // cleared by the template check; read by the decoders, the receive side,
    // the Logger tab, SelectLogger, the action states and MainWindow::Timer.
    std::atomic<bool> m_pageLocked{false};
    // Request. Raised by CMainApp when the link service drops a record;
    // taken by MainWindow::Timer100ms.
    std::atomic<bool> m_refreshAdminInfo{false};
    // State. Set by the Program action; followed and cleared by
    // MainWindow::Timer100ms at the transfer's end; read by the Logger tab's
    // full refresh.
    std::atomic<bool> m_transferRunning{false};
    // Request. Raised by the receive side after a configuration read while
    // the Logger tab is locked, and by the Load Template action. Taken by
    // MainWindow::Timer (CheckTemplateCompatible), which the Logger tab
    // brings.
    std::atomic<bool> m_checkTemplate{false};
    // State. Set by the programming follow-up when it queues a set-clock
    // command; the receive side checks the next clock reply and clears it.
    std::atomic<bool> m_clockCheckArmed{false};
    // State. Set by the receive side when a clock reply shows the logger
    // close enough to the host; cleared when the check is armed; read by
    // MainWindow::Timer100ms.
    std::atomic<bool> m_clockVerified{false};
    // Request. Raised by the Send Report action; taken by MainWindow::Timer,
    // which runs the send-report dialog.
    std::atomic<bool> m_showReportDialog{false};
    // Request. Raised by the newer-layout decoder when the sample count
    // exceeds the memory; taken by MainWindow::Timer100ms (warning).
    std::atomic<bool> m_memoryNotInitialised{false};
    // Request. Raised by CMainApp when a listed logger's port disappears;
    // taken by MainWindow::Timer (next description on a locked page).
    std::atomic<bool> m_nextDescription{false};
    // Request. Raised by the receive side when a decoded configuration fails
    // its checks; taken by MainWindow::Timer (factory reset questions).
    std::atomic<bool> m_memoryCorrupted{false};
    // Request. Raised by the programming follow-up after the last retry;
    // taken by MainWindow::Timer100ms (warning).
    std::atomic<bool> m_programFailed{false};

    // Mirror of the logger list's current row, kept by the GUI thread so
    // link threads can read it without touching a widget.
    std::atomic<int> m_currentRow{-1};
    int CurrentLoggerRow() const { return m_currentRow.load(); }
};

// The settings values link threads read while decoding replies. The GUI
// thread hands a new snapshot over whenever the settings change.
struct LinkSettings {
    float timeZone = 0.0f;
    int timeZoneIndex = 0;
    int timeZoneDaylight = 0;
    QString adminSerial;
    QString adminProductionCode;
    int adminMaxTrip = 0;
};

// The logged-in user as a record is stamped with: taken in one piece, so a
// login or logout on the GUI thread never gives a link thread one user's
// number with another user's name.
struct UserStamp {
    bool loggedIn = false;
    int employeeNumber = 0;
    QString shortName; // empty while nobody is logged in
};

// Takes a raised request: clears it before the caller acts, so a raise
// that comes while the caller acts is seen at its next poll, and two raises
// before one poll give one action.
inline bool TakeRequest(std::atomic<bool> &request) { return request.exchange(false); }

// What LinkHost::SolveProgramTimes derives from a record's other
// programming times.
enum class ProgramTimes {
    IntervalFromDuration, // interval, readings and stop from the duration
    DurationFromReadings, // duration and stop from interval and readings
    StopFromReadings,     // stop from interval and readings
    ReadingsFromSpan,     // readings and duration from start, stop and interval
};

// Kinds of PostProgress.
namespace Progress {
constexpr int kStart = 1;
constexpr int kValue = 2;
constexpr int kFinish = 4;
// Ends a progress that failed: the bar goes back to empty rather than to a
// full bar that looks like success.
constexpr int kCancel = 8;
constexpr int kRunning = 0x80;
}

// The part of the application controller that link threads, decoders and
// the file store work with: the logger list and its lock, the request flags,
// the settings snapshot, the logged-in user's rights, and the shared
// conversions. CMainApp derives from it; tests derive a small fake.
class LinkHost {
public:
    LinkHost();
    virtual ~LinkHost();
    LinkHost(const LinkHost &) = delete;
    LinkHost &operator=(const LinkHost &) = delete;

    // --- Logger list -------------------------------------------------------
    // The records and their lock; loggerstore.h says who holds it.
    LoggerStore loggers;
    // Index of the record the Logger page shows, -1 when there is none.
    std::atomic<int> currentLogger{-1};

    // --- Request flags of the controller ----------------------------------
    std::atomic<bool> loggerPageRequest{false};
    std::atomic<bool> actionsRequest{false};
    std::atomic<bool> headerRequest{false};
    std::atomic<bool> programTimesRequest{false};
    std::atomic<bool> passwordRequest{false};

    // --- The logger passwords typed to open a logger ------------------------
    // Each record keeps the password typed to open its logger (in the
    // password dialog, or on the page while the logger is not open), named
    // by its list number, for as long as it is in the list; it opens that
    // record and no other: neither a later logger on the same port nor a
    // logger swapped in place, which both come under a number of their
    // own. A record in no list (number 0) has none. The password Program
    // writes is the draft's (LoggerConfiguration::passwordWord). The records
    // whose configuration asked for their password wait for the dialog in
    // the order they asked, each once, and none while its own dialog is
    // open. Link threads and the window both read and write them, each time
    // under the list's lock; a caller that holds the lock already may call
    // these. They are kept in memory only.
    // The password typed to open the record `listId`; 0 when none is.
    qint32 EnteredPasswordFor(quint64 listId) const;
    // Stores the password typed to open the record `listId`.
    void SetEnteredPassword(quint64 listId, qint32 password);
    // The password the user typed that opens the record's logger, as held
    // at its last read: the one typed to open it, or the one its draft
    // holds when the logger holds that one (a programming of it wrote it).
    // The one typed to open it when neither does.
    qint32 OpeningPassword(const LoggerRecord &record) const;
    // The user knows the logger's password: it has none, a password typed
    // opens it, or one was accepted for it.
    bool PasswordKnown(const LoggerRecord &record) const;
    // The password that opens the record's logger, while the user knows
    // it, becomes the one typed to open it: it stays known whatever the
    // draft's password becomes. A verified programming, which wrote it and
    // read it back, and a new password typed for the draft keep it so.
    void KeepPasswordKnown(const LoggerRecord &record);
    // Whether the record's password holds now: it is known, or reading or
    // writing it without the password was chosen for it. The caller holds
    // the list's lock.
    bool PasswordHolds(const LoggerRecord &record) const;
    // Puts the record `listId` in line for the password dialog, unless it
    // waits there already or its dialog is open. What was typed for it
    // stays.
    void AskPasswordFor(quint64 listId);
    // The first record waiting to be asked for its password; 0 when none.
    quint64 PasswordRecord() const;
    // Takes the first record waiting out of the line; 0 when none.
    quint64 TakePasswordRecord();
    // The record whose password dialog is open, 0 while none is. The step
    // that opens the dialog sets it, and clears it once the answer is
    // stored: a configuration read decoded before then is answered by the
    // dialog, one decoded after finds the answer.
    quint64 PasswordDialogRecord() const;
    void SetPasswordDialogRecord(quint64 listId);
    // Forgets what was typed for the record `listId` and its place in the
    // line: a logger that went away takes its password with it.
    void ForgetEnteredPassword(quint64 listId);
    // The same for every record that has left the list.
    void ForgetPasswordsOfGoneRecords();

    std::atomic<int> progressRequest{0};
    std::atomic<int> progressMaximum{0};
    std::atomic<int> progressValue{0};
    void PostProgress(int kind, int maximum, int value);

    // The main window's flag bytes; never null (a standalone set until a
    // window attaches its own).
    WindowFlags *window;

    // --- Settings read by link threads ------------------------------------
    LinkSettings CurrentLinkSettings() const;
    void SetLinkSettings(const LinkSettings &settings);

    // --- Logged-in user (answered by user administration) -----------------
    virtual bool LoggedIn() const = 0;
    virtual bool CanDownload() const = 0;
    virtual bool CanConfigure() const = 0;
    virtual int CurrentEmployeeNumber() const = 0;
    virtual QString CurrentUserName() const = 0;
    virtual QString CurrentUserShortName() const = 0;
    // Link threads stamp records from this. The default asks the answers
    // above one by one, which suits a host whose user does not change
    // meanwhile; CMainApp gives user administration's single snapshot.
    virtual UserStamp CurrentUserStamp() const;

    // --- Clock --------------------------------------------------------------
    // The host clock; tests replace it.
    std::function<QDateTime()> clock;

    // --- Logger time (linkhost_time.cpp) -----------------------------------
    // Loggers count seconds from 2000-01-01 00:00:00 host local time.
    // SecondsToDateTime and LoggerClockNow are also called by link threads.
    static QDateTime SecondsToDateTime(qint32 seconds);
    // A start wait of `minutes` as the page edits it: the whole days in the
    // last two digits of the year, the rest as the time of day.
    static QDateTime StartWaitFromMinutes(int minutes);
    static qint32 DateTimeToSeconds(const QDateTime &dateTime);
    // The host clock in logger time, in the zone chosen in the settings.
    qint32 LoggerClockNow() const;
    // Whole seconds the chosen zone's wall clock is ahead of UTC, its
    // daylight hour included; none when no zone is chosen, or when the
    // stored zone lies more than a day from UTC, which only a damaged
    // settings file holds: the host's local time stands then.
    static std::optional<qint64> ZoneOffsetSeconds(const LinkSettings &settings);
    // The USB model's packed date-time word; invalid for impossible fields.
    static QDateTime UnpackDateTime(quint32 packed);
    // The packed word of a date-time; none for one the word cannot hold
    // (before 2000 or after 2063).
    static std::optional<quint32> PackDateTime(const QDateTime &dateTime);
    // Offset of local time from UTC at today's local midnight, in hours.
    float LocalUtcOffsetHours() const;
    // Start-at, stop-at, start-wait and duration of the record of the main
    // window's current row, from its logger-time fields, unless its draft
    // is the user's (GUI thread).
    void RecomputeProgramTimes();
    // The same for a configuration the decoders just read.
    static void ProgramTimesFromSeconds(LoggerConfiguration &config);

    // --- View trim window (linkhost_trim.cpp) ------------------------------
    // On a record's recording; the caller holds the list locked for a
    // record of it.
    static void ApplyTrimWindow(LoggerRecord::Readings &readings);
    static void RestoreUntrimmedWindow(LoggerRecord::Readings &readings);
    // The views show the recording as its own cursors narrow it: all of it
    // while they are unset, as a new download's are.
    static void ShowReadings(LoggerRecord::Readings &readings);
    // The recording moved as a whole to start at `start` (a start set by
    // hand): its times, and the start its image says, so that a data file
    // saved afterwards opens at it. The cursors narrow the view again.
    static void MoveReadings(LoggerRecord::Readings &readings, const QDateTime &start);
    // A programming cleared the logger: the views show none of the readings
    // the record still holds (a data file saved later keeps them).
    static void EmptyReadingsView(LoggerRecord::Readings &readings);
    // The readings `from` holds, with their view and cursors, go into
    // `into`, whose configuration fields stay: a command that prepared a
    // copy writes it back without undoing a download that came meanwhile.
    static void CarryReadings(const LoggerRecord &from, LoggerRecord &into);
    // Act on the record of currentLogger and ask for a refresh.
    void ResetTrim();
    void ApplyTrim();
    // The Logger page and the views show the current record anew.
    void RequestViewRefresh();

    // --- Shared conversions ------------------------------------------------
    static double CelsiusToFahrenheit(double celsius);
    static double FahrenheitToCelsius(double fahrenheit);
    static double QuantizeToFahrenheitTenths(double celsius);
    // The logger's integer rule: the Fahrenheit tenths shown for a level of
    // `celsiusTenths` tenths of a degree Celsius, the nearest tenth.
    static int FahrenheitTenthsOf(int celsiusTenths);
    static bool PasswordMatches(quint32 stored, qint32 entered);
    static void PutBigEndian(quint8 *buffer, int offset, quint32 value, int bits);
    static quint32 GetBigEndian(const quint8 *buffer, int offset, int bits);

    // --- Configuration image (linkhost_image.cpp) --------------------------
    // Reverses the bytes of one 16- or 32-bit field in place; other widths
    // change nothing.
    static void SwapBytes(quint8 *buffer, int offset, int bits);
    // Turns the newer layout's numeric head between the logger's
    // little-endian order and host order; its own inverse.
    static void SwapConfigByteOrder(quint8 *buffer);
    // Text of buffer bytes [start, end), ending at the first NUL only.
    static QString ImageText(const std::array<quint8, kConfigImageBytes> &buffer, int start,
                             int end);
    // Decodes imageWork of a record loaded from a data file or a USB
    // model's drive, into its fields and what it holds.
    void DecodeConfigImage(LoggerRecord &record);
    // What a data file that keeps `saved`'s firmware word, firmware text,
    // status word and image (imageWork) says of its configuration, decoded
    // as opening the file decodes it.
    LoggerConfiguration FileConfiguration(const LoggerRecord &saved);
    // The record takes what the logger holds from `read`, a record an image
    // of it was just decoded into: its configuration, with the program
    // times worked out, and the readings its memory holds.
    static void TakeHeld(LoggerRecord &record, const LoggerRecord &read);

    // --- Serial link services (linkhost_serial.cpp) -------------------------
    // Queues memory writes of the one range of `newImage` [start, end) that
    // differs from `oldImage` (all of it with `whole`) on the link of record
    // `index`; the queue length afterwards, 0 when nothing was queued.
    int WriteChangedBytes(const unsigned char *oldImage, const unsigned char *newImage, int start,
                          int end, int index, bool whole);
    // Derives the programming times of record `index` that `mode` names
    // from the others, for a reading of as many words as its draft records
    // channels.
    void SolveProgramTimes(int index, ProgramTimes mode);
    // The stop of `config` when it is not chosen at a time: where its count
    // of sample words ends, one interval after the start for each reading
    // of the channels its draft records. A stop chosen at a time stays
    // where it was chosen.
    static void StopAfterCount(LoggerConfiguration &config);
    // Sets or clears bits of the record's flags word; the new word, -1 for
    // an index outside the list.
    qint64 SetRecordFlags(int index, quint32 mask, bool set);
    // Port bookkeeping of the scanner (any thread).
    bool IsPortInUse(const QString &portName) const;
    int MarkPortDisconnected(const QString &portName);
    // Ports where the scanner found a logger, waiting for the GUI thread to
    // attach them; a waiting port counts as in use.
    void ReportFoundPort(const QString &portName);
    QStringList TakeFoundPorts();

    // --- Commands a link stopped ---------------------------------------------
    // A link dropped the frames of a command because the logger in the
    // cradle could not be made sure of, or would not confirm a write, or a
    // download stalled (stoppedcommand.h). The user is told once, with what
    // of the command was done; a download stopped so counts as failed, so
    // Download is offered again; a programming leaves a mark for its
    // follow-up, which then ends without a second word or a retry.
    void StopCommand(const StoppedCommand &stopped);
    // The same for the record on `portName`, which keeps its place (no
    // answer came, none that settled which logger is there, no echo of a
    // write, or a download's readings stalled); `dropped` are the frames
    // that never went out.
    void StopCommandOnPort(const QString &portName, const QStringList &dropped, StoppedCommand::Reason reason);
    // Whether a programming of the record `listId` was stopped so; taken once
    // (GUI thread). Only a programming leaves this mark.
    bool TakeProgrammingStopped(quint64 listId);

    // --- What the user is told (linkhost_notices.cpp) -----------------------
    // Boxes wait here until the window shows them: failures a link gave up
    // on, a command it stopped, a download that failed, and what the
    // controller must tell (a logger's drive, the settings, the audit
    // trail). Any thread posts; the window's timer takes them one at a time,
    // each as its box opens, while no other box is open. A notice tells the
    // user logged in when it was posted of their work, and a logout ends
    // that user's session with the notices still waiting (EndSession): the
    // next user is shown nothing of the last one's. One that tells of this
    // computer waits for whoever comes next.

    // A notice for the user logged in now. `whileListed`, when not 0, is the
    // list number of the record whose row the notice sends the user to: it
    // is not shown once that record has left the list.
    void PostNotice(const QString &text, quint64 whileListed = 0);
    // A notice for any user: the audit trail or the settings file cannot be
    // written, a drive cannot be used. It waits across a logout.
    void PostNoticeForAnyUser(const QString &text);
    // The next notice to show, taken out; none when none waits. Notices
    // about a record that has left the list are dropped on the way.
    std::optional<QString> TakeNotice();
    // Raised while a notice may wait; a cheap look before TakeNotice.
    std::atomic<bool> noticeRequest{false};
    // A logout: the notices of the user who leaves are dropped, and the
    // session counts on. Called once every link of theirs has ended.
    void EndSession();
    // Counts the sessions ended so far: work started in one session tells
    // nothing once it has ended.
    quint64 Session() const { return m_session.load(); }

    // --- Drafts of loggers that left the list -----------------------------
    // A record leaves the list (its port went, another logger was put on it,
    // or the user disconnected it) while its draft is the user's (edited, or
    // a programming of it was not verified), or after this program erased
    // its logger (a factory reset stopped after the erase). The draft stays,
    // with the password and rights typed for it and what the program knows
    // of an erased logger (its configuration, the image the stopped
    // programming was writing, its firmware, when it was erased), one per
    // logger, so that the logger put back on any port is shown it and
    // Program writes it. It is kept in memory only. Whoever drops the record
    // remembers it; a read of the logger, or the Program command for an
    // erased one, takes it.
    void RememberDraft(const LoggerRecord &record);
    // The draft remembered of the logger with this serial number (its own,
    // or the one its programming was writing), taken out of the memory;
    // none when there is none.
    std::unique_ptr<LoggerRecord> TakeDraft(const QString &serial);
    // The erased logger of this firmware remembered last; none when there is
    // none.
    std::unique_ptr<LoggerRecord> ErasedLoggerOf(quint16 firmware) const;
    // Forgets the draft of the logger with this serial number (its own, or
    // the one its programming was writing): it was mended, or the user said
    // a logger is not it.
    void ForgetDraft(const QString &serial);
    // At logout: the next user is offered nothing of the last one's.
    void ForgetDrafts();

private:
    // Guarded by the lock of `loggers`.
    // Oldest first.
    QList<std::shared_ptr<const LoggerRecord>> m_drafts;
    QStringList m_foundPorts;
    struct WaitingNotice {
        QString text;
        bool forAnyUser = false;
        quint64 whileListed = 0;
    };
    // Oldest first.
    QList<WaitingNotice> m_notices;
    void Post(const WaitingNotice &notice);
    QSet<quint64> m_stoppedProgrammings;
    QHash<quint64, qint32> m_enteredPasswords;
    QList<quint64> m_passwordQueue;
    quint64 m_passwordDialogRecord = 0;

private:
    // The older layouts and the USB model's of DecodeConfigImage.
    void DecodeOlderImage(LoggerRecord &record);

    WindowFlags m_ownWindowFlags;
    std::atomic<quint64> m_session{0};
    mutable QMutex m_settingsLock;
    LinkSettings m_linkSettings;
};
