#pragma once

#include <QMargins>
#include <QRect>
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
// to its opening size within `available`, the most its own area may take.
void FitToPages(QMainWindow &window, QSize available);

// Resizes the shown window as FitToPages does, for its frame (the window
// manager's title bar and borders) to fit `available`, and moves it as
// little as needed for the frame to lie there; a frame larger than that
// keeps its top-left corner, and so its title bar, on the screen.
void Fit(QMainWindow &window, QRect available, QMargins frame);
// Fit on the window's screen, with the frame the window manager drew. That
// frame is known once the window is framed, some time after it was first
// shown: until then a frame of a common title bar is assumed, and the window
// is fitted again when its own is known.
void FitToScreen(QMainWindow &window);

} // namespace WindowSize
