// The daily audit trail files.
#include "useradmin/cuseradmin.h"

#include "files/cfilestore.h"

#include <QLocale>
#include <QTextCodec>

namespace {

const QString kAuditDateFormat = QStringLiteral("yyMMdd");
const QString kEntryTimeFormat = QStringLiteral("dd/MM/yy hh:mm:ss");

bool IsLineBreak(QChar c)
{
    switch (c.unicode()) {
    case '\n':
    case '\r':
    case '\t':
    case '\v':
    case '\f':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

} // namespace

QString CUserAdmin::AuditValue(const QString &text)
{
    // An entry is a header line, the message and an empty line; a line break
    // inside a value could make text typed by a user look like an entry of
    // its own.
    QString clean;
    clean.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (IsLineBreak(c)) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            clean.append(QLatin1Char(' '));
        } else if (c.category() != QChar::Other_Control) {
            clean.append(c);
        }
    }
    return clean;
}

QString CUserAdmin::AuditFilePath(const QDate &date) const
{
    return QStringLiteral("%1/%2-%3.txt")
        .arg(m_folder, QLatin1String(kAuditFilePrefix), QLocale::c().toString(date, kAuditDateFormat));
}

QString CUserAdmin::AuditEntryText(const QDateTime &when, const QString &fullName, const QString &message)
{
    return QStringLiteral("%1 - User: %2\n").arg(QLocale::c().toString(when, kEntryTimeFormat), AuditValue(fullName))
           + AuditValue(message) + QStringLiteral("\n\n");
}

void CUserAdmin::AddAuditEntry(const QString &message)
{
    // One reading of the clock: an entry written at midnight names the day
    // of its own header in its file name.
    const QDateTime now = Now();
    const QString path = AuditFilePath(now.date());
    // Private at every append: a day's file an earlier version left
    // readable by others is tightened by its next entry.
    const bool written = m_fileStore != nullptr
                         && m_fileStore->AppendPrivateText(path, AuditEntryText(now, CurrentUserFullName(), message));
    if (written) {
        m_auditFailureReported = false;
        return;
    }
    if (!m_auditFailureReported) {
        m_auditFailureReported = true;
        emit AuditWriteFailed(path);
    }
}

QString CUserAdmin::ReadAudit(const QDate &date) const
{
    const std::optional<QByteArray> read = CFileStore::ReadWholeFile(AuditFilePath(date));
    if (!read)
        return QString();
    QByteArray bytes = *read;
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // Written as UTF-8; a file of an older version is Latin-1.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return text;
    return QString::fromLatin1(bytes);
}
