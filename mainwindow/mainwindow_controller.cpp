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

ControllerWindow::PasswordAnswer MainWindow::AskLoggerPassword(const HeldRecord &logger, quint32 passwordWord)
{
    CMainApp *app = m_app.get();
    // The logger is followed by its list number: while the dialog is open
    // it may go, and another logger come on its port.
    const quint64 listId = logger.listId;
    const auto currentWord = [app, listId]() -> std::optional<quint32> {
        const auto locked = app->loggers.Lock();
        const LoggerRecord *record = locked.RecordAtRow(locked.RowOfRecord(listId, -1));
        return record ? std::optional<quint32>(record->held.passwordWord) : std::nullopt;
    };
    CPass dialog(LoggerName::Capitalised(logger.logger.Logger()), passwordWord, currentWord, this);
    m_prompts->Run(dialog);
    return dialog.Answer();
}

bool MainWindow::BoxOpen() const
{
    return m_prompts->OpenBoxes() > 0;
}

void MainWindow::ShowInformation(const QString &text)
{
    ShowBox(QMessageBox::Information, text);
}

void MainWindow::ShowBox(QMessageBox::Icon icon, const QString &text)
{
    m_prompts->ShowBox(icon, text);
}
