/*
 * Builds the standard machine panel in its constructor: the tile column, the hidden machine list,
 * the top bar and the rows of action buttons put on the base class's pages. A mouse release on a
 * tile runs through eventFilter and TileClick to SelectPage, while most action buttons hand their
 * Tag to PIPP->KeyAction. The base class hooks keep the view in step: MarkPage sets the lit tile,
 * AfterLoad the buttons and AfterTick the tile pictures. The machine list and SVGrupa.svt0list are
 * tied by position alone, row r standing for entry r + 1, and both HighlightMachine and ListClick
 * depend on it.
 */
#include "uMPI_Panel1.h"

#include "uHBX_FotoID_Forms.h"
#include "uMGUI.h"

#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_HBX.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

TMPI_Panel1::TMPI_Panel1(QWidget* parent) : TMPI_PanelBase(false, parent) {
    setObjectName(QStringLiteral("TMPI_Panel1"));
    setWindowTitle(QStringLiteral("Panel info"));
    resize(1366, 860);
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("Panel_baza2"));
    side->setStyleSheet(QStringLiteral("background:#106cad"));
    side->setFixedWidth(200);
    auto* sl = new QVBoxLayout(side);
    sl->setContentsMargins(5, 5, 5, 5);
    sl->setSpacing(kTileGap);
    // Text numbers for slang, in tile order. The index is also the tile's Tag and its page, so a
    // reordering must be carried into the switch below and into AfterLoad, which disables tiles by
    // index.
    static const int kTileNames[8] = {401, 402, 504, 502, 200, 250, 408, 417};
    for (int k = 0; k < 8; ++k) {
        auto* img = new QLabel(side);
        img->setObjectName(QStringLiteral("Image_%1").arg(k));
        img->setProperty("Tag", k);
        img->setFixedSize(kTileSize);
        // QLabel has no clicked signal, so the panel watches the label's events itself.
        img->installEventFilter(this);
        sl->addWidget(img);
        tileImages[size_t(k)] = img;
        auto* b = new TPMetroButton(img);
        b->bName = slang(kTileNames[k]);
        b->bColor = 0x5D5D5D;
        // Blue comes first in these numbers: 0xAD6C10 is the side panel's #106cad with its bytes
        // reversed, so the tile blends into the column.
        b->bgColor = 0xAD6C10;
        // Tiles 3, 6 and 7 get no drawing callback; the other five have their figures painted by
        // PIPP.
        if (k == 0 || k == 1 || k == 2 || k == 4 || k == 5)
            b->goDraw = [this, k](QLabel*) {
                if (no_draw)
                    return;
                // Looked up when drawing, not captured, because mbtn[k] is filled only after this
                // callback has been set.
                TPMetroButton* t = mbtn[size_t(k)];
                switch (k) {
                case 0:
                    PIPP->draw_button_state(t->cv);
                    break;
                case 1:
                    PIPP->draw_button_cykl(t->cv);
                    break;
                case 2:
                    PIPP->draw_button_task(t->cv);
                    break;
                case 4:
                    PIPP->draw_button_status(t->cv);
                    break;
                default:
                    PIPP->draw_button_oee(t->cv);
                    break;
                }
                t->img->setPixmap(QPixmap::fromImage(t->cv));
            };
        mbtn[size_t(k)] = b;
    }
    mbtn[0]->bState = true;
    sl->addStretch(1);
    XiButton11 = MPI_Button(side, "XiButton11", QStringLiteral("Zamknij"), 0, 34);
    connect(XiButton11, &QPushButton::clicked, this, &QDialog::accept);
    sl->addWidget(XiButton11);
    root->addWidget(side);

    Panel_list = new QWidget(this);
    Panel_list->setObjectName(QStringLiteral("Panel_list"));
    Panel_list->setFixedWidth(220);
    auto* ll = new QVBoxLayout(Panel_list);
    Label_list = new QLabel(Panel_list);
    Label_list->setObjectName(QStringLiteral("Label_list"));
    Label_list->setTextFormat(Qt::PlainText);
    ll->addWidget(Label_list);
    ListBox1 = new QListWidget(Panel_list);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ll->addWidget(ListBox1);
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { ListClick(ListBox1->row(it)); });
    Panel_list->hide();
    root->addWidget(Panel_list);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    QWidget* top = BuildTopBar();
    auto* tl = static_cast<QHBoxLayout*>(top->layout());
    XiButton9 = MPI_Button(top, "XiButton9", QStringLiteral("<"), 1, 34);
    XiButton8 = MPI_Button(top, "XiButton8", QStringLiteral(">"), 0, 34);
    XiButton7 = MPI_Button(top, "XiButton7", QStringLiteral("..."), 0, 34);
    XiButton_foto = MPI_Button(top, "XiButton_foto", QStringLiteral("Foto"), 0, 34);
    // Both step buttons share one handler and differ only by Tag, 1 for "<" and 0 for ">", which
    // NextPrev takes as the direction.
    for (QPushButton* b : {XiButton9, XiButton8})
        connect(b, &QPushButton::clicked, this, [this, b] {
            Panel_list->hide();
            NextPrev(b->property("Tag").toInt());
        });
    connect(XiButton7, &QPushButton::clicked, this,
            [this] { Panel_list->setVisible(!Panel_list->isVisible()); });
    connect(XiButton_foto, &QPushButton::clicked, this, [this] { HBX_FotoViewSS(this); });
    // Inserted at 0, 1 and 2, so the three buttons stand before whatever BuildTopBar placed; the
    // photo button goes to the end.
    tl->insertWidget(0, XiButton7);
    tl->insertWidget(1, XiButton9);
    tl->insertWidget(2, XiButton8);
    tl->addWidget(XiButton_foto);
    right->addWidget(top);
    // Must run before the button rows below, which fetch their pages from PC1.
    BuildPages(right);
    root->addLayout(right, 1);

    // Puts a left-aligned button row above the page's own content, hence the insert at 0. The
    // unchecked cast needs each page passed here to have a QVBoxLayout.
    auto addRow = [this](int page, std::initializer_list<QPushButton*> bs) {
        auto* row = new QHBoxLayout;
        for (QPushButton* b : bs)
            row->addWidget(b);
        row->addStretch(1);
        static_cast<QVBoxLayout*>(PC1->widget(page)->layout())->insertLayout(0, row);
    };
    QWidget* p0 = PC1->widget(kState);
    XiButton14 = MPI_Button(p0, "XiButton14", QStringLiteral("Informacje o maszynie^L445"), 0, 34);
    XiButton15 = MPI_Button(p0, "XiButton15", QStringLiteral("Miesięczna oś czasu^L621"), 1, 34);
    // The phrases end in "dla" (for) the machine the panel shows: the button reads without it.
    const auto forMachine = [](const char* caption) {
        // Translated first and shortened after, since the ending to be cut belongs to the phrase
        // in the current language.
        return TQMES_HBX::_removefor(slangf(QString::fromUtf8(caption))).trimmed();
    };
    XiButton16 = MPI_Button(p0, "XiButton16", forMachine("Raporty^L701"), 3, 34);
    XiButton17 = MPI_Button(p0, "XiButton17", forMachine("Raport zbiorczy^L760"), 4, 34);
    XiButton_IC = MPI_Button(p0, "XiButton_IC", QStringLiteral("Inspektor cykli^L837"), 2, 34);
    XiButton_cmms = MPI_Button(p0, "XiButton_cmms", QStringLiteral("CMMS"), 20, 34);
    addRow(kState, {XiButton14, XiButton15, XiButton16, XiButton17, XiButton_IC, XiButton_cmms});
    QWidget* p2 = PC1->widget(kOrder);
    XiButton_ki = MPI_Button(p2, "XiButton_ki", QStringLiteral("informacje o produkcie"), 5, 34);
    XiButton_task_wait =
        MPI_Button(p2, "XiButton_task_wait", QStringLiteral("Zlecenia oczekujące"), 6, 34);
    XiButton_taskr = MPI_Button(p2, "XiButton_taskr", QStringLiteral("raport^L711"), 12, 34);
    XiButton_taskrp = MPI_Button(p2, "XiButton_taskrp", QStringLiteral("raport^L712"), 13, 34);
    XiButton_task_m = MPI_Button(p2, "XiButton_task_m", QStringLiteral("Menadzer^L657"), 14, 34);
    XiButton_ta = MPI_Button(p2, "XiButton_ta", QStringLiteral("Analiza^L714"), 7, 34);
    addRow(kOrder, {XiButton_ki, XiButton_task_wait, XiButton_taskr, XiButton_taskrp,
                    XiButton_task_m, XiButton_ta});
    // One handler serves these eleven buttons, the Tag choosing the action: XiButton_cmms sends
    // 20, for example. A click while wait is busy is dropped. XiButton_ta is not in the list, as
    // it calls taks_calc directly.
    for (QPushButton* b :
         {XiButton14, XiButton15, XiButton16, XiButton17, XiButton_IC, XiButton_cmms, XiButton_ki,
          XiButton_task_wait, XiButton_taskr, XiButton_taskrp, XiButton_task_m})
        connect(b, &QPushButton::clicked, this, [this, b] {
            if (!wait.Busy())
                PIPP->KeyAction(b->property("Tag").toInt());
        });
    connect(XiButton_ta, &QPushButton::clicked, this, [this] { PIPP->taks_calc(); });
}

// Turns a mouse release on a tile into a page change: a release on Image_4 reads Tag 4 and opens
// page 4. The pointer must match one of tileImages, so another label that happens to carry a Tag
// is left to the base class. Returning true ends the handling of the event.
bool TMPI_Panel1::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease)
        if (auto* l = qobject_cast<QLabel*>(o); l && l->property("Tag").isValid())
            for (QLabel* t : tileImages)
                if (t == l) {
                    TileClick(l->property("Tag").toInt());
                    return true;
                }
    return TMPI_PanelBase::eventFilter(o, e);
}

void TMPI_Panel1::TileClick(int tag) {
    SelectPage(tag);
}

// Lights the one tile whose index equals p; a p outside 0 to 7 leaves all eight unlit. mbtn has
// nine slots but the constructor fills only the first eight, so the loops here must stop at 8 or
// they would follow a null pointer.
void TMPI_Panel1::MarkPage(int p) {
    for (int k = 0; k < 8; ++k)
        mbtn[size_t(k)]->bState = k == p;
    RedrawTiles();
}

void TMPI_Panel1::AfterTick() {
    RedrawTiles();
}

void TMPI_Panel1::RedrawTiles() {
    for (int k = 0; k < 8; ++k)
        mbtn[size_t(k)]->RD();
}

void TMPI_Panel1::AfterLoad() {
    mbtn[1]->disabled = !use_c_w;
    mbtn[2]->disabled = !use_task;
    for (QPushButton* b : {XiButton_IC, XiButton_ki, XiButton_task_wait, XiButton_taskr,
                           XiButton_taskrp, XiButton_ta, XiButton_onoff, XiButton_cmms})
        PIPP->KeyTestEnable(b);
    for (QPushButton* b : {XiButton14, XiButton15, XiButton16, XiButton17})
        b->setVisible(true);
    XiButton_task_m->setVisible(XiButton_task_wait->isVisibleTo(this));
    HighlightMachine();
    // Comes last so that the tiles are drawn with the disabled flags set above.
    RedrawTiles();
}

// Selects the shown machine's row. svt0list is read from 1 and the rows count from 0, so a match
// at entry 3 selects row 2. A machine outside the group, or a list not filled yet, leaves nothing
// selected. Setting the row from code does not emit itemClicked, so no load is started from here.
void TMPI_Panel1::HighlightMachine() {
    ListBox1->clearSelection();
    for (int i = 1; i <= SVGrupa.countT0 && i < int(SVGrupa.svt0list.size()); ++i)
        if (SVGrupa.svt0list[size_t(i)].id == nrsv && i - 1 < ListBox1->count())
            ListBox1->setCurrentRow(i - 1);
}

void TMPI_Panel1::FirstActivation() {
    Label_list->setText(QStringLiteral("   ") + SVGrupa.nazwa);
    ListBox1->clear();
    // The rows must keep the order of svt0list, because a row's position is the only link back to
    // its machine.
    ListBox1->addItems(SVGrupa.svlistT0().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    // Needed again here, as clearing the list also dropped its selection.
    HighlightMachine();
    move(x(), y() + 20);
}

// Loads the machine of the clicked row: row 0 is entry 1 of svt0list. The list closes in every
// case, and a click on the machine already shown does nothing more. The checks against countT0 and
// the list size cover a group that has become shorter than the rows on display.
void TMPI_Panel1::ListClick(int row) {
    Panel_list->hide();
    const int i = row + 1;
    if (row < 0 || i > SVGrupa.countT0 || i >= int(SVGrupa.svt0list.size()))
        return;
    const int sv = SVGrupa.svt0list[size_t(i)].id;
    if (sv != nrsv)
        LoadMachine(sv);
}
