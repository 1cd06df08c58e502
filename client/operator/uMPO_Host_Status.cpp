/*
 * Draws the two status tabs and turns status clicks into calls of the action dialog. Both tabs
 * learn their machine from the "svn" command and compare their buttons with the live values in
 * SVData on a 200 ms timer, disabling the one already in force. The extended tab keeps two things
 * apart: the base picked by the user, painted by ShowReasons, and the base of the live reason,
 * painted by Timer1Timer. Its reason buttons are a fixed pool whose Tag is reassigned whenever a
 * base is shown.
 */
#include "uMPO_Host_Status.h"

#include "uMES_G.h"
#include "uMPO_Factory.h"
#include "uMPO_Rules.h"

#include "tmestool.h"
#include "uHBXG.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

// Red sits in the lowest byte of a TColor, the reverse of the CSS order, so the bytes are taken
// apart singly: 0xA08229 gives red 0x29, green 0x82, blue 0xA0 and the name "#2982a0".
QString Css(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)).name();
}

// Valid machine numbers run from 1 to kMaxSlots. Outside that range, as with nrsv 0 before the
// first "svn", the answer is 0, which a caller cannot tell from a real status 0.
uint8_t LiveStatus(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots ? SVData[size_t(nrsv)].NrStatus : 0;
}

uint8_t LiveReason(int nrsv) {
    return nrsv >= 1 && nrsv <= kMaxSlots ? SVData[size_t(nrsv)].NrStatusR : 0;
}

void Fill(QFrame* f, TColor c) {
    f->setStyleSheet(QStringLiteral("background:%1;border:1px solid %1;").arg(Css(c)));
}

QPushButton* NewButton(QWidget* parent, int tag) {
    auto* b = new QPushButton(parent);
    b->setProperty("Tag", tag);
    b->setMinimumHeight(64);
    b->setIconSize(QSize(48, 48));
    return b;
}

} // namespace

void MPO_StyleStatusButton(QPushButton* b, int statusClass, const QString& caption) {
    b->setText(caption);
    const TColor bg = MesToolRef().Status.getBGColor(statusClass);
    // The disabled rule is what turns the current status black: the tabs just call
    // setEnabled(false) and the style does the rest.
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:1px solid black;"
                                    "text-align:left;padding-left:8px;font-size:14pt;color:black}"
                                    "QPushButton:disabled{background:black;color:white}")
                         .arg(Css(bg)));
    const QImage ico = MesGraph.GetStatusIconBitmap(statusClass, TMesGraph::kBig);
    // Reason buttons are restyled for one class after another, so a missing icon has to clear the
    // previous one.
    b->setIcon(ico.isNull() ? QIcon() : QIcon(QPixmap::fromImage(ico)));
}

// ---- status tab

TMPO_Host_Status::TMPO_Host_Status(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TMPO_Host_Status"));
    auto* lay = new QVBoxLayout(this);
    for (int i = 0; i < 7; ++i) {
        btns[size_t(i)] = NewButton(this, i);
        // Names run from XiButton25 for class 0 to XiButton31 for class 6; the same i goes to the
        // dialog as the chosen status.
        btns[size_t(i)]->setObjectName(QStringLiteral("XiButton%1").arg(25 + i));
        lay->addWidget(btns[size_t(i)]);
        connect(btns[size_t(i)], &QPushButton::clicked, this, [this, i] {
            MPO_Factory.ActionPanelWithComments(nrsv, mpo_mode::Status, i, QString());
        });
    }
    lay->addStretch(1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

TMPO_Host_Status::~TMPO_Host_Status() = default;

int32_t TMPO_Host_Status::FormCommand(const QString& cmd, int32_t n1, int32_t) {
    if (cmd != QLatin1String("svn"))
        return 0;
    nrsv = n1;
    // Captions, colours and icons are renewed on each "svn"; the ticks change just the enabled
    // state.
    for (int i = 0; i < 7; ++i)
        MPO_StyleStatusButton(btns[size_t(i)], i, MesToolRef().Status.GetName(i, true));
    Timer1Timer();
    return 0;
}

void TMPO_Host_Status::Timer1Timer() {
    // A status above 6 matches no button and leaves all seven enabled.
    const int s = LiveStatus(nrsv);
    for (int i = 0; i < 7; ++i)
        btns[size_t(i)]->setEnabled(i != s);
}

void TMPO_Host_Status::closeEvent(QCloseEvent* e) {
    Timer1Timer();
    Timer1->stop();
    QWidget::closeEvent(e);
}

// ---- extended-reason tab

TMPO_Host_StatusR::TMPO_Host_StatusR(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TMPO_Host_StatusR"));
    auto* lay = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    Label1 = new QLabel(slang(203), this);
    left->addWidget(Label1);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        eshape[size_t(i)] = new QFrame(this);
        eshape[size_t(i)]->setFixedWidth(10);
        // The surround of a base button: the 4-pixel margin lets its fill show round the button as
        // the mark of selection. The 10-pixel strip in eshape stands beside it for the live state.
        mshape[size_t(i)] = new QFrame(this);
        auto* inner = new QVBoxLayout(mshape[size_t(i)]);
        inner->setContentsMargins(4, 4, 4, 4);
        btns[size_t(i)] = NewButton(mshape[size_t(i)], i);
        btns[size_t(i)]->setObjectName(QStringLiteral("XiButton%1").arg(1 + i));
        inner->addWidget(btns[size_t(i)]);
        grid->addWidget(eshape[size_t(i)], i, 0);
        grid->addWidget(mshape[size_t(i)], i, 1);
        connect(btns[size_t(i)], &QPushButton::clicked, this, [this, i] { ShowReasons(i); });
    }
    left->addLayout(grid);
    left->addStretch(1);
    lay->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    Label2 = new QLabel(slang(201), this);
    right->addWidget(Label2);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setWidgetResizable(true);
    auto* box = new QWidget(ScrollBox1);
    auto* boxLay = new QVBoxLayout(box);
    for (int j = 0; j < 10; ++j) {
        btnsr[size_t(j)] = NewButton(box, -1);
        btnsr[size_t(j)]->setObjectName(QStringLiteral("XiButton%1").arg(8 + j));
        btnsr[size_t(j)]->hide();
        boxLay->addWidget(btnsr[size_t(j)]);
        // Tag is looked up at click time because the same button stands for different reasons as
        // the base changes; read here, it would stay at -1.
        connect(btnsr[size_t(j)], &QPushButton::clicked, this, [this, j] {
            MPO_Factory.ActionPanelWithComments(
                nrsv, mpo_mode::StatusR, btnsr[size_t(j)]->property("Tag").toInt(), QString());
        });
    }
    boxLay->addStretch(1);
    ScrollBox1->setWidget(box);
    right->addWidget(ScrollBox1, 1);
    lay->addLayout(right, 1);
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TMPO_Host_StatusR::~TMPO_Host_StatusR() = default;

int32_t TMPO_Host_StatusR::FormCommand(const QString& cmd, int32_t n1, int32_t) {
    if (cmd != QLatin1String("svn"))
        return 0;
    nrsv = n1;
    for (int i = 0; i < 7; ++i)
        MPO_StyleStatusButton(btns[size_t(i)], i, MesToolRef().Status.GetName(i, true));
    // Starts from the base of the machine's live reason, replacing whatever base was picked
    // before.
    ShowReasons(MesToolRef().Status.GetSVBaseNr(nrsv, LiveReason(nrsv)));
    Timer1->start();
    Timer1Timer();
    return 0;
}

// Repaints the selection, hides the whole pool, then shows one button per reason. Hiding comes
// before the early return, so a b without a base status leaves an empty list, not the previous
// one.
void TMPO_Host_StatusR::ShowReasons(int b) {
    shown_base = b;
    for (int i = 0; i < 7; ++i)
        Fill(mshape[size_t(i)], i == b ? TColor(0xA08229) : TColor(0xE6E6E6));
    for (QPushButton* r : btnsr)
        r->hide();
    const int base = MPO_BaseStatus(b);
    if (base < 0)
        return;
    const std::vector<int> reasons = MPO_ReasonSlots(nrsv, base);
    const int crr = LiveReason(nrsv);
    const TCFGModelStatus& st = cfg_model[size_t(MPO_ModelOf(nrsv))].status;
    // Here k is the place in the pool and j the reason number: with reasons 3 and 7, btnsr[0] gets
    // Tag 3 and sr_name[3], btnsr[1] gets Tag 7. The list has to fit the ten buttons of btnsr.
    for (size_t k = 0; k < reasons.size(); ++k) {
        QPushButton* r = btnsr[k];
        const int j = reasons[k];
        r->setProperty("Tag", j);
        MPO_StyleStatusButton(r, base, st.sr_name[size_t(j)]);
        r->setEnabled(j != crr);
        r->show();
    }
}

void TMPO_Host_StatusR::Timer1Timer() {
    const int crr = LiveReason(nrsv);
    // isVisibleTo(this) holds for buttons shown by ShowReasons even while the tab itself is off
    // screen, where isVisible() would be false. Hidden ones are skipped, as their Tag is left over
    // from an earlier base.
    for (QPushButton* r : btnsr)
        if (r->isVisibleTo(this))
            r->setEnabled(r->property("Tag").toInt() != crr);
    // Blackens the strip of the live base and leaves the user's selection alone; calling
    // ShowReasons here would undo that choice on the next tick.
    const int base = MesToolRef().Status.GetSVBaseNr(nrsv, crr);
    for (int i = 0; i < 7; ++i)
        Fill(eshape[size_t(i)], i == base ? TColor(0) : MesToolRef().Status.getBGColor(i));
}

void TMPO_Host_StatusR::closeEvent(QCloseEvent* e) {
    Timer1Timer();
    Timer1->stop();
    QWidget::closeEvent(e);
}
