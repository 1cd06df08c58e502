/*
 * Paints the state of one machine into three images and copies them into labels, driven by a 200
 * ms timer. FormCommand picks the machine and, on "start", lets the ticks do their work; FormBuild
 * creates the trend drawer and starts the timer. Each tick redraws the panel image, while the
 * trend and hourly images are redrawn only when the trend client's reload flag differs from the
 * one last drawn. A machine number of 0 means no machine, and the timer and button handlers then
 * do nothing for it.
 */
#include "uMES_MS_D_POP.h"

#include "tmescanvas.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_MS_pp.h"
#include "uMES_SAL.h"
#include "uMES_SVARRAY.h"
#include "uMES_TCP_klient.h"
#include "uMES_TREND_Client.h"
#include "uMES_TREND_Draw.h"
#include "uMES_info.h"
#include "uMPI_Factory.h"
#include "uMPO_Factory.h"
#include "uTASK_Factory.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Red is the lowest byte, as in the class's kRed, so this is full red and green with slightly less
// blue: a pale yellow.
constexpr TColor kCycleBox = 0xF0FFFF;
constexpr int kTaskRange = 2;

// Slots count from 1, so 0 is rejected too. DrawPanel and ParamsNote ask this before they index
// the machine arrays.
bool ValidSV(int m) {
    return m >= 1 && m <= kMaxSlots;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(160, 60);
    return b;
}

} // namespace

TMES_MS_D_POP::TMES_MS_D_POP(QWidget* parent)
    : QWidget(parent), link(&MESTCP_klient), client(&TRENDClient) {
    setObjectName(QStringLiteral("TMES_MS_D_POP"));
    Image_1 = TMesCanvas::NewImage(1100, 470);
    Image_trend = TMesCanvas::NewImage(1103, 90);
    Image_24 = TMesCanvas::NewImage(1100, 140);
    auto* row = new QHBoxLayout(this);
    auto* col = new QVBoxLayout();
    Label_1 = new QLabel(this);
    Label_trend = new QLabel(this);
    Label_24 = new QLabel(this);
    for (QLabel* l : {Label_1, Label_trend, Label_24})
        col->addWidget(l);
    col->addStretch(1);
    row->addLayout(col);
    auto* buttons = new QVBoxLayout();
    XiButton1 = Button(this, "XiButton1", slang(421));
    XiButton15 = Button(this, "XiButton15", QStringLiteral("Trend"));
    XiButton_ki = Button(this, "XiButton_ki", QStringLiteral("KI"));
    XiButton2 = Button(this, "XiButton2", slang(437));
    XiButton3 = Button(this, "XiButton3", QStringLiteral("Info"));
    for (QPushButton* b : {XiButton1, XiButton15, XiButton_ki, XiButton2, XiButton3})
        buttons->addWidget(b);
    buttons->addStretch(1);
    row->addLayout(buttons);
    row->addStretch(1);
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton15, &QPushButton::clicked, this, [this] { XiButton15Click(); });
    connect(XiButton_ki, &QPushButton::clicked, this, [this] { XiButton_kiClick(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] { XiButton2Click(); });
    connect(XiButton3, &QPushButton::clicked, this, [this] { XiButton3Click(); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

// Defined here because the header only forward-declares TMTrendDraw, and unique_ptr needs the
// complete type to delete it.
TMES_MS_D_POP::~TMES_MS_D_POP() = default;

void TMES_MS_D_POP::FormBuild() {
    blink = TBlinkFlag{};
    // The drawer is handed the address of Image_trend and later draws without being given it
    // again, so it must be made before the first DrawTrend, which skips its work while TREND is
    // null.
    TREND = std::make_unique<TMTrendDraw>(&Image_trend);
    // The board's display switches: the operator and order strips, no caption.
    MTrend_OneMachineStrips(TREND->cfg);
    PIPP.nrsv = nrsv;
    // Any reload flag other than -1 now counts as new, so the first DrawTrend after a build draws
    // even if nothing was loaded since.
    local_reload_flag = -1;
    XiButton15->setVisible(!MES_Client_Setup.pop_simple);
    XiButton_ki->setEnabled(TaskTool.task_use_pinfo(nrsv));
    Timer1->start();
}

int32_t TMES_MS_D_POP::FormCommand(const QString& cmd, int32_t n1, int32_t n2) {
    Q_UNUSED(n1);
    Q_UNUSED(n2);
    // The machine is read from the settings on every command, whatever its text, so any command
    // can move the page to another machine. The next tick passes the new number on to PIPP and the
    // link.
    nrsv = TMES_MS_pp::PopMachine(MES_Client_Setup);
    if (cmd == QLatin1String("start"))
        online = true;
    return 0;
}

void TMES_MS_D_POP::Timer1Timer() {
    if (!online)
        return;
    blink.Test();
    if (nrsv == 0)
        return;
    // A panel opened from elsewhere may leave the link polling the group: this page's machine
    // stays the only one polled.
    KeepPolling();
    // The product card is offered while the running order has a product (a manual order has
    // none, and no card to show).
    XiButton_ki->setEnabled(TaskTool.task_use_pinfo(nrsv));
    PIPP.nrsv = nrsv;
    DrawPanel();
    DrawTrend();
    // DrawPanel's painter has ended by the time it returns, so the image is complete here. The
    // other two labels are set inside DrawTrend, only when their images changed.
    Label_1->setPixmap(QPixmap::fromImage(Image_1));
}

void TMES_MS_D_POP::DrawPanel() {
    const int m = nrsv;
    QPainter p(&Image_1);
    TMesCanvas cv(p);
    cv.N_Clear(clWhite);
    // The image is already white at this point, so a bad machine number or missing machine data
    // gives a blank panel rather than the previous picture.
    if (!ValidSV(m) || !SVA.Created())
        return;
    const TCFGSV& sv = cfg_sv[size_t(m)];
    TSVARRAYClass& a = SVA[m];
    const TSVStateStatus& S = a.State.Status;
    cv.N_TextOut(1, 1, 20, sv.nazwa, clBlack);
    cv.N_FillRect(1, 35, 1095, 60, S.Color, S.Color, 1);
    MesSAL.DrawCrrStatusIcon(cv, m, 11, 40, 2);
    cv.N_TextOut(71, 40, 26, S.nazwaFull, clBlack);
    MesSAL.DrawStateTimeChange(cv, m, 821, 45, 0, &blink);
    MesSAL.DrawLamp(cv, m, 1041, 65, 2, blink);
    // The tall box holds three lines, at y 83, 97 and 111, inside 80 to 127. In other states, or
    // with counters disabled, the 22-pixel box has room only for the old cycle time at y 83, which
    // is drawn in both cases.
    if (S.nr == 6 && !sv.FC.disable_counters) {
        cv.N_FillRect(890, 80, 130, 47, kCycleBox, clBlack, 1);
        MesSAL.DrawCycleTime(cv, m, 894, 97, 0);
        MesSAL.DrawPerformance(cv, m, 894, 111, 0);
    } else {
        cv.N_FillRect(890, 80, 110, 22, kCycleBox, clBlack, 1);
    }
    MesSAL.DrawOldCycleTime(cv, m, 894, 83, 3);
    if (a.Task.active) {
        cv.N_TextOut(1, 120, 20, a.Task.p.nazwa, clBlack);
        cv.N_TextOut(1, 145, 20, a.Task.p.product_name, clBlack);
        MesSAL.DrawTaskChartBig(cv, m, 1, 190, 0, blink);
        const TSVCountersClass& c = a.CT[size_t(kTaskRange)];
        // N_TextOut returns the width it drew, which places the value right after its caption: a
        // caption 60 wide puts the value at x 71. DefectBand chooses the value's size, text and
        // colour from the defect percentage.
        const int w = cv.N_TextOut(11, 420, 9, slang(315) + QStringLiteral(": "), clBlack);
        const TMPI_DefectBand b = TMPI_Panel_PP::DefectBand(c.PB.brakiP, c.PBText().brakiWithP);
        cv.N_TextOut(11 + w, 420, b.size, b.value, b.color);
    } else {
        cv.N_TextOut(1, 120, 20, slang(411), kGrey);
    }
    cv.N_TextOut(700, 180, 14, slang(505) + QStringLiteral(": ") + a.User.operatorStr, clBlack);
    MesSAL.DrawAndonIco(cv, m, 1, 65, 2, blink);
}

void TMES_MS_D_POP::DrawTrend() {
    if (!client || !TREND)
        return;
    // The flag is read once and stored before drawing. If a load changes it during the drawing,
    // the stored value no longer matches and the next tick draws again.
    const int32_t flag = client->reload_flag.load();
    if (flag == local_reload_flag)
        return;
    local_reload_flag = flag;
    TREND->BackGround();
    TREND->ybase = 0;
    TREND->DrawOneTrend(nrsv);
    {
        QPainter p(&Image_24);
        TMesCanvas cv(p);
        cv.N_Clear(clWhite);
        // Hourly bars are drawn for mode 0 only; for other modes the strip stays white. The
        // enclosing block ends the painter before the image is turned into a pixmap below.
        if (cfg_sv[size_t(nrsv)].FC.tryb == 0)
            MesSAL.DrawMulti24bar(cv, nrsv, 1, 10, 0, 0);
    }
    Label_trend->setPixmap(QPixmap::fromImage(Image_trend));
    Label_24->setPixmap(QPixmap::fromImage(Image_24));
}

// Runs on every tick and again after the operator and information panels. With no machine chosen
// it leaves the link's slot as it is.
void TMES_MS_D_POP::KeepPolling() {
    if (link && nrsv != 0)
        link->get_one_sv = nrsv;
}

void TMES_MS_D_POP::XiButton1Click() {
    if (nrsv == 0)
        return;
    MPO_Factory.Panel_Operatora(nrsv, false);
    // Puts the slot back at once instead of waiting for the next tick.
    KeepPolling();
}

void TMES_MS_D_POP::XiButton15Click() {
    if (nrsv != 0)
        MPI_Factory.Trend_MC(nrsv);
}

void TMES_MS_D_POP::XiButton_kiClick() {
    // Asked again at the click, because the button's enabled state dates from the last tick and
    // the order may have changed since.
    if (nrsv != 0 && TaskTool.task_use_pinfo(nrsv))
        TaskTool.task_pinfo(nrsv);
}

// Without a valid machine or machine data the note is just the caption line.
QString TMES_MS_D_POP::ParamsNote() const {
    QString s = QStringLiteral("<b>") + slang(437) + QStringLiteral("</b><br>");
    if (!ValidSV(nrsv) || !SVA.Created())
        return s;
    // big_ind belongs to the shared MES_info object; it is set before TaskParams builds the text
    // and stays set afterwards.
    MES_info.big_ind = true;
    return s + MES_info.TaskParams(SVA[nrsv].Task.p, nrsv, false);
}

void TMES_MS_D_POP::XiButton2Click() {
    if (nrsv != 0 && HBX.D)
        HBX.D->OK_Note(ParamsNote());
}

void TMES_MS_D_POP::XiButton3Click() {
    if (nrsv == 0)
        return;
    MPI_Factory.sv_panel_info(nrsv);
    KeepPolling();
}
