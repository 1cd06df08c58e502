/*
 * Turns the machine data of the current group into row records, shows them in a table and routes
 * clicks to replaceable actions. FillGrid builds the records with BuildRow, compares them with the
 * previous ones in rows and touches only cells whose text differs. The records in rows then serve
 * both painting and clicks: ButtonRect gives the delegate its drawing area and the event filter
 * its hit area. ButtonClick and LinkClick take their ids from the same records, so rows must
 * always match what the table shows.
 */
#include "uMES_MS_D_ReportsStd.h"

#include "tsvgrupa.h"
#include "uHBXL_Vgrid.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_FacadeLog.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

// Cell texts are rendered as HTML, so a name such as A<B has to be escaped or part of it would be
// read as a tag.
QString Esc(const QString& s) {
    return s.toHtmlEscaped();
}

// Makes a function with the given argument types that logs its name and arguments. Recorder<int,
// bool>("X") called with 5 and false records "X" with the list 5, false. Only the pointer to the
// name is kept, so it must outlive the function; the callers pass literals.
template <class... A> auto Recorder(const char* name) {
    return [name](A... a) { TMesFacadeLog::Instance().Record(QString::fromLatin1(name), {a...}); };
}

// Report buttons sit at the right of their text cell; the others fill their cell.
constexpr int kReportButtonCols[] = {2, 9, 11, 12};

bool IsReportButton(int col) {
    for (int c : kReportButtonCols)
        if (c == col)
            return true;
    return false;
}

// The HTML text of a cell with its button drawn over it.
class TReportsDelegate : public THBX_HtmlCellDelegate {
public:
    explicit TReportsDelegate(TMES_MS_D_ReportsStd* page)
        : THBX_HtmlCellDelegate(page), page_(page) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The text goes first, so that the button lies on top of it.
        THBX_HtmlCellDelegate::paint(p, option, index);
        const QRect b = page_->ButtonRect(index.row(), index.column());
        if (b.isEmpty())
            return;
        p->save();
        p->setPen(QColor(120, 120, 120));
        p->setBrush(QColor(230, 230, 230));
        // Shrunk by one pixel because an outline is drawn one pixel beyond the rectangle's width
        // and height; the frame thus stays within the area that takes clicks.
        p->drawRoundedRect(b.adjusted(0, 0, -1, -1), 3, 3);
        p->setPen(QColor(40, 40, 40));
        p->drawText(b, Qt::AlignCenter, ButtonCaption(index.column()));
        p->restore();
    }

private:
    static QString ButtonCaption(int col) {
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
    TMES_MS_D_ReportsStd* page_;
};

} // namespace

// Every action gets a recording default, so a click can call it without testing for an empty
// function. An installed null would break that rule.
TMsReportActions::TMsReportActions() {
    raport_zbiorczy_maszyny = Recorder<int, bool>("TMRP_Factory.raport_zbiorczy_maszyny");
    sv_panel_info = Recorder<int>("TMPI_Factory.sv_panel_info");
    hostSV = Recorder<int>("TMRP_Factory.hostSV");
    Trend_MC = Recorder<int>("TMPI_Factory.Trend_MC");
    raport_zlecenie = Recorder<int32_t>("TMRP_Factory.raport_zlecenie");
    raport_tool = Recorder<int32_t>("TMRP_Factory.raport_tool");
    raport_operator = Recorder<int32_t>("TMRP_Factory.raport_operator");
    cmms_view = Recorder<int>("TMCMMS_Factory.view");
    karta_info = Recorder<int32_t, int>("TTaskFactory.karta_info");
    // Written out by hand because the argument is a whole order record, of which only the id is
    // logged.
    TaskAnaliza = [](const TMesTaskRec& t, int mode, int nrsv) {
        TMesFacadeLog::Instance().Record(QStringLiteral("TTaskFactory.TaskAnaliza"),
                                         {t.id, mode, nrsv});
    };
    hostGrua = Recorder<int>("TMRP_Factory.hostGrua");
    ScriptEksporter = Recorder<>("TMRP_Factory.ScriptEksporter");
}

// One set shared by all instances, created at the first call. Handlers fetch it at each click, so
// an action installed after a page was built still takes effect.
TMsReportActions& TMES_MS_D_ReportsStd::Actions() {
    static TMsReportActions a;
    return a;
}

TMES_MS_D_ReportsStd::TMES_MS_D_ReportsStd(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TMES_MS_D_Reports"));
    auto* col = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    Button_group = new QPushButton(QStringLiteral("Raporty i zestawienia dla grupy"), this);
    Button_export = new QPushButton(QStringLiteral("Kreator eksportów"), this);
    top->addWidget(Button_group);
    top->addWidget(Button_export);
    top->addStretch(1);
    col->addLayout(top);
    sg1 = new QTableWidget(0, TMsReportRow::kCols, this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->verticalHeader()->hide();
    sg1->verticalHeader()->setDefaultSectionSize(40);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->setSelectionMode(QAbstractItemView::NoSelection);
    sg1->setItemDelegate(new TReportsDelegate(this));
    // The table's mouse events arrive at its viewport, not at the table itself, so the filter has
    // to sit there.
    sg1->viewport()->installEventFilter(this);
    col->addWidget(sg1, 1);
    // The group number is read when the button is clicked, so it follows later group changes.
    connect(Button_group, &QPushButton::clicked, this, [] { Actions().hostGrua(SVGrupa.nr); });
    connect(Button_export, &QPushButton::clicked, this, [] { Actions().ScriptEksporter(); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { TimerTick(); });
}

// Fills the table at once and starts a timer that keeps running; TimerTick does nothing until
// "start" and "tabactive" have both arrived.
void TMES_MS_D_ReportsStd::FormBuild() {
    FillGrid(true);
    Timer1->start();
}

int32_t TMES_MS_D_ReportsStd::FormCommand(const QString& cmd, int32_t n1, int32_t n2) {
    Q_UNUSED(n1);
    Q_UNUSED(n2);
    if (cmd == QLatin1String("start"))
        online = true;
    else if (cmd == QLatin1String("tabactive"))
        active = true;
    else if (cmd == QLatin1String("tabdeactive"))
        active = false;
    else if (cmd == QLatin1String("grupa"))
        FillGrid(true);
    return 0;
}

void TMES_MS_D_ReportsStd::TimerTick() {
    if (online && active)
        FillGrid(false);
}

// Reads the machine data without touching the table. An invalid number or missing data gives a row
// that carries only nrsv, with no texts and no buttons. Ids left at 0 mean there is nothing to
// open.
TMsReportRow TMES_MS_D_ReportsStd::BuildRow(int nrsv) {
    TMsReportRow r;
    r.nrsv = nrsv;
    if (nrsv < 1 || nrsv > kMaxSlots || !SVA.Created())
        return r;
    const TCFGSV& sv = cfg_sv[size_t(nrsv)];
    const TSVARRAYClass& a = SVA[nrsv];
    const bool machine = sv.FC.tryb == 0;
    const TMesTaskRec& t = a.Task.p;
    r.text[1] = QString::number(nrsv);
    r.text[2] = QStringLiteral("<b>") + Esc(sv.nazwa) + QStringLiteral("</b><br>") + Esc(sv.opis);
    // Filled before the mode check below, so a slot that is not a machine still shows its number,
    // name and tool. The tool does not depend on the order being active.
    if (t.tool_id != 0) {
        r.text[11] = QStringLiteral("<b>") + Esc(t.tool_name) + QStringLiteral("</b><br>") +
                     Esc(t.tool_name_r);
        r.button[11] = true;
        r.tool_id = t.tool_id;
    }
    if (!machine)
        return r;
    r.button[2] = r.button[3] = r.button[5] = r.button[7] = true;
    // task_id is set only for an active order, and LinkClick relies on that: 0 makes it ignore the
    // row. The order's report button also needs task_use_mode 0, and the "KI" link needs a
    // product.
    if (a.Task.active) {
        r.task_id = t.id;
        r.product_id = t.product_id;
        r.text[9] =
            QStringLiteral("<b>") + Esc(t.nazwa) + QStringLiteral("</b><br>") + Esc(t.product_name);
        r.button[9] = sv.FC.task_use_mode == 0;
        r.text[10] = QStringLiteral("<a href=\"AN\">AN</a>");
        if (t.product_id != 0)
            r.text[10] += QStringLiteral("&nbsp;&nbsp;<a href=\"KI\">KI</a>");
    }
    if (a.User.operatorID != 0) {
        r.user_id = a.User.operatorID;
        r.text[12] = Esc(a.User.operatorStr);
        r.button[12] = true;
    }
    r.button[14] = sv.cmms.mid != 0;
    return r;
}

// With header set, labels and widths are reset and every cell is rewritten; otherwise only
// differences are. Painting is held back until the end so that half-filled rows never show.
void TMES_MS_D_ReportsStd::FillGrid(bool header) {
    sg1->setUpdatesEnabled(false);
    if (header) {
        QStringList h;
        for (int c = 0; c < TMsReportRow::kCols; ++c)
            h << QString();
        h[1] = QStringLiteral("SV");
        h[2] = slang(508);
        h[9] = slang(504);
        h[11] = slang(511);
        h[12] = slang(505);
        h[14] = slang(512);
        sg1->setHorizontalHeaderLabels(h);
        // Every column starts as an 8-pixel gap, and those with content are widened afterwards.
        // The order of these steps matters, since this loop would undo any width set earlier.
        for (int c = 0; c < TMsReportRow::kCols; ++c)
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
    std::vector<TMsReportRow> next;
    const std::vector<int> members = SVGrupa.GetMembersByNr(SVGrupa.nr);
    next.reserve(members.size());
    for (int m : members)
        next.push_back(BuildRow(m));
    // Old and new texts are compared by position, so this needs equal row counts. A machine that
    // changed place is still handled, because each cell's text is compared on its own.
    const bool sameRows = !header && next.size() == rows.size();
    sg1->setRowCount(int(next.size()));
    for (int r = 0; r < int(next.size()); ++r) {
        const TMsReportRow& n = next[size_t(r)];
        for (int c = 1; c < TMsReportRow::kCols; ++c) {
            const QString& text = n.text[size_t(c)];
            // A cell whose text stayed keeps its item.
            if (sameRows && rows[size_t(r)].text[size_t(c)] == text)
                continue;
            // An existing item is reused, also to blank a text that has gone. A new one is made
            // only for a text or a button, so gap columns get no items.
            if (QTableWidgetItem* it = sg1->item(r, c))
                it->setText(text);
            else if (!text.isEmpty() || n.button[size_t(c)])
                sg1->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    // Replaced only after the loop, which still needs the old texts. The repaint that follows also
    // catches a button that appeared or vanished while its cell's text stayed the same.
    rows = std::move(next);
    sg1->setUpdatesEnabled(true);
    sg1->viewport()->update();
}

// Report buttons are 33 by 28 at the right edge, the others 71 by 28 in the centre. In a 200 by 40
// cell at 0,0 right() is 199, so a report button starts at x 165, y 6; in a 75 by 40 cell a wide
// one starts at x 2, y 6.
QRect TMES_MS_D_ReportsStd::ButtonRect(int row, int col) const {
    if (row < 0 || row >= int(rows.size()) || col < 0 || col >= TMsReportRow::kCols ||
        !rows[size_t(row)].button[size_t(col)])
        return {};
    const QRect cell = sg1->visualRect(sg1->model()->index(row, col));
    if (IsReportButton(col))
        return QRect(cell.right() - 33 - 1, cell.top() + (cell.height() - 28) / 2, 33, 28);
    return QRect(cell.left() + (cell.width() - 71) / 2, cell.top() + (cell.height() - 28) / 2, 71,
                 28);
}

bool TMES_MS_D_ReportsStd::eventFilter(QObject* o, QEvent* e) {
    if (o != sg1->viewport() || e->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(o, e);
    const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
    const QModelIndex i = sg1->indexAt(at);
    if (!i.isValid())
        return false;
    // The button is tested before the links because it covers the text. An empty rectangle
    // contains no point, so cells without a button go on to the link test. Returning true keeps a
    // handled release from the table.
    if (ButtonRect(i.row(), i.column()).contains(at)) {
        ButtonClick(i.row(), i.column());
        return true;
    }
    const QString link = HBX_AnchorAt(sg1, at);
    if (!link.isEmpty()) {
        LinkClick(i.row(), link);
        return true;
    }
    return false;
}

void TMES_MS_D_ReportsStd::ButtonClick(int row, int col) {
    if (row < 0 || row >= int(rows.size()))
        return;
    const TMsReportRow& r = rows[size_t(row)];
    // The clamp only keeps the flag lookup inside the array: -1 reads column 0 and 25 reads column
    // 19. BuildRow gives neither a button, so such a column ends here.
    if (!r.button[size_t(std::clamp(col, 0, TMsReportRow::kCols - 1))])
        return;
    TMsReportActions& a = Actions();
    switch (col) {
    case 2:
        a.raport_zbiorczy_maszyny(r.nrsv, false);
        break;
    case 3:
        // No tick can rebuild rows while the action runs, even if it opens a window and waits. The
        // restart then gives a full second before the next refresh; column 7 does the same.
        Timer1->stop();
        a.sv_panel_info(r.nrsv);
        Timer1->start();
        break;
    case 5:
        a.hostSV(r.nrsv);
        break;
    case 7:
        Timer1->stop();
        a.Trend_MC(r.nrsv);
        Timer1->start();
        break;
    case 9:
        a.raport_zlecenie(r.task_id);
        break;
    case 11:
        a.raport_tool(r.tool_id);
        break;
    case 12:
        a.raport_operator(r.user_id);
        break;
    case 14:
        a.cmms_view(r.nrsv);
        break;
    default:
        break;
    }
}

void TMES_MS_D_ReportsStd::LinkClick(int row, const QString& link) {
    if (row < 0 || row >= int(rows.size()))
        return;
    const TMsReportRow& r = rows[size_t(row)];
    if (r.task_id == 0 || !SVA.Created())
        return;
    if (link == QLatin1String("KI")) {
        if (r.product_id != 0)
            Actions().karta_info(r.product_id, r.nrsv);
    } else if (link == QLatin1String("AN")) {
        // The order is taken from the live machine data, whereas the "KI" link uses the product id
        // saved with the row.
        Actions().TaskAnaliza(SVA[r.nrsv].Task.p, 2, r.nrsv);
    }
}
