#pragma once
// The maintenance tab of the full-HD group report host: the group summary picture in its
// maintenance layout above a member list of cycles, defects, OEE parts, MTTR and the three
// MTBF figures, failure and maintenance times with their counts and shares, andon and motor
// time, the group's SUM, AVG, MAX and MIN rows written by the group summary engine. Opens the
// group's failure list, the group maintenance report and, per member, the maintenance
// program's view. Over the group summary engine; runs one at a time through the view frame's
// guard. Main thread only.

#include "uHBXC_VDS.h"
#include "uMRP_D_Base.h"
#include "uMRP_D_Grupa_pp.h"

#include <QtGui/QImage>
#include <array>
#include <memory>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class THBX_StringGrid;
class TMRP_Brefresh;

// The maintenance view's columns (the fixed left column is 0; rows 1..4 are SUM, AVG, MAX,
// MIN). Columns 2..18 hold the numbers the sorts read and stay hidden.
namespace grurcol {
constexpr int kNrsv = 1, kOrder = 2, kCykle = 3, kBraki = 4, kOEE = 6, kTEEP = 7, kAvail = 8;
constexpr int kAwT = 10, kAwC = 11, kMachine = 17, kCmms = 19, kName = 20;
constexpr int kCykleText = 21, kBrakiText = 22, kPercents = 24; // 24..28
constexpr int kMTTR = 30;                                       // 30..33 MTTR, MTBF 1..3
constexpr int kStatusPicture = 35, kAw = 36, kTpm = 41;         // time, "X", "%", "%Top" from each
constexpr int kAndon = 46, kAndonX = 47, kMh = 49, kColumns = 50, kFixedRows = 5;
} // namespace grurcol

class TMRP_D_GrupaUR : public TMRP_D_Base {
public:
    explicit TMRP_D_GrupaUR(QWidget* parent = nullptr);
    ~TMRP_D_GrupaUR() override;

    TGD_pp_class dgpp;
    int32_t range_mode = 0;
    bool dataok = false; // a run has completed: the cell pictures may be drawn

    QLabel* Image1 = nullptr; // hidden: the glyph of the maintenance buttons
    QPushButton* XiButton1 = nullptr;
    std::unique_ptr<TMRP_Brefresh> BTN_R;
    std::array<QPushButton*, 6> ranges{}; // r1, r2, r4, r5, r6, r0
    QButtonGroup* ximenu = nullptr;
    QComboBox* ComboBox1 = nullptr;          // time format
    QComboBox* AdvOfficeComboBox1 = nullptr; // sort
    QLabel* Image_st = nullptr;
    QImage image_st; // the group summary picture of the last run
    QPushButton* XiButton_alist = nullptr;
    THBX_StringGrid* sg1 = nullptr;
    THBX_VDSSimple vds; // the list table

    void FormBuild() override;
    // Range button i: 0 month, 1 current shift, 2..4 previous shifts 1..3, 5 the host's range.
    void SetRange(int i);
    void RefreshData();
    void CreateReport();
    void FillGrid();
    // Either box changed: the engine's time format follows the time-format box, then refill.
    void ComboBox1Change();
    // The failure list of the group.
    void XiButton_alistClick();
    // The button of column 19: the maintenance program's view of the row's machine.
    void sg1ButtonClick(int col, int row);
    // The "MENU" link of a member row; other anchors and the summary rows do nothing.
    void sg1AnchorClick(int row, const QString& anchor);
    // The status picture of a member row's column 35; false for every other cell.
    bool sg1CustomCellDraw(QPainter& p, const QRect& rect, int col, int row) const;
    void ExportList();

private:
    QString TimeText(int64_t sec) const;
    double Number(int row, int col) const;
    void PutNumber(int row, int col, double v);
    // The members (1..count) in the sort box's order.
    std::vector<int> SortedMembers() const;
};

void MRP_InstallGroupViewsUR();
void MRP_UninstallGroupViewsUR();
