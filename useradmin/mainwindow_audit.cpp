// The audit trail view of the users tab, the operator's message and the
// graph comment lines, and the backup and restore commands.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "mainwindow/producttitle.h"
#include "useradmin/cuseradmin.h"

#include <QScrollBar>
#include <QTextCursor>

namespace {

constexpr int kMaxMessageLength = 512;

bool IsLowSurrogateAt(const QString &text, int position)
{
    return position > 0 && position < text.size() && text.at(position).isLowSurrogate();
}

} // namespace

void MainWindow::Audit(const QString &message)
{
    m_app->userAdmin->AddAuditEntry(message);
    ShowAuditOfDate(QDate::currentDate());
}

void MainWindow::ShowAuditOfDate(const QDate &date)
{
    QPlainTextEdit *view = m_ui->m_plainTextEditUserAdminAudit;
    view->setPlainText(m_app->userAdmin->ReadAudit(date));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
}

void MainWindow::on_m_dateEditUserAdminDate_dateTimeChanged(const QDateTime &dateTime)
{
    ShowAuditOfDate(dateTime.date());
}

void MainWindow::on_m_plainTextEditUserAdminMessage_textChanged()
{
    QPlainTextEdit *edit = m_ui->m_plainTextEditUserAdminMessage;
    const QString text = edit->toPlainText();
    const int excess = text.size() - kMaxMessageLength;
    if (excess > 0) {
        // What went over the limit is what was just typed or pasted: the
        // characters before the cursor, cut in one edit. A cursor too near
        // the start (text set by code) cuts the end instead.
        QTextCursor cursor = edit->textCursor();
        int end = cursor.position() >= excess ? cursor.position() : text.size();
        int start = end - excess;
        // Never half a surrogate pair.
        if (IsLowSurrogateAt(text, start))
            --start;
        if (IsLowSurrogateAt(text, end))
            ++end;
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // Runs this rule once more, on a text within the limit.
        cursor.removeSelectedText();
        return;
    }
    m_ui->m_pushButtonUserAdminAddAuditMessage->setEnabled(!text.isEmpty());
}

void MainWindow::on_m_pushButtonUserAdminAddAuditMessage_clicked()
{
    Audit(QStringLiteral("Message: ") + m_ui->m_plainTextEditUserAdminMessage->toPlainText());
    m_ui->m_plainTextEditUserAdminMessage->clear();
}

void MainWindow::on_m_lineEditComment_editingFinished()
{
    Audit(QStringLiteral("Comment: ") + m_ui->m_lineEditComment->text());
}

QString MainWindow::AskUserDataFolder(const QString &auditText, const QString &caption)
{
    // The host is named before the folder is asked: a cancelled command
    // leaves its line too.
    m_app->ReadNetworkIdentity();
    Audit(auditText + QStringLiteral(" (MAC:") + m_app->interfaceMac + QLatin1Char(')'));
    WindowPrompts::FileQuestion question;
    question.caption = caption;
    return m_prompts->ExistingDirectory(question);
}

void MainWindow::ShowUserDataOutcome(bool success, const QString &successText, const QString &failureText)
{
    if (success)
        ShowBox(QMessageBox::Information, successText);
    else
        ShowBox(QMessageBox::Warning, failureText);
}

void MainWindow::on_m_actionBackup_triggered()
{
    const QString folder = AskUserDataFolder(QStringLiteral("Backup Audit Trail:"),
                                             tr("%1 Backup Destination Path").arg(ProductTitle::ProductName()));
    if (folder.isEmpty())
        return;
    ShowUserDataOutcome(m_app->userAdmin->Backup(folder), tr("Backup done.\n%1\nSuccess").arg(folder),
                        tr("Backup Failed.\nError"));
}

void MainWindow::on_m_actionRestore_triggered()
{
    const QString folder =
        AskUserDataFolder(QStringLiteral("Restore Audit Trail:"), tr("%1 Restore Path").arg(ProductTitle::ProductName()));
    if (folder.isEmpty())
        return;
    const bool restored = m_app->userAdmin->Restore(folder);
    ShowUserDataOutcome(restored, tr("Restore done.\n%1\nSuccess\nRestart the Application...").arg(folder),
                        tr("Restore Failed.\nError"));
    // The accounts in memory are the old ones: the program ends before
    // anything could write them over the restored file.
    if (restored)
        close();
}
