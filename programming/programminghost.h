#pragma once

#include "programming/storedpage.h"

#include <QMessageBox>
#include <QString>

#include <optional>

// What the Program command needs of the window around it: the Logger
// page's pending edits and a locked page's settings, the Program action and
// the write progress bar, boxes, the audit trail and the retry from the event
// loop. What a programming writes is the draft the record holds; the
// command reads no widget. The window gives an adapter; tests give a fake.
class ProgrammingHost {
public:
    virtual ~ProgrammingHost() = default;

    // Current row of the logger list, -1 when there is none.
    virtual int CurrentRow() const = 0;

    // --- The Logger page ----------------------------------------------------
    // What is typed but not stored yet (a start wait, alarm levels) goes
    // into the draft of the record the page shows, and the page shows the
    // current logger again, without a box: the warning of a correction made
    // comes back (empty when none), for the caller to show.
    virtual QString CommitPageEdits() = 0;
    // The settings of a locked page, the same for every logger it programs;
    // none while the page is not locked.
    virtual std::optional<StoredPage> LockedPage() const = 0;
    // A start at a time that has passed: the page chooses a new one.
    virtual void RenewStartTime() = 0;
    // The Logger tab comes to the front.
    virtual void ShowLoggerTab() = 0;
    // The page shows the record of the current row as it now is: a
    // programming of its logger has ended with its configuration read
    // back, and a box of the press may have filled the page from the
    // record as it was before.
    virtual void ShowWrittenRecord() = 0;

    // --- The Program action and the write progress -------------------------
    virtual void EnableProgramAction(bool enabled) = 0;
    // The action states, decided anew.
    virtual void UpdateActions() = 0;
    // A maximum of 0 keeps the current maximum.
    virtual void SetWriteProgress(int maximum, int value) = 0;
    virtual int WriteProgressMaximum() const = 0;
    // The bar at the start of a programming: at 0, marked, with its
    // percentage alone.
    virtual void MarkWriteProgress() = 0;
    // The bar's plain look once written; a non-empty `format` becomes its
    // text.
    virtual void UnmarkWriteProgress(const QString &format) = 0;

    // --- Boxes, the audit trail and the rest of the program -----------------
    // The question with Ok and Cancel; true for Ok.
    virtual bool Confirm(const QString &text) = 0;
    // A box with one Ok button and the window's title.
    virtual void ShowBox(QMessageBox::Icon icon, const QString &text) = 0;
    // One audit trail entry of the logged-in user.
    virtual void Audit(const QString &message) = 0;
    // The Program action once more from the event loop, never from inside
    // the attempt that failed.
    virtual void ProgramAgainLater() = 0;
    // Appends the summary of the logger just programmed on `port` to the
    // data folder's log; a file that cannot be written is reported.
    virtual void LogProgramSummary(const QString &port) = 0;
};
