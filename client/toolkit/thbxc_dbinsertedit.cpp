/*
 * Turns a list of column bindings into the select, insert and update of one record and moves the
 * values between the data set and the widgets. The Add methods fill the array C through Next, and
 * idx marks the last binding in use. GetData reads through DS into the widgets, and OK collects
 * the values with Params and sends them through Q. The statement builders and Params walk the same
 * bindings and must agree on the names, because values are matched to placeholders by name. Set
 * mode, idd and tabela before GetData or OK; both test the names before they send a generated
 * statement.
 */
#include "thbxc_dbinsertedit.h"

#include "UMultiEdit.h"
#include "thbx_dic.h"
#include "thbx_ldict.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>

namespace {

QString Translated(const QString& text) {
    return HBX.LANG ? HBX.LANG->frazaL(text) : text;
}

// The dictionary button of an editor: a pick puts the phrase in and keeps the entry's id.
void BindDictionary(TMultiEdit* me, int32_t nrsl) {
    // The handler captures the dictionary number by value and looks up HBX.DIC at the click, so a
    // dictionary set up after the binding still works. An answer of 0 leaves text and tag as they
    // were.
    me->dbi_sl = nrsl;
    me->OnButtonClick = [nrsl](TMultiEdit* e) {
        if (!HBX.DIC)
            return;
        QString text;
        int32_t tag = 0;
        if (HBX.DIC->ToMultiEdit(nrsl, text, tag) != 0) {
            e->SetvString(text);
            HBXC_SetEditorTag(e, tag);
        }
    };
}

// Gives the value to be written, which is not always the text on screen: a join binding gives the
// id kept in the tag, and a list bound by id gives the editor's idd. Booleans become 1 or 0. The
// caller must have checked that c.me still exists.
QVariant EditorValue(const TCg& c) {
    const TMultiEdit* me = c.me;
    switch (me->MeMode()) {
    case meString:
        return c.join ? QVariant(HBXC_EditorTag(me)) : QVariant(me->vString());
    case meStringList:
        return c.slist_id ? QVariant(me->idd) : QVariant(me->Fedit->text());
    case meInteger:
        return me->vInt();
    case meFloat:
        return double(me->vFloat());
    case meBool:
        return me->vBool() ? 1 : 0;
    case meDate:
        return FIB_ToTimestamp(me->vDate());
    case meDateTime:
        return FIB_ToTimestamp(me->vDateTime());
    }
    return QVariant();
}

// The counterpart of EditorValue: what is loaded here, such as the tag of a join, is what a later
// write reads back, so a change to one usually needs the same change in the other.
void ReadEditor(const TCg& c, const TpFIBQuery& ds, int maxLength) {
    TMultiEdit* me = c.me;
    const TFIBValue v = ds.FieldByName(c.field);
    switch (me->MeMode()) {
    case meString:
        me->SetvString(v.AsString());
        // QLineEdit cuts text that is longer than its maximum. A length of 0 means the size is
        // unknown, and the editor then keeps its own limit.
        if (maxLength > 0)
            me->Fedit->setMaxLength(maxLength);
        // Without the tag, saving an untouched join editor would write 0 or an older id over the
        // stored one.
        if (c.join)
            HBXC_SetEditorTag(me, ds.FieldByName(c.field_join).AsInteger());
        break;
    case meStringList:
        if (c.slist_id)
            me->SetIDSList(v.AsInteger());
        else
            me->Fedit->setText(v.AsString());
        break;
    case meInteger:
        me->SetvInt(v.AsInteger());
        break;
    case meFloat:
        me->SetvFloat(float(v.AsFloat()));
        break;
    case meDate:
        me->SetvDate(v.AsDateTime());
        break;
    case meDateTime:
        me->SetvDateTime(v.AsDateTime());
        break;
    case meBool:
        me->SetvBool(v.AsInteger() != 0);
        break;
    }
}

// Whether layout (or a layout within it) places w.
bool PlacedByLayout(const QLayout* layout, const QWidget* w) {
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // An item that holds a widget has no layout, so the recursion ends at the null test above.
        if (item && (item->widget() == w || PlacedByLayout(item->layout(), w)))
            return true;
    }
    return false;
}

// The label a form layout shows in the row of w (w itself or the row's layout holding it).
QLabel* RowLabel(QLayout* layout, const QWidget* w) {
    // Searches the rows of a form first and then goes down into nested layouts, so a form inside a
    // box layout is found too. With nested forms the outer row wins.
    if (!layout)
        return nullptr;
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            // A row that spans both columns has no label item and is passed over here.
            if (!field || !label || !(field->widget() == w || PlacedByLayout(field->layout(), w)))
                continue;
            // Null when the row's label is some other kind of widget; the search stops at this row
            // either way.
            return qobject_cast<QLabel*>(label->widget());
        }
    }
    for (int i = 0; i < layout->count(); ++i)
        if (QLabel* l = RowLabel(layout->itemAt(i)->layout(), w))
            return l;
    return nullptr;
}

// Zero counts as empty for dates and floats, so a required float refuses 0. Integers, booleans and
// string lists reach the default and never count as empty.
bool EditorEmpty(const TMultiEdit* me) {
    switch (me->MeMode()) {
    case meString:
        return me->vString().isEmpty();
    case meDate:
        return me->vDate() == 0;
    case meDateTime:
        return me->vDateTime() == 0;
    case meFloat:
        return me->vFloat() == 0;
    default:
        return false;
    }
}

} // namespace

// An editor that was never given a tag answers 0, because an unset property converts to 0.
int32_t HBXC_EditorTag(const QWidget* w) {
    return w ? w->property("Tag").toInt() : 0;
}

void HBXC_SetEditorTag(QWidget* w, int32_t tag) {
    if (w)
        w->setProperty("Tag", tag);
}

THBXC_DBInsertEdit::THBXC_DBInsertEdit(QWidget* aForm, TpFIBDatabase* db) : form_(aForm) {
    if (aForm) {
        // Changing a window flag hides a window that is already visible, so the form has to be
        // shown after this constructor has run.
        aForm->setWindowFlag(Qt::Tool, true);
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            QRect r = aForm->frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            aForm->move(r.topLeft());
        }
    }
    // Reading and writing have separate transactions, so the rollback in GetData ends the read
    // without touching work done through Q.
    TRDS = std::make_unique<TpFIBTransaction>(db);
    TRQ = std::make_unique<TpFIBTransaction>(db);
    DS = std::make_unique<TpFIBDataSet>();
    DS->Database = db;
    DS->SetTransaction(TRDS.get());
    Q = std::make_unique<TpFIBQuery>();
    Q->Database = db;
    Q->SetTransaction(TRQ.get());
    validation_str = HBX.LANG ? HBX.LANG->fraza(125) : QString();
}

// Members are destroyed in reverse order of declaration, so Q and DS go before the transactions
// they point to. Keep that order in the class.
THBXC_DBInsertEdit::~THBXC_DBInsertEdit() = default;

int THBXC_DBInsertEdit::Next(uint8_t m, const QString& field) {
    // Indexes run from 0 to 100. With idx at 100 the next call answers -1 and changes nothing.
    if (idx + 1 >= kBindings)
        return -1;
    ++idx;
    TCg& c = C[size_t(idx)];
    // Starts from a clean binding, so no flag or widget of an earlier use stays behind.
    c = TCg();
    c.use = true;
    c.mode = m;
    c.field = field;
    return idx;
}

// The shared path of the Add methods for value editors. An empty caption makes no label, and a
// full table returns before the editor is touched.
int THBXC_DBInsertEdit::AddEditor(TMultiEdit* me, const QString& field, const QString& aCaption,
                                  const QString& meCaption, const QString& sCaption) {
    const int i = Next(0, field);
    if (i < 0)
        return i;
    C[size_t(i)].me = me;
    C[size_t(i)].me_caption = meCaption;
    if (!aCaption.isEmpty())
        LabelForME(me, aCaption, sCaption);
    return i;
}

int THBXC_DBInsertEdit::AddME(TMultiEdit* me, const QString& fieldName, const QString& aCaption,
                              const QString& sCaption) {
    return AddEditor(me, fieldName, aCaption, Translated(aCaption), sCaption);
}

int THBXC_DBInsertEdit::AddMEwithDict(TMultiEdit* me, const QString& fieldName,
                                      const QString& aCaption, int32_t nrsl) {
    // The caption is stored untranslated here, unlike in AddME; the label on screen is translated
    // in both cases.
    const int i = AddEditor(me, fieldName, aCaption, aCaption, QString());
    if (i >= 0)
        BindDictionary(me, nrsl);
    return i;
}

int THBXC_DBInsertEdit::AddME_join(TMultiEdit* ME, const QString& field, const QString& fieldj,
                                   const QString& aCaption) {
    const int i = AddEditor(ME, field, aCaption, Translated(aCaption), QString());
    if (i >= 0) {
        // From here on Column answers fieldj, so the id is what gets written and the text column
        // is only read.
        C[size_t(i)].join = true;
        C[size_t(i)].field_join = fieldj;
    }
    return i;
}

int THBXC_DBInsertEdit::AddME_join_withDict(TMultiEdit* ME, const QString& field,
                                            const QString& fieldj, const QString& aCaption,
                                            int32_t nrsl) {
    const int i = AddME_join(ME, field, fieldj, aCaption);
    if (i >= 0)
        BindDictionary(ME, nrsl);
    return i;
}

int THBXC_DBInsertEdit::AddME_slid(TMultiEdit* ME, const QString& field, const QString& aCaption,
                                   int32_t ld_nr) {
    // With ld_nr 0 the editor keeps the list the window gave it, and the binding still works by
    // id.
    if (ld_nr > 0 && HBX.LD)
        ME->SetVList(HBX.LD->MultieditItems(ld_nr, QString()));
    const int i = AddEditor(ME, field, aCaption, aCaption, QString());
    if (i >= 0)
        C[size_t(i)].slist_id = true;
    return i;
}

int THBXC_DBInsertEdit::AddMemo(QPlainTextEdit* memo, const QString& field_name) {
    const int i = Next(1, field_name);
    if (i >= 0)
        C[size_t(i)].memo = memo;
    return i;
}

int THBXC_DBInsertEdit::AddADVMemo(QPlainTextEdit* memo, const QString& field_name) {
    const int i = Next(4, field_name);
    if (i >= 0)
        C[size_t(i)].advmemo = memo;
    return i;
}

int THBXC_DBInsertEdit::AddADVMemoBlob(QPlainTextEdit* memo, const QString& field_name) {
    const int i = Next(6, field_name);
    if (i >= 0)
        C[size_t(i)].advmemo = memo;
    return i;
}

int THBXC_DBInsertEdit::AddVint(const QString& field_name) {
    return Next(3, field_name);
}

int THBXC_DBInsertEdit::AddVStr(const QString& field_name) {
    return Next(5, field_name);
}

int THBXC_DBInsertEdit::AddCombo(QComboBox* cb, const QString& field_name) {
    const int i = Next(2, field_name);
    if (i >= 0)
        C[size_t(i)].cb = cb;
    return i;
}

void THBXC_DBInsertEdit::AddProgress(QProgressBar* b) {
    // The bar goes to the latest binding, so call this straight after AddADVMemo. GetData sets the
    // bar's range for mode 4 bindings only.
    if (idx < 0)
        return;
    C[size_t(idx)].advmemo_progress = b;
    C[size_t(idx)].advmemo_progress_use = b != nullptr;
}

QLabel* THBXC_DBInsertEdit::LabelForME(TMultiEdit* me, const QString& c, const QString& c2) {
    if (!me || !me->parentWidget())
        return nullptr;
    QWidget* parent = me->parentWidget();
    // An editor a layout places is labelled in its row by the window; a label put beside it
    // now, before the layout has moved it, would stand over the fields.
    if (PlacedByLayout(parent->layout(), me))
        return RowLabel(parent->layout(), me);
    auto* l = new QLabel(Translated(c), parent);
    // The label needs its final width before it is placed: for an editor at x 120 and a label 60
    // wide, it lands at x 56.
    l->adjustSize();
    l->move(me->x() - 4 - l->width(), me->y() + 7);
    // A child created after its parent is visible stays hidden until it is shown.
    l->show();
    if (!c2.isEmpty()) {
        auto* r = new QLabel(Translated(c2), parent);
        QFont f = r->font();
        f.setPointSizeF(f.pointSizeF() - 1);
        r->setFont(f);
        r->adjustSize();
        r->move(me->x() + me->width() + 4, me->y() + 7);
        r->show();
    }
    return l;
}

QLabel* THBXC_DBInsertEdit::LabelForMemo(QWidget* m, const QString& c) {
    if (!m || !m->parentWidget())
        return nullptr;
    // Same rule as in LabelForME: a layout's own row label is answered and nothing is created.
    if (PlacedByLayout(m->parentWidget()->layout(), m))
        return RowLabel(m->parentWidget()->layout(), m);
    auto* l = new QLabel(Translated(c), m->parentWidget());
    l->adjustSize();
    l->move(m->x() - 4 - l->width(), m->y() + 7);
    l->show();
    return l;
}

QStringList THBXC_DBInsertEdit::Columns() const {
    QStringList cols;
    for (int i = 0; i <= idx; ++i)
        cols << C[size_t(i)].Column();
    return cols;
}

// The gate before any generated statement, since these names are spliced in as text. No bindings
// also fails, because the column list would be empty. The key column is tested for inserts alone,
// as updates do not use it.
bool THBXC_DBInsertEdit::NamesSafe(bool forInsert) const {
    if (!FIB_IsSafeIdentifier(tabela) || idx < 0)
        return false;
    for (int i = 0; i <= idx; ++i) {
        const TCg& c = C[size_t(i)];
        if (!FIB_IsSafeIdentifier(c.field) || (c.join && !FIB_IsSafeIdentifier(c.field_join)))
            return false;
    }
    if (forInsert && !id_key_field.isEmpty() && !FIB_IsSafeIdentifier(id_key_field))
        return false;
    return barcode_field.isEmpty() || FIB_IsSafeIdentifier(barcode_field);
}

// A join binding adds two columns: NAME plus DEPT joined on DEPT_ID in TOOLS gives "select
// NAME,DEPT,DEPT_ID from TOOLS where id=:id". If the text is just an alias in the window's own
// query, open DS there and call GetData(true).
QString THBXC_DBInsertEdit::SelectText() const {
    QStringList list;
    for (int i = 0; i <= idx; ++i) {
        const TCg& c = C[size_t(i)];
        list << c.field;
        if (c.join)
            list << c.field_join;
    }
    return QStringLiteral("select ") + list.join(QLatin1Char(',')) + QStringLiteral(" from ") +
           tabela + QStringLiteral(" where id=:id");
}

// For NAME and STATE in TOOLS with use_generator this gives "insert into TOOLS ( ID, NAME,
// STATE)", the placeholders :ID, :NAME, :STATE, and RETURNING ID. Each placeholder needs an entry
// of the same name from Params or OK.
QString THBXC_DBInsertEdit::InsertText() const {
    QStringList cols = Columns();
    if (!id_key_field.isEmpty())
        cols << id_key_field;
    if (use_generator)
        cols.prepend(QStringLiteral("ID"));
    QStringList params;
    for (const QString& c : cols)
        params << QLatin1Char(':') + c;
    return QStringLiteral("insert into ") + tabela + QStringLiteral(" ( ") +
           cols.join(QStringLiteral(", ")) + QStringLiteral(")\nVALUES ( ") +
           params.join(QStringLiteral(", ")) + QStringLiteral(")\nRETURNING ID");
}

// Uses Columns, so a join binding sets its id column and leaves the text column alone. NAME and
// STATE give "set NAME = :NAME,STATE = :STATE".
QString THBXC_DBInsertEdit::UpdateText() const {
    QStringList sets;
    for (const QString& c : Columns())
        sets << c + QStringLiteral(" = :") + c;
    return QStringLiteral("update ") + tabela + QStringLiteral(" set ") +
           sets.join(QLatin1Char(',')) + QStringLiteral("\nWHERE id = :id");
}

// Takes the lengths from Firebird's system tables. It runs on Q, so nothing else may be reading
// from Q at that time. On failure sizes_ stays empty, and each length then counts as unknown.
void THBXC_DBInsertEdit::ReadSizes() {
    sizes_.clear();
    const TFIBError e = FIB_Execute(
        Q.get(), {QStringLiteral("select trim(rf.rdb$field_name), f.rdb$character_length "
                                 "from rdb$relation_fields rf join rdb$fields f "
                                 "on f.rdb$field_name = rf.rdb$field_source "
                                 "where rf.rdb$relation_name = ?"),
                  {tabela.toUpper()}});
    if (!e.IsEmpty())
        return;
    for (Q->First(); !Q->Eof(); Q->Next())
        if (const int n = Q->Fields(1).AsInteger(); n > 0)
            sizes_.insert(Q->Fields(0).AsString().toUpper(), n);
    Q->Close();
}

bool THBXC_DBInsertEdit::GetData(bool external_select) {
    LastError.clear();
    // A new record has nothing to read, so the widgets keep what the window put in them.
    if (mode == 0)
        return true;
    if (!external_select) {
        if (!NamesSafe(false)) {
            LastError = QStringLiteral("not an identifier: ") + tabela;
            return false;
        }
        // Ends the previous read, so that a repeated GetData does not go on in the old
        // transaction.
        TRDS->Rollback();
        const TFIBError e = FIB_Execute(
            DS.get(), TFIBStatement::Named(SelectText(), {{QStringLiteral("id"), idd}}));
        if (!e.IsEmpty()) {
            LastError = e.text;
            return false;
        }
    }
    // Applies to both paths: with external_select the window must have left DS open and standing
    // on the record.
    if (!DS->IsOpen() || DS->Eof()) {
        LastError = QStringLiteral("Rekordu nie ma w tabeli ") + tabela;
        return false;
    }
    // An external select skipped NamesSafe, so the table name may be unset or no identifier here.
    if (FIB_IsSafeIdentifier(tabela))
        ReadSizes();
    for (int i = 0; i <= idx; ++i) {
        const TCg& c = C[size_t(i)];
        // Looked up by the text column. An alias that is no column of the table gives 0, meaning
        // no limit.
        const int size = sizes_.value(c.field.toUpper(), 0);
        switch (c.mode) {
        case 0:
            if (c.me)
                ReadEditor(c, *DS, size);
            break;
        case 1:
            if (c.memo)
                c.memo->setPlainText(DS->FieldByName(c.field).AsString());
            break;
        case 2:
            if (c.cb)
                c.cb->setCurrentIndex(DS->FieldByName(c.field).AsInteger());
            break;
        case 3:
            C[size_t(i)].vint = DS->FieldByName(c.field).AsInteger();
            break;
        case 4:
            // Kept for Params, which cuts the text to this length when writing.
            C[size_t(i)].advmemo_maxlength = size;
            if (c.advmemo)
                c.advmemo->setPlainText(DS->FieldByName(c.field).AsString());
            if (c.advmemo_progress_use && c.advmemo_progress)
                c.advmemo_progress->setMaximum(size);
            break;
        case 5:
            C[size_t(i)].vstr = DS->FieldByName(c.field).AsString();
            break;
        case 6:
            C[size_t(i)].advmemo_maxlength = kBlobLength;
            if (c.advmemo)
                c.advmemo->setPlainText(DS->FieldByName(c.field).AsString());
            break;
        default:
            break;
        }
    }
    return true;
}

// Goes through all bindings instead of stopping at the first empty one, so the user sees every
// missing field at once. Only mode 0 bindings can be required.
bool THBXC_DBInsertEdit::ME_NotNullTest() {
    bool any = false;
    for (int i = 0; i <= idx; ++i) {
        const TCg& c = C[size_t(i)];
        if (c.mode != 0 || !c.me || !c.me->dbi_notnull() || !EditorEmpty(c.me))
            continue;
        any = true;
        c.me->Fedit->setStyleSheet(
            QStringLiteral("QLineEdit { background: #ff8c8c; border: 0px; }"));
    }
    if (any && !validation_str.isEmpty() && HBX.D)
        HBX.D->MSG_Warning(validation_str, 5);
    return any;
}

// Gives one entry per binding, named by Column so that it fits the generated text. If a widget has
// been deleted, its entry stays in place with a null, an empty text or 0, and the statement still
// finds all its values.
TFIBStatement::TNamedValues THBXC_DBInsertEdit::Params(bool forInsert) const {
    TFIBStatement::TNamedValues v;
    for (int i = 0; i <= idx; ++i) {
        const TCg& c = C[size_t(i)];
        QVariant value;
        switch (c.mode) {
        case 0:
            value = c.me ? EditorValue(c) : QVariant();
            break;
        case 1:
            value = c.memo ? c.memo->toPlainText() : QString();
            break;
        case 2:
            // Writes the item's position, so reordering the items changes the meaning of stored
            // records. With nothing selected the index is -1.
            value = c.cb ? c.cb->currentIndex() : 0;
            break;
        case 3:
            value = c.vint;
            break;
        case 4: {
            QString t = c.advmemo ? c.advmemo->toPlainText() : QString();
            // A 200-character column with 250 characters typed gets the first 200. Before GetData
            // has set the length it is 0 and nothing is cut.
            if (c.advmemo_maxlength > 0)
                t.truncate(c.advmemo_maxlength);
            value = t;
            break;
        }
        case 5:
            value = c.vstr;
            break;
        case 6:
            value = c.advmemo ? c.advmemo->toPlainText() : QString();
            break;
        default:
            break;
        }
        v.emplace_back(c.Column(), value);
    }
    // Mirrors the same condition in InsertText; the two must change together.
    if (forInsert && !id_key_field.isEmpty())
        v.emplace_back(id_key_field, id_key);
    return v;
}

// Runs after the record is written because the code is computed from its id. A failure is left in
// LastError, and OK still answers the id.
void THBXC_DBInsertEdit::WriteBarcode(int32_t id) {
    if (barcode_field.isEmpty() || id == 0)
        return;
    if (!myFib.UpdateString(Q.get(), id, Code_Ean.Ean13Create(id), tabela, barcode_field))
        LastError = Q->LastError().text;
}

int32_t THBXC_DBInsertEdit::OK() {
    LastError.clear();
    // Modes 0 and 2 both insert; a prefilled record differs only in what GetData loaded.
    const bool insert = mode != 1;
    if (!NamesSafe(insert)) {
        LastError = QStringLiteral("not an identifier in the statement of table ") + tabela;
        if (!insert && HBX.D)
            HBX.D->OK_Stop(LastError.toHtmlEscaped());
        return 0;
    }
    TFIBStatement::TNamedValues values = Params(insert);
    // The id goes under the placeholder name of the chosen statement: ID for an insert with a
    // supplied id, id in the where clause of an update.
    if (insert && use_generator)
        values.emplace_back(QStringLiteral("ID"), idd);
    if (!insert)
        values.emplace_back(QStringLiteral("id"), idd);
    const TFIBError e =
        FIB_Execute(Q.get(), TFIBStatement::Named(insert ? InsertText() : UpdateText(),
                                                  std::move(values), true));
    if (!e.IsEmpty()) {
        LastError = e.text;
        // A refused update is the user's to know; a refused insert answers 0 for the window.
        if (!insert && HBX.D)
            HBX.D->OK_Stop(e.text.toHtmlEscaped());
        return 0;
    }
    // An update that matches no row is not an error to the database, so the row count has to be
    // tested separately.
    if (!insert && Q->RowsAffected() == 0) {
        // The record was deleted since the window read it: nothing was written, and the window
        // stays open with what the person entered.
        LastError = QStringLiteral("Rekord nie został zapisany: nie ma go już w tabeli ") + tabela;
        if (HBX.D)
            HBX.D->OK_Stop(LastError.toHtmlEscaped());
        return 0;
    }
    int32_t id = idd;
    if (insert) {
        // A supplied id is answered as it is; otherwise it comes from the row of RETURNING ID,
        // with 0 if there is no row.
        id = use_generator ? idd : (Q->Eof() ? 0 : Q->Fields(0).AsInteger());
        // The result is closed before WriteBarcode uses the same query.
        Q->Close();
    }
    WriteBarcode(id);
    return id;
}

// Matches the bound field without regard to case, not the id column of a join. If a field is bound
// twice, the last binding wins.
int THBXC_DBInsertEdit::Find(const QString& aField) const {
    int found = -1;
    for (int i = 0; i <= idx; ++i)
        if (C[size_t(i)].field.compare(aField, Qt::CaseInsensitive) == 0)
            found = i;
    return found;
}

// Answers the value as read from the database, not what the editor holds now. For a join binding
// asked for by its text column, this is the id.
int32_t THBXC_DBInsertEdit::GetIntByName(const QString& aField) const {
    if (mode == 0)
        return 0;
    const int i = Find(aField);
    if (i < 0 || !DS->IsOpen() || DS->Eof())
        return 0;
    return DS->FieldByName(C[size_t(i)].Column()).AsInteger();
}

QString THBXC_DBInsertEdit::GetStrByName(const QString& aField) const {
    // No mode test is needed: when nothing has been opened, the IsOpen test gives the empty text.
    const int i = Find(aField);
    if (i < 0 || !DS->IsOpen() || DS->Eof())
        return QString();
    return DS->FieldByName(C[size_t(i)].Column()).AsString();
}

void THBXC_DBInsertEdit::SetIntByName(const QString& aField, int32_t value) {
    const int i = Find(aField);
    // Only fixed integers from AddVint can be set; an unknown name or another kind of binding is
    // ignored without notice. Call it before OK, which reads vint through Params.
    if (i >= 0 && C[size_t(i)].mode == 3)
        C[size_t(i)].vint = value;
}
