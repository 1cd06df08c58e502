/*
 * Lays the loaded month out as a grid with one row per hour and exports it. Fill writes data set 0
 * of the shared MPI_Trend_pp into the grid, where the row number equals the hour's slot number and
 * row 0 holds the titles. The status times are stored twice, formatted in the shown columns and as
 * plain seconds in hidden ones. The export reads the seconds, days and names back from the grid
 * but takes the quantities from the data set, so Fill has to run first and the set must still hold
 * the same month.
 */
#include "uMPI_TrendHD_MC_tab.h"

#include "platform/clock.h"
#include "thbx_frozencells.h"
#include "thbx_titlebar.h"
#include "tmescanvas.h"
#include "tmestool.h"
#include "uHBXL.h"
#include "uHBXL_Vgrid.h"
#include "uHBX_CORE.h"
#include "uMPI_Trend_pp.h"

#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

// Widths of columns 0 to 24; the entries of 2 to 4 pixels are separators that never get a text.
constexpr int kWidths[25] = {4, 27, 28, 3,  2,  65, 74, 40, 64, 2, 60,  60, 59,
                             2, 60, 60, 60, 60, 60, 60, 2,  84, 2, 187, 201};
// Status classes 6, 7, 8, 0 .. 5 in the shown columns 10 .. 19 (gaps at 13).
constexpr int kTimeCols[9][2] = {{6, 10}, {7, 11}, {8, 12}, {0, 14}, {1, 15},
                                 {2, 16}, {3, 17}, {4, 18}, {5, 19}};
constexpr int kHidden0 = 26; // hidden column of class k: 26 + k

// TColor keeps red in the lowest byte and blue in the third: 0x00FF8000 becomes red 0, green 128,
// blue 255.
QColor Q(TColor c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Creates the item on first use, since a fresh or cleared grid has none. The grid owns it after
// setItem.
QTableWidgetItem* Cell(QTableWidget* g, int r, int c) {
    QTableWidgetItem* it = g->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        g->setItem(r, c, it);
    }
    return it;
}

void Put(QTableWidget* g, int r, int c, const QString& text, bool right = false) {
    QTableWidgetItem* it = Cell(g, r, c);
    it->setText(text);
    if (right)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// A missing, empty or non-numeric cell reads as 0, which lets Fill leave zero times blank.
int IntAt(const QTableWidget* g, int r, int c) {
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->text().toInt() : 0;
}

QString TextAt(const QTableWidget* g, int r, int c) {
    const QTableWidgetItem* it = g->item(r, c);
    return it ? it->text() : QString();
}

} // namespace

TMPI_TrendHD_MC_tab::TMPI_TrendHD_MC_tab(QWidget* parent) : THBX_ClosingDialog(parent) {
    setObjectName(QStringLiteral("TMPI_TrendHD_MC_tab"));
    resize(1700, 900);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(this);
    top->setFixedHeight(41);
    root->addWidget(top);
    auto* tool = new QWidget(this);
    auto* tl = new QHBoxLayout(tool);
    XiButton1 = new QPushButton(QStringLiteral("<>"), tool);
    XiButton6 = new QPushButton(QStringLiteral("Export"), tool);
    XiButton6->setObjectName(QStringLiteral("XiButton6"));
    tl->addWidget(XiButton1);
    tl->addWidget(XiButton6);
    tl->addStretch(1);
    root->addWidget(tool);
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton6, &QPushButton::clicked, this, [this] { XiButton6Click(); });
    auto* mid = new QHBoxLayout;
    auto* days = new QScrollArea(this);
    days->setFixedWidth(60);
    auto* dayBox = new QWidget;
    auto* dl = new QVBoxLayout(dayBox);
    dl->setContentsMargins(2, 2, 2, 2);
    dl->setSpacing(1);
    // Day 31 too: a long month's last day must be reachable.
    for (int d = 1; d <= 31; ++d) {
        auto* b = new QPushButton(QString::number(d), dayBox);
        b->setFixedSize(36, 22);
        connect(b, &QPushButton::clicked, this, [this, d] { XiButton5Click(d); });
        // Indexed by the day itself, so element 0 stays null.
        XiButton5[size_t(d)] = b;
        dl->addWidget(b);
    }
    days->setWidget(dayBox);
    mid->addWidget(days);
    sgt = new QTableWidget(kRows, kCols, this);
    sgt->verticalHeader()->hide();
    sgt->horizontalHeader()->hide();
    sgt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgt->horizontalHeader()->setMinimumSectionSize(1); // the 2-pixel gaps stay 2
    for (int c = 0; c < kCols; ++c)
        sgt->setColumnWidth(c, c < 25 ? kWidths[c] : 64);
    for (int r = 0; r < kRows; ++r)
        sgt->setRowHeight(r, 18);
    // The title row stays while the hours scroll.
    frozen = THBX_FrozenCells::Freeze(sgt, 1, 0);
    mid->addWidget(sgt, 1);
    root->addLayout(mid, 1);

    title_bar = new THBX_TitleBar(this, top, QStringLiteral("-"), ini_key);
    title_bar->use_tray = false;
    title_bar->use_menu = false;
    title_bar->Make();

    // These names are the contract with XiButton6Click, which fills the same fields and declares
    // them to the exporter; a renamed field has to change in each place.
    vds.AddInt(QStringLiteral("d"));
    vds.AddInt(QStringLiteral("h"));
    vds.AddInt(QStringLiteral("cykle"));
    vds.AddFloat(QStringLiteral("produkt"));
    vds.AddFloat(QStringLiteral("braki"));
    for (int k = 0; k <= 8; ++k)
        vds.AddInt(QStringLiteral("st%1").arg(k));
    vds.AddFloat(QStringLiteral("kwh"));
    vds.AddStr(QStringLiteral("op"), 100);
    vds.AddStr(QStringLiteral("task"), 100);
    vds.CreateDS();
}

// Clears the grid first, because a shorter month writes fewer rows and would otherwise leave the
// tail of a longer one. Repainting is suspended until the thousands of cells are set.
void TMPI_TrendHD_MC_tab::Fill(int year, int mc) {
    sgt->setUpdatesEnabled(false);
    sgt->clearContents();
    static const std::pair<int, const char*> kHead[] = {
        {1, "D"}, {2, "H"}, {8, "ACC"}, {21, "kWh"}};
    for (const auto& [c, t] : kHead)
        Put(sgt, 0, c, QLatin1String(t));
    Put(sgt, 0, 5, slang(419));
    Put(sgt, 0, 6, slang(291));
    Put(sgt, 0, 7, slang(315));
    // The titles follow the column order of kTimeCols: classes 6 to 8 stand before classes 0 to 5.
    for (int k = 0; k < 3; ++k)
        Put(sgt, 0, 10 + k, slang(229 + k));
    for (int k = 0; k < 6; ++k)
        Put(sgt, 0, 14 + k, slang(223 + k));
    Put(sgt, 0, 23, slang(505));
    Put(sgt, 0, 24, slang(504));
    const TTrendSet& s = MPI_Trend_pp.td[0];
    const int days = myTime.Dni_w_miesiacu(mc, year);
    const bool current = myTime.IsCurrMounth(year, mc);
    // TDateTime counts in days, so this is one hour ago.
    const TDateTime lastHour = plat::Clock().Now() - 1.0 / 24;
    for (int d = 1; d <= days; ++d) {
        const QColor dayCol = Q(d % 2 == 1 ? MesRGB(168, 228, 255) : MesRGB(210, 241, 255));
        for (int h = 0; h < 24; ++h) {
            // Slots count from 1 through the month: day 2, hour 5 gives 24 + 5 + 1 = 30, and day
            // 31, hour 23 gives 744, the last grid row.
            const int r = (d - 1) * 24 + h + 1;
            const TTD& t = s[size_t(r)];
            Put(sgt, r, 1, QString::number(d));
            Put(sgt, r, 2, QString::number(h));
            Cell(sgt, r, 1)->setBackground(dayCol);
            Cell(sgt, r, 2)->setBackground(dayCol);
            // An hour without a record gets only a colour. In the current month it is yellow if it
            // began less than an hour ago or lies ahead, otherwise red: at 14:30 the hour from
            // 14:00 is yellow and the one from 13:00 red.
            if (t.rc == 0) {
                const QColor c =
                    current && t.cstart > lastHour ? QColor(255, 255, 0) : QColor(255, 0, 0);
                for (int col = 3; col <= 24; ++col)
                    Cell(sgt, r, col)->setBackground(c);
                continue;
            }
            Put(sgt, r, 5, myStr.MyFormatFloat(QStringLiteral("# ### ###"), t.cykli), true);
            Put(sgt, r, 6, myStr.MyFormatFloat(QStringLiteral("# ### ###.##"), t.produkt), true);
            Put(sgt, r, 7, myStr.MyFormatFloat(QStringLiteral("# ### ###"), t.braki), true);
            // Mean seconds per cycle over a full hour, so 120 cycles give 30.00; without cycles
            // the cell stays empty instead of dividing by zero.
            Put(sgt, r, 8,
                t.cykli ? myStr.MyFormatFloat(QStringLiteral("#.00s."), 3600.0 / t.cykli)
                        : QString(),
                true);
            Put(sgt, r, 21,
                t.kwg != 0 ? myStr.MyFormatFloat(QStringLiteral("# ### ##0.00"), t.kwg) : QString(),
                true);
            for (const auto& tc : kTimeCols) {
                const int v = t.stime[size_t(tc[0])];
                Put(sgt, r, tc[1], v ? myTime.SecToGMS(v) : QString(), true);
                // The export needs plain seconds, which the formatted text beside it no longer
                // offers as a number.
                Put(sgt, r, kHidden0 + tc[0], v ? QString::number(v) : QString());
            }
            Put(sgt, r, 23, t.operator_name);
            Put(sgt, r, 24, t.task_name);
        }
    }
    for (int c = 26; c <= 35; ++c)
        sgt->setColumnHidden(c, true);
    sgt->setUpdatesEnabled(true);
}

void TMPI_TrendHD_MC_tab::XiButton5Click(int day) {
    // The same row as hour 0 in Fill: day 1 gives row 1, day 31 gives 721. In a shorter month a
    // day past its end leads to empty rows.
    const int row = day * 24 - 23;
    if (row >= 0 && row < sgt->rowCount()) {
        // Scrolling needs an existing item, and Cell creates one where the row is empty. The
        // uncovering has to come second, because the frozen title row lies over the top of the
        // view.
        sgt->scrollToItem(Cell(sgt, row, 1), QAbstractItemView::PositionAtTop);
        frozen->UncoverRow(row); // the day's first hour just under the titles
    }
}

// Writes one record for each row below the titles, also past the end of a shorter month: with 30
// days, rows 721 to 744 go out with day and hour 0.
void TMPI_TrendHD_MC_tab::XiButton6Click() {
    const TTrendSet& s = MPI_Trend_pp.td[0];
    vds.ResetDS();
    for (int r = 1; r < sgt->rowCount(); ++r) {
        // The clamp keeps the index inside the set should the grid have more rows than the set has
        // slots.
        const TTD& t = s[size_t(std::min(r, kMTrendSlots - 1))];
        // Without a record the quantities are exported as 0, whatever the slot holds.
        const bool has = t.rc != 0;
        vds.VDS->Append();
        vds.SInt(QStringLiteral("d"), IntAt(sgt, r, 1));
        vds.SInt(QStringLiteral("h"), IntAt(sgt, r, 2));
        vds.SInt(QStringLiteral("cykle"), has ? t.cykli : 0);
        vds.Sfloat(QStringLiteral("produkt"), has ? t.produkt : 0);
        vds.Sfloat(QStringLiteral("braki"), has ? t.braki : 0);
        // Takes the seconds from the hidden columns; a blank cell becomes 0.
        for (int k = 0; k <= 8; ++k)
            vds.SInt(QStringLiteral("st%1").arg(k), IntAt(sgt, r, kHidden0 + k));
        vds.Sfloat(QStringLiteral("kwh"), has ? t.kwg : 0);
        vds.SStr(QStringLiteral("op"), TextAt(sgt, r, 23));
        vds.SStr(QStringLiteral("task"), TextAt(sgt, r, 24));
        vds.VDS->Post();
    }
    THBX_Exporter e;
    e.DS = vds.Source();
    e.show_time_selector = true;
    e.AddInt(QStringLiteral("d"), QStringLiteral("D"));
    e.AddInt(QStringLiteral("h"), QStringLiteral("H"));
    e.AddInt(QStringLiteral("cykle"), QStringLiteral("Cykli"));
    e.AddFloat(QStringLiteral("produkt"), QStringLiteral("Produkt"));
    e.AddFloat(QStringLiteral("braki"), QStringLiteral("Braki"));
    for (int k = 0; k <= 8; ++k)
        e.AddField(4, QStringLiteral("st%1").arg(k), MesToolRef().Status.GetPrefix(k));
    e.AddFloat(QStringLiteral("kwh"), QStringLiteral("kWh"));
    e.AddStr(QStringLiteral("op"), QStringLiteral("Operator"));
    e.AddStr(QStringLiteral("task"), QStringLiteral("Zlecenie"));
    e.Fire();
}

// Stretches the window across the screen's usable width, less 4 pixels, so 1920 gives 1916; height
// and vertical place stay.
void TMPI_TrendHD_MC_tab::XiButton1Click() {
    const QScreen* sc = screen();
    const int w = sc ? sc->availableGeometry().width() : width();
    move(1, y());
    resize(w - 4, height());
}

void TMPI_TrendHD_MC_tab::showEvent(QShowEvent* e) {
    // tcaption has to be set before the window is shown, since it is copied to the title bar here
    // and only when AfterActive agrees.
    THBX_ClosingDialog::showEvent(e);
    if (title_bar->AfterActive()) {
        title_bar->Caption(tcaption);
        setWindowTitle(tcaption);
    }
}

void TMPI_TrendHD_MC_tab::ClosingWork() {
    FormClose();
}

void TMPI_TrendHD_MC_tab::FormClose() {
    title_bar->BeforeClose();
}
