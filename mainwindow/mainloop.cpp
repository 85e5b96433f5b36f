#include "mainwindow/mainloop.h"

#include "files/appsettings.h"
#include "link/loggerrecord.h"

namespace {

// "NNN-": three digits and a dash.
constexpr int kCounterDigits = 3;
constexpr int kCounterFieldWidth = 3;

} // namespace

namespace MainLoop {

QString NextDescription(const QString &text)
{
    if (text.size() <= kCounterDigits || text.at(kCounterDigits) != QLatin1Char('-'))
        return text;
    for (int i = 0; i < kCounterDigits; ++i) {
        // Only the ASCII digits count; other Unicode digits are text.
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return text;
    }
    const int number = text.left(kCounterDigits).toInt() + 1;
    return QStringLiteral("%1").arg(number, kCounterFieldWidth, 10, QLatin1Char('0'))
           + text.mid(kCounterDigits);
}

AutoStepPlan PlanAutoSteps(LoggerRecord &record, const AppSettings &settings, const Rights &rights,
                           bool startSettingsOpen)
{
    using Phase = LoggerRecord::AutoPhase;
    AutoStepPlan plan;
    if (startSettingsOpen)
        return plan;
    if (settings.autoDownload && record.ready && !record.autoDownloadRequested
        && (rights.download || rights.configure) && !record.autoDownloadBlocked) {
        record.autoDownloadRequested = true;
        record.autoPhase = Phase::AwaitingReadings;
        plan.startDownload = true;
        if (record.rawImageFile)
            plan.rebuildViews = true;
        else
            record.dataPresent = false;
        return plan;
    }
    if (record.autoPhase != Phase::ViewsBuilt)
        return plan;
    record.autoPhase = Phase::StepsRun;
    if (!record.dataPresent)
        return plan;

    plan.save = settings.autoSave && !record.saved && rights.download;
    if (settings.autoPdf && !record.autoPdfDone) {
        record.autoPdfDone = true;
        plan.pdf = true;
        plan.openPdf = settings.autoOpenPdf;
    }
    if (settings.autoTxt && !record.autoTxtDone) {
        record.autoTxtDone = true;
        plan.txt = true;
    }
    if (settings.autoCsv && !record.autoCsvDone) {
        record.autoCsvDone = true;
        plan.csv = true;
    }
    if (settings.smtpServerAuto != 0 && !record.autoEmailDone) {
        record.autoEmailDone = true;
        plan.email = true;
    }
    return plan;
}

void ViewsRebuilt(LoggerRecord &record)
{
    record.viewCountdown = kViewCountdownTicks;
    if (record.autoPhase == LoggerRecord::AutoPhase::AwaitingReadings && record.dataPresent)
        record.autoPhase = LoggerRecord::AutoPhase::ViewsBuilt;
}

} // namespace MainLoop
