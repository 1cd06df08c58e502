#pragma once
// The orders view of a report host ("TSK"): the production orders of one machine or group in
// the host's range (four range kinds), narrowed by product and by marks, with each order's
// summary figures, the selected order's side grid, OEE picture and quantity calculation, its
// events on a second tab and the four report buttons. The list is the framework's list view;
// this view gives it the query, the columns and the reactions. It sits here, over the
// dashboard tabs that hold the event list.

#include "platform/tdatetime.h"
#include "uHBXC_dataView.h"
#include "uHBXC_dataobject.h"
#include "uHBXL_FIB.h"
#include "uMRP_D_Base.h"

#include <QtGui/QImage>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class THBX_HTMLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class TMES_EV;
class TMXIMenu;
class TMultiFiltr;

// The orders list query: its text and values; run false for a group without members.
struct TMRP_TaskQuery {
    QString sql;
    TFIBStatement::TNamedValues params;
    bool run = true;
};

class TMRP_D_TASK : public TMRP_D_Base {
public:
    // The range kinds of the combo box.
    enum TRangeKind { kInRangeAndOpen = 0, kStarted = 1, kFinished = 2, kOpenOnly = 3 };

    TMRP_D_TASK();
    ~TMRP_D_TASK() override;

    int32_t gmode = 0;
    bool data_ok = false;
    THBXC_DataObject TDO;
    THBXC_DataView DV;
    std::unique_ptr<TMES_EV> mes_ev;
    TMXIMenu* XIEVMenu = nullptr;

    QComboBox* AdvOfficeComboBox1 = nullptr;
    TMultiFiltr* MultiFiltr1 = nullptr; // product
    QWidget* Panel_list = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel_down = nullptr;
    QTabWidget* AdvPageControl1 = nullptr;
    QWidget* Panel_ev = nullptr;
    std::array<QPushButton*, 7> XiButton_ev{};
    QCheckBox* CheckBox1 = nullptr; // "EV"
    QLabel* Image_oee = nullptr;
    QImage oee_picture;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QPushButton* XiButton2 = nullptr;         // order report
    QPushButton* XiButton3 = nullptr;         // order course report
    QPushButton* XiButton_rproduct = nullptr; // product report
    QPushButton* XiButton_aproduct = nullptr; // product analysis
    // The bar-code and id dialogs; the defaults ask through the dialog facade.
    std::function<QString()> askBarCode;
    std::function<double()> askId;

    // The list query for the subject, range kind and filters (group key from the one member
    // list; every value bound).
    static TMRP_TaskQuery ListQuery(bool asGrupa, int nr, const QString& groupKey, int kind,
                                    TDateTime day, TDateTime day2, int32_t productId,
                                    bool markedOnly, bool oneRecord, int32_t id1);

    void FormBuild() override;
    bool ds1_getData(bool scroll_after, int32_t find_id);
    void ds1_record_update();
    void dv_action(int action);
    void Print();
    void EventsOfOrder(bool all);

private:
    void Calc(THBXC_RowModel& rows, int r) const;
    void ReportButtons(int32_t id, int32_t product);
    void MachineColumn();
    bool built_ = false;
};

// Registers the orders view with the hosts' view table; MRP_InstallBoardWindows calls it.
void MRP_InstallOrderViews();
void MRP_UninstallOrderViews();
