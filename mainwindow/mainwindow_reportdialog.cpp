// The send-report dialog as the main loop runs it: the report account of the
// administrator settings and what the report takes from the window.
#include "mainwindow/mainwindow.h"

#include "core/heldrecord.h"
#include "reports/creport.h"
#include "views/ctable.h"

#include <QPixmap>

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

    // What describes the logger is taken as the dialog opens: while it is
    // open a logger unplugged or attached moves the selection, and the
    // window shows another one. The window's picture is the window as the
    // user left it for the dialog, without the dialog over it.
    const QVector<SummaryRow> summary = m_app->table->SummaryRows(m_app->selectedLoggers, true);
    const QPixmap graphPicture = GraphWidget()->grab();
    const QPixmap windowPicture = WindowPicture();
    CReport::Sources sources;
    sources.summary = [&summary] { return summary; };
    sources.graphPicture = [&graphPicture](const QString &path) { return graphPicture.save(path); };
    sources.windowPicture = [&windowPicture](const QString &path) { return windowPicture.save(path); };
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
