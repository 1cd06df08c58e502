/*
 * Runs three dialogs over the tables TOOLEX_G (groups) and TOOLEX_ix (group to tool links). In the
 * main one the search text drives the group query, and the id of the current group drives the
 * member query, so a reload on the left is followed by one on the right. Group changes go through
 * the small edit dialog, which hands back the written id in idd_out; a pick goes back through Tag
 * and ToolFactory.retData. Callers set the input fields first: is_login and, for the editor, mode
 * and idd before BuildForm, idg before the member view is shown. The two list dialogs load their
 * data on the first show, not while being built.
 */
#include "uTOOL_EX_Grupa.h"

#include "uTOOL_Factory.h"
#include "uTOOL_Windows.h"

#include "UMultiEdit.h"
#include "thbx_ldict.h"
#include "thbxc_dbinsertedit.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uTASK_Forms.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The constructors call this in their initialiser lists, so a dialog built without a database
// object hands its views a null pointer instead of reading through HBX.DB.
TpFIBDatabase* MainDB() {
    return HBX.DB ? HBX.DB->BaseDataBase : nullptr;
}

// Shared by the editable member grid and the read-only one. The names tsymbol and tname are
// aliases given in the SELECT of both GetDataT and TTOOL_EX_Grupa_View::GetData, so a new name
// here has to be changed in both queries too.
void MemberColumns(THBXC_DataObject& m) {
    m.AddString(QStringLiteral("tsymbol"), slangf(QStringLiteral("Symbol^L531")),
                QStringLiteral("SLF"), 190, 0, 0);
    m.AddString(QStringLiteral("tname"), slangf(QStringLiteral("Nazwa^L508")),
                QStringLiteral("SL"), 280, 40, 450);
}

} // namespace

TTOOL_EX_Grupa::TTOOL_EX_Grupa(QWidget* parent) : QDialog(parent), UDV(MainDB()), TDV(MainDB()) {
    setObjectName(QStringLiteral("TTOOL_EX_Grupa"));
    setWindowTitle(QStringLiteral("Grupa narzędzi eksploatacyjnych"));
    resize(1100, 700);
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("szukaj"), this));
    Edit_szukaj = new QLineEdit(this);
    Edit_szukaj->setObjectName(QStringLiteral("Edit_szukaj"));
    auto* clear = TASK_Button(this, "Button_x", QStringLiteral("X"));
    search->addWidget(Edit_szukaj, 1);
    search->addWidget(clear);
    left->addLayout(search);
    auto* gGrid = new QWidget(this);
    left->addWidget(gGrid, 1);
    auto* gButtons = new QHBoxLayout;
    Button_dodaj = TASK_Button(this, "Button_dodaj", slangf(QStringLiteral("Dodaj^L150")));
    Button_edytuj = TASK_Button(this, "Button_edytuj", slangf(QStringLiteral("Edytuj^L151")));
    Button_usun = TASK_Button(this, "Button_usun", slangf(QStringLiteral("Usuń^L153")));
    for (QPushButton* b : {Button_dodaj, Button_edytuj, Button_usun})
        gButtons->addWidget(b);
    left->addLayout(gButtons);
    body->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    auto* tGrid = new QWidget(this);
    right->addWidget(tGrid, 1);
    auto* tButtons = new QHBoxLayout;
    Button_dodajT =
        TASK_Button(this, "Button_dodajT", slangf(QStringLiteral("Dodaj narzędzie^L782")));
    Button_usunT = TASK_Button(this, "Button_usunT", slangf(QStringLiteral("Usuń narzędzie^L783")));
    tButtons->addWidget(Button_dodajT);
    tButtons->addWidget(Button_usunT);
    right->addLayout(tButtons);
    body->addLayout(right, 1);
    root->addLayout(body, 1);
    // Hidden until SetGetMode shows it: the same dialog serves for upkeep and as a picker, and
    // without this panel there is no button that leads to GetOK.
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

    UDO.Q_table = QStringLiteral("TOOLEX_G");
    UDO.Q_alias = QStringLiteral("u");
    UDO.DefaultSortField = QStringLiteral("name desc");
    UDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 30);
    UDO.AddString(QStringLiteral("name"), slangf(QStringLiteral("Nazwa^L642")),
                  QStringLiteral("SLF"), 160, 0, 0);
    UDO.AddString(QStringLiteral("note"), slangf(QStringLiteral("Uwagi^L559")),
                  QStringLiteral("SL"), 280, 0, 0);
    UDV.base_panel = gGrid;
    UDV.DataO = &UDO;
    // Moving to another group reloads its members. GetDataT reads the current id from the view
    // itself, so the dataset passed in is not needed.
    UDV.OnDSAfterScroll = [this](TpFIBDataSet&) { GetDataT(); };
    UDV.MakeView();
    // The table is the link table, and the id its query delivers is the link's own. A row of this
    // grid therefore stands for a membership, not for the tool record.
    TDO.Q_table = QStringLiteral("TOOLEX_ix");
    TDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("H"), 30);
    MemberColumns(TDO);
    TDV.base_panel = tGrid;
    TDV.DataO = &TDO;
    TDV.MakeView();

    connect(Edit_szukaj, &QLineEdit::textChanged, this, [this] { GetData(); });
    // Clearing needs no reload of its own: the emptied field emits textChanged, which runs
    // GetData. When the field is empty already, no signal comes and no query is run.
    connect(clear, &QPushButton::clicked, Edit_szukaj, &QLineEdit::clear);
    connect(Button_dodaj, &QPushButton::clicked, this, [this] { EditGroup(0); });
    connect(Button_edytuj, &QPushButton::clicked, this, [this] { EditGroup(1); });
    connect(Button_usun, &QPushButton::clicked, this, [this] { DeleteGroup(); });
    connect(Button_dodajT, &QPushButton::clicked, this, [this] { AddTool(); });
    connect(Button_usunT, &QPushButton::clicked, this, [this] { DeleteTool(); });
    connect(Button_get_ok, &QPushButton::clicked, this, [this] { GetOK(); });
    // Tag 0 is the answer for "no group chosen", as a real choice puts a group id there.
    connect(Button_get_anuluj, &QPushButton::clicked, this, [this] {
        Tag = 0;
        reject();
    });
}

TTOOL_EX_Grupa::~TTOOL_EX_Grupa() = default;

// Takes over the edit right once, so is_login has to be set before the call. The picker's buttons
// are left alone, and the handlers behind these five buttons test is_login again themselves.
void TTOOL_EX_Grupa::BuildForm() {
    for (QPushButton* b : {Button_dodaj, Button_edytuj, Button_usun, Button_dodajT, Button_usunT})
        b->setEnabled(is_login);
}

void TTOOL_EX_Grupa::SetGetMode() {
    Panel_get->show();
}

int TTOOL_EX_Grupa::Groups() const {
    return UDV.DSA.View(1) ? UDV.DSA.View(1)->rowCount() : 0;
}

int TTOOL_EX_Grupa::Members() const {
    return TDV.DSA.View(1) ? TDV.DSA.View(1)->rowCount() : 0;
}

// Reloads the groups, then the members. The search text is bound as a parameter, so a quote typed
// into it stays plain text, and upper on both sides makes the match ignore case: "fre" finds "Frez
// 10". With an empty field the where clause is left out and the whole table is listed. The result
// tells about the group query alone.
bool TTOOL_EX_Grupa::GetData() {
    QString sql = QStringLiteral("select G.* from toolex_g G");
    TFIBStatement::TNamedValues v;
    if (!Edit_szukaj->text().isEmpty()) {
        sql += QStringLiteral("\nwhere upper(G.name)  containing upper(:pname)");
        v.emplace_back(QStringLiteral("pname"), Edit_szukaj->text());
    }
    const bool ok = UDV.Reload(sql, v);
    // Called outright instead of relying on the scroll event, so that a search that finds no group
    // also empties the member grid.
    GetDataT();
    return ok;
}

// With no visible group the id becomes 0, the value this code uses for "none", and the grid is
// reloaded for that id rather than left with the previous group's tools. The left join keeps a
// link whose tool record is gone: it shows up with an empty name and symbol and can still be
// picked for removal.
bool TTOOL_EX_Grupa::GetDataT() {
    const int32_t g = UDV.DSA.NoVisibleRecord(1) ? 0 : UDV.DSA.ID(1);
    return TDV.Reload(QStringLiteral("select L.* , D.name as tname, D.symbol as tsymbol from "
                                     "toolex_ix L\nleft join  toolex D on  d.id=l.idt\n"
                                     "where l.idg=:idg"),
                      {{QStringLiteral("idg"), g}});
}

// Mode 0 adds and mode 1 edits the current group. An edit without a current group ends here, while
// adding works on an empty list too.
void TTOOL_EX_Grupa::EditGroup(int mode) {
    if (!is_login)
        return;
    const int32_t g = UDV.DSA.NoVisibleRecord(1) ? 0 : UDV.DSA.ID(1);
    if (mode == 1 && g == 0)
        return;
    TTOOL_EX_Grupa_edit e;
    e.mode = mode;
    e.idd = g;
    e.BuildForm();
    TOOL_Modal(&e);
    // Cancelling leaves idd_out at 0, so the list is not reloaded and keeps its position.
    if (e.idd_out == 0)
        return;
    if (mode == 1)
        UDV.DSA.LockId(1);
    GetData();
    // The id comes from the editor because a new group's id is not known before it is stored. With
    // a search text still set, a new group whose name does not match it is not among the reloaded
    // rows.
    UDV.DSA.LocateId(1, e.idd_out);
}

// Returns true after the commit alone; a refused question, a missing right and a database error
// all give false. The name is escaped because the question is built as HTML.
bool TTOOL_EX_Grupa::DeleteGroup() {
    if (!is_login || UDV.DSA.NoVisibleRecord(1) || !HBX.D)
        return false;
    const int32_t g = UDV.DSA.ID(1);
    if (!HBX.D->YesNo(slang(166) + QStringLiteral("<br><b>") +
                          UDV.DSA.FBN(1, QStringLiteral("NAME")).toHtmlEscaped() +
                          QStringLiteral("</b>"),
                      true))
        return false;
    // The group and its member links go together or not at all.
    TpFIBTransaction tr(MainDB());
    TpFIBQuery q;
    q.SetTransaction(&tr);
    bool ok = tr.StartTransaction();
    // The links go first, so that within the transaction no link is left pointing to a removed
    // group. For group 7 this deletes the toolex_ix rows with idg 7, then the TOOLEX_G row with id
    // 7. After a failed step the loop stops and the commit is skipped.
    for (const char* sql : {"delete from toolex_ix where idg = ?", "delete from TOOLEX_G where id = ?"}) {
        if (!ok)
            break;
        q.SQL = QStringList{QString::fromLatin1(sql)};
        q.Params(0).SetValue(g);
        ok = q.ExecQuery();
    }
    if (ok)
        ok = tr.Commit();
    if (!ok) {
        // The text is fetched before the rollback, which could replace it. The query's error comes
        // first; it is empty when the start or the commit failed, and then the transaction's own
        // text is used.
        const QString why = q.LastError().text.isEmpty() ? tr.LastError().text : q.LastError().text;
        // When the start itself failed there is no open transaction to roll back.
        if (tr.Active())
            tr.Rollback();
        HBX.D->OK_Stop(why.toHtmlEscaped());
        return false;
    }
    GetData();
    return true;
}

void TTOOL_EX_Grupa::AddTool() {
    if (!is_login)
        return;
    const int32_t g = UDV.DSA.NoVisibleRecord(1) ? 0 : UDV.DSA.ID(1);
    // A link needs a group to belong to.
    if (g == 0)
        return;
    const int32_t t = ToolFactory.get_tool_ex(0);
    // An id of 0 from the picker means no tool was chosen. Otherwise one row is written: group 7
    // and tool 42 give idg 7 and idt 42.
    if (t != 0 && HBX.DB && HBX.DB->TOOLIBQ)
        myFib.InsertIntegerAndInteger(HBX.DB->TOOLIBQ, g, t, QStringLiteral("TOOLEX_ix"),
                                      QStringLiteral("idg"), QStringLiteral("idt"));
    GetDataT();
}

void TTOOL_EX_Grupa::DeleteTool() {
    if (!is_login)
        return;
    if (TDV.DSA.RecordDelete(1, QStringLiteral("TSYMBOL")))
        GetDataT();
}

// Tag and the name are filled before accept, because accept ends the modal run and the caller
// reads them next. Without a visible group nothing happens and the window stays open.
void TTOOL_EX_Grupa::GetOK() {
    if (UDV.DSA.NoVisibleRecord(1))
        return;
    Tag = UDV.DSA.ID(1);
    ToolFactory.retData.nazwa = UDV.DSA.FBN(1, QStringLiteral("NAME"));
    accept();
}

// The flag keeps a later show from querying again, so the list and its position survive hiding the
// window.
void TTOOL_EX_Grupa::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first_) {
        first_ = false;
        GetData();
    }
}

// ---- one group

TTOOL_EX_Grupa_edit::TTOOL_EX_Grupa_edit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTOOL_EX_Grupa_edit"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    MultiEdit1 = TASK_Editor(this, QStringLiteral("MultiEdit1"), meString, 320);
    MultiEdit1->Setdbi_notnull(true);
    MultiEdit2 = TASK_Editor(this, QStringLiteral("MultiEdit2"), meString, 320);
    form->addRow(slangf(QStringLiteral("Nazwa^L642")), MultiEdit1);
    form->addRow(slangf(QStringLiteral("Uwagi^L559")), MultiEdit2);
    root->addLayout(form);
    auto* bar = new QHBoxLayout;
    Button_ok = TASK_Button(this, "Button_ok", QStringLiteral("OK"), 36);
    Button_anuluj = TASK_Button(this, "Button_anuluj", QStringLiteral("Anuluj"), 36);
    bar->addStretch(1);
    bar->addWidget(Button_ok);
    bar->addWidget(Button_anuluj);
    root->addLayout(bar);
    connect(Button_ok, &QPushButton::clicked, this, [this] { OK(); });
    // EditGroup judges by idd_out, so cancelling has to leave 0 there.
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        idd_out = 0;
        Tag = 0;
        reject();
    });
}

TTOOL_EX_Grupa_edit::~TTOOL_EX_Grupa_edit() = default;

// Copies mode and idd into the insert/edit helper, so both must be set before the call; changing
// them later does not reach the helper. The flag stops a second call from replacing the helper and
// binding the editors again.
void TTOOL_EX_Grupa_edit::BuildForm() {
    if (built_)
        return;
    built_ = true;
    DIE = std::make_unique<THBXC_DBInsertEdit>(this, MainDB());
    DIE->mode = mode;
    DIE->idd = idd;
    DIE->tabela = QStringLiteral("TOOLEX_G");
    DIE->AddME(MultiEdit1, QStringLiteral("name"), QStringLiteral("Nazwa^L642"), QString());
    DIE->AddME(MultiEdit2, QStringLiteral("note"), QStringLiteral("Uwagi^L559"), QString());
    // Stored values are read for an edit alone, as a new group has none. A failed read is reported
    // with the helper's own error text.
    if (mode == 1 && !DIE->GetData(false) && HBX.D)
        HBX.D->OK_Stop(DIE->LastError.toHtmlEscaped());
}

// Closes the dialog after a successful store. An id of 0 from the store leaves it open with the
// typed values, and before BuildForm there is no helper, so the answer is false.
bool TTOOL_EX_Grupa_edit::OK() {
    if (!DIE)
        return false;
    const int32_t id = TASK_StoreRecord(*DIE, mode);
    if (id == 0)
        return false;
    idd_out = id;
    Tag = 10;
    accept();
    return true;
}

// ---- one group's tools

TTOOL_EX_Grupa_View::TTOOL_EX_Grupa_View(QWidget* parent) : QDialog(parent), DVS(MainDB()) {
    setObjectName(QStringLiteral("TTOOL_EX_Grupa_View"));
    setWindowTitle(QStringLiteral("Grupa narzędzi eksploatacyjnych"));
    resize(600, 600);
    auto* root = new QVBoxLayout(this);
    Label_grupa = new QLabel(this);
    Label_grupa->setObjectName(QStringLiteral("Label_grupa"));
    // The group name is free text; as plain text, a name with angle brackets shows just as it was
    // typed.
    Label_grupa->setTextFormat(Qt::PlainText);
    root->addWidget(Label_grupa);
    auto* grid = new QWidget(this);
    root->addWidget(grid, 1);
    auto* bar = new QHBoxLayout;
    Button_analiza = TASK_Button(this, "Button_analiza", QStringLiteral("analiza"));
    auto* close = TASK_Button(this, "Button_close", QStringLiteral("OK"));
    bar->addWidget(Button_analiza);
    bar->addStretch(1);
    bar->addWidget(close);
    root->addLayout(bar);
    MemberColumns(TDO);
    DVS.base_panel = grid;
    DVS.DataO = &TDO;
    DVS.MakeView();
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The report needs the tool's id, which the query delivers as tid. The plain id of the row
    // belongs to the link and would point to a different record.
    connect(Button_analiza, &QPushButton::clicked, this, [this] {
        if (!DVS.DSA.NoVisibleRecord(1))
            ToolFactory.tool_ex_raport(DVS.DSA.FBNI(1, QStringLiteral("TID")),
                                       DVS.DSA.FBN(1, QStringLiteral("TSYMBOL")));
    });
}

int TTOOL_EX_Grupa_View::Rows() const {
    return DVS.DSA.View(1) ? DVS.DSA.View(1)->rowCount() : 0;
}

// Puts the group's name above the grid and loads its tools. Compared with GetDataT it also selects
// D.id as tid, which the analysis button depends on.
bool TTOOL_EX_Grupa_View::GetData() {
    if (HBX.DB && HBX.DB->TOOLIBQ)
        Label_grupa->setText(QStringLiteral("Grupa:  ") +
                             myFib.GetString(HBX.DB->TOOLIBQ, idg, QStringLiteral("TOOLEX_G"),
                                             QStringLiteral("name")));
    return DVS.Reload(QStringLiteral("select L.* , D.name as tname, D.symbol as tsymbol, D.id as "
                                     "tid from toolex_ix L\nleft join  toolex D on  d.id=l.idt\n"
                                     "where l.idg=:idg"),
                      {{QStringLiteral("idg"), idg}});
}

void TTOOL_EX_Grupa_View::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first_) {
        first_ = false;
        GetData();
    }
}
