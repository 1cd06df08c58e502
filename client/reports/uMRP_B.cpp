/*
 * Fills table widgets from the row slots of a TMRP_HD engine and paints panels into images
 * supplied by the caller. The tables share one course: clear and oversize the grid, write the
 * header into row 0 and the data from row 1, then cut the grid to the rows used. The name and
 * value table is built step by step instead, from rgrid_set through the adding calls to rgrid_end.
 * The drawing methods read what hd has already computed, whiten the image first and leave it blank
 * when hd is null.
 */
#include "uMRP_B.h"

#include "tmescanvas.h"
#include "uHBXL.h"
#include "uHBXL_Vgrid.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_G.h"
#include "uMES_SAL_DV.h"
#include "uMRP_Art.h"
#include "uMRP_HD.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>

#include <algorithm>

namespace {

// Goes through TFIBValue, so that a field of another type is turned into text in one way for the
// whole table.
QString Text(const TMRP_HD& src, int slot, int row, const QString& field) {
    return TFIBValue(src.Value(slot, row, field)).AsString();
}

} // namespace

// Switches painting of the grid off; the filling method must switch it on again at its end, or the
// grid stays frozen. Spans are cleared apart because QTableWidget::clear leaves them in place.
void TMRP_Board::Begin(QTableWidget* sg, int cols) {
    sg->setUpdatesEnabled(false);
    sg->clear();
    sg->clearSpans();
    sg->setColumnCount(cols);
    sg->setRowCount(1000);
}

// Grows by a block of 1000 rows beyond the one asked for, so a long list does not resize the table
// row by row.
void TMRP_Board::Ensure(QTableWidget* sg, int row) {
    if (row >= sg->rowCount())
        sg->setRowCount(row + 1000);
}

// The table takes ownership of the item and deletes the one that stood in the cell before.
void TMRP_Board::Cell(QTableWidget* sg, int col, int row, const QString& text, bool right) {
    Ensure(sg, row);
    auto* it = new QTableWidgetItem(text);
    if (right)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sg->setItem(row, col, it);
}

void TMRP_Board::tasks(QTableWidget* sg, const TMRP_HD& src, int slot) const {
    if (!sg)
        return;
    Begin(sg, 13);
    static const char* const kHead[] = {nullptr,      "ID",    "Zlecenie", "Produkt", "Rozpoczęto",
                                        "Zakończono", nullptr, "Produkt",  "Braki",   "OEE D",
                                        "OEE W",      "OEE J", "OEE"};
    // Columns 0 and 6 have no heading and stay empty as margin and gap. The texts hold Polish
    // letters, hence fromUtf8.
    for (int c = 1; c <= 12; ++c)
        if (kHead[c])
            Cell(sg, c, 0, QString::fromUtf8(kHead[c]), false);
    const int n = src.RowCount(slot);
    for (int r = 0; r < n; ++r) {
        // Row 0 is the header, so record r stands in grid row r + 1.
        const int row = r + 1;
        auto v = [&](const char* f) { return TFIBValue(src.Value(slot, r, QLatin1String(f))); };
        Ensure(sg, row);
        sg_tools.Rints(sg, 1, row, v("id").AsInteger());
        Cell(sg, 2, row, v("name").AsString(), false);
        Cell(sg, 3, row, v("product").AsString(), false);
        Cell(sg, 4, row, myTime.AsStr(v("tbegin").AsDateTime(), 0), false);
        Cell(sg, 5, row, myTime.AsStr(v("tend").AsDateTime(), 0), false);
        Cell(sg, 7, row,
             myStr.MyFormatFloat(QStringLiteral("### ### ##0"), v("wykonano").AsFloat()), true);
        Cell(sg, 8, row, myStr.MyFormatFloat(QStringLiteral("### ##0"), v("braki").AsFloat()),
             true);
        // The four percentages fill columns 9 to 12 in the order of the headings, which differs
        // from the order GetTask of the week board uses.
        int c = 9;
        for (const char* f : {"oeed", "oeew", "oeej", "oee"})
            Cell(sg, c++, row, myStr.MyFormatFloat(QStringLiteral("##0.00%"), v(f).AsFloat()),
                 true);
    }
    // Without orders the grid keeps one blank row under the header: n = 0 gives 2 rows, n = 5
    // gives 6.
    sg->setRowCount(std::max(2, n + 1));
    sg->setUpdatesEnabled(true);
}

void TMRP_Board::OperatorRows(QTableWidget* sg, const TMRP_HD& src, int slot, const char* head,
                              const char* field) {
    if (!sg)
        return;
    Begin(sg, 10);
    const char* const kHead[] = {nullptr, head,    "Produkt", "Braki", "Efektwna praca",
                                 "OEE D", "OEE W", "OEE J",   nullptr, "OEE"};
    for (int c = 1; c <= 9; ++c)
        if (kHead[c])
            Cell(sg, c, 0, QLatin1String(kHead[c]), false);
    const int n = src.RowCount(slot);
    // These fields fill columns 2 to 7 and must stay in the order of the headings. Column 8 is
    // left as a gap before the overall figure in column 9.
    static const char* const kCols[] = {"cpr", "cbr", "ep", "oeed", "oeew", "oeej"};
    for (int r = 0; r < n; ++r) {
        Cell(sg, 1, r + 1, Text(src, slot, r, QLatin1String(field)), false);
        for (int c = 0; c < 6; ++c)
            Cell(sg, 2 + c, r + 1, Text(src, slot, r, QLatin1String(kCols[c])), true);
        Cell(sg, 9, r + 1, Text(src, slot, r, QStringLiteral("oee")), true);
    }
    // With no records the header row alone remains.
    sg->setRowCount(n + 1);
    sg->setUpdatesEnabled(true);
}

void TMRP_Board::operators(QTableWidget* sg, const TMRP_HD& src, int slot) const {
    OperatorRows(sg, src, slot, "Operator", "operator");
}

void TMRP_Board::operator_sv(QTableWidget* sg, const TMRP_HD& src, int slot) const {
    OperatorRows(sg, src, slot, "Maszyna", "maszyna");
}

// Starts the table over with the caption across both columns. The adding methods append at the
// current row count, so this call has to come first.
void TMRP_Board::rgrid_set(QTableWidget* sg, const QString& caption) const {
    if (!sg)
        return;
    sg->clear();
    sg->clearSpans();
    sg->setColumnCount(2);
    sg->setRowCount(1);
    sg->setSpan(0, 0, 1, 2);
    sg->setItem(0, 0, new QTableWidgetItem(caption));
}

// The name is translated through slangf, while the value is shown as given; ar aligns the value to
// the right.
void TMRP_Board::rgrid_add(QTableWidget* sg, const QString& aname, bool ar,
                           const QString& avalue) const {
    if (!sg)
        return;
    const int row = sg->rowCount();
    sg->setRowCount(row + 1);
    sg->setItem(row, 0, new QTableWidgetItem(slangf(aname)));
    auto* it = new QTableWidgetItem(avalue);
    if (ar)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sg->setItem(row, 1, it);
}

void TMRP_Board::rgrid_add_sep(QTableWidget* sg) const {
    if (!sg)
        return;
    const int row = sg->rowCount();
    sg->setRowCount(row + 1);
    sg->setSpan(row, 0, 1, 2);
    // A header view does not let a section get smaller than its minimum size, so the minimum is
    // lowered before the height of 5 is set.
    sg->verticalHeader()->setMinimumSectionSize(
        std::min(sg->verticalHeader()->minimumSectionSize(), 5));
    sg->setRowHeight(row, 5);
}

// Call it after the last row has been added: the fixed height comes from the rows present now,
// plus 5 pixels.
void TMRP_Board::rgrid_end(QTableWidget* sg) const {
    if (!sg)
        return;
    int h = 0;
    for (int r = 0; r < sg->rowCount(); ++r) {
        // A height of exactly 5 marks a row made by rgrid_add_sep; fitting it to its contents
        // would blow the separator up to a text row.
        if (sg->rowHeight(r) != 5)
            sg->resizeRowToContents(r);
        h += sg->rowHeight(r);
    }
    sg->setFixedHeight(h + 5);
}

void TMRP_Board::draw_status(QImage& img) const {
    img.fill(Qt::white);
    if (!hd)
        return;
    QPainter p(&img);
    TMesCanvas cv(p);
    cv.N_HLine(390, 725, 245, clBlack, 3);
    cv.N_VLine(390, 245, 165, clBlack, 3);
    cv.N_HLine(760, 1100, 245, clGreen, 3);
    cv.N_VLine(1100, 245, 165, clGreen, 3);
    MesSALDV.draw_status_ch_tst(cv, 1, 30, nrsv, hd->cc);
    MesSALDV.draw_status_ch_ch(cv, 460, 20, nrsv, hd->cc);
    MesSALDV.draw_status_ch_tepnp(cv, 1030, 50, nrsv, hd->cc);
    const TCFGModel& model = MRP_Model(nrsv);
    // The extra chart is drawn when the machine's model has modep or modeu above 1, and the two
    // flags tell it which of the parts to show.
    if (model.oee.modep > 1 || model.oee.modeu > 1)
        MesSALDV.draw_status_ch_tpn(cv, 1, 180, nrsv, hd->cc, model.oee.modep > 1,
                                    model.oee.modeu > 1, false, hd->oee.p_time(nrsv),
                                    hd->oee.u_time(nrsv));
    TMGGrid g(cv, 1140, 180, 4);
    g.MakeSimpleGrid(4, 100, 100);
    g.SimpleName(1, slang(243));
    g.CellR(1, QString::number(hd->oee.UR.Awarii));
    g.SimpleName(2, slang(298));
    g.CellR(2, hd->oee.URText().MTTRStr);
    g.SimpleName(3, slang(299));
    g.CellR(3, hd->oee.URText().MTBFStr);
    g.SimpleName(4, slang(454));
    g.CellR(4, MotorHours(hd->cc));
}

void TMRP_Board::draw_OEE(QImage& img) const {
    img.fill(Qt::white);
    if (!hd)
        return;
    QPainter p(&img);
    TMesCanvas cv(p);
    MesSALDV.draw_big_oee(cv, 1, 1, nrsv, hd->oee, false, 0, QString());
    MesSALDV.draw_cavity(cv, 1000, 1, nrsv, hd->oee);
    MesSALDV.draw_teep(cv, 1000, 150, nrsv, hd->oee);
    MesSALDV.draw_big_oee_ind(cv, 1000, 310, nrsv, hd->oee);
}

void TMRP_Board::draw_sr(QImage& img, int pareto_sort) const {
    img.fill(Qt::white);
    if (!hd)
        return;
    QPainter p(&img);
    TMesCanvas cv(p);
    MesSALDV.draw_status_r(cv, 1, 1, nrsv, pareto_sort, hd->cc.ST, hd->cc);
}

void TMRP_Board::draw_kwh(QImage& img) const {
    img.fill(Qt::white);
    if (!hd)
        return;
    QPainter p(&img);
    TMesCanvas cv(p);
    cv.N_TextOut(1, 1, 12, QStringLiteral("Energia"), clBlack);
    MesSALDV.draw_chart_kwh(cv, 1, 30, nrsv, hd->cc);
}

// Draws a row for a class that has a name and skips the others without leaving a gap. Rows lie 27
// pixels apart, 25 of height and 2 of space, from y = 10; three named classes therefore return 10
// + 81 = 91, the place where further drawing can go on.
int TMRP_Board::draw_kb(QImage& img) const {
    img.fill(Qt::white);
    if (!hd)
        return 0;
    QPainter p(&img);
    TMesCanvas cv(p);
    int y = 10;
    bool any = false;
    for (const THDKB_Rec& k : hd->kb.k) {
        if (k.nazwa.isEmpty())
            continue;
        any = true;
        cv.N_ColorRect(5, y, 248, 25, clWhite, clGray);
        cv.N_TextOut(10, y, 9, k.nazwa, clBlack);
        const int w = TMesCanvas::N_Percent(650, k.prc);
        if (w > 0)
            cv.N_ColorRect(255, y, w, 25, clRed, clBlack);
        // The percentage box and the count are placed from the end of the bar, so they move with
        // its length. A bar of 325 ends at 580, its box starts at 590 and the count's line stands
        // at 904. A width of 0 draws no bar, yet the texts keep their places.
        const int end = 255 + w;
        cv.N_HLine(end, end + 10, y + 12, clBlack, 1);
        cv.N_ColorRect(end + 10, y, 97, 25, MesRGB(255, 255, 183), clBlack);
        cv.N_TextOut(end + 15, y, 9, k.prc_str, clBlack);
        cv.N_VLine(end + 324, y, y + 24, clBlack, 1);
        cv.N_TextOut(end + 329, y, 11, k.c_str, clBlack);
        y += 27;
    }
    return any ? y : 0;
}

// 45000 seconds give 12.50h.
QString TMRP_Board::MotorHours(const TSVCountersClass& cc) {
    // The counter the station keeps in seconds, not the work time of the status classes.
    return myStr.MyFormatFloat(QStringLiteral("#,##0.00"), double(cc.CData.dt_i[9]) / 3600.0) +
           u'h';
}

// Divides by the smaller of the two cycles, so swapping them changes just the sign. An average of
// 10 against a set 8 gives 10 * 100 / 8 - 100 = 25; 8 against 10 gives 100 - 125 = -25. Equal
// cycles give 0.
float TMRP_Board::OccDeviation(float acc_ep, float occ_start) {
    if (acc_ep <= 0 || occ_start <= 0)
        return 0;
    if (acc_ep > occ_start)
        return acc_ep * 100.0f / occ_start - 100.0f;
    return 100.0f - occ_start * 100.0f / acc_ep;
}

void TMRP_Board::draw_act(QImage& img, bool asTask) const {
    img.fill(Qt::white);
    if (!hd)
        return;
    QPainter p(&img);
    TMesCanvas cv(p);
    cv.N_TextOut(1, 1, 12, slang(440) + u',' + slang(409), clBlack);
    // With fewer than 10 cycles the averages are not drawn; the panel then holds the title and
    // this hint.
    if (hd->cc.Cykl.cykle < 10) {
        cv.N_TextOut(1, 25, 9, QStringLiteral("cykli > 10"), clBlack);
        return;
    }
    cv.N_Draw(1, 25, MRP_Picture(QStringLiteral("Image_act")));
    const TSVCountersCyklText& t = hd->cc.CyklText();
    const QString rows[4][4] = {
        {QStringLiteral("ACT All"), t.acc_allStr, QStringLiteral("AP ALL"), t.ap_allStr},
        {QStringLiteral("ACT WPS"), t.acc_nppStr, QStringLiteral("AP WPS"), t.ap_nppStr},
        {QStringLiteral("ACT WK"), t.acc_workStr, QStringLiteral("AP WK"), t.ap_workStr},
        {QStringLiteral("ACT EWT"), t.acc_epStr, QStringLiteral("AP EWT"), t.ap_ecStr}};
    // The four grids stand at y 40, 93, 146 and 199, right of the 190-pixel picture. The last is
    // level with the order's grid below, which starts under the picture.
    for (int i = 0; i < 4; ++i) {
        TMGGrid g(cv, 200, 40 + 53 * i, 2);
        g.MakeSimpleGrid(2, 70, 80);
        g.SimpleName(1, rows[i][0]);
        g.CellR(1, rows[i][1]);
        g.SimpleName(2, rows[i][2]);
        g.CellR(2, rows[i][3]);
    }
    if (asTask) {
        // The order's set cycle is shown itself as CTR and as the base of the deviation shown as
        // OCC.
        const float occ = hd->tp.occ_start;
        TMGGrid g(cv, 1, 199, 2);
        g.MakeSimpleGrid(2, 70, 80);
        g.SimpleName(1, QStringLiteral("OCC"));
        g.CellR(1, myStr.MyFormatFloat(QStringLiteral("#00.0%"),
                                       OccDeviation(hd->cc.Cykl.acc_ep, occ)));
        g.SimpleName(2, QStringLiteral("CTR"));
        g.CellR(2, myStr.MyFormatFloat(QStringLiteral("0.## sec."), occ));
    }
}
