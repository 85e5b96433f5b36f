#include "useradmin/cuseradminnewpass.h"

#include "ui_cuseradminnewpass.h"
#include "useradmin/cuseradmin.h"

#include <QMessageBox>
#include <QPushButton>

CUserAdminNewPass::CUserAdminNewPass(QWidget *parent, const QString &userName, const QString &currentPassword,
                                     const QString &previousPassword)
    : QDialog(parent),
      m_userName(userName),
      m_currentPassword(currentPassword),
      m_previousPassword(previousPassword),
      m_ui(std::make_unique<Ui::CUserAdminNewPass>())
{
    m_showWarning = [this](const QString &text) {
        QMessageBox::warning(this, CUserAdmin::WindowTitle(), text, QMessageBox::Ok);
    };
    m_ui->setupUi(this);
    setWindowTitle(CUserAdmin::WindowTitle());
    CheckEntries();
}

CUserAdminNewPass::~CUserAdminNewPass() = default;

bool CUserAdminNewPass::Matches(std::optional<CachedCheck> &cache, const QString &stored, const QString &typed)
{
    if (!cache || cache->typed != typed)
        cache = CachedCheck{typed, CUserAdmin::VerifyPassword(stored, typed)};
    return cache->matches;
}

void CUserAdminNewPass::CheckEntries()
{
    m_ui->m_lineEditUserName->setText(m_userName);
    const QString newText = m_ui->m_lineEditNewPassword->text();
    const bool oldOk = Matches(m_oldCheck, m_currentPassword, m_ui->m_lineEditOldPassword->text());
    const bool match = !newText.isEmpty() && newText == m_ui->m_lineEditNewPassword_2->text();
    // Only a matching pair is compared with the stored passwords; without
    // a match neither result matters.
    const bool sameAsCurrent = match && Matches(m_sameAsCurrent, m_currentPassword, newText);
    const bool sameAsPrevious = match && Matches(m_sameAsPrevious, m_previousPassword, newText);

    m_ui->m_lineEditNewPassword->setEnabled(oldOk);
    m_ui->m_lineEditNewPassword_2->setEnabled(oldOk);
    m_ui->m_buttonBox->button(QDialogButtonBox::Ok)
        ->setEnabled(oldOk && match && !sameAsCurrent && !sameAsPrevious);
    if (match && sameAsPrevious)
        m_showWarning(tr("Warning!\n\nThe new password has to be different from the two previews ones."));
    m_newPassword = match ? newText : QString();
}

void CUserAdminNewPass::on_m_lineEditOldPassword_textChanged(const QString &)
{
    CheckEntries();
}

void CUserAdminNewPass::on_m_lineEditNewPassword_textChanged(const QString &)
{
    CheckEntries();
}

void CUserAdminNewPass::on_m_lineEditNewPassword_2_textChanged(const QString &)
{
    CheckEntries();
}
