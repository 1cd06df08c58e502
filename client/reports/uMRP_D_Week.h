#pragma once
// The week view of one machine ("WK"): the user picks the week with its own buttons (the
// host's range and "refresh" change nothing) and sees it on three tabs, the OEE grid, the OEE
// histogram with its four switches and the status grid, all drawn by the week engine over the
// view's stored axis and legend pictures. "print" prints the picture of the shown tab.

#include "uMRP_D_Base.h"
#include "uMRP_D_Week_PP.h"

#include <QtGui/QImage>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

class TMRP_D_Week : public TMRP_D_Base {
public:
    TMRP_D_Week();
    ~TMRP_D_Week() override;

    TRPPP_Week wpp;

    QPushButton* XiButton1 = nullptr; // the current week
    QPushButton* XiButton2 = nullptr; // the week picker
    QLabel* Label1 = nullptr;
    QTabWidget* AdvPageControl1 = nullptr;
    QImage Image_woee; // tab 0
    QImage Image_oee;  // tab 1
    QImage Image_st;   // tab 2
    QLabel* L_woee = nullptr;
    QLabel* L_oee = nullptr;
    QLabel* L_st = nullptr;
    std::array<QCheckBox*, 5> CheckBox{}; // 1..4: availability, performance, quality, OEE

    // The printed report goes here; the default is the modal preview window.
    std::function<void(const vrep::TPreparedReport&)> PreviewWindow;

    void FormBuild() override;
    // Tag 1 asks the week picker (on today; 0 back to today), any other takes today.
    void XiButton1Click(int tag);
    // Any of the four switches: the histogram again, without a query.
    void CheckBox1Click();
    void Print();

    // The stored pictures: the grid axis (703 x 831), the histogram axis (961 x 300) and the
    // legend (79 x 69).
    static QImage AxisPicture();
    static QImage HistogramAxisPicture();
    static QImage LegendPicture();

private:
    void DrawAll();
    void DrawHistogram();
    void ShowImages();
    QImage axis_ = AxisPicture();
    QImage wrAxis_ = HistogramAxisPicture();
};
