#pragma once
// The meeting board's engine as the program installs it: the week-board engine of the report
// framework behind the board window's engine interface, with the group's event list read
// through the window's event list.

#include "uMRP_BHD.h"
#include "uMRP_BHD_Link.h"

#include <memory>

class TMRP_Board_HD_Engine : public IMRP_Board_HD {
public:
    TMRP_Board_HD_Engine();

    TMRP_Board_HD engine;

    void ButtonClick(QPushButton* b) override;
    void set_group(int nr) override;
    QString SetWeekByDate(TDateTime dt) override;
    void SetDayGrid(QTableWidget* grid) override;
    bool GetData() override;
    void GetData_operators(QTableWidget* grid) override;
    void GetDataEV(TMES_EV& ev, int gmode, TMRP_BHD_EVFlags flags) override;
    void GetTask(QTableWidget* grid) override;
    void DrawWeekChart(QImage& canvas, int index) override;
    void DrawDayListSEGMENT(QPainter& canvas, const QRect& rect, int row, int segment) override;
    void DrawDayListPopUp(int m, int row, int col) override;

private:
    // The window's view of the engine's state, after every call that changes it.
    void Publish();
};

// Installs the engine above as the one the meeting board makes.
void MRP_InstallBoardEngine();
