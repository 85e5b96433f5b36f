#pragma once

// Answers the main window's boxes and dialogs from a script and keeps what
// they showed, so no test ever blocks on a modal window.

#include "mainwindow/windowprompts.h"
#include "useradmin/cuseradminprompt.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <utility>
#include <optional>

class ScriptedLoginPrompt : public CUserAdminPrompt {
public:
    // Answers in order; when they run out the login is cancelled.
    QList<std::optional<Credentials>> logins;
    QList<std::optional<QString>> newPasswords;
    int loginsAsked = 0;
    // Runs as each login is asked (the prompts' own box hook).
    std::function<void()> whileAsking;
    QStringList informations;
    QStringList warnings;

    // The default account's first login: its empty password, then the
    // forced change.
    void AdminFirstLogin()
    {
        logins << Credentials{QStringLiteral("admin"), QString()};
        newPasswords << QStringLiteral("Secret12");
    }

    std::optional<Credentials> AskLogin() override
    {
        ++loginsAsked;
        if (whileAsking)
            whileAsking();
        return logins.isEmpty() ? std::nullopt : logins.takeFirst();
    }
    std::optional<QString> AskNewPassword(const QString &, const QString &, const QString &) override
    {
        return newPasswords.isEmpty() ? std::nullopt : newPasswords.takeFirst();
    }
    void ShowInformation(const QString &text) override { informations << text; }
    void ShowWarning(const QString &text) override { warnings << text; }
};

class ScriptedPrompts : public WindowPrompts {
public:
    // The login dialog is a dialog of the window too: what the timers do
    // while it is open happens there as well.
    ScriptedPrompts() { login.whileAsking = [this] { WhileOpen(); }; }
    ScriptedPrompts(const ScriptedPrompts &) = delete;
    ScriptedPrompts &operator=(const ScriptedPrompts &) = delete;

    // Every box shown, in order, and the answers to give (the default button,
    // else Ok, once they run out).
    QList<Message> messages;
    QList<QMessageBox::StandardButton> answers;
    // Object names of the dialogs run, in order; what a dialog's run does
    // (nothing and Rejected when unset).
    QStringList dialogs;
    std::function<int(QDialog &)> onDialog;
    QStringList openAnswer;
    QString saveAnswer;
    QString directoryAnswer;
    // The colour dialog's answers in order; cancelled once they run out.
    QList<QColor> colorAnswers;
    QList<FileQuestion> fileQuestions;
    ScriptedLoginPrompt login;
    // Runs once, while the next box or dialog is open: what the timers do
    // in its event loop (a logger dropped, the rows moved).
    std::function<void()> whileOpen;
    // The texts of the boxes and the names of the dialogs that opened while
    // another was open, over it.
    QStringList onTop;

    CUserAdminPrompt &LoginPrompt() override { return login; }

    void WhileOpen()
    {
        if (const std::function<void()> run = std::exchange(whileOpen, nullptr))
            run();
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const Message &message : messages)
            texts << message.text;
        return texts;
    }

protected:
    QMessageBox::StandardButton ShowMessageBox(const Message &message) override
    {
        messages << message;
        NoteOnTop(message.text);
        WhileOpen();
        if (!answers.isEmpty())
            return answers.takeFirst();
        return message.defaultButton != QMessageBox::NoButton ? message.defaultButton : QMessageBox::Ok;
    }
    QStringList RunOpenFileDialog(const FileQuestion &question) override
    {
        fileQuestions << question;
        WhileOpen();
        return openAnswer;
    }
    QString RunSaveFileDialog(const FileQuestion &question) override
    {
        fileQuestions << question;
        WhileOpen();
        return saveAnswer;
    }
    QString RunDirectoryDialog(const FileQuestion &question) override
    {
        fileQuestions << question;
        WhileOpen();
        return directoryAnswer;
    }
    QColor RunColorDialog(const QColor &) override
    {
        return colorAnswers.isEmpty() ? QColor() : colorAnswers.takeFirst();
    }
    int RunDialog(QDialog &dialog) override
    {
        dialogs << dialog.objectName();
        NoteOnTop(dialog.objectName());
        WhileOpen();
        return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
    }

private:
    // The box or dialog now counted open is not the only one.
    void NoteOnTop(const QString &name)
    {
        if (OpenBoxes() > 1)
            onTop << name;
    }
};
