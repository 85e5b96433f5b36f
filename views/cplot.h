#pragma once

#include "link/loggerrecord.h"
#include "views/plotdata.h"
#include "views/viewcontext.h"

#include <QDateTime>
#include <QList>
#include <QVector>

#include <qwt_plot.h>

#include <array>
#include <memory>

class QwtLegend;
class QwtPlotCurve;
class QwtPlotMarker;
class Zoomer;

// The Graph tab: the readings of the current record, or of several
// selected records, as curves over time, with event marks, threshold lines
// and bands, a checkable legend, the zoomer with its scroll bars and
// read-out, and the two trim cursors. Built once from the records and never
// updated in place: every view rebuild makes a new one.
class CPlot : public QwtPlot {
    Q_OBJECT
public:
    explicit CPlot(QWidget *parent = nullptr);
    ~CPlot() override;

    // The record the graph belongs to is row `index` of the logger list.
    void SetData(const ViewContext &context, int index);
    void Build();
    // Takes over what the user changed on `shown`, the window's graph of the
    // same records: the curves hidden through the legend, the zoom and the
    // scales. A graph of other records (the window not yet rebuilt after the
    // list changed) gives nothing.
    void TakeOverView(const CPlot &shown);

    const ViewContext &Context() const { return m_context; }
    // The read-out at x on the time axis; also stores the reading under the
    // mouse in the graph's record, where a cursor press takes it.
    QString TrackerTextAt(double x);

    // Curves as drawn, for the report and the tests.
    struct DrawnCurve {
        QwtPlotCurve *curve = nullptr;
        QwtPlotCurve *marks = nullptr; // symbols of the event marks
        Channel channel = Channel::Internal;
        double low = 0.0;
        double high = 0.0;
    };
    const std::vector<DrawnCurve> &Curves() const { return m_curves; }
    bool IsShown(Channel channel) const { return m_shown[std::size_t(channel)]; }
    double Level(int zone) const { return m_levels[std::size_t(zone)]; }
    int Span() const { return m_span; }

public slots:
    // A legend check box changed.
    void ShowItem(QwtPlotItem *item, bool on);

protected:
    // In the trim mode a left press places cursor 1 and a right press
    // cursor 2 at the reading under the mouse.
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The recording of the record at the row, copied; none for a record
    // that holds no readings to show.
    std::unique_ptr<LoggerRecord::Readings> RecordCopy(int row) const;
    QString Text(int index) const;
    void SetLevelsAndRange();
    void BuildCurves();
    // Draws one record; false when building must stop at it.
    bool DrawFile(int row);
    void SetTimeAxis(const LoggerRecord::Readings &recording);
    void AddCurve(const LoggerRecord::Readings &recording, Channel channel, int listIndex,
                  const PlotData::CurveInput &input);
    void AddThresholdLines();
    void FitYAxisToData();
    int CountShownChannels(const LoggerRecord::Readings &recording);
    void DrawCursors();
    void DrawThresholdBands();
    bool LegendChecked(QwtPlotItem *item) const;
    void SetLegendChecked(QwtPlotItem *item, bool on);
    // Built from the same records: the same curves and the same zoom base.
    bool SameRecords(const CPlot &other) const;

    ViewContext m_context;
    int m_index = -1;
    QwtLegend *m_legend = nullptr;
    Zoomer *m_zoomer = nullptr;
    std::vector<DrawnCurve> m_curves;
    QwtPlotMarker *m_cursorMarkers[2] = {nullptr, nullptr};
    // Levels HH, H, L, LL in the display unit, as ZoneColumn orders them.
    std::array<double, kZoneCount> m_levels{};
    double m_rangeTop = 0.0;
    double m_rangeBottom = 0.0;
    int m_shownCount = 0;
    QDateTime m_firstStart;
    QDateTime m_lastEnd;
    QDateTime m_drawStart;
    int m_drawFirst = 0;
    int m_drawInterval = 0;
    int m_smallestInterval = -1;
    int m_span = 0;
    std::array<bool, kChannelCount> m_shown{{true, true, true}};
};
