/*
 * Summarises the current machine group: a strip of status classes, five bands of figures by time
 * range, hourly bars and a text summary. On each tick Timer1Timer has SVGrupa.HD calculate the
 * totals, copies the class counts to cx and redraws from these, so the calculation must stay ahead
 * of the drawing. The hourly bars are rebuilt only when the trend loader's flag differs from
 * local_reload_flag, which a change of group resets to -1. Drawing goes to off-screen images that
 * are then copied to labels. ScrollBox1Resize decides whether the summary stands beside the charts
 * or opens from a button.
 */
#include "uMES_MS_D_Grupa.h"

#include "tmescanvas.h"
#include "uMES_G.h"
#include "uMES_SAL.h"
#include "uMES_TREND_Client.h"
#include "uMES_TabTools.h"

#include "thbx_htmlabel.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "platform/rounding.h"

namespace {

// Width of the scroll box from which the summary fits at the right: it starts at x 1150 and is 315
// wide, so it ends at 1465.
constexpr int kWide = 1500;

// A picture of our own for the machine-count corner: machines on a floor.
QImage Machines(TColor colour) {
    QImage img = TMesCanvas::NewImage(100, 75);
    QPainter p(&img);
    TMesCanvas c(p);
    for (int k = 0; k < 3; ++k)
        c.N_FillRect(5 + k * 32, 20 + (k % 2) * 10, 26, 30, colour, clBlack, 1);
    c.N_HLine(0, 100, 66, 0x808080, 2);
    return img;
}

} // namespace

TMES_MS_D_Grupa::TMES_MS_D_Grupa(QWidget* parent) : QWidget(parent), client(&TRENDClient) {
    setObjectName(QStringLiteral("TMES_MS_D_Grupa"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(35);
    auto* top = new QHBoxLayout(panel1);
    CheckBox1 = new QCheckBox(panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    top->addWidget(CheckBox1);
    top->addStretch(1);
    Label2 = new QLabel(panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    top->addWidget(Label2);
    lay->addWidget(panel1);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    auto* area = new QWidget;
    area->resize(1480, 1100);
    Image_c1 = new QLabel(area);
    Image_c1->setObjectName(QStringLiteral("Image_c1"));
    Image_c1->setGeometry(11, 6, 1126, 151);
    Image_24 = new QLabel(area);
    Image_24->setObjectName(QStringLiteral("Image_24"));
    Image_24->setGeometry(11, 163, 1100, 140);
    Image_r = new QLabel(area);
    Image_r->setObjectName(QStringLiteral("Image_r"));
    Image_r->setGeometry(11, 309, 1126, 780);
    XiButton_pg = new QPushButton(QStringLiteral("podsumowanie"), area);
    XiButton_pg->setObjectName(QStringLiteral("XiButton_pg"));
    XiButton_pg->setGeometry(1150, 6, 150, 30);
    // Panel_pg is in no layout; ScrollBox1Resize places it and decides whether it shows.
    Panel_pg = new QFrame(area);
    Panel_pg->setObjectName(QStringLiteral("Panel_pg"));
    Panel_pg->setFrameShape(QFrame::Box);
    Panel_pg->resize(315, 413);
    auto* pg = new QVBoxLayout(Panel_pg);
    auto* title = new QLabel(QStringLiteral("podsumowanie grupy"), Panel_pg);
    title->setObjectName(QStringLiteral("Panel2"));
    pg->addWidget(title);
    HTMLabel_pg = new THBX_HTMLabel(Panel_pg);
    HTMLabel_pg->setObjectName(QStringLiteral("HTMLabel_pg"));
    pg->addWidget(HTMLabel_pg, 1);
    ScrollBox1->setWidget(area);
    TabWheelScroll(ScrollBox1);
    lay->addWidget(ScrollBox1, 1);

    chart = TMesCanvas::NewImage(1126, 151);
    bars24 = TMesCanvas::NewImage(1100, 140);
    ranges = TMesCanvas::NewImage(1126, 780);
    // Drawn once here and reused on each tick; the check box chooses between the first two, and
    // changes no picture itself.
    Image_e1 = Machines(0xE0C090);
    Image_e1b = Machines(0x90C0E0);
    Image_e2 = Machines(0xC0C0C0);

    connect(XiButton_pg, &QPushButton::clicked, this, [this] { XiButton_pgClick(); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TMES_MS_D_Grupa::~TMES_MS_D_Grupa() = default;

// Splits width among the classes in proportion to their counts, in class order. Counts of 2 in
// class 1 and 6 in class 6, with x = 120 and width = 700, give a box of 175 at 121 and one of 525
// at 296. Counts of zero or less get no box, and without any positive count the result is empty,
// which also avoids a division by zero. Each width is rounded on its own, so the total can differ
// from width by a few pixels.
std::vector<TMES_MS_D_Grupa::TClassBox>
TMES_MS_D_Grupa::ClassBoxes(const std::array<int32_t, 7>& cx, int x, int width) {
    std::vector<TClassBox> out;
    // 64 bits, because the sum of seven large 32-bit counts could overflow.
    int64_t sum = 0;
    for (int32_t v : cx)
        sum += std::max(0, v);
    if (sum == 0)
        return out;
    int px = x + 1;
    for (int k = 0; k <= 6; ++k) {
        if (cx[size_t(k)] <= 0)
            continue;
        const int w = plat::Round32(double(width) * cx[size_t(k)] / double(sum));
        // Font 9 up to 20 pixels, 18 from 21 to 700, and 0 otherwise, which tells _schart to leave
        // the number out.
        const int font = w >= 1 && w <= 20 ? 9 : (w >= 21 && w <= 700) ? 18 : 0;
        out.push_back({k, px, w, font});
        px += w;
    }
    return out;
}

// Counts only members with a valid slot that are in use and of kind 0; the check on the number
// comes first because it guards the index into cfg_sv. The labels must be copied after
// GrupaBar24Build, as they overwrite h and z in its result.
void TMES_MS_D_Grupa::HourBars(const std::vector<int>& members, TGrupaBar24& out) {
    std::vector<int> used;
    for (int m : members)
        if (m >= 1 && m <= kMaxSlots && cfg_sv[size_t(m)].use && cfg_sv[size_t(m)].FC.tryb == 0)
            used.push_back(m);
    GrupaBar24Build(used.data(), int(used.size()), out);
    // The hour labels come from machine 1's bar table whoever is counted.
    const TTrendBars24 first = ClientTrendBars(1);
    for (int j = 0; j < kTrendBars; ++j) {
        out.bar[size_t(j)].h = first[size_t(j)].h;
        out.bar[size_t(j)].z = first[size_t(j)].z;
    }
}

void TMES_MS_D_Grupa::FormBuild() {
    local_reload_flag = -1;
    CheckBox1->setText(slang(570));
    XiButton_pg->setText(slang(566));
}

// A new group resets local_reload_flag, so the next active tick rebuilds the hourly bars for it
// even if the loader has brought nothing new.
int32_t TMES_MS_D_Grupa::FormCommand(const QString& cmd, int32_t, int32_t) {
    if (!TabStateCommand(cmd, online, tabactive) && cmd == QLatin1String("grupa")) {
        Timer1->stop();
        nr_grupy = SVGrupa.nr;
        Label2->setText(slang(642) + QStringLiteral(" nr ") + QString::number(nr_grupy) +
                        QStringLiteral("   "));
        local_reload_flag = -1;
        Timer1->start();
    }
    return 0;
}

// Draws the class boxes and, under them, a grey bar with the number of machines in classes 0 to 5.
// Class 6 comes last in ClassBoxes, so the boxes of the other classes stand side by side and the
// grey bar can be one rectangle as wide as their sum.
void TMES_MS_D_Grupa::_schart(TMesCanvas& c, int x, int height, int width, int y) {
    int notWorking = 0;
    for (int k = 0; k <= 5; ++k)
        notWorking += cx[size_t(k)];
    int greyWidth = 0;
    for (const TClassBox& b : ClassBoxes(cx, x, width)) {
        c.N_FillRect(b.x, y, b.w, height, status.getBGColor(b.k), status.getBGColor(b.k), 1);
        const TColor fc = (b.k == 2 || b.k == 4 || b.k == 5) ? clWhite : clBlack;
        if (b.font != 0)
            c.N_TextOut(b.x + 3, y + 10, b.font, QString::number(cx[size_t(b.k)]), fc);
        const QString name = status.GetName(b.k, true);
        // The font has to be set before TextWidth, which measures with the current one.
        c.N_Font(10, fc, false);
        // A name may be almost twice as wide as its box: at 60 pixels it is drawn in a box of 31
        // but not in one of 30. What sticks out is painted over by the next box, so the boxes must
        // be drawn from left to right.
        if (c.TextWidth(name + QLatin1Char(' ')) / 2 < b.w)
            c.N_TextOut(b.x + 3, y + 36, 10, name, fc);
        MesGraph.DrawStatusIco(c, b.x, y + 54, b.k, 1);
        if (b.k <= 5)
            greyWidth += b.w;
    }
    if (greyWidth > 0)
        c.N_FillRect(x, y + height + 10, greyWidth, 30, 0x6F6F6F, 0x6F6F6F, 1);
    c.N_TextOut(x + 3, y + height + 14, 16, QString::number(notWorking), clWhite);
}

// The three tiles at the right appear only for counts above zero. The first lamp burns steadily,
// the other two follow the fast blink phase. The strip starts at 121 and is about 700 wide, so it
// ends just before the first tile at 830; widening it would run into that tile.
void TMES_MS_D_Grupa::DrawSChart() {
    const TGrupaHD& hd = SVGrupa.HD;
    QPainter p(&chart);
    TMesCanvas c(p);
    c.N_Clear(clWhite);
    c.N_Draw(5, 5, CheckBox1->isChecked() ? Image_e1b : Image_e1);
    c.N_TextOut(20, 84, 20, hd.mgp_str, clBlack);
    if (cx[6] > 0) {
        c.N_FillRect(830, 5, 60, 80, 0x8EF2DA, 0x808080, 1);
        MesGraph.DrawLamp(c, 836, 10, false, false, true, 20, 10, 1);
        c.N_TextOut(836, 55, 17, hd.state_count_work_str, clBlack);
    }
    if (hd.state_count_not_work > 0) {
        c.N_FillRect(900, 5, 60, 80, 0x241CED, 0x808080, 1);
        MesGraph.DrawLamp(c, 906, 10, blink.fast, false, false, 20, 10, 1);
        c.N_TextOut(906, 55, 17, hd.state_count_not_work_str, clWhite);
    }
    if (hd.state_count_pt > 0) {
        c.N_FillRect(970, 5, 60, 80, 0xCACAFF, 0x808080, 1);
        MesGraph.DrawLamp(c, 976, 10, false, blink.fast, false, 20, 10, 1);
        c.N_TextOut(976, 55, 17, hd.state_count_pt_str, clBlack);
    }
    _schart(c, 120, 80, 700, 5);
    p.end();
    Image_c1->setPixmap(QPixmap::fromImage(chart));
}

// Draws one band, with r picking both the status totals and the OEE figures of the same range.
// From left to right come the range icon, the status, two sets of OEE values and a grid of
// counters. The second set uses the w_ fields and shows its own count, w_count, in place of the
// group's.
void TMES_MS_D_Grupa::_drange(TMesCanvas& c, int x, int r, int y) {
    TGrupaHD& hd = SVGrupa.HD;
    MesGraph.DrawRangeIcon(c, x, y, r);
    c.N_VLine(x + 30, y, y + 140, 0x808080, 2);
    MesSAL.DrawMiniStatusFromST(c, x + 50, y, 1, hd.st[size_t(r)]);
    const TGrupaHDOee& o = hd.oee[size_t(r)];
    MesSAL.DrawMiniOEE_V(c, x + 480, y, 1, o.oeed, o.oeew, o.oeej);
    MesSAL.DrawOEEValue_V(c, x + 480, y + 80, 1, o.oee);
    c.N_TextOut(x + 480, y + 105, 9,
                slang(571) + QStringLiteral(" [ ") + hd.mgp_str + QStringLiteral(" ]"), clBlack);
    MesSAL.DrawMiniOEE_V(c, x + 680, y, 1, o.w_oeed, o.w_oeew, o.w_oeej);
    MesSAL.DrawOEEValue_V(c, x + 680, y + 80, 1, o.w_oee);
    c.N_TextOut(x + 680, y + 105, 9,
                slang(572) + QStringLiteral(" [ ") + QString::number(o.w_count) +
                    QStringLiteral(" ]"),
                clBlack);
    TMGGrid g(c, x + 880, y + 2, 4);
    g.MakeSimpleGrid(4, 80, 130);
    const TSVCountersPBText& t = hd.st[size_t(r)].PBText();
    const QString names[] = {slangf(QStringLiteral("Produkt^L291")),
                             slangf(QStringLiteral("Braki^L315")), QStringLiteral("kWh"),
                             QStringLiteral("Kg")};
    const QString values[] = {t.produktStr, t.brakiWithP, t.kwhStr, t.material_kgStr};
    // Names and values pair by position, and the grid's rows count from 1, so a new entry needs
    // both arrays, the loop limit and the grid's row count changed.
    for (int k = 0; k < 4; ++k) {
        g.SimpleName(uint8_t(k + 1), names[k]);
        g.CellR(uint8_t(k + 1), values[k]);
    }
}

void TMES_MS_D_Grupa::DrawRange(std::vector<TMesCanvas::TTextLogEntry>* log) {
    QPainter p(&ranges);
    TMesCanvas c(p);
    c.SetTextLog(log);
    c.N_Clear(clWhite);
    // Range rs[k] is drawn at height ys[k], so range 0 comes last, at the bottom. A band takes
    // about 140 pixels: the last one ends near 770, inside the image's 780.
    const int rs[] = {1, 3, 4, 5, 0};
    const int ys[] = {25, 180, 330, 480, 630};
    for (int k = 0; k < 5; ++k)
        _drange(c, 5, rs[k], ys[k]);
    p.end();
    Image_r->setPixmap(QPixmap::fromImage(ranges));
}

void TMES_MS_D_Grupa::Timer1Timer() {
    if (!online || !tabactive)
        return;
    TGrupaHD& hd = SVGrupa.HD;
    // Has to run before anything is drawn: the strip, the bands and the summary text all read the
    // totals it leaves in hd.
    hd.Calculate(CheckBox1->isChecked());
    for (int k = 0; k <= 6; ++k)
        cx[size_t(k)] = hd.state_counts[size_t(k)];
    blink.Test();
    DrawSChart();
    DrawRange();
    // Without a client the flag counts as 0, which still differs from -1, so the bars are drawn
    // once after each change of group.
    const int32_t flag = client ? client->reload_flag.load() : 0;
    if (flag != local_reload_flag) {
        local_reload_flag = flag;
        // Every member: a gap in the member slots must not leave the last one out.
        HourBars(SVGrupa.GetMembersByNr(SVGrupa.nr), GrupaBar24);
        QPainter p(&bars24);
        TMesCanvas c(p);
        c.N_Clear(clWhite);
        MesSAL.DrawMulti24barGroup(c, 1, 10, 0, 0);
        p.end();
        Image_24->setPixmap(QPixmap::fromImage(bars24));
    }
    HTMLabel_pg->SetHTML(hd.GetList(200));
}

// In the wide form the panel takes the button's place and stays open. In the narrow form it is
// hidden at each resize and put under the button with their right edges level: 1150 + 150 - 315
// gives x 985, and 6 + 30 gives y 36. There it overlaps the strip's picture, so it is raised above
// it.
void TMES_MS_D_Grupa::ScrollBox1Resize() {
    if (ScrollBox1->width() >= kWide) {
        XiButton_pg->hide();
        Panel_pg->move(1150, XiButton_pg->y());
        Panel_pg->show();
    } else {
        XiButton_pg->show();
        Panel_pg->hide();
        Panel_pg->move(XiButton_pg->x() + XiButton_pg->width() - Panel_pg->width(),
                       XiButton_pg->y() + XiButton_pg->height());
    }
    Panel_pg->raise();
}

// Reached by the user only in the narrow form, since the wide one hides the button.
void TMES_MS_D_Grupa::XiButton_pgClick() {
    Panel_pg->setVisible(!Panel_pg->isVisible());
}

void TMES_MS_D_Grupa::FormClose() {
    Timer1->stop();
}

void TMES_MS_D_Grupa::closeEvent(QCloseEvent* e) {
    FormClose();
    QWidget::closeEvent(e);
}

void TMES_MS_D_Grupa::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ScrollBox1Resize();
}
