#include "reports/smtp/emailaddress.h"
#include "reports/smtp/mimeattachment.h"
#include "reports/smtp/mimecontentformatter.h"
#include "reports/smtp/mimemessage.h"
#include "reports/smtp/mimemultipart.h"
#include "reports/smtp/mimetext.h"
#include "reports/smtp/quotedprintable.h"
#include "reports/smtp/smtpclient.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// The body of a prepared part: after the empty line that ends its header,
// without the CR LF that closes it.
QString bodyOf(MimePart& part)
{
    const QString text = part.toString();
    const int start = text.indexOf(QLatin1String("\r\n\r\n")) + 4;
    return text.mid(start, text.size() - start - 2);
}

// A header field with its folded continuation lines.
QString headerField(const QString& text, const QString& name)
{
    const QStringList lines = text.split(QLatin1String("\r\n"));
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(name + QLatin1Char(':')))
            continue;
        QString field = lines[i];
        while (i + 1 < lines.size() && lines[i + 1].startsWith(QLatin1Char(' ')))
            field += QLatin1String("\r\n") + lines[++i];
        return field;
    }
    return QString();
}

// Decodes "=?utf-8?Q?...?=" and "=?utf-8?B?...?=" words separated by folding.
QString decodeWords(const QString& value)
{
    QByteArray bytes;
    const QRegularExpression word(QStringLiteral("=\\?utf-8\\?([BQ])\\?([^?]*)\\?="));
    auto it = word.globalMatch(value);
    while (it.hasNext()) {
        const auto match = it.next();
        const QByteArray payload = match.captured(2).toLatin1();
        if (match.captured(1) == QLatin1String("B")) {
            bytes += QByteArray::fromBase64(payload);
            continue;
        }
        for (int i = 0; i < payload.size(); ++i) {
            if (payload[i] == '_')
                bytes += ' ';
            else if (payload[i] == '=')
                bytes += char(payload.mid(++i, 2).toInt(nullptr, 16)), ++i;
            else
                bytes += payload[i];
        }
    }
    return QString::fromUtf8(bytes);
}

} // namespace

class TestMimeEncoding : public QObject {
    Q_OBJECT

private slots:
    void base64Body_data();
    void base64Body();
    void quotedPrintable_data();
    void quotedPrintable();
    void textPart();
    void headerForms_data();
    void headerForms();
    void longSubjectIsFoldedIntoWords();
    void messageLayout();
    void longRecipientListIsFolded();
    void recipientTypes();
    void emptyMultipart();
    void boundaryAbsentFromContent();
    void attachmentName_data();
    void attachmentName();
    void checkHeaders_data();
    void checkHeaders();
    void dataBlock_data();
    void dataBlock();
};

void TestMimeEncoding::base64Body_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("body");
    // "xxx" is "eHh4", a lone "x" is "eA==".
    const QString xxx = QStringLiteral("eHh4");
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("1 byte") << QByteArray("x") << QStringLiteral("eA==");
    QTest::newRow("57 bytes, one full line") << QByteArray(57, 'x') << xxx.repeated(19);
    QTest::newRow("58 bytes, line break") << QByteArray(58, 'x') << xxx.repeated(19) + QStringLiteral("\r\neA==");
    QTest::newRow("114 bytes, two full lines")
        << QByteArray(114, 'x') << xxx.repeated(19) + QStringLiteral("\r\n") + xxx.repeated(19);
    QTest::newRow("all byte values")
        << [] { QByteArray b; for (int i = 0; i < 3; ++i) b += char(0xFF - i); return b; }()
        << QStringLiteral("//79");
}

void TestMimeEncoding::base64Body()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, body);
    MimePart part;
    part.setContentType(QStringLiteral("application/octet-stream"));
    part.setEncoding(MimePart::EncodingBase64);
    part.setContent(content);
    QCOMPARE(bodyOf(part), body);
    QVERIFY(part.toString().contains(QLatin1String("\r\nContent-Transfer-Encoding: base64\r\n")));
}

void TestMimeEncoding::quotedPrintable_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("text");
    QTest::addColumn<QString>("encoded");
    const QString a = QStringLiteral("a");
    QTest::newRow("equals sign") << QByteArray("a=b") << false << QStringLiteral("a=3Db");
    QTest::newRow("inner blank stays") << QByteArray("a b") << false << QStringLiteral("a b");
    QTest::newRow("trailing blank encoded") << QByteArray("ab ") << false << QStringLiteral("ab=20");
    QTest::newRow("tab") << QByteArray("a\tb") << false << QStringLiteral("a=09b");
    QTest::newRow("utf-8 bytes") << QByteArray("\xC3\xA9") << false << QStringLiteral("=C3=A9");
    QTest::newRow("DEL and 0xFF") << QByteArray("\x7F\xFF") << false << QStringLiteral("=7F=FF");
    QTest::newRow("binary CR LF") << QByteArray("a\r\nb") << false << QStringLiteral("a=0D=0Ab");
    QTest::newRow("75 letters fit") << QByteArray(75, 'a') << false << a.repeated(75);
    QTest::newRow("80 letters") << QByteArray(80, 'a') << false << a.repeated(75) + QStringLiteral("=\r\n") + a.repeated(5);
    QTest::newRow("escape at 73 stays") << QByteArray(72, 'a') + '=' << false << a.repeated(72) + QStringLiteral("=3D");
    QTest::newRow("escape at 74 moves") << QByteArray(73, 'a') + '=' << false
                                        << a.repeated(73) + QStringLiteral("=\r\n=3D");
    QTest::newRow("escape at 75 moves") << QByteArray(74, 'a') + '=' << false
                                        << a.repeated(74) + QStringLiteral("=\r\n=3D");
    QTest::newRow("text line breaks kept") << QByteArray("ab \ncd\r\nef") << true
                                           << QStringLiteral("ab=20\r\ncd\r\nef");
    QTest::newRow("text blank before break") << QByteArray("x \n") << true << QStringLiteral("x=20\r\n");
    QTest::newRow("text tab at line end") << QByteArray("x\t\ny") << true << QStringLiteral("x=09\r\ny");
    QTest::newRow("text long line wraps") << QByteArray(76, 'b') + "\nc" << true
                                          << QString(75, 'b') + QStringLiteral("=\r\nb\r\nc");
    QTest::newRow("text 1200 characters")
        << QByteArray(1200, 'z') << true
        << [] { QStringList l; for (int i = 0; i < 16; ++i) l << QString(75, 'z'); return l.join("=\r\n"); }();
    QTest::newRow("text dot lines") << QByteArray("a\n.\n..\nb") << true << QStringLiteral("a\r\n.\r\n..\r\nb");
}

void TestMimeEncoding::quotedPrintable()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, text);
    QFETCH(QString, encoded);
    const MimeContentFormatter formatter;
    const QString raw = text ? QuotedPrintable::encodeText(content) : QuotedPrintable::encode(content);
    const QString wrapped = formatter.format(raw, true);
    QCOMPARE(wrapped, encoded);
    for (const QString& line : wrapped.split(QLatin1String("\r\n")))
        QVERIFY2(line.size() <= 76, qPrintable(line));
}

void TestMimeEncoding::textPart()
{
    // Characters beyond Latin-1 travel as UTF-8, not as "?".
    MimeText text(QStringLiteral("5 \u20AC\n"));
    QCOMPARE(bodyOf(text), QStringLiteral("5 =E2=82=AC\r\n"));
    QVERIFY(text.toString().startsWith(
        QLatin1String("Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n")));

    // Built once: a later change does not show until the part is prepared again.
    text.setText(QStringLiteral("other"));
    QCOMPARE(bodyOf(text), QStringLiteral("5 =E2=82=AC\r\n"));
    text.prepare();
    QCOMPARE(bodyOf(text), QStringLiteral("other"));

    // An 8-bit body ends before a zero character: it cannot travel in SMTP.
    MimeText raw(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
    raw.setEncoding(MimePart::Encoding8Bit);
    QCOMPARE(bodyOf(raw), QStringLiteral("ab"));
}

void TestMimeEncoding::headerForms_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("fromLine");
    QTest::addColumn<QString>("subjectLine");
    const int plain = MimePart::Encoding8Bit;
    QTest::newRow("plain") << plain << "Anna Berg" << "Readings"
                           << "From: Anna Berg <anna@example.com>" << "Subject: Readings";
    QTest::newRow("no display name") << plain << "" << "" << "From: <anna@example.com>" << "Subject: ";
    QTest::newRow("comma is quoted") << plain << "Berg, Anna" << "a, b"
                                     << "From: \"Berg, Anna\" <anna@example.com>" << "Subject: a, b";
    QTest::newRow("quote and backslash escaped")
        << plain << "A \"B\" \\C" << "x" << "From: \"A \\\"B\\\" \\\\C\" <anna@example.com>" << "Subject: x";
    QTest::newRow("non-ASCII encoded") << plain << "J\u00F6rg M\u00FCller" << "Gr\u00FC\u00DFe"
                                       << "From: =?utf-8?Q?J=C3=B6rg_M=C3=BCller?= <anna@example.com>"
                                       << "Subject: =?utf-8?Q?Gr=C3=BC=C3=9Fe?=";
    QTest::newRow("quoted-printable") << int(MimePart::EncodingQuotedPrintable) << "Anna" << "Report: week 1"
                                      << "From: =?utf-8?Q?Anna?= <anna@example.com>"
                                      << "Subject: =?utf-8?Q?Report=3A_week_1?=";
    QTest::newRow("Q word specials") << int(MimePart::EncodingQuotedPrintable) << "a_b" << "x?=y"
                                     << "From: =?utf-8?Q?a=5Fb?= <anna@example.com>"
                                     << "Subject: =?utf-8?Q?x=3F=3Dy?=";
    QTest::newRow("base64") << int(MimePart::EncodingBase64) << "abc" << "abc"
                            << "From: =?utf-8?B?YWJj?= <anna@example.com>" << "Subject: =?utf-8?B?YWJj?=";
}

void TestMimeEncoding::headerForms()
{
    QFETCH(int, encoding);
    QFETCH(QString, name);
    QFETCH(QString, subject);
    QFETCH(QString, fromLine);
    QFETCH(QString, subjectLine);
    EmailAddress sender(QStringLiteral("anna@example.com"), name);
    MimeText text(QStringLiteral("x"));
    MimeMessage message(false);
    message.setSender(&sender);
    message.setSubject(subject);
    message.setContent(&text);
    message.setHeaderEncoding(MimePart::Encoding(encoding));
    const QString mail = message.toString();
    QCOMPARE(headerField(mail, QStringLiteral("From")), fromLine);
    QCOMPARE(headerField(mail, QStringLiteral("Subject")), subjectLine);
    QCOMPARE(message.checkHeaders(), QString());
}

void TestMimeEncoding::longSubjectIsFoldedIntoWords()
{
    const QString subject = QString(100, QChar(0x00FC)) + QStringLiteral(" \U0001F321 end");
    EmailAddress sender(QStringLiteral("anna@example.com"));
    MimeText text;
    MimeMessage message(false);
    message.setSender(&sender);
    message.setContent(&text);
    message.setSubject(subject);
    const QString field = headerField(message.toString(), QStringLiteral("Subject"));
    QCOMPARE(decodeWords(field), subject);
    const QStringList lines = field.split(QLatin1String("\r\n"));
    QVERIFY(lines.size() > 1);
    for (const QString& line : lines) {
        const QString word = line.mid(line.indexOf(QLatin1String("=?")));
        QVERIFY2(word.size() <= 75 && word.endsWith(QLatin1String("?=")), qPrintable(line));
    }
}

void TestMimeEncoding::messageLayout()
{
    EmailAddress sender(QStringLiteral("anna@lab.example.com"), QStringLiteral("Anna"));
    EmailAddress to1(QStringLiteral("bob@example.com"), QStringLiteral("Bob"));
    EmailAddress to2(QStringLiteral("carl@example.com"));
    EmailAddress cc(QStringLiteral("dora@example.com"));
    EmailAddress bcc(QStringLiteral("hidden@example.com"), QStringLiteral("Hidden"));
    MimeText text(QStringLiteral("Hello"));
    MimeMessage message;
    message.setSender(&sender);
    message.addRecipient(&to1);
    message.addTo(&to2);
    message.addCc(&cc);
    message.addBcc(&bcc);
    message.setSubject(QStringLiteral("Hi"));
    message.addPart(&text);
    const QString mail = message.toString();
    QCOMPARE(message.toString(), mail);
    QVERIFY(!mail.contains(QLatin1String("hidden")));

    const QRegularExpression layout(QStringLiteral(
        "^From: Anna <anna@lab\\.example\\.com>\r\n"
        "To: Bob <bob@example\\.com>, <carl@example\\.com>\r\n"
        "Cc: <dora@example\\.com>\r\n"
        "Subject: Hi\r\n"
        "Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
        "\\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\r\n"
        "Message-ID: <[0-9a-f]{32}@lab\\.example\\.com>\r\n"
        "MIME-Version: 1\\.0\r\n"
        "Content-Type: multipart/related; boundary=([0-9a-f]{32})\r\n"
        "Content-Transfer-Encoding: 8bit\r\n"
        "\r\n"
        "--\\3\r\n"
        "Content-Type: text/plain; charset=utf-8\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "Hello\r\n"
        "--\\3--\r\n"
        "\r\n$"));
    QVERIFY2(layout.match(mail).hasMatch(), qPrintable(mail));
}

void TestMimeEncoding::longRecipientListIsFolded()
{
    EmailAddress sender(QStringLiteral("anna@example.com"));
    std::vector<std::unique_ptr<EmailAddress>> recipients;
    MimeText text;
    MimeMessage message(false);
    message.setSender(&sender);
    message.setContent(&text);
    QString unfolded = QStringLiteral("To:");
    for (int i = 0; i < 6; ++i) {
        recipients.push_back(std::make_unique<EmailAddress>(QStringLiteral("quality.manager.%1@warehouse.example.com").arg(i),
                                                            QStringLiteral("Quality Manager %1").arg(i)));
        message.addTo(recipients.back().get());
        unfolded += (i ? QStringLiteral(",") : QString())
            + QStringLiteral(" Quality Manager %1 <quality.manager.%1@warehouse.example.com>").arg(i);
    }
    const QString field = headerField(message.toString(), QStringLiteral("To"));
    const QStringList lines = field.split(QLatin1String("\r\n"));
    QVERIFY(lines.size() > 1);
    for (const QString& line : lines)
        QVERIFY2(line.size() <= 78, qPrintable(line));
    QCOMPARE(QString(field).remove(QLatin1String("\r\n")), unfolded);
}

void TestMimeEncoding::recipientTypes()
{
    EmailAddress a(QStringLiteral("a@example.com"));
    MimeMessage message;
    message.addRecipient(&a, MimeMessage::RecipientType(3));
    QVERIFY(message.getRecipients(MimeMessage::RecipientTo).isEmpty());
    QVERIFY(message.getRecipients(MimeMessage::RecipientCc).isEmpty());
    QVERIFY(message.getRecipients(MimeMessage::RecipientBcc).isEmpty());
    message.addRecipient(&a, MimeMessage::RecipientCc);
    QCOMPARE(message.getRecipients(MimeMessage::RecipientCc).size(), 1);
    QVERIFY(message.getRecipients(MimeMessage::RecipientType(3)).isEmpty());

    // A message whose content is a single part takes no further part.
    MimeText body;
    MimeText other;
    MimeMessage single(false);
    single.setContent(&body);
    single.addPart(&other);
    QCOMPARE(single.getParts(), QList<MimePart*>{&body});
}

void TestMimeEncoding::emptyMultipart()
{
    MimeMultiPart multi(MimeMultiPart::MultipartMixed);
    const QString text = multi.toString();
    const QRegularExpression layout(QStringLiteral(
        "^Content-Type: multipart/mixed; boundary=([0-9a-f]{32})\r\n"
        "Content-Transfer-Encoding: 8bit\r\n\r\n--\\1--\r\n\r\n$"));
    QVERIFY2(layout.match(text).hasMatch(), qPrintable(text));

    MimeMultiPart second;
    QVERIFY(layout.match(text).captured(1) != second.toString().mid(text.indexOf(QLatin1String("boundary=")) + 9, 32));
}

void TestMimeEncoding::boundaryAbsentFromContent()
{
    MimeMultiPart multi(MimeMultiPart::MultipartMixed);
    const QString first = multi.toString();
    const QString boundary = first.mid(first.indexOf(QLatin1String("boundary=")) + 9, 32);

    // A part that happens to carry the delimiter line of the current boundary.
    MimePart part;
    part.setContentType(QStringLiteral("text/plain"));
    part.setEncoding(MimePart::Encoding8Bit);
    part.setContent("before\r\n--" + boundary.toLatin1() + "\r\nafter");
    multi.addPart(&part);
    multi.prepare();
    const QString text = multi.toString();
    const QString now = text.mid(text.indexOf(QLatin1String("boundary=")) + 9, 32);
    QVERIFY(now != boundary);
    QCOMPARE(text.count(QLatin1String("--") + now), 2);
}

void TestMimeEncoding::attachmentName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("typeLine");
    const QString type = QStringLiteral("Content-Type: application/octet-stream");
    QTest::newRow("plain") << "report.pdf" << type + "; name=\"report.pdf\"";
    QTest::newRow("double quotes") << "a \"b\".bin" << type + "; name*=utf-8''a%20%22b%22.bin";
    QTest::newRow("umlaut") << "bericht-\u00FC.csv" << type + "; name*=utf-8''bericht-%C3%BC.csv";
    QTest::newRow("line feed") << "x\nContent-Type: text-html" << type + "; name*=utf-8''x%0AContent-Type%3A%20text-html";
}

void TestMimeEncoding::attachmentName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, typeLine);
    MimeAttachment attachment(new QFile(QStringLiteral("/nonexistent/folder/") + fileName));
    QCOMPARE(attachment.getContentName(), fileName);
    attachment.prepare();
    attachment.prepare();
    const QString text = attachment.toString();
    QCOMPARE(text.section(QLatin1String("\r\n"), 0, 0), typeLine);
    // The unreadable file gives an empty body; the disposition line is there once.
    QCOMPARE(text.section(QLatin1String("\r\n"), 1),
             QStringLiteral("Content-Transfer-Encoding: base64\r\nContent-disposition: attachment\r\n\r\n\r\n"));
}

void TestMimeEncoding::checkHeaders_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("clean") << "subject" << "Readings of logger 7" << true;
    QTest::newRow("subject CR LF") << "subject" << "Hi\r\nBcc: evil@example.com" << false;
    QTest::newRow("subject LF") << "subject" << "Hi\nX: y" << false;
    QTest::newRow("subject NUL") << "subject" << QStringLiteral("Hi") + QChar(0) << false;
    QTest::newRow("subject line separator") << "subject" << "Hi\u2028X: y" << false;
    QTest::newRow("name LF") << "name" << "Anna\nBcc: evil@example.com" << false;
    QTest::newRow("address CR LF") << "address" << "a@example.com>\r\nRCPT TO:<evil@example.com" << false;
    QTest::newRow("address blank") << "address" << "a b@example.com" << false;
    QTest::newRow("address bracket") << "address" << "a@example.com>" << false;
    QTest::newRow("address non-ASCII") << "address" << "j\u00F6rg@example.com" << false;
    QTest::newRow("reply-to clean") << "replyTo" << "carl@example.com" << true;
    QTest::newRow("reply-to CR LF") << "replyTo" << "carl@example.com>\r\nBcc: evil@example.com" << false;
    QTest::newRow("content type CR LF") << "contentType" << "text/plain\r\nX: y" << false;
    QTest::newRow("header line bare LF") << "header" << "X-A: 1\nX-B: 2\r\n" << false;
    QTest::newRow("header without line end") << "header" << "X-A: 1" << false;
    QTest::newRow("header continuation") << "header" << "X-A: 1\r\n more\r\n" << false;
    QTest::newRow("header clean") << "header" << "X-Logger: 7\r\n" << true;
    QTest::newRow("no sender") << "sender" << "" << false;
    QTest::newRow("name parameter with LF is encoded") << "contentName" << "a\nb.csv" << true;
}

void TestMimeEncoding::checkHeaders()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    EmailAddress sender(QStringLiteral("anna@example.com"), QStringLiteral("Anna"));
    EmailAddress to(QStringLiteral("bob@example.com"));
    EmailAddress replyTo(QStringLiteral("carl@example.com"));
    MimeText text(QStringLiteral("body"));
    MimeMessage message;
    message.setSender(field == QLatin1String("sender") ? nullptr : &sender);
    message.addTo(&to);
    message.setReplyTo(&replyTo);
    message.addPart(&text);
    if (field == QLatin1String("subject"))
        message.setSubject(value);
    else if (field == QLatin1String("name"))
        to.setName(value);
    else if (field == QLatin1String("address"))
        to.setAddress(value);
    else if (field == QLatin1String("replyTo"))
        replyTo.setAddress(value);
    else if (field == QLatin1String("contentType"))
        text.setContentType(value);
    else if (field == QLatin1String("header"))
        text.setHeader(value);
    else if (field == QLatin1String("contentName"))
        text.setContentName(value);
    QCOMPARE(message.checkHeaders().isEmpty(), accepted);
}

void TestMimeEncoding::dataBlock_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("block");
    QTest::newRow("empty") << QByteArray() << QByteArray(".\r\n");
    QTest::newRow("ends in CR LF") << QByteArray("a\r\n") << QByteArray("a\r\n.\r\n");
    QTest::newRow("no final line end") << QByteArray("a") << QByteArray("a\r\n.\r\n");
    QTest::newRow("lone dot line") << QByteArray("a\r\n.\r\nb\r\n") << QByteArray("a\r\n..\r\nb\r\n.\r\n");
    QTest::newRow("two dots") << QByteArray("..\r\n") << QByteArray("...\r\n.\r\n");
    QTest::newRow("dot at start") << QByteArray(".x") << QByteArray("..x\r\n.\r\n");
    QTest::newRow("dot inside line") << QByteArray("a.b\r\n") << QByteArray("a.b\r\n.\r\n");
    QTest::newRow("bare LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n.\r\n");
    QTest::newRow("bare CR") << QByteArray("a\rb") << QByteArray("a\r\nb\r\n.\r\n");
    QTest::newRow("dot after bare LF") << QByteArray("a\n.\n") << QByteArray("a\r\n..\r\n.\r\n");
}

void TestMimeEncoding::dataBlock()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, block);
    QCOMPARE(SmtpClient::toDataBlock(text), block);
}

QTEST_GUILESS_MAIN(TestMimeEncoding)
#include "tst_mimeencoding.moc"
