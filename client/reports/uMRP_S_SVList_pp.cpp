#include "uMRP_S_SVList_pp.h"

#include "platform/rounding.h"
#include "tstatusclasstool.h"
#include "tsvgrupa.h"
#include "uHBXC_DSA.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"

namespace {

constexpr int kSlot = 1;
constexpr double kSecPerDay = 86400.0;

// The status-change events of the listed machines in the range, each machine's in the order
// of their ids. The machine list is digits the program joins itself. The machine-and-time
// index bounds every machine's read to its own events of the range, whatever the statistics
// say; the comment is read a row at a time so that the plan names the events alone.
QString EventSql(const QString& machines) {
    return QStringLiteral("select e.sv, e.id, e.ctime, e.new_st, (select c.note from sv_comments C "
                          "where c.id = e.id_cmt) as cmt from sv_ev E where e.sv in (") +
           machines +
           QStringLiteral(") and e.mode=1 and ( e.ctime>= :day  and e.ctime <= :day2  ) PLAN SORT "
                          "(E INDEX (SV_EV_SV_CTIME)) order by e.sv, e.id");
}

// The one open interval of a machine walk.
struct TOpen {
    bool on = false;
    int base = 0;
    int st = 0;
};

} // namespace

TSL_pp_class::TSL_pp_class() : dsa(std::make_unique<THBXC_DSA>()) {
    dsa->DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    dsa->CreateDS(kSlot, nullptr, QString());
}

TSL_pp_class::~TSL_pp_class() = default;

TFIBError TSL_pp_class::aw_loop() {
    for (TSL_SV_record& r : SVV)
        r = TSL_SV_record{};
    idg = 0;
    for (int m : SVGrupa.GetMembersByNr(int(grupa_nr))) {
        const TCFGSV& sv = cfg_sv[size_t(m)];
        if (!sv.use || sv.FC.tryb != 0 || idg >= uint32_t(kSLMachines))
            continue;
        TSL_SV_record& r = SVV[++idg];
        r.use = true;
        r.sv = m;
        r.sv_name = sv.nazwa;
    }
    gkey = SVGrupa.GetGkeyByNr(int(grupa_nr));
    idx = 0;
    for (TSL_AW_record& a : AW)
        a.use = false;
    std::map<int, std::vector<TSL_Event>> events;
    if (const TFIBError e = ScanGroup(events); !e.IsEmpty())
        return e;
    static const std::vector<TSL_Event> kNone;
    for (uint32_t i = 1; i <= idg; ++i) {
        const auto at = events.find(SVV[i].sv);
        WalkEvents(SVV[i].sv, SVV[i].sv_name, at == events.end() ? kNone : at->second);
    }
    return {};
}

TFIBError TSL_pp_class::ScanGroup(std::map<int, std::vector<TSL_Event>>& events) {
    std::vector<int> machines;
    for (uint32_t i = 1; i <= idg; ++i)
        machines.push_back(SVV[i].sv);
    if (machines.empty())
        return {};
    TDSARRAYREC& s = dsa->A[kSlot];
    TpFIBDataSet& ds = *s.DS;
    ds.Close();
    ds.SelectSQL = QStringList{EventSql(TSVGrupa::JoinKey(machines))};
    const TFIBStatement::TNamedValues values{
        {QStringLiteral("day"), FIB_ToTimestamp(tstart)},
        {QStringLiteral("day2"), FIB_ToTimestamp(tstop)},
    };
    const TFIBError e = FIB_Execute(&ds, TFIBStatement::Named(ds.SelectSQL.join(u'\n'), values));
    if (!e.IsEmpty()) {
        s.rows->Clear();
        ds.Close();
        return e;
    }
    s.rows->Load(ds, {});
    ds.Close();
    const THBXC_RowModel& rows = *s.rows;
    const int sv = rows.FieldIndex(QStringLiteral("sv"));
    const int ct = rows.FieldIndex(QStringLiteral("ctime"));
    const int st = rows.FieldIndex(QStringLiteral("new_st"));
    const int cmt = rows.FieldIndex(QStringLiteral("cmt"));
    for (int r = 0; r < rows.rowCount(); ++r)
        events[TFIBValue(rows.Value(r, sv)).AsInteger()].push_back(
            {TFIBValue(rows.Value(r, ct)).AsDateTime(), TFIBValue(rows.Value(r, st)).AsInteger(),
             rows.Value(r, cmt).toString()});
    // The group's month of events stays in the walk's lists only.
    s.rows->Clear();
    return {};
}

bool TSL_pp_class::Qualifies(int base) const {
    if (lmode == 0)
        return base == 5 || (add_tpm && base == 1);
    return base == 2 || (add_tpm && base == 3);
}

void TSL_pp_class::WalkEvents(int m, const QString& name, const std::vector<TSL_Event>& events) {
    const TStatusClassTool tool;
    TOpen open;
    for (const TSL_Event& ev : events) {
        const int s = ev.new_st;
        const int b = tool.GetSVBaseNr(m, s);
        if (open.on && (b != open.base || s != open.st)) {
            CloseInterval(ev.ctime);
            open.on = false;
        }
        if (!open.on && Qualifies(b)) {
            OpenInterval(m, name, b, ev.cmt, s, ev.ctime);
            open = {true, b, s};
        }
    }
    // An interval still open at the end of the range is not listed (its end is unknown): it
    // stays incomplete in slot idx and the next opening overwrites it.
}

void TSL_pp_class::OpenInterval(int m, const QString& name, int base, const QString& cmt, int st,
                                TDateTime t) {
    if (size_t(idx) >= AW.size())
        AW.resize(AW.size() * 2);
    const TStatusClassTool tool;
    TSL_AW_record& a = AW[size_t(idx)];
    a = TSL_AW_record{};
    a.tstart = t;
    a.sv = m;
    a.sv_name = name;
    a.st_base = uint8_t(base);
    a.str = uint8_t(st);
    a.st_name = tool.GetNRFulName(m, st);
    a.st_name_b = tool.GetName(base, false);
    a.st_name_r = tool.GetSRnameFromCfg(m, st);
    a.cmt = cmt;
}

void TSL_pp_class::CloseInterval(TDateTime t) {
    // Only an opened interval, in slot idx, is closed.
    if (size_t(idx) >= AW.size())
        return;
    TSL_AW_record& a = AW[size_t(idx)];
    a.tstop = t;
    a.use = true;
    a.sec = plat::Round32((a.tstop - a.tstart) * kSecPerDay);
    ++idx;
}
