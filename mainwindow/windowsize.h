#pragma once

#include <QSize>

class QMainWindow;
class QTabWidget;

// The size the main window opens at. The form's size fits a small screen,
// but there the User/Admin page scrolled sideways even on a 1366 x 768
// screen with room to spare; the window takes the width its pages want,
// within the screen's available area.
namespace WindowSize {

// How much wider the tab widget's current page must be shown for its
// scroll area not to scroll sideways; 0 when it fits.
int MissingWidth(const QTabWidget &pages);
// The window's size widened by `missingWidth`, no larger than `available`
// (the screen's area less the window's frame) and never below `least`.
QSize Opening(QSize current, int missingWidth, QSize least, QSize available);
// Resizes a shown window whose pages are the tab widget named "m_tabWidget"
// to its opening size on its screen; `available` replaces the screen's
// available area when valid.
void FitToPages(QMainWindow &window, QSize available = QSize());

} // namespace WindowSize
