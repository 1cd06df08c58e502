#pragma once
// The events view of a report host ("EV"): the events of one machine or group in the host's
// free range, narrowed by event-mode group, order, user and operator, with the selected
// event's comment and icon, the comment button and (machines) the on/off events report. The
// list is the client's event list TMES_EV; it sits here, over the dashboard tabs that hold it.

#include "uMRP_D_Base.h"

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMES_EV;
class TMXIMenu;
class TMultiFiltr;

class TMRP_D_EV : public TMRP_D_Base {
public:
    // The station stores a confirmed comment shortly after the dialog sent it.
    static constexpr int kCommentWaitMs = 900;

    TMRP_D_EV();
    ~TMRP_D_EV() override;

    int32_t id_t = 0; // order filter; 0 none
    int32_t id_u = 0; // user filter
    int32_t id_o = 0; // operator filter
    int32_t ev_group = 0;
    bool init_ok = false;
    std::unique_ptr<TMES_EV> EV;
    TMXIMenu* XIEVMenu = nullptr;

    QPushButton* XiButton1 = nullptr;
    std::array<QPushButton*, 7> XiButton_ev{}; // "ALL", 1..6
    QCheckBox* CheckBox1 = nullptr;            // "EV": every event, else notifications only
    TMultiFiltr* MultiFiltr1 = nullptr;        // order
    TMultiFiltr* MultiFiltr2 = nullptr;        // user
    TMultiFiltr* MultiFiltr3 = nullptr;        // operator
    QPushButton* XiButton_onoff = nullptr;
    QPushButton* XiButton13 = nullptr; // comment
    QWidget* Panel_ev = nullptr;
    QLabel* Image_ev = nullptr;
    QPlainTextEdit* AdvMemo1 = nullptr;

    // Runs the reload after a confirmed comment once the wait is over; the default is a
    // single-shot timer of kCommentWaitMs (tests run it at once).
    std::function<void(std::function<void()> reload)> afterComment;
    // The user and operator pickers; the default is the framework's user picker.
    std::function<int32_t(TMultiFiltr* chip)> pickUser;

    void FormBuild() override;
    // The list query with the current filters.
    void evrefresh();
    void EventGroupClick(int nr);
    void MultiFiltr1B1Click();
    void MultiFiltr1B2Click();
    void MultiFiltr2B1Click();
    void MultiFiltr2B2Click();
    void MultiFiltr3B1Click();
    void MultiFiltr3B2Click();
    void XiButton_onoffClick();
    void XiButton13Click();

private:
    void Subject();
    void MachineColumn();
};

// Registers the events view with the hosts' view table (TMRP_Views); MRP_InstallBoardWindows
// calls it. Tests that install it take it out again.
void MRP_InstallEventViews();
void MRP_UninstallEventViews();
