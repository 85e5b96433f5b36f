#include "reports/creport.h"

#include "ui_creport.h"

#include "reports/mailworker.h"
#include "reports/smtp/emailaddress.h"
#include "reports/smtp/mimeattachment.h"
#include "reports/smtp/mimemessage.h"
#include "reports/smtp/mimetext.h"

#include "productversion.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <vector>

namespace {

// Progress shown by each step.
constexpr int kProgressAddress = 25;
constexpr int kProgressBody = 50;
constexpr int kProgressFiles = 75;
constexpr int kProgressDone = 100;

// Width of the summary's label column in the message text.
constexpr int kLabelWidth = 34;

const QLatin1String kFolderTemplate("/VentraPlus-report-XXXXXX");
const QLatin1String kGraphPictureName("plot.jpg");
const QLatin1String kWindowPictureName("program.jpg");
const QLatin1String kPictureType("image/jpg");

QString ProductName()
{
    return QString::fromLatin1(ProductVersion::kProductName);
}

} // namespace

struct CReport::Send {
    EmailAddress sender;
    EmailAddress replyTo;
    EmailAddress recipient;
    MimeText text;
    std::vector<std::unique_ptr<MimeAttachment>> attachments;
    // Declared after the addresses and parts it refers to.
    MimeMessage message;
    // A folder of the send's own, readable by this user only: the files
    // meet nothing the operator keeps, and go with the folder.
    QTemporaryDir folder{QDir::tempPath() + kFolderTemplate};
    QStringList pictures;
    QString dataFile;
    // Declared last: the exchange, on a thread of its own, uses the message
    // and the files until it is gone.
    std::unique_ptr<MailWorker> mail;
};

CReport::CReport(const Account &account, Sources sources)
    : QDialog(nullptr), m_account(account), m_sources(std::move(sources)), m_ui(std::make_unique<Ui::CReport>())
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Send Report... %1 %2").arg(ProductName(), QString::fromLatin1(ProductVersion::kVersion)));
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CReport::Timer);
    m_timer->start(kTickMs);
    UpdateSendButton();
}

CReport::~CReport() = default;

QString CReport::Body(const Entries &entries, const QVector<SummaryRow> &summary)
{
    const QLatin1String end("\r\n");
    QString body = QStringLiteral("Name:     ") + entries.name + end + QStringLiteral("Company: ") + entries.company
                   + end + QStringLiteral("EMail:   ") + entries.email + end + entries.comment + end + end;
    for (const SummaryRow &row : summary)
        body += row.label.leftJustified(kLabelWidth) + row.values.value(0) + end;
    return body;
}

bool CReport::IsMailbox(const QString &address)
{
    // Printable ASCII without blanks and without the characters that would
    // make more than one mailbox or a group of the header.
    static const QRegularExpression mailbox(QStringLiteral("^[!#-'*+\\--9=?A-Z^-~]+@[!#-'*+\\--9=?A-Z^-~]+$"));
    return mailbox.match(address).hasMatch();
}

QStringList CReport::MissingFromAccount(const Account &account)
{
    QStringList missing;
    if (account.host.isEmpty() || account.port <= 0)
        missing << tr("mail server");
    if (account.user.isEmpty())
        missing << tr("account");
    if (account.password.isEmpty())
        missing << tr("password");
    if (account.recipientEmail.isEmpty())
        missing << tr("recipient");
    return missing;
}

void CReport::on_m_pushButtonSend_clicked()
{
    // A click that reaches the slot while a send runs starts no second one.
    if (m_state == kStateIdle)
        m_state = kStateAddress;
}

void CReport::on_m_lineEditName_textChanged(const QString &)
{
    UpdateSendButton();
}

void CReport::on_m_lineEditCompany_textChanged(const QString &)
{
    UpdateSendButton();
}

void CReport::on_m_lineEditEmail_textChanged(const QString &)
{
    UpdateSendButton();
}

void CReport::on_m_textEditComment_textChanged()
{
    UpdateSendButton();
}

void CReport::UpdateSendButton()
{
    const Entries entries = TypedEntries();
    m_ui->m_pushButtonSend->setEnabled(!entries.name.isEmpty() && !entries.company.isEmpty()
                                       && !entries.comment.isEmpty() && entries.email.contains(QLatin1Char('@'))
                                       && m_state == kStateIdle);
}

CReport::Entries CReport::TypedEntries() const
{
    return {m_ui->m_lineEditName->text(), m_ui->m_lineEditCompany->text(), m_ui->m_lineEditEmail->text(),
            m_ui->m_textEditComment->toPlainText()};
}

void CReport::SetProgress(int value)
{
    m_ui->m_progressBar->setValue(value);
}

void CReport::Timer()
{
    switch (m_state) {
    case kStateAddress:
        Address();
        break;
    case kStateBody:
        Compose();
        break;
    case kStateFiles:
        WriteFiles();
        break;
    case kStateSend:
        Deliver();
        break;
    default:
        break;
    }
}

void CReport::Address()
{
    m_sent = false;
    SetProgress(kProgressAddress);
    m_send = std::make_unique<Send>();
    m_state = kStateBody;
    UpdateSendButton();

    const QStringList missing = MissingFromAccount(m_account);
    if (!missing.isEmpty()) {
        Finish(tr("The report mail account of the administrator settings is incomplete: no %1.")
                   .arg(missing.join(QStringLiteral(", "))));
        return;
    }
    const Entries entries = TypedEntries();
    if (!IsMailbox(entries.email)) {
        Finish(tr("\"%1\" is not an e-mail address replies can go to.").arg(entries.email));
        return;
    }
    // The account sends; the operator's own address only receives the
    // replies, so no mail server takes it for a forged sender.
    m_send->sender.setAddress(m_account.user);
    m_send->sender.setName(entries.name);
    m_send->message.setSender(&m_send->sender);
    m_send->replyTo.setAddress(entries.email);
    m_send->replyTo.setName(entries.name);
    m_send->message.setReplyTo(&m_send->replyTo);
    m_send->recipient.setAddress(m_account.recipientEmail);
    m_send->recipient.setName(m_account.recipientName);
    m_send->message.addRecipient(&m_send->recipient, MimeMessage::RecipientTo);
    m_send->message.setSubject(ProductName() + QStringLiteral(" Report"));
}

void CReport::Compose()
{
    SetProgress(kProgressBody);
    const QVector<SummaryRow> summary = m_sources.summary ? m_sources.summary() : QVector<SummaryRow>();
    m_send->text.setText(Body(TypedEntries(), summary));
    m_send->message.addPart(&m_send->text);
    m_state = kStateFiles;
}

void CReport::WriteFiles()
{
    SetProgress(kProgressFiles);
    if (!m_send->folder.isValid()) {
        Finish(tr("No folder for the attachments could be made in %1.").arg(QDir::toNativeSeparators(QDir::tempPath())));
        return;
    }
    const QString folder = m_send->folder.path();
    // A file that was not written is never sent as an empty attachment.
    const struct {
        const PictureWriter &save;
        QLatin1String name;
        const char *what;
    } pictures[] = {{m_sources.graphPicture, kGraphPictureName, QT_TR_NOOP("The picture of the graph")},
                    {m_sources.windowPicture, kWindowPictureName, QT_TR_NOOP("The picture of the window")}};
    for (const auto &picture : pictures) {
        const QString path = folder + QLatin1Char('/') + picture.name;
        if (!picture.save || !picture.save(path) || !QFile::exists(path)) {
            Finish(tr("%1 could not be written.").arg(tr(picture.what)));
            return;
        }
        m_send->pictures << path;
    }
    if (const std::optional<QString> dataFile = m_sources.dataFile ? m_sources.dataFile(folder) : std::nullopt) {
        if (dataFile->isEmpty() || !QFile::exists(*dataFile)) {
            Finish(tr("The data file of the current logger could not be written."));
            return;
        }
        m_send->dataFile = *dataFile;
    }
    m_state = kStateSend;
}

void CReport::Deliver()
{
    if (m_send->mail) {
        if (!m_send->mail->Ended())
            return;
        m_sent = m_send->mail->Sent();
        Finish(m_send->mail->Failure());
        return;
    }
    SetProgress(kProgressFiles);
    const auto attach = [this](const QString &path) {
        // The part takes the file object over.
        m_send->attachments.push_back(std::make_unique<MimeAttachment>(new QFile(path)));
        m_send->message.addPart(m_send->attachments.back().get());
        return m_send->attachments.back().get();
    };
    for (const QString &picture : qAsConst(m_send->pictures))
        attach(picture)->setContentType(kPictureType);
    if (!m_send->dataFile.isEmpty())
        attach(m_send->dataFile);
    m_send->mail = std::make_unique<MailWorker>(m_account.host, m_account.port, m_account.user,
                                                m_account.password, m_send->message);
    m_send->mail->start();
}

void CReport::Finish(const QString &failure)
{
    m_send.reset();
    SetProgress(kProgressDone);
    // Idle before the box: its event loop goes on ticking.
    m_state = kStateIdle;
    UpdateSendButton();
    const QString text = m_sent ? QString::fromLatin1(kSentText) : QString::fromLatin1(kFailedText) + failure;
    if (m_sources.showOutcome)
        m_sources.showOutcome(text);
}
