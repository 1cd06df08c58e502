// The four report hosts with every view the programs dock in them, on the report fixture: each
// opens at its own size with its first view, the events, listing the fixture's events, and each
// page its side menu (or its tabs) brings up keeps the window at that size with every part it
// shows inside it; the host's print and export buttons print and export the events page's list.
// Pictures of the hosts' events pages go into the build folder's screens/, the print to reports/.

#include "boards_test.h"
#include "screenshot.h"
#include "user_input.h"

#include "thbx_wf.h"
#include "uHBXC_FRX.h"
#include "uHBXC_export.h"
#include "uMES_EV.h"
#include "uMGUI.h"
#include "uMRP_D_EV.h"
#include "uMRP_D_Grupa.h"
#include "uMRP_D_Grupa2.h"
#include "uMRP_D_GrupaUR.h"
#include "uMRP_D_Install.h"
#include "uMRP_D_InstallDetail.h"
#include "uMRP_D_TASK.h"
#include "uMRP_HostHD_Grupa.h"
#include "uMRP_HostHD_SV.h"
#include "uMRP_Host_Grupa.h"
#include "uMRP_Host_SV.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

class ReportHostViews : public boards::BoardsTest {
protected:
    void SetUp() override {
        BoardsTest::SetUp();
        MRP_InstallMachineViews();
        MRP_InstallDetailViews();
        MRP_InstallGroupViews();
        MRP_InstallGroupViews2();
        MRP_InstallGroupViewsUR();
        MRP_InstallEventViews();
        MRP_InstallOrderViews();
    }
    void TearDown() override {
        MRP_UninstallOrderViews();
        MRP_UninstallEventViews();
        MRP_UninstallGroupViewsUR();
        MRP_UninstallGroupViews2();
        MRP_UninstallGroupViews();
        MRP_UninstallDetailViews();
        MRP_UninstallMachineViews();
        BoardsTest::TearDown();
    }
};

// The shown widgets of the window that stand over its edges, as "name x,y wxh"; what a scroll
// area holds is a scroll away and is the area's.
QStringList OutsideTheWindow(QWidget& window) {
    QStringList out;
    const std::function<void(QWidget&)> walk = [&](QWidget& parent) {
        for (QObject* o : parent.children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(&window))
                continue;
            const QRect at(w->mapTo(&window, QPoint(0, 0)), w->size());
            if (!window.rect().contains(at))
                out << QStringLiteral("%1 %2,%3 %4x%5")
                           .arg(w->objectName().isEmpty()
                                    ? QString::fromLatin1(w->metaObject()->className())
                                    : w->objectName())
                           .arg(at.x())
                           .arg(at.y())
                           .arg(at.width())
                           .arg(at.height());
            if (!qobject_cast<QAbstractScrollArea*>(w))
                walk(*w);
        }
    };
    walk(window);
    return out;
}

struct HostCase {
    const char* name;
    std::function<std::unique_ptr<TMRP_Host>()> open;
    QSize size;
};

class ReportHostSizes : public ReportHostViews, public ::testing::WithParamInterface<HostCase> {};

template <class T> std::unique_ptr<TMRP_Host> Open(int subject) {
    auto h = std::make_unique<T>();
    h->SetField(h->IsGroup() ? QStringLiteral("grupa_nr") : QStringLiteral("nrsv"), subject);
    h->BuildForm();
    h->show();
    QApplication::processEvents();
    return h;
}

TEST_P(ReportHostSizes, EveryPageShowsWholeInTheWindowAtItsSize) {
    const HostCase& c = GetParam();
    const std::unique_ptr<TMRP_Host> h = c.open();
    auto* ev = dynamic_cast<TMRP_D_EV*>(THBX_WF::FormOfSheet(h->PGC->widget(0)));
    ASSERT_NE(ev, nullptr);
    ASSERT_TRUE(ev->isVisible());
    EXPECT_GT(ev->EV->Count(), 0) << "the events page lists the fixture's events";
    for (int page = 0; page < h->PGC->count(); ++page) {
        SCOPED_TRACE(h->PGC->tabText(page).toStdString());
        QWidget* view = THBX_WF::FormOfSheet(h->PGC->widget(page));
        if (page > 0 && h->WFMenu)
            userinput::ClickButton(h->WFMenu->vbtn[size_t(page)]);
        else if (page > 0)
            userinput::ClickTab(h->PGC, h->PGC->widget(page));
        QApplication::processEvents();
        ASSERT_TRUE(view->isVisible());
        EXPECT_EQ(h->width(), c.size.width());
        EXPECT_EQ(h->height(), c.size.height());
        EXPECT_LE(h->minimumSizeHint().width(), c.size.width());
        EXPECT_EQ(OutsideTheWindow(*h), QStringList());
        // The window check: within the screen, every text and picture whole.
        EXPECT_TRUE(shots::SaveFile(
            *h,
            OutDir("screens") + QStringLiteral("/%1_page%2.png").arg(h->objectName()).arg(page)));
    }
}

// The summary and maintenance views as the full-HD group host shows them: at its own
// 1900 x 1000 the bar and the summary picture fit with no sideways bar; in a host of 1000 px
// every control of the bar keeps its width and the head scrolls to the last of them.
template <class V>
void ExpectTheHeadInTheHost(TMRP_Host& h, const char* name, const QString& screens) {
    SCOPED_TRACE(name);
    h.resize(1900, 1000);
    int page = -1;
    for (int i = 0; i < h.PGC->count(); ++i)
        if (dynamic_cast<V*>(THBX_WF::FormOfSheet(h.PGC->widget(i))))
            page = i;
    ASSERT_GE(page, 0);
    userinput::ClickButton(h.WFMenu->vbtn[size_t(page)]);
    QApplication::processEvents();
    auto* v = dynamic_cast<V*>(THBX_WF::FormOfSheet(h.PGC->widget(page)));
    ASSERT_TRUE(v && v->isVisible());
    ASSERT_TRUE(v->dataok) << "the group's first run";
    auto* head = v->template findChild<QScrollArea*>(QStringLiteral("Scroll_st"));
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->horizontalScrollBar()->isVisible()) << "a bar where everything fits";
    const QRect picture(v->Image_st->mapTo(head->viewport(), QPoint(0, 0)), v->Image_st->size());
    EXPECT_TRUE(head->viewport()->rect().contains(picture)) << "the picture is cut";
    EXPECT_TRUE(
        shots::SaveFile(h, screens + QStringLiteral("/%1_%2.png").arg(h.objectName(), name)));

    h.resize(1000, 1000);
    QApplication::processEvents();
    // As narrow as the host goes (its widest other page, the orders list, may hold it a little
    // wider).
    EXPECT_EQ(h.width(), std::max(1000, h.minimumSizeHint().width()));
    ASSERT_LT(head->viewport()->width(), head->widget()->sizeHint().width());
    std::vector<QWidget*> bar{v->XiButton1, v->ComboBox1, v->AdvOfficeComboBox1};
    bar.insert(bar.end(), v->ranges.begin(), v->ranges.end());
    for (QWidget* w : bar) {
        SCOPED_TRACE(w->metaObject()->className());
        EXPECT_GE(w->width(), w->sizeHint().width()) << "squeezed";
    }
    QScrollBar* scroll = head->horizontalScrollBar();
    ASSERT_TRUE(scroll->isVisible()) << "no way to the bar's and the picture's right part";
    for (int i = 0; i < 60 && scroll->value() < scroll->maximum(); ++i)
        userinput::Wheel(head->viewport(), QPoint(40, head->viewport()->height() - 20), 3,
                         Qt::Horizontal);
    ASSERT_EQ(scroll->value(), scroll->maximum());
    for (QWidget* w :
         {static_cast<QWidget*>(v->AdvOfficeComboBox1), static_cast<QWidget*>(v->Image_st)}) {
        ASSERT_TRUE(head->widget()->isAncestorOf(w)) << "not in the strip that scrolls";
        const QRect at(w->mapTo(head->viewport(), QPoint(0, 0)), w->size());
        EXPECT_LE(at.right(), head->viewport()->width()) << w->objectName().toStdString();
    }
    EXPECT_TRUE(
        shots::SaveFile(h, screens + QStringLiteral("/%1_%2_1000.png").arg(h.objectName(), name)));
}

TEST_F(ReportHostViews, TheGroupSummaryHeadsFitTheFullHDHostAndScrollInANarrowOne) {
    const std::unique_ptr<TMRP_Host> h = Open<TMRP_HostHD_Grupa>(boards::kGroup);
    ExpectTheHeadInTheHost<TMRP_D_Grupa2>(*h, "TMRP_D_Grupa2", OutDir("screens"));
    ExpectTheHeadInTheHost<TMRP_D_GrupaUR>(*h, "TMRP_D_GrupaUR", OutDir("screens"));
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, ReportHostSizes,
    ::testing::Values(
        HostCase{
            "FullHDGroup", [] { return Open<TMRP_HostHD_Grupa>(boards::kGroup); }, {1900, 1000}},
        HostCase{"FullHDMachine", [] { return Open<TMRP_HostHD_SV>(rfix::kSvA); }, {1900, 1000}},
        HostCase{
            "StandardGroup", [] { return Open<TMRP_Host_Grupa>(boards::kGroup); }, {1280, 900}},
        HostCase{"StandardMachine", [] { return Open<TMRP_Host_SV>(rfix::kSvA); }, {1280, 900}}),
    [](const auto& p) { return std::string(p.param.name); });

// The host's print and export buttons reach the events page: the print lays out the listed
// events (its PDF in reports/), the export takes the same rows.
TEST_F(ReportHostViews, ThePrintAndExportButtonsPrintAndExportTheListedEvents) {
    const std::unique_ptr<TMRP_Host> host = Open<TMRP_Host_SV>(rfix::kSvA);
    TMRP_Host& h = *host;
    auto* v = dynamic_cast<TMRP_D_EV*>(THBX_WF::FormOfSheet(h.PGC->widget(0)));
    ASSERT_NE(v, nullptr) << "the host opens on the events";
    ASSERT_TRUE(v->isVisible());
    QTest::mouseClick(v->CheckBox1, Qt::LeftButton, {}, QPoint(5, v->CheckBox1->height() / 2));
    const int listed = v->EV->Count();
    ASSERT_GT(listed, 0);

    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_D_EV_print"));
    QFile::remove(pdf);
    THBX_FRX_SP& sp = FR_Simple_PrintRef();
    int previews = 0;
    sp.PreviewWindow = [&](const vrep::TPreparedReport&) {
        ++previews;
        ASSERT_TRUE(sp.frx);
        EXPECT_TRUE(FR_TOOL.SaveAsPDF(*sp.frx, pdf));
    };
    const auto unhook = qScopeGuard([&sp] { sp.PreviewWindow = nullptr; });
    userinput::ClickButton(h.XiButton_print);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(rpdf::LayoutOk(pdf));
    if (rpdf::HavePoppler()) {
        const QString text = rpdf::PdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Powiadomienia"))) << text.toStdString();
        // Each listed event with its machine and its text.
        for (int r = 0; r < listed; ++r) {
            for (const char* f : {"cSV", "cMode"}) {
                const QString shown = v->EV->Value(r, QLatin1String(f)).toString();
                ASSERT_FALSE(shown.isEmpty()) << f;
                EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n"
                                                  << text.toStdString();
            }
        }
    }

    int exported = 0;
    THBX_Exporter::InstallWindow([&](THBX_Exporter& e) {
        ++exported;
        ASSERT_TRUE(e.DS.rowCount);
        EXPECT_EQ(e.DS.rowCount(), listed);
        QStringList fields;
        for (int i = 0; i < e.c_fields; ++i)
            fields << e.f[size_t(i)].field;
        EXPECT_TRUE(fields.contains(QStringLiteral("cMode")));
        EXPECT_TRUE(fields.contains(QStringLiteral("cmt")));
    });
    const auto noExport = qScopeGuard([] { THBX_Exporter::InstallWindow(nullptr); });
    userinput::ClickButton(h.XiButton_export);
    EXPECT_EQ(exported, 1);
}

} // namespace
