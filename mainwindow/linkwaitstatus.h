#pragma once

#include <QString>

class LoggerStore;
class QStatusBar;

// The status bar's account of what the logger links wait for. From the press
// of a command to its first frame or its box a link may wait for seconds (the
// reads that make sure of the logger, the quiet line after an unanswered read,
// a port that does not open); the line says which logger the link waits for
// and why, and is cleared once nothing waits. The window's timer refreshes it.
class LinkWaitStatus {
public:
    LinkWaitStatus(const LoggerStore &loggers, QStatusBar &bar);

    // Shows the wait of the current row's logger or, when it waits for
    // nothing, of the first logger of the list whose link waits.
    void Show(int currentRow);

private:
    QString TextNow(int currentRow) const;

    const LoggerStore &m_loggers;
    QStatusBar &m_bar;
    // The line as this status last showed it: a message of another's (an
    // action's tip) is never cleared by it.
    QString m_shown;
};
