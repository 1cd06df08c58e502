// The columns of every list of the operator and information windows as a person sees them:
// each window opened through its facade on a real embedded database, its header captions and
// widths read off the screen, a picture of it left in screens/.

#include "operator_db.h"
#include "screenshot.h"
#include "shown_lists.h"
#include "user_input.h"

#include "uHBXC_dataView.h"
#include "uMPI_Factory.h"
#include "uMPI_IC.h"
#include "uMPI_Message.h"
#include "uMPO_Factory.h"
#include "uMPO_FastComments.h"
#include "uMPO_Task_Product.h"
#include "uMPO_Task_RestoreList.h"
#include "uMPO_Task_Task.h"
#include "uMPO_Tool_Ex.h"

#include "UQXDBGrid.h"
#include "platform/clock.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>


namespace {

using shown::Grid;
using shown::TReadList;

// A stretched column: as wide as the grid's visible area.
constexpr int kWholeWidth = -1;

// Builds a reader for a window of type W. Another window makes it return false and leaves the
// output alone. The grid getter is captured by value, because the reader is called after this
// function has returned.
template <class W, class F> TReadList Stretched(F grid) {
    return [grid](QWidget* w, std::vector<shown::Column>& out) {
        auto* x = dynamic_cast<W*>(w);
        if (!x)
            return false;
        const QTableView* g = grid(*x);
        // The layout has to settle first, as both the column widths and the viewport's width are
        // taken from the screen.
        QApplication::processEvents();
        out = shown::Columns(g);
        // A width equal to the viewport's is replaced by the marker, so the expected value holds
        // whatever size the window gets. A column of any other width keeps its number and then
        // fails against the marker.
        for (shown::Column& c : out)
            if (c.width == g->viewport()->width())
                c.width = kWholeWidth;
        return true;
    };
}

// Gives the lists a few rows and a model with the optional order fields switched on, and installs
// the information windows' openers for the length of a test.
class ListColumns : public OperatorDbTest {
protected:
    void SetUp() override {
        OperatorDbTest::SetUp();
        OpenDb("operator_columns.fdb", {"MESSAGES", "TASK_WAITING", "TASK"});
        // A row in the lists whose pictures show what a column's width holds.
        const TDateTime now = plat::TRealClock().Now();
        // The message is dated by the real clock and stays valid two days longer, since a
        // TDateTime counts in days. The suspended order below is dated from the fixture's kNow
        // instead.
        ASSERT_TRUE(conn_->Exec("insert into MESSAGES (IDU, ATIME, LTIME, NOTE, SV, W) values "
                                "(7, ?, ?, 'Przegląd prasy o 14:00', 0, 1)",
                                {FIB_ToTimestamp(now), FIB_ToTimestamp(now + 2)}));
        ASSERT_TRUE(conn_->Exec("insert into TASK_WAITING (ID, SV, NAME, PRODUCT, TORDER, MODE, "
                                "THIDE, TUSED) values (1, ?, 'ZL-1', 'Wałek', 1, 0, 0, 0)",
                                {kSV}));
        ASSERT_TRUE(conn_->Exec("insert into TASK (ID, SV, STATUS, NAME, PRODUCT, TBEGIN, "
                                "SUSPEND_TIME) values (2, ?, 2, 'ZL-2', 'Wałek', ?, ?)",
                                {kSV, FIB_ToTimestamp(kNow - 1), FIB_ToTimestamp(kNow)}));
        // The expected columns further down, among them OCC, Kx and the tool, are written for
        // these settings, so a change here means checking those lists again.
        TCFGModel& m = cfg_model[size_t(kModel)];
        m.task.p_occ = true;
        m.task.p_krotnosc = true;
        m.task.tool = true;
        m.task.task_anysv = true;
        cfg_sv[size_t(kSV)].FC.use_task_target = true;
        // The cycle inspector and the message board are opened through this factory, so the
        // openers must be in place before the test calls it.
        MPI_Factory.InstallOpeners(MPI_WindowOpeners());
    }

    void TearDown() override {
        // The factory is global: an empty set of openers keeps these windows from reaching a later
        // test.
        MPI_Factory.InstallOpeners(TMPI_Openers{});
        OperatorDbTest::TearDown();
    }
};

TEST_F(ListColumns, EveryOperatorListShowsItsColumnsAtTheirWidths) {
    // L passes the caption with its ^L number through slangf, so the expectation follows the
    // translation. T takes the text as it stands, for captions compared literally.
    const auto L = [](const char* caption) { return slangf(QString::fromUtf8(caption)); };
    const auto T = [](const char* caption) { return QString::fromUtf8(caption); };
    using shown::List;
    struct Case {
        const char* window;
        std::function<void()> open;
        std::vector<List> lists;
        // Leaves a window read for the next one the call opens; true when it did.
        std::function<bool(QWidget*)> onwards = nullptr;
    };
    // The part shared by the two lists of waiting orders. The machine's own list puts the id
    // before it, 7 columns in all; the list of a similar machine puts the id and "Maszyna" before
    // it, 8 in all.
    const std::vector<shown::Column> waiting = {{L("Zlecenie^L504"), 200},
                                                {L("Produkt^L414"), 200},
                                                {T("OCC"), 60},
                                                {T("Kx"), 60},
                                                {L("Narzędzie^L511"), 120},
                                                {L("Zamówienie^L420"), 150}};
    std::vector<shown::Column> sibling = {{T("id"), 40}, {T("Maszyna"), 200}};
    sibling.insert(sibling.end(), waiting.begin(), waiting.end());
    std::vector<shown::Column> own = {{T("id"), 40}};
    own.insert(own.end(), waiting.begin(), waiting.end());
    const Case cases[] = {
        {"cycle inspector",
         [] { MPI_Factory.InspektorCykli(kSV); },
         {{"TMPI_IC",
           Grid<TMPI_IC>([](TMPI_IC& w) { return w.DVS->dbgrid; }),
           {{T("id"), 50},
            {T("Start"), 128},
            {T("Stop"), 128},
            {L("Czas przerwy^L834"), 90},
            {slang(423), 80},
            {L("Odchyłka^L832"), 100},
            {T("CB"), 40},
            {L("Podział czasu przerwy^L833"), 300},
            {L("Czas nieoznaczony^L218"), 90},
            {T("PP+PM"), 90},
            {T("PNP"), 90},
            {T("PU+US"), 90},
            {T("Awarie"), 90},
            {T("Operator"), 190}}}}},
        {"message board",
         [] { MPI_Factory.komunikaty(0); },
         {{"TMPI_Message",
           Grid<TMPI_Message>([](TMPI_Message& w) { return w.DV->dbgrid; }),
           {{L("Czas^L21"), 80},
            {T("Ważny do"), 80},
            {T("D"), 20},
            {L("Komunikat^L804"), 500},
            {T("Grupa"), 160}}}}},
        {"fast comments",
         [] { MPO_Factory.GetFastComments(kSV); },
         {{"TMPO_FastComments",
           Stretched<TMPO_FastComments>([](TMPO_FastComments& w) { return w.UDV->dbgrid; }),
           {{L("Komentarz^L332"), kWholeWidth}}}}},
        {"waiting orders, then a similar machine's",
         [] { MPO_Factory.NewTaskTask(kSV, false); },
         {{"TMPO_Task_Task",
           Grid<TMPO_Task_Task>([](TMPO_Task_Task& w) -> QTableView* {
               // The cast to TMPO_Task_Task succeeds for a TMPO_Task_Task2 as well, so the derived
               // window is turned away here with a null grid. Otherwise its list would be taken
               // for the machine's own.
               return dynamic_cast<TMPO_Task_Task2*>(&w) ? nullptr : w.DV->dbgrid;
           }),
           own},
          {"TMPO_Task_Task2", Grid<TMPO_Task_Task2>([](TMPO_Task_Task2& w) { return w.DV->dbgrid; }),
           sibling}},
         [](QWidget* w) {
             auto* t = dynamic_cast<TMPO_Task_Task*>(w);
             // Only the first window leads on. The similar machine's window is declined by
             // returning false, which makes the reader close it.
             if (!t || dynamic_cast<TMPO_Task_Task2*>(w))
                 return false;
             userinput::ClickButton(t->XiButton3); // "z innej maszyny"
             return true;
         }},
        {"suspended orders",
         [] { MPO_Factory.TaskRestore(kSV); },
         {{"TMPO_Task_RestoreList",
           Grid<TMPO_Task_RestoreList>([](TMPO_Task_RestoreList& w) { return w.DV->dbgrid; }),
           {{T("id"), 40},
            {L("Zlecenie^L504"), 200},
            {L("Produkt^L414"), 280},
            {L("CStart^L575"), 128},
            {L("Cz^L577"), 128}}}}},
        {"order from a product",
         [] { MPO_Factory.NewTaskProduct(kSV); },
         {{"TMPO_Task_Product",
           Grid<TMPO_Task_Product>([](TMPO_Task_Product& w) { return w.DV->dbgrid; }),
           {{T("id"), 40},
            {L("Grupa^L642"), 140},
            {L("Produkt^L414"), 200},
            {L("Nazwa rozszerzona^L496"), 280},
            {T("OCC"), 60},
            {T("Kx"), 60},
            {L("Narzędzie^L511"), 120}}}}},
        {"consumable tool use",
         [] { MPO_Factory.AddToolEx(kSV); },
         {{"TMPO_Tool_Ex",
           Grid<TMPO_Tool_Ex>([](TMPO_Tool_Ex& w) { return w.DV->dbgrid; }),
           {{T("id"), 40}, {L("Symbol^L531"), 280}, {L("Nazwa^L508"), 520}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        shown::TSeen seen;
        // Each modal window the call opens is read, pictured and closed, or left for the next.
        QPointer<QWidget> last; // null again once that window is gone
        QTimer reader;
        // The facade call returns only after its modal windows are gone, so they have to be read
        // from inside their event loop; this timer looks for one every 20 ms.
        reader.setInterval(20);
        QObject::connect(&reader, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            // Nothing to do between windows, or while the window already handled is still open.
            // Because the QPointer turns null when its window is destroyed, a new window at the
            // same address is not mistaken for the old one.
            if (!w || w == last)
                return;
            last = w;
            // Only a window that one of the case's readers recognises is pictured; any other is
            // simply closed below.
            if (shown::ReadLists(w, c.lists, seen)) {
                EXPECT_TRUE(shots::Save(*w, OperatorScreensDir(), QStringLiteral("columns")));
            }
            // A window that does not lead to another must be closed here, or the call in c.open()
            // would go on waiting for it.
            if (!c.onwards || !c.onwards(w))
                w->close();
        });
        // Started before the call, as no line after it runs until the windows have closed.
        reader.start();
        c.open();
        reader.stop();
        // Checked after the call, when the readers have gathered the columns of the whole chain of
        // windows.
        shown::ExpectSeen(c.lists, seen);
    }
}

} // namespace
