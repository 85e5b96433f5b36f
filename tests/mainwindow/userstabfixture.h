#pragma once

// A main window with the default administrator logged in (password
// "Secret12"), its settings files and user folder in a temporary folder, its
// boxes answered by a script, its timers stopped, and the network
// interfaces the test gives. The users file is read back as the next start
// would read it.

#include "mainwindow/mainwindow.h"

#include "core/controllerfixture.h"
#include "mainwindow/scriptedprompts.h"
#include "useradmin/cuseradmin.h"
#include "useradmin/userstab.h"

#include <QtTest>

#include <QListWidget>
#include <QTimer>

#include <memory>
#include <optional>

struct UsersTabFixture {
    ControllerFolder folder;
    ScriptedPrompts prompts;
    QList<NetworkInterfaces::Entry> interfaces;
    std::unique_ptr<MainWindow> window;
    QString previousFolder = QDir::currentPath();

    UsersTabFixture()
    {
        QDir::setCurrent(folder.dir.path());
        folder.WriteFile(QStringLiteral("kVox.ini"),
                         "[SETTINGS]\r\nFIRST_INIT_LANGUAGE=0\r\nGENERAL_DEFAULT_PATH=" + folder.dir.path().toUtf8()
                             + "\r\n");
    }
    ~UsersTabFixture()
    {
        window.reset();
        QDir::setCurrent(previousFolder);
    }

    // Opens the window; the login takes the scripted answers (the default
    // administrator's first login when none were given).
    void Open()
    {
        if (prompts.login.logins.isEmpty())
            prompts.login.AdminFirstLogin();
        MainWindow::Options options;
        options.app = folder.Options();
        options.app.networkInterfaces = [this] { return interfaces; };
        options.prompts = &prompts;
        options.showHomePage = [](QWidget *, const QUrl &) {};
        window = std::make_unique<MainWindow>(options);
        if (window->LoginCancelled())
            return;
        for (QTimer *timer : {window->m_timer, window->m_timer100ms, window->App()->timer10ms,
                              window->App()->timer1Sec})
            timer->stop();
        prompts.messages.clear();
    }

    template <typename T> T *Widget(const char *name) const
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    CUserAdmin &Users() const { return *window->App()->userAdmin; }
    UsersTab &Page() const { return window->UsersPage(); }
    QStringList Rows() const
    {
        QStringList rows;
        const QListWidget *list = Widget<QListWidget>("m_listWidgetUserAdminList");
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
    void SelectRow(int row) { Widget<QListWidget>("m_listWidgetUserAdminList")->setCurrentRow(row); }

    // The users file as the next start reads it: the active accounts, then
    // the removed ones.
    QList<UserRecord> StoredUsers() const
    {
        CUserAdmin reader(nullptr, nullptr, folder.dir.path());
        return reader.m_activeUsers + reader.m_removedUsers;
    }
    std::optional<UserRecord> StoredUser(const QString &userName) const
    {
        for (const UserRecord &record : StoredUsers()) {
            if (record.userName == userName)
                return record;
        }
        return std::nullopt;
    }
    // Today's audit trail with its line ends as the view shows them.
    QString TodaysTrail() const { return Users().ReadAudit(QDate::currentDate()).remove(QLatin1Char('\r')); }
    // Messages of today's audit trail, without their headings.
    QStringList AuditMessages() const
    {
        QStringList messages;
        const QStringList lines = TodaysTrail().split(QLatin1Char('\n'));
        for (int i = 1; i < lines.size(); ++i) {
            if (lines.at(i - 1).contains(QLatin1String(" - User: ")))
                messages << lines.at(i);
        }
        return messages;
    }
};
