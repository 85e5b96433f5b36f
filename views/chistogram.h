#pragma once

#include "link/loggerrecord.h"
#include "views/viewcontext.h"

#include <qwt_plot.h>

#include <array>

class Histogram;
class QwtLegend;

// The Histogram tab: for each channel of each selected record one bar per
// whole degree (or percent) with the number of readings in it, and a
// checkable legend that hides series and narrows the bottom axis to the
// series still shown. Built once; every view rebuild makes a new one.
class CHistogram : public QwtPlot {
    Q_OBJECT
public:
    explicit CHistogram(QWidget *parent = nullptr);
    ~CHistogram() override;

    void SetData(const ViewContext &context, int recordIndex);
    void Build();
    // Takes over the series the user hid through the legend of `shown`, the
    // window's histogram of the same records; one of other records gives
    // nothing.
    void TakeOverView(const CHistogram &shown);

    QList<Histogram *> Series() const;

public slots:
    void ShowItem(QwtPlotItem *item, bool on);

private:
    void AddRecordItems(int row);
    // Bottom axis over the shown channels.
    void UpdateRange();
    bool LegendChecked(Histogram *series) const;
    QString Text(int index) const;

    ViewContext m_context;
    int m_recordIndex = -1;
    QwtLegend *m_legend = nullptr;
    std::array<bool, kChannelCount> m_shown{{true, true, true}};
};
