/*
 * Composes SQL over sv_ev from a list mode and its filters, loads the result into one embedded
 * grid and derives the readable columns, icons and cell colours from each raw row. The static
 * builders only produce text and bound values; the loading methods hand these to Run, which
 * reloads the view. CalcFields then fills the calculated columns, and the colour callback reads
 * raw fields of the same row. A cursor move ends in AfterScroll, which refreshes the comment memo
 * and the figure card once linkMI has received both widgets. The column model must be complete
 * before the view is made from it.
 */
#include "uMES_EV.h"

#include "tsvgrupa.h"

#include "tmescanvas.h"
#include "uMES_G.h"
#include "uMES_G_Res.h"
#include "uMES_SAL.h"

#include "UMultiFiltr.h"
#include "platform/clock.h"
#include "thbx_vcl_ui.h"
#include "tmestool.h"
#include "uHBXC_FRX.h"
#include "uHBXC_dataView.h"
#include "uHBXC_export.h"
#include "uHBXG.h"
#include "uHBXL.h"
#include "uHBXL_ui.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_info.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

// The aliases usr, operator and cmt are the field names the column model asks for. The text ends
// in a comma because order columns or "e.*" follow directly. A null in either half of a name makes
// the whole "||" expression null.
const QString kSelectHead =
    QStringLiteral("select u1.nazwisko ||' '||  u1.imie  as usr, u2.nazwisko ||' '||  u2.imie  as "
                   "operator, c.note as cmt, ");
const QString kOrderCols = QStringLiteral(" T.name as zlecenie, T.product as produkt, ");
// Adds task_id, which GetTaskId and TaskToMultiFiltr read; of the builders, Q_Mode_rev and
// Q_Mode_op select it.
const QString kOrderColsId =
    QStringLiteral("T.id as task_id, T.name as zlecenie, T.product as produkt, ");
// Left joins keep events that have no comment, user or operator. The trailing space matters, since
// a where or another join is appended straight after it.
const QString kEventJoins =
    QStringLiteral("left join sv_comments C on c.id = e.id_cmt left join zq_users U1 on "
                   "u1.id = e.id_u left join zq_users U2 on u2.id = e.id_op ");
// Built from kEventJoins during static initialisation, so it has to stay below that constant in
// the file. The "e.*" delivers the raw fields, such as sv, old_st and mark, that CalcFields and
// the cell colours need.
const QString kJoins = QStringLiteral("e.* from  sv_ev E ") + kEventJoins;
const QString kTaskJoin = QStringLiteral("left join task T on T.id = e.id_task ");
// Starts with a space because the condition before it may end without one, as " and e.p=1" does.
const QString kOrder = QStringLiteral(" order by e.ctime desc ");

// Pass taskJoin as true whenever orderCols names the alias T, or the statement refers to a table
// it does not join.
QString Select(const QString& orderCols, bool taskJoin) {
    return kSelectHead + orderCols + kJoins + (taskJoin ? kTaskJoin : QString());
}

// Appends a condition beginning with "and", so sql must already hold a where with at least one
// condition. For gmode 2 it adds " and e.modeg in (2,7,9,11,17)"; 0 and unknown numbers add
// nothing and so leave every group in the list.
void AddGroup(QString& sql, int gmode) {
    const QString key = TMES_EV::GroupKey(gmode);
    if (gmode != 0 && !key.isEmpty())
        sql += QStringLiteral(" and e.modeg in ") + key;
}

QVariant Stamp(TDateTime t) {
    return QVariant(FIB_ToTimestamp(t));
}

// A null column becomes 0 here, before any conversion of an invalid date is tried.
TDateTime AsTime(const QVariant& v) {
    return v.isNull() ? 0 : FIB_FromTimestamp(v.toDateTime());
}

} // namespace

// The groups overlap and are not a partition: modeg 7 belongs to 1 and 2, and 22 to 1, 3 and 6.
// The parentheses are part of the result, whereas MemberKey returns a bare list that its callers
// wrap.
QString TMES_EV::GroupKey(int gmode) {
    switch (gmode) {
    case 1:
        return QStringLiteral("(1,6,7,8,10,14,16,17,18,19,21,22)");
    case 2:
        return QStringLiteral("(2,7,9,11,17)");
    case 3:
        return QStringLiteral("(5,14,15,19,21,22)");
    case 4:
        return QStringLiteral("(4)");
    case 5:
        return QStringLiteral("(3,12)");
    case 6:
        return QStringLiteral("(22)");
    default:
        return QString();
    }
}

QString TMES_EV::MemberKey(int grupa) {
    // The one member list of a group, as every report view reads it.
    return SVGrupa.GetGkeyByNr(grupa);
}

// Covers one machine over the last five days, as subtracting a number from a timestamp counts in
// days. Without all, only rows with p=1 remain; oznaczone further keeps those with a nonzero mark.
TEVQuery TMES_EV::Q_Mode0(int nrsv, int gmode, bool oznaczone, bool all) {
    TEVQuery q;
    q.sql = Select(kOrderCols, true) +
            QStringLiteral("where e.sv=:sv and e.ctime > current_timestamp -5");
    q.params = {{QStringLiteral("sv"), nrsv}};
    if (!all)
        q.sql += QStringLiteral(" and e.p=1");
    AddGroup(q.sql, gmode);
    if (oznaczone)
        q.sql += QStringLiteral(" and e.mark<>0");
    q.sql += kOrder;
    return q;
}

TEVQuery TMES_EV::Q_Mode1(int grupa, int gmode, bool all, bool only_cmt) {
    TEVQuery q;
    const QString key = MemberKey(grupa);
    // An empty key would produce "in ()", which is not valid SQL, so the query is flagged as not
    // to be run.
    if (key.isEmpty()) {
        q.run = false;
        return q;
    }
    // The member list is spliced into the text because one bound parameter cannot stand for a list
    // of varying length.
    q.sql = Select(kOrderCols, true) + QStringLiteral("where e.sv in (") + key +
            QStringLiteral(") and  e.ctime > current_timestamp -7 ");
    if (!all)
        q.sql += QStringLiteral(" and e.p=1");
    AddGroup(q.sql, gmode);
    if (only_cmt)
        q.sql += QStringLiteral(" and e.mode=0");
    q.sql += kOrder;
    return q;
}

// Has no time limit, so it returns the order's whole history. The order's name is not selected,
// which fits the kOneOrder column set without zlecenie.
TEVQuery TMES_EV::Q_Mode2(int tid, int gmode, bool all) {
    TEVQuery q;
    q.sql = Select(QString(), false) + QStringLiteral("where  e.id_task=:tid ");
    q.params = {{QStringLiteral("tid"), tid}};
    if (!all)
        q.sql += QStringLiteral(" and e.p=1");
    AddGroup(q.sql, gmode);
    q.sql += kOrder;
    return q;
}

// Collects all conditions in where first, because that text goes into one of two statement shapes
// at the end. Zero in ido, idu or idt means no restriction on that column. Each optional condition
// pushes its value together with its text, so names and bound values stay paired.
TEVQuery TMES_EV::Q_Mode_rev(bool asgr, int nr, int ido, int idu, int idt, int gmode, bool all,
                             TDateTime dstart, TDateTime dstop, bool no_time) {
    TEVQuery q;
    QString where;
    if (asgr) {
        const QString key = MemberKey(nr);
        if (key.isEmpty()) {
            q.run = false;
            return q;
        }
        where = QStringLiteral("where e.sv in (") + key + QStringLiteral(") ");
    } else {
        where = QStringLiteral("where e.sv=:sv ");
        q.params.push_back({QStringLiteral("sv"), nr});
    }
    // Both bounds are inclusive: an event exactly at dstop is still listed.
    if (!no_time) {
        where += QStringLiteral("and ( e.ctime>= :day  and e.ctime <= :day2  ) ");
        q.params.push_back({QStringLiteral("day"), Stamp(dstart)});
        q.params.push_back({QStringLiteral("day2"), Stamp(dstop)});
    }
    AddGroup(where, gmode);
    if (!all)
        where += QStringLiteral(" and e.p=1");
    if (idu != 0) {
        where += QStringLiteral(" and e.id_u =:id_u");
        q.params.push_back({QStringLiteral("id_u"), idu});
    }
    if (ido != 0) {
        where += QStringLiteral(" and e.id_op =:id_op");
        q.params.push_back({QStringLiteral("id_op"), ido});
    }
    if (idt != 0) {
        where += QStringLiteral(" and e.id_task =:task_id");
        q.params.push_back({QStringLiteral("task_id"), idt});
    }
    // Without a range the server chooses its own plan. The ranged form filters in a derived table
    // that is again called E, so the conditions inside and the joins outside can both say "e.".
    if (no_time)
        q.sql = Select(kOrderColsId, true) + where;
    else
        // The machines' events of the range through the machine-and-time index, whatever the
        // statistics say (the time index alone reads every machine's events of the range); the
        // names are met afterwards.
        q.sql = kSelectHead + kOrderColsId + QStringLiteral("e.* from (select * from sv_ev E ") +
                where + QStringLiteral(" PLAN (E INDEX (SV_EV_SV_CTIME))) E ") + kEventJoins +
                kTaskJoin;
    q.sql += kOrder;
    return q;
}

// Lists one person's events on all machines between two inclusive times. No machine condition is
// set, so the indexed form of Q_Mode_rev does not apply here.
TEVQuery TMES_EV::Q_Mode_op(int ido, int gmode, bool all, TDateTime dstart, TDateTime dstop) {
    TEVQuery q;
    q.sql = Select(kOrderColsId, true) + QStringLiteral("where e.id_u =:id_u") +
            QStringLiteral(" and ( e.ctime>= :day  and e.ctime <= :day2  ) ");
    q.params = {{QStringLiteral("id_u"), ido},
                {QStringLiteral("day"), Stamp(dstart)},
                {QStringLiteral("day2"), Stamp(dstop)}};
    AddGroup(q.sql, gmode);
    if (!all)
        q.sql += QStringLiteral(" and e.p=1");
    q.sql += kOrder;
    return q;
}

// Looks back seven days over all machines and does not test p, unlike the other queries when their
// all is false.
TEVQuery TMES_EV::Q_Mode_andon() {
    TEVQuery q;
    q.sql =
        Select(kOrderCols, true) +
        QStringLiteral("where e.ctime > current_timestamp -7 and e.mode in (30,31,32,33,34,35) ") +
        kOrder;
    return q;
}

// Returns an index into ImageList_ev, which is also the index into icons_. Kinds between the
// listed ranges fall through to the empty picture: 54 gives 11, but 55 gives 10.
int TMES_EV::EventPicture(int mode) {
    if (mode == 0)
        return 5;
    if (mode == 1)
        return 0;
    if (mode >= 10 && mode <= 13)
        return 1;
    if (mode >= 14 && mode <= 17)
        return 2;
    if (mode == 20)
        return 4;
    if (mode == 21 || mode == 22)
        return 3;
    if (mode == 30)
        return 7;
    if (mode >= 31 && mode <= 35)
        return 6;
    if ((mode >= 40 && mode <= 54) || mode == 59 || mode == 62 || mode == 70 || mode == 71 ||
        mode == 75 || mode == 76)
        return 11;
    if (mode == 60 || mode == 61)
        return 12;
    return 10; // a kind without a picture of its own: the empty one
}

int TMES_EV::MarkPicture(int mark) {
    return mark == 1 ? 8 : mark == 2 ? 9 : 10;
}

TColor TMES_EV::MarkColor(int mark) {
    if (mark == 1)
        return MesRGB(255, 255, 185);
    if (mark == 2)
        return MesRGB(255, 164, 164);
    return MesRGB(255, 255, 255);
}

TColor TMES_EV::ShiftColor(int shift) {
    if (shift == 2)
        return MesRGB(243, 243, 243);
    if (shift == 3)
        return MesRGB(225, 225, 225);
    return MesRGB(255, 255, 255); // shift 1 and numbers without a colour of their own
}

// Only a status change (mode 1) looks at sv and new_st: the colour comes from the base status of
// the new state. Other kinds are red for 31 to 35 and white otherwise.
TColor TMES_EV::PictureColor(int mode, int sv, int new_st) {
    if (mode == 1) {
        const TStatusClassTool& st = MesToolRef().Status;
        const int base = st.GetSVBaseNr(sv, new_st);
        // Keeps a base number outside 0..12 from reaching the colour lookup.
        if (base < 0 || base > 12)
            return MesRGB(255, 255, 255);
        return hbxGt.ColorDarkLight(st.getBGColor(base), 30);
    }
    if (mode >= 31 && mode <= 35)
        return MesRGB(255, 0, 0);
    return MesRGB(255, 255, 255);
}

// ---------------------------------------------------------------------------------------------

TMES_EV::TMES_EV(uint8_t mode, QWidget* basep, TpFIBDatabase* db)
    : base_panel(basep), mymode(mode), hd(QMES_HBX.ClientHD()) {
    MesGraphRef(); // the artwork is made on first use
    // Images are appended in list order, so the numbers from EventPicture and MarkPicture can be
    // used as positions in icons_ without translation.
    for (int i = 0; i < MES_G_Res.ListCount(QStringLiteral("ImageList_ev")); ++i)
        icons_ << QPixmap::fromImage(MES_G_Res.ListImage(QStringLiteral("ImageList_ev"), i));
    THBXC_DataObject& d = EVPDO;
    d.Q_table = QStringLiteral("SV_EV");
    d.Q_alias = QStringLiteral("E");
    d.DefaultSortField = QStringLiteral("asc ctime");
    // Key letters count in upper case only: the shift column's lower-case "h" hides nothing.
    // The printed and exported columns carry their letters in upper case, so the simple print
    // keeps the machine, the time and the texts, and the export the machine and the people.
    d.keysUpperCaseOnly = true;
    d.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QStringLiteral("H"), 30);
    if (mode == kMachines)
        d.AddCalcString(QStringLiteral("cSV"), slang(310), QStringLiteral("XP"), 200, 200, 200);
    d.AddCalcString(QStringLiteral("ccTime"), slang(311), QStringLiteral("P"), 105, 105, 105);
    // The raw timestamp is hidden in the grid but exported, while the formatted ccTime beside it
    // is the one shown and printed.
    d.AddDateTime(QStringLiteral("ctime"), slang(311), QStringLiteral("HX"), 128);
    d.AddInteger(QStringLiteral("tshift"), QStringLiteral("Z"), QStringLiteral("h"), 20);
    d.AddInteger(QStringLiteral("modeg"), QStringLiteral("modeg"), QStringLiteral("H"), 30);
    d.AddInteger(QStringLiteral("mode"), QStringLiteral("mm"), QStringLiteral("H"), 30);
    // The add call returns the column's index in F. Marking the column as calculated tells the
    // model that its value comes from CalcFields and not from the query.
    d.F[size_t(d.AddIntegerIco(QStringLiteral("ico"), QStringLiteral("i"), QString(), &icons_, 30))]
        .FMode = nfmCALC;
    d.AddCalcString(QStringLiteral("cMode"), slang(502), QStringLiteral("XP"), 280, 280, 280);
    d.AddString(QStringLiteral("cmt"), slang(503), QStringLiteral("XP"), hd ? 350 : 280, 0, 0);
    d.F[size_t(
            d.AddIntegerIco(QStringLiteral("mico"), QStringLiteral("M"), QString(), &icons_, 30))]
        .FMode = nfmCALC;
    // In the list of one order this column would repeat the same name in every row, and Q_Mode2
    // does not select it.
    if (mode != kOneOrder)
        d.AddString(QStringLiteral("zlecenie"), slang(504), QStringLiteral("X"), hd ? 200 : 120, 0,
                    0);
    d.AddString(QStringLiteral("usr"), slang(506), QStringLiteral("X"), hd ? 160 : 120, 0, 0);
    d.AddString(QStringLiteral("operator"), slang(505), QStringLiteral("X"), hd ? 160 : 120, 0, 0);
    // These three stay hidden, but they must be declared because CalcFields writes only to fields
    // the row model knows.
    d.AddCalcString(QStringLiteral("cOldState"), QString(), QStringLiteral("H"), 105, 105, 105);
    d.AddCalcString(QStringLiteral("cOldStateName"), QString(), QStringLiteral("H"), 105, 105, 105);
    d.AddCalcString(QStringLiteral("cTimeToNow"), QString(), QStringLiteral("H"), 105, 105, 105);

    EVPView =
        db ? std::make_unique<THBXC_DataViewSimple>(db) : std::make_unique<THBXC_DataViewSimple>();
    EVPView->base_panel = basep;
    EVPView->DataO = &EVPDO;
    EVPView->lines_count = mode == kOneOrder ? 2 : 3;
    // The callbacks capture this. That holds because the object owns the view and cannot be
    // copied.
    EVPView->OnDSAfterScroll = [this](TpFIBDataSet&) { AfterScroll(); };
    // Called after the panel, the column model and the scroll handler are set, so the view is made
    // with them in place.
    EVPView->MakeView();
    EVPView->DSA.BindCalcEvent(1, [this](THBXC_RowModel& rows, int row) { CalcFields(rows, row); });
    if (EVPView->dbgrid)
        EVPView->dbgrid->OnCellColors = [this](int row, const QString& field, TQXCellColors& c) {
            // Names are compared in lower case, so the column declared as ccTime is matched by
            // "cctime".
            const QString f = field.toLower();
            if (f == QLatin1String("ico"))
                c.background =
                    TColorToQColor(PictureColor(Value(row, QStringLiteral("mode")).toInt(),
                                                Value(row, QStringLiteral("sv")).toInt(),
                                                Value(row, QStringLiteral("new_st")).toInt()));
            else if (f == QLatin1String("mico"))
                c.background =
                    TColorToQColor(MarkColor(Value(row, QStringLiteral("mark")).toInt()));
            else if (f == QLatin1String("cctime"))
                c.background =
                    TColorToQColor(ShiftColor(Value(row, QStringLiteral("tshift")).toInt()));
        };
}

TMES_EV::~TMES_EV() = default;

QVariant TMES_EV::Value(int row, const QString& field) const {
    return EVPView->DSA.ValueAt(1, row, field);
}

// Derives the display fields of one row from its raw ones. It works on the model passed in and not
// through Value, because it runs while that model is being filled.
void TMES_EV::CalcFields(THBXC_RowModel& rows, int row) const {
    // A field the query did not select yields a null value, which toInt turns into 0, so one
    // routine serves all the queries.
    auto v = [&](const char* f) {
        const int c = rows.FieldIndex(QString::fromLatin1(f));
        return c < 0 ? QVariant() : rows.Value(row, c);
    };
    auto set = [&](const char* f, const QVariant& x) {
        const int c = rows.FieldIndex(QString::fromLatin1(f));
        if (c >= 0)
            rows.SetValue(row, c, x);
    };
    const int mode = v("mode").toInt();
    const int sv = v("sv").toInt();
    const int oldSt = v("old_st").toInt();
    set("cMode", TMES_Config_Info::GetModeName(mode, sv, oldSt, v("new_st").toInt(),
                                               v("par1").toInt(), v("par2").toInt(),
                                               v("v1").toFloat(), v("v2").toFloat(), true));
    set("ico", EventPicture(mode));
    set("mico", MarkPicture(v("mark").toInt()));
    // The age is clamped at zero, so an event stamped ahead of this computer's clock does not show
    // a negative time. It is a snapshot and grows only when the row is calculated again.
    const TDateTime t = AsTime(v("ctime"));
    set("ccTime", MesToolRef().AnyTool.DT(false, t));
    set("cTimeToNow",
        myTime.SecTcDGM(std::max<int64_t>(0, plat::SecondsBetween(t, plat::Clock().Now()))));
    // The range test protects the index into cfg_sv; a machine number outside 1..kMaxSlots gets an
    // empty name.
    if (mymode == kMachines)
        set("cSV", sv >= 1 && sv <= kMaxSlots ? cfg_sv[size_t(sv)].nazwa : QString());
    set("cOldState", MesToolRef().Status.GetNRFulName(sv, oldSt));
    set("cOldStateName", slang(mode == 1 ? 519 : 520));
}

// A query with run false returns 0 before the view is touched. Otherwise the result is the row
// count after the reload, also when the reload failed and was logged.
int TMES_EV::Run(const TEVQuery& q) {
    if (!q.run)
        return 0;
    if (!EVPView->Reload(q.sql, q.params))
        qWarning("event list: the events were not read");
    return Count();
}

int TMES_EV::Count() const {
    const auto* rows = EVPView->DSA.Rows(1);
    return rows ? rows->rowCount() : 0;
}

int TMES_EV::Get_Mode0(int nrsv, int gmode, bool oznaczone, bool all) {
    return Run(Q_Mode0(nrsv, gmode, oznaczone, all));
}

int TMES_EV::Get_Mode1(int grupa, int gmode, bool all, bool only_cmt) {
    return Run(Q_Mode1(grupa, gmode, all, only_cmt));
}

int TMES_EV::Get_Mode2(int tid, int gmode, bool all) {
    return Run(Q_Mode2(tid, gmode, all));
}

int TMES_EV::GetMode_rev(bool asgr, int nr, int ido, int idu, int idt, int gmode, bool all,
                         TDateTime dstart, TDateTime dstop, const QString& fstr, bool no_time) {
    Q_UNUSED(fstr);
    return Run(Q_Mode_rev(asgr, nr, ido, idu, idt, gmode, all, dstart, dstop, no_time));
}

int TMES_EV::GetMode_op(int ido, int gmode, bool all, TDateTime dstart, TDateTime dstop,
                        const QString& fstr) {
    Q_UNUSED(fstr);
    return Run(Q_Mode_op(ido, gmode, all, dstart, dstop));
}

int TMES_EV::Get_Mode_andon() {
    return Run(Q_Mode_andon());
}

int TMES_EV::GetId() const {
    return EVPView->DSA.FBNI(1, QStringLiteral("id"));
}

bool TMES_EV::FindId(int id) {
    return EVPView->DSA.LocateId(1, id);
}

int TMES_EV::GetNrSv() const {
    return EVPView->DSA.FBNI(1, QStringLiteral("sv"));
}

int TMES_EV::GetTaskId() const {
    return EVPView->DSA.FBNI(1, QStringLiteral("task_id"));
}

// Either widget may be null, but then use_mi is false and AfterScroll does nothing. Linking does
// not fill the widgets by itself; the next row change does.
void TMES_EV::linkMI(QPlainTextEdit* memo, QLabel* img) {
    cmt_advmemo = memo;
    cmt_image = img;
    if (memo)
        THBX_VCLWidgets::ADVMemoSetOnlyStyle(memo);
    use_mi = memo && img;
}

void TMES_EV::AfterScroll() {
    if (!use_mi)
        return;
    const int row = EVPView->DSA.Current(1);
    QString cmt = row >= 0 ? Value(row, QStringLiteral("cmt")).toString() : QString();
    // The pair must be replaced before the single carriage return. In the other order "a\r\nb"
    // would become "a\n\nb" and show an empty line.
    cmt.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    cmt_advmemo->setPlainText(cmt);
    card = EventCard(row);
    cmt_image->setPixmap(QPixmap::fromImage(card));
}

// Paints the measured figures stored with one event. The width is the linked label's, but at least
// 400, since the texts stand at fixed places; a negative row gives an image without any drawing.
QImage TMES_EV::EventCard(int row) const {
    const int w = std::max(cmt_image ? cmt_image->width() : 0, kCardSize.width());
    QImage img = TMesCanvas::NewImage(w, kCardSize.height());
    if (row < 0)
        return img;
    auto v = [&](const char* f) { return Value(row, QString::fromLatin1(f)); };
    const TColor grey = MesRGB(73, 73, 73);
    QPainter p(&img);
    TMesCanvas cv(p);
    cv.N_Transparent(true);
    const int mode = v("mode").toInt();
    const int sv = v("sv").toInt();
    const int mt = v("m_t").toInt();
    cv.N_TextOut(5, 2, 9, slang(mode == 1 ? 519 : 520) + QLatin1Char(':'), grey);
    cv.N_TextOut(110, 1, 10, MesToolRef().Status.GetNRFulName(sv, v("old_st").toInt()), clBlack);
    cv.N_TextOut(5, 17, 9, slang(516), grey);
    const TDateTime t = AsTime(v("ctime"));
    cv.N_TextOut(
        110, 15, 10,
        myTime.SecTcDGM(std::max<int64_t>(0, plat::SecondsBetween(t, plat::Clock().Now()))),
        clBlack);
    cv.N_Draw(5, 40, MES_G_Res.Picture(QStringLiteral("Image_camera")));
    MesGraph.DrawRangeIcon(cv, 5, 70, mt == 1 ? 2 : 1);
    cv.N_TextOut(40, 36, 9, slang(mt == 1 ? 517 : 518) + QStringLiteral(": "), grey);
    cv.N_TextOut(210, 35, 10, myTime.SecTcDGM(v("m_sc").toLongLong()), clBlack);
    cv.N_FillRect(36, 40, 2, 120, clGray, clGray, 1);
    // The stored figures are divided by 100 before they are drawn, so 85 goes in as 0.85; the
    // overall value below is treated alike.
    MesSAL.DrawMiniOEE_V(cv, 40, 55, 1, v("m_d").toFloat() / 100, v("m_w").toFloat() / 100,
                         v("m_j").toFloat() / 100);
    MesSAL.DrawOEEValue_V(cv, 230, 60, 0, v("m_oee").toFloat() / 100);
    cv.N_Transparent(true);
    cv.N_TextOut(230, 80, 9, slang(291) + QLatin1Char(':'), grey);
    cv.N_TextOut(300, 79, 10, myStr.MyFormatFloat(QStringLiteral("# ### ##0"), v("m_p").toDouble()),
                 clBlack);
    cv.N_TextOut(230, 95, 9, slang(315) + QLatin1Char(':'), grey);
    cv.N_TextOut(300, 94, 10, QString::number(v("m_br").toInt()), clRed);
    // Painting has to end before the image is handed out, as a QImage should not be copied while a
    // painter is active on it.
    p.end();
    return img;
}

void TMES_EV::ev_export() {
    EVPDO.CreateExport(HBXC_ExportSource(EVPView->DSA, 1));
}

void TMES_EV::ev_simple_print() {
    HBXC_SimplePrintList(EVPView->DSA, 1, EVPDO, QStringLiteral("Powiadomienia"), masterCFG.stopka);
}

// Returns 0 and leaves the filter unchanged when the current event belongs to no order; otherwise
// sets the order's name and id and returns the id.
int TMES_EV::TaskToMultiFiltr(TMultiFiltr& MF) {
    const int id = GetTaskId();
    if (id == 0)
        return 0;
    MF.set_filtr(EVPView->DSA.FBN(1, QStringLiteral("zlecenie")), id);
    return id;
}
