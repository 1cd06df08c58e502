/*
 * Keeps numbered lists of database rows in memory and tracks a current row in each. Load reads a
 * slot's select into its row model, then formats, calculates, sorts and filters; the field readers
 * take values from that model, not from the database. Moves pass through MoveTo or SetCurrent into
 * ScrollHandling, which runs the scroll handler when the ID changes and arms the delayed callback
 * counted down by TimerTick. Marks and deletes run on a separate query and leave the rows in
 * memory unchanged, so a new Load is needed to show them. DB must be set before CreateDS, and
 * CreateDS must precede Load.
 */
#include "uHBXC_DSA.h"

#include "uHBXC_dataobject.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>

namespace {

// Milliseconds since the first call, which starts the clock. The value has no meaning as a time of
// day; use it for differences.
int64_t NowMs() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

TDateTime AsDateTime(const QVariant& v) {
    return TFIBValue(v).AsDateTime();
}

} // namespace

// Delphi-style date pictures: yyyy, yy, mm (minutes after an hour), dd, hh, nn, ss, zzz; other
// characters are copied.
QString HBXC_FormatDateTime(const QString& format, TDateTime dt) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    plat::DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
    QString out;
    bool afterHour = false;
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); };
    for (int i = 0; i < format.size();) {
        // Lower-casing the rest makes the pictures case-insensitive. Longer pictures are tested
        // before their prefixes: with yy first, yyyy for 2024 would give 2424.
        const QString rest = format.mid(i).toLower();
        if (rest.startsWith(QLatin1String("yyyy"))) {
            out += QStringLiteral("%1").arg(y, 4, 10, QChar(u'0'));
            i += 4;
        } else if (rest.startsWith(QLatin1String("yy"))) {
            out += two(y % 100);
            i += 2;
        } else if (rest.startsWith(QLatin1String("mm"))) {
            // In "yyyy-mm-dd hh:mm" the first mm is the month; hh then raises the flag, so the
            // second is minutes. The flag drops after use, while dd and ss leave it alone: in
            // "hh:ss mm" the mm is still minutes.
            out += two(afterHour ? mi : mo);
            afterHour = false;
            i += 2;
        } else if (rest.startsWith(QLatin1String("dd"))) {
            out += two(d);
            i += 2;
        } else if (rest.startsWith(QLatin1String("hh"))) {
            out += two(h);
            afterHour = true;
            i += 2;
        } else if (rest.startsWith(QLatin1String("nn"))) {
            out += two(mi);
            afterHour = false;
            i += 2;
        } else if (rest.startsWith(QLatin1String("ss"))) {
            out += two(s);
            i += 2;
        } else if (rest.startsWith(QLatin1String("zzz"))) {
            out += QStringLiteral("%1").arg(ms, 3, 10, QChar(u'0'));
            i += 3;
        } else {
            out += format[i];
            ++i;
        }
    }
    return out;
}

THBXC_DSA::THBXC_DSA() {
    // One timer with 100 ms ticks serves all slots. It stays idle until ScrollTimerSet starts it.
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &THBXC_DSA::TimerTick);
}

THBXC_DSA::~THBXC_DSA() {
    CloseAll();
}

// Creating a slot again replaces its data set, rows and view, so pointers taken earlier from View
// or Rows are dead afterwards. The read transaction, the stored sort order and the scroll state
// survive.
void THBXC_DSA::CreateDS(int nr, TScroll scroll, const QString& table) {
    TDSARRAYREC& s = A[nr];
    if (!s.T)
        s.T = std::make_unique<TpFIBTransaction>(DB);
    s.T->SetDefaultDatabase(DB);
    s.DS = std::make_unique<TpFIBDataSet>();
    s.DS->SetTransaction(s.T.get());
    s.DS->Database = DB;
    TmyFibDataBase::DefaultsDataSet(s.DS.get());
    s.rows = std::make_unique<THBXC_RowModel>();
    s.view = std::make_unique<THBXC_RowProxy>();
    s.view->setSourceModel(s.rows.get());
    sa[nr] = std::move(scroll);
    s.use = true;
    // Commands get their own transaction, apart from the read transaction that Load commits.
    s.TQ = std::make_unique<TpFIBTransaction>(DB);
    s.Q = std::make_unique<TpFIBQuery>();
    s.Q->Database = DB;
    s.Q->SetTransaction(s.TQ.get());
    s.table = table;
    if (nr == 1)
        FDS = s.DS.get();
}

// Stops the timer first so that no delayed callback starts from it afterwards, then rolls back
// whatever is still open. Slots stay marked as used and keep their rows, so the field readers
// still answer.
void THBXC_DSA::CloseAll() {
    Timer1.stop();
    for (int nr = 1; nr <= kSlots; ++nr) {
        TDSARRAYREC& s = A[nr];
        if (!s.use || !s.DS)
            continue;
        if (s.T && s.T->Active())
            s.T->Rollback();
        s.DS->Close();
        if (s.TQ && s.TQ->Active())
            s.TQ->Rollback();
    }
}

// Takes effect at the next Load; rows already read are not recalculated.
void THBXC_DSA::BindCalcEvent(int nr, std::function<void(THBXC_RowModel&, int)> handler) {
    A[nr].OnCalcFields = std::move(handler);
}

// Mutes the scroll handling of MoveTo and SetCurrent while the current row goes on moving. Calls
// are not counted: one Enable ends several Disables. ScrollEvent works regardless.
void THBXC_DSA::Disable(int nr) {
    A[nr].disabled = true;
}

void THBXC_DSA::Enable(int nr, bool scrollAfter) {
    if (!Active(nr))
        return;
    A[nr].disabled = false;
    if (scrollAfter) {
        // Forgetting the last handled ID makes ScrollHandling run even when the current row has
        // not changed.
        A[nr].OldID = -1;
        ScrollHandling(nr);
    }
}

void THBXC_DSA::ScrollEvent(int nr) {
    if (!Active(nr))
        return;
    A[nr].OldID = -1;
    ScrollHandling(nr);
}

// The delay is in timer ticks, and the callback comes one tick after the count is full: with delay
// 3, three ticks count up and the fourth fires, about 400 ms after the scroll. A scroll handled
// before this call has already raised ScrollTimerFlag, so it is reported too.
void THBXC_DSA::ScrollTimerSet(int nr, int delay, std::function<void()> callback) {
    A[nr].OnScrollTimer = std::move(callback);
    A[nr].ScrollTimerSet = delay;
    Timer1.start();
}

// Stops the delayed callbacks of all slots. Pending flags and counts remain, so the next
// ScrollTimerSet on any slot lets them continue.
void THBXC_DSA::ScrollTimerStop() {
    Timer1.stop();
}

void THBXC_DSA::tpomiar_start(int nr) {
    A[nr].tick_start = NowMs();
}

void THBXC_DSA::TimerTick() {
    for (int nr = 1; nr <= kSlots; ++nr) {
        TDSARRAYREC& s = A[nr];
        if (!s.use || !s.OnScrollTimer || !s.ScrollTimerFlag)
            continue;
        if (s.ScrollTimerCount < s.ScrollTimerSet)
            ++s.ScrollTimerCount;
        else {
            // Lowered before the callback, so that a callback which moves the row can arm the next
            // delay without having it wiped here.
            s.ScrollTimerFlag = false;
            s.OnScrollTimer();
        }
    }
}

// Works by ID, not by row number: landing on another row with the same ID does nothing. OldID may
// be reset to -1 to force a run, while IDx keeps the last handled ID.
void THBXC_DSA::ScrollHandling(int nr) {
    TDSARRAYREC& s = A[nr];
    if (onScrollName)
        onScrollName(QStringLiteral("master scroll:%1").arg(nr));
    const int32_t id = FBNI(nr, QStringLiteral("ID"));
    if (id == s.OldID)
        return;
    ++s.Scroll_Count;
    // Stored before the handler runs, so a nested call for the same row returns at the comparison
    // above.
    s.IDx = s.OldID = id;
    if (sa[nr] && onScrollName)
        onScrollName(
            QStringLiteral("scroll A:%1 lp:%2 ID%3").arg(nr).arg(s.Scroll_Count).arg(s.IDx));
    if (sa[nr])
        sa[nr](*s.DS);
    // Every handled scroll restarts the count. Running quickly through ten rows therefore gives
    // one delayed callback, for the last of them.
    s.ScrollTimerCount = 0;
    s.ScrollTimerFlag = true;
}

bool THBXC_DSA::Load(int nr, THBXC_DataObject& model) {
    TDSARRAYREC& s = A[nr];
    if (!Active(nr))
        return false;
    s.DS->Close();
    const bool ok = model.CreateCalc_Open_Format(*s.DS);
    // Calculated columns do not come from the select, so their names are handed to the row model
    // separately.
    QStringList calc;
    for (int i = 0; i <= THBXC_DataObject::kLastSlot; ++i)
        if (model.F[i].USE && model.F[i].FMode == nfmCALC && !model.F[i].FieldName.isEmpty())
            calc << model.F[i].FieldName;
    // The rows just read are sorted once, below: the old order is dropped first, or the reset
    // would sort them on it as well.
    if (s.view->sortColumn() >= 0)
        s.view->SetOrder({});
    s.rows->Load(*s.DS, calc);
    // A read leaves no transaction open: a snapshot held by a list would pin old versions.
    if (s.T->Active())
        s.T->Commit();
    // Indexed by model column. A column without a slot in the column model keeps nfString and is
    // shown as plain text.
    std::vector<QString> formats(size_t(s.rows->columnCount()));
    std::vector<TNfTyp> kinds(formats.size(), nfString);
    for (int c = 0; c < s.rows->columnCount(); ++c) {
        if (const int slot = model.SlotOf(s.rows->FieldNames()[c]); slot > 0) {
            formats[size_t(c)] = THBXC_DataObject::DisplayFormat(model.F[slot]);
            kinds[size_t(c)] = model.F[slot].FType;
        }
    }
    // The row model keeps this function after Load returns, so it captures copies of both tables
    // rather than references. A null shows as empty text, not as a zero or a zero date.
    s.rows->SetFormatter([formats, kinds](int column, const QVariant& v) -> QString {
        if (v.isNull())
            return QString();
        const QString& f = formats[size_t(column)];
        switch (kinds[size_t(column)]) {
        case nfFloat:
            return myStr.MyFormatFloat(f, v.toDouble());
        case nfDate:
        case nfDateTime:
        case nfTime:
            return HBXC_FormatDateTime(f, AsDateTime(v));
        default:
            return v.toString();
        }
    });
    // Runs before the sort and the filter below, since either may work on a calculated column.
    if (s.OnCalcFields)
        for (int r = 0; r < s.rows->rowCount(); ++r)
            s.OnCalcFields(*s.rows, r);
    s.view->SetOrder(s.order);
    s.view->Refilter();
    // Goes to the first visible row, or to -1 when there is none. If that row has the ID handled
    // last, the scroll handler stays silent; ScrollEvent forces it.
    MoveTo(nr, s.view->rowCount() > 0 ? 0 : -1);
    return ok;
}

// Signals even when the row number is unchanged, because after a load or sort the same number can
// mean another record. The row is stored before the signal, so a listener that answers with
// SetCurrent for it ends there.
void THBXC_DSA::MoveTo(int nr, int row) {
    A[nr].current = row;
    emit CurrentMoved(nr, row);
    if (!A[nr].disabled)
        ScrollHandling(nr);
}

// Takes over a row chosen elsewhere and, unlike MoveTo, emits no CurrentMoved.
void THBXC_DSA::SetCurrent(int nr, int row) {
    if (!Active(nr) || row == A[nr].current)
        return;
    A[nr].current = row;
    if (!A[nr].disabled)
        ScrollHandling(nr);
}

int THBXC_DSA::Row(int nr) const {
    const TDSARRAYREC& s = A[nr];
    // The current row can lie past the end after the view has shrunk: with current 4 and three
    // rows left the answer is -1.
    if (!s.use || !s.view || s.current < 0 || s.current >= s.view->rowCount())
        return -1;
    return s.view->mapToSource(s.view->index(s.current, 0)).row();
}

QVariant THBXC_DSA::ValueAt(int nr, int row, const QString& field) const {
    if (!Active(nr) || row < 0 || row >= A[nr].view->rowCount())
        return QVariant();
    // The row counts in the view's order, while the model holds the rows as read, so it has to be
    // mapped first.
    const int src = A[nr].view->mapToSource(A[nr].view->index(row, 0)).row();
    return A[nr].rows->Value(src, A[nr].rows->FieldIndex(field));
}

QVariant THBXC_DSA::Cur(int nr, const QString& field) const {
    if (!Active(nr))
        return QVariant();
    return ValueAt(nr, A[nr].current, field);
}

QString THBXC_DSA::FBN(int nr, const QString& field) const {
    return TFIBValue(Cur(nr, field)).AsString();
}

int32_t THBXC_DSA::FBNI(int nr, const QString& field) const {
    return TFIBValue(Cur(nr, field)).AsInteger();
}

// Empty text is given for an inactive slot; an active slot without a current row still gives the
// default number.
QString THBXC_DSA::FBNIasS(int nr, const QString& field) const {
    if (!Active(nr))
        return QString();
    return QString::number(FBNI(nr, field));
}

bool THBXC_DSA::FBNL(int nr, const QString& field) const {
    return FBNI(nr, field) != 0;
}

QString THBXC_DSA::FBNDate(int nr, const QString& field) const {
    const TDateTime d = FBNDateD(nr, field);
    // Day 0 counts as no date and shows as dashes. FBNDateTime makes no such test and passes 0 on
    // to be formatted.
    if (!Active(nr) || d == 0)
        return QStringLiteral("------");
    return myTime.DateStr(d);
}

TDateTime THBXC_DSA::FBNDateD(int nr, const QString& field) const {
    return AsDateTime(Cur(nr, field));
}

QString THBXC_DSA::FBNDateTime(int nr, const QString& field) const {
    if (!Active(nr))
        return QStringLiteral("------");
    return myTime.AsStr(FBNDateD(nr, field), 1);
}

QString THBXC_DSA::FBNFloat(int nr, const QString& field, const QString& format) const {
    if (!Active(nr))
        return QStringLiteral("------");
    return myStr.MyFormatFloat(format, TFIBValue(Cur(nr, field)).AsFloat()).trimmed();
}

float THBXC_DSA::FBNFloatS(int nr, const QString& field) const {
    // Narrowing to float keeps about seven significant digits; whole numbers above 16777216 may be
    // rounded.
    return float(TFIBValue(Cur(nr, field)).AsFloat());
}

// Counts the rows as read, whatever the filter hides. With 12 rows read and all filtered out this
// is false, while NoVisibleRecord is true.
bool THBXC_DSA::NoRecord(int nr) const {
    return !Active(nr) || A[nr].rows->rowCount() == 0;
}

bool THBXC_DSA::NoVisibleRecord(int nr) const {
    return !Active(nr) || A[nr].view->rowCount() == 0;
}

bool THBXC_DSA::LocateId(int nr, int32_t id) {
    if (!Active(nr))
        return false;
    // Sought among the rows as read and then placed in the view: mapping every row of a long
    // list through the view is slow. The first row of the view that holds the id wins.
    const THBXC_RowProxy& v = *A[nr].view;
    const THBXC_RowModel& rows = *A[nr].rows;
    const int column = rows.FieldIndex(QStringLiteral("ID"));
    if (column < 0)
        return false;
    int found = -1;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant& value = rows.Cell(r, column);
        // A null ID never matches, not even when 0 is sought.
        if (value.isNull() || TFIBValue(value).AsInteger() != id)
            continue;
        // A row hidden by the filter maps to -1 and is passed over, so it cannot be located.
        const int at = v.mapFromSource(rows.index(r, 0)).row();
        // If the ID stands in source rows 2 and 9, shown at view rows 6 and 1, found becomes 6 and
        // then 1.
        if (at >= 0 && (found < 0 || at < found))
            found = at;
    }
    if (found < 0)
        return false;
    MoveTo(nr, found);
    return true;
}

// Muting the move and then enabling with a forced scroll runs the handler exactly once for an
// active slot, whether or not the row was found or changed. It also ends an earlier Disable.
bool THBXC_DSA::LocateIdEx(int nr, int32_t id) {
    Disable(nr);
    const bool found = LocateId(nr, id);
    Enable(nr, true);
    return found;
}

void THBXC_DSA::LockId(int nr) {
    A[nr].LockId = ID(nr);
}

bool THBXC_DSA::LocateLockId(int nr) {
    return LocateId(nr, A[nr].LockId);
}

bool THBXC_DSA::IsIdInTable(int nr, int32_t id, const QString& table) {
    return Active(nr) && myFib.IsIDinTable(A[nr].Q.get(), id, table);
}

// Remembers the record, flips its mark in the database and leaves the slot disabled even on
// failure, so MarkerChange_end must follow in either case. The old mark is read from the loaded
// rows: two calls without a Load between them write the same value twice.
bool THBXC_DSA::MarkerChange_before(int nr, const QString& field) {
    LockId(nr);
    const bool ok =
        myFib.UpdateInt(A[nr].Q.get(), A[nr].LockId, A[nr].table, field, FBNL(nr, field) ? 0 : 1);
    Disable(nr);
    return ok;
}

bool THBXC_DSA::MarkerReset(int nr, const QString& field) {
    // Identifiers cannot be bound as parameters and are joined into the SQL text, hence the check
    // of both names.
    if (!FIB_IsSafeIdentifier(A[nr].table) || !FIB_IsSafeIdentifier(field))
        return false;
    // Without a WHERE clause this clears the mark in the whole table, including rows the filter
    // hides or the select leaves out.
    return myFib.CommandSQL(A[nr].Q.get(), QStringLiteral(" UPDATE ") + A[nr].table +
                                               QStringLiteral("  SET ") + field +
                                               QStringLiteral("=0"));
}

bool THBXC_DSA::MarkerReset_before(int nr, const QString& field) {
    LockId(nr);
    const bool ok = MarkerReset(nr, field);
    Disable(nr);
    return ok;
}

// Returns to the remembered record while still muted, then enables without a scroll, so the
// handler does not run again for the same record. If that record is no longer visible, the current
// row stays where it is.
void THBXC_DSA::MarkerChange_end(int nr) {
    LocateLockId(nr);
    Enable(nr, false);
}

bool THBXC_DSA::RecordDelete(int nr, const QString& labelField) {
    if (!Active(nr)) {
        HBX.D->OK_Stop(QStringLiteral("DS nieaktywny"));
        return false;
    }
    if (A[nr].table.isEmpty()) {
        HBX.D->OK_Stop(QStringLiteral("nie zdefiniowana tabela"));
        return false;
    }
    A[nr].LockId = A[nr].OldID;
    // Without a current row there is nothing to name in the question, so it ends silently.
    if (NoRecord(nr) || Row(nr) < 0)
        return false;
    // The name is data: shown as text, never as markup.
    if (!HBX.D->YesNo(HBX.LANG->fraza(166) + QStringLiteral("<br><b>") +
                          FBN(nr, labelField).toHtmlEscaped() + QStringLiteral("</b>"),
                      true))
        return false;
    TpFIBQuery* q = A[nr].Q.get();
    if (myFib.DeleteRecords(q, ID(nr), A[nr].table))
        return true;
    // A row still in use got phrase 126 from the helper; any other refusal says what it was.
    if (!q->LastError().text.toUpper().contains(QStringLiteral("FOREIGN")))
        HBX.D->OK_Stop(q->LastError().text.isEmpty() ? QStringLiteral("nie zdefiniowana tabela")
                                                     : q->LastError().text.toHtmlEscaped());
    return false;
}

// The slot's table is required here too, although the command does not use it. The procedure
// receives the current ID as its single parameter; an unsuitable procedure name returns false
// without a message.
bool THBXC_DSA::RecordDeleteProcedure(int nr, const QString& procedure, const QString& labelField) {
    if (!Active(nr)) {
        HBX.D->OK_Stop(QStringLiteral("DS nieaktywny"));
        return false;
    }
    if (A[nr].table.isEmpty()) {
        HBX.D->OK_Stop(QStringLiteral("nie zdefiniowana tabela"));
        return false;
    }
    A[nr].LockId = A[nr].OldID;
    if (NoRecord(nr) || Row(nr) < 0 || !FIB_IsSafeIdentifier(procedure))
        return false;
    if (!HBX.D->YesNo(QStringLiteral("Usunąć rekord<br><b>") + FBN(nr, labelField).toHtmlEscaped() +
                          QStringLiteral("</b>"),
                      true))
        return false;
    TpFIBQuery* q = A[nr].Q.get();
    if (myFib.CommandSQL_ID(
            q, QStringLiteral("Execute Procedure ") + procedure + QStringLiteral("(:p)"), ID(nr)))
        return true;
    HBX.D->OK_Stop(q->LastError().text.toUpper().contains(QStringLiteral("FOREIGN"))
                       ? HBX.LANG->fraza(126)
                       : q->LastError().text.toHtmlEscaped());
    return false;
}

bool THBXC_DSA::ExtFind(int nr, bool forward, const QString& text, const QString& field, int mode) {
    if (!Active(nr) || text.isEmpty() || A[nr].rows->FieldIndex(field) < 0)
        return false;
    const int n = A[nr].view->rowCount();
    const int step = forward ? 1 : -1;
    // Starts beside the current row, so repeated calls step from hit to hit, and stops at the end
    // without wrapping. From -1 a forward search begins at row 0 and a backward one ends at once.
    for (int r = A[nr].current + step; r >= 0 && r < n; r += step) {
        const QString v = TFIBValue(ValueAt(nr, r, field)).AsString();
        const bool hit = mode == 0   ? v.contains(text, Qt::CaseInsensitive)
                         : mode == 1 ? v.startsWith(text, Qt::CaseInsensitive)
                                     : v.compare(text, Qt::CaseInsensitive) == 0;
        if (hit) {
            MoveTo(nr, r);
            return true;
        }
    }
    return false;
}

void THBXC_DSA::ExtFiltr(int nr, const QString& text, const QStringList& fields) {
    if (!Active(nr))
        return;
    // Taken before the filter changes, because afterwards the same row number may belong to
    // another record. Without a current row no ID is sought and the first visible row is taken.
    const int32_t id = ID(nr);
    const bool had = Row(nr) >= 0;
    A[nr].view->SetFilter(text, fields);
    if (!(had && LocateId(nr, id)))
        MoveTo(nr, A[nr].view->rowCount() > 0 ? 0 : -1);
}

void THBXC_DSA::LocalSort(int nr, const QString& order, const QStringList& known) {
    if (!Active(nr) || order.trimmed().isEmpty())
        return;
    // Kept in the slot so that the next Load sorts the same way. A blank order leaves the previous
    // one in force.
    A[nr].order = HBXC_ParseOrder(order, known);
    const int32_t id = ID(nr);
    const bool had = Row(nr) >= 0;
    A[nr].view->SetOrder(A[nr].order);
    if (!(had && LocateId(nr, id)))
        MoveTo(nr, A[nr].view->rowCount() > 0 ? 0 : -1);
}

THBXCCountLabel THBXC_DSA::LabelCount(int nr) {
    THBXCCountLabel l;
    // The count covers the rows as read, not those left by the filter.
    const int count = Active(nr) ? A[nr].rows->rowCount() : 0;
    l.html = QStringLiteral("&nbsp; <b>") + myStr.MyFormatFloat(QStringLiteral("### ##0"), count) +
             QStringLiteral("</b> rec.");
    l.color = count == 0 ? 0x8A8AFF : 0xB3FFB3; // 00BBGGRR of #FF8A8A and #B3FFB3
    // Holds the elapsed time, not a moment. For a useful hint call tpomiar_start before loading
    // and this right after; a later call measures from the same start and gives a larger figure.
    A[nr].tick_stop = NowMs() - A[nr].tick_start;
    l.hint = myStr.MyFormatFloat(QStringLiteral("# ###"), double(A[nr].tick_stop));
    return l;
}
