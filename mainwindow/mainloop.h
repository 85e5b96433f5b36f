#pragma once

#include <QString>

struct AppSettings;
struct LoggerRecord;

// The decisions of the main window's 10 ms loop that need no widget: the
// description counter of a production run and the sequencing of the
// automatic steps after the automatic download.
namespace MainLoop {

// Ticks between a view rebuild and the automatic steps of its record.
constexpr int kViewCountdownTicks = 2;

// "041-Trip" -> "042-Trip", "999-x" -> "1000-x". A text of more than three
// characters whose first three are digits and whose fourth is "-" counts
// up; any other text comes back unchanged.
QString NextDescription(const QString &text);

// The rights of the logged-in user the automatic steps look at.
struct Rights {
    bool download = false;
    bool configure = false;
};

// What the window has to do for the record of the current row at one tick.
struct AutoStepPlan {
    bool startDownload = false;
    // A record whose readings are already in it (the USB model) gets its
    // views rebuilt from them before its steps.
    bool rebuildViews = false;
    bool save = false;
    bool pdf = false;
    bool openPdf = false;
    bool txt = false;
    bool csv = false;
    bool email = false;
};

// Decides the automatic steps for a live record whose view countdown has
// ended, and marks the record before anything is acted on (a box opened by
// a step runs nested ticks, which must not act twice):
// - nothing starts while the settings dialog of the start is open: it asks
//   for the data folder the steps write into, and the record waits as it is;
// - the automatic download is started once per record; the readings of the
//   download it starts are awaited (a serial logger's old readings no
//   longer count as present);
// - the steps run once, only after the views were rebuilt from the awaited
//   readings; a download started by hand runs none.
// The caller holds the list lock.
AutoStepPlan PlanAutoSteps(LoggerRecord &record, const AppSettings &settings, const Rights &rights,
                           bool startSettingsOpen);

// The views were rebuilt from the record: its countdown starts, and readings
// the automatic download awaited are now shown.
void ViewsRebuilt(LoggerRecord &record);

} // namespace MainLoop
