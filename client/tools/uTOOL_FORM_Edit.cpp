#include "uTOOL_FORM_Edit.h"

#include "uTASK_Factory.h"
#include "uTASK_Forms.h"

#include "UMultiEdit.h"
#include "platform/clock.h"
#include "thbxc_dbinsertedit.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TTOOL_FORM_Edit::TTOOL_FORM_Edit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTOOL_FORM_Edit"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto add = [&](const char* name, TMultiEditTyp kind, const char* caption,
                   const char* second = nullptr) {
        TMultiEdit* e = TASK_Editor(this, QLatin1String(name), kind, 260);
        if (!second) {
            form->addRow(slangf(QString::fromUtf8(caption)), e);
        } else {
            auto* row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(new QLabel(slangf(QString::fromUtf8(second)), this), 1);
            form->addRow(slangf(QString::fromUtf8(caption)), row);
        }
        return e;
    };
    MultiEdit_nazwa = add("MultiEdit_nazwa", meString, "Nazwa^L508");
    MultiEdit_nazwa->Setdbi_notnull(true);
    MultiEdit_symbol =
        add("MultiEdit_symbol", meString, "Oznaczenie^L531", "Nazwa widoczna w zleceniu^L532");
    MultiEdit_symbol->Setdbi_notnull(true);
    MultiEdit_grupa = add("MultiEdit_grupa", meString, "Grupa^L642");
    MultiEdit_grupa->SetMeButton(true);
    MultiEdit_status = add("MultiEdit_status", meStringList, "Status");
    MultiEdit_status->SetMeButton(true);
    MultiEdit_barcode = add("MultiEdit_barcode", meString, "Kod kreskowy^L533");
    MultiEdit_k = add("MultiEdit_k", meInteger, "Krotność^L422");
    MultiEdit_kbase = add("MultiEdit_kbase", meInteger, "Krotność bazowa^L529");
    MultiEdit_kopt = add("MultiEdit_kopt", meInteger, "Krotność optymalna^L530");
    MultiEdit_occ = add("MultiEdit_occ", meFloat, "Opt. czas cyklu^L423", "sec.");
    MultiEdit_optp = add("MultiEdit_optp", meInteger, "Opt. czas przezbrajania^L426", "min.");
    MultiEdit_optu = add("MultiEdit_optu", meInteger, "Opt. czas ustawiania^L427", "min.");
    MultiEdit_gram = add("MultiEdit_gram", meFloat, "Gramatura^L425", "g");
    MultiEdit_pakiet = add("MultiEdit_pakiet", meFloat, "W opakowaniu^L424");
    MultiEdit_inspekcja = add("MultiEdit_inspekcja", meBool, "Podlega inspekcji^L534");
    MultiEdit_inspdate = add("MultiEdit_inspdate", meDate, "Opstatnia inspekcja^L535");
    MultiEdit_file1 = add("MultiEdit_file1", meString, "pdf 1");
    MultiEdit_file1->SetMeButton(true);
    MultiEdit_file1->SetROnly(true);
    auto* fileX = TASK_Button(this, "Button_file_x", QStringLiteral("X"));
    form->addRow(QString(), fileX);
    root->addLayout(form);
    AdvMemo1 = new QPlainTextEdit(this);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setFixedHeight(90);
    root->addWidget(AdvMemo1);
    auto* bar = new QHBoxLayout;
    Button_ok = TASK_Button(this, "Button_ok", QStringLiteral("OK"), 36);
    Button_anuluj = TASK_Button(this, "Button_anuluj", QStringLiteral("Anuluj"), 36);
    bar->addStretch(1);
    bar->addWidget(Button_ok);
    bar->addWidget(Button_anuluj);
    root->addLayout(bar);

    MultiEdit_file1->OnButtonClick = [this](TMultiEdit*) {
        const int32_t id = TaskFactory.pliki_get(MultiEdit_file1->property("Tag").toInt());
        if (id == 0)
            return;
        MultiEdit_file1->setProperty("Tag", id);
        MultiEdit_file1->SetvString(TaskFactory.ret_file_name);
    };
    connect(fileX, &QPushButton::clicked, this, [this] {
        MultiEdit_file1->setProperty("Tag", 0);
        MultiEdit_file1->SetvString(QString());
    });
    connect(Button_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        idd_out = 0;
        Tag = 0;
        reject();
    });
}

TTOOL_FORM_Edit::~TTOOL_FORM_Edit() = default;

void TTOOL_FORM_Edit::BuildForm() {
    if (built_)
        return;
    built_ = true;
    DIE = std::make_unique<THBXC_DBInsertEdit>(this, HBX.DB ? HBX.DB->BaseDataBase : nullptr);
    DIE->mode = mode;
    DIE->idd = idd;
    DIE->tabela = QStringLiteral("TOOLS");
    DIE->barcode_field = QStringLiteral("id_barcode");
    DIE->AddVint(QStringLiteral("fileid1"));
    DIE->AddME(MultiEdit_nazwa, QStringLiteral("name"), QStringLiteral("Nazwa^L508"), QString());
    DIE->AddME(MultiEdit_symbol, QStringLiteral("symbol"), QStringLiteral("Oznaczenie^L531"),
               QStringLiteral("Nazwa widoczna w zleceniu^L532"));
    DIE->AddME_join_withDict(MultiEdit_grupa, QStringLiteral("grupa"), QStringLiteral("id_g"),
                             QStringLiteral("Grupa^L642"), 3);
    DIE->AddME_slid(MultiEdit_status, QStringLiteral("state"), QStringLiteral("Status"), 3);
    DIE->AddME(MultiEdit_barcode, QStringLiteral("barcode"), QStringLiteral("Kod kreskowy^L533"),
               QString());
    DIE->AddME(MultiEdit_k, QStringLiteral("kc"), QStringLiteral("Krotność^L422"), QString());
    DIE->AddME(MultiEdit_kbase, QStringLiteral("kbase"), QStringLiteral("Krotność bazowa^L529"),
               QString());
    DIE->AddME(MultiEdit_kopt, QStringLiteral("kopt"), QStringLiteral("Krotność optymalna^L530"),
               QString());
    DIE->AddME(MultiEdit_occ, QStringLiteral("occ"), QStringLiteral("Opt. czas cyklu^L423"),
               QStringLiteral("sec."));
    DIE->AddME(MultiEdit_optp, QStringLiteral("opt_p"),
               QStringLiteral("Opt. czas przezbrajania^L426"), QStringLiteral("min."));
    DIE->AddME(MultiEdit_optu, QStringLiteral("opt_u"), QStringLiteral("Opt. czas ustawiania^L427"),
               QStringLiteral("min."));
    DIE->AddME(MultiEdit_gram, QStringLiteral("gram"), QStringLiteral("Gramatura^L425"),
               QStringLiteral("g"));
    DIE->AddME(MultiEdit_pakiet, QStringLiteral("pakiet"), QStringLiteral("W opakowaniu^L424"),
               QString());
    DIE->AddME(MultiEdit_inspekcja, QStringLiteral("inspect"),
               QStringLiteral("Podlega inspekcji^L534"), QString());
    DIE->AddME(MultiEdit_inspdate, QStringLiteral("old_inspect"),
               QStringLiteral("Opstatnia inspekcja^L535"), QString());
    DIE->AddADVMemoBlob(AdvMemo1, QStringLiteral("note"));
    if (mode == 0) {
        setWindowTitle(QStringLiteral("dodaj narzędzie"));
        MultiEdit_inspdate->SetvDate(std::floor(plat::Clock().Now()));
        MultiEdit_status->SetIDSList(0);
        MultiEdit_k->SetvInt(1);
        MultiEdit_kbase->SetvInt(1);
        MultiEdit_kopt->SetvInt(1);
        MultiEdit_optp->SetvInt(60);
        MultiEdit_optu->SetvInt(10);
        MultiEdit_occ->SetvFloat(4.0f);
        return;
    }
    setWindowTitle(QStringLiteral("edytuj narzędzie"));
    const TFIBError e = FIB_Execute(
        DIE->DS.get(),
        TFIBStatement::Named(
            QStringLiteral("select T.*, s1.fraza as grupa, f.name as plik1 \nfrom TOOLS T\n"
                           "left join zq_dict S1 on s1.id = T.id_g \n"
                           "left join files F  on f.id = T.fileid1 \n where T.id=:id"),
            {{QStringLiteral("id"), idd}}));
    if (!e.IsEmpty() || !DIE->GetData(true)) {
        if (HBX.D)
            HBX.D->OK_Stop((e.IsEmpty() ? DIE->LastError : e.text).toHtmlEscaped());
        return;
    }
    const TpFIBDataSet& ds = *DIE->DS;
    fotoid1 = ds.FieldByName(QStringLiteral("FOTO1")).AsInteger();
    fotoid2 = ds.FieldByName(QStringLiteral("FOTO2")).AsInteger();
    const int32_t file = ds.FieldByName(QStringLiteral("FILEID1")).AsInteger();
    MultiEdit_file1->setProperty("Tag", file);
    MultiEdit_file1->SetvString(file != 0 ? ds.FieldByName(QStringLiteral("PLIK1")).AsString()
                                          : QString());
}

bool TTOOL_FORM_Edit::OK() {
    if (!DIE)
        return false;
    DIE->SetIntByName(QStringLiteral("fileid1"), MultiEdit_file1->property("Tag").toInt());
    const int32_t id = TASK_StoreRecord(*DIE, mode);
    if (id == 0)
        return false;
    idd_out = id;
    // The clone takes the source's photos; the new row's id is the one the insert returned.
    if (mode == 2 && DIE->Q) {
        if (fotoid1 != 0)
            myFib.UpdateInt(DIE->Q.get(), id, QStringLiteral("tools"), QStringLiteral("foto1"),
                            fotoid1);
        if (fotoid2 != 0)
            myFib.UpdateInt(DIE->Q.get(), id, QStringLiteral("tools"), QStringLiteral("foto2"),
                            fotoid2);
    }
    Tag = 10;
    accept();
    return true;
}
