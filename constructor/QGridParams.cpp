/*
 * Keeps a record in GP_Set of what kind each cell is, beside the table's own items, and lets a
 * delegate turn it into editors and painted buttons. The GP_ calls that add a value cell write
 * both the record and the item; the delegate consults the record when a cell is painted or opened.
 * Methods taking both coordinates want column before row, the reverse of QTableWidget. Row 0 stays
 * hidden and is mirrored into the header through model signals. A list must be filled before
 * GP_CBListToCell reads its text, and GP_SetHeight belongs after the rows have their heights.
 */
#include "QGridParams.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyledItemDelegate>

namespace {

const QColor kValue(0xCC, 0xFF, 0xCC);
const QColor kText1(0xFF, 0xFF, 0xBB);
const QColor kHelpRow(0xFF, 0xFF, 0xD7);
const QColor kHelpBlock(0xFF, 0xFF, 0xB7);
const QColor kWarning(0xFF, 0x84, 0x84);

// Guards the drop-down arrays, which have fewer columns than the spin arrays: cell (11, 5) can
// hold a spin but no drop-down.
bool InCb(int c, int r) {
    return c >= 0 && c < TGP_Set::kCbCols && r >= 0 && r < TGP_Set::kRows;
}
bool InSpin(int c, int r) {
    return c >= 0 && c < TGP_Set::kSpinCols && r >= 0 && r < TGP_Set::kRows;
}

} // namespace

// Gives each cell the editor its kind names.
class TQGridParamsDelegate : public QStyledItemDelegate {
public:
    explicit TQGridParamsDelegate(TQGridParams* g) : QStyledItemDelegate(g), g_(g) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const int c = index.column(), r = index.row();
        // The drop-down is tested first, so it wins in a cell that is also marked as a spin; paint
        // keeps the same order.
        if (g_->HasComboBox(c, r)) {
            auto* cb = new QComboBox(parent);
            cb->addItems(g_->GP_Set.cbList[g_->GP_Set.useCb[size_t(c)][size_t(r)]]);
            return cb;
        }
        if (InSpin(c, r) && g_->GP_Set.Spins[size_t(c)][size_t(r)] == 1) {
            auto* s = new QSpinBox(parent);
            s->setRange(g_->GP_Set.SpinMin[size_t(c)][size_t(r)],
                        g_->GP_Set.SpinMax[size_t(c)][size_t(r)]);
            return s;
        }
        if (InSpin(c, r) && g_->GP_Set.Spins[size_t(c)][size_t(r)] == 2) {
            auto* s = new QDoubleSpinBox(parent);
            // The C locale makes the editor use a decimal point, matching the text that
            // GP_AddFloat and setModelData write and that setEditorData parses.
            s->setLocale(QLocale::c());
            s->setRange(g_->GP_Set.SpinMin[size_t(c)][size_t(r)],
                        g_->GP_Set.SpinMax[size_t(c)][size_t(r)]);
            s->setDecimals(g_->GP_Set.SpinPrec[size_t(c)][size_t(r)]);
            return s;
        }
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && InSpin(c, r)) {
            // A length of 0 means no limit of its own, which is also the state of a cell nobody
            // configured.
            const int len = g_->GP_Set.MaxEditLenghts[size_t(c)][size_t(r)];
            if (len > 0)
                e->setMaxLength(len);
        }
        return w;
    }

    // A drop-down or spin cell shows its buttons at all times, not only while it is edited,
    // and never drawn disabled.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base draws first, so the buttons lie over the cell's text and background.
        QStyledItemDelegate::paint(p, option, index);
        const int c = index.column(), r = index.row();
        const bool combo = g_->HasComboBox(c, r);
        if (!combo && !g_->HasSpinEdit(c, r))
            return;
        QStyle* st = g_->style();
        const QRect b = TQGridParams::CellButtonRect(option.rect);
        auto button = [&](const QRect& rect, QStyle::PrimitiveElement arrow) {
            QStyleOptionButton bo;
            bo.rect = rect;
            bo.palette = g_->palette();
            bo.state = QStyle::State_Enabled | QStyle::State_Raised;
            st->drawControl(QStyle::CE_PushButtonBevel, &bo, p, g_);
            QStyleOption ao;
            ao.rect = rect.adjusted(3, 2, -3, -2);
            ao.palette = g_->palette();
            ao.state = QStyle::State_Enabled;
            st->drawPrimitive(arrow, &ao, p, g_);
        };
        if (combo) {
            button(b, QStyle::PE_IndicatorArrowDown);
            return;
        }
        // The lower button takes the odd pixel: a height of 21 splits into 10 and 11, leaving no
        // gap.
        const int half = b.height() / 2;
        button(QRect(b.left(), b.top(), b.width(), half), QStyle::PE_IndicatorArrowUp);
        button(QRect(b.left(), b.top() + half, b.width(), b.height() - half),
               QStyle::PE_IndicatorArrowDown);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            // The index comes from the grid's record, not from a search for the text, so two equal
            // entries in a list stay distinct.
            cb->setCurrentIndex(g_->GP_GetC(index.column(), index.row()));
            return;
        }
        if (auto* s = qobject_cast<QDoubleSpinBox*>(editor)) {
            s->setValue(index.data().toString().toDouble());
            return;
        }
        // An integer spin box also ends here: the base hands the cell's value to the editor's user
        // property.
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            // The owner stores the index into the cell (its combo-change handler) before the
            // text changes: the view hands a changed cell's data back to its open editor, which
            // would otherwise show, and commit, the index the cell held before the pick.
            const int picked = cb->currentIndex();
            emit g_->ComboChanged(index.column(), index.row(), picked);
            model->setData(index, cb->itemText(picked));
            return;
        }
        if (auto* s = qobject_cast<QDoubleSpinBox*>(editor)) {
            // Written with the editor's own precision, so 2.5 at two decimals becomes "2.50", the
            // same form GP_AddFloat gives it.
            model->setData(index, QString::number(s->value(), 'f', s->decimals()));
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TQGridParams* g_;
};

// Ten rows and four columns are just the start; ItemAt enlarges the table when a cell beyond them
// is addressed.
TQGridParams::TQGridParams(QWidget* aowner) : QTableWidget(10, 4, aowner) {
    setFixedWidth(625);
    horizontalHeader()->setDefaultSectionSize(150);
    verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
    // Lets a row be as thin as the 4 px separator of GP_Rozdzielacz.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    // The view does not own its delegate; the grid passed as parent is what deletes it.
    setItemDelegate(new TQGridParamsDelegate(this));
    // With all triggers on, an editor opens as soon as an editable cell becomes current, without a
    // double click.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalScrollBar()->setSingleStep(1);
    // Row 0 is the grid's fixed row: the header shows it and it stays while the rows scroll.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(1); // hidden columns are 1 or 2 px wide
    connect(model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) {
                // A changed range that covers row 0 must start there, so testing its top row is
                // enough.
                if (tl.row() == 0)
                    for (int c = tl.column(); c <= br.column(); ++c)
                        FixedRowToHeader(c);
            });
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int) {
                // Hiding belongs to the row, not to its number: when the table grows from no rows
                // at all, the new row 0 would show without this.
                if (first == 0)
                    setRowHidden(0, true);
            });
    setRowHidden(0, true);
}

// Copies text and font into a fresh item, which the table then owns in place of the old header
// item. Colours are not carried over, and without an item in row 0 the header stays as it is.
void TQGridParams::FixedRowToHeader(int c) {
    const QTableWidgetItem* it = item(0, c);
    if (!it)
        return;
    auto* h = new QTableWidgetItem(it->text());
    h->setFont(it->font());
    setHorizontalHeaderItem(c, h);
}

QRect TQGridParams::CellButtonRect(const QRect& cell) {
    // At most half the cell goes to the buttons: 16 px in a 150 px cell, 10 px in a 20 px one.
    // QRect::right() is the last pixel inside, hence the + 1 below: a cell from 0 to 149 gets its
    // buttons at 134 to 149.
    const int w = std::min(16, cell.width() / 2);
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

// Answers the item of a cell, creating it and growing the table as needed: on ten rows, r = 14
// makes fifteen. Expects c and r not to be negative. The table owns the item, so the pointer must
// not be kept past a clear.
QTableWidgetItem* TQGridParams::ItemAt(int c, int r) {
    if (r >= rowCount())
        setRowCount(r + 1);
    if (c >= columnCount())
        setColumnCount(c + 1);
    QTableWidgetItem* it = item(r, c);
    if (!it) {
        it = new QTableWidgetItem();
        setItem(r, c, it);
    }
    return it;
}

void TQGridParams::GP_ClearGrid() {
    rowhelp = 0;
    fhelp = false;
    // Lists are numbered from 1, because 0 in useCb means that the cell has no drop-down.
    for (int l = 1; l <= 20; ++l)
        GP_Set.cbList[size_t(l)].clear();
    for (int c = 0; c < TGP_Set::kCbCols; ++c) {
        for (int r = 0; r < TGP_Set::kRows; ++r) {
            GP_Set.cbi[size_t(c)][size_t(r)] = 0;
            GP_Set.useCb[size_t(c)][size_t(r)] = 0;
            GP_Set.Spins[size_t(c)][size_t(r)] = 0;
            GP_Set.MaxEditLenghts[size_t(c)][size_t(r)] = 0;
            GP_Set.SpinMin[size_t(c)][size_t(r)] = 0;
            GP_Set.SpinMax[size_t(c)][size_t(r)] = 9999999;
        }
    }
    // Spans belong to the view rather than to the items, so clearContents alone would leave the
    // merged rows merged.
    clearSpans();
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, kDefaultRowHeight);
    // Removes the items but keeps the number of rows and columns.
    clearContents();
}

// Mind the argument order: max comes before min. A cell outside the spin arrays is ignored
// entirely, its item included.
void TQGridParams::GP_AddSpin(int c, int r, int32_t value, int32_t max, int32_t min) {
    if (!InSpin(c, r))
        return;
    GP_Set.Spins[size_t(c)][size_t(r)] = 1;
    GP_Set.SpinMin[size_t(c)][size_t(r)] = min;
    GP_Set.SpinMax[size_t(c)][size_t(r)] = max;
    QTableWidgetItem* it = ItemAt(c, r);
    // Stored as a number, not as text; QTableWidgetItem keeps one value for display and editing,
    // so the spin box receives an integer.
    it->setData(Qt::DisplayRole, value);
    it->setBackground(kValue);
    QFont f = it->font();
    f.setBold(true);
    it->setFont(f);
}

// prec governs both the text shown now and the decimals of the editor later: 2.5 with prec 2 reads
// "2.50". The limits are whole numbers even here.
void TQGridParams::GP_AddFloat(int c, int r, float value, int32_t max, int32_t min, int32_t prec) {
    if (!InSpin(c, r))
        return;
    GP_Set.Spins[size_t(c)][size_t(r)] = 2;
    GP_Set.SpinMin[size_t(c)][size_t(r)] = min;
    GP_Set.SpinMax[size_t(c)][size_t(r)] = max;
    GP_Set.SpinPrec[size_t(c)][size_t(r)] = prec;
    QTableWidgetItem* it = ItemAt(c, r);
    it->setText(QString::number(double(value), 'f', prec));
    it->setBackground(kValue);
    QFont f = it->font();
    f.setBold(true);
    it->setFont(f);
}

void TQGridParams::GP_AddCheckBox(int c, int r, bool state, const QString& s) {
    QTableWidgetItem* it = ItemAt(c, r);
    it->setText(QStringLiteral(" ") + s);
    // Without the editable flag a click toggles the box instead of opening a text editor over it.
    it->setFlags((it->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    it->setCheckState(state ? Qt::Checked : Qt::Unchecked);
}

bool TQGridParams::GP_CheckState(int c, int r) const {
    const QTableWidgetItem* it = item(r, c);
    return it && it->checkState() == Qt::Checked;
}

// Ties the cell to list nr_l and shows entry id_l. An index outside the list is still recorded but
// shows no text: with list 3 holding two entries, id_l 1 shows the second, while 5 shows blank and
// GP_GetC answers 5. The text is taken now, so a list changed later does not refresh the cell,
// though its editor reads the new entries.
void TQGridParams::GP_CBListToCell(int c, int r, int nr_l, int id_l) {
    if (!InCb(c, r) || nr_l < 1 || nr_l > 20)
        return;
    GP_Set.useCb[size_t(c)][size_t(r)] = uint8_t(nr_l);
    GP_Set.cbi[size_t(c)][size_t(r)] = id_l;
    const QStringList& l = GP_Set.cbList[size_t(nr_l)];
    QTableWidgetItem* it = ItemAt(c, r);
    it->setText(id_l >= 0 && id_l < l.size() ? l.at(id_l) : QString());
    it->setBackground(kValue);
}

// The answer 0 for a cell outside the arrays looks the same as a pick of the first entry;
// HasComboBox tells the two apart.
int32_t TQGridParams::GP_GetC(int c, int r) const {
    return InCb(c, r) ? GP_Set.cbi[size_t(c)][size_t(r)] : 0;
}

// Only styl 1 selects the yellow background; any other value gives the one the spins and
// drop-downs use.
void TQGridParams::GP_TxtEdit(int c, int r, int styl) {
    QTableWidgetItem* it = ItemAt(c, r);
    it->setFlags(it->flags() | Qt::ItemIsEditable);
    it->setBackground(styl == 1 ? kText1 : kValue);
}

void TQGridParams::GP_CName(int c, int r, const QString& nazwa, bool b) {
    QTableWidgetItem* it = ItemAt(c, r);
    it->setText(nazwa);
    QFont f = it->font();
    f.setBold(b);
    it->setFont(f);
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
}

// Common base of the title, help, warning and separator rows: one read-only cell across the
// columns present at the call, so columns added later stay outside the span. mh counts default row
// heights and is at least 1: 3 gives 60 px, 0 gives 20.
void TQGridParams::MergedRow(int r, int mh, const QColor& bg) {
    QTableWidgetItem* it = ItemAt(0, r);
    if (columnCount() > 1)
        setSpan(r, 0, 1, columnCount());
    setRowHeight(r, kDefaultRowHeight * std::max(1, mh));
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    it->setBackground(bg);
}

void TQGridParams::GP_Rozdzielacz(int r) {
    MergedRow(r, 1, palette().base().color());
    // Must follow MergedRow, which has just set the row to the full default height.
    setRowHeight(r, 4);
}

void TQGridParams::GP_BlokName(int r, const QString& nazwa, int mh) {
    MergedRow(r, mh, Qt::black);
    // Never null here, as MergedRow has created the item.
    QTableWidgetItem* it = item(r, 0);
    it->setText(nazwa);
    it->setForeground(Qt::white);
    QFont f = it->font();
    f.setBold(true);
    it->setFont(f);
}

void TQGridParams::GP_BlokHelp(int r, int mh) {
    MergedRow(r, mh, kHelpBlock);
}

void TQGridParams::GP_BlokWarning(int r, int mh) {
    MergedRow(r, mh, kWarning);
}

void TQGridParams::GP_SetHelpRow(int r, int rheight) {
    MergedRow(r, 1, kHelpRow);
    auto* b = new QPushButton(QStringLiteral("Pomoc"));
    b->setFixedSize(60, 18);
    // A cell widget is stretched over its whole cell; the holder takes that stretching so the
    // button keeps its 60 by 18 px.
    auto* holder = new QWidget;
    b->setParent(holder);
    setCellWidget(r, 0, holder);
    connect(b, &QPushButton::clicked, this, &TQGridParams::HelpClicked);
    // The grid remembers a single help row, so a second call moves the toggle to the new one. The
    // row starts at the default height, and rheight applies once GP_ChangeHelpRow opens it.
    rowhelp = r;
    rowhelpheight = rheight;
}

// The grid's height is fixed to the sum of its rows, so it has to be computed again after the
// toggle.
void TQGridParams::GP_ChangeHelpRow() {
    fhelp = !fhelp;
    setRowHeight(rowhelp, fhelp ? rowhelpheight : kDefaultRowHeight);
    GP_SetHeight();
}

// Fixes the height so that the rows fit without scrolling. Hidden rows, row 0 among them, add
// nothing: a 24 px header and nine visible rows of 20 px give 24 + 180 + 4 = 208.
void TQGridParams::GP_SetHeight() {
    int h = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    for (int r = 0; r < rowCount(); ++r)
        h += isRowHidden(r) ? 0 : rowHeight(r);
    setFixedHeight(h + 4);
}

QPushButton* TQGridParams::ButtonCell(int c, int r, const QString& caption) {
    // Enabled is the only flag left, so the cell under the button can be neither selected nor
    // edited.
    ItemAt(c, r)->setFlags(Qt::ItemIsEnabled);
    auto* b = new QPushButton(caption);
    b->setMinimumSize(32, 18);
    setCellWidget(r, c, b);
    // c and r are captured by value: the signal reports the cell given at creation, even if rows
    // are inserted above it later.
    connect(b, &QPushButton::clicked, this, [this, c, r] { emit ButtonClicked(c, r); });
    return b;
}

// Unlike SetCell, reading neither creates an item nor grows the table.
QString TQGridParams::Cell(int c, int r) const {
    const QTableWidgetItem* it = item(r, c);
    return it ? it->text() : QString();
}

void TQGridParams::SetCell(int c, int r, const QString& text) {
    ItemAt(c, r)->setText(text);
}

void TQGridParams::SetReadOnly(int c, int r, bool ro) {
    QTableWidgetItem* it = ItemAt(c, r);
    it->setFlags(ro ? (it->flags() & ~Qt::ItemIsEditable) : (it->flags() | Qt::ItemIsEditable));
}

bool TQGridParams::HasComboBox(int c, int r) const {
    return InCb(c, r) && GP_Set.useCb[size_t(c)][size_t(r)] != 0;
}

// True for integer and float spins alike; createEditor tells them apart by the values 1 and 2.
bool TQGridParams::HasSpinEdit(int c, int r) const {
    return InSpin(c, r) && GP_Set.Spins[size_t(c)][size_t(r)] != 0;
}
