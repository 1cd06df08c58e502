#pragma once
// The product analysis: the finished orders of one product lying wholly inside a period
// (at most 200, newest first), each computed by a report data engine of its own, laid out in
// a 50-column string grid with the SUM / AVG / MAX / MIN rows under the caption, sortable
// and with durations in one of four time formats. Re-sorting or a new time format refills
// the grid from the stored entries without a query. Also the HTML descriptions of the
// product and of one order (values escaped; only the "TR" and "PTR" links are anchors).

#include "uMRP_HD.h"

#include <QtCore/QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class THBX_StringGrid;

// The figures of one analysed order, read from its engine after the computation.
struct TRPA_Figures {
    std::array<int64_t, 11> st{}; // status-class times, seconds
    int64_t total = 0;            // all status times, seconds
    double produkt = 0;
    double braki = 0;
    double brakip = 0;
    double act1 = 0, act2 = 0, ap1 = 0, ap2 = 0;
    double oee = 0, teep = 0, oeed = 0, oeew = 0, oeej = 0, cv = 0;
    double ep_procent = 0;
};

struct TRPA_Entry {
    int32_t id = 0;
    QString name_list; // as the list query read it
    QString name_task; // as the order engine read it
    int32_t nrsv = 0;
    QString sv_name;
    TDateTime start = 0;
    TDateTime stop = 0;
    TRPA_Figures f;
};

class TRPA_pp_class {
public:
    static constexpr int kMaxTasks = 200;
    static constexpr int kCols = 50;
    static constexpr int kFixedRows = 5;

    TRPA_pp_class();
    ~TRPA_pp_class();

    uint32_t id_product = 0;
    int time_mode = 0;
    std::array<TRPA_Entry, kMaxTasks> task{};
    std::array<std::unique_ptr<TMRP_HD>, kMaxTasks + 1> THD; // kept for later runs
    int32_t idx = -1;
    int32_t task_max = 0;
    // Asked before each order once the pending events have run: true ends the listing there
    // (the window is closing); the orders computed so far stay.
    std::function<bool()> stopped;

    // Lists and computes the orders of the period in hd's request (slot 7 runs the list);
    // progress, when given, shows the listing's state (HTML: the limit text holds "<br>").
    // Between orders the pending events run, so the window stays responsive.
    void GetTaskList(TMRP_HD& hd, const std::function<void(const QString&)>& progress = {});
    // Fills the grid from the stored entries.
    void THDtoSG(THBX_StringGrid& sg, int sortmode, int timemode);
    QString ProductDataToStr(const TMRP_HD& hd) const;
    QString TaskDataToStr(int index) const;

    // A duration as text by time mode (0 days and hh:mm:ss, 1 hours, 2 minutes, 3 seconds);
    // 0 gives an empty text.
    static QString TimeText(int64_t sec, int timemode);
    // Copies an engine's computed figures.
    static TRPA_Figures FiguresOf(const TMRP_HD& hd);

private:
    static void ProductDataToStr_AddLine(QString& s, const QString& caption, const QString& value);
    static void TaskDataToStr_AddLine(QString& s, const QString& caption, const QString& value);
};

// A running sum, maximum and minimum; the minimum ignores a leading 0 (a 0 holds it only
// until a non-zero value follows).
template <typename T>
struct TRPA_Acc {
    T sum = 0, max = 0, min = 0;
    int n = 0;
    void Add(T v) {
        sum += v;
        if (v > max)
            max = v;
        if (v < min || min == 0)
            min = v;
        ++n;
    }
};
