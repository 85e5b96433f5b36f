#pragma once

#include "views/scrollticks.h"

#include <QScrollBar>

// A scroll bar that works in a range of doubles: the base range is mapped
// onto ScrollTicks::kTicks integer ticks and slider moves are reported as
// the visible range.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    ScrollBar(Qt::Orientation orientation, QWidget *parent);
    ~ScrollBar() override;

    void setReversed(bool reversed);
    bool isReversed() const { return m_reversed; }
    double visibleMin() const;
    double visibleMax() const;
    double baseMin() const { return m_base.min; }
    double baseMax() const { return m_base.max; }
    // Width of the bar across its direction, from the style.
    int thickness() const;

public slots:
    virtual void setBase(double min, double max);
    virtual void moveSlider(double min, double max);

signals:
    void sliderMoved(Qt::Orientation orientation, double min, double max);
    void valueChanged(Qt::Orientation orientation, double min, double max);

private slots:
    void catchValueChanged(int value);
    void catchSliderMoved(int value);

private:
    ScrollTicks::Range visibleRange(int value) const;

    bool m_reversed;
    ScrollTicks::Range m_base{0.0, 1.0};
};
