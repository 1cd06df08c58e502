#pragma once
// The point-of-production page: the only page of the standard client in POP mode, a
// full-window live panel of one machine (the settings' pop_sv): name, status band, cycle box,
// running order with its chart and defects, operator, andon, the 72-hour trend redrawn after
// each new load of the trend client and the 24 hourly bars; and the buttons to the operator
// panel, the monthly trend, the product card, the order parameters and the information panel.
// It draws into pictures through the client canvas; the timer handler is public.

#include "ihbx_form_interface.h"
#include "uMES_Class_Tools.h"
#include "uMPI_Panel_PP.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;
class TMESTCP_klient;
class TMTrendDraw;
class TTRENDClient;

class TMES_MS_D_POP : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMES_MS_D_POP(QWidget* parent = nullptr);
    ~TMES_MS_D_POP() override;

    static constexpr int kGrey = 0xC0C0C0; // 12632256
    static constexpr int kRed = 0x0000FF;  // 255

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return {}; }

    // The link whose single-machine slot the page keeps on its machine, and the trend client
    // whose loads it follows.
    TMESTCP_klient* link = nullptr;
    TTRENDClient* client = nullptr;

    int32_t nrsv = 0;
    bool online = false;
    TBlinkFlag blink;
    std::unique_ptr<TMTrendDraw> TREND;
    TMPI_Panel_PP PIPP;
    int32_t local_reload_flag = -1;
    // Pictures drawn by the timer and shown in their labels.
    QImage Image_1;
    QImage Image_trend;
    QImage Image_24;

    QLabel* Label_1 = nullptr;
    QLabel* Label_trend = nullptr;
    QLabel* Label_24 = nullptr;
    QPushButton* XiButton1 = nullptr;   // "Operacje"
    QPushButton* XiButton15 = nullptr;  // monthly trend
    QPushButton* XiButton_ki = nullptr; // product card
    QPushButton* XiButton2 = nullptr;   // "Parametry"
    QPushButton* XiButton3 = nullptr;   // information panel
    QTimer* Timer1 = nullptr;

    void Timer1Timer();
    void XiButton1Click();
    void XiButton15Click();
    void XiButton_kiClick();
    void XiButton2Click();
    void XiButton3Click();
    // The note "Parametry" shows: the caption and the order's parameters.
    QString ParamsNote() const;

private:
    // The link's single-machine slot back on this page's machine.
    void KeepPolling();
    void DrawPanel();
    void DrawTrend();
};
