#pragma once
// Dashboard tab 6: the 72-hour trends of the current group's machines one block under the
// other in a scrolling picture. It redraws when the trend loader has loaded a new trend (its
// one-second timer) or a strip switch changes; follows the mouse with a cursor line, a
// floating label and an information text; lets the user choose a time range; offers a
// magnifier; and copies the picture to the clipboard. The picture is as high as its blocks.

#include "ihbx_form_interface.h"
#include "uMES_TREND_Draw.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class THBX_HTMLabel;
class TTRENDClient;

class TMES_MS_D_Trend : public QWidget, public IHBX_Form_Interface {
public:
    explicit TMES_MS_D_Trend(QWidget* parent = nullptr);
    ~TMES_MS_D_Trend() override;

    struct TNvTab {
        int32_t nr = 0;
        int32_t ystart = 0;
        int32_t ystop = 0;
    };

    // The loader whose trend is drawn (the program's one unless a test sets another).
    TTRENDClient* client = nullptr;

    QImage picture; // what Image_trend shows; TREND draws into it
    std::unique_ptr<TMTrendDraw> TREND;
    std::array<TNvTab, 201> nvtab{};
    int32_t nvcount = 0; // entries 1..nvcount used
    int32_t local_reload_flag = -1;
    bool local_reload_lock = false;
    int32_t grupa = 0;
    int32_t xx = 0;
    int32_t yy = 0;
    int32_t nnrsv = 0;
    bool online = false;
    bool tabactive = false;

    QLabel* Image1 = nullptr; // the range bar
    QImage rangeBar;
    QFrame* Panel1 = nullptr; // the magnifier
    QLabel* ImageL = nullptr;
    QImage lupaImage;
    QScrollArea* AdvScrollBox1 = nullptr;
    QWidget* Image_trend = nullptr;
    QFrame* Panel_lb = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Panel2 = nullptr;
    THBX_HTMLabel* HTMLabel1 = nullptr;
    QProgressBar* AdvProgressBar1 = nullptr;
    std::array<QCheckBox*, 8> CheckBox{}; // 1..7
    QPushButton* XiButton1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    void FormBuild() override;
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t n2) override;
    QString FormCFG() override { return QString(); }

    void Draw_Trend();
    void Timer1Timer();
    void Timer2Timer();
    void Image_trendMouseMove(int x, int y);
    void Image_trendMouseDown(int x, int y);
    void Image_trendMouseUp(int x, int y);
    void Image_trendDblClick();
    void CheckBox6Click();
    // The mouse wheel over the scroll box: four line steps per wheel step (120 units of
    // angleDelta), down for a negative delta; parts of a step add up to the next one.
    void AdvScrollBox1MouseWheel(int angleDelta);
    // Puts the picture on the clipboard and answers it.
    QImage XiButton1Click();
    void FormClose();

    int MachineAtY(int y) const;
    void HoverUpdate(int x, int y);
    QString InfoText(int m) const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    int wheel_rest_ = 0; // wheel units not yet scrolled
    // The mouse works on the picture once a trend is drawn and the loader has loaded one.
    bool MouseLive() const;
    // The floating label as its switch says, once it has a text to show.
    void ShowFloatingLabel();
    void ShowRangeBar(bool hintOnly, int mouseX);
    void ShowPicture();
};
