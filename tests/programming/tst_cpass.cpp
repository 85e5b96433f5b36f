// The logger password dialog: which logger it asks for, which ways out it
// offers for a logger's password word and a typed text, what it hands back,
// and that a wrong password keeps it open and says so. On a laptop's screen
// and on a large one at a desktop's scale factor it shows its title and its
// question whole.

#include "programming/cpass.h"

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>

namespace {

struct Dialog {
    std::optional<quint32> word;
    CPass pass;

    explicit Dialog(quint32 protectionWord, const QString &loggerName = QStringLiteral("Logger SN-1001 (Cold room)"))
        : word(protectionWord), pass(loggerName, protectionWord, [this] { return word; })
    {
    }
    QLineEdit *Edit() { return pass.findChild<QLineEdit *>(QStringLiteral("m_lineEditPassPassword")); }
    QPushButton *Button(const char *name) { return pass.findChild<QPushButton *>(QLatin1String(name)); }
    bool WrongShown()
    {
        return !pass.findChild<QLabel *>(QStringLiteral("m_labelWrongPassword"))->isHidden();
    }
};

} // namespace

class TestCPass : public QObject {
    Q_OBJECT

private slots:
    void form();
    void buttonsFollowTheTypedPassword_data();
    void buttonsFollowTheTypedPassword();
    void okWithTheRightPasswordCloses_data();
    void okWithTheRightPasswordCloses();
    void wrongPasswordSaysSoAndLetsTheUserRetry();
    void readAndWriteChoices_data();
    void readAndWriteChoices();
    void loggerGoneWhileOpen();
    void nameShownAsTyped_data();
    void nameShownAsTyped();
    void titleAndQuestionShowWhole_data();
    void titleAndQuestionShowWhole();
};

void TestCPass::form()
{
    Dialog d(0x1234);
    QCOMPARE(d.pass.objectName(), QStringLiteral("CPass"));
    QCOMPARE(d.pass.windowTitle(), QStringLiteral("Password... VentraPlus 1.16.59"));
    QCOMPARE(d.pass.findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("Logger SN-1001 (Cold room) is password protected."));
    QCOMPARE(d.Edit()->maxLength(), 8);
    QCOMPARE(d.Edit()->echoMode(), QLineEdit::Password);
    QVERIFY(!(d.pass.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(!d.WrongShown());
}

void TestCPass::buttonsFollowTheTypedPassword_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<QString>("typed"); // null: nothing typed yet
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("write");
    QTest::newRow("protected, at open") << 0x04D2u << QString() << false << false;
    QTest::newRow("read allowed, at open") << 0x800004D2u << QString() << true << false;
    QTest::newRow("write allowed, at open") << 0x400004D2u << QString() << false << true;
    QTest::newRow("right password opens both") << 0x04D2u << "1234" << true << true;
    QTest::newRow("leading zeros") << 0x04D2u << "001234" << true << true;
    QTest::newRow("a multiple of 65,536 apart") << 0x04D2u << QString::number(1234 + 65536) << true << true;
    QTest::newRow("wrong keeps the logger's own") << 0x800004D2u << "1235" << true << false;
    QTest::newRow("letters count as 0") << 0x04D2u << "12a4" << false << false;
}

void TestCPass::buttonsFollowTheTypedPassword()
{
    QFETCH(quint32, word);
    QFETCH(QString, typed);
    QFETCH(bool, read);
    QFETCH(bool, write);
    Dialog d(word);
    if (!typed.isNull())
        d.Edit()->setText(typed);
    QCOMPARE(d.Button("m_pushButtonRead")->isEnabled(), read);
    QCOMPARE(d.Button("m_pushButtonWrite")->isEnabled(), write);
    QVERIFY(d.Button("m_pushButtonOK")->isEnabled());
}

void TestCPass::okWithTheRightPasswordCloses_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("entered");
    QTest::newRow("password") << 0x04D2u << "1234" << 1234;
    QTest::newRow("no password, anything typed") << 0u << "77" << 77;
    QTest::newRow("no password, letters") << 0u << "abc" << 0;
}

void TestCPass::okWithTheRightPasswordCloses()
{
    QFETCH(quint32, word);
    QFETCH(QString, typed);
    QFETCH(int, entered);
    Dialog d(word);
    d.Edit()->setText(typed);
    d.Button("m_pushButtonOK")->click();
    QCOMPARE(d.pass.result(), int(QDialog::Accepted));
    QCOMPARE(d.pass.Answer().enteredPassword, entered);
    QVERIFY(!d.pass.Answer().readWithoutPassword);
    QVERIFY(!d.pass.Answer().writeWithoutPassword);
}

void TestCPass::wrongPasswordSaysSoAndLetsTheUserRetry()
{
    Dialog d(0x04D2);
    d.pass.show();
    d.Edit()->setText(QStringLiteral("4321"));
    d.Button("m_pushButtonOK")->click();
    QVERIFY(d.pass.isVisible());
    QVERIFY(d.WrongShown());
    QCOMPARE(d.Edit()->selectedText(), QStringLiteral("4321"));
    // Typing again takes the message away; the right password closes.
    d.Edit()->setText(QStringLiteral("1234"));
    QVERIFY(!d.WrongShown());
    d.Button("m_pushButtonOK")->click();
    QVERIFY(!d.pass.isVisible());
    QCOMPARE(d.pass.Answer().enteredPassword, 1234);
}

void TestCPass::readAndWriteChoices_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("readWithout");
    QTest::addColumn<bool>("writeWithout");
    QTest::newRow("read allowed") << 0x800004D2u << "" << "m_pushButtonRead" << true << false;
    QTest::newRow("write allowed") << 0x400004D2u << "" << "m_pushButtonWrite" << false << true;
    QTest::newRow("write after the right password") << 0x04D2u << "1234" << "m_pushButtonWrite" << false
                                                    << true;
}

void TestCPass::readAndWriteChoices()
{
    QFETCH(quint32, word);
    QFETCH(QString, typed);
    QFETCH(QString, press);
    QFETCH(bool, readWithout);
    QFETCH(bool, writeWithout);
    Dialog d(word);
    d.Edit()->setText(typed);
    d.Button(press.toLatin1().constData())->click();
    QCOMPARE(d.pass.result(), int(QDialog::Accepted));
    QCOMPARE(d.pass.Answer().readWithoutPassword, readWithout);
    QCOMPARE(d.pass.Answer().writeWithoutPassword, writeWithout);
}

void TestCPass::loggerGoneWhileOpen()
{
    // The logger left the list: typing changes nothing, OK just closes.
    Dialog d(0x04D2);
    d.word.reset();
    d.Edit()->setText(QStringLiteral("1234"));
    QVERIFY(!d.Button("m_pushButtonRead")->isEnabled());
    d.Button("m_pushButtonOK")->click();
    QCOMPARE(d.pass.result(), int(QDialog::Accepted));
}

void TestCPass::nameShownAsTyped_data()
{
    // The logger's name: its serial number and the description a user
    // typed, as the sentence's subject.
    QTest::addColumn<QString>("name");
    QTest::newRow("markup and quotes") << QStringLiteral("Logger SN-1 (<b>Freezer</b> & \"A\" <i>)");
    QTest::newRow("entities") << QStringLiteral("Logger SN-1 (&amp; &lt;br&gt; &nbsp;)");
    QTest::newRow("place markers") << QStringLiteral("Logger SN-1 (%1 %2 at 100%)");
    QTest::newRow("a line feed") << QStringLiteral("Logger SN-1 (Cold\nroom)");
    QTest::newRow("an ampersand and angle brackets") << QStringLiteral("Logger SN-1 (R&D <lab 2> -> dock)");
}

void TestCPass::nameShownAsTyped()
{
    QFETCH(QString, name);
    Dialog d(0x04D2, name);
    const QLabel *question = d.pass.findChild<QLabel *>(QStringLiteral("label"));
    QCOMPARE(question->textFormat(), Qt::PlainText);
    const QString shown = name + QStringLiteral(" is password protected.");
    QCOMPARE(question->text(), shown);
    // Laid out as written: each line of it, tags and entities as their
    // characters, has its room.
    const QStringList lines = shown.split(QLatin1Char('\n'));
    const QSize hint = question->sizeHint();
    for (const QString &line : lines)
        QVERIFY2(hint.width() >= question->fontMetrics().horizontalAdvance(line), qPrintable(line));
    QVERIFY(hint.height() >= lines.size() * question->fontMetrics().lineSpacing());
}

void TestCPass::titleAndQuestionShowWhole_data()
{
    // The screen as the dialog sees it: a 1920 x 1080 screen at scale 1.5
    // is 1280 x 720. The longest name has a serial number and a
    // description of the most characters a logger holds.
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("name");
    const QString longest =
        QStringLiteral("Logger %1 (%2)").arg(QString(16, QLatin1Char('W')), QString(32, QLatin1Char('W')));
    QTest::newRow("1366 x 768, short name") << QSize(1366, 768) << QStringLiteral("Logger SN-1");
    QTest::newRow("1366 x 768, longest name") << QSize(1366, 768) << longest;
    QTest::newRow("1920 x 1080 at 1.5, short name") << QSize(1280, 720) << QStringLiteral("Logger SN-1");
    QTest::newRow("1920 x 1080 at 1.5, longest name") << QSize(1280, 720) << longest;
}

void TestCPass::titleAndQuestionShowWhole()
{
    QFETCH(QSize, screen);
    QFETCH(QString, name);
    Dialog d(0x04D2, name);
    d.pass.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d.pass));

    // The title as a window manager's bar of the dialog's width shows it:
    // the window's icon, buttons to minimise, maximise and close, and the
    // title in bold between them, not cut.
    QStyleOptionTitleBar bar;
    bar.initFrom(&d.pass);
    bar.text = d.pass.windowTitle();
    bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                        | Qt::WindowCloseButtonHint;
    const int barHeight = d.pass.style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &d.pass);
    bar.rect = QRect(0, 0, d.pass.width(), barHeight);
    const QRect title = d.pass.style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &d.pass);
    QFont bold = d.pass.font();
    bold.setBold(true);
    QVERIFY2(QFontMetrics(bold).horizontalAdvance(bar.text) <= title.width(),
             qPrintable(QStringLiteral("%1 wide, the title has %2").arg(d.pass.width()).arg(title.width())));

    // The question names the whole logger.
    const QLabel *question = d.pass.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(question->text().contains(name));
    QVERIFY(question->fontMetrics().horizontalAdvance(question->text()) <= question->contentsRect().width());

    // The dialog and its title bar fit the screen.
    QVERIFY(d.pass.width() <= screen.width());
    QVERIFY(d.pass.height() + barHeight <= screen.height());
}

QTEST_MAIN(TestCPass)
#include "tst_cpass.moc"
