#include "uTASK_PRODUCT_FORM.h"

#include "uTASK_Factory.h"
#include "uTASK_Forms.h"
#include "uTASK_Menager_pp.h"
#include "uTASK_PRODUCT_FORM_Edit.h"
#include "uTASK_PRODUCT_FORM_PP.h"
#include "uTASK_Rules.h"

#include "UMultiFiltr.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "thbx_dic.h"
#include "thbx_ldict.h"
#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "uHBXC_FRX.h"
#include "uHBXC_export.h"
#include "uHBXL_Vgrid.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_TCP_klient.h"
#include "uMES_info.h"
#include "uMRP_Windows.h"
#include "uTASK_PRODUCT_Import.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kCmdCsvTrigger = 110;

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    return TASK_Button(parent, name, caption);
}

QString StatusText(int status) {
    return HBX.LD ? HBX.LD->FN(4, status) : QString::number(status);
}

TCustomIniFile* LocalIni() {
    return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

} // namespace

TTASK_PRODUCT_FORM::TTASK_PRODUCT_FORM(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTASK_PRODUCT_FORM"));
    resize(1500, 850);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    title_ = TASK_TitleBar(this, bar, slang(729), ini_key);
    root->addWidget(bar);

    auto* filters = new QHBoxLayout;
    MultiFiltr_grupa = new TMultiFiltr(this);
    MultiFiltr_grupa->setObjectName(QStringLiteral("MultiFiltr_grupa"));
    MultiFiltr_grupa->SetFCaption(slang(642));
    MultiFiltr_index = new TMultiFiltr(this);
    MultiFiltr_index->setObjectName(QStringLiteral("MultiFiltr_index"));
    MultiFiltr_index->SetFCaption(QStringLiteral("Index"));
    ComboBox_status = new QComboBox(this);
    ComboBox_status->setObjectName(QStringLiteral("ComboBox_status"));
    ComboBox_status->addItems({slang(585), slang(586), slang(587), slang(588)});
    ComboBox_status->setCurrentIndex(0);
    Button_import = Button(this, "Button_import", QStringLiteral("IMPORT"));
    filters->addWidget(MultiFiltr_grupa, 1);
    filters->addWidget(MultiFiltr_index, 1);
    filters->addWidget(ComboBox_status);
    filters->addWidget(Button_import);
    root->addLayout(filters);

    auto* listPanel = new QWidget(this);
    listPanel->setObjectName(QStringLiteral("listPanel"));
    root->addWidget(listPanel, 1);

    auto* details = new QHBoxLayout;
    pgc2 = new QTabWidget(this);
    pgc2->setObjectName(QStringLiteral("pgc2"));
    pgc2->setFixedHeight(190);
    auto* pIndex = new QWidget(pgc2);
    auto* pSV = new QWidget(pgc2);
    auto* pNote = new QWidget(pgc2);
    pgc2->addTab(pIndex, QStringLiteral("Index produktów"));
    pgc2->addTab(pSV, slang(622));
    pgc2->addTab(pNote, slangf(QStringLiteral("Uwagi do realizacji^L628")));
    auto* nl = new QVBoxLayout(pNote);
    Memo_snote = new QPlainTextEdit(pNote);
    Memo_snote->setObjectName(QStringLiteral("Memo_snote"));
    Memo_snote->setReadOnly(true);
    nl->addWidget(Memo_snote);
    details->addWidget(pgc2, 1);
    auto* cardButtons = new QVBoxLayout;
    Button_karta = Button(this, "Button_karta", slang(730));
    Button_kartaedit = Button(this, "Button_kartaedit", slang(731));
    Button_raport = Button(this, "Button_raport", slang(716));
    Button_analiza = Button(this, "Button_analiza", QStringLiteral("Analiza zleceń dla produktu"));
    for (QPushButton* b : {Button_karta, Button_kartaedit, Button_raport, Button_analiza})
        cardButtons->addWidget(b);
    details->addLayout(cardButtons);
    root->addLayout(details);

    Panel_get = new QWidget(this);
    Panel_get->setObjectName(QStringLiteral("Panel_get"));
    auto* gl = new QHBoxLayout(Panel_get);
    Button_get_ok = Button(Panel_get, "Button_get_ok", QStringLiteral("OK"));
    Button_get_anuluj = Button(Panel_get, "Button_get_anuluj", QStringLiteral("Anuluj"));
    gl->addStretch(1);
    gl->addWidget(Button_get_ok);
    gl->addWidget(Button_get_anuluj);
    Panel_get->hide();
    root->addWidget(Panel_get);

    TDO.Q_table = QStringLiteral("TASK_PRODUCT");
    TDO.Q_alias = QStringLiteral("P");
    TDO.DefaultSortField = QStringLiteral("name desc");
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("S"), 50);
    TDO.AddBoolean(QStringLiteral("m"), QStringLiteral("M"), QString(), 1);
    TDO.AddBoolean(QStringLiteral("allsv"), QStringLiteral("Asv"), QString(), 1);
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
    TASK_ViewSetup(DV, listPanel, TDO, ini_key);
    DV.cfg.show_button_clone = true;
    DV.cfg.show_button_print = true;
    DV.cfg.show_button_popup = false;
    DV.cfg.use_column_m = true;
    DV.cfg.use_scroll_timer_action = true;
    DV.OnActionEvent = [this](int a) { dv_action(a); };
    DV.OnDSAfterScroll = [this](TpFIBDataSet&) { AfterScroll(); };
    DV.OnDSAAfterScrollTimer = [this] { DetailPage(); };
    DV.makeView();
    DV.DSA.BindCalcEvent(1, [](THBXC_RowModel& rows, int r) {
        const int st = rows.FieldIndex(QStringLiteral("STATUS"));
        const int calc = rows.FieldIndex(QStringLiteral("SSTATUS"));
        if (st >= 0 && calc >= 0)
            rows.SetValue(r, calc, StatusText(rows.Value(r, st).toInt()));
    });

    IndexC.i_table = QStringLiteral("TASK_PRODUCT_IX");
    IndexC.i_table_field = QStringLiteral("idt");
    IndexC.i_table_field_dic = QStringLiteral("ids");
    IndexC.i_table_dic = 5;
    IndexC.i_table_caption = QStringLiteral("Index produktów");
    IndexC.i_edit_caption = slang(550);
    IndexC.panel_baza = pIndex;
    IndexC.multifiltr = MultiFiltr_index;
    IndexC.db = DV.DSA.DB;
    IndexC.OnFilter = [this] { ds1_getData(true, 0); };
    IndexC.Fire();

    IndexSV.panel_baza = pSV;
    IndexSV.b_edit_caption = slang(622);
    IndexSV.b_edit_ico = 22;
    IndexSV.DSA = std::make_unique<THBXC_DSA>();
    IndexSV.DSA->DB = DV.DSA.DB;
    IndexSV.TDO.AddInteger(QStringLiteral("id"), QStringLiteral("ID"), QString(), 30);
    IndexSV.TDO.AddString(QStringLiteral("svn"), QStringLiteral("Nazwa"), QString(), 190, 0, 0);
    IndexSV.OnBClick = [this](int32_t) {
        const int32_t id = DV.DSA.NoVisibleRecord(1) ? 0 : DV.DSA.ID(1);
        if (id == 0 || !is_login)
            return;
        TASK_PRODUCT_FORM_PP.SVIndexEdit(id);
        ds1_getData(false, id);
        DetailPage();
    };
    IndexSV.Fire();

    TCustomIniFile* ini = LocalIni();
    pgc2->setCurrentIndex(ini ? ini->ReadInteger(ini_key, QStringLiteral("pgc2"), 0) : 0);

    const auto reload = [this] { ds1_getData(true, 0); };
    MultiFiltr_grupa->OnB1Click = [reload](TMultiFiltr* f) { TASK_PickFilter(f, 4, reload); };
    MultiFiltr_index->OnB1Click = [reload](TMultiFiltr* f) { TASK_PickFilter(f, 5, reload); };
    MultiFiltr_grupa->OnB2Click = [this](TMultiFiltr*) { ds1_getData(true, 0); };
    MultiFiltr_index->OnB2Click = [this](TMultiFiltr*) { ds1_getData(true, 0); };
    connect(ComboBox_status, &QComboBox::currentIndexChanged, this,
            [this] { ds1_getData(true, 0); });
    connect(pgc2, &QTabWidget::currentChanged, this, [this] { DetailPage(); });
    connect(Button_import, &QPushButton::clicked, this, [this] {
        TTASK_PRODUCT_Import w(this);
        TaskFactory.Modal(&w);
        if (w.Tag == 10)
            ds1_getData(false, w.last_id);
    });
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
    connect(Button_get_ok, &QPushButton::clicked, this, [this] { dv_action(13); });
    connect(Button_get_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

TTASK_PRODUCT_FORM::~TTASK_PRODUCT_FORM() = default;

void TTASK_PRODUCT_FORM::BuildForm() {
    DV.login_change(is_login, is_login, is_login, true);
    IndexC.login_change(is_login);
    IndexSV.Loginchange(is_login);
    // The import writes products in bulk: administrators only, in picker mode too.
    const bool admin = HBX.USR && HBX.USR->CU.zalogowany && HBX.USR->CU.profil == 0;
    Button_import->setEnabled(admin);
}

void TTASK_PRODUCT_FORM::AsSelect() {
    DV.cfg.mode_select = true;
    Panel_get->show();
    const bool admin = HBX.USR && HBX.USR->CU.zalogowany && HBX.USR->CU.profil == 0;
    Button_import->setEnabled(admin);
}

int TTASK_PRODUCT_FORM::Rows() const {
    return DV.DSA.View(1) ? DV.DSA.View(1)->rowCount() : 0;
}

bool TTASK_PRODUCT_FORM::ds1_getData(bool scroll_after, int32_t find_id) {
    QString sql = QStringLiteral(
        "select P.*, s1.fraza as grupa, t.name as tooln, t.symbol as tool, T2.id as tex_id, "
        "T2.name as texname, M.id as market_id, M.name as marketname from TASK_PRODUCT P left "
        "join zq_dict S1 on s1.id = P.id_g left join tools T on T.id = P.tool_id left join "
        "toolex_g T2 on T2.id = P.texp_list left join markets M on M.id = P.market_list\n");
    TFIBStatement::TNamedValues v;
    if (DV.id_1r_mode) {
        sql += QStringLiteral("where P.id= :id1");
        v.emplace_back(QStringLiteral("id1"), DV.id_1r);
    } else {
        sql += QStringLiteral("where P.id<>0");
        if (DV.fcheckbox_m && DV.fcheckbox_m->isChecked())
            sql += QStringLiteral(" and P.M<>0");
        if (MultiFiltr_index->filtr_on()) {
            sql += QStringLiteral(
                " and P.id in( select idt from TASK_PRODUCT_IX L where L.ids=:indeks1)");
            v.emplace_back(QStringLiteral("indeks1"), MultiFiltr_index->idd);
        }
        if (MultiFiltr_grupa->filtr_on()) {
            sql += QStringLiteral(" and P.id_g=:g_id");
            v.emplace_back(QStringLiteral("g_id"), MultiFiltr_grupa->idd);
        }
        switch (ComboBox_status->currentIndex()) {
        case 0:
            sql += QStringLiteral(" and P.status <2 ");
            break;
        case 1:
            sql += QStringLiteral(" and P.status =0 ");
            break;
        case 2:
            sql += QStringLiteral(" and P.status =1 ");
            break;
        default:
            break;
        }
    }
    const bool ok = DV.Reload(sql, v);
    if (find_id != 0) {
        DV.SetSFID(find_id);
        DV.LocateId(find_id);
    }
    if (scroll_after || find_id != 0)
        AfterScroll();
    return ok;
}

void TTASK_PRODUCT_FORM::AfterScroll() {
    TASK_SideGrid(DV.vgrid, DV.DSA, 120, 150, [](TMesInfoSideGrid& g, const TMesInfoDSA& in) {
        g.Add(QStringLiteral("Produkt"), in.FBN(1, QStringLiteral("NAME")), true);
        g.Add(QStringLiteral(" k. opis"), in.FBN(1, QStringLiteral("NAMEL")), true);
        g.Add(QStringLiteral(" Grupa"), in.FBN(1, QStringLiteral("GRUPA")), false);
        g.AddSeparator();
        MES_info.VTaskParams(0, in);
    });
    Memo_snote->setPlainText(DV.DSA.FBN(1, QStringLiteral("SNOTE")));
}

void TTASK_PRODUCT_FORM::DetailPage() {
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

void TTASK_PRODUCT_FORM::dv_action(int action) {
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
        // The clone's card texts and flags are read whole before anything is written.
        TFIBStatement::TNamedValues card;
        bool cardRead = action != 3;
        if (action == 3) {
            TTaskQuery t;
            cardRead =
                TASK_Check(t.Run({QStringLiteral("select ki_desc, ki_desc2, ki_f1, ki_f2, "
                                                 "ki_f3, ki_f4 from TASK_PRODUCT where id=:id"),
                                  {source}})) &&
                t.q.RecordCount() == 1;
            if (cardRead) {
                t.q.First();
                for (const char* f : {"KI_DESC", "KI_DESC2", "KI_F1", "KI_F2", "KI_F3", "KI_F4"})
                    card.emplace_back(QLatin1String(f), t.q.FieldByName(QLatin1String(f)).Value());
            }
        }
        TTASK_PRODUCT_FORM_Edit e;
        e.idd = source;
        e.mode = action - 1;
        e.BuildForm();
        TaskFactory.Modal(&e);
        if (e.idd_out != 0) {
            ds1_getData(action != 2, e.idd_out);
            if (action == 3 && cardRead) {
                TTaskQuery u;
                card.emplace_back(QStringLiteral("id"), e.idd_out);
                TASK_Check(u.Run(TFIBStatement::Named(
                    QStringLiteral("UPDATE TASK_PRODUCT set KI_DESC = :KI_DESC, KI_DESC2 = "
                                   ":KI_DESC2, KI_F1 = :KI_F1, KI_F2 = :KI_F2, KI_F3 = :KI_F3, "
                                   "KI_F4 = :KI_F4 WHERE id = :id"),
                    card, true)));
                TTaskQuery c;
                TASK_Check(c.Run({QStringLiteral("Execute Procedure TASK_PRODUCT_SV_CLONE(:n,:o)"),
                                  {e.idd_out, source},
                                  true}));
                TASK_Check(TASK_ProductAllSv(e.idd_out));
                ds1_getData(false, e.idd_out);
            }
            if (e.Tag == 20)
                TaskFactory.karta_info_edit(e.idd_out);
        }
        // The station re-reads the catalogue after every editor, as the plant expects.
        MESTCP_klient.send_command(1, kCmdCsvTrigger, 2, 0, 0, 0);
        break;
    }
    case 5:
        if (!is_login)
            return;
        if (DV.DSA.RecordDeleteProcedure(1, QStringLiteral("TASK_PRODUCT_DELETE"),
                                         QStringLiteral("NAME")))
            ds1_getData(true, 0);
        MESTCP_klient.send_command(1, kCmdCsvTrigger, 2, 0, 0, 0);
        break;
    case 6: {
        const int choice = DV.SimplePPEMPopup();
        if (choice == 0) {
            THBX_FRX_SP& sp = FR_Simple_PrintRef();
            const TExportSource src = HBXC_ExportSource(DV.DSA, 1);
            sp.LinkDS(src.rowCount, src.value);
            sp.header = QStringLiteral("Produkty");
            sp.header2 = plat::ToQDateTime(plat::Clock().Now())
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            sp.stopka = QStringLiteral("ZedudaDeda");
            HBXC_PreparePrint(TDO, sp);
            sp.Print();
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
    default:
        break;
    }
}

void TTASK_PRODUCT_FORM::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    TASK_FirstShow(title_, first_, [this] { ds1_getData(true, 0); });
}

void TTASK_PRODUCT_FORM::closeEvent(QCloseEvent* e) {
    if (TCustomIniFile* ini = LocalIni())
        ini->WriteInteger(ini_key, QStringLiteral("pgc2"), pgc2->currentIndex());
    TASK_Close(title_, DV);
    QDialog::closeEvent(e);
}
