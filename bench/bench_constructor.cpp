// The machine-model editor's "OK" on a full plant's text (100 models, 500 supervisors, 400
// reasons, 10 groups): the bound keys and grid keys written, the text stored in an embedded
// database, the tables rebuilt and the copy file written; beside a plain parse of the same text in
// the same run. Target: the editor's "OK" within 300 ms. The supervisors page's reload at a tab
// change over the same plant (the 512 slots, the map, warnings and groups of the selected
// supervisor) beside a fill of the same grid with numbers alone. Target: the reload within 150 ms.

#include "bench_window_main.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uK_DialogParts.h"
#include "uK_SVRules.h"
#include "uMES_DB_CFG.h"
#include "uMODEL_0_EDYTOR.h"
#include "uk_D_sv_list.h"
#include "uk_wf.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Writes the whole plant as lines of an ini-like text, the same on every run. The numbers that
// refer to other sections are wrapped with a modulo, so each reference lands on an entry that is
// also written here.
QByteArray PlantText() {
    QStringList l;
    l << QStringLiteral("[gbl]") << QStringLiteral("fma=Zakład") << QString();
    l << QStringLiteral("[dsr]");
    // Both %1 marks in a pattern are filled by the one arg call. For n = 8 the lines are nr8=8,
    // id8=8, n8=Powód 8 and sb8=1, with sb running through 0 to 6.
    for (int n = 1; n <= 400; ++n)
        l << QStringLiteral("nr%1=%1").arg(n) << QStringLiteral("id%1=%1").arg(n)
          << QStringLiteral("n%1=Powód %1").arg(n) << QStringLiteral("sb%1=%2").arg(n).arg(n % 7);
    // This id equals the highest one written by the loop above; change the two together.
    l << QString() << QStringLiteral("[dsrID]") << QStringLiteral("id=400") << QString();
    l << QStringLiteral("[dkb]");
    for (int n = 1; n <= 200; ++n)
        l << QStringLiteral("nr%1=%1").arg(n) << QStringLiteral("id%1=%1").arg(n)
          << QStringLiteral("n%1=Brak %1").arg(n);
    l << QString();
    for (int m = 1; m <= 100; ++m) {
        l << QStringLiteral("[M%1]").arg(m) << QStringLiteral("name=Model %1").arg(m)
          << QStringLiteral("mode=0") << QStringLiteral("mptime=%1").arg(m + 1)
          << QStringLiteral("pwyd=0") << QStringLiteral("stmode=2") << QStringLiteral("tumode=0")
          << QStringLiteral("krkx=2.5") << QStringLiteral("uuop=0") << QStringLiteral("an_mode=2");
        // Each model takes 25 consecutive reasons out of 1 to 400, wrapping at the end: model 1
        // has 26 to 50, and model 16 starts again at 1, since 400 % 400 + 1 = 1. The srin values
        // run from 1 to 16 and then restart, so i = 16 gives 1.
        for (int i = 0; i < 25; ++i)
            l << QStringLiteral("sri%1=%2").arg(i).arg((m * 25 + i) % 400 + 1)
              << QStringLiteral("srin%1=%2").arg(i).arg(i % 16 + 1);
        // The values stay within the 200 entries of [dkb]: the lowest is 2 (m = 1, j = 0) and the
        // highest 120 (m = 100, j = 19).
        for (int j = 0; j < 20; ++j)
            l << QStringLiteral("kbid%1=%2").arg(j).arg((m + j) % 200 + 1);
        l << QString();
    }
    // The model number cycles through 1 to 100, so each model serves five supervisors. Model 50,
    // the one the editor benchmark saves, belongs to 49, 149, 249, 349 and 449.
    for (int v = 1; v <= 500; ++v) {
        l << QStringLiteral("[V%1]").arg(v) << QStringLiteral("name=Maszyna %1").arg(v)
          << QStringLiteral("use=1") << QStringLiteral("model=%1").arg(v % 100 + 1);
        for (int k = 0; k < 30; ++k)
            l << QStringLiteral("k%1=%2").arg(k).arg(v + k);
        l << QString();
    }
    for (int g = 1; g <= 10; ++g) {
        // Supervisor 1 is a member of every group. The other 40 members are separate blocks: group
        // 1 has 40 to 79 and group 10 has 400 to 439, still below the 500 supervisors written
        // above.
        QStringList members{QStringLiteral("1")};
        for (int i = 0; i < 40; ++i)
            members << QString::number(g * 40 + i);
        l << QStringLiteral("[G%1]").arg(g) << QStringLiteral("use=1")
          << QStringLiteral("name=Grupa %1").arg(g)
          << QStringLiteral("listax=") + members.join(QLatin1Char(',')) << QString();
    }
    return TMesIni::EncodeLines(l);
}

// The order of the members matters at destruction, which runs backwards: the query goes before the
// transaction it was given, the transaction before its database, and the folder with the database
// file last.
struct TPlant {
    QTemporaryDir dir;
    QByteArray text;
    std::unique_ptr<TpFIBDatabase> db;
    std::unique_ptr<TpFIBTransaction> tr;
    std::unique_ptr<TpFIBQuery> q;
    QString error;

    // Sets up in dependent steps: folders, Firebird root, database, connection, stored text, then
    // the global configuration loaded through the same query. The first step that reports failure
    // ends it, with the reason in error.
    bool Make() {
        const QString folder = dir.path() + QLatin1Char('/');
        HBX_SetProgramPlace(folder, QStringLiteral("bench"));
        QDir().mkpath(folder + QStringLiteral("cfg_map"));
        if (!HBX_PrepareFirebirdRoot(folder, &error))
            return false;
        const QString path = folder + QStringLiteral("vintu_mes.fdb");
        if (!THBX_DBTool::CreateDatabaseWithSchema(path, QStringLiteral("SYSDBA"), QString(),
                                                   HBX_SchemaScript(THBX_Schema::Main), &error))
            return false;
        db = std::make_unique<TpFIBDatabase>();
        db->Name = QStringLiteral("bench");
        db->DBName = path;
        db->DBParams = {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password="),
                        QStringLiteral("lc_ctype=UTF8")};
        db->Open();
        tr = std::make_unique<TpFIBTransaction>(db.get());
        q = std::make_unique<TpFIBQuery>();
        q->SetTransaction(tr.get());
        text = PlantText();
        if (!MES_StoreConfigText(q.get(), text, &error))
            return false;
        // Both globals keep using this query after Make returns, which works because the plant is
        // a static object that outlives the benchmarks. The query is handed over before
        // LoadConfig, which depends on it.
        MES_CFG_Set.SetQuery(q.get());
        TK_WF.query = q.get();
        MES_CFG_Set.LoadConfig();
        TK_WF.ConfigLoaded(MES_CFG_Set);
        return true;
    }
};

// The plant is made once, by whichever benchmark asks first, and then shared, so a change saved by
// one benchmark is seen by the later ones. The result is kept in made: a failed setup isn't tried
// again, but its message is printed at each call. Benchmarks call this before their loops, which
// keeps the setup out of the measured time.
TPlant& Plant() {
    static TPlant p;
    static const bool made = p.Make();
    if (!made)
        std::fprintf(stderr, "plant: %s\n", p.error.toLocal8Bit().constData());
    return p;
}

void BM_ModelEditorOK(benchmark::State& state) {
    TPlant& p = Plant();
    int n = 0;
    for (auto _ : state) {
        // Building the editor and destroying it happen with the timer paused, so only OK() is
        // measured.
        state.PauseTiming();
        auto e = std::make_unique<TMODEL_0_EDYTOR>();
        e->nr = 50;
        e->BuildForm();
        const int s = e->sOB->SlotOf(QStringLiteral("mptime"));
        // The current value is read first and only its number replaced, so its other fields go
        // back as they were.
        TSEditValue v = e->sOB->Value(s);
        // Each pass writes a number unlike the one before, so OK() has a real change to save. The
        // model starts with mptime=51, and the ten passes write 101 to 110.
        v.number = 100 + (++n % 50);
        e->sOB->SetValue(s, v);
        state.ResumeTiming();
        if (!e->OK())
            state.SkipWithError("the save failed");
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    state.SetLabel("target <= 300 ms, text " + std::to_string(p.text.size()) + " bytes");
}
BENCHMARK(BM_ModelEditorOK)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlainParse(benchmark::State& state) {
    TPlant& p = Plant();
    const QByteArray text = MES_CFG_Set.Text();
    for (auto _ : state) {
        // A new object for each pass means nothing parsed earlier is reused.
        TQMES_CFG_Set cfg;
        benchmark::DoNotOptimize(cfg.LoadConfigFromText(text));
    }
    state.SetLabel("reference: the parse alone, text " + std::to_string(p.text.size()) + " bytes");
}
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SupervisorsPageReload(benchmark::State& state) {
    TPlant& p = Plant();
    TKSVList page;
    page.resize(1600, 900);
    page.show();
    // The first load, layout and paint are done before the loop, so the passes measure a repeated
    // reload of a page already on show.
    page.Reload(1);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page.TabActive();
        // Repaints that the reload queued are handled here, inside the measured time.
        QCoreApplication::processEvents();
    }
    state.SetLabel("target <= 150 ms; " + std::to_string(K_SVWarnings(1).size()) +
                   " warnings of the selected supervisor, text " + std::to_string(p.text.size()) +
                   " bytes");
}
BENCHMARK(BM_SupervisorsPageReload)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PlainGridFill(benchmark::State& state) {
    Plant();
    QWidget host;
    host.resize(1600, 900);
    // The extra row is row 0, which the fill below leaves alone by starting at 1.
    QTableWidget* sg = K_RowGrid(&host, kMaxSlots + 1,
                                 {36, 36, 200, 80, 36, 6, 170, 30, 90, 6, 90, 150, 6, 44, 6});
    sg->resize(host.size());
    host.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        for (int r = 1; r <= kMaxSlots; ++r)
            for (int c = 0; c < TKSVList::kCols; ++c) {
                const QString text = QString::number(r * 100 + c);
                // A cell without an item gets a new one, which the grid then owns. Later passes
                // find it and only set its text, so they don't allocate items again.
                if (QTableWidgetItem* it = sg->item(r, c))
                    it->setText(text);
                else
                    sg->setItem(r, c, new QTableWidgetItem(text));
            }
        QCoreApplication::processEvents();
    }
    state.SetLabel("reference: the same grid filled with numbers alone");
}
BENCHMARK(BM_PlainGridFill)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    return BenchWindowMain(argc, argv);
}
