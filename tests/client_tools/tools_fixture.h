/*
 * Gives each test a known starting state and a way to see what was sent. SetUp builds on the
 * orders fixture, puts in a dialog with scripted answers, empties the tables and points the
 * database object's shared query at the test's connection; TearDown takes this back in an order
 * that leaves no pointer to a freed object. Tests then insert rows, drive a window and read the
 * station's commands through Sent().
 */
#pragma once
// The tool windows' tests: the orders windows' fixture (test application, logged-in user,
// embedded main database, recording station) with the tool windows installed behind their
// facades, the tool tables emptied, a scripted bar-code answer and the commands sent.

#include "orders_fixture.h"

#include "uTOOL_Factory.h"
#include "uTOOL_Windows.h"

#include "uHBXL.h"
#include "uMES_FacadeLog.h"

#include <vector>

// Returns whatever the test put in barcode, whatever the prompt says; until then it is empty.
class TToolDialog : public TOrderDialog {
public:
    QString barcode;
    QString GetBarCode(const QString&) override { return barcode; }
};

class ToolWindows : public OrderWindows {
protected:
    void SetUp() override {
        OrderWindows::SetUp();
        {
            auto d = std::make_unique<TToolDialog>();
            // The raw pointers are taken before the move, which hands the dialog over to HBX. All
            // three name the same object and own nothing.
            tdlg_ = d.get();
            dlg_ = d.get();
            dialog_ = d.get();
            HBX.InstallDialog(std::move(d));
        }
        for (const char* t : {"TOOLS", "TOOLS_IX", "TOOLEX", "TOOLEX_IX", "TOOLEX_G",
                              "TOOLEX_HIST", "ZQ_DICT"})
            ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from %1").arg(QLatin1String(t))));
        // Ids drawn by the program start above 1000, so tests can use small fixed ids without a
        // clash.
        for (const char* g : {"gen_tools_id", "gen_toolex_id", "gen_toolex_ix_id",
                              "gen_tools_ix_id", "gen_toolex_g_id"})
            ASSERT_TRUE(
                conn_->Exec(QStringLiteral("set generator %1 to 1000").arg(QLatin1String(g))));
        // The shared query of the database object works on the test's database.
        toolTr_ = std::make_unique<TpFIBTransaction>(&conn_->db);
        toolQ_ = std::make_unique<TpFIBQuery>();
        toolQ_->SetTransaction(toolTr_.get());
        toolibqBefore_ = HBX.DB->TOOLIBQ;
        HBX.DB->TOOLIBQ = toolQ_.get();
        TOOL_InstallWindows();
        TMesFacadeLog::Instance().Clear();
    }
    void TearDown() override {
        // First the old query goes back, then the query is freed, and last the transaction it
        // works in.
        HBX.DB->TOOLIBQ = toolibqBefore_;
        toolQ_.reset();
        toolTr_.reset();
        ToolFactory.InstallWindows(nullptr);
        MCMMS_Factory_Reset();
        OrderWindows::TearDown();
    }
    static void MCMMS_Factory_Reset();

    void Tool(int id, const char* symbol, int state, const char* name = "nóż") {
        ASSERT_TRUE(conn_->Exec("insert into TOOLS (ID, SYMBOL, NAME, STATE, KC, OCC, KOPT) "
                                "values (?, ?, ?, ?, 2, 6.5, 3)",
                                {id, QString::fromUtf8(symbol), QString::fromUtf8(name), state}));
    }
    void Toolex(int id, const char* symbol) {
        ASSERT_TRUE(conn_->Exec("insert into TOOLEX (ID, SYMBOL, NAME) values (?, ?, 'wiertło')",
                                {id, QString::fromUtf8(symbol)}));
    }
    // Machine n in use, machine mode, running an order with tool.
    static void Running(int n, int32_t tool, const char* name, int tryb = 0) {
        cfg_sv[size_t(n)] = TCFGSV{};
        cfg_sv[size_t(n)].use = true;
        cfg_sv[size_t(n)].FC.tryb = uint8_t(tryb);
        cfg_sv[size_t(n)].nazwa = QString::fromUtf8(name);
        cfg_sv[size_t(n)].nazwaA = QString::fromUtf8(name).left(4);
        SVDataCrr[size_t(n)].Task = TMesTaskRec{};
        // The order's id follows the machine: 54 for machine 4.
        SVDataCrr[size_t(n)].Task.id = 50 + n;
        SVDataCrr[size_t(n)].Task.tool_id = tool;
    }
    // The commands sent since the last call (marker excluded).
    std::vector<TMesTcpNcommand> Sent() {
        // Static, so the number goes on from test to test and an earlier marker is not taken for
        // this one.
        static int marker = 5000;
        const int m = ++marker;
        // The marker is sent last; once it is the newest command at the station, those sent before
        // it have arrived too.
        MESTCP_klient.send_command(1, 0, m, 0, 0, 0);
        FakeStation& st = Station();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return !st.commands.empty() && st.commands.back().p1 == m &&
                   st.commands.back().command == 0;
        }));
        std::vector<TMesTcpNcommand> out;
        for (const TMesTcpNcommand& c : st.commands)
            if (!(c.command == 0 && c.p1 >= 1000))
                out.push_back(c);
        st.commands.clear();
        return out;
    }

    TToolDialog* tdlg_ = nullptr;
    std::unique_ptr<TpFIBTransaction> toolTr_;
    std::unique_ptr<TpFIBQuery> toolQ_;
    TpFIBQuery* toolibqBefore_ = nullptr;
};

#include "uMCMMS_Factory.h"

// Defined down here because it needs the factory's header, included just above.
inline void ToolWindows::MCMMS_Factory_Reset() {
    MCMMS_Factory.InstallWindows(nullptr);
}
