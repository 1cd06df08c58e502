#pragma once
// A small catalogue for the record editor and the keyword panels: table PRODUKT (ids from a
// trigger, a bar-code column, a join to GRUPA), the framework's dictionary table and a link
// table of keywords. Each test starts from fresh rows; the dialog facade is the tests' one.

#include "test_db_fixture.h"
#include "test_dialog.h"
#include "toolkit_test_app.h"

#include "thbx_dic.h"
#include "uHBX_CORE.h"

#include <QtSql/QSqlDatabase>

#include <memory>

namespace tkdb {

inline const char* kSchema =
    "create generator gen_produkt_id;\n"
    "create table PRODUKT (ID integer not null primary key, NAME varchar(40), "
    "SYMBOL varchar(20), QTY integer default 0, WAGA double precision default 0, "
    "DT timestamp, ID_G integer default 0, ACTIVE integer default 0, NOTE varchar(200), "
    "CODE_NR varchar(20), OWNER_ID integer default 0, TOOL_ID integer default 0);\n"
    "create table GRUPA (ID integer not null primary key, NAZWA varchar(40));\n"
    "create generator gen_zq_dict_id;\n"
    "create table zq_dict (id integer not null primary key, typ integer default 0 not null, "
    "kod varchar(50) default '', fraza varchar(250) default '', uwagi varchar(1000) default "
    "'', kolor integer default 0, id_o integer default 0);\n"
    "create generator gen_ix_id;\n"
    "create table PRODUKT_IX (ID integer not null primary key, IDT integer, IDS integer);\n"
    "SET TERM ^ ;\n"
    "create trigger produkt_bi for PRODUKT active before insert position 0 as begin "
    "if (new.id is null) then new.id = gen_id(gen_produkt_id, 1); end^\n"
    "create trigger zq_dict_bi for zq_dict active before insert position 0 as begin "
    "if (new.id is null) then new.id = gen_id(gen_zq_dict_id, 1); end^\n"
    "create trigger ix_bi for PRODUKT_IX active before insert position 0 as begin "
    "if (new.id is null) then new.id = gen_id(gen_ix_id, 1); end^\n"
    "SET TERM ; ^\n";

inline QString Path() {
    static const QString p =
        dbtest::MakeDatabase(QStringLiteral("toolkit.fdb"), QString::fromUtf8(kSchema));
    return p;
}

// The dictionary pick window of the tests: answers the entry set here (id 0: nothing picked)
// and remembers which dictionaries were asked. Installed for one test, then the default again.
class PickWindows : public THBX_DIC_Windows {
public:
    int32_t id = 0;
    QString fraza;
    QList<int32_t> asked;
    void PickForm(THBX_DIC&, int32_t nr) override {
        asked << nr;
        DicData.ret_id = id;
        DicData.ret_fraza = fraza;
    }
};

struct ScopedPick {
    PickWindows* w = nullptr;
    ScopedPick() {
        auto p = std::make_unique<PickWindows>();
        w = p.get();
        HBX.DIC->InstallWindows(std::move(p));
    }
    ~ScopedPick() { HBX.DIC->InstallWindows(std::make_unique<THBX_DIC_Windows>()); }
};

// Fresh rows, the tests' dialog and an open database component.
struct Env {
    std::unique_ptr<dbtest::Conn> c;
    std::unique_ptr<TpFIBDatabase> db;
    TTestDialog* dialog = nullptr;

    void SetUp() {
        ToolkitApp();
        const QString path = Path();
        ASSERT_FALSE(path.isEmpty());
        dialog = InstallTestDialog();
        c = std::make_unique<dbtest::Conn>(path);
        ASSERT_TRUE(c->db.Connected()) << c->db.LastError().text.toStdString();
        for (const char* t : {"PRODUKT_IX", "PRODUKT", "GRUPA", "zq_dict"})
            ASSERT_TRUE(c->Exec(QStringLiteral("delete from ") + QString::fromLatin1(t)));
        ASSERT_TRUE(c->Exec(QStringLiteral("insert into GRUPA (ID, NAZWA) values (1, 'Wkręty')")));
        ASSERT_TRUE(
            c->Exec(QStringLiteral("insert into GRUPA (ID, NAZWA) values (2, 'Nakrętki')")));
        db = std::make_unique<TpFIBDatabase>();
        db->Name = QStringLiteral("toolkit");
        db->DBName = path;
        db->DBParams = dbtest::EmbeddedParams();
        ASSERT_TRUE(db->Open());
    }
    int Count(const QString& table) {
        EXPECT_TRUE(c->Exec(QStringLiteral("select count(*) from ") + table));
        return c->q.Fields(0).AsInteger();
    }
    // One value of one row of PRODUKT.
    TFIBValue Value(int id, const QString& column) {
        EXPECT_TRUE(c->Exec(QStringLiteral("select ") + column +
                                QStringLiteral(" from PRODUKT where ID = ?"),
                            {id}));
        return c->q.Eof() ? TFIBValue() : c->q.Fields(0);
    }
};

} // namespace tkdb
