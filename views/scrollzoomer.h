#pragma once

#include <qwt_plot_zoomer.h>

#include <memory>

class ScrollBar;

// A zoomer that, while the view is zoomed, shows scroll bars inside the
// canvas with which the zoomed view moves over the zoom base, and holds the
// scales' border distances while zoomed so the canvas does not jump.
class ScrollZoomer : public QwtPlotZoomer {
    Q_OBJECT
public:
    explicit ScrollZoomer(QWidget *canvas);
    ~ScrollZoomer() override;

    bool eventFilter(QObject *object, QEvent *event) override;
    void rescale() override;

    // The bar of a direction, made on first use (hidden).
    ScrollBar *scrollBarFor(Qt::Orientation orientation);
    // The bar of a direction if made, else null.
    ScrollBar *existingBar(Qt::Orientation orientation) const;
    QWidget *cornerWidget() const { return m_corner; }

private slots:
    void scrollBarMoved(Qt::Orientation orientation, double min, double max);

protected:
    bool scrollBarNeeded(Qt::Orientation orientation) const;
    virtual void refreshScrollBars();
    virtual void placeScrollBars(const QRect &rect);

private:
    // The bars lie along the sides opposite the zoomer's axes: the
    // horizontal bar along the top edge, the vertical one along the right.
    int marginAxis(Qt::Orientation orientation) const;
    void refreshBar(Qt::Orientation orientation, bool needed);

    QWidget *m_corner = nullptr;
    ScrollBar *m_horizontal = nullptr;
    ScrollBar *m_vertical = nullptr;
    bool m_zoomed = false;
    bool m_savedAlign[2] = {false, false};
};
