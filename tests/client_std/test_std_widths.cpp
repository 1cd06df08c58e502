// The standard client's list pages as a person sees them: the machine list and the reports page
// registered in their standard layout as the program registers them, docked by the main window's
// start-up on the demo plant's first group, each picked by its tab; the captions and widths of
// the shown columns (the titles the grids write into their row 0) compared with the columns each
// page is built with. Each page leaves its picture in the build folder's screens/.

#include "std_env.h"

#include "column_table.h"
#include "platform/inifile.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_HBX.h"
#include "uMES_MS.h"
#include "uMES_MS_D_Reports.h"
#include "uMES_MS_D_SVLista.h"
#include "uMES_MS_Factory.h"
#include "uMES_TCP_klient.h"
#include "user_input.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <vector>

namespace {

using shown::Want;
constexpr int kAny = shown::kAnyWidth; // a width the page leaves to the grid

Want C(const QString& caption, int width) {
    return {caption, width};
}
Want Unnamed(int width) {
    return {nullptr, width};
}

template <class T> THBX_FormClass Standard(const char* className) {
    return {QLatin1String(className),
            [] { return static_cast<QWidget*>(new T(nullptr, TMesLayout::Standard)); }};
}

class StdWidthsTest : public StdTest {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        StdTest::SetUp();
        HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(dir.path() + QStringLiteral("/l.ini"));
        MES_MS_Factory.SetPageClass(1, Standard<TMES_MS_D_SVLista>("TMES_MS_D_SVLista"));
        MES_MS_Factory.SetPageClass(10, Standard<TMES_MS_D_Reports>("TMES_MS_D_Reports"));
    }
    void TearDown() override {
        MES_MS_Factory.SetPageClass(1, {});
        MES_MS_Factory.SetPageClass(10, {});
        HBX.CFG->A.AppLIniFile.reset();
        StdTest::TearDown();
    }
};

// The docked page of class T and its tab's page.
template <class T> T* Docked(QTabWidget* pgc, QWidget** sheet) {
    for (int i = 0; i < pgc->count(); ++i)
        if (auto* p = dynamic_cast<T*>(THBX_WF::FormOfSheet(pgc->widget(i)))) {
            *sheet = pgc->widget(i);
            return p;
        }
    return nullptr;
}

struct Case {
    const char* name;
    std::function<QTableWidget*(QTabWidget*, QWidget**)> page;
    bool titlesInRow0; // the titles the grid writes into its row 0, or its header's
    std::vector<Want> want;
};

TEST_F(StdWidthsTest, TheListPagesShowTheirColumnsAtTheirWidths) {
    // The machine list: the 5-pixel fixed column, the number, the sort keys hidden (2..8), then
    // the shown columns at the widths of the page's form.
    const std::vector<Want> list = {
        Unnamed(5),         C(QStringLiteral("SV"), 24), C(slang(507), 44),
        C(slang(508), 210), C(slang(509), 390),          C(slang(504), 165),
        C(slang(505), 128), C(QStringLiteral("RR"), 38), C(slang(510), 133),
        C(slang(315), 98),  C(slang(250), 216),          C(slang(200), 153),
        Unnamed(196)};
    // The reports page of the standard layout fills its grid in its own way, under the grid's
    // own header: the layout names the titles and leaves the widths to the page (its button
    // columns 3, 5, 7 and 14 hold the 71-pixel buttons); the cycle-inspector column (16) has
    // no title in this layout.
    std::vector<Want> reports(20, Unnamed(kAny));
    reports[1] = C(QStringLiteral("SV"), kAny);
    reports[2] = C(slang(508), kAny);
    reports[9] = C(slang(504), kAny);
    reports[11] = C(slang(511), kAny);
    reports[12] = C(slang(505), kAny);
    reports[14] = C(slang(512), kAny);
    reports[16] = C(QString(), kAny);
    const Case cases[] = {
        {"machine list",
         [](QTabWidget* pgc, QWidget** sheet) {
             auto* p = Docked<TMES_MS_D_SVLista>(pgc, sheet);
             return p ? p->sg1 : nullptr;
         },
         true, list},
        {"reports",
         [](QTabWidget* pgc, QWidget** sheet) {
             auto* p = Docked<TMES_MS_D_Reports>(pgc, sheet);
             return p ? p->sg1 : nullptr;
         },
         false, reports},
    };
    auto w = std::make_unique<TMES_MS>(MESTCP_klient);
    w->use_database = false;
    w->start_link = false;
    w->resize(1600, 900);
    w->show();
    ASSERT_TRUE(w->StartUp());
    ASSERT_GT(SVGrupa.count, 0) << "the first group has machines";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* sheet = nullptr;
        QTableWidget* grid = c.page(w->PGC, &sheet);
        ASSERT_NE(grid, nullptr) << "the page is docked";
        userinput::ClickTab(w->PGC, sheet);
        QApplication::processEvents();
        ASSERT_EQ(w->PGC->currentWidget(), sheet);
        Screen(w.get(),
               QStringLiteral("TMES_MS_widths_") + QString::fromUtf8(c.name).replace(u' ', u'_'));
        const std::vector<shown::Column> got =
            c.titlesInRow0 ? shown::RowColumns(grid, 0) : shown::Columns(grid);
        ASSERT_EQ(got.size(), c.want.size());
        EXPECT_EQ(shown::Compared(got, c.want), shown::Wanted(c.want));
    }
}

} // namespace
