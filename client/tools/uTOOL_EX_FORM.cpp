/*
 * Shows the catalogue of consumable tools on top of THBXC_Catalogue, which calls the overrides
 * here for the list query, the row change, the detail pages and editing. The constructor describes
 * the tool list and a second grid for the wear history. The list row supplies the note directly,
 * while photos and history are fetched when their page asks for them. The history query is rebuilt
 * from the current tool, the time range and the kind filter, and its rows are then counted into a
 * summary. Cloning carries the photo references over in a separate step after the edit.
 */
#include "uTOOL_EX_FORM.h"

#include "uTOOL_EX_FORM_Edit.h"
#include "uTOOL_Factory.h"
#include "uTOOL_Import.h"
#include "uTOOL_Windows.h"

#include "tdtselector.h"
#include "thbxc_dataviewphoto.h"
#include "tmestool.h"
#include "tstatusclasstool.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "uTASK_Forms.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Covers the two recorded kinds, 0 and 1; another value leaves the cell blank.
QString WearText(int mode) {
    if (mode == 0)
        return slang(822);
    if (mode == 1)
        return slang(823);
    return QString();
}

// Uses the running tool object's status names when there is one, otherwise a default table built
// once on first use, so the names also resolve without MesTool.
QString StatusName(int svs) {
    static const TStatusClassTool classes;
    return MesTool ? MesTool->Status.GetName(svs, true) : classes.GetName(svs, true);
}

// A number outside the machine slots gives an empty name instead of reading past cfg_sv.
QString MachineName(int sv) {
    return sv >= 1 && sv <= kMaxSlots ? cfg_sv[size_t(sv)].nazwa : QString();
}

} // namespace

// Fills calculated columns row by row from the raw numbers in the same row. Each column is looked
// up by name and skipped when it or its source is absent, so one hook serves grids with different
// columns. Field names are compared in upper case.
void TOOL_BindWearCalc(THBXC_DSA& dsa, const QString& wearField, const QString& statusField) {
    const QString wearUp = wearField.toUpper();
    const QString statusUp = statusField.toUpper();
    // The names are captured by value because the hook runs long after this function has returned.
    dsa.BindCalcEvent(1, [wearUp, statusUp](THBXC_RowModel& rows, int r) {
        const int mode = rows.FieldIndex(QStringLiteral("MODE"));
        const int wear = rows.FieldIndex(wearUp);
        if (wear >= 0 && mode >= 0)
            rows.SetValue(r, wear, WearText(rows.Value(r, mode).toInt()));
        const int sv = rows.FieldIndex(QStringLiteral("SV"));
        const int sSV = rows.FieldIndex(QStringLiteral("SSV"));
        if (sSV >= 0 && sv >= 0)
            rows.SetValue(r, sSV, MachineName(rows.Value(r, sv).toInt()));
        const int svs = rows.FieldIndex(QStringLiteral("SVS"));
        // An empty statusField means that the grid has no status column to fill.
        const int status = statusUp.isEmpty() ? -1 : rows.FieldIndex(statusUp);
        if (status >= 0 && svs >= 0)
            rows.SetValue(r, status, StatusName(rows.Value(r, svs).toInt()));
    });
}

namespace {

THBXC_Catalogue::TFrame Frame() {
    THBXC_Catalogue::TFrame f;
    f.name = "TTOOL_EX_FORM";
    f.height = 900;
    f.title = slang(779);
    f.ini_key = QStringLiteral("toolex_lib");
    // The edit form passes the same 7 for its group field, so the two must be changed together.
    f.group_dict = 7;
    f.pages_height = 330;
    f.pick_caption = slangf(QStringLiteral("Wybierz narzędzie^L781"));
    return f;
}

} // namespace

TTOOL_EX_FORM::TTOOL_EX_FORM(QWidget* parent)
    : THBXC_Catalogue(Frame(), parent), HDV(HBX.DB ? HBX.DB->BaseDataBase : nullptr) {
    delete_procedure = QStringLiteral("TOOLSEX_DELETE");
    delete_field = QStringLiteral("SYMBOL");
    print_header = slang(659);
    // The order of the three pages is fixed by DetailPage, which knows photos as index 1 and
    // history as index 2.
    Memo_note = AddNotePage(slangf(QStringLiteral("OPIS^L514")), "Memo_note");
    AddPhotoPage(slangf(QStringLiteral("Zdjęcia^L111")), QStringLiteral("toolex"), QSize(220, 200));
    QWidget* pHist = AddPage(slangf(QStringLiteral("Historia^L564")));
    auto* hl = new QVBoxLayout(pHist);
    auto* htop = new QHBoxLayout;
    auto* Panel_baza_time = new QWidget(pHist);
    Panel_baza_time->setObjectName(QStringLiteral("Panel_baza_time"));
    ComboBox_mode = new QComboBox(pHist);
    ComboBox_mode->setObjectName(QStringLiteral("ComboBox_mode"));
    ComboBox_mode->addItems(
        {QStringLiteral("Wszystko"), QStringLiteral("Zyżyte"), QStringLiteral("Uszkodzone")});
    Button_window = TASK_Button(pHist, "Button_window", QStringLiteral("w nowym oknie"));
    htop->addWidget(Panel_baza_time);
    htop->addWidget(ComboBox_mode);
    htop->addWidget(Button_window);
    htop->addStretch(1);
    hl->addLayout(htop);
    auto* hgrid = new QWidget(pHist);
    hl->addWidget(hgrid, 1);
    Panel_nesuma = new QLabel(pHist);
    Panel_nesuma->setObjectName(QStringLiteral("Panel_nesuma"));
    hl->addWidget(Panel_nesuma);

    multiDT = new TMesMultiTimeSelector(Panel_baza_time, 0, 4, 0xFFFFFF);
    multiDT->dtSelect1->SetBM();
    multiDT->updateDT();
    // Hooked only after the first updateDT, so that call cannot start a history load before the
    // history grid is set up further down.
    multiDT->onChange = [this] { ds2_getdata(); };

    TDO.Q_table = QStringLiteral("toolex");
    TDO.Q_alias = QStringLiteral("T");
    TDO.DefaultSortField = QStringLiteral("symbol desc");
    TDO.keysUpperCaseOnly = true;
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("x"), 40);
    TDO.AddBoolean(QStringLiteral("m"), QStringLiteral("M"), QString(), 1);
    TDO.AddString(QStringLiteral("grupa"), slangf(QStringLiteral("Grupa^L642")),
                  QStringLiteral("SLPX"), 140, 0, 0);
    TDO.AddString(QStringLiteral("symbol"), slangf(QStringLiteral("Oznaczenie^L531")),
                  QStringLiteral("BSLFPX"), 160, 0, 0);
    TDO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Nazwa^L508")),
                  QStringLiteral("SLFPX"), 300, 140, 500);
    TDO.AddString(QStringLiteral("manf"), slangf(QStringLiteral("Producent^L524")),
                  QStringLiteral("SLFPX"), 300, 140, 500);
    TDO.AddString(QStringLiteral("life"), slangf(QStringLiteral("Trwałość^L780")),
                  QStringLiteral("SLFX"), 140, 140, 500);
    DV.cfg.useVGrid = false;
    DV.cfg.button_print_width = 100;
    MakeList();

    HDO.Q_table = QStringLiteral("toolex_hist");
    HDO.DefaultSortField = QStringLiteral("ctime asc");
    HDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 40);
    HDO.AddDateTime(QStringLiteral("ctime"), slangf(QStringLiteral("Czas^L21")),
                    QStringLiteral("S"), 160);
    // sSV and sStatus are not columns of the history query; TOOL_BindWearCalc fills them from SV
    // and MODE.
    HDO.AddCalcString(QStringLiteral("sSV"), slangf(QStringLiteral("Maszyna^L310")),
                      QStringLiteral("SPX"), 140, 0, 0);
    HDO.AddCalcString(QStringLiteral("sStatus"), slangf(QStringLiteral("Zdarzenie^L824")),
                      QStringLiteral("SPX"), 100, 0, 0);
    HDO.AddString(QStringLiteral("operator"), slangf(QStringLiteral("Operator^L505")),
                  QStringLiteral("SP"), 120, 0, 0);
    HDO.AddString(QStringLiteral("zlecenie"), slangf(QStringLiteral("Zlecenie^L504")),
                  QStringLiteral("SP"), 120, 0, 0);
    HDO.AddDateTime(QStringLiteral("cstart_task"), slangf(QStringLiteral("Rozpoczęte^L575")),
                    QString(), 80);
    HDO.AddString(QStringLiteral("produkt"), slangf(QStringLiteral("Produkt^L414")),
                  QStringLiteral("SP"), 120, 0, 0);
    HDO.AddString(QStringLiteral("note"), slangf(QStringLiteral("Uwagi^L559")),
                  QStringLiteral("SP"), 320, 0, 0);
    HDV.base_panel = hgrid;
    HDV.DataO = &HDO;
    HDV.MakeView();
    TOOL_BindWearCalc(HDV.DSA, QStringLiteral("sStatus"), QString());

    Finish();

    // Connected after the items were added, since filling an empty combo box selects its first
    // item and would otherwise start a load during construction.
    connect(ComboBox_mode, &QComboBox::currentIndexChanged, this, [this] { ds2_getdata(); });
    connect(Button_window, &QPushButton::clicked, this, [this] {
        if (HDV.DSA.NoVisibleRecord(1))
            return;
        // The id and symbol come from the history row itself, so the new window opens for the tool
        // whose history is on the screen. With no row the button does nothing.
        ToolFactory.tool_ex_raport(HDV.DSA.FBNI(1, QStringLiteral("ID_TEX")),
                                   HDV.DSA.FBN(1, QStringLiteral("TSYMBOL")));
    });
}

TTOOL_EX_FORM::~TTOOL_EX_FORM() = default;

int TTOOL_EX_FORM::HistoryRows() const {
    return HDV.DSA.View(1) ? HDV.DSA.View(1)->rowCount() : 0;
}

void TTOOL_EX_FORM::GetOK() {
    Choose();
}

// Accepts in every case, even with no row selected, so a caller must check t_id before using it.
bool TTOOL_EX_FORM::PickCurrent() {
    t_id = CurrentId();
    return true;
}

// The left join keeps tools that have no group; their grupa is simply null. The alias T must match
// TDO.Q_alias.
QString TTOOL_EX_FORM::ListSelect() const {
    return QStringLiteral("select T.*, s1.fraza as grupa \nfrom TOOLEX T\n"
                          "left join zq_dict S1 on s1.id = T.id_g \n");
}

// The note is already in the list row, because the list query selects T.*, so no further read is
// needed.
void TTOOL_EX_FORM::RowChanged() {
    Memo_note->setPlainText(DV.DSA.FBN(1, QStringLiteral("NOTE")));
}

void TTOOL_EX_FORM::Import() {
    TTOOL_EX_FORM_import w;
    TOOL_Modal(&w);
    // Tag 10 reports a finished import; the list is then reloaded with the last imported id. Any
    // other result leaves it untouched.
    if (w.Tag == 10)
        ds1_getData(true, w.last_id);
}

// Adds conditions to the query text and their values to the list side by side, so that each named
// parameter in the text has its value. Returns whether the reload succeeded.
bool TTOOL_EX_FORM::ds2_getdata() {
    QString sql = QStringLiteral(
        "select H.*,  u.nazwisko ||' '||  u.imie  as operator, T.name as zlecenie, T.product as "
        "produkt, \ntx.symbol as tsymbol, tx.name as tname \nfrom TOOLEX_Hist H\n"
        "left join zq_users U on u.id=H.id_op\nleft join task T on T.id = h.id_task\n"
        "left join toolex TX on TX.id = h.id_tex\nwhere h.id_tex=:tex ");
    // With no tool selected the query still runs, asking for tool 0, rather than leaving the
    // previous tool's history in place.
    TFIBStatement::TNamedValues v{
        {QStringLiteral("tex"), DV.DSA.NoVisibleRecord(1) ? 0 : DV.DSA.ID(1)}};
    // Brings the range up to date before dtStart and dtStop are read. Both ends are included, and
    // with the range inactive the whole history is taken.
    multiDT->updateDT();
    if (multiDT->dt_active && multiDT->dtSelect1->fActive) {
        sql += QStringLiteral(" and h.ctime>= :day  and H.ctime <= :day2");
        v.emplace_back(QStringLiteral("day"), FIB_ToTimestamp(multiDT->dtStart));
        v.emplace_back(QStringLiteral("day2"), FIB_ToTimestamp(multiDT->dtStop));
    }
    // The list index is one ahead of the stored mode because index 0 means everything: index 1
    // selects mode 0 and index 2 selects mode 1.
    if (ComboBox_mode->currentIndex() == 1)
        sql += QStringLiteral(" and h.mode=0");
    else if (ComboBox_mode->currentIndex() == 2)
        sql += QStringLiteral(" and h.mode=1");
    const bool ok = HDV.Reload(sql, v);
    // Started afresh on every load and counted from the rows in the grid, so the summary follows
    // the time range and the kind filter.
    wear = TToolexWear{};
    for (int r = 0; r < HistoryRows(); ++r)
        wear.Add(HDV.DSA.ValueAt(1, r, QStringLiteral("MODE")).toInt());
    Panel_nesuma->setText(TOOL_WearSummary(wear));
    return ok;
}

// Loads only the page being looked at. The note page needs nothing here, as RowChanged fills it.
void TTOOL_EX_FORM::DetailPage() {
    switch (pgc2->currentIndex()) {
    case 1:
        Foto1->ViewImage(false, 0);
        Foto2->ViewImage(false, 0);
        break;
    case 2:
        ds2_getdata();
        break;
    default:
        break;
    }
}

std::unique_ptr<THBXC_CatalogueEdit> TTOOL_EX_FORM::NewEditor() {
    return std::make_unique<TTOOL_EX_FORM_Edit>();
}

int TTOOL_EX_FORM::ShowModal(QWidget* w) {
    return TOOL_Modal(w);
}

// Remembers the source's photo references before the editor opens, since the current row may be a
// different one by the time AfterEdit runs.
void TTOOL_EX_FORM::BeforeEdit(int, int32_t) {
    source_foto1_ = DV.DSA.FBNI(1, QStringLiteral("FOTO1"));
    source_foto2_ = DV.DSA.FBNI(1, QStringLiteral("FOTO2"));
}

// Only a clone, mode 2, needs this step. The new record, idd_out, receives the same photo
// references as its source; the images themselves are not duplicated.
void TTOOL_EX_FORM::AfterEdit(int mode, int32_t, THBXC_CatalogueEdit& e) {
    if (mode != 2)
        return;
    // A failed photo copy leaves the clone as it is.
    const TFIBError err = FIB_Execute(
        DV.DSA.A[1].Q.get(),
        TFIBStatement::Named(QStringLiteral("UPDATE toolex set foto1=:foto1,foto2=:foto2 \n"
                                            "WHERE id = :id"),
                             {{QStringLiteral("foto1"), source_foto1_},
                              {QStringLiteral("foto2"), source_foto2_},
                              {QStringLiteral("id"), e.idd_out}},
                             true));
    // The failure is only logged, because the clone has already been stored.
    if (!err.IsEmpty())
        qWarning().noquote() << "toolex" << e.idd_out << "photos not copied:" << err.text;
}

void TTOOL_EX_FORM::dv_action(int action) {
    // Action 13 is the choice on the list and stops here; the other actions keep the catalogue's
    // behaviour.
    if (action != 13)
        THBXC_Catalogue::dv_action(action);
}
