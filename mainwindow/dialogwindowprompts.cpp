#include "mainwindow/dialogwindowprompts.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>

DialogWindowPrompts::DialogWindowPrompts(QWidget *window)
    : m_window(window), m_loginPrompt(window)
{
}

QMessageBox::StandardButton DialogWindowPrompts::Ask(const Message &message)
{
    QMessageBox box(message.icon, message.title, message.text, message.buttons, m_window);
    if (!message.informativeText.isEmpty())
        box.setInformativeText(message.informativeText);
    if (message.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(message.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QStringList DialogWindowPrompts::OpenFileNames(const FileQuestion &question)
{
    QString selected = question.selectedFilter;
    return QFileDialog::getOpenFileNames(m_window, question.caption, question.directory,
                                         question.filter, &selected);
}

QString DialogWindowPrompts::SaveFileName(const FileQuestion &question)
{
    QString selected = question.selectedFilter;
    return QFileDialog::getSaveFileName(m_window, question.caption, question.directory,
                                        question.filter, &selected);
}

QString DialogWindowPrompts::ExistingDirectory(const FileQuestion &question)
{
    return QFileDialog::getExistingDirectory(m_window, question.caption, question.directory);
}

QColor DialogWindowPrompts::ChooseColor(const QColor &initial)
{
    return QColorDialog::getColor(initial, m_window);
}

int DialogWindowPrompts::Run(QDialog &dialog)
{
    return dialog.exec();
}

CUserAdminPrompt &DialogWindowPrompts::LoginPrompt()
{
    return m_loginPrompt;
}
