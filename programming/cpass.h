#pragma once

#include "core/controllerwindow.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class CPass;
}

// The logger password dialog: the logger it names is password protected;
// the user types its password and presses OK, or reads or writes it
// without the password where the logger allows that. A wrong password keeps
// the dialog open and says so. The answer belongs to the one logger it was
// shown for; the caller takes it from Answer() after the dialog has closed.
class CPass : public QDialog {
    Q_OBJECT
public:
    // The logger's password word now, as its record holds it; none once the
    // logger has left the list.
    using WordSource = std::function<std::optional<quint32>()>;

    // `loggerName` is the logger as the user knows it, as a sentence's
    // subject ("Logger SN-1 (Cold room)", LoggerName); `protectionWord` is the logger's word when the dialog
    // is made: its bits 31 and 30 enable Read and Write from the start.
    CPass(const QString &loggerName, quint32 protectionWord, WordSource currentWord, QWidget *parent = nullptr);
    ~CPass() override;

    // Wide enough for its title too, which the window manager draws.
    QSize sizeHint() const override;

    // The typed text as a decimal number (0 when it is none) and the
    // choices pressed, whatever closed the dialog.
    ControllerWindow::PasswordAnswer Answer() const;

private slots:
    void on_m_lineEditPassPassword_textChanged(const QString &text);
    void on_m_pushButtonOK_clicked();
    void on_m_pushButtonRead_clicked();
    void on_m_pushButtonWrite_clicked();

private:
    bool TypedPasswordMatches() const;
    int TitleBarWidth() const;

    std::unique_ptr<Ui::CPass> m_ui;
    quint32 m_protectionWord;
    WordSource m_currentWord;
    bool m_readWithoutPassword = false;
    bool m_writeWithoutPassword = false;
};
