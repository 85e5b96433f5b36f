// What the controller asks of the window besides the Logger page: the
// current row, the logger password dialog and information boxes.

#include "mainwindow/mainwindow.h"

#include "ui_mainwindow.h"

#include "mainwindow/producttitle.h"
#include "useradmin/cuseradmin.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPushButton>
#include <QVBoxLayout>

int MainWindow::CurrentLoggerRow() const
{
    return m_ui ? m_ui->m_tableWidgetLogger->currentRow() : -1;
}

ControllerWindow::PasswordAnswer MainWindow::AskLoggerPassword(quint32 passwordWord)
{
    // The logger password dialog: OK hands the typed number over, Read and
    // Write go on without it where the logger's word allows that.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CPass"));
    dialog.setWindowTitle(tr("Password... %1 %2").arg(ProductTitle::ProductName(), ProductTitle::Version()));
    auto *layout = new QVBoxLayout(&dialog);
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("m_lineEditPassword"));
    edit->setEchoMode(QLineEdit::Password);
    layout->addWidget(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QPushButton *read = buttons->addButton(tr("Read"), QDialogButtonBox::ActionRole);
    QPushButton *write = buttons->addButton(tr("Write"), QDialogButtonBox::ActionRole);
    read->setObjectName(QStringLiteral("m_pushButtonRead"));
    write->setObjectName(QStringLiteral("m_pushButtonWrite"));
    read->setEnabled(passwordWord & PasswordBits::kReadWithout);
    write->setEnabled(passwordWord & PasswordBits::kWriteWithout);
    layout->addWidget(buttons);

    PasswordAnswer answer;
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        answer.enteredPassword = edit->text().toInt();
        dialog.accept();
    });
    connect(read, &QPushButton::clicked, &dialog, [&] {
        answer.readWithoutPassword = true;
        dialog.accept();
    });
    connect(write, &QPushButton::clicked, &dialog, [&] {
        answer.writeWithoutPassword = true;
        dialog.accept();
    });
    m_prompts->Run(dialog);
    return answer;
}

void MainWindow::ShowInformation(const QString &text)
{
    ShowBox(QMessageBox::Information, text);
}

void MainWindow::ShowBox(QMessageBox::Icon icon, const QString &text)
{
    WindowPrompts::Message message;
    message.icon = icon;
    message.title = ProductTitle::WindowTitle();
    message.text = text;
    m_prompts->Ask(message);
}
