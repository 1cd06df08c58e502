// Markets: definitions from the database by each model's market mode, status texts and the
// colours of the stock cells.

#include "mes_db_env.h"

#include "tsvdatacrr.h"
#include "uMARKET_tool.h"
#include "uMES_DB.h"

using namespace mesdb;

namespace {

// Fixture with one market in the database. Components 1, 2 and 10 have names, component 7 has only
// a start number, and the others are left out of the insert.
class Markets : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(Exec(QStringLiteral("delete from MARKETS")));
        id = Scalar(QStringLiteral(
            "insert into MARKETS (name, k1name, k1start, k1a, k1p, k2name, k2start, k2a, k2p, "
            "k7name, k7start, k10name, k10start, k10a, k10p) values ('Regał A', 'Śruba', 500, "
            "50, 2, 'Nit', 300, 30, 0, '', 99, 'Podkładka', 1000, 100, 4) returning id"));
        ASSERT_GT(id, 0);
    }
    void TearDown() override {
        Exec(QStringLiteral("delete from MARKETS"));
        DbTest::TearDown();
    }
    // Number of the market made in SetUp, assigned by the database and so different from test to
    // test.
    int64_t id = 0;
};

// The first argument is the machine slot to fill and the second the market id, so slot 3 receives
// the market whatever its number.
TEST_F(Markets, ADefinitionWithItsComponents) {
    ASSERT_TRUE(MesDBCrr.GetMarketByID(3, int32_t(id)));
    // A reference to the slot itself, so after the second load below it shows the new contents.
    const TMarketCrr& m = market_crr[3];
    EXPECT_EQ(m.id, id);
    EXPECT_TRUE(m.use);
    EXPECT_EQ(m.name.Get(), U("Regał A"));
    struct Comp {
        int c;
        bool use;
        const char* name;
        int start, alarm, onCycle;
    } comps[] = {
        {1, true, "Śruba", 500, 50, 2},
        {2, true, "Nit", 300, 30, 0},
        {3, false, "", 0, 0, 0},
        // A component without a name is not in use, whatever its numbers say.
        {7, false, "", 99, 0, 0},
        {10, true, "Podkładka", 1000, 100, 4},
    };
    for (const Comp& c : comps) {
        SCOPED_TRACE(c.c);
        // Components are counted from 1 and k is indexed by that number; k[0] belongs to none and
        // stays out of use.
        const Tmarket_rec& k = m.k[size_t(c.c)];
        EXPECT_EQ(k.use, c.use);
        EXPECT_EQ(k.name.Get(), U(c.name));
        EXPECT_EQ(k.start, c.start);
        EXPECT_EQ(k.alarm, c.alarm);
        EXPECT_EQ(k.onCycle, c.onCycle);
    }
    EXPECT_FALSE(m.k[0].use);

    // A market id without a row empties the record.
    ASSERT_TRUE(MesDBCrr.GetMarketByID(3, int32_t(id) + 1000));
    // The call returned true although it found no row: a missing market is not a failure, it just
    // leaves the slot empty.
    EXPECT_EQ(m.id, 0);
    EXPECT_FALSE(m.use);
    EXPECT_FALSE(m.k[1].use);
    EXPECT_TRUE(m.k[1].name.isEmpty());
}

TEST_F(Markets, EachMachineByItsModelsMarketMode) {
    // In localId, taskId and expected, -1 stands for the market made in SetUp, whose id is known
    // only at run time; 0 means no market.
    struct Machine {
        int nrsv;
        uint8_t mode;     // market mode of its model
        int32_t localId;  // the machine's own market (mode 1)
        int32_t taskId;   // the task's market (mode 2)
        int32_t preset;   // id in memory before the load
        int32_t expected; // id after it
    } machines[] = {
        {1, 1, -1, 0, 0, -1},   // the machine's market
        {2, 2, 0, 0, 55, 0},    // task without a market: no row is read, no market
        {4, 2, 0, -1, 0, -1},   // the task's market
        {5, 0, -1, -1, 77, 77}, // no markets: left as it is
    };
    for (const Machine& m : machines) {
        const size_t n = size_t(m.nrsv);
        cfg_model[n].market.mode = m.mode;
        // Each machine gets the model with its own number, so the four market modes do not affect
        // each other.
        cfg_sv[n].model = m.nrsv;
        cfg_sv[n].use = true;
        LocalSVCFG[n].market_id = m.localId < 0 ? int32_t(id) : m.localId;
        SVDataCrr[n].Task.market_lista = m.taskId < 0 ? int32_t(id) : m.taskId;
        // The presets tell "emptied" from "not touched": the 55 of machine 2 must become 0, and
        // the 77 of machine 5 must stay.
        market_crr[n].id = m.preset;
    }
    MesDBCrr.GetAllMarkets();
    for (const Machine& m : machines) {
        SCOPED_TRACE(m.nrsv);
        EXPECT_EQ(market_crr[size_t(m.nrsv)].id, m.expected < 0 ? int32_t(id) : m.expected);
    }
    // Machine 2 ended up without a market, so turning its switch on is not enough to make it
    // active.
    cfg_sv[2].FC.use_market = true;
    EXPECT_FALSE(Market_tools.Active(2));
    EXPECT_EQ(Market_tools.statusStr(2), "Market nieaktywny");
}

// Needs no database: the texts come from the globals. It does not use DbTest, so it resets the
// globals itself, before and after.
TEST(MarketTools, StatusTexts) {
    MES_ResetGlobals();
    market_crr[8].id = 3;
    market_crr[8].use = true;
    market_crr[8].name = "Regał <B>";
    struct Case {
        const char* name;
        bool sw;
        bool loaded;
        const char* text;
    } cases[] = {
        {"switch off", false, true, "Market nie obsługiwany"},
        {"market loaded", true, true, "Market: Regał <B>"},
        {"no market", true, false, "Market nieaktywny"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cfg_sv[8].FC.use_market = c.sw;
        market_crr[8].use = c.loaded;
        EXPECT_EQ(Market_tools.Use(8), c.sw);
        // The switch is decided first: switched off, the machine is reported as not supported even
        // with a market loaded. The name appears as it is, <B> included, while debugInfo escapes
        // it.
        EXPECT_EQ(Market_tools.statusStr(8), U(c.text));
    }
    EXPECT_EQ(Market_tools.statusStr(0), U("Market nie obsługiwany"));
    EXPECT_FALSE(Market_tools.Active(600));
    MES_ResetGlobals();
}

TEST(MarketTools, DebugInfoEscapesTheNameAndListsTheStock) {
    MES_ResetGlobals();
    cfg_sv[8].FC.use_market = true;
    market_crr[8].id = 3;
    market_crr[8].use = true;
    market_crr[8].name = "Regał <B> & co";
    // Stock slots count from 0 and components from 1: slot 0 gets 10 and is shown as component 1,
    // slot 9 gets 100 and is shown as component 10.
    for (int c = 0; c < 10; ++c)
        SVData[8].markets[size_t(c)] = (c + 1) * 10;
    const QString s = Market_tools.debugInfo(8);
    EXPECT_TRUE(s.startsWith(U("Market: Regał &lt;B&gt; &amp; co<br><br>"))) << s.toStdString();
    EXPECT_TRUE(s.contains(U("komponent 1<ind=\"120\">10<br>")));
    EXPECT_TRUE(s.endsWith(U("komponent 10<ind=\"120\">100<br>")));
    // The ten components are listed once each, although the test defines none of them in k.
    EXPECT_EQ(s.count("komponent "), 10);

    market_crr[8].id = 0;
    market_crr[8].use = false;
    EXPECT_EQ(Market_tools.debugInfo(8), U("Market nieaktywny"));
    MES_ResetGlobals();
}

// Zero stock is decided before the alarm level: 0 with alarm 10 is empty and not below. Otherwise
// stock under the level is below, so 5 of 10 is, 10 of 10 is not, and -3 with level 0 is.
TEST(MarketTools, StockCellColours) {
    MES_ResetGlobals();
    struct Case {
        const char* name;
        int32_t stock;
        int32_t alarm;
        TColor colour;
    } cases[] = {
        {"empty is light red even without alarm level", 0, 0, TMarket_tools::kEmpty},
        {"empty with alarm level", 0, 10, TMarket_tools::kEmpty},
        {"below the alarm level is light yellow", 5, 10, TMarket_tools::kBelow},
        {"at the alarm level is white", 10, 10, TMarket_tools::kNormal},
        {"above the alarm level is white", 11, 10, TMarket_tools::kNormal},
        {"negative stock is below", -3, 0, TMarket_tools::kBelow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 4 of the screen is component 5: stock slot 4, definition k[5].
        SVData[9].markets[4] = c.stock;
        market_crr[9].k[5].alarm = c.alarm;
        EXPECT_EQ(Market_tools.cColor(9, 4), c.colour);
    }
    // The bytes run blue, green, red: 0xAEAEFF has full red and is the light red, 0x84FFFF has
    // full green and red and is the light yellow.
    EXPECT_EQ(TMarket_tools::kEmpty, 0xAEAEFFu);
    EXPECT_EQ(TMarket_tools::kBelow, 0x84FFFFu);
    // Row 10 is one past the last component and machine 0 does not exist; both get the normal
    // colour.
    EXPECT_EQ(Market_tools.cColor(9, 10), TMarket_tools::kNormal);
    EXPECT_EQ(Market_tools.cColor(0, 0), TMarket_tools::kNormal);
    MES_ResetGlobals();
}

} // namespace
