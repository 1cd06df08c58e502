/*
 * Shows the maintenance data of one machine in four tabs: its description, past events, planned
 * work and a contact text. The constructor lays out controls and columns and restores the time
 * range; the first showEvent derives cmms_id from nrsv and calls Load, which a change of the range
 * calls again. Load runs the queries and fills the tabs, while calculated columns and cell colours
 * come from callbacks bound in the constructor. Parts that fail are collected into one red label
 * and do not stop the others. The owner has to set nrsv before the window is first shown.
 */
#include "uMCMMS_View.h"

#include "uMCMMS_Factory.h"
#include "uMCMMS_ZA.h"

#include "platform/clock.h"
#include "platform/rounding.h"
#include "tdtselector.h"
#include "thbx_htmlabel.h"
#include "thbx_titlebar.h"
#include "thbx_usr.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_RES_DM.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB.h"
#include "uTASK_Forms.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

TpFIBDatabase* CmmsDB() {
    return MES_DB_Provider.CMMSDataBase;
}

QString YesNo(bool v) {
    return v ? QStringLiteral("TAK") : QStringLiteral("NIE");
}

// Both label and value go in as markup, so the caller escapes any database text first. A label may
// open a tag that its value closes: "Maszyna:<b>" with "X</b>" and 150 gives
// Maszyna:<b><ind="150">X</b><br>.
QString Line(const QString& label, const QString& value, int indent) {
    return label + QStringLiteral("<ind=\"") + QString::number(indent) + QStringLiteral("\">") +
           value + QStringLiteral("<br>");
}

} // namespace

// The branch compares timeA with the midnight that began today, but the number comes from the
// distance to the present moment, rounded to whole days. With now = 100.75 and timeA = 103.0 the
// distance is 2.25 days, d is 2 and the text is "Za 3 dni". A time of exactly today's midnight
// gives "Dzisiaj " without a number.
QString CMMS_sZa(TDateTime now, TDateTime timeA) {
    // The small addition keeps floor from dropping a second when the product lands just under a
    // whole number, as 86399.9999999 for one full day.
    const double s = std::floor(std::fabs(timeA - now) * 86400.0 + 1e-6);
    const int64_t d = plat::Round(s / 3600.0 / 24.0);
    const TDateTime midnight = std::floor(now);
    // Whole seconds decide "exactly midnight", as the stored times carry no finer part.
    const int64_t a = plat::Round(timeA * 86400.0), m = plat::Round(midnight * 86400.0);
    if (a > m)
        return QStringLiteral("Za ") + QString::number(d + 1) + QStringLiteral(" dni");
    if (a == m)
        return QStringLiteral("Dzisiaj ");
    return QStringLiteral("Minus ") + QString::number(d - 1) + QStringLiteral(" dni");
}

// The position in the table is the mode stored in the database, so entries must not be moved. Mode
// 6 has an empty text, and a mode outside 0..7, such as the 8 that the schedule can contain, gives
// an empty string.
QString CMMS_ModeText(int mode) {
    static const char* const texts[] = {
        "Awaria", "Eksploatacja",       "Ostrzeżenie", "Zgł. Awarii", "Usterka", "Modernizacja",
        "",       "Zakończony przegląd"};
    return mode >= 0 && mode <= 7 ? QString::fromUtf8(texts[mode]) : QString();
}

// The order of the texts matches the background colours in OnCellColors, which uses the same
// P_STATUS as index; a new state needs an entry and a wider range check in both places.
QString CMMS_PlanStateText(int p_status) {
    static const char* const texts[] = {"Zaplanowane", "W realizacji", "Zakończone", "Anulowane"};
    return p_status >= 0 && p_status <= 3 ? QString::fromUtf8(texts[p_status]) : QString();
}

// No machine data is read here, because nrsv is not a constructor argument and cmms_id is still to
// be derived from it; that waits for the first showEvent.
TMCMMS_View::TMCMMS_View(QWidget* parent)
    : THBX_ClosingDialog(parent), HVS(CmmsDB()), HRVS(CmmsDB()) {
    setObjectName(QStringLiteral("TMCMMS_View"));
    resize(1300, 800);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QWidget(this);
    title_ = TASK_TitleBar(this, bar, QStringLiteral("CMMS Torvel"), QStringLiteral("cmms"));
    root->addWidget(bar);
    auto* top = new QHBoxLayout;
    auto* Panel_time = new QWidget(this);
    Panel_time->setObjectName(QStringLiteral("Panel_time"));
    Panel_time->setFixedSize(330, 24);
    Button_za = TASK_Button(this, "Button_za", QStringLiteral("Zgłoś awarię"));
    top->addWidget(Panel_time);
    top->addStretch(1);
    top->addWidget(Button_za);
    root->addLayout(top);
    Label_error = new QLabel(this);
    Label_error->setObjectName(QStringLiteral("Label_error"));
    Label_error->setTextFormat(Qt::PlainText);
    Label_error->setStyleSheet(QStringLiteral("color: red"));
    Label_error->hide();
    root->addWidget(Label_error);
    pgc = new QTabWidget(this);
    pgc->setObjectName(QStringLiteral("pgc"));
    auto* pSV = new QWidget(pgc);
    auto* pHist = new QWidget(pgc);
    auto* pPlan = new QWidget(pgc);
    auto* pKontakt = new QWidget(pgc);
    pgc->addTab(pSV, QStringLiteral("Dane o maszynie"));
    pgc->addTab(pHist, QStringLiteral("Historia"));
    pgc->addTab(pPlan, QStringLiteral("Harmonogram"));
    pgc->addTab(pKontakt, QStringLiteral("Kontakty z UR"));
    root->addWidget(pgc, 1);
    HTMLabel_sv = new THBX_HTMLabel(pSV);
    HTMLabel_sv->setObjectName(QStringLiteral("HTMLabel_sv"));
    (new QVBoxLayout(pSV))->addWidget(HTMLabel_sv);
    Memo_kontakt = new QPlainTextEdit(pKontakt);
    Memo_kontakt->setObjectName(QStringLiteral("Memo_kontakt"));
    Memo_kontakt->setReadOnly(true);
    (new QVBoxLayout(pKontakt))->addWidget(Memo_kontakt);
    auto* hGrid = new QWidget(pHist);
    (new QVBoxLayout(pHist))->addWidget(hGrid);
    auto* pGrid = new QWidget(pPlan);
    (new QVBoxLayout(pPlan))->addWidget(pGrid);

    // The range is kept in the person's settings: the next view opens on the range chosen last
    // (the current month the first time).
    dtSelect1 = new TDTSelector(
        Panel_time,
        [this] {
            // The range is stored before the reload, so the choice is kept even when Load ends
            // with errors.
            dtSelect1->DTSave();
            Load();
        },
        true, false);
    dtSelect1->ini_section = QStringLiteral("dts1tst");
    dtSelect1->time_dilog_caption = QStringLiteral("Podaj czas");
    // SetBM supplies the default and DTLoad then puts a stored range over it; in the opposite
    // order the default would replace what the person had chosen.
    dtSelect1->SetBM();
    dtSelect1->DTLoad();
    // The range's line, its picture beside the text, and the label's margins take more than the
    // selector's 20 px: the panel is as high as the label's text needs on one line.
    THBX_HTMLabel* range = dtSelect1->hlabel;
    // Measures a copy, so that switching off wrapping with a width of -1 leaves the layout of the
    // visible label alone. A text 22.4 high in a frame of 1 needs 23 + 2 = 25 and raises the panel
    // from 24; one 18 high needs 20 and leaves it at 24.
    const std::unique_ptr<QTextDocument> line(range->document()->clone(range->document()));
    line->setTextWidth(-1);
    Panel_time->setFixedHeight(std::max(
        Panel_time->height(), int(std::ceil(line->size().height())) + 2 * range->frameWidth()));

    HDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 40);
    HDO.AddBoolean(QStringLiteral("ok"), QStringLiteral("OK"), QString(), 0);
    // The query delivers no cmode field; the calc event below fills this column from MODE, which
    // arrives through H.* without having a column of its own.
    HDO.AddCalcString(QStringLiteral("cmode"), QStringLiteral("Rodzaj"), QString(), 100, 0, 0);
    HDO.AddDateTime(QStringLiteral("timeA"), QStringLiteral("Zgłoszono"), QString(), 80);
    HDO.AddDateTime(QStringLiteral("timeB"), QStringLiteral("Rozpoczęto"), QString(), 80);
    HDO.AddDateTime(QStringLiteral("timeE"), QStringLiteral("Zakończono"), QString(), 80);
    HDO.AddString(QStringLiteral("name"), QStringLiteral("Zdarzenie"), QString(), 400, 0, 0);
    HDO.AddString(QStringLiteral("po"), QStringLiteral("Pracownik"), QString(), 180, 0, 0);
    HVS.base_panel = hGrid;
    HVS.DataO = &HDO;
    HVS.lines_count = 2;
    HVS.MakeView();
    // Runs per row and looks the columns up by name, leaving the row as it is when either one is
    // absent.
    HVS.DSA.BindCalcEvent(1, [](THBXC_RowModel& rows, int r) {
        const int mode = rows.FieldIndex(QStringLiteral("MODE"));
        const int c = rows.FieldIndex(QStringLiteral("CMODE"));
        if (mode >= 0 && c >= 0)
            rows.SetValue(r, c, CMMS_ModeText(rows.Value(r, mode).toInt()));
    });

    // The plan's kind takes the framework's inline message pictures (a tick for a review done,
    // a cross for the other kind); the counted plan the information sign of the framework's
    // message pictures, at the inline pictures' size, where a plan by date has none.
    const THBX_RES_DM& res = *CreateHBX_RES_DM();
    // An empty list gives no size to copy, so 16 pixels stand in for it.
    const int side = res.ImageList_info_box.isEmpty() ? 16 : res.ImageList_info_box[0].width();
    // Null pictures are kept in place, because the value of p_cm is an index into this list and
    // skipping one would shift those after it. Scaling keeps proportions: with a side of 16, a 48
    // by 24 picture becomes 16 by 8.
    for (const QPixmap& px : res.ImageD)
        countPictures_ << (px.isNull() ? px
                                       : px.scaled(side, side, Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation));
    HRDO.AddInteger(QStringLiteral("id"), QStringLiteral("id"), QString(), 40);
    // AddIntegerIco returns the index of the new column in F, which is used at once to mark it as
    // calculated: sICO is not a database field and gets its picture number from the calc event.
    HRDO.F[size_t(HRDO.AddIntegerIco(QStringLiteral("sICO"), QString(), QString(),
                                     &res.ImageList_info_box, 30))]
        .FMode = nfmCALC;
    HRDO.AddDate(QStringLiteral("timeA"), QStringLiteral("Czas"), QString(), 70);
    HRDO.AddCalcString(QStringLiteral("sZa"), QStringLiteral("Dni"), QString(), 80, 0, 0);
    // The list is passed by address, and as a member of the window it stays valid for as long as
    // the columns do.
    HRDO.AddIntegerIco(QStringLiteral("p_cm"), QStringLiteral("ico"), QString(), &countPictures_,
                       30);
    HRDO.AddCalcString(QStringLiteral("sStatus"), QStringLiteral("Status"), QString(), 80, 0, 0);
    HRDO.AddString(QStringLiteral("name"), QStringLiteral("Zadanie"), QString(), 400, 0, 0);
    HRDO.AddString(QStringLiteral("po"), QStringLiteral("Odpowiedzialny"), QString(), 180, 0, 0);
    HRVS.base_panel = pGrid;
    HRVS.DataO = &HRDO;
    HRVS.lines_count = 2;
    HRVS.MakeView();
    HRVS.DSA.BindCalcEvent(1, [](THBXC_RowModel& rows, int r) {
        const auto col = [&rows](const char* f) { return rows.FieldIndex(QLatin1String(f)); };
        const int st = col("P_STATUS"), mode = col("MODE"), ta = col("TIMEA");
        // All three source fields are needed for the calculated columns; if one is missing, the
        // row is left untouched.
        if (st < 0 || mode < 0 || ta < 0)
            return;
        const int p_status = rows.Value(r, st).toInt();
        const int kind = rows.Value(r, mode).toInt();
        if (col("SSTATUS") >= 0)
            rows.SetValue(r, col("SSTATUS"), CMMS_PlanStateText(p_status));
        // Only a review done (7) and kind 8 have a picture; any other kind shows none.
        if (col("SICO") >= 0)
            rows.SetValue(r, col("SICO"),
                          kind == 7   ? QVariant(0)
                          : kind == 8 ? QVariant(1)
                                      : QVariant());
        // Only planned work (state 0) gets a day count, relative to the clock at the moment the
        // row is calculated. Other states get an empty text, which also keeps them from being
        // coloured as late.
        if (col("SZA") >= 0)
            rows.SetValue(r, col("SZA"),
                          p_status == 0
                              ? CMMS_sZa(plat::Clock().Now(),
                                         FIB_FromTimestamp(rows.Value(r, ta).toDateTime()))
                              : QString());
    });
    HRVS.dbgrid->OnCellColors = [this](int row, const QString& field, TQXCellColors& c) {
        const QString f = field.toUpper();
        if (f == QLatin1String("SSTATUS")) {
            static const QColor bg[] = {Qt::white, QColor(255, 250, 140), QColor(105, 255, 105),
                                        QColor(255, 193, 193)};
            const int s = HRVS.DSA.ValueAt(1, row, QStringLiteral("P_STATUS")).toInt();
            c.background = s >= 0 && s <= 3 ? bg[s] : QColor(Qt::white);
            c.text = Qt::black;
        } else if (f == QLatin1String("SZA")) {
            // Lateness is read from the finished text: of the wordings CMMS_sZa produces, only
            // "Minus ..." contains "Min". Changing that word there would silently switch off the
            // red cells.
            const bool late = HRVS.DSA.ValueAt(1, row, QStringLiteral("SZA"))
                                  .toString()
                                  .contains(QLatin1String("Min"));
            c.background = late ? QColor(Qt::red) : QColor(Qt::white);
            c.text = late ? QColor(Qt::white) : QColor(Qt::black);
        } else if (f == QLatin1String("P_CM")) {
            c.background = Qt::white;
            c.text = Qt::black;
        }
    };

    connect(Button_za, &QPushButton::clicked, this, [this] { Report(); });
}

TMCMMS_View::~TMCMMS_View() = default;

// Counts as zero while the grid has no view for slot 1.
int TMCMMS_View::HistoryRows() const {
    return HVS.DSA.View(1) ? HVS.DSA.View(1)->rowCount() : 0;
}

int TMCMMS_View::ScheduleRows() const {
    return HRVS.DSA.View(1) ? HRVS.DSA.View(1)->rowCount() : 0;
}

// Returns true only if no part failed. Each failure adds a line to errors and the remaining parts
// still load, whereas an invalid machine ends the method at once with the tabs as they were. It
// relies on cmms_id having been set by showEvent.
bool TMCMMS_View::Load() {
    QStringList errors;
    const auto fail = [&errors](const QString& what, const QString& why) {
        errors << what + QStringLiteral(": ") + why;
    };
    // This check must come first, since nrsv is used below as an index into cfg_sv.
    if (!CMMS_ValidMachine(nrsv)) {
        Label_error->setText(CMMS_BadMachineText(nrsv));
        Label_error->setVisible(true);
        return false;
    }
    TpFIBDataSet* ds = MES_DB_Provider.CMMSDS;
    QString html =
        Line(QStringLiteral("Nadzorca: "), cfg_sv[size_t(nrsv)].nazwa.toHtmlEscaped(), 150) +
        QStringLiteral("<br>");
    if (!ds) {
        fail(QStringLiteral("maszyny"), QStringLiteral("brak połączenia z bazą CMMS"));
    } else {
        const TFIBError e = FIB_Execute(
            ds, {QStringLiteral("select M.* from maszyny M where M.id=:id"), {cmms_id}});
        if (!e.IsEmpty()) {
            // A query that succeeds but finds no machine is not an error: the tab then shows just
            // the supervisor line put into html above.
            fail(QStringLiteral("maszyny"), e.text);
        } else if (ds->RecordCount() > 0) {
            ds->First();
            // Escapes what the database returns, because the text is placed between tags in html.
            const auto f = [ds](const char* n) {
                return ds->FieldByName(QLatin1String(n)).AsString().toHtmlEscaped();
            };
            const Tcfg_sv_cmms& c = cfg_sv[size_t(nrsv)].cmms;
            html += Line(QStringLiteral("Maszyna:<b>"), f("NAZWA") + QStringLiteral("</b>"), 150);
            html +=
                Line(QStringLiteral("Oznaczenie<b>:"), f("SYMBOL") + QStringLiteral("</b>"), 150);
            html += Line(QStringLiteral("Symbol:<b>"), f("SYMBOL2") + QStringLiteral("</b>"), 150) +
                    QStringLiteral("<br>");
            html += Line(QStringLiteral("Stan licznika:<b>"),
                         myStr.MyFormatFloat(QStringLiteral("# ### ##0.##"),
                                             ds->FieldByName(QStringLiteral("COUNTER")).AsFloat()) +
                             QStringLiteral("</b>"),
                         150);
            html += Line(QStringLiteral("aktualizacja motogodzin:"), YesNo(c.motogodziny), 150) +
                    QStringLiteral("<br>");
            html += Line(QStringLiteral("zmiana statusu na awarię do rejestru zgłoszeń CMMS:"),
                         YesNo(c.za_status), 340);
            html += Line(QStringLiteral("przywołanie techniczne ANDON do rejestru zgłoszeń CMMS:"),
                         YesNo(c.za_andon), 340);
        }
    }
    HTMLabel_sv->SetHTML(html);

    // Shared by both lists. The left join keeps events that have no matching person; their Po is
    // simply null.
    const QString head =
        QStringLiteral("select H.*,  u1.nazwisko ||' '||  u1.imie as Po from  EV H\n"
                       "left join zq_users U1 on u1.id = h.id_po\n");
    QString range;
    TFIBStatement::TNamedValues v{{QStringLiteral("idx"), cmms_id}};
    // The condition and its two parameters are added together, so the SQL and the value list agree
    // with or without a range. Both ends are inclusive, and the same range limits the history and
    // the schedule.
    if (dtSelect1->fActive) {
        range = QStringLiteral("and H.timea>= :day  and H.timea <= :day2 \n");
        v.emplace_back(QStringLiteral("day"), FIB_ToTimestamp(dtSelect1->DTStart));
        v.emplace_back(QStringLiteral("day2"), FIB_ToTimestamp(dtSelect1->DTStop));
    }
    const QString order = QStringLiteral("order by H.timeA desc");
    // History takes modes 0, 1, 2, 4 and 5, and the schedule below takes those above 6. No event
    // appears in both lists, and modes 3 and 6 appear in neither.
    if (!HVS.Reload(head +
                        QStringLiteral("where H.id_m = :idx  and ( h.mode=0 or H.mode=1 or "
                                       "H.mode=2 or H.mode=4 or H.mode=5) \n") +
                        range + order,
                    v))
        fail(QStringLiteral("Historia"),
             HVS.DSA.A[1].Q ? HVS.DSA.A[1].Q->LastError().text : QStringLiteral("brak połączenia"));
    if (!HRVS.Reload(
            head + QStringLiteral("where H.id_m = :idx  and ( h.mode>6) \n") + range + order, v))
        fail(QStringLiteral("Harmonogram"), HRVS.DSA.A[1].Q ? HRVS.DSA.A[1].Q->LastError().text
                                                            : QStringLiteral("brak połączenia"));
    TpFIBQuery* q = MES_DB_Provider.CMMSIBQ;
    // Without a query object the contact text is emptied and no error is added.
    Memo_kontakt->setPlainText(
        q ? myFib.GetString(q, 10, QStringLiteral("PRIK"), QStringLiteral("memo")) : QString());
    // Holds the history rows alone; the schedule has its own ScheduleRows.
    count = HistoryRows();
    Label_error->setText(errors.join(QLatin1Char('\n')));
    Label_error->setVisible(!errors.isEmpty());
    return errors.isEmpty();
}

// Nothing is reported unless logowanie_z_timerem returns true, and its timer is restarted only
// after zglos has returned. The method does not call Load itself.
void TMCMMS_View::Report() {
    if (!HBX.USR || !HBX.USR->logowanie_z_timerem())
        return;
    MCMMS_Factory.zglos(nrsv);
    HBX.USR->logowanie_z_timerem_restart();
}

void TMCMMS_View::showEvent(QShowEvent* e) {
    THBX_ClosingDialog::showEvent(e);
    if (!first_)
        return;
    // Cleared before the work below, so a later show, or one arriving during Load, does not repeat
    // it. As a result cmms_id is derived once, and changing nrsv afterwards would not update it.
    first_ = false;
    if (title_)
        title_->AfterActive();
    const bool valid = CMMS_ValidMachine(nrsv);
    cmms_id = valid ? cfg_sv[size_t(nrsv)].cmms.mid : 0;
    // The validity test stands first so that cfg_sv is not indexed with a bad nrsv. Load still
    // runs for an invalid machine, because it puts the explanation into the label.
    Button_za->setEnabled(valid && cfg_sv[size_t(nrsv)].cmms.panel_za);
    Load();
}

// Counterpart of the AfterActive call in showEvent, skipped in the same way when there is no title
// bar.
void TMCMMS_View::ClosingWork() {
    if (title_)
        title_->BeforeClose();
}
