/*
 * Builds the window that the boards share and decides when they reload. The constructor makes the
 * title bar, the range selector and a hidden scroll box; a derived constructor then appends its
 * grids and pictures to the box and closes it with the event panel. The first show, once the title
 * bar agrees, and later range changes both go through RefreshInOneReading, which runs the derived
 * Refresh inside one reading and repeats it if that reading was interrupted. Mode buttons and the
 * "EV" box reload only the events.
 */
#include "uMRP_B_Form.h"

#include "tdtselector.h"
#include "thbx_htmlabel.h"
#include "thbx_titlebar.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_EV.h"
#include "uMGUI.h"

#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

TMRP_B_Form::TMRP_B_Form(QWidget* parent, const QString& key) : QDialog(parent) {
    resize(1500, 950);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* titlePanel = new QWidget(this);
    titlePanel->setFixedHeight(THBX_TitleBar::kHeight);
    lay->addWidget(titlePanel);
    Panel_top = new QWidget(this);
    Panel_top->setObjectName(QStringLiteral("Panel_top"));
    auto* top = new QHBoxLayout(Panel_top);
    Panel_baza_time = new QWidget(Panel_top);
    Panel_baza_time->setObjectName(QStringLiteral("Panel_baza_time"));
    Panel_baza_time->setMinimumSize(520, 40);
    top->addWidget(Panel_baza_time);
    XiButton3 = new QPushButton(slangf(QStringLiteral("raport zbiorczy ^L848")), Panel_top);
    XiButton3->setObjectName(QStringLiteral("XiButton3"));
    top->addWidget(XiButton3);
    top->addStretch(1);
    lay->addWidget(Panel_top);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    auto* inner = new QWidget(ScrollBox1);
    inner->setAutoFillBackground(true);
    QPalette pal = inner->palette();
    pal.setColor(QPalette::Window, Qt::white);
    inner->setPalette(pal);
    box = new QVBoxLayout(inner);
    ScrollBox1->setWidget(inner);
    // Hidden until a board's Refresh shows it as its last step, so empty grids and pictures are
    // not seen while the first figures load.
    ScrollBox1->hide();
    ScrollBox1->viewport()->installEventFilter(this);
    lay->addWidget(ScrollBox1, 1);
    HTMLabel_head = new THBX_HTMLabel(inner);
    HTMLabel_head->setObjectName(QStringLiteral("HTMLabel_head"));
    box->addWidget(HTMLabel_head);

    title_bar = new THBX_TitleBar(this, titlePanel, slang(761), key);
    title_bar->use_tray = false;
    title_bar->use_menu = false;
    title_bar->Make();

    multiDT = std::make_unique<TMesMultiTimeSelector>(Panel_baza_time, 0, 4, 0xFFFFFF);
    multiDT->switch_mode(0);
    if (multiDT->dtSelect1)
        multiDT->dtSelect1->SetBM(); // the current month
    multiDT->updateDT();
    // Set only after the starting range is in place: a refresh fired from this constructor would
    // call the pure virtual Refresh before the derived board exists.
    multiDT->onChange = [this] { RefreshInOneReading(); };
    mrpb.hd = &hd;
    // AddEvents, called from the derived constructor, puts its buttons into this menu, so the menu
    // has to exist by the end of this one.
    XIEVMenu = std::make_unique<TMXIMenu>();
}

// Defaulted here and not in the header, because the unique_ptr members point to types the header
// only forward-declares; deleting them needs the full types.
TMRP_B_Form::~TMRP_B_Form() = default;

// Appends to the end of the box, so the order of the calls is the order on the screen. An empty
// caption adds no label at all.
QTableWidget* TMRP_B_Form::AddGrid(const char* name, const QString& caption) {
    if (!caption.isEmpty()) {
        auto* l = new QLabel(caption, box->parentWidget());
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        box->addWidget(l);
    }
    auto* g = new QTableWidget(box->parentWidget());
    g->setObjectName(QLatin1String(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->hide();
    // A default for the narrow two-column summaries; a board that needs more sets its own width
    // afterwards, as both do with 1000 for sg_op.
    g->setFixedWidth(370);
    box->addWidget(g);
    return g;
}

QLabel* TMRP_B_Form::AddImage(const char* name, const QString& caption) {
    auto* l = new QLabel(caption, box->parentWidget());
    box->addWidget(l);
    auto* img = new QLabel(box->parentWidget());
    img->setObjectName(QLatin1String(name));
    box->addWidget(img);
    return img;
}

// Must be the last addition to the box: it ends with a stretch, and anything added later would
// land below that. It also creates EV, which LoadEvents of the boards dereferences without a
// check.
void TMRP_B_Form::AddEvents(uint8_t evMode) {
    Panel_view_ev = new QWidget(box->parentWidget());
    Panel_view_ev->setObjectName(QStringLiteral("Panel_view_ev"));
    auto* g = new QGridLayout(Panel_view_ev);
    g->addWidget(new QLabel(slangf(QStringLiteral("Powiadomienia^L502")), Panel_view_ev), 0, 0);
    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 7; ++i) {
        XiButton_ev[size_t(i)] =
            new QPushButton(i == 0 ? QStringLiteral("ALL") : QString::number(i), Panel_view_ev);
        XiButton_ev[size_t(i)]->setObjectName(QStringLiteral("XiButton_ev%1").arg(i));
        // Button 0 reads ALL and the others 1 to 6; the same index is the tag, the object name's
        // suffix and the place in the menu.
        XiButton_ev[size_t(i)]->setProperty("Tag", i);
        buttons->addWidget(XiButton_ev[size_t(i)]);
        XIEVMenu->A[size_t(i)] = XiButton_ev[size_t(i)];
    }
    CheckBox1 = new QCheckBox(QStringLiteral("EV"), Panel_view_ev);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    buttons->addWidget(CheckBox1);
    g->addLayout(buttons, 1, 0);
    Panel_ev_list = new QWidget(Panel_view_ev);
    Panel_ev_list->setMinimumHeight(300);
    Panel_ev_list->setMinimumWidth(900);
    // The list takes rows 2 and 3 of the first column, so the card and the memo stand one above
    // the other beside it.
    g->addWidget(Panel_ev_list, 2, 0, 2, 1);
    Image_ev = new QLabel(Panel_view_ev);
    Image_ev->setFixedSize(TMES_EV::kCardSize);
    g->addWidget(Image_ev, 2, 1);
    AdvMemo1 = new QPlainTextEdit(Panel_view_ev);
    g->addWidget(AdvMemo1, 3, 1);
    box->addWidget(Panel_view_ev);
    box->addStretch(1);
    XIEVMenu->init(6, 0);
    XIEVMenu->SetNr(0);
    // Assigned after init and SetNr, so that choosing the starting button cannot reach LoadEvents
    // while EV is still null.
    XIEVMenu->goClick = [this](int n) {
        gmode = n;
        LoadEvents();
    };
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    Panel_view_ev->installEventFilter(this);
    EV = std::make_unique<TMES_EV>(evMode, Panel_ev_list);
    EV->linkMI(AdvMemo1, Image_ev);
}

void TMRP_B_Form::ShowImage(QLabel* l, const QImage& img) {
    if (!l)
        return;
    l->setPixmap(QPixmap::fromImage(img));
    // The label is pinned to the picture's size, so the layout neither stretches nor cuts it; a
    // picture of another height on the next refresh resizes it again.
    l->setFixedSize(img.size());
}

void TMRP_B_Form::ShowAllRows(QTableWidget* g) {
    if (!g)
        return;
    // Adds up the frame's two edges, a visible title row, the rows that are not hidden and the
    // scroll bar if needed. With a frame of 1, no title row and three rows of 30 the grid gets 2 +
    // 90 = 92.
    int h = 2 * g->frameWidth();
    if (!g->horizontalHeader()->isHidden())
        h += g->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < g->rowCount(); ++r)
        if (!g->isRowHidden(r))
            h += g->rowHeight(r);
    // The columns are wider than the grid: its bar takes a line of its own.
    if (g->horizontalHeader()->length() > g->viewport()->width())
        h += g->horizontalScrollBar()->sizeHint().height();
    g->setFixedHeight(h);
}

void TMRP_B_Form::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!first_) {
        // Set before the work below, which processes events: a second show event arriving
        // meanwhile must not start another first load. It stays set even if AfterActive refuses,
        // so a later show does not try again.
        first_ = true;
        if (title_bar->AfterActive()) {
            // Lets the window paint itself before the load occupies the thread.
            TFIBReportRead::ProcessEvents();
            RefreshInOneReading();
            TFIBReportRead::ProcessEvents();
        }
    }
}

void TMRP_B_Form::RefreshInOneReading() {
    // A refresh whose reading was ended under it (a box or menu opened while it pumped) runs
    // again from its start, unless the window was closed meanwhile: the board never shows
    // figures of two moments.
    bool again = true;
    while (again) {
        // Declared inside the loop, so an interrupted reading is closed and a new one opened for
        // each repeat.
        const TFIBReportRead read; // one moment, each statement kept prepared
        Refresh();
        again = read.Interrupted() && isVisible();
    }
}

void TMRP_B_Form::done(int r) {
    // QDialog brings both accept and reject through done, so the title bar gets its call on either
    // way out, while the dialog is still open.
    title_bar->BeforeClose();
    QDialog::done(r);
}

bool TMRP_B_Form::eventFilter(QObject* o, QEvent* e) {
    if (ScrollBox1 && o == ScrollBox1->viewport() && e->type() == QEvent::Wheel) {
        const auto* w = static_cast<QWheelEvent*>(e);
        // Qt reports 120 units for one wheel notch. A delta of -240 makes 2 steps; with 3 lines
        // per notch that is 4 * 3 * 2 = 24 single steps downwards.
        const int steps = w->angleDelta().y() / 120;
        QScrollBar* bar = ScrollBox1->verticalScrollBar();
        const int lines = 4 * QApplication::wheelScrollLines() * std::abs(steps);
        bar->setValue(bar->value() +
                      (w->angleDelta().y() < 0 ? 1 : -1) * lines * bar->singleStep());
        // The event counts as handled; passed on, the scroll area would add its own scrolling to
        // this.
        return true;
    }
    // Mouse movement over the event panel gives the focus to the scroll box, but only while this
    // window is the active one, so it takes no focus from a dialog opened above it.
    if (o == Panel_view_ev && e->type() == QEvent::MouseMove && isActiveWindow() &&
        !ScrollBox1->hasFocus())
        ScrollBox1->setFocus();
    return QDialog::eventFilter(o, e);
}
