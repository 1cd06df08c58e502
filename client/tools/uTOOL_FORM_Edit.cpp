/*
 * Builds the tool form and binds its fields to columns of TOOLS. The constructor only creates the
 * editors; BuildForm then opens the writer, registers each editor under its column and puts in
 * either default values or the stored record. The document is the exception: its id lives in the
 * "Tag" property of a read-only field, and OK copies it into the writer just before storing.
 * BuildForm therefore has to succeed in opening the writer before OK can do anything.
 */
#include "uTOOL_FORM_Edit.h"

#include "uTASK_Factory.h"
#include "uTASK_Forms.h"

#include "UMultiEdit.h"
#include "platform/clock.h"
#include "thbxc_dbinsertedit.h"
#include "uHBX_CORE.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

TTOOL_FORM_Edit::TTOOL_FORM_Edit(QWidget* parent) : THBXC_CatalogueEdit(parent, "TTOOL_FORM_Edit") {
    MultiEdit_nazwa = AddEditor("MultiEdit_nazwa", meString, 260, "Nazwa^L508");
    // Name and symbol are the two editors marked as required.
    MultiEdit_nazwa->Setdbi_notnull(true);
    MultiEdit_symbol = AddEditor("MultiEdit_symbol", meString, 260, "Oznaczenie^L531",
                                 "Nazwa widoczna w zleceniu^L532");
    MultiEdit_symbol->Setdbi_notnull(true);
    MultiEdit_grupa = AddEditor("MultiEdit_grupa", meString, 260, "Grupa^L642");
    MultiEdit_grupa->SetMeButton(true);
    MultiEdit_status = AddEditor("MultiEdit_status", meStringList, 260, "Status");
    MultiEdit_status->SetMeButton(true);
    MultiEdit_barcode = AddEditor("MultiEdit_barcode", meString, 260, "Kod kreskowy^L533");
    MultiEdit_k = AddEditor("MultiEdit_k", meInteger, 260, "Krotność^L422");
    MultiEdit_kbase = AddEditor("MultiEdit_kbase", meInteger, 260, "Krotność bazowa^L529");
    MultiEdit_kopt = AddEditor("MultiEdit_kopt", meInteger, 260, "Krotność optymalna^L530");
    MultiEdit_occ = AddEditor("MultiEdit_occ", meFloat, 260, "Opt. czas cyklu^L423", "sec.");
    MultiEdit_optp =
        AddEditor("MultiEdit_optp", meInteger, 260, "Opt. czas przezbrajania^L426", "min.");
    MultiEdit_optu =
        AddEditor("MultiEdit_optu", meInteger, 260, "Opt. czas ustawiania^L427", "min.");
    MultiEdit_gram = AddEditor("MultiEdit_gram", meFloat, 260, "Gramatura^L425", "g");
    MultiEdit_pakiet = AddEditor("MultiEdit_pakiet", meFloat, 260, "W opakowaniu^L424");
    MultiEdit_inspekcja = AddEditor("MultiEdit_inspekcja", meBool, 260, "Podlega inspekcji^L534");
    MultiEdit_inspdate = AddEditor("MultiEdit_inspdate", meDate, 260, "Opstatnia inspekcja^L535");
    // The stored document: picked with the field's button, cleared with "X" beside it.
    MultiEdit_file1 = Editor(this, QStringLiteral("MultiEdit_file1"), meString, 260, true);
    // Read-only, because typed text would change the shown name without changing the id in Tag,
    // and the id is what gets stored.
    MultiEdit_file1->SetROnly(true);
    auto* fileX = TASK_Button(this, "Button_file_x", QStringLiteral("X"), 24);
    fileX->setFixedWidth(36);
    AddRow(QStringLiteral("pdf 1"), MultiEdit_file1, fileX);
    AdvMemo1 = AddMemo("AdvMemo1");
    AddFoot(QStringLiteral("OK"));

    MultiEdit_file1->OnButtonClick = [this](TMultiEdit*) {
        // The present file id is passed to the file picker. A result of 0 leaves the field as it
        // was, so only the "X" button can empty it.
        const int32_t id = TaskFactory.pliki_get(MultiEdit_file1->property("Tag").toInt());
        if (id == 0)
            return;
        MultiEdit_file1->setProperty("Tag", id);
        MultiEdit_file1->SetvString(TaskFactory.ret_file_name);
    };
    // Clears id and name together. The record itself changes only when OK stores the zero id.
    connect(fileX, &QPushButton::clicked, this, [this] {
        MultiEdit_file1->setProperty("Tag", 0);
        MultiEdit_file1->SetvString(QString());
    });
    connect(Button_ok, &QPushButton::clicked, this, [this] { OK(); });
}

TTOOL_FORM_Edit::~TTOOL_FORM_Edit() = default;

// Each AddME call ties an editor to a column, so a new field needs its editor in the constructor
// and its line here. If the writer cannot be opened, nothing is registered.
void TTOOL_FORM_Edit::BuildForm() {
    if (!OpenWriter(QStringLiteral("TOOLS"), QStringLiteral("id_barcode")))
        return;
    // Registered as a bare integer without an editor, since the form shows the file's name and not
    // this number. OK supplies the value by the same name.
    DIE->AddVint(QStringLiteral("fileid1"));
    DIE->AddME(MultiEdit_nazwa, QStringLiteral("name"), QStringLiteral("Nazwa^L508"), QString());
    DIE->AddME(MultiEdit_symbol, QStringLiteral("symbol"), QStringLiteral("Oznaczenie^L531"),
               QStringLiteral("Nazwa widoczna w zleceniu^L532"));
    // The editor shows the group's phrase while id_g is the column behind it. This relies on the
    // query below returning the phrase under the alias "grupa". Dictionary 3 is the one the
    // catalogue uses for groups as well.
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
    // A new tool has no record to read, so this branch ends with its defaults. Editing and cloning
    // both continue below and start from the stored record.
    if (mode == 0) {
        setWindowTitle(QStringLiteral("dodaj narzędzie"));
        MultiEdit_inspekcja->SetvBool(false);
        // Floor removes the time of day from the clock value: 45000.75 becomes 45000, a plain
        // date.
        MultiEdit_inspdate->SetvDate(std::floor(plat::Clock().Now()));
        MultiEdit_status->SetIDSList(0);
        MultiEdit_k->SetvInt(1);
        MultiEdit_kbase->SetvInt(1);
        MultiEdit_kopt->SetvInt(1);
        // Units follow the field labels: 60 and 10 are minutes for changeover and setup, and the
        // cycle time of 4 is in seconds.
        MultiEdit_optp->SetvInt(60);
        MultiEdit_optu->SetvInt(10);
        MultiEdit_occ->SetvFloat(4.0f);
        return;
    }
    setWindowTitle(QStringLiteral("edytuj narzędzie"));
    // T.* brings the columns registered above, and the joins add the two texts that TOOLS holds
    // only as ids. They are left joins so that a tool without group or file is still found. When
    // the read fails, the file field below is not touched.
    if (!ReadRecord(QStringLiteral("select T.*, s1.fraza as grupa, f.name as plik1 \nfrom TOOLS T\n"
                                   "left join zq_dict S1 on s1.id = T.id_g \n"
                                   "left join files F  on f.id = T.fileid1 \n where T.id=:id"),
                    true))
        return;
    const TpFIBDataSet& ds = *DIE->DS;
    const int32_t file = ds.FieldByName(QStringLiteral("FILEID1")).AsInteger();
    MultiEdit_file1->setProperty("Tag", file);
    // The name is taken only with a non-zero id, which keeps text and Tag in step.
    MultiEdit_file1->SetvString(file != 0 ? ds.FieldByName(QStringLiteral("PLIK1")).AsString()
                                          : QString());
}

// Without a writer there is nowhere to store, so the answer is false and the dialog stays open.
// The file id must be set before Store, which writes the record from the writer's values.
bool TTOOL_FORM_Edit::OK() {
    if (!DIE)
        return false;
    DIE->SetIntByName(QStringLiteral("fileid1"), MultiEdit_file1->property("Tag").toInt());
    return Store(10, QStringLiteral("tools"));
}
