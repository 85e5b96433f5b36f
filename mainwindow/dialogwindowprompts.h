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

    CUserAdminPrompt &LoginPrompt() override;

protected:
    QMessageBox::StandardButton ShowMessageBox(const Message &message) override;
    QStringList RunOpenFileDialog(const FileQuestion &question) override;
    QString RunSaveFileDialog(const FileQuestion &question) override;
    QString RunDirectoryDialog(const FileQuestion &question) override;
    QColor RunColorDialog(const QColor &initial) override;
    int RunDialog(QDialog &dialog) override;

private:
    QWidget *Owner() const;

    QWidget *m_window;
    CUserAdminDialogPrompt m_loginPrompt;
};
