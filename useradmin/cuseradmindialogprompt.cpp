#include "useradmin/cuseradmindialogprompt.h"

#include "useradmin/cuseradmin.h"
#include "useradmin/cuseradminnewpass.h"
#include "useradmin/cuseradminpass.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

// The login's dialogs come before the main window and draw nothing through
// OpenGL: their windows are made plain raster ones, so showing them does not
// load the OpenGL driver. Widget windows are otherwise made ready for
// GL-drawn children (the home page's view), and with a software renderer
// loading the driver takes longer than everything else on the way to the
// login dialog; the main window loads it after the login (or when a dialog
// on it is shown first).
void MakeRasterWindow(QWidget &dialog)
{
    // A dialog's native window makes its parent's too; that one is made
    // first, as usual, so the window keeps room for GL-drawn children.
    if (QWidget *parent = dialog.parentWidget())
        parent->window()->winId();
    const bool rasterOnly = QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    dialog.winId();
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, rasterOnly);
}

void ShowBox(QWidget *window, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, CUserAdmin::WindowTitle(), text, QMessageBox::Ok, window);
    MakeRasterWindow(box);
    box.exec();
}

} // namespace

CUserAdminDialogPrompt::CUserAdminDialogPrompt(QWidget *window) : m_window(window) {}

std::optional<CUserAdminPrompt::Credentials> CUserAdminDialogPrompt::AskLogin()
{
    // A new dialog for every attempt, so the fields always start empty.
    CUserAdminPass dialog(nullptr);
    MakeRasterWindow(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Credentials{dialog.m_userName, dialog.m_password};
}

std::optional<QString> CUserAdminDialogPrompt::AskNewPassword(const QString &userName,
                                                              const QString &currentPassword,
                                                              const QString &previousPassword)
{
    CUserAdminNewPass dialog(m_window, userName, currentPassword, previousPassword);
    MakeRasterWindow(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_newPassword;
}

void CUserAdminDialogPrompt::ShowInformation(const QString &text)
{
    ShowBox(m_window, QMessageBox::Information, text);
}

void CUserAdminDialogPrompt::ShowWarning(const QString &text)
{
    ShowBox(m_window, QMessageBox::Warning, text);
}
