/*
 * Lists the group's machines that have a tool mounted, with the tool, the current order and its KR
 * figures. Fill rebuilds the grid from the configuration and the live machine data, adding a row
 * only for a machine that qualifies. Buttons in a row open the tool report or the month's CV
 * report through the window factory. sg1ButtonClick finds the machine by reading its number back
 * from the row, so the number column must be filled for each listed machine.
 */
#include "uMRP_D_Tools.h"

#include "tsvdatacrr.h"
#include "uHBXL_Vgrid.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"
#include "uMRP_D_Layout.h"
#include "uMRP_HD.h"
#include "uMRP_Windows.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace {

constexpr int kWidths[TMRP_D_Tools::kColumns] = {64,  28, 241, 6,  232, 62, 6,
                                                 245, 65, 65,  65, 5,   65};

// Both parts are escaped because the cell is drawn as HTML: a name such as "A<B" has to appear as
// text and not start a tag.
QString TwoLines(const QString& bold, const QString& second) {
    return QStringLiteral("<b>") + bold.toHtmlEscaped() + QStringLiteral("</b><br>") +
           second.toHtmlEscaped();
}

// The report glyph of the buttons: a sheet with lines.
QPixmap ReportGlyph() {
    QPixmap p(28, 33);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(60, 60, 60));
    g.setBrush(Qt::white);
    g.drawRect(4, 2, 19, 28);
    for (int y = 8; y <= 24; y += 5)
        g.drawLine(8, y, 19, y);
    return p;
}

} // namespace

TMRP_D_Tools::TMRP_D_Tools() : TMRP_D_Base(QStringLiteral("TOOL")) {
    SetCommands({GroupCommand([this] { Fill(); })});
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    sg1 = new QTableWidget(this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setColumnCount(kColumns);
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->verticalHeader()->setDefaultSectionSize(38);
    sg1->verticalHeader()->hide();
    sg1->horizontalHeader()->hide();
    sg1->horizontalHeader()->setMinimumSectionSize(1); // the 5- and 6-pixel gaps stay
    for (int c = 0; c < kColumns; ++c)
        sg1->setColumnWidth(c, c == 0 ? 5 : kWidths[c]);
    // The machine, tool and order cells are two lines of the grid's HTML, the first in bold.
    auto* html = new THBX_HtmlCellDelegate(sg1);
    for (const int c : {2, kColTool, kColOrder})
        sg1->setItemDelegateForColumn(c, html);
    lay->addWidget(sg1);
    Image_rx = ReportGlyph();
}

TMRP_D_Tools::~TMRP_D_Tools() = default;

// The button remembers its column and row by value. This holds because rows are only appended
// during a fill and are not moved afterwards.
void TMRP_D_Tools::AddButton(int col, int row) {
    QPushButton* b = sg_tools.AddButtonBMP(sg1, col, row, Image_rx);
    connect(b, &QPushButton::clicked, this, [this, col, row] { sg1ButtonClick(col, row); });
}

// Runs when the group command is handled and starts again from the caption row. Repainting is off
// while rows are added, and the loop uses only continue, so the line that switches it back on is
// always reached.
void TMRP_D_Tools::Fill() {
    sg1->setUpdatesEnabled(false);
    sg1->clearContents();
    sg1->setRowCount(1);
    sg1->setRowHeight(0, 20);
    const QString tool = MRP_Phrase(511);
    const QString captions[kColumns] = {{},
                                        QStringLiteral("SV"),
                                        tool,
                                        {},
                                        tool,
                                        MRP_Phrase(645),
                                        {},
                                        MRP_Phrase(504),
                                        QStringLiteral("KR"),
                                        QStringLiteral("KR opt."),
                                        QStringLiteral("KR start "),
                                        {},
                                        QStringLiteral("CV")};
    for (int c = 0; c < kColumns; ++c)
        sg_tools.Rcells(sg1, c, 0, captions[c]);
    int row = 0;
    // The rows grow as they are filled: the group's member count says nothing of how many
    // members have a tool mounted.
    for (int m : GroupMembers()) {
        // The member number indexes the arrays without a check, so GroupMembers has to deliver
        // valid machine slots.
        const TCFGSV& sv = cfg_sv[size_t(m)];
        const TCFGModel& model = MRP_Model(m);
        const TMesTaskRec& crr = SVDataCrr[size_t(m)].Task;
        // A machine is left out when it is not in use, its FC.tryb is not 0, its model does not
        // handle tools or no tool is mounted.
        if (!sv.use || sv.FC.tryb != 0 || !model.task.tool || crr.tool_id == 0)
            continue;
        // Counts only accepted machines. Row 0 holds the captions, so if the first and third
        // members qualify they get rows 1 and 2.
        ++row;
        sg1->setRowCount(row + 1);
        sg_tools.Rints(sg1, kColSV, row, m);
        sg_tools.Rcells(sg1, 2, row, TwoLines(sv.nazwa, sv.opis));
        sg_tools.Rcells(sg1, kColTool, row, TwoLines(crr.tool_name, crr.tool_name_r));
        AddButton(kColToolButton, row);
        const TMesTaskRec& p = SVA[m].Task.p;
        // Without a current order the row keeps its machine, tool and tool button, and the order
        // and KR cells stay blank.
        if (p.id == 0)
            continue;
        sg_tools.Rcells(sg1, kColOrder, row,
                        TwoLines(p.nazwa, p.product_name) + QStringLiteral("</b>"));
        // Rounded to the nearest whole number for display, so 7.6 is shown as 8.
        sg_tools.Rints(sg1, 8, row, int(std::lround(crr.krotnosc)));
        sg_tools.Rints(sg1, 9, row, crr.opt_kr);
        sg_tools.Rints(sg1, 10, row, int(std::lround(crr.krotnosc_start)));
        if (model.task.p_optkrotnosc)
            AddButton(kColCV, row);
    }
    sg1->setUpdatesEnabled(true);
}

// Opens the report that belongs to the clicked column. The tool id is read from the live data at
// the click, so a tool changed since the last fill opens under its present id.
void TMRP_D_Tools::sg1ButtonClick(int col, int row) {
    const int m = sg_tools.GetInteger(sg1, kColSV, row);
    // Guards the array access below against a cell that holds no valid machine number.
    if (m < 1 || m > kMaxSlots)
        return;
    if (col == kColToolButton)
        MRP_Windows.Factory().raport_tool(SVDataCrr[size_t(m)].Task.tool_id);
    else if (col == kColCV)
        MRP_Windows.Factory().MonthCVReport(m);
}
