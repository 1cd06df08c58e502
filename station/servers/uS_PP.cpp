/*
 * Turns the station's live state into text for people: grid rows, a plain-text configuration
 * report and two HTML fragments. The report and the log page both read the serial ports through
 * one snapshot helper, so a simulated port looks the same in each. The page of a single machine
 * first copies the configuration it needs under a lock, then adds live status values, cycle counts
 * and input states, and picks its captions from the configured modes. Nothing here changes the
 * station's state; each call builds its result afresh from the shared tables and returns it by
 * value.
 */
#include "uS_PP.h"

#include "platform/clock.h"
#include "platform/inifile.h"
#include "sv_info_to_sl.h"
#include "tmestool.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uMES_SVARRAY.h"
#include "uMES_info.h"
#include "uRS_Matrix.h"
#include "uS_Inputs.h"
#include "uS_SVDATA.h"
#include "uS_TOOL.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <vector>

// The class has no fields, so this one shared object carries nothing over from call to call. What
// needs care between threads is the global tables that the methods read.
TS_PPClass stpp;

namespace {

QString Esc(const QString& s) {
    return s.toHtmlEscaped();
}

QString N(int64_t v) {
    return QString::number(v);
}

QString DateTimeText(TDateTime t) {
    return plat::ToQDateTime(t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Removes just these four lower-case tags, wherever they stand; other markup stays in the text. So
// "<b>COM</b> 3" becomes "COM 3", while "<B>COM</B>" is left as it is.
QString NoTags(QString s) {
    for (const char* t : {"</b>", "<b>", "</u>", "<u>"})
        s.remove(QLatin1String(t));
    return s;
}

void Section(QStringList& l, const QString& name) {
    const QString stars = QStringLiteral("*****************************************************");
    l << QString() << QString() << stars << name << stars << QString();
}

// The port's figures as the grids and pages show them.
struct TPortView {
    int mode = 0;
    int com = 0;
    int timeout = 0;
    int reopen_mode = 0;
    bool error = false;
    int32_t good = 0;
    int32_t reopens = 0;
};

// Joins the configured side of port p with its running side. A simulated port gets mode 0 whatever
// port_mode says, and the callers use that 0 to leave out the COM details.
TPortView Port(int p) {
    TPortView v;
    const TRSConfig& c = PortsMenager.cfg[size_t(p)];
    v.mode = c.sim ? 0 : c.port_mode;
    v.com = c.port_nr;
    v.timeout = c.timeout;
    v.reopen_mode = c.reopen;
    // A port without a running object keeps the defaults: no error and zero counts. The three
    // figures are loaded one after another, so they may be some packets apart while the port is
    // working.
    if (const auto& rs = PortsMenager.rs[size_t(p)]) {
        v.error = rs->port_error.load();
        v.good = rs->count_pakiet.load();
        v.reopens = rs->count_reopen.load();
    }
    return v;
}

// A lamp of the machine page: red while the state is on.
QString Lamp(bool on, const QString& caption) {
    return QStringLiteral("<table style=\"display: inline\"><tr><td><div style=\" height: 20px; "
                          "width: 20px; background-color: ") +
           (on ? QStringLiteral("red") : QStringLiteral("silver")) +
           QStringLiteral(" \"></div></td  ><td style=\"min-width:200px \">") + Esc(caption) +
           QStringLiteral("</td></tr></table>");
}

// Input number 0 means that nothing is wired. With label "3", input 0 gives "n.c." and input 17
// gives "we3:17".
QString InputLabel(const QString& label, int input) {
    return input == 0 ? QStringLiteral("n.c.") : QStringLiteral("we") + label + ":" + N(input);
}

// The array has kInSignals + 1 places, so n equal to kInSignals is still valid; a number outside
// the range reads as off. Relaxed order is enough because one flag is shown by itself and no other
// data depends on it.
bool Input(const std::array<std::atomic<bool>, kInSignals + 1>& a, int n) {
    return n >= 0 && n <= kInSignals && a[size_t(n)].load(std::memory_order_relaxed);
}

QString Duration(TDateTime since) {
    // Zero stands for an event with no time yet. Without this test the page would show the whole
    // span from the zero date until now.
    if (since == 0)
        return myTime.SecTcDGM(0);
    return myTime.SecTcDGM(plat::SecondsBetween(since, plat::Clock().Now()));
}

} // namespace

TGridRows TS_PPClass::CfgGrid() const {
    TGridRows rows;
    rows << qMakePair(QStringLiteral("program"), HBX.CFG->V.ProgramId);
    rows << qMakePair(QStringLiteral("serwer"), HBX.CFG->A.path_SerwerDataBase);
    rows << qMakePair(QStringLiteral("sysno"), QString::number(stacja.CFG.SysNr));
    rows << qMakePair(QStringLiteral("tcp"), QString::number(masterCFG.port_bazowy));
    rows << qMakePair(QStringLiteral("http"), QString::number(stacja.CFG.server_http_port));
    return rows;
}

QString TS_PPClass::PortModeName(int mode) {
    // A number outside 0..4 is shown as the bare number, so an unexpected setting still appears in
    // the report and on the page.
    switch (mode) {
    case 0:
        return QStringLiteral("sym.");
    case 1:
        return QStringLiteral("16In");
    case 2:
        return QStringLiteral("32In");
    case 3:
        return QStringLiteral("48In)");
    case 4:
        return QStringLiteral("64In");
    default:
        return QString::number(mode);
    }
}

bool TS_PPClass::IsSecretKey(const QString& key) {
    return IniKeyIsSecret(key);
}

QStringList TS_PPClass::MaskSecrets(const QStringList& lines) {
    return IniMaskSecrets(lines);
}

// Builds the report as one list in a fixed order of sections. The ini file is opened before
// anything is added, so a read failure gives an empty list and never half a report; error may be
// null when the caller does not want the reason.
QStringList TS_PPClass::CfgReport(const TGridRows& cfg, const QStringList& startMemo,
                                  const QStringList& logMemo, bool withSv, QString* error) const {
    QFile ini(stacja.StateFolder() + QStringLiteral("serwer.ini"));
    if (!ini.open(QIODevice::ReadOnly)) {
        if (error)
            *error = ini.fileName() + QStringLiteral(": ") + ini.errorString();
        return {};
    }
    // The pair \r\n stands first in the pattern so that a Windows line end counts as one break.
    // With the single characters first, "a\r\nb" would split into three lines with an empty one in
    // the middle.
    const QStringList iniLines =
        QString::fromUtf8(ini.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QStringList l;
    l << DateTimeText(plat::Clock().Now()) << masterCFG.firma;
    Section(l, QStringLiteral("CFG/RUN"));
    for (const auto& [name, value] : cfg) {
        const QString v = NoTags(value);
        // A row without a value is printed as its name alone, with no colon. The test comes after
        // the tags are removed, so a value of "<b></b>" counts as empty too.
        l << (v.isEmpty() ? NoTags(name) : NoTags(name) + QStringLiteral(":  ") + v);
    }
    Section(l, QStringLiteral("START"));
    l << startMemo;
    Section(l, QStringLiteral("RS232"));
    for (int p = 1; p <= 8; ++p) {
        const TPortView v = Port(p);
        QString line = N(p) + QStringLiteral(")  ") + PortModeName(v.mode);
        if (v.mode != 0)
            line += QStringLiteral("   com:") + N(v.com) + QStringLiteral("   tOut:") +
                    N(v.timeout) + QStringLiteral("   Ro:") + N(v.reopen_mode) +
                    QStringLiteral("     pOK:") + N(v.good) + QStringLiteral("   reopen:") +
                    N(v.reopens);
        l << line;
    }
    Section(l, QStringLiteral("LOG"));
    l << logMemo;
    Section(l, QStringLiteral("serwer.ini"));
    // The lines go through the masking as a whole list before they join the report; appending
    // iniLines directly would put the secret values into plain text.
    l << MaskSecrets(iniLines);
    if (withSv) {
        Section(l, QStringLiteral("Konfiguracja SV"));
        for (int m = 1; m <= kMaxSV; ++m) {
            // Machine numbers start at 1 and unused ones are skipped, so the section holds
            // configured machines in rising order. SV_info_To_SL receives the report list itself,
            // and the separator follows after its call.
            if (!cfg_sv[size_t(m)].use)
                continue;
            SV_info_To_SL(m, l);
            l << QStringLiteral(
                     "===================================================================")
              << QString();
        }
        if (masterCFG.script_use) {
            Section(l, QStringLiteral("SKRYPT"));
            l << masterCFG.script.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        }
    }
    return l;
}

// Builds the log page in three parts: the start time with an error box, the port table, and the
// station log. The error flags are fetched once, so the box is decided and filled from the same
// set.
QString TS_PPClass::httpstreport() const {
    QString s =
        QStringLiteral("start:") + DateTimeText(slog.start_stacji) + QStringLiteral("<br><br>");
    const TMES_Errors e = stacja.MERROR.Flags();
    // The whole box depends on master_error: a single flag such as script_error is not shown while
    // master_error is off.
    if (e.master_error) {
        s += QStringLiteral("<div style=\"background-color: red;color: white;padding: 5px;\">"
                            "ERRORS [ ") +
             DateTimeText(stacja.MERROR.time_error) + QStringLiteral("]<br>");
        if (e.exceptions)
            s += QStringLiteral("[ Inne ]<br>");
        if (e.dbNoConnect)
            s += QStringLiteral("[ Połaczenie z bazą SQL ]<br>");
        if (e.rsConfig)
            s += QStringLiteral("[ RS Open ]<br>");
        if (e.rsTimeOut)
            s += QStringLiteral("[ RS Timeout ]<br>");
        if (e.server_time)
            s += QStringLiteral("[ Serwer Time ]<br>");
        if (e.script_error)
            s += QStringLiteral("[ Script ]<br>");
        s += QStringLiteral("</div><br>");
    }
    s += QStringLiteral("Porty RS<br><table class=\"w3-table-all\">"
                        "<tr><td>nr</td><td>Mode</td><td>COM</td><td>Tout</td><td>POK</td>"
                        "<td>Ropen</td></tr>");
    for (int p = 1; p <= 8; ++p) {
        const TPortView v = Port(p);
        s += QStringLiteral("<tr><td>") + N(p) + QStringLiteral("</td><td>") +
             PortModeName(v.mode) + QStringLiteral("</td>");
        // The row already has two cells, number and mode. Both branches add four more, which keeps
        // each row at the six columns of the heading, also for a simulated port.
        if (v.mode != 0)
            s += QStringLiteral("<td style=\"background-color:") +
                 (v.error ? QStringLiteral("red") : QStringLiteral("white")) +
                 QStringLiteral("\">") + N(v.com) + QStringLiteral("</td><td>") + N(v.timeout) +
                 QStringLiteral("</td><td>") + N(v.good) + QStringLiteral("</td><td>") +
                 N(v.reopens) + QStringLiteral("</td>");
        else
            s += QStringLiteral("<td></td><td></td><td></td><td></td>");
        s += QStringLiteral("</tr>");
    }
    // The log's lines are escaped as they are logged.
    return s + QStringLiteral("</table><br>log stacji<br>") + slog.HtmlLog();
}

// Builds the page in two stages: copies of the configuration first, then the HTML from those
// copies and the live values. A number outside 1..kMaxSlots returns an empty text before any table
// is indexed with it.
QString TS_PPClass::httpsv(int m) const {
    if (m < 1 || m > kMaxSlots)
        return {};
    // The page runs on an HTTP worker while the main thread may reload the configuration: what
    // it shows of the tables is copied under their lock first, so it shows one configuration
    // whole, and the page is built after the lock is let go.
    struct TAssistant {
        int n = 0;
        QString name, type;
        int koncentrator = 0, weG = 0;
    };
    // These objects are declared outside the locked block because the rest of the method works on
    // them. Reading cfg_sv or cfg_as again further down could mix two configurations on one page.
    TCFGSV sv;
    TCFGModel model;
    QString full;
    std::vector<TAssistant> assistants;
    {
        TMesCfgReadLock cfg;
        sv = cfg_sv[size_t(m)];
        model = ModelOfSV(m);
        // MesTool may still be null; the status name is then empty and the page is built all the
        // same.
        full = MesTool ? MesTool->Status.getFullName(m, true) : QString();
        for (int n = 1; n <= kMaxAS; ++n) {
            const TcfgAS& as = cfg_as[size_t(n)];
            // Assistants point to their machine, not the other way round, so the whole table is
            // searched for entries in use whose sv is m. Type names are fetched here as well, so
            // they belong to the same configuration.
            if (as.use && as.sv == m)
                assistants.push_back(
                    {n, as.nazwa, MES_info.asystent_typ_as(n), as.koncentrator, as.weG});
        }
    }
    // The engine's threads write the live record meanwhile.
    const TSVData& d = SVData[size_t(m)];
    // Each value is loaded once into a local, but the four loads are separate: a status change in
    // between can pair a new number with an older time.
    const int nrStatus = SvLoad(d.NrStatus), nrStatusR = SvLoad(d.NrStatusR);
    const TDateTime tevstatus = SvLoad(d.svDT.tevstatus), tev = SvLoad(d.svDT.tev);
    const Tcfg_sv_in& we = sv.we;
    QString s = QStringLiteral("SV:") + N(m) + QStringLiteral(" <b>") + Esc(sv.nazwa) +
                QStringLiteral("</b><br>");
    QString cycles;
    {
        // The lock covers just the copying of one string. Keeping it for the rest of the page
        // would hold up whoever writes the model while HTML is being put together.
        TSVAReadLock lock;
        cycles = SVA[m].CT[1].CyklText().cykleABSStr;
    }
    s += QStringLiteral("STATUS:[") + N(nrStatus) + QLatin1Char('\\') + N(nrStatusR) +
         QStringLiteral("] <b>") + Esc(full) + QStringLiteral("</b>     zmiana: ") +
         Duration(tevstatus) + QStringLiteral("<br>");
    s += QStringLiteral("czas od ostatniego cyklu: ") + Duration(tev) + QStringLiteral("<br>") +
         QStringLiteral("cykle absolutne: ") + Esc(cycles) + QStringLiteral("<hr>");
    // The same machine number indexes two arrays, the raw input and the filtered one. Two lamps
    // that differ show that the filter has not passed on the present raw state.
    s += QStringLiteral("Wejście główne:<br>") +
         Lamp(Input(s_inputs.sv_inputs, m),
              QStringLiteral("K:") + N(we.koncentrator) + QStringLiteral("  We:") + N(we.weG)) +
         Lamp(Input(s_inputs.sv_f_inputs, m),
              QStringLiteral("We filtrowane ") + s_inputs.filtryAsStr(m));
    // Technological breaks.
    const int pt1 = model.status.pt1_mode, pt2 = model.status.pt2_mode;
    // The section appears when at least one of the two breaks is configured. The other one is
    // still drawn, with the caption that says it is off.
    if (pt1 != 0 || pt2 != 0) {
        auto ptCaption = [](const QString& name, int mode, int input) {
            if (mode == 0)
                return name + QStringLiteral(" wyłaczony");
            return name + QStringLiteral(" Tryb ") + N(mode) + QStringLiteral(", we ") + N(input);
        };
        s += QStringLiteral("<hr>Wejścia PT:<br>") +
             Lamp(s_inputs.getPT1(m), ptCaption(QStringLiteral("PT1"), pt1, we.pt1)) +
             Lamp(s_inputs.getPT2(m), ptCaption(QStringLiteral("PT2"), pt2, we.pt2));
    }
    // Status inputs.
    QString a = QStringLiteral("n.c."), b = a, c = a, dd = a;
    // The preset texts describe a machine whose status is not controlled by inputs. The switch
    // below overwrites them only in the modes that use inputs, so an unknown mode falls back to
    // this text.
    QString modeText = QStringLiteral("status nie jest ster. wejsciami");
    int number = 0;
    bool inputs = false;
    int smode = -1;
    // Brings two settings to one mode number. With FC.tryb 0 the model's tryb is used directly;
    // with FC.tryb 1, trybT1 values 1 and 2 become mode 3 and value 3 becomes mode 4. For example
    // FC.tryb 1 with trybT1 3 gives 4, the page for inputs A and B. All else stays -1 and shows no
    // inputs.
    if (sv.FC.tryb == 0)
        smode = model.status.tryb;
    else if (sv.FC.tryb == 1)
        smode = model.status.trybT1 == 1 || model.status.trybT1 == 2 ? 3
                : model.status.trybT1 == 3                           ? 4
                                                                     : -1;
    const QString wA = QStringLiteral("weA: ") + N(we.weA),
                  wB = QStringLiteral("weB: ") + N(we.weB),
                  wC = QStringLiteral("weC: ") + N(we.weC),
                  wD = QStringLiteral("weD: ") + N(we.weD);
    switch (smode) {
    case 3:
        a = wA, modeText = QStringLiteral("status ster. we. A"), inputs = true;
        break;
    case 4:
        a = wA, b = wB, modeText = QStringLiteral("status ster. we. AB"), inputs = true;
        // The second argument is the number of inputs that take part: 2 here for A and B, 3 in the
        // next case for A, B and C. Mode 3 does no conversion, so its status number stays 0.
        number = s_inputs.GetSvABCConwert(m, 2);
        break;
    case 5:
        a = wA, b = wB, c = wC, modeText = QStringLiteral("status ster. we. ABC"), inputs = true;
        number = s_inputs.GetSvABCConwert(m, 3);
        break;
    case 6:
        a = wA, b = wB, c = wC, modeText = QStringLiteral("status R ster. we. ABC"), inputs = true;
        // In modes 6 and 7 the displayed number is one above the converted value, so a result of 0
        // appears as status 1 and a result of 4 as status 5.
        number = s_inputs.GetSvABCDConwert(m) + 1;
        break;
    case 7:
        a = wA, b = wB, c = wC, dd = wD, modeText = QStringLiteral("status R ster. we. ABCD");
        inputs = true;
        number = s_inputs.GetSvABCDConwert(m) + 1;
        break;
    default:
        break;
    }
    // A second concentrator, when set, takes the place of the first in this line. The text is made
    // once because the status and Andon sections both print it.
    const QString concentrator =
        (we.koncentrator2 != 0 ? QStringLiteral("Koncentrator [D] nr :") + N(we.koncentrator2)
                               : QStringLiteral("Koncentrator nr:") + N(we.koncentrator)) +
        QStringLiteral("<br>");
    s += QStringLiteral("<hr>Wejścia sterujące statusem: ") + modeText + QStringLiteral("<br>");
    if (inputs)
        s += concentrator + Lamp(s_inputs.GetSvABCDIn(m, 0), a) +
             Lamp(s_inputs.GetSvABCDIn(m, 1), b) + QStringLiteral("<br>") +
             Lamp(s_inputs.GetSvABCDIn(m, 2), c) + Lamp(s_inputs.GetSvABCDIn(m, 3), dd) +
             QStringLiteral("<br>zakodowany numer: <b>") + N(s_inputs.GetSvABCD(m)) +
             QStringLiteral("</b><br>") + QStringLiteral("status numer: <b>") + N(number) +
             QStringLiteral("</b><br>");
    // Andon inputs.
    std::array<QString, 6> an;
    // All six places start as not connected, so a mode that fills one or two of them still gives
    // six lamps with a caption each.
    an.fill(QStringLiteral("n.c."));
    QString andonText = QStringLiteral("Andon nie jest ster. wejściami");
    bool andonInputs = true;
    switch (model.andon.mode) {
    case 2:
    case 3: {
        // The order of this list must match the lamps: place i is drawn with GetAndon(m, i + 1).
        // Places 0..4 are labelled 1..5 and place 5 is labelled R, so input 9 in anR gives "weR:9"
        // on the sixth lamp.
        const int ins[6] = {we.an1, we.an2, we.an3, we.an4, we.an5, we.anR};
        for (int i = 0; i < 6; ++i)
            an[size_t(i)] = InputLabel(i < 5 ? N(i + 1) : QStringLiteral("R"), ins[i]);
        andonText = QStringLiteral("Andon sterowany wejściami");
        break;
    }
    case 4:
        an[0] = QStringLiteral("we1: ") + N(we.an1);
        andonText = QStringLiteral("Andon sterowany przełącznikiem 2p");
        break;
    case 5:
        an[0] = QStringLiteral("we1: ") + N(we.an1);
        an[1] = QStringLiteral("we1: ") + N(we.an2);
        andonText = QStringLiteral("Andon sterowany przełącznikiem 2p");
        break;
    default:
        andonInputs = false;
        break;
    }
    s += QStringLiteral("<hr>Wejścia sterujące Andon: ") + andonText + QStringLiteral("<br>");
    if (andonInputs) {
        s += concentrator;
        for (int i = 0; i < 6; ++i)
            s += Lamp(s_inputs.GetAndon(m, i + 1), an[size_t(i)]);
    }
    // The machine's assistants.
    for (const TAssistant& as : assistants)
        s += QStringLiteral("<hr>Asystent nr ") + N(as.n) + QLatin1Char(' ') + Esc(as.name) +
             QStringLiteral(" [ ") + Esc(as.type) + QStringLiteral(" ]<br>") +
             QStringLiteral("ykle: ") + N(as_pcount[size_t(as.n)].load()) + QStringLiteral("<br>") +
             Lamp(Input(s_inputs.as_inputs, as.n),
                  QStringLiteral("K:") + N(as.koncentrator) + QStringLiteral("  We:") + N(as.weG)) +
             Lamp(Input(s_inputs.as_f_inputs, as.n),
                  QStringLiteral("We filtrowane ") + s_inputs.filtryAsAsStr(as.n));
    return s;
}
