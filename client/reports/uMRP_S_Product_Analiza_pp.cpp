/*
 * Lists the finished orders of one product inside a period, computes each on an engine of its own
 * and lays the figures out in a string grid with statistics on top. GetTaskList fills the task
 * entries and the THD engines slot by slot, and idx ends as the index of the last valid entry, -1
 * when there is none. THDtoSG and TaskDataToStr only read that stored state, so GetTaskList has to
 * run before them, while the grid can be refilled as often as needed. Two column tables tie the
 * figures to their grid columns and drive the statistics rows. The grid and the HTML texts share
 * the entry index: the hidden column 1 holds the value that TaskDataToStr expects.
 */
#include "uMRP_S_Product_Analiza_pp.h"

#include "thbx_stringgrid.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_info.h"
#include "uMRP_tool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtGui/QColor>
#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// kRealCols keeps pointers to these patterns, so they have to stay named objects at namespace
// scope.
const QString kFmtNum = QStringLiteral("# ### ##0.##");
const QString kFmtPct = QStringLiteral("#0.00");
const QString kFmtAp = QStringLiteral("# ##0");
// Also used for the ACT, CV and Ep % cells of the order rows, so a change here reaches further
// than the OEE columns.
const QString kFmtOee = QStringLiteral("0.00");

QString Num(const QString& fmt, double v) {
    return myStr.MyFormatFloat(fmt, v);
}

// The time columns and the status classes each one sums.
struct TTimeCol {
    int col;
    // A captureless lambda converts to this plain function pointer, which lets the table below
    // stay a simple constant array.
    int64_t (*get)(const TRPA_Figures&);
};
// THDtoSG walks this table twice: once for the cells of each order row and once for the
// accumulators, where ti[k] belongs to entry k. The column numbers have to agree with the caption
// list in THDtoSG. Paired classes are added before formatting, so 600 s in class 7 and 300 s in
// class 8 show as one duration of 900 s in column 34.
const TTimeCol kTimeCols[] = {
    {13, [](const TRPA_Figures& f) { return f.total; }},
    {32, [](const TRPA_Figures& f) { return f.st[6]; }},
    {34, [](const TRPA_Figures& f) { return f.st[7] + f.st[8]; }},
    {35, [](const TRPA_Figures& f) { return f.st[9] + f.st[10]; }},
    {37, [](const TRPA_Figures& f) { return f.st[0] + f.st[1]; }},
    {38, [](const TRPA_Figures& f) { return f.st[2]; }},
    {39, [](const TRPA_Figures& f) { return f.st[3]; }},
    {40, [](const TRPA_Figures& f) { return f.st[4]; }},
    {41, [](const TRPA_Figures& f) { return f.st[5]; }},
};

// The real columns with statistics: column, format, whether a sum row is written.
struct TRealCol {
    int col;
    const QString* fmt;
    // When false, the SUM cell stays blank while average, maximum and minimum are still written.
    // It suits figures such as the scrap percentage, where adding up orders gives no meaningful
    // number.
    bool sum;
    double (*get)(const TRPA_Figures&);
};
// Serves the statistics rows only; the order rows write the same columns by hand in THDtoSG. A
// column that moves has to move in both places and in the captions. CV (30) and Ep % (33) are not
// listed here, so their statistics cells stay empty.
const TRealCol kRealCols[] = {
    {15, &kFmtNum, true, [](const TRPA_Figures& f) { return f.produkt; }},
    {16, &kFmtNum, true, [](const TRPA_Figures& f) { return f.braki; }},
    {17, &kFmtPct, false, [](const TRPA_Figures& f) { return f.brakip; }},
    {20, &kFmtPct, false, [](const TRPA_Figures& f) { return f.act1; }},
    {21, &kFmtPct, false, [](const TRPA_Figures& f) { return f.act2; }},
    {22, &kFmtAp, false, [](const TRPA_Figures& f) { return f.ap1; }},
    {23, &kFmtAp, false, [](const TRPA_Figures& f) { return f.ap2; }},
    {25, &kFmtOee, false, [](const TRPA_Figures& f) { return f.oee; }},
    {26, &kFmtOee, false, [](const TRPA_Figures& f) { return f.teep; }},
    {27, &kFmtOee, false, [](const TRPA_Figures& f) { return f.oeed; }},
    {28, &kFmtOee, false, [](const TRPA_Figures& f) { return f.oeew; }},
    {29, &kFmtOee, false, [](const TRPA_Figures& f) { return f.oeej; }},
};

} // namespace

TRPA_pp_class::TRPA_pp_class() = default;
TRPA_pp_class::~TRPA_pp_class() = default;

// The input is always in seconds, and only the text depends on the mode. For 5400 s, mode 1
// formats 1.5 hours, mode 2 formats 90 minutes and mode 3 gives the bare number 5400. A mode
// outside 1 to 3 falls to the default branch, so an unknown value still produces a readable
// duration.
QString TRPA_pp_class::TimeText(int64_t sec, int timemode) {
    if (sec == 0)
        return QString();
    switch (timemode) {
    case 1:
        return Num(QStringLiteral("# ##0.00h"), double(sec) / 3600.0);
    case 2:
        return Num(QStringLiteral("# ##0.0 m"), double(sec) / 60.0);
    case 3:
        return QString::number(sec);
    default:
        return myTime.SecTcDGM(sec);
    }
}

// Valid only after the engine has finished GetAllData, because it just copies the results found
// there. The copy lets sorting and refilling work on the entries without touching the engines
// again.
TRPA_Figures TRPA_pp_class::FiguresOf(const TMRP_HD& hd) {
    TRPA_Figures f;
    const TSVCountersClass& cc = hd.cc;
    // Bounded by both arrays, so a shorter source leaves the remaining classes at 0. Classes past
    // index 10 are not copied and therefore stay out of the total as well.
    for (size_t i = 0; i < f.st.size() && i < cc.STData.times.size(); ++i)
        f.st[i] = cc.STData.times[i];
    // Needs the copied classes, and the percentage further down needs this total, so the order of
    // the three steps matters.
    f.total = std::accumulate(f.st.begin(), f.st.end(), int64_t(0));
    f.produkt = cc.PB.produkt;
    f.braki = cc.PB.braki;
    f.brakip = cc.PB.brakiP;
    f.act1 = cc.Cykl.acc_ep;
    f.act2 = cc.Cykl.acc_npp;
    f.ap1 = cc.Cykl.ap_ep;
    f.ap2 = cc.Cykl.ap_npp;
    f.oee = hd.oee.OEE.AsSingle;
    f.teep = hd.oee.OEE.TotalAsSingle;
    f.oeed = hd.oee.D.Procent;
    f.oeew = hd.oee.W.Procent;
    f.oeej = hd.oee.J.Procent;
    f.cv = hd.oee.CAV.cav;
    // Share of class 6 in the total: 5400 s out of 7200 s gives 75. An order without any status
    // time has total 0 and gets 0 instead of a division by zero.
    f.ep_procent = f.total > 0 ? 100.0 * double(f.st[6]) / double(f.total) : 0.0;
    return f;
}

// Each accepted row takes the next slot, and its engine is prepared in a fixed order: request,
// order parameters, machine number, then the full computation. The slots are overwritten from 0 on
// each run, and entries above the new idx keep old data, so readers have to respect idx.
void TRPA_pp_class::GetTaskList(TMRP_HD& hd, const std::function<void(const QString&)>& progress) {
    auto show = [&](const QString& text) {
        if (progress)
            progress(text);
    };
    show(QStringLiteral("scan"));
    task_max = 0;
    // Every reader takes idx + 1 as the number of entries, so -1 stands for an empty listing,
    // which is also what remains when the query returns no rows.
    idx = -1;
    TpFIBDataSet& ds = hd.Begin(TMRP_HD::kSlotTasks);
    // Both ends are compared, so an order that began before the period or ended after it is left
    // out even if most of it lies inside. The descending id decides which orders survive the
    // limit: with more than kMaxTasks matches, those with the highest ids are kept.
    ds.SelectSQL = QStringList{QStringLiteral("select T.id ,t.name from task T"),
                               QStringLiteral("where  t.status=1 and t.product_id=:id_produkt"),
                               QStringLiteral("and t.tbegin>= :day  and t.tend <= :day2"),
                               QStringLiteral("order by id desc")};
    hd.Bind(ds, QStringLiteral("id_produkt"), qint64(id_product));
    hd.Bind(ds, QStringLiteral("day"), QVariant(FIB_ToTimestamp(hd.RQ.time_start)));
    hd.Bind(ds, QStringLiteral("day2"), QVariant(FIB_ToTimestamp(hd.RQ.time_stop)));
    hd.Open(TMRP_HD::kSlotTasks);
    const int rows = hd.RowCount(TMRP_HD::kSlotTasks);
    for (int r = 0; r < rows; ++r) {
        const int32_t id = hd.Value(TMRP_HD::kSlotTasks, r, QStringLiteral("ID")).toInt();
        // Skipped before idx moves, so a row without a usable id takes no slot and leaves no gap
        // in the entries.
        if (id == 0)
            continue;
        ++idx;
        show(QStringLiteral("scan ") + QString::number(idx));
        TFIBReportRead::ProcessEvents();
        // The slot was already claimed by the increment above but not yet filled for this order,
        // so idx steps back. If the stop comes while slot 7 is being claimed, idx ends at 6 and
        // the seven finished entries 0 to 6 remain.
        if (stopped && stopped()) {
            --idx;
            return;
        }
        TRPA_Entry& e = task[size_t(idx)];
        // The slot may still hold an order from an earlier run; the reset keeps its values from
        // showing through.
        e = TRPA_Entry{};
        e.id = id;
        e.name_list = hd.Value(TMRP_HD::kSlotTasks, r, QStringLiteral("NAME")).toString();
        // Engines are created on first use of a slot and reused by later runs. They also have to
        // outlive this method, because TaskDataToStr reads the order parameters from them.
        auto& engine = THD[size_t(idx)];
        if (!engine)
            engine = std::make_unique<TMRP_HD>(false);
        TMRP_HD& h = *engine;
        // The whole request is copied first to take over the period, then the fields particular to
        // this order are overwritten. Copying later would undo those settings.
        h.RQ = hd.RQ;
        h.RQ.id_task = id;
        h.RQ.use_sr = false;
        h.GetTaskParams(id);
        // The machine number is known only after GetTaskParams has read the order. It has to be in
        // the request, and the CV switches derived from it have to be set, before GetAllData
        // computes the figures.
        h.RQ.nrsv = h.ret_nrsv;
        e.nrsv = h.ret_nrsv;
        e.name_task = h.tp.nazwa;
        e.start = h.tp.start;
        e.stop = h.tp.stop;
        h.OEE_Podstawa();
        h.RQ.use_cv = TMRP_tool::use_cv(e.nrsv);
        h.RQ.use_cv_w = TMRP_tool::use_cv_w(e.nrsv);
        h.GetAllData(false);
        e.f = FiguresOf(h);
        // The last usable slot is kMaxTasks - 1, that is 199, so the loop ends once it is filled
        // and the index never runs past the task array.
        if (idx >= kMaxTasks - 1) {
            show(QStringLiteral("zleceń: ") + QString::number(kMaxTasks) +
                 QStringLiteral("<br>Przekroczono<br>limit!"));
            return;
        }
    }
    show(QStringLiteral("zleceń: ") + QString::number(idx + 1));
}

// Rebuilds the whole grid from the entries: row 0 holds the captions, rows 1 to 4 the statistics
// and the orders start at row 5. With no entries only the caption row remains. Sort modes 2 and 3
// use the total time, 4 the scrap, 5 act1, 6 and 7 the OEE; other values sort by id. Modes 1, 3
// and 6 ascend, the others descend.
void TRPA_pp_class::THDtoSG(THBX_StringGrid& sg, int sortmode, int timemode) {
    time_mode = timemode;
    sg.setUpdatesEnabled(false);
    sg.clear();
    const int n = idx + 1;
    // Sized once: sizing clears every cell, the captions with them.
    sg.SetSize(kCols, n > 0 ? n + kFixedRows : 1);
    sg.FixedRows = n > 0 ? kFixedRows : 1;
    sg.FixedBottomRows = 0;
    {
        // Every cell lies inside the size just set: the views need no signal per cell, the
        // repaint at the end shows them all.
        const QSignalBlocker quiet(sg.model());
        const std::pair<int, QString> captions[] = {{0, QStringLiteral("F/ID")},
                                                    {10, slang(504)},
                                                    {11, QStringLiteral("SV")},
                                                    {12, slang(138)},
                                                    // the order's total status time
                                                    {13, slang(828)},
                                                    {15, slang(414)},
                                                    {16, slang(315)},
                                                    {17, slang(315) + u'%'},
                                                    {20, QStringLiteral("ACT 1")},
                                                    {21, QStringLiteral("ACT 2")},
                                                    {22, QStringLiteral("AP 1")},
                                                    {23, QStringLiteral("AP 2")},
                                                    {25, QStringLiteral("OEE")},
                                                    {26, QStringLiteral("TEEP")},
                                                    {27, QStringLiteral("OEE D")},
                                                    {28, QStringLiteral("OEE W")},
                                                    {29, QStringLiteral("OEE J")},
                                                    {30, QStringLiteral("CV")},
                                                    {32, QStringLiteral("Ep")},
                                                    {33, QStringLiteral("Ep %")},
                                                    {34, QStringLiteral("Mp+Nz")},
                                                    {35, QStringLiteral("Pt1+Pt2")},
                                                    {37, QStringLiteral("PP+PM")},
                                                    {38, QStringLiteral("PZ")},
                                                    {39, QStringLiteral("US")},
                                                    {40, QStringLiteral("PN")},
                                                    {41, QStringLiteral("AW")}};
        for (const auto& [c, t] : captions)
            sg.SetCell(c, 0, t);
        // -1 marks a row that is not an order. Passed to TaskDataToStr it fails the range check
        // and gives the dashes.
        sg.SetCell(1, 0, QStringLiteral("-1"));

        if (n > 0) {
            std::array<TRPA_Acc<int64_t>, std::size(kTimeCols)> ti{};
            std::array<TRPA_Acc<double>, std::size(kRealCols)> re{};
            // The order rows by the sort mode, written in that order (stable: ties keep the
            // listing's order); column 1 holds each row's entry index.
            auto key = [this](int row, int mode) -> double {
                const TRPA_Entry& e = task[size_t(row)];
                switch (mode) {
                case 2:
                case 3:
                    return double(e.f.total);
                case 4:
                    return e.f.braki;
                case 5:
                    return e.f.act1;
                case 6:
                case 7:
                    return e.f.oee;
                default:
                    return double(e.id);
                }
            };
            const bool asc = sortmode == 1 || sortmode == 3 || sortmode == 6;
            // Only indices are sorted; the entries stay in place, so they keep matching their
            // engines in THD. For totals 7200, 3600 and 7200 in mode 2 the order becomes 0, 2, 1,
            // and the orders land in grid rows 5, 6 and 7.
            std::vector<int> order(static_cast<size_t>(n));
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                const double ka = key(a, sortmode), kb = key(b, sortmode);
                return asc ? ka < kb : ka > kb;
            });
            for (int pos = 0; pos < n; ++pos) {
                const int i = order[size_t(pos)];
                const TRPA_Entry& e = task[size_t(i)];
                const TRPA_Figures& f = e.f;
                const int row = pos + kFixedRows;
                sg.SetCell(0, row, QString::number(e.id));
                sg.SetCell(1, row, QString::number(i));
                // Columns 2 to 8 carry unformatted values and are hidden below, next to the
                // formatted text that the user sees.
                sg.SetCell(2, row, QString::number(e.id));
                sg.SetCell(3, row, QString::number(f.total));
                sg.SetCell(4, row, QString::number(f.braki));
                sg.SetCell(5, row, QString::number(f.act1));
                sg.SetCell(6, row, QString::number(f.oee));
                sg.SetCell(7, row, QString::number(f.produkt));
                sg.SetCell(8, row, QString::number(f.brakip));
                sg.SetCell(10, row, e.name_task);
                sg.SetCell(11, row, QString::number(e.nrsv));
                sg.SetCell(12, row, myTime.AsStr(e.start, 0, true));
                for (const TTimeCol& t : kTimeCols)
                    sg.SetCell(t.col, row, TimeText(t.get(f), timemode));
                sg.SetCell(15, row, Num(kFmtNum, f.produkt));
                sg.SetCell(16, row, f.braki != 0 ? Num(kFmtNum, f.braki) : QString());
                // No scrap leaves the cell blank. Above 4 the cell gets the stronger red, above 1
                // up to and including 4 the paler one, and at 1 or less it keeps its normal
                // colour.
                sg.SetCell(17, row, f.brakip != 0 ? Num(kFmtPct, f.brakip) : QString());
                if (f.brakip > 4)
                    sg.SetCellColor(17, row, QColor(255, 140, 140));
                else if (f.brakip > 1)
                    sg.SetCellColor(17, row, QColor(255, 204, 204));
                sg.SetCell(20, row, Num(kFmtOee, f.act1));
                sg.SetCell(21, row, Num(kFmtOee, f.act2));
                sg.SetCell(22, row, Num(QStringLiteral("0"), f.ap1));
                sg.SetCell(23, row, Num(QStringLiteral("0"), f.ap2));
                sg.SetCell(25, row, Num(kFmtOee, f.oee));
                sg.SetCell(26, row, Num(kFmtOee, f.teep));
                sg.SetCell(27, row, Num(kFmtOee, f.oeed));
                sg.SetCell(28, row, Num(kFmtOee, f.oeew));
                sg.SetCell(29, row, Num(kFmtOee, f.oeej));
                sg.SetCell(30, row, Num(kFmtOee, f.cv));
                sg.SetCell(33, row, Num(kFmtOee, f.ep_procent));
            }
            // The statistics follow the listing's order whatever the sort (the minimum depends on
            // it: a leading 0 does not hold it).
            for (int i = 0; i < n; ++i) {
                // The order of adding matters for the minimum: 0, 5, 3 ends with 3, because the
                // first 0 is replaced, while 5, 3, 0 ends with 0.
                const TRPA_Figures& f = task[size_t(i)].f;
                for (size_t k = 0; k < std::size(kTimeCols); ++k)
                    ti[k].Add(kTimeCols[k].get(f));
                for (size_t k = 0; k < std::size(kRealCols); ++k)
                    re[k].Add(kRealCols[k].get(f));
            }
            const QString names[] = {QStringLiteral("SUM"), QStringLiteral("AVG"),
                                     QStringLiteral("MAX"), QStringLiteral("MIN")};
            for (int r = 1; r <= 4; ++r) {
                sg.SetCell(0, r, names[r - 1]);
                sg.SetCell(1, r, QStringLiteral("-1"));
                for (int c = 0; c < kCols; ++c)
                    sg.SetCellColor(c, r, QColor(217, 255, 44));
            }
            for (size_t k = 0; k < std::size(kTimeCols); ++k) {
                const auto& a = ti[k];
                // Rounded to whole seconds because TimeText takes an integer: a sum of 10 s over 4
                // orders is 2.5 and becomes 3. The branch runs only for n > 0, so the division is
                // defined.
                const int64_t avg = int64_t(std::llround(double(a.sum) / double(n)));
                const int c = kTimeCols[k].col;
                sg.SetCell(c, 1, TimeText(a.sum, timemode));
                sg.SetCell(c, 2, TimeText(avg, timemode));
                sg.SetCell(c, 3, TimeText(a.max, timemode));
                sg.SetCell(c, 4, TimeText(a.min, timemode));
            }
            for (size_t k = 0; k < std::size(kRealCols); ++k) {
                const auto& a = re[k];
                const int c = kRealCols[k].col;
                const QString& fmt = *kRealCols[k].fmt;
                if (kRealCols[k].sum)
                    sg.SetCell(c, 1, Num(fmt, a.sum));
                sg.SetCell(c, 2, Num(fmt, a.sum / n));
                sg.SetCell(c, 3, Num(fmt, a.max));
                sg.SetCell(c, 4, Num(fmt, a.min));
            }
        }
    }
    // The model's signals were blocked while the cells were written, so the view has to be told to
    // repaint.
    sg.viewport()->update();
    for (int c = 1; c <= 9; ++c)
        sg.setColumnHidden(c, true);
    sg.setColumnHidden(19, true);
    sg.setUpdatesEnabled(true);
}

// The ind tag sets where the value starts, lining the values up in a column behind the captions.
// Neither argument is escaped here, since callers pass markup in both; text that comes from data
// has to be escaped before the call.
void TRPA_pp_class::ProductDataToStr_AddLine(QString& s, const QString& caption,
                                             const QString& value) {
    s += caption + QStringLiteral("<ind=\"130\">") + value + QStringLiteral("<br>");
}

void TRPA_pp_class::TaskDataToStr_AddLine(QString& s, const QString& caption,
                                          const QString& value) {
    ProductDataToStr_AddLine(s, caption, value);
}

QString TRPA_pp_class::ProductDataToStr(const TMRP_HD& hd) const {
    const TMesTaskRec& p = hd.tpp;
    QString s;
    ProductDataToStr_AddLine(s, QStringLiteral("<b>") + slang(414) + QStringLiteral("</b>"),
                             p.product_name.toHtmlEscaped());
    ProductDataToStr_AddLine(s, slang(514), p.product_name_r.toHtmlEscaped());
    ProductDataToStr_AddLine(s, QStringLiteral("Product ID"), QString::number(p.id));
    s += QStringLiteral("<br>");
    ProductDataToStr_AddLine(s, QStringLiteral("OCC"), Num(QStringLiteral("0.00s"), p.occ));
    ProductDataToStr_AddLine(s, QStringLiteral("Krotność"),
                             Num(QStringLiteral("0.##"), p.krotnosc));
    ProductDataToStr_AddLine(s, QStringLiteral("Opt. krotność"),
                             Num(QStringLiteral("0"), p.opt_kr));
    ProductDataToStr_AddLine(s, QStringLiteral("W opakowaniu"), Num(QStringLiteral("0"), p.pakiet));
    ProductDataToStr_AddLine(s, QStringLiteral("Gramatura"),
                             Num(QStringLiteral("0.00g"), p.gramatura));
    ProductDataToStr_AddLine(s, QStringLiteral("Opt. czas przezbrajania"),
                             Num(QStringLiteral("0 min"), p.opt_p));
    ProductDataToStr_AddLine(s, QStringLiteral("Opt. czas ustawiania"),
                             Num(QStringLiteral("0 min"), p.opt_u));
    return s;
}

// Takes the entry index from column 1 of the grid, not the row number: after sorting, the first
// order row may well hold index 2. Anything outside 0 to idx gives the dashes, which also covers
// the caption and statistics rows.
QString TRPA_pp_class::TaskDataToStr(int index) const {
    if (index < 0 || index > idx)
        return QStringLiteral("--------");
    const TRPA_Entry& e = task[size_t(index)];
    QString s;
    TaskDataToStr_AddLine(s, QStringLiteral("<b>") + slang(504) + QStringLiteral("</b>"),
                          e.name_task.toHtmlEscaped() + QStringLiteral("    <a href=\"TR\">") +
                              slang(711) + QStringLiteral("</a>  <a href=\"PTR\">") + slang(712) +
                              QStringLiteral("</a>"));
    TaskDataToStr_AddLine(
        s, QStringLiteral("maszyna"),
        (e.nrsv >= 1 && e.nrsv <= kMaxSlots ? cfg_sv[size_t(e.nrsv)].nazwa : QString())
            .toHtmlEscaped());
    s += QStringLiteral("<br>");
    TaskDataToStr_AddLine(s, QStringLiteral("Początek"), myTime.AsStr(e.start, 1));
    TaskDataToStr_AddLine(s, QStringLiteral("Koniec"), myTime.AsStr(e.stop, 1));
    s += QStringLiteral("<br>");
    // The parameter section comes straight from the slot's engine and is simply left out when the
    // slot has none.
    if (const TMRP_HD* h = THD[size_t(index)].get())
        s += MES_info.TaskParams(h->tp, e.nrsv, false);
    return s;
}
