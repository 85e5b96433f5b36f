#include "reports/csendemail.h"

#include "link/linkhost.h"
#include "reports/mailworker.h"
#include "reports/smtp/mimeattachment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Progress shown at the start of each step.
constexpr int kProgressStarted = 0;
constexpr int kProgressAttach = 20;
constexpr int kProgressAddress = 40;
constexpr int kProgressCompose = 65;
constexpr int kProgressSend = 80;
constexpr int kProgressDone = 100;

const QLatin1String kFolderTemplate("/VentraPlus-mail-XXXXXX");

} // namespace

// In the order the files are made, attached and removed.
const CSendEmail::Part CSendEmail::kParts[] = {
    {0x01, "wlg", QT_TR_NOOP("data file")}, {0x02, "txt", QT_TR_NOOP("TXT export")},
    {0x04, "csv", QT_TR_NOOP("CSV export")}, {0x08, "pdf", QT_TR_NOOP("PDF report")},
    {0x10, "jpg", QT_TR_NOOP("graph picture")}};

CSendEmail::CSendEmail(LinkHost *host, QObject *parent, const Account &account, AttachmentWriter writeAttachment,
                       Progress progress)
    : QObject(parent), m_host(host), m_account(account), m_writeAttachment(std::move(writeAttachment)),
      m_progress(std::move(progress))
{
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CSendEmail::Timer);
    timer->start(kTickMs);
}

CSendEmail::~CSendEmail() = default;

void CSendEmail::Start(int row)
{
    m_row = row;
    if (m_host) {
        const auto locked = m_host->loggers.Lock();
        if (const LoggerRecord *record = locked.RecordAtRow(row)) {
            // The body names the readings sent as they were recorded.
            m_serial = record->readings.recorded.serialNumber;
            m_description = record->readings.recorded.description;
            m_listId = record->listId;
        } else {
            m_row = -1;
        }
    }
    state = kStateStarted;
}

void CSendEmail::Timer()
{
    switch (state) {
    case kStateStarted:
        if (m_progress)
            m_progress(kProgressStarted);
        sent = false;
        failure.clear();
        state = kStateAttach;
        break;
    case kStateAttach:
        if (m_progress)
            m_progress(kProgressAttach);
        WriteAttachments();
        break;
    case kStateAddress:
        if (m_progress)
            m_progress(kProgressAddress);
        Address();
        break;
    case kStateCompose:
        if (m_progress)
            m_progress(kProgressCompose);
        Compose();
        break;
    case kStateSend:
        Send();
        break;
    default:
        break;
    }
}

int CSendEmail::RecordRow() const
{
    if (!m_host || m_row < 0)
        return -1;
    // By the record's list number: a Save As meanwhile leaves it the same
    // record, another logger on its port is another.
    return m_host->loggers.Lock().RowOfRecord(m_listId, m_row);
}

void CSendEmail::WriteAttachments()
{
    const int row = RecordRow();
    if (row < 0) {
        Finish(tr("The logger left the list before its e-mail was sent."));
        return;
    }
    // A folder of the job's own, readable by this user only: the files meet
    // nothing the operator keeps, and go with the folder.
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + kFolderTemplate);
    if (!m_folder->isValid()) {
        Finish(tr("No folder for the attachments could be made in %1.").arg(QDir::toNativeSeparators(QDir::tempPath())));
        return;
    }
    for (const Part &part : kParts) {
        if (!(m_account.attachedFiles & part.bit))
            continue;
        const QString path = m_writeAttachment ? m_writeAttachment(row, QLatin1String(part.type), m_folder->path())
                                               : QString();
        // A file that was not written is never sent as if it were the
        // report.
        if (path.isEmpty() || !QFile::exists(path)) {
            Finish(tr("The %1 of logger %2 could not be written.").arg(tr(part.name), m_serial));
            return;
        }
        m_files << path;
    }
    state = kStateAddress;
}

void CSendEmail::Address()
{
    m_sender.setAddress(m_account.senderEmail);
    m_sender.setName(m_account.senderName);
    m_message.setSender(&m_sender);
    m_recipient.setAddress(m_account.recipientEmail);
    m_recipient.setName(m_account.recipientName);
    m_message.addRecipient(&m_recipient, MimeMessage::RecipientTo);
    m_message.setSubject(m_account.subject);
    state = kStateCompose;
}

void CSendEmail::Compose()
{
    m_text.setText(QStringLiteral("Serial:     ") + m_serial + QStringLiteral("\r\nDescription:") + m_description
                   + QStringLiteral("\r\n"));
    m_message.addPart(&m_text);
    for (const QString &path : qAsConst(m_files)) {
        // The part takes the file object over.
        m_attachments.push_back(std::make_unique<MimeAttachment>(new QFile(path)));
        m_message.addPart(m_attachments.back().get());
    }
    state = kStateSend;
}

void CSendEmail::Send()
{
    if (!m_mail) {
        if (m_progress)
            m_progress(kProgressSend);
        m_mail = std::make_unique<MailWorker>(m_account.host, m_account.port, m_account.user, m_account.password,
                                              m_message);
        m_mail->start();
        return;
    }
    if (!m_mail->Ended())
        return;
    sent = m_mail->Sent();
    Finish(m_mail->Failure());
}

void CSendEmail::Finish(const QString &why)
{
    failure = why;
    // The parts stay with the message until the job goes; their files go
    // now.
    m_folder.reset();
    m_files.clear();
    if (m_progress)
        m_progress(kProgressDone);
    StoreOutcome();
    state = kStateIdle;
}

void CSendEmail::StoreOutcome()
{
    const int row = RecordRow();
    if (row < 0)
        return;
    m_host->loggers.Edit(row, [this](LoggerRecord &record) { record.emailSent = sent; });
}
