#include "uTOOL_EX_FORM_Edit.h"

#include "uTASK_Forms.h"

#include "UMultiEdit.h"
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

TTOOL_EX_FORM_Edit::TTOOL_EX_FORM_Edit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTOOL_EX_FORM_Edit"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto add = [&](const char* name, TMultiEditTyp kind, const char* caption) {
        TMultiEdit* e = TASK_Editor(this, QLatin1String(name), kind, 300);
        form->addRow(slangf(QString::fromUtf8(caption)), e);
        return e;
    };
    MultiEdit_nazwa = add("MultiEdit_nazwa", meString, "Nazwa^L508");
    MultiEdit_nazwa->Setdbi_notnull(true);
    MultiEdit_symbol = add("MultiEdit_symbol", meString, "Oznaczenie^L531");
    MultiEdit_symbol->Setdbi_notnull(true);
    form->addRow(QString(), new QLabel(slangf(QStringLiteral("Nazwa widoczna w zleceniu^L532")),
                                       this));
    MultiEdit_grupa = add("MultiEdit_grupa", meString, "Grupa^L642");
    MultiEdit_grupa->SetMeButton(true);
    MultiEdit_status = add("MultiEdit_status", meStringList, "Status");
    MultiEdit_status->SetMeButton(true);
    MultiEdit_producent = add("MultiEdit_producent", meString, "Producent^L524");
    MultiEdit_life = add("MultiEdit_life", meString, "Trwałość^L780");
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
    connect(Button_ok, &QPushButton::clicked, this, [this] { OK(); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        idd_out = 0;
        Tag = 0;
        reject();
    });
}

TTOOL_EX_FORM_Edit::~TTOOL_EX_FORM_Edit() = default;

void TTOOL_EX_FORM_Edit::BuildForm() {
    if (built_)
        return;
    built_ = true;
    DIE = std::make_unique<THBXC_DBInsertEdit>(this, HBX.DB ? HBX.DB->BaseDataBase : nullptr);
    DIE->mode = mode;
    DIE->idd = idd;
    DIE->tabela = QStringLiteral("TOOLEX");
    DIE->barcode_field = QStringLiteral("id_barcode");
    DIE->AddME(MultiEdit_nazwa, QStringLiteral("name"), QStringLiteral("Nazwa^L508"), QString());
    DIE->AddME(MultiEdit_symbol, QStringLiteral("symbol"), QStringLiteral("Oznaczenie^L531"),
               QStringLiteral("Nazwa widoczna w zleceniu^L532"));
    DIE->AddME_join_withDict(MultiEdit_grupa, QStringLiteral("grupa"), QStringLiteral("id_g"),
                             QStringLiteral("Grupa^L642"), 7);
    DIE->AddME_slid(MultiEdit_status, QStringLiteral("state"), QStringLiteral("Status"), 3);
    DIE->AddME(MultiEdit_producent, QStringLiteral("manf"), QStringLiteral("Producent^L524"),
               QString());
    DIE->AddME(MultiEdit_life, QStringLiteral("life"), QStringLiteral("Trwałość^L780"), QString());
    DIE->AddADVMemoBlob(AdvMemo1, QStringLiteral("note"));
    if (mode == 0) {
        setWindowTitle(slang(782));
        MultiEdit_status->SetIDSList(0);
        return;
    }
    setWindowTitle(slang(784));
    const TFIBError e = FIB_Execute(
        DIE->DS.get(),
        TFIBStatement::Named(QStringLiteral("select T.*, s1.fraza as grupa \nfrom TOOLEX T\n"
                                            "left join zq_dict S1 on s1.id = T.id_g \n"
                                            " where T.id=:id"),
                             {{QStringLiteral("id"), idd}}));
    if (!e.IsEmpty() || !DIE->GetData(true)) {
        if (HBX.D)
            HBX.D->OK_Stop((e.IsEmpty() ? DIE->LastError : e.text).toHtmlEscaped());
        return;
    }
    fotoid1 = DIE->DS->FieldByName(QStringLiteral("FOTO1")).AsInteger();
    fotoid2 = DIE->DS->FieldByName(QStringLiteral("FOTO2")).AsInteger();
}

bool TTOOL_EX_FORM_Edit::OK() {
    if (!DIE)
        return false;
    const int32_t id = TASK_StoreRecord(*DIE, mode);
    if (id == 0)
        return false;
    idd_out = id;
    if (mode == 2 && DIE->Q) {
        if (fotoid1 != 0)
            myFib.UpdateInt(DIE->Q.get(), id, QStringLiteral("TOOLEX"), QStringLiteral("foto1"),
                            fotoid1);
        if (fotoid2 != 0)
            myFib.UpdateInt(DIE->Q.get(), id, QStringLiteral("TOOLEX"), QStringLiteral("foto2"),
                            fotoid2);
    }
    Tag = 10;
    accept();
    return true;
}
