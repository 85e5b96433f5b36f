#pragma once

#include <QString>

#include <QtGlobal>

struct LoggerRecord;

// Everything the enabled states of the window's actions depend on, read at
// one moment. Plain values, so the decision can be made and tested without
// a window.
struct ActionInputs {
    // The logger list's current row and the record there.
    bool hasCurrentRow = false;
    bool fromFile = false;
    bool hasLink = false; // a live serial logger
    bool rawImageFile = false;
    quint32 statusWord = 0;
    // The password word the logger held at its last read.
    quint32 passwordWord = 0;
    bool passwordAccepted = false;
    bool ready = false;
    bool dataPresent = false;
    bool autoDownloadRequested = false;
    bool downloadFailed = false;
    // The logger needs a programming and nothing before it: its memory
    // holds no whole configuration (this program erased it, or it reads
    // erased), or a programming of this program's stopped before the
    // logger read it back. The link reads the logger before the first
    // write, so no read or download need come first.
    bool programmingNeeded = false;
    bool viewStored = false;
    // The password typed that opens this logger (LinkHost::OpeningPassword,
    // 0 when none was typed for it) and the password dialog's Read and
    // Write choices for it.
    qint32 enteredPassword = 0;
    bool writeWithoutPassword = false;
    bool readWithoutPassword = false;

    // Rows selected together in the list.
    int selectedCount = 0;

    // Settings and the Logger page.
    bool autoDownload = false;
    bool graphZoomMode = true;
    bool graphTrimMode = false;
    bool pageLocked = false;
    bool startAtChecked = false;
    bool startWaitChecked = false;
    bool sensorIntTempChecked = false;
    bool sensorIntHumChecked = false;
    bool sensorExtTempChecked = false;

    // The logged-in user. Admin implies the other three rights.
    bool loggedIn = false;
    bool canAdminister = false;
    bool canConfigure = false;
    bool canDownload = false;
    bool canView = false;

    // Fills the record part from a record of the list.
    void SetRecord(const LoggerRecord &record);
};

// The state of every control UpdateActions decides.
struct ActionStates {
    // Enabled states.
    bool load = true;
    bool save = false;
    bool saveAs = false;
    bool options = true;
    bool download = false;
    bool program = false;        // m_actionProgram
    bool programButton = false;  // m_pushButtonProgram
    bool saveProgramTemplate = false;
    bool loadTemplateProgram = false;
    bool closeSelectedFile = false;
    bool generatePdf = false;
    bool closeAllFiles = false;
    bool lock = false;
    bool printPreview = false;
    bool printPrint = false;
    bool trimReset = false;
    bool trimApply = false;
    // Checked states.
    bool zoomChecked = false;
    bool trimChecked = false;
    // Visibility.
    bool sendByEmailVisible = false;
    bool sendByFtpVisible = false;
    bool logoutVisible = true;
    bool backupVisible = false;
    bool restoreVisible = false;
    bool infoTextVisible = false;
    // Why programming is not possible, for the tooltip of both Program
    // controls; empty when it is.
    QString programTip;
    // No current row: the selection of the views is emptied.
    bool clearSelection = false;
};

namespace ProgramTip {
constexpr const char *kPasswordProtected = "Password protected\r";
constexpr const char *kNotALogger = "This is not a Logger\r";
constexpr const char *kNoStartCondition = "No start condition selected\r";
constexpr const char *kNoSensor = "No sensor selected\r";
constexpr const char *kDownloading = "Downloading\r";
constexpr const char *kNotReady = "Logger not ready yet...";
}

// Recomputes every control from the inputs. The record's state decides what
// is possible; the logged-in user's rights only take away from that.
ActionStates ComputeActionStates(const ActionInputs &in);
