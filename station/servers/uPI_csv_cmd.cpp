/*
 * Takes orders and products from a command file into the database. task_go drives the cycle:
 * fileReady waits for a finished file, loadFile fills grid, processLines turns each line with the
 * right key into tp, tests its name and inserts it, and finishCycle ends the cycle at step 0.
 * Outside test mode one call does all this; in test mode task_go acts on the even steps and rests
 * at the odd ones until cstep is moved on. cstep, grid, tp, binsert and keepFile_ carry the state
 * between the methods, so their order matters.
 */
#include "uPI_csv_cmd.h"

#include "platform/clock.h"
#include "platform/numtext.h"
#include "platform/rounding.h"
#include "uHBXL_FIB.h"
#include "uPI_csv_model.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <array>
#include <optional>

// Shared by the command cycle here and the catalogue saves. Both run their statements on its query
// IBQ, so a result must be read before the next statement is executed.
TPi_csv_db Pi_csv_db;

// Names the 20 fields in the order of TField, from Key at 0 to Dsc at 19. processLines goes by
// position and passes over the first line unread, so this text and TField must be changed
// together.
const QString TPi_csv_cmd::kFieldsHeader = QStringLiteral(
    "Key;Mod;SV;Opp;Name;PName;PID;TsID;Targ;Kx;OCC;Pack;Gram;OP;OKx;OCP;OCU;No1;No2;Dsc");
const QString TPi_csv_cmd::kDefaultKey = QStringLiteral("77");

namespace {

// How long a command file must stay unchanged before it is read.
constexpr int64_t kSteadyMs = 1000;

enum TField {
    fKey,
    fMod,
    fSV,
    fOpp,
    fName,
    fPName,
    fPID,
    fTsID,
    fTarg,
    fKx,
    fOCC,
    fPack,
    fGram,
    fOP,
    fOKx,
    fOCP,
    fOCU,
    fNo1,
    fNo2,
    fDsc
};

QString Field(const QStringList& row, int i) {
    return i < row.size() ? row.at(i) : QString();
}

// A decimal field: "," reads as the decimal point; empty or unreadable text gives 0.
float Decimal(const QString& text) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    return plat::ReadSingle(t).value_or(0.0f);
}

// A number field: the decimal value to the nearest whole number, halves to the even one.
int32_t Number(const QString& text) {
    return plat::Round32(double(Decimal(text)));
}

// Mod, SV and Opp are whole numbers; an empty field reads 0.
bool Whole(const QString& text, int32_t* out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *out = 0;
        return true;
    }
    const std::optional<int32_t> v = plat::ReadInt32(t);
    if (v)
        *out = *v;
    return v.has_value();
}

// The columns a product line leaves empty: a product belongs to no machine, operation, product
// id or target. A field counts as filled unless it is empty or reads 0.
QStringList ProductRefusals(const QStringList& row) {
    static constexpr std::array<std::pair<int, const char*>, 4> kNotTaken = {
        {{fSV, "SV"}, {fOpp, "Opp"}, {fPID, "PID"}, {fTarg, "Targ"}}};
    QStringList filled;
    for (const auto& [field, name] : kNotTaken) {
        // "0,0" becomes 0.0 and counts as empty, while "3" or an unreadable text such as "x"
        // counts as filled and refuses the line.
        QString t = Field(row, field).trimmed();
        t.replace(u',', u'.');
        const std::optional<double> v = plat::ReadDouble(t);
        if (!t.isEmpty() && !(v && *v == 0.0))
            filled << QLatin1String(name);
    }
    return filled;
}

QString UpperAZ(const QString& s) {
    QString u = s;
    for (QChar& c : u)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return u;
}

// For the text "a;b";c the semicolon counts once outside quotes and twice otherwise. The quote
// sign itself is not counted in either case.
int CountOf(const QString& line, QChar c, bool outsideQuotes) {
    int n = 0;
    bool inQuote = false;
    for (QChar ch : line) {
        if (ch == u'"')
            inQuote = !inQuote;
        else if (ch == c && (!outsideQuotes || !inQuote))
            ++n;
    }
    return n;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Loader

QChar CsvDetectSeparator(const QStringList& lines) {
    // The order matters on a tie: the comparison below is strict, so of two signs with the same
    // count the earlier one stays.
    static constexpr std::array<char16_t, 10> kCandidates = {u',', u';', u'#', u'\t', u'|',
                                                             u'@', u'*', u'-', u'+',  u'&'};
    const QString first = lines.value(0);
    const QString second = lines.size() > 1 ? lines.at(1) : first;
    // Signs inside quotes are left out first; only if no candidate is found that way are they
    // counted too.
    for (const bool outside : {true, false}) {
        QChar best;
        int bestCount = 0;
        for (char16_t c : kCandidates) {
            const int n = CountOf(first, c, outside);
            // A separator should occur equally often in both lines. With 19 semicolons in each,
            // and 3 commas as decimal points in the second line only, the comma is dropped at 0
            // against 3 and the semicolon wins.
            if (n != CountOf(second, c, outside))
                continue;
            if (n > bestCount) {
                best = c;
                bestCount = n;
            }
        }
        if (bestCount > 0)
            return best;
    }
    return u';';
}

std::vector<QStringList> CsvLoadGrid(const QString& text) {
    QString t = text;
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    QStringList lines = t.split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    // Only the empty lines at the end go. One in the middle stays as a row with a single empty
    // field, so the row numbers in the log still follow the file's lines.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QChar sep = CsvDetectSeparator(lines);
    std::vector<QStringList> rows;
    for (const QString& line : std::as_const(lines)) {
        QStringList fields;
        QString cur;
        bool inQuote = false;
        bool startOfField = true;
        for (int i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (inQuote) {
                if (c == u'"') {
                    // Two quotes inside a quoted field stand for one: "a ""b""" gives a "b".
                    // Stepping over the second quote keeps it from closing the field.
                    if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                        cur += u'"';
                        ++i;
                    } else {
                        inQuote = false;
                    }
                } else {
                    cur += c;
                }
            } else if (c == sep) {
                fields << cur;
                cur.clear();
                startOfField = true;
                continue;
            } else if (c == u'"' && startOfField) {
                // A quote opens a quoted field only as the field's first character; later on, as
                // in 5" pipe, it is kept as text.
                inQuote = true;
            } else {
                cur += c;
            }
            startOfField = false;
        }
        fields << cur;
        rows.push_back(fields);
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Database

bool TPi_csv_db::tp_test(int mode, const TMesTaskRec& tp) {
    QString sql;
    if (mode == 0 || mode == 1)
        sql = QStringLiteral("select id from TASK_WAITING where upper(name) = ?");
    else if (mode == 2)
        sql = QStringLiteral("select id from TASK_PRODUCT where upper(name) = ?");
    else
        return false;
    // Without an answer the name counts as already there, here and on a query error below, so
    // nothing is inserted whose name could not be tested.
    if (!Ready())
        return true;
    const TFIBError e = FIB_Execute(IBQ, {sql, {UpperAZ(tp.nazwa)}});
    return !e.IsEmpty() || IBQ->RecordCount() > 0;
}

namespace {

// Returns the new id, or 0 on an error or when no row came back; 0 is the callers' sign of
// failure. error may be null; if given, it is overwritten on success too.
int32_t InsertReturning(TpFIBQuery* q, const QString& sql, const QVariantList& values,
                        TFIBError* error) {
    const TFIBError e = FIB_Execute(q, {sql, values, true});
    if (error)
        *error = e;
    if (!e.IsEmpty() || q->RecordCount() == 0)
        return 0;
    return q->Fields(0).AsInteger();
}

// Table T with the fields name and kr gives: insert into T (name,kr) values (?,?) returning id.
// Values are bound by position, so a caller's value list must keep the order of its field list.
QString InsertText(const QString& table, const QStringList& fields) {
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into ") + table + QStringLiteral(" (") + fields.join(u',') +
           QStringLiteral(") values (") + marks.join(u',') + QStringLiteral(") returning id");
}

} // namespace

int32_t TPi_csv_db::add_w_task(const TMesTaskRec& tp, bool delete_used, TFIBError* error) {
    if (!Ready()) {
        if (error)
            error->text = QStringLiteral("no database");
        return 0;
    }
    // Built once, on the first call; its 25 fields and the 25 values below must stay in step.
    // tused goes in as 0, so the delete further down, which asks for tused = 1, cannot remove the
    // new order. Mode 0 with tused 0 is also what the select for the waiting orders asks for.
    static const QString kSql = InsertText(
        QStringLiteral("TASK_WAITING"),
        {QStringLiteral("torder"),     QStringLiteral("thide"),       QStringLiteral("tused"),
         QStringLiteral("mode"),       QStringLiteral("name"),        QStringLiteral("product"),
         QStringLiteral("product_id"), QStringLiteral("snote"),       QStringLiteral("sv"),
         QStringLiteral("tool_id"),    QStringLiteral("target"),      QStringLiteral("kr"),
         QStringLiteral("op"),         QStringLiteral("opt_kr"),      QStringLiteral("occ"),
         QStringLiteral("pakiet"),     QStringLiteral("gram"),        QStringLiteral("opt_p"),
         QStringLiteral("opt_u"),      QStringLiteral("detail_nr"),   QStringLiteral("code_nr"),
         QStringLiteral("ki_use"),     QStringLiteral("market_list"), QStringLiteral("texp_list"),
         QStringLiteral("id_opp")});
    const int32_t id = InsertReturning(IBQ, kSql,
                                       {0,
                                        0,
                                        0,
                                        0,
                                        tp.nazwa,
                                        tp.product_name,
                                        tp.product_id,
                                        tp.snote,
                                        tp.sv,
                                        tp.tool_id,
                                        tp.target,
                                        double(tp.krotnosc),
                                        tp.operacje,
                                        tp.opt_kr,
                                        double(tp.occ),
                                        double(tp.pakiet),
                                        double(tp.gramatura),
                                        tp.opt_p,
                                        tp.opt_u,
                                        tp.detal_nr,
                                        tp.program_nr,
                                        0,
                                        0,
                                        0,
                                        tp.id_opp},
                                       error);
    // The machine's used orders go only once the new one is in.
    if (id != 0 && delete_used) {
        // A failure here does not change the result: the id is still returned and the error is
        // handed over beside it, which lets processLines notice a lost connection.
        const TFIBError e = FIB_Execute(
            IBQ, {QStringLiteral("delete from TASK_WAITING T where T.sv = ? and T.tused = 1"),
                  {tp.sv},
                  true});
        if (!e.IsEmpty() && error)
            *error = e;
    }
    return id;
}

int32_t TPi_csv_db::add_w_product(const TMesTaskRec& tp, TFIBError* error) {
    if (!Ready()) {
        if (error)
            error->text = QStringLiteral("no database");
        return 0;
    }
    // Has 14 fields for the 14 values below, in an order of its own: opt_kr follows opt_u here but
    // stands before occ in add_w_task.
    static const QString kSql =
        InsertText(QStringLiteral("TASK_PRODUCT"),
                   {QStringLiteral("name"), QStringLiteral("namel"), QStringLiteral("snote"),
                    QStringLiteral("tool_id"), QStringLiteral("op"), QStringLiteral("kr"),
                    QStringLiteral("occ"), QStringLiteral("pakiet"), QStringLiteral("gram"),
                    QStringLiteral("opt_p"), QStringLiteral("opt_u"), QStringLiteral("opt_kr"),
                    QStringLiteral("detail_nr"), QStringLiteral("code_nr")});
    return InsertReturning(IBQ, kSql,
                           {tp.nazwa, tp.product_name, tp.snote, tp.tool_id, tp.operacje,
                            double(tp.krotnosc), double(tp.occ), double(tp.pakiet),
                            double(tp.gramatura), tp.opt_p, tp.opt_u, tp.opt_kr, tp.detal_nr,
                            tp.program_nr},
                           error);
}

// ---------------------------------------------------------------------------------------------
// The cycle

TPi_csv_cmd::TPi_csv_cmd() {
    const TPi_csv_model_set& set = Pi_csv_model_set;
    const QString sec = QStringLiteral("set_cmd");
    fileName = set.path_cmd + QStringLiteral("tp_cmd.csv");
    enabled = set.ReadFlag(sec, QStringLiteral("enabled"), false);
    test_mode = set.ReadFlag(sec, QStringLiteral("test_mode"), true);
    cmd_key = set.ReadText(sec, QStringLiteral("cmd_key"), kDefaultKey).trimmed();
    // An empty key would match each line whose first field is empty, blank lines included.
    if (cmd_key.isEmpty())
        cmd_key = kDefaultKey;
}

QString TPi_csv_cmd::getcfg() const {
    return QString::fromUtf8(enabled ? "System CMD AKTYWNY" : "System CMD nieaktywny") +
           QStringLiteral("   ") +
           QString::fromUtf8(test_mode ? "Tryb testowy ZAŁĄCZONY" : "Tryb testowy wyłączony");
}

QString TPi_csv_cmd::cstep_status() const {
    if (!test_mode)
        return QStringLiteral("------");
    switch (cstep) {
    case 0:
        return QStringLiteral("Oczekiwanie na plik");
    case 1:
        return QStringLiteral("Wykryto plik, [Dalej] to pobranie pliku do analizy");
    case 3:
        return QStringLiteral("Załadowano do tabeli, [DALEJ] to zapis do SQL");
    case 5:
        return QStringLiteral("Zapisano do SQL, [DALEJ] to kasowanie pliku i koniec cyklu");
    default:
        return QString();
    }
}

void TPi_csv_cmd::to_log(const QString& text) {
    log_m << CsvDateTime(plat::Clock().Now()) + QStringLiteral(" > ") + text;
}

void TPi_csv_cmd::tp_reset() {
    tp = TMesTaskRec();
    tp.plan_end_time = plat::Clock().Now();
}

bool TPi_csv_cmd::row_to_tp_as_task(const QStringList& row, int* mod) {
    tp_reset();
    int32_t m = 0, sv = 0, opp = 0;
    // The tests stop at the first unreadable field, and the numbers after it keep their 0. The
    // record is filled all the same, because the log shows the name of a bad line too.
    const bool whole =
        Whole(Field(row, fMod), &m) && Whole(Field(row, fSV), &sv) && Whole(Field(row, fOpp), &opp);
    *mod = m;
    tp.sv = sv;
    tp.id_opp = opp;
    tp.nazwa = Field(row, fName);
    tp.product_name = Field(row, fPName);
    tp.product_id = Number(Field(row, fPID));
    tp.tool_id = Number(Field(row, fTsID));
    tp.target = Number(Field(row, fTarg));
    tp.krotnosc = Decimal(Field(row, fKx));
    tp.occ = Decimal(Field(row, fOCC));
    tp.pakiet = float(Number(Field(row, fPack)));
    tp.gramatura = Decimal(Field(row, fGram));
    tp.operacje = Number(Field(row, fOP));
    tp.opt_kr = Number(Field(row, fOKx));
    tp.opt_p = Number(Field(row, fOCP));
    tp.opt_u = Number(Field(row, fOCU));
    tp.detal_nr = Field(row, fNo1);
    tp.program_nr = Field(row, fNo2);
    tp.snote = Field(row, fDsc);
    tp.id = 0;
    return whole;
}

// The file is taken only once its size and modification time stayed the same for a second
// on the station's clock: a file still being written is left alone.
bool TPi_csv_cmd::fileReady() {
    const QFileInfo fi(fileName);
    if (!fi.isFile()) {
        // No file has the size -1, so a file that appears later counts as changed and starts its
        // waiting time.
        seenSize_ = -1;
        return false;
    }
    const int64_t size = fi.size();
    const int64_t mtime = fi.lastModified().toMSecsSinceEpoch();
    const int64_t now = plat::Clock().MonotonicMs();
    // A file first seen at 5000 ms is ready from 6000 on; if it is found grown at 5400, the wait
    // starts again and ends at 6400. The monotonic clock keeps changes of the wall clock out of
    // this.
    if (size != seenSize_ || mtime != seenMtime_) {
        seenSize_ = size;
        seenMtime_ = mtime;
        seenSince_ = now;
        return false;
    }
    return now - seenSince_ >= kSteadyMs;
}

bool TPi_csv_cmd::loadFile() {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    grid = CsvLoadGrid(QString::fromUtf8(f.readAll()));
    return true;
}

void TPi_csv_cmd::processLines() {
    for (size_t r = 1; r < grid.size(); ++r) {
        const QStringList& row = grid[r];
        if (Field(row, fKey) != cmd_key)
            continue;
        int mod = 0;
        const bool whole = row_to_tp_as_task(row, &mod);
        QString result;
        // Only a line with readable whole numbers, a mod of 0 to 2 and, for mod 2, no refused
        // field reaches the database. Mod 0 adds an order, 1 also removes the machine's used
        // orders, and 2 adds a product.
        if (!whole) {
            result = QStringLiteral("[bad line]");
        } else if (mod < 0 || mod > 2) {
            result = QStringLiteral("[mod?]");
        } else if (const QStringList filled = mod == 2 ? ProductRefusals(row) : QStringList();
                   !filled.isEmpty()) {
            result = QStringLiteral("[refused: ") + filled.join(QStringLiteral(", ")) +
                     QStringLiteral(" not taken by a product]");
        } else if (Pi_csv_db.tp_test(mod, tp)) {
            result = QStringLiteral("[skip]");
        } else {
            TFIBError e;
            const int32_t id =
                mod == 2 ? Pi_csv_db.add_w_product(tp, &e) : Pi_csv_db.add_w_task(tp, mod == 1, &e);
            if (id != 0) {
                result = QStringLiteral("[ID:") + QString::number(id) + u']';
                binsert = true;
            } else {
                result = QStringLiteral("[error: ") + CsvOneLine(e.text) + u']';
            }
            // Tested even when an id came back, since the delete after the insert may have lost
            // the connection. With the file kept, the next cycle reads it again, and tp_test skips
            // the lines whose names are already in the table.
            if (e.lostConnection)
                keepFile_ = true;
        }
        to_log(QStringLiteral("mod:") + Field(row, fMod).trimmed() + QStringLiteral("  row:") +
               QString::number(r) + QStringLiteral("  name:\"") + tp.nazwa +
               QStringLiteral("\"   ") + result);
    }
}

bool TPi_csv_cmd::file_delete(const QString& name) {
    QFile f(name);
    // A file already gone counts as deleted. This test must come before the opening, as ReadWrite
    // would create a missing file.
    if (!f.exists())
        return true;
    // Opening it for writing shows that nobody took it away meanwhile.
    bool ok = f.open(QIODevice::ReadWrite);
    if (ok) {
        f.close();
        ok = f.remove();
    }
    if (!ok) {
        to_log(QStringLiteral("Wystąpił błąd podczas usuwania pliku: ") + f.errorString());
        return false;
    }
    return true;
}

void TPi_csv_cmd::finishCycle() {
    if (keepFile_)
        to_log(QStringLiteral("database connection lost: the file stays for the next cycle"));
    else
        file_delete(fileName);
    // Clearing keepFile_ limits it to this cycle, and -1 in seenSize_ makes a kept or new file
    // wait its second again. binsert is left alone because task_go returns it afterwards.
    keepFile_ = false;
    seenSize_ = -1;
    grid.clear();
    to_log(QStringLiteral("delete file"));
    to_log(QString(46, u'-'));
    cstep = 0;
}

bool TPi_csv_cmd::task_go() {
    if (!test_mode) {
        if (cstep != 0 || !fileReady())
            return false;
        cstep = 1;
        to_log(QStringLiteral("wykryto plik"));
        to_log(QStringLiteral("załadowano plik do analizy"));
        // After a failed read the file stays and its seen size is kept, so the next call can try
        // again at once.
        if (!loadFile()) {
            cstep = 0;
            return false;
        }
        binsert = false;
        to_log(QStringLiteral("loop{"));
        processLines();
        to_log(QStringLiteral("}"));
        finishCycle();
        return binsert;
    }
    // The steps go from 0 to 1, 2 to 3, 4 to 5 and 6 to 0 here. Steps 1, 3 and 5 fall to the
    // default and wait until cstep is advanced outside this method.
    switch (cstep) {
    case 0:
        if (fileReady()) {
            cstep = 1;
            to_log(QStringLiteral("wykryto plik"));
        }
        return false;
    case 2:
        to_log(QStringLiteral("załadowano plik do analizy"));
        if (!loadFile()) {
            cstep = 0;
            return false;
        }
        cstep = 3;
        return false;
    case 4:
        // Cleared before the lines are run and returned only in step 6, by a later call, so it
        // must not be touched in between.
        binsert = false;
        to_log(QStringLiteral("loop{"));
        processLines();
        ++cmd_count;
        to_log(QStringLiteral("}"));
        cstep = 5;
        return false;
    case 6:
        finishCycle();
        return binsert;
    default:
        return false;
    }
}
