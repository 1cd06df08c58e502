/*
 * Edits one consumable tool, new or existing. The constructor only lays out the fields; BuildForm
 * opens the writer on TOOLEX, binds each field to its column and, except for a new tool, reads the
 * record into them. OK hands the bound fields to Store.
 */
#include "uTOOL_EX_FORM_Edit.h"

#include "thbxc_dbinsertedit.h"
#include "uHBX_CORE.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

TTOOL_EX_FORM_Edit::TTOOL_EX_FORM_Edit(QWidget* parent)
    : THBXC_CatalogueEdit(parent, "TTOOL_EX_FORM_Edit") {
    MultiEdit_nazwa = AddEditor("MultiEdit_nazwa", meString, 300, "Nazwa^L508");
    // Name and symbol are marked as required, unlike the other fields.
    MultiEdit_nazwa->Setdbi_notnull(true);
    MultiEdit_symbol = AddEditor("MultiEdit_symbol", meString, 300, "Oznaczenie^L531");
    MultiEdit_symbol->Setdbi_notnull(true);
    form_->addRow(QString(),
                  new QLabel(slangf(QStringLiteral("Nazwa widoczna w zleceniu^L532")), this));
    MultiEdit_grupa = AddEditor("MultiEdit_grupa", meString, 300, "Grupa^L642");
    MultiEdit_grupa->SetMeButton(true);
    MultiEdit_status = AddEditor("MultiEdit_status", meStringList, 300, "Status");
    MultiEdit_status->SetMeButton(true);
    MultiEdit_producent = AddEditor("MultiEdit_producent", meString, 300, "Producent^L524");
    MultiEdit_life = AddEditor("MultiEdit_life", meString, 300, "Trwałość^L780");
    AdvMemo1 = AddMemo("AdvMemo1");
    AddFoot(QStringLiteral("OK"));
    connect(Button_ok, &QPushButton::clicked, this, [this] { OK(); });
}

TTOOL_EX_FORM_Edit::~TTOOL_EX_FORM_Edit() = default;

void TTOOL_EX_FORM_Edit::BuildForm() {
    // If the writer cannot be opened, no field is bound and no record is read.
    if (!OpenWriter(QStringLiteral("TOOLEX"), QStringLiteral("id_barcode")))
        return;
    DIE->AddME(MultiEdit_nazwa, QStringLiteral("name"), QStringLiteral("Nazwa^L508"), QString());
    DIE->AddME(MultiEdit_symbol, QStringLiteral("symbol"), QStringLiteral("Oznaczenie^L531"),
               QStringLiteral("Nazwa widoczna w zleceniu^L532"));
    // The field shows the group's text under the name grupa, while the reference itself is kept in
    // id_g. The query below must therefore supply an alias with exactly that name.
    DIE->AddME_join_withDict(MultiEdit_grupa, QStringLiteral("grupa"), QStringLiteral("id_g"),
                             QStringLiteral("Grupa^L642"), 7);
    DIE->AddME_slid(MultiEdit_status, QStringLiteral("state"), QStringLiteral("Status"), 3);
    DIE->AddME(MultiEdit_producent, QStringLiteral("manf"), QStringLiteral("Producent^L524"),
               QString());
    DIE->AddME(MultiEdit_life, QStringLiteral("life"), QStringLiteral("Trwałość^L780"), QString());
    DIE->AddADVMemoBlob(AdvMemo1, QStringLiteral("note"));
    // Mode 0 is a new tool: there is no record to read, so the status is set to 0 explicitly.
    // Other modes, including the clone's mode 2, go on to load the record's values.
    if (mode == 0) {
        setWindowTitle(slang(782));
        MultiEdit_status->SetIDSList(0);
        return;
    }
    setWindowTitle(slang(784));
    ReadRecord(QStringLiteral("select T.*, s1.fraza as grupa \nfrom TOOLEX T\n"
                              "left join zq_dict S1 on s1.id = T.id_g \n where T.id=:id"),
               true);
}

bool TTOOL_EX_FORM_Edit::OK() {
    return Store(10, QStringLiteral("TOOLEX"));
}
