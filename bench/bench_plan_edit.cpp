// The floor-plan editor's arrow move: one object of a plan of 100 objects over a full-HD
// background moved by one pixel and the plan area redrawn whole; beside a bare redraw of the
// background alone. Target: a move within 16 ms (one frame).

#include "bench_window_main.h"
#include "tmescanvas.h"
#include "uGrupa_PlanEdit.h"
#include "uMES_Plan.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

QByteArray Background() {
    QImage img = TMesCanvas::NewImage(kWidth, kHeight, 0xC0E0F0);
    {
        QPainter p(&img);
        for (int x = 0; x < kWidth; x += 40)
            p.drawLine(x, 0, x, kHeight);
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG");
    return bytes;
}

// The editor with its plan, made once.
TGrupa_PlanEdit& Editor() {
    static const std::unique_ptr<TGrupa_PlanEdit> e = [] {
        auto w = std::make_unique<TGrupa_PlanEdit>();
        w->nrGrupy = 1;
        w->first = true; // no database: the plan is built here
        w->MESPlan->SetBackground(Background());
        std::vector<TPlanItem> items;
        for (int i = 0; i < 100; ++i)
            items.push_back({(i % 9 + 1) * 1000 + i + 1, 20 + (i % 10) * 185, 20 + (i / 10) * 100});
        w->MESPlan->CreateFromKey(TMES_Plan::WriteKey(items));
        w->Image1->lower();
        w->MESPlan->mImage = w->MESPlan->Objects()[55];
        return w;
    }();
    return *e;
}

void BM_ArrowMove(benchmark::State& state) {
    TGrupa_PlanEdit& e = Editor();
    QWidget* area = e.ScrollBox1->widget();
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    int step = 1;
    for (auto _ : state) {
        e.Move(step, 0);
        step = -step;
        area->render(&frame, QPoint(), QRegion(0, 0, kWidth, kHeight));
        benchmark::DoNotOptimize(frame.bits());
    }
    state.SetLabel("target: 16 ms per move; 100 objects over " + std::to_string(kWidth) + "x" +
                   std::to_string(kHeight));
}
BENCHMARK(BM_ArrowMove)->Unit(benchmark::kMillisecond);

void BM_BackgroundRedraw(benchmark::State& state) {
    TGrupa_PlanEdit& e = Editor();
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        e.Image1->render(&frame);
        benchmark::DoNotOptimize(frame.bits());
    }
    state.SetLabel("reference: the background alone");
}
BENCHMARK(BM_BackgroundRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return BenchWindowMain(argc, argv);
}
