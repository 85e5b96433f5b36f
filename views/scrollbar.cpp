#include "views/scrollbar.h"

#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent), m_reversed(orientation == Qt::Vertical)
{
    moveSlider(m_base.min, m_base.max);
    connect(this, qOverload<int>(&QAbstractSlider::sliderMoved), this, &ScrollBar::catchSliderMoved);
    connect(this, qOverload<int>(&QAbstractSlider::valueChanged), this, &ScrollBar::catchValueChanged);
}

ScrollBar::~ScrollBar() = default;

void ScrollBar::setReversed(bool reversed)
{
    if (m_reversed == reversed)
        return;
    const ScrollTicks::Range shown = visibleRange(value());
    m_reversed = reversed;
    moveSlider(shown.min, shown.max);
}

void ScrollBar::setBase(double min, double max)
{
    if (min == m_base.min && max == m_base.max)
        return;
    const ScrollTicks::Range shown = visibleRange(value());
    m_base = {min, max};
    moveSlider(shown.min, shown.max);
}

void ScrollBar::moveSlider(double min, double max)
{
    const ScrollTicks::Slider slider = ScrollTicks::SliderFor(m_base, {min, max}, m_reversed);
    // A slider placed by the program must not report back as a user move.
    const QSignalBlocker blocker(this);
    setRange(slider.minimum, slider.maximum);
    setSingleStep(slider.singleStep);
    setPageStep(slider.pageStep);
    setSliderPosition(slider.position);
}

double ScrollBar::visibleMin() const
{
    return visibleRange(value()).min;
}

double ScrollBar::visibleMax() const
{
    return visibleRange(value()).max;
}

int ScrollBar::thickness() const
{
    QStyleOptionSlider option;
    option.initFrom(this);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = orientation();
    option.minimum = minimum();
    option.maximum = maximum();
    option.sliderPosition = sliderPosition();
    option.sliderValue = value();
    option.singleStep = singleStep();
    option.pageStep = pageStep();
    option.upsideDown = invertedAppearance();
    if (orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, &option, this);
}

void ScrollBar::catchValueChanged(int value)
{
    const ScrollTicks::Range shown = visibleRange(value);
    emit valueChanged(orientation(), shown.min, shown.max);
}

void ScrollBar::catchSliderMoved(int value)
{
    const ScrollTicks::Range shown = visibleRange(value);
    emit sliderMoved(orientation(), shown.min, shown.max);
}

ScrollTicks::Range ScrollBar::visibleRange(int value) const
{
    return ScrollTicks::VisibleRange(m_base, value, pageStep(), m_reversed);
}
