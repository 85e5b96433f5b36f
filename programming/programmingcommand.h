#pragma once

#include "link/configencoder.h"
#include "programming/erasedmemory.h"
#include "programming/programmingfollowup.h"
#include "programming/storedpage.h"

#include <QString>

#include <memory>
#include <optional>

class CComm;
class CFileStore;
class CMsd;
class LanguageTable;
class LinkHost;
class ProgrammingHost;
struct AdminSettings;
struct AppSettings;
struct LoggerRecord;

// The Program command: the checks that can refuse it, the new
// configuration and the commands queued on the logger's link (or the USB
// model's data file rewritten on its drive), the factory reset of a logger
// whose configuration is corrupted, and the follow-up of the transfer until
// the configuration reads back, with its automatic retries. It reaches the
// Logger page and the window only through its host. GUI thread only.
class ProgrammingCommand {
public:
    // The page's texts a production-log line carries: the serial number
    // the logger takes and the trip duration.
    struct LineTexts {
        QString serial;
        QString duration;
    };

    // The running programming series: the logger the user's press chose,
    // the row of its transfer and the automatic attempts made so far. The
    // window keeps it, so its retries keep their name there.
    struct Series {
        // The logger of the series by its list number, taken when its
        // commands are queued: the follow-up, the retries and the summary
        // reach it alone, never another logger that came on its port or its
        // drive once it was unplugged. 0 before any programming.
        quint64 listId = 0;
        // Where that logger was last seen in the list: only where the
        // search for it starts, so rows removed before it need not move it.
        int transferRow = -1;
        int retries = 0;
        // The texts of the press's production-log line, which every retry
        // logs again: by then the page may show another logger.
        LineTexts lineTexts;
    };

    // The records (with the window's flags and the user's rights), the USB
    // drive, the store, the settings, the texts, the host and the series
    // outlive the command.
    struct Parts {
        LinkHost &records;
        CMsd &usbDrive;
        CFileStore &store;
        const AppSettings &settings;
        const AdminSettings &admin;
        const LanguageTable &texts;
        ProgrammingHost &host;
        Series &series;
    };

    explicit ProgrammingCommand(const Parts &parts);
    ProgrammingCommand(const ProgrammingCommand &) = delete;
    ProgrammingCommand &operator=(const ProgrammingCommand &) = delete;

    // The Program action: the logger of the current row, or during a
    // series of retries the logger of the series.
    void Trigger();

    // Programs the logger of the row with the draft its record holds: the
    // checks, the new configuration, the commands queued on its link (the
    // USB model's data file rewritten). The length of the link's queue
    // afterwards; 0 when refused and for the USB model.
    int ProgramLogger(int row);

    // The factory reset offered for the logger of the row, decided before
    // its questions: refused (the user was told why, when no programming
    // after the erase could leave a logger that records), a mend (a logger
    // this program erased may be the one there: nothing is erased again),
    // or the erase and the programming.
    enum class FactoryReset { Refused, Mend, Erase };
    FactoryReset PlanFactoryReset(int row);
    // The mend the factory-reset offer makes: asks whether the logger of
    // the row is the one this program erased, the offer's one question, and
    // on Ok programs it with that logger's configuration.
    void MendErasedLogger(int row);
    // The factory reset's two halves: the erase, then the programming.
    void EraseAndProgram(int row);

    // Hands the follow-up a transfer that queued `queued` frames on the
    // link of `row`: `before` is the configuration (logger byte order) its
    // memory writes were computed from.
    void FollowProgramming(int row, int queued, const ProgrammingFollowUp::Image &before);

    // One step of the 25 ms timer: the running transfer followed.
    void Tick();

    // Taken once: a production-log line could not be written (one warning
    // for however many lines).
    bool TakeProductionLogFailed();

private:
    struct PreparedProgram {
        std::unique_ptr<LoggerRecord> record; // with its new configuration
        ProgrammingFollowUp::Image loggerOrder{};
    };
    struct ProgramQueued {
        int frames = 0;
        // What the memory writes were computed against (logger order).
        ProgrammingFollowUp::Image before{};
    };

    static constexpr const char *kConfigureAudit = "Configure: ";

    bool PageLocked() const;
    // The unit the page shows temperatures in, which a locked page's levels
    // are fitted to as a template's are.
    bool ShowsCelsius() const;
    bool MayProgram(const LoggerRecord &record) const;
    int RowOfProgramTarget() const;
    void WarnProgramRefused(int text, const LoggerRecord &record);
    // The checks and the new configuration of the draft the record of the
    // row holds, or of `taken` (a draft taken before a box ran the event
    // loop) with what the record's reads said of the logger since; nothing
    // when refused (the user was told).
    std::optional<PreparedProgram> PrepareProgramming(int row, const LoggerConfiguration *taken);
    // The same for a copy of the row's record; `identity`, when given, is
    // written instead of its own.
    std::optional<PreparedProgram> PrepareProgramming(int row, std::unique_ptr<LoggerRecord> record,
                                                      const std::optional<ErasedMemory::Identity> &identity = {});
    ProgramQueued QueueProgramming(int row, const LoggerConfiguration *taken);
    // The logger this program erased that the record's logger may be: the
    // record's own while its erase stands, or one it lost; none otherwise.
    std::unique_ptr<LoggerRecord> ErasedLoggerFor(const LoggerRecord &record) const;
    // Asks whether the erased logger the record reads is `erased`. Asked by
    // a press, a Cancel says it is not: a remembered one is then forgotten.
    // Asked by the factory-reset offer, which the user may put off, a Cancel
    // only declines.
    bool AskErasedLogger(const LoggerRecord &record, const LoggerRecord &erased, bool cancelSaysNot);
    // The erased logger of the row, said by the user to be `erased`,
    // programmed with what this program knows of it (audited by the serial
    // number it takes) and followed.
    void ProgramErasedLogger(int row, const LoggerRecord &erased);
    // Starts a series: the new configuration into the record and its
    // frames queued, after the factory reset's erase with `eraseFirst`.
    ProgramQueued CommitProgramming(int row, PreparedProgram &prepared, bool eraseFirst);
    // The record with its new configuration into the list at the row, and
    // its frames queued from `before` to `wanted` (logger order); the
    // queue's length, 0 when the record has left the row.
    int QueueCommitted(int row, LoggerRecord &record, const ProgrammingFollowUp::Image &wanted,
                       const ProgrammingFollowUp::Image &before, bool eraseFirst);
    // The audit trail's line of a programming whose frames are queued.
    void AuditConfigured(const LoggerRecord &record);
    // Queues a transfer on the link of the record at the row (the caller
    // holds the list lock): the memory writes from `before` to `wanted`
    // (logger order), the commit, the read-back and the set-clock whose
    // reply the clock check takes. The link makes sure of the logger before
    // each of them that follows a silence. The queue's length afterwards.
    int QueueTransfer(const LoggerRecord &record, int row, const ProgrammingFollowUp::Image &before,
                      const ProgrammingFollowUp::Image &wanted);
    // Queues the set-clock on the link and arms the clock check that takes
    // its reply. The queue's length afterwards.
    int QueueClockSet(CComm &link);
    void ProgramUsbModel(const LoggerRecord &record);
    // A retry of the USB model whose row is no longer the current one.
    void ResendUsbProgramming(int row);
    // The texts of the production-log line of a programming of the draft:
    // the serial number the logger takes and the trip duration.
    static LineTexts LineTextsOf(const LoggerRecord &draft);
    // The production-log line of a press of Program or a retry on a locked
    // page.
    void LogProductionLine(const LoggerRecord &record, const LineTexts &texts);

    // --- The follow-up (programmingcommand_followup.cpp) --------------------
    // What the follow-up needs of the logger being programmed; none when it
    // has left the list.
    std::optional<ProgrammingFollowUp::Inputs> TransferInputs() const;
    void FollowTransfer();
    void EndTransfer();
    // The link stopped the programming and told the user why and what of it
    // reached the logger: the series ends as failed, with no second word and
    // no retry. False while no stop stands.
    bool EndIfLinkStopped();
    // The transfer ended without success: the user is warned.
    void FailTransfer();
    // A transfer is followed: the follow-up follows one series at a time, so
    // no other programming starts until it has ended; the user is told. The
    // press that asks is checked before its first box and again before it
    // writes anything, as a box lets the timers start a series meanwhile.
    bool RefusedWhileFollowing();
    // The production-log line of an automatic retry.
    void NoteRetry();
    int RequeueProgramming();

    LinkHost &m_records;
    CMsd &m_usbDrive;
    CFileStore &m_store;
    const AppSettings &m_settings;
    const AdminSettings &m_admin;
    const LanguageTable &m_texts;
    ProgrammingHost &m_host;
    Series &m_series;

    bool m_productionLogFailed = false;
    ProgrammingFollowUp m_followUp;
    // The bytes the running programming series changes, and the
    // configuration its transfer started from until the first tick takes it.
    ProgrammingFollowUp::ChangedBytes m_transferBytes;
    std::optional<ProgrammingFollowUp::Image> m_transferBase;
    bool m_followingTransfer = false;
    // The followed series' logger as the user knows it, taken when its
    // frames were queued.
    QString m_followedLogger;
};
