/*
 * Turns the live state of the machines into rows of the timer and list files. initd builds the
 * file models from the settings, which must be loaded first because a model copies its folder and
 * separators when it is created. After that save_crr and save_crr_list pick the machines, fillRow
 * puts one row per machine into the model, and the model writes itself to disk. fillRow and
 * data_from_par both end in cell, the table that maps a parameter number to a text.
 */
#include "uPI_csv_data.h"

#include "platform/clock.h"
#include "platform/numtext.h"
#include "tmestool.h"
#include "tsvdatacrr.h"
#include "tsvparamscalc.h"
#include "uMES_BASE.h"
#include "uMES_DB_CFG.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QDate>
#include <optional>

namespace {

// Counter ranges of the runtime model: 0 month, 1 current shift, 2 current task, 3..5 the
// previous shifts.
constexpr int kDefaultRange = 1;

// The result indexes the counter arrays, so a number outside 0 to kRanges - 1 falls back to the
// current shift: -1 gives 1.
int ValidRange(int r) {
    return r >= 0 && r < kRanges ? r : kDefaultRange;
}

} // namespace

int TPi_csv_data::validGroup(int g) {
    return g >= 1 && g <= kMaxGroupSlots ? g : 1;
}

// Takes no lock and does not check g: the caller holds the configuration lock and passes a number
// that has been through validGroup.
std::vector<int> TPi_csv_data::members(int g) {
    std::vector<int> out;
    for (int k = 1; k <= kMaxGroupMembers; ++k) {
        const int v = cfg_grupa[size_t(g)].lsv[size_t(k)].id;
        if (v != 0)
            out.push_back(v);
    }
    return out;
}

// Columns: 0 the machine, then "c1".."c99" as "parameter^header", numbered from c1.
void TPi_csv_data::crrset(TPi_csv_model& m, const QString& section) {
    const TPi_csv_model_set& set = Pi_csv_model_set;
    int present = 0;
    for (int k = 1; k <= 99; ++k) {
        const QString key = QStringLiteral("c") + QString::number(k);
        const QString value = set.ReadText(section, key, QString());
        const int hat = value.indexOf(u'^');
        // The number stands before the first '^' and the header after it: 72^OEE asks for
        // parameter 72 under the title OEE, while a bare 72 keeps the title the model's
        // constructor gave the column. A key that yields no number is passed over.
        const std::optional<int32_t> read = plat::ReadInt32(hat < 0 ? value : value.left(hat));
        if (!read)
            continue;
        const int param = *read;
        ++present;
        m.col_param[size_t(k)] = param;
        const QString header = hat < 0 ? QString() : value.mid(hat + 1);
        if (!header.isEmpty())
            m.headers[size_t(k)] = header;
    }
    m.headers[0] = QStringLiteral("SV");
    // One more than the number of keys read, for the machine column: c1, c2 and c3 give 4. It is a
    // count, not the highest key number, so the keys have to run on from c1 without a gap.
    m.ccount = 1 + present;
    // Works on the Group the caller has already read, so crrset has to come after that read.
    m.Group = validGroup(m.Group);
}

void TPi_csv_data::initd() {
    const TPi_csv_model_set& set = Pi_csv_model_set;
    for (int n = 0; n < kTimerFiles; ++n) {
        auto m = std::make_unique<TPi_csv_model>(QStringLiteral("crr%1.csv").arg(n));
        const QString sec = QStringLiteral("set_crr%1").arg(n);
        m->mtype = 0;
        m->trigger = QStringLiteral("TIMER");
        m->lrcount = 1;
        m->Enable = set.ReadFlag(sec, QStringLiteral("enable"), false);
        m->Group = set.ReadInt(sec, QStringLiteral("group"), 1);
        // Nrc is bounded once here, since save_crr hands it on to cell, which uses it as an array
        // index without a check.
        m->Nrc = ValidRange(set.ReadInt(sec, QStringLiteral("nrc"), 1));
        m->sec_format = set.ReadInt(sec, QStringLiteral("time_format"), 0);
        m->addHeader = set.ReadFlag(sec, QStringLiteral("headers"), true);
        m->only_task = set.ReadFlag(sec, QStringLiteral("onlytask"), false);
        crrset(*m, sec);
        csv_crr[size_t(n)] = std::move(m);
    }
    for (int n = 0; n < kListFiles; ++n) {
        auto m = std::make_unique<TPi_csv_model>(QStringLiteral("crrlist%1.csv").arg(n));
        const QString sec = QStringLiteral("set_crr_list%1").arg(n);
        m->mtype = 1;
        m->Enable = set.ReadFlag(sec, QStringLiteral("enable"), false);
        m->Group = set.ReadInt(sec, QStringLiteral("group"), 1);
        m->lrcount = set.ReadInt(sec, QStringLiteral("rows"), 200);
        m->sec_format = set.ReadInt(sec, QStringLiteral("time_format"), 0);
        // save_crr_list compares with SHIFT and TASK exactly, so blanks and lower case are evened
        // out here.
        m->trigger = set.ReadText(sec, QStringLiteral("trigger"), QString()).trimmed().toUpper();
        m->addHeader = set.ReadFlag(sec, QStringLiteral("headers"), false);
        crrset(*m, sec);
        csv_crr_list[size_t(n)] = std::move(m);
    }
    initCatalogues();
}

// The task record and the live record are copied first, so all cells of the row come from one
// state of each. Then both read locks are held for the whole row, configuration before model as in
// data_from_par; keep that order when changing either.
void TPi_csv_data::fillRow(TPi_csv_model& m, int row, int v, int r, bool values) const {
    m.setCell(row, 0, QString::number(v));
    if (!values)
        return;
    const TSVDataCrr crr = [v] {
        TSVDataCrrReadLock lock;
        return SVDataCrr[size_t(v)];
    }();
    const TSVData d = SVData_Copy(v);
    TMesCfgReadLock cfgLock;
    TSVAReadLock svaLock;
    for (int j = 1; j < m.ccount; ++j)
        m.setCell(row, j, cell(v, m.col_param[size_t(j)], m.sec_format, r, crr, d));
}

QString TPi_csv_data::save_crr(int n) {
    if (n < 0 || n >= kTimerFiles || !csv_crr[size_t(n)])
        return QString();
    TPi_csv_model& m = *csv_crr[size_t(n)];
    std::vector<int> rows;
    {
        // Only the member list is copied under this lock; it is released before the rows are
        // filled, because fillRow takes the same lock itself.
        TMesCfgReadLock lock;
        if (!m.Enable || !cfg_grupa[size_t(m.Group)].use)
            return QString();
        rows = members(m.Group);
    }
    m.rcount = int(rows.size());
    for (int i = 0; i < m.rcount; ++i) {
        const int v = rows[size_t(i)];
        bool hasTask = true;
        if (m.only_task) {
            TSVDataCrrReadLock lock;
            // Id 0 stands for no current task. The machine keeps its row either way, so the row
            // count follows the group and not the tasks.
            hasTask = SVDataCrr[size_t(v)].Task.id != 0;
        }
        fillRow(m, i, v, m.Nrc, hasTask);
    }
    return m.SaveFile();
}

// The trigger decides what x means: SHIFT ignores it and adds a block for the file's group from
// counter range 1, TASK takes it as the machine and adds one row from range 2. The call has to
// come while those ranges still hold the ended shift or task.
QString TPi_csv_data::save_crr_list(int n, int x) {
    if (n < 0 || n >= kListFiles || !csv_crr_list[size_t(n)])
        return QString();
    TPi_csv_model& m = *csv_crr_list[size_t(n)];
    if (!m.Enable || m.trigger.isEmpty())
        return QString();
    if (m.trigger == QLatin1String("SHIFT")) {
        std::vector<int> rows;
        {
            TMesCfgReadLock lock;
            if (!cfg_grupa[size_t(m.Group)].use)
                return QString();
            rows = members(m.Group);
        }
        m.rcount = int(rows.size());
        for (int i = 0; i < m.rcount; ++i)
            fillRow(m, i, rows[size_t(i)], 1, true);
        return m.InsertInFileLimit();
    }
    if (m.trigger == QLatin1String("TASK")) {
        if (x < 1 || x > kMaxSlots)
            return QString();
        m.rcount = 1;
        fillRow(m, 0, x, 2, true);
        return m.InsertInFileLimit();
    }
    return QString();
}

// Gives one cell without a file model. It bounds v and r itself, because cell checks neither; a
// machine number out of range reads slot 0.
QString TPi_csv_data::data_from_par(int v, int nr, int f, int r) const {
    if (v < 0 || v > kMaxSlots)
        v = 0;
    const TSVDataCrr crr = [v] {
        TSVDataCrrReadLock lock;
        return SVDataCrr[size_t(v)];
    }();
    const TSVData d = SVData_Copy(v);
    TMesCfgReadLock cfgLock;
    TSVAReadLock svaLock;
    return cell(v, nr, f, ValidRange(r), crr, d);
}

// The caller holds the configuration and model locks; d is machine v's live record, copied
// under its own lock (the engine's threads write it meanwhile).
QString TPi_csv_data::cell(int v, int nr, int f, int r, const TSVDataCrr& crr,
                           const TSVData& d) const {
    // These are references into shared data, good only while the caller's locks are held; v and r
    // must already be in range.
    TSVARRAYClass& a = SVA[v];
    const TSVCountersClass& CT = a.CT[size_t(r)];
    const TMesOEE& OEE = a.OEE[size_t(r)];
    const TCFGSV& sv = cfg_sv[size_t(v)];
    const TDateTime now = plat::Clock().Now();
    const auto num = [](double x) { return CsvNumber(x); };
    const auto dur = [f](int64_t s) { return CsvDuration(s, f); };
    const auto since = [now](TDateTime t) { return CsvSecondsBetween(t, now); };
    const auto person = [&](int who, int part) -> QString {
        const TSVDataCrrUR& u = crr.UUser[size_t(who)];
        switch (part) {
        case 0:
            return u.asStr;
        case 1:
            return QString::number(u.id);
        case 2:
            return CsvDateTime(u.change);
        default:
            return dur(since(u.change));
        }
    };
    const TMesTaskRec& t = crr.Task;
    const TSVCounters& range = d.ct[size_t(r)];

    // Blocks of neighbouring numbers are read by offset before the switch, which has no cases for
    // them: 84 reads times[2], 101 reads counts[2] and 107 reads procent[2].
    if (nr >= 82 && nr <= 92)
        return dur(CT.STData.times[size_t(nr - 82)]);
    if (nr >= 99 && nr <= 104)
        return num(CT.STData.counts[size_t(nr - 99)]);
    if (nr >= 105 && nr <= 115)
        return num(CT.ST.procent[size_t(nr - 105)]);
    if (nr >= 18 && nr <= 29) {
        // Each person has four parameters in a row. For nr 24 the offset is 6: 6 / 4 = 1 picks
        // slot 2 of UUser and 6 % 4 = 2 its change time.
        static constexpr int kWho[] = {0, 2, 3}; // operator, repair worker, setter
        return person(kWho[(nr - 18) / 4], (nr - 18) % 4);
    }
    switch (nr) {
    case 0:
        return QStringLiteral("nul");
    case 1:
        return QString::number(v);
    case 2:
        return sv.nazwa;
    case 3:
        return sv.nazwaA;
    case 4:
        return QString::number(plat::ToQDate(now).year());
    case 5:
        return QString::number(plat::ToQDate(now).month());
    case 6:
        return QString::number(plat::ToQDate(now).day());
    case 7:
        return QString::number(nr_shift);
    case 8:
        return CsvDateTime(now);
    case 9:
    case 16:
    case 17:
    case 42:
    case 43:
    case 49:
    case 59:
    case 70:
    case 71:
    case 80:
    case 81:
    case 97:
    case 98:
        return QStringLiteral("R");
    case 10:
        return MesToolRef().Status.GetName(d.NrStatus, true);
    case 11:
        return num(d.NrStatus);
    case 12:
        return MesToolRef().Status.GetSRnameFromCfg(v, d.NrStatusR);
    case 13:
        return num(d.NrStatusR);
    case 14:
        return CsvDateTime(d.svDT.tevstatus);
    case 15:
        return dur(since(d.svDT.tevstatus));
    case 30:
        return t.nazwa;
    case 31:
        return t.product_name;
    case 32:
        return QString::number(t.id);
    case 33:
        return QString::number(t.product_id);
    case 34:
        return QString::number(t.id_opp);
    case 35:
        return CsvDateTime(t.change);
    case 36:
        return dur(since(t.change));
    case 37:
        return CsvDateTime(t.stop);
    case 38:
        return QString::number(t.target);
    // Only the text before the first '[' is given, with any blank in front of it; without a
    // bracket it is the whole text.
    case 39: {
        const QString p = a.Task.prognozaStr;
        const int at = p.indexOf(u'[');
        return at < 0 ? p : p.left(at);
    }
    case 40:
        return num(t.occ);
    case 41:
        return num(t.krotnosc);
    case 44:
        return a.State.andonStr;
    case 45:
        return num(d.Andon_status);
    case 46:
        return CsvDateTime(d.svDT.tevandon);
    case 47:
        return dur(since(d.svDT.tevandon));
    case 48:
        return a.State.andonUser;
    case 50:
        // The stored figure is divided by ten: 125 comes out as 12.5.
        return num(d.CzasCyklu / 10.0);
    case 51:
        return num(SVCyklParams[size_t(v)].czas_cyklu.load(std::memory_order_relaxed));
    case 52:
        return num(d.wydajnosc);
    case 53:
        return num(a.State.cykl.opt_performance);
    case 54:
        return dur(since(d.svDT.tev));
    case 55:
        return dur(since(d.svDT.tev_cpakiet));
    case 56:
        return num(CT.Cykl.acc_ep);
    case 57:
        return num(CT.Cykl.acc_npp);
    case 58:
        return num(CT.Cykl.ap_ep);
    case 60:
        return num(range.dt_i[2]);
    case 61:
        return num(range.dt_d[0]);
    case 62:
        return num(range.dt_s[0]);
    case 63: {
        // Share of defects in percent, taken from range 0 whatever r the file asks for: 5 against
        // 200 gives 2.5. The zero test keeps a machine without output from causing a division by
        // zero.
        const double product = d.ct[0].dt_d[0];
        const double defects = d.ct[0].dt_s[0];
        return num(product == 0 || defects == 0 ? 0.0 : 100.0 * defects / product);
    }
    case 64:
        return num(CT.PB.kwh);
    case 65:
        return num(CT.PB.material_kg);
    case 66:
        return num(CT.PB.pakiety);
    case 67:
        return num(CT.Cykl.takt);
    case 68:
        return num(CT.Cykl.takt_cykl);
    case 69:
        return num(CT.Cykl.ttc);
    case 72:
        return num(OEE.OEE.AsSingle);
    case 73:
        return num(OEE.OEE.TotalAsSingle);
    case 74:
        return num(OEE.D.Procent);
    case 75:
        return num(OEE.W.Procent);
    case 76:
        return num(OEE.J.Procent);
    case 77:
        return dur(OEE.UR.MTBF);
    case 78:
        return dur(OEE.UR.MTTR);
    case 79:
        return num(OEE.CAV.cav);
    case 93:
        return dur(CT.ST.suma_work);
    case 94:
        return dur(CT.ST.suma);
    case 95:
        // The sum of the two times that parameters 82 and 83 give singly.
        return dur(CT.STData.times[0] + CT.STData.times[1]);
    case 96:
        return dur(CT.ST.suma_pu);
    default:
        return QStringLiteral("??") + QString::number(nr);
    }
}
