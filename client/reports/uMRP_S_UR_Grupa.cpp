/*
 * Shows a modal report with one line per machine of a group and a totals line. The base class runs
 * the build: CreateReport converts the selected range, BuildTable runs the engine for each machine
 * and calls AddRow, and MakeLayout lays the report out over the rows. The derived class supplies
 * the fields, the columns, the row contents and the totals. Those parts are tied together by plain
 * strings: a field or total name has to be spelled the same wherever it is declared, filled and
 * printed. Cells hold finished text, so a change of time format needs a new build.
 */
#include "uMRP_S_UR_Grupa.h"

#include "tdtselector.h"
#include "thbx_titlebar.h"
#include "thbxc_preview.h"
#include "treport_render.h"
#include "tsvgrupa.h"
#include "uHBXC_FRX.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "uMRP_HD.h"
#include "uMRP_tool.h"

#include <QtCore/QDebug>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

// The rectangle starts at the top of its band; a caller that needs another line moves it
// afterwards.
vrep::TMemo TMRP_S_GroupReport::Memo(const QString& text, double x, double w, const QString& field,
                                     bool right) {
    vrep::TMemo m;
    m.rect = QRectF(x, 0, w, 16);
    m.text = text;
    m.dataField = field;
    m.font.height = 9;
    m.frame = true;
    m.align = (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    return m;
}

// The fields become text columns beside the integer nrsv. The derived class passes them in,
// because its virtual methods cannot be reached while the base is being constructed.
TMRP_S_GroupReport::TMRP_S_GroupReport(const QString& iniKey, int titlePhrase,
                                       const QStringList& fields)
    : TMRP_S_Frame(iniKey, slang(titlePhrase), TFrameOptions{false, false, false, false, false}),
      iniKey_(iniKey), titlePhrase_(titlePhrase) {
    resize(1300, 800);
    progress = new QLabel(QStringLiteral("----"), Panel_tool);
    ToolLayout()->addWidget(progress);
    auto* range = new QWidget(Panel_tool);
    range->setMinimumSize(460, 32);
    multiDT = new TMesMultiTimeSelector(range, 0, 4, 0xFFFFFF);
    ToolLayout()->addWidget(range);
    CheckBox1 = new QCheckBox(slang(386), Panel_tool);
    ToolLayout()->addWidget(CheckBox1);

    vds.AddInt(QStringLiteral("nrsv"));
    for (const QString& f : fields)
        vds.AddStr(f, 100);
    vds.CreateDS();

    if (multiDT->dtSelect1)
        multiDT->dtSelect1->SetBM(); // the current month
    multiDT->updateDT();
    // Without a configuration file the box stays unchecked, which means clock times.
    if (HBX.CFG && HBX.CFG->A.AppLIniFile)
        CheckBox1->setChecked(
            HBX.CFG->A.AppLIniFile->ReadBool(iniKey_, QStringLiteral("ft"), false));
    // Both handlers are attached after the presets, so setting the initial range and box cannot
    // start a rebuild. A build here would be too early: the derived part, with ZeroTotals and
    // AddRow, does not exist yet.
    multiDT->onChange = [this] { Rebuild(); };
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Rebuild(); });
}

TMRP_S_GroupReport::~TMRP_S_GroupReport() = default;

// Turns seconds into cell text in the format the box selects at the moment of the call, and 0 into
// a blank cell. Rows and totals both pass through here, so they agree in format within one build.
QString TMRP_S_GroupReport::T(int64_t sec) const {
    if (sec == 0)
        return {};
    return CheckBox1->isChecked() ? myTime.LhToLhStr(double(sec)) + QStringLiteral(" h")
                                  : myTime.SecTcDGM(sec);
}

QString TMRP_S_GroupReport::C(int64_t k) {
    return k == 0 ? QString() : myStr.MyFormatFloat(QStringLiteral("# ##0"), double(k));
}

// Writes into the row being edited, so it belongs between the Append and Post of AddRow.
void TMRP_S_GroupReport::Put(const char* field, const QString& v) {
    vds.SStr(QLatin1String(field), v);
}

// Totals and rows are cleared together, since AddRow adds to both and a rebuild would otherwise
// count machines twice. An empty setRange is allowed and leaves the range as the engine has it.
void TMRP_S_GroupReport::BuildTable(const std::function<void(TMRP_HD&)>& setRange) {
    ZeroTotals();
    vds.ResetDS();
    // One engine serves every machine: its statement stays prepared.
    TMRP_HD hd(true);
    for (int n : SVGrupa.GetMembersByNr(grupa_nr)) {
        // Machines not in use, or with a nonzero tryb, get no row and do not enter the totals.
        const TCFGSV& sv = cfg_sv[size_t(n)];
        if (!sv.use || sv.FC.tryb != 0)
            continue;
        // A fresh request for each machine, so that nothing set for the previous one carries over
        // in the shared engine.
        hd.RQ = TRQuest{};
        hd.RQ.nrsv = n;
        hd.RQ.use_sr = false;
        hd.RQ.use_cv = TMRP_tool::use_cv(n);
        hd.RQ.use_cv_w = TMRP_tool::use_cv_w(n);
        hd.OEE_Podstawa();
        // Called after the defaults and just before the read, so the range it writes is the one
        // GetAllData works with.
        if (setRange)
            setRange(hd);
        try {
            // A machine that fails with a database error is logged and left out of both rows and
            // totals; the loop goes on with the next. Other exceptions leave the method.
            hd.GetAllData(false);
        } catch (const EMRP_DBError& e) {
            qWarning().noquote() << rname << ": machine" << n << "not read:" << e.what();
            continue;
        }
        AddRow(hd, n);
        progress->setText(QStringLiteral("SV:") + QString::number(n));
    }
}

// Every field that AddRow writes and Columns prints has to be in this list.
TMRP_S_UR_Grupa::TMRP_S_UR_Grupa()
    : TMRP_S_GroupReport(
          QStringLiteral("r_urgrupa"), 703,
          {QStringLiteral("maszyna"), QStringLiteral("mh"),    QStringLiteral("aw_c"),
           QStringLiteral("aw_t"),    QStringLiteral("aw_tp"), QStringLiteral("aw_tpo"),
           QStringLiteral("tpm_c"),   QStringLiteral("tpm_t"), QStringLiteral("tpm_tp"),
           QStringLiteral("ur_c"),    QStringLiteral("ur_t"),  QStringLiteral("ur_tp"),
           QStringLiteral("oee"),     QStringLiteral("oee_d"), QStringLiteral("mttr"),
           QStringLiteral("mtbf"),    QStringLiteral("andon"), QStringLiteral("andon_t"),
           QStringLiteral("cykli"),   QStringLiteral("braki")}) {
    setObjectName(QStringLiteral("TMRP_S_UR_Grupa"));
}

void TMRP_S_UR_Grupa::ZeroTotals() {
    aw_c_sum = aw_t_sum = tpm_c_sum = tpm_t_sum = 0;
    ur_c_sum = ur_t_sum = andon_c_sum = andon_t_sum = 0;
}

// Writes one machine's row and adds its raw numbers to the totals. The sums are taken from the
// counters and not from the cell texts, which are already formatted and may be blank.
void TMRP_S_UR_Grupa::AddRow(TMRP_HD& hd, int n) {
    const TSVCountersClass& cc = hd.cc;
    const TMesOEE& oee = hd.oee;
    const TSVCountersSTText& st = cc.STText();
    // Index 5 of the state arrays supplies the aw cells and index 1 the tpm cells; the same
    // indexes pick the matching texts from procent_str below.
    const int64_t aw_t = cc.STData.times[5];
    const int64_t tpm_t = cc.STData.times[1];
    const int64_t ur_t = cc.ST.naprawa_time;
    vds.VDS->Append();
    const auto put = [this](const char* f, const QString& v) { Put(f, v); };
    vds.SInt(QStringLiteral("nrsv"), n);
    put("maszyna", cfg_sv[size_t(n)].nazwa);
    put("mh", T(cc.CData.dt_i[9]));
    put("aw_c", C(cc.ST.awarii));
    aw_c_sum += cc.ST.awarii;
    put("aw_t", T(aw_t));
    aw_t_sum += aw_t;
    if (aw_t != 0) {
        put("aw_tp", st.procent_str[5]);
        put("aw_tpo",
            myStr.MyFormatFloat(QStringLiteral("0.00%"), myMath.procent(cc.ST.suma_bpp, aw_t)));
    }
    put("tpm_c", C(cc.STData.counts[1]));
    tpm_c_sum += cc.STData.counts[1];
    put("tpm_t", T(tpm_t));
    tpm_t_sum += tpm_t;
    if (cc.STData.counts[1] != 0)
        put("tpm_tp", st.procent_str[1]);
    // Zero is written as "0" here, whereas C would leave the cell blank.
    put("ur_c", QString::number(cc.ST.naprawa));
    ur_c_sum += cc.ST.naprawa;
    put("ur_t", T(ur_t));
    ur_t_sum += ur_t;
    // The repair share of the failure time; none without failure time.
    if (ur_t != 0 && aw_t != 0)
        put("ur_tp", myStr.MyFormatFloat(QStringLiteral("0.00%"), myMath.procent(aw_t, ur_t)));
    if (oee.OEE.AsSingle > 0)
        put("oee", oee.OEEText().AsString);
    if (oee.D.Sec > 0)
        put("oee_d", oee.DText().ProcentTXT);
    put("mttr", oee.URText().MTTRStrNZ);
    put("mtbf", oee.URText().MTBFStrNZ);
    put("andon", C(cc.Andon[1].counts));
    andon_c_sum += cc.Andon[1].counts;
    // The time enters the total even when the count is 0, although the cell itself is then left
    // blank.
    andon_t_sum += cc.Andon[1].time;
    if (cc.Andon[1].counts != 0)
        put("andon_t", T(cc.Andon[1].time));
    if (cc.Cykl.cykle != 0)
        put("cykli", myStr.MyFormatFloat(QStringLiteral("# ### ###"), cc.Cykl.cykle));
    if (cc.PB.braki != 0)
        put("braki", myStr.MyFormatFloat(QStringLiteral("### ##0"), cc.PB.braki));
    vds.VDS->Post();
}

void TMRP_S_GroupReport::CreateReport() {
    // The title is made once, on the first build; an rname set beforehand is kept. A group number
    // outside 1 to kMaxGroupSlots gives a title without a name instead of indexing past cfg_grupa.
    if (rname.isEmpty()) {
        const QString name = grupa_nr >= 1 && grupa_nr <= kMaxGroupSlots
                                 ? cfg_grupa[size_t(grupa_nr)].nazwa
                                 : QString();
        rname = slang(titlePhrase_) + QLatin1Char(' ') + name;
        ReportName = rname;
    }
    if (title_bar)
        title_bar->SQLGetDataMSG();
    // The selector is converted once; every machine runs over that one range.
    TMRP_HD probe(true);
    MRP_tool.MultiDTtoHD(*multiDT, probe);
    const TRQuest range = probe.RQ;
    // Only the range fields are copied, so the machine number and flags BuildTable has just set
    // survive. Capturing range by reference is fine because BuildTable calls the function before
    // it returns.
    BuildTable([&range](TMRP_HD& hd) {
        hd.RQ.time_start = range.time_start;
        hd.RQ.time_stop = range.time_stop;
        hd.RQ.shift_correct = range.shift_correct;
        hd.RQ.time_range_str = range.time_range_str;
    });
    // Runs after the rows because it prints their totals, and before SetHeaderFooter because it
    // starts from an empty report and would discard what was set on the old one.
    MakeLayout();
    MRP_tool.SetHeaderFooter(report, rname, MRP_tool.time_range_str);
    ShowReport();
    if (title_bar)
        title_bar->SQLHideMSG();
    progress->setText(QStringLiteral("---"));
}

void TMRP_S_GroupReport::MakeLayout() {
    vrep::TReport& r = report;
    // The value handler is the one thing carried over the reset; bands, data sources and variables
    // are made anew for each build.
    const auto onGet = r.OnGetValue;
    r = vrep::TReport{};
    r.OnGetValue = onGet;
    r.page.widthMm = 297;
    r.page.heightMm = 210;
    vrep::TDataSource& ds = r.DataSource(QStringLiteral("UR"));
    const TExportSource src = vds.Source();
    ds.rowCount = src.rowCount;
    ds.value = src.value;
    Totals(r);
    const std::vector<TCol> cols = Columns();
    // The columns share the page's width in their proportions.
    const double page = r.page.UsableWidth();
    double sum = 0;
    for (const TCol& c : cols)
        sum += c.width;
    // Stretches or shrinks all columns by one factor. The widths in TMRP_S_UR_Grupa add up to
    // 1020, so its first column of 120 takes 120/1020, about 11.8%, of the page. The fallback of 1
    // avoids dividing by zero when there are no columns.
    const double k = sum > 0 ? page / sum : 1;
    vrep::TBand title(vrep::TBandKind::ReportTitle, 40);
    title.memos = {Memo(QStringLiteral("[v_header]"), 0, page - 160, {}, false),
                   Memo(QStringLiteral("strona [Page] z [TotalPages#]"), page - 150, 150),
                   Memo(QStringLiteral("[v_header2]"), 0, page - 160, {}, false)};
    // Puts the second header line under the first; the index depends on the order of the list
    // above.
    title.memos[2].rect.moveTop(18);
    for (vrep::TMemo& m : title.memos)
        m.frame = false;
    // Two caption lines: a family's caption over its columns, each column's own below it; a
    // column of no family has its caption over both lines.
    vrep::TBand head(vrep::TBandKind::Header, 32);
    vrep::TBand data(vrep::TBandKind::MasterData, 16);
    data.dataSource = QStringLiteral("UR");
    vrep::TBand foot(vrep::TBandKind::GroupFooter, 16);
    foot.dataSource = QStringLiteral("UR");
    const auto caption = [](const QString& text, double x, double y, double w, double h) {
        vrep::TMemo m = Memo(text, x, w, {}, false);
        m.rect = QRectF(x, y, w, h);
        m.align = Qt::AlignCenter;
        return m;
    };
    double x = 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        const TCol& c = cols[i];
        const double w = c.width * k;
        if (c.group.isEmpty()) {
            head.memos.push_back(caption(c.caption, x, 0, w, 32));
        } else {
            // A family caption is added at the first column of a run and spans the neighbours with
            // the same group text. The four aw columns, 35 + 60 + 45 + 45, get one caption 185
            // wide before scaling. A family split by another column would get a caption for each
            // part.
            if (i == 0 || cols[i - 1].group != c.group) {
                double span = 0;
                for (size_t j = i; j < cols.size() && cols[j].group == c.group; ++j)
                    span += cols[j].width * k;
                head.memos.push_back(caption(c.group, x, 0, span, 16));
            }
            head.memos.push_back(caption(c.caption, x, 16, w, 16));
        }
        // The machine name is left aligned, the other cells right aligned.
        const bool name = QLatin1String(c.field) == QLatin1String("maszyna");
        data.memos.push_back(Memo(QString(), x, w, QLatin1String(c.field), !name));
        // The total is printed through a variable reference such as [aw_c_sum], which Totals has
        // to have added under that name. The label goes into the first column only if that column
        // has no total of its own.
        if (c.total)
            foot.memos.push_back(
                Memo(QLatin1Char('[') + QLatin1String(c.total) + QLatin1Char(']'), x, w));
        else if (i == 0)
            foot.memos.push_back(Memo(QStringLiteral("Suma"), x, w, {}, false));
        x += w;
    }
    for (vrep::TMemo& m : foot.memos)
        m.font.bold = true;
    vrep::TBand pageFoot(vrep::TBandKind::PageFooter, 18);
    pageFoot.memos = {Memo(QStringLiteral("[v_stopka]"), 0, page - 160, {}, false),
                      Memo(QStringLiteral("[Page] z [TotalPages#]"), page - 150, 150)};
    for (vrep::TMemo& m : pageFoot.memos)
        m.frame = false;
    r.bands = {title, head, data, foot, pageFoot};
}

// The variables hold formatted text, so a total of 0 prints as a blank cell. They have to be added
// again on each build, as MakeLayout begins with an empty report.
void TMRP_S_UR_Grupa::Totals(vrep::TReport& r) const {
    FR_TOOL.VAdd(r, QStringLiteral("aw_c_sum"), C(aw_c_sum));
    FR_TOOL.VAdd(r, QStringLiteral("tpm_c_sum"), C(tpm_c_sum));
    FR_TOOL.VAdd(r, QStringLiteral("ur_c_sum"), C(ur_c_sum));
    FR_TOOL.VAdd(r, QStringLiteral("andon_c_sum"), C(andon_c_sum));
    FR_TOOL.VAdd(r, QStringLiteral("aw_t_sum"), T(aw_t_sum));
    FR_TOOL.VAdd(r, QStringLiteral("tpm_t_sum"), T(tpm_t_sum));
    FR_TOOL.VAdd(r, QStringLiteral("ur_t_sum"), T(ur_t_sum));
    FR_TOOL.VAdd(r, QStringLiteral("andon_t_sum"), T(andon_t_sum));
}

// The order is the print order, and columns of one family have to stay next to each other.
// Families are told apart by their translated text alone, so two neighbouring families with equal
// captions would be joined under one.
std::vector<TMRP_S_GroupReport::TCol> TMRP_S_UR_Grupa::Columns() const {
    const QString czas = slang(21);
    const QString aw = slang(215);
    const QString ur = slang(442);
    const QString wsk = slang(204);
    const QString andon = slang(643);
    const QString tpm = slang(211);
    const QString x = QStringLiteral("X");
    const QString pc = QStringLiteral("%");
    return {
        {{}, slang(310), "maszyna", 120, nullptr},
        {aw, x, "aw_c", 35, "aw_c_sum"},
        {aw, czas, "aw_t", 60, "aw_t_sum"},
        {aw, pc, "aw_tp", 45, nullptr},
        {aw, QStringLiteral("% Top"), "aw_tpo", 45, nullptr},
        {ur, czas, "ur_t", 60, "ur_t_sum"},
        // The repair time's share of the failure time.
        {ur, pc + QLatin1Char(' ') + slangf(QStringLiteral("A/N^L443")), "ur_tp", 45, nullptr},
        {wsk, slang(250), "oee", 45, nullptr},
        {wsk, slang(247), "oee_d", 45, nullptr},
        {wsk, slang(298), "mttr", 60, nullptr},
        {wsk, slang(299), "mtbf", 60, nullptr},
        {andon, x, "andon", 35, "andon_c_sum"},
        {andon, czas, "andon_t", 60, "andon_t_sum"},
        {{}, slang(419), "cykli", 50, nullptr},
        {{}, slang(315), "braki", 45, nullptr},
        {{}, slang(454), "mh", 70, nullptr},
        {tpm, x, "tpm_c", 35, "tpm_c_sum"},
        {tpm, czas, "tpm_t", 60, "tpm_t_sum"},
        {tpm, pc, "tpm_tp", 45, nullptr},
    };
}

void TMRP_S_GroupReport::done(int r) {
    // Esc and the close button both end here, so the box is kept however the window closes.
    if (HBX.CFG && HBX.CFG->A.AppLIniFile)
        HBX.CFG->A.AppLIniFile->WriteBool(iniKey_, QStringLiteral("ft"), CheckBox1->isChecked());
    // The base call ends the dialog, after which exec in Show returns and the window is destroyed.
    TMRP_S_Frame::done(r);
}

// Blocks until the window is closed. The group number is set before exec because the first build
// reads it.
void TMRP_S_UR_Grupa::Show(int32_t nr) {
    TMRP_S_UR_Grupa w;
    w.grupa_nr = nr;
    w.exec();
}
