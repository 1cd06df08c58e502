/*
 * Loads the orders of a machine into one row of cards, then describes, paints and offers a menu
 * for a card addressed by row and slot. GetDataToRow takes the current order from SVA and the
 * closed, suspended and waiting ones from the database. The readers go through Card, which answers
 * null for an empty or out-of-range slot, so they need no checks of their own. A card's mode ties
 * it together: it marks the slot as used and selects colour, text and menu items.
 */
#include "uTask_Table_pp.h"

#include "uMES_G_Art.h"
#include "uTASK_Factory.h"

#include "tmescanvas.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidget>

namespace {

QString Esc(const QString& s) {
    return s.toHtmlEscaped();
}

// Zero stands for no date and gives an empty text.
QString DateTimeText(TDateTime dt) {
    if (dt == 0)
        return QString();
    return myTime.DateStr(dt) + QLatin1Char(' ') + myTime.TimeStr(dt);
}

void Grid(QTableWidget* g, int rows, int firstCard, int lastCard, bool headerRow) {
    // Clearing also drops the items and with them the stored hover notes, so karta must run again
    // after a new layout.
    g->clear();
    g->clearSpans();
    g->setRowCount(rows);
    g->setColumnCount(lastCard + 1);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setShowGrid(true);
    g->setFrameShape(QFrame::NoFrame);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(TTask_Table_pp::kRowHeight);
    if (headerRow)
        g->setRowHeight(0, 25);
    g->horizontalHeader()->setMinimumSectionSize(1); // the 5-pixel margins stay 5
    g->setColumnWidth(0, 5);
    for (int c = firstCard; c <= lastCard; ++c)
        g->setColumnWidth(c, TTask_Table_pp::kCardWidth);
    // The current and last orders' cards are as wide as the others.
    if (headerRow) {
        g->setColumnWidth(TTask_Table_pp::kColCurrent, TTask_Table_pp::kCardWidth);
        g->setColumnWidth(TTask_Table_pp::kColLast, TTask_Table_pp::kCardWidth);
        // The narrow margin between the last order and the list, column 5 with the present
        // constants.
        g->setColumnWidth(TTask_Table_pp::kColFirstCard - 1, 5);
    }
}

// The figures both order tables hold alike.
void Figures(TMesTaskRec& t, TpFIBQuery& q) {
    auto I = [&](const char* f) { return q.FieldByName(QLatin1String(f)).AsInteger(); };
    auto F = [&](const char* f) { return MES_ToSingle(q.FieldByName(QLatin1String(f)).AsFloat()); };
    t.product_id = I("PRODUCT_ID");
    t.target = I("TARGET");
    t.krotnosc = F("KR");
    t.occ = F("OCC");
    t.opt_p = I("OPT_P");
    t.opt_u = I("OPT_U");
    t.gramatura = F("GRAM");
    t.pakiet = F("PAKIET");
}

// Figures of a closed or suspended order.
void FromTask(TsvtdRec& c, TpFIBQuery& q, uint8_t kind) {
    auto S = [&](const char* f) { return q.FieldByName(QLatin1String(f)).AsString(); };
    c.mode = kind;
    c.task_name = S("NAME");
    c.product_name = S("PRODUCT");
    c.nrsv = q.FieldByName(QStringLiteral("SV")).AsInteger();
    c.t.id = q.FieldByName(QStringLiteral("ID")).AsInteger();
    Figures(c.t, q);
    c.t.start = q.FieldByName(QStringLiteral("TBEGIN")).AsDateTime();
    c.t.stop = q.FieldByName(kind == 2 ? QStringLiteral("SUSPEND_TIME") : QStringLiteral("TEND"))
                   .AsDateTime();
}

} // namespace

TTask_Table_pp::TTask_Table_pp() = default;
TTask_Table_pp::~TTask_Table_pp() = default;

// One transaction and one query serve the reads in turn, so a result must be used up before the
// next Run. q is declared after tr and is thus destroyed first, while its transaction still
// exists.
struct TTask_Table_pp::TAux {
    TAux() : tr(HBX.DB ? HBX.DB->BaseDataBase : nullptr) { q.SetTransaction(&tr); }
    ~TAux() { q.Close(); }
    TpFIBTransaction tr;
    TpFIBQuery q;
    TFIBError Run(const TFIBStatement& st) { return FIB_Execute(&q, st); }
};

TTask_Table_pp::TAux& TTask_Table_pp::Aux() {
    // Made at the first read, so an object that only lays out grids opens no transaction.
    if (!aux_)
        aux_ = std::make_unique<TAux>();
    return *aux_;
}

void TTask_Table_pp::settable(QTableWidget* grid) const {
    Grid(grid, 100, kColFirstCard, kColFirstCard + kCardColumns - 1, true);
}

void TTask_Table_pp::settablemin(QTableWidget* grid) const {
    Grid(grid, 1, 3, 25, false);
}

void TTask_Table_pp::ClearLists() {
    // Mode 0 is enough, since Card then hides the slot; the old texts remain until a refill. The
    // last and current slots are left alone because GetDataToRow resets them itself.
    for (auto& row : cards)
        for (int s = 0; s <= kListCards; ++s)
            row[size_t(s)].mode = 0;
}

int TTask_Table_pp::SlotOfCell(int col, int row) {
    // Row 0 is the header row and holds no cards.
    if (row < 1)
        return -1;
    if (col == kColCurrent)
        return kCurrent;
    if (col == kColLast)
        return kLast;
    // Column 6 gives slot 0 and column 25 slot 19. Columns 26 and 27 give slots 20 and 21, which
    // GetDataToRow does not fill.
    if (col >= kColFirstCard && col < kColFirstCard + kCardColumns)
        return col - kColFirstCard;
    return -1;
}

TColor TTask_Table_pp::KindColor(int kind) {
    // The bytes run blue, green, red: 0x00F2FF is blue 00, green F2, red FF, a yellow.
    switch (kind) {
    case 1:
        return 0x00F2FF;
    case 2:
        return 0xFDCDFE;
    case 3:
        return 0x51ECC6;
    case 4:
        return 0xF7F7F7;
    default:
        return clWhite;
    }
}

// The single range check for row and slot, which lets callers pass -1 for a cell without a card.
// The pointer leads into cards, so a refill changes what it shows.
const TsvtdRec* TTask_Table_pp::Card(int r, int nr) const {
    if (r < 0 || r >= kRows || nr < 0 || nr >= kSlots)
        return nullptr;
    const TsvtdRec& c = cards[size_t(r)][size_t(nr)];
    return c.mode == 0 ? nullptr : &c;
}

void TTask_Table_pp::GetDataToRow(int nrsv, int r) {
    if (r < 0 || r >= kRows || nrsv < 1 || nrsv > kMaxSlots)
        return;
    auto& row = cards[size_t(r)];
    // Both slots are reset first, so a machine without a current order, or a failed read, shows an
    // empty slot and not the previous content.
    row[kCurrent] = TsvtdRec{};
    row[kLast] = TsvtdRec{};
    // The current order comes from the machine's state in memory. Only its names, ids and start
    // are copied, which is why Description leaves out the figures for mode 4.
    const TMesTaskRec& p = SVA[nrsv].Task.p;
    if (p.id != 0) {
        TsvtdRec& c = row[kCurrent];
        c.mode = 4;
        c.task_name = p.nazwa;
        c.product_name = p.product_name;
        c.nrsv = nrsv;
        c.t.id = p.id;
        c.t.product_id = p.product_id;
        c.t.start = p.start;
    }
    TAux& q = Aux();
    {
        // The highest id counts as the last closed order; the end time plays no part in the
        // choice.
        if (q.Run({QStringLiteral("select first 1 T.* \nfrom task T\nwhere T.status=1 and "
                                  "T.sv=:sv \norder by  t.id desc "),
                   {nrsv}})
                .IsEmpty() &&
            q.q.RecordCount() > 0) {
            q.q.First();
            FromTask(row[kLast], q.q, 3);
        }
    }
    // Counts the list slots used and runs on through both reads: with three suspended orders in
    // slots 0 to 2, the first waiting one goes to slot 3. Slots from the final n on are not
    // written, so old cards would stay there if the caller had not emptied them.
    int n = 0;
    {
        if (q.Run({QStringLiteral("select T.* \nfrom task T\nwhere T.status=2 and T.sv=:sv "),
                   {nrsv}})
                .IsEmpty()) {
            for (q.q.First(); !q.q.Eof() && n < kListCards; q.q.Next()) {
                row[size_t(n)] = TsvtdRec{};
                FromTask(row[size_t(n++)], q.q, 2);
            }
        }
    }
    // Twenty suspended orders fill the list, and the waiting ones are then not read at all.
    if (n >= kListCards)
        return;
    // The order of the rows decides which ones are dropped when the slots run out: those with the
    // lowest torder, and among equals the lowest id. The left join keeps an order whose tool is
    // not found.
    if (!q.Run({QStringLiteral("select T.*,n.name as tooln, n.symbol as tool \nfrom "
                               "task_waiting T\nleft join tools N on N.id = T.tool_id\nwhere "
                               "T.mode=0 and T.sv=:sv and T.tused=0 and T.thide=0\norder by "
                               "T.torder desc, T.id desc"),
                {nrsv}})
             .IsEmpty())
        return;
    for (q.q.First(); !q.q.Eof() && n < kListCards; q.q.Next()) {
        auto S = [&](const char* f) { return q.q.FieldByName(QLatin1String(f)).AsString(); };
        TsvtdRec& c = row[size_t(n++)];
        c = TsvtdRec{};
        c.mode = 1;
        c.task_name = S("NAME");
        c.t.nazwa = c.task_name;
        c.product_name = S("PRODUCT");
        c.tool_name = S("TOOL");
        c.nrsv = q.q.FieldByName(QStringLiteral("SV")).AsInteger();
        Figures(c.t, q.q);
    }
}

QString TTask_Table_pp::Description(int r, int nr) const {
    const TsvtdRec* c = Card(r, nr);
    if (!c)
        return QString();
    const QString I = QStringLiteral("<ind=\"80\">");
    const QString br = QStringLiteral("<br>");
    QString s;
    switch (c->mode) {
    case 1:
        s = QStringLiteral("<b></b>Zlecenie oczekujące<br>");
        break;
    case 2:
        s = QStringLiteral("<b></b>Zlecenie zawieszone<br>");
        break;
    case 3:
        s = QStringLiteral("<b></b>Ostatnie zlecenie<br>");
        break;
    default:
        s = QStringLiteral("<b></b>Aktualne  zlecenie<br>");
        break;
    }
    s += QStringLiteral("Z:") + I + Esc(c->task_name) + QStringLiteral("   ");
    if (c->t.id != 0)
        s += QStringLiteral("      [id:") + QString::number(c->t.id) + QLatin1Char(']');
    s += br;
    s += QStringLiteral("P:") + I + Esc(c->product_name) + QStringLiteral("     [id") +
         QString::number(c->t.product_id) + QStringLiteral("]<br>");
    // A waiting order has not started, so it gets no times. The current order gets its start
    // alone, as it has neither been suspended nor closed.
    if (c->mode >= 2) {
        s += QStringLiteral("Start:") + I + DateTimeText(c->t.start) + br;
        if (c->mode == 2)
            s += QStringLiteral("Suspend:") + I + DateTimeText(c->t.stop) + br;
        else if (c->mode == 3)
            s += QStringLiteral("Stop:") + I + DateTimeText(c->t.stop) + br;
    }
    // Left out for the current order, whose figures GetDataToRow does not fill.
    if (c->mode <= 3) {
        s += br;
        s += QStringLiteral("Target:") + I + QString::number(c->t.target) + br;
        s += QStringLiteral("Kr:") + I +
             myStr.MyFormatFloat(QStringLiteral("0.##"), c->t.krotnosc) + br;
        s += QStringLiteral("OCC:") + I + myStr.MyFormatFloat(QStringLiteral("0.00s."), c->t.occ) +
             br;
        s += QStringLiteral("Opt P:") + I +
             myStr.MyFormatFloat(QStringLiteral("0min."), c->t.opt_p) + br;
        s += QStringLiteral("Opt U:") + I +
             myStr.MyFormatFloat(QStringLiteral("0min."), c->t.opt_u) + br;
    }
    return s;
}

// Row r serves both as the card row and the grid row, so the two must be laid out alike. An empty
// card leaves the cell as it is, with any note stored earlier.
void TTask_Table_pp::karta(QTableWidget* grid, int r, int nr, int c) const {
    if (!grid || !Card(r, nr))
        return;
    QTableWidgetItem* it = grid->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        // The grid takes ownership of the new item.
        grid->setItem(r, c, it);
    }
    it->setData(kNoteRole, Description(r, nr));
}

void TTask_Table_pp::DrawCard(int arow, int nr, const QRect& rect, QPainter& painter) const {
    const TsvtdRec* c = Card(arow, nr);
    if (!c)
        return;
    // Slightly smaller than the cell, so a strip stays free at the right and bottom: a cell of 150
    // by 50 gives an image of 149 by 48. The lower limit of 1 keeps the image valid for a
    // collapsed cell. Long names are cut off at the image's edge.
    QImage bmp =
        TMesCanvas::NewImage(std::max(1, rect.width() - 1), std::max(1, rect.height() - 2));
    {
        // The inner block ends this painter before the image is drawn into the cell.
        QPainter p(&bmp);
        TMesCanvas cv(p);
        cv.N_FillRect(0, 0, bmp.width(), bmp.height(), KindColor(c->mode), clWhite, 1);
        cv.N_Frame(1, 1, 147, 45, MesRGB(0x80, 0x80, 0x80));
        cv.N_TextOut(6, 2, 9, c->task_name, clBlack);
        cv.N_TextOut(6, 18, 8, c->product_name, clBlack);
    }
    painter.drawImage(rect.topLeft(), bmp);
}

std::array<bool, 3> TTask_Table_pp::PopupEnabled(int arow, int nr) const {
    const TsvtdRec* c = Card(arow, nr);
    if (!c)
        return {false, false, false};
    const bool waiting = c->mode == 1;
    bool manager = false;
    // The range test must come first, because nrsv is used as an index into cfg_sv.
    if (waiting && c->nrsv >= 1 && c->nrsv <= kMaxSlots) {
        const TCFGSV& sv = cfg_sv[size_t(c->nrsv)];
        // The order manager is offered only for a waiting order, and only when all three settings
        // of its machine match.
        manager = sv.FC.tryb == 0 && sv.FC.task_use_mode == 0 && ModelOfSV(c->nrsv).task.mode == 2;
    }
    return {waiting, c->t.product_id != 0, manager};
}

void TTask_Table_pp::popup(int arow, int nr) const {
    const TsvtdRec* c = Card(arow, nr);
    // A slot of -1 opens no menu, while an empty slot still opens one with its three items
    // disabled.
    if (nr < 0 || !HBX.D)
        return;
    const std::array<bool, 3> on = PopupEnabled(arow, nr);
    TTagPUPTable t;
    HBX.D->TagPUAdd(t, QStringLiteral("Analiza"), 20, on[0]);
    HBX.D->TagPUAdd(t, QStringLiteral("Produkt Info "), 20, on[1]);
    HBX.D->TagPUAdd(t, QStringLiteral("TaskMenager "), 20, on[2]);
    const int choice = HBX.D->TagPopUpEx(t, QString::fromLatin1(kMesMenuImages));
    // Refuses a closed menu (negative), a number outside the three items and a disabled item. The
    // range is tested before the number is used as an index.
    if (!c || choice < 0 || choice > 2 || !on[size_t(choice)])
        return;
    // The card may be refilled while a window is open: act on copies.
    const TMesTaskRec task = c->t;
    const int nrsv = c->nrsv;
    switch (choice) {
    case 0:
        TaskFactory.TaskAnaliza(task, 0, 0);
        break;
    case 1:
        TaskFactory.karta_info(task.product_id, nrsv);
        break;
    default:
        TaskFactory.TaskMenadzer(nrsv);
        break;
    }
}
