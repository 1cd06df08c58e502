/*
 * Shows cavity figures for one machine or one tool, bucket by bucket, as a bar chart, a grid and a
 * printable band report. A change of the range or of the switch goes through the base's Rebuild to
 * CreateReport, and guard_ then calls Run. Run copies the settings to run_, computes the buckets
 * one after another into ch_prc and ch_pp, and only then draws the chart and fills the grid from
 * those arrays. Printout comes last because it takes its picture from the chart and its rows from
 * the grid. The window's events are let in between buckets, so a run can be closed or outdated
 * halfway.
 */
#include "uMRP_S_CVM.h"

#include "hbx_program_face.h"
#include "platform/rounding.h"
#include "thbx_stringgrid.h"
#include "thbx_titlebar.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMGUI.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// Room for the longest month: 5 + 35 * 31 = 1090 pixels wide and 210 + 25 = 235 high. The 25
// pixels under the base line hold the bucket numbers, which DrawChart puts 5 below it in a box 16
// high. A year's 12 buckets use the same canvas and leave its right part white.
constexpr int kChartW = 5 + TMRP_S_CVM::kStep * 31;
constexpr int kChartH = TMRP_S_CVM::kBase + 25;
const QColor kBarColor(0, 162, 232);

QString Qty(double v) {
    return myStr.MyFormatFloat(QStringLiteral("# ### ##0"), v);
}

} // namespace

// All frame options are off: the base makes no engine, since MachineBucket creates its own for
// each bucket, and no debug label.
TMRP_S_CVM::TMRP_S_CVM()
    : TMRP_S_Frame(QStringLiteral("r_cvm"), QStringLiteral("Nazwa okna"),
                   TFrameOptions{false, false, false, false, false}) {
    setObjectName(QStringLiteral("TMRP_S_CVM"));
    Panel_baza_time = new QWidget(Panel_tool);
    Panel_baza_time->setObjectName(QStringLiteral("Panel_baza_time"));
    ToolLayout()->addWidget(Panel_baza_time);
    rmds = new TMesRMDZ(Panel_baza_time, 0, 0xF0F0F0);
    ToolLayout()->addSpacing(30);
    CheckBox1 = new QCheckBox(slang(708), Panel_tool);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ToolLayout()->addWidget(CheckBox1);
    // Fills the base's Label1, left unused by the options above, with the progress text of
    // ComputeBucket. The base's event filter is not installed on this label, so a double click
    // here does not reach its debug view.
    Label1 = new QLabel(QStringLiteral("--"), Panel_tool);
    Label1->setObjectName(QStringLiteral("Label1"));
    ToolLayout()->addSpacing(20);
    ToolLayout()->addWidget(Label1);
    rmds->onChange = [this] { RangeChange(); };
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });

    // The chart and the grid take the place of the preview.
    Scroll_pv->hide();
    Panel_pv->hide();
    // The base constructor gives the window a QVBoxLayout, and this cast depends on it.
    auto* root = static_cast<QVBoxLayout*>(layout());
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedHeight(kChartH);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chart = QImage(kChartW, kChartH, QImage::Format_RGB32);
    chart.fill(Qt::white);
    Image1->setPixmap(QPixmap::fromImage(chart));
    root->addWidget(Image1);
    sg1 = new THBX_StringGrid(this);
    sg1->setObjectName(QStringLiteral("sg1"));
    // Row 0 holds the captions and rows 1 to 31 the buckets, so a bucket's number is also its grid
    // row.
    sg1->SetSize(4, 32);
    for (int c = 0; c < 4; ++c)
        sg1->SetColWidth(c, c == 0 ? 90 : 120);
    root->addWidget(sg1, 1);
}

TMRP_S_CVM::~TMRP_S_CVM() = default;

// Names are matched exactly and an unknown one is ignored. The fields must be set before the first
// run, because Run reads the title only once and later changes would not reach it.
void TMRP_S_CVM::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("mode"))
        mode = uint8_t(value.toUInt());
    else if (name == QLatin1String("nrsv"))
        nrsv = value.toInt();
    else if (name == QLatin1String("tid"))
        tid = value.toUInt();
}

// Can arrive while Run is still on the stack, through the Pump in ComputeBucket. Pump then returns
// false and Run leaves before it draws anything.
void TMRP_S_CVM::done(int r) {
    guard_.Stop(); // a running report stops at its next bucket
    TMRP_S_Frame::done(r);
}

// During a run this changes nothing at once: Rebuild sees that a build is reading, notes one more
// and returns. The running build goes on with run_, and the next one picks up the new year and
// month.
void TMRP_S_CVM::RangeChange() {
    TFIBReportRead::ProcessEvents();
    Rebuild();
}

// only_year is stored before Rebuild so that the next Run copies the new value. Buckets of a run
// under way read run_.onlyYear and keep their old meaning.
void TMRP_S_CVM::CheckBox1Click() {
    only_year = CheckBox1->isChecked();
    TFIBReportRead::ProcessEvents();
    Rebuild();
}

// The day count takes the month first and the year second, the reverse of the mes_shift calls
// below. For February 2024 it gives 29 buckets, and with onlyYear the month plays no part.
int TMRP_S_CVM::BucketCount(bool onlyYear, int y, int mc) {
    return onlyYear ? 12 : myTime.Dni_w_miesiacu(mc, y);
}

// With onlyYear, n is the month and mc is ignored; otherwise n is the day. For 2024 and n = 2 the
// year view runs from the start of February to the stop of day 29.
void TMRP_S_CVM::BucketRange(bool onlyYear, int y, int mc, int n, TDateTime& start,
                             TDateTime& stop) {
    if (onlyYear) {
        // The month's last day belongs to it: its stop is the end of that day, not its start.
        start = mes_shift.mc_start(y, n);
        stop = mes_shift.day_stop_dt(y, n, myTime.Dni_w_miesiacu(n, y));
    } else {
        start = mes_shift.day_start_dt(y, mc, n);
        stop = mes_shift.day_stop_dt(y, mc, n);
    }
}

TDateTime TMRP_S_CVM::ToolBucketStop(bool onlyYear, int y, int mc, int n) {
    // In the year view the bucket's last day is the month's last day. For n = 2 in 2024 that is 29
    // February, and adding 1.0, one day in a TDateTime, gives the start of 1 March. In the month
    // view day 5 stops at the start of day 6.
    const int month = onlyYear ? n : mc;
    const int lastDay = onlyYear ? myTime.Dni_w_miesiacu(n, y) : n;
    return mes_shift.day_start_dt(y, month, lastDay) + 1.0;
}

// A failed or empty read still gives a title, made of the caption alone. The error text stays in
// lastError, which Run clears before this call and not after it.
void TMRP_S_CVM::ReadTitle() {
    if (mode == 1) {
        QString symbol, name;
        dsa.DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
        if (dsa.DB) {
            if (!dsa.A[1].DS)
                dsa.CreateDS(1, nullptr, QString());
            TpFIBDataSet& ds = *dsa.A[1].DS;
            ds.Close();
            // The left join keeps a tool whose group has no dictionary entry; an inner join would
            // lose its symbol and name as well.
            const TFIBError e = FIB_Execute(
                &ds, TFIBStatement::Named(QStringLiteral("select T.* , s1.fraza as grupa from "
                                                         "tools T left join zq_dict S1 on s1.id "
                                                         "= T.id_g  where T.id = :id "),
                                          {{QStringLiteral("id"), qint64(tid)}}));
            if (e.IsEmpty() && !ds.Eof()) {
                symbol = ds.FieldByName(QStringLiteral("symbol")).AsString();
                name = ds.FieldByName(QStringLiteral("name")).AsString();
            } else if (!e.IsEmpty()) {
                lastError = e.text;
            }
            ds.Close();
        }
        ReportName = slang(707) + QStringLiteral(": ") + symbol + QStringLiteral("  ") + name;
    } else {
        // The slot number is checked before it indexes cfg_sv, so a value outside 1 to kMaxSlots,
        // such as the default 0, gives an empty name.
        const QString name =
            nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString();
        ReportName = slang(706) + QStringLiteral(": ") + name;
    }
    title_bar->Caption(ReportName);
    setWindowTitle(ReportName);
}

void TMRP_S_CVM::CreateReport() {
    guard_.Run([this] { Run(); });
}

void TMRP_S_CVM::Run() {
    lastError.clear();
    // The flag is set before the read, so a read that fails is not tried again in later runs.
    if (!titled_) {
        titled_ = true;
        ReadTitle();
    }
    title_bar->SQLGetDataMSG();
    // Zero stands for no figure. A bucket whose read fails or finds no row keeps it, and must not
    // show the figures of an earlier run.
    ch_prc.fill(0);
    ch_pp.fill(0);
    sg1->SetSize(4, 32);
    // A run keeps the settings it began with; a change meanwhile reruns it.
    run_ = {only_year, rmds->year, rmds->mc};
    buckets = BucketCount(run_.onlyYear, run_.y, run_.mc);
    sg1->SetCell(0, 0, slang(run_.onlyYear ? 24 : 64));
    sg1->SetCell(1, 0, slang(291));
    sg1->SetCell(2, 0, slang(314));
    sg1->SetCell(3, 0, QStringLiteral("CV"));
    for (int n = 1; n <= buckets; ++n) {
        if (!ComputeBucket(n))
            return; // closed: the window is left as it is
        // Asked after each bucket, so an outdated run costs at most the bucket in hand and never
        // reaches the drawing below.
        if (guard_.Dirty())
            return; // changed meanwhile: the guard runs the report again
    }
    chart.fill(Qt::white);
    {
        // The inner block ends the painter before the image is turned into a pixmap; an image
        // should not be read while a painter is still active on it.
        QPainter p(&chart);
        DrawChart(p, buckets, ch_prc.data());
    }
    Image1->setPixmap(QPixmap::fromImage(chart));
    for (int n = 1; n <= buckets; ++n) {
        sg1->SetCell(0, n, QString::number(n));
        // A bucket without product shows its number only, and its optimum is left out too.
        if (ch_pp[size_t(n)] == 0)
            continue;
        sg1->SetCell(1, n, Qty(ch_pp[size_t(n)]), Qt::AlignRight | Qt::AlignVCenter);
        sg1->SetCell(2, n, Qty(ch_pp[size_t(n + 32)]), Qt::AlignRight | Qt::AlignVCenter);
        sg1->SetCell(3, n, myStr.MyFormatFloat(QStringLiteral("0.00%"), ch_prc[size_t(n)]),
                     Qt::AlignRight | Qt::AlignVCenter);
    }
    Printout();
    title_bar->SQLHideMSG();
}

// Lets waiting events run before the bucket's read, so the label is repainted and a close is
// noticed. Both modes get the same start, but the tool mode takes its own stop.
bool TMRP_S_CVM::ComputeBucket(int n) {
    Label1->setText(QStringLiteral("D:") + QString::number(n));
    if (!guard_.Pump())
        return false;
    TDateTime start = 0, stop = 0;
    BucketRange(run_.onlyYear, run_.y, run_.mc, n, start, stop);
    if (mode == 1)
        ToolBucket(n, start, ToolBucketStop(run_.onlyYear, run_.y, run_.mc, n));
    else
        MachineBucket(n, start, stop);
    return true;
}

// An error is kept in lastError and logged, and the run goes on with the next bucket. One bad read
// therefore costs one bucket, and lastError names the latest failure even if later buckets
// succeed.
void TMRP_S_CVM::ToolBucket(int n, TDateTime start, TDateTime stop) {
    dsa.DB = HBX.DB ? HBX.DB->BaseDataBase : nullptr;
    if (!dsa.DB) {
        lastError = QStringLiteral("no database");
        return;
    }
    if (!dsa.A[1].DS)
        dsa.CreateDS(1, nullptr, QString());
    TpFIBDataSet& ds = *dsa.A[1].DS;
    ds.Close();
    const TFIBError e = FIB_Execute(
        &ds, TFIBStatement::Named(QStringLiteral("select *  from tools_d(:dstart, :dstop,:idt)"),
                                  {{QStringLiteral("dstart"), FIB_ToTimestamp(start)},
                                   {QStringLiteral("dstop"), FIB_ToTimestamp(stop)},
                                   {QStringLiteral("idt"), qint64(tid)}}));
    if (!e.IsEmpty()) {
        lastError = e.text;
        qWarning().noquote() << "TMRP_S_CVM:" << lastError;
    } else if (!ds.Eof()) {
        const double product = ds.FieldByName(QStringLiteral("product")).AsFloat();
        const double optimum = ds.FieldByName(QStringLiteral("producto")).AsFloat();
        ch_prc[size_t(n)] = myMath.procent(optimum, product);
        ch_pp[size_t(n)] = product;
        // Product and optimum share one array with an offset of 32: day 5 uses entries 5 and 37,
        // day 31 uses 31 and 63, the last of the 64.
        ch_pp[size_t(n + 32)] = optimum;
    }
    ds.Close();
}

void TMRP_S_CVM::MachineBucket(int n, TDateTime start, TDateTime stop) {
    // A new engine for each bucket, so nothing computed for one range carries over to the next.
    // The machine and the range must be set before GetAllData reads with them.
    TMRP_HD e(true);
    e.RQ.nrsv = nrsv;
    e.RQ.use_sr = false;
    e.RQ.time_start = start;
    e.RQ.time_stop = stop;
    e.Ticks_Start();
    try {
        e.GetAllData(true);
    } catch (const EMRP_DBError& x) {
        lastError = QString::fromStdString(x.what());
        qWarning().noquote() << "TMRP_S_CVM:" << lastError;
        return;
    }
    ch_prc[size_t(n)] = e.oee.CAV.cav;
    ch_pp[size_t(n)] = e.oee.CAV.product;
    ch_pp[size_t(n + 32)] = e.oee.CAV.oproduct;
}

// Reads cv[1] to cv[n], so the array needs n + 1 entries; entry 0 is not used. A zero value draws
// a flat line on the base instead of a bar.
void TMRP_S_CVM::DrawChart(QPainter& p, int n, const float* cv) {
    p.fillRect(QRect(0, 0, kChartW, kChartH), Qt::white);
    QFont f = HBX_Font(THBX_Face::Sans);
    for (int i = 1; i <= n; ++i) {
        const int x = 5 + kStep * (i - 1);
        f.setPixelSize(12); // 9 points at 96 dpi, on every device
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(x, kBase + 5, kStep, 16), Qt::AlignLeft | Qt::AlignTop,
                   QString::number(i));
        if (cv[i] != 0) {
            // A CV above 100 % draws a full bar; its text gives the real figure.
            const int h = int(plat::Round(
                kChartHeight * double(std::min<int64_t>(plat::Round(cv[i]), 100)) / 100.0));
            p.setPen(QPen(kBarColor, 1));
            p.setBrush(kBarColor);
            p.drawRect(QRect(x, kBase - h, kBarWidth, h));
            f.setPixelSize(9); // 7 points
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(QRect(x, kBase - h - 15, kStep + 10, 14), Qt::AlignLeft | Qt::AlignTop,
                       myStr.MyFormatFloat(QStringLiteral("0.0%"), cv[i]));
        } else {
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(x, kBase, x + kBarWidth, kBase);
        }
    }
}

void TMRP_S_CVM::Printout() {
    vrep::TReport& r = frxReport1;
    // The report object lives as long as the window, so the bands of the previous run must go
    // first or each run would add its own to them.
    r.bands.clear();
    vrep::TBand title(vrep::TBandKind::ReportTitle, 46);
    title.name = QStringLiteral("ReportTitle1");
    title.memos.push_back(
        TMRP_S_Frame::TextMemo(QStringLiteral("[V_Header]"), 0, 0, 718, 22, true));
    title.memos.push_back(TMRP_S_Frame::TextMemo(QStringLiteral("[v_header2]"), 0, 24, 718, 18));
    r.bands.push_back(title);
    // Scales the 1090 by 235 chart to the width of 718 without distortion: 718 * 235 / 1090 is
    // about 155 high, plus 8 for the gap around it.
    vrep::TBand pic(vrep::TBandKind::Child, 718.0 * kChartH / kChartW + 8);
    pic.childOf = title.name;
    vrep::TMemo m = TMRP_S_Frame::TextMemo(QString(), 0, 4, 718, 718.0 * kChartH / kChartW);
    m.name = QStringLiteral("Picture_cv");
    m.isPicture = true;
    m.picture = chart;
    pic.memos.push_back(m);
    r.bands.push_back(pic);
    vrep::TBand head(vrep::TBandKind::GroupHeader, 20);
    vrep::TBand row(vrep::TBandKind::MasterData, 16);
    row.dataSource = QStringLiteral("cv");
    for (int c = 0; c < 4; ++c) {
        head.memos.push_back(TMRP_S_Frame::TextMemo(sg1->Cell(c, 0), 120.0 * c, 2, 120, 16, true));
        vrep::TMemo d = TMRP_S_Frame::TextMemo(QString(), 120.0 * c, 0, 120, 16);
        // The column number serves as the field name, and the value callback below turns it back
        // into a number to find the grid cell.
        d.dataField = QString::number(c);
        d.align = (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        row.memos.push_back(d);
    }
    r.bands.push_back(head);
    r.bands.push_back(row);
    r.bands.push_back(PageFooterBand());
    vrep::TDataSource& ds = r.DataSource(QStringLiteral("cv"));
    ds.rowCount = [this] { return buckets; };
    // Data row 0 is grid row 1, below the captions. Cells are read when the report asks for them,
    // not copied here, so the grid must still hold this run's figures at that time.
    ds.value = [this](int n, const QString& field) -> QVariant {
        return sg1->Cell(field.toInt(), n + 1);
    };
    const QString range = run_.onlyYear ? slang(23) + QStringLiteral(": ") + QString::number(run_.y)
                                        : rmds->rangeStr.trimmed();
    MRP_tool.SetHeaderFooter(r, ReportName, range);
    MRP_tool.PDFFileName(QStringLiteral("cvm"), true);
    r.pdfFileName = MRP_tool.pdf_file_name;
}

// Each call of the registered function makes a new window and hands its ownership to the caller.
void MRP_InstallCavityReport() {
    MRP_Windows.Register(QStringLiteral("TMRP_S_CVM"),
                         [] { return std::unique_ptr<IMRP_Window>(new TMRP_S_CVM()); });
}

void MRP_UninstallCavityReport() {
    MRP_Windows.Unregister(QStringLiteral("TMRP_S_CVM"));
}
