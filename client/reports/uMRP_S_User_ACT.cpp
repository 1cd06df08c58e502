/*
 * Counts the events of sv_ev per operator with one grouped query and prints them as a table. The
 * list in Counts() drives the SQL, the reading of the rows, the report's data source and the drawn
 * columns, which keeps the four in step. Each build reads all rows into memory, lays the bands out
 * anew, sets header and footer and shows the preview. A failed read leaves the table empty and its
 * reason in lastError.
 */
#include "uMRP_S_User_ACT.h"

#include "tdtselector.h"
#include "uHBXC_DSA.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMGUI.h"

#include <QtCore/QDebug>
#include <QtWidgets/QHBoxLayout>

namespace {

// A count column: its field, the event modes it counts and its two caption lines.
struct TCount {
    const char* field;
    std::vector<int> modes;
    const char* cap1;
    const char* cap2;
};

// The position in this list is the key: CountOf maps the same index to a TRow member, so a new
// column needs an entry at the same place in both. The field name serves as SQL alias, as result
// column and as report field. Modes are joined with "or", so "an" counts an event of mode 31, 32,
// 33, 34 or 35 once.
const std::vector<TCount>& Counts() {
    static const std::vector<TCount> c = {
        {"cmt", {0}, "Komentarzy", ""},      {"zs", {1}, "Zmian", "statusu"},
        {"pm", {10}, "Przejęć", "maszyn"},   {"an", {31, 32, 33, 34, 35}, "Wezwań andon", ""},
        {"tsk", {40}, "Zmian ", "zleceń"},   {"tskp", {42, 43, 44, 45}, "Zmian par.", "zleceń"},
        {"br", {70}, "Dodawania", "braków"},
    };
    return c;
}

// A negative y without a field means no frame, which the title texts use. The value still becomes
// the box's top, so the caller has to move the box if -1 is not wanted.
vrep::TMemo Memo(const QString& text, double x, double y, double w, double h,
                 const QString& field = QString(), bool right = false) {
    vrep::TMemo m;
    m.rect = QRectF(x, y, w, h);
    m.text = text;
    m.dataField = field;
    m.font.height = 9;
    m.frame = !field.isEmpty() || y >= 0;
    m.align = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    return m;
}

// The array repeats the order of Counts(). There is no range check: i must stay below
// Counts().size(). The pointer leads into r itself, so it serves both for filling a row and for
// reading it.
int32_t* CountOf(TMRP_S_User_ACT::TRow& r, size_t i) {
    int32_t* const f[] = {&r.cmt, &r.zs, &r.pm, &r.an, &r.tsk, &r.tskp, &r.br};
    return f[i];
}

} // namespace

TMRP_S_User_ACT::TMRP_S_User_ACT()
    : TMRP_S_Frame(QStringLiteral("r_useract"),
                   QString::fromUtf8(" Raport aktywności użytkowników"),
                   TFrameOptions{false, false, false, false, false}) {
    setObjectName(QStringLiteral("TMRP_S_User_ACT"));
    ReportName = QString::fromUtf8(" Raport aktywności użytkowników");
    auto* range = new QWidget(Panel_tool);
    range->setMinimumSize(460, 34);
    multiDT = new TMesMultiTimeSelector(range, 2, 4, 0xFFFFFF);
    ToolLayout()->addWidget(range);
    if (multiDT->dtSelect1)
        multiDT->dtSelect1->SetBM(); // the current month
    multiDT->updateDT();
    // Attached only after the month is set and updateDT has run, so setting up the selector cannot
    // start a build through this handler.
    multiDT->onChange = [this] { RangeChange(); };
}

void TMRP_S_User_ACT::BeforeFirstReport() {
    if (multiDT->dtSelect1)
        multiDT->dtSelect1->SetBM();
    multiDT->updateDT();
}

// Each entry of Counts() becomes one conditional sum; "cmt" with mode 0 gives "sum(case WHEN (
// e.mode= 0 ) THEN 1 else 0 end) as cmt,". An event whose mode is in no list adds to no column,
// but its operator still gets a row.
QString TMRP_S_User_ACT::ActivitySql(bool range) {
    QString sql = QStringLiteral("select e.id_op as id,  u1.nazwisko ||' '||  u1.imie as op,\n");
    const auto& counts = Counts();
    for (size_t i = 0; i < counts.size(); ++i) {
        QStringList cond;
        for (int m : counts[i].modes)
            cond << QStringLiteral("e.mode= %1").arg(m);
        // The last column must go without a comma, as "from" follows it directly.
        sql += QStringLiteral("sum(case WHEN ( %1 ) THEN  1 else 0 end) as %2%3\n")
                   .arg(cond.join(QStringLiteral(" or ")), QLatin1String(counts[i].field),
                        i + 1 < counts.size() ? QStringLiteral(",") : QString());
    }
    // The left join keeps operators that have no record in zq_users; their name is then null. The
    // condition on id_op also drops null operators, because a comparison with null is not true.
    sql += QStringLiteral("from sv_ev e\nleft join zq_users U1 on u1.id = e.id_op\n"
                          "where e.id_op<>0\n");
    if (range)
        sql += QStringLiteral("and e.ctime >= :day  and e.ctime <= :day2\n");
    sql += QStringLiteral("group by e.id_op ,u1.nazwisko, u1.imie\norder by u1.nazwisko");
    return sql;
}

// Clears rows and lastError first, so after a failure the report has no rows of an earlier period.
// Returns false with lastError set when there is no database or the statement fails.
bool TMRP_S_User_ACT::ReadRows() {
    rows.clear();
    lastError.clear();
    dsa.DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    if (!dsa.DB) {
        lastError = QStringLiteral("no database");
        return false;
    }
    // The data set of slot 1 is made on the first read and used again by later builds.
    if (!dsa.A[1].DS)
        dsa.CreateDS(1, nullptr, QString());
    // This one flag picks both the SQL text and the bound values. They must agree, since :day and
    // :day2 exist in the text only when a range is asked for.
    const bool range = multiDT->dtSelect1 && multiDT->dtSelect1->fActive;
    TFIBStatement::TNamedValues values;
    if (range) {
        values.push_back({QStringLiteral("day"), FIB_ToTimestamp(multiDT->dtSelect1->DTStart)});
        values.push_back({QStringLiteral("day2"), FIB_ToTimestamp(multiDT->dtSelect1->DTStop)});
    }
    TpFIBDataSet& ds = *dsa.A[1].DS;
    ds.Close();
    const TFIBError e = FIB_Execute(&ds, TFIBStatement::Named(ActivitySql(range), values));
    // Has to be tested before the loop: after an error there is no result to walk through.
    if (!e.IsEmpty()) {
        lastError = e.text;
        qWarning().noquote() << "TMRP_S_User_ACT:" << lastError;
        ds.Close();
        return false;
    }
    while (!ds.Eof()) {
        TRow r;
        r.id = ds.FieldByName(QStringLiteral("id")).AsInteger();
        r.op = ds.FieldByName(QStringLiteral("op")).AsString();
        const auto& counts = Counts();
        for (size_t i = 0; i < counts.size(); ++i)
            *CountOf(r, i) = ds.FieldByName(QLatin1String(counts[i].field)).AsInteger();
        rows.push_back(r);
        ds.Next();
    }
    ds.Close();
    return true;
}

// Rebuilds bands and data source on each build. The data source captures this window and reads
// rows when the report asks, so rows must stay unchanged while a report is being made.
void TMRP_S_User_ACT::Layout() {
    vrep::TReport& r = frxReport1;
    r.bands.clear();
    vrep::TDataSource& ao = r.DataSource(QStringLiteral("ao"));
    ao.rowCount = [this] { return int(rows.size()); };
    ao.value = [this](int row, const QString& field) -> QVariant {
        // A row outside the table and an unknown field both give an empty value.
        if (row < 0 || size_t(row) >= rows.size())
            return {};
        TRow& x = rows[size_t(row)];
        if (field == QLatin1String("id"))
            return x.id;
        if (field == QLatin1String("op"))
            return x.op;
        const auto& counts = Counts();
        for (size_t i = 0; i < counts.size(); ++i)
            if (field == QLatin1String(counts[i].field))
                return *CountOf(x, i);
        return {};
    };
    const double w = r.page.UsableWidth();
    vrep::TBand title(vrep::TBandKind::ReportTitle, 50);
    title.memos = {Memo(QStringLiteral("[V_Header]"), 0, -1, w - 150, 22),
                   Memo(QStringLiteral("[vl_page] [Page] z [TotalPages#]"), w - 150, -1, 150, 22),
                   Memo(QStringLiteral("[v_header2]"), 0, -1, w, 18)};
    // The second header line was created at -1 like the first; here it goes below it.
    title.memos[2].rect.moveTop(24);
    for (vrep::TMemo& m : title.memos)
        m.frame = false;
    // What the operator column leaves is shared equally by the counts: a usable width of 718 would
    // give (718 - 200) / 7 = 74 each. Header and data boxes advance by the same step and so stay
    // aligned.
    const double opW = 200, cw = (w - opW) / double(Counts().size());
    vrep::TBand head(vrep::TBandKind::Header, 32);
    vrep::TBand band(vrep::TBandKind::MasterData, 18);
    band.dataSource = QStringLiteral("ao");
    head.memos.push_back(Memo(QStringLiteral("Operator"), 0, 0, opW, 32));
    band.memos.push_back(Memo({}, 0, 0, opW, 18, QStringLiteral("op")));
    double x = opW;
    for (const TCount& c : Counts()) {
        QString cap = QString::fromUtf8(c.cap1);
        if (*c.cap2)
            cap += u'\n' + QString::fromUtf8(c.cap2);
        head.memos.push_back(Memo(cap, x, 0, cw, 32));
        band.memos.push_back(Memo({}, x, 0, cw, 18, QLatin1String(c.field), true));
        x += cw;
    }
    r.bands = {title, head, band, PageFooterBand()};
}

void TMRP_S_User_ACT::CreateReport() {
    ReadRows(); // the report is shown in any case
    Layout();
    QString rangeText;
    // Without an active range the second header line stays empty, matching the query over the
    // whole log.
    if (multiDT->dtSelect1 && multiDT->dtSelect1->fActive)
        rangeText = slang(68) + u' ' + myTime.DateStr(multiDT->dtSelect1->DTStart) + u' ' +
                    myTime.TimeStr(multiDT->dtSelect1->DTStart) + u' ' + slang(69) + u' ' +
                    myTime.DateStr(multiDT->dtSelect1->DTStop) + u' ' +
                    myTime.TimeStr(multiDT->dtSelect1->DTStop);
    MRP_tool.SetHeaderFooter(frxReport1, ReportName, rangeText);
    ShowReport();
}

void MRP_InstallUserReports() {
    MRP_Windows.Register(QStringLiteral("TMRP_S_User_ACT"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_User_ACT()); });
}

// The name must be the very string used for registering, or the entry stays in the registry.
void MRP_UninstallUserReports() {
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_User_ACT"));
}
