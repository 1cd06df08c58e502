/*
 * Extends the monthly trend window with a time range that the user marks by two double clicks, and
 * with an hour table. ShowCursor remembers the last valid slot and x position under the pointer,
 * RangeStep copies them into one end of the range, and DrawAfterDays and ShowRange show the result
 * on the chart and in the lower panel. The flag cr_f ties these together: while it is set the
 * range is open and no summary is given. The sums come from data set 0 of the shared MPI_Trend_pp,
 * which the table reads as well.
 */
#include "uMPI_TrendHD_MC.h"

#include "thbx_htmlabel.h"
#include "thbx_titlebar.h"
#include "tmescanvas.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "uMPI_TrendHD_MC_tab.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <algorithm>
#include <cstdlib>

namespace {
constexpr TColor kRange = MesRGB(44, 44, 255);
// Stands between caption and value in RangeText, so that the values line up in a column.
const QString kTab = QStringLiteral("<ind=\"130\">");
} // namespace

TMPI_TrendHD_MC::TMPI_TrendHD_MC(QWidget* parent)
    : TMPI_Trend_MC(parent, TMPI_TrendLayout::FullHD()) {
    setObjectName(QStringLiteral("TMPI_TrendHD_MC"));
    XiButton2 = new QPushButton(QStringLiteral("Table"), Panel_tool);
    XiButton2->setObjectName(QStringLiteral("XiButton2"));
    XiButton2->setFixedHeight(30);
    if (auto* l = qobject_cast<QBoxLayout*>(Panel_tool->layout()))
        l->insertWidget(2, XiButton2);
    connect(XiButton2, &QPushButton::clicked, this, [this] { XiButton2Click(); });
    auto* bl = qobject_cast<QBoxLayout*>(Panel1->layout());
    auto* col = new QVBoxLayout;
    Label2 = new QLabel(QStringLiteral("W pozycji kursora"), Panel1);
    Label10 = new QLabel(QStringLiteral("Zakres"), Panel1);
    Label_l = new QLabel(
        QStringLiteral("Kliknij dwukrotnie w wykres aby zaznaczyć początek/koniec zakresu"),
        Panel1);
    HTMLabel_range = new THBX_HTMLabel(Panel1);
    HTMLabel_range->setMinimumWidth(360);
    HTMLabel_range->SetFitHeight(true);
    Image3 = new QLabel(Panel1);
    Image3->setFixedSize(171, 109);
    col->addWidget(Label10);
    col->addWidget(Label_l);
    col->addWidget(HTMLabel_range);
    col->setAlignment(Qt::AlignTop);
    // The base class laid out Panel1 already: the caption goes in front of its widgets, the range
    // texts and the picture behind them.
    if (bl) {
        bl->addStrut(170 - 8); // at least 170 high, taller for the texts
        bl->insertWidget(0, Label2, 0, Qt::AlignTop);
        bl->addLayout(col, 1);
        bl->addWidget(Image3, 0, Qt::AlignTop);
    }
}

void TMPI_TrendHD_MC::Show(int nrsv) {
    TMPI_TrendHD_MC w;
    w.nrsv = nrsv;
    MPI_TrendRunModal(w);
}

// Positions outside the hours leave the last valid one in place, so a double click there still
// marks the hour seen last.
void TMPI_TrendHD_MC::ShowCursor(int x, int y) {
    TMPI_Trend_MC::ShowCursor(x, y);
    const int i = MPI_TrendSlotAt(x, MPI_Trend_pp.deltaX);
    if (recompute && i >= 1 && i <= kMTrendHours && x > 10) {
        cr_idx = i;
        cr_xx = x;
    }
}

void TMPI_TrendHD_MC::MonthChanged() {
    cr_f = true;
    ShowRange();
    cr_idx = 0;
    cr_xx = 0;
    TMPI_Trend_MC::MonthChanged();
}

// An operator takes precedence over an order; only with both at 0 does the double click mark an
// end of the range.
void TMPI_TrendHD_MC::Panel_markDblClick() {
    if (cr_operator != 0)
        MPI_TrendReports().raport_operator_hds(cr_operator);
    else if (cr_task != 0)
        MPI_TrendReports().raport_zlecenie_hds(cr_task);
    else
        RangeStep();
}

// The first click fills the "2" fields and the second the "1" fields, so clicking slot 30 and then
// slot 10 leaves cr_idx2 = 30 and cr_idx1 = 10. DrawAfterDays therefore takes the smaller x and
// the absolute distance. A third click opens a new range.
void TMPI_TrendHD_MC::RangeStep() {
    if (!cr_f) {
        cr_idx2 = cr_idx;
        cr_xx2 = cr_xx;
        cr_f = true;
    } else {
        cr_idx1 = cr_idx;
        cr_xx1 = cr_xx;
        cr_f = false;
    }
    ch->update();
    ShowRange();
}

void TMPI_TrendHD_MC::DrawAfterDays(TMesCanvas& cv) {
    if (cr_f) {
        // An open range shows only a one-pixel mark at its first point; a closed one shows a bar,
        // or nothing when both clicks had the same x.
        cv.N_FillRect(cr_xx2, 645, 1, 19, kRange, kRange, 1);
    } else {
        const int l = std::min(cr_xx1, cr_xx2);
        const int w = std::abs(cr_xx2 - cr_xx1);
        if (w > 0)
            cv.N_FillRect(l, 649, w, 19, kRange, kRange, 1);
    }
}

QString TMPI_TrendHD_MC::RangeText() const {
    const TTrendSet& s = MPI_Trend_pp.td[0];
    const TTrendRangeSum r = MPI_TrendRangeSum(s, cr_idx1, cr_idx2);
    // An invalid slot must not index the set; its time falls back to 0.
    const TDateTime from = TMPI_Trend_pp::ValidSlot(r.lo) ? s[size_t(r.lo)].cstart : 0;
    const TDateTime to = TMPI_Trend_pp::ValidSlot(r.hi) ? s[size_t(r.hi)].cstart : 0;
    QString t =
        QStringLiteral("Czas od:") + kTab + myTime.CzasToStr(from, 8) + QStringLiteral("<br>");
    // The length is the distance between the two start hours: slots 10 and 34 give 24 * 3600 =
    // 86400 seconds, one slot marked twice gives 0. The product is formed in 64 bits and cannot go
    // negative.
    t += QStringLiteral("Czas do:") + kTab + myTime.CzasToStr(to, 8) + QStringLiteral("  [ ") +
         myTime.SecTcDGM(std::max<int64_t>(0, int64_t(r.hi - r.lo) * 3600)) +
         QStringLiteral(" ]<br>");
    t += QStringLiteral("cykli") + kTab +
         myStr.MyFormatFloat(QStringLiteral("# ### ##0"), double(r.cykli)) + QStringLiteral("<br>");
    t += slangf(QStringLiteral("Ep^L229")) + kTab + myTime.SecTcDGM(r.ep) + QStringLiteral("<br>");
    t += slangf(QStringLiteral("produkt^L291")) + kTab +
         myStr.MyFormatFloat(QStringLiteral("# ### ##0.##"), r.produkt) + QStringLiteral("<br>");
    t += slangf(QStringLiteral("braki^L315")) + kTab +
         myStr.MyFormatFloat(QStringLiteral("# ### ##0"), double(r.braki)) + QStringLiteral("<br>");
    if (nrsv >= 1 && nrsv <= kMaxSlots && cfg_sv[size_t(nrsv)].FC.use_kwh)
        t += slangf(QStringLiteral("Energia^L327")) + QStringLiteral(":") + kTab +
             myStr.MyFormatFloat(QStringLiteral("0.00 kWh"), r.kwh) + QStringLiteral("<br>");
    return t;
}

// Both branches replace the text and the picture, so nothing of an earlier range stays visible
// while a new one is open.
void TMPI_TrendHD_MC::ShowRange() {
    QImage pic = TMesCanvas::NewImage(Image3->width(), Image3->height());
    if (cr_f) {
        HTMLabel_range->SetHTML(QString());
        Label_l->setText(
            QStringLiteral(" Kliknij dwukrotnie w wykres aby zaznaczyć koniec zakresu"));
        TMPI_Trend_pp::DrawStatusTimes({}, pic);
    } else {
        Label_l->setText(
            QStringLiteral(" Kliknij dwukrotnie w wykres aby zaznaczyć początek zakresu"));
        HTMLabel_range->SetHTML(RangeText());
        TMPI_Trend_pp::DrawStatusTimes(
            MPI_TrendRangeSum(MPI_Trend_pp.td[0], cr_idx1, cr_idx2).stime, pic);
    }
    Image3->setPixmap(QPixmap::fromImage(pic));
}

void TMPI_TrendHD_MC::ShowTable() {
    TMPI_TrendHD_MC_tab tab(this);
    // Set before the modal run, because the table puts it on its title bar when it is shown.
    tab.tcaption = title_bar->getCaption() + QStringLiteral("[TABLE]");
    tab.Fill(rm->year, rm->mc);
    MPI_TrendRunModal(tab);
}
