// The on/off events report on the report fixture with events written relative to the
// database server's clock: the 7-day edge, machine and group layouts, the event names with
// rows outside the configured texts, the row colours, an empty group, the printouts read back.

#include "modal_keys.h"
#include "pdf_boxes.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"
#include "toolbar_input.h"
#include "user_input.h"

#include "UQXDBGrid.h"
#include "test_dialog.h"
#include "thbxc_preview.h"
#include "tpreviewcontroller.h"
#include "treport_render.h"
#include "tsvgrupa.h"
#include "uHBXC_dataView.h"
#include "uHBXC_rows.h"
#include "uMES_CFG_Rec.h"
#include "uMRP_S_Frame.h"
#include "uMRP_S_OnOff.h"
#include "uMRP_Windows.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

constexpr int kAs = 5;

class OnOffReport : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        cfg_as[kAs].onoff[0].name = QStringLiteral("Stop pieca");
        cfg_as[kAs].onoff[1].name = QStringLiteral("Start pieca");
        cfg_as[kAs + 1].onoff[1].name = QStringLiteral("Wentylator");
        // days before the server's now, machine, assistant, command
        const struct {
            double days;
            int sv, sva, cmd;
        } rows[] = {{1, rfix::kSvA, kAs, 1},   {2, rfix::kSvA, kAs, 0},
                    {8, rfix::kSvA, kAs, 1},   {3, rfix::kSvA, 600, 1},
                    {4, rfix::kSvA, kAs, 7},   {1.5, rfix::kSvB, kAs + 1, 1},
                    {0.5, rfix::kSvC, kAs, 1}, {6.99, rfix::kSvA, kAs, 0}};
        // Ids of a plant some years on: five digits, as its 40 px id column shows them.
        int id = 93001;
        for (const auto& r : rows)
            ASSERT_TRUE(conn_->Exec(
                QStringLiteral("insert into sv_onoff (id, ctime, sv, sva, cmd) values "
                               "(?, current_timestamp - cast(? as double precision), ?, ?, ?)"),
                {id++, r.days, r.sv, r.sva, r.cmd}));
        InstallTestDialog();
    }
    void TearDown() override {
        EXPECT_TRUE(conn_->Exec(QStringLiteral("delete from sv_onoff where id >= 93001")));
        cfg_as[kAs] = TcfgAS{};
        cfg_as[kAs + 1] = TcfgAS{};
        ReportsTest::TearDown();
    }
    // The window as the factory opens it, shown once; its listed column in display order.
    static QStringList Column(const TMRP_S_OnOff& w, const char* field) {
        QStringList out;
        const THBXC_RowProxy* v = w.DV->DSA.View(1);
        const THBXC_RowModel* rows = w.DV->DSA.Rows(1);
        if (!v || !rows)
            return out;
        for (int r = 0; r < v->rowCount(); ++r)
            out << rows->Text(v->mapToSource(v->index(r, 0)).row(),
                              rows->FieldIndex(QLatin1String(field)));
        return out;
    }
    static void Open(TMRP_S_OnOff& w, bool group, int subject) {
        w.SetField(QStringLiteral("guse"), group);
        w.SetField(group ? QStringLiteral("grupa_nr") : QStringLiteral("nrsv"), subject);
        w.BuildForm();
        w.show();
        QApplication::processEvents();
    }
    static QString Pdf(const TMRP_S_OnOff& w, const char* name) {
        vrep::TReport r;
        w.MakeReport(r);
        const QString pdf = rpdf::ReportPdfPath(QLatin1String(name));
        const vrep::TPreparedReport printed = r.Prepare();
        EXPECT_TRUE(rpdf::SaveReportPdf(printed, QLatin1String(name), QLatin1String(name)));
        // Every word the report prints stands inside its box.
        EXPECT_EQ(pdfbox::AllWordsOutside(printed, QLatin1String(name)), QStringList());
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            return {};
        QProcess proc;
        proc.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        proc.waitForFinished(30000);
        return QString::fromUtf8(proc.readAllStandardOutput());
    }
};

TEST_F(OnOffReport, EventNamesOfConfiguredTextsOnly) {
    EXPECT_EQ(TMRP_S_OnOff::EventName(kAs, 1), "Start pieca");
    EXPECT_EQ(TMRP_S_OnOff::EventName(kAs, 0), "Stop pieca");
    EXPECT_EQ(TMRP_S_OnOff::EventName(kAs, 7), "?7");
    EXPECT_EQ(TMRP_S_OnOff::EventName(kAs, -1), "?-1");
    EXPECT_EQ(TMRP_S_OnOff::EventName(513, 1), "?1");
    EXPECT_EQ(TMRP_S_OnOff::EventName(-1, 0), "?0");
}

TEST_F(OnOffReport, MachineLayoutOfTheLastSevenDays) {
    TMRP_S_OnOff w;
    Open(w, false, rfix::kSvA);
    EXPECT_EQ(w.windowTitle(), slang(592));
    EXPECT_EQ(w.Label_head->text(), slang(591) + " Prasa 1");
    // 8 days back is left out, 6.99 days is in; oldest first.
    EXPECT_EQ(Column(w, "cev"),
              (QStringList{"Stop pieca", "?7", "?1", "Stop pieca", "Start pieca"}));
    EXPECT_EQ(w.TDO.SlotOf(QStringLiteral("cSV")), 0);
    EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_OnOff")));
    const QString text = Pdf(w, "TMRP_S_OnOff_machine");
    ASSERT_FALSE(text.isEmpty()) << "no words on the printed page";
    EXPECT_TRUE(text.contains("Start pieca")) << text.toStdString();
    EXPECT_TRUE(text.contains("?7"));
    EXPECT_EQ(text.count("Prasa 1"), 1) << "only in the heading\n" << text.toStdString();
}

TEST_F(OnOffReport, GroupLayoutNamesTheMachines) {
    TMRP_S_OnOff w;
    Open(w, true, rfix::kGroup);
    EXPECT_EQ(w.Label_head->text(), slang(591) + " Hala A");
    EXPECT_EQ(Column(w, "csv"),
              (QStringList{"Prasa 1", "Prasa 1", "Prasa 1", "Prasa 1", "Prasa 2", "Prasa 1"}));
    EXPECT_EQ(Column(w, "cev").at(4), "Wentylator");
    // The colours follow the command of the painted row.
    ASSERT_TRUE(w.DV->dbgrid && w.DV->dbgrid->OnCellColors);
    TQXCellColors on, off;
    w.DV->dbgrid->OnCellColors(5, QStringLiteral("CEV"), on); // Start pieca
    w.DV->dbgrid->OnCellColors(0, QStringLiteral("CEV"), off);
    EXPECT_EQ(on.background, QColor(0xEA, 0xFF, 0xEA));
    EXPECT_EQ(off.background, QColor(0xFF, 0xF2, 0xF2));
    // A selected row of the grid without focus: black text on 0xFFCCCC.
    TQXDBGrid* g = w.DV->dbgrid;
    g->clearFocus();
    g->selectRow(0);
    QApplication::processEvents();
    const QImage shot = g->viewport()->grab().toImage();
    const QRect cell = g->visualRect(g->model()->index(0, 0));
    EXPECT_EQ(shot.pixelColor(cell.right() - 3, cell.center().y()), QColor(0xCC, 0xCC, 0xFF));
    const QRect other = g->visualRect(g->model()->index(1, 0));
    EXPECT_EQ(shot.pixelColor(other.right() - 3, other.center().y()), QColor(0xFF, 0xF2, 0xF2));
    g->clearSelection();
    EXPECT_TRUE(shots::Save(w, OutDir("screens"), QStringLiteral("TMRP_S_OnOff_group")));
    const QString text = Pdf(w, "TMRP_S_OnOff_group");
    ASSERT_FALSE(text.isEmpty()) << "no words on the printed page";
    EXPECT_TRUE(text.contains("Prasa 2")) << text.toStdString();
    EXPECT_TRUE(text.contains("Wentylator"));
}

// "Print" opens the report windows' preview: toolbar, pages and its PDF export.
TEST_F(OnOffReport, PrintOpensThePreviewWithItsToolbar) {
    TMRP_S_OnOff w;
    Open(w, false, rfix::kSvA);
    int shown = 0;
    MRP_Windows.beforeModal = [&](QDialog* d) {
        ++shown;
        auto* pv = dynamic_cast<TMRP_S_Preview*>(d);
        if (!pv) {
            ADD_FAILURE() << "not the preview";
            modalkeys::EscWhenShown(d);
            return;
        }
        EXPECT_EQ(pv->pvc->Buttons().size(), 10); // pages, zoom, set-up, PDF, print
        EXPECT_EQ(pv->frxPreview1->PageCount(), 1);
        pv->frxPreview1->AskPdfFile = [] { return rpdf::ReportPdfPath("TMRP_S_OnOff"); };
        // The PDF button of the shown preview, then Esc.
        QTimer::singleShot(0, pv, [pv] {
            toolbar::Click(*pv->pvc, TPreviewController::aPdf);
            modalkeys::Esc(pv);
        });
    };
    userinput::ClickButton(w.XiButton_print);
    MRP_Windows.beforeModal = nullptr;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(rpdf::LayoutOk(rpdf::ReportPdfPath("TMRP_S_OnOff")));
    const QString text = rpdf::PdfText(rpdf::ReportPdfPath("TMRP_S_OnOff"));
    ASSERT_FALSE(text.isEmpty()) << "no words on the printed page";
    EXPECT_TRUE(text.contains("Start pieca")) << text.toStdString();
}

TEST_F(OnOffReport, AGroupWithoutMachinesListsNothing) {
    TMRP_S_OnOff w;
    Open(w, true, 9);
    EXPECT_TRUE(Column(w, "cev").isEmpty());
    vrep::TReport r;
    w.MakeReport(r);
    EXPECT_EQ(r.Prepare().pages.size(), 1u);
}

} // namespace
