/*
 * Shows the current group's machines as a grid of tiles that one item delegate paints. LayoutTiles
 * turns the group's member list into grid cells and stores in each cell's item just the machine
 * number, which the delegate and the double click read back. The timer tick copies the controls
 * into blink and asks for a repaint, and the delegate hands that same blink to DrawPanel. The
 * "grupa" command has to come first: it lays out the tiles and starts the timer, and while the
 * timer is stopped the delegate paints nothing but the background.
 */
#include "uMES_MS_D_Panele.h"

#include "uMES_TabTools.h"
#include "uMGUI.h"
#include "uMPI_Factory.h"
#include "uMV_Panels.h"

#include "platform/inifile.h"
#include "thbx_ldict.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

class TPaneleDelegate : public QStyledItemDelegate {
public:
    explicit TPaneleDelegate(TMES_MS_D_Panele* tab) : QStyledItemDelegate(tab), tab_(tab) {}

    void paint(QPainter* p, const QStyleOptionViewItem& opt,
               const QModelIndex& idx) const override {
        p->fillRect(opt.rect, QColor(0xA7, 0xBD, 0xD4));
        // Row 0 and column 0 are the thin margins and hold no machine.
        if (!tab_->Timer1->isActive() || idx.row() == 0 || idx.column() == 0)
            return;
        // A cell without an item gives an invalid variant, which toInt() turns into 0, the mark
        // for no machine.
        const int m = idx.data(Qt::UserRole).toInt();
        if (m == 0)
            return;
        TMesCanvas cv(*p);
        // Qt calls paint() from its own event handling, which does not support exceptions passing
        // through it.
        try {
            MesVPanels.DrawPanel(cv, opt.rect, 1, tab_->blink, m);
        } catch (const std::exception& e) {
            // One tile that cannot draw leaves the others drawing.
            qWarning("tile of machine %d not drawn: %s", m, e.what());
        }
    }

private:
    TMES_MS_D_Panele* tab_;
};

// Null until the configuration exists: FormBuild then uses its default zoom and closeEvent saves
// nothing.
TIniFile* Settings() {
    return HBX.CFG ? HBX.CFG->A.AppIniFile.get() : nullptr;
}

} // namespace

TMES_MS_D_Panele::TMES_MS_D_Panele(QWidget* parent, TMesLayout layout_)
    : QWidget(parent), layout(layout_) {
    setObjectName(QStringLiteral("TMES_MS_D_Panele"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    QHBoxLayout* top = nullptr;
    Panel_top = TabTopPanel(this, lay, QStringLiteral("Panel_top"), &top);
    top->addWidget(new QLabel(QStringLiteral("Zoom"), Panel_top));
    AdvTrackBar1 = new QSlider(Qt::Horizontal, Panel_top);
    AdvTrackBar1->setObjectName(QStringLiteral("AdvTrackBar1"));
    AdvTrackBar1->setRange(0, 3);
    AdvTrackBar1->setPageStep(1);
    AdvTrackBar1->setFixedWidth(120);
    top->addWidget(AdvTrackBar1);
    ComboBox1 = new QComboBox(Panel_top);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(220);
    top->addWidget(ComboBox1);
    TabButtonRow(Panel_top, top, XiButton_r, QStringLiteral("AUTO"), QStringLiteral("XiButton_r"));
    CheckBox1 = new QCheckBox(slang(437), Panel_top);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    top->addWidget(CheckBox1);
    top->addStretch(1);
    sg1 = new QTableWidget(this);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->horizontalHeader()->hide();
    sg1->verticalHeader()->hide();
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->setSelectionMode(QAbstractItemView::NoSelection);
    sg1->setShowGrid(true);
    sg1->setStyleSheet(QStringLiteral("QTableWidget{gridline-color:#a7bdd4;background:#a7bdd4}"));
    sg1->setItemDelegate(new TPaneleDelegate(this));
    lay->addWidget(sg1, 1);
    connect(sg1, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int col) { sg1DblClickCell(row, col); });
    connect(AdvTrackBar1, &QSlider::valueChanged, this, [this] { AdvTrackBar1Change(); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TMES_MS_D_Panele::~TMES_MS_D_Panele() = default;

void TMES_MS_D_Panele::FormBuild() {
    XIMenu = TabRangeMenu(this, XiButton_r, [this](int n) { blink.nrc = n; });
    const TIniFile* ini = Settings();
    // A stored zoom outside 0..3 moves to the nearer end, so 7 becomes 3.
    const int z = std::clamp(
        ini ? ini->ReadInteger(QStringLiteral("panels"), QStringLiteral("zoom"), 1) : 1, 0, 3);
    {
        // Without the blocker the slider's signal would lay the tiles out before the filter list
        // is filled. The direct call at the end does it once, and also covers a stored zoom of 0,
        // where the slider's value does not change and no signal would come.
        const QSignalBlocker quiet(AdvTrackBar1);
        AdvTrackBar1->setValue(z);
    }
    zoom = z;
    blink.nrc = 0;
    QStringList items;
    if (HBX.LD)
        HBX.LD->ToItems(7, items, QString());
    ComboBox1->clear();
    ComboBox1->addItems(items);
    ComboBox1->setCurrentIndex(items.isEmpty() ? -1 : 0);
    AdvTrackBar1Change();
}

void TMES_MS_D_Panele::AdvTrackBar1Change() {
    zoom = AdvTrackBar1->value();
    for (QPushButton* b : XiButton_r)
        b->setVisible(zoom == 3);
    CheckBox1->setVisible(zoom > 1);
    LayoutTiles();
    // While the form is being built the timer is still stopped, so the grid does not take the
    // focus then.
    if (Timer1->isActive())
        sg1->setFocus();
}

// Every level other than 0 to 2 gets the largest size, so the width is never 0 and LayoutTiles can
// divide by it.
QSize TMES_MS_D_Panele::CellSize(int z) {
    switch (z) {
    case 0:
        return {90, 90};
    case 1:
        return {154, 110};
    case 2:
        return {307, 210};
    default:
        return {314, 630};
    }
}

// Fills the rows from left to right, starting at cell 1,1 behind the margins. With a = 3 and
// members 11, 12 (break flag set), 13 and 14, the cells are 1,1 and 1,2 for the first two, then
// 2,1 and 2,2, giving cols = 3 and rows = 3. A group number out of range gives the bare margins
// without tiles.
TTilesLayout TMES_MS_D_Panele::Layout(int a) {
    TTilesLayout L;
    a = std::max(1, a);
    const int g = SVGrupa.nr;
    if (g < 1 || g > kMaxGroupSlots)
        return L;
    int col = 1;
    int row = 1;
    int maxCol = 0;
    int lastRow = 0;
    // Every member with the break flag of its own slot; a gap in the slots drops none.
    for (const TGroupMember& mem : SVGrupa.GetMemberSlotsByNr(g)) {
        L.cells.push_back({row, col, mem.id});
        maxCol = std::max(maxCol, col);
        lastRow = row;
        ++col;
        if (col > a || mem.brk) {
            col = 1;
            ++row;
        }
    }
    // lastRow is used because row has already moved on when the last member ended its row;
    // counting from row would add an empty row at the bottom.
    L.cols = maxCol + 1;
    L.rows = lastRow + 1;
    return L;
}

void TMES_MS_D_Panele::LayoutTiles() {
    layout_pending_ = false;
    blink.zoom = zoom;
    // The old items go first, otherwise a cell that gets no tile this time would keep its machine
    // number and still be painted.
    sg1->clearContents();
    const QSize cell = CellSize(zoom);
    // A viewport 1000 pixels wide at zoom 1 takes 1000 / 154 = 6 tiles in a row; one narrower than
    // a tile still takes one.
    const int a = std::max(1, sg1->viewport()->width() / cell.width());
    const TTilesLayout L = Layout(a);
    sg1->setColumnCount(L.cols);
    sg1->setRowCount(L.rows);
    sg1->verticalHeader()->setDefaultSectionSize(cell.height());
    sg1->horizontalHeader()->setDefaultSectionSize(cell.width());
    // The first row and column are 1-pixel margins, below the headers' own minimum.
    sg1->horizontalHeader()->setMinimumSectionSize(1);
    sg1->verticalHeader()->setMinimumSectionSize(1);
    sg1->setRowHeight(0, 1);
    sg1->setColumnWidth(0, 1);
    for (int c = 1; c < L.cols; ++c)
        sg1->setColumnWidth(c, cell.width());
    for (int r = 1; r < L.rows; ++r)
        sg1->setRowHeight(r, cell.height());
    for (const TTilesLayout::Cell& c : L.cells) {
        auto* it = new QTableWidgetItem;
        it->setData(Qt::UserRole, c.m);
        sg1->setItem(c.row, c.col, it);
    }
    if (L.rows > 1)
        sg1->scrollToItem(sg1->item(1, 1) ? sg1->item(1, 1) : nullptr);
}

int32_t TMES_MS_D_Panele::FormCommand(const QString& cmd, int32_t, int32_t) {
    if (TabStateCommand(cmd, online, tabactive)) {
        // A hidden page is resized when it comes to the front, just before "tabactive".
        if (tabactive && layout_pending_ && online)
            LayoutTiles();
    } else if (cmd == QLatin1String("grupa")) {
        Timer1->stop();
        LayoutTiles();
        Timer1->start();
    }
    return 0;
}

void TMES_MS_D_Panele::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (layout == TMesLayout::Standard || (online && tabactive))
        LayoutTiles();
    else
        layout_pending_ = true;
}

void TMES_MS_D_Panele::Timer1Timer() {
    if (!online || !tabactive)
        return;
    blink.zoom = zoom;
    // An empty list has index -1, which becomes 0, so the value stays within 0..5 before it is
    // narrowed to 8 bits.
    blink.viewStatMode = uint8_t(std::clamp(ComboBox1->currentIndex(), 0, 5));
    blink.view_info = CheckBox1->isChecked();
    blink.Test();
    sg1->viewport()->update();
}

int TMES_MS_D_Panele::MachineAt(int row, int col) const {
    const QTableWidgetItem* it = sg1->item(row, col);
    return it ? it->data(Qt::UserRole).toInt() : 0;
}

void TMES_MS_D_Panele::sg1DblClickCell(int row, int col) {
    const int m = MachineAt(row, col);
    if (m == 0)
        return;
    // The tick slows to one second for as long as the panel call runs.
    Timer1->setInterval(1000);
    // The tiles repaint at their faster pace afterwards also when the panel fails.
    const auto faster = qScopeGuard([this] { Timer1->setInterval(200); });
    MPI_Factory.sv_panel_info(m);
}

void TMES_MS_D_Panele::closeEvent(QCloseEvent* e) {
    Timer1->stop();
    if (TIniFile* ini = Settings())
        ini->WriteInteger(QStringLiteral("panels"), QStringLiteral("zoom"), AdvTrackBar1->value());
    QWidget::closeEvent(e);
}
