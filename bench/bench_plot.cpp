// The graph on full loggers: building the curves with the first replot, a
// zoom step and a scroll step at full data, each painted into a picture of
// the widget (the offscreen platform paints nothing otherwise). Targets:
// build and replot <= 200 ms, zoom or scroll <= 50 ms.
#include "support/fakelinkhost.h"
#include "support/recordbuilder.h"
#include "views/cplot.h"
#include "views/scrollbar.h"
#include "views/zoomer.h"

#include "offscreenbenchmarks.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A full memory, the readings swinging like a day's temperature with noise.
void FillHost(FakeLinkHost &host, int channels)
{
    host.loggers.Append(*RecordBuilder::FullMemory(channels, [](int i, int c) {
        return 20 + 15 * std::sin(i / 720.0 + c) + ((i * 7919 + c) % 13) / 10.0;
    }));
}

struct Graph {
    explicit Graph(FakeLinkHost &host)
    {
        context.host = &host;
        context.selection = {0};
        context.settings.graphShowFullRange = false;
    }
    // Built, then zoomed to the middle half of the x axis.
    Zoomer *BuildZoomed()
    {
        Build();
        Zoomer *zoomer = plot->canvas()->findChild<Zoomer *>();
        const QRectF base = zoomer->zoomBase();
        zoomer->zoom(QRectF(base.left() + base.width() / 4, base.top(), base.width() / 2, base.height()));
        return zoomer;
    }
    void Build()
    {
        plot = std::make_unique<CPlot>();
        plot->SetData(context, 0);
        plot->resize(1200, 700);
        plot->show();
        plot->Build();
        Paint();
    }
    void Paint() { benchmark::DoNotOptimize(plot->grab()); }
    ViewContext context;
    std::unique_ptr<CPlot> plot;
};

void BM_BuildAndReplot(benchmark::State &state)
{
    FakeLinkHost host;
    FillHost(host, int(state.range(0)));
    Graph graph(host);
    for (auto _ : state)
        graph.Build();
    state.counters["points"] = double(kMaxSampleWords);
}
BENCHMARK(BM_BuildAndReplot)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ZoomStep(benchmark::State &state)
{
    FakeLinkHost host;
    FillHost(host, int(state.range(0)));
    Graph graph(host);
    Zoomer *zoomer = graph.BuildZoomed();
    const QRectF zoomed = zoomer->zoomRect();
    // One step in and one out per iteration.
    for (auto _ : state) {
        zoomer->zoom(-1);
        graph.Paint();
        zoomer->zoom(zoomed);
        graph.Paint();
    }
    state.counters["steps_per_iteration"] = 2;
}
BENCHMARK(BM_ZoomStep)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State &state)
{
    FakeLinkHost host;
    FillHost(host, int(state.range(0)));
    Graph graph(host);
    ScrollBar *bar = graph.BuildZoomed()->existingBar(Qt::Horizontal);
    int step = 0;
    for (auto _ : state) {
        bar->setValue(++step % 2 ? bar->maximum() : bar->minimum());
        graph.Paint();
    }
}
BENCHMARK(BM_ScrollStep)->Arg(3)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunOffscreenBenchmarks(argc, argv);
}
