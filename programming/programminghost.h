#pragma once

#include "link/configencoder.h"
#include "programming/storedpage.h"

#include <QMessageBox>
#include <QString>

// What the Program command needs of the window around it: the Logger
// page's input, the Program action and the write progress bar, boxes, the
// audit trail and the retry from the event loop. The window gives an
// adapter; tests give a fake.
class ProgrammingHost {
public:
    virtual ~ProgrammingHost() = default;

    // Current row of the logger list, -1 when there is none.
    virtual int CurrentRow() const = 0;

    // --- The Logger page ----------------------------------------------------
    // The page's configuration input, read now.
    virtual ProgramPage PageInput() const = 0;
    // The trip limit as typed, and the serial and trip duration texts a
    // production-log line carries.
    virtual QString MaxTripsText() const = 0;
    virtual QString SerialText() const = 0;
    virtual QString DurationText() const = 0;
    // Checks and stores what is typed but not applied yet (start wait,
    // alarm levels) and shows the current logger again, without a box: the
    // warning of a correction made comes back (empty when none), for the
    // caller to show once it has read the page.
    virtual QString ApplyPageEdits() = 0;
    // What the page stores into a record, read now.
    virtual StoredPage ReadStoredPage() const = 0;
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
