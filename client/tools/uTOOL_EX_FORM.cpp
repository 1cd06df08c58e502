#include "uTOOL_EX_FORM.h"

#include "uTOOL_EX_FORM_Edit.h"
#include "uTOOL_Factory.h"
#include "uTOOL_Import.h"
#include "uTOOL_Windows.h"

#include "UMultiFiltr.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "tdtselector.h"
#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "thbxc_dataviewphoto.h"
#include "uHBXC_FRX.h"
#include "uHBXC_export.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "tmestool.h"
#include "tstatusclasstool.h"
#include "uTASK_Forms.h"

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

QString WearText(int mode) {
    if (mode == 0)
        return slang(822);
    if (mode == 1)
        return slang(823);
    return QString();
}

QString StatusName(int svs) {
    static const TStatusClassTool classes;
    return MesTool ? MesTool->Status.GetName(svs, true) : classes.GetName(svs, true);
}

QString MachineName(int sv) {
    return sv >= 1 && sv <= kMaxSlots ? cfg_sv[size_t(sv)].nazwa : QString();
}

} // namespace

void TOOL_BindWearCalc(THBXC_DSA& dsa, const QString& wearField, const QString& statusField) {
    const QString wearUp = wearField.toUpper();
    const QString statusUp = statusField.toUpper();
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
        const int status = statusUp.isEmpty() ? -1 : rows.FieldIndex(statusUp);
        if (status >= 0 && svs >= 0)
            rows.SetValue(r, status, StatusName(rows.Value(r, svs).toInt()));
    });
}

TTOOL_EX_FORM::TTOOL_EX_FORM(QWidget* parent)
    : QDialog(parent), HDV(HBX.DB ? HBX.DB->BaseDataBase : nullptr) {
    setObjectName(QStringLiteral("TTOOL_EX_FORM"));
    resize(1500, 900);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    title_ = TASK_TitleBar(this, bar, slang(779), ini_key);
    root->addWidget(bar);
    auto* filters = new QHBoxLayout;
    MultiFiltr_grupa = new TMultiFiltr(this);
    MultiFiltr_grupa->setObjectName(QStringLiteral("MultiFiltr_grupa"));
    MultiFiltr_grupa->SetFCaption(slang(642));
    Button_import = TASK_Button(this, "Button_import", QStringLiteral("IMPORT"));
    filters->addWidget(MultiFiltr_grupa, 1);
    filters->addStretch(1);
    filters->addWidget(Button_import);
    root->addLayout(filters);
    auto* listPanel = new QWidget(this);
    root->addWidget(listPanel, 1);

    pgc2 = new QTabWidget(this);
    pgc2->setObjectName(QStringLiteral("pgc2"));
    pgc2->setFixedHeight(330);
    auto* pNote = new QWidget(pgc2);
    auto* pFoto = new QWidget(pgc2);
    auto* pHist = new QWidget(pgc2);
    pgc2->addTab(pNote, slangf(QStringLiteral("OPIS^L514")));
    pgc2->addTab(pFoto, slangf(QStringLiteral("Zdjęcia^L111")));
    pgc2->addTab(pHist, slangf(QStringLiteral("Historia^L564")));
    auto* nl = new QVBoxLayout(pNote);
    Memo_note = new QPlainTextEdit(pNote);
    Memo_note->setObjectName(QStringLiteral("Memo_note"));
    Memo_note->setReadOnly(true);
    nl->addWidget(Memo_note);
    auto* fl = new QHBoxLayout(pFoto);
    auto* pf1 = new QWidget(pFoto);
    auto* pf2 = new QWidget(pFoto);
    pf1->setFixedSize(220, 200);
    pf2->setFixedSize(220, 200);
    fl->addWidget(pf1);
    fl->addWidget(pf2);
    fl->addStretch(1);
    auto* hl = new QVBoxLayout(pHist);
    auto* htop = new QHBoxLayout;
    auto* Panel_baza_time = new QWidget(pHist);
    Panel_baza_time->setObjectName(QStringLiteral("Panel_baza_time"));
    ComboBox_mode = new QComboBox(pHist);
    ComboBox_mode->setObjectName(QStringLiteral("ComboBox_mode"));
    ComboBox_mode->addItems({QStringLiteral("Wszystko"), QStringLiteral("Zyżyte"),
                             QStringLiteral("Uszkodzone")});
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
    root->addWidget(pgc2);

    Panel_get = new QWidget(this);
    Panel_get->setObjectName(QStringLiteral("Panel_get"));
    auto* gl = new QHBoxLayout(Panel_get);
    gl->addWidget(new QLabel(slangf(QStringLiteral("Wybierz narzędzie^L781")), Panel_get));
    Button_get_ok = TASK_Button(Panel_get, "Button_get_ok", QStringLiteral("OK"));
    Button_get_anuluj = TASK_Button(Panel_get, "Button_get_anuluj", QStringLiteral("Anuluj"));
    gl->addStretch(1);
    gl->addWidget(Button_get_ok);
    gl->addWidget(Button_get_anuluj);
    Panel_get->hide();
    root->addWidget(Panel_get);

    multiDT = new TMesMultiTimeSelector(Panel_baza_time, 0, 4, 0xFFFFFF);
    multiDT->dtSelect1->SetBM();
    multiDT->updateDT();
    multiDT->onChange = [this] { ds2_getdata(); };

    TDO.Q_table = QStringLiteral("toolex");
    TDO.Q_alias = QStringLiteral("T");
    TDO.DefaultSortField = QStringLiteral("symbol desc");
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("x"), 40);
    TDO.AddBoolean(QStringLiteral("m"), QStringLiteral("M"), QString(), 1);
    TDO.AddString(QStringLiteral("grupa"), slangf(QStringLiteral("Grupa^L642")),
                  QStringLiteral("SLPX"), 140, 0, 0);
    TDO.AddString(QStringLiteral("symbol"), slangf(QStringLiteral("Oznaczenie^L531")),
                  QStringLiteral("BSLFPX"), 160, 0, 0);
    TDO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Nazwa^L508")),
                  QStringLiteral("SLFPX"), 300, 500, 140);
    TDO.AddString(QStringLiteral("manf"), slangf(QStringLiteral("Producent^L524")),
                  QStringLiteral("SLFPX"), 300, 500, 140);
    TDO.AddString(QStringLiteral("life"), slangf(QStringLiteral("Trwałość^L780")),
                  QStringLiteral("SLFX"), 140, 500, 140);
    TASK_ViewSetup(DV, listPanel, TDO, ini_key);
    DV.cfg.useVGrid = false;
    DV.cfg.show_button_clone = true;
    DV.cfg.show_button_print = true;
    DV.cfg.button_print_width = 100;
    DV.cfg.show_button_popup = false;
    DV.cfg.use_column_m = true;
    DV.cfg.use_scroll_timer_action = true;
    DV.OnActionEvent = [this](int a) { dv_action(a); };
    DV.OnDSAfterScroll = [this](TpFIBDataSet&) {
        Memo_note->setPlainText(DV.DSA.FBN(1, QStringLiteral("NOTE")));
    };
    DV.OnDSAAfterScrollTimer = [this] { DetailPage(); };
    DV.makeView();

    HDO.Q_table = QStringLiteral("toolex_hist");
    HDO.DefaultSortField = QStringLiteral("ctime asc");
    HDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 40);
    HDO.AddDateTime(QStringLiteral("ctime"), slangf(QStringLiteral("Czas^L21")),
                    QStringLiteral("S"), 160);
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

    Foto1 = new THBXC_DataViewPhoto(pf1);
    Foto2 = new THBXC_DataViewPhoto(pf2);
    for (THBXC_DataViewPhoto* f : {Foto1, Foto2}) {
        f->DSA = &DV.DSA;
        f->foto_table = QStringLiteral("toolex");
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

    TCustomIniFile* ini = HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
    pgc2->setCurrentIndex(ini ? ini->ReadInteger(ini_key, QStringLiteral("pgc2"), 0) : 0);

    const auto reload = [this] { ds1_getData(true, 0); };
    MultiFiltr_grupa->OnB1Click = [reload](TMultiFiltr* f) { TASK_PickFilter(f, 7, reload); };
    MultiFiltr_grupa->OnB2Click = [reload](TMultiFiltr*) { reload(); };
    connect(ComboBox_mode, &QComboBox::currentIndexChanged, this, [this] { ds2_getdata(); });
    connect(pgc2, &QTabWidget::currentChanged, this, [this] { DetailPage(); });
    connect(Button_import, &QPushButton::clicked, this, [this] {
        TTOOL_EX_FORM_import w;
        TOOL_Modal(&w);
        if (w.Tag == 10)
            ds1_getData(true, w.last_id);
    });
    connect(Button_window, &QPushButton::clicked, this, [this] {
        if (HDV.DSA.NoVisibleRecord(1))
            return;
        ToolFactory.tool_ex_raport(HDV.DSA.FBNI(1, QStringLiteral("ID_TEX")),
                                   HDV.DSA.FBN(1, QStringLiteral("TSYMBOL")));
    });
    connect(Button_get_ok, &QPushButton::clicked, this, [this] { GetOK(); });
    connect(Button_get_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

TTOOL_EX_FORM::~TTOOL_EX_FORM() = default;

void TTOOL_EX_FORM::BuildForm() {
    DV.login_changeEx(is_login, true);
    Foto1->login_change_ex(is_login);
    Foto2->login_change_ex(is_login);
    const bool admin = HBX.USR && HBX.USR->CU.zalogowany && HBX.USR->CU.profil == 0;
    Button_import->setEnabled(admin);
}

void TTOOL_EX_FORM::SetGetMode() {
    Panel_get->show();
    DV.cfg.mode_select = true;
    t_id = 0;
}

int TTOOL_EX_FORM::Rows() const {
    return DV.DSA.View(1) ? DV.DSA.View(1)->rowCount() : 0;
}

int TTOOL_EX_FORM::HistoryRows() const {
    return HDV.DSA.View(1) ? HDV.DSA.View(1)->rowCount() : 0;
}

void TTOOL_EX_FORM::GetOK() {
    t_id = DV.DSA.NoVisibleRecord(1) ? 0 : DV.DSA.ID(1);
    Tag = 10;
    accept();
}

bool TTOOL_EX_FORM::ds1_getData(bool scroll_after, int32_t find_id) {
    QString sql = QStringLiteral("select T.*, s1.fraza as grupa \nfrom TOOLEX T\n"
                                 "left join zq_dict S1 on s1.id = T.id_g \n");
    TFIBStatement::TNamedValues v;
    if (DV.id_1r_mode) {
        sql += QStringLiteral("where T.id= :id1");
        v.emplace_back(QStringLiteral("id1"), DV.id_1r);
    } else {
        sql += QStringLiteral("where T.id<>0");
        if (DV.fcheckbox_m && DV.fcheckbox_m->isChecked())
            sql += QStringLiteral(" and T.M<>0");
        if (MultiFiltr_grupa->filtr_on()) {
            sql += QStringLiteral(" and T.id_g=:g_id");
            v.emplace_back(QStringLiteral("g_id"), MultiFiltr_grupa->idd);
        }
    }
    const bool ok = DV.Reload(sql, v);
    if (find_id != 0) {
        DV.SetSFID(find_id);
        DV.LocateId(find_id);
    }
    if (scroll_after || find_id != 0)
        Memo_note->setPlainText(DV.DSA.FBN(1, QStringLiteral("NOTE")));
    return ok;
}

bool TTOOL_EX_FORM::ds2_getdata() {
    QString sql = QStringLiteral(
        "select H.*,  u.nazwisko ||' '||  u.imie  as operator, T.name as zlecenie, T.product as "
        "produkt, \ntx.symbol as tsymbol, tx.name as tname \nfrom TOOLEX_Hist H\n"
        "left join zq_users U on u.id=H.id_op\nleft join task T on T.id = h.id_task\n"
        "left join toolex TX on TX.id = h.id_tex\nwhere h.id_tex=:tex ");
    TFIBStatement::TNamedValues v{
        {QStringLiteral("tex"), DV.DSA.NoVisibleRecord(1) ? 0 : DV.DSA.ID(1)}};
    multiDT->updateDT();
    if (multiDT->dt_active && multiDT->dtSelect1->fActive) {
        sql += QStringLiteral(" and h.ctime>= :day  and H.ctime <= :day2");
        v.emplace_back(QStringLiteral("day"), FIB_ToTimestamp(multiDT->dtStart));
        v.emplace_back(QStringLiteral("day2"), FIB_ToTimestamp(multiDT->dtStop));
    }
    if (ComboBox_mode->currentIndex() == 1)
        sql += QStringLiteral(" and h.mode=0");
    else if (ComboBox_mode->currentIndex() == 2)
        sql += QStringLiteral(" and h.mode=1");
    const bool ok = HDV.Reload(sql, v);
    wear = TToolexWear{};
    for (int r = 0; r < HistoryRows(); ++r)
        wear.Add(HDV.DSA.ValueAt(1, r, QStringLiteral("MODE")).toInt());
    Panel_nesuma->setText(TOOL_WearSummary(wear));
    return ok;
}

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

void TTOOL_EX_FORM::dv_action(int action) {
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
        const int32_t foto1 = DV.DSA.FBNI(1, QStringLiteral("FOTO1"));
        const int32_t foto2 = DV.DSA.FBNI(1, QStringLiteral("FOTO2"));
        TTOOL_EX_FORM_Edit e;
        e.idd = source;
        e.mode = action - 1;
        e.BuildForm();
        TOOL_Modal(&e);
        if (e.idd_out == 0)
            return;
        if (action == 3) {
            // A failed photo copy leaves the clone as it is.
            const TFIBError err = FIB_Execute(
                DV.DSA.A[1].Q.get(),
                TFIBStatement::Named(QStringLiteral("UPDATE toolex set foto1=:foto1,foto2=:foto2 \n"
                                                    "WHERE id = :id"),
                                     {{QStringLiteral("foto1"), foto1},
                                      {QStringLiteral("foto2"), foto2},
                                      {QStringLiteral("id"), e.idd_out}},
                                     true));
            if (!err.IsEmpty())
                qWarning().noquote() << "toolex" << e.idd_out << "photos not copied:" << err.text;
        }
        if (action == 2)
            DV.DSA.LockId(1);
        ds1_getData(action != 2, e.idd_out);
        break;
    }
    case 5:
        if (!is_login)
            return;
        if (DV.DSA.RecordDeleteProcedure(1, QStringLiteral("TOOLSEX_DELETE"),
                                         QStringLiteral("SYMBOL")))
            ds1_getData(true, 0);
        break;
    case 6: {
        const int choice = DV.SimplePPEMPopup();
        if (choice == 0) {
            THBX_FRX_SP& sp = FR_Simple_PrintRef();
            const TExportSource src = HBXC_ExportSource(DV.DSA, 1);
            sp.LinkDS(src.rowCount, src.value);
            sp.header = slang(659);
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
    default:
        break;
    }
}

void TTOOL_EX_FORM::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    TASK_FirstShow(title_, first_, [this] { ds1_getData(true, get_find); });
}

void TTOOL_EX_FORM::closeEvent(QCloseEvent* e) {
    if (TCustomIniFile* ini = HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr)
        ini->WriteInteger(ini_key, QStringLiteral("pgc2"), pgc2->currentIndex());
    TASK_Close(title_, DV);
    QDialog::closeEvent(e);
}
