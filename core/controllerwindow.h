#pragma once

#include "core/heldrecord.h"

#include <QString>

#include <QtGlobal>

// What the application controller asks of the main window. The window
// implements it; controller tests use a fake. All calls come from the GUI
// thread.
class ControllerWindow {
public:
    virtual ~ControllerWindow() = default;

    // Refreshes of the window's parts.
    virtual void ShowLogger() = 0;
    virtual void ShowLoggerHeader() = 0;
    virtual void UpdateActions() = 0;
    virtual void UpdateProgramPanel() = 0;
    virtual void UpdateSensorWidgets() = 0;
    virtual void RefreshLoggerList(bool force) = 0;
    virtual void RefreshListAndSelect(int row) = 0;
    virtual void SelectLoggerRow(int row) = 0;
    virtual void SelectLogger(int row) = 0;

    // Progress bars; a maximum of 0 keeps the current maximum.
    virtual void SetWriteProgress(int maximum, int value) = 0;
    // A command's progress starts on the write bar at 0: the bar shows its
    // percentage alone, in its plain colour, whatever an earlier command
    // left on it.
    virtual void StartWriteProgress(int maximum) = 0;
    virtual void SetGraphProgress(bool visible, int value) = 0;

    // The logger password dialog, run modally for the record `logger`
    // (found by its list number, named by its name), whose password word is
    // given. The Read and Write buttons are enabled by its bits 31 and 30.
    struct PasswordAnswer {
        int enteredPassword = 0;
        bool readWithoutPassword = false;
        bool writeWithoutPassword = false;
    };
    virtual PasswordAnswer AskLoggerPassword(const HeldRecord &logger, quint32 passwordWord) = 0;

    // A box or dialog of the window is open. Its event loop ticks the
    // timers: a box they would open by themselves waits until it is closed.
    virtual bool BoxOpen() const = 0;
    // An information box with the window's usual title and an OK button.
    virtual void ShowInformation(const QString &text) = 0;
    // A warning box the same way (its text begins with "Warning!").
    virtual void Warn(const QString &text) = 0;

    // Writes the record at the row as an e-mail attachment of the type word
    // ("wlg", "txt", "csv", "pdf" or "jpg") into the folder; its path, empty
    // when it was not written.
    virtual QString WriteAttachment(int row, const QString &type, const QString &folder) = 0;
};
