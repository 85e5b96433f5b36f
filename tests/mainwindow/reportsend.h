#pragma once

// The send-report dialog as an operator uses it, against the loopback SMTP
// server: the report account of "kVoxAdmin.ini" that reaches the server,
// and a send typed, pressed and ticked to its end.

#include "reports/creport.h"
#include "support/loopbackserver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace reportsend {

const QString kUser = QStringLiteral("reports@vp.test");
const QString kPassword = QStringLiteral("Shipped-1");
const CReport::Entries kTyped{QStringLiteral("Anna Frost"), QStringLiteral("Frost AG"),
                              QStringLiteral("anna@frost.test"), QStringLiteral("The logger stops at night.")};

// The administrator settings with the report account on the host and port.
inline QByteArray AdminFile(const QString &host, int port)
{
    return QStringLiteral("[SETTINGS]\r\nREPORT_ACCOUNT_HOST=%1\r\nREPORT_ACCOUNT_PORT=%2\r\n"
                          "REPORT_ACCOUNT_USER=%3\r\nREPORT_ACCOUNT_PASSWORD=%4\r\n"
                          "REPORT_RECIPIENT_NAME=Report desk\r\nREPORT_RECIPIENT_EMAIL=desk@vp.test\r\n")
        .arg(host)
        .arg(port)
        .arg(kUser, kPassword)
        .toUtf8();
}

// Types the entries, presses Send and ticks the dialog to the end of the
// send.
inline int TypeAndSend(QDialog &dialog)
{
    auto *report = qobject_cast<CReport *>(&dialog);
    if (!report)
        return QDialog::Rejected;
    report->findChild<QLineEdit *>(QStringLiteral("m_lineEditName"))->setText(kTyped.name);
    report->findChild<QLineEdit *>(QStringLiteral("m_lineEditCompany"))->setText(kTyped.company);
    report->findChild<QLineEdit *>(QStringLiteral("m_lineEditEmail"))->setText(kTyped.email);
    report->findChild<QTextEdit *>(QStringLiteral("m_textEditComment"))->setPlainText(kTyped.comment);
    report->findChild<QPushButton *>(QStringLiteral("m_pushButtonSend"))->click();
    // The exchange ends on a thread of its own; a send that does not end
    // is abandoned with the dialog and shows no outcome.
    const bool ended = QTest::qWaitFor(
        [report] {
            report->Timer();
            return report->State() == CReport::kStateIdle;
        },
        LoopbackServer::kProcessWaitMs);
    return ended ? QDialog::Accepted : QDialog::Rejected;
}

} // namespace reportsend
