/*
 * Runs the message board and its editor on the messages table. The free functions hold the rules:
 * they turn a validity choice into days, build the record, the select and the insert or update,
 * and touch no widget. The board's Edit checks login and permission and opens the editor, whose
 * Save goes through MPI_MessageRecord and MPI_SaveMessage; the written id comes back in idd_out,
 * which tells the board to reload and select that row. Both windows do their first read in
 * showEvent, so the editor's mode and idd must be set before it is shown.
 */
#include "uMPI_Message.h"

#include "uHBXC_dataView.h"
#include "uMPO_Ui.h"

#include "UQXDBGrid.h"

#include "thbx_usr.h"
#include "tsvgrupa.h"
#include "uHBXC_rows.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"

#include "platform/clock.h"

#include <QtCore/QDebug>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// The index into this table is what column w stores and what the editor's radio buttons use as
// their id, so a change of order changes the meaning of rows already saved.
constexpr std::array<int, 4> kDays = {1, 2, 7, 30};

} // namespace

int MPI_MessageDays(int w) {
    return w >= 0 && w < int(kDays.size()) ? kDays[size_t(w)] : kDays[0];
}

// Unlike MPI_MessageDays, an unknown choice is not passed off as one day: a row with w = 5 gets an
// empty cell.
QString MPI_MessageDaysText(int w) {
    return w >= 0 && w < int(kDays.size()) ? QString::number(kDays[size_t(w)]) : QString();
}

// Group numbers index cfg_grupa directly from 1, so slot 0 never supplies a name.
QString MPI_MessageGroupText(int sv) {
    return sv >= 1 && sv <= kMaxGroupSlots ? cfg_grupa[size_t(sv)].nazwa : QString();
}

// An edit goes through here as well, so saving an existing message replaces its author and
// restarts its validity: one saved on Monday for 7 days and edited on Wednesday runs to the
// following Wednesday.
TMPI_MessageRec MPI_MessageRecord(const QString& note, int w, bool forGroup, int32_t user,
                                  int32_t group, TDateTime now) {
    TMPI_MessageRec r;
    r.idu = user;
    r.atime = now;
    // The choice is normalised before the days are taken from it, so w and ltime agree: a
    // checkedId() of -1, no button checked, is stored as w = 0 with ltime one day after now.
    r.w = w >= 0 && w < int(kDays.size()) ? w : 0;
    // A TDateTime counts in days, so the time of day is kept: w = 2 at 14:30 expires at 14:30
    // seven days later.
    r.ltime = now + MPI_MessageDays(r.w);
    r.note = note.left(kMessageNoteMax);
    r.sv = forGroup ? group : 0;
    return r;
}

TFIBStatement MPI_MessageListSql(bool showExpired, bool allGroups, int32_t group) {
    // Besides leaving out row 0, this condition gives the statement its where, so each filter
    // below can be appended with a leading "and" whichever of them apply.
    QString sql = QStringLiteral("select M.* from messages m where m.id<>0");
    TFIBStatement::TNamedValues values;
    // The database's clock decides expiry here, while ltime was computed from the client's clock
    // in Save. A message whose ltime equals the current moment already counts as expired.
    if (!showExpired)
        sql += QStringLiteral("\nand  current_timestamp < m.ltime");
    // Messages for every group carry sv = 0 and pass whichever group is bound: with group 3 the
    // list holds the rows with sv 0 and 3. The value is bound only together with the text that
    // names it.
    if (!allGroups) {
        sql += QStringLiteral("\nand  ( m.sv=0 or m.sv=:svg )");
        values.emplace_back(QStringLiteral("svg"), group);
    }
    return TFIBStatement::Named(sql, values);
}

TFIBError MPI_SaveMessage(TpFIBDatabase* db, int mode, int32_t idd, const TMPI_MessageRec& r,
                          int32_t* id) {
    // Cleared before anything can fail, so 0 tells the caller that no written row is known. A null
    // id is accepted; the caller then gets only the error.
    if (id)
        *id = 0;
    THBX_SQL_Parser p;
    // The insert and the update are both built from this list, and the names bound in v have to
    // match it, so a new column must be added in both places.
    p.field_list = QStringLiteral("idu,atime,ltime,note,sv,w");
    p.make();
    TMPO_DbQuery dq(db);
    TpFIBQuery& q = dq.q;
    TFIBStatement::TNamedValues v = {{QStringLiteral("idu"), r.idu},
                                     {QStringLiteral("atime"), FIB_ToTimestamp(r.atime)},
                                     {QStringLiteral("ltime"), FIB_ToTimestamp(r.ltime)},
                                     {QStringLiteral("note"), r.note},
                                     {QStringLiteral("sv"), r.sv},
                                     {QStringLiteral("w"), r.w}};
    if (mode == 1) {
        v.emplace_back(QStringLiteral("idd"), idd);
        const TFIBError e =
            dq.Run(TFIBStatement::Named(QStringLiteral("UPDATE MESSAGES ") + p.update_list +
                                            QStringLiteral("\nWHERE id = :idd"),
                                        v, true));
        // An update whose row has been deleted meanwhile raises no error but affects no rows; id
        // then stays 0, which is how Save recognises the case.
        if (e.IsEmpty() && q.RowsAffected() > 0 && id)
            *id = idd;
        return e;
    }
    const TFIBError e =
        dq.Run(TFIBStatement::Named(QStringLiteral("Insert into MESSAGES") + p.insert_list + ' ' +
                                        p.insert_list2 + QStringLiteral(" returning ID"),
                                    v, true));
    // The insert returns its generated key as a result row, so the id belongs to this very
    // statement and cannot be confused with a row another client inserts at the same time.
    if (e.IsEmpty() && q.RecordCount() > 0 && id) {
        q.First();
        *id = q.Fields(0).AsInteger();
    }
    return e;
}

// ---- editor

TMPI_Message_Add::TMPI_Message_Add(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPI_Message_Add"));
    setWindowTitle(slangf(QStringLiteral("Dodaj komunikat^L807")));
    resize(800, 520);
    auto* lay = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QFont f = Memo1->font();
    f.setPointSize(13);
    Memo1->setFont(f);
    lay->addWidget(Memo1, 1);
    // The text stops at the column's length as it is typed.
    MPO_LimitMemo(Memo1, kMessageNoteMax);
    auto* validity = new QGroupBox(slangf(QStringLiteral("Wazność^L806")), this);
    validity->setObjectName(QStringLiteral("RadioGroup1"));
    auto* vl = new QHBoxLayout(validity);
    RadioGroup1 = new QButtonGroup(this);
    // The labels follow kDays by position and each button's id is its index, so checkedId() can be
    // stored as w without translation.
    const std::array<const char*, 4> items = {"1 ", "2 ", "7 ", "30 "};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(items[size_t(i)]), validity);
        RadioGroup1->addButton(b, i);
        vl->addWidget(b);
    }
    lay->addWidget(validity);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Checked, the message is saved for the client's current group; unchecked, it is saved with sv
    // = 0.
    GroupBox1->setCheckable(true);
    GroupBox1->setChecked(false);
    lay->addWidget(GroupBox1);
    // A cancel leaves idd_out at 0: only a save sets it.
    const TMPO_OkCancel b =
        MPO_OkCancelRow(this, lay, slangf(QStringLiteral("XiButton1^L3")),
                        slangf(QStringLiteral("XiButton2^L4")), &Tag, [this] { Save(); });
    XiButton1 = b.ok;
    XiButton2 = b.cancel;
}

void TMPI_Message_Add::showEvent(QShowEvent* e) {
    // The first flag keeps a later show event of the same dialog from running Prepare again, which
    // would load the stored message over the text being edited.
    QDialog::showEvent(e);
    if (first)
        Prepare();
}

// Runs at the first show and not in the constructor, because the board sets mode and idd on the
// finished object. Text that beforeEdit puts into the memo of an edit is replaced by the stored
// note once the row is read.
void TMPI_Message_Add::Prepare() {
    first = false;
    GroupBox1->setTitle(QStringLiteral("Komunikat tylko dla grupy ") + SVGrupa.nazwa);
    if (mode == 1) {
        setWindowTitle(QStringLiteral("Edytuj "));
        TMPO_DbQuery dq(MPO_MainDb());
        TpFIBQuery& q = dq.q;
        const TFIBError e =
            dq.Run({QStringLiteral("select M.* from messages m \n where M.id=:idd "), {idd}});
        if (!e.IsEmpty())
            qWarning().noquote() << "message" << idd << "not read:" << e.text;
        else if (q.RecordCount() > 0) {
            q.First();
            Memo1->setPlainText(q.FieldByName(QStringLiteral("NOTE")).AsString());
            const int w = q.FieldByName(QStringLiteral("W")).AsInteger();
            // A stored choice outside 0..3 selects the first button, the same fallback
            // MPI_MessageDays uses.
            if (QAbstractButton* b = RadioGroup1->button(w >= 0 && w <= 3 ? w : 0))
                b->setChecked(true);
            GroupBox1->setChecked(q.FieldByName(QStringLiteral("SV")).AsInteger() != 0);
        }
    } else {
        setWindowTitle(QStringLiteral("Dodaj "));
        // Button id 1 is two days, so a new message does not start on the shortest validity.
        RadioGroup1->button(1)->setChecked(true);
    }
    // An edit whose row was not read has no button checked yet; without this, checkedId() would be
    // -1 in Save.
    if (!RadioGroup1->checkedButton())
        RadioGroup1->button(1)->setChecked(true);
    Memo1->setFocus();
}

void TMPI_Message_Add::Save() {
    // Author, group and time are taken at the moment of saving, not when the editor opened;
    // without a user object the author is 0.
    const TMPI_MessageRec r =
        MPI_MessageRecord(Memo1->toPlainText(), RadioGroup1->checkedId(), GroupBox1->isChecked(),
                          HBX.USR ? HBX.USR->CU.id : 0, SVGrupa.nr, plat::Clock().Now());
    int32_t id = 0;
    const TFIBError e = MPI_SaveMessage(MPO_MainDb(), mode, idd, r, &id);
    if (!e.IsEmpty()) {
        qWarning().noquote() << "message not saved:" << e.text;
        if (HBX.D)
            HBX.D->OK_Stop(e.text.toHtmlEscaped());
        return;
    }
    if (id == 0)
        qWarning().noquote() << "message" << idd << "is gone: nothing was saved";
    // Set before accept() ends the board's exec(), because Edit reads idd_out right after it.
    idd_out = id;
    Tag = 10;
    accept();
}

// ---- board

TMPI_Message::TMPI_Message(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TMPI_Message"));
    setWindowTitle(slangf(QStringLiteral("Komunikaty^L805")));
    resize(1100, 700);
    auto* lay = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    XiButton_reload = MPO_Button(this, "XiButton_reload", QStringLiteral("Odśwież"), 0, 44);
    CheckBox1 = new QCheckBox(QStringLiteral("Pokaż przeterminowane"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("Wszystkie grupy"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    bar->addWidget(XiButton_reload);
    bar->addWidget(CheckBox1);
    bar->addWidget(CheckBox2);
    bar->addStretch(1);
    lay->addLayout(bar);
    Panel_grid = new QWidget(this);
    Panel_grid->setObjectName(QStringLiteral("Panel_grid"));
    lay->addWidget(Panel_grid, 1);
    auto* row = new QHBoxLayout;
    XiButton_add = MPO_Button(this, "XiButton_add",
                              slangf(QStringLiteral("dodaj nowy komunikat^L807")), 0, 50);
    XiButton_edit = MPO_Button(this, "XiButton_edit", QStringLiteral("Edytuj"), 1, 50);
    XiButton_del = MPO_Button(this, "XiButton_del", QStringLiteral("Kasuj"), 0, 50);
    XiButton_close = MPO_Button(this, "XiButton_close", QStringLiteral("OK"), 0, 50);
    row->addWidget(XiButton_add);
    row->addWidget(XiButton_edit);
    row->addWidget(XiButton_del);
    row->addStretch(1);
    row->addWidget(XiButton_close);
    lay->addLayout(row);

    DataO.Q_table = QStringLiteral("messages");
    DataO.Q_alias = QStringLiteral("M");
    DataO.DefaultSortField = QStringLiteral("atime");
    DataO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("H"), 40);
    DataO.AddDateTime(QStringLiteral("atime"), slangf(QStringLiteral("Czas^L21")),
                      QStringLiteral("SLPX"), 80);
    DataO.AddDateTime(QStringLiteral("ltime"), QStringLiteral("Ważny do"), QStringLiteral("SLPX"),
                      80);
    // cW and cG are calculated columns, filled by the handler bound below from the row's w and sv.
    DataO.AddCalcString(QStringLiteral("cW"), QStringLiteral("D"), QString(), 20, 0, 0);
    DataO.AddString(QStringLiteral("note"), slangf(QStringLiteral("Komunikat^L804")),
                    QStringLiteral("SLFPX"), 500, 40, 1000);
    DataO.AddCalcString(QStringLiteral("cG"), QStringLiteral("Grupa"), QString(), 160, 0, 0);
    DV = std::make_unique<THBXC_DataViewSimple>();
    DV->base_panel = Panel_grid;
    // The view holds a pointer to this window's DataO, which must outlive it; DataO is declared
    // before DV in the class, so DV is destroyed first.
    DV->DataO = &DataO;
    DV->lines_count = 2;
    DV->MakeView();
    // Turns the raw w and sv of a row into text: w = 3 shows 30, sv = 0 shows nothing. Both raw
    // fields come from the select's M.* and are not among the columns added above; the index
    // checks skip a pair when either side is absent.
    DV->DSA.BindCalcEvent(1, [](THBXC_RowModel& rows, int r) {
        const int w = rows.FieldIndex(QStringLiteral("W"));
        const int sv = rows.FieldIndex(QStringLiteral("SV"));
        const int cw = rows.FieldIndex(QStringLiteral("CW"));
        const int cg = rows.FieldIndex(QStringLiteral("CG"));
        if (w >= 0 && cw >= 0)
            rows.SetValue(r, cw, MPI_MessageDaysText(rows.Value(r, w).toInt()));
        if (sv >= 0 && cg >= 0)
            rows.SetValue(r, cg, MPI_MessageGroupText(rows.Value(r, sv).toInt()));
    });

    connect(XiButton_reload, &QPushButton::clicked, this, [this] { Reload(); });
    // clicked is not emitted by setChecked(), so code that sets a filter itself has to call Reload
    // afterwards.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Reload(); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { Reload(); });
    connect(XiButton_add, &QPushButton::clicked, this, [this] { Edit(0); });
    connect(XiButton_edit, &QPushButton::clicked, this, [this] { Edit(1); });
    connect(XiButton_del, &QPushButton::clicked, this, [this] { Delete(); });
    connect(XiButton_close, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here, where THBXC_DataViewSimple is a complete type; the header only forward-declares
// it, and unique_ptr needs the full type to delete it.
TMPI_Message::~TMPI_Message() = default;

// The window is destroyed when this call returns, so a given modal has to block until the window
// is closed and must not keep the pointer.
void TMPI_Message::Show(const std::function<void(QDialog*)>& modal) {
    auto w = std::make_unique<TMPI_Message>();
    w->BuildForm();
    if (modal)
        modal(w.get());
    else
        w->exec();
}

void TMPI_Message::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first)
        Reload();
}

bool TMPI_Message::Reload() {
    // Cleared here and not in showEvent, so a Reload called before the window is shown counts as
    // the first read and is not repeated by the show.
    first = false;
    const TFIBStatement st =
        MPI_MessageListSql(CheckBox1->isChecked(), CheckBox2->isChecked(), SVGrupa.nr);
    return DV->Reload(st.sql, st.named);
}

int TMPI_Message::RowCount() const {
    return DV && DV->DSA.Rows(1) ? DV->DSA.Rows(1)->rowCount() : 0;
}

bool TMPI_Message::MayEdit() const {
    if (!HBX.USR)
        return false;
    // A login is requested only when nobody is logged in. The permission is asked afterwards, so
    // it applies to the user who has just logged in.
    if (!HBX.USR->CU.zalogowany && !HBX.USR->logowanie_z_timerem())
        return false;
    return HBX.USR->PTU(QStringLiteral("comment"), true);
}

void TMPI_Message::Edit(int mode) {
    const int32_t current = DV->DSA.ID(1);
    // Only an edit needs a current row; an empty board still accepts its first message.
    if (mode == 1 && DV->DSA.NoRecord(1))
        return;
    if (!MayEdit())
        return;
    auto d = std::make_unique<TMPI_Message_Add>(this);
    d->mode = mode;
    d->idd = mode == 1 ? current : 0;
    if (beforeEdit)
        beforeEdit(d.get());
    d->exec();
    if (d->idd_out == 0)
        return;
    // Taken before Reload, because reading the rows and locating one can move the list. An edit
    // gets its old position back, while an add stays where LocateId leads, so the new message is
    // the one in view.
    const int scroll = DV->dbgrid ? DV->dbgrid->verticalScrollBar()->value() : 0;
    Reload();
    DV->DSA.LocateId(1, d->idd_out);
    if (mode == 1 && DV->dbgrid)
        DV->dbgrid->verticalScrollBar()->setValue(scroll);
}

void TMPI_Message::Delete() {
    // The row is checked first, so an empty list ends here without asking for a login.
    if (DV->DSA.NoRecord(1) || !MayEdit())
        return;
    if (DV->DSA.RecordDelete(1, QStringLiteral("note")))
        Reload();
}
