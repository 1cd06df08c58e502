/*
 * Builds a table of twelve months for one machine and prints it, leaving columns, values and
 * layout to the derived reports. A change of the year or the first activation leads to
 * BuildReport, which empties the table and has MonthRow add a row per month with a fresh engine.
 * Then it lays out and shows the report. A database error ends the reading early; the report is
 * shown with the months read so far, and the error is reported afterwards.
 */
#include "uMRP_S_YearBase.h"

#include "platform/tdatetime.h"
#include "tmescanvas.h"
#include "uHBXL.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "uMRP_HD.h"
#include "uMRP_tool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>

namespace {

// Two minutes, as the month rows start before midnight to take the bar that closes at it.
constexpr double kTwoMinutes = 0.00138888948;

// The year reports compute with an engine of their own per month and show no engine log.
TMRP_S_Frame::TFrameOptions YearOptions() {
    TMRP_S_Frame::TFrameOptions o;
    o.engine = false;
    o.graph = false;
    o.debugLabel = false;
    return o;
}

} // namespace

TMRP_S_YearBase::TMRP_S_YearBase(const QString& className, const QString& iniKey, int titlePhrase)
    : TMRP_S_Frame(iniKey, slang(titlePhrase), YearOptions()), headerPhrase_(titlePhrase) {
    setObjectName(className);
    auto* sel = new QWidget(Panel_tool);
    sel->setMinimumSize(120, 30);
    ToolLayout()->addWidget(sel);
    rmds = new TMesRMDZ(sel, 5, clWhite);
    rmds->onChange = [this] { Rebuild(); };
    BuildForm();
}

TMRP_S_YearBase::~TMRP_S_YearBase() = default;

// The machine number arrives by name from outside; other names are ignored.
void TMRP_S_YearBase::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("nrsv"))
        nrsv = value.toInt();
}

int TMRP_S_YearBase::Year() const {
    return rmds->year;
}

// The list of years starts at 2015, so 2024 selects index 9. The combo box is silenced while its
// index changes; the year is therefore set by hand and the report is built by the one Rebuild
// below.
void TMRP_S_YearBase::SetYear(int year) {
    if (rmds->cbr) {
        const QSignalBlocker quiet(rmds->cbr);
        rmds->cbr->setCurrentIndex(year - 2015);
    }
    rmds->year = year;
    Rebuild();
}

QString TMRP_S_YearBase::Header() const {
    // The range check protects the access to cfg_sv; a number outside it gives a header without a
    // name.
    const QString name = nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString();
    return slang(headerPhrase_) + QLatin1Char(' ') + name;
}

void TMRP_S_YearBase::MonthRange(int y, int mc, TDateTime& start, TDateTime& stop) {
    // March 2024 runs from 29 February 23:58 to 31 March 23:59:59, so each range overlaps the end
    // of the month before by two minutes.
    start = plat::EncodeDate(y, mc, 1) - kTwoMinutes;
    stop = myTime.EncodeDateEnd(y, mc) + 0.99999;
}

// The data is read before Append, so a month whose query throws leaves no half-filled row behind.
void TMRP_S_YearBase::MonthRow(int mc) {
    TMRP_HD hd(true);
    hd.RQ.nrsv = nrsv;
    hd.RQ.use_sr = false;
    hd.OEE_Podstawa();
    MonthRange(Year(), mc, hd.RQ.time_start, hd.RQ.time_stop);
    hd.RQ.shift_correct = 0;
    hd.RQ.use_cv = TMRP_tool::use_cv(nrsv);
    hd.RQ.use_cv_w = TMRP_tool::use_cv_w(nrsv);
    hd.GetAllData(false);
    vds.VDS->Append();
    vds.SInt(QStringLiteral("mc"), mc);
    vds.SStr(QStringLiteral("mcname"), myTime.MonthAsStr(mc));
    MonthValues(vds, hd);
    vds.VDS->Post();
}

bool TMRP_S_YearBase::BuildReport() {
    // Lets waiting events such as repaints run before the long read. User input is held back, so a
    // click cannot start another build from here.
    TFIBReportRead::ProcessEvents(QEventLoop::ExcludeUserInputEvents);
    // AddFields is pure virtual and cannot be called from this class's constructor, so the columns
    // are declared on the first build. The flag keeps later builds from declaring them twice.
    if (!tableMade_) {
        tableMade_ = true;
        AddFields(vds);
        vds.CreateDS();
    }
    vds.ResetDS();
    QString err;
    // The first error ends the loop: if May fails, January to April remain as four rows.
    for (int mc = 1; mc <= 12 && err.isEmpty(); ++mc) {
        try {
            MonthRow(mc);
        } catch (const EMRP_DBError& e) {
            err = QString::fromStdString(e.what());
        }
    }
    frxReport1.bands.clear();
    Layout(frxReport1);
    MRP_tool.SetHeaderFooter(frxReport1, Header(),
                             slang(23) + QStringLiteral(": ") + QString::number(Year()));
    ShowReport();
    if (!err.isEmpty()) {
        // The text is copied into the callback, as err ends with this method. Escaping makes
        // characters such as "<" in the database's message appear as plain text.
        AfterRead([err] {
            if (HBX.D)
                HBX.D->OK_Stop(err.toHtmlEscaped());
        });
        return false;
    }
    AfterBuild();
    return true;
}

void TMRP_S_YearBase::CreateReport() {
    BuildReport();
}

vrep::TMemo TMRP_S_YearBase::Memo(const QString& text, double x, double w, const QString& field) {
    vrep::TMemo m;
    m.rect = QRectF(x, 0, w, 16);
    m.text = text;
    m.dataField = field;
    m.font.height = 10;
    m.frame = true;
    return m;
}

void TMRP_S_YearBase::Frame(vrep::TReport& r, double h, std::vector<vrep::TMemo> captions,
                            const QString& source, std::vector<vrep::TMemo> fields) {
    const double w = r.page.UsableWidth();
    // Title texts get no frame and a box 8 higher than the font: size 16 at the top takes 24,
    // which is where the second line starts.
    auto plain = [](const QString& text, double x, double width, double y, double size) {
        vrep::TMemo m = Memo(text, x, width);
        m.frame = false;
        m.rect.moveTop(y);
        m.rect.setHeight(size + 8);
        m.font.height = size;
        return m;
    };
    vrep::TBand title(vrep::TBandKind::ReportTitle, 58);
    title.memos = {plain(QStringLiteral("[V_Header]"), 0, w - 150, 0, 16),
                   plain(QStringLiteral("[vl_page] [Page] z [TotalPages#]"), w - 150, 150, 0, 10),
                   plain(QStringLiteral("[v_header2]"), 0, w, 24, 12)};
    vrep::TBand head(vrep::TBandKind::Header, h, std::move(captions));
    vrep::TBand rows(vrep::TBandKind::MasterData, 16, std::move(fields));
    rows.dataSource = source;
    r.bands = {title, head, rows, PageFooterBand()};
}
