#pragma once

#include "programming/programminghost.h"

class CMainApp;
class MainWindow;
class WindowPrompts;
namespace Ui {
class MainWindow;
}

// The Program command's host in the program: the Logger page and the
// window's commands through the window, the Program action, the Logger tab
// and the write bar of the form, boxes through the window's prompts, and
// the summary log through the controller.
class ProgrammingWindowHost : public ProgrammingHost {
public:
    ProgrammingWindowHost(MainWindow &window, const Ui::MainWindow &form, WindowPrompts &prompts, CMainApp &app);

    int CurrentRow() const override;
    QString CommitPageEdits() override;
    std::optional<StoredPage> LockedPage() const override;
    void RenewStartTime() override;
    void ShowLoggerTab() override;
    void ShowWrittenRecord() override;
    void EnableProgramAction(bool enabled) override;
    void UpdateActions() override;
    void SetWriteProgress(int maximum, int value) override;
    int WriteProgressMaximum() const override;
    void MarkWriteProgress() override;
    void UnmarkWriteProgress(const QString &format) override;
    bool Confirm(const QString &text) override;
    void ShowBox(QMessageBox::Icon icon, const QString &text) override;
    void Audit(const QString &message) override;
    void ProgramAgainLater() override;
    void LogProgramSummary(const QString &port) override;

private:
    MainWindow &m_window;
    const Ui::MainWindow &m_form;
    WindowPrompts &m_prompts;
    CMainApp &m_app;
};
