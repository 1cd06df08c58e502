/*
 * Turns the state of the station's global objects into rows of text and colours, without touching
 * a widget. CfgRows builds the whole configuration list, with fixed row numbers that the other
 * code relies on. InfoRows then overwrites a few values in that same vector, so CfgRows has to run
 * first and the caller keeps the vector between calls. RSRows is independent of both and builds a
 * fresh table of the eight ports at each call. Texts taken from paths, names and settings are
 * mostly escaped, because the value cells are shown as rich text.
 */
#include "ts_ppgrids.h"

#include "platform/clock.h"
#include "uHBXL.h"
#include "uHBXL_Server.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"
#include "uPI_engine.h"
#include "uRS_Matrix.h"
#include "uS_MailEngine.h"
#include "uS_PP.h"
#include "uS_TOOL.h"
#include "uServerHTTP.h"
#include "uServerHTTP_lang.h"
#include "uServerTCP.h"

namespace {

// The number goes through double, which is exact for whole numbers up to 2^53. Trimming removes
// blanks that the grouping pattern may leave at the ends, so the counters can be joined with their
// captions.
QString Num(int64_t v) {
    return myStr.MyFormatFloat(QStringLiteral("# ### ##0"), double(v)).trimmed();
}

QString DateTimeText(TDateTime t) {
    return plat::ToQDateTime(t).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

std::vector<TPPGridRow> TS_PPGrids::CfgRows() {
    std::vector<TPPGridRow> r(kCfgRows);
    // The spacer rows keep an empty name and value. The set calls below skip these four numbers,
    // and 22, the last index of the 23 rows, closes the grid.
    for (int i : {8, 12, 19, 22})
        r[size_t(i)].spacer = true;
    // The row number is passed by hand and is not checked: it must stay below kCfgRows. InfoRows
    // and the window address rows by the same numbers, so inserting a row means renumbering there
    // too.
    auto set = [&](int i, const QString& name, const QString& value) {
        r[size_t(i)].name = name;
        r[size_t(i)].value = value;
    };
    set(0, QStringLiteral("<u>Konfiguracja</u>"),
        QStringLiteral("program ID: ") +
            (HBX.CFG ? HBX.CFG->V.ProgramId : QString()).toHtmlEscaped());
    set(1, QStringLiteral("start"), QString());
    set(2, QStringLiteral("system NR"), QString::number(stacja.CFG.SysNr));
    // The login override file is named, never its login.
    const QString login =
        HBX.DB && HBX.DB->use_change_login ? QStringLiteral(" [cLogin]") : QString();
    set(3, QStringLiteral("baza SQL"), MES_DB_Provider.db_path.toHtmlEscaped() + login);
    set(4, QStringLiteral("połączenie CMMS"),
        masterCFG.cmms_use
            ? (masterCFG.cmms_kelda ? QStringLiteral("[KELDA]: ") : QStringLiteral("[NG]: ")) +
                  MES_DB_Provider.db_cmms_path.toHtmlEscaped() + login
            : QStringLiteral("nieaktywne"));
    set(5, QStringLiteral("system mailowy "), QStringLiteral("<b></b>") + MailEngine.GetStatus());
    set(6, QStringLiteral("system EUREKA"),
        stacja.CFG.use_eureka ? QStringLiteral("AKTYWNY") : QStringLiteral("nieaktywny"));
    set(7, QStringLiteral("skrypt sterujący"),
        masterCFG.script_use ? QStringLiteral("AKTYWNY  <b></b><a href=\"SCR\">podglad</a>")
                             : QStringLiteral("nieaktywny"));
    set(9, QStringLiteral("<u>Serwer TCP</u>"), QString());
    set(10, QStringLiteral("porty TCP"), TCPServer.pinfo());
    set(11, QStringLiteral("zapytania / rozkazy"), QString());
    set(13, QStringLiteral("<u>Serwer HTTP</u>"), QString());
    set(14, QStringLiteral("root"), ServerHTTP.root.toHtmlEscaped());
    set(15, QStringLiteral("port"), QString::number(ServerHTTP.port));
    set(16, QStringLiteral("operacje"), QString());
    set(17, QStringLiteral("tłumaczenie"),
        sHTTP_Lang.use_translate ? sHTTP_Lang.prefix.toHtmlEscaped() +
                                       (sHTTP_Lang.use_all ? QStringLiteral(" [All]") : QString())
                                 : QStringLiteral("wyłączone"));
    set(18, QStringLiteral("nr. API / lang"),
        QString::number(hbx_server.SI.lib_base_id_srv) + QStringLiteral(" / ") +
            sHTTP_Lang.get_info().toHtmlEscaped());
    set(20, QStringLiteral("<u>Pakiet CSV</u>"), QStringLiteral("</b><a href=\"PI\">KONSOLA</a>"));
    set(21, QStringLiteral("[status] [liczniki]"), QStringLiteral("0 0 0"));
    return r;
}

// Rewrites rows 1, 11, 13 and 16, and row 21 when the console has something to report. The window
// repaints a fixed list with these numbers, so a further changing row has to be added to that list
// as well.
void TS_PPGrids::InfoRows(std::vector<TPPGridRow>& r, TDateTime start) {
    // A vector that CfgRows has not filled yet is left untouched, as the fixed indexes below would
    // run past its end.
    if (r.size() < size_t(kCfgRows))
        return;
    // A start of 0 means that no start time is set. The running time is then 0 seconds instead of
    // the whole span since the origin of the date type.
    const int64_t running = start == 0 ? 0 : plat::SecondsBetween(start, plat::Clock().Now());
    r[1].value = QStringLiteral("Start: ") + DateTimeText(start) + QStringLiteral("  [ ") +
                 myTime.SecTcDGM(running) + QStringLiteral(" ]");
    r[11].value = Num(TCPServer.count_get) + QStringLiteral(" / ") + Num(TCPServer.count_command);
    const TSHCount& ct = ServerHTTP.CT;
    QString http = QStringLiteral("thlevel:") + QString::number(stacja.CFG.server_http_thlevel) +
                   QStringLiteral("  ");
    // The lock counter is shown only while the lock is switched on. Below -1 the row also offers
    // the anchor LCK: at -1 there is no link, at -2 there is one.
    if (ServerHTTP.thlock.load()) {
        http += QStringLiteral("THL:") + QString::number(ct.thlock.load());
        if (ct.thlock.load() < -1)
            http += QStringLiteral("  <a href=\"LCK\">unlock</a>");
    }
    r[13].value = http;
    r[16].value = QStringLiteral("get:") + Num(ct.get.load()) + QStringLiteral("   dat:") +
                  Num(ct.data.load()) + QStringLiteral("   hpb:") + Num(ct.hpb.load()) +
                  QStringLiteral("   cmd:") + QString::number(ct.cmd.load()) +
                  QStringLiteral("   blow:") + QString::number(ct.blow.load()) +
                  QStringLiteral("   sql:") + QString::number(ct.db.load()) +
                  QStringLiteral("   file:") + QString::number(ct.files.load()) +
                  QStringLiteral("   lost:") + QString::number(ct.test.load()) +
                  QStringLiteral("   ");
    // The console writes its status on its 300 ms tick, which never runs while it is not
    // started: until then the row keeps its first counters, or says the console is down.
    if (!PT_Engine.statusTxt.isEmpty())
        r[21].value = PT_Engine.statusTxt.toHtmlEscaped();
    else if (!PT_Engine.pi_work())
        r[21].value = QStringLiteral("Konsola CSV nie pracuje");
}

QStringList TS_PPGrids::RSHeaders() {
    return {QStringLiteral("Nr"),        QStringLiteral("Tryb"),  QStringLiteral("COM"),
            QStringLiteral("tOut"),      QStringLiteral("Ro"),    QStringLiteral("."),
            QStringLiteral("PakietyOK"), QStringLiteral("Reopen")};
}

// Row 0 stays empty here, as the window keeps its headings there. Cell 5, under the heading ".",
// is never filled.
std::array<TRSGridRow, 9> TS_PPGrids::RSRows() {
    std::array<TRSGridRow, 9> rows{};
    for (int p = 1; p <= 8; ++p) {
        TRSGridRow& row = rows[size_t(p)];
        const TRSConfig& c = PortsMenager.cfg[size_t(p)];
        // The sim flag wins over the configured module count: a port set to 3 modules but flagged
        // as simulated is listed with mode 0.
        const int mode = c.sim ? 0 : c.port_mode;
        row.cells[0] = QString::number(p);
        row.cells[1] = TS_PPClass::PortModeName(mode);
        // A simulated port gets just its number and mode name. Its other cells stay empty strings,
        // which clears old texts when the window copies them over.
        if (mode == 0) {
            row.com_colour = Qt::white;
            continue;
        }
        // The port object may be absent for a configured port. Its counters then read 0 and the
        // COM cell takes the colour of a port without an error.
        const auto& rs = PortsMenager.rs[size_t(p)];
        const bool error = rs && rs->port_error.load();
        row.cells[2] = QString::number(c.port_nr);
        row.cells[3] = QString::number(c.timeout);
        row.cells[4] = QString::number(c.reopen);
        row.cells[6] = QString::number(rs ? rs->count_pakiet.load() : 0);
        row.cells[7] = QString::number(rs ? rs->count_reopen.load() : 0);
        row.com_colour = error ? QColor(255, 196, 196) : QColor(230, 255, 198);
    }
    return rows;
}
