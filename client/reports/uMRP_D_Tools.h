#pragma once
// The tools view of a group ("TOOL"): a grid of the group's machines that work with tools and
// have one mounted now, with the tool, the running order and product and the order's
// multiplicity figures; grid buttons open the tool report and the monthly cavity report. It
// shows the state at the moment the group arrived: only "group" fills it.

#include "uMRP_D_Base.h"

#include <QtGui/QPixmap>

class QTableWidget;

class TMRP_D_Tools : public TMRP_D_Base {
public:
    static constexpr int kColumns = 13;
    static constexpr int kColSV = 1;
    static constexpr int kColTool = 4;
    static constexpr int kColToolButton = 5;
    static constexpr int kColOrder = 7;
    static constexpr int kColCV = 12;

    TMRP_D_Tools();
    ~TMRP_D_Tools() override;

    QTableWidget* sg1 = nullptr;
    QPixmap Image_rx; // the glyph of the grid buttons

    void Fill();
    // The grid's button of column col in row row was pressed.
    void sg1ButtonClick(int col, int row);

private:
    void AddButton(int col, int row);
};
