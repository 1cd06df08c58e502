/*
 * Sets up the product catalogue on top of THBXC_Catalogue: the constructor describes the frame,
 * columns, pages and buttons, and the overrides supply the SQL, the row display and the editor. A
 * row change refreshes the side grid and the note, while DetailPage loads whichever detail tab is
 * open. Most actions read the current row from slot 1 of DV.DSA. Cloning is split around the
 * editor: BeforeEdit reads the source's card into card_, and AfterEdit writes it to the new
 * product and then copies the machine links.
 */
#include "uTASK_PRODUCT_FORM.h"

#include "uTASK_Factory.h"
#include "uTASK_Menager_pp.h"
#include "uTASK_PRODUCT_FORM_Edit.h"
#include "uTASK_PRODUCT_FORM_PP.h"
#include "uTASK_Rules.h"

#include "thbx_ldict.h"
#include "uHBXL_Vgrid.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_info.h"
#include "uMRP_Windows.h"
#include "uTASK_PRODUCT_Import.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

namespace {

// Without a loaded dictionary the bare status number is shown instead of its text.
QString StatusText(int status) {
    return HBX.LD ? HBX.LD->FN(4, status) : QString::number(status);
}

// A free function, because its result goes to the base constructor, which runs before this class's
// own members exist.
THBXC_Catalogue::TFrame Frame() {
    THBXC_Catalogue::TFrame f;
    f.name = "TTASK_PRODUCT_FORM";
    f.title = slang(729);
    f.ini_key = QStringLiteral("product_lib");
    f.group_dict = 4;
    f.index_caption = QStringLiteral("Index");
    f.index_dict = 5;
    f.combo_name = "ComboBox_status";
    // The order of these items is tied to ListFilter, which switches on the combo's index and not
    // on its text.
    f.combo_items = {slang(585), slang(586), slang(587), slang(588)};
    f.pages_height = 190;
    return f;
}

} // namespace

TTASK_PRODUCT_FORM::TTASK_PRODUCT_FORM(QWidget* parent) : THBXC_Catalogue(Frame(), parent) {
    ComboBox_status = filter_combo_;
    delete_procedure = QStringLiteral("TASK_PRODUCT_DELETE");
    delete_field = QStringLiteral("NAME");
    print_header = QStringLiteral("Produkty");
    // The station re-reads the catalogue after every editor and delete, as the plant expects.
    csv_p1 = 2;
    csv_always = true;

    // DetailPage switches on the tab index, so the order of the pages matters: 0 is the keyword
    // index, 1 the linked machines, and the notes come last.
    QWidget* pIndex = AddPage(QStringLiteral("Index produktów"));
    QWidget* pSV = AddPage(slang(622));
    Memo_snote = AddNotePage(slangf(QStringLiteral("Uwagi do realizacji^L628")), "Memo_snote");
    Button_karta = AddSideButton("Button_karta", slang(730));
    Button_kartaedit = AddSideButton("Button_kartaedit", slang(731));
    Button_raport = AddSideButton("Button_raport", slang(716));
    Button_analiza = AddSideButton("Button_analiza", QStringLiteral("Analiza zleceń dla produktu"));

    TDO.Q_table = QStringLiteral("TASK_PRODUCT");
    TDO.Q_alias = QStringLiteral("P");
    TDO.DefaultSortField = QStringLiteral("name desc");
    // Key letters count in upper case only: the id is sorted, not exported.
    TDO.keysUpperCaseOnly = true;
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("Sx"), 50);
    TDO.AddBoolean(QStringLiteral("m"), QStringLiteral("M"), QString(), 1);
    TDO.AddBoolean(QStringLiteral("allsv"), QStringLiteral("Asv"), QString(), 1);
    // A calculated column that the select does not return; the calc event bound below fills it
    // from STATUS.
    TDO.AddCalcString(QStringLiteral("sStatus"), QStringLiteral("Status"), QStringLiteral("SPX"),
                      80, 0, 0);
    TDO.AddString(QStringLiteral("grupa"), slangf(QStringLiteral("Grupa^L642")), QString(), 140, 0,
                  0);
    TDO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Produkt^L414")),
                  QStringLiteral("SLFPX"), 200, 0, 0);
    TDO.AddString(QStringLiteral("nameL"), slangf(QStringLiteral("Nazwa rozszerzona^L556")),
                  QString(), 300, 0, 0);
    TDO.AddFloat(QStringLiteral("occ"), QStringLiteral("OCC"), QStringLiteral("R"), 50,
                 QStringLiteral("0.00"));
    TDO.AddFloat(QStringLiteral("KR"), QStringLiteral("Kx"), QStringLiteral("R"), 30,
                 QStringLiteral("0.##"));
    TDO.AddString(QStringLiteral("tool"), slangf(QStringLiteral("Narzędzie^L511")), QString(), 120,
                  0, 0);
    MakeList();
    // Both columns are looked up by name for each row, and the row is left alone if either is
    // absent. A row with status 1 gets the text StatusText(1).
    DV.DSA.BindCalcEvent(1, [](THBXC_RowModel& rows, int r) {
        const int st = rows.FieldIndex(QStringLiteral("STATUS"));
        const int calc = rows.FieldIndex(QStringLiteral("SSTATUS"));
        if (st >= 0 && calc >= 0)
            rows.SetValue(r, calc, StatusText(rows.Value(r, st).toInt()));
    });

    SetupIndex(pIndex, QStringLiteral("TASK_PRODUCT_IX"), QStringLiteral("ids"),
               QStringLiteral("Index produktów"));

    IndexSV.panel_baza = pSV;
    IndexSV.b_edit_caption = slang(622);
    IndexSV.b_edit_ico = 22;
    // The machine panel owns its own data set but shares the catalogue's database connection.
    IndexSV.DSA = std::make_unique<THBXC_DSA>();
    IndexSV.DSA->DB = DV.DSA.DB;
    IndexSV.TDO.AddInteger(QStringLiteral("id"), QStringLiteral("ID"), QString(), 30);
    IndexSV.TDO.AddString(QStringLiteral("svn"), QStringLiteral("Nazwa"), QString(), 190, 0, 0);
    IndexSV.OnBClick = [this](int32_t) {
        const int32_t id = CurrentId();
        if (id == 0 || !is_login)
            return;
        // The edit also refreshes a flag of the product, so the list is read again with the same
        // id, and the detail page after it, to show the new links. This happens even when
        // SVIndexEdit returns false, since some of its changes may have been stored.
        TASK_PRODUCT_FORM_PP.SVIndexEdit(id);
        ds1_getData(false, id);
        DetailPage();
    };
    IndexSV.Fire();
    Finish();

    // This button and the three below work on the current row and do nothing when no row is
    // visible.
    connect(Button_karta, &QPushButton::clicked, this, [this] {
        if (!DV.DSA.NoVisibleRecord(1))
            TaskFactory.karta_info(DV.DSA.ID(1), 0);
    });
    connect(Button_kartaedit, &QPushButton::clicked, this, [this] {
        if (!DV.DSA.NoVisibleRecord(1))
            TaskFactory.karta_info_edit(DV.DSA.ID(1));
    });
    connect(Button_raport, &QPushButton::clicked, this, [this] {
        if (!DV.DSA.NoVisibleRecord(1))
            MRP_Windows.Factory().raport_product(DV.DSA.ID(1));
    });
    connect(Button_analiza, &QPushButton::clicked, this, [this] {
        if (!DV.DSA.NoVisibleRecord(1))
            MRP_Windows.Factory().raport_product_a(DV.DSA.ID(1));
    });
}

TTASK_PRODUCT_FORM::~TTASK_PRODUCT_FORM() = default;

// IndexSV belongs to this class, so the login state is passed on to it here, after the base has
// built the form.
void TTASK_PRODUCT_FORM::BuildForm() {
    THBXC_Catalogue::BuildForm();
    IndexSV.Loginchange(is_login);
}

// Left joins keep products that have no group, tool, tool list or market. The aliases are a
// contract: the columns use grupa and tool, and PickCurrent reads TOOL, TOOLN and TEXNAME.
QString TTASK_PRODUCT_FORM::ListSelect() const {
    return QStringLiteral(
        "select P.*, s1.fraza as grupa, t.name as tooln, t.symbol as tool, T2.id as tex_id, "
        "T2.name as texname, M.id as market_id, M.name as marketname from TASK_PRODUCT P left "
        "join zq_dict S1 on s1.id = P.id_g left join tools T on T.id = P.tool_id left join "
        "toolex_g T2 on T2.id = P.texp_list left join markets M on M.id = P.market_list\n");
}

QString TTASK_PRODUCT_FORM::ListFilter() const {
    // The first item covers statuses 0 and 1 together, the next two take one status each, and the
    // last adds no condition. A row whose status is NULL fails all three comparisons, so it can
    // appear only under the last item. Each fragment starts with "and", so it has to follow an
    // existing condition.
    switch (ComboBox_status->currentIndex()) {
    case 0:
        return QStringLiteral(" and P.status <2 ");
    case 1:
        return QStringLiteral(" and P.status =0 ");
    case 2:
        return QStringLiteral(" and P.status =1 ");
    default:
        return QString();
    }
}

void TTASK_PRODUCT_FORM::RowChanged() {
    TASK_SideGrid(DV.vgrid, DV.DSA, 120, 150, [](TMesInfoSideGrid& g, const TMesInfoDSA& in) {
        g.Add(QStringLiteral("Produkt"), in.FBN(1, QStringLiteral("NAME")), true);
        g.Add(QStringLiteral(" k. opis"), in.FBN(1, QStringLiteral("NAMEL")), true);
        g.Add(QStringLiteral(" Grupa"), in.FBN(1, QStringLiteral("GRUPA")), false);
        g.AddSeparator();
        // A catalogue product is not tied to one machine, so model 0 is passed here, where the
        // order side grid passes the model of its machine.
        MES_info.VTaskParams(0, in);
    });
    Memo_snote->setPlainText(DV.DSA.FBN(1, QStringLiteral("SNOTE")));
}

void TTASK_PRODUCT_FORM::DetailPage() {
    // With no visible row the id is 0 and the page is still reloaded, so it does not keep the
    // details of the previous product. The notes page needs no case because RowChanged fills it.
    const int32_t id = DV.DSA.NoVisibleRecord(1) ? 0 : DV.DSA.ID(1);
    switch (pgc2->currentIndex()) {
    case 0:
        IndexC.GetData(id);
        break;
    case 1:
        TASK_PRODUCT_FORM_PP.SVIndexGet(IndexSV, id);
        break;
    default:
        break;
    }
}

bool TTASK_PRODUCT_FORM::PickCurrent() {
    if (DV.DSA.NoVisibleRecord(1))
        return false;
    const THBXC_DSA& d = DV.DSA;
    // The pick is built in a fresh record and assigned to the shared retData as a whole, so
    // nothing from an earlier pick remains in it. When no row is visible, retData is left as it
    // was.
    TMesTaskRec r;
    r.product_name = d.FBN(1, QStringLiteral("NAME"));
    r.product_id = d.ID(1);
    r.tool_id = d.FBNI(1, QStringLiteral("TOOL_ID"));
    r.tool_name = d.FBN(1, QStringLiteral("TOOL"));
    r.tool_name_r = d.FBN(1, QStringLiteral("TOOLN"));
    r.snote = d.FBN(1, QStringLiteral("SNOTE"));
    r.operacje = d.FBNI(1, QStringLiteral("OP"));
    r.krotnosc = d.FBNFloatS(1, QStringLiteral("KR"));
    r.occ = d.FBNFloatS(1, QStringLiteral("OCC"));
    r.pakiet = d.FBNFloatS(1, QStringLiteral("PAKIET"));
    r.gramatura = d.FBNFloatS(1, QStringLiteral("GRAM"));
    r.opt_kr = d.FBNI(1, QStringLiteral("OPT_KR"));
    r.opt_p = d.FBNI(1, QStringLiteral("OPT_P"));
    r.opt_u = d.FBNI(1, QStringLiteral("OPT_U"));
    r.detal_nr = d.FBN(1, QStringLiteral("DETAIL_NR"));
    r.program_nr = d.FBN(1, QStringLiteral("CODE_NR"));
    r.market_lista = d.FBNI(1, QStringLiteral("MARKET_LIST"));
    r.toolex_lista = d.FBNI(1, QStringLiteral("TEXP_LIST"));
    r.toolex_lista_name = d.FBN(1, QStringLiteral("TEXNAME"));
    TaskFactory.retData = r;
    return true;
}

QString TTASK_PRODUCT_FORM::PrintFooter() const {
    return QStringLiteral("ZedudaDeda");
}

void TTASK_PRODUCT_FORM::Import() {
    TTASK_PRODUCT_Import w(this);
    TaskFactory.Modal(&w);
    // The window is still in scope after the modal loop, so last_id can be read from it and given
    // to the reload.
    if (w.Tag == 10)
        ds1_getData(false, w.last_id);
}

std::unique_ptr<THBXC_CatalogueEdit> TTASK_PRODUCT_FORM::NewEditor() {
    return std::make_unique<TTASK_PRODUCT_FORM_Edit>();
}

int TTASK_PRODUCT_FORM::ShowModal(QWidget* w) {
    return TaskFactory.Modal(w);
}

void TTASK_PRODUCT_FORM::BeforeEdit(int mode, int32_t source) {
    // Clearing first keeps the card of an earlier clone from reaching this edit. Only mode 2, the
    // clone, reads a card.
    card_.clear();
    card_read_ = false;
    if (mode != 2)
        return;
    TTaskQuery t;
    // The record count is checked only after the query has succeeded, and it must be exactly one,
    // so a source that is gone leaves card_read_ false.
    card_read_ = TASK_Check(t.Run({QStringLiteral("select ki_desc, ki_desc2, ki_f1, ki_f2, "
                                                  "ki_f3, ki_f4 from TASK_PRODUCT where id=:id"),
                                   {source}})) &&
                 t.q.RecordCount() == 1;
    if (!card_read_)
        return;
    t.q.First();
    // These names serve twice: as the fields read here and as the parameters of the UPDATE in
    // AfterEdit. A name changed in one place must be changed in the other.
    for (const char* f : {"KI_DESC", "KI_DESC2", "KI_F1", "KI_F2", "KI_F3", "KI_F4"})
        card_.emplace_back(QLatin1String(f), t.q.FieldByName(QLatin1String(f)).Value());
}

void TTASK_PRODUCT_FORM::AfterEdit(int mode, int32_t source, THBXC_CatalogueEdit& e) {
    // Card texts, machine links and flag are all copied under this one condition, so they depend
    // on BeforeEdit having read the source.
    if (mode == 2 && card_read_) {
        TTaskQuery u;
        // The id joins the six card values as the key of the new row. If product 7 was cloned into
        // 12, the UPDATE writes to 12 and the procedure below gets n = 12 and o = 7.
        card_.emplace_back(QStringLiteral("id"), e.idd_out);
        TASK_Check(u.Run(TFIBStatement::Named(
            QStringLiteral("UPDATE TASK_PRODUCT set KI_DESC = :KI_DESC, KI_DESC2 = "
                           ":KI_DESC2, KI_F1 = :KI_F1, KI_F2 = :KI_F2, KI_F3 = :KI_F3, "
                           "KI_F4 = :KI_F4 WHERE id = :id"),
            card_, true)));
        TTaskQuery c;
        TASK_Check(c.Run({QStringLiteral("Execute Procedure TASK_PRODUCT_SV_CLONE(:n,:o)"),
                          {e.idd_out, source},
                          true}));
        // The flag is worked out from the stored links, so this has to come after the links are
        // cloned; the reload comes last to show the result.
        TASK_Check(TASK_ProductAllSv(e.idd_out));
        ds1_getData(false, e.idd_out);
    }
    // Tag 20 is the editor's second OK button, which goes on to the card editor in every mode.
    if (e.Tag == 20)
        TaskFactory.karta_info_edit(e.idd_out);
}
