#pragma once
// The standard client's market page: a title, a zoom bar 0..3, a grid and a 200 ms timer that
// runs only while the tab is in front. What it shows of the group's line-side markets is still
// open, so its timer draws nothing and the grid stays empty.

#include "ihbx_form_interface.h"
#include "uMES_Class_Tools.h"

#include <QtWidgets/QWidget>

class QLabel;
class QSlider;
class QTableWidget;
class QTimer;

class TMES_MS_D_Market : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMES_MS_D_Market(QWidget* parent = nullptr);

    int32_t zoom = 0;
    TBlinkFlag blink;

    QLabel* Label1 = nullptr;
    QSlider* AdvTrackBar1 = nullptr;
    QTableWidget* sg1 = nullptr;
    QTimer* Timer1 = nullptr;

    void FormBuild() override {}
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }

    void Timer1Timer() {}
    void FormClose();

protected:
    void closeEvent(QCloseEvent* e) override;
};
