// The configuration set against a real embedded database: the fetch of row 1 of CFG_CFG, the
// byte form of a save and a byte-exact round trip, the control script switch, a missing row and
// a failing store, the machines' local settings from sv_cfg.

#include "cfg_fixture.h"
#include "test_db_fixture.h"
#include "test_row_holder.h"

#include "uHBXL_FIB.h"
#include "uHBX_CORE_DB.h"

#include "platform/clock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <gtest/gtest.h>

#include <map>
#include <string>

using dbtest::Conn;

namespace {

// A file that cannot be opened gives an empty array, so callers that need the demo text check for
// that before they use it.
QByteArray DemoText() {
    QFile f(QStringLiteral(VINTU_DEMO_CONFIG));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sections and their key lines, without the save stamp.
std::map<QString, QStringList> Content(const TMesIni& ini) {
    std::map<QString, QStringList> out;
    for (const QString& s : ini.ReadSections()) {
        // The idata section carries the save time and would differ between two otherwise equal
        // configurations. Of sections with exactly the same name the first one is kept.
        if (s.compare(QLatin1String("idata"), Qt::CaseInsensitive) != 0 && !out.count(s))
            out[s] = ini.ReadSectionValues(s);
    }
    return out;
}

class CfgDb : public ::testing::Test {
protected:
    // Made once for the process: the parameterised suite below shares them.
    static void SetUpTestSuite() {
        // The derived parameterised suites run this function again. Function statics are
        // initialised once, so the databases are not rebuilt and the pointers keep their targets
        // until the process ends.
        static const QString kMain =
            dbtest::MakeDatabase(QStringLiteral("cfg.fdb"), HBX_SchemaScript(THBX_Schema::Main));
        // A sound database without CFG_CFG lets a test connect normally and then fail at the
        // query, which is a different path from a failed connection.
        static const QString kOther = dbtest::MakeDatabase(
            QStringLiteral("nocfg.fdb"),
            QStringLiteral("CREATE TABLE t_other (id INTEGER NOT NULL PRIMARY KEY);"));
        // The table is created without any row, so the tool's store has to add row 1 itself.
        static const QString kTool = dbtest::MakeDatabase(
            QStringLiteral("vintu_mes.fdb"),
            QStringLiteral("CREATE TABLE CFG_CFG (ID INTEGER NOT NULL PRIMARY KEY, "
                           "ini BLOB SUB_TYPE TEXT, script BLOB SUB_TYPE TEXT, "
                           "script_use INTEGER DEFAULT 0);"));
        main_ = &kMain;
        other_ = &kOther;
        tool_ = &kTool;
    }

    void SetUp() override {
        ASSERT_FALSE(main_->isEmpty());
        MES_ResetGlobals();
        c = std::make_unique<Conn>(*main_);
        ASSERT_TRUE(c->db.Connected()) << c->db.LastError().text.toStdString();
        // The database outlives the single test, so the row is deleted and inserted anew.
        // Otherwise a text, script or switch stored by one test would be loaded by the next.
        ASSERT_TRUE(c->Exec(QStringLiteral("delete from CFG_CFG")));
        ASSERT_TRUE(c->Exec(QStringLiteral(
            "insert into CFG_CFG (ID, ini, script, script_use) values (1, '', '', 0)")));
        set.SetQuery(&c->q);
        plat::SetClock(&clock);
        clock.Set(plat::EncodeDateTime(2024, 1, 15, 8, 0, 0, 0));
    }
    void TearDown() override {
        // The clock is a member of the fixture and is destroyed with it, so the global pointer to
        // it must be cleared first.
        plat::SetClock(nullptr);
        MES_ResetGlobals();
    }

    QByteArray StoredIni() {
        QByteArray bytes;
        EXPECT_TRUE(
            myFib.GetBlob(&c->q, 1, QStringLiteral("CFG_CFG"), QStringLiteral("ini"), bytes));
        return bytes;
    }

    static const QString* main_;
    static const QString* other_;
    static const QString* tool_; // vintu_mes.fdb for the tool's store
    // The set holds a pointer to the query of this connection. Members are destroyed in reverse
    // order, so declaring the connection first keeps it alive until the set is gone.
    std::unique_ptr<Conn> c;
    TQMES_CFG_Set set;
    plat::TSimClock clock;
};

const QString* CfgDb::main_ = nullptr;
const QString* CfgDb::other_ = nullptr;
const QString* CfgDb::tool_ = nullptr;

// An empty text counts as a successful load: the defaults, such as port 7500, come into force, and
// the info line shows dashes because there is no save stamp to read.
TEST_F(CfgDb, EmptyBlobLoadsEveryDefault) {
    EXPECT_TRUE(set.LoadConfig()) << set.LastError().toStdString();
    EXPECT_TRUE(set.cfgLoaded);
    EXPECT_EQ(set.IniSize(), 0);
    EXPECT_EQ(set.QuickInfo, "size: 0    lastSave: ---");
    EXPECT_EQ(masterCFG.port_bazowy, 7500);
    EXPECT_FALSE(masterCFG.script_use);
}

TEST_F(CfgDb, DemoTextSurvivesLoadAndSaveByteForByte) {
    const QByteArray demo = DemoText();
    ASSERT_FALSE(demo.isEmpty());
    QString error;
    ASSERT_TRUE(MES_StoreConfigText(&c->q, demo, &error)) << error.toStdString();
    ASSERT_TRUE(set.LoadConfig()) << set.LoadIssues().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(set.IniSize(), demo.size());
    EXPECT_EQ(set.Text(), demo);
    // The demo text was stamped at this very time, so the new stamp is the same text.
    ASSERT_EQ(set.lastDataStr, "2024-01-15 08:00:00");
    ASSERT_TRUE(set.K_SaveConfig()) << set.LastError().toStdString();
    EXPECT_TRUE(set.LastError().isEmpty());
    EXPECT_EQ(StoredIni(), demo);
}

TEST_F(CfgDb, EveryKindOfKeyKeepsItsTextThroughLoadAndSave) {
    // The text mixes line ends, repeated keys, section names that differ in case, numbers in
    // several notations, comments and a line without an equals sign. The checks below show what is
    // read from each of these and what a save keeps.
    const QByteArray raw(";comment before anything\n"
                         "orphan=1\n"
                         "[GBL]\n"
                         "  tcp = $1D4D  \n"
                         "fma=\n"
                         "stopka=Zakład \"Północ\" ; nie komentarz\n"
                         "tcp=9999\n"
                         "; a comment inside\n"
                         "line without equals\n"
                         "\n"
                         "[M1]\n"
                         "name=Prasa\n"
                         "krkx=2,5\n"
                         "timett=0.75\n"
                         "mpk=abc\n"
                         "hpb=0x10\n"
                         "[m1]\n"
                         "name=Duplikat\n"
                         "[V1]\r\n"
                         "use=1\r\n"
                         "model=1\r\n"
                         "name=Żuraw\r\n"
                         "[custom]\r"
                         "anything=kept\r");
    QString error;
    ASSERT_TRUE(MES_StoreConfigText(&c->q, raw, &error)) << error.toStdString();
    // A bad value makes LoadConfig return false, yet the other values are applied, as the next
    // checks show. False therefore does not mean that nothing was loaded.
    EXPECT_FALSE(set.LoadConfig()); // mpk=abc is reported
    EXPECT_EQ(set.LoadIssues().size(), 1);
    // The first of two equal keys wins, so tcp=9999 is ignored. A dollar sign marks hexadecimal:
    // $1D4D is 7424 + 64 + 13 = 7501.
    EXPECT_EQ(masterCFG.port_bazowy, 7501);
    EXPECT_EQ(cfg_model[1].nazwa, "Prasa");
    EXPECT_FLOAT_EQ(cfg_model[1].cykl.krotnosc_kx, 2.5f);
    EXPECT_EQ(cfg_model[1].cykl.procent_hpb, 16);
    EXPECT_EQ(cfg_sv[1].nazwa, QString::fromUtf8("Żuraw"));
    const auto before = Content(set.masterini);

    ASSERT_TRUE(set.K_SaveConfig()) << set.LastError().toStdString();
    const QByteArray first = StoredIni();
    // Saving trims the spaces around key and value but keeps the value as written, so the port
    // stays $1D4D and is not rewritten as 7501. The text starts with a byte-order mark, and lines
    // before the first section are dropped.
    ASSERT_TRUE(first.startsWith("\xEF\xBB\xBF[GBL]\r\ntcp=$1D4D\r\nfma=\r\n"));
    EXPECT_FALSE(first.contains("orphan"));
    EXPECT_FALSE(first.contains("comment"));
    EXPECT_TRUE(first.contains("krkx=2,5\r\n")); // a value is kept as the text it was
    EXPECT_TRUE(first.contains("line without equals\r\n\r\n[M1]\r\n"));
    EXPECT_TRUE(first.contains("[m1]\r\nname=Duplikat\r\n\r\n"));
    EXPECT_TRUE(first.endsWith("[idata]\r\nstime=2024-01-15 08:00:00\r\nver=KLX2.7.4\r\n\r\n"));
    // Equal counts mean that each line feed and each carriage return belongs to a CR LF pair, so
    // the lone line ends of the input have all been converted.
    EXPECT_EQ(first.count("\n"), first.count("\r\n"));
    EXPECT_EQ(first.count("\r"), first.count("\r\n"));

    TQMES_CFG_Set again;
    again.SetQuery(&c->q);
    // The result is not checked because the bad mpk value is still in the saved text and is
    // reported again.
    again.LoadConfig();
    EXPECT_EQ(Content(again.masterini), before);
    // The clock has not moved, so the stamp is the same and a second load and save must reproduce
    // the bytes exactly.
    ASSERT_TRUE(again.K_SaveConfig());
    EXPECT_EQ(StoredIni(), first);
}

TEST_F(CfgDb, EverySaveWritesANewStamp) {
    ASSERT_TRUE(set.LoadConfig());
    ASSERT_TRUE(set.K_SaveConfig());
    EXPECT_EQ(set.lastDataStr, "2024-01-15 08:00:00");
    clock.Set(plat::EncodeDateTime(2024, 1, 15, 9, 30, 5, 0));
    ASSERT_TRUE(set.K_SaveConfig());
    EXPECT_EQ(set.lastDataStr, "2024-01-15 09:30:05");
    // The size in the info line is that of the last fetched text, here the empty blob, and a save
    // does not update it.
    EXPECT_EQ(set.QuickInfo, "size: 0    lastSave: 2024-01-15 09:30:05"); // size of the fetch
    EXPECT_TRUE(StoredIni().contains("stime=2024-01-15 09:30:05\r\n"));
    EXPECT_EQ(set.mastermap, set.masterini.Lines());
}

struct ScriptCase {
    const char* name;
    int script_use;
    const char* script;
    bool use;
    const char* loaded; // masterCFG.script afterwards
};

// Only a switch of exactly 1 loads the script; with 0 or 2 it stays empty. The byte-order mark is
// removed on reading. It stands in a literal of its own because a hex escape takes in all hex
// digits that follow, so the b and e of begin would otherwise become part of it.
const ScriptCase kScriptCases[] = {
    {"in_use", 1,
     "\xEF\xBB\xBF"
     "begin\r\nend.",
     true, "begin\r\nend."},
    {"two_is_not_in_use", 2, "begin end.", false, ""},
    {"off", 0, "begin end.", false, ""},
};

class CfgDbScript : public CfgDb, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(CfgDbScript, ScriptIsReadOnlyWhenSwitchedOn) {
    const ScriptCase& sc = GetParam();
    ASSERT_TRUE(
        c->Exec(QStringLiteral("update CFG_CFG set script = ?, script_use = ? where id = 1"),
                {QByteArray(sc.script), sc.script_use}));
    EXPECT_TRUE(set.LoadConfig());
    EXPECT_EQ(masterCFG.script_use, sc.use);
    EXPECT_EQ(masterCFG.script, QString::fromUtf8(sc.loaded));
}

INSTANTIATE_TEST_SUITE_P(Cases, CfgDbScript, ::testing::ValuesIn(kScriptCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct HoldCase {
    const char* name;
    const char* sql; // run by another program in a transaction it leaves open
};

// The three cases hold the row by changing the text, by changing another column and by locking it
// without any change. The save must be refused in each of them, so it cannot depend on the ini
// column having been touched.
const HoldCase kHoldCases[] = {
    {"ChangedText", "update CFG_CFG set ini = 'inny' where id = 1"},
    {"ChangedScriptSwitch", "update CFG_CFG set script_use = 1 where id = 1"},
    {"ReadWithALock", "select ini from CFG_CFG where id = 1 with lock"},
};

class CfgDbHeld : public CfgDb, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(CfgDbHeld, ASaveOverARowAnotherProgramHoldsIsRefusedUntilItLetsGo) {
    ASSERT_TRUE(set.LoadConfig());
    // This copy is taken before the edit. K_SaveConfigOver compares it with the stored text to
    // find out whether someone else has saved since the load, so it must be the text as loaded and
    // not as edited.
    const QStringList loaded = set.mastermap;
    const QByteArray before = StoredIni();
    ASSERT_TRUE(set.masterini.WriteString(QStringLiteral("gbl"), QStringLiteral("fma"),
                                          QStringLiteral("Nowa")));
    // It starts as true so that the checks below prove that the call itself sets it to false.
    bool changed = true;
    {
        // The holder lives until the end of this block. The text read after the block equals the
        // one from before, so the holder's own change is not committed when it lets go.
        dbtest::RowHolder other(*main_, QString::fromUtf8(GetParam().sql));
        ASSERT_TRUE(other.Holding()) << other.Error().toStdString();
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(set.K_SaveConfigOver(loaded, &changed));
        EXPECT_LT(t.elapsed(), 15000) << "the row is waited for only a moment";
        EXPECT_FALSE(changed) << "the text is as loaded: the same edit may be saved again";
        EXPECT_TRUE(set.LastError().contains(QStringLiteral("zapisywana przez inny program")))
            << set.LastError().toStdString();
        EXPECT_EQ(set.mastermap, loaded) << "nothing was stamped";
        EXPECT_EQ(StoredIni(), before);
    }
    EXPECT_EQ(StoredIni(), before);
    // The edit is still in the ini after the refusal, so the same call goes through without
    // writing the value again.
    ASSERT_TRUE(set.K_SaveConfigOver(loaded, &changed)) << set.LastError().toStdString();
    EXPECT_FALSE(changed);
    const QByteArray stored = StoredIni();
    EXPECT_EQ(stored, set.Text()) << "the bytes of the save, its byte order mark with them";
    EXPECT_TRUE(stored.startsWith("\xEF\xBB\xBF[gbl]\r\nfma=Nowa\r\n"));
    EXPECT_EQ(masterCFG.firma, "Nowa");
}

INSTANTIATE_TEST_SUITE_P(Holds, CfgDbHeld, ::testing::ValuesIn(kHoldCases),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(CfgDb, MissingRowIsReportedAndCreatedByTheSave) {
    ASSERT_TRUE(c->Exec(QStringLiteral("delete from CFG_CFG")));
    // Without the row the load reports failure, but the defaults are in force and cfgLoaded is
    // true. A maintainer should not read cfgLoaded as proof that a stored text was found.
    EXPECT_FALSE(set.LoadConfig());
    EXPECT_FALSE(set.LastError().isEmpty());
    EXPECT_TRUE(set.cfgLoaded);
    EXPECT_EQ(masterCFG.port_bazowy, 7500);
    EXPECT_FALSE(masterCFG.script_use);

    ASSERT_TRUE(set.masterini.WriteInteger(QStringLiteral("gbl"), QStringLiteral("tcp"), 7600));
    // The save succeeds and still leaves a message about the missing row, so a message in
    // LastError is not by itself a failed save; the return value decides.
    EXPECT_TRUE(set.K_SaveConfig());
    EXPECT_TRUE(set.LastError().contains(QStringLiteral("CFG_CFG")))
        << set.LastError().toStdString();
    EXPECT_EQ(masterCFG.port_bazowy, 7600);

    // A second object reads the database afresh, so port 7600 must come from the row the save
    // created and not from the first object's memory.
    TQMES_CFG_Set again;
    again.SetQuery(&c->q);
    EXPECT_TRUE(again.LoadConfig());
    EXPECT_EQ(masterCFG.port_bazowy, 7600);
}

TEST_F(CfgDb, FailedStoreIsReportedAndTheEditStaysInMemory) {
    Conn other(*other_);
    ASSERT_TRUE(other.db.Connected());
    TQMES_CFG_Set broken;
    broken.SetQuery(&other.q);
    EXPECT_FALSE(broken.LoadConfig());
    EXPECT_FALSE(broken.LastError().isEmpty());
    ASSERT_TRUE(broken.masterini.WriteString(QStringLiteral("gbl"), QStringLiteral("fma"),
                                             QStringLiteral("Edycja")));
    // The store fails because the table is missing, yet the edited name is afterwards found both
    // in the ini and in masterCFG. A false result thus means not stored, and the running settings
    // may already differ from the database.
    EXPECT_FALSE(broken.K_SaveConfig());
    EXPECT_FALSE(broken.LastError().isEmpty());
    EXPECT_EQ(broken.masterini.ReadString(QStringLiteral("gbl"), QStringLiteral("fma"), QString()),
              "Edycja");
    EXPECT_EQ(masterCFG.firma, "Edycja");

    TQMES_CFG_Set unconnected;
    Conn none(*other_);
    // A query without a transaction must make the save return false and not throw.
    none.q.SetTransaction(nullptr);
    unconnected.SetQuery(&none.q);
    EXPECT_FALSE(unconnected.K_SaveConfig());
}

TEST_F(CfgDb, UnreadableDatabaseKeepsTheConfigurationInForce) {
    const QByteArray demo = DemoText();
    // A configuration is loaded from text first, so there is something to lose when the database
    // then fails.
    ASSERT_TRUE(set.LoadConfigFromText(demo));
    const uint64_t generation = MES_CFG_Generation();
    const QString name = cfg_sv[1].nazwa;
    ASSERT_FALSE(name.isEmpty());
    Conn other(*other_);
    set.SetQuery(&other.q);
    // Here the query itself fails, unlike the case of a missing row, where the defaults replace
    // the configuration. The generation stays the same, the issue list is empty because no text
    // was parsed, and the old tables and text remain.
    EXPECT_FALSE(set.LoadConfig());
    EXPECT_FALSE(set.LastError().isEmpty());
    EXPECT_TRUE(set.LoadIssues().isEmpty());
    EXPECT_EQ(MES_CFG_Generation(), generation);
    EXPECT_TRUE(cfg_sv[1].use);
    EXPECT_EQ(cfg_sv[1].nazwa, name);
    EXPECT_EQ(set.Text(), demo);
}

TEST_F(CfgDb, StoringATextThatIsNotUtf8IsRefused) {
    QString error;
    // The byte B3 can only continue a UTF-8 sequence and not begin one, so after the equals sign
    // it is invalid. The text is refused before the store, and the row stays empty.
    EXPECT_FALSE(MES_StoreConfigText(&c->q, QByteArray("[gbl]\nfma=\xB3\n"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(StoredIni().isEmpty());
}

TEST_F(CfgDb, ToolStoresTheTextInTheDatabaseOfAFolder) {
    ASSERT_FALSE(tool_->isEmpty());
    const QByteArray demo = DemoText();
    QString error;
    // This overload takes a folder and opens vintu_mes.fdb in it, then adds the row that the table
    // was created without.
    ASSERT_TRUE(MES_StoreConfigText(dbtest::Folder(), QString(), QStringLiteral("SYSDBA"),
                                    QString(), demo, &error))
        << error.toStdString();
    Conn tool(*tool_);
    QByteArray stored;
    ASSERT_TRUE(
        myFib.GetBlob(&tool.q, 1, QStringLiteral("CFG_CFG"), QStringLiteral("ini"), stored));
    EXPECT_EQ(stored, demo);
    // The name is appended without a separator, so the folder text is expected to end in one. A
    // folder that does not exist must give false and a message.
    EXPECT_FALSE(MES_StoreConfigText(dbtest::Folder() + QStringLiteral("missing/"), QString(),
                                     QStringLiteral("SYSDBA"), QString(), demo, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(CfgDb, LocalSettingsComeFromSvCfgWithTheModelsModes) {
    // The modes come from the model: texm=2 and marketm=1 of M1 reach machine 3 through model=1.
    // The ids and switches come from sv_cfg, so the loader has to join both sources.
    ASSERT_TRUE(set.LoadConfigFromText(
        QByteArray("[M1]\nname=m\ntexm=2\nmarketm=1\n[V3]\nuse=1\nmodel=1\n[V7]\nmodel=1\n")));
    // All rows are cleared first so that nothing but the updates below can switch something on.
    ASSERT_TRUE(c->Exec(QStringLiteral("update sv_cfg set e_ic = 0, e_mail = 0, te_id = 0, "
                                       "mk_id = 0")));
    ASSERT_TRUE(c->Exec(QStringLiteral("update sv_cfg set e_ic = 1, e_mail = 1, te_id = 5, "
                                       "mk_id = 9 where id = 3")));
    // Only 1 switches the option on; the value 2 must leave machine 7 off.
    ASSERT_TRUE(c->Exec(QStringLiteral("update sv_cfg set e_ic = 2 where id = 7")));
    // Rows 0 and 600 lie outside the machine numbers and are inserted to show that the loader
    // passes over them, so it does not write to slot 0 or beyond the table.
    ASSERT_TRUE(c->Exec(QStringLiteral("delete from sv_cfg where id = 0 or id > 512")));
    ASSERT_TRUE(c->Exec(QStringLiteral("insert into sv_cfg (id, e_ic) values (0, 1)")));
    ASSERT_TRUE(c->Exec(QStringLiteral("insert into sv_cfg (id, e_ic) values (600, 1)")));
    QString error;
    ASSERT_TRUE(MES_LoadLocalSVSets(&c->q, &error)) << error.toStdString();
    const TSLocalSVCFG& l = LocalSVCFG[3];
    EXPECT_TRUE(l.use_ic);
    EXPECT_TRUE(l.use_mail);
    EXPECT_EQ(l.tex_mode, 2);
    EXPECT_EQ(l.tex_mode_str, "do produktu");
    EXPECT_EQ(l.tex_id, 5);
    EXPECT_EQ(l.market_mode, 1);
    EXPECT_EQ(l.market_mode_str, "do maszyny");
    EXPECT_EQ(l.market_id, 9);
    EXPECT_FALSE(LocalSVCFG[7].use_ic);
    // Machine 8 has no section in the text and still gets the words for an unsupported mode. Slot
    // 0 keeps an empty text, which shows that the loader did not touch it.
    EXPECT_EQ(LocalSVCFG[8].tex_mode_str, QString::fromUtf8("Nie obsługuje"));
    EXPECT_FALSE(LocalSVCFG[0].use_ic);
    EXPECT_TRUE(LocalSVCFG[0].tex_mode_str.isEmpty());

    Conn other(*other_);
    // The query fails here because the database has no sv_cfg. The settings loaded before must
    // stay, which the check of machine 3 confirms.
    EXPECT_FALSE(MES_LoadLocalSVSets(&other.q, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(LocalSVCFG[3].use_ic);
}

} // namespace
