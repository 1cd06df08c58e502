/*
 * Shows one calendar month of a machine group as a grid, with one row for the group entry and one
 * per member, and shift and hour charts painted into the cells. A refresh runs under the guard:
 * the month is worked out, dgpp reads its data, and the grid is then sized and filled with text.
 * The charts are not stored in cells; the grid calls back for them at paint time and they are
 * drawn from dgpp, so dgpp->count and the grid rows must agree. Grid row r shows GA[r - 1], with
 * row 0 as the heading.
 */
#include "uMRP_D_Grupakwh.h"

#include "platform/clock.h"
#include "platform/tdatetime.h"
#include "thbx_stringgrid.h"
#include "tmescanvas.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMPI_Factory.h"
#include "uMRP_Windows.h"
#include "uMRP_tool.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <array>

namespace {

constexpr std::array<int, TMRP_D_Grupakwh::kColumns> kWidths{66,  165, 4,   280, 280, 280,
                                                             300, 6,   760, 16,  11};
// Holds the machine number as plain text; the menu click reads it back from here, since column 0
// carries markup in member rows.
constexpr int kNumberColumn = 9;
constexpr int kHourColumn = 8;

// User input is left out, so a click or key press cannot start another action while the grid is
// half built.
void Pump() {
    TFIBReportRead::ProcessEvents(QEventLoop::ExcludeUserInputEvents);
}

// The machine number and, for a member row, the MENU link under it.
QString HeadText(int nrsv, bool member) {
    QString t = QString::number(nrsv);
    if (member)
        t += QStringLiteral("<b></b><br><a href=\"MENU\" >MENU</A>");
    return t;
}

} // namespace

TMRP_D_Grupakwh::TMRP_D_Grupakwh(QWidget* parent) : TMRP_D_Base(QStringLiteral("DAY"), parent) {
    setObjectName(QStringLiteral("TMRP_D_Grupakwh"));
    auto* l = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout();
    XiButton1 = new QPushButton(slang(154), this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    Label1 = new QLabel(QStringLiteral("  only[year][mc]  "), this);
    XiButton_export = new QPushButton(this);
    XiButton_export->setObjectName(QStringLiteral("XiButton_export"));
    XiButton_export->hide();
    tools->addWidget(XiButton1);
    tools->addWidget(Label1);
    tools->addWidget(XiButton_export);
    tools->addStretch();
    l->addLayout(tools);
    sg1 = new THBX_StringGrid(this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->SetSize(kColumns, 1);
    for (int c = 0; c < kColumns; ++c)
        sg1->SetColWidth(c, kWidths[size_t(c)]);
    // The grid reports column before row, while both handlers take row first, so the arguments are
    // swapped here.
    sg1->OnDrawCell = [this](QPainter& p, const QRect& rect, int col, int row) {
        return sg1CustomCellDraw(p, rect, row, col);
    };
    sg1->OnAnchorClick = [this](const QString& href, int col, int row) {
        if (col == 0)
            sg1AnchorClick(row, href);
    };
    sg1->hide();
    l->addWidget(sg1, 1);
    // While the grid is hidden, before the first run, the room below it stays empty: the tool
    // bar keeps to the top.
    l->addStretch(0);
    dgpp = TGD_kwh_pp_class::Create();
    // The refresh command looks up BTN_R only when it runs, which is why it can be registered
    // before the button helper is created below.
    SetCommands(
        {GroupCommand([this] { dgpp->LoadGroup(); }), {QStringLiteral("refresh"), [this](int32_t) {
                                                           if (Guard().Pump())
                                                               BTN_R->GetData();
                                                       }}});
    BTN_R = std::make_unique<TMRP_Brefresh>(XiButton1, [this] { RefreshData(); });
    BTN_R->mode = 1;
    BTN_R->show_message = true;
}

TMRP_D_Grupakwh::~TMRP_D_Grupakwh() = default;

void TMRP_D_Grupakwh::RefreshData() {
    QString err;
    // A failed month's box shows once the reading has ended: it never holds the snapshot.
    const bool ran = Guard().Run([this, &err] {
        if (Guard().Pump())
            err = LoadMonth();
    });
    if (ran && !err.isEmpty() && HBX.D)
        HBX.D->OK_Stop(err.toHtmlEscaped());
}

QString TMRP_D_Grupakwh::LoadMonth() {
    // The month of the host calendar's start; the free range's start, or today, without one.
    int y = 0, m = 0, day = 0;
    TDateTime start = 0, stop = 0;
    // A month outside 1..12 counts as no calendar at all, which also keeps invalid values out of
    // EncodeDate.
    if (!HostCalendar(y, m, day) || m < 1 || m > 12) {
        if (!HostFreeRange(start, stop))
            start = plat::Clock().Now();
        plat::DecodeDate(start, y, m, day);
    }
    dgpp->tstart = plat::EncodeDate(y, m, 1);
    // The range ends on the last millisecond of the month, e.g. 29 February 23:59:59.999 in a leap
    // year.
    dgpp->tstop = plat::EncodeDateTime(y, m, plat::DaysInMonth(y, m), 23, 59, 59, 999);
    dgpp->rok = y;
    dgpp->mc = m;
    const QString err = dgpp->GetData();
    BTN_R->AfterRefresh();
    // The grid is filled even when err is set; the caller shows the message afterwards.
    FillGrid();
    dataok = true;
    return err;
}

void TMRP_D_Grupakwh::FillGrid() {
    // The heading and the GA[0] row come on top of the members: 3 members give 5 rows.
    sg1->setRowCount(dgpp->count + 2);
    sg1->show();
    // Lets the newly shown grid settle before updates are switched off. On the first run dataok is
    // still false, so a paint in here draws no charts.
    Pump();
    sg1->setUpdatesEnabled(false);
    sg1->SetSize(kColumns, dgpp->count + 2);
    for (int c = 0; c < kColumns; ++c)
        sg1->SetColWidth(c, kWidths[size_t(c)]);
    sg1->setRowHeight(0, 22);
    const std::pair<int, const char*> heads[] = {
        {3, "Zmiana 1+2+3"}, {4, "Zmiana 1"}, {5, "Zmiana 2"}, {6, "Zmiana 3"}, {8, "Godziny"}};
    for (const auto& [c, text] : heads)
        sg1->SetCell(c, 0, QLatin1String(text));
    for (int r = 1; r <= dgpp->count + 1; ++r) {
        const TGD_kwh_member& m = dgpp->GA[size_t(r - 1)];
        sg1->setRowHeight(r, 140);
        // The number and the code's own link: no data text is markup here.
        if (r >= 2)
            sg1->SetHtml(0, r, HeadText(m.nrsv, true));
        else
            sg1->SetCell(0, r, HeadText(m.nrsv, false), Qt::AlignLeft | Qt::AlignTop);
        sg1->SetCell(1, r, m.name, Qt::AlignLeft | Qt::AlignTop);
        sg1->SetCell(kNumberColumn, r, QString::number(m.nrsv));
    }
    sg1->setUpdatesEnabled(true);
}

// Returns true only when a chart was drawn. Columns 3 to 6 become shift segments 0 to 3, so column
// 4 draws segment 1; the hour chart is left out for row 1, the group entry.
bool TMRP_D_Grupakwh::sg1CustomCellDraw(QPainter& p, const QRect& rect, int row, int column) const {
    if (!dataok || row == 0 || row > dgpp->count + 1)
        return false;
    const bool shifts = column >= 3 && column <= 6;
    const bool hours = column == kHourColumn && row >= 2;
    if (!shifts && !hours)
        return false;
    TMesCanvas cv(p);
    if (shifts)
        dgpp->DrawStSEGMENT(cv, rect, row - 1, column - 3);
    else
        dgpp->DrawHSEGMENT(cv, rect, row - 1, 5);
    return true;
}

void TMRP_D_Grupakwh::sg1AnchorClick(int row, const QString& anchor) {
    if (anchor != QLatin1String("MENU") || !HBX.D || row < 2 || row > dgpp->count + 1)
        return;
    const int nrsv = sg1->Cell(kNumberColumn, row).toInt();
    // Text that is not a number converts to 0 and is rejected here too, so cfg_sv is indexed only
    // within 1..kMaxSlots.
    if (nrsv < 1 || nrsv > kMaxSlots)
        return;
    const QString name = cfg_sv[size_t(nrsv)].nazwa;
    TTagPUPTable t;
    HBX.D->TagPUAdd(t, slang(406), 24, true);
    HBX.D->TagPUAdd(t, slang(701) + QLatin1Char(' ') + name, 65, true);
    HBX.D->TagPUAdd(t, slang(631) + QLatin1Char(' ') + name, 32, true);
    // The case numbers follow the order of the TagPUAdd calls above, so both must be changed
    // together; any other result does nothing.
    switch (HBX.D->TagPopUpEx(t)) {
    case 0:
        MPI_Factory.sv_panel_info(nrsv);
        break;
    case 1:
        MRP_Windows.Factory().hostSV(nrsv);
        break;
    case 2:
        MPI_Factory.Trend_MC(nrsv);
        break;
    default:
        break;
    }
}

void TMRP_D_Grupakwh::FormClose() {
    BTN_R->stop();
}

// The refresh helper is stopped before the base class handles the close.
void TMRP_D_Grupakwh::closeEvent(QCloseEvent* e) {
    FormClose();
    TMRP_D_Base::closeEvent(e);
}
