// The fast comments the operator panel offers, read from a real embedded database: the rows of
// model 0 on every machine, those of another model only on that model's machines.

#include "operator_test_app.h"
#include "test_db_fixture.h"

#include "uHBX_CORE_DB.h"
#include "uMPO_Factory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FastCommentsDb, ModelZeroIsOfferedOnEveryMachineAndAnotherModelOnlyOnItsOwn) {
    OperatorApp();
    const QString path = dbtest::MakeDatabase(QStringLiteral("operator_fast.fdb"),
                                              HBX_SchemaScript(THBX_Schema::Main));
    ASSERT_FALSE(path.isEmpty());
    dbtest::Conn c(path);
    ASSERT_TRUE(c.db.Connected());
    struct Row {
        int id;
        const char* text;
        int topic;
        int model;
    } const rows[] = {
        {1, "Brak materiału", 2, 0},
        {2, "Zmiana narzędzia", 1, 2},
        {3, "Inny model 'x'", 0, 7},
        {4, "Czyszczenie", 3, 0},
    };
    for (const Row& r : rows)
        ASSERT_TRUE(c.Exec("insert into CFG_COMMENTS_FAST (ID, TEXT, TOPIC, MODEL) "
                           "values (?, ?, ?, ?)",
                           {r.id, QString::fromUtf8(r.text), r.topic, r.model}));
    cfg_sv[3] = TCFGSV{};
    cfg_sv[3].model = 2;
    cfg_sv[4] = TCFGSV{};
    cfg_sv[4].model = 5;
    TpFIBDatabase* before = HBX.DB->BaseDataBase;
    HBX.DB->BaseDataBase = &c.db;
    struct Case {
        const char* name;
        int nrsv;
        std::vector<int> ids;
    } const cases[] = {
        {"a machine of model 2", 3, {1, 2, 4}},
        {"a machine of a model without its own", 4, {1, 4}},
        {"a machine outside the tables", 0, {1, 4}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<int> ids;
        for (const TMPO_FastComment& f : MPO_ReadFastComments(k.nrsv))
            ids.push_back(f.id);
        EXPECT_EQ(ids, k.ids);
    }
    const std::vector<TMPO_FastComment> got = MPO_ReadFastComments(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text, QStringLiteral("Brak materiału"));
    EXPECT_EQ(got[0].topic, 2);
    EXPECT_EQ(got[1].text, QStringLiteral("Zmiana narzędzia"));
    HBX.DB->BaseDataBase = before;
    cfg_sv[3] = TCFGSV{};
    cfg_sv[4] = TCFGSV{};
}

} // namespace
