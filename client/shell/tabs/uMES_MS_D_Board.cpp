/*
 * Draws one machine of the current group into three off-screen images and copies them to labels.
 * The "grupa" command fills the list, picks its first row and starts two timers: Timer1 redraws
 * the board, Timer2 counts seconds for the automatic stepping. Both a click and an automatic step
 * end in HTMListBox1Click, which sets nrsv, the machine that the drawing and the station link
 * follow. It also sets local_reload_flag to -1, which makes the next tick redraw the trend and the
 * hourly bars; otherwise these wait for the loader's flag to change. FormBuild must come before
 * the first drawing of the trend, as it creates TREND.
 */
#include "uMES_MS_D_Board.h"

#include "tmescanvas.h"
#include "uMES_SAL.h"
#include "uMES_TCP_klient.h"
#include "uMES_TREND_Client.h"
#include "uMES_TREND_Draw.h"
#include "uMES_TabTools.h"
#include "uMPI_Factory.h"
#include "uMPO_Factory.h"

#include "tsvgrupa.h"
#include "uHBXL_Vgrid.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

// Widths up to and including this one get the narrow list with short names. FillList and
// resizeEvent must use the same limit, or a resize would not refill the list when its look
// changes.
constexpr int kNarrow = 1500;

// The big panel: a double click pauses the board and opens the information panel.
class TBoardPicture : public QLabel {
public:
    TBoardPicture(TMES_MS_D_Board* tab, QWidget* parent) : QLabel(parent), tab_(tab) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { tab_->Image_1DblClick(); }

private:
    TMES_MS_D_Board* tab_;
};

// Slots count from 1, so 0 can stand for "no machine". Check a number here before using it as an
// index into cfg_sv or SVA.
bool Machine(int m) {
    return m >= 1 && m <= kMaxSlots;
}

} // namespace

TMES_MS_D_Board::TMES_MS_D_Board(QWidget* parent, TMesLayout layout_)
    : QWidget(parent), layout(layout_), link(&MESTCP_klient), client(&TRENDClient) {
    setObjectName(QStringLiteral("TMES_MS_D_Board"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(141);
    auto* left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    HTMListBox1 = new QListWidget(Panel2);
    HTMListBox1->setObjectName(QStringLiteral("HTMListBox1"));
    HTMListBox1->setItemDelegate(new THBX_HtmlCellDelegate(HTMListBox1));
    left->addWidget(HTMListBox1, 1);
    auto* panel1 = new QWidget(Panel2);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(110);
    auto* p1 = new QVBoxLayout(panel1);
    AdvSmoothSlider1 = new QCheckBox(QStringLiteral("Off"), panel1);
    AdvSmoothSlider1->setObjectName(QStringLiteral("AdvSmoothSlider1"));
    p1->addWidget(AdvSmoothSlider1);
    auto* row = new QHBoxLayout;
    SpinEdit1 = new QSpinBox(panel1);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(2, 10);
    SpinEdit1->setValue(3);
    row->addWidget(SpinEdit1);
    row->addWidget(new QLabel(QStringLiteral("sec."), panel1));
    p1->addLayout(row);
    left->addWidget(panel1);
    lay->addWidget(Panel2);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    auto* area = new QWidget;
    area->resize(1350, 700);
    Image_1 = new TBoardPicture(this, area);
    Image_1->setObjectName(QStringLiteral("Image_1"));
    Image_1->setGeometry(5, 11, 1340, 358);
    Image_24 = new QLabel(area);
    Image_24->setObjectName(QStringLiteral("Image_24"));
    Image_24->setGeometry(5, 391, 1100, 140);
    Image_trend = new QLabel(area);
    Image_trend->setObjectName(QStringLiteral("Image_trend"));
    Image_trend->setGeometry(5, 537, 1103, 90);
    XiButton1 = new QPushButton(slang(405), area);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setGeometry(5, 633, 119, 58);
    ScrollBox1->setWidget(area);
    lay->addWidget(ScrollBox1, 1);

    // The images have the same sizes as the labels they are shown in, so nothing is scaled or cut;
    // change both together.
    board = TMesCanvas::NewImage(1340, 358);
    bars24 = TMesCanvas::NewImage(1100, 140);
    trend = TMesCanvas::NewImage(1103, 90);

    // itemClicked comes only from the user. Code that moves the row has to call
    // HTMListBox1Click(false) itself.
    connect(HTMListBox1, &QListWidget::itemClicked, this, [this] { HTMListBox1Click(true); });
    connect(AdvSmoothSlider1, &QCheckBox::toggled, this, [this](bool on) {
        AdvSmoothSlider1->setText(on ? QStringLiteral("On") : QStringLiteral("Off"));
    });
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

TMES_MS_D_Board::~TMES_MS_D_Board() = default;

// With seconds = 3, lps runs 0, 1, 2, and the third call resets it to 0 and moves. At index 4 of 5
// the move wraps to 0; at index -1, with no row selected, it goes to 0. An empty list restarts the
// count but reports no move.
TMES_MS_D_Board::TStep TMES_MS_D_Board::StepRule(int32_t lps, int seconds, int index, int count) {
    TStep s{lps + 1, index, false};
    if (s.lps < seconds)
        return s;
    s.lps = 0;
    if (count <= 0)
        return s;
    s.index = index + 1 >= count ? 0 : index + 1;
    s.moved = true;
    return s;
}

// TREND keeps working on the trend image made by the constructor, so that image must stay in place
// as long as TREND lives.
void TMES_MS_D_Board::FormBuild() {
    TREND = std::make_unique<TMTrendDraw>(&trend);
    MTrend_OneMachineStrips(TREND->cfg);
    local_reload_flag = -1;
}

int32_t TMES_MS_D_Board::FormCommand(const QString& cmd, int32_t, int32_t) {
    if (cmd == QLatin1String("tabactive")) {
        tabactive = true;
        factive = true;
        // The link is steered only while the tab is in front; leaving the tab writes 0 there,
        // which ends the choice of a single machine.
        if (link)
            link->get_one_sv = nrsv;
    } else if (cmd == QLatin1String("tabdeactive")) {
        tabactive = false;
        factive = false;
        if (link)
            link->get_one_sv = 0;
    } else if (!TabStateCommand(cmd, online, tabactive) && cmd == QLatin1String("grupa")) {
        // Stopping and restarting gives both timers a full interval after the new group is in
        // place.
        Timer1->stop();
        Timer2->stop();
        FillList();
        if (HTMListBox1->count() > 0)
            HTMListBox1->setCurrentRow(0);
        // Called with false so that a change of group leaves the automatic mode on. With an empty
        // list it sets nrsv to 0 and Timer1Timer then draws nothing.
        HTMListBox1Click(false);
        Timer1->start();
        Timer2->start();
    }
    return 0;
}

// Row i of the list must stay members[i], since HTMListBox1Click looks the machine up by row. A
// member with an invalid number therefore still gets a row, with empty text. Names are escaped
// because the list's delegate renders HTML. The selected row is kept by position, not by machine.
void TMES_MS_D_Board::FillList() {
    const bool narrow = width() <= kNarrow;
    Panel2->setFixedWidth(narrow ? 130 : 250);
    const int row = HTMListBox1->currentRow();
    HTMListBox1->clear();
    // Every member of the group, a gap in the member slots dropping none.
    members = SVGrupa.GetMembersByNr(SVGrupa.nr);
    for (const int m : members) {
        const QString text = !Machine(m) ? QString()
                             : narrow    ? QStringLiteral("<b>") +
                                            cfg_sv[size_t(m)].nazwaA.toHtmlEscaped() +
                                            QStringLiteral("</b>")
                                      : cfg_sv[size_t(m)].nazwa.toHtmlEscaped();
        auto* it = new QListWidgetItem(text, HTMListBox1);
        it->setSizeHint(QSize(0, 22));
    }
    if (row >= 0 && row < HTMListBox1->count())
        HTMListBox1->setCurrentRow(row);
}

// A user's choice switches the automatic stepping off, so the board stays on the chosen machine;
// automatic steps pass false to keep it running. No selected row counts as row 0, and a row
// without a valid machine gives nrsv = 0.
void TMES_MS_D_Board::HTMListBox1Click(bool user) {
    if (user)
        AdvSmoothSlider1->setChecked(false);
    const int index = std::max(0, HTMListBox1->currentRow());
    nrsv = index < int(members.size()) ? members[size_t(index)] : 0;
    if (!Machine(nrsv))
        nrsv = 0;
    if (factive && link)
        link->get_one_sv = nrsv;
    // Forces the trend and hourly bars to be drawn for the new machine although the loader's data
    // has not changed.
    local_reload_flag = -1;
}

void TMES_MS_D_Board::Timer2Timer() {
    if (!factive || !AdvSmoothSlider1->isChecked())
        return;
    const TStep s =
        StepRule(lps, SpinEdit1->value(), HTMListBox1->currentRow(), HTMListBox1->count());
    lps = s.lps;
    if (s.moved) {
        HTMListBox1->setCurrentRow(s.index);
        HTMListBox1Click(false);
    }
}

// The frame is filled first, so an order drawn earlier is wiped even when orders are off for the
// machine. A task id of 0 means no order and shows only a grey text. The target chart takes
// precedence over the plain counter. It opens its own painter on img, so the caller must have no
// painter active there.
void TMES_MS_D_Board::DrawOrderBox(QImage& img, int m, int x, int y) const {
    QPainter p(&img);
    TMesCanvas c(p);
    const bool standard = layout == TMesLayout::Standard;
    c.N_FillRect(x, y, standard ? 650 : 690, 80, clWhite, 0x808080, 1);
    const TCFGSV& v = cfg_sv[size_t(m)];
    if (!v.FC.use_task)
        return;
    const TSVTaskClass& t = SVA[m].Task;
    if (t.p.id == 0) {
        c.N_TextOut(x + 10, y + 10, 12, slang(411), 0xC0C0C0);
        return;
    }
    c.N_TextOut(x + 10, y + 10, 10, slang(504), clBlack);
    c.N_TextOut(x + 70, y + 6, 14, t.p.nazwa, clBlack);
    c.N_TextOut(x + 10, y + 30, 10, slang(414), clBlack);
    c.N_TextOut(x + 70, y + 25, 14, t.p.product_name, clBlack);
    if (v.FC.use_task_target)
        MesSAL.DrawTaskChartMini(c, m, x + (standard ? 350 : 410), y + 10, 0, blink);
    else if (!v.FC.disable_counters)
        c.N_TextOut(x + 350, y + 10, 24, t.Text().produktStr, clBlack);
}

void TMES_MS_D_Board::Timer1Timer() {
    if (!online || !tabactive)
        return;
    blink.Test();
    const int m = nrsv;
    if (!Machine(m))
        return;
    // Kind 0 gets the full set of panels, kind 1 only the picture, and another kind just the name
    // on a white board.
    const int kind = cfg_sv[size_t(m)].FC.tryb;
    {
        // This block ends the painter before DrawOrderBox opens another: Qt allows one active
        // painter per image.
        QPainter p(&board);
        TMesCanvas c(p);
        c.N_Clear(clWhite);
        c.N_TextOut(1, 1, 20, cfg_sv[size_t(m)].nazwa, clBlack);
        if (kind == 0 && layout == TMesLayout::Standard) {
            MesSAL.BigImagePanel(c, m, 1, 40, blink, true);
            MesSAL.BigStatusPanel(c, m, 240, 40, 0, blink, true);
            // With room for one chart, the order's chart (2) replaces the usual one (1) while a
            // task is active. The other layout draws chart 1 at y 40 and adds chart 2 below it at
            // y 190.
            MesSAL.BigChartPanel(c, m, 700, 40, SVA[m].Task.active ? 2 : 1, blink.slow);
            MesSAL.BigWorkerPanel(c, m, 1, 190, blink);
        } else if (kind == 0) {
            MesSAL.BigImagePanel(c, m, 1, 40, blink, true);
            MesSAL.BigStatusPanel(c, m, 240, 40, 0, blink, true);
            MesSAL.BigWorkerPanel(c, m, 1, 190, blink);
            MesSAL.BigChartPanel(c, m, 700, 40, 1, blink.slow);
            if (SVA[m].Task.active)
                MesSAL.BigChartPanel(c, m, 700, 190, 2, blink.slow);
            MesSAL.BigAndonPanel(c, m, 1110, 40, blink);
        } else if (kind == 1) {
            MesSAL.BigImagePanel(c, m, 1, 40, blink, false);
        }
    }
    if (kind == 0)
        DrawOrderBox(board, m, 1, 235);
    XiButton1->setVisible(kind == 0);
    Show(Image_1, board);
    // The flag is loaded once, so the value compared is also the value stored. A change arriving
    // during the drawing is then caught by the next tick.
    const int32_t flag = client ? client->reload_flag.load() : 0;
    if (flag != local_reload_flag && TREND) {
        local_reload_flag = flag;
        TREND->BackGround();
        TREND->ybase = 2;
        TREND->DrawOneTrend(m);
        Show(Image_trend, trend);
        {
            QPainter p(&bars24);
            TMesCanvas c(p);
            // Cleared for other kinds too, so that the bars of the machine shown before do not
            // stay.
            c.N_Clear(clWhite);
            if (kind == 0)
                MesSAL.DrawMulti24bar(c, m, 1, 10, 0, 0);
        }
        Show(Image_24, bars24);
    }
}

void TMES_MS_D_Board::Show(QLabel* l, const QImage& img) {
    l->setPixmap(QPixmap::fromImage(img));
}

// Also switches the automatic mode off, and Resume does not switch it back on: after a window
// closes, the board stays on its machine until the user turns stepping on again.
void TMES_MS_D_Board::Pause() {
    Timer1->stop();
    Timer2->stop();
    AdvSmoothSlider1->setChecked(false);
}

void TMES_MS_D_Board::Resume() {
    Timer1->start();
    Timer2->start();
}

void TMES_MS_D_Board::Image_1DblClick() {
    Pause();
    // The board runs again also when the window fails.
    const auto resume = qScopeGuard([this] { Resume(); });
    MPI_Factory.sv_panel_info(nrsv);
}

void TMES_MS_D_Board::XiButton1Click() {
    Pause();
    // The guard restarts the timers on leaving the method, also by an exception from the operator
    // panel.
    const auto resume = qScopeGuard([this] { Resume(); });
    MPO_Factory.Panel_Operatora(nrsv, false);
}

void TMES_MS_D_Board::FormClose() {
    Timer1->stop();
    Timer2->stop();
}

void TMES_MS_D_Board::closeEvent(QCloseEvent* e) {
    FormClose();
    QWidget::closeEvent(e);
}

void TMES_MS_D_Board::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool narrow = width() <= kNarrow;
    // The panel width of 130 records that the list is in its narrow form. Going from 1600 to 1400
    // wide finds 250 and refills; going on to 1300 finds 130 and does nothing. FillList must
    // therefore keep setting exactly 130 for narrow.
    if ((Panel2->width() == 130) != narrow)
        FillList();
}
