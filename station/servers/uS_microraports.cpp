/*
 * Gathers a machine's effectiveness, work time and piece counts into short texts or into a numeric
 * record. Each operation follows the same path: check the machine, reload its model, copy the
 * current order under the order lock, then read one range of the model under the model lock. Range
 * 1 covers the shift and range 2 the order. The reload has to come before the reads, otherwise the
 * report would carry figures from the previous refresh.
 */
#include "uS_microraports.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "tsvdatacrr.h"
#include "uHBXL.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"
#include "uMES_Shift.h"

namespace {

// Guards the table accesses below: machine numbers start at 1, and before the model is created
// there is nothing to reload or read.
bool MachineOk(int m) {
    return m >= 1 && m <= kMaxSlots && SVA.Created();
}

struct TOrder {
    int32_t id = 0;
    QString nazwa;
    QString product_name;
    TDateTime change = 0;
};

// Returns a copy made under one hold of the lock, so number, names and start time belong to the
// same order even if it changes right afterwards.
TOrder CurrentOrder(int m) {
    TSVDataCrrReadLock lock;
    const auto& t = SVDataCrr[size_t(m)].Task;
    return TOrder{t.id, t.nazwa, t.product_name, t.change};
}

// The texts one range of the model gives the reports.
struct TRangeTexts {
    QString oee, d, w, j, work, share, product, defects, cycles;
};

// All texts are copied under a single lock, so one report never mixes figures from before and
// after a model update.
TRangeTexts Texts(int m, int range) {
    TSVAReadLock lock;
    TSVARRAYClass& s = SVA[m];
    const TMesOEE& o = s.OEE[size_t(range)];
    const TSVCountersClass& c = s.CT[size_t(range)];
    TRangeTexts t;
    t.oee = o.OEEText().AsString;
    t.d = o.DText().ProcentTXT;
    t.w = o.WText().ProcentTXT;
    t.j = o.JText().ProcentTXT;
    t.work = c.STText().time_str[6];
    t.share = c.STText().procent_str[6];
    t.product = c.PBText().produktStr;
    t.defects = c.PBText().brakiStr;
    return t;
}

// The work line; the shift and order reports space the product and defect labels differently.
QString WorkLine(const TRangeTexts& t, const QString& product, const QString& defects) {
    // The bracket opened here is closed by the caller's product label, which therefore has to
    // begin with "]".
    return QStringLiteral("Efektywny czas pracy: ") + t.work + QStringLiteral(" [") + t.share +
           product + t.product + defects + t.defects;
}

QString OeeLine(const TRangeTexts& t) {
    return QStringLiteral("OEE: ") + t.oee + QStringLiteral("    D: ") + t.d +
           QStringLiteral("    W: ") + t.w + QStringLiteral("    J: ") + t.j;
}

} // namespace

void TMicroRaports::ForEndShift(int m, QStringList& list) {
    if (!MachineOk(m))
        return;
    svaProvider.DataReload(m);
    list << QStringLiteral("----------------------------------------------------");
    list << cfg_sv[size_t(m)].nazwa;
    const TOrder order = CurrentOrder(m);
    // The order line needs both an order and task_use_mode 0; otherwise the section goes straight
    // from the machine's name to the figures.
    if (order.id != 0 && cfg_sv[size_t(m)].FC.task_use_mode == 0)
        list << QStringLiteral("Aktualne zlecenie: ") + order.nazwa;
    const TRangeTexts t = Texts(m, 1);
    list << OeeLine(t);
    list << WorkLine(t, QStringLiteral("]      Produkt:"), QStringLiteral("      Braki:"));
}

void TMicroRaports::ForEndTask(int m, QStringList& list) {
    if (!MachineOk(m))
        return;
    svaProvider.DataReload(m);
    // The order report reloads the order data as well as the model, and does both before
    // CurrentOrder copies the names.
    svaProvider.TaskReload(m);
    const TOrder order = CurrentOrder(m);
    list << cfg_sv[size_t(m)].nazwa;
    list << QStringLiteral("zlecenie: ") + order.nazwa;
    list << QStringLiteral("produkt: ") + order.product_name;
    const TRangeTexts t = Texts(m, 2);
    list << OeeLine(t);
    list << WorkLine(t, QStringLiteral("]     Produkt: "), QStringLiteral("      Braki: "));
}

bool TMicroRaports::ForEv(int m, tMicroraportRec& r) {
    if (!MachineOk(m))
        return false;
    svaProvider.DataReload(m);
    const TOrder order = CurrentOrder(m);
    const TDateTime now = plat::Clock().Now();
    // The same test picks the range and the start of btime, so the percentages and the elapsed
    // seconds cover the same period: since the order's change, or since the shift began.
    const int range = order.id != 0 ? 2 : 1;
    TSVAReadLock lock;
    const TMesOEE& o = SVA[m].OEE[size_t(range)];
    r.task = order.id != 0;
    r.btime = r.task ? int32_t(plat::SecondsBetween(order.change, now))
                     : int32_t(mes_shift.SecFromShiftStart());
    // Percentages are kept as whole numbers a hundred times larger, so 85.37 is stored as 8537.
    // The piece counts below are not scaled.
    r.oeed = plat::Round32(double(o.D.Procent) * 100.0);
    r.oeew = plat::Round32(double(o.W.Procent) * 100.0);
    r.oeej = plat::Round32(double(o.J.Procent) * 100.0);
    r.oee = plat::Round32(double(o.OEE.AsSingle) * 100.0);
    r.product = o.J.produkt;
    r.braki = plat::Round32(double(o.J.braki));
    return true;
}

void TMicroRaports::ForTaskX(int m, bool /*addName*/, QString& result) {
    // Cleared before the check, so a refused machine leaves an empty text and not the caller's old
    // one.
    result.clear();
    if (!MachineOk(m))
        return;
    svaProvider.DataReload(m);
    const TOrder order = CurrentOrder(m);
    const TRangeTexts t = Texts(m, 2);
    const int64_t since = plat::SecondsBetween(order.change, plat::Clock().Now());
    const QChar cr(13);
    result = QStringLiteral("start: ") + myTime.SecTcDGM(since) + QStringLiteral("    TEp:") +
             t.share + cr + QStringLiteral("P:") + t.product + QStringLiteral("    B:") +
             t.defects + cr + QStringLiteral("D:") + t.d + QStringLiteral("    W:") + t.w +
             QStringLiteral("    J:") + t.j + QStringLiteral("    OEE:") + t.oee;
}
