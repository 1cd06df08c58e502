#include "uMPO_Host_Andon.h"

#include "tmescanvas.h"
#include "uMES_G.h"
#include "uMES_SAL.h"
#include "uMPO_Factory.h"
#include "uMPO_Rules.h"
#include "uMPO_Ui.h"

#include "uHBX_CORE.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
constexpr int kImageW = 400;
constexpr int kImageH = 210;
} // namespace

TMPO_Host_Andon::TMPO_Host_Andon(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TMPO_Host_Andon"));
    auto* lay = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    left->addWidget(Label1);
    const int captions[6] = {391, 392, 393, 0, 0, 399};
    for (int k = 0; k < 6; ++k) {
        const int tag = k < 5 ? k + 1 : 0;
        const QByteArray name = "XiButton" + QByteArray::number(k + 1);
        XiButton[size_t(k)] = MPO_Button(this, name.constData(),
                                         captions[k] ? slang(captions[k]) : QString(), tag, 64);
        left->addWidget(XiButton[size_t(k)]);
        connect(XiButton[size_t(k)], &QPushButton::clicked, this, [this, tag] {
            MPO_Factory.ActionPanelWithComments(nrsv, mpo_mode::Andon, tag, QString());
        });
    }
    left->addStretch(1);
    lay->addLayout(left, 1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kImageW, kImageH);
    lay->addWidget(Image1, 0, Qt::AlignTop);
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TMPO_Host_Andon::~TMPO_Host_Andon() = default;

void TMPO_Host_Andon::FormBuild() {
    blink = TBlinkFlag{};
}

int32_t TMPO_Host_Andon::FormCommand(const QString& cmd, int32_t n1, int32_t) {
    if (cmd != QLatin1String("svn"))
        return 0;
    nrsv = n1;
    const TMPO_AndonState s = MPO_AndonState(nrsv, TMPO_Perms::Current());
    only_inputs = s.only_inputs;
    if (!s.u1_name.isEmpty())
        XiButton[3]->setText(s.u1_name);
    if (!s.u2_name.isEmpty())
        XiButton[4]->setText(s.u2_name);
    Label1->setText(only_inputs ? QStringLiteral("Sterowanie wejściami") : QString());
    Timer1->start();
    Timer1Timer();
    return 0;
}

void TMPO_Host_Andon::Timer1Timer() {
    blink.Test();
    const TMPO_AndonState s = MPO_AndonState(nrsv, TMPO_Perms::Current());
    picture = QImage(kImageW, kImageH, QImage::Format_RGB32);
    frame_drawn = false;
    {
        QPainter p(&picture);
        TMesCanvas c(p);
        c.N_Clear(clWhite);
        if (s.call) {
            // Only calls of the five known kinds have a picture.
            if (s.kind > 0 && !blink.slow)
                MesSAL.DrawAndonIco(c, nrsv, 1, 1, TMesGraph::kBig, blink);
            c.N_Transparent(true);
            const int ys[4] = {120, 140, 160, 180};
            for (size_t k = 0; k < 4; ++k)
                c.N_TextOut(1, ys[k], 10, s.lines[k], clBlack);
            if (s.long_call && blink.slow) {
                c.N_FramePen(1, 158, 180, 19, clRed, 2);
                frame_drawn = true;
            }
        }
    }
    Image1->setPixmap(QPixmap::fromImage(picture));
    if (!only_inputs)
        for (size_t k = 0; k < 6; ++k)
            MPO_Apply(XiButton[k], s.btn[k]);
    else
        for (QPushButton* b : XiButton)
            b->hide();
}

void TMPO_Host_Andon::closeEvent(QCloseEvent* e) {
    Timer1Timer();
    Timer1->stop();
    QWidget::closeEvent(e);
}
