#include "programming/wheelguard.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

void WheelGuard::Install(QWidget &field)
{
    // A turn of the wheel gives no focus: the user's click or key does.
    field.setFocusPolicy(Qt::StrongFocus);
    field.installEventFilter(new WheelGuard(field));
}

WheelGuard::WheelGuard(QWidget &field) : QObject(&field), m_field(field) {}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_field || event->type() != QEvent::Wheel || m_field.hasFocus())
        return QObject::eventFilter(watched, event);
    // The turn goes to the page that scrolls, handed on once: Qt hands an
    // ignored turn on to the parents only when it came from the window
    // system, so it is sent on here and taken as handled.
    QWidget *area = m_field.parentWidget();
    while (area && !qobject_cast<QAbstractScrollArea *>(area))
        area = area->parentWidget();
    if (area) {
        QWidget *viewport = static_cast<QAbstractScrollArea *>(area)->viewport();
        const auto *turn = static_cast<QWheelEvent *>(event);
        QWheelEvent passed(viewport->mapFromGlobal(turn->globalPosition().toPoint()), turn->globalPosition(),
                           turn->pixelDelta(), turn->angleDelta(), turn->buttons(), turn->modifiers(),
                           turn->phase(), turn->inverted(), turn->source());
        QCoreApplication::sendEvent(viewport, &passed);
    }
    event->accept();
    return true;
}
