// The constructor's lists as a person sees them: each window opened as the program opens it (the
// command object and the system page's openers, with the program's own windows installed; the
// main window's pages made by their classes and shown as their tabs), its list shown, and the
// captions and widths of the shown columns compared with the layout each list is built to. Every
// window leaves its picture in the build folder's screens/.

#include "k_fixture.h"

#include "column_table.h"
#include "ui_driver.h"
#include "user_input.h"

#include "thbx_wf.h"
#include "uForm_konstruktor.h"
#include "uHBXC_dataView.h"
#include "uK_Windows.h"
#include "uMES_HBX.h"
#include "uk_d_grupa.h"
#include "uk_d_system.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>

#include <functional>
#include <memory>
#include <vector>

namespace {

using shown::Want;
constexpr int kAny = shown::kAnyWidth; // a width the layout leaves to the grid

// The list's header sections, or the titles a grid writes into its row 0.
enum class Titles { Header, Row0 };

// Reads the list of a window that is open.
using Reader = std::function<void(QWidget*)>;
// Opens the window as the program does, reads it while it is open, and closes it.
using Opener = std::function<void(const Reader&)>;

// A modal window the command object or the system page opens.
Opener Modal(std::function<void()> open) {
    return [open](const Reader& read) {
        ui_driver::Answer([read](QWidget* w) {
            read(w);
            w->close();
        });
        open();
        EXPECT_TRUE(ui_driver::AllAnswered());
    };
}

// A page of the main window, made by its class as the window registers it, shown as its tab
// and told so.
template <class T> Opener Tab() {
    return [](const Reader& read) {
        std::unique_ptr<QWidget> w(THBX_FormClass::Of<T>(QString()).create());
        auto* page = dynamic_cast<IHBX_Form_Interface*>(w.get());
        ASSERT_NE(page, nullptr);
        page->FormBuild();
        w->resize(1500, 900);
        w->show();
        page->FormCommand(QStringLiteral("tabactive"), 0, 0);
        QApplication::processEvents();
        read(w.get());
    };
}

struct Case {
    const char* name;
    Opener open;
    std::function<void(QWidget*)> prepare; // what the person does before reading
    const char* grid;                      // the list's object name
    Titles titles;
    std::vector<Want> want;
};

class KWidths : public ktest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        before_ = HBX.DB->BaseDataBase;
        HBX.DB->BaseDataBase = &conn->db;
        MES_FillPhraseLists();
        ASSERT_TRUE(conn->Exec(QStringLiteral("delete from CFG_COMMENTS_FAST")));
        ASSERT_TRUE(conn->Exec(QStringLiteral(
            "insert into CFG_COMMENTS_FAST (id, text, topic, model) values (1, 'Brak materiału', "
            "1, 3)")));
        K_InstallWindows();
    }
    void TearDown() override {
        K_SystemOpeners = {};
        HBX.DB->BaseDataBase = before_;
        Fixture::TearDown();
    }
    TpFIBDatabase* before_ = nullptr;
};

// A person picks the editor's page of that caption from the page list.
std::function<void(QWidget*)> Page(const char* caption) {
    return [caption](QWidget* w) {
        auto* list = w->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> items =
            list->findItems(QString::fromUtf8(caption), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << caption;
        userinput::ClickCell(list, list->row(items.first()), 0);
        QApplication::processEvents();
    };
}

TEST_F(KWidths, EveryListShowsItsColumnsAtTheirWidths) {
    const Case cases[] = {
        {"fast comments",
         Modal([] { K_SystemOpeners.fastComments(); }),
         nullptr,
         nullptr,
         Titles::Header,
         {{"id", 30}, {"Pozycja", 260}, {"Temat", 120}, {"Tylko dla modelu", 220}}},
        {"model list",
         Modal([] { TK_WF.lista_modeli(); }),
         nullptr,
         "sg1",
         Titles::Row0,
         {{nullptr, 33},
          {nullptr, 271},
          {nullptr, 277},
          {nullptr, 75},
          {nullptr, 85},
          {nullptr, 18},
          {nullptr, 51}}},
        // The profiles' text column is kept 1 pixel wide, out of sight.
        {"default profiles",
         Modal([] {
             QStringList map;
             TK_WF.ModelDefault(map);
         }),
         nullptr,
         nullptr,
         Titles::Row0,
         {{nullptr, kAny}, {"wstępna konfiguracja", kAny}, {"wymagane", kAny}, {nullptr, 1}}},
        // The third column is a hidden one, 2 pixels wide.
        {"extended status definitions",
         Modal([] { TK_WF.Status_R_definicje(); }),
         nullptr,
         "grid",
         Titles::Header,
         {{"ID", kAny},
          {"Nazwa rozszerzonego statusu", kAny},
          {nullptr, 2},
          {"Status nadrzędny", kAny}}},
        {"scrap category definitions",
         Modal([] { TK_WF.klasyfikacja_brakow(); }),
         nullptr,
         "grid",
         Titles::Header,
         {{"ID", kAny}, {"Nazwa ", kAny}, {nullptr, 2}}},
        // Columns 4 and 5 hold the 32 x 18 buttons that fill their cells; "zmień" cannot be
        // read whole on a 32-pixel button in this font, so its column is 50, as wide as its
        // caption needs. The grid's own columns are 150 wide.
        {"model editor, extended statuses",
         Modal([] { TK_WF.EdytorModelu(3); }),
         Page("Status rozszerzony"),
         "sgsr",
         Titles::Header,
         {{"Nr", kAny},
          {"ID", kAny},
          {"Status ", kAny},
          {"Status bazowy", 150},
          {"..", 50},
          {"..", 32},
          {"ABCD", 150}}},
        {"model editor, scrap categories",
         Modal([] { TK_WF.EdytorModelu(3); }),
         Page("Braki i odpad"),
         "sgbraki",
         Titles::Header,
         {{"Nr", kAny}, {"ID", kAny}, {"Kategoria braku ", kAny}, {"..", kAny}, {"..", kAny}}},
        // The main window's pages name their columns and leave the widths to their grids;
        // columns 5, 9, 12 and 14 of the supervisors are narrow spacers without a title.
        {"supervisors page",
         Tab<Tk_D_sv_list>(),
         nullptr,
         "sg1",
         Titles::Row0,
         {{"Nr", kAny},
          {"Act", kAny},
          {"Nadzorca", kAny},
          {"Nazwa A", kAny},
          {"Kat.", kAny},
          {nullptr, kAny},
          {"Model", kAny},
          {"Nr", kAny},
          {"Tryb", kAny},
          {nullptr, kAny},
          {"Koncentrator", kAny},
          {"Wejścia", kAny},
          {nullptr, kAny},
          {"Asys.", kAny},
          {nullptr, kAny}}},
        {"assistants page",
         Tab<Tk_D_AS_List>(),
         nullptr,
         "sg1",
         Titles::Row0,
         {{"nr", kAny},
          {"Act", kAny},
          {"Asystent", kAny},
          {"Dla nadzorcy", kAny},
          {"SV", kAny},
          {"Funkcja", kAny},
          {"Wejście", kAny}}},
        // Columns 5 to 12 of the groups are hidden.
        {"groups page",
         Tab<Tk_D_Grupa>(),
         nullptr,
         "sg1",
         Titles::Header,
         {{"nr", kAny}, {"Act", kAny}, {"Grupa", kAny}, {"Typ", kAny}, {"Plan", kAny}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<shown::Column> got;
        bool read = false;
        c.open([&](QWidget* w) {
            if (c.prepare)
                c.prepare(w);
            QTableView* grid = c.grid ? w->findChild<QTableView*>(QLatin1String(c.grid))
                                      : w->findChild<QTableView*>();
            if (!grid)
                return;
            QApplication::processEvents();
            got = c.titles == Titles::Row0 ? shown::RowColumns(qobject_cast<QTableWidget*>(grid), 0)
                                           : shown::Columns(grid);
            read = true;
            ui_driver::Screenshot(w,
                                  QStringLiteral("widths_") +
                                      QString::fromUtf8(c.name).replace(u' ', u'_').remove(u','));
        });
        ASSERT_TRUE(read) << "no list in the window";
        ASSERT_EQ(got.size(), c.want.size());
        EXPECT_EQ(shown::Compared(got, c.want), shown::Wanted(c.want));
    }
}

} // namespace
