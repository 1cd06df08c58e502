#pragma once
// The weekly meeting board's engine: for one machine group and one calendar week it reads the
// production bars of all members once (the week's bars, and the bars its hours name that began
// outside it), adds them up by machine and shift window and by machine and hour in the order
// one machine's statement reads them, then computes machine by machine, day by day and shift
// by shift the figures with its own report engine's code and the hourly picture, adds the
// group totals, reports its progress and can be stopped between machines. It then draws the day
// grid's cells, a cell's pop-up and the week chart, and fills the operators and orders grids and
// the week's event table. Every figure lives in fixed arrays of one heap object; nothing is
// allocated per machine or hour. Main thread only.

#include "uMES_CFG_Rec.h"
#include "uMRP_B.h"
#include "uMRP_HD.h"

#include "platform/tdatetime.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QImage;
class QPainter;
class QPushButton;
class QRect;
class QTableWidget;

// The figures of one machine, board day and segment (0 the day, 1..3 the shifts).
struct TMRP_Board_seg_rec {
    int32_t nrsv = 0;
    int64_t cykle = 0;
    double produkt = 0;
    float braki = 0;
    float brakiP = 0;
    float kwh = 0;
    float kg = 0;
    std::array<int32_t, 13> times{};
    std::array<int32_t, 13> counts{};
    int64_t suma = 0; // times 0..10
    float cop = 0;
    float oeed = 0;
    float oeew = 0;
    float oeej = 0;
    float oee = 0;
    float teep = 0;
    float mttr = 0;
    float mtbf = 0;
};

// The picture of one machine-hour; rc 0: no production bars.
struct TMRP_Board_hour_rec {
    int32_t rc = 0;
    TColor color = 0xFFFFFF;
    int32_t level = 0;
    std::array<int32_t, 11> s{}; // s0..s10
    int32_t cykl = 0;
    int32_t pr = 0;
    int32_t brak = 0;
};
static_assert(sizeof(TMRP_Board_hour_rec) == 4 * 17, "hour record: 17 packed 32-bit fields");

struct TMRP_Board_ev_rec {
    int32_t nrsv = 0;
    int32_t zr = 0; // shift
    int32_t d = 0;  // day of month
    int32_t h = 0;  // hour
    QString hr;     // "hh:mm"
    QString ev;
    QString cmt;
};

// How an hour is shown: its colour and bar height.
struct TMRP_HourClass {
    TColor color = 0;
    int32_t level = 0;
};
// The first rule of the hour table that holds for these seconds per class and bar count.
TMRP_HourClass MRP_HourClass(int rc, const std::array<int32_t, 11>& s);

// The flags of an event-list refill.
struct TMRP_EVFlags {
    bool reload = false; // LEV is refilled (the weekly refresh), else only the list re-filtered
    bool all = false;    // every event, not only those marked p = 1
};

// The rows the week's event list read: its row count and one value of a row.
struct TMRP_EVRows {
    std::function<int()> count;
    std::function<QVariant(int row, const QString& field)> value;
};

class TMRP_Board_HD {
public:
    // Members 1..N in list order, as many as a group holds; 0 the group total. A board that
    // left members out would total and list only part of its group.
    static constexpr int kSlots = kMaxGroupMembers;
    static constexpr int kDays = 7; // board days 1..7
    static constexpr int kMonthDays = 31;
    static constexpr int kHours = 24;
    // LEV[0..10000] are held from the start; a week with more events holds them all.
    static constexpr int kEvents = 10000;

    struct TData {
        std::array<std::array<std::array<TMRP_Board_seg_rec, 5>, kDays + 1>, kSlots + 1> DAT{};
        std::array<std::array<std::array<TMRP_Board_hour_rec, kHours + 1>, kMonthDays + 1>,
                   kSlots + 1>
            TD{};
        std::vector<TMRP_Board_ev_rec> LEV = std::vector<TMRP_Board_ev_rec>(size_t(kEvents) + 1);
    };

    // create: a simple engine for the machine-shift figures, a full one for the week's lists.
    TMRP_Board_HD();
    ~TMRP_Board_HD();
    TMRP_Board_HD(const TMRP_Board_HD&) = delete;
    TMRP_Board_HD& operator=(const TMRP_Board_HD&) = delete;

    int32_t grupa_nr = 0;
    int32_t maszyn_w_grupie = 0;
    std::unique_ptr<TData> data;
    std::vector<int> members; // the group's machines, member 1 first
    uint16_t rok = 0;
    uint16_t mc = 0;
    uint16_t firstday = 0;
    std::array<int32_t, kDays + 1> kolejnedni{};
    std::array<int32_t, kDays + 1> kolejnemc{};
    std::array<TDateTime, kDays + 1> kolejnedaty{};
    std::array<bool, kDays + 1> dni_use{};
    TDateTime week_first_time = 0;
    TDateTime week_last_time = 0;
    int32_t max_day = 0;
    QString week_range_html;
    QString gkey;
    std::array<QPointer<QPushButton>, 8> xia{};
    QString step_text;
    std::function<void()> DatReady;
    std::function<void()> DatStep;
    std::function<void(QPushButton* sender)> onBtn;
    int32_t nr_btn = 1;
    TMRP_HD hd;
    TMRP_HD hd2;
    TMRP_Board hdb;
    bool data_break = false;
    bool data_progress = false;

    TMRP_Board_seg_rec& DAT(int slot, int day, int seg) {
        return data->DAT[size_t(slot)][size_t(day)][size_t(seg)];
    }
    const TMRP_Board_seg_rec& DAT(int slot, int day, int seg) const {
        return data->DAT[size_t(slot)][size_t(day)][size_t(seg)];
    }
    TMRP_Board_hour_rec& TD(int slot, int d, int h) {
        return data->TD[size_t(slot)][size_t(d)][size_t(h)];
    }
    const TMRP_Board_hour_rec& TD(int slot, int d, int h) const {
        return data->TD[size_t(slot)][size_t(d)][size_t(h)];
    }

    // The machine of member i (1..maszyn_w_grupie) of the group as set_group listed it, gaps in
    // the member slots skipped; 0 for any other i.
    int Member(int i) const;

    void set_group(int nr);
    QString SetWeekByDate(TDateTime dt);
    // Tags 0..7 on xia's buttons, their clicks to the button handler.
    void BindButton();
    // The button handler: day schemes, nr_btn, then onBtn.
    void ButtonClick(QPushButton* b);
    // False when a stop ended it (the caller then loads nothing more).
    bool GetData();
    void GetDataHour(int slot, int nrsv);

    void GetData_operators(QTableWidget* sg);
    // The week's range of hd2's request (GetData_operators sets it), for the event query.
    TDateTime EVStart() const { return hd2.RQ.time_start; }
    TDateTime EVStop() const { return hd2.RQ.time_stop; }
    // After the event list read the group's week: with reload, LEV is refilled from its rows.
    void GetDataEV(const TMRP_EVRows& rows, TMRP_EVFlags flags);
    void GetTask(QTableWidget* sg);

    void SetDayGrid(QTableWidget* sg) const;
    void DrawDayListSEGMENT(QPainter& canvas, const QRect& rect, int arow, int segment) const;
    // The pop-up's picture, and the pop-up shown modally.
    QImage DayListPopUpImage(int nrsv, int arow, int acol) const;
    void DrawDayListPopUp(int nrsv, int arow, int acol) const;
    void DrawWeekChart(QImage& canvas, int nrg) const;

    // Where hour k of shift s of board day p lies: (day of month, hour), as the gathering
    // stores it and the drawing reads it; false when it lies outside the hour table.
    bool HourCell(int p, int s, int k, int& day, int& hour) const;
    // Whether event e belongs to shift s of board day p.
    bool EventInShift(const TMRP_Board_ev_rec& e, int nrsv, int p, int s) const;
    // The hours of one shift of the calendar.
    static int ShiftHours();

private:
    // The sums of one machine-hour as the hourly picture reads them.
    struct THourSums {
        int64_t rc = 0;
        int64_t cykl = 0;
        std::array<int64_t, 11> s{};
        double pr = 0;
        double brak = 0;
    };
    // The week's rows of every member, read once before the machines are walked and added up
    // by machine and shift window (the summary's sums) and by machine and calendar hour (the
    // hourly picture's), in lists sized once a gathering; a sum nothing was added to is that
    // of no bars.
    static constexpr int kWindows = kDays * 3;  // (board day - 1) * 3 + shift - 1
    static constexpr int kCellDays = kDays + 1; // board days 1..7 and the day after
    struct TWeekRows {
        std::vector<std::pair<int, int>> machines; // (machine, position), by machine
        QDate first;                               // the calendar day of cell day 0
        std::vector<THDCounters> shifts;           // [position][window]
        std::vector<THourSums> hours;              // [position][cell day][hour]
    };
    // The sums of machine nrsv in window w, or of its calendar hour; null when it is no member
    // or the hour lies outside the week's cells.
    THDCounters* ShiftSums(int nrsv, int w);
    THourSums* HourSums(int nrsv, const QDate& date, int hour);
    // The former statement of one machine-hour, for an hour whose bars were not all read with
    // the week's (a bar begun outside the week).
    THourSums HourStatement(int nrsv, const QDate& date, int hour);
    // The calendar date and hour of hour k of shift s of board day p.
    QDate CellDate(int p, int s, int k, int& hour) const;
    // Reads the week's rows for the members: the week's bars, then the bars the cells' hours
    // name that began outside the week (their hours read whole by their own statement).
    void ReadWeek(int shifts);
    void MachineDay(int slot, int m, int d);
    void HourPicture(int slot, int m, int p, int s);
    void FillHour(TMRP_Board_hour_rec& r, int rc, const std::array<int32_t, 11>& s, int cykl,
                  double pr, double brak);
    void Total();
    static void AddSeg(TMRP_Board_seg_rec& to, const TMRP_Board_seg_rec& from, bool kpis);
    float KpiDiv(int slot) const;
    // Runs one statement on the engine's own query of the main database; an error is thrown.
    TpFIBQuery& Run(const TFIBStatement& st);

    // One attachment for every hour query of the engine, remade when the main database changes.
    std::unique_ptr<TpFIBTransaction> tr_;
    std::unique_ptr<TpFIBQuery> q_;
    TpFIBDatabase* qdb_ = nullptr;
    TWeekRows week_;
};
