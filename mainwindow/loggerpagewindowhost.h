#pragma once

#include "programming/loggerpagehost.h"

class CMainApp;
class ControllerWindow;
class WindowPrompts;

// The Logger page's host in the program: boxes and file dialogs through the
// window's prompts, the action states through the window, the selection
// through the controller.
class LoggerPageWindowHost : public LoggerPageHost {
public:
    LoggerPageWindowHost(ControllerWindow &window, WindowPrompts &prompts, const CMainApp &app);

    void Warn(const QString &text, const QString &detail) override;
    QString SaveFileName(const QString &caption, const QString &directory, const QString &filter) override;
    QString OpenFileName(const QString &caption, const QString &directory, const QString &filter) override;
    void UpdateActions() override;
    int SelectedCount() const override;
    void SelectRow(int row) override;

private:
    ControllerWindow &m_window;
    WindowPrompts &m_prompts;
    const CMainApp &m_app;
};
