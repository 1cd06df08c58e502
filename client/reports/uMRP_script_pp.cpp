/*
 * Turns a stored script into column definitions and fills the result grid from them.
 * LoadIniFromBase reads the text into mastermap, Parse derives dsf and sinfo from it, and Fire
 * picks the run for dsf.tryb. The runs prepare a TMRP_HD engine through Request, let it gather the
 * figures and hand it to PutRow, which makes the cells through SCEXP_Cell. Grid row 0 holds the
 * captions and data starts at row 1. The day and shift columns come from the members sDay and
 * sShift, and database errors raised as EMRP_DBError end in Fire.
 */
#include "uMRP_script_pp.h"

#include "platform/rounding.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_HD.h"
#include "uMRP_tool.h"

#include <QtCore/QLoggingCategory>

TSCEXP SCEXP;

Q_LOGGING_CATEGORY(lcScript, "vintu.reports.script")

namespace {

// One more than the highest code, 104. It sizes the caption array, so a higher code needs this
// raised first or set() would write past the end.
constexpr int kCodes = 105;
// The smallest text a script can be; anything shorter is no script.
constexpr int kMinScript = 9;

// A kind of run or a time format as its byte: a number no byte holds names no kind (255), so
// a mode of -1 runs nothing rather than the machines of a group.
uint8_t KindOf(int v) {
    // Without the range test the cast would wrap: 256 would become 0 and run a group report, and
    // 300 would become 44.
    return v >= 0 && v <= 255 ? uint8_t(v) : uint8_t(255);
}

QString Phrase(int nr) {
    return HBX.LANG ? HBX.LANG->fraza(nr) : QString();
}

QString DateTimeText(TDateTime dt) {
    return myTime.DateStr(dt) + u' ' + myTime.TimeStr(dt);
}

QString MachineName(int nrsv) {
    // Machine numbers start at 1. A number outside the table gives an empty name instead of an
    // out-of-bounds read.
    return nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString();
}

// The captions of the data codes, by code.
const std::array<QString, kCodes>& CodeCaptions() {
    // Built once, on the first call, and shared afterwards. Codes that are not set, such as 61 to
    // 69, keep an empty caption.
    static const std::array<QString, kCodes> c = [] {
        std::array<QString, kCodes> t{};
        const auto set = [&t](int n, const char* s) { t[size_t(n)] = QString::fromUtf8(s); };
        set(0, "Nazwa maszyny");
        set(1, "Czas Od");
        set(2, "Czas Do");
        set(3, "Dzień (dzień / zmiana)");
        set(4, "Numer zmiany");
        set(5, "Pusta kolumna");
        for (int n : {6, 14, 15, 30, 49})
            set(n, "Rezerwa");
        set(7, "Licznik cykli maszynowych");
        set(8, "Licznik produktu ");
        set(9, "Licznik braków");
        set(10, "Braki procentowo");
        set(11, "Licznik kWh");
        set(12, "Licznik kG  ");
        set(13, "Licznik Pakietów  ");
        set(16, "Czas postoju planowanego");
        set(17, "Czas konserwacji");
        set(18, "Czas postoju planowanego+czas konserwacji");
        set(19, "Czas przezbrajnia");
        set(20, "Czas ustawiania");
        set(21, "Czas przezbrajnia + czas ustawiania");
        set(22, "Czas postoju nie planowanego");
        set(23, "Czas awarii");
        set(24, "Czas awarii + czas postoju nie planowanego");
        set(25, "Efektywny czas pracy");
        set(26, "Czas mikropostojow");
        set(27, "Czas nieoznaczony");
        set(28, "Suma czasu statusu PRACA");
        set(29, "Suma wszystkich czasów");
        const char* const counts[] = {
            "postoju planowanego",     "konserwacja", "przezbrajnia", "ustawiania",
            "postoju nie planowanego", "awarii"};
        // The order of these names must match the indexes Value reads: code 31 shows counts[0],
        // code 36 counts[5].
        for (int k = 0; k < 6; ++k)
            t[size_t(31 + k)] =
                QStringLiteral("Ilość zmian statusu ") + QString::fromUtf8(counts[k]);
        set(37, "Licznik taktu");
        set(38, "Licznik taktu - licznik cykli ");
        set(39, "TTC - par 38 procentowo");
        const char* const shares[] = {
            "postoju planowanego",     "konserwacji", "przezbrajnia",         "ustawiania",
            "postoju nie planowanego", "awarii",      "Efektywny czas pracy", "mikropostojow",
            "nieoznaczonego"};
        for (int k = 0; k < 9; ++k)
            t[size_t(40 + k)] = QStringLiteral("% czasu ") + QString::fromUtf8(shares[k]);
        set(50, "OEE");
        set(51, "TEEP");
        set(52, "OEE D");
        set(53, "OEE W");
        set(54, "OEE J");
        set(55, "MTBF");
        set(56, "MTTR");
        set(57, "CAVITY");
        set(58, "Arytmetyczny czas cyklu Ep/ cykle");
        set(59, "Arytmetyczny czas cyklu   zakres-pp  / cykle");
        set(60, "Arytmetyczna wydajność");
        // The shown number starts at 1 while the index starts at 0: code 70 is status 1 and code
        // 94 is status 25.
        for (int k = 0; k < 25; ++k)
            t[size_t(70 + k)] = QStringLiteral("Status rozszerzony nr ") + QString::number(k + 1);
        set(100, "Nazwa zlecenia");
        set(101, "Nazwa produktu");
        set(102, "id zlecenia");
        set(103, "Start");
        set(104, "Stop");
        return t;
    }();
    return c;
}

// The value of data code n; an empty text for a code with no figure.
TExportCell Value(int n, const TMRP_HD& hd, const TSCEXP_Row& row, int tf, bool comma) {
    const TSVCountersClass& cc = hd.cc;
    const auto& times = cc.STData.times;
    // Adds up the listed time classes and formats the sum once. Code 24, for example, passes {4,
    // 5} and gets times[4] + times[5].
    const auto time = [&](std::initializer_list<int> classes) {
        int64_t s = 0;
        for (int k : classes)
            s += times[size_t(k)];
        return SCEXP_Time(s, tf, comma);
    };
    const auto num = [comma](double v) { return MRP_Number(v, comma); };
    // Codes in unbroken ranges are turned into array indexes before the switch: 33 reads
    // counts[2], 48 reads procent[8] and 94 reads sR_times[24]. Widening a range here means the
    // array behind it must be long enough.
    if (n >= 31 && n <= 36)
        return MRP_Integer(cc.STData.counts[size_t(n - 31)]);
    if (n >= 40 && n <= 48)
        return num(cc.ST.procent[size_t(n - 40)]);
    if (n >= 70 && n <= 94)
        return SCEXP_Time(cc.STData.sR_times[size_t(n - 70)], tf, comma);
    switch (n) {
    case 0:
        return MRP_Text(MachineName(row.nrsv));
    case 1:
        return MRP_Text(DateTimeText(hd.RQ.time_start));
    case 2:
        return MRP_Text(DateTimeText(hd.RQ.time_stop));
    case 3:
        return MRP_Integer(row.sDay);
    case 4:
        return MRP_Integer(row.sShift);
    case 5:
        return MRP_Text(QStringLiteral(" "));
    case 6:
    case 14:
    case 15:
    case 30:
    case 49:
        return MRP_Text(QStringLiteral("R"));
    case 7:
        return MRP_Integer(cc.Cykl.cykle);
    case 8:
        return num(cc.PB.produkt);
    case 9:
        return num(cc.PB.braki);
    case 10:
        return num(cc.PB.brakiP);
    case 11:
        return num(cc.PB.kwh);
    case 12:
        return num(cc.PB.material_kg);
    case 13:
        return num(cc.PB.pakiety);
    case 16:
        return time({0});
    case 17:
        return time({1});
    case 18:
        return time({0, 1});
    case 19:
        return time({2});
    case 20:
        return time({3});
    case 21:
        return time({2, 3});
    case 22:
        return time({4});
    case 23:
        return time({5});
    case 24:
        return time({4, 5});
    case 25:
        return time({6});
    case 26:
        return time({7});
    case 27:
        return time({8});
    case 28:
        return time({6, 7, 8});
    case 29:
        // The total comes ready from ST.suma; it is not added up from the classes used by the
        // cases above.
        return SCEXP_Time(cc.ST.suma, tf, comma);
    case 37:
        return num(cc.Cykl.takt);
    case 38:
        return num(cc.Cykl.takt_cykl);
    case 39:
        return num(cc.Cykl.ttc);
    case 50:
        return num(hd.oee.OEE.AsSingle);
    case 51:
        return num(hd.oee.OEE.TotalAsSingle);
    case 52:
        return num(hd.oee.D.Procent);
    case 53:
        return num(hd.oee.W.Procent);
    case 54:
        return num(hd.oee.J.Procent);
    case 55:
        return SCEXP_Time(hd.oee.UR.MTBF, tf, comma);
    case 56:
        return SCEXP_Time(hd.oee.UR.MTTR, tf, comma);
    case 57:
        return num(hd.oee.CAV.cav);
    case 58:
        return num(cc.Cykl.acc_ep);
    case 59:
        return num(cc.Cykl.acc_npp);
    case 60:
        return num(cc.Cykl.ap_ep);
    case 100:
        return MRP_Text(hd.tp.nazwa);
    case 101:
        return MRP_Text(hd.tp.product_name);
    case 102:
        return MRP_Integer(hd.tp.id);
    case 103:
        return MRP_Text(DateTimeText(hd.tp.start));
    case 104:
        return MRP_Text(DateTimeText(hd.tp.stop));
    default:
        return MRP_Text(QString());
    }
}

// Logs at once but shows the box later. The text is captured by value because the caller's string,
// often a temporary, is gone by the time the box appears.
void Warn(const QString& text) {
    qCWarning(lcScript).noquote() << text;
    // A run reads in a report's reading: the box shows once it has ended.
    TFIBReportRead::AfterRead([text] {
        if (HBX.D)
            HBX.D->OK_Warning(text);
    });
}

} // namespace

void MRP_ExportFailed(const QString& dbText) {
    // Shown once the run's reading has ended; the database's words are data, not markup.
    const QString text = QStringLiteral("Eksport przerwany - błąd bazy danych: ") + dbText;
    TFIBReportRead::AfterRead([text] {
        if (HBX.D)
            HBX.D->OK_Stop(text.toHtmlEscaped());
    });
}

namespace {

// A transaction and query pair that lives for one operation. q stays null when the database
// objects are absent, so callers test it before use. Members are destroyed in reverse order, so
// the query goes before the transaction it was created with; keep tr declared first.
struct TQuery {
    std::unique_ptr<TpFIBTransaction> tr;
    std::unique_ptr<TpFIBQuery> q;
    TQuery() {
        if (HBX.DBTool && HBX.DB)
            HBX.DBTool->createQT(HBX.DB->BaseDataBase, tr, q);
    }
};

} // namespace

// Formats a duration given in seconds. For 5400 seconds, format 1 gives 5400, format 2 gives 90
// minutes and format 3 gives 1.5 hours. Format 0 is text, and an unknown one, such as the 255 from
// KindOf, gives an empty cell.
TExportCell SCEXP_Time(int64_t seconds, int tf, bool comma) {
    switch (tf) {
    case 0:
        return MRP_Text(myTime.SecTcDGM(seconds));
    case 1:
        return MRP_Integer(seconds);
    case 2:
        return MRP_Integer(plat::Round(double(seconds) / 60.0));
    case 3:
        return MRP_Number(double(seconds) / 3600.0, comma);
    default:
        return MRP_Text(QString());
    }
}

TExportCell SCEXP_Cell(const TfdefRec& fd, const TMRP_HD& hd, const TSCEXP_Row& row, bool comma) {
    TExportCell c = Value(fd.ftype, hd, row, fd.time_format, comma);
    // A unit turns the figure into text: 5 with the unit "kg" becomes "5 kg", so the kind must
    // change as well, or the cell would still be marked as a number.
    if (!fd.funit.isEmpty()) {
        c.text += u' ' + fd.funit;
        c.kind = TExportCell::Text;
    }
    return c;
}

QString SCEXP_CodeCaption(int n) {
    return n >= 0 && n < kCodes ? CodeCaptions()[size_t(n)] : QString();
}

// Decodes the stored bytes into lines, dropping a leading BOM and accepting both CRLF and LF.
// "a\r\nb\r\n" splits into "a", "b" and an empty part, which is removed, leaving two lines. Empty
// bytes, or a BOM alone, give an empty list.
QStringList SCEXP_TextToLines(const QByteArray& blob) {
    QByteArray b = blob;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    if (b.isEmpty())
        return {};
    QString text = QString::fromUtf8(b);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // A text ended by a line break has no line after it.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Every line, the last included, gets a CRLF, the one SCEXP_TextToLines takes off again, so the
// number of lines survives a save and a load. An empty list is written as the BOM alone.
QByteArray SCEXP_LinesToBlob(const QStringList& lines) {
    QByteArray out("\xEF\xBB\xBF");
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString l = lines.at(i);
        // A BOM pasted into the first line would be a second one.
        if (i == 0 && l.startsWith(QChar(0xFEFF)))
            l.remove(0, 1);
        out += l.toUtf8() + QByteArrayLiteral("\r\n");
    }
    return out;
}

TSCEXP::TSCEXP() : scriptini(std::make_unique<TMemIniFile>(QString())) {}

// The old text is cleared first and Parse runs even when the read fails, so the columns of the
// previously loaded script cannot stay behind. The result tells whether the text could be read; an
// empty script that was read still returns true.
bool TSCEXP::LoadIniFromBase(int32_t id) {
    mastermap.clear();
    QByteArray blob;
    bool ok = false;
    TQuery t;
    if (t.q)
        ok = myFib.GetBlob(t.q.get(), id, QLatin1String(kTable), QStringLiteral("script"), blob);
    if (ok)
        mastermap = SCEXP_TextToLines(blob);
    Parse();
    return ok;
}

// Rebuilds dsf, sinfo and the grid captions from mastermap, so it must run again whenever
// mastermap changes.
void TSCEXP::Parse() {
    const QString text = mastermap.join(QStringLiteral("\r\n"));
    scriptini->LoadFromBytes(text.toUtf8());
    dsf = TDSDef{};
    const QString cfg = QStringLiteral("config");
    // A missing key falls back to a default: group 1, mode 0 and machine 1.
    dsf.grupa = scriptini->ReadInteger(cfg, QStringLiteral("group"), 1);
    dsf.tryb = KindOf(scriptini->ReadInteger(cfg, QStringLiteral("mode"), 0));
    dsf.nrsv = scriptini->ReadInteger(cfg, QStringLiteral("sv"), 1);
    // Adds the machine name in bold to a phrase, or returns the phrase alone when the number is
    // out of range. The name is escaped because sinfo is markup.
    const auto name = [this](const QString& prefix) {
        if (dsf.nrsv < 1 || dsf.nrsv > kMaxSv)
            return prefix;
        return prefix + QStringLiteral(" <b>  ") + MachineName(dsf.nrsv).toHtmlEscaped() +
               QStringLiteral("</b>");
    };
    switch (dsf.tryb) {
    case 0:
        sinfo = Phrase(857);
        // The bounds test guards the index into cfg_grupa; the number itself stays in dsf.grupa,
        // and RunGroup refuses it later.
        if (dsf.grupa >= 1 && dsf.grupa <= kMaxGroup)
            sinfo += QStringLiteral(" <b>  ") + cfg_grupa[size_t(dsf.grupa)].nazwa.toHtmlEscaped() +
                     QStringLiteral("</b>");
        break;
    case 1:
        sinfo = name(Phrase(858));
        break;
    case 2:
        sinfo = name(Phrase(859));
        break;
    case 3:
        sinfo = Phrase(862);
        break;
    default:
        sinfo.clear();
    }
    // The length counts line breaks too. A lone "[config]" has 8 characters, one below the limit,
    // so the description set above is replaced and fcount stays 0.
    if (text.size() < kMinScript) {
        sinfo = QStringLiteral("skrypt niezdefiniowany");
    } else {
        for (int n = 1; n <= TDSDef::kColumns; ++n) {
            const QString sec = QStringLiteral("c") + QString::number(n);
            const QString caption = scriptini->ReadString(sec, QStringLiteral("name"), QString());
            // A section without a name is skipped, and the columns close up: with C1 and C3 named
            // but not C2, C3 becomes column 2 and fcount is 2.
            if (caption.isEmpty())
                continue;
            // The increment comes before the index, so definitions fill fd from 1 and fd[0] is not
            // used.
            TfdefRec& f = dsf.fd[size_t(++dsf.fcount)];
            f.fname = caption;
            f.ftype = scriptini->ReadInteger(sec, QStringLiteral("data"), 0);
            f.funit = scriptini->ReadString(sec, QStringLiteral("unit"), QString());
            f.time_format = KindOf(scriptini->ReadInteger(sec, QStringLiteral("tf"), 0));
        }
    }
    if (sg1)
        sg1->SetColumns(Captions());
}

// Writes mastermap as it stands and parses nothing, so a changed text reaches dsf only through
// Parse.
bool TSCEXP::SaveIniToBase(int32_t id) {
    TQuery t;
    if (!t.q)
        return false;
    if (myFib.UpdateBlob(t.q.get(), id, QLatin1String(kTable), QStringLiteral("script"),
                         SCEXP_LinesToBlob(mastermap)))
        return true;
    qCWarning(lcScript) << "script" << id << "not saved: the row is gone or the write failed";
    return false;
}

QStringList TSCEXP::Captions() const {
    QStringList out;
    for (int n = 1; n <= dsf.fcount; ++n)
        out << dsf.fd[size_t(n)].fname;
    return out;
}

// Sizes the grid and writes the captions into row 0. Definitions count from 1 and grid columns
// from 0, hence n - 1.
void TSCEXP::PrepareGrid(int rows) {
    if (!sg1)
        return;
    sg1->Reset(dsf.fcount, rows);
    for (int n = 1; n <= dsf.fcount; ++n)
        sg1->SetCell(n - 1, 0, MRP_Text(dsf.fd[size_t(n)].fname));
}

// Runs the parsed script, so Parse must have filled dsf before. False means there was no grid, the
// run was refused or the database failed. A run stopped by the user still returns true and keeps
// the rows finished so far.
bool TSCEXP::Fire() {
    use_sr = true;
    if (!sg1)
        return false;
    try {
        switch (dsf.tryb) {
        case 0:
            return RunGroup();
        case 1:
            return RunDays();
        case 2:
            return RunShifts();
        case 3:
            return RunProduct();
        default:
            // An unknown kind, including the 255 from KindOf, does nothing and is not reported as
            // a failure.
            return true;
        }
    } catch (const EMRP_DBError& e) {
        qCWarning(lcScript) << "export run failed:" << e.what();
        // Cuts the grid back to its caption row before the message, so rows written before the
        // failure cannot pass for a complete export.
        Finish(0);
        MRP_ExportFailed(QString::fromStdString(e.what()));
        return false;
    }
}

// fdIndex counts from 1. The day and shift are taken from the members, so a run that reports them
// must set sDay and sShift before writing the row.
void TSCEXP::PutCell(int col, int row, const TMRP_HD& hd, int nrsv, int fdIndex) {
    sg1->SetCell(
        col, row,
        SCEXP_Cell(dsf.fd[size_t(fdIndex)], hd, TSCEXP_Row{nrsv, sDay, sShift}, dsf.dec_sep));
}

void TSCEXP::PutRow(int row, TMRP_HD& hd, int nrsv) {
    // The grid grows as rows arrive, since a run does not know beforehand how many it will write;
    // Finish sets the final count.
    if (row >= sg1->RowCount())
        sg1->SetRowCount(row + 1);
    for (int n = 1; n <= dsf.fcount; ++n)
        PutCell(n - 1, row, hd, nrsv, n);
}

// lastRow is the index of the last data row, so the caption row adds one: 0 leaves the captions
// alone, 12 leaves 13 rows.
void TSCEXP::Finish(int lastRow) {
    sg1->SetRowCount(lastRow + 1);
    sg1->AutoSize(4);
    sg1->Progress(QStringLiteral("---"));
}

// Called before the work for a row. False tells the run to leave its loop, so a stop takes effect
// between rows and no row is left half written.
bool TSCEXP::Step(const QString& progress) {
    sg1->Progress(progress);
    return !sg1->Stopped();
}

// With a selector bound, a throwaway engine serves only to receive the range and shift that
// MultiDTtoHD writes. Without one, range_start and range_stop are used with no shift correction.
void TSCEXP::Range(TDateTime& start, TDateTime& stop, uint8_t& shift) const {
    if (multiDT) {
        TMRP_HD probe(true);
        MRP_tool.MultiDTtoHD(*multiDT, probe);
        start = probe.RQ.time_start;
        stop = probe.RQ.time_stop;
        shift = probe.RQ.shift_correct;
        return;
    }
    start = range_start;
    stop = range_stop;
    shift = 0;
}

void TSCEXP::Request(TMRP_HD& hd, int nrsv, TDateTime start, TDateTime stop, uint8_t shift) const {
    // One engine serves every row of a run (making one attaches its own transaction, most of
    // a row's time); nothing of the previous row's request or sums stays.
    const int32_t task = hd.RQ.id_task;
    // Resetting RQ would also wipe the order id that RunProduct has just set, so it is saved above
    // and put back. hd.tp is not reset here; RunProduct clears it itself.
    hd.RQ = TRQuest{};
    hd.RQ.id_task = task;
    hd.cx = THDCounters{};
    hd.RQ.nrsv = nrsv;
    hd.RQ.use_sr = use_sr;
    hd.RQ.use_cv = TMRP_tool::use_cv(nrsv);
    hd.RQ.use_cv_w = TMRP_tool::use_cv_w(nrsv);
    hd.OEE_Podstawa();
    hd.RQ.time_start = start;
    hd.RQ.time_stop = stop;
    hd.RQ.shift_correct = shift;
}

bool TSCEXP::MachineInRange() const {
    if (dsf.nrsv >= 1 && dsf.nrsv <= kMaxSv)
        return true;
    // Clamping would report another machine.
    Warn(QStringLiteral("Numer maszyny poza zakresem 1..500: ") + QString::number(dsf.nrsv));
    return false;
}

bool TSCEXP::RunGroup() {
    if (dsf.grupa < 1 || dsf.grupa > kMaxGroup) {
        Warn(QStringLiteral("Numer grupy poza zakresem 1..100: ") + QString::number(dsf.grupa));
        return false;
    }
    TDateTime start = 0, stop = 0;
    uint8_t shift = 0;
    Range(start, stop, shift);
    int row = 0;
    const TcfgGrupa& g = cfg_grupa[size_t(dsf.grupa)];
    TMRP_HD hd(true);
    for (int k = 1; k <= kMaxGroupMembers; ++k) {
        const int n = g.lsv[size_t(k)].id;
        // Step runs for each member slot, even one that holds no machine, so a stop is noticed
        // there too.
        if (!Step(QStringLiteral("sv:") + QString::number(n)))
            break;
        if (!MRP_IsMachine(n))
            continue;
        Request(hd, n, start, stop, shift);
        hd.GetAllData(false);
        // The row number rises only for real machines, so skipped slots leave no gaps in the grid.
        PutRow(++row, hd, n);
    }
    Finish(row);
    return true;
}

bool TSCEXP::RunDays() {
    if (!MachineInRange())
        return false;
    int row = 0;
    // The length of the selected month decides the number of rows, for example 30 for April.
    const int days = myTime.Dni_w_miesiacu(miesiac, rok);
    TMRP_HD hd(true);
    for (int d = 1; d <= days; ++d) {
        sDay = uint32_t(d);
        if (!Step(QStringLiteral("D:") + QString::number(d)))
            break;
        // The day widened as shift rows are, so the bars at its edges count.
        Request(hd, dsf.nrsv, mes_shift.day_start_dt(rok, miesiac, d) - TMes_shift::kCorrection,
                mes_shift.day_stop_dt(rok, miesiac, d), 0);
        hd.GetAllData(true);
        PutRow(++row, hd, dsf.nrsv);
    }
    Finish(row);
    return true;
}

bool TSCEXP::RunShifts() {
    if (!MachineInRange())
        return false;
    int row = 0;
    const int days = myTime.Dni_w_miesiacu(miesiac, rok);
    TMRP_HD hd(true);
    // The break below leaves only the loop over shifts, so the loop over days has to test Stopped
    // itself; otherwise the next day would begin after a stop.
    for (int d = 1; d <= days && !sg1->Stopped(); ++d)
        for (int s = 1; s <= mes_shift.def.ile_zmian; ++s) {
            sDay = uint32_t(d);
            sShift = uint32_t(s);
            if (!Step(QStringLiteral("D:") + QString::number(d) + QStringLiteral(" S:") +
                      QString::number(s)))
                break;
            Request(hd, dsf.nrsv, mes_shift.shift_start_dt(rok, miesiac, d, s, true),
                    mes_shift.shift_stop_dt(rok, miesiac, d, s, false), uint8_t(s));
            hd.GetAllData(true);
            // Rows run on across days: with three shifts, day 2 shift 1 lands in row 4.
            PutRow(++row, hd, dsf.nrsv);
        }
    Finish(row);
    return true;
}

bool TSCEXP::RunProduct() {
    TDateTime start = 0, stop = 0;
    uint8_t shift = 0;
    Range(start, stop, shift);
    TQuery t;
    if (!t.q)
        return false;
    // Picks orders that both begin and end within the range, so one that crosses either edge is
    // left out. The highest id comes first, and that is the order of the rows.
    const TFIBError e = FIB_Execute(
        t.q.get(),
        TFIBStatement::Named(QStringLiteral("select T.id, t.name from task T where t.status=1 "
                                            "and t.product_id=:id_produkt and t.tbegin>= :day "
                                            "and t.tend <= :day2 order by id desc"),
                             {{QStringLiteral("id_produkt"), qint64(id_product)},
                              {QStringLiteral("day"), FIB_ToTimestamp(start)},
                              {QStringLiteral("day2"), FIB_ToTimestamp(stop)}}));
    // FIB_Execute hands its error back as a value; throwing it here brings it to the handler in
    // Fire, which clears the rows and shows the message.
    if (!e.IsEmpty())
        throw EMRP_DBError(e.text.toStdString());
    // The ids are copied out before the engine starts, so the loop below does not depend on the
    // query's position.
    std::vector<int32_t> orders;
    for (t.q->First(); !t.q->Eof(); t.q->Next())
        orders.push_back(t.q->FieldByName(QStringLiteral("ID")).AsInteger());
    int row = 0;
    TMRP_HD hd(false);
    for (int32_t id : orders) {
        if (!Step(QStringLiteral("id:") + QString::number(id)))
            break;
        // The engine is reused, so the details of the previous order are cleared before the new
        // ones are loaded; otherwise its name or machine could show in this row. GetTaskParams
        // must come before Request, which takes the machine from ret_nrsv, and id_task is set
        // first because Request carries it over.
        hd.RQ.id_task = id;
        hd.tp = TMesTaskRec{};
        hd.ret_nrsv = 0;
        hd.GetTaskParams(id);
        // An engine with an order sums the whole order, whatever the range.
        Request(hd, hd.ret_nrsv, start, stop, 0);
        hd.GetAllData(false);
        PutRow(++row, hd, hd.ret_nrsv);
    }
    Finish(row);
    return true;
}
