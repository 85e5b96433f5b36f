#pragma once

#include "productversion.h"

#include <QCoreApplication>
#include <QString>

// The product name and version as the window and its boxes show them.
namespace ProductTitle {

inline QString ProductName() { return QString::fromLatin1(ProductVersion::kProductName); }
inline QString Version() { return QString::fromLatin1(ProductVersion::kVersion); }
inline QString BuildDate() { return QString::fromLatin1(ProductVersion::kBuildDate); }

// "VentraPlus 1.16.59": the title of the main window and of its boxes.
inline QString WindowTitle()
{
    return QCoreApplication::translate("MainWindow", "%1 %2").arg(ProductName(), Version());
}

} // namespace ProductTitle
