#include "uMPO_Host.h"

#include "uMES_G.h"
#include "uMES_G_Res.h"
#include "uMES_SAL.h"
#include "uMGUI.h"
#include "uMPO_Art.h"
#include "uMPO_Factory.h"
#include "uMPO_Host_Andon.h"
#include "uMPO_Host_Market.h"
#include "uMPO_Host_Maszyna.h"
#include "uMPO_Host_Status.h"
#include "uMPO_Host_Zlecenie.h"
#include "uMPO_Rules.h"

#include "thbx_usr.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

TMPO_Host::TMPO_Host(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_Host"));
    setWindowTitle(QStringLiteral("Panel operatora"));
    resize(1280, 900);
    MpoInstallArt(MES_G_Res);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* mid = new QHBoxLayout;
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(200);
    Panel2->setStyleSheet(QStringLiteral("background:#2b2b2b"));
    auto* strip = new QVBoxLayout(Panel2);
    strip->setContentsMargins(5, 5, 5, 5);
    for (int k = 0; k < 6; ++k) {
        auto* img = new QLabel(Panel2);
        img->setObjectName(QStringLiteral("Image_%1").arg(k));
        img->setProperty("Tag", k);
        img->setFixedSize(190, 80);
        img->installEventFilter(this);
        strip->addWidget(img);
        mimg[size_t(k)] = img;
    }
    strip->addStretch(1);
    mid->addWidget(Panel2);
    auto* right = new QVBoxLayout;
    Panel_opinfo = new QWidget(this);
    Panel_opinfo->setObjectName(QStringLiteral("Panel_opinfo"));
    Panel_opinfo->setStyleSheet(QStringLiteral("background:#ffcaca"));
    auto* opl = new QHBoxLayout(Panel_opinfo);
    Label3 = new QLabel(slang(345), Panel_opinfo);
    opl->addWidget(Label3);
    Panel_opinfo->hide();
    right->addWidget(Panel_opinfo);
    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    right->addWidget(AdvPageControl1, 1);
    mid->addLayout(right, 1);
    outer->addLayout(mid, 1);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setStyleSheet(QStringLiteral("background:#5d5d5d;color:white"));
    auto* bottom = new QHBoxLayout(Panel1);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText); // names from data are never markup
    QFont f = Label1->font();
    f.setPointSize(16);
    f.setBold(true);
    Label1->setFont(f);
    Label2 = new QLabel(Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    XiButton1 = new QPushButton(QStringLiteral("OK"), Panel1);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    XiButton1->setMinimumSize(120, 44);
    XiButton1->setAutoDefault(false);
    bottom->addWidget(Label1);
    bottom->addSpacing(30);
    bottom->addWidget(Label2, 1);
    bottom->addWidget(XiButton1);
    outer->addWidget(Panel1);
    Panel1->raise();
    WF = std::make_unique<THBX_WF>(AdvPageControl1);
    connect(XiButton1, &QPushButton::clicked, this, &QDialog::accept);
    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(this, &QDialog::finished, this, [this] {
        if (!closed_) {
            closed_ = true;
            Timer1->stop();
            WF->closeAll();
        }
    });
}

TMPO_Host::~TMPO_Host() {
    if (!closed_) {
        closed_ = true;
        WF->closeAll();
    }
}

void TMPO_Host::BuildForm() {
    const bool sv = nrsv >= 1 && nrsv <= kMaxSlots;
    Label1->setText(sv ? cfg_sv[size_t(nrsv)].nazwa : QString());
    Label2->setText(slang(97) + ": " + (HBX.USR ? HBX.USR->CU.user2 : QString()));
    const bool statusPerm = HBX.USR && HBX.USR->PTU(QStringLiteral("status"), false);
    tabs = MPO_HostTabs(nrsv, statusPerm);
    if (tabs.status) {
        if (tabs.statusR)
            WF->RegisterW(1, THBX_FormClass::Of<TMPO_Host_StatusR>("TMPO_Host_StatusR"),
                          slang(200));
        else
            WF->RegisterW(1, THBX_FormClass::Of<TMPO_Host_Status>("TMPO_Host_Status"), slang(200));
    }
    WF->RegisterW(2, THBX_FormClass::Of<TMPO_HOST_Maszyna>("TMPO_HOST_Maszyna"),
                  QStringLiteral("Maszyna"));
    if (tabs.order)
        WF->RegisterW(3, THBX_FormClass::Of<TMPO_Host_Zlecenie>("TMPO_Host_Zlecenie"), slang(504));
    if (tabs.andon)
        WF->RegisterW(4, THBX_FormClass::Of<TMPO_Host_Andon>("TMPO_Host_Andon"), slang(333));
    if (tabs.market)
        WF->RegisterW(5, THBX_FormClass::Of<TMPO_Host_Market>("TMPO_Host_Market"),
                      QStringLiteral("Market"));
    for (int s = 1; s <= 5; ++s)
        WF->DockW(s, s <= 2 ? 30 : 35);
    AdvPageControl1->tabBar()->hide();
    AdvPageControl1->setCurrentIndex(0);
    for (int s = 1; s <= THBX_WF::kSlots; ++s)
        WF->CommandNr(s, QStringLiteral("svn"), nrsv, 0);
    const std::vector<QString> codes = tabs.ButtonCodes();
    for (size_t k = 0; k < codes.size() && k < mbtn.size(); ++k) {
        auto* b = new TPMetroButton(mimg[k]);
        b->bName.clear();
        b->bName2.clear();
        b->code = codes[k];
        b->bColor = 0x5D5D5D;
        BindPaint(b);
        mbtn[k] = b;
    }
    if (mbtn[0])
        mbtn[0]->bState = true;
    RedrawAll();
    Timer1->start();
    MPO_Factory.Send(TMPO_Command{nrsv, mpo_cmd::Hello, 0, QString(), 0, 0, 0, false});
    MPO_Factory.Send(TMPO_Command{nrsv, mpo_cmd::Hello, 0, QString(), 0, 0, 0, false});
}

void TMPO_Host::BindPaint(TPMetroButton* b) {
    b->goDraw = [this, b](QLabel* img) {
        {
            QPainter p(&b->cv);
            TMesCanvas c(p);
            const bool sv = nrsv >= 1 && nrsv <= kMaxSlots;
            auto pic = [&](const char* name, int x, int y) {
                c.N_Draw(x, y, MES_G_Res.Picture(QString::fromLatin1(name)));
            };
            if (b->code == QLatin1String("ST")) {
                pic("Image_po_status", 5, 3);
                const TSVStateStatus& st = SVA[nrsv].State.Status;
                c.N_FillRect(0, 50, 190, 28, st.bgColor, st.bgColor, 1);
                c.N_Transparent(true);
                c.N_TextOut(30, 50, 9, st.nazwa, clBlack);
                c.N_TextOut(30, 63, 8, st.nazwaR, clBlack);
                if (sv)
                    MesSAL.DrawCrrStatusIcon(c, nrsv, 2, 50, TMesGraph::kMedium);
            } else if (b->code == QLatin1String("OP")) {
                pic("Image_po_op", 5, 3);
                pic("Image_po_info", 53, 3);
            } else if (b->code == QLatin1String("TSK")) {
                pic("Image_po_task", 5, 3);
            } else if (b->code == QLatin1String("AN")) {
                pic("Image_po_andon", 5, 3);
                const int kind = MPO_AndonKind(nrsv);
                if (kind > 0 && blink.slow)
                    MesGraph.DrawAndonIco(c, 40, 31, kind - 1, TMesGraph::kMedium);
            } else if (b->code == QLatin1String("MT")) {
                pic("Image_po_market", 5, 3);
            }
            // The button's own captions in white over the pictures.
            c.N_Transparent(true);
            // Beside the machine picture stands the information mark.
            const int tx = b->code == QLatin1String("OP") ? 53 + kMpoInfoSize + 6 : 60;
            c.N_TextOut(tx, 8, 11,
                        b->code == QLatin1String("ST")    ? slang(200)
                        : b->code == QLatin1String("OP")  ? QStringLiteral("Maszyna")
                        : b->code == QLatin1String("TSK") ? slang(504)
                        : b->code == QLatin1String("AN")  ? slang(333)
                                                          : QStringLiteral("Market"),
                        clWhite);
            if (!b->bName3.isEmpty())
                c.N_TextOut(8, 60, 8, b->bName3, clWhite);
        }
        img->setPixmap(QPixmap::fromImage(b->cv));
    };
}

void TMPO_Host::RedrawAll() {
    for (TPMetroButton* b : mbtn)
        if (b)
            b->RD();
}

bool TMPO_Host::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        if (auto* l = qobject_cast<QLabel*>(o); l && l->parent() == Panel2) {
            Image_0Click(l->property("Tag").toInt());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TMPO_Host::Image_0Click(int tag) {
    for (TPMetroButton* b : mbtn)
        if (b)
            b->bState = false;
    if (tag >= 0 && tag < int(mbtn.size()) && mbtn[size_t(tag)]) {
        AdvPageControl1->setCurrentIndex(tag);
        mbtn[size_t(tag)]->bState = true;
    }
    RedrawAll();
}

void TMPO_Host::Timer1Timer() {
    blink.Test();
    RedrawAll();
    for (TPMetroButton* b : mbtn)
        if (b && b->code == QLatin1String("TSK"))
            b->bName3 = SVA[nrsv].Task.p.nazwa;
    const int32_t user = HBX.USR ? HBX.USR->CU.id : 0;
    Panel_opinfo->setVisible(MPO_NotOperatorStrip(nrsv, user));
}
