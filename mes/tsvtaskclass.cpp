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
    targetStr = myStr.MyFormatFloat(kQty, target);
}

void TSVTaskClass::recalc(int nrsv) {
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    const TMesTaskRec& task = SVDataCrr[size_t(nrsv)].Task;
    const TSVCountersClass& ct = SVA[nrsv].CT[2];
    TSVData& live = SVData[size_t(nrsv)];
    static const TanyTool tool;

    produkt = ct.PB.produkt;
    produktStr = myStr.MyFormatFloat(kQty, produkt);
    produktABS = ct.PB.produktABS;
    produktABSStr = myStr.MyFormatFloat(kQty, produktABS);
    target = task.target;
    targetStr = myStr.MyFormatFloat(kQty, target);

    produktPr = myMath.procent(double(target), produkt);
    produktPrStr = myStr.MyFormatFloat(kPercent, produktPr);
    doZrobienia = float(double(target) - produkt);
    doZrobieniaStr = myStr.MyFormatFloat(kQty, doZrobienia);
    doZrobieniaPr = 100 - produktPr;
    doZrobieniaPrStr = myStr.MyFormatFloat(kPercent, doZrobieniaPr);

    pakiet = ct.PB.pakiety;
    // As the counters show packs; their own text is only made when a screen reads it.
    pakietStr = myStr.MyFormatFloat(QStringLiteral("# ### ##0.00"), ct.PB.pakiety);
    doZrobieniaPakiet = task.pakiet != 0 ? doZrobienia / task.pakiet : 0;
    doZrobieniaPakietStr = myStr.MyFormatFloat(QStringLiteral("# ### ##0.00"), doZrobieniaPakiet);

    changeStr = tool.DT(true, task.change);

    doZrobieniaCykli =
        task.krotnosc != 0 ? plat::Round32(double(doZrobienia) / double(task.krotnosc)) : 0;
    doZrobieniaCykliStr = myStr.MyFormatFloat(kQty, doZrobieniaCykli);
    prognozaNRsec = plat::Round32(double(doZrobieniaCykli) * double(task.occ));

    const TDateTime now = plat::Clock().Now();
    auto forecast = [&](double cycleSeconds, bool markIdle) -> QString {
        if (task.id == 0)
            return kNoTask;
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
