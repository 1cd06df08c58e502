#pragma once
// The changeover and setting report of a machine group: per machine changeovers and settings
// (counts, times, times beyond the normative time, shares), the setter's time, the orders
// started in the range, OEE, availability, cycles and scrap, with group totals; "Lista
// przezbrojeń" opens the group's changeover list. A modal window; main thread only.

#include "uMRP_S_UR_Grupa.h"

class QPushButton;
class TSVCountersClass;

class TMRP_S_SETUP_Grupa : public TMRP_S_GroupReport {
public:
    TMRP_S_SETUP_Grupa();

    // Totals; wide, as in the maintenance report. st_c_sum stays 0: no setter count is kept.
    int64_t pz_c_sum = 0, pz_t_sum = 0, pz_tpn_sum = 0, u_c_sum = 0, u_t_sum = 0;
    int64_t u_tpn_sum = 0, st_c_sum = 0, st_t_sum = 0, task_c_sum = 0;
    QPushButton* XiButton1 = nullptr; // "Lista przezbrojeń"

    // Orders of machine n that began inside the engine's range; 0 when the query fails.
    static int64_t OrdersStarted(TMRP_HD& hd, int n);
    static void Show(int32_t nr);

protected:
    void ZeroTotals() override;
    void AddRow(TMRP_HD& hd, int n) override;
    std::vector<TCol> Columns() const override;
    void Totals(vrep::TReport& r) const override;

private:
    // One of the changeover (class 2, beyond-norm 11) or setting (3, 12) column groups.
    void Family(const TSVCountersClass& cc, const char* prefix, int cls, int beyond, int64_t& c_sum,
                int64_t& t_sum, int64_t& tpn_sum);
};
