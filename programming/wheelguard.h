#pragma once

#include <QObject>

class QEvent;
class QWidget;

// Keeps a field of the Logger tab from taking a turn of the mouse wheel
// that only passes over it: a date-time field or a list steps its value at
// each turn under the mouse, focused or not, and the tab is scrolled with
// the wheel to reach its lower fields. Only a field the user clicked or
// tabbed into takes the wheel; over any other the turn scrolls the page
// around it.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    // Guards `field`, which owns the guard.
    static void Install(QWidget &field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WheelGuard(QWidget &field);

    QWidget &m_field;
};
