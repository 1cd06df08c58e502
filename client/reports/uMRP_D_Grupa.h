#pragma once
// The group tab of the group report hosts: every member of the client's current group over a
// chosen range (month, current shift, three previous shifts, the host's range) with its
// production, defects, OEE parts and status times in a sortable list, over the group summary
// engine. Runs one at a time through the view frame's guard. Main thread only.

#include "uHBXC_VDS.h"
#include "uMRP_D_Base.h"
#include "uMRP_D_Grupa_pp.h"
#include "uMRP_tool.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QBoxLayout;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class THBX_StringGrid;
class THBXC_Preview;
class TMRP_Brefresh;
class TPreviewController;

// The grid's columns (the fixed left column is 0).
namespace grcol {
constexpr int kNrsv = 1, kOrder = 2, kProduct = 3, kBraki = 4, kBrakiP = 5, kOEE = 6;
constexpr int kTimes = 11; // 11..17 classes 0..6, 18 classes 7 + 8, 19 classes 9 + 10
constexpr int kName = 20, kPercents = 25, kCV = 30, kTimeTexts = 31, kMaterial = 41;
constexpr int kKwh = 42, kKgNum = 43, kKwhNum = 44, kCVNum = 45, kColumns = 50;
} // namespace grcol

class TMRP_D_Grupa : public TMRP_D_Base {
public:
    explicit TMRP_D_Grupa(QWidget* parent = nullptr);
    ~TMRP_D_Grupa() override;

    TGD_pp_class dgpp;
    int32_t range_mode = 0;

    QPushButton* XiButton1 = nullptr;
    std::unique_ptr<TMRP_Brefresh> BTN_R;
    QFrame* Shape1 = nullptr;
    std::array<QPushButton*, 6> ranges{}; // r1, r2, r4, r5, r6, r0
    QButtonGroup* ximenu = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QComboBox* AdvOfficeComboBox1 = nullptr; // sort
    QComboBox* ComboBox1 = nullptr;          // time format
    QPushButton* XiButton_export = nullptr;
    QPushButton* XiButton_print = nullptr;
    THBX_StringGrid* sg1 = nullptr;
    QTimer Timer1;

    void FormBuild() override;
    // Range button i: 0 month, 1 current shift, 2..4 previous shifts 1..3, 5 the host's range.
    void SetRange(int i);
    void RefreshData();
    // One run of the engine and its display; inside the guard.
    void CreateReport();
    void FillGrid();
    void Timer1Timer();
    // The grid's member rows in their current order into the list table.
    void FillListTable();
    void XiButton_exportClick();

    THBX_VDSSimple vds; // the list table
    // The group summary report (summed figures, status times, OEE of all and of the active
    // members) of the last run, and its preview on the summary tab.
    vrep::TReport report_d;
    TMRP_HD_Graph HDDG;
    THBXC_Preview* frxPreview1 = nullptr;
    QWidget* Panel_pv = nullptr; // the summary preview's toolbar
    std::unique_ptr<TPreviewController> pvc;
    void MakeSummaryReport();
    // The range text of the last run: the host's range text, or the live range's name.
    QString RangeText() const;
    // The member list report in the grid's order (A4 landscape), and its preview window.
    vrep::TReport report_l;
    void MakeListReport();
    void XiButton_printClick();
    // Shows a prepared report; tests replace it. The default is the modal preview window.
    std::function<void(const vrep::TPreparedReport&)> PreviewWindow;

private:
    void SortGrid();
    QString TimeText(int64_t sec) const;
};

// What the group views share. The six range buttons (month, current shift, previous shifts
// 1..3, the host's range) into bar, exclusive in group, each click calling onRange(i).
void MRP_GroupRangeButtons(QWidget* top, QBoxLayout* bar, QButtonGroup* group,
                           std::array<QPushButton*, 6>& ranges, std::function<void(int)> onRange);
// Range button i: the engine's range into range_mode and the refresh button's mode (0 for a
// live range, customMode with a message for the host's range); the refresh button asked.
void MRP_GroupSetRange(int i, int32_t& range_mode, TMRP_Brefresh& btn, uint8_t customMode);
// One run of the engine for view: clear, every member over range_mode with the busy text (the
// host's range read once, before the member loop), recalc. A member query error ends the
// member loop. False when the view was closed meanwhile: touch nothing of it then.
bool MRP_GroupRun(TMRP_D_Base& view, TGD_pp_class& dgpp, int range_mode, const char* what);
// Members 1..count ordered by key (stable: equal keys keep the member order).
std::vector<int> MRP_GroupOrder(int count, bool descending, const std::function<double(int)>& key);
// The "SORT" label and, beside it, the sort box it names, into bar.
QComboBox* MRP_GroupSortBox(QWidget* parent, QBoxLayout* bar);
// The size the group summary picture spans: the height in either layout, the width in its
// production layout and in its maintenance layout (each the layout's drawing and its border).
inline constexpr int kGroupPictureWidth = 1560, kGroupPictureHeight = 270;
inline constexpr int kGroupProductionWidth = 1470;
constexpr int MRP_GroupPictureWidth(bool as_ur) {
    return as_ur ? kGroupPictureWidth : kGroupProductionWidth;
}
// The group summary picture of the engine's last run, width by kGroupPictureHeight.
QImage MRP_GroupPicture(const TGD_pp_class& dgpp, int width = kGroupPictureWidth);
// The picture of the group summary at the whole width its layout spans.
QLabel* MRP_GroupPictureLabel(QWidget* parent, bool as_ur);
// The head of a full-HD group view: its bar over the group summary picture's panel, in one
// strip that scrolls sideways where the view is narrower than either ("Scroll_st"), so that
// nothing of them is squeezed or cut and the host is not widened by them. The strip shows no
// bar where both fit. The bar's controls keep the width they ask for.
QScrollArea* MRP_GroupHead(QWidget* parent, QWidget* bar, QWidget* panel);

// The group summary report of the engine's last run: the summed figures, the status-time
// picture of HDDG (over dgpp.hd1) and the OEE pictures of all and of the active members.
void MRP_GroupSummaryReport(vrep::TReport& r, TGD_pp_class& dgpp, TMRP_HD_Graph& HDDG,
                            const QString& rangeText);
// The name of a live range (0, 1, 3, 4, 5); customText for the custom range.
QString MRP_GroupRangeText(int range_mode, const QString& customText);

// The pop-up of a member row's "MENU" link: the information panel, the machine's report host,
// the monthly trend of machine nrsv; withCmms puts the maintenance program's view of the
// machine first ("CMMS", enabled only for a machine linked to the program).
void MRP_GroupMemberMenu(int nrsv, bool withCmms = false);

// Registers the group views with the report views and the group's report windows with the
// report factory's windows.
void MRP_InstallGroupViews();
void MRP_UninstallGroupViews();
