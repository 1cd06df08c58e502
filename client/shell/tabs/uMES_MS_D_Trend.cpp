/*
 * Draws the trends of a group's machines one below the other into a single scrollable picture and
 * shows details for the point under the mouse. Draw_Trend sizes the picture, lets TREND paint into
 * it and notes each machine's vertical band in nvtab, which later turns a mouse position into a
 * machine. Timer1 watches the client's reload flag and redraws when it changes. Mouse moves only
 * store a position, and Timer2 handles it once the mouse rests. The "grupa" command must come
 * first, since it sets the group and starts Timer1; closing stops both timers and saves the
 * switches.
 */
#include "uMES_MS_D_Trend.h"

#include "tmescanvas.h"
#include "uMES_TREND_Client.h"
#include "uMES_TabTools.h"
#include "uMPI_Factory.h"

#include "platform/inifile.h"
#include "thbx_htmlabel.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cstdlib>

namespace {

// The picture, its widget and the range bar share this width, so an x position means the same in
// all three.
constexpr int kPictureWidth = 1102;
constexpr TColor kBarBack = 0xF2F2F2;

// The switches are each user's own: the per-user settings file.
TIniFile* Settings() {
    // Null while there is no configuration or no user file; both callers then do without stored
    // values.
    return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

const QString kSection = QStringLiteral("dtrend");

// The floating label's text inside its frame: 4 px in on every side, whatever its width.
QRect LabelRect(const QSize& panel) {
    return QRect(4, 4, panel.width() - 8, panel.height() - 8);
}

// The trend picture: shows the tab's image and hands the mouse to the tab.
class TTrendPicture : public QWidget {
public:
    explicit TTrendPicture(TMES_MS_D_Trend* tab, QWidget* parent) : QWidget(parent), tab_(tab) {
        setObjectName(QStringLiteral("Image_trend"));
        // Without tracking, Qt reports moves only while a button is held, and hovering would do
        // nothing.
        setMouseTracking(true);
        // Qt no longer clears the widget before painting, so the image has to cover all of it.
        // ShowPicture keeps the two the same size.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, tab_->picture);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        tab_->Image_trendMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            tab_->Image_trendMouseDown(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            tab_->Image_trendMouseUp(e->position().toPoint().x(), e->position().toPoint().y());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { tab_->Image_trendDblClick(); }
    void enterEvent(QEnterEvent*) override {
        if (parentWidget())
            parentWidget()->setFocus();
    }

private:
    TMES_MS_D_Trend* tab_;
};

// The wheel anywhere in the scroll box scrolls it as the tab says, never as the box itself does.
class TWheelFilter : public QObject {
public:
    TWheelFilter(TMES_MS_D_Trend* tab, QObject* parent) : QObject(parent), tab_(tab) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The picture has no wheel handler, so its wheel events travel up to the viewport, where
        // this filter sits. Returning true keeps the scroll box from scrolling a second time.
        if (e->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, e);
        tab_->AdvScrollBox1MouseWheel(static_cast<QWheelEvent*>(e)->angleDelta().y());
        e->accept();
        return true;
    }

private:
    TMES_MS_D_Trend* tab_;
};

// nr is both the index into CheckBox and part of the object name. A switch without a key is not
// saved and starts from def on each FormBuild.
struct TSwitchDef {
    int nr;
    const char* caption;
    const char* key; // nullptr: not kept
    bool def;
};
// The numbers are used as fixed indices elsewhere: 1 to 5 feed the drawing settings, 6 shows the
// magnifier panel and 7 the floating label. Renumbering a line here means changing those places
// too.
const TSwitchDef kSwitches[] = {
    {1, "restarty^L655", "c1", true},  {2, "wydajnosc^L409", "c2", false},
    {3, "asystenci^L656", "c3", true}, {4, "operator^L505", "c4", true},
    {5, "zlecenie^L504", "c5", true},  {6, "Lupa^L654", nullptr, false},
    {7, "Etykieta^L665", "c7", true},
};

} // namespace

// Builds the widgets and the drawing object, but draws no trend; that waits for the "grupa"
// command.
TMES_MS_D_Trend::TMES_MS_D_Trend(QWidget* parent) : QWidget(parent), client(&TRENDClient) {
    setObjectName(QStringLiteral("TMES_MS_D_Trend"));
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    lay->addLayout(left, 1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedHeight(16);
    left->addWidget(Image1);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(141);
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(2, 2, 2, 2);
    ImageL = new QLabel(Panel1);
    ImageL->setObjectName(QStringLiteral("ImageL"));
    ImageL->setFixedSize(600, 137);
    p1->addWidget(ImageL);
    p1->addStretch(1);
    Panel1->hide();
    left->addWidget(Panel1);
    AdvScrollBox1 = new QScrollArea(this);
    AdvScrollBox1->setObjectName(QStringLiteral("AdvScrollBox1"));
    // The picture keeps the size ShowPicture gives it, and the box scrolls over it instead of
    // stretching it.
    AdvScrollBox1->setWidgetResizable(false);
    AdvScrollBox1->setStyleSheet(QStringLiteral("QScrollArea{background:#616161}"));
    Image_trend = new TTrendPicture(this, AdvScrollBox1);
    Image_trend->resize(kPictureWidth, 1);
    AdvScrollBox1->setWidget(Image_trend);
    AdvScrollBox1->viewport()->installEventFilter(new TWheelFilter(this, AdvScrollBox1));
    left->addWidget(AdvScrollBox1, 1);
    // A child of the viewport, not of the picture, so it does not move with scrolling and is
    // placed in viewport coordinates.
    Panel_lb = new QFrame(AdvScrollBox1->viewport());
    Panel_lb->setObjectName(QStringLiteral("Panel_lb"));
    Panel_lb->setFrameShape(QFrame::Box);
    Panel_lb->setStyleSheet(QStringLiteral("QFrame{background:#ffffe1}"));
    Panel_lb->resize(113, 46);
    Label1 = new QLabel(Panel_lb);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(LabelRect(Panel_lb->size()));
    Panel_lb->hide();

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(218);
    auto* p2 = new QVBoxLayout(Panel2);
    HTMLabel1 = new THBX_HTMLabel(Panel2);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    p2->addWidget(HTMLabel1, 1);
    AdvProgressBar1 = new QProgressBar(Panel2);
    AdvProgressBar1->setObjectName(QStringLiteral("AdvProgressBar1"));
    // The same limits as the clamp in Timer1Timer; the two must be changed together.
    AdvProgressBar1->setRange(0, 240);
    AdvProgressBar1->setTextVisible(false);
    AdvProgressBar1->setFixedHeight(8);
    p2->addWidget(AdvProgressBar1);
    for (const TSwitchDef& s : kSwitches) {
        auto* c = new QCheckBox(QString::fromUtf8(s.caption), Panel2);
        c->setObjectName(QStringLiteral("CheckBox%1").arg(s.nr));
        CheckBox[size_t(s.nr)] = c;
        p2->addWidget(c);
    }
    XiButton1 = new QPushButton(QStringLiteral("Kopiuj"), Panel2);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setToolTip(QStringLiteral("Kopiuj wykres do schowka"));
    p2->addWidget(XiButton1);
    lay->addWidget(Panel2);

    // TREND keeps the address of the member, so Draw_Trend can assign a new image to picture
    // without telling it. The same goes for lupaImage, which is made to ImageL's fixed size.
    TREND = std::make_unique<TMTrendDraw>(&picture);
    lupaImage = TMesCanvas::NewImage(ImageL->width(), ImageL->height());
    TREND->lupa = &lupaImage;
    TREND->cfg.multi_trend = true;
    TREND->cfg.lupaz = 4;

    // clicked comes only from the user, so setChecked in FormBuild causes no redraw before a group
    // is set.
    for (int n = 1; n <= 5; ++n)
        connect(CheckBox[size_t(n)], &QCheckBox::clicked, this, [this] { Draw_Trend(); });
    connect(CheckBox[6], &QCheckBox::clicked, this, [this] { CheckBox6Click(); });
    connect(CheckBox[7], &QCheckBox::clicked, this, [this] { ShowFloatingLabel(); });
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setInterval(50);
    // Each start begins the 50 ms anew, so a moving mouse causes one update after it stops, not
    // one per move.
    Timer2->setSingleShot(true);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    ShowRangeBar(true, 0);
}

TMES_MS_D_Trend::~TMES_MS_D_Trend() = default;

// Collects wheel movement until it makes whole notches and scrolls four single steps for each.
// Fine-grained devices thus add up: three moves of 50 make 150, which scrolls one notch and leaves
// 30.
void TMES_MS_D_Trend::AdvScrollBox1MouseWheel(int angleDelta) {
    constexpr int kWheelStep = 120; // one notch of a wheel
    constexpr int kLinesPerStep = 4;
    wheel_rest_ += angleDelta;
    // The division rounds towards zero, so the rest keeps its sign: -150 gives one step down and a
    // rest of -30.
    const int steps = wheel_rest_ / kWheelStep;
    wheel_rest_ -= steps * kWheelStep;
    QScrollBar* bar = AdvScrollBox1->verticalScrollBar();
    const auto action =
        steps < 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub;
    // With no full notch the loop does not run, so the action chosen above for 0 has no effect.
    for (int i = 0; i < std::abs(steps) * kLinesPerStep; ++i)
        bar->triggerAction(action);
}

// Translates the captions and restores the switches. Nothing is redrawn, since Draw_Trend reads
// the boxes itself when it runs.
void TMES_MS_D_Trend::FormBuild() {
    const TIniFile* ini = Settings();
    for (const TSwitchDef& s : kSwitches) {
        QCheckBox* c = CheckBox[size_t(s.nr)];
        c->setText(nlang.FrazaL(QString::fromUtf8(s.caption)));
        // Without a settings file, or for a switch that is not kept, the default from the table
        // applies.
        const bool on =
            s.key && ini ? ini->ReadBool(kSection, QString::fromLatin1(s.key), s.def) : s.def;
        c->setChecked(on);
    }
    // setChecked emits no clicked signal, so the label's visibility has to be brought in line by
    // hand.
    ShowFloatingLabel();
}

void TMES_MS_D_Trend::ShowFloatingLabel() {
    // Until the first hover it has no text, and it sits over the first machine's name.
    Panel_lb->setVisible(CheckBox[7]->isChecked() && !Label1->text().isEmpty());
}

int32_t TMES_MS_D_Trend::FormCommand(const QString& cmd, int32_t, int32_t) {
    if (!TabStateCommand(cmd, online, tabactive) && cmd == QLatin1String("grupa")) {
        Timer1->stop();
        // A value differing from the client's flag makes the next tick redraw and open the mouse
        // handling; -1 serves as "nothing seen yet".
        local_reload_flag = -1;
        // Copied, so that later redraws by the timer stay with the group this command was sent
        // for.
        grupa = SVGrupa.nr;
        Draw_Trend();
        Timer1->start();
    }
    return 0;
}

// Redraws everything from scratch. The switches are copied into the settings first, so that the
// heights are measured and the trends drawn with the same ones.
void TMES_MS_D_Trend::Draw_Trend() {
    TTrendCFG& c = TREND->cfg;
    c.use_operator = CheckBox[4]->isChecked();
    c.use_zlecenie = CheckBox[5]->isChecked();
    c.use_wydajnosc = CheckBox[2]->isChecked();
    c.errorline = CheckBox[1]->isChecked();
    c.use_asistent = CheckBox[3]->isChecked();
    // The members first, so the picture is made as high as their blocks.
    std::vector<int> members;
    // Every member, a gap in the member slots dropping none, as many as the blocks hold.
    if (grupa >= 1 && grupa <= kMaxGroupSlots) {
        members = SVGrupa.GetMembersByNr(grupa);
        // Entry 0 of nvtab stays unused, hence one less than its size. Taking the smaller number
        // means the resize only ever shortens the list.
        members.resize(std::min(members.size(), nvtab.size() - 1));
    }
    // Starts with the 2-pixel top margin and adds 10 between blocks but not after the last. Blocks
    // of 100 and 120 give 2 + 100 + 10 + 120 = 232.
    int height = 2;
    for (size_t k = 0; k < members.size(); ++k)
        height += TREND->BlockHeight(members[k]) + (k + 1 < members.size() ? 10 : 0);
    // The new image has to be in place before the first drawing call, since TREND paints through
    // its pointer to this member.
    picture = TMesCanvas::NewImage(kPictureWidth, std::max(height, 1));
    TREND->BackGround();
    // Both positions are left over from the previous drawing and must go back to the top margin
    // before the first block.
    TREND->ybase = 2;
    TREND->end_ybase = 2;
    nvcount = 0;
    for (int m : members) {
        TNvTab& e = nvtab[size_t(++nvcount)];
        e.nr = m;
        // Read before the block is drawn. The loop never moves ybase itself and relies on the
        // drawing calls for the next block's start.
        e.ystart = TREND->ybase;
        TREND->DrawOneTrend(m);
        TREND->pauza();
        // The band reaches 20 pixels past the drawn end, so the mouse still finds the machine just
        // below its trend. Bands may overlap; MachineAtY settles that.
        e.ystop = TREND->end_ybase + 20;
    }
    ShowPicture();
}

void TMES_MS_D_Trend::ShowPicture() {
    // Resizing the widget to the image also updates the range of the scroll bars.
    Image_trend->resize(kPictureWidth, picture.height());
    Image_trend->update();
}

// Paints the strip above the picture: the selected time range as a bar, or a hint text when there
// is none or hintOnly asks for it.
void TMES_MS_D_Trend::ShowRangeBar(bool hintOnly, int mouseX) {
    // The image is made once and painted over on each call.
    if (rangeBar.isNull())
        rangeBar = TMesCanvas::NewImage(kPictureWidth, 16, kBarBack);
    QPainter p(&rangeBar);
    TMesCanvas c(p);
    c.N_FillRect(0, 0, rangeBar.width(), rangeBar.height(), kBarBack, kBarBack, 1);
    const TMTrendDraw& t = *TREND;
    if (!hintOnly && (t.idx_start != t.idx_stop || t.range_begin)) {
        // Indices start 15 pixels from the left edge. A range from 100 to 160 gives lines at 115
        // and 175 with a bar 61 pixels wide.
        const int x1 = t.idx_start + 15;
        // While the range is still open its second end follows the mouse and the bar is grey; once
        // closed it is black and ends at the stored index.
        const int x2 = t.range_begin ? mouseX : t.idx_stop + 15;
        const TColor col = t.range_begin ? 0x808080 : 0x000000;
        // The smaller x and the absolute width let a range be pulled to the left as well.
        c.N_FillRect(std::min(x1, x2), 4, std::abs(x2 - x1) + 1, 8, col, col, 1);
        c.N_VLine(x1, 0, 20, 0x000000, 1);
        c.N_VLine(x2, 0, 20, 0x000000, 1);
    } else {
        c.N_TextOut(hintOnly ? 10 : 20, 1, 8, slang(653), 0x000000);
    }
    // The painter must be finished before the image is turned into a pixmap.
    p.end();
    Image1->setPixmap(QPixmap::fromImage(rangeBar));
}

void TMES_MS_D_Trend::Timer1Timer() {
    if (!online || !tabactive || !client)
        return;
    // QProgressBar ignores a value outside its range and would keep showing the old one, so the
    // value is clamped.
    AdvProgressBar1->setValue(std::clamp(client->reload_timer.load(), 0, 240));
    // Read once, so that the value compared is also the one remembered. If the client changes it
    // during the redraw, the next tick sees the difference.
    const int32_t flag = client->reload_flag.load();
    if (flag != local_reload_flag) {
        local_reload_flag = flag;
        Draw_Trend();
        // From here on MouseLive lets the mouse through, as long as the client has finished its
        // first load.
        local_reload_lock = true;
        ShowRangeBar(true, 0);
    }
}

// Guards every mouse handler: the tab must have redrawn from the timer, and the client must exist
// and have its first data.
bool TMES_MS_D_Trend::MouseLive() const {
    return local_reload_lock && client && client->first_load.load();
}

void TMES_MS_D_Trend::Image_trendMouseMove(int x, int y) {
    // The top three pixels and the edge row are ignored, which lie next to the margin above the
    // first block.
    if (!MouseLive() || y <= 3)
        return;
    xx = x;
    yy = y;
    // Restarts a running wait: moves at 0, 20 and 40 ms lead to one update at about 90 ms, with
    // the last position.
    Timer2->start();
}

int TMES_MS_D_Trend::MachineAtY(int y) const {
    int m = 0;
    // The limits themselves do not count, and the search goes on after a hit, so where two bands
    // overlap the lower machine wins. Between bands the result is 0.
    for (int k = 1; k <= nvcount; ++k)
        if (nvtab[size_t(k)].ystart < y && y < nvtab[size_t(k)].ystop)
            m = nvtab[size_t(k)].nr;
    return m;
}

void TMES_MS_D_Trend::HoverUpdate(int x, int y) {
    const int m = MachineAtY(y);
    // Has to come first: the range bar and the info text below read what TREND holds for the new
    // cursor position. The machine can be 0 here.
    TREND->SetCursor(x, y, m);
    ShowRangeBar(false, x);
    HTMLabel1->SetHTML(InfoText(m));
    // Remembered for the double click, which opens the panel of the machine last hovered.
    nnrsv = m;
    Image_trend->update();
    if (TREND->cfg.use_lupa)
        ImageL->setPixmap(QPixmap::fromImage(lupaImage));
}

void TMES_MS_D_Trend::Timer2Timer() {
    Timer2->stop();
    HoverUpdate(xx, yy);
    // A time text of up to 16 characters gets the narrow label, a longer one the wide label.
    const int w = TREND->timeAtCursorAsStr.size() <= 16 ? 110 : 160;
    Panel_lb->resize(w, 46);
    Label1->setGeometry(LabelRect(Panel_lb->size()));
    // Converts from picture to viewport coordinates by taking off the scroll position, then moves
    // 10 pixels below the mouse.
    const int vy = yy - AdvScrollBox1->verticalScrollBar()->value() + 10;
    const int hx = AdvScrollBox1->horizontalScrollBar()->value();
    // Beyond x = 600 the label changes to the left side of the mouse. Unscrolled, x = 500 puts it
    // at 510, while x = 700 with width 110 puts it at 580, ending at 690.
    const int px = xx <= 600 ? xx - hx + 10 : xx - hx - 10 - w;
    Panel_lb->move(px, vy);
    Label1->setText(TREND->timeAtCursorAsStr + QLatin1Char('\n') + TREND->timeFromAtCursorAsStr);
    // Called after the text is set, because the label stays hidden while its text is empty.
    ShowFloatingLabel();
    Panel_lb->raise();
}

void TMES_MS_D_Trend::Image_trendMouseDown(int x, int y) {
    if (!MouseLive())
        return;
    // The last argument tells press from release; the machine can be 0 when the press falls
    // between two bands.
    TREND->MouseUD(MachineAtY(y), x, false);
}

void TMES_MS_D_Trend::Image_trendMouseUp(int x, int y) {
    if (!MouseLive())
        return;
    TREND->MouseUD(MachineAtY(y), x, true);
    // Updates at once instead of waiting for Timer2, so the range bar and the info text show the
    // result of the release.
    HoverUpdate(x, y);
}

void TMES_MS_D_Trend::Image_trendDblClick() {
    if (!MouseLive() || nnrsv == 0)
        return;
    // Mouse moves arriving while the panel is opened can overwrite the position, so it is put back
    // for the next hover update.
    const int x = xx;
    const int y = yy;
    MPI_Factory.sv_panel_info(nnrsv);
    xx = x;
    yy = y;
}

// Only switches the panel and the setting; the magnified image reaches the label with the next
// HoverUpdate.
void TMES_MS_D_Trend::CheckBox6Click() {
    TREND->cfg.use_lupa = CheckBox[6]->isChecked();
    Panel1->setVisible(TREND->cfg.use_lupa);
}

QImage TMES_MS_D_Trend::XiButton1Click() {
    // Copies down to the end of the last drawn block, but at least one row, so an empty drawing
    // still gives an image.
    const QImage shot = picture.copy(0, 0, picture.width(), std::max(1, TREND->end_ybase));
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setImage(shot);
    // The image is returned even when there is no clipboard to put it on.
    return shot;
}

// Builds the HTML for the side panel in one of two forms: labels above their values for a narrow
// panel, side by side for a wide one. Data texts are escaped, the phrases are used as they are.
QString TMES_MS_D_Trend::InfoText(int m) const {
    const TMTrendDraw& t = *TREND;
    auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
    // Outside the valid numbers, such as 0 between two bands, the name stays empty and the
    // configuration is not read.
    const QString machine = m >= 1 && m <= kMaxSlots ? esc(cfg_sv[size_t(m)].nazwa) : QString();
    const QString values[] = {
        esc(t.timeAtCursorAsStr), esc(t.timeFromAtCursorAsStr), machine,
        esc(t.statusAtCursor),    esc(t.operatorAtCursor),      esc(t.taskAtCursor)};
    // Runs parallel to values: the entries at the same index belong together, so both lists must
    // be changed in step.
    const int labels[] = {311, 312, 310, 200, 505, 504};
    QString s = QStringLiteral("<u>") + slang(652) + QStringLiteral("</u><br>");
    // Equal start and stop mean that no range is selected, and its lines are left out.
    const bool range = t.t_start != t.t_stop;
    // The constructor fixes the panel at 218 pixels, so the side-by-side form is used unless that
    // width is changed.
    if (Panel2->width() <= 200) {
        for (int i = 0; i < 6; ++i)
            s += slang(labels[i]) + QStringLiteral("<br>&nbsp;&nbsp;") + values[i] +
                 QStringLiteral("<br>");
        s += QStringLiteral("<u>") + slang(313) + QStringLiteral("</u><br>");
        if (range)
            s += QStringLiteral("start<br>&nbsp;&nbsp;") + esc(t.rangeStartAsStr) +
                 QStringLiteral("<br>stop<br>&nbsp;&nbsp;") + esc(t.rangeStopAsStr) +
                 QStringLiteral("<br>") + slang(311) + QStringLiteral("<br>&nbsp;&nbsp;") +
                 esc(t.rangeTimeAsStr) + QStringLiteral("<br>");
        return s;
    }
    const QString I = QStringLiteral("<ind x=\"60\">");
    s += slang(311) + QLatin1Char(':') + I + values[0] + QStringLiteral("<br>") + slang(312) +
         QLatin1Char(':') + I + values[1] + QStringLiteral("<br><br>");
    // Starts at 2 because the two times were written above, with a colon and a blank line after
    // them.
    for (int i = 2; i < 6; ++i)
        s += slang(labels[i]) + I + values[i] + QStringLiteral("<br>");
    s += QStringLiteral("<br><u>") + slang(313) + QStringLiteral("</u><br>");
    if (range)
        s += QStringLiteral("start") + I + esc(t.rangeStartAsStr) + QStringLiteral("<br>stop") + I +
             esc(t.rangeStopAsStr) + QStringLiteral("<br>") + slang(313) + I +
             esc(t.rangeTimeAsStr) + QStringLiteral("<br>");
    return s;
}

// The timers stop first, so no redraw or hover update follows. Then the switches that have a key
// are saved, if there is a settings file. A second call just writes the same values again.
void TMES_MS_D_Trend::FormClose() {
    Timer1->stop();
    Timer2->stop();
    if (TIniFile* ini = Settings())
        for (const TSwitchDef& s : kSwitches)
            if (s.key)
                ini->WriteBool(kSection, QString::fromLatin1(s.key),
                               CheckBox[size_t(s.nr)]->isChecked());
}

void TMES_MS_D_Trend::closeEvent(QCloseEvent* e) {
    FormClose();
    QWidget::closeEvent(e);
}
