#include "uTASK_TABLE.h"

#include "thbx_htmlabel.h"
#include "thbx_titlebar.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uTASK_Rules.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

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
        p->fillRect(option.rect, Qt::white);
        w_->tt->DrawCard(index.row(), slot, option.rect, *p);
    }

private:
    TTASK_TABLE* w_;
};

} // namespace

TTASK_TABLE::TTASK_TABLE(QWidget* parent)
    : QDialog(parent), tt(std::make_unique<TTask_Table_pp>()) {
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
    sgt->setMouseTracking(true);
    sgt->viewport()->installEventFilter(this);
    root->addWidget(sgt, 1);
    note = new THBX_HTMLabel(this);
    note->setObjectName(QStringLiteral("note"));
    note->setStyleSheet(QStringLiteral("background: #FFFFE1; border: 1px solid #808080;"));
    note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    note->hide();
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
    int v = 1;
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
        for (int s = 0; s <= TTask_Table_pp::kListCards; ++s)
            tt->karta(sgt, v, s, TTask_Table_pp::kColFirstCard + s);
        ++v;
    }
    sgt->setRowCount(v);
    sgt->setUpdatesEnabled(true);
    title_bar->SQLHideMSG();
    compute = false;
    sgt->viewport()->update();
}

bool TTASK_TABLE::ShowNote(int col, int row, const QPoint& pos) {
    const QTableWidgetItem* it = SlotOf(col, row) >= 0 ? sgt->item(row, col) : nullptr;
    const QString html = it ? it->data(TTask_Table_pp::kNoteRole).toString() : QString();
    if (html.isEmpty()) {
        note->hide();
        return false;
    }
    note->SetHTML(html);
    // The note is as wide as its longest line (indents included), its height follows.
    constexpr int kNoteWidth = 460;
    note->setFixedWidth(kNoteWidth);
    note->document()->setTextWidth(kNoteWidth - 2 * note->frameWidth() - 2);
    note->setFixedHeight(int(std::ceil(note->document()->size().height())) +
                         2 * note->frameWidth() + 4);
    QPoint at = sgt->viewport()->mapTo(this, pos + QPoint(16, 16));
    at.setX(std::max(0, std::min(at.x(), width() - note->width())));
    at.setY(std::max(0, std::min(at.y(), height() - note->height())));
    note->move(at);
    note->raise();
    note->show();
    return true;
}

bool TTASK_TABLE::eventFilter(QObject* o, QEvent* e) {
    if (o == sgt->viewport()) {
        if (e->type() == QEvent::ToolTip) {
            const auto* h = static_cast<QHelpEvent*>(e);
            const QModelIndex i = sgt->indexAt(h->pos());
            ShowNote(i.column(), i.row(), h->pos());
            return true;
        }
        if (e->type() == QEvent::Leave || e->type() == QEvent::MouseButtonPress)
            note->hide();
        if (e->type() == QEvent::MouseMove && note->isVisible()) {
            const QModelIndex i = sgt->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (SlotOf(i.column(), i.row()) < 0)
                note->hide();
        }
    }
    return QDialog::eventFilter(o, e);
}

void TTASK_TABLE::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!first_)
        return;
    first_ = false;
    title_bar->AfterActive();
    QString caption = slang(818) + QStringLiteral("  ") + slang(642) + QLatin1Char(' ');
    if (grupa_nr >= 0 && grupa_nr <= kMaxGroupSlots)
        caption += cfg_grupa[size_t(grupa_nr)].nazwa;
    title_bar->Caption(caption);
    setWindowTitle(caption);
    LoadTable();
}

void TTASK_TABLE::closeEvent(QCloseEvent* e) {
    title_bar->BeforeClose();
    QDialog::closeEvent(e);
}
