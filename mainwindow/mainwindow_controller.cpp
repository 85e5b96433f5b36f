// What the controller asks of the window besides the Logger page: the
// current row, the logger password dialog and information boxes.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "useradmin/cuseradmin.h"

#include "programming/cpass.h"

#include <optional>

int MainWindow::CurrentLoggerRow() const
{
    return m_ui ? m_ui->m_tableWidgetLogger->currentRow() : -1;
}

ControllerWindow::PasswordAnswer MainWindow::AskLoggerPassword(const QString &port, quint32 passwordWord)
{
    CMainApp *app = m_app.get();
    CPass dialog(passwordWord, [app, port]() -> std::optional<quint32> {
        const auto locked = app->loggers.Lock();
        const LoggerRecord *record = locked.FindByPort(port);
        return record ? std::optional<quint32>(record->passwordWord) : std::nullopt;
    }, this);
    m_prompts->Run(dialog);
    return dialog.Answer();
}

void MainWindow::ShowInformation(const QString &text)
{
    ShowBox(QMessageBox::Information, text);
}

void MainWindow::ShowBox(QMessageBox::Icon icon, const QString &text)
{
    m_prompts->ShowBox(icon, text);
}
