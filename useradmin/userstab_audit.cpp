// The audit trail view of the users tab, the operator's message, and the
// backup and restore commands.

#include "useradmin/userstab.h"

#include "useradmin/cuseradmin.h"
#include "useradmin/userstabhost.h"

#include "productversion.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

namespace {

constexpr int kMaxMessageLength = 512;

bool IsLowSurrogateAt(const QString &text, int position)
{
    return position > 0 && position < text.size() && text.at(position).isLowSurrogate();
}

QString ProductName()
{
    return QString::fromLatin1(ProductVersion::kProductName);
}

} // namespace

void UsersTab::Audit(const QString &message)
{
    m_users.AddAuditEntry(message);
    ShowAuditOfDate(QDate::currentDate());
}

void UsersTab::ShowAuditOfDate(const QDate &date)
{
    m_audit->setPlainText(m_users.ReadAudit(date));
    m_audit->verticalScrollBar()->setValue(m_audit->verticalScrollBar()->maximum());
}

void UsersTab::OnMessageChanged()
{
    const QString text = m_message->toPlainText();
    const int excess = text.size() - kMaxMessageLength;
    if (excess > 0) {
        // What went over the limit is what was just typed or pasted: the
        // characters before the cursor, cut in one edit. A cursor too near
        // the start (text set by code) cuts the end instead.
        QTextCursor cursor = m_message->textCursor();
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
    m_addMessage->setEnabled(!text.isEmpty());
}

void UsersTab::OnAddMessageClicked()
{
    Audit(QStringLiteral("Message: ") + m_message->toPlainText());
    m_message->clear();
}

QString UsersTab::AskUserDataFolder(const QString &auditText, const QString &caption)
{
    // The host is named before the folder is asked: a cancelled command
    // leaves its line too.
    Audit(auditText + QStringLiteral(" (MAC:") + m_host.HostMac() + QLatin1Char(')'));
    return m_host.ChooseFolder(caption);
}

void UsersTab::ShowUserDataOutcome(bool success, const QString &successText, const QString &failureText)
{
    if (success)
        m_host.ShowBox(QMessageBox::Information, successText);
    else
        m_host.ShowBox(QMessageBox::Warning, failureText);
}

void UsersTab::OnBackup()
{
    const QString folder =
        AskUserDataFolder(QStringLiteral("Backup Audit Trail:"), tr("%1 Backup Destination Path").arg(ProductName()));
    if (folder.isEmpty())
        return;
    ShowUserDataOutcome(m_users.Backup(folder), tr("Backup done.\n%1\nSuccess").arg(folder),
                        tr("Backup Failed.\nError"));
}

void UsersTab::OnRestore()
{
    const QString folder =
        AskUserDataFolder(QStringLiteral("Restore Audit Trail:"), tr("%1 Restore Path").arg(ProductName()));
    if (folder.isEmpty())
        return;
    const bool restored = m_users.Restore(folder);
    ShowUserDataOutcome(restored, tr("Restore done.\n%1\nSuccess\nRestart the Application...").arg(folder),
                        tr("Restore Failed.\nError"));
    // The accounts in memory are the old ones: the program ends before
    // anything could write them over the restored file.
    if (restored)
        m_host.EndProgram();
}
