/*
 * Lists the rows of TOOLEX_Hist with a set of filters, and shows the counts and the details of the
 * current row below the grid. The time selector, the four filter chips and the kind list all end
 * in getData, which builds the query anew from their present state, reloads the grid, counts the
 * loaded rows and calls RowChange to redraw the bottom panels. Scrolling calls RowChange alone. A
 * caller that wants one tool preselected sets texid and texname before the first show.
 */
#include "uTOOL_EX_Report.h"

#include "uTOOL_Windows.h"

#include "UMultiFiltr.h"
#include "tdtselector.h"
#include "thbx_htmlabel.h"
#include "thbx_titlebar.h"
#include "uHBXC_FRX.h"
#include "uHBXC_export.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "uTASK_Forms.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Utylizacja narzędzi eksploatacyjnych");

// The caption is converted from UTF-8, so it may carry Polish letters, while the object name is
// read as Latin-1 and should stay plain ASCII.
TMultiFiltr* Chip(QWidget* parent, const char* name, const char* caption) {
    auto* f = new TMultiFiltr(parent);
    f->setObjectName(QLatin1String(name));
    f->SetFCaption(QString::fromUtf8(caption));
    return f;
}

} // namespace

TTOOL_EX_Report::TTOOL_EX_Report(QWidget* parent)
    : THBX_ClosingDialog(parent), DVS(HBX.DB ? HBX.DB->BaseDataBase : nullptr) {
    setObjectName(QStringLiteral("TTOOL_EX_Report"));
    resize(1500, 850);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    title_ = TASK_TitleBar(this, bar, kTitle, ini_key);
    root->addWidget(bar);
    auto* filters = new QHBoxLayout;
    auto* Panel_baza_time = new QWidget(this);
    Panel_baza_time->setObjectName(QStringLiteral("Panel_baza_time"));
    MultiFiltr_tool = Chip(this, "MultiFiltr_tool", "Narzedzie");
    MultiFiltr_sv = Chip(this, "MultiFiltr_sv", "Maszyna");
    MultiFiltr_task = Chip(this, "MultiFiltr_task", "Zlecenie");
    MultiFiltr_product = Chip(this, "MultiFiltr_product", "Produkt");
    ComboBox_mode = new QComboBox(this);
    ComboBox_mode->setObjectName(QStringLiteral("ComboBox_mode"));
    ComboBox_mode->addItems(
        {QStringLiteral("Wszystko"), QStringLiteral("Zyżyte"), QStringLiteral("Uszkodzone")});
    Button_export = TASK_Button(this, "Button_export", QStringLiteral("Export"));
    Button_print = TASK_Button(this, "Button_print", QStringLiteral("Print"));
    filters->addWidget(Panel_baza_time);
    for (TMultiFiltr* f : {MultiFiltr_tool, MultiFiltr_sv, MultiFiltr_task, MultiFiltr_product})
        filters->addWidget(f, 1);
    filters->addWidget(ComboBox_mode);
    filters->addWidget(Button_export);
    filters->addWidget(Button_print);
    root->addLayout(filters);
    auto* grid = new QWidget(this);
    root->addWidget(grid, 1);
    auto* bottom = new QHBoxLayout;
    HTMLabel1 = new THBX_HTMLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setFixedHeight(140);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFixedHeight(140);
    bottom->addWidget(HTMLabel1, 1);
    bottom->addWidget(Memo1, 1);
    root->addLayout(bottom);

    multiDT = new TMesMultiTimeSelector(Panel_baza_time, 0, 4, 0xFFFFFF);
    multiDT->dtSelect1->SetBM();
    multiDT->updateDT();
    // Attached once the range is set up. A change reported earlier would start getData while the
    // grid's view, made further down, did not exist yet.
    multiDT->onChange = [this] { getData(); };

    TDO.Q_table = QStringLiteral("toolex");
    TDO.Q_alias = QStringLiteral("T");
    TDO.DefaultSortField = QStringLiteral("ctime asc");
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 40);
    TDO.AddDateTime(QStringLiteral("ctime"), slangf(QStringLiteral("Czas^L21")),
                    QStringLiteral("SXP"), 80);
    TDO.AddString(QStringLiteral("tsymbol"), QStringLiteral("Narzędzie"), QStringLiteral("SPX"),
                  200, 0, 0);
    TDO.AddString(QStringLiteral("tname"), QStringLiteral("Narzędzie"), QStringLiteral("HX"), 140,
                  0, 0);
    // The columns added with AddCalcString have no field in the SELECT of getData. The plain ones
    // do, and tsymbol, tname, zlecenie, produkt, operator and usr match aliases there.
    TDO.AddCalcString(QStringLiteral("sSV"), slangf(QStringLiteral("Maszyna^L310")),
                      QStringLiteral("SPX"), 140, 0, 0);
    TDO.AddCalcString(QStringLiteral("sState"), slangf(QStringLiteral("Zdarzenie^L824")),
                      QStringLiteral("SX"), 90, 0, 0);
    TDO.AddCalcString(QStringLiteral("sStatus"), QStringLiteral("Status"), QStringLiteral("SX"), 90,
                      0, 0);
    TDO.AddString(QStringLiteral("zlecenie"), slangf(QStringLiteral("Zlecenie^L504")),
                  QStringLiteral("SPX"), 160, 0, 0);
    TDO.AddString(QStringLiteral("produkt"), slangf(QStringLiteral("Produkt^L414")),
                  QStringLiteral("SX"), 160, 0, 0);
    TDO.AddString(QStringLiteral("operator"), slangf(QStringLiteral("Operator^L505")),
                  QStringLiteral("SPX"), 120, 0, 0);
    TDO.AddString(QStringLiteral("usr"), slangf(QStringLiteral("Operator^L506")),
                  QStringLiteral("S"), 120, 0, 0);
    TDO.AddString(QStringLiteral("note"), slangf(QStringLiteral("Uwagi^L559")), QStringLiteral("H"),
                  320, 0, 0);
    DVS.base_panel = grid;
    DVS.DataO = &TDO;
    DVS.lines_count = 2;
    DVS.OnDSAfterScroll = [this](TpFIBDataSet&) { RowChange(); };
    DVS.MakeView();
    // Ties the two calculated columns by name, so the names must stay the same as in the
    // AddCalcString calls above.
    TOOL_BindWearCalc(DVS.DSA, QStringLiteral("sState"), QStringLiteral("sStatus"));

    // The pick buttons take the value from the current row.
    const auto take = [this](TMultiFiltr* f, const char* text, const char* id, bool nonZero) {
        // Copies the row's text and id into the chip and reloads. A row with TSYMBOL "F10" and
        // ID_TEX 42 makes the tool chip show F10 and filter by h.id_tex = 42. Without a current
        // row the filter stays as it was.
        if (DVS.DSA.NoVisibleRecord(1))
            return;
        const int32_t v = DVS.DSA.FBNI(1, QLatin1String(id));
        // For tool, order and product an id of 0 means the event has none, so there is nothing to
        // filter by. The machine is passed with nonZero false, and its 0 is accepted as a value.
        if (nonZero && v == 0)
            return;
        f->set_filtr(DVS.DSA.FBN(1, QLatin1String(text)), v);
        getData();
    };
    // The helper is captured by copy: it is a local of the constructor, and the handlers run long
    // after that has returned.
    MultiFiltr_tool->OnB1Click = [take](TMultiFiltr* f) { take(f, "TSYMBOL", "ID_TEX", true); };
    MultiFiltr_sv->OnB1Click = [take](TMultiFiltr* f) { take(f, "SSV", "SV", false); };
    MultiFiltr_task->OnB1Click = [take](TMultiFiltr* f) { take(f, "ZLECENIE", "ID_TASK", true); };
    MultiFiltr_product->OnB1Click = [take](TMultiFiltr* f) {
        take(f, "PRODUKT", "ID_PRODUCT", true);
    };
    // A reload is enough here, since getData asks the chips afresh whether they are on.
    for (TMultiFiltr* f : {MultiFiltr_tool, MultiFiltr_sv, MultiFiltr_task, MultiFiltr_product})
        f->OnB2Click = [this](TMultiFiltr*) { getData(); };
    // Connected after addItems, which already moves the index to 0, so filling the list starts no
    // query.
    connect(ComboBox_mode, &QComboBox::currentIndexChanged, this, [this] { getData(); });
    connect(Button_export, &QPushButton::clicked, this,
            [this] { TDO.CreateExport(HBXC_ExportSource(DVS.DSA, 1)); });
    connect(Button_print, &QPushButton::clicked, this, [this] { Print(); });
}

TTOOL_EX_Report::~TTOOL_EX_Report() = default;

int TTOOL_EX_Report::Rows() const {
    return DVS.DSA.View(1) ? DVS.DSA.View(1)->rowCount() : 0;
}

// Builds the statement and its values side by side: a filter that is off adds neither a clause nor
// a value, so the named parameters and the list keep matching. The left joins keep events whose
// user, order or tool is gone. A null in either part of a person's name makes the joined name
// null. The fixed condition on H.id lets the further ones start with "and".
bool TTOOL_EX_Report::getData() {
    QString sql = QStringLiteral(
        "select H.*,  u.nazwisko ||' '||  u.imie  as operator,   \n"
        "u2.nazwisko ||' '||  u2.imie  as usr,\n"
        "T.name as zlecenie, T.product as produkt, tx.symbol as tsymbol, tx.name as tname \n"
        "from TOOLEX_Hist H\nleft join zq_users U on u.id=H.id_op\n"
        "left join zq_users U2 on u2.id=H.id_u\nleft join task T on T.id = h.id_task\n"
        "left join toolex TX on TX.id = h.id_tex\nwhere H.id<>0 ");
    TFIBStatement::TNamedValues v;
    multiDT->updateDT();
    // Both flags must be set for the time limit. Otherwise the query has no time condition and
    // covers the whole history. The two ends of the range are included.
    if (multiDT->dt_active && multiDT->dtSelect1->fActive) {
        sql += QStringLiteral(" and h.ctime>= :day  and H.ctime <= :day2");
        v.emplace_back(QStringLiteral("day"), FIB_ToTimestamp(multiDT->dtStart));
        v.emplace_back(QStringLiteral("day2"), FIB_ToTimestamp(multiDT->dtStop));
    }
    // The name after the colon in the clause and the param text must be the same. With tool 42 and
    // machine 5 switched on, the loop adds "and h.id_tex=:id_tex and h.sv=:sv" with the values 42
    // and 5.
    const struct {
        TMultiFiltr* chip;
        const char* clause;
        const char* param;
    } chips[] = {{MultiFiltr_tool, " and h.id_tex=:id_tex", "id_tex"},
                 {MultiFiltr_sv, " and h.sv=:sv", "sv"},
                 {MultiFiltr_task, " and h.id_task=:id_task", "id_task"},
                 {MultiFiltr_product, " and h.id_product=:id_product", "id_product"}};
    for (const auto& c : chips) {
        if (!c.chip->filtr_on())
            continue;
        sql += QLatin1String(c.clause);
        v.emplace_back(QLatin1String(c.param), c.chip->idd);
    }
    // The list index is one ahead of the stored mode: index 1 selects mode 0 (worn), index 2
    // selects mode 1 (damaged), and index 0 adds no condition.
    if (ComboBox_mode->currentIndex() == 1)
        sql += QStringLiteral(" and h.mode=0");
    else if (ComboBox_mode->currentIndex() == 2)
        sql += QStringLiteral(" and h.mode=1");
    const bool ok = DVS.Reload(sql, v);
    // Counted from the loaded rows instead of by a second query, so the counts follow the same
    // filters as the grid.
    TToolexWear w;
    for (int r = 0; r < Rows(); ++r)
        w.Add(DVS.DSA.ValueAt(1, r, QStringLiteral("MODE")).toInt());
    sum = w.total;
    sum_z = w.worn;
    sum_u = w.damaged;
    // Must come after the sums are stored, because RowChange prints them. A scroll event during
    // the reload would still have shown the previous ones.
    RowChange();
    return ok;
}

// Redraws the panels for the current row. Field texts are escaped for the HTML label, while the
// note goes to the plain-text box as it is.
void TTOOL_EX_Report::RowChange() {
    const THBXC_DSA& d = DVS.DSA;
    const auto e = [&d](const char* f) { return d.FBN(1, QLatin1String(f)).toHtmlEscaped(); };
    // Runs of blanks the label shows as they stand (markup would fold them into one).
    const auto blanks = [](int n) { return QStringLiteral("&nbsp;").repeated(n); };
    QString html;
    if (!d.NoVisibleRecord(1))
        html = QStringLiteral("narzędzie:<b>") + e("TSYMBOL") + QStringLiteral("</b>") + blanks(6) +
               e("TNAME") + QStringLiteral("<br>maszyna:") + e("SSV") +
               QStringLiteral("<br>zlecenie:") + e("ZLECENIE") + QStringLiteral("<br>produkt:") +
               e("PRODUKT") + QStringLiteral("<br>");
    // Stands outside the row check, so an empty result still shows its counts.
    html += QStringLiteral("<br>pozycji:") + QString::number(sum) + blanks(3) +
            QStringLiteral("zużyte:") + QString::number(sum_z) + blanks(3) +
            QStringLiteral("uszkodzone:") + QString::number(sum_u);
    HTMLabel1->SetHTML(html);
    Memo1->setPlainText(d.FBN(1, QStringLiteral("NOTE")));
}

void TTOOL_EX_Report::Print() {
    HBXC_SimplePrintList(DVS.DSA, 1, TDO, kTitle, masterCFG.stopka);
}

// The preselected tool is put into the chip before getData, so the first query is already limited
// to it. With texid 0 the report opens without a tool filter.
void TTOOL_EX_Report::showEvent(QShowEvent* e) {
    THBX_ClosingDialog::showEvent(e);
    TASK_FirstShow(title_, first_, [this] {
        if (texid != 0)
            MultiFiltr_tool->set_filtr(texname, texid);
        getData();
    });
}

void TTOOL_EX_Report::ClosingWork() {
    if (title_)
        title_->BeforeClose();
}
