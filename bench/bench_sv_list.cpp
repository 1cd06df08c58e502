// The constructor's supervisors page reloaded over a full plant (512 slots in use on 100
// models, 500 assistants, 100 groups) with the warnings, map and groups of the selected
// supervisor, as at every tab change; beside a plain fill of the same grid with numbers alone.
// Target: a reload within 150 ms.

#include "bench_window_main.h"
#include "uK_SVRules.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uk_D_sv_list.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds the whole configuration as section text in memory, which Page loads before it creates the
// widget. In each template a repeated %1 is filled by the first arg, so the section number and the
// name always agree.
QByteArray FullPlant() {
    QString t;
    for (int m = 1; m <= kMaxModels; ++m)
        t += QStringLiteral("[M%1]\nname=Model %1\nmode=%2\nstmode=2\nopmode=1\npt1=1\n\n")
                 .arg(m)
                 .arg(m % 3);
    // The remainders spread the slots over different references: slot 130 gets ing 130 % 129 = 1,
    // ingk 1 + 130 % 8 = 3 and ingk2 130 % 3 = 1, while slot 129 gets ing 0.
    for (int v = 1; v <= kMaxSlots; ++v)
        t += QStringLiteral("[V%1]\nuse=1\nname=Maszyna %1\nnamea=M%1\nmodel=%2\ning=%3\n"
                            "ingk=%4\ningk2=%5\nina=3\nfton=4\n\n")
                 .arg(v)
                 .arg(1 + v % kMaxModels)
                 .arg(v % 129)
                 .arg(1 + v % 8)
                 .arg(v % 3);
    // asv stays within 1..500 and is never the assistant's own number: 1 points to 2, and 500
    // wraps to 1.
    for (int a = 1; a <= 500; ++a)
        t += QStringLiteral("[AS%1]\nuse=1\nname=Asystent %1\nasv=%2\nmode=%3\ning=%4\n\n")
                 .arg(a)
                 .arg(1 + a % 500)
                 .arg(a % 9)
                 .arg(a % 64);
    // Each group lists 50 consecutive numbers that wrap after 500 without repeats: group 1 holds
    // 8..57, group 70 holds 491..500 and then 1..40.
    for (int g = 1; g <= kMaxGroups; ++g) {
        QStringList ids;
        for (int k = 0; k < 50; ++k)
            ids << QString::number(1 + (g * 7 + k) % 500);
        t +=
            QStringLiteral("[G%1]\nuse=1\nname=Grupa %1\nlistax=%2\n\n").arg(g).arg(ids.join(u','));
    }
    return t.toUtf8();
}

// Built on the first call and shared by both benchmarks, so loading the configuration and creating
// the page stay outside the timed loops.
TKSVList& Page() {
    static const std::unique_ptr<TKSVList> p = [] {
        MES_CFG_Set.LoadConfigFromText(FullPlant());
        auto w = std::make_unique<TKSVList>();
        w->resize(1800, 1000);
        w->Reload(7);
        return w;
    }();
    return *p;
}

void BM_SupervisorsPageReload(benchmark::State& state) {
    TKSVList& p = Page();
    for (auto _ : state) {
        p.TabActive();
        benchmark::DoNotOptimize(p.sg1->item(512, 2));
    }
    state.SetLabel("target: 150 ms per reload; 512 slots and the selected one's details");
}
BENCHMARK(BM_SupervisorsPageReload)->Unit(benchmark::kMillisecond);

// Writes into the live page's own grid, so its texts are replaced by numbers afterwards; the
// reload benchmark is registered ahead of this one.
void BM_PlainGridFill(benchmark::State& state) {
    TKSVList& p = Page();
    QTableWidget* sg = p.sg1;
    int k = 0;
    for (auto _ : state) {
        // A growing k gives every cell a new text on each pass, for example 4 and then 5 in row 1,
        // column 2, so setText has a real change to make.
        ++k;
        for (int r = 1; r <= kMaxSlots; ++r) {
            for (int c = 0; c < TKSVList::kCols; ++c) {
                if (QTableWidgetItem* it = sg->item(r, c))
                    it->setText(QString::number(r + c + k));
                else
                    sg->setItem(r, c, new QTableWidgetItem(QString::number(r + c + k)));
            }
        }
        benchmark::DoNotOptimize(sg->item(512, 2));
    }
    state.SetLabel("reference: the same grid filled with numbers alone");
}
BENCHMARK(BM_PlainGridFill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return BenchWindowMain(argc, argv);
}
