/*
 * Lists the products a machine may make and either hands the chosen one to a caller or starts an
 * order from it. The free functions hold the rules (query, record filling, refusal, command)
 * without touching widgets, and the two dialogs feed them from their fields. In the list, changes
 * of the tick box, chips and name filter lead to ds1_getData, and a row's action leads to
 * RowAction. That fills retData in picker mode; otherwise it opens TMPO_Task_Product_Data, which
 * sends the command. Callers set nrsv and mode_sel before the list is shown, and Tag 10 reports a
 * completed choice.
 */
#include "uMPO_Task_Product.h"

#include "UMultiFiltr.h"
#include "thbxspin.h"
#include "uHBXC_dataView.h"
#include "uHBX_DIC_Forms.h"
#include "uMPO_Factory.h"
#include "uTASK_Factory.h"

#include "platform/inifile.h"
#include "thbx_dic.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Null while no configuration is loaded, so callers test the pointer before reading or writing.
TCustomIniFile* UserIni() {
    return HBX.CFG ? HBX.CFG->A.AppLIniFile.get() : nullptr;
}

} // namespace

// Starts from a fixed select and adds a condition with its bound parameter for each filter in use;
// the values themselves never enter the SQL text. For example nrsv 3, onlyLinked, idx 0, grp 7 and
// an empty filter give the parameters idsv=3 and g_id=7 only. A condition and its parameter must
// be added or removed together.
TMPO_ListQuery MPO_ProductQuery(int32_t nrsv, bool onlyLinked, int32_t idx, int32_t grp,
                                const QString& filter) {
    TMPO_ListQuery q;
    q.sql = QStringLiteral("select P.*, s1.fraza as grupa, t.name as tooln, t.symbol as tool, "
                           "T2.name as texname \n"
                           "from TASK_PRODUCT P\n"
                           "left join zq_dict S1 on s1.id = P.id_g \n"
                           "left join tools T on T.id = P.tool_id \n"
                           "left join toolex_g T2 on T2.id = P.texp_list \n"
                           "where P.status=0");
    // The outer brackets matter in the second form: without them the "or" would also let in
    // products whose status is not 0. Both forms use :idsv, which is why it is bound
    // unconditionally below.
    if (onlyLinked)
        q.sql += QStringLiteral("\nand (P.id in ( select sv.idt from TASK_PRODUCT_SV SV where "
                                "SV.IDSV=:idsv )  )");
    else
        q.sql += QStringLiteral("\nand (P.id in ( select sv.idt from TASK_PRODUCT_SV SV where "
                                "SV.IDSV=:idsv )  or (P.allsv=1 ) )");
    q.params.emplace_back(QStringLiteral("idsv"), nrsv);
    if (idx != 0) {
        q.sql += QStringLiteral("\nand P.id in( select idt from  task_product_ix L  where "
                                "L.ids =:idxx)");
        q.params.emplace_back(QStringLiteral("idxx"), idx);
    }
    if (grp != 0) {
        q.sql += QStringLiteral("\nand P.id_g=:g_id");
        q.params.emplace_back(QStringLiteral("g_id"), grp);
    }
    if (!filter.isEmpty()) {
        q.sql += QStringLiteral("\nand upper(P.name)  containing upper(:pname)");
        q.params.emplace_back(QStringLiteral("pname"), filter);
    }
    return q;
}

// Reads the columns by name, so the aliases in MPO_ProductQuery matter: TOOL is the tool's symbol
// and goes to tool_name, TOOLN is its name and goes to tool_name_r, and TEXNAME comes from the
// joined toolex_g. Renaming an alias there means changing it here too. An invalid value turns into
// 0 or an empty text through QVariant.
void MPO_ProductToTaskRec(const std::function<QVariant(const QString&)>& value, TMesTaskRec& r) {
    auto s = [&](const char* f) { return value(QString::fromLatin1(f)).toString(); };
    auto i = [&](const char* f) { return value(QString::fromLatin1(f)).toInt(); };
    // The record takes these figures in single precision, so the column's double is narrowed in
    // this one place.
    auto d = [&](const char* f) { return MES_ToSingle(value(QString::fromLatin1(f)).toDouble()); };
    r.product_name = s("NAME");
    r.product_id = i("ID");
    r.tool_id = i("TOOL_ID");
    r.tool_name = s("TOOL");
    r.tool_name_r = s("TOOLN");
    r.snote = s("SNOTE");
    r.operacje = i("OP");
    r.krotnosc = d("KR");
    r.occ = d("OCC");
    r.pakiet = d("PAKIET");
    r.gramatura = d("GRAM");
    r.opt_kr = i("OPT_KR");
    r.opt_p = i("OPT_P");
    r.opt_u = i("OPT_U");
    r.detal_nr = s("DETAIL_NR");
    r.program_nr = s("CODE_NR");
    r.ki_use = i("KI_USE") != 0;
    r.market_lista = i("MARKET_LIST");
    r.toolex_lista = i("TEXP_LIST");
    r.toolex_lista_name = s("TEXNAME");
}

// The number is tested first, so with both missing the operator reads about the number only.
// Without needsTarget a target of 0 is accepted; with it, number "A1" and target 0 give the second
// message. An empty optional means the order may start.
std::optional<QString> MPO_ProductDataRefusal(const QString& number, bool needsTarget,
                                              int32_t target) {
    if (number.isEmpty())
        return QStringLiteral("Podaj numer zlecenia !");
    if (needsTarget && target == 0)
        return QStringLiteral("Podaj ilość zamówioną !");
    return std::nullopt;
}

// A target given for a model that does not ask for one is replaced by 0: needsTarget false with
// target 500 sends 0.
TMPO_Command MPO_ProductTaskCommand(int32_t nrsv, const QString& number, int32_t pid,
                                    bool needsTarget, int32_t target) {
    return TMPO_Command{nrsv, mpo_cmd::TaskCreate,      1, number,
                        pid,  needsTarget ? target : 0, 0, true};
}

// ---- the product list

TMPO_Task_Product::TMPO_Task_Product(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_Task_Product"));
    setWindowTitle(QStringLiteral("Produkt"));
    resize(1100, 720);
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    CheckBox1 = new QCheckBox(slangf(QStringLiteral("Tylko powiązane^L495")), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    top->addWidget(CheckBox1);
    MF_index = new TMultiFiltr(this);
    MF_index->setObjectName(QStringLiteral("MF_index"));
    MF_index->SetFCaption(QStringLiteral("Indeks"));
    MF_index->SetFWidth(240);
    MF_index->setMinimumSize(300, 20);
    MF_grupa = new TMultiFiltr(this);
    MF_grupa->setObjectName(QStringLiteral("MF_grupa"));
    MF_grupa->SetFCaption(QStringLiteral("Grupa"));
    MF_grupa->SetFWidth(240);
    MF_grupa->setMinimumSize(300, 20);
    top->addWidget(MF_index);
    top->addWidget(MF_grupa);
    top->addStretch(1);
    lay->addLayout(top);
    const TMPO_FilterLine filter = MPO_FilterLine(this);
    Edit1 = filter.edit;
    XiButton_x = filter.clear;
    lay->addLayout(filter.row);
    Panel_grid = new QWidget(this);
    Panel_grid->setObjectName(QStringLiteral("Panel_grid"));
    lay->addWidget(Panel_grid, 1);
    auto* row = new QHBoxLayout;
    XiButton_ki = MPO_Button(this, "XiButton_ki", slang(414), 0, 50);
    XiButton_anuluj =
        MPO_Button(this, "XiButton_anuluj", slangf(QStringLiteral("Anuluj^L4")), 0, 50);
    row->addWidget(XiButton_ki);
    row->addStretch(1);
    row->addWidget(XiButton_anuluj);
    lay->addLayout(row);

    // The columns are described in DataO before MPO_ListView receives it, and the row handler is
    // set before MakeView.
    DataO.Q_table = QStringLiteral("TASK_PRODUCT");
    DataO.Q_alias = QStringLiteral("T");
    DataO.DefaultSortField = QStringLiteral("name desc");
    DataO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 40);
    DataO.AddString(QStringLiteral("grupa"), slangf(QStringLiteral("Grupa^L642")),
                    QStringLiteral("SLFPX"), 140, 40, 400);
    DataO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Produkt^L414")),
                    QStringLiteral("SLPX"), 200, 40, 400);
    DataO.AddString(QStringLiteral("nameL"), slangf(QStringLiteral("Nazwa rozszerzona^L496")),
                    QStringLiteral("SLPX"), 280, 40, 400);
    DataO.AddFloat(QStringLiteral("occ"), QStringLiteral("OCC"), QStringLiteral("R"), 60,
                   QStringLiteral("0.00"));
    DataO.AddFloat(QStringLiteral("KR"), QStringLiteral("Kx"), QStringLiteral("R"), 60,
                   QStringLiteral("0.##"));
    DataO.AddString(QStringLiteral("tool"), slangf(QStringLiteral("Narzędzie^L511")),
                    QStringLiteral("SPXL"), 120, 40, 200);
    DV = MPO_ListView(Panel_grid, DataO);
    DV->OnActionEvent = [this](int) { RowAction(); };
    DV->MakeView();

    // Makes a chip's handler bound to one dictionary number. The list is read again only when the
    // dictionary answers other than 0; without a loaded dictionary the click does nothing.
    auto pick = [this](int dic) {
        return [this, dic](TMultiFiltr* chip) {
            if (HBX.DIC && THBX_DIC_Bind::ToMultiFiltr(*HBX.DIC, dic, chip) != 0)
                ds1_getData();
        };
    };
    MF_index->OnB1Click = pick(5);
    MF_grupa->OnB1Click = pick(4);
    MF_index->OnB2Click = [this](TMultiFiltr*) { ds1_getData(); };
    MF_grupa->OnB2Click = [this](TMultiFiltr*) { ds1_getData(); };
    // While first is still set, showEvent may be restoring the tick, and a toggle then must not
    // read the list, since showEvent reads it itself right after.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] {
        if (!first)
            ds1_getData();
    });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { ds1_getData(); });
    connect(XiButton_ki, &QPushButton::clicked, this, [this] {
        // ID 0 means there is no row to show a card for.
        const int32_t id = DV->DSA.ID(1);
        if (id != 0)
            TaskFactory.karta_info(id, nrsv);
    });
    connect(XiButton_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

TMPO_Task_Product::~TMPO_Task_Product() = default;

// Runs on every show, but only the first one restores the tick and loads the list. The tick is set
// while first is still true, so the toggle handler stays quiet and the list is read once, with the
// restored choice already in force.
void TMPO_Task_Product::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!first)
        return;
    const TCustomIniFile* ini = UserIni();
    CheckBox1->setChecked(ini &&
                          ini->ReadBool(QStringLiteral("popp"), QStringLiteral("cb1"), false));
    first = false;
    ds1_getData();
}

// QDialog's accept and reject both end here, so the tick is stored however the dialog is closed,
// by a choice, "Anuluj" or Escape.
void TMPO_Task_Product::done(int r) {
    SaveChoice();
    QDialog::done(r);
}

void TMPO_Task_Product::SaveChoice() {
    // Only a shown list has read the stored choice; one never shown keeps it.
    if (first)
        return;
    if (TCustomIniFile* ini = UserIni())
        ini->WriteBool(QStringLiteral("popp"), QStringLiteral("cb1"), CheckBox1->isChecked());
}

// Takes the filters as they stand in the widgets at the moment of the call. The filter's colour is
// set after the reload because it depends on the number of rows just read.
bool TMPO_Task_Product::ds1_getData() {
    const TMPO_ListQuery q =
        MPO_ProductQuery(nrsv, CheckBox1->isChecked(), MF_index->idd, MF_grupa->idd, Edit1->text());
    const bool ok = DV->Reload(q.sql, q.params);
    MPO_FilterColour(Edit1, RowCount());
    return ok;
}

// Answers 0 while the view has no row model, so callers need no test of their own.
int TMPO_Task_Product::RowCount() const {
    return DV->DSA.Rows(1) ? DV->DSA.Rows(1)->rowCount() : 0;
}

void TMPO_Task_Product::RowAction() {
    if (RowCount() == 0 || DV->DSA.NoRecord(1))
        return;
    // As a picker the dialog sends nothing: it copies the current row into retData and closes, and
    // the caller reads retData after seeing Tag 10.
    if (mode_sel) {
        MPO_ProductToTaskRec(
            [this](const QString& f) { return DV->DSA.ValueAt(1, DV->DSA.Current(1), f); },
            retData);
        Tag = 10;
        accept();
        return;
    }
    // The number dialog needs nrsv, p_name and p_id before build, which puts the name in the
    // heading and asks the machine's model about the target. It is held here past Modal so that
    // its Tag can still be read.
    auto d = std::make_unique<TMPO_Task_Product_Data>();
    d->nrsv = nrsv;
    d->p_name = DV->DSA.FBN(1, QStringLiteral("NAME"));
    d->p_id = DV->DSA.ID(1);
    d->build();
    MPO_Factory.Modal(d.get());
    // Tag 10 is set only after the command was sent; when the operator backs out, the product list
    // stays open for another choice.
    if (d->Tag == 10)
        accept();
}

// ---- order number and target

TMPO_Task_Product_Data::TMPO_Task_Product_Data(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPO_Task_Product_Data"));
    setWindowTitle(slang(414));
    auto* lay = new QVBoxLayout(this);
    HTMLabel1 = new QLabel(this);
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setTextFormat(Qt::RichText);
    lay->addWidget(HTMLabel1);
    auto* nr = new QHBoxLayout;
    Label_nr = new QLabel(slang(444), this);
    Label_nr->setMinimumWidth(200);
    nr->addWidget(Label_nr);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(80);
    Edit1->setMinimumHeight(40);
    // setText puts the cursor at the end, so the position is kept and restored; typing "b" between
    // "A" and "C" gives "ABC" with the cursor still after the "B". The signal must be textEdited,
    // which setText does not raise, so the handler does not call itself.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = Edit1->cursorPosition();
        Edit1->setText(t.toUpper());
        Edit1->setCursorPosition(pos);
    });
    nr->addWidget(Edit1, 1);
    lay->addLayout(nr);
}

// Depends on nrsv, so it gives the right answer only once the caller has set the machine. Both
// build and XiButton1Click ask it, which keeps the visible field and the check in step.
bool TMPO_Task_Product_Data::needsTarget() const {
    return cfg_model[size_t(MPO_ModelOf(nrsv))].task.zamowienie;
}

// Completes the form after the caller has set the machine and product. The cast relies on the
// constructor having installed a QVBoxLayout.
void TMPO_Task_Product_Data::build() {
    auto* lay = static_cast<QVBoxLayout*>(layout());
    // The label shows rich text, so the name is escaped; a product called "A<B" would otherwise be
    // read as markup.
    HTMLabel1->setText(slang(414) + "  <b>" + p_name.toHtmlEscaped() + "</b><br>" + slang(497));
    const TMPO_SpinPanel sp = MPO_Spin(
        this, "Panel_target", slangf(QStringLiteral("ilość zamówiona^L420")), 1, false, 0, 0);
    Panel_target = sp.panel;
    s_target = sp.spin;
    Panel_target->setFixedWidth(270 + 220);
    lay->addWidget(Panel_target);
    // The target panel is built for every model and only hidden where no target is asked for, so
    // s_target exists after build either way.
    Panel_target->setVisible(needsTarget());
    lay->addLayout(
        MPO_ButtonPair(this, XiButton1, "XiButton1", slang(1), XiButton2, "XiButton2", slang(2)));
    connect(XiButton1, &QPushButton::clicked, this, [this] { XiButton1Click(); });
    connect(XiButton2, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
    adjustSize();
}

// A refusal leaves the dialog open with the typed text in place, and the reason is shown only when
// HBX.D exists. Where the model asks for no target the value is 0 and the hidden spin is not read.
void TMPO_Task_Product_Data::XiButton1Click() {
    const bool target = needsTarget();
    const int32_t value = target && s_target ? s_target->valueInt() : 0;
    if (const auto why = MPO_ProductDataRefusal(Edit1->text(), target, value)) {
        if (HBX.D)
            HBX.D->MSG_Note(*why, 5);
        return;
    }
    MPO_Factory.Send(MPO_ProductTaskCommand(nrsv, Edit1->text(), p_id, target, value));
    Tag = 10;
    accept();
}
