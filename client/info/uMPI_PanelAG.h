#pragma once
// The information panel of an aggregate: its state picture with the status-class shares,
// motor hours and energy of the selected range, its events, and its on/off events of the last
// 60 days. It does not switch the station link to its machine.

#include "tmescanvas.h"
#include "uHBXC_dataobject.h"
#include "uMES_Class_Tools.h"
#include "uMPO_Rules.h"

#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class THBXC_DataViewSimple;
class TMES_EV;
class TMTrendDraw;
class TMXIMenu;

class TMPI_PanelAG : public QDialog {
public:
    explicit TMPI_PanelAG(QWidget* parent = nullptr);
    ~TMPI_PanelAG() override;

    std::unique_ptr<TMTrendDraw> TREND;
    uint32_t local_reload_flag = uint32_t(-1);
    uint32_t local_reload_flag2 = 0;
    bool first = false;
    int32_t mx = 0;
    bool use_kwh = false;
    std::unique_ptr<TMES_EV> mes_ev;
    TBlinkFlag blink;
    TMXIMenu* XIMenu = nullptr;
    uint8_t cnr = 0;
    THBXC_DataObject TDO;
    std::unique_ptr<THBXC_DataViewSimple> DV;
    int32_t nrsv = 0;

    QImage bmp_state, bmp_trend;
    QTabWidget* AdvPageControl1 = nullptr;
    QLabel* Label_sv = nullptr;
    QLabel* Label_nameA = nullptr;
    QLabel* Label_name = nullptr;
    QLabel* Image_d_state = nullptr;
    QLabel* Image_trend = nullptr;
    QWidget* Panel_ev = nullptr;
    QWidget* Panel_dv = nullptr;
    std::array<QPushButton*, 6> rangeButtons{};
    QPushButton* XiButton7 = nullptr;  // comment
    QPushButton* XiButton8 = nullptr;  // on/off list again
    QPushButton* XiButton11 = nullptr; // close
    QPushButton* XiButton12 = nullptr; // events again
    QPushButton* XiButton14 = nullptr; // machine card
    QPushButton* XiButton15 = nullptr; // monthly trend
    QPushButton* XiButton_cmms = nullptr;
    QTimer* Timer1 = nullptr;

    void Timer1Timer();
    void DrawState(QImage& img) const;
    void ReloadOnOff();
    // The comment on the aggregate: only after the timed login, with the logged-in user.
    void Comment();

    // The on/off list's query of the machine's last 60 days.
    static QString OnOffSql();
    // The name of an assistant's switching event: cfg_as[sva].onoff[cmd]; empty outside
    // assistants 1..512 and commands 0..1.
    static QString OnOffName(int sva, int cmd);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
};
