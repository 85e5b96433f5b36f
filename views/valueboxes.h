#pragma once

#include <QStringList>

class QAbstractSpinBox;
class QLineEdit;
class QWidget;

// Value boxes wide enough for their widest legal value. A layout gives a
// line edit only a small least width, and a least width fixed in the form
// holds for one font only; at the window's least size an alarm level of
// "-18.0" then showed as "18.0". The widths here come from each box's own
// font, margins and style, so they hold for any font and scale factor.
namespace ValueBoxes {

// Least width at which the line edit shows each of the texts whole.
int LineEditWidth(const QLineEdit &edit, const QStringList &texts);
// Lets the edit be no narrower than that (and at least that wide where the
// form caps its width).
void FitLineEdit(QLineEdit &edit, const QStringList &texts);
// Lets the spin box or date-time edit be no narrower than its limits'
// texts need.
void FitSpinBox(QAbstractSpinBox &box);
// Fits every spin box, date-time edit and combo box of a form to its
// values.
void FitBoxes(QWidget &form);
// Fits the main window's line edits of values, found under `window` by
// name, and its other boxes as FitBoxes does.
void FitMainWindow(QWidget &window);

} // namespace ValueBoxes
