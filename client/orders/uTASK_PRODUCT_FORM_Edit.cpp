/*
 * Builds the product editor, binds its fields to a TASK_PRODUCT row and stores them. The
 * constructor creates the widgets and their handlers, BuildForm then opens the writer DIE and
 * fills the fields, and OK stores them, so they run in that order. Most fields are bound to DIE
 * directly. The tool, the tool list and the market are different: their ids live in the idd of
 * read-only editors, are loaded by hand in BuildForm and are handed to DIE in OK.
 */
#include "uTASK_PRODUCT_FORM_Edit.h"

#include "uTASK_Factory.h"
#include "uTASK_Forms.h"
#include "uTASK_Rules.h"
#include "uTOOL_Factory.h"
#include "uTask_performCalc.h"

#include "UMultiEdit.h"
#include "thbxc_dbinsertedit.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

TMultiEdit* WideEditor(QWidget* parent, const char* name, TMultiEditTyp kind) {
    TMultiEdit* e = TASK_Editor(parent, QLatin1String(name), kind, 0);
    e->setMinimumWidth(260);
    return e;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    return TASK_Button(parent, name, caption, 36);
}

// A button in a field's row, as high as the row's field.
QPushButton* RowButton(QWidget* parent, const char* name, const QString& caption, int width = 0) {
    // A width of 0 leaves the button's width to its caption and layout; the small X buttons pass
    // 36.
    QPushButton* b = TASK_Button(parent, name, caption, 24);
    if (width > 0)
        b->setFixedWidth(width);
    return b;
}

} // namespace

TTASK_PRODUCT_FORM_Edit::TTASK_PRODUCT_FORM_Edit(QWidget* parent)
    : THBXC_CatalogueEdit(parent, "TTASK_PRODUCT_FORM_Edit") {
    // Wraps AddRow so that the widget beside the field can be left out.
    const auto add = [this](const QString& caption, QWidget* w, QWidget* extra = nullptr) {
        AddRow(caption, w, extra);
    };
    MultiEdit_name = WideEditor(this, "MultiEdit_name", meString);
    // Marks the name as a required field.
    MultiEdit_name->Setdbi_notnull(true);
    add(QStringLiteral("Nazwa^L508"), MultiEdit_name);
    MultiEdit_namel = WideEditor(this, "MultiEdit_namel", meString);
    add(QStringLiteral("Nazwa rozszerzona^L556"), MultiEdit_namel);
    MultiEdit_grupa = WideEditor(this, "MultiEdit_grupa", meString);
    MultiEdit_grupa->SetMeButton(true);
    add(QStringLiteral("Grupa^L642"), MultiEdit_grupa);
    MultiEdit_status = WideEditor(this, "MultiEdit_status", meStringList);
    MultiEdit_status->SetMeButton(true);
    add(QStringLiteral("Status"), MultiEdit_status);
    MultiEdit_kr = WideEditor(this, "MultiEdit_kr", meFloat);
    add(QStringLiteral("krotność^L422"), MultiEdit_kr);
    MultiEdit_op = WideEditor(this, "MultiEdit_op", meInteger);
    add(QStringLiteral("Operacje^L418"), MultiEdit_op);
    MultiEdit_optkr = WideEditor(this, "MultiEdit_optkr", meInteger);
    add(QStringLiteral("Krotność optymalna^L530"), MultiEdit_optkr);
    MultiEdit_pakiet = WideEditor(this, "MultiEdit_pakiet", meFloat);
    add(QStringLiteral("w opakowaniu^L424"), MultiEdit_pakiet);
    MultiEdit_gram = WideEditor(this, "MultiEdit_gram", meFloat);
    add(QStringLiteral("gramatura^L425"), MultiEdit_gram);
    MultiEdit_occ = WideEditor(this, "MultiEdit_occ", meFloat);
    Button_calc = RowButton(this, "Button_calc", slangf(QStringLiteral("Kalk. wydajności^L625")));
    // A row takes a single extra widget, so the unit label and the calculator button share one
    // container. The stretch at its end keeps them next to the field.
    auto* occRow = new QWidget(this);
    auto* ol = new QHBoxLayout(occRow);
    ol->setContentsMargins(0, 0, 0, 0);
    ol->addWidget(new QLabel(QStringLiteral("sec."), occRow));
    ol->addWidget(Button_calc);
    ol->addStretch(1);
    add(QStringLiteral("czas cyklu^L423"), MultiEdit_occ, occRow);
    MultiEdit_optp = WideEditor(this, "MultiEdit_optp", meInteger);
    add(QStringLiteral("opt. czas przezbrajania^L426"), MultiEdit_optp,
        new QLabel(QStringLiteral("min."), this));
    MultiEdit_optu = WideEditor(this, "MultiEdit_optu", meInteger);
    add(QStringLiteral("opt. czas ustawiania^L427"), MultiEdit_optu,
        new QLabel(QStringLiteral("min."), this));
    MultiEdit_nrd = WideEditor(this, "MultiEdit_nrd", meString);
    add(QStringLiteral("nr detalu^L432"), MultiEdit_nrd);
    MultiEdit_nrcode = WideEditor(this, "MultiEdit_nrcode", meString);
    add(QStringLiteral("nr programu^L433"), MultiEdit_nrcode);
    MultiEdit_tool = WideEditor(this, "MultiEdit_tool", meString);
    MultiEdit_tool->SetMeButton(true);
    // The text can't be typed over, so it changes only together with the id in idd. A typed name
    // would leave the old id behind it.
    MultiEdit_tool->SetROnly(true);
    Label_tool = new QLabel(this);
    // QLabel guesses the text format by default, and a tool name that looks like markup would be
    // rendered as such. Plain text shows it as stored.
    Label_tool->setTextFormat(Qt::PlainText);
    add(QStringLiteral("Narzędzie^L511"), MultiEdit_tool, Label_tool);
    MultiEdit_ex = WideEditor(this, "MultiEdit_ex", meString);
    MultiEdit_ex->SetMeButton(true);
    MultiEdit_ex->SetROnly(true);
    // A read-only field can't be emptied by typing, so the tool list and the market each get a
    // button that clears them.
    auto* exX = RowButton(this, "Button_ex_x", QStringLiteral("X"), 36);
    add(QStringLiteral("Lista narzędzi EX^L627"), MultiEdit_ex, exX);
    MultiEdit_market = WideEditor(this, "MultiEdit_market", meString);
    MultiEdit_market->SetMeButton(true);
    MultiEdit_market->SetROnly(true);
    auto* mX = RowButton(this, "Button_market_x", QStringLiteral("X"), 36);
    add(QStringLiteral("Market"), MultiEdit_market, mX);
    root_->addWidget(new QLabel(slangf(QStringLiteral("Uwagi do realizacji^L628")), this));
    Memo1 = AddMemo("Memo1");
    Button_okki = Button(this, "Button_okki",
                         slangf(QStringLiteral("OK i przejdz do edycji KARTY INFO^L626")));
    AddFoot(QStringLiteral("OK"), {Button_okki});

    // Limits the note to 800 UTF-16 units. setPlainText raises textChanged again: a pasted text of
    // 850 is cut to 800, and the nested call finds nothing to cut and ends the recursion.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = Memo1->toPlainText();
        if (t.size() > 800)
            Memo1->setPlainText(t.left(800));
    });
    MultiEdit_tool->OnButtonClick = [this](TMultiEdit*) {
        // The picker receives the current tool id. Its answer arrives in the factory's shared
        // retData, so it is taken over at once; a false result leaves the fields as they are.
        if (ToolFactory.kartoteka_get(MultiEdit_tool->idd))
            TakeTool(ToolFactory.retData);
    };
    MultiEdit_ex->OnButtonClick = [this](TMultiEdit*) {
        // The id is the return value, while the name comes through retData. An id of 0 keeps the
        // earlier choice, so clearing it is left to the X button.
        const int32_t id = ToolFactory.Grupy_ex(true);
        if (id == 0)
            return;
        MultiEdit_ex->idd = id;
        MultiEdit_ex->SetvString(ToolFactory.retData.nazwa);
    };
    MultiEdit_market->OnButtonClick = [this](TMultiEdit*) {
        // Works like the tool list above, except that the name comes from
        // TaskFactory.ret_market_name.
        const int32_t id = TaskFactory.market_get(0);
        if (id == 0)
            return;
        MultiEdit_market->idd = id;
        MultiEdit_market->SetvString(TaskFactory.ret_market_name);
    };
    connect(exX, &QPushButton::clicked, this, [this] {
        // Id and text are cleared together, because OK stores the id and the user sees only the
        // text.
        MultiEdit_ex->idd = 0;
        MultiEdit_ex->SetvString(QString());
    });
    connect(mX, &QPushButton::clicked, this, [this] {
        MultiEdit_market->idd = 0;
        MultiEdit_market->SetvString(QString());
    });
    connect(Button_calc, &QPushButton::clicked, this, [this] {
        TTask_performCalc c(this);
        // The calculator starts from the multiplier now in the form, even if it is not stored yet.
        // A result of 0 means there is no new cycle time, and the field keeps its value.
        c.krotnosc = MultiEdit_kr->vFloat();
        TaskFactory.Modal(&c);
        if (c.occ_out != 0)
            MultiEdit_occ->SetvFloat(c.occ_out);
    });
    // Both buttons store in the same way; the number passed tells the catalogue whether to open
    // the card editor afterwards.
    connect(Button_ok, &QPushButton::clicked, this, [this] { OK(10); });
    connect(Button_okki, &QPushButton::clicked, this, [this] { OK(20); });
}

TTASK_PRODUCT_FORM_Edit::~TTASK_PRODUCT_FORM_Edit() = default;

void TTASK_PRODUCT_FORM_Edit::BuildForm() {
    // If the writer can't be opened, nothing is bound or filled.
    if (!OpenWriter(QStringLiteral("TASK_PRODUCT"), QStringLiteral("id_ean")))
        return;
    // These three columns have no bound editor. They are registered by name here, and OK must set
    // them under the same names.
    DIE->AddVint(QStringLiteral("tool_id"));
    DIE->AddVint(QStringLiteral("texp_list"));
    DIE->AddVint(QStringLiteral("market_list"));
    DIE->AddME(MultiEdit_name, QStringLiteral("name"), QStringLiteral("Nazwa^L508"), QString());
    DIE->AddME(MultiEdit_namel, QStringLiteral("nameL"), QStringLiteral("Nazwa rozszerzona"),
               QString());
    // The field shows the text from the alias grupa while the id is kept in id_g, so the select
    // below has to return both.
    DIE->AddME_join_withDict(MultiEdit_grupa, QStringLiteral("grupa"), QStringLiteral("id_g"),
                             QStringLiteral("Grupa^L642"), 4);
    DIE->AddME_slid(MultiEdit_status, QStringLiteral("status"), QStringLiteral("Status"), 4);
    DIE->AddME(MultiEdit_kr, QStringLiteral("kr"), QStringLiteral("krotność^L422"), QString());
    DIE->AddME(MultiEdit_op, QStringLiteral("op"), QStringLiteral("Operacje^L418"), QString());
    DIE->AddME(MultiEdit_optkr, QStringLiteral("opt_kr"), QStringLiteral("Krotność optymalna^L530"),
               QString());
    DIE->AddME(MultiEdit_pakiet, QStringLiteral("pakiet"), QStringLiteral("w opakowaniu^L424"),
               QString());
    DIE->AddME(MultiEdit_gram, QStringLiteral("gram"), QStringLiteral("gramatura^L425"), QString());
    DIE->AddME(MultiEdit_occ, QStringLiteral("occ"), QStringLiteral("czas cyklu^L423"),
               QStringLiteral("sec."));
    DIE->AddME(MultiEdit_optp, QStringLiteral("opt_p"),
               QStringLiteral("opt. czas przezbrajania^L426"), QStringLiteral("min."));
    DIE->AddME(MultiEdit_optu, QStringLiteral("opt_u"), QStringLiteral("opt. czas ustawiania^L427"),
               QStringLiteral("min."));
    DIE->AddME(MultiEdit_nrd, QStringLiteral("detail_nr"), QStringLiteral("nr detalu^L432"),
               QString());
    DIE->AddME(MultiEdit_nrcode, QStringLiteral("code_nr"), QStringLiteral("nr programu^L433"),
               QString());
    DIE->AddADVMemo(Memo1, QStringLiteral("snote"));
    // A new product has no row to read, so it gets starting values and leaves here: multiplier 1,
    // cycle time 4 seconds, changeover 60 minutes and setup 10 minutes. The other modes go on to
    // read a record.
    if (mode == 0) {
        setWindowTitle(slang(150) + QStringLiteral(" ") + slang(414));
        MultiEdit_status->SetIDSList(0);
        MultiEdit_optkr->SetvInt(1);
        MultiEdit_kr->SetvFloat(1.0f);
        MultiEdit_optp->SetvInt(60);
        MultiEdit_optu->SetvInt(10);
        MultiEdit_occ->SetvFloat(4.0f);
        return;
    }
    setWindowTitle(slang(151) + QStringLiteral(" ") + slang(414));
    // The joins add the display names that P.* does not contain. Without a record there is nothing
    // to copy into the fields below, so the method ends.
    if (!ReadRecord(
            QStringLiteral(
                "select P.*, s1.fraza as grupa , s2.fraza as potwierdzenie, t.name as tooln, "
                "t.symbol as tool, T2.id as tex_id, T2.name as texname, M.id as market_id, M.name "
                "as marketname from TASK_PRODUCT P left join zq_dict S1 on s1.id = P.id_g left "
                "join zq_dict S2 on s2.id = P.FC_ID left join tools T on T.id = P.tool_id left "
                "join toolex_g T2 on T2.id = P.texp_list left join markets M on M.id = "
                "P.market_list where P.id=:id"),
            false))
        return;
    // Bound fields are served through DIE; what follows fills by hand the editors that are not
    // bound to it.
    const TpFIBDataSet& ds = *DIE->DS;
    MultiEdit_tool->idd = ds.FieldByName(QStringLiteral("TOOL_ID")).AsInteger();
    MultiEdit_tool->SetvString(ds.FieldByName(QStringLiteral("TOOL")).AsString());
    Label_tool->setText(ds.FieldByName(QStringLiteral("TOOLN")).AsString());
    // The id comes from the joined row, like the name beside it, so the two belong to the same
    // list. The tool above takes its id from the product's own column instead.
    MultiEdit_ex->idd = ds.FieldByName(QStringLiteral("TEX_ID")).AsInteger();
    MultiEdit_ex->SetvString(ds.FieldByName(QStringLiteral("TEXNAME")).AsString());
    MultiEdit_market->idd = ds.FieldByName(QStringLiteral("MARKET_ID")).AsInteger();
    MultiEdit_market->SetvString(ds.FieldByName(QStringLiteral("MARKETNAME")).AsString());
}

// Gathers the seven process values now in the form, lets TASK_MergeTool combine them with the
// picked tool, and writes the result back. The merge therefore works with what the user has typed,
// not with what is stored. Nothing reaches the database until OK.
void TTASK_PRODUCT_FORM_Edit::TakeTool(const TMesTaskRec& tool) {
    TMesTaskRec p;
    p.krotnosc = MultiEdit_kr->vFloat();
    p.occ = MultiEdit_occ->vFloat();
    p.opt_kr = MultiEdit_optkr->vInt();
    p.opt_p = MultiEdit_optp->vInt();
    p.opt_u = MultiEdit_optu->vInt();
    p.gramatura = MultiEdit_gram->vFloat();
    p.pakiet = MultiEdit_pakiet->vFloat();
    TASK_MergeTool(p, tool);
    // The symbol goes into the editor and the longer name into the label, the same split BuildForm
    // makes with TOOL and TOOLN.
    MultiEdit_tool->idd = p.tool_id;
    MultiEdit_tool->SetvString(p.tool_name);
    Label_tool->setText(p.tool_name_r);
    MultiEdit_kr->SetvFloat(p.krotnosc);
    MultiEdit_occ->SetvFloat(p.occ);
    MultiEdit_optkr->SetvInt(p.opt_kr);
    MultiEdit_optp->SetvInt(p.opt_p);
    MultiEdit_optu->SetvInt(p.opt_u);
    MultiEdit_gram->SetvFloat(p.gramatura);
    MultiEdit_pakiet->SetvFloat(p.pakiet);
}

bool TTASK_PRODUCT_FORM_Edit::OK(int result) {
    // DIE is the writer that BuildForm opens; without it there is nothing to store into, and the
    // window stays open.
    if (!DIE)
        return false;
    // The ids have to be copied just before Store, because pickers and X buttons change only idd
    // and DIE does not follow it.
    DIE->SetIntByName(QStringLiteral("tool_id"), MultiEdit_tool->idd);
    DIE->SetIntByName(QStringLiteral("texp_list"), MultiEdit_ex->idd);
    DIE->SetIntByName(QStringLiteral("market_list"), MultiEdit_market->idd);
    return Store(result);
}
