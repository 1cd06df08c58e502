/*
 * Turns one machine and one shift into a summary record by driving a report engine: the shift
 * calendar gives the bounds, the engine gets the request, and its results are copied out. The
 * engine belongs to the caller and can serve many shifts, so the request fields are set anew for
 * each query.
 */
#include "uMRP_ZHDS.h"

#include "uMES_BASE.h"
#include "uMES_Shift.h"
#include "uMRP_HD.h"
#include "uMRP_tool.h"

#include <cmath>

void TZHDS::AddShift(const TZHDS& s) {
    cykle += s.cykle;
    produkt += s.produkt;
    braki += s.braki;
    for (size_t i = 0; i < st.size(); ++i)
        st[i] += s.st[i];
    kwh += s.kwh;
    kg += s.kg;
}

bool MRP_ShiftBounds(int y, int m, int d, int s, TDateTime& start, TDateTime& stop) {
    start = mes_shift.shift_start_dt(y, m, d, s, true);
    stop = mes_shift.shift_stop_dt(y, m, d, s, false);
    // A zero from either call marks a missing bound; both are cleared so that no half range gets
    // out.
    if (start == 0 || stop == 0) {
        start = stop = 0;
        return false;
    }
    return true;
}

bool MRP_ShiftRequest(TMRP_HD& hd, int nrsv, int y, int m, int d, int s, TZHDS& rec,
                      const std::function<bool()>& pump) {
    sql_wait_reports_text = QStringLiteral("D:%1 S:%2").arg(d).arg(s);
    if (pump && !pump())
        return false;
    // Cleared before the bounds check, so a reused record cannot keep the previous shift's
    // figures. A refusal by pump returns earlier and leaves rec as it was.
    rec = TZHDS{};
    TDateTime start = 0, stop = 0;
    if (!MRP_ShiftBounds(y, m, d, s, start, stop))
        return true;
    hd.RQ.nrsv = nrsv;
    hd.RQ.use_sr = false;
    hd.OEE_Podstawa();
    hd.RQ.time_start = start;
    hd.RQ.time_stop = stop;
    hd.RQ.shift_correct = uint8_t(s);
    hd.RQ.use_cv = TMRP_tool::use_cv(nrsv);
    hd.RQ.use_cv_w = TMRP_tool::use_cv_w(nrsv);
    hd.Ticks_Start();
    hd.GetAllData(true);
    rec.cykle = hd.cc.Cykl.cykle;
    rec.produkt = hd.cc.PB.produkt;
    // In the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
    rec.braki = int32_t(std::nearbyint(hd.cc.PB.braki));
    rec.brakip = hd.cc.PB.brakiP;
    for (size_t i = 0; i < rec.st.size(); ++i)
        rec.st[i] = int32_t(uint32_t(uint64_t(hd.cc.STData.times[i]) & 0xFFFFFFFFu));
    rec.kwh = float(hd.cc.PB.kwh);
    rec.kg = float(hd.cc.PB.material_kg);
    rec.oee = hd.oee.OEE.AsSingle;
    rec.oee_str = hd.oee.OEEText().AsString;
    return true;
}
