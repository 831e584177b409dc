// Painting cost of the dial scale: 400 pixels wide with 1000 bands in the band list
// (the dial tests every band for every column), at each zoom, plus the meter and
// the drag control for comparison. Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <vector>

#include "ui/widgets/CDragit.h"
#include "ui/widgets/CMeter.h"
#include "ui/widgets/CScale.h"

namespace {

// The application object made by main.
QApplication& App() {
    return *qApp;
}

std::vector<ScaleBand> ManyBands(int n) {
    std::vector<ScaleBand> bands;
    bands.reserve(n);
    // Bands spread over 0 ... 30 MHz, a few of them under the tape.
    for (int i = 0; i < n; ++i) {
        const double lo = 0.03 * i;
        bands.push_back({lo, lo + 0.02, QStringLiteral("B%1").arg(i)});
    }
    return bands;
}

void BM_ScalePaint(benchmark::State& state) {
    App();
    CScale scale;
    scale.Create(QRect(0, 0, 400, 25), nullptr, 358, 200.0f);
    scale.SetBands(ManyBands(static_cast<int>(state.range(1))));
    scale.SetZoom(static_cast<int>(state.range(0)));
    double f = 7.1;
    QImage target(400, 25, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Move the tape a little each time, as a drag would.
        f += 0.0001;
        scale.SetIndicator(f);
        QPainter p(&target);
        scale.Render(p);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.SetLabel("400 px");
}
BENCHMARK(BM_ScalePaint)
    ->Args({1, 1000})
    ->Args({10, 1000})
    ->Args({100, 1000})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

// The whole widget paint (off-screen picture and copy) through QWidget::render.
void BM_ScaleWidgetRender(benchmark::State& state) {
    App();
    CScale scale;
    scale.Create(QRect(0, 0, 400, 25), nullptr, 358, 200.0f);
    scale.SetBands(ManyBands(1000));
    QImage target(400, 25, QImage::Format_ARGB32_Premultiplied);
    double f = 7.1;
    for (auto _ : state) {
        f += 0.0001;
        scale.SetIndicator(f);
        scale.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_ScaleWidgetRender)->Unit(benchmark::kMillisecond);

void BM_MeterRender(benchmark::State& state) {
    App();
    CMeter meter;
    meter.Create(QRect(0, 0, 106, 55), nullptr, 137, 0, 6500);
    meter.SetMeterLimits(0, 6500, 4);
    QImage target(106, 55, QImage::Format_ARGB32_Premultiplied);
    long v = 100;
    for (auto _ : state) {
        v = (v + 97) % 6000;
        meter.SetIndicator(v, 4);
        meter.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_MeterRender)->Unit(benchmark::kMicrosecond);

void BM_DragitRender(benchmark::State& state) {
    App();
    CDragit drag;
    drag.Create(QRect(0, 0, 116, 29), nullptr, 382, 200.0f);
    drag.SetLimits(-9999, 9999);
    drag.SetZoom(8);
    QImage target(116, 29, QImage::Format_ARGB32_Premultiplied);
    double v = 0;
    for (auto _ : state) {
        v += 8;
        drag.SetIndicator(v);
        drag.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_DragitRender)->Unit(benchmark::kMicrosecond);

}  // namespace
