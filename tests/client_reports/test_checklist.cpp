// The group checklist printout over the fixture's group 1 as the client's current group:
// members in slots 1, 2, 150 and 200 (slot 4 names no machine), machines 1 and 2 with a live
// order, 7 and 50 without. The two check boxes, the user's column titles printed as typed and
// kept in the per-user settings file, the PDF read back and the window's picture.

#include "pdf_boxes.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"
#include "user_input.h"

#include "thbxc_preview.h"
#include "treport_render.h"
#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "uMRP_S_chlist.h"

#include "platform/inifile.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

using namespace rfix;

namespace {

// Each test runs the window much as a user would: FirstActivation, then the check boxes or title
// edits, then a press of XiButton1, after which the dataset rows or the report are checked. SetUp
// writes into program-wide objects (HBX.CFG, SVGrupa, SVDataCrr), so TearDown has to put them back
// before the base class cleans up, or the next test would start with this group and these orders.
class Checklist : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // The settings file lies in the test's own directory, so titles and box states kept by one
        // test cannot reach another.
        HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(dir_.path() + "/l.ini");
        SVGrupa.nr = kGroup;
        SVGrupa.nazwa = QStringLiteral("Hala A");
        SVDataCrr[kSvA].Task.nazwa = QStringLiteral("ZL-102");
        SVDataCrr[kSvA].Task.product_name = QString::fromUtf8("Wałek");
        SVDataCrr[kSvB].Task.nazwa = QStringLiteral("ZL-103");
        SVDataCrr[kSvB].Task.product_name = QStringLiteral("Tuleja");
    }
    void TearDown() override {
        for (int sv : {kSvA, kSvB})
            SVDataCrr[size_t(sv)].Task = TMesTaskRec{};
        SVGrupa.Reset();
        // dir_ goes only with the fixture object, after TearDown, so the settings object is
        // released while its directory still exists.
        HBX.CFG->A.AppLIniFile.reset();
        ReportsTest::TearDown();
    }
    // One string per record, in dataset order. The separators stay when a field is blank, so
    // "Wtryskarka 7||" is a machine with neither product nor order, and a comparison also catches
    // a wrong order or count of rows.
    static QStringList Rows(const TMRP_S_chlist& w) {
        QStringList out;
        for (int r = 0; r < w.vds.VDS->RecordCount(); ++r)
            out << w.vds.VDS->Value(r, QStringLiteral("maszyna")).toString() + u'|' +
                       w.vds.VDS->Value(r, QStringLiteral("produkt")).toString() + u'|' +
                       w.vds.VDS->Value(r, QStringLiteral("zlecenie")).toString();
        return out;
    }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(Checklist, TheGroupsMachinesWithTheirLiveProductAndOrderByTheCheckBoxes) {
    // The cases share one window and go from the fullest to the emptiest, so a product or order
    // left over from the press before would show. The boxes blank a field but never drop a
    // machine: four rows are expected each time.
    const struct {
        const char* name;
        bool product, order;
        QStringList rows;
    } cases[] = {
        {"both",
         true,
         true,
         {QString::fromUtf8("Prasa 1|Wałek|ZL-102"), "Prasa 2|Tuleja|ZL-103", "Wtryskarka 7||",
          "Linia 50||"}},
        {"order only",
         false,
         true,
         {"Prasa 1||ZL-102", "Prasa 2||ZL-103", "Wtryskarka 7||", "Linia 50||"}},
        {"names only", false, false, {"Prasa 1||", "Prasa 2||", "Wtryskarka 7||", "Linia 50||"}},
    };
    TMRP_S_chlist w;
    w.FirstActivation();
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Lista pomocnicza dla grupy Hala A"));
    EXPECT_TRUE(w.CheckBox2->isChecked()); // both on by default
    EXPECT_TRUE(w.CheckBox3->isChecked());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.CheckBox2->setChecked(c.product);
        w.CheckBox3->setChecked(c.order);
        userinput::ClickButton(w.XiButton1);
        EXPECT_EQ(Rows(w), c.rows);
    }
}

TEST_F(Checklist, TheColumnTitlesPrintAsTypedAndAreKeptForTheNextOpening) {
    {
        TMRP_S_chlist w;
        w.FirstActivation();
        // These titles hold characters that could be taken for markup or for a bracketed
        // expression; the PDF must carry them literally. ed[2] is left alone, to be found empty at
        // the next opening.
        w.ed[0]->setText(QStringLiteral("Olej <b>"));
        w.ed[1]->setText(QStringLiteral("[Page]"));
        w.ed[3]->setText(QString::fromUtf8("Czystość"));
        // With the order box off the PDF must lack ZL-102, while the product Tuleja still prints
        // because CheckBox2 stays on.
        w.CheckBox3->setChecked(false);
        w.show();
        userinput::ClickButton(w.XiButton1);
        const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_S_chlist"));
        ASSERT_TRUE(rpdf::SaveReportPdf(w.frxPreview1->Report(), QStringLiteral("TMRP_S_chlist"),
                                        w.ReportName));
        // Every word the report prints stands inside its box.
        EXPECT_EQ(pdfbox::AllWordsOutside(w.frxPreview1->Report(), QStringLiteral("TMRP_S_chlist")),
                  QStringList());
        w.resize(1100, 700);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_chlist")));
        QTest::keyClick(&w, Qt::Key_Escape);
        ASSERT_FALSE(w.isVisible());
        // When PdfText sets missing, only the text checks are skipped; the remaining checks still
        // decide the test.
        bool missing = false;
        const QString text = PdfText(pdf, &missing);
        if (!missing) {
            for (const QString& s : {QStringLiteral("Lista pomocnicza dla grupy Hala A"),
                                     QStringLiteral("Maszyna"), QStringLiteral("Olej <b>"),
                                     QStringLiteral("[Page]"), QString::fromUtf8("Czystość"),
                                     QStringLiteral("Linia 50"), QStringLiteral("Tuleja")})
                EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("ZL-102")));
        }
    }
    // The first window was destroyed at the end of the block, so its widgets cannot be the source
    // of what this one shows.
    TMRP_S_chlist again;
    again.FirstActivation();
    EXPECT_EQ(again.ed[0]->text(), QStringLiteral("Olej <b>"));
    EXPECT_EQ(again.ed[1]->text(), QStringLiteral("[Page]"));
    EXPECT_EQ(again.ed[2]->text(), QString());
    EXPECT_TRUE(again.CheckBox2->isChecked());
    EXPECT_FALSE(again.CheckBox3->isChecked());
}
