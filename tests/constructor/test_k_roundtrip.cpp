// A model edited the way an administrator does it, read back by another process: on a plant
// made by vintu_mkdb, a free model slot is named in the list and edited on several pages (a
// combo box, a spin edit, a check box, a reason with its input code, a category), then a second
// process loads the configuration from the same database as the station does and reports what
// it sees.

#include "k_fixture.h"
#include "k_press.h"

#include "uK_defs.h"
#include "uMES_CFG_Rec.h"
#include "uMODEL_0_EDYTOR.h"
#include "uMODEL_LIST_EDIT.h"

#include <QtWidgets/QLineEdit>

#include <cstdio>

namespace {

constexpr int kModel = 42;
const char* kChildDb = "VINTU_KTEST_ROUNDTRIP_DB";

// The part of the round trip that runs in the second process.
TEST(KRoundTripChild, ReportsTheModelAsTheLoaderReadsIt) {
    const QString path = qEnvironmentVariable(kChildDb);
    if (path.isEmpty())
        GTEST_SKIP() << "run by the round trip";
    dbtest::TheEnv();
    dbtest::Conn c(path);
    ASSERT_TRUE(c.db.Connected());
    MES_ResetGlobals();
    MES_CFG_Set.SetQuery(&c.q);
    ASSERT_TRUE(MES_CFG_Set.LoadConfig()) << MES_CFG_Set.LoadIssues().join(u'\n').toStdString();
    MES_CFG_Set.SetQuery(nullptr);
    const TCFGModel& m = cfg_model[kModel];
    const QString line = QStringLiteral("model|%1|%2|%3|%4|%5|%6|%7|%8|%9")
                             .arg(m.nazwa)
                             .arg(m.tryb)
                             .arg(m.Time_mp.podstawa_wydajnosci)
                             .arg(m.Time_mp.mp_time)
                             .arg(m.uoperator_use ? 1 : 0)
                             .arg(m.status.sr_id[0])
                             .arg(m.status.sr_input[0])
                             .arg(m.braki.kb_id[0])
                             .arg(m.status.sr_name[0]);
    std::printf("%s\n", line.toUtf8().constData());
}

class KRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { ktest::App(); }
};

TEST_F(KRoundTrip, TheStationsLoadSeesTheEditedModel) {
    QTemporaryDir plant;
    ASSERT_TRUE(plant.isValid());
    QString mkdbError;
    const QString path = ktest::MakeDemoPlant(plant.path(), &mkdbError);
    ASSERT_FALSE(path.isEmpty()) << mkdbError.toStdString();

    HBX_SetProgramPlace(plant.path() + QLatin1Char('/'), QStringLiteral("test"));
    TTestDialog* dialog = InstallTestDialog();
    dialog->answer = true;
    int32_t reason = 0, category = 0;
    {
        dbtest::Conn c(path);
        ASSERT_TRUE(c.db.Connected());
        MES_ResetGlobals();
        MES_CFG_Set.SetQuery(&c.q);
        TK_WF.query = &c.q;
        ASSERT_TRUE(MES_CFG_Set.LoadConfig());
        TK_WF.ConfigLoaded(MES_CFG_Set);
        const auto reasons = K_ReadDefs(MES_CFG_Set.masterini, TDefKind::Reason);
        const auto cats = K_ReadDefs(MES_CFG_Set.masterini, TDefKind::Category);
        ASSERT_FALSE(reasons.empty());
        ASSERT_FALSE(cats.empty());
        reason = reasons.back().id;
        category = cats.back().id;

        TMODEL_LIST_EDIT named;
        named.section = QStringLiteral("M%1").arg(kModel);
        named.nr = kModel;
        named.Fill();
        named.nazwa->setText(U("Próbny model"));
        ASSERT_TRUE(ktest::PressOK(named));
        QString error;
        ASSERT_TRUE(TK_WF.SaveConfig(MES_CFG_Set, &error)) << error.toStdString();

        TK_WF.openers.StatusR_Get = [reason] { return reason; };
        TK_WF.openers.KB_Get = [category] { return category; };
        TMODEL_0_EDYTOR e;
        e.nr = kModel;
        e.BuildForm();
        auto set = [&](const char* key, const std::function<void(TSEditValue&)>& f) {
            const int s = e.sOB->SlotOf(QString::fromUtf8(key));
            ASSERT_GE(s, 0);
            TSEditValue v = e.sOB->Value(s);
            f(v);
            e.sOB->SetValue(s, v);
        };
        set("pwyd", [](TSEditValue& v) { v.index = 3; });
        set("mptime", [](TSEditValue& v) { v.number = 45; });
        set("uuop", [](TSEditValue& v) { v.checked = false; });
        e.SrZmien(1);
        e.SrKod(1, 6);
        e.KbZmien(1);
        ASSERT_TRUE(ktest::PressOK(e));
        TK_WF.openers = {};
        TK_WF.query = nullptr;
        MES_CFG_Set.SetQuery(nullptr);
    }

    int code = -1;
    const QString out = ktest::RunChild(QStringLiteral("KRoundTripChild.*"),
                                        {{QString::fromLatin1(kChildDb), path}}, &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    QString want = QStringLiteral("model|%1|0|3|45|0|%2|6|%3|")
                       .arg(U("Próbny model"))
                       .arg(reason)
                       .arg(category);
    EXPECT_TRUE(out.contains(want)) << out.toStdString() << "\nwanted " << want.toStdString();
}

} // namespace
