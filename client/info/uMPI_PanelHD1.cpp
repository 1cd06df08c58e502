/*
 * Builds the full-HD information window and ties its two side menus, machine buttons and
 * order-card row to the panel base. The constructor makes the widgets; afterwards the work sits in
 * the hooks the base declares: AfterLoad sets which menu buttons are enabled and refills the
 * cards, MarkPage moves the page mark and AfterTick redraws the header strip. Page clicks go to
 * SelectPage, action clicks through Action to PIPP. The card engine tt is shared state:
 * BuildCardRow loads its row 0 and the grid's delegate paints from that same row, so the two must
 * agree on which column holds which card.
 */
#include "uMPI_PanelHD1.h"

#include "uTask_CardNote.h"

#include "thbx_titlebar.h"
#include "uMGUI.h"

#include "tsvdatacrr.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"
#include "uTASK_Factory.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Cards 0 to 20 take grid columns 3 to 23. CardOfColumn, CardColumns and BuildCardRow all count on
// this number, and it also indexes the engine's cards[0].
constexpr int kCards = 21;
// Column 1 holds the machine's last closed order.
constexpr int kPseudoCard = TTask_Table_pp::kLast;

// Both side menus come from this function, so the fixed 190 pixels keep them equally wide.
QWidget* MenuPanel(QWidget* parent, const char* name) {
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(4, 4, 4, 4);
    l->addStretch(1);
    p->setFixedWidth(190);
    return p;
}

// Cells of the row that hold a card are drawn as the card; the others as text.
class TCardRowDelegate : public QStyledItemDelegate {
public:
    // The window is also the parent, so Qt deletes the delegate with it; setItemDelegate takes no
    // ownership of what it is given.
    explicit TCardRowDelegate(TMPI_PanelHD1* w) : QStyledItemDelegate(w), w_(w) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int card = TMPI_PanelHD1::CardOfColumn(index.column());
        if (card < 0) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        // The standard painting is skipped for a card, so the cell's background has to be laid
        // before the card goes over it.
        p->fillRect(option.rect, Qt::white);
        w_->tt->DrawCard(0, card, option.rect, *p);
    }

private:
    TMPI_PanelHD1* w_;
};

} // namespace

TMPI_PanelHD1::TMPI_PanelHD1(QWidget* parent) : TMPI_PanelBase(true, parent) {
    setObjectName(QStringLiteral("TMPI_PanelHD1"));
    setWindowTitle(QStringLiteral("Panel info"));
    resize(1720, 1000);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* titlePanel = new QWidget(this);
    titlePanel->setObjectName(QStringLiteral("Panel_title_bar"));
    titlePanel->setFixedHeight(THBX_TitleBar::kHeight);
    root->addWidget(titlePanel);
    title_bar = new THBX_TitleBar(this, titlePanel, QStringLiteral("Panel info"), ini_key);
    title_bar->no_min_max = true;
    title_bar->SetStyl(1);
    title_bar->Make();

    auto* mid = new QHBoxLayout;
    mid->setSpacing(0);
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("Panel_side"));
    side->setStyleSheet(QStringLiteral("background:#353535;color:white"));
    auto* sl = new QVBoxLayout(side);
    sl->setContentsMargins(0, 0, 0, 0);
    panel_wfmenu = MenuPanel(side, "panel_wfmenu");
    Panel_wfmenu2 = MenuPanel(side, "Panel_wfmenu2");
    sl->addWidget(panel_wfmenu, 1);
    sl->addWidget(Panel_wfmenu2, 1);
    // Both menus show the images of the program's menu list.
    WFMenu = new TMesMenu(panel_wfmenu, 10);
    WFMenu->UseImageList(kMenuImages);
    // Entry i is the caption of page i in the Page enum. The same i is the button's number, which
    // is why goClick can hand its number straight to SelectPage.
    static const int kPageCaption[8] = {401, 402, 504, 502, 200, 250, 408, 417};
    for (int i = 0; i < 8; ++i)
        WFMenu->addBtn(i, 30, kPageImage[i], 0, slang(kPageCaption[i]));
    WFMenu->goClick = [this](int n) { SelectPage(n); };
    WFMenu->SetStyleOn(0);
    WFMenu2 = new TMesMenu(Panel_wfmenu2, 10);
    WFMenu2->UseImageList(kMenuImages);
    WFMenu2->single_mode = true;
    // Captions, kActionImage and kActions are read by the same index and must keep the same order.
    // Button 2 takes the third caption, image 27 and action code 3.
    const QString captions[7] = {slang(445),
                                 slang(621),
                                 TQMES_HBX::_removefor(slang(701)).trimmed(),
                                 TQMES_HBX::_removefor(slang(760)).trimmed(),
                                 slang(837),
                                 QStringLiteral("CMMS"),
                                 slang(504)};
    for (int i = 0; i < 7; ++i)
        WFMenu2->addBtn(i, 30, kActionImage[i], 0, captions[i]);
    WFMenu2->goClick = [this](int n) {
        if (n >= 0 && n < 7)
            Action(kActions[n]);
    };
    mid->addWidget(side);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    QWidget* top = BuildTopBar();
    // The cast is unchecked: BuildTopBar must go on giving its bar a QHBoxLayout, or the
    // insertWidget calls below work on the wrong type.
    auto* tl = static_cast<QHBoxLayout*>(top->layout());
    Shape1 = new QWidget(top);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFixedSize(16, 16);
    Shape1->setAutoFillBackground(true);
    XiButton1 = new QPushButton(QStringLiteral("<"), top);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    // The tags are NextPrev's directions, 1 for previous and 0 for next, so "<" carries the higher
    // one. They are read from the button at each click.
    XiButton1->setProperty("Tag", 1);
    XiButton2 = new QPushButton(QStringLiteral(">"), top);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setProperty("Tag", 0);
    XiButton3 = new QPushButton(QStringLiteral("..."), top);
    XiButton3->setObjectName(QStringLiteral("XiButton3"));
    for (QPushButton* b : {XiButton1, XiButton2})
        connect(b, &QPushButton::clicked, this,
                [this, b] { NextPrev(b->property("Tag").toInt()); });
    connect(XiButton3, &QPushButton::clicked, this, [this] { PopupMachine(); });
    // Inserting at 0 to 3 puts the lamp and the three machine buttons ahead of whatever
    // BuildTopBar has already placed in the bar.
    tl->insertWidget(0, Shape1);
    tl->insertWidget(1, XiButton1);
    tl->insertWidget(2, XiButton2);
    tl->insertWidget(3, XiButton3);
    right->addWidget(top);
    Image_svinfo = new QLabel(this);
    Image_svinfo->setObjectName(QStringLiteral("Image_svinfo"));
    bmp_svinfo = TMesCanvas::NewImage(560, 40);
    right->addWidget(Image_svinfo);
    BuildPages(right);
    mid->addLayout(right, 1);
    root->addLayout(mid, 1);

    // The grid is a child of the order page and joins that page's layout, so this has to follow
    // BuildPages.
    sgt = new QTableWidget(PC1->widget(kOrder));
    sgt->setObjectName(QStringLiteral("sgt"));
    sgt->setFixedHeight(150);
    static_cast<QVBoxLayout*>(PC1->widget(kOrder)->layout())->addWidget(sgt);
    sgt->setItemDelegate(new TCardRowDelegate(this));
    connect(sgt, &QTableWidget::cellDoubleClicked, this,
            [this](int, int col) { tt->popup(0, CardOfColumn(col)); });
    tt->settablemin(sgt);
    // Each card's description as its hover note, as in the order-card window.
    cardNote = new TTaskCardNote(this, sgt, [this](int col, int row) {
        // The column count is tested as well because BuildCardRow shortens the grid. With two
        // cards it has 5 columns, and column 5 gets no note although CardOfColumn(5) gives 2.
        return row == 0 && CardOfColumn(col) >= 0 && col < sgt->columnCount();
    });
}

int TMPI_PanelHD1::CardOfColumn(int col) {
    if (col == 1)
        return kPseudoCard;
    // Column 23 is the last card, number 20. Column 24 and those after it give -1, as columns 0
    // and 2 do.
    if (col >= 3 && col < 3 + kCards)
        return col - 3;
    return -1;
}

// Kinds past the first 21 are ignored. The result is a count and not the position of the last
// card: two cards give 5 columns, 0 to 4, which fits cards that lie without gaps from card 0 on.
int TMPI_PanelHD1::CardColumns(const std::vector<int>& kinds) {
    int n = 3;
    for (size_t i = 0; i < kinds.size() && i < size_t(kCards); ++i)
        if (kinds[i] == 1 || kinds[i] == 2)
            ++n;
    return n;
}

void TMPI_PanelHD1::BuildCardRow() {
    sgt->clear();
    sgt->setRowCount(1);
    // 30 columns leave room for column 23 while the cards are being placed; the surplus is cut at
    // the end, once the kinds are known.
    sgt->setColumnCount(30);
    for (int c = 3; c <= 25; ++c)
        sgt->setColumnWidth(c, TTask_Table_pp::kCardWidth);
    // The last order's card is as wide as the others, a narrow gap after it.
    sgt->setColumnWidth(1, TTask_Table_pp::kCardWidth);
    sgt->setColumnWidth(2, 5);
    // The whole row is emptied: a machine outside the engine's range leaves no card of the
    // machine shown before.
    tt->cards[0].fill(TsvtdRec{});
    tt->GetDataToRow(nrsv, 0);
    tt->karta(sgt, 0, kPseudoCard, 1);
    std::vector<int> kinds(kCards, 0);
    for (int card = 0; card < kCards; ++card) {
        tt->karta(sgt, 0, card, 3 + card);
        kinds[size_t(card)] = tt->cards[0][size_t(card)].mode;
    }
    sgt->setColumnCount(CardColumns(kinds));
    sgt->viewport()->update();
}

// A click during a running wait is dropped. Code 99 is the one handled in this window; the rest go
// to KeyAction, so the fourth button, index 3, sends 44.
void TMPI_PanelHD1::Action(int code) {
    if (wait.Busy())
        return;
    if (code == 99) {
        OrderMenu();
        return;
    }
    PIPP->KeyAction(code);
}

void TMPI_PanelHD1::OrderMenu() {
    WFMenu->SetNr(kOrder);
    if (!HBX.D)
        return;
    const TCFGModel& mo = TMPI_Panel_PP::ModelOf(nrsv);
    // The order reports need a current order, id not 0, and a model whose use_mode is 0.
    // TestEnable applies the same rule to codes 12 and 13.
    const bool taskOk = SVDataCrr[size_t(nrsv)].Task.id != 0 && mo.task.use_mode == 0;
    TTagPUPTable t;
    HBX.D->TagPUAdd(t, QStringLiteral("analiza^L714"), 20, true);
    HBX.D->TagPUAdd(t, QStringLiteral("raport^L711 "), 20, taskOk);
    HBX.D->TagPUAdd(t, QStringLiteral("raport^L712 "), 20, taskOk);
    HBX.D->TagPUAdd(t, QStringLiteral("informacje o produkcie "), 20,
                    TaskTool.task_use_pinfo(nrsv));
    HBX.D->TagPUAdd(t, QStringLiteral("Menadzer^L657"), 20,
                    mo.task.mode == 2 && mo.task.use_mode == 0);
    // The cases go by the order in which the items were added, disabled ones included. An item put
    // in the middle shifts the cases after it.
    switch (HBX.D->TagPopUpEx(t, QString::fromLatin1(kMenuImages))) {
    case 0:
        PIPP->taks_calc();
        break;
    case 1:
        PIPP->KeyAction(12);
        break;
    case 2:
        PIPP->KeyAction(13);
        break;
    case 3:
        PIPP->KeyAction(5);
        break;
    case 4:
        PIPP->KeyAction(14);
        break;
    default:
        break;
    }
}

void TMPI_PanelHD1::PopupMachine() {
    if (wait.Busy())
        return;
    // svpoplist gives -1 when no machine was picked, which the range test catches. Picking the
    // machine already shown does not load it again.
    const int sv = PIPP->svpoplist();
    if (sv >= 1 && sv <= kMaxSlots && sv != nrsv)
        LoadMachine(sv);
}

void TMPI_PanelHD1::showEvent(QShowEvent* e) {
    // Restored before the machine is loaded, so the first drawing has the window's own size.
    title_bar->AfterActive();
    TMPI_PanelBase::showEvent(e);
}

void TMPI_PanelHD1::done(int r) {
    if (title_bar->first)
        title_bar->BeforeClose();
    TMPI_PanelBase::done(r);
}

// Clearing all the marks first means the page shown before need not be known.
void TMPI_PanelHD1::MarkPage(int p) {
    for (int i = 0; i < kPages; ++i)
        WFMenu->SetStyleOff(i);
    WFMenu->SetStyleOn(p);
}

void TMPI_PanelHD1::AfterLoad() {
    const TCFGModel& mo = TMPI_Panel_PP::ModelOf(nrsv);
    // The numbers are button positions and not action codes: position 4 is code 2, position 5 code
    // 20 and position 6 code 99. On WFMenu the position is the page number.
    WFMenu2->SetEnable(4, mo.Time_mp.ic_use);
    WFMenu2->SetEnable(5, cfg_sv[size_t(nrsv)].cmms.use);
    WFMenu2->SetEnable(6, use_task);
    WFMenu->SetEnable(1, use_c_w);
    WFMenu->SetEnable(2, use_task);
    PIPP->KeyTestEnable(XiButton_onoff);
    BuildCardRow();
}

// The new window colour shows because Shape1 fills its own background. The strip's picture is
// drawn over in place and handed to its label again on each tick.
void TMPI_PanelHD1::AfterTick() {
    QPalette pal = Shape1->palette();
    pal.setColor(QPalette::Window,
                 SVA[nrsv].State.Flags.we ? QColor(0, 255, 0) : QColor(192, 192, 192));
    Shape1->setPalette(pal);
    PIPP->draw_sv_info(bmp_svinfo);
    Show(Image_svinfo, bmp_svinfo);
}
