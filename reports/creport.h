#pragma once

#include "views/summarytable.h"

#include <QDialog>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
namespace Ui {
class CReport;
}

// The send-report dialog: the operator's name, company, e-mail address and
// comment, the summary of the selected records, pictures of the graph and of
// the main window and the current record's data file go in one message to
// the report address, through the report mail account of the administrator
// settings. A send runs one step per tick of the dialog's own timer and ends
// with one outcome box; every send composes a new message. The SMTP exchange
// runs on a worker thread, and the send step waits for it tick by tick;
// closing the dialog meanwhile abandons the send.
class CReport : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTickMs = 100;
    // States, in the order the ticks run them; idle is also the end.
    static constexpr int kStateIdle = 0;
    static constexpr int kStateAddress = 10;
    static constexpr int kStateBody = 20;
    static constexpr int kStateFiles = 30;
    static constexpr int kStateSend = 40;

    static constexpr const char *kSentText = "EMail sent...     Success\n";
    static constexpr const char *kFailedText = "EMail send Failed...     Error\n";

    // The report mail account, reached over implicit TLS. Its address is
    // the sender; the address the operator types is where replies go.
    struct Account {
        QString host;
        int port = 0;
        QString user;
        QString password;
        QString recipientName;
        QString recipientEmail;
    };

    // What the operator typed.
    struct Entries {
        QString name;
        QString company;
        QString email;
        QString comment;
    };

    // Saves a picture to the path (JPEG); false when nothing was saved.
    using PictureWriter = std::function<bool(const QString &path)>;

    // What the report takes from the main window, read at each send.
    struct Sources {
        // The summary rows of the selected records, with the report's labels.
        std::function<QVector<SummaryRow>()> summary;
        PictureWriter graphPicture;
        PictureWriter windowPicture;
        // Writes the current record's data file into the folder: its path,
        // empty when it was not written; no value when no record is current,
        // and the report then goes without one.
        std::function<std::optional<QString>(const QString &folder)> dataFile;
        // Shows the outcome of a send to the operator.
        std::function<void(const QString &text)> showOutcome;
    };

    // A window of its own, without a parent.
    CReport(const Account &account, Sources sources);
    ~CReport() override;

    // The message text: the entries, one line each, the comment as typed, an
    // empty line, then one line per summary row with the label padded to
    // the value column.
    static QString Body(const Entries &entries, const QVector<SummaryRow> &summary);
    // One plain mailbox, local part "@" domain, that may stand in a header.
    static bool IsMailbox(const QString &address);
    // What the account lacks to log in and deliver, in words; empty when
    // nothing.
    static QStringList MissingFromAccount(const Account &account);

    int State() const { return m_state; }
    // The outcome of the last send.
    bool Sent() const { return m_sent; }

public slots:
    void Timer();
    void on_m_pushButtonSend_clicked();
    void on_m_lineEditName_textChanged(const QString &text);
    void on_m_lineEditCompany_textChanged(const QString &text);
    void on_m_lineEditEmail_textChanged(const QString &text);
    void on_m_textEditComment_textChanged();

private:
    // What one send makes; released when it ends, so nothing carries over
    // to the next.
    struct Send;

    void UpdateSendButton();
    Entries TypedEntries() const;
    void SetProgress(int value);
    void Address();
    void Compose();
    void WriteFiles();
    // Starts the exchange on the first tick, takes its outcome on the tick
    // after it has ended.
    void Deliver();
    // Ends the send: its files go, the outcome is shown once.
    void Finish(const QString &failure);

    Account m_account;
    Sources m_sources;
    std::unique_ptr<Ui::CReport> m_ui;
    QTimer *m_timer = nullptr;
    int m_state = kStateIdle;
    bool m_sent = false;
    std::unique_ptr<Send> m_send;
};
