// The global settings, a group and its floor plan edited the way an administrator does it on a
// plant made by vintu_mkdb, then read back by a second process that loads the configuration as
// the station does and builds the group's plan as the clients' plan tab does.

#include "k_fixture.h"
#include "k_press.h"

#include "uGlobalSet.h"
#include "uGrupa_PlanEdit.h"
#include "uGrupa_edit.h"
#include "uK_tools_ui.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Plan.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>

#include <cstdio>

namespace {

constexpr int kGroup = 1;
// The variable does two jobs: its presence switches the child test on and its value is the path of
// the database to open. In an ordinary run of the whole program it is unset and the child test
// skips itself.
const char* kChildDb = "VINTU_KTEST_SYSTEM_ROUNDTRIP_DB";

// The folder and the loaded flag are function statics, so the phrases are loaded once per process
// however many tests call this, and the temporary folder lasts until the process ends. The
// application object is made first.
void Phrases() {
    ktest::App();
    static QTemporaryDir home;
    static const bool loaded = [] {
        nlang.Init(home.path());
        return MES_LoadPhrases(nullptr);
    }();
    Q_UNUSED(loaded);
}

// The part of the round trip that runs in the second process.
TEST(KSystemRoundTripChild, ReportsWhatTheStationAndThePlanTabSee) {
    const QString path = qEnvironmentVariable(kChildDb);
    if (path.isEmpty())
        GTEST_SKIP() << "run by the round trip";
    Phrases();
    dbtest::TheEnv();
    dbtest::Conn c(path);
    ASSERT_TRUE(c.db.Connected());
    MES_ResetGlobals();
    MES_CFG_Set.SetQuery(&c.q);
    ASSERT_TRUE(MES_CFG_Set.LoadConfig()) << MES_CFG_Set.LoadIssues().join(u'\n').toStdString();
    // The global object borrows a pointer to the query inside the local connection. It is detached
    // once the load is done, so that nothing global points into c after the test returns.
    MES_CFG_Set.SetQuery(nullptr);
    const TcfgGrupa& g = cfg_grupa[kGroup];
    QStringList members;
    // Member slots count from 1 and an id of 0 marks an empty slot. A member with a break gets a
    // "b" after its number, so 3 with a break and 1 without one read "3b,1".
    for (int k = 1; k <= 100; ++k)
        if (g.lsv[size_t(k)].id != 0)
            members << QStringLiteral("%1%2")
                           .arg(g.lsv[size_t(k)].id)
                           .arg(g.lsv[size_t(k)].brk ? QStringLiteral("b") : QString());
    // Declared before the plan because the plan keeps a pointer to it: locals are destroyed in
    // reverse order, so the scroll area outlives the plan.
    QScrollArea box;
    box.setWidget(new QWidget);
    TMES_Plan plan;
    plan.SBox = &box;
    plan.nrGrupy = kGroup;
    // The plan is rebuilt from the stored key and the report below asks the plan for its key
    // again, so an object lost while the key is read shows up as a difference.
    plan.CreateFromKey(g.pkey);
    // The order of the fields is a contract with the text the parent test builds at its end;
    // change both together.
    const QString line = QStringLiteral("seen|%1|%2|%3|%4|%5|%6|%7")
                             .arg(masterCFG.firma)
                             .arg(masterCFG.port_bazowy)
                             .arg(masterCFG.schemat_zmian)
                             .arg(g.nazwa)
                             .arg(members.join(u','))
                             .arg(g.puse ? 1 : 0)
                             .arg(plan.GetKey());
    std::printf("%s\n", line.toUtf8().constData());
}

TEST(KSystemRoundTrip, TheStationAndThePlanTabSeeTheEdits) {
    Phrases();
    QTemporaryDir plant;
    ASSERT_TRUE(plant.isValid());
    dbtest::TheEnv();
    const QString db = plant.path() + QStringLiteral("/db");
    ASSERT_TRUE(QDir().mkpath(db));
    QProcess mkdb;
    mkdb.start(QStringLiteral(VINTU_MKDB),
               {QStringLiteral("--folder"), db, QStringLiteral("--config"),
                QStringLiteral(VINTU_DEMO_CONFIG)});
    ASSERT_TRUE(mkdb.waitForFinished(120000));
    ASSERT_EQ(mkdb.exitCode(), 0) << mkdb.readAllStandardError().constData();
    const QString path = db + QStringLiteral("/vintu_mes.fdb");

    HBX_SetProgramPlace(plant.path() + QLatin1Char('/'), QStringLiteral("test"));
    QDir().mkpath(plant.path() + QStringLiteral("/cfg_map"));
    TTestDialog* const dialog = InstallTestDialog();
    // Kept outside the block below, since the expected plan key is compared after the editors and
    // the connection are gone.
    QString key;
    {
        // The connection lives in this block alone, so its lifetime is over before the second
        // process opens the same database.
        dbtest::Conn c(path);
        ASSERT_TRUE(c.db.Connected());
        MES_ResetGlobals();
        MES_CFG_Set.SetQuery(&c.q);
        TK_WF.query = &c.q;
        ASSERT_TRUE(MES_CFG_Set.LoadConfig());
        TK_WF.ConfigLoaded(MES_CFG_Set);
        TGlobalSet gs;
        gs.BuildForm();
        ktest::Shown(gs);
        // The setting's control, on its page opened with a click in the list of pages.
        auto field = [&gs](const char* k) -> QWidget* {
            // Rows are found by their key as object name. The row's parent is its page, and the
            // page's index is also its position in the list, so the list and the pages must keep
            // the same order. A row outside the pages gives index -1, hence no item and a null
            // result.
            auto* row = gs.findChild<TKBoundRow*>(QString::fromUtf8(k));
            if (!row)
                return nullptr;
            QListWidgetItem* page =
                gs.ListBox1->item(gs.PageControl1->indexOf(row->parentWidget()));
            if (!page)
                return nullptr;
            userinput::Click(gs.ListBox1->viewport(), gs.ListBox1->visualItemRect(page).center());
            return row->control;
        };
        userinput::TypeText(field("fma"), U("Zakład Próbny"));
        userinput::TypeText(field("tcp"), QStringLiteral("7700"));
        ktest::Choose(qobject_cast<QComboBox*>(field("shift")), 2);
        ASSERT_TRUE(ktest::PressOK(gs));

        TGrupa_edit ge;
        ge.nr = kGroup;
        ge.Build();
        ktest::Shown(ge);
        auto* name = ge.findChild<TKBoundRow*>(QStringLiteral("MultiEdit_name"));
        ASSERT_NE(name, nullptr);
        userinput::TypeText(name->control, U("Tłocznia nowa"));
        // Each member from the picker on a double click of its row, its break ticked as
        // wanted, and an empty row inserted after them to end the list.
        const TKGroupMember members[] = {{3, true}, {1, false}, {7, true}};
        int32_t picked = 0;
        // Stands in for the picker. It captures picked by reference, so the number set just before
        // each double click is the one the grid receives.
        TK_WF.openers.GetSVId = [&picked](int32_t, int32_t) { return picked; };
        for (int r = 0; r < 3; ++r) {
            picked = members[r].id;
            userinput::DoubleClickCell(ge.sg1, r, 1);
            // A click flips the tick, so it is made only when the row's present state differs from
            // the wanted one.
            if (ge.Rows()[size_t(r)].brk != members[r].brk)
                userinput::ClickItemCheck(ge.sg1, r, 2);
            ASSERT_EQ(ge.Rows()[size_t(r)], members[r]) << r;
        }
        userinput::ClickCell(ge.sg1, 3, 0);
        ktest::Press(ge, U("Wstaw pozycję"));
        dialog->answer = true; // the old members below it leave the group
        ASSERT_TRUE(ktest::PressOK(ge));

        TGrupa_PlanEdit pe;
        pe.nrGrupy = kGroup;
        pe.FirstActivate();
        int kind = 2;
        int32_t sv = 3;
        // Both answers are read through references, so changing kind and sv between the two
        // placements is enough to place a different object.
        pe.chooseKind = [&] { return kind; };
        TK_WF.openers.GetSVId = [&](int32_t, int32_t) { return sv; };
        ktest::Press(pe, U("nowy obiekt"));
        ktest::ClickContent(pe.ScrollBox1, {100, 50});
        kind = 8;
        sv = 7;
        ktest::Press(pe, U("nowy obiekt"));
        ktest::ClickContent(pe.ScrollBox1, {400, 300});
        userinput::ClickButton(pe.CheckBox1);
        ktest::Press(pe, U("Zapisz zmiany"));
        EXPECT_FALSE(pe.Changed()) << "saved";
        key = pe.MESPlan->GetKey();
        // Each id is the kind times 1000 plus the chosen number: 2 and 3 give 2003, 8 and 7 give
        // 8007. The coordinates are the two clicked points.
        EXPECT_EQ(key, QStringLiteral("id2003 x100 y50e,id8007 x400 y300e"));
        pe.MESPlan->DataChange = false;
        // The opener captures locals of this block by reference, and the two globals hold the
        // connection's query; all are let go before those locals die.
        TK_WF.openers = {};
        TK_WF.query = nullptr;
        MES_CFG_Set.SetQuery(nullptr);
    }

    // The second process is this same program, filtered down to the child test. The path goes into
    // a copy of the environment, so this process does not see the variable itself.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildDb), path);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KSystemRoundTripChild.*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    // A skipped test also exits with 0, so the exit code alone does not prove that the child did
    // its part; the search for the "seen" line does.
    ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
    const QString want = U("seen|Zakład Próbny|7700|2|Tłocznia nowa|3b,1,7b|1|") + key;
    EXPECT_TRUE(out.contains(want)) << out.toStdString() << "\nwanted " << want.toStdString();
}

} // namespace
