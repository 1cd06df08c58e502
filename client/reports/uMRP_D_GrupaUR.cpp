/*
 * Builds and runs the maintenance tab of a group report: a summary picture above a grid with four
 * summary rows and one row per member. A refresh goes through RefreshData, which hands
 * CreateReport to the view frame's guard; CreateReport runs the engine dgpp, then FillGrid writes
 * the member rows, the list table vds and the summary rows and redraws the picture. Changing a box
 * refills from the figures dgpp already holds, without a new run. The hidden number columns tie a
 * sorted row back to its engine member and its machine, so the click and draw handlers depend on
 * them.
 */
#include "uMRP_D_GrupaUR.h"

#include "thbx_stringgrid.h"
#include "tmescanvas.h"
#include "uHBXC_export.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_RES_DM.h"
#include "uMCMMS_Factory.h"
#include "uMES_CFG_Rec.h"
#include "uMRP_D_Grupa.h"
#include "uMRP_Views.h"
#include "uMRP_Windows.h"
#include "uMRP_tool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtGui/QPainter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace grurcol;

namespace {

constexpr QColor kInactive(224, 224, 224);
constexpr QColor kSummary(217, 255, 44);
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// One choice of the sort box. The column number serves only as a tag that SortedMembers switches
// on; the value itself comes from the engine, not from the grid.
struct TSort {
    int column;
    bool descending;
};
// Indexed by the position in the sort box, so the order must match the items FormBuild adds.
// Position 3 sorts by OEE from high to low, position 4 by OEE from low to high.
constexpr TSort kSorts[5] = {
    {kOrder, false}, {kAwT, true}, {kAwC, true}, {kOEE, true}, {kOEE, false}};

// Clamps to 0..2147483647, so -5 becomes 0 and 3000000000 becomes 2147483647. The engine's
// function of the same name keeps negative values; this one does not.
int32_t Sat32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace

// The lambdas given to the buttons, the grid and the commands capture this and reach the widgets
// through the members when they fire. The time box gets its items before its signal is connected,
// so filling it here does not start a refill.
TMRP_D_GrupaUR::TMRP_D_GrupaUR(QWidget* parent) : TMRP_D_Base(QStringLiteral("GR"), parent) {
    dgpp.onPump = nullptr; // the guard pumps between members
    // Makes the engine's DrawGroup take its maintenance layout instead of the one with the
    // production table.
    dgpp.as_ur = true;
    auto* top = new QWidget(this);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(2, 2, 2, 2);
    // The picture the machine menu's "CMMS" entry shows.
    Image1 = new QLabel(top);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(HBX_SvgPixmap(QStringLiteral("f24"), 24));
    Image1->hide();
    bar->addWidget(Image1);
    XiButton1 = new QPushButton(slang(154), top);
    BTN_R = std::make_unique<TMRP_Brefresh>(XiButton1, [this] { RefreshData(); });
    bar->addWidget(XiButton1);
    ximenu = new QButtonGroup(this);
    MRP_GroupRangeButtons(top, bar, ximenu, ranges, [this](int i) { SetRange(i); });
    ComboBox1 = new QComboBox(top);
    // The order is shared with TimeText's switch and with the engine's sec_str_mode, which
    // receives the index 0..3 directly. Moving an item here means moving it in both.
    ComboBox1->addItems({QStringLiteral("xxD xx:xx:xx"), QStringLiteral("xx.x h"),
                         QStringLiteral("xxx m"), QStringLiteral("xxxx s.")});
    bar->addWidget(ComboBox1);
    AdvOfficeComboBox1 = MRP_GroupSortBox(top, bar);
    AdvOfficeComboBox1->setMaxVisibleItems(12);
    bar->addStretch(1);

    Image_st = MRP_GroupPictureLabel(this, true);
    // The button stands on the picture, by the failure panel it lists.
    XiButton_alist = new QPushButton(QStringLiteral("lista awarii"), Image_st);
    // These are coordinates of DrawGroup's layout: its failure row is framed from y 10 to 35 and
    // the next row starts at 70, so a button from 36 to 66 fits between them.
    XiButton_alist->setGeometry(1320, 36, 150, 30);
    XiButton_alist->raise();
    QObject::connect(XiButton_alist, &QPushButton::clicked, this,
                     [this] { XiButton_alistClick(); });

    sg1 = new THBX_StringGrid(this);
    // The header row plus SUM, AVG, MAX and MIN, so member rows begin at row 5. The click and draw
    // handlers use the same constant to turn away the rows above.
    sg1->FixedRows = kFixedRows;
    sg1->DefaultRowHeight = 40;
    sg1->SetSize(kColumns, kFixedRows);
    sg1->setColumnWidth(0, 5);
    sg1->setColumnWidth(kNrsv, 50);
    sg1->setColumnWidth(kCmms, 50);
    sg1->setColumnWidth(kName, 175);
    sg1->setColumnWidth(kStatusPicture, 138);
    for (int c = kMTTR; c <= kMTTR + 3; ++c)
        sg1->setColumnWidth(c, 85);
    for (const int c : {kAw, kTpm, kAndon, kMh})
        sg1->setColumnWidth(c, 85);
    // These are the unnamed columns between the column groups, narrowed to act as separators.
    // Column 23, for example, stands between the defects in 22 and the percentages in 24..28.
    for (const int c : {23, 29, 34, 40, 45, 48})
        sg1->setColumnWidth(c, 3);
    for (int c = kPercents; c <= kPercents + 4; ++c)
        sg1->setColumnWidth(c, 60);
    for (const int c : {kAw + 1, kAw + 2, kAw + 3, kTpm + 1, kTpm + 2, kTpm + 3, kAndonX})
        sg1->setColumnWidth(c, 50);
    sg1->setColumnWidth(kCykleText, 80);
    sg1->setColumnWidth(kBrakiText, 70);
    sg1->hide();
    sg1->OnAnchorClick = [this](const QString& href, int, int row) { sg1AnchorClick(row, href); };
    sg1->OnButtonClick = [this](int col, int row) { sg1ButtonClick(col, row); };
    sg1->OnDrawCell = [this](QPainter& p, const QRect& rect, int col, int row) {
        return sg1CustomCellDraw(p, rect, col, row);
    };
    // GTt and the GSum methods write their cells through this pointer; with a null grid they write
    // nothing.
    dgpp.sg = sg1;

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(MRP_GroupHead(this, top, Image_st));
    v->addWidget(sg1, 1);
    // While the grid is hidden, before the first run, the room below it stays empty: the
    // head keeps to the top.
    v->addStretch(0);

    QObject::connect(AdvOfficeComboBox1, &QComboBox::currentIndexChanged, this,
                     [this] { ComboBox1Change(); });
    QObject::connect(ComboBox1, &QComboBox::currentIndexChanged, this,
                     [this] { ComboBox1Change(); });

    // The field names FillGrid writes for each member; a field renamed here must be renamed there
    // too.
    vds.AddStr(QStringLiteral("nazwa"), 100);
    for (const char* f : {"produkt", "braki", "OEE", "OEED", "OEEW", "OEEJ", "TEEP", "MTTR", "MTBF",
                          "MTBF2", "MTBF3"})
        vds.AddFloat(QLatin1String(f));
    vds.CreateDS();

    SetCommands(
        {GroupCommand([this] {
             // The members are loaded before the range is set, so that a run for this range meets
             // the new group. The button is checked separately to keep the visible choice in step
             // with range 1, the current shift.
             dgpp.LoadGroup();
             ranges[1]->setChecked(true);
             SetRange(1);
         }),
         {QStringLiteral("refresh"),
          [this](int32_t) {
              TFIBReportRead::ProcessEvents();
              BTN_R->GetData();
          }},
         {QStringLiteral("print"), [this](int32_t) { MRP_Windows.Factory().UR_Grupa(grupa_nr); }},
         {QStringLiteral("export"), [this](int32_t) { ExportList(); }}});
}

// The refresh helper's callback captures this and calls RefreshData, so it is stopped while the
// view's members still exist.
TMRP_D_GrupaUR::~TMRP_D_GrupaUR() {
    if (BTN_R)
        BTN_R->stop();
}

// Rebuilding the list changes the current index, and each change would call ComboBox1Change and
// could refill the grid halfway through. The blocker holds the signals back until the first sort
// is selected.
void TMRP_D_GrupaUR::FormBuild() {
    const QSignalBlocker block(AdvOfficeComboBox1);
    AdvOfficeComboBox1->clear();
    const QString down = QLatin1Char(' ') + slang(404);
    AdvOfficeComboBox1->addItems({slang(630), slang(269) + down, slang(243) + down,
                                  QStringLiteral("OEE ") + slang(404), QStringLiteral("OEE ")});
    AdvOfficeComboBox1->setCurrentIndex(0);
}

void TMRP_D_GrupaUR::SetRange(int i) {
    MRP_GroupSetRange(i, range_mode, *BTN_R, 1);
}

// Pending events are handled first, then the report runs under the guard, whose running state
// ComboBox1Change asks for before it refills.
void TMRP_D_GrupaUR::RefreshData() {
    TFIBReportRead::ProcessEvents();
    Guard().Run([this] { CreateReport(); });
}

// The list table is emptied before the run, so it holds no rows of the previous range while the
// new figures are being read. dataok is set before FillGrid because the status pictures are not
// drawn without it.
void TMRP_D_GrupaUR::CreateReport() {
    vds.ResetDS();
    if (!MRP_GroupRun(*this, dgpp, range_mode, "group maintenance view"))
        return; // closed: nothing of the view is touched any more
    dataok = true;
    BTN_R->AfterRefresh();
    FillGrid();
}

// Serves both boxes. The engine's format is set even while a run is going, so the fill at its end
// uses the latest choice. The clamp turns the index -1 of a box without a selection into 0.
void TMRP_D_GrupaUR::ComboBox1Change() {
    dgpp.sec_str_mode = uint8_t(std::clamp(ComboBox1->currentIndex(), 0, 3));
    // A run fills the grid when it ends; a box changed meanwhile is read then.
    if (dataok && !Guard().Running())
        FillGrid();
}

// Zero gives empty text, and so does a negative time, which Sat32 raises to 0. With 90 seconds,
// index 2 formats 90 / 60.0 = 1.5 minutes with one decimal and index 3 gives the plain 90. The
// engine's SecS formats the summary rows on its own and shows minutes without decimals.
QString TMRP_D_GrupaUR::TimeText(int64_t sec) const {
    const int32_t s = Sat32(sec);
    if (s == 0)
        return {};
    switch (ComboBox1->currentIndex()) {
    case 1:
        return QLatin1Char(' ') + myTime.SecToH(s);
    case 2:
        return myStr.MyFormatFloat(QStringLiteral("# ##0.0 m"), s / 60.0);
    case 3:
        return QLatin1Char(' ') + QString::number(s);
    default:
        return QLatin1Char(' ') + myTime.SecTcDGM(s);
    }
}

// Reads the stored double instead of the cell text, so nothing is parsed back. A missing item
// gives 0, which the handlers take as no member or no machine.
double TMRP_D_GrupaUR::Number(int row, int col) const {
    const QTableWidgetItem* it = sg1->item(row, col);
    return it ? it->data(Qt::UserRole).toDouble() : 0.0;
}

// The table takes ownership of the item and deletes the one that stood in the cell before. The
// text is a rendering with 15 significant digits; the user role carries the value Number reads.
void TMRP_D_GrupaUR::PutNumber(int row, int col, double v) {
    // Made whole before the grid holds it: no change signal per field.
    auto* it = new QTableWidgetItem(QString::number(v, 'g', 15));
    it->setData(Qt::UserRole, v);
    sg1->setItem(row, col, it);
}

// Rewrites the whole grid from the figures of a completed run: fixed rows, members with one list
// record each, summary rows, then the picture. It reads through each member's cc and oee pointers
// and does not start a run.
void TMRP_D_GrupaUR::FillGrid() {
    // The list table follows the grid: a sort or a format change writes its rows anew.
    vds.ResetDS();
    sg1->show();
    TFIBReportRead::ProcessEvents();
    // Painting is held back until the last summary cell is written. Any new early exit below must
    // switch updates on again, or the grid would stop repainting.
    sg1->setUpdatesEnabled(false);
    sg1->SetSize(kColumns, dgpp.count + kFixedRows);
    static const char* const rowNames[4] = {"SUM", "AVG", "MAX", "MIN"};
    // The summary rows are blanked and coloured across the full width first, since the engine
    // later writes only the columns that have a summary.
    for (int r = 1; r <= 4; ++r) {
        sg1->setRowHeight(r, 20);
        for (int c = 1; c < kColumns; ++c) {
            sg1->SetCell(c, r, QString(), kRight);
            sg1->SetCellColor(c, r, kSummary);
        }
        sg1->SetCell(kNrsv, r, QLatin1String(rowNames[r - 1]));
    }
    sg1->setColumnWidth(kNrsv, 50);
    const struct {
        int column;
        QString text;
    } headers[] = {
        {kNrsv, QStringLiteral("F/SV")},         {kName, slang(310)},
        {kCykleText, QStringLiteral("Cykle")},   {kBrakiText, slang(315)},
        {kPercents, QStringLiteral("OEE")},      {kPercents + 1, QStringLiteral("TEEP")},
        {kPercents + 2, QStringLiteral("OEED")}, {kPercents + 3, QStringLiteral("OEEW")},
        {kPercents + 4, QStringLiteral("OEEJ")}, {kMTTR, QStringLiteral("MTTR")},
        {kMTTR + 1, QStringLiteral("MTBF")},     {kMTTR + 2, QStringLiteral("MTBF 2")},
        {kMTTR + 3, QStringLiteral("MTBF 3")},   {kAw, slang(215)},
        {kAw + 1, QStringLiteral("X")},          {kAw + 2, QStringLiteral("%")},
        {kAw + 3, QStringLiteral("%Top")},       {kTpm, slang(211)},
        {kTpm + 1, QStringLiteral("X")},         {kTpm + 2, QStringLiteral("%")},
        {kTpm + 3, QStringLiteral("%Top")},      {kAndon, QStringLiteral("Andon")},
        {kAndonX, QStringLiteral("X")},          {kMh, QStringLiteral("Motogodziny")},
    };
    for (const auto& h : headers)
        sg1->SetCell(h.column, 0, h.text);

    const QColor white(Qt::white);
    const QString f2 = QStringLiteral("##0.00"), fx = QStringLiteral("##0.#");
    // Rows are written in the sort box's order: the member rows between the fixed rows are
    // never moved cell by cell.
    const std::vector<int> order = SortedMembers();
    // pos is the place on the screen and a the engine's member number. With the order 3, 1, 2,
    // member 3 lands in row 5 and member 1 in row 6; kOrder keeps a so that the row can be traced
    // back.
    for (size_t pos = 0; pos < order.size(); ++pos) {
        const int a = order[pos];
        const int r = int(pos) + kFixedRows;
        const Tgdpp_svarray_rec& m = dgpp.GA[size_t(a)];
        const TSVCountersClass& cc = *m.cc;
        const TMesOEE& o = *m.oee;
        const auto& t = cc.STData.times;
        const auto& n = cc.STData.counts;
        // The machine number is a number: nothing of it is read as markup.
        sg1->SetHtml(kNrsv, r,
                     QString::number(m.nrsv) + QStringLiteral("<br><a href=\"MENU\">MENU</a>"));
        PutNumber(r, kOrder, a);
        PutNumber(r, kCykle, double(cc.Cykl.cykle));
        PutNumber(r, kBraki, cc.PB.braki);
        PutNumber(r, kOEE, o.OEE.AsSingle);
        PutNumber(r, kTEEP, o.OEE.TotalAsSingle);
        PutNumber(r, kAvail, o.D.Procent);
        PutNumber(r, kAwT, double(t[5]));
        PutNumber(r, kAwC, n[5]);
        // The visible number column holds markup, so the click handlers read the machine number
        // from this hidden cell.
        PutNumber(r, kMachine, m.nrsv);
        // The range test comes before the lookup because the machine number is used directly as an
        // index into cfg_sv.
        if (m.nrsv >= 1 && m.nrsv <= kMaxSlots && cfg_sv[size_t(m.nrsv)].cmms.use)
            sg1->SetButton(kCmms, r, QString(), QIcon(Image1->pixmap()));
        sg1->SetCell(kName, r, m.name);
        sg1->SetCellColor(kName, r, m.nactiv ? kInactive : white);
        sg1->SetCell(kCykleText, r, cc.CyklText().cykleStrNoZero, kRight);
        sg1->SetCell(kBrakiText, r, cc.PBText().brakiStrZ, kRight);
        // The order must follow the headers from kPercents on and the names in pctFields below,
        // since one index k serves the three.
        const float pct[5] = {o.OEE.AsSingle, o.OEE.TotalAsSingle, o.D.Procent, o.W.Procent,
                              o.J.Procent};
        for (int k = 0; k < 5; ++k) {
            sg1->SetCell(kPercents + k, r, myStr.MyFormatFloat(QStringLiteral("0.00"), pct[k]),
                         kRight);
            sg1->SetCellColor(kPercents + k, r, white);
        }
        const int64_t ur[4] = {o.UR.MTTR, o.UR.MTBF, o.UR.MTBF2, o.UR.MTBF3};
        for (int k = 0; k < 4; ++k)
            sg1->SetCell(kMTTR + k, r, TimeText(ur[k]), kRight);
        // A class without time leaves its count and shares empty too.
        const struct {
            int column;
            size_t cls;
        } classes[2] = {{kAw, 5}, {kTpm, 1}};
        // Each class fills four neighbouring columns: time, count, its share in cc.ST and its
        // share worked out against suma_bpp. For kAw these are columns 36, 37, 38 and 39.
        for (const auto& x : classes) {
            const int64_t sec = t[x.cls];
            if (sec == 0)
                continue;
            sg1->SetCell(x.column, r, TimeText(sec), kRight);
            sg1->SetCell(x.column + 1, r, myStr.MyFormatFloat(fx, n[x.cls]), kRight);
            sg1->SetCell(x.column + 2, r, myStr.MyFormatFloat(f2, cc.ST.procent[x.cls]), kRight);
            sg1->SetCell(x.column + 3, r,
                         myStr.MyFormatFloat(f2, myMath.procent(cc.ST.suma_bpp, sec)), kRight);
        }
        // GTt formats by the engine's sec_str_mode while TimeText reads the box itself;
        // ComboBox1Change keeps the two equal.
        dgpp.GTt(kAndon, r, Sat32(cc.Andon[1].time));
        sg1->SetCell(kAndonX, r, QString::number(cc.Andon[1].counts), kRight);
        dgpp.GTt(kMh, r, Sat32(cc.CData.dt_i[9]));

        // Records are appended in the grid's order, so the exported list follows the sort box as
        // well.
        vds.VDS->Append();
        vds.SStr(QStringLiteral("nazwa"), m.name);
        vds.Sfloat(QStringLiteral("produkt"), cc.PB.produkt);
        vds.Sfloat(QStringLiteral("braki"), cc.PB.braki);
        const char* const pctFields[5] = {"OEE", "TEEP", "OEED", "OEEW", "OEEJ"};
        for (int k = 0; k < 5; ++k)
            vds.Sfloat(QLatin1String(pctFields[k]), pct[k]);
        const char* const urFields[4] = {"MTTR", "MTBF", "MTBF2", "MTBF3"};
        // A zero duration is not written to the record, just as its grid cell stays empty.
        for (int k = 0; k < 4; ++k)
            if (ur[k] != 0)
                vds.Sfloat(QLatin1String(urFields[k]), double(ur[k]));
        vds.VDS->Post();
    }

    // The summary rows, in the engine's formats.
    const Tgdpp_sum& s = dgpp.sum;
    dgpp.GSumNum(kCykleText, float(s.cykle), float(s.cykle_avg), float(s.cykle_max),
                 float(s.cykle_min));
    dgpp.GSumNum(kBrakiText, s.braki, s.braki_avg, s.braki_max, s.braki_min);
    const float avg[5] = {s.oee, s.teep, s.oeed, s.oeew, s.oeej};
    const float mx[5] = {s.oee_max, s.teep_max, s.oeed_max, s.oeew_max, s.oeej_max};
    const float mn[5] = {s.oee_min, s.teep_min, s.oeed_min, s.oeew_min, s.oeej_min};
    // GSumOEE takes the minimum first, then the maximum, then the average, unlike the other
    // summary writers.
    for (int k = 0; k < 5; ++k)
        dgpp.GSumOEE(kPercents + k, mn[k], mx[k], avg[k]);
    const int32_t urAvg[4] = {s.mttr_avg, s.mtbf1_avg, s.mtbf2_avg, s.mtbf3_avg};
    const int32_t urMax[4] = {s.mttr_max, s.mtbf1_max, s.mtbf2_max, s.mtbf3_max};
    const int32_t urMin[4] = {s.mttr_min, s.mtbf1_min, s.mtbf2_min, s.mtbf3_min};
    for (int k = 0; k < 4; ++k)
        dgpp.GSumStr(kMTTR + k, {}, dgpp.SecS(urAvg[k]), dgpp.SecS(urMax[k]), dgpp.SecS(urMin[k]));
    for (const auto& [column, cls] : {std::pair{kAw, size_t(5)}, std::pair{kTpm, size_t(1)}})
        dgpp.GSumStr(column, dgpp.SecS(s.st[cls]), dgpp.SecS(s.st_avg[cls]),
                     dgpp.SecS(s.st_max[cls]), dgpp.SecS(s.st_min[cls]));
    dgpp.GSumNum(kAw + 1, s.la, s.la_avg, float(s.la_max), float(s.la_min));
    dgpp.GSumNum(kTpm + 1, s.lk, s.lk_avg, float(s.lk_max), float(s.lk_min));
    dgpp.GSumTime(kAndon, s.andon, s.andon_avg, s.andon_max, s.andon_min);
    dgpp.GSumNum(kAndonX, s.andonx, s.andonx_avg, s.andonx_max, s.andonx_min);
    dgpp.GSumTime(kMh, s.mh, s.mh_avg, s.mh_max, s.mh_min);

    // Hiding a column keeps its items, so Number still finds the member and machine numbers there.
    for (int c = kOrder; c <= 18; ++c)
        sg1->setColumnHidden(c, true);
    sg1->setUpdatesEnabled(true);
    TFIBReportRead::ProcessEvents();
    // The picture writes its times in the format of the box, as the grid does.
    image_st = MRP_GroupPicture(dgpp, Image_st->width());
    Image_st->setPixmap(QPixmap::fromImage(image_st));
}

// Returns member numbers, not rows, and takes its keys from the engine, because it runs before the
// member rows are written. An index of -1 is clamped to the first sort.
std::vector<int> TMRP_D_GrupaUR::SortedMembers() const {
    const TSort s = kSorts[std::clamp(AdvOfficeComboBox1->currentIndex(), 0, 4)];
    // The number of the sort's column for member a, as the hidden columns hold it.
    const auto key = [&](int a) -> double {
        const Tgdpp_svarray_rec& m = dgpp.GA[size_t(a)];
        switch (s.column) {
        case kAwT:
            return double(m.cc->STData.times[5]);
        case kAwC:
            return m.cc->STData.counts[5];
        case kOEE:
            return m.oee->OEE.AsSingle;
        // The group's own order: the member number is its own key, giving 1, 2, 3 and so on.
        default:
            return a;
        }
    };
    return MRP_GroupOrder(dgpp.count, s.descending, key);
}

// The member comes from the kOrder cell and not from the row number, which depends on the sort.
// Segment 2 asks the engine for the status bars.
bool TMRP_D_GrupaUR::sg1CustomCellDraw(QPainter& p, const QRect& rect, int col, int row) const {
    if (!dataok || col != kStatusPicture || row < kFixedRows)
        return false;
    const int member = int(Number(row, kOrder));
    if (member == 0)
        return false;
    TMesCanvas c(p);
    dgpp.DrawListSEGMENT(c, rect, 2, member);
    return true;
}

void TMRP_D_GrupaUR::XiButton_alistClick() {
    MRP_Windows.Factory().ev_list_ur(grupa_nr);
}

// The link to the maintenance program is looked up again at the click, so the configuration of
// that moment decides, not the one the grid was filled with.
void TMRP_D_GrupaUR::sg1ButtonClick(int col, int row) {
    if (col != kCmms || row < kFixedRows || row >= sg1->rowCount())
        return;
    const int nrsv = int(Number(row, kMachine));
    // Only a linked machine's row carries the button.
    if (nrsv >= 1 && nrsv <= kMaxSlots && cfg_sv[size_t(nrsv)].cmms.use)
        MCMMS_Factory.view(nrsv);
}

void TMRP_D_GrupaUR::sg1AnchorClick(int row, const QString& anchor) {
    // Only member rows carry the link; the summary rows carry none.
    if (anchor != QLatin1String("MENU") || row < kFixedRows || row >= sg1->rowCount())
        return;
    const int nrsv = int(Number(row, kMachine));
    if (nrsv > 0)
        MRP_GroupMemberMenu(nrsv, true);
}

// Exports the records FillGrid posted last. Each pair gives the field name first and the column
// heading second.
void TMRP_D_GrupaUR::ExportList() {
    THBX_Exporter ex;
    ex.DS = vds.Source();
    ex.show_time_selector = true;
    ex.AddStr(QStringLiteral("nazwa"), QStringLiteral("Nazwa"));
    const char* const floats[][2] = {{"produkt", "Produkt"}, {"braki", "Braki"}, {"OEE", "OEE"},
                                     {"OEED", "OEE D"},      {"OEEW", "OEE W"},  {"OEEJ", "OEE J"},
                                     {"TEEP", "TEEP"}};
    for (const auto& f : floats)
        ex.AddFloat(QLatin1String(f[0]), QLatin1String(f[1]));
    const char* const times[][2] = {
        {"mttr", "MTTR"}, {"mtbf", "MTBF"}, {"mtbf2", "MTBF 2"}, {"mtbf3", "MTBF 3"}};
    for (const auto& t : times)
        ex.AddField(4, QLatin1String(t[0]), QLatin1String(t[1]));
    ex.Fire();
}

void MRP_InstallGroupViewsUR() {
    TMRP_Views::Instance().Register(THBX_FormClass::Of<TMRP_D_GrupaUR>("TMRP_D_GrupaUR"));
}

// The name must be the same string the registration uses, or the view stays registered.
void MRP_UninstallGroupViewsUR() {
    TMRP_Views::Instance().Unregister(QStringLiteral("TMRP_D_GrupaUR"));
}
