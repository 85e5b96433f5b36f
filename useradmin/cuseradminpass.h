#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class CUserAdminPass;
}

// The login dialog: it only keeps what was typed; the login procedure checks
// it after the dialog has closed.
class CUserAdminPass : public QDialog {
    Q_OBJECT
public:
    explicit CUserAdminPass(QWidget *parent = nullptr);
    ~CUserAdminPass() override;

    // Each field's text as it was when its editing last finished (Return,
    // or the focus leaving it, as when OK is clicked).
    QString m_userName;
    QString m_password;

    std::unique_ptr<Ui::CUserAdminPass> m_ui;

private slots:
    void on_m_lineEditUserName_editingFinished();
    void on_m_lineEditPassword_editingFinished();
};
