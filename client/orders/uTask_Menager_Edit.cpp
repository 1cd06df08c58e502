/*
 * Edits one order of a machine in a modal dialog and writes it to TASK_WAITING. The constructor
 * builds all the parameter rows and wires the buttons, and BuildForm then adapts them to the
 * machine and, for an edit or a copy, loads the source row. A TMesTaskRec is the common currency:
 * Rec reads it from the editors, SetRec writes it back, and the product and CSV imports both read,
 * merge and write back through that pair. The facades hand over their picks in shared retData
 * fields, which must be read before another facade call replaces them. The caller learns the
 * outcome from Tag and idd_out.
 */
#include "uTask_Menager_Edit.h"

#include "uTASK_Factory.h"
#include "uTASK_Forms.h"
#include "uTOOL_Factory.h"
#include "uTask_performCalc.h"

#include "UMultiEdit.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uTask_Menager_CSV.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <limits>

namespace {

// OK passes this list to THBX_SQL_Parser and puts the resulting update_list or insert_full into
// its statement. Every name here has an entry in OK's value list, so a column is added or removed
// in both places together. The row id is left out: an insert gets it back from the database, an
// update uses it just in its WHERE.
const char* const kColumns =
    "torder,thide,tused,mode,name,product,product_id,snote,sv,tool_id,target,kr,op,opt_kr,occ,"
    "pakiet,gram,opt_p,opt_u,detail_nr,code_nr,ki_use, market_list,texp_list";

TMultiEdit* Editor(QWidget* parent, const char* name, TMultiEditTyp kind, bool button = false) {
    return TASK_Editor(parent, QLatin1String(name), kind, 0, button);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    return TASK_Button(parent, name, caption, 0);
}

int32_t EditorId(const TMultiEdit* e) {
    return e->idd;
}

} // namespace

// Creates widgets and connections but nothing that depends on the machine or the order, because
// nrsv, mode and idd still hold their defaults here. The caller sets them afterwards and then
// calls BuildForm.
TTask_Menager_Edit::TTask_Menager_Edit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTask_Menager_Edit"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->setSpacing(0);

    // Name row: the order name with its helpers, the product.
    auto* nameRow = new QWidget(this);
    nameRow->setObjectName(QStringLiteral("nameRow"));
    nameRow->setFixedHeight(kTaskEditNameHeight);
    auto* ng = new QGridLayout(nameRow);
    ng->setContentsMargins(2, 2, 2, 2);
    Edit_nr = new QLineEdit(nameRow);
    Edit_nr->setObjectName(QStringLiteral("Edit_nr"));
    Edit_nr->setMaxLength(80);
    Button_id = Button(nameRow, "Button_id", QStringLiteral("^#ID"));
    Button_dt = Button(nameRow, "Button_dt", QStringLiteral("^#DT"));
    Label_tn = new QLabel(nameRow);
    Label_tn->setObjectName(QStringLiteral("Label_tn"));
    // The label shows a stored order name, which is data. Without PlainText a QLabel guesses the
    // format, and a name containing markup would be rendered as rich text.
    Label_tn->setTextFormat(Qt::PlainText);
    Button_tn = Button(nameRow, "Button_tn", QStringLiteral("^"));
    ng->addWidget(new QLabel(slangf(QStringLiteral("Zlecenie^L504")), nameRow), 0, 0);
    ng->addWidget(Edit_nr, 0, 1);
    ng->addWidget(Button_id, 0, 2);
    ng->addWidget(Button_dt, 0, 3);
    ng->addWidget(Button_tn, 0, 4);
    ng->addWidget(Label_tn, 0, 5);
    Edit_produkt = new QLineEdit(nameRow);
    Edit_produkt->setObjectName(QStringLiteral("Edit_produkt"));
    Edit_produkt->setReadOnly(true);
    Edit_produkt->setMaxLength(80);
    Edit_produkt_id = new QLineEdit(nameRow);
    Edit_produkt_id->setObjectName(QStringLiteral("Edit_produkt_id"));
    Edit_produkt_id->setReadOnly(true);
    Button_produkt = Button(nameRow, "Button_produkt", slangf(QStringLiteral("Produkt^L414")));
    Button_produktEx =
        Button(nameRow, "Button_produktEx", slangf(QStringLiteral("Kartoteka produktów^L667")));
    Button_csv = Button(nameRow, "Button_csv", QStringLiteral("CSV import"));
    ng->addWidget(new QLabel(slangf(QStringLiteral("Produkt^L414")), nameRow), 1, 0);
    ng->addWidget(Edit_produkt, 1, 1);
    ng->addWidget(Edit_produkt_id, 1, 2);
    ng->addWidget(Button_produkt, 1, 3);
    ng->addWidget(Button_produktEx, 1, 4);
    ng->addWidget(Button_csv, 1, 5);
    root->addWidget(nameRow);

    // Everything below the name row, under the cover panel of a new order.
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    auto* stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(body);
    auto* cl = new QVBoxLayout(content);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    // Builds one parameter line from a caption, the editor, an optional unit text and an optional
    // extra widget, and returns the line's container. Callers keep the container in rowWidgets
    // when BuildForm has to show or hide the whole line; the sorting, hidden and ready lines are
    // not kept and so stay visible for every machine.
    auto row = [&](const QString& caption, QWidget* editor, const QString& suffix = QString(),
                   QWidget* extra = nullptr) {
        auto* w = new QWidget(content);
        w->setFixedHeight(kTaskEditRowHeight);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(4, 1, 4, 1);
        auto* lab = new QLabel(caption, w);
        lab->setFixedWidth(220);
        l->addWidget(lab);
        // The editors are created without a parent. Reparenting them here gives the row ownership,
        // so they are destroyed with the dialog.
        editor->setParent(w);
        editor->setFixedWidth(220);
        l->addWidget(editor);
        if (!suffix.isEmpty())
            l->addWidget(new QLabel(suffix, w));
        if (extra) {
            extra->setParent(w);
            l->addWidget(extra);
        }
        l->addStretch(1);
        cl->addWidget(w);
        return w;
    };
    SpinEdit1 = new QSpinBox;
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // A QSpinBox defaults to 0..99 and clamps what it is given. With the full int range a stored
    // sort value such as 250 or -5 survives loading and saving unchanged.
    SpinEdit1->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    row(slangf(QStringLiteral("pole sortujące^L748")), SpinEdit1);
    MultiEdit_hide = Editor(nullptr, "MultiEdit_hide", meBool, true);
    row(slangf(QStringLiteral("niewidoczne dla operatora^L751")), MultiEdit_hide);
    MultiEdit_used = Editor(nullptr, "MultiEdit_used", meBool, true);
    row(slangf(QStringLiteral("gotowe^L750")), MultiEdit_used);
    MultiEdit_tool = Editor(nullptr, "MultiEdit_tool", meString, true);
    MultiEdit_tool->SetROnly(true);
    Label_tool = new QLabel;
    Label_tool->setObjectName(QStringLiteral("Label_tool"));
    Label_tool->setTextFormat(Qt::PlainText);
    rowWidgets[terTool] =
        row(slangf(QStringLiteral("Narzędzie^L511")), MultiEdit_tool, QString(), Label_tool);
    MultiEdit_target = Editor(nullptr, "MultiEdit_target", meInteger);
    rowWidgets[terTarget] = row(slangf(QStringLiteral("ilość zamówiona^L420")), MultiEdit_target);
    MultiEdit_operacje = Editor(nullptr, "MultiEdit_operacje", meInteger);
    rowWidgets[terOperacje] = row(slangf(QStringLiteral("Operacje^L418")), MultiEdit_operacje);
    MultiEdit_krotnosc = Editor(nullptr, "MultiEdit_krotnosc", meFloat);
    rowWidgets[terKrotnosc] = row(slangf(QStringLiteral("krotność^L422")), MultiEdit_krotnosc);
    MultiEdit_krotnosco = Editor(nullptr, "MultiEdit_krotnosco", meInteger);
    rowWidgets[terKrotnoscO] =
        row(slangf(QStringLiteral("Krotność optymalna^L530")), MultiEdit_krotnosco);
    MultiEdit_occ = Editor(nullptr, "MultiEdit_occ", meFloat);
    Button_calc = Button(nullptr, "Button_calc", slangf(QStringLiteral("Kalk. wydajności^L625")));
    rowWidgets[terOcc] =
        row(slangf(QStringLiteral("czas cyklu^L423")), MultiEdit_occ, QString(), Button_calc);
    MultiEdit_pakiet = Editor(nullptr, "MultiEdit_pakiet", meFloat);
    rowWidgets[terPakiet] = row(slangf(QStringLiteral("w opakowaniu^L424")), MultiEdit_pakiet);
    MultiEdit_gram = Editor(nullptr, "MultiEdit_gram", meFloat);
    rowWidgets[terGram] = row(slangf(QStringLiteral("gramatura^L425")), MultiEdit_gram);
    MultiEdit_optp = Editor(nullptr, "MultiEdit_optp", meInteger);
    rowWidgets[terOptP] = row(slangf(QStringLiteral("opt. czas przezbrajania^L426")),
                              MultiEdit_optp, QStringLiteral("min."));
    MultiEdit_optu = Editor(nullptr, "MultiEdit_optu", meInteger);
    rowWidgets[terOptU] = row(slangf(QStringLiteral("opt. czas ustawiania^L427")), MultiEdit_optu,
                              QStringLiteral("min."));
    MultiEdit_nrd = Editor(nullptr, "MultiEdit_nrd", meString);
    // The caption is empty because its text comes from the machine's model; BuildForm looks the
    // label up and fills it in. The same goes for the code row below.
    rowWidgets[terNrd] = row(QString(), MultiEdit_nrd);
    MultiEdit_nrcode = Editor(nullptr, "MultiEdit_nrcode", meString);
    rowWidgets[terNrCode] = row(QString(), MultiEdit_nrcode);
    MultiEdit_market = Editor(nullptr, "MultiEdit_market", meString, true);
    MultiEdit_market->SetROnly(true);
    auto* marketX = Button(nullptr, "Button_market_x", QStringLiteral("X"));
    rowWidgets[terMarket] = row(QStringLiteral("Market"), MultiEdit_market, QString(), marketX);
    MultiEdit_ex = Editor(nullptr, "MultiEdit_ex", meString, true);
    MultiEdit_ex->SetROnly(true);
    auto* exX = Button(nullptr, "Button_ex_x", QStringLiteral("X"));
    rowWidgets[terToolEx] =
        row(slangf(QStringLiteral("Lista narzędzi EX^L627")), MultiEdit_ex, QString(), exX);
    Memo1 = new QPlainTextEdit(content);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFixedHeight(kTaskEditNotesHeight - 20);
    cl->addWidget(new QLabel(QStringLiteral("uwagi do realizacji"), content));
    cl->addWidget(Memo1);
    cl->addStretch(1);
    stack->addWidget(content, 0, 0);
    auto* cover = new QLabel(
        slangf(QStringLiteral("aby uzyskać dostęp do parametrów musisz wybrać produkt^L749")),
        body);
    cover->setObjectName(QStringLiteral("Panel_cover"));
    cover->setAlignment(Qt::AlignCenter);
    cover->setAutoFillBackground(true);
    cover->setStyleSheet(QStringLiteral("QLabel{background:#F0F0F0;font-size:14pt}"));
    Panel_cover = cover;
    // The cover shares grid cell 0,0 with the parameters. It is added after them and fills its
    // background, so it lies on top and hides them until a product or a CSV line is taken.
    stack->addWidget(cover, 0, 0);
    root->addWidget(body, 1);

    auto* buttons = new QWidget(this);
    buttons->setFixedHeight(kTaskEditButtonsHeight);
    auto* bl = new QHBoxLayout(buttons);
    Button_ok = Button(buttons, "Button_ok", slang(1));
    Button_anuluj = Button(buttons, "Button_anuluj", slang(2));
    Button_ok->setMinimumHeight(40);
    Button_anuluj->setMinimumHeight(40);
    bl->addStretch(1);
    bl->addWidget(Button_ok);
    bl->addWidget(Button_anuluj);
    root->addWidget(buttons);

    // Uppercases while typing. setText moves the cursor to the end, so the position is saved first
    // and restored, otherwise typing in the middle of a name would jump. textEdited is not emitted
    // for setText, so the handler does not call itself.
    connect(Edit_nr, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = Edit_nr->cursorPosition();
        Edit_nr->setText(t.toUpper());
        Edit_nr->setCursorPosition(pos);
    });
    // Limits the notes to 198 characters. setPlainText emits textChanged again, but the second
    // pass ends at the test: a pasted text of 200 characters is cut to 198, and 198 > 198 is
    // false.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = Memo1->toPlainText();
        if (t.size() > 198)
            Memo1->setPlainText(t.left(198));
    });
    connect(Button_id, &QPushButton::clicked, this,
            [this] { Edit_nr->setText(QStringLiteral("#ID")); });
    connect(Button_dt, &QPushButton::clicked, this,
            [this] { Edit_nr->setText(QStringLiteral("#DT")); });
    connect(Button_tn, &QPushButton::clicked, this, [this] { Edit_nr->setText(source_name_); });
    // The picker leaves its choice in TaskFactory.retData, and TakeProduct reads it from there, so
    // the two calls must stay next to each other. A false return means nothing is taken and the
    // form stays as it was.
    connect(Button_produkt, &QPushButton::clicked, this, [this] {
        if (TaskFactory.get_product(nrsv))
            TakeProduct();
    });
    connect(Button_produktEx, &QPushButton::clicked, this, [this] {
        if (TaskFactory.get_productEx(nrsv))
            TakeProduct();
    });
    // The machine number is set before the window runs, since line colouring there depends on it.
    // Tag 10 signals that a line was accepted; its record is used while the window object still
    // exists.
    connect(Button_csv, &QPushButton::clicked, this, [this] {
        TTask_Menager_CSV w(this);
        w.nrsv = nrsv;
        TaskFactory.Modal(&w);
        if (w.Tag == 10)
            TakeCsv(w.ts);
    });
    connect(Button_calc, &QPushButton::clicked, this, [this] { Calculator(); });
    // The field names differ between the two uses of the record: the tool catalogue delivers the
    // editor's text in nazwa and the label's text in tool_name, while an order record keeps them
    // in tool_name and tool_name_r. See SetRec for the latter.
    MultiEdit_tool->OnButtonClick = [this](TMultiEdit*) {
        if (!ToolFactory.kartoteka_get(EditorId(MultiEdit_tool)))
            return;
        const TMesTaskRec& t = ToolFactory.retData;
        MultiEdit_tool->idd = t.tool_id;
        MultiEdit_tool->SetvString(t.nazwa);
        Label_tool->setText(t.tool_name);
    };
    // An id of 0 means no market was chosen and leaves the current one in place. The id is kept in
    // the editor's idd and the name is for display, so both must change together; OK stores the
    // id.
    MultiEdit_market->OnButtonClick = [this](TMultiEdit*) {
        const int32_t id = TaskFactory.market_get(0);
        if (id == 0)
            return;
        MultiEdit_market->idd = id;
        MultiEdit_market->SetvString(TaskFactory.ret_market_name);
    };
    MultiEdit_ex->OnButtonClick = [this](TMultiEdit*) {
        const int32_t id = ToolFactory.Grupy_ex(true);
        if (id == 0)
            return;
        MultiEdit_ex->idd = id;
        MultiEdit_ex->SetvString(ToolFactory.retData.nazwa);
    };
    // The market editor is read-only, so this button is how the user empties it. The id has to be
    // zeroed along with the text, because the id is what gets stored.
    connect(marketX, &QPushButton::clicked, this, [this] {
        MultiEdit_market->idd = 0;
        MultiEdit_market->SetvString(QString());
    });
    connect(exX, &QPushButton::clicked, this, [this] {
        MultiEdit_ex->idd = 0;
        MultiEdit_ex->SetvString(QString());
    });
    connect(Button_ok, &QPushButton::clicked, this, [this] { OK(); });
    // Tag and idd_out are reset so that the caller sees a cancelled dialog even if it looks at
    // these fields instead of the dialog result.
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        idd_out = 0;
        Tag = 0;
        reject();
    });
}

// Call it once nrsv, mode and idd are set and before the dialog is shown. It fills rows, which OK
// uses for validation and TakeCsv for merging, so neither works properly for the machine until
// this has run. The model number from TASK_ModelOf is used directly as an index into cfg_model, so
// nrsv must be a configured machine.
void TTask_Menager_Edit::BuildForm() {
    rows = TASK_EditRows(nrsv);
    // Hiding a row does not empty its editor. Rec still reads it and OK still writes it, so
    // editing an order keeps the values of parameters that this machine's model does not show.
    for (int r = 0; r < terCount; ++r)
        rowWidgets[size_t(r)]->setVisible(rows[size_t(r)]);
    const TCFGModel& m = cfg_model[size_t(TASK_ModelOf(nrsv))];
    // Neither of these two rows has a suffix or an extra label, so the caption is the only QLabel
    // directly inside the row and findChild returns it. Giving them another label would make the
    // lookup ambiguous.
    if (auto* l = rowWidgets[terNrd]->findChild<QLabel*>())
        l->setText(m.task.p_nr_detalu_name);
    if (auto* l = rowWidgets[terNrCode]->findChild<QLabel*>())
        l->setText(m.task.p_nr_code_name);
    // Only a new order starts covered. An edit or a copy already gets its parameters from the
    // stored row.
    Panel_cover->setVisible(mode == 0);
    Button_csv->setVisible(masterCFG.csv_use);
    const bool clone = mode == 2;
    Label_tn->setVisible(clone);
    Button_tn->setVisible(clone);
    setWindowTitle(slang(mode == 0 ? 150 : 151) + QStringLiteral(" ") + slang(504));
    if (mode != 0)
        Load();
    resize(760, TASK_EditHeight(rows));
}

// Reads the row idd for an edit or a copy. The left joins keep the order in the result even when
// it has no tool, market or tool group, and the aliases keep the joined names apart from the
// order's own NAME column. If the query fails or finds no row, it returns before touching any
// editor.
void TTask_Menager_Edit::Load() {
    TTaskQuery t;
    const TFIBError e = t.Run(
        {QStringLiteral("select T.*,n.name as tooln, n.symbol as tool, M.id as market_id, M.name "
                        "as marketname, T2.id as tex_id, T2.name as texname from task_waiting T "
                        "left join tools N on N.id = T.tool_id left join markets M on M.id = "
                        "T.market_list left join toolex_g T2 on T2.id = T.texp_list where "
                        "T.id=:idd"),
         {idd}});
    if (!TASK_Check(e) || t.q.RecordCount() == 0)
        return;
    t.q.First();
    auto S = [&](const char* f) { return t.q.FieldByName(QLatin1String(f)).AsString(); };
    auto I = [&](const char* f) { return t.q.FieldByName(QLatin1String(f)).AsInteger(); };
    auto F = [&](const char* f) { return float(t.q.FieldByName(QLatin1String(f)).AsFloat()); };
    TMesTaskRec r;
    r.product_name = S("PRODUCT");
    r.product_id = I("PRODUCT_ID");
    r.snote = S("SNOTE");
    r.tool_id = I("TOOL_ID");
    r.tool_name = S("TOOL");
    r.tool_name_r = S("TOOLN");
    r.target = I("TARGET");
    r.operacje = I("OP");
    r.krotnosc = F("KR");
    r.opt_kr = I("OPT_KR");
    r.occ = F("OCC");
    r.pakiet = F("PAKIET");
    r.gramatura = F("GRAM");
    r.opt_p = I("OPT_P");
    r.opt_u = I("OPT_U");
    r.detal_nr = S("DETAIL_NR");
    r.program_nr = S("CODE_NR");
    r.market_lista = I("MARKET_LIST");
    r.market_lista_name = S("MARKETNAME");
    r.toolex_lista = I("TEX_ID");
    r.toolex_lista_name = S("TEXNAME");
    // ki_use, the sort value and the two flags are not handled by SetRec, so they are set here
    // directly.
    ki_use = I("KI_USE") != 0;
    SpinEdit1->setValue(I("TORDER"));
    // An edit restores the name and both flags. A copy leaves r.nazwa empty, so SetRec clears the
    // name field; the source name goes to the label instead, where Button_tn can fetch it, and
    // both flags start off. The other parameters, including the ordered quantity and the sort
    // value, are taken over from the source.
    if (mode == 1) {
        r.nazwa = S("NAME");
        MultiEdit_hide->SetvBool(I("THIDE") != 0);
        MultiEdit_used->SetvBool(I("TUSED") != 0);
    } else {
        source_name_ = S("NAME");
        Label_tn->setText(source_name_);
        MultiEdit_hide->SetvBool(false);
        MultiEdit_used->SetvBool(false);
    }
    SetRec(r);
}

// Collects the order from the editors, including those in hidden rows. The sort value and the
// hidden and ready flags are not part of the record; OK reads them from their editors itself.
TMesTaskRec TTask_Menager_Edit::Rec() const {
    TMesTaskRec r;
    r.nazwa = Edit_nr->text().toUpper();
    r.product_name = Edit_produkt->text();
    // The product id lives in the dynamic property "Tag" of the product field, put there by
    // SetRec. Edit_produkt_id merely displays it, as in "ID15" for 15. Before the first SetRec the
    // property is unset and toInt gives 0.
    r.product_id = Edit_produkt->property("Tag").toInt();
    r.snote = Memo1->toPlainText();
    r.tool_id = MultiEdit_tool->idd;
    r.tool_name = MultiEdit_tool->vString();
    r.tool_name_r = Label_tool->text();
    r.target = MultiEdit_target->vInt();
    r.operacje = MultiEdit_operacje->vInt();
    r.krotnosc = MultiEdit_krotnosc->vFloat();
    r.opt_kr = MultiEdit_krotnosco->vInt();
    r.occ = MultiEdit_occ->vFloat();
    r.pakiet = MultiEdit_pakiet->vFloat();
    r.gramatura = MultiEdit_gram->vFloat();
    r.opt_p = MultiEdit_optp->vInt();
    r.opt_u = MultiEdit_optu->vInt();
    r.detal_nr = MultiEdit_nrd->vString();
    r.program_nr = MultiEdit_nrcode->vString();
    r.market_lista = MultiEdit_market->idd;
    r.market_lista_name = MultiEdit_market->vString();
    r.toolex_lista = MultiEdit_ex->idd;
    r.toolex_lista_name = MultiEdit_ex->vString();
    r.ki_use = ki_use;
    return r;
}

// The counterpart of Rec: it overwrites every editor that Rec reads, so callers pass a complete
// record, usually one obtained from Rec and then changed. ki_use is the exception, being read by
// Rec but not written back here.
void TTask_Menager_Edit::SetRec(const TMesTaskRec& r) {
    Edit_nr->setText(r.nazwa.toUpper());
    Edit_produkt->setText(r.product_name.toUpper());
    Edit_produkt->setProperty("Tag", r.product_id);
    Edit_produkt_id->setText(QStringLiteral("ID") + QString::number(r.product_id));
    Edit_produkt_id->setProperty("Tag", r.product_id);
    Memo1->setPlainText(r.snote);
    MultiEdit_tool->idd = r.tool_id;
    MultiEdit_tool->SetvString(r.tool_name);
    Label_tool->setText(r.tool_name_r);
    MultiEdit_target->SetvInt(r.target);
    MultiEdit_operacje->SetvInt(r.operacje);
    MultiEdit_krotnosc->SetvFloat(r.krotnosc);
    MultiEdit_krotnosco->SetvInt(r.opt_kr);
    MultiEdit_occ->SetvFloat(r.occ);
    MultiEdit_pakiet->SetvFloat(r.pakiet);
    MultiEdit_gram->SetvFloat(r.gramatura);
    MultiEdit_optp->SetvInt(r.opt_p);
    MultiEdit_optu->SetvInt(r.opt_u);
    MultiEdit_nrd->SetvString(r.detal_nr);
    MultiEdit_nrcode->SetvString(r.program_nr);
    MultiEdit_market->idd = r.market_lista;
    MultiEdit_market->SetvString(r.market_lista_name);
    MultiEdit_ex->idd = r.toolex_lista;
    MultiEdit_ex->SetvString(r.toolex_lista_name);
}

// Starts from Rec so that whatever the merge leaves alone keeps the value already in the editors.
void TTask_Menager_Edit::TakeProduct() {
    TMesTaskRec r = Rec();
    // A copy, so that filling in the market name below does not alter the facade's shared record.
    TMesTaskRec p = TaskFactory.retData;
    // Looks up the name belonging to the product's market id, because the editor shows the name.
    // If the query fails or finds nothing, the name in the record stays as the facade delivered
    // it.
    if (p.market_lista != 0) {
        TTaskQuery t;
        if (t.Run({QStringLiteral("select name from markets where id=:id"), {p.market_lista}})
                .IsEmpty() &&
            t.q.RecordCount() > 0) {
            t.q.First();
            p.market_lista_name = t.q.Fields(0).AsString();
        }
    }
    TASK_MergeProduct(r, p);
    SetRec(r);
    Panel_cover->hide();
}

// Merges a CSV line into the current editor values, with rows telling the merge which parameters
// this machine uses. The tool and the product are then resolved here, since the line identifies
// them by id while the editors also need their names.
void TTask_Menager_Edit::TakeCsv(const TMesTaskRec& line) {
    TMesTaskRec r = Rec();
    TASK_MergeCsv(r, line, rows);
    // A tool is looked up only if the machine shows the tool row and the line gives an id. If no
    // such tool is found, the tool fields stay as the merge left them.
    if (rows[terTool] && line.tool_id != 0) {
        TTaskQuery t;
        if (t.Run({QStringLiteral("select id, symbol, name from tools where id=:id"),
                   {line.tool_id}})
                .IsEmpty() &&
            t.q.RecordCount() > 0) {
            t.q.First();
            r.tool_id = t.q.Fields(0).AsInteger();
            r.tool_name = t.q.Fields(1).AsString();
            r.tool_name_r = t.q.Fields(2).AsString();
        }
    }
    // A nonzero id takes its name from the catalogue and ignores the line's own text; when
    // GetProductById returns false, the id is kept with an empty name. With id 0 the line's text
    // is used: a line with 0 and "abc" ends up in the form as "ABC" and "ID0".
    r.product_id = line.product_id;
    if (line.product_id != 0)
        r.product_name = TaskFactory.GetProductById(line.product_id)
                             ? TaskFactory.retData.product_name
                             : QString();
    else
        r.product_name = line.product_name;
    SetRec(r);
    Panel_cover->hide();
}

// Gives the calculator a multiplicity derived from the current editor value and the machine, and
// takes back a cycle time. A result of 0 means there is nothing to take, so the existing cycle
// time stays.
void TTask_Menager_Edit::Calculator() {
    TTask_performCalc c(this);
    c.krotnosc = TASK_CalcKrotnosc(nrsv, MultiEdit_krotnosc->vFloat());
    TaskFactory.Modal(&c);
    if (c.occ_out != 0)
        MultiEdit_occ->SetvFloat(c.occ_out);
}

// Validates, then updates or inserts, and closes the dialog only after the write has succeeded.
// Each earlier return leaves the window open with the user's input intact, so the user can correct
// it or try again.
bool TTask_Menager_Edit::OK() {
    const TMesTaskRec r = Rec();
    // The target row's visibility is passed along with the quantity, so the rule can tell whether
    // the user was able to enter one at all.
    const QStringList bad = TASK_EditValidate(r.nazwa, rows[terTarget], r.target);
    if (!bad.isEmpty()) {
        HBX.D->OK_Warning(bad.join(QStringLiteral("<br>")));
        return false;
    }
    THBX_SQL_Parser p;
    p.field_list = QLatin1String(kColumns);
    if (!p.make())
        return false;
    // Values are bound by name, so their order need not follow kColumns, but the names must agree.
    // The column "mode" is written as 0 and has nothing to do with this dialog's mode member; sv
    // takes the machine number.
    TFIBStatement::TNamedValues v = {
        {QStringLiteral("torder"), SpinEdit1->value()},
        {QStringLiteral("thide"), MultiEdit_hide->vBool() ? 1 : 0},
        {QStringLiteral("tused"), MultiEdit_used->vBool() ? 1 : 0},
        {QStringLiteral("mode"), 0},
        {QStringLiteral("name"), r.nazwa},
        {QStringLiteral("product"), r.product_name.toUpper()},
        {QStringLiteral("product_id"), r.product_id},
        {QStringLiteral("snote"), r.snote},
        {QStringLiteral("sv"), nrsv},
        {QStringLiteral("tool_id"), r.tool_id},
        {QStringLiteral("target"), r.target},
        {QStringLiteral("kr"), double(r.krotnosc)},
        {QStringLiteral("op"), r.operacje},
        {QStringLiteral("opt_kr"), r.opt_kr},
        {QStringLiteral("occ"), double(r.occ)},
        {QStringLiteral("pakiet"), double(r.pakiet)},
        {QStringLiteral("gram"), double(r.gramatura)},
        {QStringLiteral("opt_p"), r.opt_p},
        {QStringLiteral("opt_u"), r.opt_u},
        {QStringLiteral("detail_nr"), r.detal_nr},
        {QStringLiteral("code_nr"), r.program_nr},
        {QStringLiteral("ki_use"), ki_use ? 1 : 0},
        {QStringLiteral("market_list"), r.market_lista},
        {QStringLiteral("texp_list"), r.toolex_lista},
    };
    TTaskQuery t;
    // Only mode 1 updates. A new order and a copy both insert, so copying never changes the source
    // row.
    if (mode == 1) {
        v.emplace_back(QStringLiteral("idd"), idd);
        TFIBError e =
            t.Run(TFIBStatement::Named(QStringLiteral("UPDATE TASK_WAITING ") + p.update_list +
                                           QStringLiteral(" WHERE id = :idd"),
                                       v, true));
        // An update that matches no row is not an SQL error. It is turned into one here, so an
        // order deleted while it was being edited goes through TASK_Check like a failed write
        // instead of closing as if it were stored.
        if (e.IsEmpty() && t.q.RowsAffected() == 0)
            e.text = QStringLiteral("zlecenie nie istnieje");
        if (!TASK_Check(e))
            return false;
        idd_out = idd;
    } else {
        const TFIBError e =
            t.Run(TFIBStatement::Named(QStringLiteral("Insert into TASK_WAITING ") + p.insert_full +
                                           QStringLiteral(" RETURNING ID"),
                                       v, true));
        if (!TASK_Check(e) || t.q.RecordCount() == 0)
            return false;
        t.q.First();
        // RETURNING ID delivers the new row's id. 0 counts as a failure, because the caller reads
        // idd_out to find the order.
        idd_out = t.q.Fields(0).AsInteger();
        if (idd_out == 0)
            return false;
    }
    Tag = 10;
    accept();
    return true;
}

// Sets the focus on the name field the first time the dialog appears. first_ keeps a later show,
// such as after hiding, from moving the focus away from where the user was.
void TTask_Menager_Edit::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first_) {
        first_ = false;
        Edit_nr->setFocus();
    }
}
