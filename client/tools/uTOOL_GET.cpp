/*
 * Lets the user narrow a list of tools and pick one. The chips and the search box all end in
 * GetData, which composes one query from whatever filters are set, rebuilds the machines map and
 * reloads the view. Scrolling the list refreshes both photos and the description from the current
 * row. OK, reached by the button or by an action of the list, copies that row into
 * ToolFactory.retData and closes the window with Tag 10, while the cancel button leaves Tag at 0.
 */
#include "uTOOL_GET.h"

#include "uTOOL_Factory.h"
#include "uMPO_Ui.h"

#include "UMultiFiltr.h"
#include "thbxc_dataviewphoto.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uTASK_Forms.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// The view gets a null database when HBX.DB is not set, so the window can still be constructed.
TTOOL_GET::TTOOL_GET(QWidget* parent)
    : QDialog(parent), DVS(HBX.DB ? HBX.DB->BaseDataBase : nullptr) {
    setObjectName(QStringLiteral("TTOOL_GET"));
    setWindowTitle(QStringLiteral("Wybór narzędzia"));
    resize(1300, 800);
    auto* root = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    MultiFiltr_index = new TMultiFiltr(this);
    MultiFiltr_index->setObjectName(QStringLiteral("MultiFiltr_index"));
    MultiFiltr_index->SetFCaption(slang(549));
    MultiFiltr_grupa = new TMultiFiltr(this);
    MultiFiltr_grupa->setObjectName(QStringLiteral("MultiFiltr_grupa"));
    MultiFiltr_grupa->SetFCaption(slang(642));
    Edit_szukaj = new QLineEdit(this);
    Edit_szukaj->setObjectName(QStringLiteral("Edit_szukaj"));
    auto* clear = TASK_Button(this, "Button_x", QStringLiteral("X"));
    filters->addWidget(MultiFiltr_index, 1);
    filters->addWidget(MultiFiltr_grupa, 1);
    filters->addWidget(Edit_szukaj, 1);
    filters->addWidget(clear);
    root->addLayout(filters);
    auto* body = new QHBoxLayout;
    auto* grid = new QWidget(this);
    body->addWidget(grid, 1);
    auto* side = new QVBoxLayout;
    auto* pf1 = new QWidget(this);
    auto* pf2 = new QWidget(this);
    pf1->setFixedSize(220, 180);
    pf2->setFixedSize(220, 180);
    Memo_note = new QPlainTextEdit(this);
    Memo_note->setObjectName(QStringLiteral("Memo_note"));
    Memo_note->setReadOnly(true);
    side->addWidget(pf1);
    side->addWidget(pf2);
    side->addWidget(Memo_note, 1);
    body->addLayout(side);
    root->addLayout(body, 1);
    auto* bar = new QHBoxLayout;
    Button_ok = TASK_Button(this, "Button_ok", QStringLiteral("OK"), 40);
    Button_anuluj = TASK_Button(this, "Button_anuluj", QStringLiteral("Anuluj"), 40);
    bar->addStretch(1);
    bar->addWidget(Button_ok);
    bar->addWidget(Button_anuluj);
    root->addLayout(bar);

    TDO.Q_table = QStringLiteral("TOOLS");
    TDO.Q_alias = QStringLiteral("T");
    TDO.DefaultSortField = QStringLiteral("symbol desc");
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 40);
    TDO.AddString(QStringLiteral("grupa"), QStringLiteral("Grupa"), QStringLiteral("SLFPX"), 140,
                  0, 0);
    TDO.AddString(QStringLiteral("symbol"), QStringLiteral("Oznaczenie"), QStringLiteral("SLFPX"),
                  180, 0, 0);
    TDO.AddString(QStringLiteral("name"), QStringLiteral("Nazwa"), QStringLiteral("SLPX"), 320, 0,
                  0);
    // Not part of the query in GetData; the calc event below fills it from the machines map.
    TDO.AddCalcString(QStringLiteral("cUse"), QStringLiteral("Na maszynie"), QStringLiteral("SPX"),
                      200, 0, 0);
    TDO.AddFloat(QStringLiteral("kc"), QStringLiteral("Krotność"), QString(), 50,
                 QStringLiteral("0.##"));
    TDO.AddFloat(QStringLiteral("occ"), QStringLiteral("Cykl"), QString(), 50,
                 QStringLiteral("0.00"));
    DVS.base_panel = grid;
    // The view takes its parent widget, column set and look from these fields, so they are
    // assigned before MakeView.
    DVS.DataO = &TDO;
    DVS.lines_count = 2;
    DVS.font_size = 12;
    // NOTE is no grid column. It can be read here because the query selects T.*, so narrowing that
    // select would empty the description.
    DVS.OnDSAfterScroll = [this](TpFIBDataSet&) {
        Foto1->ViewImage(false, 0);
        Foto2->ViewImage(false, 0);
        Memo_note->setPlainText(DVS.DSA.FBN(1, QStringLiteral("NOTE")));
    };
    // The action number is ignored, so whatever action the view raises picks the current tool.
    DVS.OnActionEvent = [this](int) { OK(); };
    DVS.MakeView();
    DVS.DSA.BindCalcEvent(1, [this](THBXC_RowModel& rows, int r) {
        const int id = rows.FieldIndex(QStringLiteral("ID"));
        const int cUse = rows.FieldIndex(QStringLiteral("CUSE"));
        // Row calculation only looks up the map that GetData built. A missing ID or CUSE field
        // gives a negative index and the cell is left alone.
        if (id >= 0 && cUse >= 0)
            rows.SetValue(r, cUse, use_.cUse(rows.Value(r, id).toInt()));
    });
    Foto1 = new THBXC_DataViewPhoto(pf1);
    Foto2 = new THBXC_DataViewPhoto(pf2);
    for (THBXC_DataViewPhoto* f : {Foto1, Foto2}) {
        // Both photo panels share the list's data set, so they follow its current row without
        // being given an id.
        f->DSA = &DVS.DSA;
        f->ReadOnly = true;
        f->foto_table = QStringLiteral("tools");
        f->MakeView();
    }
    Foto1->foto_field = QStringLiteral("foto1");
    Foto2->foto_field = QStringLiteral("foto2");

    const auto reload = [this] { GetData(); };
    // Dictionaries 2 and 3 are the same ones the catalogue uses for keywords and groups, which
    // makes the chosen idd comparable with tools_ix.idg and TOOLS.id_g.
    MultiFiltr_index->OnB1Click = [reload](TMultiFiltr* f) { TASK_PickFilter(f, 2, reload); };
    MultiFiltr_grupa->OnB1Click = [reload](TMultiFiltr* f) { TASK_PickFilter(f, 3, reload); };
    MultiFiltr_index->OnB2Click = [reload](TMultiFiltr*) { reload(); };
    MultiFiltr_grupa->OnB2Click = [reload](TMultiFiltr*) { reload(); };
    // Runs the query on every change of the text, so typing "abc" reloads three times.
    connect(Edit_szukaj, &QLineEdit::textChanged, this, reload);
    // No reload of its own is needed: clearing a filled box emits textChanged, which does it. An
    // already empty box emits nothing and the list stays as it is.
    connect(clear, &QPushButton::clicked, Edit_szukaj, &QLineEdit::clear);
    connect(Button_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

TTOOL_GET::~TTOOL_GET() = default;

int TTOOL_GET::Rows() const {
    return DVS.DSA.View(1) ? DVS.DSA.View(1)->rowCount() : 0;
}

// State below 2 is the fixed condition, and the "where" it opens lets each optional filter simply
// append an "and". Filter values are bound by name and never pasted into the SQL, so a quote in
// the search text does no harm to the statement.
bool TTOOL_GET::GetData() {
    QString sql = QStringLiteral("select T.*, s1.fraza as grupa \nfrom TOOLS T\n"
                                 "left join zq_dict S1 on s1.id = T.id_g \nwhere T.state<2");
    TFIBStatement::TNamedValues v;
    if (MultiFiltr_index->filtr_on()) {
        // A subselect and not a join, so a tool cannot appear twice through several tools_ix rows.
        sql += QStringLiteral(" and T.id in( select idt from  tools_ix L  where L.idg =:idxx)");
        v.emplace_back(QStringLiteral("idxx"), MultiFiltr_index->idd);
    }
    if (MultiFiltr_grupa->filtr_on()) {
        sql += QStringLiteral(" and T.id_g=:g_id");
        v.emplace_back(QStringLiteral("g_id"), MultiFiltr_grupa->idd);
    }
    if (!Edit_szukaj->text().isEmpty()) {
        // Matches anywhere in the symbol and regardless of case: "ab" finds "X-AB12".
        sql += QStringLiteral(" and upper(T.symbol)  containing upper(:symbol)");
        v.emplace_back(QStringLiteral("symbol"), Edit_szukaj->text());
    }
    // Must come before Reload, because the rows' calculation reads this map; the other way round
    // they would show machines from the previous load.
    use_ = TToolUseMap::Build(TToolUseMap::Kind::Picker);
    const bool ok = DVS.Reload(sql, v);
    // Passes the new row count with the search box, so it has to follow the reload.
    MPO_FilterColour(Edit_szukaj, Rows());
    return ok;
}

// Returns false with retData and Tag unchanged when no row is current. Tag is set before accept so
// that it already holds 10 when the dialog ends.
bool TTOOL_GET::OK() {
    const THBXC_DSA& d = DVS.DSA;
    if (d.NoVisibleRecord(1))
        return false;
    TMesTaskRec& r = ToolFactory.retData;
    r.nazwa = d.FBN(1, QStringLiteral("SYMBOL"));
    r.tool_name = d.FBN(1, QStringLiteral("NAME"));
    r.id = d.ID(1);
    r.tool_id = r.id;
    r.occ = d.FBNFloatS(1, QStringLiteral("OCC"));
    r.krotnosc = d.FBNFloatS(1, QStringLiteral("KC"));
    Tag = 10;
    accept();
    return true;
}

void TTOOL_GET::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The first load waits until the window is shown. A later show event does not query again, so
    // the row the user stands on is kept.
    if (first_) {
        first_ = false;
        GetData();
    }
}
