#include "mainwindow/dialogwindowprompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>

DialogWindowPrompts::DialogWindowPrompts(QWidget *window)
    : m_window(window), m_loginPrompt(window)
{
}

QWidget *DialogWindowPrompts::Owner() const
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal : m_window;
}

QMessageBox::StandardButton DialogWindowPrompts::ShowMessageBox(const Message &message)
{
    QMessageBox box(message.icon, message.title, message.text, message.buttons, Owner());
    if (!message.informativeText.isEmpty())
        box.setInformativeText(message.informativeText);
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QStringList DialogWindowPrompts::RunOpenFileDialog(const FileQuestion &question)
{
    QString selected = question.selectedFilter;
    return QFileDialog::getOpenFileNames(Owner(), question.caption, question.directory,
                                         question.filter, &selected);
}

QString DialogWindowPrompts::RunSaveFileDialog(const FileQuestion &question)
{
    QString selected = question.selectedFilter;
    return QFileDialog::getSaveFileName(Owner(), question.caption, question.directory,
                                        question.filter, &selected);
}

QString DialogWindowPrompts::RunDirectoryDialog(const FileQuestion &question)
{
    // A link is taken as the folder it is, not where it points.
    return QFileDialog::getExistingDirectory(Owner(), question.caption, question.directory,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QColor DialogWindowPrompts::RunColorDialog(const QColor &initial)
{
    return QColorDialog::getColor(initial, Owner());
}

int DialogWindowPrompts::RunDialog(QDialog &dialog)
{
    // A dialog made without a parent would stand for itself, and a window
    // manager may put it behind the window that waits for it.
    if (!dialog.parentWidget())
        dialog.setParent(Owner(), dialog.windowFlags());
    return dialog.exec();
}

CUserAdminPrompt &DialogWindowPrompts::LoginPrompt()
{
    return m_loginPrompt;
}
