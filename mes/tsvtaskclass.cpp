/*
 * Keeps the screen view of one machine's task. LoadDataAfterChange copies the task row and builds
 * its names; recalc then derives progress and forecasts from counter range 2, the task row and the
 * live record. Both invalidate the cached texts, which Text formats again at the next read. A
 * machine number out of range leaves the object unchanged.
 */
#include "tsvtaskclass.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "tanytool.h"
#include "tsvdatacrr.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_SVARRAY.h"

#include <atomic>

namespace {

const QString kQty = QStringLiteral("# ### ##0.##");
const QString kPercent = QStringLiteral("0.00%");
const QString kNoTask = QStringLiteral("-------");
const QString kNoCycle = QStringLiteral("??????");

// Reads one live field whole. Relaxed order ties no two fields together, so values read one after
// another may belong to different moments.
template <typename T> T liveField(T& field) {
    return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}

} // namespace

void TSVTaskClass::LoadDataAfterChange(int nrsv) {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    use = cfg_sv[size_t(nrsv)].FC.use_task;
    p = SVDataCrr[size_t(nrsv)].Task;
    active = p.id != 0;
    idStr = active ? QStringLiteral("ID:") + QString::number(p.id) : QStringLiteral("ID:---");
    // Names come from the catalogue and the operators: they must not turn into markup.
    p_html_name = slang(504) + p.nazwa.toHtmlEscaped() + QStringLiteral("<br>") + slang(414) +
                  p.product_name.toHtmlEscaped();
    p_html_name_2w = p_html_name;
    target = p.target;
    has_target_ = true;
    text_.Invalidate();
}

const TSVTaskText& TSVTaskClass::Text() const {
    return text_.Get(text_mutex_.get(), [this](TSVTaskText& t) {
        if (has_target_)
            t.targetStr = myStr.MyFormatFloat(kQty, target);
        // Until recalc has run once there are no progress figures, so their texts stay empty
        // instead of showing zeros.
        if (!has_progress_)
            return;
        t.produktStr = myStr.MyFormatFloat(kQty, produkt);
        t.produktABSStr = myStr.MyFormatFloat(kQty, produktABS);
        t.produktPrStr = myStr.MyFormatFloat(kPercent, produktPr);
        t.doZrobieniaStr = myStr.MyFormatFloat(kQty, doZrobienia);
        t.doZrobieniaPrStr = myStr.MyFormatFloat(kPercent, doZrobieniaPr);
        // As the counters show packs.
        t.pakietStr = myStr.MyFormatFloat(QStringLiteral("# ### ##0.00"), pakiet);
        t.doZrobieniaPakietStr =
            myStr.MyFormatFloat(QStringLiteral("# ### ##0.00"), doZrobieniaPakiet);
        t.doZrobieniaCykliStr = myStr.MyFormatFloat(kQty, doZrobieniaCykli);
    });
}

void TSVTaskClass::recalc(int nrsv) {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    const TMesTaskRec& task = SVDataCrr[size_t(nrsv)].Task;
    const TSVCountersClass& ct = SVA[nrsv].CT[2];
    TSVData& live = SVData[size_t(nrsv)];
    static const TanyTool tool;

    has_target_ = true;
    has_progress_ = true;
    text_.Invalidate();
    produkt = ct.PB.produkt;
    produktABS = ct.PB.produktABS;
    target = task.target;

    produktPr = myMath.procent(double(target), produkt);
    // Goes negative once the target is passed: target 1000 with 1200 made gives -200, and the
    // packs and cycles derived from it turn negative too.
    doZrobienia = float(double(target) - produkt);
    doZrobieniaPr = 100 - produktPr;

    pakiet = ct.PB.pakiety;
    doZrobieniaPakiet = task.pakiet != 0 ? doZrobienia / task.pakiet : 0;

    changeStr = tool.DT(true, task.change);

    // With 100 pieces left and krotnosc 3 this is 33.33, rounded to 33 cycles; at an occ of 20 the
    // next figure is 660 seconds. A krotnosc of 0 gives 0 cycles instead of a division by zero.
    doZrobieniaCykli =
        task.krotnosc != 0 ? plat::Round32(double(doZrobienia) / double(task.krotnosc)) : 0;
    prognozaNRsec = plat::Round32(double(doZrobieniaCykli) * double(task.occ));

    const TDateTime now = plat::Clock().Now();
    auto forecast = [&](double cycleSeconds, bool markIdle) -> QString {
        if (task.id == 0)
            return kNoTask;
        // The comparison is strict: at exactly the target no cycles are left, and with a cycle
        // time set the forecast is the present moment.
        if (double(target) < produkt)
            return QStringLiteral("OK ") + myTime.AsStr(liveField(live.svDT.tevzlecenie_end), 0);
        if (cycleSeconds == 0)
            return kNoCycle;
        const int32_t sec = plat::Round32(double(doZrobieniaCykli) * cycleSeconds);
        QString s = tool.DT(true, plat::IncSecond(now, sec));
        if (markIdle && liveField(live.NrStatus) != 6)
            s = QStringLiteral("??") + s;
        return s;
    };
    prognozaStr = forecast(double(liveField(live.CzasCyklu)) / 10.0, true);
    prognozaSimpleStr = forecast(double(task.occ), false);
}
