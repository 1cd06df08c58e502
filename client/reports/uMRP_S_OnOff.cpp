/*
 * Lists the switch-on and switch-off events of one machine, or of a machine group, in a coloured
 * grid and prints the same list. The fields set before the first show decide the columns and the
 * query: showEvent builds the grid once, writes the heading and loads the rows. Event and machine
 * names are not read from the table but worked out for each row from its numbers. Printing reads
 * the rows back through the grid's view, so it follows the order on screen and runs no new query.
 */
#include "uMRP_S_OnOff.h"

#include "UQXDBGrid.h"
#include "thbxc_preview.h"
#include "tsvgrupa.h"
#include "uHBXC_dataView.h"
#include "uHBXC_rows.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMRP_S_Frame.h"
#include "uMRP_tool.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const char* const kSelect = "select   E.* from sv_onoff E";

// Takes the colour with red in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
QColor Qc(uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QString MachineName(int sv) {
    return sv >= 1 && sv <= kMaxSlots ? cfg_sv[size_t(sv)].nazwa : QString();
}

} // namespace

TMRP_S_OnOff::TMRP_S_OnOff() {
    setObjectName(QStringLiteral("TMRP_S_OnOff"));
    setWindowTitle(slang(592));
    resize(900, 700);
    auto* l = new QVBoxLayout(this);
    Label_head = new QLabel(this);
    Label_head->setObjectName(QStringLiteral("Label_head"));
    Label_head->setTextFormat(Qt::PlainText);
    l->addWidget(Label_head);
    Panel_grid = new QWidget(this);
    l->addWidget(Panel_grid, 1);
    auto* bottom = new QHBoxLayout();
    Label_info = new QLabel(slang(500), this);
    XiButton_print = new QPushButton(QStringLiteral("Print"), this);
    XiButton_print->setObjectName(QStringLiteral("XiButton_print"));
    XiButton1 = new QPushButton(slang(3), this);
    XiButton1->setObjectName(QStringLiteral("XiButton1"));
    bottom->addWidget(Label_info, 1);
    bottom->addWidget(XiButton_print);
    bottom->addWidget(XiButton1);
    l->addLayout(bottom);
    connect(XiButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(XiButton_print, &QPushButton::clicked, this, [this] { XiButton_printClick(); });
}

TMRP_S_OnOff::~TMRP_S_OnOff() = default;

// guse chooses between nrsv and grupa_nr and also decides whether there is a machine column. It
// must be set before BuildForm, which does not run a second time.
void TMRP_S_OnOff::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("guse"))
        guse = value.toBool();
    else if (name == QLatin1String("nrsv"))
        nrsv = value.toInt();
    else if (name == QLatin1String("grupa_nr"))
        grupa_nr = value.toInt();
}

// sva may be 0 to kMaxAS inclusive and cmd only 0 or 1, as both index the configuration. Anything
// else gives a question mark and the command, so cmd 5 shows as "?5".
QString TMRP_S_OnOff::EventName(int sva, int cmd) {
    if ((cmd != 0 && cmd != 1) || sva < 0 || sva > kMaxAS)
        return QStringLiteral("?") + QString::number(cmd);
    return cfg_as[size_t(sva)].onoff[size_t(cmd)].name;
}

// Only 1 counts as on; every other value, an empty one read as 0 included, gets the off colour.
void TMRP_S_OnOff::RowColors(int cmd, TQXCellColors& c) {
    c.background = Qc(cmd == 1 ? kOnColor : kOffColor);
}

// Both showEvent and ds1_getData call this, so it returns at once when the view exists. Without
// that a second call would add every column to TDO again.
void TMRP_S_OnOff::BuildForm() {
    if (DV)
        return;
    TDO.Q_table = QStringLiteral("EV_ONOFF");
    TDO.Q_alias = QStringLiteral("T");
    TDO.DefaultSortField = QStringLiteral("ctime asc");
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("S"), 40);
    if (guse)
        TDO.AddCalcString(QStringLiteral("cSV"), slangf(QStringLiteral("Maszyna^L310")), QString(),
                          200, 0, 0);
    TDO.AddDateTime(QStringLiteral("ctime"), slangf(QStringLiteral("Czas^L21")), QString(), 128);
    TDO.AddCalcString(QStringLiteral("cEV"), slangf(QStringLiteral("Zdarzenie^L590")), QString(),
                      340, 0, 0);
    DV = std::make_unique<THBXC_DataViewSimple>();
    DV->base_panel = Panel_grid;
    DV->DataO = &TDO;
    DV->MakeView();
    // Copied, so the handler stays in step with the columns built above even if guse is changed
    // later.
    const bool group = guse;
    // Fills the calculated columns of one row. SVA, CMD and SV are not among the columns added
    // above; they come along with E.* in the query. A negative index means the column does not
    // exist, as for CSV when a single machine is shown.
    DV->DSA.BindCalcEvent(1, [group](THBXC_RowModel& rows, int r) {
        auto col = [&](const char* f) { return rows.FieldIndex(QLatin1String(f)); };
        const int cev = col("CEV"), csv = col("CSV");
        if (cev >= 0)
            rows.SetValue(
                r, cev,
                EventName(rows.Value(r, col("SVA")).toInt(), rows.Value(r, col("CMD")).toInt()));
        if (group && csv >= 0)
            rows.SetValue(r, csv, MachineName(rows.Value(r, col("SV")).toInt()));
    });
    if (DV->dbgrid) {
        THBXC_DSA* dsa = &DV->DSA;
        DV->dbgrid->OnCellColors = [dsa](int row, const QString&, TQXCellColors& c) {
            const THBXC_RowProxy* v = dsa->View(1);
            const THBXC_RowModel* rows = dsa->Rows(1);
            if (!v || !rows)
                return;
            // The grid counts rows in its sorted view while the data keeps its own order. Without
            // the mapping, a row would take the colour of another event after sorting.
            const int src = v->mapToSource(v->index(row, 0)).row();
            RowColors(rows->Value(src, rows->FieldIndex(QStringLiteral("CMD"))).toInt(), c);
        };
    }
}

// Qt can send a show event more than once for the same window. The flag, which turns true at the
// first one, keeps the later ones from loading the list again.
void TMRP_S_OnOff::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first)
        return;
    first = true;
    BuildForm();
    const QString name =
        guse ? (grupa_nr >= 1 && grupa_nr <= kMaxGroupSlots ? cfg_grupa[size_t(grupa_nr)].nazwa
                                                            : QString())
             : MachineName(nrsv);
    // This text is used again as the heading of the printout and the title of its preview.
    Label_head->setText(slang(591) + QLatin1Char(' ') + name);
    ds1_getData();
}

bool TMRP_S_OnOff::ds1_getData() {
    BuildForm();
    if (guse) {
        // The key is made of machine numbers only (the member-list function's join).
        const QString key = SVGrupa.GetGkeyByNr(grupa_nr);
        if (key.isEmpty())
            return true; // no member machines: an empty list, no query
        // The group's numbers go into the text because one parameter cannot stand for a list of
        // varying length; a single machine is bound as :sv below. Both queries keep the last seven
        // days.
        return DV->Reload(QLatin1String(kSelect) + QStringLiteral("\nwhere e.sv in (") + key +
                          QStringLiteral(")and e.ctime > current_timestamp-7"));
    }
    return DV->Reload(QLatin1String(kSelect) +
                          QStringLiteral("\nwhere e.sv=:sv and e.ctime > current_timestamp-7"),
                      {{QStringLiteral("sv"), nrsv}});
}

// Puts the report's layout and its link to the grid into r. The handlers hold plain pointers into
// DV, so r must be prepared while this window lives. Before the view is built there are no rows,
// and the report still has its title and footer.
void TMRP_S_OnOff::MakeReport(vrep::TReport& r) const {
    const THBXC_RowProxy* v = DV ? DV->DSA.View(1) : nullptr;
    const THBXC_RowModel* rows = DV ? DV->DSA.Rows(1) : nullptr;
    vrep::TDataSource& of = r.DataSource(QStringLiteral("of"));
    of.rowCount = [v] { return v ? v->rowCount() : 0; };
    of.value = [v, rows](int row, const QString& field) -> QVariant {
        if (!v || !rows)
            return {};
        const int src = v->mapToSource(v->index(row, 0)).row();
        return rows->Text(src, rows->FieldIndex(field));
    };
    r.OnGetValue = [](const QString& name, QString& value) {
        if (HBX.LANG)
            HBX.LANG->var_name(name, value);
    };
    auto memo = [](const QString& text, double x, double w, const QString& field, double y) {
        vrep::TMemo m;
        m.rect = QRectF(x, y, w, 18);
        m.text = text;
        m.dataField = field;
        return m;
    };
    const double w = r.page.UsableWidth();
    vrep::TBand title(vrep::TBandKind::ReportTitle, 50);
    title.memos = {memo(QStringLiteral("[V_Header]"), 0, w - 150, {}, 0),
                   memo(QStringLiteral("[vl_page] [Page] z [TotalPages#]"), w - 150, 150, {}, 0),
                   memo(QStringLiteral("[v_header2]"), 0, w, {}, 24)};
    vrep::TBand head(vrep::TBandKind::Header, 20);
    vrep::TBand rowsBand(vrep::TBandKind::MasterData, 18);
    rowsBand.dataSource = QStringLiteral("of");
    head.memos.push_back(memo(QStringLiteral("[czas^L21]"), 0, 140, {}, 0));
    rowsBand.memos.push_back(memo({}, 0, 140, QStringLiteral("ctime"), 0));
    double x = 140;
    if (guse) {
        head.memos.push_back(memo(QStringLiteral("[m^L310]"), x, 200, {}, 0));
        rowsBand.memos.push_back(memo({}, x, 200, QStringLiteral("csv"), 0));
        x += 200;
    }
    // The event takes the width that is left: on a page of 718 that is 578 for one machine, and
    // 378 for a group, whose machine column uses 200.
    head.memos.push_back(memo(QStringLiteral("[zd^L590]"), x, w - x, {}, 0));
    rowsBand.memos.push_back(memo({}, x, w - x, QStringLiteral("cev"), 0));
    vrep::TBand foot(vrep::TBandKind::PageFooter, 20);
    foot.memos = {memo(QStringLiteral("[v_stopka]"), 0, w - 150, {}, 0),
                  memo(QStringLiteral("[Page] z [TotalPages#]"), w - 150, 150, {}, 0)};
    r.bands = {title, head, rowsBand, foot};
    MRP_tool.SetHeaderFooter(r, Label_head->text(), QString());
}

void TMRP_S_OnOff::XiButton_printClick() {
    // The report lives only in this call. Prepare reads the grid's rows before the preview opens,
    // so the preview is handed finished pages and not the layout.
    vrep::TReport r;
    MakeReport(r);
    TMRP_S_Preview::ShowModal(r.Prepare(), Label_head->text());
}
