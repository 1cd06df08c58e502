/*
 * Drives the CSV console from elapsed monotonic time. init_after_connect loads the settings and
 * creates the export, pivot and command-import objects; Poll then turns the time passed into
 * one-second steps (sec1, the periodic exports) and 300 ms steps (Timer1Tick, status and command
 * import). Shift, order and numbered-command events enter through their own methods and call the
 * export object directly, while month reports go to the pivot's worker and a later Poll collects
 * their outcomes. Before the start and after Reset the owned pointers are null, so the event
 * methods test them first.
 */
#include "uPI_engine.h"

#include "platform/clock.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>

TPT_Engine PT_Engine;

namespace {

constexpr int64_t kSecondMs = 1000;
constexpr int64_t kTickMs = 300;
// The console's own timer only looks at the clock; the periods come from the clock.
constexpr int kPollMs = 100;

} // namespace

TPT_Engine::TPT_Engine() = default;
TPT_Engine::~TPT_Engine() = default;

void TPT_Engine::init_after_connect() {
    const QString folder = HBX.CFG->A.path_exe;
    init_after_connect(folder + QStringLiteral("csv_set.ini"), folder);
}

// The settings are loaded first because the parts created after them read their sections through
// them. init_ok is set last, so Poll runs no step before the setup is complete.
void TPT_Engine::init_after_connect(const QString& iniFile, const QString& programFolder) {
    iniFile_ = iniFile;
    Pi_csv_model_set.load(iniFile, programFolder);
    DAT = std::make_unique<TPi_csv_data>();
    DAT->initd();
    Pivotcsv = std::make_unique<TPi_Pivot>();
    Pivotcsv->init();
    // A report the window asks for runs here; the window and the ports are served between its
    // queries.
    if (QCoreApplication::instance())
        Pivotcsv->serve_events = [] { TFIBReportRead::ProcessEvents(); };
    Pi_csv_db.init();
    DAT->save_cfg();
    CMD = std::make_unique<TPi_csv_cmd>();
    // Both countdowns start at a full period, so the first periodic export comes one period after
    // the start, not at once.
    Pi_csv_model_set.timer1count = Pi_csv_model_set.getTimerTime();
    Pi_csv_model_set.timer2count = Pi_csv_model_set.getTimerSlowTime();
    timerUnlock = true;
    lastSec_ = lastTick_ = plat::Clock().MonotonicMs();
    if (QCoreApplication::instance()) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { Poll(); });
        timer_->start(kPollMs);
    }
    init_ok = true;
}

bool TPT_Engine::pi_work() const {
    return init_ok && QFileInfo::exists(iniFile_);
}

void TPT_Engine::Poll() {
    // Taken before the pi_work test, so a failed report is still logged when csv_set.ini has gone.
    TakePivotOutcomes();
    if (!pi_work())
        return;
    const int64_t now = plat::Clock().MonotonicMs();
    // The mark advances by whole steps instead of jumping to now, so remainders carry over: 700 ms
    // behind gives two ticks and leaves 100 ms for the next poll.
    while (now - lastTick_ >= kTickMs) {
        lastTick_ += kTickMs;
        Timer1Tick();
    }
    while (now - lastSec_ >= kSecondMs) {
        lastSec_ += kSecondMs;
        sec1();
    }
}

void TPT_Engine::sec1() {
    if (!timerUnlock || !DAT)
        return;
    TPi_csv_model_set& set = Pi_csv_model_set;
    if (set.timerON) {
        if (set.timer1count > 0)
            --set.timer1count;
        // With a period of 5 the fifth call takes the count from 1 to 0, reloads it from the file
        // and exports.
        if (set.timer1count <= 0) {
            set.timer1count = set.getTimerTime();
            for (int n = 0; n < TPi_csv_data::kTimerFiles; ++n)
                DAT->save_crr(n);
        }
    }
    if (set.timerSlowON) {
        if (set.timer2count > 0)
            --set.timer2count;
        if (set.timer2count <= 0) {
            set.timer2count = set.getTimerSlowTime();
            DAT->save_catalogues(u'S');
        }
    }
}

void TPT_Engine::change_shift(int nr) {
    if (!DAT)
        return;
    // Set before the list files are written, so the export object already holds the new shift
    // number during save_crr_list.
    DAT->nr_shift = nr;
    for (int n = 0; n < TPi_csv_data::kListFiles; ++n)
        if (DAT->csv_crr_list[size_t(n)]->trigger == QLatin1String("SHIFT"))
            DAT->save_crr_list(n, 0);
    Pi_csv_model_set.shift_last = plat::Clock().Now();
    ++Pi_csv_model_set.shift_count;
    // The month reports are made on the pivot's worker; a report that could not be made is
    // logged when its outcome comes back (Poll).
    FirePivot(TPi_Pivot::kAll);
}

void TPT_Engine::FirePivot(unsigned reports) {
    if (Pivotcsv)
        Pivotcsv->FireAsync(reports, Pi_csv_db.Ready() ? Pi_csv_db.IBQ->Database : nullptr);
}

void TPT_Engine::TakePivotOutcomes() {
    if (Pivotcsv)
        Pivotcsv->TakeOutcomes();
}

void TPT_Engine::change_task(int sv) {
    if (!DAT)
        return;
    for (int n = 0; n < TPi_csv_data::kListFiles; ++n)
        if (DAT->csv_crr_list[size_t(n)]->trigger == QLatin1String("TASK"))
            DAT->save_crr_list(n, sv);
    Pi_csv_model_set.task_last = plat::Clock().Now();
    ++Pi_csv_model_set.task_count;
}

void TPT_Engine::TCPCmd(int p1) {
    if (!DAT)
        return;
    switch (p1) {
    case 1:
        DAT->save_task_wait();
        DAT->save_task_wait_all();
        break;
    case 2:
        DAT->save_product();
        break;
    case 3:
        DAT->save_tools();
        break;
    default:
        break;
    }
}

void TPT_Engine::cfgcfg() {
    if (DAT)
        DAT->save_cfg();
}

// The exports stop with the station; the timer goes before the application object does.
void TPT_Engine::STOP() {
    timer_.reset();
    timerUnlock = false;
    if (Pivotcsv) {
        // The worker is stopped before its outcomes are taken, because the timer that would have
        // collected them later is already gone.
        Pivotcsv->StopWorker();
        TakePivotOutcomes();
    }
}

void TPT_Engine::Timer1Tick() {
    const TPi_csv_model_set& set = Pi_csv_model_set;
    count_save = set.count_save;
    count_err_open = set.count_err_open;
    if (pi_work())
        statusTxt = QStringLiteral("Save: ") +
                    myStr.MyFormatFloat(QStringLiteral("# ### ##0"), set.count_save) +
                    QStringLiteral("  /  Err: ") + QString::number(set.count_err_open) +
                    QStringLiteral(" / CMD: ") + QString::number(CMD ? CMD->cmd_count : 0);
    else
        statusTxt = QStringLiteral("Konsola CSV nie pracuje");
    if (!CMD || !CMD->enabled)
        return;
    // task_go stands first in the condition, so the import step runs on each tick with the
    // importer enabled, whether or not DAT exists.
    if (CMD->task_go() && DAT)
        DAT->save_catalogues(u'C');
}

void TPT_Engine::next() {
    if (CMD)
        ++CMD->cstep;
}

void TPT_Engine::Reset() {
    // The timer goes first so that no Poll meets half-destroyed parts; these then go in the
    // reverse of their creation order.
    if (timer_)
        timer_->stop();
    timer_.reset();
    CMD.reset();
    Pivotcsv.reset();
    DAT.reset();
    init_ok = false;
    timerUnlock = false;
    count_err_open = count_save = 0;
    statusTxt.clear();
    iniFile_.clear();
    Pi_csv_model_set.Reset();
}
