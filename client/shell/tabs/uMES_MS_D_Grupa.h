#pragma once
// Dashboard tab 8: the current machine group as a whole. How many machines work, stand or are
// in a technological break, a bar of the machines by status class, the group's 24 hourly
// bars, and for five time ranges the group's status split, average OEE parts (all machines,
// and those without planned stop) and summed figures, with a summary text. Recalculated every
// 400 ms while started and active from the group aggregate; the hourly bars when the trend
// loader has loaded a new trend.

#include "ihbx_form_interface.h"
#include "tmescanvas.h"
#include "tstatusclasstool.h"
#include "uMES_Class_Tools.h"
#include "uMES_ClientData.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;
class THBX_HTMLabel;
class TTRENDClient;

class TMES_MS_D_Grupa : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMES_MS_D_Grupa(QWidget* parent = nullptr);
    ~TMES_MS_D_Grupa() override;

    // One box of the status-class bar.
    struct TClassBox {
        int k = 0;    // status class 0..6
        int x = 0;    // left edge
        int w = 0;    // width
        int font = 0; // size of the count: 9, 18, or 0 for none
        bool operator==(const TClassBox&) const = default;
    };
    // The boxes of the classes with machines, left to right from x + 1.
    static std::vector<TClassBox> ClassBoxes(const std::array<int32_t, 7>& cx, int x, int width);
    // The group's hourly bar table of the members in use that are production machines.
    static void HourBars(const std::vector<int>& members, TGrupaBar24& out);

    TTRENDClient* client = nullptr;

    int32_t nr_grupy = 0;
    std::array<int32_t, 7> cx{};
    TBlinkFlag blink;
    int32_t local_reload_flag = -1;
    bool online = false;
    bool tabactive = false;
    TStatusClassTool status;

    QImage chart;  // Image_c1
    QImage bars24; // Image_24
    QImage ranges; // Image_r
    QImage Image_e1, Image_e1b, Image_e2;

    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label2 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image_c1 = nullptr;
    QLabel* Image_24 = nullptr;
    QLabel* Image_r = nullptr;
    QPushButton* XiButton_pg = nullptr;
    QFrame* Panel_pg = nullptr;
    THBX_HTMLabel* HTMLabel_pg = nullptr;
    QTimer* Timer1 = nullptr;

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }

    void Timer1Timer();
    void DrawSChart();
    // The five range blocks; log, when given, receives every text they write.
    void DrawRange(std::vector<TMesCanvas::TTextLogEntry>* log = nullptr);
    void ScrollBox1Resize();
    void XiButton_pgClick();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _schart(TMesCanvas& c, int x, int height, int width, int y);
    void _drange(TMesCanvas& c, int x, int r, int y);
};
