/*
 * Shows the tool list and reacts to it. The constructor describes the frame, pages and columns to
 * the THBXC_Catalogue base, and the overrides supply the query, its state filter and the work for
 * each row. On a load, BeforeLoad builds the machines map first, because the row calculation and
 * RowChanged both read it. RowChanged fills what can be shown from the current row, while
 * DetailPage runs the keyword and photo loads only for the page in view. A picked tool leaves
 * through ToolFactory.retData, and the listed ids leave through the global HBX_DBIdList.
 */
#include "uTOOL_FORM.h"

#include "uTOOL_FORM_Edit.h"
#include "uTOOL_Factory.h"
#include "uTOOL_Import.h"
#include "uTOOL_Windows.h"

#include "UMultiEdit.h"
#include "thbx_htmlabel.h"
#include "thbx_ldict.h"
#include "thbxc_dataviewphoto.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_Files.h"
#include "uMES_info.h"
#include "uMRP_Windows.h"
#include "uTASK_Forms.h"
#include "uTASK_Menager_pp.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// GroupReport writes ids by index up to this count, so it must not exceed the size of
// HBX_DBIdList.idarray.
constexpr int kMaxGroupReport = 1000;

// A free function, because its result is an argument of the base constructor and no member of
// TTOOL_FORM exists yet at that point.
THBXC_Catalogue::TFrame Frame() {
    THBXC_Catalogue::TFrame f;
    f.name = "TTOOL_FORM";
    f.title = QStringLiteral("Kartoteka narzędzi");
    f.ini_key = QStringLiteral("tool_lib");
    f.group_dict = 3;
    f.index_caption = slang(549);
    f.index_dict = 2;
    f.combo_name = "ComboBox_state";
    // The position of an entry is its meaning: ListFilter passes the combo's index straight to
    // TOOL_StateClause. Reordering or inserting an item here needs the same change there.
    f.combo_items = {slang(536) + QStringLiteral(" & ") + slang(537),
                     slang(521),
                     slang(536),
                     slang(537),
                     slang(538),
                     slang(539)};
    f.pick_caption = QStringLiteral("Wybierz narzędzie");
    return f;
}

} // namespace

TTOOL_FORM::TTOOL_FORM(QWidget* parent) : THBXC_Catalogue(Frame(), parent) {
    ComboBox_state = filter_combo_;
    delete_procedure = QStringLiteral("TOOLS_DELETE");
    delete_field = QStringLiteral("SYMBOL");
    print_header = slang(511);
    csv_p1 = 3;

    // The order of the page calls fixes the tab numbers that DetailPage switches on: description
    // 0, keywords 1, photos 2, machines 3. A page put in between shifts them.
    Memo_note = AddNotePage(slangf(QStringLiteral("OPIS^L514")), "Memo_note");
    QWidget* pIndex = AddPage(QStringLiteral("Index"));
    // Created ahead of its page because AddPhotoPage takes it as an argument. Its text is only the
    // file name; the id of the stored file travels in the "Tag" property.
    MultiEdit_file = TASK_Editor(this, QStringLiteral("MultiEdit_file"), meString, 260, true);
    AddPhotoPage(slangf(QStringLiteral("Zdjęcia^L111")), QStringLiteral("tools"), QSize(200, 180),
                 MultiEdit_file);
    QWidget* pSV = AddPage(slangf(QStringLiteral("Obsada maszyn^L552")));
    auto* sl = new QVBoxLayout(pSV);
    HTMLabel_sv = new THBX_HTMLabel(pSV);
    HTMLabel_sv->setObjectName(QStringLiteral("HTMLabel_sv"));
    sl->addWidget(HTMLabel_sv);
    Button_raport =
        AddSideButton("Button_raport", slangf(QStringLiteral("Raport dla narzędzia^L709")));
    Button_cv = AddSideButton("Button_cv", QStringLiteral("CV"));
    Button_g = AddSideButton("Button_g", QStringLiteral("G"));

    TDO.Q_table = QStringLiteral("tools");
    TDO.Q_alias = QStringLiteral("T");
    TDO.DefaultSortField = QStringLiteral("symbol desc");
    TDO.keysUpperCaseOnly = true;
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("x"), 40);
    TDO.AddBoolean(QStringLiteral("m"), QStringLiteral("M"), QString(), 1);
    // sStatus and cUse are not columns of ListSelect. They stay empty until the calc event bound
    // below writes them for a row.
    TDO.AddCalcString(QStringLiteral("sStatus"), QStringLiteral("Status"), QStringLiteral("SPX"),
                      80, 0, 0);
    TDO.AddString(QStringLiteral("grupa"), slangf(QStringLiteral("Grupa^L642")),
                  QStringLiteral("SLPX"), 140, 0, 0);
    TDO.AddString(QStringLiteral("symbol"), slangf(QStringLiteral("Oznaczenie^L531")),
                  QStringLiteral("BSLFPX"), 160, 0, 0);
    TDO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Nazwa^L508")),
                  QStringLiteral("SLFPX"), 300, 140, 500);
    TDO.AddFloat(QStringLiteral("KC"), QStringLiteral("Kx"), QStringLiteral("R"), 40,
                 QStringLiteral("0.##"));
    TDO.AddFloat(QStringLiteral("occ"), QStringLiteral("OCC"), QStringLiteral("R"), 60,
                 QStringLiteral("0.00"));
    TDO.AddCalcString(QStringLiteral("cUse"), slangf(QStringLiteral("maszyna^L310")),
                      QStringLiteral("SX"), 200, 0, 0);
    DV.cfg.button_print_width = 100;
    DV.cfg.show_button_barcode = true;
    DV.cfg.show_button_ID = true;
    MakeList();
    // Field positions are looked up on each call, and a negative index means the model lacks that
    // field, so that cell is skipped. Without the dictionary object HBX.LD the status falls back
    // to the bare state number, for example "1".
    DV.DSA.BindCalcEvent(1, [this](THBXC_RowModel& rows, int r) {
        const int id = rows.FieldIndex(QStringLiteral("ID"));
        const int st = rows.FieldIndex(QStringLiteral("STATE"));
        const int sStatus = rows.FieldIndex(QStringLiteral("SSTATUS"));
        const int cUse = rows.FieldIndex(QStringLiteral("CUSE"));
        if (st >= 0 && sStatus >= 0)
            rows.SetValue(r, sStatus,
                          HBX.LD ? HBX.LD->FN(3, rows.Value(r, st).toInt())
                                 : rows.Value(r, st).toString());
        // Reads the map made once per load in BeforeLoad, so no query is run here for each row.
        if (id >= 0 && cUse >= 0)
            rows.SetValue(r, cUse, use_.cUse(rows.Value(r, id).toInt()));
    });
    SetupIndex(pIndex, QStringLiteral("tools_ix"), QStringLiteral("idg"), slang(549));
    mes_files.Bind_Multiedit(MultiEdit_file);
    Finish();

    connect(Button_raport, &QPushButton::clicked, this, [this] {
        if (!DV.DSA.NoVisibleRecord(1))
            MRP_Windows.Factory().raport_tool(DV.DSA.ID(1));
    });
    connect(Button_cv, &QPushButton::clicked, this,
            [this] { MRP_Windows.Factory().MonthCVTool(DV.DSA.ID(1)); });
    connect(Button_g, &QPushButton::clicked, this, [this] { GroupReport(); });
}

TTOOL_FORM::~TTOOL_FORM() = default;

void TTOOL_FORM::GroupReport() {
    if (DV.DSA.NoVisibleRecord(1))
        return;
    // The tool overview reads the listed tools' ids from the global id list, in list order.
    HBX_DBIdList.reset();
    // With 1500 listed tools only the first 1000 in list order are handed over; with 20, all 20
    // are.
    const int n = std::min(Rows(), kMaxGroupReport);
    for (int r = 0; r < n; ++r)
        HBX_DBIdList.idarray[size_t(r)] = DV.DSA.ValueAt(1, r, QStringLiteral("ID")).toInt();
    HBX_DBIdList.count = n;
    // The list is global and outlives this call, so it is reset first and marked as in use only
    // once the ids and their count are in place. The report window is opened after that.
    HBX_DBIdList.use = n > 0;
    TMRP_Open o;
    o.method = QStringLiteral("TMRP_S_ToolsG");
    o.window = QStringLiteral("TMRP_S_ToolsG");
    MRP_Windows.Open(o);
}

// Left joins keep tools that have no group or no document. fileid comes from the joined files row
// and not from T.fileid1, so it is null when that row does not exist. RowChanged reads the aliases
// grupa, fileid and plik1 by name.
QString TTOOL_FORM::ListSelect() const {
    return QStringLiteral(
        "select T.*, s1.fraza as grupa, F.id as fileid, f.name as plik1 \nfrom TOOLS T\n"
        "left join zq_dict S1 on s1.id = T.id_g \nleft join files F  on f.id = T.fileid1 \n");
}

QString TTOOL_FORM::ListFilter() const {
    return TOOL_StateClause(ComboBox_state->currentIndex());
}

void TTOOL_FORM::BeforeLoad() {
    // One map of the machines' running tools per load, read by every row's calculation.
    use_ = TToolUseMap::Build(TToolUseMap::Kind::Catalogue);
}

// Also handles an empty list: the side grid gets no lines, the file field is cleared and the
// machines page is drawn from an empty vector, so nothing of the previous tool stays on screen.
void TTOOL_FORM::RowChanged() {
    const THBXC_DSA& d = DV.DSA;
    Memo_note->setPlainText(d.FBN(1, QStringLiteral("NOTE")));
    const bool none = d.NoVisibleRecord(1);
    TASK_SideGrid(DV.vgrid, d, 130, 150, [none](TMesInfoSideGrid& g, const TMesInfoDSA& in) {
        if (none)
            return;
        g.Add(slangf(QStringLiteral("Narzędzie^L511")), in.FBN(1, QStringLiteral("NAME")), true);
        g.Add(slangf(QStringLiteral("Oznaczenie^L531")), in.FBN(1, QStringLiteral("SYMBOL")), true);
        g.Add(QStringLiteral("Grupa"), in.FBN(1, QStringLiteral("GRUPA")), false);
        g.AddSeparator();
        g.Add(slangf(QStringLiteral("Inspekcja^L551")),
              in.FBNI(1, QStringLiteral("INSPECT")) != 0 ? QStringLiteral("TAK")
                                                         : QStringLiteral("Nie"),
              false);
        g.Add(slangf(QStringLiteral(" Ost. inspekcja^L535")),
              in.FBNDateTime(1, QStringLiteral("OLD_INSPECT")), false);
        g.AddSeparator();
        MES_info.VTaskParams(-1, in);
    });
    // Id and name change together. A zero id forces an empty name, so the field cannot show a file
    // that its Tag does not point to.
    const int32_t fileid = none ? 0 : d.FBNI(1, QStringLiteral("FILEID"));
    MultiEdit_file->setProperty("Tag", fileid);
    MultiEdit_file->SetvString(fileid != 0 ? d.FBN(1, QStringLiteral("PLIK1")) : QString());
    const std::vector<int> none_sv;
    HTMLabel_sv->SetHTML(TOOL_ObsadaHtml(slang(548), none ? none_sv : use_.Machines(d.ID(1))));
}

// Pages 0 and 3 need no case here, since RowChanged has already filled them. Without a current
// record the keyword list is asked for id 0.
void TTOOL_FORM::DetailPage() {
    const int32_t id = DV.DSA.NoVisibleRecord(1) ? 0 : DV.DSA.ID(1);
    switch (pgc2->currentIndex()) {
    case 1:
        IndexC.GetData(id);
        break;
    case 2:
        Foto1->ViewImage(false, 0);
        Foto2->ViewImage(false, 0);
        break;
    default:
        break;
    }
}

// Returns false before touching ToolFactory.retData when there is no row, so an earlier pick stays
// intact. Otherwise id and tool_id both get the tool's id.
bool TTOOL_FORM::PickCurrent() {
    const THBXC_DSA& d = DV.DSA;
    if (d.NoVisibleRecord(1))
        return false;
    TMesTaskRec& r = ToolFactory.retData;
    r.nazwa = d.FBN(1, QStringLiteral("SYMBOL"));
    r.tool_name = d.FBN(1, QStringLiteral("NAME"));
    r.id = d.ID(1);
    r.tool_id = r.id;
    r.occ = d.FBNFloatS(1, QStringLiteral("OCC"));
    r.krotnosc = d.FBNFloatS(1, QStringLiteral("KC"));
    // The cast drops the fraction: a KOPT of 2.9 is handed over as 2.
    r.opt_kr = int32_t(d.FBNFloatS(1, QStringLiteral("KOPT")));
    r.opt_p = d.FBNI(1, QStringLiteral("OPT_P"));
    r.opt_u = d.FBNI(1, QStringLiteral("OPT_U"));
    r.gramatura = d.FBNFloatS(1, QStringLiteral("GRAM"));
    r.pakiet = d.FBNFloatS(1, QStringLiteral("PAKIET"));
    t_id = r.id;
    return true;
}

void TTOOL_FORM::Import() {
    TTOOL_Import w;
    // Accepted comes from a run with the close box ticked. Tag 10 alone means that a run finished
    // and the window was then shut by its frame; the list is reloaded in that case too, with the
    // last added id passed along.
    if (TOOL_Modal(&w) == QDialog::Accepted || w.Tag == 10)
        ds1_getData(true, w.last_id);
}

std::unique_ptr<THBXC_CatalogueEdit> TTOOL_FORM::NewEditor() {
    return std::make_unique<TTOOL_FORM_Edit>();
}

int TTOOL_FORM::ShowModal(QWidget* w) {
    return TOOL_Modal(w);
}

// Mode 2 is the clone. The new id is passed first and the source second, so cloning tool 12 into
// 57 calls TOOLS_IX_CLONE(57,12); swapped, the roles of the two tools would be reversed.
void TTOOL_FORM::AfterEdit(int mode, int32_t source, THBXC_CatalogueEdit& e) {
    if (mode == 2)
        myFib.CommandSQL_ID_ID(DV.DSA.A[1].Q.get(),
                               QStringLiteral("Execute Procedure TOOLS_IX_CLONE(:n,:o)"), e.idd_out,
                               source);
}

// Only the two find actions need the table name "tools"; other action numbers must keep reaching
// the base class.
void TTOOL_FORM::dv_action(int action) {
    switch (action) {
    case 15:
        DV.FindREan(QStringLiteral("tools"));
        break;
    case 16:
        DV.FindRId(QStringLiteral("tools"));
        break;
    default:
        THBXC_Catalogue::dv_action(action);
        break;
    }
}
