#include "mainwindow/actionstate.h"

#include "link/linkhost.h"
#include "link/loggerrecord.h"
#include "programming/erasedmemory.h"

namespace {

// Bits of the password word that say a password is set at all; the top
// bits are the read and write permissions.
constexpr quint32 kPasswordPresentMask = 0x0FFFFFFF;

struct Rights {
    bool admin, configure, download, view;
};

// Whether the record's state lets the user program and download: the
// reasons against programming go into the tip.
struct RecordVerdict {
    bool allowProgram = false;
    bool allowDownload = false;
    QString tip;
};

// What the password allows: the password itself (or none set) allows
// both; the dialog's Read choice allows downloading and reading, its Write
// choice programming.
struct PasswordVerdict {
    bool read = false;
    bool write = false;
};

PasswordVerdict JudgePassword(const ActionInputs &in)
{
    const bool protectedWord = (in.passwordWord & kPasswordPresentMask) != 0;
    const bool known = !protectedWord || LinkHost::PasswordMatches(in.passwordWord, in.enteredPassword)
                       || in.passwordAccepted;
    return {known || in.readWithoutPassword, known || in.writeWithoutPassword};
}

RecordVerdict JudgeRecord(const ActionInputs &in)
{
    RecordVerdict verdict;
    const PasswordVerdict password = JudgePassword(in);
    // Only a logger on a link or on its drive can be downloaded.
    const bool logger = !in.fromFile && (in.hasLink || in.rawImageFile);
    verdict.allowDownload = logger && password.read;
    if (!password.write) {
        verdict.tip += QLatin1String(ProgramTip::kPasswordProtected);
    } else {
        verdict.allowProgram = true;
        if (!logger) {
            verdict.tip += QLatin1String(ProgramTip::kNotALogger);
            verdict.allowProgram = false;
        }
        if (!in.startAtChecked && !in.startWaitChecked) {
            verdict.tip += QLatin1String(ProgramTip::kNoStartCondition);
            verdict.allowProgram = false;
        }
        if (!in.sensorIntTempChecked && !in.sensorIntHumChecked && !in.sensorExtTempChecked) {
            verdict.tip += QLatin1String(ProgramTip::kNoSensor);
            verdict.allowProgram = false;
        }
    }

    // A logger that needs a programming waits for nothing else; a download
    // that failed is no longer running.
    const bool mayWait = !in.programmingNeeded && !in.pageLocked;
    if (in.autoDownload) {
        if (mayWait && !in.dataPresent && !in.downloadFailed
            && LinkHost::PasswordMatches(in.passwordWord, in.enteredPassword)) {
            verdict.tip += QLatin1String(ProgramTip::kDownloading);
            verdict.allowProgram = false;
        }
    } else if (mayWait && !in.ready) {
        verdict.tip += QLatin1String(ProgramTip::kNotReady);
        verdict.allowProgram = false;
    }
    return verdict;
}

// What the record, the selection and the page allow, before the user's
// rights are looked at.
ActionStates StateOfRecord(const ActionInputs &in)
{
    ActionStates s;
    s.zoomChecked = in.graphZoomMode;
    s.trimChecked = in.graphTrimMode;
    s.generatePdf = in.selectedCount == 1;

    if (!in.hasCurrentRow) {
        s.clearSelection = true;
        s.generatePdf = false;
        // Unlocking stays possible with nothing listed.
        s.lock = in.pageLocked;
        return s;
    }

    s.closeSelectedFile = in.fromFile;
    s.closeAllFiles = true;
    s.lock = in.statusWord != 0;
    s.loadTemplateProgram = true;
    s.saveProgramTemplate = true;

    const RecordVerdict verdict = JudgeRecord(in);
    s.program = verdict.allowProgram;
    s.programButton = verdict.allowProgram;
    s.download = verdict.allowDownload;
    s.programTip = verdict.tip;

    s.trimReset = in.graphTrimMode && in.viewStored;
    s.trimApply = in.graphTrimMode && !in.viewStored;

    if (in.selectedCount > 0 && in.dataPresent) {
        s.save = s.saveAs = true;
        s.printPrint = s.printPreview = true;
        s.lock = true;
    }
    // A logger opened with the Write choice only: its readings and files
    // stay closed to this user.
    if (in.passwordWord != 0 && !in.passwordAccepted && in.writeWithoutPassword
        && !in.rawImageFile) {
        s.closeSelectedFile = s.closeAllFiles = false;
        s.download = s.generatePdf = false;
        s.save = s.saveAs = false;
        s.printPrint = s.printPreview = false;
        s.loadTemplateProgram = s.saveProgramTemplate = false;
        s.lock = false;
    }
    // An automatic download is running (one that failed may be tried again
    // by hand).
    if (in.autoDownloadRequested && !in.dataPresent && !in.downloadFailed) {
        s.programButton = false;
        s.download = false;
        s.generatePdf = false;
    }
    if (!in.dataPresent)
        s.generatePdf = false;
    // A locked page can always be unlocked.
    if (in.pageLocked)
        s.lock = true;
    return s;
}

// The rights of the logged-in user take away what they do not cover.
void NarrowByRights(ActionStates &s, const Rights &r)
{
    s.closeSelectedFile = s.closeSelectedFile && r.view;
    s.closeAllFiles = s.closeAllFiles && r.view;
    s.load = s.load && r.view;

    s.program = s.program && r.configure;
    s.programButton = s.programButton && r.configure;
    s.loadTemplateProgram = s.loadTemplateProgram && r.configure;
    s.saveProgramTemplate = s.saveProgramTemplate && r.configure;
    // Locking the page to a template belongs to users who also handle
    // readings.
    s.lock = s.lock && r.configure && (r.view || r.download);

    s.download = s.download && r.download;
    s.printPrint = s.printPrint && (r.download || r.view);
    s.printPreview = s.printPreview && (r.download || r.view);
    if (r.configure && !r.view && !r.download)
        s.save = s.saveAs = false;

    const bool viewerConfigurer = r.view && r.configure && !r.admin && !r.download;
    s.generatePdf = s.generatePdf && (r.admin || r.download || r.view) && !viewerConfigurer;

    s.options = s.options && r.admin;
}

} // namespace

void ActionInputs::SetRecord(const LoggerRecord &record)
{
    hasCurrentRow = true;
    fromFile = record.fromFile;
    hasLink = record.link != nullptr;
    rawImageFile = record.rawImageFile;
    statusWord = record.statusWord;
    passwordWord = record.held.passwordWord;
    passwordAccepted = record.passwordAccepted;
    ready = record.ready;
    dataPresent = record.dataPresent;
    autoDownloadRequested = record.autoDownloadRequested;
    downloadFailed = record.downloadFailed;
    programmingNeeded = ErasedMemory::HoldsNoConfiguration(record) || record.expectedSerial.has_value();
    viewStored = record.readings.viewStored;
    writeWithoutPassword = record.writeWithoutPassword;
    readWithoutPassword = record.readWithoutPassword;
}

ActionStates ComputeActionStates(const ActionInputs &in)
{
    ActionStates s = StateOfRecord(in);
    s.backupVisible = s.restoreVisible = in.loggedIn && in.canAdminister;
    if (in.loggedIn) {
        const Rights rights{in.canAdminister, in.canConfigure || in.canAdminister,
                            in.canDownload || in.canAdminister, in.canView || in.canAdminister};
        NarrowByRights(s, rights);
    }
    return s;
}
