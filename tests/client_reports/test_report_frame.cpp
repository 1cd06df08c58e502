// The window frame of the modal reports: the report is built on the first activation only and
// the window takes its title; the preview starts at page width, the wheel scrolls it and with
// Ctrl zooms; the "D" label shows the engine's log; closing saves the position under the
// report's key; the factory's registry opens a registered frame; the PDF export offers a safe
// file name made from the report's name.

#include "modal_keys.h"
#include "reports_test.h"
#include "screenshot.h"
#include "test_dialog.h"
#include "window_endings.h"

#include "thbx_titlebar.h"
#include "thbxc_preview.h"
#include "tpreviewcontroller.h"
#include "uMRP_S_Frame.h"

#include "platform/inifile.h"

#include <QtCore/QTimer>

#include <QtCore/QTemporaryDir>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

// A frame whose report is ten lines per page over three pages.
class TFrameProbe final : public TMRP_S_Frame {
public:
    // "r_probe" is the key under which ClosingSavesThePositionUnderTheKey later finds the saved
    // position. The second argument is the title shown until the report has been built.
    TFrameProbe() : TMRP_S_Frame(QStringLiteral("r_probe"), QStringLiteral("Nazwa okna"), {}) {}
    void CreateReport() override {
        // Quotes and tags in the name prove that the title bar shows them literally instead of
        // reading them as markup.
        ReportName = QStringLiteral("Raport <b>\"x\"</b>");
        frxReport1.bands.clear();
        vrep::TBand b(vrep::TBandKind::MasterData, 100);
        vrep::TMemo m;
        m.rect = QRectF(0, 0, 300, 20);
        m.dataField = QStringLiteral("n");
        b.memos.push_back(m);
        frxReport1.bands.push_back(b);
        frxReport1.rowCount = [] { return 30; };
        frxReport1.value = [](int row, const QString&) { return QVariant(row); };
        frxReport1.pdfFileName = QStringLiteral("task_A/B <x>.pdf");
        ShowReport();
        // The hook runs after ShowReport, and the check matters because calling an empty
        // std::function throws.
        if (built)
            built(this);
    }
    // Static because the registry creates the probe itself, so a test has no instance to set it on
    // beforehand. A test that sets it must clear it again, since the lambda refers to that test's
    // locals.
    static inline std::function<void(TFrameProbe*)> built;
};

class StringListDialog final : public TTestDialog {
public:
    QStringList views;
    void StringListView(const QString& caption, const QStringList&) override { views << caption; }
};

class ReportFrame : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(dir_.path() + "/user.ini");
        auto d = std::make_unique<StringListDialog>();
        // The raw pointer is taken before the move, after which d is null. HBX receives the
        // ownership and dialog_ only observes.
        dialog_ = d.get();
        HBX.InstallDialog(std::move(d));
    }
    // The ini object is released while its folder still exists: dir_ is a member and removes the
    // folder when the fixture is destroyed, after TearDown.
    void TearDown() override {
        HBX.InstallDialog(std::make_unique<THBX_Dialog>());
        HBX.CFG->A.AppLIniFile.reset();
        ReportsTest::TearDown();
    }
    // Qt counts 120 units for one wheel notch, so -2 steps give -240, which scrolls down.
    // sendEvent delivers synchronously, and the caller can check the result at once.
    static void Wheel(QWidget* w, int steps, Qt::KeyboardModifiers mods) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    QTemporaryDir dir_;
    StringListDialog* dialog_ = nullptr;
};

TEST_F(ReportFrame, BuildsOnceOnFirstActivationAndTakesTheTitle) {
    TFrameProbe w;
    w.BuildForm();
    EXPECT_EQ(w.Report, &w.frxReport1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Nazwa okna"));
    w.show();
    QApplication::processEvents();
    // Hiding and showing again brings a second activation, which must leave builds at 1.
    w.hide();
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.builds, 1);
    EXPECT_EQ(w.windowTitle(), w.ReportName);
    EXPECT_EQ(w.title_bar->getCaption(), w.ReportName);
    EXPECT_EQ(w.title_bar->f_label->textFormat(), Qt::PlainText);
    EXPECT_EQ(w.frxPreview1->PageCount(), 3);
    EXPECT_EQ(w.frxPreview1->ZoomMode(), THBXC_Preview::TZoomMode::PageWidth);
    ASSERT_NE(w.Label1, nullptr);
    EXPECT_EQ(w.Label1->text(), QStringLiteral("D"));
    EXPECT_EQ(w.pvc->Buttons().size(), 10); // zoom, pages, set-up, PDF and print
    EXPECT_TRUE(shots::SaveAs(w, OutDir("screens"), QStringLiteral("TMRP_S_Frame")));
}

TEST_F(ReportFrame, WheelScrollsAndCtrlWheelZooms) {
    TFrameProbe w;
    w.BuildForm();
    w.show();
    QApplication::processEvents();
    QScrollBar* bar = w.Scroll_pv->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0); // a page at page width is taller than the window
    Wheel(w.Scroll_pv->viewport(), -2, Qt::NoModifier);
    EXPECT_GT(bar->value(), 0);
    const int down = bar->value();
    // The first turn went to the viewport and this one goes to the preview inside it: both have to
    // move the same scroll bar.
    Wheel(w.frxPreview1, 1, Qt::NoModifier);
    EXPECT_LT(bar->value(), down);
    const double z = w.frxPreview1->Zoom();
    Wheel(w.frxPreview1, 1, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w.frxPreview1->Zoom(), z + TPreviewController::kZoomStep);
    EXPECT_EQ(w.frxPreview1->ZoomMode(), THBXC_Preview::TZoomMode::Scale);
    // z is the zoom before the step, so this is a lower bound that the enlarged preview must at
    // least reach.
    EXPECT_GE(w.frxPreview1->minimumWidth(), int(w.frxPreview1->Report().page.Width() * z));
}

// Neither BuildForm nor show is called, so the label must exist and react from construction on.
TEST_F(ReportFrame, DebugLabelShowsTheEngineLog) {
    TFrameProbe w;
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Label1, &e);
    EXPECT_EQ(dialog_->views, QStringList{"dbg"});
}

TEST_F(ReportFrame, ClosingSavesThePositionUnderTheKey) {
    int n = 0;
    for (const endings::TWay& way : endings::kEscAndTitleBar) {
        SCOPED_TRACE(way.name);
        // A new file name per round (user1.ini, user2.ini and so on) keeps a position saved by one
        // way of closing from satisfying the check of the next.
        const endings::TUserIni user(dir_.path() + QStringLiteral("/user%1.ini").arg(++n));
        {
            TFrameProbe w;
            endings::ShowAt(w, QRect(40, 50, 900, 700));
            EXPECT_TRUE(endings::Ends(static_cast<QWidget&>(w), way.end));
        }
        // The value holds left, top, right and bottom, with the far edges as sums: 40 + 900 = 940
        // and 50 + 700 = 750. QRect::right() would give 939.
        EXPECT_EQ(HBX.CFG->A.AppLIniFile->ReadString("r_probe", "FormSize", {}),
                  QStringLiteral("40,50,940,750"));
    }
}

TEST_F(ReportFrame, TheRegistryOpensARegisteredFrame) {
    int opened = 0;
    MRP_Windows.Register("TFrameProbe", [] { return std::make_unique<TFrameProbe>(); });
    // Closed from its own build, which runs in the modal window's event loop.
    TFrameProbe::built = [&](TFrameProbe* f) {
        ++opened;
        // The zero timer lets CreateReport return before Esc arrives. With f as its context, the
        // call is dropped if the frame is gone by then.
        QTimer::singleShot(0, f, [f] { modalkeys::Esc(f); });
    };
    TMRP_Open o;
    o.window = QStringLiteral("TFrameProbe");
    o.build = true;
    MRP_Windows.Open(o);
    TFrameProbe::built = nullptr;
    MRP_Windows.Unregister("TFrameProbe");
    EXPECT_EQ(opened, 1);
}

struct NameCase {
    const char* name;
    QString in;
    QString out;
};

class ReportFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ReportFileName, IsSafe) {
    EXPECT_EQ(TMRP_S_Frame::SafeFileName(GetParam().in), GetParam().out);
}

// Letters, digits, dots, hyphens and underscores stay, and another character becomes one
// underscore: in "zlecenie łódź" the space, ł, ó and ź are replaced, which gives "zlecenie___d_".
// A name that is empty or made of dots alone becomes "_", and 130 characters are cut to 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportFileName,
    ::testing::Values(NameCase{"Plain", "task_Z-1.2", "task_Z-1.2"},
                      NameCase{"PathAndMarkup", "task_../a/\"b\" <i>[c]", "task_.._a__b___i__c_"},
                      NameCase{"DotsOnly", "..", "_"}, NameCase{"Empty", "", "_"},
                      NameCase{"NonAscii", "zlecenie łódź", "zlecenie___d_"},
                      NameCase{"Long", QString(130, u'a'), QString(100, u'a')}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(ReportFrame, PdfExportOffersTheSafeName) {
    TFrameProbe w;
    // Called directly, so the report and its pdfFileName are set without showing the window. In
    // "task_A/B <x>.pdf" the slash, the space and both angle brackets turn into underscores.
    w.FirstActivation();
    EXPECT_EQ(w.PdfDefaultName(), QStringLiteral("task_A_B__x_.pdf"));
}

} // namespace
