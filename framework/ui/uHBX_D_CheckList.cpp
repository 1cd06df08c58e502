/*
 * Lets the user tick entries of a caller's set and hands the flags back. The constructor builds
 * the window, the first showEvent turns the names into rows, and the OK button copies the ticks
 * into set_. That member is a reference, so the caller's set must outlive the dialog. A row number
 * doubles as the index into names and ch, so the rows have to stay in the order they were added.
 */
#include "uHBX_D_CheckList.h"

#include "thbx_htmlabel.h"
#include "thbx_htmlitemdelegate.h"
#include "uHBX_D.h"
#include "uHBX_D_Tools.h"
#include "uHBX_RES_DM.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

THBX_D_CheckList::THBX_D_CheckList(Tcheck_list_set& set, QWidget* parent)
    : THBX_FrameDialog(parent, false), set_(set) {
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    innerLineWidth = 0;
    setWindowTitle(set.windowname);
    auto* top = new QWidget(this);
    top->setFixedHeight(41);
    auto* head = new THBX_HTMLabel(top);
    head->setObjectName(QStringLiteral("HTMLabel1"));
    head->SetHTML(set.htmltxt);
    head->setGeometry(8, 4, 700, 34);
    // Without heading text the strip is hidden, and the layout then gives its 41 pixels to the
    // list.
    top->setVisible(!set.htmltxt.isEmpty());
    HTMLCheckList1 = new QListWidget(this);
    HTMLCheckList1->setObjectName(QStringLiteral("HTMLCheckList1"));
    auto* entries = new THBX_HTMLItemDelegate(HTMLCheckList1);
    if (CreateHBX_RES_DM())
        entries->images = HBX_RES_DM->ImageList_info_box;
    HTMLCheckList1->setItemDelegate(entries);
    auto* strip = new QWidget(this);
    auto* ok = HBX_MakeButton(strip, QString(), THBX_ButtonScheme::NeoSky, 11);
    ok->setObjectName(QStringLiteral("XiButton1"));
    auto* cancel = HBX_MakeButton(strip, QString(), THBX_ButtonScheme::NeoSky, 11);
    cancel->setObjectName(QStringLiteral("XiButton2"));
    auto* tall = HBX_MakeButton(strip, QString::fromUtf8("↕"), THBX_ButtonScheme::NeoSilver, 11);
    tall->setObjectName(QStringLiteral("XiButton3"));
    tall->setFixedSize(25, 25);
    dialog_tool.SetYesNoButton(ok, cancel, true);
    auto* row = new QHBoxLayout(strip);
    row->addWidget(tall);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->addWidget(top);
    lay->addWidget(HTMLCheckList1);
    lay->addWidget(strip);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The loop runs over the rows that exist, so a dialog that was never shown has none and
        // changes no flag.
        for (int i = 0; i < HTMLCheckList1->count(); ++i)
            set_.ch[size_t(i)] = HTMLCheckList1->item(i)->checkState() == Qt::Checked;
        set_.accept = true;
        CloseWith(10);
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        set_.accept = false;
        CloseWith(0);
    });
    connect(tall, &QPushButton::clicked, this, [this] { dialog_tool.SetMaxHeight(this); });
    dialog_tool.FormPosition(0, this);
}

void THBX_D_CheckList::showEvent(QShowEvent* e) {
    THBX_FrameDialog::showEvent(e);
    if (!first)
        return;
    first = false;
    HTMLCheckList1->setUpdatesEnabled(false);
    // This is the last index, not a number of rows: a count of 2 gives rows 0, 1 and 2. A negative
    // count gives no rows.
    const int last = std::min<int>(set_.count, Tcheck_list_set::kMax);
    for (int i = 0; i <= last; ++i) {
        auto* it = new QListWidgetItem(set_.names[size_t(i)], HTMLCheckList1);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // Qt draws the box only for an item that has a check state, so it is set for unticked
        // entries too.
        it->setCheckState(set_.ch[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    HTMLCheckList1->setUpdatesEnabled(true);
}
