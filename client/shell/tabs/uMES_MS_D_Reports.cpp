/*
 * Lists the current group's machines, one row each, with buttons that open reports, panels and
 * trends. The layout chosen at construction decides the path. The full layout turns the cells from
 * Cells into items and real button widgets, and a click looks the machine up in column 1. The
 * standard layout keeps a TStdRow per machine in rows, lets a delegate paint the buttons and finds
 * clicks through an event filter on the viewport. Both share the timer, which refills the grid
 * while the page is online and in front, and MachineWindow.
 */
#include "uMES_MS_D_Reports.h"

#include "tmescanvas.h"
#include "uMCMMS_Factory.h"
#include "uMES_G_Art.h"
#include "uMES_TabTools.h"
#include "uMPI_Factory.h"
#include "uMRP_Factory.h"
#include "uTASK_Factory.h"

#include "thbx_frozencells.h"
#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "uHBXL_Vgrid.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

// Column widths of the full layout, indexed by column number. The narrow entries are gaps between
// the button columns. Column 0 starts at 64 but is cut to 5 by each "grupa" command.
constexpr int kWidths[TMES_MS_D_Reports::kCols] = {64, 61,  292, 81, 5,  78, 5,  79, 9,   242,
                                                   9,  226, 181, 7,  78, 5,  78, 3,  153, 196};
constexpr TColor kLightGrey = 0xF5F5F5;
// Name of the property on a cell's widget that records which picture its button shows; SetButton
// compares it to decide whether the button can stay.
const char* const kButtonProperty = "reportsPicture";

// The text is escaped before it is wrapped, so an ampersand or angle bracket in a machine or order
// name shows as itself and is not read as HTML.
QString B(const QString& s) {
    return QStringLiteral("<b>") + s.toHtmlEscaped() + QStringLiteral("</b>");
}

// The pictures of the grid's buttons: plates of our own with a short mark.
QImage Plate(int w, int h, TColor back, const QString& mark) {
    QImage img = TMesCanvas::NewImage(w, h, back);
    QPainter p(&img);
    TMesCanvas c(p);
    c.N_FillRect(0, 0, w, h, back, 0x808080, 1);
    c.N_Font(8, clBlack, true);
    c.N_TextAlign(QRect(0, 0, w, h), mark, taCenter, 0);
    // The painter has to be finished before the image it draws on is handed out.
    p.end();
    return img;
}

// The standard layout's report buttons sit at the right of their text cell; the others fill
// their cell.
bool IsStdReportButton(int col) {
    return col == 2 || col == 9 || col == 11 || col == 12;
}

QString StdButtonCaption(int col) {
    switch (col) {
    case 3:
        return QStringLiteral("Info");
    case 5:
        return QStringLiteral("Raporty");
    case 7:
        return QStringLiteral("Trend");
    case 14:
        return QStringLiteral("CMMS");
    default:
        return QStringLiteral("R");
    }
}

// The standard layout's HTML text of a cell with its button drawn over it.
class TStdReportsDelegate : public THBX_HtmlCellDelegate {
public:
    explicit TStdReportsDelegate(TMES_MS_D_Reports* page)
        : THBX_HtmlCellDelegate(page), page_(page) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The text is painted first, so the button covers whatever part of it lies underneath.
        THBX_HtmlCellDelegate::paint(p, option, index);
        const QRect b = page_->StdButtonRect(index.row(), index.column());
        if (b.isEmpty())
            return;
        // The view uses the same painter for the other cells, so the pen and brush must be put
        // back.
        p->save();
        p->setPen(QColor(120, 120, 120));
        p->setBrush(QColor(230, 230, 230));
        // The outline is drawn one pixel beyond the rectangle's right and bottom, hence the
        // smaller rectangle: the frame then stays within the area that eventFilter accepts as a
        // click.
        p->drawRoundedRect(b.adjusted(0, 0, -1, -1), 3, 3);
        p->setPen(QColor(40, 40, 40));
        p->drawText(b, Qt::AlignCenter, StdButtonCaption(index.column()));
        p->restore();
    }

private:
    TMES_MS_D_Reports* page_;
};

} // namespace

TMES_MS_D_Reports::TMES_MS_D_Reports(QWidget* parent, TMesLayout layout_)
    : QWidget(parent), layout(layout_) {
    setObjectName(QStringLiteral("TMES_MS_D_Reports"));
    // Either builder must create XiButton1, XiButton2 and sg1, since the lines below and the fill
    // methods use them without a check. XiButton3 and XiButton4 belong to the full layout alone,
    // so their clicks are connected in its builder.
    if (layout == TMesLayout::Standard)
        BuildStandard();
    else
        BuildFullHD();
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] { XiButton2Click(); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TMES_MS_D_Reports::BuildFullHD() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(panel1);
    XiButton1 = new QPushButton(QStringLiteral("Raporty i zestawienia dla grupy"), panel1);
    XiButton2 = new QPushButton(QString::fromUtf8("Kreator eksportów"), panel1);
    XiButton3 = new QPushButton(QStringLiteral("..."), panel1);
    XiButton4 = new QPushButton(QStringLiteral("Pivot export"), panel1);
    int n = 0;
    for (QPushButton* b : {XiButton1, XiButton2, XiButton3, XiButton4}) {
        b->setObjectName(QStringLiteral("XiButton%1").arg(++n));
        top->addWidget(b);
    }
    top->addStretch(1);
    lay->addWidget(panel1);
    sg1 = new QTableWidget(this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setColumnCount(kCols);
    sg1->horizontalHeader()->hide();
    sg1->verticalHeader()->hide();
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->setStyleSheet(QStringLiteral(
        "QTableWidget::item:selected{background:white;color:black;border:1px solid red}"));
    sg1->setItemDelegate(new THBX_HtmlCellDelegate(sg1));
    // The title row and the margin column stay while the list scrolls.
    THBX_FrozenCells::Freeze(sg1, 1, 1);
    // The gaps between the button columns are 3 to 9 pixels wide, below the header's own
    // minimum.
    sg1->horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < kCols; ++c)
        sg1->setColumnWidth(c, kWidths[c]);
    lay->addWidget(sg1, 1);
    connect(XiButton3, &QPushButton::clicked, this, [this] { XiButton3Click(); });
    connect(XiButton4, &QPushButton::clicked, this, [this] { XiButton4Click(); });
}

void TMES_MS_D_Reports::BuildStandard() {
    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    XiButton1 = new QPushButton(QStringLiteral("Raporty i zestawienia dla grupy"), this);
    XiButton2 = new QPushButton(QString::fromUtf8("Kreator eksportów"), this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    top->addWidget(XiButton1);
    top->addWidget(XiButton2);
    top->addStretch(1);
    col->addLayout(top);
    sg1 = new QTableWidget(0, kCols, this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->verticalHeader()->hide();
    sg1->verticalHeader()->setDefaultSectionSize(40);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->setSelectionMode(QAbstractItemView::NoSelection);
    sg1->setItemDelegate(new TStdReportsDelegate(this));
    sg1->horizontalHeader()->setMinimumSectionSize(1); // the 8-pixel gaps stay 8
    // The buttons of this layout are painted and are no widgets, so clicks on them arrive as mouse
    // events of the viewport.
    sg1->viewport()->installEventFilter(this);
    col->addWidget(sg1, 1);
}

TMES_MS_D_Reports::~TMES_MS_D_Reports() = default;

QPixmap TMES_MS_D_Reports::Picture(const QString& name) const {
    // Pictures, not pixmaps: the cache outlives the application.
    static QHash<QString, QImage> cache;
    if (const auto it = cache.constFind(name); it != cache.constEnd())
        return QPixmap::fromImage(*it);
    struct Def {
        const char* name;
        int w;
        TColor back;
        const char* mark;
    };
    static const Def defs[] = {
        {"Image2", 26, 0xF0E0C0, "i"},
        {"Image_brp_rap", 33, 0xE0F0E0, "R"},
        {"Image_brp_rap_dn", 33, 0xE0F0E0, "R+"},
        {"Image_svi", 71, 0xFFE8D0, "Panel"},
        {"Image_svr", 71, 0xD0E8FF, "Raport"},
        {"Image_trend", 71, 0xD0FFD0, "Trend"},
        {"Image1", 71, 0xE0E0FF, "CMMS"},
        {"Image_ic", 71, 0xFFD0FF, "IC"},
    };
    // A name that is not in the table leaves the image null; the null image is cached too and
    // gives a null pixmap.
    QImage out;
    for (const Def& d : defs)
        if (name == QLatin1String(d.name))
            out = Plate(d.w, 28, d.back, QString::fromLatin1(d.mark));
    cache.insert(name, out);
    return QPixmap::fromImage(out);
}

// Columns without a title return an empty string, which FillFullHD takes as no cell at all.
QString TMES_MS_D_Reports::HeaderText(int col) {
    switch (col) {
    case 1:
        return QStringLiteral("SV");
    case 2:
        return slang(508);
    case 9:
        return slang(504);
    case 11:
        return slang(511);
    case 12:
        return slang(505);
    case 14:
        return slang(512);
    case 16:
        return QStringLiteral("IC");
    default:
        return QString();
    }
}

std::vector<TMES_MS_D_Reports::TCell> TMES_MS_D_Reports::Cells(int m,
                                                               const TStatusClassTool& status) {
    // The cells must be added in rising column order, because FillFullHD walks them once alongside
    // the columns. A machine number out of range gives an empty list and so a blank row.
    std::vector<TCell> out;
    if (m < 1 || m > kMaxSlots)
        return out;
    const TCFGSV& v = cfg_sv[size_t(m)];
    // A model number outside the table falls back to entry 0, so the lookup stays within its
    // bounds.
    const int mn = v.model >= 0 && v.model <= kMaxModels ? v.model : 0;
    const TCFGModel& model = cfg_model[size_t(mn)];
    // Machines of another kind get just their number, their name and, where the model uses tools,
    // the tool; the report, order, operator and other button cells are left out.
    const bool kind0 = v.FC.tryb == 0;
    const TSVARRAYClass& a = SVA[m];
    const TSVDataCrr& crr = SVDataCrr[size_t(m)];
    out.push_back({1, QString::number(m), status.getBGColor(SVData[size_t(m)].NrStatus),
                   QStringLiteral("Image2")});
    out.push_back({2, B(v.nazwa) + QStringLiteral("<br>") + v.opis.toHtmlEscaped(), kNoColour,
                   kind0 ? QStringLiteral("Image_brp_rap") : QString()});
    if (kind0) {
        out.push_back({3, QString(), kLightGrey, QStringLiteral("Image_svi")});
        out.push_back({5, QString(), kLightGrey, QStringLiteral("Image_svr")});
        out.push_back({7, QString(), kLightGrey, QStringLiteral("Image_trend")});
        if (a.Task.p.id != 0)
            out.push_back(
                {9,
                 B(a.Task.p.nazwa) + QStringLiteral("<br>") +
                     a.Task.p.product_name.toHtmlEscaped() + QStringLiteral("</b>"),
                 kNoColour,
                 v.FC.task_use_mode == 0 ? QStringLiteral("Image_brp_rap_dn") : QString()});
    }
    if (crr.Task.tool_id != 0 && model.task.tool)
        out.push_back(
            {11,
             B(crr.Task.tool_name) + QStringLiteral("<br>") + crr.Task.tool_name_r.toHtmlEscaped(),
             kNoColour, QStringLiteral("Image_brp_rap")});
    if (kind0 && a.User.operatorID != 0)
        out.push_back(
            {12, a.User.operatorStr.toHtmlEscaped(), kNoColour, QStringLiteral("Image_brp_rap")});
    if (kind0 && v.cmms.use)
        out.push_back({14, QString(), kLightGrey, QStringLiteral("Image1")});
    if (kind0 && model.Time_mp.ic_use)
        out.push_back({16, QString(), LocalSVCFG[size_t(m)].use_ic ? TColor(0xB0FFB0) : clWhite,
                       QStringLiteral("Image_ic")});
    return out;
}

void TMES_MS_D_Reports::FormBuild() {
    // The standard layout fills itself and starts ticking at once. The full layout waits for the
    // "grupa" command, which sets its row count.
    if (layout == TMesLayout::Standard) {
        FillGrid(true);
        Timer1->start();
        return;
    }
    XiButton1->setText(slang(700));
    XiButton2->setText(slang(717));
}

int32_t TMES_MS_D_Reports::FormCommand(const QString& cmd, int32_t, int32_t) {
    // A state command has done its work once the flags are set, and commands other than "grupa"
    // are ignored.
    if (TabStateCommand(cmd, online, tabactive) || cmd != QLatin1String("grupa"))
        return 0;
    if (layout == TMesLayout::Standard) {
        FillGrid(true);
    } else {
        Timer1->stop();
        sg1->clearContents();
        // One row more than there are members, for the titles in row 0. FillFullHD keeps to this
        // count, so the grid grows or shrinks with the next "grupa" command and not with a tick.
        sg1->setRowCount(int(SVGrupa.GetMembersByNr(SVGrupa.nr).size()) + 1);
        sg1->verticalHeader()->setDefaultSectionSize(38);
        // Set after the default size, which also resizes the rows already there.
        sg1->setRowHeight(0, 20);
        sg1->setColumnWidth(0, 5); // the fixed column: a thin margin
        FillGrid(true);
        Timer1->start();
    }
    return 0;
}

// Brings one cell's button in line with the wanted picture: an empty name removes it, the same
// name keeps it, another name puts a new button in its place.
void TMES_MS_D_Reports::SetButton(int col, int row, const QString& picture) {
    QWidget* old = sg1->cellWidget(row, col);
    if (picture.isEmpty()) {
        if (old)
            sg1->removeCellWidget(row, col);
        return;
    }
    if (old && old->property(kButtonProperty).toString() == picture)
        return; // the same button stays: a rebuild every second need not flicker
    QPushButton* b = sg_tools.AddButtonBMP(sg1, col, row, Picture(picture));
    QWidget* cell = sg1->cellWidget(row, col);
    // The mark goes on the cell's widget and not on the button, because the widget is what
    // cellWidget() returns on the next pass.
    cell->setProperty(kButtonProperty, picture);
    // The small report buttons sit at the right of their text; the large ones fill the middle.
    const bool right = col == 1 || col == 2 || col == 9 || col == 11 || col == 12;
    if (right && cell->layout())
        cell->layout()->setAlignment(b, Qt::AlignRight | Qt::AlignVCenter);
    b->setObjectName(QStringLiteral("sg1_%1_%2").arg(col).arg(row));
    // The click carries the cell's position and not a machine number. A button that stays while
    // its row gets another machine therefore still acts on the machine the row shows at the time
    // of the click.
    connect(b, &QPushButton::clicked, this, [this, col, row] { sg1ButtonClick(col, row); });
}

void TMES_MS_D_Reports::FillGrid(bool header) {
    if (layout == TMesLayout::Standard)
        FillStandard(header);
    else
        FillFullHD(header);
}

void TMES_MS_D_Reports::FillFullHD(bool header) {
    // Painting is held back until the whole grid is filled, so a half-filled grid is not shown.
    sg1->setUpdatesEnabled(false);
    // A row for every member, a gap in the member slots dropping none.
    const std::vector<int> members = SVGrupa.GetMembersByNr(SVGrupa.nr);
    for (int row = 0; row < sg1->rowCount(); ++row) {
        std::vector<TCell> cells;
        // With header false the titles stay out of the list and the loop below blanks row 0, so
        // every refill that is to keep them has to pass true.
        if (row == 0) {
            if (header)
                for (int c = 0; c < kCols; ++c)
                    if (!HeaderText(c).isEmpty())
                        cells.push_back({c, B(HeaderText(c)), kNoColour, QString()});
        } else if (row <= int(members.size())) {
            cells = Cells(members[size_t(row - 1)], status);
        }
        // next points at the first cell not yet placed and moves on when its column comes up. With
        // cells for columns 1, 2 and 11 it goes to 1 and 2, waits through columns 3 to 10 and goes
        // to 3 at column 11. A cell out of order would hold it there, and the cells after it would
        // be lost.
        size_t next = 0;
        for (int c = 0; c < kCols; ++c) {
            const TCell* cell =
                next < cells.size() && cells[next].col == c ? &cells[next++] : nullptr;
            QTableWidgetItem* it = sg1->item(row, c);
            if (!it) {
                it = new QTableWidgetItem;
                sg1->setItem(row, c, it);
            }
            it->setText(cell ? cell->text : QString());
            if (cell && c == 1 && row > 0)
                it->setData(Qt::UserRole, cell->text.toInt());
            // A TColor has red in its lowest byte, so 0x0000FF becomes 255, 0, 0. Without a colour
            // the brush is empty, which also clears the colour of an earlier fill.
            const TColor col = cell ? cell->colour : kNoColour;
            it->setBackground(col == kNoColour ? QBrush()
                                               : QBrush(QColor(col & 0xFF, (col >> 8) & 0xFF,
                                                               (col >> 16) & 0xFF)));
            SetButton(c, row, cell ? cell->picture : QString());
        }
    }
    sg1->setUpdatesEnabled(true);
}

void TMES_MS_D_Reports::Timer1Timer() {
    // The standard layout rebuilds only the cells whose text changed.
    if (online && tabactive)
        FillGrid(layout == TMesLayout::FullHD);
}

void TMES_MS_D_Reports::sg1ButtonClick(int col, int row) {
    // Column 1 holds the machine number as plain text. A missing item or the title row, whose text
    // is no number, gives 0 and ends here.
    const QTableWidgetItem* it = sg1->item(row, 1);
    const int m = it ? it->text().toInt() : 0;
    if (m < 1 || m > kMaxSlots)
        return;
    const TSVDataCrr& crr = SVDataCrr[size_t(m)];
    switch (col) {
    case 1:
        MPI_Factory.karta_svinfo(m);
        break;
    case 2:
        MRP_Factory.Board_Raport_RZ_Task(false, 0, m);
        break;
    case 9:
        OrderMenu(m);
        break;
    case 11:
        MRP_Factory.raport_tool(crr.Task.tool_id);
        break;
    case 12:
        MRP_Factory.raport_operator_hds(crr.UUser[0].id);
        break;
    case 16:
        MPI_Factory.InspektorCykli(m);
        break;
    default:
        MachineWindow(col, m);
        break;
    }
}

// Opens what both layouts share: columns 3, 5, 7 and 14. Just the information panel and the trend,
// columns 3 and 7, stop the timer around the call.
void TMES_MS_D_Reports::MachineWindow(int col, int m) {
    // The panels pause the rebuild while they are open.
    auto paused = [this](const std::function<void()>& f) {
        Timer1->stop();
        // The rebuild runs again also when the window fails.
        const auto again = qScopeGuard([this] { Timer1->start(); });
        f();
    };
    switch (col) {
    case 3:
        paused([m] { MPI_Factory.sv_panel_info(m); });
        break;
    case 5:
        MRP_Factory.hostSV(m);
        break;
    case 7:
        paused([m] { MPI_Factory.Trend_MC(m); });
        break;
    case 14:
        MCMMS_Factory.view(m);
        break;
    default:
        break;
    }
}

void TMES_MS_D_Reports::OrderMenu(int m) {
    if (!HBX.D)
        return;
    // Copied before the menu opens, so the entry picked acts on the order the menu was opened for,
    // even if the machine's data changes meanwhile.
    const TMesTaskRec task = SVDataCrr[size_t(m)].Task;
    const bool product = task.product_id != 0;
    TTagPUPTable t;
    HBX.D->TagPUAdd(t, QStringLiteral("analiza^L711"), 20, true);
    HBX.D->TagPUAdd(t, QStringLiteral("raport^L764 "), 20, product);
    HBX.D->TagPUAdd(t, QStringLiteral("raport^L714 "), 20, true);
    HBX.D->TagPUAdd(t, QStringLiteral("raport^L716 "), 20, product);
    // The result is the position of the entry in the order of the TagPUAdd calls, so an entry
    // added in between shifts the cases below. Entries 1 and 3 need a product and test for it
    // again here.
    switch (HBX.D->TagPopUpEx(t, QString::fromLatin1(kMesMenuImages))) {
    case 0:
        MRP_Factory.Board_Raport_RZ_Task(true, task.id, 0);
        break;
    case 1:
        if (product)
            TaskFactory.karta_info(task.product_id, m);
        break;
    case 2:
        TaskFactory.TaskAnaliza(task, 2, m);
        break;
    case 3:
        if (product)
            MRP_Factory.raport_product(task.product_id);
        break;
    default:
        break;
    }
}

void TMES_MS_D_Reports::XiButton1Click() {
    MRP_Factory.hostGrua(SVGrupa.nr);
}

void TMES_MS_D_Reports::XiButton2Click() {
    MRP_Factory.ScriptEksporter();
}

void TMES_MS_D_Reports::XiButton3Click() {
    if (!HBX.D)
        return;
    TTagPUPTable t;
    HBX.D->TagPUAdd(t, QStringLiteral("CheckList"), 77, true);
    HBX.D->TagPUAdd(t, QStringLiteral("Raport dla wybranego operatora"), 34, true);
    HBX.D->TagPUAdd(t, QString::fromUtf8("Raport aktywności operatorów"), 35, true);
    HBX.D->TagPUAdd(t, slang(705), 77, true);
    // As in OrderMenu, the case numbers follow the order in which the entries were added.
    switch (HBX.D->TagPopUpEx(t)) {
    case 0:
        MRP_Factory.check_lista(0);
        break;
    case 1:
        MRP_Factory.raport_operator_a();
        break;
    case 2:
        MRP_Factory.raport_operator_act();
        break;
    case 3:
        MRP_Factory.SETUP_Grupa(SVGrupa.nr);
        break;
    default:
        break;
    }
}

void TMES_MS_D_Reports::XiButton4Click() {
    MRP_Factory.PivotExporter();
}

void TMES_MS_D_Reports::FormClose() {
    Timer1->stop();
    // With online cleared, a tick does nothing until the page is set online again, even if the
    // timer is restarted.
    online = false;
}

void TMES_MS_D_Reports::closeEvent(QCloseEvent* e) {
    FormClose();
    QWidget::closeEvent(e);
}

// ---- the standard layout ----------------------------------------------------------------

TMES_MS_D_Reports::TStdRow TMES_MS_D_Reports::StdRow(int nrsv) {
    // Takes everything the row needs in one go: the texts, which columns have a button, and the
    // ids the click handlers pass on. A click thus uses the order, tool or operator the row was
    // filled with. A number out of range, or machine data not yet created, gives a row with
    // nothing but its number.
    TStdRow r;
    r.nrsv = nrsv;
    if (nrsv < 1 || nrsv > kMaxSlots || !SVA.Created())
        return r;
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    const TSVARRAYClass& a = SVA[nrsv];
    const bool machine = sv.FC.tryb == 0;
    const TMesTaskRec& t = a.Task.p;
    auto two = [](const QString& bold, const QString& plain) {
        return B(bold) + QStringLiteral("<br>") + plain.toHtmlEscaped();
    };
    r.text[1] = QString::number(nrsv);
    r.text[2] = two(sv.nazwa, sv.opis);
    // The tool comes before the test for the machine kind, so other kinds show theirs too.
    if (t.tool_id != 0) {
        r.text[11] = two(t.tool_name, t.tool_name_r);
        r.button[11] = true;
        r.tool_id = t.tool_id;
    }
    if (!machine)
        return r;
    r.button[2] = r.button[3] = r.button[5] = r.button[7] = true;
    // Without an active order the ids stay unset and the cell has no links; StdLinkClick takes a
    // task id of 0 as no order.
    if (a.Task.active) {
        r.task_id = t.id;
        r.product_id = t.product_id;
        r.text[9] = two(t.nazwa, t.product_name);
        r.button[9] = sv.FC.task_use_mode == 0;
        // The link targets AN and KI are the words StdLinkClick compares with, so both places must
        // change together. KI is offered only when the order has a product.
        r.text[10] = QStringLiteral("<a href=\"AN\">AN</a>");
        if (t.product_id != 0)
            r.text[10] += QStringLiteral("&nbsp;&nbsp;<a href=\"KI\">KI</a>");
    }
    if (a.User.operatorID != 0) {
        r.user_id = a.User.operatorID;
        r.text[12] = a.User.operatorStr.toHtmlEscaped();
        r.button[12] = true;
    }
    r.button[14] = sv.cmms.mid != 0;
    return r;
}

void TMES_MS_D_Reports::FillStandard(bool header) {
    sg1->setUpdatesEnabled(false);
    if (header) {
        QStringList h;
        for (int c = 0; c < kCols; ++c)
            h << (c == 16 ? QString() : HeaderText(c));
        sg1->setHorizontalHeaderLabels(h);
        // Every column is first made a narrow gap, then the ones with content get their width; the
        // other way round the gaps would overwrite them.
        for (int c = 0; c < kCols; ++c)
            sg1->setColumnWidth(c, 8);
        for (int c : {3, 5, 7, 14})
            sg1->setColumnWidth(c, 75);
        sg1->setColumnWidth(1, 40);
        sg1->setColumnWidth(2, 260);
        sg1->setColumnWidth(9, 240);
        sg1->setColumnWidth(10, 70);
        sg1->setColumnWidth(11, 200);
        sg1->setColumnWidth(12, 200);
    }
    std::vector<TStdRow> next;
    const std::vector<int> members = SVGrupa.GetMembersByNr(SVGrupa.nr);
    next.reserve(members.size());
    for (int m : members)
        next.push_back(StdRow(m));
    // Old and new rows are compared by position, which needs equal counts. After a header fill or
    // a change in the number of members every cell is written again.
    const bool sameRows = !header && next.size() == rows.size();
    sg1->setRowCount(int(next.size()));
    for (int r = 0; r < int(next.size()); ++r) {
        const TStdRow& n = next[size_t(r)];
        for (int c = 1; c < kCols; ++c) {
            const QString& text = n.text[size_t(c)];
            // A cell whose text stayed keeps its item.
            if (sameRows && rows[size_t(r)].text[size_t(c)] == text)
                continue;
            // An item is made only for a cell with text or a button. An existing item is set even
            // to an empty text, so that old text disappears.
            if (QTableWidgetItem* it = sg1->item(r, c))
                it->setText(text);
            else if (!text.isEmpty() || n.button[size_t(c)])
                sg1->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    // The new rows replace the old ones after the comparison and before the repaint, because the
    // delegate asks StdButtonRect, which reads rows.
    rows = std::move(next);
    sg1->setUpdatesEnabled(true);
    // A button's flag can change while its text stays, and then no item changes. This repaint is
    // what makes such a button appear or go.
    sg1->viewport()->update();
}

QRect TMES_MS_D_Reports::StdButtonRect(int row, int col) const {
    // Gives the place of a button for both painting and clicking, so the two cannot drift apart.
    // An empty rectangle means no button, also for a cell outside the rows.
    if (row < 0 || row >= int(rows.size()) || col < 0 || col >= kCols ||
        !rows[size_t(row)].button[size_t(col)])
        return {};
    const QRect cell = sg1->visualRect(sg1->model()->index(row, col));
    // Report buttons keep to the right edge: a cell 40 high whose right edge is at 359 gets its
    // button at x = 359 - 34 = 325, and (40 - 28) / 2 = 6 below the top. The large buttons are
    // centred: in a cell 75 wide they start (75 - 71) / 2 = 2 from the left.
    if (IsStdReportButton(col))
        return QRect(cell.right() - 33 - 1, cell.top() + (cell.height() - 28) / 2, 33, 28);
    return QRect(cell.left() + (cell.width() - 71) / 2, cell.top() + (cell.height() - 28) / 2, 71,
                 28);
}

bool TMES_MS_D_Reports::eventFilter(QObject* o, QEvent* e) {
    // Mouse releases on the grid's viewport are handled here; all other events go on to the base
    // class.
    if (layout != TMesLayout::Standard || o != sg1->viewport() ||
        e->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(o, e);
    const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
    const QModelIndex i = sg1->indexAt(at);
    if (!i.isValid())
        return false;
    // The button is tested before the links because it is painted over the text: a link underneath
    // must not take its click. Returning true ends the event here, false leaves it to the table.
    if (StdButtonRect(i.row(), i.column()).contains(at)) {
        StdButtonClick(i.row(), i.column());
        return true;
    }
    const QString link = HBX_AnchorAt(sg1, at);
    if (!link.isEmpty()) {
        StdLinkClick(i.row(), link);
        return true;
    }
    return false;
}

void TMES_MS_D_Reports::StdButtonClick(int row, int col) {
    if (row < 0 || row >= int(rows.size()) || col < 0 || col >= kCols)
        return;
    const TStdRow& r = rows[size_t(row)];
    // Columns without a button in this row do nothing, so each case below can count on the id it
    // needs having been filled by StdRow.
    if (!r.button[size_t(col)])
        return;
    const int m = r.nrsv;
    switch (col) {
    case 2:
        MRP_Factory.raport_zbiorczy_maszyny(m, false);
        break;
    case 9:
        MRP_Factory.raport_zlecenie(r.task_id);
        break;
    case 11:
        MRP_Factory.raport_tool(r.tool_id);
        break;
    case 12:
        MRP_Factory.raport_operator(r.user_id);
        break;
    // Columns 3, 5, 7 and 14 open the same windows as in the full layout.
    default:
        MachineWindow(col, m);
        break;
    }
}

void TMES_MS_D_Reports::StdLinkClick(int row, const QString& link) {
    if (row < 0 || row >= int(rows.size()))
        return;
    const TStdRow& r = rows[size_t(row)];
    // A row without an active order has no links to follow. SVA is tested as well because AN reads
    // the machine's order from it, while KI uses the product kept in the row.
    if (r.task_id == 0 || !SVA.Created())
        return;
    if (link == QLatin1String("KI")) {
        if (r.product_id != 0)
            TaskFactory.karta_info(r.product_id, r.nrsv);
    } else if (link == QLatin1String("AN")) {
        TaskFactory.TaskAnaliza(SVA[r.nrsv].Task.p, 2, r.nrsv);
    }
}
