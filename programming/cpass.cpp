#include "programming/cpass.h"

#include "ui_cpass.h"

#include "link/linkhost.h"
#include "productversion.h"

#include <QStyle>
#include <QStyleOptionTitleBar>

namespace {

// The number typed: its low bits are compared with the logger's password.
constexpr quint32 kTypedNumberMask = 0x0FFFFFFF;
constexpr int kDecimal = 10;

} // namespace

CPass::CPass(const QString &loggerName, quint32 protectionWord, WordSource currentWord, QWidget *parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::CPass>()),
      m_protectionWord(protectionWord),
      m_currentWord(std::move(currentWord))
{
    m_ui->setupUi(this);
    // A title bar without the help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Password... %1 %2")
                       .arg(QLatin1String(ProductVersion::kProductName), QLatin1String(ProductVersion::kVersion)));
    // With several loggers asking in turn, the question says whose
    // password it wants. The description is the user's free text: markup,
    // entities and line feeds in it show as typed, and the one arg() leaves
    // a "%1" in it alone (a second arg() would fill that instead).
    m_ui->label->setTextFormat(Qt::PlainText);
    m_ui->label->setText(m_ui->label->text().arg(loggerName));
    m_ui->m_labelWrongPassword->hide();
    m_ui->m_pushButtonRead->setEnabled(protectionWord & PasswordBits::kReadWithout);
    m_ui->m_pushButtonWrite->setEnabled(protectionWord & PasswordBits::kWriteWithout);
    resize(sizeHint());
}

CPass::~CPass() = default;

QSize CPass::sizeHint() const
{
    return QDialog::sizeHint().expandedTo(QSize(TitleBarWidth(), 0));
}

int CPass::TitleBarWidth() const
{
    // The window manager's title bar is no part of the layout, and a dialog
    // sized for its contents alone shows its title cut. Its width is taken
    // as the style lays out a title bar: the window's icon, the title, and
    // buttons to minimise, maximise and close (window managers show them
    // whether the dialog asks for them or not), with the title in the bold
    // face title bars use. The bar is laid out as wide as a window can be,
    // so that the buttons take what they need and the title the rest.
    QStyleOptionTitleBar bar;
    bar.initFrom(this);
    bar.text = windowTitle();
    bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                        | Qt::WindowCloseButtonHint;
    bar.subControls = QStyle::SC_All;
    bar.rect = QRect(0, 0, QWIDGETSIZE_MAX, style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, this));
    const QRect title = style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, this);
    QFont titleFont = font();
    titleFont.setBold(true);
    return bar.rect.width() - title.width() + QFontMetrics(titleFont).horizontalAdvance(bar.text);
}

ControllerWindow::PasswordAnswer CPass::Answer() const
{
    ControllerWindow::PasswordAnswer answer;
    answer.enteredPassword = m_ui->m_lineEditPassPassword->text().toInt(nullptr, kDecimal);
    answer.readWithoutPassword = m_readWithoutPassword;
    answer.writeWithoutPassword = m_writeWithoutPassword;
    return answer;
}

bool CPass::TypedPasswordMatches() const
{
    const std::optional<quint32> word = m_currentWord();
    if (!word)
        return false;
    const auto typed = quint32(m_ui->m_lineEditPassPassword->text().toULong(nullptr, kDecimal));
    return LinkHost::PasswordMatches(*word, qint32(typed & kTypedNumberMask));
}

void CPass::on_m_lineEditPassPassword_textChanged(const QString &)
{
    m_ui->m_labelWrongPassword->hide();
    if (!m_currentWord())
        return;
    // The right password opens every way out; otherwise only those the
    // logger allows without it.
    const bool open = TypedPasswordMatches();
    m_ui->m_pushButtonRead->setEnabled(open || (m_protectionWord & PasswordBits::kReadWithout));
    m_ui->m_pushButtonWrite->setEnabled(open || (m_protectionWord & PasswordBits::kWriteWithout));
}

void CPass::on_m_pushButtonOK_clicked()
{
    if (!m_currentWord() || TypedPasswordMatches()) {
        accept();
        return;
    }
    // A wrong password: say so and let the user type it again.
    m_ui->m_labelWrongPassword->show();
    m_ui->m_lineEditPassPassword->selectAll();
    m_ui->m_lineEditPassPassword->setFocus();
}

void CPass::on_m_pushButtonRead_clicked()
{
    m_readWithoutPassword = true;
    accept();
}

void CPass::on_m_pushButtonWrite_clicked()
{
    m_writeWithoutPassword = true;
    accept();
}
