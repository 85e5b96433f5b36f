#include "useradmin/cuseradminpass.h"

#include "ui_cuseradminpass.h"
#include "useradmin/cuseradmin.h"

CUserAdminPass::CUserAdminPass(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::CUserAdminPass>())
{
    m_ui->setupUi(this);
    setWindowTitle(CUserAdmin::WindowTitle());
    // Title bar with the system menu and close button, no help button.
    setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
}

CUserAdminPass::~CUserAdminPass() = default;

void CUserAdminPass::on_m_lineEditUserName_editingFinished()
{
    m_userName = m_ui->m_lineEditUserName->text();
}

void CUserAdminPass::on_m_lineEditPassword_editingFinished()
{
    m_password = m_ui->m_lineEditPassword->text();
}
