#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class CUserAdminPrompt;
class QDialog;

// Every message box, file dialog and modal dialog the main window opens goes
// through this one interface. The program uses DialogWindowPrompts, which
// shows the real boxes and dialogs; tests give a scripted one that records
// the exact texts and answers without blocking.
class WindowPrompts {
public:
    // One message box: its kind, title, text, an optional second text shown
    // under the first, the buttons offered and the default one.
    struct Message {
        QMessageBox::Icon icon = QMessageBox::Information;
        QString title;
        QString text;
        QString informativeText;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    // One file dialog: caption, start folder or file, name filters (";;"
    // between them) and the filter chosen first.
    struct FileQuestion {
        QString caption;
        QString directory;
        QString filter;
        QString selectedFilter;
    };

    virtual ~WindowPrompts();

    // Shows the box and returns the button that closed it (Escape gives the
    // box's escape button, as QMessageBox does).
    virtual QMessageBox::StandardButton Ask(const Message &message) = 0;
    // A box with one Ok button and the window's title; the second text, if
    // any, stands under the first.
    void ShowBox(QMessageBox::Icon icon, const QString &text, const QString &informativeText = QString());

    // Empty results mean the user cancelled.
    virtual QStringList OpenFileNames(const FileQuestion &question) = 0;
    virtual QString SaveFileName(const FileQuestion &question) = 0;
    virtual QString ExistingDirectory(const FileQuestion &question) = 0;
    // The platform's colour dialog; an invalid colour means cancelled.
    virtual QColor ChooseColor(const QColor &initial) = 0;

    // Runs a modal dialog and returns its result code (QDialog::Accepted or
    // Rejected, or what the dialog's done() gave).
    virtual int Run(QDialog &dialog) = 0;

    // The questions of the login and of the forced password change.
    virtual CUserAdminPrompt &LoginPrompt() = 0;
};
