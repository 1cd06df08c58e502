#pragma once
// The operator panel of one machine ("Panel operatora"): up to five tabs hosted in a window
// framework, chosen from the machine's model and the user's permission, a column of side
// buttons that switch between them, and a bottom bar with the machine, the logged-in user and
// "OK". Opened only by TMPO_Factory.Panel_Operatora, modally.

#include "thbx_wf.h"
#include "uMES_Class_Tools.h"
#include "uMPO_Rules.h"

#include <QtWidgets/QDialog>
#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class TPMetroButton;

class TMPO_Host : public QDialog {
public:
    explicit TMPO_Host(QWidget* parent = nullptr);
    ~TMPO_Host() override;

    int32_t nrsv = 0;
    QTabWidget* AdvPageControl1 = nullptr;
    std::unique_ptr<THBX_WF> WF;
    TBlinkFlag blink;
    std::array<QLabel*, 6> mimg{};
    std::array<TPMetroButton*, 6> mbtn{};
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel_opinfo = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* XiButton1 = nullptr;
    QTimer* Timer1 = nullptr;
    TMPO_Tabs tabs;

    void BuildForm();
    void Image_0Click(int tag);
    void Timer1Timer();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void BindPaint(TPMetroButton* b);
    void RedrawAll();
    bool closed_ = false;
};
