#pragma once

#include "files/appsettings.h"

#include <QList>
#include <QString>

#include <functional>

class LinkHost;

// What the graph and the histogram read when they are built: the logger
// list (through its host), the selection, the settings (their colours,
// grids and ranges among them, so a preview can draw with settings not yet
// applied) and the language texts. The views sit below the application
// controller, so it hands them this instead of itself.
struct ViewContext {
    LinkHost *host = nullptr;
    // Logger-list rows of the selected records, in list order.
    QList<int> selection;
    AppSettings settings;
    // Language text by list index, in the current language.
    std::function<QString(int)> text;

    bool Celsius() const { return settings.celsius != 0; }
};
