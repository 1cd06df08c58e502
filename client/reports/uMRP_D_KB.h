#pragma once
// The scrap-class view of a machine or a group ("KB"): the defects of the host's time range
// split by defect code, one row per class with its name, a bar of its share, the share and the
// count. A machine lists its model's class positions; a group every code booked on its
// members, named by the global defect-code table. "print" shows the drawn picture.

#include "treport.h"
#include "uMRP_D_Base.h"
#include "uMRP_HD.h"

#include <QtGui/QImage>
#include <array>
#include <memory>

class QLabel;
class QScrollArea;
class TMesCanvas;
class THBXC_Preview;

class TMRP_D_KB : public TMRP_D_Base {
public:
    static constexpr int kPictureWidth = 833;
    static constexpr int kPictureHeight = 708;
    static constexpr int kGroupEntries = 1001;

    TMRP_D_KB();
    ~TMRP_D_KB() override;

    TMRP_HD hd{false};
    std::array<THDKB_Rec, kGroupEntries> akb{};
    int32_t idx = 0;   // filled entries of akb
    int32_t ksuma = 0; // the group's defect total
    QImage picture;
    QScrollArea* ScrollBox1 = nullptr;
    QLabel* Image1 = nullptr;
    vrep::TReport frxReport1;
    vrep::TPreparedReport printed; // what "print" showed last
    int queries = 0;               // group queries run (none for an empty group)

    void Refresh();
    void Print();

private:
    void RefreshMachine();
    void RefreshGroup();
    void DrawMachine(TMesCanvas& cv) const;
    void DrawGroup(TMesCanvas& cv) const;
    static void DrawClassRow(TMesCanvas& cv, int y, const THDKB_Rec& e);
    void ShowPicture();
    void BuildLayout();
};

// A prepared report shown in a preview window of its own (closed with the view's program).
THBXC_Preview* MRP_ShowPrepared(const vrep::TPreparedReport& r, const QString& title);
