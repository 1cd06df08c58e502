#pragma once
// What the four report hosts share: a modal window holding the report views of one machine or
// one group as pages of a window framework, above them one time selector and the print and
// export buttons, and the busy box. The host tells every view its machine or group at its
// first activation, passes print and export to the view on the active page, sets the
// selector and buttons from that view's code (TMRP_Host_B.dekoder) and shows the busy box
// every 400 ms while a report loads. The full-HD hosts hide the tabs and navigate with a side
// menu of views and a side menu of further reports; the standard ones keep the tabs and list
// the further reports in a pop-up from the title bar. Opened only through the report factory.

#include "thbx_wf.h"
#include "uMRP_Host_Base.h"
#include "uMRP_Windows.h"

#include <QtWidgets/QDialog>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class THBX_TitleBar;
class TMesMenu;
class TMesMultiTimeSelector;

// One view a host registers: its window number, class, caption (phrase markers allowed) and
// the icon of its tab (standard hosts) or the image of its menu button (full-HD hosts).
struct TMRP_HostView {
    int nr = 0;
    QString view;
    QString caption;
    int image = 0;
    QString menuText; // full-HD: the menu button's text; empty: the caption's phrase
};

// One entry of a host's menu of further reports.
struct TMRP_HostReport {
    QString caption; // phrase marker allowed
    int image = 0;
    bool enabled = true;
    std::function<void()> action;
};

class TMRP_Host : public QDialog, public IMRP_Window {
public:
    TMRP_Host(bool hd, bool group);
    ~TMRP_Host() override;

    QWidget* Panel_title_bar = nullptr;
    QWidget* Panel_top = nullptr;
    QWidget* Panel_baza_time = nullptr;
    QPushButton* XiButton_print = nullptr;
    QPushButton* XiButton_export = nullptr;
    QTabWidget* PGC = nullptr;
    QWidget* Panel_sql = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;
    // Full-HD hosts only.
    QWidget* Panel_menu = nullptr;
    QWidget* Panel_wfmenu = nullptr;
    QWidget* Panel_wfmenu_s = nullptr;
    QLabel* Label4 = nullptr;
    TMesMenu* WFMenu = nullptr;
    TMesMenu* wfmenu_s = nullptr;

    std::unique_ptr<THBX_TitleBar> title_bar;
    std::unique_ptr<THBX_WF> WF;
    TMesMultiTimeSelector* multiDT = nullptr;
    int nrsv = 0;     // machine hosts
    int grupa_nr = 0; // group hosts

    // The views and the further reports, as BuildForm registers them (after nrsv or
    // grupa_nr is set).
    virtual std::vector<TMRP_HostView> Views() const = 0;
    virtual std::vector<TMRP_HostReport> Reports() const = 0;

    void SetField(const QString& name, const QVariant& value) override;
    QDialog* Dialog() override { return this; }
    void BuildForm() override;

    // The first activation only: the subject to every view, then the active one refreshes.
    bool FormActivate();
    void FormClose();
    void PGCChange();
    // Full-HD view menu: button nr shows page nr.
    void WFMenuClick(int nr);
    // Entry nr of the further reports.
    void ReportClick(int nr);
    // Standard hosts: the pop-up of further reports from the title bar.
    void OtherReports();
    void MultiDTChange();
    void XiButton_printClick();
    void XiButton_exportClick();
    void Timer1Timer();

    bool IsHD() const { return hd_; }
    bool IsGroup() const { return group_; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void BuildTop();
    void BuildMenus(QWidget* parent);
    // The docking order of the standard hosts (window numbers and tab icons).
    virtual std::vector<std::pair<int, int>> DockOrder() const = 0;

    bool hd_ = false;
    bool group_ = false;
    bool closed_ = false;
    TMRP_Host_B::TState outer_; // what the host before this one had put into MRP_Host_B
};

// The machine name, or empty for a number outside the machines.
QString MRP_HostMachineName(int nrsv);
// The group name, or empty for a number outside the groups.
QString MRP_HostGroupName(int grupa);
