#pragma once
// The group summary tab of the full-HD group report host: the group summary picture above a
// member list with the group's SUM, AVG, MAX and MIN as fixed rows under the header, each
// member's OEE and status shares as cell pictures and a "MENU" link per member. Over the group
// summary engine; runs one at a time through the view frame's guard. Main thread only.

#include "uHBXC_VDS.h"
#include "uMRP_D_Base.h"
#include "uMRP_D_Grupa_pp.h"
#include "uMRP_tool.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QPainter;
class THBX_StringGrid;
class TMRP_Brefresh;

// The second group view's columns (the fixed left column is 0; rows 1..4 are SUM, AVG, MAX, MIN).
namespace gr2col {
constexpr int kNrsv = 1, kOrder = 2, kProduct = 3, kBraki = 4, kBrakiP = 5, kOEE = 6;
constexpr int kSt = 11; // 11..19 seconds of classes 0..8
constexpr int kName = 20, kProductText = 21, kBrakiText = 22, kBrakiPText = 23;
constexpr int kOEEPicture = 25, kPercents = 26, kCV = 31, kStatusPicture = 33;
constexpr int kEp = 34, kEpP = 35, kMp = 36, kNz = 37, kPP = 38, kPt1 = 44, kPt2 = 45;
constexpr int kMaterial = 47, kKwh = 48, kKgNum = 50, kKwhNum = 51, kMachine = 52;
constexpr int kColumns = 53, kFixedRows = 5;
} // namespace gr2col

class TMRP_D_Grupa2 : public TMRP_D_Base {
public:
    explicit TMRP_D_Grupa2(QWidget* parent = nullptr);
    ~TMRP_D_Grupa2() override;

    TGD_pp_class dgpp;
    int32_t range_mode = 0;
    bool dataok = false; // a run has completed: the cell pictures may be drawn

    QPushButton* XiButton1 = nullptr;
    std::unique_ptr<TMRP_Brefresh> BTN_R;
    QFrame* Shape1 = nullptr;
    std::array<QPushButton*, 6> ranges{}; // r1, r2, r4, r5, r6, r0
    QButtonGroup* ximenu = nullptr;
    QComboBox* ComboBox1 = nullptr;          // time format
    QComboBox* AdvOfficeComboBox1 = nullptr; // sort
    QLabel* Image_st = nullptr;
    QImage image_st;                // the group summary picture of the last run
    QCheckBox* CheckBox2 = nullptr; // hides the status components
    THBX_StringGrid* sg1 = nullptr;
    THBX_VDSSimple vds; // the list table
    TMRP_HD_Graph HDDG;

    void FormBuild() override;
    // Range button i: 0 month, 1 current shift, 2..4 previous shifts 1..3, 5 the host's range.
    void SetRange(int i);
    void RefreshData();
    void CreateReport();
    void FillGrid();
    // The "MENU" link of a member row; other anchors and the summary rows do nothing.
    void sg1AnchorClick(int row, const QString& anchor);
    // The OEE picture (column 25) and the status picture (column 33) of a member row once a
    // run has completed; false for every other cell.
    bool sg1CustomCellDraw(QPainter& p, const QRect& rect, int col, int row) const;
    // The list table in the grid's order: members, an empty row, SUM, AVG, MAX, MIN.
    void FillListTable();
    void ExportList();
    // "print": the group summary report of the last run in its own window.
    vrep::TReport report_d;
    void Print();
    // Shows a prepared report; tests replace it. The default is the modal preview window.
    std::function<void(const vrep::TPreparedReport&)> PreviewWindow;

private:
    QString TimeText(int64_t sec) const;
    // The members (1..count) in the sort box's order.
    std::vector<int> SortedMembers() const;
};

void MRP_InstallGroupViews2();
void MRP_UninstallGroupViews2();
