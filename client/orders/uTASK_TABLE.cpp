/*
 * Fills a grid with the machines of a group and has a delegate draw their order cards in it.
 * SlotOf turns a cell into a card slot, and painting, the hover note and the double click all rely
 * on it, so they agree on where a card is. The flag compute makes it answer -1 until the first
 * LoadTable has finished, which keeps cards from being drawn or opened before their data is there.
 * The first showEvent sets the caption and starts that load, so grupa_nr must be set before the
 * window is shown.
 */
#include "uTASK_TABLE.h"

#include "thbx_titlebar.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uTASK_Rules.h"
#include "uTask_CardNote.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Cells of card columns are drawn as their cards; the others as text.
class TCardDelegate : public QStyledItemDelegate {
public:
    explicit TCardDelegate(TTASK_TABLE* w) : QStyledItemDelegate(w), w_(w) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int slot = w_->SlotOf(index.column(), index.row());
        if (slot < 0) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The base class paints nothing for a card cell, so the background has to be laid here
        // before the card.
        p->fillRect(option.rect, Qt::white);
        w_->tt->DrawCard(index.row(), slot, option.rect, *p);
    }

private:
    TTASK_TABLE* w_;
};

} // namespace

TTASK_TABLE::TTASK_TABLE(QWidget* parent)
    : THBX_ClosingDialog(parent), tt(std::make_unique<TTask_Table_pp>()) {
    setObjectName(QStringLiteral("TTASK_TABLE"));
    resize(1700, 800);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel_title"));
    bar->setFixedHeight(THBX_TitleBar::kHeight);
    root->addWidget(bar);
    title_bar = new THBX_TitleBar(this, bar, slang(818), ini_key);
    title_bar->use_tray = true;
    title_bar->use_menu = false;
    title_bar->nr_help = 101;
    title_bar->Make();
    setWindowTitle(slang(818));
    sgt = new QTableWidget(this);
    sgt->setObjectName(QStringLiteral("sgt"));
    tt->settable(sgt);
    sgt->setItemDelegate(new TCardDelegate(this));
    root->addWidget(sgt, 1);
    cardNote_ =
        new TTaskCardNote(this, sgt, [this](int col, int row) { return SlotOf(col, row) >= 0; });
    note = cardNote_->label;
    connect(sgt, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        const int slot = SlotOf(col, row);
        if (slot >= 0)
            tt->popup(row, slot);
    });
    compute = true;
}

TTASK_TABLE::~TTASK_TABLE() = default;

int TTASK_TABLE::SlotOf(int col, int row) const {
    return compute ? -1 : TTask_Table_pp::SlotOfCell(col, row);
}

void TTASK_TABLE::LoadTable() {
    tt->ClearLists();
    title_bar->SQLGetDataMSG();
    // Updates stay off while the rows are filled, since on a repeated load compute is already
    // false and half-filled rows could be painted.
    sgt->setUpdatesEnabled(false);
    tt->settable(sgt);
    auto set = [this](int r, int c, const QString& text) {
        sgt->setItem(r, c, new QTableWidgetItem(text));
    };
    set(0, 1, QStringLiteral("SV"));
    set(0, 2, slang(310));
    set(0, TTask_Table_pp::kColCurrent, slang(819));
    set(0, TTask_Table_pp::kColLast, slang(820));
    set(0, TTask_Table_pp::kColFirstCard, slang(818));
    sgt->setSpan(0, TTask_Table_pp::kColFirstCard, 1, TTask_Table_pp::kCardColumns);
    // Row 0 holds the headings. The counter moves on only for a machine that is shown, so skipped
    // members leave no empty rows.
    int v = 1;
    // The machines' orders read one moment, each statement kept prepared.
    const TFIBReportRead read;
    for (const int sv : SVGrupa.GetMembersByNr(grupa_nr)) {
        if (v >= TTask_Table_pp::kRows)
            break;
        const TCFGSV& c = cfg_sv[size_t(sv)];
        if (c.FC.tryb != 0 || c.FC.task_use_mode != 0 || TASK_OrderMode(sv) != 2)
            continue;
        if (v >= sgt->rowCount())
            sgt->setRowCount(v + 1);
        set(v, 1, QString::number(sv));
        set(v, 2, c.nazwa);
        tt->GetDataToRow(sv, v);
        tt->karta(sgt, v, TTask_Table_pp::kCurrent, TTask_Table_pp::kColCurrent);
        tt->karta(sgt, v, TTask_Table_pp::kLast, TTask_Table_pp::kColLast);
        // The loop includes slot kListCards itself, so kListCards + 1 cells are set from
        // kColFirstCard on.
        for (int s = 0; s <= TTask_Table_pp::kListCards; ++s)
            tt->karta(sgt, v, s, TTask_Table_pp::kColFirstCard + s);
        ++v;
    }
    // v is one past the last filled row, so this cuts off unused rows; a group without a suitable
    // machine keeps only the headings.
    sgt->setRowCount(v);
    sgt->setUpdatesEnabled(true);
    title_bar->SQLHideMSG();
    // Cleared only after the rows are complete; the repaint that follows is the first in which
    // SlotOf finds cards.
    compute = false;
    sgt->viewport()->update();
}

bool TTASK_TABLE::ShowNote(int col, int row, const QPoint& pos) {
    return cardNote_->Show(col, row, pos);
}

void TTASK_TABLE::showEvent(QShowEvent* e) {
    THBX_ClosingDialog::showEvent(e);
    // A window can be shown more than once, for instance after being hidden, and must not load
    // again each time.
    if (!first_)
        return;
    first_ = false;
    title_bar->AfterActive();
    QString caption = slang(818) + QStringLiteral("  ") + slang(642) + QLatin1Char(' ');
    // A group number outside the table leaves the caption without a group name instead of reading
    // past cfg_grupa.
    if (grupa_nr >= 0 && grupa_nr <= kMaxGroupSlots)
        caption += cfg_grupa[size_t(grupa_nr)].nazwa;
    title_bar->Caption(caption);
    setWindowTitle(caption);
    LoadTable();
}

void TTASK_TABLE::ClosingWork() {
    title_bar->BeforeClose();
}
