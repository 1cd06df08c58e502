// The product report of a fixture product: the totals over every machine, the finished orders
// lying wholly inside the range (a running order never, an order begun before the range not),
// the product's safe file name; its PDF goes to reports/, its window to screens/.

#include "barcode_read.h"
#include "pdf_boxes.h"
#include "range_input.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"
#include "user_input.h"

#include "tdtselector.h"
#include "thbxc_preview.h"
#include "treport_render.h"
#include "uMGUI.h"
#include "uMRP_S_Product.h"
#include "uMRP_S_Product_Analiza.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <functional>
#include <memory>

namespace {

class ProductReport : public ReportsTest {};

TEST_F(ProductReport, TheYearListsTheFinishedOrderAndTheRangeCutsIt) {
    TMRP_S_Product w;
    w.SetField(QStringLiteral("id_product"), 201);
    w.FirstActivation();
    EXPECT_TRUE(w.windowTitle().endsWith(QString::fromUtf8("Wałek")));
    ASSERT_EQ(w.hd->RowCount(TMRP_HD::kSlotTasks), 1); // 101 finished, 102 still running
    EXPECT_EQ(w.hd->Value(TMRP_HD::kSlotTasks, 0, QStringLiteral("ID")).toInt(), 101);
    EXPECT_EQ(w.hd->Value(TMRP_HD::kSlotTasks, 0, QStringLiteral("coee")).toString(),
              QStringLiteral("75.50%"));
    EXPECT_GT(w.hd->cc.PB.produkt, 0);
    EXPECT_EQ(w.PdfDefaultName(), QStringLiteral("product_Wa_ek.pdf"));
    // The product's EAN read back from the drawn page.
    EXPECT_EQ(bcread::DecodeEan(bcread::RenderedModules(w.frxPreview1->Report(), 0, 95)),
              QStringLiteral("5901234123457"));
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_Product_201"));
    EXPECT_TRUE(rpdf::SaveReportPdf(w.frxPreview1->Report(), QStringLiteral("TMRP_S_Product_201")));
    // Every word the report prints stands inside its box.
    EXPECT_EQ(
        pdfbox::AllWordsOutside(w.frxPreview1->Report(), QStringLiteral("TMRP_S_Product_201")),
        QStringList());
    bool missing = false;
    const QString text = PdfText(pdf, &missing);
    if (!missing) {
        // Thirty days of 2 400 pieces on machine 1, 2 % scrap: the product is the gross 72 000
        // (70 560 net) over the year; order 101 with its summary's times, counts and
        // percentages.
        for (const char* s :
             {"Wałek stalowy", "ID:201", "od 2026-01-01 00:00:00 do 2026-12-31", "72 000", "1 440",
              "2.00%", "ZL-101", "Prasa 1", "2026-11-01 00:00:00", "2026-11-10 23:59:58",
              "9D 23:52:00", "8D 07:10:00", "24 000", "480", "75.50%", "90.00%", "88.00%",
              "95.00%"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("ZL-102"))) << "running";
        EXPECT_FALSE(text.contains(QStringLiteral("70 560"))) << "the net product";
    }
    w.resize(1100, 900);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_Product")));

    ASSERT_TRUE(w.multiDT->dt_active);
    const range::TRangeAnswer period(rfix::Day(5), rfix::Day(30));
    range::ChooseKind(w.multiDT->dtSelect1, TDTSelector::kFree);
    EXPECT_EQ(period.Shown(), 1);
    EXPECT_EQ(w.hd->RowCount(TMRP_HD::kSlotTasks), 0); // 101 began on day 1
    EXPECT_GT(w.hd->cc.PB.produkt, 0);                 // its production inside still counts
}

// Both product windows open on the year in the date-time part and switch to the calendar
// (a month or a day), whose choice the next run reads.
TEST_F(ProductReport, BothProductWindowsSwitchFromTheYearToTheCalendar) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TMRP_S_Frame>()> make;
    } const cases[] = {
        {"the product report",
         [] {
             auto w = std::make_unique<TMRP_S_Product>();
             w->SetField(QStringLiteral("id_product"), 201);
             return std::unique_ptr<TMRP_S_Frame>(std::move(w));
         }},
        {"the product analysis",
         [] {
             auto w = std::make_unique<TMRP_S_Product_Analiza>();
             w->SetField(QStringLiteral("id_product"), 202);
             return std::unique_ptr<TMRP_S_Frame>(std::move(w));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TMRP_S_Frame> w = c.make();
        w->FirstActivation();
        auto* product = dynamic_cast<TMRP_S_Product*>(w.get());
        auto* analysis = dynamic_cast<TMRP_S_Product_Analiza*>(w.get());
        TMesMultiTimeSelector& dt = product ? *product->multiDT : *analysis->multiDT;
        EXPECT_TRUE(dt.dt_active);
        EXPECT_TRUE(dt.s_button->isEnabled()) << "the switch to the calendar is offered";
        EXPECT_EQ(dt.rm->mode, 2) << "a month or a day";
        // The runs begin two minutes before the chosen start.
        const auto startsOn = [&w](TDateTime day) {
            return std::abs(w->hd->RQ.time_start + 2.0 / 1440 - day) < 1e-6;
        };
        EXPECT_TRUE(startsOn(plat::EncodeDate(2026, 1, 1)));
        EXPECT_GT(w->hd->RQ.time_stop, plat::EncodeDate(2026, 12, 31));
        w->show();
        userinput::ClickButton(dt.s_button);
        EXPECT_FALSE(dt.dt_active);
        EXPECT_FALSE(dt.p_rm->isHidden());
        EXPECT_TRUE(dt.p_dts->isHidden());
        EXPECT_TRUE(startsOn(dt.rm->dtStart)) << "the switch ran again";
        EXPECT_EQ(w->hd->RQ.time_stop, dt.rm->dtStop);
        // The calendar opens on today; the user picks the whole of November.
        EXPECT_EQ(dt.rm->day, 5);
        range::CalendarMonth(dt.rm, 11);
        EXPECT_TRUE(startsOn(plat::EncodeDate(2026, 11, 1)));
        EXPECT_LT(w->hd->RQ.time_stop, plat::EncodeDate(2026, 12, 1));
        if (product) {
            EXPECT_EQ(w->hd->RowCount(TMRP_HD::kSlotTasks), 1); // order 101 of November
        }
    }
}

} // namespace
