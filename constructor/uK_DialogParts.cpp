/*
 * Supplies the pieces that list windows have in common: a grid with its filters, the closing
 * buttons, access to bound settings by key, and blank map pictures. The functions keep no state
 * and work on the widgets passed in. Row 0 as heading ties the grid functions together:
 * K_GridHeads fills it, while K_CurrentNumber and K_FilterRows treat data as starting at row 1.
 */
#include "uK_DialogParts.h"

#include "thbx_stringgrid.h"
#include "uHBXL_Vgrid.h"
#include "uK_tools.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

QTableWidget* K_RowGrid(QWidget* parent, int rows, std::initializer_list<int> widths) {
    auto* sg = new THBX_StringGrid(parent);
    sg->setColumnCount(int(widths.size()));
    sg->setRowCount(rows);
    sg->setObjectName(QStringLiteral("sg1"));
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->horizontalHeader()->setMinimumSectionSize(1); // narrow columns keep their widths
    int c = 0;
    for (int w : widths)
        sg->setColumnWidth(c++, w);
    return sg;
}

void K_GridHeads(QTableWidget* sg, std::initializer_list<const char*> heads) {
    int c = 0;
    for (const char* h : heads)
        sg->setItem(0, c++, new QTableWidgetItem(QString::fromUtf8(h)));
}

// "OK" only calls ok and does not close the dialog, so ok has to do that itself and can keep the
// window open when saving fails.
void K_OKCancel(QDialog* d, QBoxLayout* root, const std::function<void()>& ok, int cancelTag) {
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* bok = new QPushButton(QStringLiteral("OK"), d);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), d);
    bok->setObjectName(QStringLiteral("OK"));
    cancel->setObjectName(QStringLiteral("Anuluj"));
    QObject::connect(bok, &QPushButton::clicked, d, ok);
    QObject::connect(cancel, &QPushButton::clicked, d, [d, cancelTag] { d->done(cancelTag); });
    bottom->addWidget(bok);
    bottom->addWidget(cancel);
    root->addLayout(bottom);
}

int32_t K_CurrentNumber(const QTableWidget* sg) {
    const int r = sg->currentRow();
    // Column 0 must hold the number as plain text; text that is not a number also gives 0.
    if (r < 1 || r >= sg->rowCount() || !sg->item(r, 0))
        return 0;
    return sg->item(r, 0)->text().toInt();
}

TSEditValue K_BoundValue(const TSetsEditOB& ob, const QString& key) {
    const int s = ob.SlotOf(key);
    return s >= 0 ? ob.Value(s) : TSEditValue();
}

// f works on a copy, and nothing reaches the binding until SetValue passes it back.
void K_SetBound(TSetsEditOB& ob, const QString& key, const std::function<void(TSEditValue&)>& f) {
    const int s = ob.SlotOf(key);
    if (s < 0)
        return;
    TSEditValue v = ob.Value(s);
    f(v);
    ob.SetValue(s, v);
}

void K_SetAct(QTableWidget* sg, int col, int row, bool on) {
    sg_tools.SetCellBool(sg, col, row, on, QStringLiteral("Tak"), QStringLiteral("Nie"),
                         QColor(0xC0, 0xFF, 0xC0), QColor(0xFF, 0xD0, 0xD0));
}

// textEdited fires only for typing, not for clear(), so emptying the other filter does not set off
// its handler. For the same reason the clear button calls apply itself.
void K_WireFilters(QWidget* owner, QLineEdit* e1, QLineEdit* e2, QPushButton* clear,
                   const std::function<void()>& apply) {
    // However small the window, a filter shows a name typed into it.
    for (QLineEdit* e : {e1, e2})
        e->setMinimumWidth(kFilterMinWidth);
    QObject::connect(e1, &QLineEdit::textEdited, owner, [e2, apply] {
        e2->clear();
        apply();
    });
    QObject::connect(e2, &QLineEdit::textEdited, owner, [e1, apply] {
        e1->clear();
        apply();
    });
    QObject::connect(clear, &QPushButton::clicked, owner, [e1, e2, apply] {
        e1->clear();
        e2->clear();
        apply();
    });
}

void K_FilterRows(QTableWidget* sg, int last, const QLineEdit* e1, int c1, const QLineEdit* e2,
                  int c2) {
    const QString f1 = e1->text();
    const QString f2 = e2->text();
    // The first filter wins when both hold text; -1 means no filter. With e1 empty and "ab" in e2,
    // column c2 is searched and a cell "Cab 3" stays visible.
    const int col = !f1.isEmpty() ? c1 : (!f2.isEmpty() ? c2 : -1);
    const QString& f = !f1.isEmpty() ? f1 : f2;
    for (int r = 1; r <= last && r < sg->rowCount(); ++r) {
        const QTableWidgetItem* it = col >= 0 ? sg->item(r, col) : nullptr;
        // A missing cell counts as no match, so its row is hidden while a filter is set.
        sg->setRowHidden(r, col >= 0 && !(it && it->text().contains(f, Qt::CaseInsensitive)));
    }
}

QImage K_MapImage() {
    return K_MapImage(QSize(560, 760));
}

QImage K_MapImage(const QSize& size) {
    // A place not yet laid out may have no size, and QImage would then be null and could not be
    // painted on.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}
