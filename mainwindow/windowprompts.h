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
    QMessageBox::StandardButton Ask(const Message &message);
    // A box with one Ok button and the window's title; the second text, if
    // any, stands under the first.
    void ShowBox(QMessageBox::Icon icon, const QString &text, const QString &informativeText = QString());

    // Empty results mean the user cancelled.
    QStringList OpenFileNames(const FileQuestion &question);
    QString SaveFileName(const FileQuestion &question);
    QString ExistingDirectory(const FileQuestion &question);
    // The platform's colour dialog; an invalid colour means cancelled.
    QColor ChooseColor(const QColor &initial);

    // Runs a modal dialog and returns its result code (QDialog::Accepted or
    // Rejected, or what the dialog's done() gave).
    int Run(QDialog &dialog);

    // The questions of the login and of the forced password change.
    virtual CUserAdminPrompt &LoginPrompt() = 0;

    // The boxes and dialogs above open now, one over another. Each runs an
    // event loop in which the window's timers tick: a box those would open
    // by themselves waits while one is open, so that the user sees one box
    // at a time and answers it before the next.
    int OpenBoxes() const { return m_openBoxes; }

protected:
    // How the boxes and dialogs above are shown; each is counted open while
    // it runs.
    virtual QMessageBox::StandardButton ShowMessageBox(const Message &message) = 0;
    virtual QStringList RunOpenFileDialog(const FileQuestion &question) = 0;
    virtual QString RunSaveFileDialog(const FileQuestion &question) = 0;
    virtual QString RunDirectoryDialog(const FileQuestion &question) = 0;
    virtual QColor RunColorDialog(const QColor &initial) = 0;
    virtual int RunDialog(QDialog &dialog) = 0;

private:
    int m_openBoxes = 0;
};
