#pragma once
// Dashboard tab 5: the floor plan of the current group with its machines as live tiles,
// redrawn every 400 ms while started and active; a double click opens the machine's
// information panel. A group without a plan shows a label and never redraws.

#include "ihbx_form_interface.h"
#include "uMES_Class_Tools.h"

#include <QtWidgets/QWidget>
#include <cstdint>

class QLabel;
class QScrollArea;
class QTimer;
class TMES_Plan;

class TMES_MS_D_Plan : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMES_MS_D_Plan(QWidget* parent = nullptr);
    ~TMES_MS_D_Plan() override;

    TMES_Plan* MESPlan = nullptr;
    TBlinkFlag blink;
    bool plan_use = false;
    bool online = false;
    bool tabactive = false;

    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Label1 = nullptr; // "no plan", tag 999999
    QLabel* Image1 = nullptr; // the background, tag 999999
    QTimer* Timer1 = nullptr;

    void FormBuild() override {}
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }

    void LoadPlan();
    void Timer1Timer();
    void PlanDblClick(QLabel* image);
    void FormClose();

protected:
    void closeEvent(QCloseEvent* e) override;
};
