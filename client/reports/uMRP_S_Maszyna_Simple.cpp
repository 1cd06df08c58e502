/*
 * Builds the short form of the machine summary on the shared base: a title, the key figures and
 * two pictures, with no tables and no energy picture. The layout is made once in the constructor;
 * each build loads the engine, then fills the rows, the header and the pictures, and shows the
 * result last.
 */
#include "uMRP_S_Maszyna_Simple.h"

#include "thbx_titlebar.h"
#include "uHBXC_FRX.h"
#include "uHBX_CORE.h"
#include "uMES_CFG_Rec.h"

#include <QtWidgets/QPushButton>

TMRP_S_Maszyna_Simple::TMRP_S_Maszyna_Simple()
    : TMRP_S_MaszynaBase(QStringLiteral("TMRP_S_Maszyna_Simple"), true) {
    Layout();
}

void TMRP_S_Maszyna_Simple::Layout() {
    vrep::TReport& r = frxReport1;
    r.bands.clear();
    // The second header line starts at 26 and ends at 42, so 48 holds both lines.
    vrep::TBand title(vrep::TBandKind::ReportTitle, 48);
    title.name = QStringLiteral("ReportTitle1");
    vrep::TMemo h;
    h.text = QStringLiteral("[V_Header]");
    h.rect = QRectF(0, 0, 560, 22);
    h.font.bold = true;
    h.font.height = 15;
    title.memos.push_back(h);
    vrep::TMemo page;
    page.text = QStringLiteral("[vl_page] [Page] z [TotalPages#]");
    page.rect = QRectF(600, 0, 118, 16);
    title.memos.push_back(page);
    vrep::TMemo h2;
    h2.text = QStringLiteral("[v_header2]");
    h2.rect = QRectF(0, 26, 560, 16);
    title.memos.push_back(h2);
    r.bands.push_back(title);
    r.bands.push_back(KeyBand(title.name, false));
    PictureBands(QStringLiteral("Child_HD"), {"Picture_oee", "Picture_status"});
    r.bands.push_back(PageFooterBand());
}

void TMRP_S_Maszyna_Simple::CreateReport() {
    RunRequest();
    const bool sv_ok = nrsv >= 1 && nrsv <= kMaxSlots;
    ReportName = QStringLiteral("Raport zbiorczy [uproszczony] dla ") +
                 (sv_ok ? cfg_sv[size_t(nrsv)].nazwa : QString());
    FillKeyRows(0);
    MRP_tool.SetHeaderFooter(frxReport1, ReportName, hd->GetTimeStr());
    HDDG.Panel_OEE(frxReport1, QStringLiteral("Picture_oee"));
    HDDG.Panel_Status(frxReport1);
    // The fitting has to follow the drawing, as these bands have height 0 until their pictures are
    // measured.
    FitPictureBand("Child2");
    FitPictureBand("Child3");
    ShowReport();
    XiButton_aoee->setEnabled(true);
    title_bar->SQLHideMSG();
}
