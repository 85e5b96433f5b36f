#pragma once

#include <QString>

// What the Logger page needs of the window around it: warning boxes, the
// template file dialogs, the window's action states, the size of the
// list's selection and its current row. The window gives its own; tests
// give a fake.
class LoggerPageHost {
public:
    virtual ~LoggerPageHost() = default;

    // A warning box with the window's title and one Ok button; `detail`,
    // when not empty, is shown under the text.
    virtual void Warn(const QString &text, const QString &detail) = 0;
    // The file dialogs; empty when the user cancelled.
    virtual QString SaveFileName(const QString &caption, const QString &directory, const QString &filter) = 0;
    virtual QString OpenFileName(const QString &caption, const QString &directory, const QString &filter) = 0;
    // The menus and the tool bar follow a change the page made.
    virtual void UpdateActions() = 0;
    // How many records of the list are selected.
    virtual int SelectedCount() const = 0;
    // Makes the row the list's current one; the page then shows its record.
    virtual void SelectRow(int row) = 0;
};
