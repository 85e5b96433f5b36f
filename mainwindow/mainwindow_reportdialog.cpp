// The send-report dialog as the main loop runs it: the report account of the
// administrator settings and what the report takes from the window.
#include "mainwindow/mainwindow.h"

#include "core/heldrecord.h"
#include "reports/creport.h"
#include "views/ctable.h"

void MainWindow::RunReportDialog()
{
    const AdminSettings &admin = m_app->admin;
    CReport::Account account;
    account.host = admin.reportAccountHost;
    account.port = admin.reportAccountPort;
    account.user = admin.reportAccountUser;
    account.password = admin.reportAccountPassword;
    account.recipientName = admin.reportRecipientName;
    account.recipientEmail = admin.reportRecipientEmail;

    CReport::Sources sources;
    sources.summary = [this] { return m_app->table->SummaryRows(m_app->selectedLoggers, true); };
    sources.graphPicture = [this](const QString &path) { return SaveWidgetImage(GraphWidget(), path); };
    sources.windowPicture = [this](const QString &path) { return SaveWindowImage(path); };
    // The data file is of the logger current when the dialog opened, which
    // may have moved or gone by the time the user sends.
    const std::optional<HeldRecord> held = HeldRecord::Hold(m_app->loggers, CurrentLoggerRow());
    sources.dataFile = [this, &held](const QString &folder) -> std::optional<QString> {
        if (!held)
            return std::nullopt;
        const int row = FindHeld(*held);
        if (row < 0)
            return QString();
        return WriteAttachment(row, QLatin1String(FileCommands::kDataExtension), folder);
    };
    sources.showOutcome = [this](const QString &text) { ShowInformation(text); };

    CReport report(account, std::move(sources));
    m_prompts->Run(report);
}
