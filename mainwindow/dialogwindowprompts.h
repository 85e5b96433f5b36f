#pragma once

#include "mainwindow/windowprompts.h"
#include "useradmin/cuseradmindialogprompt.h"

class QWidget;

// The real boxes and dialogs, each parented to the window it belongs to, so
// that the window manager keeps it in front of that window: the dialog
// running modally when there is one, else the main window.
class DialogWindowPrompts : public WindowPrompts {
public:
    explicit DialogWindowPrompts(QWidget *window);

    QMessageBox::StandardButton Ask(const Message &message) override;
    QStringList OpenFileNames(const FileQuestion &question) override;
    QString SaveFileName(const FileQuestion &question) override;
    QString ExistingDirectory(const FileQuestion &question) override;
    QColor ChooseColor(const QColor &initial) override;
    int Run(QDialog &dialog) override;
    CUserAdminPrompt &LoginPrompt() override;

private:
    QWidget *Owner() const;

    QWidget *m_window;
    CUserAdminDialogPrompt m_loginPrompt;
};
