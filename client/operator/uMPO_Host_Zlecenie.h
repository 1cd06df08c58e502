#pragma once
// The order tab of the operator panel: the machine's current order with its description and
// every order button (new, end, suspend, resume, readiness, checkpoint, the four parameter
// changes, tool removal, the order manager and the product card), or, for pseudo-orders, only
// "Kasuj" (counter reset). Its state comes from MPO_ZlecenieState on every 200 ms tick.

#include "ihbx_form_interface.h"

#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;
class THBX_HTMLabel;

class TMPO_Host_Zlecenie : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMPO_Host_Zlecenie(QWidget* parent = nullptr);
    ~TMPO_Host_Zlecenie() override;

    int32_t nrsv = 0;
    QWidget* Panel_b = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QPushButton* XiButton_nz = nullptr;
    QPushButton* XiButton_nze = nullptr;
    QPushButton* XiButton2 = nullptr; // suspend
    QPushButton* XiButton1 = nullptr; // resume
    QPushButton* XiButton_fp = nullptr;
    QPushButton* XiButton_pk = nullptr;
    QPushButton* XiButton3 = nullptr; // order manager
    QPushButton* XiButton_ki = nullptr;
    QWidget* Panel_zp = nullptr;
    QLabel* Panel1 = nullptr;
    std::array<QPushButton*, 4> params{}; // XiButton_p_target, _p_occ, _p_kx, _k_gram
    QWidget* Panel_tool = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* XiButton5 = nullptr; // tool removal
    QPushButton* XiButton4 = nullptr; // "Kasuj"
    QTimer* Timer1 = nullptr;

    void FormBuild() override {}
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* e) override;
};
