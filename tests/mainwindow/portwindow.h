#pragma once

#include "mainwindow/mainwindow.h"

#include "core/controllerfixture.h"
#include "mainwindow/scriptedprompts.h"

#include <memory>

// The main window after the default account's first login, with its
// settings in `folder` and a port scanner that sees only `port` (an
// emulated logger's pseudo-terminal).
inline std::unique_ptr<MainWindow> OpenWindowOnPort(ControllerFolder &folder, ScriptedPrompts &prompts,
                                                    const QString &port)
{
    prompts.login.AdminFirstLogin();
    MainWindow::Options options;
    options.app = folder.Options(false, [port] { return QStringList{port}; });
    options.prompts = &prompts;
    options.showHomePage = [](QWidget *, const QUrl &) {};
    return std::make_unique<MainWindow>(options);
}
