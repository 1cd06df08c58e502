/*
 * Lists the machines of the current group in a grid, one per row, in two layouts that share the
 * grid, the timer and the row table sgl. A fill picks the machines, sorts them, stores them in sgl
 * from index 1 and writes the text cells. The delegate later paints the drawn columns by looking
 * the row up in sgl, so sgl, listed and the grid's row count have to change together. FormCommand
 * makes the first fill for a group and starts the timer, whose ticks repaint or refill. Windows
 * opened from a row run inside Paused, which holds the timer for that time.
 */
#include "uMES_MS_D_SVLista.h"

#include "uMES_TabTools.h"
#include "uMGUI.h"
#include "uMPI_Factory.h"
#include "uMPO_Factory.h"
#include "uMPO_Link.h"
#include "uMRP_Factory.h"
#include "uMV_Panels.h"

#include "thbx_frozencells.h"
#include "thbx_ldict.h"
#include "uMES_G_Res.h"

#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// Wide enough for SummaryStrip: its last picture starts at x = 610 and that picture's count at
// 640.
constexpr int kStripWidth = 700;
constexpr int kStripHeight = 33;

// Width 0 is only a start value, since the "grupa" command narrows the margin column to 5, and
// columns 2 to 8 are hidden by each fill.
constexpr int kColWidths[TMES_MS_D_SVLista::kCols] = {
    64, 24, 36, 34, 33, 34, 33, 33, 35, 44, 210, 390, 165, 128, 38, 133, 98, 216, 153, 196};

// A TColor holds red in its low byte and blue in its third one, so 0xCCFFFF becomes red 255, green
// 255, blue 204, a pale yellow.
QColor Qc(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The cells of these columns hold HTML. A column added here must have its data escaped where the
// cell text is made, because CellDocument parses it as markup.
bool RichColumn(int col) {
    return col == TMES_MS_D_SVLista::kColMenu || col == 10 || col == 12;
}

// The document wraps at the column's width but its height is not limited; the delegate cuts off
// what does not fit the row.
std::unique_ptr<QTextDocument> CellDocument(const QString& html, int width) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentMargin(2);
    doc->setHtml(html);
    doc->setTextWidth(width);
    return doc;
}

constexpr int kColNumber = 1;
constexpr int kNumberMargin = 1;

// The grid's font, made smaller as far as the text needs to fit in width pixels.
QFont FittingFont(QFont f, const QString& text, int width) {
    // Each pass measures the text again and takes one step down, at most 40. A 9-point font
    // reaches the lower limit of 4 points after 20 quarter-point steps.
    for (int step = 0; step < 40 && QFontMetricsF(f).horizontalAdvance(text) > width; ++step) {
        // A font whose size was set in pixels reports a point size of -1, so it takes the other
        // branch and shrinks by whole pixels.
        if (f.pointSizeF() > 0) {
            if (f.pointSizeF() <= 4)
                break;
            f.setPointSizeF(f.pointSizeF() - 0.25);
        } else {
            if (f.pixelSize() <= 5)
                break;
            f.setPixelSize(f.pixelSize() - 1);
        }
    }
    return f;
}

// The number column is as narrow as the plant's screens have it, and machine numbers run to
// three digits: inside the style's text margins the third one would turn into an ellipsis,
// and a person could not tell machine 150 from 151. The number gets one pixel of margin and,
// where even that is too narrow for the grid's font, a smaller size of it; it is never cut.
void PaintNumber(QPainter* p, const QStyleOptionViewItem& opt, const QString& text) {
    // Only the text area is narrowed; the selection colour below still fills the whole cell, so no
    // unselected edge is left.
    const QRect r = opt.rect.adjusted(kNumberMargin, 0, -kNumberMargin, 0);
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    if (selected)
        p->fillRect(opt.rect, opt.palette.brush(QPalette::Highlight));
    // The painter is shared by the cells of the view, so the font and pen set here are undone
    // before the next cell is drawn.
    p->save();
    p->setFont(FittingFont(opt.font, text, r.width()));
    p->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    p->restore();
}

// Paints the drawn columns through the machine painter, the rich-text columns as HTML and the
// machine number whole.
class TSVListaDelegate : public QStyledItemDelegate {
public:
    // The tab is also the Qt parent, so the delegate is deleted with the tab and tab_ is a plain
    // pointer without ownership.
    explicit TSVListaDelegate(TMES_MS_D_SVLista* tab) : QStyledItemDelegate(tab), tab_(tab) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt,
               const QModelIndex& idx) const override {
        const int col = idx.column();
        const int row = idx.row();
        // The background is laid down first because the branches below add only the foreground.
        // Drawn columns have no table item at all, so they get the white one.
        if (const QVariant bg = idx.data(Qt::BackgroundRole); bg.isValid())
            p->fillRect(opt.rect, bg.value<QBrush>());
        else
            p->fillRect(opt.rect, Qt::white);
        const int seg = TMES_MS_D_SVLista::SegmentOfColumn(col);
        // Row 0 holds the titles, so a drawn column is painted as text there and by the machine
        // painter from row 1 on.
        if (seg > 0 && row > 0) {
            // With the list stopped, or in a row too low to draw in, the cell keeps just its
            // background.
            if (opt.rect.height() < 5 || !tab_->Drawing())
                return;
            // 0 means that the row has no machine in sgl, for instance while the row count and the
            // list differ.
            const int m = tab_->MachineOfRow(row);
            if (m == 0)
                return;
            TMesCanvas cv(*p);
            // The top row of a sorted list frames the value it was sorted by.
            const bool framed = row == 1 && tab_->layout == TMesLayout::FullHD;
            MesVPanels.DrawListSEGMENT(cv, opt.rect, framed ? tab_->master_sort : 0, tab_->blink, m,
                                       seg);
            return;
        }
        if (RichColumn(col) && row > 0) {
            const auto doc = CellDocument(idx.data().toString(), opt.rect.width());
            // The origin moves to the cell's corner because the document draws from (0, 0), and
            // the clip keeps a long text out of the neighbouring cells. Both are undone by the
            // restore.
            p->save();
            p->translate(opt.rect.topLeft());
            p->setClipRect(QRect(QPoint(0, 0), opt.rect.size()));
            doc->drawContents(p);
            p->restore();
            return;
        }
        QStyleOptionViewItem o(opt);
        if (col == kColNumber && row > 0) {
            // Fills in the text, font and palette of the cell; without this call o.text would be
            // empty and no number would be painted.
            initStyleOption(&o, idx);
            PaintNumber(p, o, o.text);
            return;
        }
        o.backgroundBrush = QBrush();
        QStyledItemDelegate::paint(p, o, idx);
    }

private:
    TMES_MS_D_SVLista* tab_;
};

// Both ways of building the list read the status through here, so filters, sort keys and counts
// work on the same number.
int StatusClass(int m) {
    return SVA[m].State.Status.nr;
}

} // namespace

// Creates the widgets and connects them, but loads no data and leaves the timer stopped. Each
// layout makes only its own controls: AdvOfficeComboBox1 and Image1 in the standard one, Label_lg
// and XiButton_s in the other. The pointers of the other layout stay null, so code has to check
// the layout before using them.
TMES_MS_D_SVLista::TMES_MS_D_SVLista(QWidget* parent, TMesLayout layout_)
    : QWidget(parent), layout(layout_) {
    setObjectName(QStringLiteral("TMES_MS_D_SVLista"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    QHBoxLayout* top = nullptr;
    Panel1 = TabTopPanel(this, lay, QStringLiteral("Panel1"), &top);
    Label2 = new QLabel(Panel1);
    top->addWidget(Label2);
    const bool standard = layout == TMesLayout::Standard;
    if (standard) {
        AdvOfficeComboBox1 = new QComboBox(Panel1);
        AdvOfficeComboBox1->setObjectName(QStringLiteral("AdvOfficeComboBox1"));
        AdvOfficeComboBox1->setMinimumWidth(160);
        top->addWidget(AdvOfficeComboBox1);
        // Setting lp to 4 makes the next tick count to 5, so the new order shows within 400 ms
        // instead of after up to five ticks.
        connect(AdvOfficeComboBox1, &QComboBox::currentIndexChanged, this, [this] { lp = 4; });
    } else {
        Label_lg = new QLabel(Panel1);
        Label_lg->setObjectName(QStringLiteral("Label_lg"));
        Label_lg->setMinimumWidth(60);
        top->addWidget(Label_lg);
    }
    top->addSpacing(20);
    TabButtonRow(Panel1, top, XiButton_r, QStringLiteral("AUTO"), QStringLiteral("XiButton_r"));
    top->addSpacing(20);
    if (standard) {
        Image1 = new QLabel(Panel1);
        Image1->setObjectName(QStringLiteral("Image1"));
        Image1->setFixedSize(kStripWidth, kStripHeight);
        top->addWidget(Image1);
    } else {
        TabButtonRow(Panel1, top, XiButton_s, QStringLiteral("ALL"), QStringLiteral("XiButton_s"));
    }
    top->addStretch(1);
    sg1 = new QTableWidget(this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setColumnCount(kCols);
    sg1->setRowCount(1);
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->verticalHeader()->hide();
    sg1->horizontalHeader()->hide();
    sg1->horizontalHeader()->setMinimumSectionSize(1); // the 5-pixel margin stays 5
    for (int c = 0; c < kCols; ++c)
        sg1->setColumnWidth(c, kColWidths[c]);
    sg1->setItemDelegate(new TSVListaDelegate(this));
    // The title row and the margin column stay while the list scrolls.
    THBX_FrozenCells::Freeze(sg1, 1, 1);
    lay->addWidget(sg1, 1);
    connect(sg1, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int col) { sg1DblClickCell(row, col); });
    // The menu link is the only content of its cell, so a click on the cell is a click on it.
    connect(sg1, &QTableWidget::cellClicked, this, [this](int row, int col) {
        // Row 0 is excluded because a click on the column's title is no click on a machine.
        if (col == kColMenu && row >= 1)
            sg1AnchorClick(row, QStringLiteral("MENU"));
    });
    Timer1 = new QTimer(this);
    // With a refill on every fifth tick, the texts and the order are renewed about every two
    // seconds.
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TMES_MS_D_SVLista::~TMES_MS_D_SVLista() = default;

// Fills the captions and selectors that depend on the language and sets the range back to button
// 0. The grid itself stays untouched until the "grupa" command comes.
void TMES_MS_D_SVLista::FormBuild() {
    XIMenu = TabRangeMenu(this, XiButton_r, [this](int n) { RangeSelect(n); });
    nrc = 0;
    if (layout == TMesLayout::Standard) {
        // Clearing and refilling the box would emit currentIndexChanged and move lp as if the user
        // had chosen an order.
        const QSignalBlocker quiet(AdvOfficeComboBox1);
        AdvOfficeComboBox1->clear();
        QStringList items = HBX.LD ? HBX.LD->ComboItems(6, QString(), false) : QStringList();
        // The selected index is passed straight on as sort item 0 to 6, so the box needs at least
        // seven entries; a shorter list is replaced as a whole.
        if (items.size() < 7) // the phrase list of a fresh installation
            items = {QStringLiteral("------"),        QStringLiteral("Status"),
                     QStringLiteral("Zlecenie"),      QStringLiteral("Operator"),
                     QStringLiteral("OEE najlepsze"), QStringLiteral("OEE najgorsze"),
                     QStringLiteral("numer SV")};
        AdvOfficeComboBox1->addItems(items);
        AdvOfficeComboBox1->setCurrentIndex(0);
        Label2->setText(slang(309));
        return;
    }
    Label2->setText(slang(309) + "/" + slang(158));
    // FormBuild may run again: the menu is made once, wired to the buttons, and later calls only
    // set its selection.
    if (!LSMenu) {
        LSMenu = new TMXIMenu();
        LSMenu->setParent(this);
        for (int i = 0; i < 10; ++i)
            LSMenu->A[size_t(i)] = XiButton_s[size_t(i)];
        LSMenu->goClick = [this](int n) { SortSelect(n); };
        LSMenu->init(9, 970);
    }
    LSMenu->SetNr(0);
}

// TabStateCommand sees each command first, together with the two state flags. Only a "grupa" it
// did not take rebuilds the list, and the return value is 0 in either case.
int32_t TMES_MS_D_SVLista::FormCommand(const QString& cmd, int32_t, int32_t) {
    if (!TabStateCommand(cmd, online, tabactive) && cmd == QLatin1String("grupa")) {
        Timer1->stop();
        sg1->clearContents();
        // One row more than the group has members, for the titles. FillGrid sets the count again
        // to the rows it really lists, which can be fewer under a filter.
        sg1->setRowCount(std::clamp(SVGrupa.count, 0, kMaxGroupMembers) + 1);
        sg1->verticalHeader()->setDefaultSectionSize(38);
        sg1->setColumnWidth(0, 5);
        sg1->setRowHeight(0, 20);
        FillGrid(true);
        // This start sets the regular refresh going. lp keeps its value, so the first refill by
        // the timer can come sooner than after five ticks.
        Timer1->start();
    }
    return 0;
}

// Works in two steps: each member is given a key and tested against the mode's filter, then the
// entries that passed are sorted. Mode 0 keeps group order, 2 and 4 sort upwards, and 1, 3 and 5
// to 9 downwards. A group number out of range gives an empty list.
std::vector<TSVListaEntry> TMES_MS_D_SVLista::BuildList(int mode, int nrc) {
    std::vector<TSVListaEntry> out;
    const int g = SVGrupa.nr;
    if (g < 1 || g > kMaxGroupSlots)
        return out;
    // Every member of the group: the member list skips empty slots, so a gap before the last
    // member does not drop it as a walk over the first count slots would.
    const std::vector<int> members = SVGrupa.GetMembersByNr(g);
    int p = 0;
    for (int m : members) {
        ++p;
        const int s = StatusClass(m);
        // The index of the OEE record depends on both the range button and the machine, so it is
        // worked out for each member.
        const int r = TMesVPanels::_nrc_menu_convert(nrc, m);
        const float oee = SVA[m].OEE[size_t(r)].OEE.AsSingle;
        bool pass = true;
        float key = 0;
        switch (mode) {
        case 0:
            key = float(p);
            break;
        case 1:
        case 2:
            key = oee;
            break;
        case 3:
        case 4:
            // Modes 3 and 4 are modes 1 and 2 limited to machines in status 6.
            pass = s == 6;
            key = oee;
            break;
        case 5:
            // Modes 5 to 7 take two statuses each and put the machines that have been in theirs
            // the longest on top.
            pass = s == 4 || s == 5;
            key = float(SVA[m].State.Status.SecFromChange);
            break;
        case 6:
            pass = s == 0 || s == 1;
            key = float(SVA[m].State.Status.SecFromChange);
            break;
        case 7:
            pass = s == 2 || s == 3;
            key = float(SVA[m].State.Status.SecFromChange);
            break;
        case 8:
            pass = s == 6;
            key = float(SVA[m].State.SecFromLast);
            break;
        case 9:
            // A zero is filtered out here, so mode 9 lists only machines with a figure to compare.
            pass = SVA[m].Task.produktPr != 0;
            key = SVA[m].Task.produktPr;
            break;
        // A mode outside 0 to 9 filters nothing and is not sorted below, which leaves the whole
        // group in its own order.
        default:
            break;
        }
        if (!pass)
            continue;
        // Sorting upwards, a machine without a figure would come first. With 500 in place of 0,
        // the keys 0, 62 and 40 come out as 40, 62, 500.
        if ((mode == 2 || mode == 4) && key == 0)
            key = 500;
        out.push_back({m, key});
    }
    const size_t n = out.size();
    if (mode == 2 || mode == 4) {
        // Bubble sort: equal keys keep group order.
        for (size_t i = 0; i + 1 < n; ++i)
            for (size_t j = 0; j + 1 < n - i; ++j)
                if (out[j].key > out[j + 1].key)
                    std::swap(out[j], out[j + 1]);
    } else if (mode >= 1 && mode <= 9) {
        // Exchange sort, largest key first. Unlike the sort above it can reorder equal keys: A =
        // 1, B = 1, C = 2 comes out as C, B, A.
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                if (out[j].key > out[i].key)
                    std::swap(out[i], out[j]);
    }
    return out;
}

// The segment numbers do not follow the column order: column 14 is segment 3 and column 15 segment
// 2. The delegate treats a result above 0 as "draw it", so a new drawn column has to be entered
// here.
int TMES_MS_D_SVLista::SegmentOfColumn(int col) {
    switch (col) {
    case 11:
        return 1;
    case 14:
        return 3;
    case 15:
        return 2;
    case 16:
        return 6;
    case 17:
        return 4;
    case 18:
        return 5;
    case 19:
        return 7;
    default:
        return 0;
    }
}

QString TMES_MS_D_SVLista::NameCell(int m) {
    // The clamp keeps the lookup inside the table; a number beyond it shows the entry at the
    // nearest end.
    const TCFGSV& c = cfg_sv[size_t(std::clamp(m, 0, kMaxSlots))];
    return "<b>" + c.nazwa.toHtmlEscaped() + "</b><br>" + c.opis.toHtmlEscaped();
}

// Unlike NameCell this does not clamp m, so the caller must pass a valid machine number. Both
// names are escaped because the delegate renders the cell as HTML.
QString TMES_MS_D_SVLista::OrderCell(int m) {
    const TMesTaskRec& p = SVA[m].Task.p;
    return "<b></b>" + p.nazwa.toHtmlEscaped() + "<br>" + p.product_name.toHtmlEscaped() + "</b>";
}

QString TMES_MS_D_SVLista::MenuCell() {
    return QStringLiteral("<b></b><a href=\"MENU\" >MENU</A>");
}

// clearContents also removes the title row's items, so the titles have to be written again after
// each clearing. The table takes over the new items.
void TMES_MS_D_SVLista::WriteHeader() {
    // Pairs of a column and the number of its phrase, looked up on each call so that the titles
    // follow the language.
    static const std::pair<int, int> kHead[] = {{9, 507},  {10, 508}, {11, 509},
                                                {12, 504}, {13, 505}, {15, 510},
                                                {16, 315}, {17, 250}, {18, 200}};
    sg1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("SV")));
    sg1->setItem(0, 14, new QTableWidgetItem(QStringLiteral("RR")));
    for (const auto& [col, phrase] : kHead) // the header row is plain text
        sg1->setItem(0, col, new QTableWidgetItem(slang(phrase)));
}

// The order matters: sgl and listed are set first, then the rows, then the cells, since painting
// and clicks find a row's machine through sgl. With header false the title row stays empty after
// the clearing.
void TMES_MS_D_SVLista::FillGrid(bool header) {
    if (layout == TMesLayout::Standard) {
        FillStandard(header);
        return;
    }
    const std::vector<TSVListaEntry> list = BuildList(master_sort, nrc);
    const int count = std::clamp(SVGrupa.count, 0, kMaxGroupMembers);
    // Clearing the whole array keeps machines of a longer, earlier list from staying behind the
    // new end.
    for (auto& e : sgl)
        e = TSVListaEntry{};
    // Index 0 is left unused so that an index equals its grid row, which leaves room for 512
    // machines in the 513 entries.
    listed = int(std::min(list.size(), sgl.size() - 1));
    for (int k = 0; k < listed; ++k)
        sgl[size_t(k + 1)] = list[size_t(k)];
    // Shows how many machines passed the filter out of the group's members, such as 5/12.
    Label_lg->setText(QStringLiteral("%1/%2").arg(listed).arg(count));
    // Painting is held back while the cells are missing, and has to be switched on again at the
    // end or the grid would stay frozen.
    sg1->setUpdatesEnabled(false);
    sg1->clearContents();
    sg1->setRowCount(listed + 1);
    auto put = [this](int row, int col, const QString& text, std::optional<TColor> bg = {}) {
        auto* it = new QTableWidgetItem(text);
        if (bg)
            it->setBackground(Qc(*bg));
        sg1->setItem(row, col, it);
    };
    if (header)
        WriteHeader();
    // Only text cells are written. The drawn columns get no item, because the delegate reads their
    // figures from the machine when it paints.
    for (int k = 1; k <= listed; ++k) {
        const int m = sgl[size_t(k)].m;
        put(k, kColMenu, MenuCell());
        put(k, 1, QString::number(m), TMesVPanels::GreyedOut(m) ? TColor(0xAFAFAF) : clWhite);
        put(k, 10, NameCell(m), clWhite);
        // An order name marks the cell pale yellow, an empty one leaves it white.
        const bool hasOrder = !SVA[m].Task.p.nazwa.isEmpty();
        put(k, 12, OrderCell(m), hasOrder ? TColor(0xCCFFFF) : clWhite);
        put(k, 13, SVA[m].User.operatorStr);
        // Rows added by setRowCount start at the default height, so the height is set on every
        // fill.
        sg1->setRowHeight(k, 38);
    }
    for (int c = 2; c <= 8; ++c)
        sg1->setColumnHidden(c, true);
    sg1->setUpdatesEnabled(true);
}

// The one place that turns a grid row into a machine. The title row and rows past the list give 0,
// which callers must test before using the number as an index.
int TMES_MS_D_SVLista::MachineOfRow(int row) const {
    if (row < 1 || row > listed)
        return 0;
    return sgl[size_t(row)].m;
}

// Unlike SortSelect this leaves lp alone: the drawn cells follow at the next tick, while an order
// based on OEE changes only with the next refill.
void TMES_MS_D_SVLista::RangeSelect(int n) {
    nrc = n;
}

// The clamp keeps master_sort within the modes BuildList knows, and lp = 4 brings the refill at
// the next tick.
void TMES_MS_D_SVLista::SortSelect(int n) {
    master_sort = std::clamp(n, 0, 9);
    lp = 4;
}

// After a refill lp is 0, so four ticks count 1 to 4 and only repaint, and the fifth reaches 5 and
// refills. While the tab is offline or inactive, lp stands still.
void TMES_MS_D_SVLista::Timer1Timer() {
    if (!online || !tabactive)
        return;
    ++lp;
    // The delegate hands blink to the machine painter, so the chosen range has to be in it before
    // the repaint is asked for.
    blink.nrc = nrc;
    blink.Test();
    if (lp < 5) {
        sg1->viewport()->update();
        return;
    }
    // Reset before the attempt, so that a refill that throws also waits its five ticks instead of
    // being retried at each one.
    lp = 0;
    try {
        FillGrid(true);
    } catch (const std::exception& e) {
        // The grid keeps its rows; the next rebuild comes five ticks later.
        qWarning("machine list not rebuilt: %s", e.what());
    }
}

bool TMES_MS_D_SVLista::Drawing() const {
    return Timer1->isActive() || paused_;
}

// The pause lasts until open() returns. The earlier timer state is remembered, so a list that was
// already stopped is not started by opening a window. The guard uses this, so the tab must still
// exist when open() comes back.
void TMES_MS_D_SVLista::Paused(const std::function<void()>& open) {
    const bool was = Timer1->isActive();
    Timer1->stop();
    paused_ = was;
    // The list runs again also when the window fails.
    const auto again = qScopeGuard([this, was] {
        paused_ = false;
        if (was)
            Timer1->start();
    });
    open();
}

void TMES_MS_D_SVLista::sg1DblClickCell(int row, int col) {
    // The title row, the margin and the number column do not react to a double click.
    if (row < 1 || col < 2)
        return;
    const int m = MachineOfRow(row);
    if (m == 0)
        return;
    sg1->viewport()->update();
    // The machine number is captured by value, so the window keeps its machine even if sgl is
    // refilled meanwhile.
    Paused([m] { MPI_Factory.sv_panel_info(m); });
}

void TMES_MS_D_SVLista::sg1AnchorClick(int row, const QString& anchor) {
    const int m = MachineOfRow(row);
    if (m == 0)
        return;
    // Kept before the menu opens: the choice below goes by the machine clicked, not by a row that
    // may hold another one by then.
    atag = m;
    if (anchor != QLatin1String("MENU") || !HBX.D)
        return;
    const QString name = cfg_sv[size_t(m)].nazwa;
    TTagPUPTable t;
    // The order of these entries fixes the case numbers below. The separator takes number 2, which
    // is why no case uses it; adding or moving an entry means renumbering the cases.
    HBX.D->TagPUAdd(t, slang(406), 24, true);
    HBX.D->TagPUAdd(t, slang(405), 35, true);
    HBX.D->TagPUAdd(t, QStringLiteral("-"), 35, true);
    HBX.D->TagPUAdd(t, slang(701) + " " + name, 65, true);
    HBX.D->TagPUAdd(t, slang(631) + " " + name, 32, true);
    // Capturing t by reference works because Paused runs the function before it returns.
    Paused([this, &t] {
        switch (HBX.D->TagPopUpEx(t)) {
        case 0:
            MPI_Factory.sv_panel_info(atag);
            break;
        case 1:
            MPO_Factory.Panel_Operatora(atag, true);
            break;
        case 3:
            MRP_Factory.hostSV(atag);
            break;
        case 4:
            MPI_Factory.Trend_MC(atag);
            break;
        // Reached when none of the four entries was chosen; the list then simply goes on.
        default:
            break;
        }
    });
}

void TMES_MS_D_SVLista::closeEvent(QCloseEvent* e) {
    Timer1->stop();
    QWidget::closeEvent(e);
}

// ---- the standard layout ----------------------------------------------------------------

TMES_MS_D_SVLista::TStdFill TMES_MS_D_SVLista::FillGrid(const std::vector<int>& members,
                                                        int sortItem, int nrc) {
    // Makes rows and counts in one pass over the members, using only the machine data and the
    // configuration, no widgets. The rows are sorted at the end.
    TStdFill f;
    // Without machine data the result is no rows and all counts 0.
    if (!SVA.Created())
        return f;
    int pos = 0;
    for (int m : members) {
        // Counted before the check, so a skipped number still uses up its place: members 5, 0, 7
        // give the positions 1 and 3.
        ++pos;
        if (m < 1 || m > kMaxSlots)
            continue;
        const TSVARRAYClass& a = SVA[m];
        TStdRow r;
        r.m = m;
        r.pos = pos;
        const int status = StatusClass(m);
        r.statusKey = status + 1;
        r.hasOrder = !a.Task.p.nazwa.isEmpty();
        // Upper case makes the order independent of how a name is typed; a missing name gets the
        // marker that the comparison below sends to the end.
        r.orderKey = r.hasOrder ? a.Task.p.nazwa.toUpper() : kNoKey;
        r.operatorKey = a.User.operatorStr.isEmpty() ? kNoKey : a.User.operatorStr.toUpper();
        r.oee = a.OEE[size_t(TMesVPanels::_nrc_menu_convert(nrc, m))].OEE.AsSingle;
        // Only the worst-first order needs this. Sorted best first, a 0 already falls to the end.
        if (sortItem == 5 && r.oee == 0)
            r.oee = 500;
        r.greyed = TMesVPanels::GreyedOut(m);
        // The index into text is the grid column, so FillStandard can copy the texts without a
        // mapping. Columns left empty here are drawn ones or unused.
        r.text[kColMenu] = MenuCell();
        r.text[1] = QString::number(m);
        r.text[2] = QString::number(r.pos);
        r.text[3] = QString::number(r.statusKey);
        r.text[4] = r.orderKey;
        r.text[5] = r.operatorKey;
        r.text[6] = QString::number(double(r.oee), 'f', 2);
        r.text[10] = NameCell(m);
        r.text[12] = OrderCell(m);
        r.text[13] = a.User.operatorStr;
        // Only the seven statuses have entries: another number counts nowhere.
        if (status >= 0 && status <= 6) {
            ++f.stsum[size_t(status)];
            // A subset of the status 6 count, not an extra status: the strip shows the two
            // together, such as 12/9.
            if (status == 6 && a.State.Flags.lgreen)
                ++f.stsum[7];
        }
        // Independent of the status, so one machine can count both here and under its status.
        if (a.State.andon_state != 0)
            ++f.stsum[8];
        f.rows.push_back(std::move(r));
    }
    // Text keys compare as stored; a machine without an order or operator goes last whatever
    // its name would compare with the marker.
    auto text = [](const QString& x, const QString& y) {
        const bool nx = x == kNoKey, ny = y == kNoKey;
        // If just one key is the marker, the other goes first. An order named with ten Z would
        // sort behind the nine-letter marker as text, yet still comes before it.
        return nx != ny ? ny : x < y;
    };
    // Every case below has to set this, because sorting with an empty std::function would throw.
    std::function<bool(const TStdRow&, const TStdRow&)> less;
    switch (sortItem) {
    case 1:
        // Highest status first, so status 6 leads the list.
        less = [](const TStdRow& x, const TStdRow& y) { return x.statusKey > y.statusKey; };
        break;
    case 2:
        less = [text](const TStdRow& x, const TStdRow& y) { return text(x.orderKey, y.orderKey); };
        break;
    case 3:
        less = [text](const TStdRow& x, const TStdRow& y) {
            return text(x.operatorKey, y.operatorKey);
        };
        break;
    case 4:
        less = [](const TStdRow& x, const TStdRow& y) { return x.oee > y.oee; };
        break;
    case 5:
        less = [](const TStdRow& x, const TStdRow& y) { return x.oee < y.oee; };
        break;
    case 6:
        less = [](const TStdRow& x, const TStdRow& y) { return x.m < y.m; };
        break;
    default:
        less = [](const TStdRow& x, const TStdRow& y) { return x.pos < y.pos; };
        break;
    }
    // The stable sort leaves machines with equal keys in group order, so rows do not jump between
    // refills.
    std::stable_sort(f.rows.begin(), f.rows.end(), less);
    return f;
}

QImage TMES_MS_D_SVLista::SummaryStrip(const std::array<int32_t, 11>& stsum, int width,
                                       int height) {
    // A width or height of 0 or less would give no image to paint on.
    QImage img = TMesCanvas::NewImage(std::max(1, width), std::max(1, height));
    QPainter p(&img);
    TMesCanvas cv(p);
    int x = 10;
    const int y = -2;
    // Pictures stand 80 pixels apart from x = 10: status 0 at 10, status 6 at 490. The andon
    // picture comes after an extra gap of 40, at 610.
    for (int n = 0; n <= 7; ++n) {
        if (n == 7)
            x += 40;
        const bool andon = n == 7;
        const QImage pic = MES_G_Res.Picture(andon ? QStringLiteral("Image_andon_1_m")
                                                   : QStringLiteral("Image_status_%1_m").arg(n));
        if (!pic.isNull())
            p.drawImage(x, y, pic);
        // Entry 7 has no picture of its own, as it is added to the text of status 6; the last
        // picture therefore takes entry 8.
        const int count = stsum[size_t(andon ? 8 : n)];
        QString t = QString::number(count);
        if (n == 6)
            t += u'/' + QString::number(stsum[7]);
        // A count of 0 is written in grey so that the statuses in use stand out.
        cv.N_TextOut(x + 30, y + 4, 15, t, count < 1 ? TColor(12632256) : clBlack);
        x += 80;
    }
    // The painter has to let go of the image before it is returned.
    p.end();
    return img;
}

void TMES_MS_D_SVLista::FillStandard(bool header) {
    // An empty selector reports -1, which becomes item 0, the group order.
    const int item = AdvOfficeComboBox1 ? std::max(0, AdvOfficeComboBox1->currentIndex()) : 0;
    const TStdFill f = FillGrid(SVGrupa.GetMembersByNr(SVGrupa.nr), item, nrc);
    stsum = f.stsum;
    for (auto& e : sgl)
        e = TSVListaEntry{};
    listed = int(std::min(f.rows.size(), sgl.size() - 1));
    sg1->setUpdatesEnabled(false);
    sg1->clearContents();
    sg1->setRowCount(listed + 1);
    if (header)
        WriteHeader();
    for (int k = 1; k <= listed; ++k) {
        const TStdRow& r = f.rows[size_t(k - 1)];
        // The key stored is the OEE figure whichever order is chosen; rows are looked up by their
        // machine only.
        sgl[size_t(k)] = {r.m, r.oee};
        for (int c = 1; c <= 13; ++c) {
            // Empty texts get no item, which leaves drawn column 11 to the delegate. The operator
            // column gets one even when empty.
            if (r.text[size_t(c)].isEmpty() && c != 13)
                continue;
            auto* it = new QTableWidgetItem(r.text[size_t(c)]);
            if (c == 1)
                it->setBackground(Qc(r.greyed ? TColor(11513775) : clWhite));
            else if (c == 12)
                it->setBackground(Qc(r.hasOrder ? TColor(0xCCFFFF) : clWhite));
            sg1->setItem(k, c, it);
        }
        sg1->setRowHeight(k, 38);
    }
    // Columns 2 to 6 carry the sort keys as text and stay out of sight.
    for (int c = 2; c <= 8; ++c)
        sg1->setColumnHidden(c, true);
    sg1->setUpdatesEnabled(true);
    // The counts cover all rows of the fill, also those beyond the 512 the grid can list.
    Image1->setPixmap(QPixmap::fromImage(SummaryStrip(stsum, kStripWidth, kStripHeight)));
}
