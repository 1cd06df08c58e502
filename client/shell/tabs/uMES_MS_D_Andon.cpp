/*
 * Shows the active andon calls as a painted list, with their history on a second page. Timer1
 * drives it once the "grupa" command has started it: while the tab is online and active, a tick
 * advances the blink phase, repaints the list and compares the station's andon change flag with
 * rflag, calling Reload when they differ. Reload fills map and gives sg1 one row per call; the
 * delegate then has DrawCell paint column 1, which finds its call through the number in column 0.
 * FormBuild has to run first, as it creates EV and resets this state.
 */
#include "uMES_MS_D_Andon.h"

#include "tmescanvas.h"
#include "tmescelldelegate.h"
#include "uMES_EV.h"
#include "uMES_G.h"
#include "uMES_TabTools.h"

#include "platform/clock.h"
#include "thbx_vcl_ui.h"
#include "tmessatacjainfo.h"
#include "tmestool.h"
#include "tsvgrupa.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_info.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

TMES_MS_D_Andon::TMES_MS_D_Andon(QWidget* parent, TpFIBDatabase* db) : QWidget(parent), DB(db) {
    setObjectName(QStringLiteral("TMES_MS_D_Andon"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    lay->addWidget(AdvPageControl1);
    auto* page1 = new QWidget;
    auto* l1 = new QVBoxLayout(page1);
    CheckBox1 = new QCheckBox(page1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    l1->addWidget(CheckBox1);
    sg1 = new QTableWidget(page1);
    sg1->setObjectName(QStringLiteral("sg1"));
    sg1->setColumnCount(2);
    sg1->setRowCount(1);
    sg1->setColumnWidth(0, 40);
    sg1->setColumnWidth(1, 730);
    sg1->verticalHeader()->setDefaultSectionSize(50);
    sg1->horizontalHeader()->hide();
    sg1->verticalHeader()->hide();
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->setSelectionMode(QAbstractItemView::SingleSelection);
    sg1->setAutoScroll(false);
    sg1->setStyleSheet(
        QStringLiteral("QTableWidget{selection-background-color:white;selection-color:black}"
                       "QTableWidget::item:selected{border:1px solid red}"));
    // The delegate paints column 1 through DrawCell, so the text of those items, a bare machine
    // number, is not what a drawn row shows.
    delegate = new TMesCellDelegate(
        this, [this](QImage& img, int row, int col) { return DrawCell(img, row, col); });
    sg1->setItemDelegateForColumn(1, delegate);
    l1->addWidget(sg1, 1);
    auto* page2 = new QWidget;
    auto* l2 = new QVBoxLayout(page2);
    Panel1 = new QWidget(page2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    p1->addWidget(Label1);
    l2->addWidget(Panel1);
    Panel_ev = new QWidget(page2);
    Panel_ev->setObjectName(QStringLiteral("Panel_ev"));
    l2->addWidget(Panel_ev, 1);
    AdvPageControl1->addTab(page1, slang(560));
    AdvPageControl1->addTab(page2, slang(561));
    AdvPageControl1->setCurrentIndex(0);
    Timer1 = new QTimer(this);
    Timer1->setInterval(400);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Connected to clicked, which a setChecked from code does not raise, so only the user's click
    // reads the calls again.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Reload(); });
    zoom = 0;
}

TMES_MS_D_Andon::~TMES_MS_D_Andon() = default;

// Takes the program's database only if the constructor got none, and creates EV once, so a second
// call keeps the history view. rflag goes back to -1 so that the first active tick sees a
// difference and reads the calls.
void TMES_MS_D_Andon::FormBuild() {
    if (!DB && HBX.DB)
        DB = HBX.DB->BaseDataBase;
    if (!EV)
        EV = std::make_unique<TMES_EV>(TMES_EV::kMachines, Panel_ev, DB);
    dtok = false;
    rflag = -1;
    Label1->setText(slang(500));
    CheckBox1->setText(slang(501));
}

int32_t TMES_MS_D_Andon::FormCommand(const QString& cmd, int32_t, int32_t) {
    if (!TabStateCommand(cmd, online, tabactive) && cmd == QLatin1String("grupa"))
        Timer1->start();
    return 0;
}

void TMES_MS_D_Andon::closeEvent(QCloseEvent* e) {
    Timer1->stop();
    QWidget::closeEvent(e);
}

void TMES_MS_D_Andon::Timer1Timer() {
    if (!online || !tabactive)
        return;
    blink.nrc = 1;
    blink.zoom = zoom;
    blink.Test();
    sg1->viewport()->update();
    const int flag = SvLoad(MesStacjaInfo.andon_change_flag);
    // The database is read only when the flag has moved; the repaint above is needed on each tick
    // for the blinking and the running seconds.
    if (flag != rflag) {
        rflag = flag;
        Reload();
    }
}

// With onlyGroup set and memberKey "3,7" the condition becomes "state<>0 and id in (3,7)". An
// empty key returns an empty string, because "in ()" is not valid SQL, and Reload takes that as no
// calls. Sorting by ctime puts the longest waiting call in the first row.
QString TMES_MS_D_Andon::CallsQuery(bool onlyGroup, const QString& memberKey) {
    QString sql = QStringLiteral("select * from andon_s where state<>0");
    if (onlyGroup) {
        if (memberKey.isEmpty())
            return QString();
        sql += QStringLiteral(" and id in (") + memberKey + QLatin1Char(')');
    }
    return sql + QStringLiteral(" order by ctime asc");
}

// Reads into a local vector and replaces map only after the read succeeded, so a failure leaves
// the rows and map matching each other. An empty query skips the database and ends in an empty
// list, which still counts as success. After a failure dtok is true again only if an older list is
// there to show.
bool TMES_MS_D_Andon::Reload() {
    ++reloads;
    dtok = false;
    const QString sql = CallsQuery(CheckBox1->isChecked(), TMES_EV::MemberKey(SVGrupa.nr));
    std::vector<TAndonCall> calls;
    if (!sql.isEmpty()) {
        if (!DB) {
            if (read_errors++ == 0)
                qWarning("andon tab: no database for the active calls");
            dtok = idx >= 0;
            return false;
        }
        TpFIBTransaction tr(DB);
        TpFIBQuery q;
        q.Database = DB;
        q.SetTransaction(&tr);
        const TFIBError e = FIB_Execute(&q, {sql});
        if (!e.IsEmpty()) {
            if (read_errors++ == 0)
                qWarning("andon tab: the active calls were not read: %s", qPrintable(e.text));
            dtok = idx >= 0;
            return false;
        }
        for (q.First(); !q.Eof(); q.Next()) {
            TAndonCall c;
            c.id = q.FieldByName(QStringLiteral("ID")).AsInteger();
            // Clamped before the cast so that a large value cannot wrap: 257 becomes 255 and not
            // 1, which DrawCell would draw as a real state.
            c.state =
                uint8_t(std::clamp(q.FieldByName(QStringLiteral("STATE")).AsInteger(), 0, 255));
            c.ctime = q.FieldByName(QStringLiteral("CTIME")).AsDateTime();
            c.name = c.id >= 1 && c.id <= kMaxSlots ? cfg_sv[size_t(c.id)].nazwa : QString();
            calls.push_back(std::move(c));
        }
    }
    map = std::move(calls);
    idx = int32_t(map.size()) - 1;
    sg1->clearContents();
    // With no calls one blank row stays; it has no items, so DrawCell refuses it.
    sg1->setRowCount(idx < 0 ? 1 : idx + 1);
    for (int r = 0; r <= idx; ++r) {
        // Column 0 carries the 1-based position in map: "1" stands for map[0]. DrawCell depends on
        // this number.
        sg1->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
        sg1->setItem(r, 1, new QTableWidgetItem(QString::number(map[size_t(r)].id)));
    }
    dtok = true;
    if (EV)
        EV->Get_Mode_andon();
    return true;
}

// A limit belongs to the lower step: 900 s gives 1, 901 s gives 2, 2700 s gives 3 and 2701 s gives
// 4.
int TMES_MS_D_Andon::TimeBarStep(int64_t d) {
    if (d <= 900)
        return 1;
    if (d <= 1800)
        return 2;
    if (d <= 2700)
        return 3;
    return 4;
}

// No frame below 900 s, the slow phase from 900 to 1800 s, the fast one from 1801 s. At exactly
// 900 s the frame already blinks while TimeBarStep still returns 1.
bool TMES_MS_D_Andon::FrameOn(int64_t d, const TBlinkFlag& b) {
    if (d >= 900 && d <= 1800)
        return b.slow;
    if (d > 1800)
        return b.fast;
    return false;
}

// Returns false before touching img when the timer is stopped, no list is valid or the row has no
// usable number. A missing item gives n = 0, which the range check refuses, so map is indexed only
// within its bounds.
bool TMES_MS_D_Andon::DrawCell(QImage& img, int row, int column) const {
    if (column != 1 || !Timer1->isActive() || !dtok || idx < 0)
        return false;
    const QTableWidgetItem* num = sg1->item(row, 0);
    const int n = num ? num->text().toInt() : 0;
    if (n < 1 || n > int(map.size()))
        return false;
    const TAndonCall& c = map[size_t(n - 1)];
    // A call time ahead of the local clock would give a negative age, so it is held at 0.
    const int64_t d = std::max<int64_t>(0, plat::SecondsBetween(c.ctime, plat::Clock().Now()));
    QPainter p(&img);
    TMesCanvas cv(p);
    cv.N_Transparent(true);
    // Icons count from 0 and states from 1: state 3 draws icon 2. Another state leaves the icon's
    // place empty and the rest of the row is still drawn.
    if (c.state >= 1 && c.state <= 5)
        MesGraph.DrawAndonIco(cv, 5, 1, c.state - 1, TMesGraph::kBig);
    cv.N_TextOut(70, 2, 12, c.name, clBlack);
    cv.N_TextOut(70, 23, 10, MES_info.Andon_name_state(c.id, c.state, 0), clBlack);
    MesGraph.TimeBar(cv, 400, 1, 8, TimeBarStep(d), clBlack, clRed, clWhite);
    cv.N_TextOut(430, 2, 9, MesToolRef().AnyTool.DT(false, c.ctime), clBlack);
    cv.N_TextOut(400, 18, 14, myTime.SecTcDGM(d), clBlack);
    if (FrameOn(d, blink)) {
        cv.SetNoBrush();
        cv.SetPen(clRed, 1);
        cv.N_rectangle(395, 19, 160, 23);
    }
    return true;
}
