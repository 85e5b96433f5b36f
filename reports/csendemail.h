#pragma once

#include "reports/smtp/emailaddress.h"
#include "reports/smtp/mimemessage.h"
#include "reports/smtp/mimetext.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class LinkHost;
class MailWorker;
class MimeAttachment;
class QTemporaryDir;
class QTimer;

// The automatic e-mail of a downloaded logger: the attachment files the
// settings choose, written into a private folder of the job, a two-line body,
// and one SMTP exchange; one step per tick of the job's own timer. The
// exchange runs on a worker thread while the send step waits for it, tick by
// tick. The job ends with `state` back at 0, `sent` telling the outcome and
// `failure` what went wrong; the controller watches for that end and reports
// it once.
class CSendEmail : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 10;
    // States, in the order the ticks run them; idle is also the end.
    static constexpr int kStateIdle = 0;
    static constexpr int kStateStarted = 10;
    static constexpr int kStateAttach = 20;
    static constexpr int kStateAddress = 30;
    static constexpr int kStateCompose = 40;
    static constexpr int kStateSend = 50;

    // The mail account and message settings the job sends with.
    struct Account {
        QString host;
        int port = 0;
        QString user;
        QString password;
        QString senderName;
        QString senderEmail;
        QString recipientName;
        QString recipientEmail;
        QString subject;
        // Attachment bits: 0x01 data file, 0x02 TXT, 0x04 CSV, 0x08 PDF,
        // 0x10 graph picture; higher bits mean nothing.
        int attachedFiles = 0;
    };
    // Writes the attachment of a type word ("wlg", "txt", "csv", "pdf",
    // "jpg") for the record at the row into the folder; its path, empty
    // when it could not be written.
    using AttachmentWriter = std::function<QString(int row, const QString &type, const QString &folder)>;
    // The progress of the job, 0 to 100.
    using Progress = std::function<void(int value)>;

    // The host's logger list holds the record the job sends; it must
    // outlive the job.
    CSendEmail(LinkHost *host, QObject *parent, const Account &account, AttachmentWriter writeAttachment,
               Progress progress);
    ~CSendEmail() override;

    // Sends the record at the row of the logger list.
    void Start(int row);

    int state = kStateIdle;
    // Reset when the run starts, set once the message was sent.
    bool sent = false;
    // Why the send failed; empty while it has not.
    QString failure;
    // The job's own timer; the controller stops it before deleting an
    // ended job.
    QTimer *timer = nullptr;

public slots:
    void Timer();

private:
    struct Part {
        int bit;
        const char *type;
        const char *name;
    };
    static const Part kParts[];

    // The row of the job's record, found again in case rows moved while the
    // job ran; -1 when it has left the list.
    int RecordRow() const;
    void WriteAttachments();
    void Address();
    void Compose();
    // Starts the exchange on the first tick, takes its outcome on the tick
    // after it has ended.
    void Send();
    // Ends the run: the attachment files go, the outcome is written into the
    // record.
    void Finish(const QString &why);
    void StoreOutcome();

    LinkHost *m_host;
    Account m_account;
    AttachmentWriter m_writeAttachment;
    Progress m_progress;
    int m_row = -1;
    QString m_serial;
    QString m_description;
    quint64 m_listId = 0;

    std::unique_ptr<QTemporaryDir> m_folder;
    QStringList m_files;
    EmailAddress m_sender;
    EmailAddress m_recipient;
    MimeText m_text;
    std::vector<std::unique_ptr<MimeAttachment>> m_attachments;
    // Declared after the addresses and parts it refers to.
    MimeMessage m_message;
    // Declared last: it uses the message until it is gone.
    std::unique_ptr<MailWorker> m_mail;
};
