#include "programming/cpass.h"

#include "ui_cpass.h"

#include "link/linkhost.h"
#include "productversion.h"

namespace {

// The number typed: its low bits are compared with the logger's password.
constexpr quint32 kTypedNumberMask = 0x0FFFFFFF;
constexpr int kDecimal = 10;

} // namespace

CPass::CPass(quint32 protectionWord, WordSource currentWord, QWidget *parent)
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
    m_ui->m_labelWrongPassword->hide();
    m_ui->m_pushButtonRead->setEnabled(protectionWord & PasswordBits::kReadWithout);
    m_ui->m_pushButtonWrite->setEnabled(protectionWord & PasswordBits::kWriteWithout);
}

CPass::~CPass() = default;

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
