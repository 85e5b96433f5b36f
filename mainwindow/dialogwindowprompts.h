#pragma once

#include "mainwindow/windowprompts.h"
#include "useradmin/cuseradmindialogprompt.h"

class QWidget;

// The real boxes and dialogs, parented to the main window.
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
    QWidget *m_window;
    CUserAdminDialogPrompt m_loginPrompt;
};
