#pragma once
// The andon tab of the operator panel: the call kinds with their configured names and the
// cancel button, or, for models driven by inputs, only the label saying so; below them the
// running call with its blinking icon, its texts and, past 30 minutes, a blinking red frame
// round its duration. Its state comes from MPO_AndonState on every 200 ms tick.

#include "ihbx_form_interface.h"
#include "uMES_Class_Tools.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QTimer;

class TMPO_Host_Andon : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMPO_Host_Andon(QWidget* parent = nullptr);
    ~TMPO_Host_Andon() override;

    int32_t nrsv = 0;
    bool only_inputs = false;
    TBlinkFlag blink;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    std::array<QPushButton*, 6> XiButton{}; // XiButton1..XiButton6, Tags 1..5 and 0
    QTimer* Timer1 = nullptr;
    // The picture drawn on the last tick (tests look at it).
    QImage picture;
    bool frame_drawn = false;

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* e) override;
};
