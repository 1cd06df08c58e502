#include "uMRP_S_UR_Grupa.h"

#include "tdtselector.h"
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

TMRP_S_GroupReport::TMRP_S_GroupReport(const QString& iniKey, int titlePhrase,
                                       const QStringList& fields, QWidget* parent)
    : QDialog(parent), iniKey_(iniKey), titlePhrase_(titlePhrase) {
    setWindowTitle(iniKey);
    auto* v = new QVBoxLayout(this);
    auto* bar = new QWidget(this);
    bar_ = bar;
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(2, 2, 2, 2);
    progress = new QLabel(QStringLiteral("----"), bar);
    h->addWidget(progress);
    auto* range = new QWidget(bar);
    range->setMinimumSize(460, 34);
    multiDT = new TMesMultiTimeSelector(range, 0, 4, 0xFFFFFF);
    h->addWidget(range);
    CheckBox1 = new QCheckBox(slang(386), bar);
    h->addWidget(CheckBox1);
    h->addStretch(1);
    v->addWidget(bar);
    preview = new THBXC_Preview(this);
    v->addWidget(preview, 1);
    resize(1300, 800);

    vds.AddInt(QStringLiteral("nrsv"));
    for (const QString& f : fields)
        vds.AddStr(f, 100);
    vds.CreateDS();

    if (multiDT->dtSelect1)
        multiDT->dtSelect1->SetBM(); // the current month
    multiDT->updateDT();
    if (HBX.CFG && HBX.CFG->A.AppLIniFile)
        CheckBox1->setChecked(
            HBX.CFG->A.AppLIniFile->ReadBool(iniKey_, QStringLiteral("ft"), false));
    multiDT->onChange = [this] { CreateReport(); };
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CreateReport(); });
}

TMRP_S_GroupReport::~TMRP_S_GroupReport() = default;

void TMRP_S_GroupReport::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormActivate();
}

void TMRP_S_GroupReport::FormActivate() {
    if (activated_)
        return;
    activated_ = true;
    const QString name =
        grupa_nr >= 1 && grupa_nr <= kMaxGroupSlots ? cfg_grupa[size_t(grupa_nr)].nazwa : QString();
    rname = slang(titlePhrase_) + QLatin1Char(' ') + name;
    setWindowTitle(rname);
    CreateReport();
}

QString TMRP_S_GroupReport::T(int64_t sec) const {
    if (sec == 0)
        return {};
    return CheckBox1->isChecked() ? myTime.LhToLhStr(double(sec)) + QStringLiteral(" h")
                                  : myTime.SecTcDGM(sec);
}

QString TMRP_S_GroupReport::C(int64_t k) {
    return k == 0 ? QString() : myStr.MyFormatFloat(QStringLiteral("# ##0"), double(k));
}

void TMRP_S_GroupReport::Put(const char* field, const QString& v) {
    vds.SStr(QLatin1String(field), v);
}

void TMRP_S_GroupReport::BuildTable(const std::function<void(TMRP_HD&)>& setRange) {
    ZeroTotals();
    vds.ResetDS();
    // One engine serves every machine: its statement stays prepared.
    TMRP_HD hd(true);
    for (int n : SVGrupa.GetMembersByNr(grupa_nr)) {
        const TCFGSV& sv = cfg_sv[size_t(n)];
        if (!sv.use || sv.FC.tryb != 0)
            continue;
        hd.RQ = TRQuest{};
        hd.RQ.nrsv = n;
        hd.RQ.use_sr = false;
        hd.RQ.use_cv = TMRP_tool::use_cv(n);
        hd.RQ.use_cv_w = TMRP_tool::use_cv_w(n);
        hd.OEE_Podstawa();
        if (setRange)
            setRange(hd);
        try {
            hd.GetAllData(false);
        } catch (const EMRP_DBError& e) {
            qWarning().noquote() << rname << ": machine" << n << "not read:" << e.what();
            continue;
        }
        AddRow(hd, n);
        progress->setText(QStringLiteral("SV:") + QString::number(n));
    }
}

TMRP_S_UR_Grupa::TMRP_S_UR_Grupa(QWidget* parent)
    : TMRP_S_GroupReport(
          QStringLiteral("r_urgrupa"), 703,
          {QStringLiteral("maszyna"), QStringLiteral("mh"),    QStringLiteral("aw_c"),
           QStringLiteral("aw_t"),    QStringLiteral("aw_tp"), QStringLiteral("aw_tpo"),
           QStringLiteral("tpm_c"),   QStringLiteral("tpm_t"), QStringLiteral("tpm_tp"),
           QStringLiteral("ur_c"),    QStringLiteral("ur_t"),  QStringLiteral("ur_tp"),
           QStringLiteral("oee"),     QStringLiteral("oee_d"), QStringLiteral("mttr"),
           QStringLiteral("mtbf"),    QStringLiteral("andon"), QStringLiteral("andon_t"),
           QStringLiteral("cykli"),   QStringLiteral("braki")},
          parent) {}

void TMRP_S_UR_Grupa::ZeroTotals() {
    aw_c_sum = aw_t_sum = tpm_c_sum = tpm_t_sum = 0;
    ur_c_sum = ur_t_sum = andon_c_sum = andon_t_sum = 0;
}

void TMRP_S_UR_Grupa::AddRow(TMRP_HD& hd, int n) {
    const TSVCountersClass& cc = hd.cc;
    const TMesOEE& oee = hd.oee;
    const TSVCountersSTText& st = cc.STText();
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
    // The selector is converted once; every machine runs over that one range.
    TMRP_HD probe(true);
    MRP_tool.MultiDTtoHD(*multiDT, probe);
    const TRQuest range = probe.RQ;
    BuildTable([&range](TMRP_HD& hd) {
        hd.RQ.time_start = range.time_start;
        hd.RQ.time_stop = range.time_stop;
        hd.RQ.shift_correct = range.shift_correct;
        hd.RQ.time_range_str = range.time_range_str;
    });
    MakeLayout();
    MRP_tool.SetHeaderFooter(report, rname, MRP_tool.time_range_str);
    preview->SetReport(report.Prepare());
    progress->setText(QStringLiteral("---"));
}

void TMRP_S_GroupReport::MakeLayout() {
    vrep::TReport& r = report;
    r = vrep::TReport{};
    r.page.widthMm = 297;
    r.page.heightMm = 210;
    vrep::TDataSource& ds = r.DataSource(QStringLiteral("UR"));
    const TExportSource src = vds.Source();
    ds.rowCount = src.rowCount;
    ds.value = src.value;
    Totals(r);
    const std::vector<TCol> cols = Columns();
    vrep::TBand title(vrep::TBandKind::ReportTitle, 40);
    title.memos = {Memo(QStringLiteral("[v_header]"), 0, 500, {}, false),
                   Memo(QStringLiteral("strona [Page] z [TotalPages#]"), 600, 150),
                   Memo(QStringLiteral("[v_header2]"), 0, 500, {}, false)};
    title.memos[2].rect.moveTop(18);
    vrep::TBand head(vrep::TBandKind::Header, 16);
    vrep::TBand data(vrep::TBandKind::MasterData, 16);
    data.dataSource = QStringLiteral("UR");
    vrep::TBand foot(vrep::TBandKind::GroupFooter, 16);
    double x = 0;
    for (const TCol& c : cols) {
        head.memos.push_back(Memo(c.caption, x, c.width, {}, false));
        data.memos.push_back(Memo(QString(), x, c.width, QLatin1String(c.field),
                                  QLatin1String(c.field) != QLatin1String("maszyna")));
        if (c.total)
            foot.memos.push_back(
                Memo(QLatin1Char('[') + QLatin1String(c.total) + QLatin1Char(']'), x, c.width));
        x += c.width;
    }
    foot.dataSource = QStringLiteral("UR");
    vrep::TBand page(vrep::TBandKind::PageFooter, 18);
    page.memos = {Memo(QStringLiteral("[v_stopka]"), 0, 500, {}, false),
                  Memo(QStringLiteral("[Page] z [TotalPages#]"), 600, 150)};
    r.bands = {title, head, data, foot, page};
}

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

std::vector<TMRP_S_GroupReport::TCol> TMRP_S_UR_Grupa::Columns() const {
    const QString czas = slang(21);
    return {
        {slang(310), "maszyna", 110, nullptr},
        {slang(215) + QStringLiteral(" X"), "aw_c", 35, "aw_c_sum"},
        {czas, "aw_t", 55, "aw_t_sum"},
        {QStringLiteral("%"), "aw_tp", 40, nullptr},
        {QStringLiteral("% Top"), "aw_tpo", 40, nullptr},
        {slang(442) + QLatin1Char(' ') + czas, "ur_t", 55, "ur_t_sum"},
        {QStringLiteral("%"), "ur_tp", 40, nullptr},
        {slang(250), "oee", 40, nullptr},
        {slang(247), "oee_d", 40, nullptr},
        {slang(298), "mttr", 50, nullptr},
        {slang(299), "mtbf", 50, nullptr},
        {slang(643) + QStringLiteral(" X"), "andon", 35, "andon_c_sum"},
        {czas, "andon_t", 50, "andon_t_sum"},
        {slang(419), "cykli", 45, nullptr},
        {slang(315), "braki", 40, nullptr},
        {slang(454), "mh", 50, nullptr},
        {slang(211) + QStringLiteral(" X"), "tpm_c", 35, "tpm_c_sum"},
        {czas, "tpm_t", 50, "tpm_t_sum"},
        {QStringLiteral("%"), "tpm_tp", 40, nullptr},
    };
}

void TMRP_S_GroupReport::closeEvent(QCloseEvent* e) {
    if (HBX.CFG && HBX.CFG->A.AppLIniFile)
        HBX.CFG->A.AppLIniFile->WriteBool(iniKey_, QStringLiteral("ft"), CheckBox1->isChecked());
    QDialog::closeEvent(e);
}

void TMRP_S_UR_Grupa::Show(int32_t nr, QWidget* parent) {
    TMRP_S_UR_Grupa w(parent);
    w.grupa_nr = nr;
    w.exec();
}
