#include "uTOOL_FORM.h"

#include "uTOOL_FORM_Edit.h"
#include "uTOOL_Factory.h"
#include "uTOOL_Import.h"
#include "uTOOL_Windows.h"

#include "UMultiEdit.h"
#include "UMultiFiltr.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "thbx_htmlabel.h"
#include "thbx_ldict.h"
#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "thbxc_dataviewphoto.h"
#include "uHBXC_FRX.h"
#include "uHBXC_export.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Files.h"
#include "uMES_TCP_klient.h"
#include "uMES_info.h"
#include "uMRP_Windows.h"
#include "uTASK_Forms.h"
#include "uTASK_Menager_pp.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kCmdCsvTrigger = 110;
constexpr int kMaxGroupReport = 1000;

} // namespace

TTOOL_FORM::TTOOL_FORM(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTOOL_FORM"));
    resize(1500, 850);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    title_ = TASK_TitleBar(this, bar, QStringLiteral("Kartoteka narzędzi"), ini_key);
    root->addWidget(bar);

    auto* filters = new QHBoxLayout;
    MultiFiltr_grupa = new TMultiFiltr(this);
    MultiFiltr_grupa->setObjectName(QStringLiteral("MultiFiltr_grupa"));
    MultiFiltr_grupa->SetFCaption(slang(642));
    MultiFiltr_index = new TMultiFiltr(this);
    MultiFiltr_index->setObjectName(QStringLiteral("MultiFiltr_index"));
    MultiFiltr_index->SetFCaption(slang(549));
    ComboBox_state = new QComboBox(this);
    ComboBox_state->setObjectName(QStringLiteral("ComboBox_state"));
    ComboBox_state->addItems({slang(536) + QStringLiteral(" & ") + slang(537), slang(521),
                              slang(536), slang(537), slang(538), slang(539)});
    ComboBox_state->setCurrentIndex(0);
    Button_import = TASK_Button(this, "Button_import", QStringLiteral("IMPORT"));
    filters->addWidget(MultiFiltr_grupa, 1);
    filters->addWidget(MultiFiltr_index, 1);
    filters->addWidget(ComboBox_state);
    filters->addWidget(Button_import);
    root->addLayout(filters);

    auto* listPanel = new QWidget(this);
    listPanel->setObjectName(QStringLiteral("listPanel"));
    root->addWidget(listPanel, 1);

    auto* details = new QHBoxLayout;
    pgc2 = new QTabWidget(this);
    pgc2->setObjectName(QStringLiteral("pgc2"));
    pgc2->setFixedHeight(220);
    auto* pNote = new QWidget(pgc2);
    auto* pIndex = new QWidget(pgc2);
    auto* pFoto = new QWidget(pgc2);
    auto* pSV = new QWidget(pgc2);
    pgc2->addTab(pNote, slangf(QStringLiteral("OPIS^L514")));
    pgc2->addTab(pIndex, QStringLiteral("Index"));
    pgc2->addTab(pFoto, slangf(QStringLiteral("Zdjęcia^L111")));
    pgc2->addTab(pSV, slangf(QStringLiteral("Obsada maszyn^L552")));
    auto* nl = new QVBoxLayout(pNote);
    Memo_note = new QPlainTextEdit(pNote);
    Memo_note->setObjectName(QStringLiteral("Memo_note"));
    Memo_note->setReadOnly(true);
    nl->addWidget(Memo_note);
    auto* fl = new QHBoxLayout(pFoto);
    auto* pf1 = new QWidget(pFoto);
    auto* pf2 = new QWidget(pFoto);
    pf1->setFixedSize(200, 180);
    pf2->setFixedSize(200, 180);
    MultiEdit_file = TASK_Editor(pFoto, QStringLiteral("MultiEdit_file"), meString, 260, true);
    fl->addWidget(pf1);
    fl->addWidget(pf2);
    fl->addWidget(MultiEdit_file, 0, Qt::AlignTop);
    fl->addStretch(1);
    auto* sl = new QVBoxLayout(pSV);
    HTMLabel_sv = new THBX_HTMLabel(pSV);
    HTMLabel_sv->setObjectName(QStringLiteral("HTMLabel_sv"));
    sl->addWidget(HTMLabel_sv);
    details->addWidget(pgc2, 1);
    auto* side = new QVBoxLayout;
    Button_raport =
        TASK_Button(this, "Button_raport", slangf(QStringLiteral("Raport dla narzędzia^L709")));
    Button_cv = TASK_Button(this, "Button_cv", QStringLiteral("CV"));
    Button_g = TASK_Button(this, "Button_g", QStringLiteral("G"));
    for (QPushButton* b : {Button_raport, Button_cv, Button_g})
        side->addWidget(b);
    side->addStretch(1);
    details->addLayout(side);
    root->addLayout(details);

    Panel_get = new QWidget(this);
    Panel_get->setObjectName(QStringLiteral("Panel_get"));
    auto* gl = new QHBoxLayout(Panel_get);
    gl->addWidget(new QLabel(QStringLiteral("Wybierz narzędzie"), Panel_get));
    Button_get_ok = TASK_Button(Panel_get, "Button_get_ok", QStringLiteral("OK"));
    Button_get_anuluj = TASK_Button(Panel_get, "Button_get_anuluj", QStringLiteral("Anuluj"));
    gl->addStretch(1);
    gl->addWidget(Button_get_ok);
    gl->addWidget(Button_get_anuluj);
    Panel_get->hide();
    root->addWidget(Panel_get);

    TDO.Q_table = QStringLiteral("tools");
    TDO.Q_alias = QStringLiteral("T");
    TDO.DefaultSortField = QStringLiteral("symbol desc");
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("x"), 40);
    TDO.AddBoolean(QStringLiteral("m"), QStringLiteral("M"), QString(), 1);
    TDO.AddCalcString(QStringLiteral("sStatus"), QStringLiteral("Status"), QStringLiteral("SPX"),
                      80, 0, 0);
    TDO.AddString(QStringLiteral("grupa"), slangf(QStringLiteral("Grupa^L642")),
                  QStringLiteral("SLPX"), 140, 0, 0);
    TDO.AddString(QStringLiteral("symbol"), slangf(QStringLiteral("Oznaczenie^L531")),
                  QStringLiteral("BSLFPX"), 160, 0, 0);
    TDO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Nazwa^L508")),
                  QStringLiteral("SLFPX"), 300, 500, 140);
    TDO.AddFloat(QStringLiteral("KC"), QStringLiteral("Kx"), QStringLiteral("R"), 40,
                 QStringLiteral("0.##"));
    TDO.AddFloat(QStringLiteral("occ"), QStringLiteral("OCC"), QStringLiteral("R"), 60,
                 QStringLiteral("0.00"));
    TDO.AddCalcString(QStringLiteral("cUse"), slangf(QStringLiteral("maszyna^L310")),
                      QStringLiteral("SX"), 200, 0, 0);
    TASK_ViewSetup(DV, listPanel, TDO, ini_key);
    DV.cfg.show_button_clone = true;
    DV.cfg.show_button_print = true;
    DV.cfg.button_print_width = 100;
    DV.cfg.show_button_popup = false;
    DV.cfg.use_column_m = true;
    DV.cfg.use_scroll_timer_action = true;
    DV.cfg.show_button_barcode = true;
    DV.cfg.show_button_ID = true;
    DV.OnActionEvent = [this](int a) { dv_action(a); };
    DV.OnDSAfterScroll = [this](TpFIBDataSet&) { RecordUpdate(); };
    DV.OnDSAAfterScrollTimer = [this] { DetailPage(); };
    DV.makeView();
    DV.DSA.BindCalcEvent(1, [this](THBXC_RowModel& rows, int r) {
        const int id = rows.FieldIndex(QStringLiteral("ID"));
        const int st = rows.FieldIndex(QStringLiteral("STATE"));
        const int sStatus = rows.FieldIndex(QStringLiteral("SSTATUS"));
        const int cUse = rows.FieldIndex(QStringLiteral("CUSE"));
        if (st >= 0 && sStatus >= 0)
            rows.SetValue(r, sStatus,
                          HBX.LD ? HBX.LD->FN(3, rows.Value(r, st).toInt())
                                 : rows.Value(r, st).toString());
        if (id >= 0 && cUse >= 0)
            rows.SetValue(r, cUse, use_.cUse(rows.Value(r, id).toInt()));
    });

    Foto1 = new THBXC_DataViewPhoto(pf1);
    Foto2 = new THBXC_DataViewPhoto(pf2);
    for (THBXC_DataViewPhoto* f : {Foto1, Foto2}) {
        f->DSA = &DV.DSA;
        f->foto_table = QStringLiteral("tools");
        f->MakeView();
        f->OnAfterEdit = [this](THBXC_DataViewPhoto*) {
            const int32_t id = DV.DSA.ID(1);
            DV.DSA.LockId(1);
            ds1_getData(false, 0);
            DV.DSA.LocateId(1, id);
        };
    }
    Foto1->foto_field = QStringLiteral("foto1");
    Foto2->foto_field = QStringLiteral("foto2");

    IndexC.i_table = QStringLiteral("tools_ix");
    IndexC.i_table_field = QStringLiteral("idt");
    IndexC.i_table_field_dic = QStringLiteral("idg");
    IndexC.i_table_dic = 2;
    IndexC.i_table_caption = slang(549);
    IndexC.i_edit_caption = slang(550);
    IndexC.panel_baza = pIndex;
    IndexC.multifiltr = MultiFiltr_index;
    IndexC.db = DV.DSA.DB;
    IndexC.OnFilter = [this] { ds1_getData(true, 0); };
    IndexC.Fire();

    mes_files.Bind_Multiedit(MultiEdit_file);

    TCustomIniFile* ini = HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
    pgc2->setCurrentIndex(ini ? ini->ReadInteger(ini_key, QStringLiteral("pgc2"), 0) : 0);

    const auto reload = [this] { ds1_getData(true, 0); };
    MultiFiltr_grupa->OnB1Click = [reload](TMultiFiltr* f) { TASK_PickFilter(f, 3, reload); };
    MultiFiltr_index->OnB1Click = [reload](TMultiFiltr* f) { TASK_PickFilter(f, 2, reload); };
    MultiFiltr_grupa->OnB2Click = [reload](TMultiFiltr*) { reload(); };
    MultiFiltr_index->OnB2Click = [reload](TMultiFiltr*) { reload(); };
    connect(ComboBox_state, &QComboBox::currentIndexChanged, this, reload);
    connect(pgc2, &QTabWidget::currentChanged, this, [this] { DetailPage(); });
    connect(Button_import, &QPushButton::clicked, this, [this] { Import(); });
    connect(Button_raport, &QPushButton::clicked, this, [this] {
        if (!DV.DSA.NoVisibleRecord(1))
            MRP_Windows.Factory().raport_tool(DV.DSA.ID(1));
    });
    connect(Button_cv, &QPushButton::clicked, this,
            [this] { MRP_Windows.Factory().MonthCVTool(DV.DSA.ID(1)); });
    connect(Button_g, &QPushButton::clicked, this, [this] { GroupReport(); });
    connect(Button_get_ok, &QPushButton::clicked, this, [this] { dv_action(13); });
    connect(Button_get_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

TTOOL_FORM::~TTOOL_FORM() = default;

void TTOOL_FORM::BuildForm() {
    DV.login_changeEx(is_login, true);
    Foto1->login_change_ex(is_login);
    Foto2->login_change_ex(is_login);
    IndexC.login_change(is_login);
    const bool admin = HBX.USR && HBX.USR->CU.zalogowany && HBX.USR->CU.profil == 0;
    Button_import->setEnabled(admin);
}

void TTOOL_FORM::SetGetMode() {
    Panel_get->show();
    DV.cfg.mode_select = true;
    t_id = 0;
}

void TTOOL_FORM::GroupReport() {
    if (DV.DSA.NoVisibleRecord(1))
        return;
    // The tool overview reads the listed tools' ids from the global id list, in list order.
    HBX_DBIdList.reset();
    const int n = std::min(Rows(), kMaxGroupReport);
    for (int r = 0; r < n; ++r)
        HBX_DBIdList.idarray[size_t(r)] = DV.DSA.ValueAt(1, r, QStringLiteral("ID")).toInt();
    HBX_DBIdList.count = n;
    HBX_DBIdList.use = n > 0;
    TMRP_Open o;
    o.method = QStringLiteral("TMRP_S_ToolsG");
    o.window = QStringLiteral("TMRP_S_ToolsG");
    MRP_Windows.Open(o);
}

int TTOOL_FORM::Rows() const {
    return DV.DSA.View(1) ? DV.DSA.View(1)->rowCount() : 0;
}

bool TTOOL_FORM::ds1_getData(bool scroll_after, int32_t find_id) {
    QString sql = QStringLiteral(
        "select T.*, s1.fraza as grupa, F.id as fileid, f.name as plik1 \nfrom TOOLS T\n"
        "left join zq_dict S1 on s1.id = T.id_g \nleft join files F  on f.id = T.fileid1 \n");
    TFIBStatement::TNamedValues v;
    if (DV.id_1r_mode) {
        sql += QStringLiteral("where T.id= :id1");
        v.emplace_back(QStringLiteral("id1"), DV.id_1r);
    } else {
        sql += QStringLiteral("where T.id<>0");
        if (DV.fcheckbox_m && DV.fcheckbox_m->isChecked())
            sql += QStringLiteral(" and T.M<>0");
        if (MultiFiltr_index->filtr_on()) {
            sql +=
                QStringLiteral(" ") + IndexC.fSQL(QStringLiteral("T"), QStringLiteral("indeks1"));
            v.emplace_back(QStringLiteral("indeks1"), MultiFiltr_index->idd);
        }
        if (MultiFiltr_grupa->filtr_on()) {
            sql += QStringLiteral(" and T.id_g=:g_id");
            v.emplace_back(QStringLiteral("g_id"), MultiFiltr_grupa->idd);
        }
        sql += TOOL_StateClause(ComboBox_state->currentIndex());
    }
    // One map of the machines' running tools per load, read by every row's calculation.
    use_ = TToolUseMap::Build(TToolUseMap::Kind::Catalogue);
    const bool ok = DV.Reload(sql, v);
    if (find_id != 0) {
        DV.SetSFID(find_id);
        DV.LocateId(find_id);
    }
    if (scroll_after || find_id != 0)
        RecordUpdate();
    return ok;
}

void TTOOL_FORM::RecordUpdate() {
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
    const int32_t fileid = none ? 0 : d.FBNI(1, QStringLiteral("FILEID"));
    MultiEdit_file->setProperty("Tag", fileid);
    MultiEdit_file->SetvString(fileid != 0 ? d.FBN(1, QStringLiteral("PLIK1")) : QString());
    const std::vector<int> none_sv;
    HTMLabel_sv->SetHTML(TOOL_ObsadaHtml(slang(548), none ? none_sv : use_.Machines(d.ID(1))));
}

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
    if (TOOL_Modal(&w) == QDialog::Accepted || w.Tag == 10)
        ds1_getData(true, w.last_id);
}

void TTOOL_FORM::dv_action(int action) {
    switch (action) {
    case 0:
    case 10:
        ds1_getData(true, 0);
        break;
    case 1:
    case 2:
    case 3: {
        if (!is_login)
            return;
        const int32_t source = DV.DSA.NoVisibleRecord(1) ? 0 : DV.DSA.ID(1);
        if (action != 1 && source == 0)
            return;
        TTOOL_FORM_Edit e;
        e.idd = source;
        e.mode = action - 1;
        e.BuildForm();
        TOOL_Modal(&e);
        if (e.idd_out == 0)
            return;
        if (action == 2)
            DV.DSA.LockId(1);
        ds1_getData(action != 2, e.idd_out);
        if (action == 2)
            RecordUpdate();
        if (action == 3)
            myFib.CommandSQL_ID_ID(DV.DSA.A[1].Q.get(),
                                   QStringLiteral("Execute Procedure TOOLS_IX_CLONE(:n,:o)"),
                                   e.idd_out, source);
        MESTCP_klient.send_command(1, kCmdCsvTrigger, 3, 0, 0, 0);
        break;
    }
    case 5:
        if (!is_login)
            return;
        if (DV.DSA.RecordDeleteProcedure(1, QStringLiteral("TOOLS_DELETE"),
                                         QStringLiteral("SYMBOL"))) {
            ds1_getData(true, 0);
            MESTCP_klient.send_command(1, kCmdCsvTrigger, 3, 0, 0, 0);
        }
        break;
    case 6: {
        const int choice = DV.SimplePPEMPopup();
        if (choice == 0) {
            THBX_FRX_SP& sp = FR_Simple_PrintRef();
            const TExportSource src = HBXC_ExportSource(DV.DSA, 1);
            sp.LinkDS(src.rowCount, src.value);
            sp.header = slang(511);
            sp.header2 = plat::ToQDateTime(plat::Clock().Now())
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            sp.stopka = masterCFG.stopka;
            HBXC_PreparePrint(TDO, sp);
            DV.DSA.Disable(1);
            sp.Print();
            DV.DSA.Enable(1, false);
        } else if (choice == 1) {
            TDO.CreateExport(HBXC_ExportSource(DV.DSA, 1));
        }
        break;
    }
    case 8: {
        const int32_t id = DV.DSA.ID(1);
        DV.DSA.MarkerReset(1, QStringLiteral("M"));
        ds1_getData(false, 0);
        DV.DSA.LocateId(1, id);
        break;
    }
    case 9:
        DV.DSA.MarkerChange_before(1, QStringLiteral("M"));
        ds1_getData(false, 0);
        DV.DSA.MarkerChange_end(1);
        break;
    case 13:
        if (!PickCurrent())
            return;
        Tag = 10;
        accept();
        break;
    case 15:
        DV.FindREan(QStringLiteral("tools"));
        break;
    case 16:
        DV.FindRId(QStringLiteral("tools"));
        break;
    default:
        break;
    }
}

void TTOOL_FORM::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    TASK_FirstShow(title_, first_, [this] { ds1_getData(true, get_find); });
}

void TTOOL_FORM::closeEvent(QCloseEvent* e) {
    if (TCustomIniFile* ini = HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr)
        ini->WriteInteger(ini_key, QStringLiteral("pgc2"), pgc2->currentIndex());
    TASK_Close(title_, DV);
    QDialog::closeEvent(e);
}
