// Database objects and connections: locations, the login settings, the factory, the schema
// scripts, the list builder, the private Firebird root and two processes on one database.

#include "test_common.h"
#include "test_db_fixture.h"
#include "test_dialog.h"

#include "platform/inifile.h"
#include "uHBX_CORE.h"
#include "uHBX_D.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <cstdlib>

using dbtest::Conn;

namespace {

// ---------------------------------------------------------------------------------------------
// Locations

TEST(DbLocation, BazaNamesALocalFolderOrAServer) {
    struct Case {
        const char* baza;
        const char* host;
        int port;
        const char* folder;
        const char* name; // of vintu_mes.fdb
    } cases[] = {
        {"/srv/vintu/db/", "", 0, "/srv/vintu/db/", "/srv/vintu/db/vintu_mes.fdb"},
        {"/srv/vintu/db", "", 0, "/srv/vintu/db/", "/srv/vintu/db/vintu_mes.fdb"},
        {"db/", "", 0, "/opt/plant/db/", "/opt/plant/db/vintu_mes.fdb"},
        {"", "", 0, "/opt/plant/", "/opt/plant/vintu_mes.fdb"},
        {"dbhost:/var/lib/vintu/", "dbhost", 0, "/var/lib/vintu/",
         "dbhost:/var/lib/vintu/vintu_mes.fdb"},
        {"127.0.0.1/3051:/data", "127.0.0.1", 3051, "/data/", "127.0.0.1/3051:/data/vintu_mes.fdb"},
        {"localhost:/x/y/", "localhost", 0, "/x/y/", "localhost:/x/y/vintu_mes.fdb"},
        {"srv:", "srv", 0, "", "srv:vintu_mes.fdb"},
        {"/mnt/a:b/", "", 0, "/mnt/a:b/", "/mnt/a:b/vintu_mes.fdb"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.baza);
        const THBX_DBLocation loc = HBX_ParseDBLocation(cs.baza, "/opt/plant/");
        EXPECT_EQ(loc.host, cs.host);
        EXPECT_EQ(loc.port, cs.port);
        EXPECT_EQ(loc.folder, cs.folder);
        EXPECT_EQ(loc.IsServer(), *cs.host != 0);
        // The database name joins the parts again, with host and port in front for a server. With
        // "srv:" the folder is empty, so the file name follows the colon directly.
        EXPECT_EQ(loc.DatabaseName("vintu_mes.fdb"), cs.name);
    }
}

// ---------------------------------------------------------------------------------------------
// Login settings

TEST(DbLogin, SqlKeyIniReplacesTheLoginOnlyWhenUsedAndWellFormed) {
    const QString file = dbtest::Folder() + "sql_key.ini";
    struct Case {
        const char* name;
        QByteArray content; // empty: no file
        // The expected result of ReadKeyFile. A missing file or a switched-off key is not an
        // error: the result is true and the login stays as it was.
        bool ok;
        const char* login;
        const char* pass;
        bool changed;
    } cases[] = {
        {"no file", "", true, "SYSDBA", "preset", false},
        {"use_key off", "[sql_key]\r\nuse_key=0\r\nkey=" + QByteArray("bWU kJHg=") + "\r\n", true,
         "SYSDBA", "preset", false},
        {"spaces removed",
         "[sql_key]\r\nuse_key=1\r\nkey=" + QByteArray(" ad min $ se cr et ").toBase64() + "\r\n",
         true, "admin", "secret", true},
        {"no dollar",
         "[sql_key]\r\nuse_key=1\r\nkey=" + QByteArray("onlylogin").toBase64() + "\r\n", true,
         "onlylogin", "", true},
        {"length not a multiple of four", "[sql_key]\r\nuse_key=1\r\nkey=YWJjZA=\r\n", false,
         "SYSDBA", "preset", false},
        {"not base64", "[sql_key]\r\nuse_key=1\r\nkey=ab*d\r\n", false, "SYSDBA", "preset", false},
        {"empty key", "[sql_key]\r\nuse_key=1\r\nkey=\r\n", false, "SYSDBA", "preset", false},
    };
    // The readable example shows the steps after decoding: spaces are dropped, and the dollar sign
    // separates login from password. Without a dollar sign the whole text is the login and the
    // password becomes empty. A key of 7 characters is refused, because Base64 length must be a
    // multiple of four.
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        QFile::remove(file);
        if (!cs.content.isEmpty())
            WriteFile(file, cs.content);
        THBX_DBDB db;
        // A known password is set beforehand, so the test can tell a file that changed nothing
        // from one that cleared the password.
        db.db_key_pass = "preset";
        QString error;
        EXPECT_EQ(db.ReadKeyFile(file, &error), cs.ok);
        EXPECT_EQ(db.db_key_login, cs.login);
        EXPECT_EQ(db.db_key_pass, cs.pass);
        EXPECT_EQ(db.use_change_login, cs.changed);
        if (!cs.ok) {
            // The message has to name the file at fault, in the path style of the platform, so
            // that the user can find it.
            EXPECT_TRUE(error.contains(QDir::toNativeSeparators(file))) << error.toStdString();
            EXPECT_TRUE(error.contains("Base64: Incorrect string format"));
        }
    }
    QFile::remove(file);
}

TEST(DbLogin, StartUsesThePasswordSettingAndStopsOnABadKeyFileWithoutShowingIt) {
    dbtest::TheEnv();
    const QString home = dbtest::Folder() + "home/";
    QDir().mkpath(home);
    HBX.CFG->A.path_exe = home;
    WriteFile(home + "serwer.ini", "[sql]\r\nbaza=/nowhere/\r\npassword=s3cret\r\n");
    HBX.CFG->A.SerwerIni = std::make_unique<TIniFile>(home + "serwer.ini");
    // A key file left in this folder would replace the login, so it is removed before the plain
    // password setting is tried.
    QFile::remove(home + "sql_key.ini");
    HBX.DB->use_utf8 = true;
    HBX.DB->CreateBaseDataBase();
    EXPECT_EQ(HBX.DB->db_key_pass, "s3cret");
    ASSERT_NE(HBX.DB->BaseDataBase, nullptr);
    // The parameter list is compared as a whole, so order and spelling count too. The character
    // set entry follows use_utf8: UTF8 here and WIN1250 in the second round.
    EXPECT_EQ(HBX.DB->BaseDataBase->DBParams,
              QStringList({"user_name=SYSDBA", "password=s3cret", "lc_ctype=UTF8"}));
    EXPECT_EQ(HBX.DB->BaseDataBase->SQLDialect, 3);
    EXPECT_FALSE(HBX.DB->BaseDataBase->UseLoginPrompt);
    EXPECT_NE(HBX.DB->TOOLIBQ, nullptr);
    EXPECT_NE(HBX.DB->TOOLDS, nullptr);
    EXPECT_EQ(HBX.DB->TOOLDS->NumericDisplayFormat, "#,##0.00");

    // Without the setting the environment gives it; the character set follows use_utf8.
    WriteFile(home + "serwer.ini", "[sql]\r\nbaza=/nowhere/\r\n");
    // The settings object is made anew for the rewritten file, so the password of the first round
    // is gone and the environment variable gets its turn.
    HBX.CFG->A.SerwerIni = std::make_unique<TIniFile>(home + "serwer.ini");
    qputenv("VINTU_DB_PASSWORD", "fromenv");
    HBX.DB->use_utf8 = false;
    HBX.DB->CreateBaseDataBase();
    qunsetenv("VINTU_DB_PASSWORD");
    EXPECT_EQ(HBX.DB->BaseDataBase->DBParams,
              QStringList({"user_name=SYSDBA", "password=fromenv", "lc_ctype=WIN1250"}));
    // A database object from the factory must carry the same login and character set as the base
    // database. Otherwise additional connections would log in differently.
    EXPECT_EQ(HBX.DBTool->createDB()->DBParams, HBX.DB->BaseDataBase->DBParams);

    // This key has 14 characters, which is not a multiple of four, so the file counts as
    // malformed. The start must stop here rather than go on with the password it had before.
    WriteFile(home + "sql_key.ini", "[sql_key]\r\nuse_key=1\r\nkey=c2VjcmV0JHB3ZA\r\n");
    try {
        HBX.DB->CreateBaseDataBase();
        ADD_FAILURE() << "a malformed sql_key.ini must stop the start";
    } catch (const THBX_StartError& e) {
        const QString msg = QString::fromStdString(e.what());
        EXPECT_TRUE(msg.contains("sql_key.ini"));
        // The message may name the file but must not show login data, since it can end up on a
        // screen or in a log.
        EXPECT_FALSE(msg.contains("pwd"));
        EXPECT_FALSE(msg.contains("fromenv"));
    }
    // Removed so that later calls of CreateBaseDataBase that look in this folder do not stop on
    // the malformed key.
    QFile::remove(home + "sql_key.ini");
}

// ---------------------------------------------------------------------------------------------
// Lists and texts

TEST(DbParser, MakeBuildsInsertAndUpdateLists) {
    struct Case {
        const char* fields;
        const char* insertOnly;
        bool ok;
        const char* insert_full;
        const char* update_list;
    } cases[] = {
        {"a,b", "c", true, "(a,b,c) VALUES (:a,:b,:c)", "Set a=:a,b=:b"},
        {"profil, profiln, nazwisko", "", true,
         "(profil,profiln,nazwisko) VALUES (:profil,:profiln,:nazwisko)",
         "Set profil=:profil,profiln=:profiln,nazwisko=:nazwisko"},
        {"id_tool sno,srno", "", true, "(id_tool,sno,srno) VALUES (:id_tool,:sno,:srno)",
         "Set id_tool=:id_tool,sno=:sno,srno=:srno"},
        {"a,b;drop table x", "", false, "", ""},
    };
    // Commas, spaces and both together separate the names. Insert-only fields join the insert list
    // but not the update list: "a,b" with "c" inserts three fields and updates two. The semicolon
    // makes the whole list invalid, and both results stay empty, so no SQL is built from it.
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.fields);
        THBX_SQL_Parser p;
        p.field_list = cs.fields;
        p.field_list_only_insert = cs.insertOnly;
        EXPECT_EQ(p.make(), cs.ok);
        EXPECT_EQ(p.insert_full, cs.insert_full);
        EXPECT_EQ(p.update_list, cs.update_list);
    }
    // The insert text is also available in two parts. Joined by a space they equal insert_full for
    // the same fields.
    THBX_SQL_Parser p;
    p.field_list = "a,b";
    p.field_list_only_insert = "c";
    p.make();
    EXPECT_EQ(p.insert_list, "(a,b,c)");
    EXPECT_EQ(p.insert_list2, "VALUES (:a,:b,:c)");
    // The three signs stand for pieces of SQL. The > closes a field name and opens a quoted text,
    // the < does the reverse, and the ^ is a single quote, so "name>x<^" becomes name||'x'||'.
    EXPECT_EQ(THBX_DBTool::splf("name>x<^"), "name||'x'||'");
}

TEST(DbScript, StatementsEndAtTheTerminatorOutsideQuotesAndComments) {
    const QString script =
        QStringLiteral("-- heading; with a semicolon\n"
                       "CREATE TABLE a (s VARCHAR(10) DEFAULT ';');\n"
                       "/* block; comment */ INSERT INTO a VALUES ('it''s; fine');\n"
                       "COMMIT;\n"
                       "SET TERM ^ ;\n"
                       "CREATE PROCEDURE p AS BEGIN INSERT INTO a VALUES ('x'); END^\n"
                       "SET TERM ; ^\n"
                       "SET SQL DIALECT 3;\n"
                       "SET GENERATOR g TO 5;\n"
                       "SELECT 1 FROM rdb$database\n"
                       "-- trailing comment\n");
    QStringList st;
    QString error;
    ASSERT_TRUE(HBX_SplitSqlScript(script, &st, &error)) << error.toStdString();
    // COMMIT, SET TERM and SET SQL DIALECT are handled by the splitter and do not appear in the
    // result. SET GENERATOR is a real statement and stays. That leaves the table, the insert, the
    // procedure, the generator and the select.
    ASSERT_EQ(st.size(), 5);
    // Only the end is compared, because the heading comment may stay in front of the statement.
    // The semicolons in that comment and in the default value must not split it.
    EXPECT_TRUE(st[0].endsWith("CREATE TABLE a (s VARCHAR(10) DEFAULT ';')"));
    EXPECT_TRUE(st[1].endsWith("INSERT INTO a VALUES ('it''s; fine')"));
    // While ^ is the terminator, the semicolon inside the procedure body is ordinary text, so the
    // procedure comes out in one piece.
    EXPECT_EQ(st[2], "CREATE PROCEDURE p AS BEGIN INSERT INTO a VALUES ('x'); END");
    EXPECT_EQ(st[3], "SET GENERATOR g TO 5");
    // The last statement has no terminator and must still be returned. Its start is compared
    // because the trailing comment may be attached to it.
    EXPECT_TRUE(st[4].startsWith("SELECT 1 FROM rdb$database"));

    struct Bad {
        const char* script;
        const char* error;
    } bad[] = {{"select 'open;\n", "unclosed quote from line 1"},
               {"select 1;\n/* open", "unclosed comment from line 2"}};
    for (const Bad& b : bad) {
        EXPECT_FALSE(HBX_SplitSqlScript(b.script, &st, &error));
        EXPECT_EQ(error, b.error);
    }
}

// ---------------------------------------------------------------------------------------------
// Firebird root

TEST(DbRoot, ThePrivateRootIsIdempotentAndSetsTheServerMode) {
    dbtest::TheEnv();
    const QString folder = dbtest::Folder() + "prog/";
    // A root prepared by an older version linked the character-set folder: it is mended.
    ASSERT_TRUE(QDir().mkpath(folder + "firebird"));
    // Clears a folder that may already be there, since a link cannot be created under a name in
    // use.
    QDir(folder + "firebird/intl").removeRecursively();
    ASSERT_TRUE(QFile::link(dbtest::Folder(), folder + "firebird/intl"));
    QString error;
    ASSERT_TRUE(HBX_PrepareFirebirdRoot(folder, &error)) << error.toStdString();
    // The second call meets a finished root, links and copies included, and must succeed without
    // changing the outcome.
    ASSERT_TRUE(HBX_PrepareFirebirdRoot(folder, &error)) << error.toStdString();
    const QString root = folder + "firebird";
    EXPECT_EQ(qEnvironmentVariable("FIREBIRD"), root);
    QFile conf(root + "/firebird.conf");
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(conf.readAll().contains("ServerMode = SuperClassic"));
    for (const char* f : {"plugins", "firebird.msg", "plugins.conf"}) {
        SCOPED_TRACE(f);
        // A link to a missing target would still count as a link. The second check follows the
        // link and so proves that the target exists.
        EXPECT_TRUE(QFileInfo(root + "/" + f).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(root + "/" + f));
    }
    // The character-set module is a copy: loaded through a link it registers no set.
    const QFileInfo intl(root + "/intl");
    EXPECT_TRUE(intl.isDir() && !intl.isSymLink());
    EXPECT_FALSE(QDir(intl.filePath()).entryList(QDir::Files).isEmpty());
    // Put back the root every other test of this process uses.
    ASSERT_TRUE(HBX_PrepareFirebirdRoot(dbtest::Folder(), &error));
}

// ---------------------------------------------------------------------------------------------
// The schema

struct TableCase {
    THBX_Schema schema;
    const char* table;
    // A comma-separated list of columns the table must have. Upper and lower case do not matter,
    // because the test compares them in capitals.
    const char* columns;
};

// The list works in one direction: each column named here must exist, while additional columns in
// the database do not fail the test. A column that is renamed or dropped from a script has to be
// changed here too.
const TableCase kTables[] = {
    {THBX_Schema::Main, "cfg_ver", "id,db_nr"},
    {THBX_Schema::Main, "CFG_CFG", "ID,ini,script,script_use"},
    {THBX_Schema::Main, "cfg_ml", "id,mlist1,mlist2,mlist3,mlist4,mlist1n,mlist2n,mlist3n,mlist4n"},
    {THBX_Schema::Main, "zq_users",
     "id,m,profil,profiln,nazwisko,imie,wydzial,w_id,funkcja,pass,passa,status,k1,k2,opis,uc1,"
     "uc2,uc3,uc4,u1,u2,u3,u4,u5,u6,u7,u8,u9,u10,u11,u12,u13,u14,u15,u16,u17,u18,u19,u20,u21,u22,"
     "u23,u24,u25,u26,u27,u28,u29,u30,bl"},
    {THBX_Schema::Main, "zq_dict", "id,typ,kod,fraza,uwagi,kolor,id_o"},
    {THBX_Schema::Main, "tools", "id,symbol,name"},
    {THBX_Schema::Main, "toolex",
     "id,symbol,name,m,state,id_g,manf,life,note,foto1,foto2,id_barcode"},
    {THBX_Schema::Main, "TOOLEX_G", "id,name,note"},
    {THBX_Schema::Main, "toolex_ix", "id,idg,idt"},
    {THBX_Schema::Main, "tools_ix", "id,idt,idg"},
    {THBX_Schema::Main, "task_product_ix", "id,idt,ids"},
    {THBX_Schema::Main, "cfg_graph", "id,g,ggp"},
    {THBX_Schema::Main, "cfgv_statusr", "sr_id,base,name,b_name"},
    {THBX_Schema::Main, "FILES", "id,name,note,id_g,fsize,org_f_name,mode,fbin"},
    {THBX_Schema::Main, "MRP_KE_SCRIPT", "id,name,descr,script"},
    {THBX_Schema::Main, "MARKETS",
     "id,name,id_g,k1name,k1start,k1a,k1p,k5name,k5start,k5a,k5p,k10name,k10start,k10a,k10p"},
    {THBX_Schema::Main, "sv_crr",
     "id,uop_id,uop_change,uld_id,uld_change,uur_id,uur_change,usetup_id,usetup_change,status,"
     "statusr,statusr_id,status_change,task_id,task_change,task_name,task_p_name,task_p_name_r,"
     "task_p_id,task_id_opp,task_tool_id,task_tool_name,task_tool_name_r,task_target,"
     "task_target_start,task_kr,task_kr_start,task_op,task_occ,task_occ_start,task_owyd,"
     "task_pakiet,task_gram,task_gram_start,task_opt_p,task_opt_u,task_opt_kr,task_detail_nr,"
     "task_code_nr,task_ki_use,task_texp_list,task_market_list,task_resume_no,task_resume_dt,"
     "sv_name"},
    {THBX_Schema::Main, "sv_cfg", "id,e_ic,e_mail,te_id,mk_id"},
    {THBX_Schema::Main, "ANDON_S", "id,CTIME,STATE"},
    {THBX_Schema::Main, "sv_ev",
     "id,sv,mode,modeg,ctime,tyr,tmc,tdy,thr,tshift,id_task,id_op,id_u,id_cmt,old_st,new_st,par1,"
     "par2,p,v1,v2,m_t,m_d,m_w,m_j,m_oee,m_p,m_br,m_sc,mark_uid,mark_cmt,mark,mark_t"},
    {THBX_Schema::Main, "SV_COMMENTS", "ID,SV,NOTE"},
    {THBX_Schema::Main, "SV_ONOFF", "ID,CTIME,SV,SVA,CMD"},
    {THBX_Schema::Main, "MESSAGES", "ID,IDU,ATIME,LTIME,NOTE,SV,W"},
    {THBX_Schema::Main, "SYS_STATION", "ID,CTIME,EV,PAR,SLOG"},
    {THBX_Schema::Main, "TOOLEX_HIST",
     "ID,ID_TEX,MODE,SV,CTIME,tyr,tmc,tdy,thr,tshift,id_u,ID_OP,ID_TASK,ID_PRODUCT,SVS,SVSR,"
     "CSTART_TASK,CSTART_TASK_S,NOTE"},
    {THBX_Schema::Main, "sv_bdata",
     "id,sv,mode,tbegin,tend,tyr,tmc,tdy,thr,tshift,id_task,id_taskp,id_uop,id_uur,id_uld,id_set,"
     "id_tool,sno,srno,srid,stime,scount,s0,s1,s2,s3,s4,s5,s6,s7,s8,s9,s10,s11,s12,cs0,cs1,cs2,"
     "cs3,cs4,cs5,ci0,ci1,ci2,ci3,ci4,ci5,ci6,ci7,ci8,ci9,ci10,ci11,ci12,cw0,cw1,cw2,cw3,cw4,cd0,"
     "cd1,cd2,cd3,cd4,cds0,cds1,cds2,cds3,cds4,cds5,cds6,cds7"},
    {THBX_Schema::Main, "TOOLS_DATA", "ID,ID_T,SV,TIMEB,TIMEE,CX,TX,CHANGED,K_BASE,K_CRR"},
    {THBX_Schema::Main, "SV_KD", "ID,SV,CTIME,TYR,TMC,TDY,THR,TSHIFT,ID_TASK,ID_UOP,ID_KD,DC"},
    {THBX_Schema::Main, "SV_IC",
     "ID,SV,MODE,CSTART,CSTOP,SHIFT,TC,TBC,S0,S1,S2,S3,S4,S5,S6,S7,S8,S9,S10,CS,OCC,ID_O"},
    {THBX_Schema::Main, "TASK_WAITING",
     "ID,ID_OPP,SV,STATUS,MODE,TORDER,TUSED,THIDE,TPLAN,NAME,PRODUCT,PRODUCT_M,PRODUCT_ID,SNOTE,"
     "OP_ID,TOOL_ID,TARGET,KR,OP,OCC,OWYD,PAKIET,GRAM,OPT_P,OPT_U,OPT_KR,DETAIL_NR,CODE_NR,"
     "TECHNOLOGY,ID_ZQ,KI_USE,MARKET_LIST,TEXP_LIST,ID_KP"},
    {THBX_Schema::Main, "task_product",
     "ID,NAME,SNOTE,TOOL_ID,TARGET,KR,OP,OCC,OWYD,PAKIET,GRAM,OPT_P,OPT_U,OPT_KR,DETAIL_NR,"
     "CODE_NR,ID_OPP,ID_ZQ,KI_USE,MARKET_LIST,TEXP_LIST"},
    {THBX_Schema::Main, "task",
     "ID,ID_EAN,ID_OPP,ID_ZQ,SV,STATUS,TBEGIN,TEND,TPLAN,NAME,PRODUCT,PRODUCT_M,PRODUCT_ID,SNOTE,"
     "OP_ID,TOOL_ID,TARGET,KR,OP,OCC,OWYD,PAKIET,GRAM,OPT_P,OPT_U,OPT_KR,DETAIL_NR,CODE_NR,"
     "ki_use,texp_list,market_list,suspend_time,suspend_t,suspend_c,suspend_map,restore_time,m"},
    {THBX_Schema::Main, "TASK_SUMMARY",
     "TASK_ID,PRODUKT,BRAKI,ODPAD,OEE,OEED,OEEW,OEEJ,E_TARGET,E_KR,E_OCC,E_GRAM,b_TARGET,b_KR,"
     "b_OCC,b_GRAM,CCTIME,CPTIME"},
    {THBX_Schema::Station, "mapa", "id,dat,upd"},
    {THBX_Schema::Foto, "FOTOG", "id,FOTO,orgfilename,fsize"},
};

class DbSchema : public ::testing::Test {
protected:
    // Runs once for the whole suite, because creating three databases is slow work to repeat. The
    // outcome is kept in ok_ and error_, so each test that needs these databases can check it
    // first and show the reason.
    static void SetUpTestSuite() {
        dbtest::TheEnv();
        folder_ = new QString(dbtest::Folder() + "plant/db/");
        error_ = new QString;
        created_ = new QStringList;
        ok_ = THBX_DBTool::CreateSchemaDatabases(*folder_, dbtest::Folder(), "SYSDBA", QString(),
                                                 created_, error_);
    }
    static void TearDownTestSuite() {
        delete folder_;
        delete error_;
        delete created_;
    }
    static QString Path(THBX_Schema s) { return *folder_ + HBX_SchemaFileName(s); }

    static QString* folder_;
    static QString* error_;
    static QStringList* created_;
    // Shared by the tests of the suite, like the pointers above. Tests that use these databases
    // must not change the starting rows, or the result would depend on the order of the tests.
    static bool ok_;
};

QString* DbSchema::folder_ = nullptr;
QString* DbSchema::error_ = nullptr;
QStringList* DbSchema::created_ = nullptr;
bool DbSchema::ok_ = false;

TEST_F(DbSchema, TheScriptsCreateEveryTableWithItsColumnsAndStartingRows) {
    ASSERT_TRUE(ok_) << error_->toStdString();
    EXPECT_EQ(created_->size(), 3);
    Conn mes(Path(THBX_Schema::Main)), station(Path(THBX_Schema::Station)),
        foto(Path(THBX_Schema::Foto));
    for (const TableCase& tc : kTables) {
        SCOPED_TRACE(tc.table);
        // Picks the open connection that belongs to the table's schema; whatever is neither Main
        // nor Station goes to the photo database.
        TpFIBDatabase& db = tc.schema == THBX_Schema::Main      ? mes.db
                            : tc.schema == THBX_Schema::Station ? station.db
                                                                : foto.db;
        EXPECT_TRUE(db.UserTableNames().contains(QString(tc.table).toUpper()));
        const QStringList have = db.FieldNames(tc.table);
        for (const QString& col : QString(tc.columns).split(','))
            EXPECT_TRUE(have.contains(col.toUpper())) << col.toStdString();
    }
    // Each query returns a single number. That lets one loop check version, starting rows,
    // generators and procedures alike; for the last two, the number expected equals the count of
    // names in the query.
    struct Row {
        Conn* c;
        const char* sql;
        int want;
    } rows[] = {
        {&mes, "select db_nr from cfg_ver where id = 1", HBX_DB_NR},
        {&mes, "select count(*) from CFG_CFG where ID = 1 and script_use = 0", 1},
        {&mes, "select count(*) from cfg_ml where id = 1", 1},
        {&mes, "select count(*) from sv_crr", 512},
        {&mes, "select count(*) from sv_cfg where e_ic = 0 and e_mail = 0", 512},
        {&mes, "select count(*) from ANDON_S where STATE = 0", 512},
        {&mes, "select count(*) from task_last_task", 0},
        {&mes, "select count(*) from cfg_graph", 512},
        {&mes,
         "select count(*) from rdb$generators where upper(rdb$generator_name) in "
         "('GEN_TASK_WAITING_ID', 'GEN_SV_COMMENTS_ID', 'GEN_TASK_ID', 'GEN_MES_SUBTASKID')",
         4},
        {&mes,
         "select count(*) from rdb$procedures where rdb$procedure_name in "
         "('ZQ_USERS_DELETE', 'HD_TASK_DATA', 'HD_TREND_MC', 'TOOLS_D', 'TASK_PRODUCT_DELETE', "
         "'TASK_PRODUCT_SV_CLONE', 'TOOLS_DELETE', 'TOOLSEX_DELETE', 'TOOLS_IX_CLONE', "
         "'DBM_DBINFO', 'DBM_DELETE_ALL_DATA_ONE_SV')",
         11},
        {&station, "select upd from mapa where id = 1", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sql);
        ASSERT_TRUE(r.c->Exec(r.sql)) << r.c->q.LastError().text.toStdString();
        EXPECT_EQ(r.c->q.Fields(0).AsInteger(), r.want);
    }
}

// Inserts go to databases of their own: the other tests of the suite check the starting rows.
TEST_F(DbSchema, NewRowsGetTheirIdsFromTheDatabase) {
    const QString folder = dbtest::Folder() + "inserts/db/";
    QString error;
    ASSERT_TRUE(THBX_DBTool::CreateSchemaDatabases(folder, dbtest::Folder(), "SYSDBA", QString(),
                                                   nullptr, &error))
        << error.toStdString();
    Conn mes(folder + HBX_SchemaFileName(THBX_Schema::Main)),
        foto(folder + HBX_SchemaFileName(THBX_Schema::Foto));
    struct Case {
        Conn* c;
        const char* sql;
    } cases[] = {
        {&mes, "insert into TASK_WAITING (NAME, SV) values ('w', 1) returning ID"},
        {&mes, "insert into SV_COMMENTS (SV, NOTE) values (1, 'n') returning ID"},
        {&mes, "insert into task (NAME, SV) values ('t', 1) returning ID"},
        {&mes, "insert into zq_users (nazwisko, imie) values ('K', 'A') returning id"},
        {&mes, "insert into sv_ev (sv, mode) values (1, 1) returning id"},
        {&mes, "insert into FILES (name, fsize) values ('f.pdf', 1) returning id"},
        {&mes, "insert into MRP_KE_SCRIPT (name) values ('s') returning id"},
        {&mes, "insert into toolex_ix (idg, idt) values (1, 1) returning id"},
        {&mes, "insert into tools_ix (idt, idg) values (1, 1) returning id"},
        {&mes, "insert into task_product_ix (idt, ids) values (1, 1) returning id"},
        {&foto, "insert into FOTOG (FOTO, orgfilename, fsize) values ('x', 'a.jpg', 1) "
                "returning id"},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.sql);
        // The databases are new and each table gets one row here, so the first id must be 1. The
        // statements give no id of their own, which means the database has to supply it.
        EXPECT_EQ(myFib.InsertReturningId(&cs.c->q, cs.sql, {}), 1);
    }
    // Reads through a view that was empty in the starting data. After the insert into task above
    // it must show that task's name.
    ASSERT_TRUE(mes.Exec("select tname from task_last_task"));
    EXPECT_EQ(mes.q.Fields(0).AsString(), "t");
    ASSERT_TRUE(mes.Exec("select s0, product from HD_TASK_DATA(1)"));
    EXPECT_EQ(mes.q.RecordCount(), 1);
    // The user inserted above has id 1 and is the only one, so the table must be empty after the
    // procedure has run.
    EXPECT_TRUE(mes.Exec("execute procedure zq_users_delete(1)"));
    EXPECT_EQ(myFib.AllRecordInTable(&mes.q, "zq_users"), 0);
}

TEST_F(DbSchema, ExistingDatabasesAreNeverOverwritten) {
    ASSERT_TRUE(ok_) << error_->toStdString();
    // The size taken before the second attempt serves as a simple sign that the file was not
    // written anew.
    const qint64 size = QFileInfo(Path(THBX_Schema::Main)).size();
    QString error;
    QStringList created;
    EXPECT_FALSE(THBX_DBTool::CreateSchemaDatabases(*folder_, dbtest::Folder(), "SYSDBA", QString(),
                                                    &created, &error));
    EXPECT_TRUE(error.contains("already exists")) << error.toStdString();
    EXPECT_EQ(QFileInfo(Path(THBX_Schema::Main)).size(), size);
    // An empty list shows that the call gave up before it created any of the databases, not after
    // a part of them.
    EXPECT_TRUE(created.isEmpty());
}

// The framework's own connection path: serwer.ini's folder, both databases, the version probe.
TEST_F(DbSchema, TheFrameworkConnectsTheMainDatabaseAndThePhotoBase) {
    ASSERT_TRUE(ok_) << error_->toStdString();
    TTestDialog* dialog = InstallTestDialog();
    HBX.CFG->A.path_exe = dbtest::Folder();
    // A relative folder: together with path_exe it leads to the databases the suite created.
    HBX.CFG->A.path_SerwerDataBase = "plant/db/";
    HBX.CFG->A.network = true;
    // No settings object is present from here on, so CreateBaseDataBase has to work without one.
    // It also removes the settings an earlier test may have left.
    HBX.CFG->A.SerwerIni.reset();
    HBX.DB->Use_DataBase_Foto = true;
    HBX.DB->use_utf8 = true;
    // Has to come before CreateBaseDataBase and the connect, as it fills in the file name of the
    // photo database.
    HBX.DB->SetNewZuveVeda();
    EXPECT_EQ(HBX.DB->ZuveVedaFile, "foto_base.fdb");
    HBX.DB->CreateBaseDataBase();
    ASSERT_TRUE(HBX.DBTool->Connect_HBX_Net_Databases("vintu_mes.fdb", QString()));
    EXPECT_TRUE(dialog->stops.isEmpty());
    EXPECT_EQ(myFib.GetInteger(HBX.DB->TOOLIBQ, 1, "cfg_ver", "db_nr"), HBX_DB_NR);
    // Accepts either a first photo or an empty table. Both answers need a working connection to
    // the photo database, which is what counts here.
    EXPECT_TRUE(myFib.IsIDinTable(HBX.DB->Foto_TOOL_IBQ, 1, "FOTOG") ||
                myFib.AllRecordInTable(HBX.DB->Foto_TOOL_IBQ, "FOTOG") == 0);
    EXPECT_TRUE(HBX.DBTool->Is_Table("sv_crr"));
    EXPECT_TRUE(HBX.DBTool->Is_Table("SV_CRR"));
    EXPECT_FALSE(HBX.DBTool->Is_Table("task_last_task")); // a view, not a table
    EXPECT_FALSE(HBX.DBTool->Is_Table("nope"));
    EXPECT_TRUE(HBX.DBTool->Is_Field("sv_crr", "task_id"));
    EXPECT_FALSE(HBX.DBTool->Is_Field("sv_crr", "nope"));

    HBX.CFG->V.S.nr_db_table = "cfg_ver";
    HBX.CFG->V.S.nr_db_field = "db_nr";
    // Set to zero first, so that the version number found after the connect must have been read
    // from the table and field named above.
    HBX.CFG->V.S.nr_db_read = 0;
    EXPECT_TRUE(HBX.DBTool->Simple_Connect_Databases("vintu_mes.fdb", QString()));
    EXPECT_EQ(HBX.CFG->V.S.nr_db_read, HBX_DB_NR);

    // An unreachable main database shows one error window and never tries the photo base.
    EXPECT_FALSE(HBX.DBTool->Connect_HBX_Net_Databases("missing.fdb", "plant.ini"));
    // Exactly one window, naming both the missing database and the text passed as second argument.
    // Two windows would mean that the photo database was tried as well.
    ASSERT_EQ(dialog->stops.size(), 1);
    EXPECT_TRUE(dialog->stops[0].contains("missing.fdb"));
    EXPECT_TRUE(dialog->stops[0].contains("plant.ini"));
    EXPECT_FALSE(HBX.DB->BaseDataBase->Connected());
    // Without a connection GetInteger answers -1 and does not throw, so callers can tell this from
    // a real version number.
    EXPECT_EQ(myFib.GetInteger(HBX.DB->TOOLIBQ, 1, "cfg_ver", "db_nr"), -1);
}

// ---------------------------------------------------------------------------------------------
// Two programs on one embedded database

const char* kShareEnv = "VINTU_DBTEST_SHARED_DB";

// The parent stays attached with an open transaction while a second process inserts a row. If the
// engine locked the file for one process, the child could not connect and its exit code would not
// be 0.
TEST(DbShare, TwoProcessesUseOneEmbeddedDatabaseAtTheSameTime) {
    dbtest::TheEnv();
    const QString path = dbtest::MakeDatabase(
        "shared.fdb", "CREATE TABLE t (id INTEGER NOT NULL PRIMARY KEY, who VARCHAR(10));");
    ASSERT_FALSE(path.isEmpty());
    Conn parent(path);
    ASSERT_TRUE(parent.Exec("insert into t values (1, 'parent')"));
    // Keep this process attached with a transaction open while the other one works.
    ASSERT_TRUE(parent.tr.StartTransaction());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kShareEnv, path);
    child.setProcessEnvironment(env);
    // Starts this same test program with a filter that picks the child test alone. The variable in
    // its environment tells that test which database to open.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=DbShare.ChildOfTheSharedDatabaseTest"});
    // The limit is two minutes, so a child blocked by the parent's connection fails the test
    // instead of hanging it.
    ASSERT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    // Ends the transaction held open during the child's work, so that the count below does not run
    // inside it. The count must be 2: the parent's row and the child's.
    parent.tr.Rollback();
    ASSERT_TRUE(parent.Exec("select count(*) from t"));
    EXPECT_EQ(parent.q.Fields(0).AsInteger(), 2);
}

TEST(DbShare, ChildOfTheSharedDatabaseTest) {
    const QString path = qEnvironmentVariable(kShareEnv);
    // In a normal run the variable is not set and the test skips itself. It does useful work only
    // when the parent test starts it.
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child of the shared-database test";
    dbtest::TheEnv();
    Conn child(path);
    ASSERT_TRUE(child.db.Connected()) << child.db.LastError().text.toStdString();
    // Uses id 2 because the parent has already stored id 1 and the column is the primary key.
    ASSERT_TRUE(child.Exec("insert into t values (2, 'child')"));
}

} // namespace
