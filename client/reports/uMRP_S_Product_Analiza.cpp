/*
 * Runs an analysis of one product's finished orders and shows it as a grid with a description of
 * the selected order. The first activation creates the analysis object, and until then the
 * handlers that need it do nothing. A run reads the product, takes the period from the selector,
 * lists the orders and fills the grid; a new sort order or time format only refills the grid from
 * the stored orders. Events can arrive while a run is listing, so a few flags keep runs from
 * nesting, remember a late request, stop on closing and mute the grid's own signals. The export
 * works from the grid's cells.
 */
#include "uMRP_S_Product_Analiza.h"

#include "tdtselector.h"
#include "thbx_htmlabel.h"
#include "thbx_stringgrid.h"
#include "thbx_titlebar.h"
#include "thbx_vcl_ui.h"
#include "uHBXC_export.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMGUI.h"
#include "uMRP_S_Product_Analiza_pp.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

// The export table's fields: name, kind ('S' string of 100, 'I' integer, 'F' float), the grid
// column it takes, the exporter's label.
struct TExportField {
    const char* name;
    char kind;
    int col;
    const char* label;
};
// This table drives the fields of the export table, the copying of cells and the exporter's
// labels, so a new export column needs just one entry here. The column number has to follow the
// grid: produkt, for instance, reads column 7 and is stored as a float.
constexpr TExportField kExport[] = {
    {"fid", 'S', 0, "f/id"},    {"zlecenie", 'S', 10, "zlecenie"},
    {"sv", 'I', 11, "sv"},      {"start", 'S', 12, "start"},
    {"stop", 'S', 13, "stop"},  {"produkt", 'F', 7, "produkt"},
    {"braki", 'F', 4, "braki"}, {"brakip", 'F', 8, "braki%"},
    {"act1", 'S', 20, "act1"},  {"act2", 'S', 21, "act2"},
    {"ap1", 'S', 22, "ap1"},    {"ap2", 'S', 23, "ap2"},
    {"oee", 'S', 25, "oee"},    {"teep", 'S', 26, "teep"},
    {"oeed", 'S', 27, "oeed"},  {"oeew", 'S', 28, "oeew"},
    {"oeej", 'S', 29, "oeej"},  {"oeecv", 'S', 30, "oeecv"},
    {"ep", 'S', 32, "Ep"},      {"epp", 'S', 33, "Ep%"},
    {"mp", 'S', 34, "Mp+Nz"},   {"pt12", 'S', 35, "pt1+pt2"},
    {"pppm", 'S', 37, "PP+PM"}, {"pz", 'S', 38, "PZ"},
    {"pu", 'S', 39, "PU"},      {"pn", 'S', 40, "PN"},
    {"aw", 'S', 41, "Aw"},
};

} // namespace

TMRP_S_Product_Analiza::TMRP_S_Product_Analiza()
    : TMRP_S_Frame(QStringLiteral("r_product_a"), QStringLiteral("Produkt"), [] {
          TFrameOptions o = WithoutLabel();
          o.graph = false;
          return o;
      }()) {
    setObjectName(QStringLiteral("TMRP_S_Product_Analiza"));
    // Comes before the selector, because it creates the panel the selector is placed in.
    Layout();
    // The date-time part shown; the switch offers the calendar (a month or a day).
    multiDT = std::make_unique<TMesMultiTimeSelector>(Panel_baza_time, 0, 2, 0xF0F0F0);
    if (multiDT->dtSelect1)
        multiDT->dtSelect1->SetBR(); // the current year
    multiDT->updateDT();
    // A change made before the first activation needs no run, as the first run reads the selector
    // anyway.
    multiDT->onChange = [this] {
        if (papp)
            Rebuild();
    };
    for (const TExportField& f : kExport) {
        if (f.kind == 'I')
            vds.AddInt(QLatin1String(f.name));
        else if (f.kind == 'F')
            vds.AddFloat(QLatin1String(f.name));
        else
            vds.AddStr(QLatin1String(f.name), 100);
    }
    vds.CreateDS();
}

TMRP_S_Product_Analiza::~TMRP_S_Product_Analiza() = default;

void TMRP_S_Product_Analiza::Layout() {
    // The grid and the labels take the preview's place.
    Panel_pv->hide();
    Scroll_pv->hide();

    QHBoxLayout* tl = ToolLayout();
    Panel_baza_time = new QWidget(Panel_tool);
    Panel_baza_time->setObjectName(QStringLiteral("Panel_baza_time"));
    Panel_baza_time->setMinimumSize(520, 30);
    tl->addWidget(Panel_baza_time);
    ComboBox1 = new QComboBox(Panel_tool);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The position of an item is what THDtoSG receives as the time format, so reordering the items
    // changes their meaning.
    ComboBox1->addItems({QStringLiteral("xxD xx:xx:xx"), QStringLiteral("xx.x h"),
                         QStringLiteral("xx.x m"), QStringLiteral("xxxx s.")});
    THBX_VCLWidgets::AdvComboBoxStyle(ComboBox1);
    tl->addWidget(ComboBox1);
    tl->addWidget(new QLabel(QStringLiteral("Sort"), Panel_tool));
    ComboBox_sort = new QComboBox(Panel_tool);
    ComboBox_sort->setObjectName(QStringLiteral("ComboBox_sort"));
    // The grid is sorted by the item's index, not by its text; insert or move an entry only
    // together with the code that reads the index.
    ComboBox_sort->addItems({QString::fromUtf8("Data malejąco"), QString::fromUtf8("Data rosnąco"),
                             QString::fromUtf8("Czas realizacji malejąco"),
                             QString::fromUtf8("Czas realizacji rosnąco"),
                             QString::fromUtf8("Braki malejąco"),
                             QString::fromUtf8("Czas cyklu ACT 1 malejąco"),
                             QString::fromUtf8("OEE rosnąco"), QString::fromUtf8("OEE malejąco")});
    THBX_VCLWidgets::AdvComboBoxStyle(ComboBox_sort);
    tl->addWidget(ComboBox_sort);
    XiButton_export = new QPushButton(QStringLiteral("Export"), Panel_tool);
    XiButton_export->setObjectName(QStringLiteral("XiButton_export"));
    tl->addWidget(XiButton_export);
    CheckBox_bezsum = new QCheckBox(QStringLiteral("Bez sum"), Panel_tool);
    CheckBox_bezsum->setObjectName(QStringLiteral("CheckBox_bezsum"));
    tl->addWidget(CheckBox_bezsum);
    XiButton1 = new QPushButton(QStringLiteral("info"), Panel_tool);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    tl->addWidget(XiButton1);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("Panel_body"));
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    HTMLabel_prp = new THBX_HTMLabel(body);
    HTMLabel_prp->setObjectName(QStringLiteral("HTMLabel_prp"));
    HTMLabel_task = new THBX_HTMLabel(body);
    HTMLabel_task->setObjectName(QStringLiteral("HTMLabel_task"));
    HTMLabel_scan = new THBX_HTMLabel(body);
    HTMLabel_scan->setObjectName(QStringLiteral("HTMLabel_scan"));
    HTMLabel_scan->setMaximumWidth(160);
    for (THBX_HTMLabel* l : {HTMLabel_prp, HTMLabel_task, HTMLabel_scan}) {
        l->setFixedHeight(200);
        top->addWidget(l, l == HTMLabel_scan ? 0 : 1);
    }
    bl->addLayout(top);
    sgp = new THBX_StringGrid(body);
    sgp->setObjectName(QStringLiteral("sgp"));
    sgp->SetSize(TRPA_pp_class::kCols, 1);
    sgp->DefaultRowHeight = 20;
    sgp->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgp->setSelectionMode(QAbstractItemView::SingleSelection);
    sgp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bl->addWidget(sgp, 1);
    // The cast is unchecked: the frame's own layout has to be a vertical box layout.
    static_cast<QVBoxLayout*>(layout())->addWidget(body, 1);

    // Connected after the boxes are filled, because adding the first item to an empty combo box
    // already changes its current index and would call the handler.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox_sortChange(); });
    connect(ComboBox_sort, &QComboBox::currentIndexChanged, this,
            [this] { ComboBox_sortChange(); });
    // This signal also comes when code moves the current cell, which is why the handler checks
    // filling_.
    connect(sgp, &QTableWidget::currentCellChanged, this, [this] { sgpClick(); });
    connect(HTMLabel_task, &THBX_HTMLabel::AnchorClick, this,
            [this](const QString& a) { HTMLabel_taskAnchorClick(a); });
    connect(XiButton_export, &QPushButton::clicked, this, [this] { XiButton_exportClick(); });
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
}

void TMRP_S_Product_Analiza::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("id_product"))
        id_product = value.toUInt();
}

void TMRP_S_Product_Analiza::CreateReport() {
    if (!papp) {
        papp = std::make_unique<TRPA_pp_class>();
        // Lets the analysis object ask whether the window is closing, so that a long listing can
        // end early.
        papp->stopped = [this] { return closing_; };
    }
    Analyse();
}

void TMRP_S_Product_Analiza::Analyse() {
    if (!papp)
        return;
    // Entered again from the events a run lets through: the run repeats once when it ends.
    if (running_) {
        // Only a flag is kept, not a count: three period changes during one run cause a single
        // further run, which reads the selector's latest value.
        pending_ = true;
        return;
    }
    running_ = true;
    do {
        // Cleared before the run and not after it, or a request arriving during the run would be
        // lost.
        pending_ = false;
        RunOnce();
    } while (pending_ && !closing_);
    running_ = false;
}

void TMRP_S_Product_Analiza::RunOnce() {
    papp->id_product = id_product;
    hd->RQ.id_product = int32_t(id_product);
    hd->GetProductParams(int32_t(id_product));
    ReportName = slang(849) + QStringLiteral(":  ") + hd->tpp.product_name;
    title_bar->Caption(ReportName); // shown as plain text
    setWindowTitle(ReportName);
    HTMLabel_prp->SetHTML(papp->ProductDataToStr(*hd));
    MRP_tool.MultiDTtoHD(*multiDT, *hd);
    papp->GetTaskList(*hd, [this](const QString& t) { HTMLabel_scan->SetHTML(t); });
    // The window closed during the listing, so the grid is left alone and the run is not counted.
    if (closing_)
        return;
    filling_ = true;
    papp->THDtoSG(*sgp, ComboBox_sort->currentIndex(), ComboBox1->currentIndex());
    // The links must not open an order of the previous run; SelectRow sets the new one below.
    rid = 0;
    // idx is the last valid index and is negative when no order was found, so three orders give 2.
    // The first order's row comes right after the fixed rows.
    if (papp->idx >= 0)
        sgp->setCurrentCell(TRPA_pp_class::kFixedRows, 0);
    filling_ = false;
    if (papp->idx < 0)
        HTMLabel_task->SetHTML(QStringLiteral("-----"));
    else
        SelectRow();
    ++runs;
}

void TMRP_S_Product_Analiza::ComboBox_sortChange() {
    if (!papp || running_)
        return; // a run ends by filling the grid with the chosen indices
    filling_ = true;
    papp->THDtoSG(*sgp, ComboBox_sort->currentIndex(), ComboBox1->currentIndex());
    filling_ = false;
}

void TMRP_S_Product_Analiza::sgpClick() {
    if (!papp || running_ || filling_)
        return; // a run selects its first order itself
    SelectRow();
}

// Column 1 of the grid holds the order's index in papp->task, so the lookup works under any
// sorting: with idx 2, a cell of "2" gives task[2]. A cell without a number, or with an index
// above idx, becomes -1; rid is then 0 and the links open nothing.
void TMRP_S_Product_Analiza::SelectRow() {
    const int row = sgp->currentRow();
    if (row < 0)
        return;
    bool ok = false;
    int index = sgp->Cell(1, row).toInt(&ok);
    if (!ok || index > papp->idx)
        index = -1;
    rid = index >= 0 ? uint32_t(papp->task[size_t(index)].id) : 0;
    HTMLabel_task->SetHTML(papp->TaskDataToStr(index));
}

// The selected order is taken from rid, as the anchor names only the kind of report. Other anchors
// are ignored.
void TMRP_S_Product_Analiza::HTMLabel_taskAnchorClick(const QString& anchor) {
    if (rid == 0 || running_)
        return;
    if (anchor == QLatin1String("TR"))
        MRP_Windows.Factory().raport_zlecenie_hds(int32_t(rid));
    else if (anchor == QLatin1String("PTR"))
        MRP_Windows.Factory().raport_zlecenie_step(int32_t(rid));
}

void TMRP_S_Product_Analiza::FillExportTable() {
    vds.ResetDS();
    if (!papp || papp->idx < 0)
        return; // the caption row only
    // Row 0 holds the captions and is never copied. The statistics rows lie between it and the
    // first order, so starting at kFixedRows leaves them out.
    const int first = CheckBox_bezsum->isChecked() ? TRPA_pp_class::kFixedRows : 1;
    for (int r = first; r < sgp->rowCount(); ++r) {
        vds.VDS->Append();
        for (const TExportField& f : kExport) {
            const QString cell = sgp->Cell(f.col, r);
            const QString name = QLatin1String(f.name);
            if (f.kind == 'I')
                vds.SInt(name, cell.toInt());
            else if (f.kind == 'F')
                vds.Sfloat(name, cell.toDouble());
            else
                vds.SStr(name, cell);
        }
        vds.VDS->Post();
    }
}

// Each field is added with the same kind that the constructor gave it in the export table; the two
// have to agree. The earlier field list is cleared, so a reused exporter does not collect fields
// twice.
void TMRP_S_Product_Analiza::MakeExporter(THBX_Exporter& e) const {
    e.DS = vds.Source();
    e.w_name.clear();
    e.show_time_selector = false;
    for (const TExportField& f : kExport) {
        const QString name = QLatin1String(f.name), label = QString::fromUtf8(f.label);
        if (f.kind == 'I')
            e.AddInt(name, label);
        else if (f.kind == 'F')
            e.AddFloat(name, label);
        else
            e.AddStr(name, label);
    }
}

// Refused during a run, when the grid may still show the previous period. The table is filled from
// the grid at each press, so it follows the current sorting and time format.
void TMRP_S_Product_Analiza::XiButton_exportClick() {
    if (running_)
        return;
    FillExportTable();
    THBX_Exporter e;
    MakeExporter(e);
    e.Fire();
}

QString TMRP_S_Product_Analiza::InfoText() {
    return QString::fromUtf8(
        "uwaga, skanowane są max 200 zleceń <br><br>"
        "ACT 1 (EWT) - Arytm. czas cyklu - Efektywna praca / cykle<br>"
        "ACT 2 (WPS) - Arytm. czas cyklu - Czas bez postojów planowanych/cykle<br>"
        "AP 1 (EWT) - Arytm. wydajność - Efektywna praca / produkt / h<br>"
        "AP 2 (WPS) - Arytm. wydajność - Czas bez postojów planowanych/produkt/h<br>");
}

// The callback captures nothing and InfoText is static, so it does not depend on this window when
// it is finally called.
void TMRP_S_Product_Analiza::XiButton1Click() {
    // Pressed during a run, the note waits for the run's reading to end.
    AfterRead([] {
        if (HBX.D)
            HBX.D->OK_Info(InfoText());
    });
}

// QDialog sends accepting and rejecting through here as well. The flag is set before the base
// class closes the dialog, so it already holds for whatever the closing sets off, and it also
// prevents a pending repeat.
void TMRP_S_Product_Analiza::done(int r) {
    closing_ = true; // a run in progress stops at its next order
    TMRP_S_Frame::done(r);
}
