#pragma once
// The machine tab of the operator panel: who operates, repairs and sets up the machine, with
// their take and leave buttons, and the buttons for comments, the information card, defects,
// scrap, manual product, their corrections and the disposal of a consumable tool. Its state
// comes from MPO_MaszynaState on every 200 ms tick.

#include "ihbx_form_interface.h"

#include <QtWidgets/QWidget>
#include <cstdint>

class QPushButton;
class QTimer;
class THBX_HTMLabel;

class TMPO_HOST_Maszyna : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMPO_HOST_Maszyna(QWidget* parent = nullptr);
    ~TMPO_HOST_Maszyna() override;

    int32_t nrsv = 0;
    int m = 0;
    QPushButton* XiButton2 = nullptr; // comment
    QPushButton* XiButton3 = nullptr; // fast comment
    QPushButton* XiButton5 = nullptr; // information card editor
    QWidget* Panel_operator = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QPushButton* XiButton_op_on = nullptr;
    QPushButton* XiButton_op_off = nullptr;
    QPushButton* XiButton1 = nullptr; // "Inny"
    QWidget* Panel_ur = nullptr;
    THBX_HTMLabel* HTMLabel2 = nullptr;
    QPushButton* XiButton_ur_on = nullptr;
    QPushButton* XiButton_ur_off = nullptr;
    QWidget* Panel_setup = nullptr;
    THBX_HTMLabel* HTMLabel3 = nullptr;
    QPushButton* XiButton_s_on = nullptr;
    QPushButton* XiButton_s_off = nullptr;
    QPushButton* XiButton_braki = nullptr;
    QPushButton* XiButton_odpad = nullptr;
    QPushButton* XiButton_kb = nullptr;
    QPushButton* XiButton_mprodukt = nullptr;
    QPushButton* XiButton_mprodukt_korekta = nullptr;
    QPushButton* XiButton_ex = nullptr;
    QTimer* Timer1 = nullptr;

    void FormBuild() override {}
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }
    void Timer1Timer();

    void PersonClick(int tag);
    void XiButton3Click();
    void XiButton_odpadClick();
    void XiButton_mproduktClick();

protected:
    void closeEvent(QCloseEvent* e) override;
};
