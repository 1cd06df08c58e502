#pragma once
// The small grid and picture object the boards share: fills string grids (row 0 the header)
// from the slots of a report engine and draws the boards' panels (status, OEE, extended status,
// scrap classes, energy, cycle times) from the figures the engine has just computed.

#include <QtCore/QString>
#include <cstdint>

class QImage;
class QTableWidget;
class TMRP_HD;
class TSVCountersClass;

class TMRP_Board {
public:
    TMRP_HD* hd = nullptr; // whose results are drawn; set by the owner
    int32_t nrsv = 0;      // whose model settings colour the pictures
    bool use_kwh = false;

    // Orders of a machine (slot 7 of the engine).
    void tasks(QTableWidget* sg, const TMRP_HD& src, int slot) const;
    // Results per operator (slot 4), and per operator and machine (slot 6).
    void operators(QTableWidget* sg, const TMRP_HD& src, int slot) const;
    void operator_sv(QTableWidget* sg, const TMRP_HD& src, int slot) const;

    // The name and value table: a caption row, rows, separators, then the sizes.
    void rgrid_set(QTableWidget* sg, const QString& caption) const;
    void rgrid_add(QTableWidget* sg, const QString& aname, bool ar, const QString& avalue) const;
    void rgrid_add_sep(QTableWidget* sg) const;
    void rgrid_end(QTableWidget* sg) const;

    void draw_status(QImage& img) const;
    void draw_OEE(QImage& img) const;
    void draw_sr(QImage& img, int pareto_sort) const;
    void draw_kwh(QImage& img) const;
    // The final y of the scrap-class rows; 0 when no class has a name.
    int draw_kb(QImage& img) const;
    void draw_act(QImage& img, bool asTask) const;

    // The deviation of the effective-work average cycle from the order's set cycle, in percent;
    // 0 when either is not above 0.
    static float OccDeviation(float acc_ep, float occ_start);
    // The motor-hour counter of the counters' range as the status panel shows it ("12.50h").
    static QString MotorHours(const TSVCountersClass& cc);

private:
    // Clears the grid and sizes it for filling (1000 rows, columns as given).
    static void Begin(QTableWidget* sg, int cols);
    // Grows the grid while it fills.
    static void Ensure(QTableWidget* sg, int row);
    static void Cell(QTableWidget* sg, int col, int row, const QString& text, bool right);
    // Results per operator; the first column's header and field as given.
    static void OperatorRows(QTableWidget* sg, const TMRP_HD& src, int slot, const char* head,
                             const char* field);
};
