// A small report over the engine's summary of a machine-month and a header block of user data:
// its PDF read back with pdftotext, and the preview's picture.

#include "reports_test.h"

#include "thbxc_preview.h"
#include "treport.h"
#include "treport_render.h"
#include "uHBXC_VDS.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMRP_HD.h"
#include "uMRP_tool.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>

namespace {

class Pdf : public ReportsTest {};

vrep::TMemo Memo(const QString& text, double x, double w, const QString& field = QString()) {
    vrep::TMemo m;
    m.rect = QRectF(x, 0, w, 18);
    m.text = text;
    m.dataField = field;
    return m;
}

} // namespace

TEST_F(Pdf, ASummaryReportReadsBack) {
    TMRP_HD hd(false);
    hd.RQ.nrsv = rfix::kSvA;
    hd.RQ.time_start = rfix::Day(1) - 2.0 / 1440;
    hd.RQ.time_stop = rfix::Day(rfix::kDays, 23, 59, 58);
    hd.RQ.time_range_str = QStringLiteral("listopad 2026");
    hd.OEE_Podstawa();
    hd.GetAllData(false);

    THBX_VDSSimple v;
    TMRP_HD::AddFieldToVDS(v);
    v.CreateDS();
    v.VDS->Append();
    hd.VDSUpdate(v);
    v.VDS->Post();

    vrep::TReport r;
    TMRP_FRXUData ud(r, QStringLiteral("head_data"));
    ud.add(QStringLiteral("Maszyna"), QStringLiteral("Prasa 'A' [Page]"));
    ud.add(QStringLiteral("Braki^L315"), hd.cc.PBText().brakiStr);
    vrep::TDataSource& sum = r.DataSource(QStringLiteral("summary"));
    const TExportSource src = v.Source();
    sum.rowCount = src.rowCount;
    sum.value = src.value;

    MRP_tool.H = TMRP_Tool_Head{};
    MRP_tool.H.header = QStringLiteral("Podsumowanie maszyny");
    MRP_tool.H.time = hd.GetTimeStr();
    MRP_tool.PDFFileName(QStringLiteral("rm"), true);
    MRP_tool.SetHeaderFooterEx(r);

    vrep::TBand title(vrep::TBandKind::ReportTitle, 30);
    title.memos.push_back(Memo(QStringLiteral("[v_header] [v_time]"), 0, 600));
    vrep::TBand head(vrep::TBandKind::MasterData, 18);
    head.dataSource = QStringLiteral("head_data");
    head.memos = {Memo(QString(), 0, 200, QStringLiteral("par")),
                  Memo(QString(), 200, 300, QStringLiteral("val"))};
    vrep::TBand rows(vrep::TBandKind::MasterData, 18);
    rows.dataSource = QStringLiteral("summary");
    rows.memos = {Memo(QStringLiteral("OEE"), 0, 100), Memo(QString(), 100, 150, "oee_s"),
                  Memo(QStringLiteral("Produkt"), 250, 100),
                  Memo(QString(), 350, 150, "produkt_s")};
    vrep::TBand foot(vrep::TBandKind::PageFooter, 20);
    foot.memos.push_back(Memo(QStringLiteral("[v_stopka] [vl_page] [Page]"), 0, 600));
    r.bands = {title, head, rows, foot};

    const vrep::TPreparedReport p = r.Prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(r.pdfFileName, "rm2026_12_05_07_09.pdf");
    const QString pdf = OutDir("reports") + u'/' + r.pdfFileName;
    ASSERT_TRUE(vrep::SavePdf(p, pdf, QStringLiteral("Podsumowanie maszyny")));

    THBXC_Preview pv;
    pv.resize(900, 1200);
    pv.SetReport(p);
    TMRP_tool::PreviewControllerAfterCreate(&pv);
    pv.show();
    QApplication::processEvents();
    EXPECT_TRUE(pv.grab().save(OutDir("screens") + QStringLiteral("/THBXC_Preview_rm.png")));

    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess proc;
    proc.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(30000));
    const QString text = QString::fromUtf8(proc.readAllStandardOutput());
    for (const QString& s :
         {QStringLiteral("Podsumowanie maszyny listopad 2026"), QStringLiteral("Prasa 'A' [Page]"),
          HBX.LANG->fraza(315), hd.oee.OEEText().AsString, hd.cc.PBText().produktStr,
          QStringLiteral("strona 1")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}
