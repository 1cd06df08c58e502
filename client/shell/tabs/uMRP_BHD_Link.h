#pragma once
// What the meeting board asks of the week-board engine: the week set-up, the gathering with its
// progress and stop, and the drawing and lists of what was gathered. The engine reports through
// three callbacks (data ready, data step, day button), so a scripted engine can stand in for it.
// The week arithmetic the board itself needs is a set of pure functions.

#include "platform/tdatetime.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QImage;
class QPainter;
class QPushButton;
class QRect;
class QTableWidget;
class TMES_EV;

// The Monday-to-Sunday week that holds a day.
struct TMRP_Week {
    TDateTime monday = 0; // 00:00 of the week's Monday
    int iso_week = 0;     // ISO 8601 week number
    int rok = 0;          // year, month and day of month of the Monday
    int mc = 0;
    int firstday = 0;
};

TMRP_Week MRP_WeekOf(TDateTime dt);
// The ISO 8601 week number of a day.
int MRP_IsoWeek(TDateTime dt);

// The flags of an event-list refill.
struct TMRP_BHD_EVFlags {
    bool reload = false; // the week's event table is refilled (the weekly refresh)
    bool all = false;    // every event, not only those marked p = 1
};

class IMRP_Board_HD {
public:
    virtual ~IMRP_Board_HD() = default;

    int32_t grupa_nr = 0;
    int32_t maszyn_w_grupie = 0;
    TDateTime week_first_time = 0;
    TDateTime week_last_time = 0;
    QString week_range_html;
    QString step_text; // progress, or "C" after a stop
    bool data_break = false;
    bool data_progress = false;
    // The week button (0) and the day buttons (1..7), filled by the owner before BindButton.
    std::array<QPointer<QPushButton>, 8> xia{};
    std::function<void()> DatReady;
    std::function<void()> DatStep;
    std::function<void(QPushButton* sender)> onBtn;

    // Tags 0..7 on the buttons of xia; their clicks reach ButtonClick.
    void BindButton();
    // A click of one of xia's buttons; fires onBtn.
    virtual void ButtonClick(QPushButton* b);

    virtual void set_group(int nr) = 0;
    // Sets the week that holds dt (day buttons, range, first and last time); its description.
    virtual QString SetWeekByDate(TDateTime dt) = 0;
    virtual void SetDayGrid(QTableWidget* grid) = 0;
    // Gathers the week: DatStep during the work and DatReady at its end, or DatStep with
    // step_text "C" after a stop (data_break). False after a stop: the caller loads nothing
    // more.
    virtual bool GetData() = 0;
    virtual void GetData_operators(QTableWidget* grid) = 0;
    virtual void GetDataEV(TMES_EV& ev, int gmode, TMRP_BHD_EVFlags flags) = 0;
    virtual void GetTask(QTableWidget* grid) = 0;
    // The week chart of the group (index 0) or of member index.
    virtual void DrawWeekChart(QImage& canvas, int index) = 0;
    virtual void DrawDayListSEGMENT(QPainter& canvas, const QRect& rect, int row, int segment) = 0;
    virtual void DrawDayListPopUp(int m, int row, int col) = 0;
};

// The engine the board makes; the program installs the full engine, the default one sets up
// the week and gathers nothing.
using TMRP_Board_HD_Maker = std::function<std::unique_ptr<IMRP_Board_HD>()>;
void MRP_SetBoardEngine(TMRP_Board_HD_Maker maker);
std::unique_ptr<IMRP_Board_HD> MRP_MakeBoardEngine();

// The engine without data: the week, its buttons and range, an empty gathering.
class TMRP_Board_HD_Week : public IMRP_Board_HD {
public:
    void set_group(int nr) override;
    QString SetWeekByDate(TDateTime dt) override;
    void SetDayGrid(QTableWidget* grid) override;
    bool GetData() override;
    void GetData_operators(QTableWidget*) override {}
    void GetDataEV(TMES_EV&, int, TMRP_BHD_EVFlags) override {}
    void GetTask(QTableWidget*) override {}
    void DrawWeekChart(QImage& canvas, int index) override;
    void DrawDayListSEGMENT(QPainter&, const QRect&, int, int) override {}
    void DrawDayListPopUp(int, int, int) override {}

    std::array<TDateTime, 8> kolejnedaty{}; // 1..7
};
