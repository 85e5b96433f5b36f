#pragma once

#include "link/loggername.h"

#include <QString>

#include <functional>
#include <optional>

class LoggerStore;

// A record a command chose by its row and acts on after a question, a file
// dialog or any other nested event loop: meanwhile the timers may drop a
// logger and move every row after it, and another logger may come on the
// port the dropped one had. The record is found again by its list number
// alone, which no other record ever gets; the row is only where the search
// starts.
struct HeldRecord {
    quint64 listId = 0;
    int row = -1;
    // The logger as the user knows it, for the boxes that name it.
    LoggerName logger;

    // The record at the row, held; nothing when the row holds none.
    static std::optional<HeldRecord> Hold(const LoggerStore &store, int row);

    // The record's row now. When it has gone, `tell` is given the text that
    // says so, naming the logger, and the result is -1.
    int FindAgain(const LoggerStore &store, const std::function<void(const QString &text)> &tell) const;
};
