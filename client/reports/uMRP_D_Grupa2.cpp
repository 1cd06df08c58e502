/*
 * Shows a machine group as a grid of member rows under the rows SUM, AVG, MAX and MIN, with a
 * summary picture above, and prints or exports the figures of the last run. The refresh button
 * calls RefreshData, which goes through the guard to CreateReport; that runs the dgpp engine, then
 * fills the grid and the list table and draws the picture. A change of sort, time format or hidden
 * status columns queries nothing and refills the grid from what dgpp still holds. Hidden number
 * columns tie a sorted row to its member and machine, and cell drawing, the menu link and the list
 * table read them. The list table is therefore filled only after the member rows are written.
 */
#include "uMRP_D_Grupa2.h"

#include "thbx_stringgrid.h"
#include "tmescanvas.h"
#include "uHBXC_FRX.h"
#include "uHBXC_export.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uMRP_D_Grupa.h"
#include "uMRP_S_Frame.h"
#include "uMRP_Views.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtGui/QPainter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace gr2col;

namespace {

// Background of the name cell of a member whose nactiv is set; other names are white.
constexpr QColor kInactive(224, 224, 224);
// kZero and kFull mark a percentage of exactly 0 or exactly 100; a value such as 99.99 stays white
// even though it is nearly full.
constexpr QColor kZero(255, 204, 204);
constexpr QColor kFull(193, 255, 193);
constexpr QColor kSummary(217, 255, 44);

// The table owns the new item and deletes the one it replaces, so the returned pointer holds only
// until the cell is written again or the grid is cleared.
QTableWidgetItem* Put(QTableWidget* g, int r, int c, const QString& text, bool right = false) {
    auto* it = new QTableWidgetItem(text);
    if (right)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(r, c, it);
    return it;
}

// The text is cut to 15 significant digits, while the user role keeps the full double. Number
// reads the role, so no figure is parsed back from text.
void PutNumber(QTableWidget* g, int r, int c, double v) {
    auto* it = new QTableWidgetItem(QString::number(v, 'g', 15));
    it->setData(Qt::UserRole, v);
    g->setItem(r, c, it);
}

// A cell without an item reads as 0. Callers rely on this: members count from 1, so 0 in kOrder
// means that the row has no member.
double Number(const QTableWidget* g, int r, int c) {
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->data(Qt::UserRole).toDouble() : 0.0;
}

// A summary value; 0 leaves the cell empty.
QString SumText(const QString& format, double v) {
    return v == 0 ? QString() : myStr.MyFormatFloat(format, v);
}

// One choice of the sort box: the hidden column that names the key, and its direction.
struct TSort {
    int column;
    bool descending;
};
// Indexed by the sort box's position, so the entries must stay in step with the texts that
// FormBuild adds. Position 2, for instance, is "OEE " without the suffix and sorts kOEE upwards,
// while position 1 sorts it downwards.
constexpr TSort kSorts[10] = {{kOrder, false}, {kOEE, true},    {kOEE, false},   {kBraki, true},
                              {kBrakiP, true}, {kSt + 5, true}, {kSt + 6, true}, {kSt + 8, true},
                              {kKgNum, true},  {kKwhNum, true}};

// The grid column of status class k (0..10).
constexpr int kClassColumn[kGdppClasses] = {kPP, kPP + 1, kPP + 2, kPP + 3, kPP + 4, kPP + 5,
                                            kEp, kMp,     kNz,     kPt1,    kPt2};

// The list table's field for each status class, by class number. The same names create the table,
// fill it and pick the export's columns, so they must agree in all three.
const char* const kStFields[kGdppClasses] = {"st0", "st1", "st2", "st3", "st4", "st5",
                                             "st6", "st7", "st8", "st9", "st10"};

} // namespace

// Builds the controls, the empty grid, the list table's fields and the commands. No data is loaded
// here; the first run comes from a command or a button.
TMRP_D_Grupa2::TMRP_D_Grupa2(QWidget* parent) : TMRP_D_Base(QStringLiteral("GR"), parent) {
    dgpp.onPump = nullptr; // the guard pumps between members
    auto* top = new QWidget(this);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(2, 2, 2, 2);
    XiButton1 = new QPushButton(slang(154), top);
    BTN_R = std::make_unique<TMRP_Brefresh>(XiButton1, [this] { RefreshData(); });
    bar->addWidget(XiButton1);
    Shape1 = new QFrame(top); // no link lamp here: keeps its form colour
    Shape1->setFixedSize(9, 25);
    bar->addWidget(Shape1);
    ximenu = new QButtonGroup(this);
    MRP_GroupRangeButtons(top, bar, ximenu, ranges, [this](int i) { SetRange(i); });
    ComboBox1 = new QComboBox(top);
    // TimeText switches on the position in this list: 0 days and clock time, 1 hours, 2 minutes, 3
    // seconds. A changed order here needs the same change there.
    ComboBox1->addItems({QStringLiteral("xxD xx:xx:xx"), QStringLiteral("xx.x h"),
                         QStringLiteral("xxx m"), QStringLiteral("xxxx s.")});
    bar->addWidget(ComboBox1);
    AdvOfficeComboBox1 = MRP_GroupSortBox(top, bar);
    AdvOfficeComboBox1->setMaxVisibleItems(12);
    bar->addStretch(1);

    auto* panel = new QWidget(this);
    auto* pl = new QHBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    // False picks the production layout, which the shared constants give as 1470 wide;
    // CreateReport later draws the picture to this label's width.
    Image_st = MRP_GroupPictureLabel(panel, false);
    pl->addWidget(Image_st);
    CheckBox2 = new QCheckBox(QStringLiteral("Ukryj składowe statusu"), panel);
    pl->addWidget(CheckBox2, 0, Qt::AlignTop);
    pl->addStretch(1);

    sg1 = new THBX_StringGrid(this);
    sg1->FixedRows = kFixedRows;
    sg1->DefaultRowHeight = 40;
    // Only the fixed rows exist at first; FillGrid adds the member rows and shows the grid.
    sg1->SetSize(kColumns, kFixedRows);
    sg1->setColumnWidth(0, 5);
    sg1->setColumnWidth(kNrsv, 50);
    sg1->setColumnWidth(kName, 175);
    sg1->setColumnWidth(kOEEPicture, 172);
    sg1->setColumnWidth(kStatusPicture, 138);
    for (int c = kEp; c <= kPt2; ++c)
        sg1->setColumnWidth(c, 85);
    sg1->hide();
    // The grid passes the link before the row and sg1AnchorClick takes them the other way round;
    // the column between them is not needed.
    sg1->OnAnchorClick = [this](const QString& href, int, int row) { sg1AnchorClick(row, href); };
    sg1->OnDrawCell = [this](QPainter& p, const QRect& rect, int col, int row) {
        return sg1CustomCellDraw(p, rect, col, row);
    };

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(MRP_GroupHead(this, top, panel));
    v->addWidget(sg1, 1);
    // While the grid is hidden, before the first run, the room below it stays empty: the
    // head keeps to the top.
    v->addStretch(0);
    // HDDG keeps a pointer into dgpp rather than a copy, so the status picture of a printed report
    // follows the engine's last run.
    HDDG.HD = &dgpp.hd1;

    // Before the first run there are no figures to show, so a changed box or check mark does
    // nothing until dataok is set.
    const auto refill = [this] {
        if (dataok)
            FillGrid();
    };
    QObject::connect(AdvOfficeComboBox1, &QComboBox::currentIndexChanged, this, refill);
    QObject::connect(ComboBox1, &QComboBox::currentIndexChanged, this, refill);
    QObject::connect(CheckBox2, &QCheckBox::toggled, this, refill);

    // FillListTable and ExportList address these fields by name, so a renamed or added field has
    // to be changed there as well.
    vds.AddStr(QStringLiteral("nazwa"), 100);
    for (const char* f :
         {"produkt", "braki", "brakip", "OEE", "OEED", "OEEW", "OEEJ", "TEEP", "CV", "kg", "kwh"})
        vds.AddFloat(QLatin1String(f));
    for (const char* f : kStFields)
        vds.AddInt(QLatin1String(f));
    vds.CreateDS();

    SetCommands({GroupCommand([this] {
                     dgpp.LoadGroup();
                     // In Qt setChecked does not emit a click, so checking the button only moves
                     // the mark. SetRange has to be called as well to choose the current shift and
                     // ask for the refresh.
                     ranges[1]->setChecked(true);
                     SetRange(1);
                 }),
                 {QStringLiteral("refresh"),
                  [this](int32_t) {
                      TFIBReportRead::ProcessEvents();
                      BTN_R->GetData();
                  }},
                 {QStringLiteral("print"), [this](int32_t) { Print(); }},
                 {QStringLiteral("export"), [this](int32_t) { ExportList(); }}});
    // The title is read from dgpp when the window opens, not when this function is set, so it
    // belongs to the group loaded at that time.
    PreviewWindow = [this](const vrep::TPreparedReport& r) {
        TMRP_S_Preview::ShowModal(r, dgpp.r_name);
    };
}

// The refresh button's callback holds this view, so the button is stopped while the members it
// would use still exist.
TMRP_D_Grupa2::~TMRP_D_Grupa2() {
    if (BTN_R)
        BTN_R->stop();
}

void TMRP_D_Grupa2::FormBuild() {
    // Clearing and refilling the box changes its index, and each change would refill the grid once
    // data is there. The signals stay blocked until the function ends.
    const QSignalBlocker block(AdvOfficeComboBox1);
    AdvOfficeComboBox1->clear();
    const QString down = QLatin1Char(' ') + slang(404);
    // The ten texts stand in the order of kSorts; the last is position 9.
    AdvOfficeComboBox1->addItems(
        {slang(630), QStringLiteral("OEE ") + slang(404), QStringLiteral("OEE "), slang(315) + down,
         slang(315) + down + QStringLiteral(" [%]"), slang(269) + down, slang(289) + down,
         slang(218) + down, slang(325) + down, QStringLiteral("kWh ") + slang(404)});
    AdvOfficeComboBox1->setCurrentIndex(0);
}

void TMRP_D_Grupa2::SetRange(int i) {
    // The last argument is the refresh button's mode for the host's range; live ranges use mode 0.
    MRP_GroupSetRange(i, range_mode, *BTN_R, 1);
}

void TMRP_D_Grupa2::RefreshData() {
    TFIBReportRead::ProcessEvents();
    // The guard lets one report run at a time, so a refresh asked during a run cannot start a
    // second one on the same engine.
    Guard().Run([this] { CreateReport(); });
}

// The list table is emptied before the run, so it does not offer the former run's rows while
// members are being loaded. The grid keeps its old content until FillGrid.
void TMRP_D_Grupa2::CreateReport() {
    vds.ResetDS();
    if (!MRP_GroupRun(*this, dgpp, range_mode, "group summary view"))
        return; // closed: nothing of the view is touched any more
    // Set before FillGrid because sg1CustomCellDraw paints nothing without it.
    dataok = true;
    BTN_R->AfterRefresh();
    FillGrid();
    // Drawn at the label's own width, so the pixmap needs no scaling.
    image_st = MRP_GroupPicture(dgpp, Image_st->width());
    Image_st->setPixmap(QPixmap::fromImage(image_st));
}

QString TMRP_D_Grupa2::TimeText(int64_t sec) const {
    // Negative times become 0 and times beyond 2147483647 s stop there, since the formatters are
    // given 32-bit seconds. Zero then returns an empty text, so an unused status class leaves its
    // cell blank.
    const int32_t s = int32_t(std::clamp<int64_t>(sec, 0, std::numeric_limits<int32_t>::max()));
    if (s == 0)
        return {};
    switch (ComboBox1->currentIndex()) {
    case 1:
        return QLatin1Char(' ') + myTime.SecToH(s);
    case 2:
        // The seconds are divided as a real number and the format decides the digits shown: 5400 s
        // is passed on as 90.
        return myStr.MyFormatFloat(QStringLiteral("# ##0m"), s / 60.0);
    case 3:
        return QLatin1Char(' ') + QString::number(s);
    default:
        return QLatin1Char(' ') + myTime.SecTcDGM(s);
    }
}

// Rewrites the whole grid from dgpp: headers, member rows in sort order, then the summary rows. It
// ends by hiding the number columns and rebuilding the list table, so that table always follows
// the order on screen.
void TMRP_D_Grupa2::FillGrid() {
    sg1->setRowCount(dgpp.count + kFixedRows);
    sg1->show();
    // Repainting is held back while the cells are cleared and written. It must be switched on
    // again at the end, or the grid would stay frozen.
    sg1->setUpdatesEnabled(false);
    sg1->clearContents();
    static const char* const rowNames[4] = {"SUM", "AVG", "MAX", "MIN"};
    for (int r = 1; r <= 4; ++r) {
        sg1->setRowHeight(r, 20);
        // Every cell of the four summary rows gets an item here. The code below calls item(r,
        // c)->setText without a null check and depends on it, as clearContents has just deleted
        // the old items.
        for (int c = 1; c < kColumns; ++c)
            Put(sg1, r, c, QString(), true)->setBackground(kSummary);
        sg1->item(r, kNrsv)->setText(QLatin1String(rowNames[r - 1]));
    }
    Put(sg1, 0, kNrsv, QStringLiteral("F/SV"));
    Put(sg1, 0, kName, slang(310));
    Put(sg1, 0, kProductText, slang(291));
    Put(sg1, 0, kBrakiText, slang(315));
    Put(sg1, 0, kBrakiPText, slang(315) + QLatin1Char('%'));
    static const char* const pctNames[5] = {"OEE", "TEEP", "OEED", "OEEW", "OEEJ"};
    for (int k = 0; k < 5; ++k)
        Put(sg1, 0, kPercents + k, QLatin1String(pctNames[k]));
    Put(sg1, 0, kCV, QStringLiteral("CV"));
    Put(sg1, 0, kStatusPicture, QStringLiteral("Status"));
    Put(sg1, 0, kEpP, slang(229) + QLatin1Char('%'));
    for (int k = 0; k < kGdppClasses; ++k)
        Put(sg1, 0, kClassColumn[k], slang(223 + k));
    Put(sg1, 0, kMaterial, QStringLiteral("Material [kg]"));
    Put(sg1, 0, kKwh, QStringLiteral("kWh"));

    const QColor white(Qt::white);
    // Rows are written in the sort box's order: the member rows between the fixed rows are
    // never moved cell by cell.
    const std::vector<int> order = SortedMembers();
    for (size_t pos = 0; pos < order.size(); ++pos) {
        // Members are numbered from 1 and GA is indexed by that number directly. The first in sort
        // order goes to the row just after the fixed ones, whatever its number.
        const int a = order[pos];
        const int r = int(pos) + kFixedRows;
        const Tgdpp_svarray_rec& m = dgpp.GA[size_t(a)];
        const TSVCountersClass& cc = *m.cc;
        const TMesOEE& o = *m.oee;
        const auto& t = cc.STData.times;
        // The machine number is a number: nothing of it is read as markup.
        sg1->SetHtml(kNrsv, r,
                     QString::number(m.nrsv) +
                         QStringLiteral("<b></b><br><a href=\"MENU\" >MENU</A>"));
        // Keeps the member number with the row. After sorting, the row position no longer tells
        // which member it shows.
        PutNumber(sg1, r, kOrder, a);
        PutNumber(sg1, r, kProduct, cc.PB.produkt);
        PutNumber(sg1, r, kBraki, cc.PB.braki);
        PutNumber(sg1, r, kBrakiP, cc.PB.brakiP);
        // The order OEE, TEEP, OEED, OEEW, OEEJ is shared with the header names, the summary
        // arrays and the field list in FillListTable; all of them go by position.
        const float pct[5] = {o.OEE.AsSingle, o.OEE.TotalAsSingle, o.D.Procent, o.W.Procent,
                              o.J.Procent};
        for (int k = 0; k < 5; ++k)
            PutNumber(sg1, r, kOEE + k, pct[k]);
        // Only classes 0 to 8 have a hidden number column. Classes 9 and 10 appear just as text in
        // kPt1 and kPt2.
        for (int k = 0; k <= 8; ++k)
            PutNumber(sg1, r, kSt + k, double(t[size_t(k)]));
        Put(sg1, r, kName, m.name)->setBackground(m.nactiv ? kInactive : white);
        const TSVCountersPBText& pb = cc.PBText();
        Put(sg1, r, kProductText, pb.produktStrZ, true);
        Put(sg1, r, kBrakiText, pb.brakiStrZ, true);
        Put(sg1, r, kBrakiPText, pb.brakiPStrZ, true);
        // The OEE columns show OEE, TEEP, OEED, OEEW, OEEJ in the header's order.
        const float shown[5] = {pct[0], pct[1], pct[2], pct[3], pct[4]};
        for (int k = 0; k < 5; ++k) {
            auto* it = Put(sg1, r, kPercents + k,
                           myStr.MyFormatFloat(QStringLiteral("0.00"), shown[k]), true);
            it->setBackground(shown[k] == 0 ? kZero : shown[k] == 100 ? kFull : white);
        }
        // Without cv_in_w no item is made, so the cell stays empty instead of showing a 0.
        if (o.dwe.cv_in_w)
            Put(sg1, r, kCV, myStr.MyFormatFloat(QStringLiteral("0.00"), o.CAV.cav), true);
        for (int k = 0; k < kGdppClasses; ++k)
            Put(sg1, r, kClassColumn[k], TimeText(t[size_t(k)]), true);
        const double suma = double(cc.ST.suma);
        // Class 6 as a share of the total status time: 1800 s out of 7200 s gives 25.00. A total
        // of 0 leaves the cell empty and avoids the division.
        Put(sg1, r, kEpP,
            suma > 0 ? myStr.MyFormatFloat(QStringLiteral("0.00"), 100.0 * double(t[6]) / suma)
                     : QString(),
            true);
        if (cc.PB.material_kg > 0)
            Put(sg1, r, kMaterial,
                myStr.MyFormatFloat(QStringLiteral("# ### ##0.00"), cc.PB.material_kg), true);
        if (cc.PB.kwh > 0)
            Put(sg1, r, kKwh, myStr.MyFormatFloat(QStringLiteral("# ### ##0.00"), cc.PB.kwh), true);
        PutNumber(sg1, r, kKgNum, cc.PB.material_kg);
        // A negative kWh counts as 0 here, and SortedMembers applies the same rule to its key.
        PutNumber(sg1, r, kKwhNum, cc.PB.kwh > 0 ? cc.PB.kwh : 0);
        // The visible number cell holds markup, so the menu link reads the machine number from
        // this column.
        PutNumber(sg1, r, kMachine, m.nrsv);
    }

    // The summary rows.
    const Tgdpp_sum& s = dgpp.sum;
    // Writes one column of the summary rows: 1 total, 2 average, 3 maximum, 4 minimum. The average
    // has its own format, so production and defects can show a fraction in the total but whole
    // numbers in the average.
    const auto sums = [this](int c, const QString& fs, const QString& fa, double vs, double va,
                             double vmax, double vmin) {
        sg1->item(1, c)->setText(SumText(fs, vs));
        sg1->item(2, c)->setText(SumText(fa, va));
        sg1->item(3, c)->setText(SumText(fs, vmax));
        sg1->item(4, c)->setText(SumText(fs, vmin));
    };
    const QString f2 = QStringLiteral("### ### ##0.##"), f0 = QStringLiteral("### ### ##0");
    sums(kProductText, f2, f0, s.product, s.procuct_avg, s.procuct_max, s.procuct_min);
    sums(kBrakiText, f2, f0, s.braki, s.braki_avg, s.braki_max, s.braki_min);
    const float avg[5] = {s.oee, s.teep, s.oeed, s.oeew, s.oeej};
    const float mx[5] = {s.oee_max, s.teep_max, s.oeed_max, s.oeew_max, s.oeej_max};
    const float mn[5] = {s.oee_min, s.teep_min, s.oeed_min, s.oeew_min, s.oeej_min};
    const QString fp = QStringLiteral("##0.00");
    // Percentages are not added up, so the SUM row stays empty in these columns.
    for (int k = 0; k < 5; ++k) {
        sg1->item(2, kPercents + k)->setText(SumText(fp, avg[k]));
        sg1->item(3, kPercents + k)->setText(SumText(fp, mx[k]));
        sg1->item(4, kPercents + k)->setText(SumText(fp, mn[k]));
    }
    for (int k = 0; k < kGdppClasses; ++k) {
        const int c = kClassColumn[k];
        sg1->item(1, c)->setText(TimeText(s.st[size_t(k)]));
        sg1->item(2, c)->setText(TimeText(s.st_avg[size_t(k)]));
        sg1->item(3, c)->setText(TimeText(s.st_max[size_t(k)]));
        sg1->item(4, c)->setText(TimeText(s.st_min[size_t(k)]));
    }
    const QString fk = QStringLiteral("### ### ##0.00");
    sums(kMaterial, fk, fk, s.kg, s.kg_avg, s.kg_max, s.kg_min);
    sums(kKwh, fk, fk, s.kwh, s.kwh_avg, s.kwh_max, s.kwh_min);

    // The columns that carry numbers for the code are hidden from the user but keep their items,
    // so Number can still read them.
    for (int c = kOrder; c <= kSt + 8; ++c)
        sg1->setColumnHidden(c, true);
    for (int c = kKgNum; c <= kMachine; ++c)
        sg1->setColumnHidden(c, true);
    for (int c = kMp; c <= kPt2; ++c)
        sg1->setColumnHidden(c, CheckBox2->isChecked());
    // Must come after the member rows, because it takes their order and percentages from the
    // hidden columns.
    FillListTable();
    sg1->setUpdatesEnabled(true);
    TFIBReportRead::ProcessEvents();
}

// Returns the member numbers in the order to be shown. The keys come from dgpp and not from the
// grid, which FillGrid has already cleared when it calls this. Members with equal keys keep their
// group order.
std::vector<int> TMRP_D_Grupa2::SortedMembers() const {
    // A box without a selection gives -1, which the clamp turns into position 0, the plain group
    // order.
    const TSort s = kSorts[std::clamp(AdvOfficeComboBox1->currentIndex(), 0, 9)];
    // The number of the sort's column for member a, as the hidden columns hold it.
    const auto key = [&](int a) -> double {
        const Tgdpp_svarray_rec& m = dgpp.GA[size_t(a)];
        const TSVCountersClass& cc = *m.cc;
        // The status sorts use the column's distance from kSt as the class: sort position 7 names
        // kSt + 8 and so compares times[8].
        if (s.column >= kSt && s.column <= kSt + 8)
            return double(cc.STData.times[size_t(s.column - kSt)]);
        switch (s.column) {
        case kOEE:
            return m.oee->OEE.AsSingle;
        case kBraki:
            return cc.PB.braki;
        case kBrakiP:
            return cc.PB.brakiP;
        case kKgNum:
            return cc.PB.material_kg;
        case kKwhNum:
            return cc.PB.kwh > 0 ? cc.PB.kwh : 0;
        default:
            return a;
        }
    };
    return MRP_GroupOrder(dgpp.count, s.descending, key);
}

// Returns true only when the engine has drawn the cell. Other columns, the fixed rows and the time
// before the first run return false.
bool TMRP_D_Grupa2::sg1CustomCellDraw(QPainter& p, const QRect& rect, int col, int row) const {
    if (!dataok || row < kFixedRows || (col != kOEEPicture && col != kStatusPicture))
        return false;
    // The member comes from the hidden column, since the row position depends on the sort. The
    // engine then draws kind 1 for the OEE picture and kind 2 for the status picture.
    const int member = int(Number(sg1, row, kOrder));
    if (member == 0)
        return false;
    TMesCanvas c(p);
    dgpp.DrawListSEGMENT(c, rect, col == kOEEPicture ? 1 : 2, member);
    return true;
}

void TMRP_D_Grupa2::sg1AnchorClick(int row, const QString& anchor) {
    // Only member rows carry the link; the summary rows carry none.
    if (anchor != QLatin1String("MENU") || row < kFixedRows || row >= sg1->rowCount())
        return;
    // A missing number reads as 0, and no menu is opened for it.
    const int nrsv = int(Number(sg1, row, kMachine));
    if (nrsv > 0)
        MRP_GroupMemberMenu(nrsv);
}

// Rebuilds the list table from the grid's row order: the member rows, one empty row, then SUM,
// AVG, MAX and MIN. Most member values come from dgpp; the five percentages come from the grid's
// hidden columns.
void TMRP_D_Grupa2::FillListTable() {
    vds.ResetDS();
    const char* const pct[5] = {"OEE", "TEEP", "OEED", "OEEW", "OEEJ"};
    for (int r = kFixedRows; r < sg1->rowCount(); ++r) {
        // A row without a valid member number is skipped, which also keeps the index into GA
        // within 1..count.
        const int member = int(Number(sg1, r, kOrder));
        if (member < 1 || member > dgpp.count)
            continue;
        const Tgdpp_svarray_rec& m = dgpp.GA[size_t(member)];
        vds.VDS->Append();
        vds.SStr(QStringLiteral("nazwa"), m.name);
        vds.Sfloat(QStringLiteral("produkt"), m.cc->PB.produkt);
        vds.Sfloat(QStringLiteral("braki"), m.cc->PB.braki);
        vds.Sfloat(QStringLiteral("brakip"), m.cc->PB.brakiP);
        for (int k = 0; k < 5; ++k)
            vds.Sfloat(QLatin1String(pct[k]), Number(sg1, r, kOEE + k));
        if (m.oee->dwe.cv_in_w)
            vds.Sfloat(QStringLiteral("CV"), m.oee->CAV.cav);
        // The times are compared as 64-bit values and capped at the largest 32-bit number, because
        // a plain cast could turn a very long time negative.
        for (int k = 0; k < kGdppClasses; ++k)
            vds.SInt(QLatin1String(kStFields[k]),
                     int32_t(std::min<int64_t>(m.cc->STData.times[size_t(k)],
                                               std::numeric_limits<int32_t>::max())));
        vds.Sfloat(QStringLiteral("kg"), m.cc->PB.material_kg);
        vds.Sfloat(QStringLiteral("kwh"), m.cc->PB.kwh);
        vds.VDS->Post();
    }
    vds.VDS->Append(); // the empty row before the summary
    vds.VDS->Post();
    const Tgdpp_sum& s = dgpp.sum;
    // The rows are filled by position, and here TEEP comes last, unlike the percentage arrays
    // where it is second. A new field has to be placed alike in all four rows.
    const struct {
        const char* name;
        double produkt, braki, kg, kwh;
        const std::array<int32_t, kGdppClasses>* st;
        float oee, oeed, oeew, oeej, teep;
        bool pct;
    } rows[4] = {
        {"SUM", s.product, s.braki, s.kg, s.kwh, &s.st, 0, 0, 0, 0, 0, false},
        {"AVG", s.procuct_avg, s.braki_avg, s.kg_avg, s.kwh_avg, &s.st_avg, s.oee, s.oeed, s.oeew,
         s.oeej, s.teep, true},
        {"MAX", s.procuct_max, s.braki_max, s.kg_max, s.kwh_max, &s.st_max, s.oee_max, s.oeed_max,
         s.oeew_max, s.oeej_max, s.teep_max, true},
        {"MIN", s.procuct_min, s.braki_min, s.kg_min, s.kwh_min, &s.st_min, s.oee_min, s.oeed_min,
         s.oeew_min, s.oeej_min, s.teep_min, true},
    };
    for (const auto& x : rows) {
        vds.VDS->Append();
        vds.SStr(QStringLiteral("nazwa"), QLatin1String(x.name));
        vds.Sfloat(QStringLiteral("produkt"), x.produkt);
        vds.Sfloat(QStringLiteral("braki"), x.braki);
        vds.Sfloat(QStringLiteral("kg"), x.kg);
        vds.Sfloat(QStringLiteral("kwh"), x.kwh);
        for (int k = 0; k < kGdppClasses; ++k)
            vds.SInt(QLatin1String(kStFields[k]), (*x.st)[size_t(k)]);
        // SUM has no percentages: its zeros are only placeholders and the fields are left unset,
        // so the list does not show an OEE of 0.
        if (x.pct) {
            vds.Sfloat(QStringLiteral("OEE"), x.oee);
            vds.Sfloat(QStringLiteral("OEED"), x.oeed);
            vds.Sfloat(QStringLiteral("OEEW"), x.oeew);
            vds.Sfloat(QStringLiteral("OEEJ"), x.oeej);
            vds.Sfloat(QStringLiteral("TEEP"), x.teep);
        }
        vds.VDS->Post();
    }
}

// Builds the report from the engine's last run without querying again. If PreviewWindow is empty,
// the report is built but neither prepared nor shown.
void TMRP_D_Grupa2::Print() {
    MRP_GroupSummaryReport(report_d, dgpp, HDDG, MRP_GroupRangeText(range_mode, dgpp.time_str));
    if (PreviewWindow)
        PreviewWindow(report_d.Prepare());
}

void TMRP_D_Grupa2::ExportList() {
    // Filled again so that the export has the grid's present order.
    FillListTable();
    THBX_Exporter ex;
    ex.DS = vds.Source();
    ex.show_time_selector = true;
    ex.AddStr(QStringLiteral("nazwa"), QStringLiteral("Nazwa"));
    const char* const floats[][2] = {
        {"produkt", "Produkt"}, {"braki", "Braki"}, {"brakip", "Braki%"},
        {"OEE", "OEE"},         {"OEED", "OEE D"},  {"OEEW", "OEE W"},
        {"OEEJ", "OEE J"},      {"TEEP", "TEEP"},   {"CV", "CV"}};
    for (const auto& f : floats)
        ex.AddFloat(QLatin1String(f[0]), QLatin1String(f[1]));
    // The status columns take the same texts as the grid's headers, slang(223) for class 0 up to
    // slang(233) for class 10.
    for (int k = 0; k < kGdppClasses; ++k)
        ex.AddField(4, QLatin1String(kStFields[k]), slang(223 + k));
    ex.AddFloat(QStringLiteral("kwh"), QStringLiteral("kWh"));
    ex.AddFloat(QStringLiteral("kg"), QStringLiteral("kg"));
    ex.Fire();
}

// The view is registered under its class name; MRP_UninstallGroupViews2 removes it by the same
// text, so the two must be changed together.
void MRP_InstallGroupViews2() {
    TMRP_Views::Instance().Register(THBX_FormClass::Of<TMRP_D_Grupa2>("TMRP_D_Grupa2"));
}

void MRP_UninstallGroupViews2() {
    TMRP_Views::Instance().Unregister(QStringLiteral("TMRP_D_Grupa2"));
}
