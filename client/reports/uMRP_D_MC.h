#pragma once
// The month view of one machine ("MC", "Zestawienie miesięczne"): for every day of the month
// picked in the host's calendar its shifts, the day's sum and the month's running total, each
// with work, failure and unplanned-stop times, cycles, product, defects, energy, material and
// OEE, headed by a picture of four bar rows (OEE, product, defects, energy) per shift and day.
// A preview view under the refresh button; "AR" is kept under "mc".

#include "uHBXC_VDS.h"
#include "uMRP_D_Base.h"
#include "uMRP_HD.h"
#include "uMRP_ZHDS.h"

#include <QtGui/QImage>
#include <array>

class QCheckBox;
class QLabel;
class TMesCanvas;

class TMRP_D_MC : public TMRP_D_Preview {
public:
    static constexpr int kPictureWidth = 700;
    static constexpr int kPictureHeight = 350;

    TMRP_D_MC();
    ~TMRP_D_MC() override;

    TMRP_HD hd{true};
    THBX_VDSSimple vds;
    // 1..3 the shifts of the current day, 4 the day's sum, 5 the month's running total.
    std::array<TZHDS, 6> zmiany{};
    // Series (0 product, 1 defects, 2 energy, 3 OEE), day 1..31, shift 1..3.
    std::array<std::array<std::array<float, 4>, 32>, 5> ch_prc{};
    int32_t chart_height = 0;
    int32_t year = 0;
    int32_t month = 0;

    QLabel* Label1 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // only days with production

    void CreateReport() override;
    // The month picture from ch_prc.
    QImage MonthPicture() const;
    void ch_Draw(TMesCanvas& cv) const;

private:
    // False when the view was closed meanwhile.
    bool DayStep(int d, bool onlyProduction);
    void AddRow(int d, int zmiana, const TZHDS& r);
    void BuildLayout();
};
