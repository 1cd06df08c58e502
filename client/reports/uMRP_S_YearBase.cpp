#include "uMRP_S_YearBase.h"

#include "platform/clock.h"
#include "platform/tdatetime.h"
#include "thbx_titlebar.h"
#include "thbxc_preview.h"
#include "tmescanvas.h"
#include "tpreviewcontroller.h"
#include "uHBXL.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMGUI.h"
#include "uMRP_HD.h"
#include "uMRP_tool.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// Two minutes, as the month rows start before midnight to take the bar that closes at it.
constexpr double kTwoMinutes = 0.00138888948;

} // namespace

TMRP_S_YearBase::TMRP_S_YearBase(const QString& className, const QString& iniKey, int titlePhrase)
    : ini_key(iniKey), report(std::make_unique<vrep::TReport>()), headerPhrase_(titlePhrase) {
    setObjectName(className);
    resize(1100, 850);
    auto* l = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    l->addWidget(top);
    title = new THBX_TitleBar(this, top, slang(titlePhrase), ini_key);
    title->use_tray = false;
    title->use_menu = false;
    title->Make();
    auto* bar = new QWidget(this);
    tools = new QHBoxLayout(bar);
    tools->setContentsMargins(0, 0, 0, 0);
    auto* sel = new QWidget(bar);
    sel->setMinimumSize(120, 30);
    tools->addWidget(sel);
    rmds = new TMesRMDZ(sel, 5, clWhite);
    rmds->onChange = [this] { BuildReport(); };
    auto* menu = new QWidget(bar);
    tools->addWidget(menu, 1);
    l->addWidget(bar);
    preview = new THBXC_Preview(this);
    l->addWidget(preview, 1);
    prc = MRP_tool.CreatePreviewController(menu, preview, true);
    TMRP_tool::PreviewControllerAfterCreate(preview);
    report->OnGetValue = [](const QString& name, QString& value) {
        if (HBX.LANG)
            HBX.LANG->var_name(name, value);
    };
}

TMRP_S_YearBase::~TMRP_S_YearBase() = default;

void TMRP_S_YearBase::SetField(const QString& name, const QVariant& value) {
    if (name == QLatin1String("nrsv"))
        nrsv = value.toInt();
}

int TMRP_S_YearBase::Year() const {
    return rmds->year;
}

void TMRP_S_YearBase::SetYear(int year) {
    if (rmds->cbr) {
        const QSignalBlocker quiet(rmds->cbr);
        rmds->cbr->setCurrentIndex(year - 2015);
    }
    rmds->year = year;
    BuildReport();
}

QString TMRP_S_YearBase::Header() const {
    const QString name = nrsv >= 1 && nrsv <= kMaxSlots ? cfg_sv[size_t(nrsv)].nazwa : QString();
    return slang(headerPhrase_) + QLatin1Char(' ') + name;
}

void TMRP_S_YearBase::MonthRange(int y, int mc, TDateTime& start, TDateTime& stop) {
    start = plat::EncodeDate(y, mc, 1) - kTwoMinutes;
    stop = myTime.EncodeDateEnd(y, mc) + 0.99999;
}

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
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!tableMade_) {
        tableMade_ = true;
        AddFields(vds);
        vds.CreateDS();
    }
    vds.ResetDS();
    QString err;
    for (int mc = 1; mc <= 12 && err.isEmpty(); ++mc) {
        try {
            MonthRow(mc);
        } catch (const EMRP_DBError& e) {
            err = QString::fromStdString(e.what());
        }
    }
    report->bands.clear();
    Layout(*report);
    MRP_tool.SetHeaderFooter(*report, Header(),
                             slang(23) + QStringLiteral(": ") + QString::number(Year()));
    preview->SetReport(report->Prepare());
    TMRP_tool::PreviewControllerAfterReport(preview);
    if (!err.isEmpty()) {
        if (HBX.D)
            HBX.D->OK_Stop(err.toHtmlEscaped());
        return false;
    }
    AfterBuild();
    return true;
}

void TMRP_S_YearBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (first)
        return;
    first = true;
    BuildReport();
}

void TMRP_S_YearBase::wheelEvent(QWheelEvent* e) {
    // The wheel anywhere over the window turns the preview's pages.
    if (e->angleDelta().y() < 0)
        preview->Next();
    else if (e->angleDelta().y() > 0)
        preview->Prior();
    e->accept();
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
    vrep::TBand foot(vrep::TBandKind::PageFooter, 20);
    foot.memos = {plain(QStringLiteral("[v_stopka]"), 0, w - 150, 4, 9),
                  plain(QStringLiteral("[Page] z [TotalPages#]"), w - 150, 150, 4, 9)};
    r.bands = {title, head, rows, foot};
}
