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

// A tab of the panel whose own content this program does not have yet: it takes "svn" and
// shows the machine's name under its caption.
class TMPO_Host_Place : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMPO_Host_Place(QWidget* parent = nullptr);
    int32_t nrsv = 0;
    QLabel* Label1 = nullptr;
    void FormBuild() override {}
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }
};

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
