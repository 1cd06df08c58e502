// Dictionaries against a real embedded database (definitions, entries, filters, picks through a
// scripted window) and the in-memory phrase lists with their colours.

#include "test_db_fixture.h"

#include "thbx_dic.h"
#include "thbx_ldict.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"

#include <optional>

using dbtest::Conn;

namespace {

// Stands in for the pick windows: remembers what it was shown and picks what the test says.
class ScriptWindows : public THBX_DIC_Windows {
public:
    // Aggregate-initialised in declaration order, so Answer{17, 5, "Profile", "PR"} means id 17,
    // sid 5, phrase "Profile", code "PR". Keep the field order when adding members, or the case
    // tables below shift silently.
    struct Answer {
        int32_t id = 0;
        int32_t sid = 0;
        QString fraza;
        QString kod;
    };
    std::optional<Answer> answer; // none: the window is cancelled
    // One text per opened window, in call order: "form 4", "dd 7/8", "sql Markety kod nazwa" or
    // "menu". An empty list is how the tests prove that no window was opened.
    QStringList calls;
    TDicSGData seen; // DicData as the window found it
    std::vector<THBX_DicMenuItem> menu;
    QString sql;

    // The common step of the three pick windows. It talks to the dictionary only through the
    // shared DicData record, which the dictionary prepares before the call and reads back after
    // it.
    void Answer_() {
        // Must come before the answer is written, so that seen holds what the dictionary prepared
        // and not the pick itself.
        seen = DicData;
        // A cancel leaves DicData exactly as it was found, so the caller has to recognise it by
        // the id that is still 0.
        if (!answer)
            return;
        DicData.ret_id = answer->id;
        DicData.ret_sid = answer->sid;
        DicData.ret_fraza = answer->fraza;
        DicData.ret_kod = answer->kod;
    }
    void PickForm(THBX_DIC&, int32_t nr) override {
        calls << QStringLiteral("form %1").arg(nr);
        Answer_();
    }
    void PickFormDD(THBX_DIC&, int32_t nr1, int32_t nr2) override {
        calls << QStringLiteral("dd %1/%2").arg(nr1).arg(nr2);
        Answer_();
    }
    // The query text goes to its own field instead of into calls, which keeps the recorded line
    // short enough to compare whole.
    void PickFromSQL(THBX_DIC&, const QString& s, const QString& caption, const QString& f_kod,
                     const QString& f_fraza) override {
        calls << QStringLiteral("sql ") + caption + QLatin1Char(' ') + f_kod + QLatin1Char(' ') +
                     f_fraza;
        sql = s;
        Answer_();
    }
    // Choosing from the menu is not scripted: the items are only kept for inspection and DicData
    // is left alone.
    void DicMenu(THBX_DIC&, const std::vector<THBX_DicMenuItem>& items) override {
        calls << QStringLiteral("menu");
        menu = items;
    }
};

// A window that behaves like the real one on OK: it picks the first row it reads, and does
// nothing when the list is empty.
class FirstRowWindows : public THBX_DIC_Windows {
public:
    // Reads back through the dictionary that opened it, without filters, so the row picked is the
    // first in phrase order, not the first inserted. The dictionary therefore needs its query set
    // before this window is used.
    void PickForm(THBX_DIC& dic, int32_t nr) override {
        const std::vector<THBX_DicEntry> rows = dic.Entries(nr);
        if (rows.empty())
            return;
        DicData.ret_id = rows.front().id;
        DicData.ret_fraza = rows.front().fraza;
        DicData.ret_kod = rows.front().kod;
    }
};

// The tests share one database file, made once for the suite, while each test has its own
// connection, dictionary and scripted window. Only zq_dict is emptied between tests, so a test
// that writes to another table has to clean up after itself.
class Dictionaries : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        path_ = new QString(dbtest::MakeDatabase("dic.fdb", HBX_SchemaScript(THBX_Schema::Main)));
    }
    static void TearDownTestSuite() { delete path_; }

    void SetUp() override {
        // A failed ASSERT ends SetUp and keeps the test body from running, but TearDown still
        // runs. That is fine here because resetting an empty unique_ptr does nothing.
        ASSERT_FALSE(path_->isEmpty());
        conn_ = std::make_unique<Conn>(*path_);
        ASSERT_TRUE(conn_->db.Connected());
        // The file outlives the single test, so rows of the previous test would otherwise upset
        // the counts and phrase lists expected below.
        ASSERT_TRUE(conn_->Exec("delete from zq_dict"));
        dic_ = std::make_unique<THBX_DIC>();
        dic_->SetQuery(&conn_->q);
        auto w = std::make_unique<ScriptWindows>();
        // The raw pointer is taken before the move because the dictionary owns the window
        // afterwards. It stays usable only while dic_ lives and keeps this window installed.
        windows_ = w.get();
        dic_->InstallWindows(std::move(w));
        // DicData is global to the program, so a pick made by an earlier test would still be in
        // it.
        DicData = TDicSGData();
    }
    void TearDown() override {
        // The dictionary was given a pointer to the query inside conn_, so it goes first and never
        // outlives that query.
        dic_.reset();
        conn_.reset();
    }

    // Entries of dictionary 3 in insert order, with their ids.
    std::vector<int32_t> AddTools() {
        // The positions matter to the callers: ids[0] is "wiertło", ids[1] "Frez", ids[2] "tuleja"
        // and ids[3] "FAZOWNIK". The insert order differs from the phrase order, so a sorted
        // result cannot come about by accident.
        std::vector<int32_t> ids;
        for (const auto& [kod, fraza] :
             {std::pair{"W-10", "wiertło"}, std::pair{"F-02", "Frez"}, std::pair{"T-07", "tuleja"},
              std::pair{"F-11", "FAZOWNIK"}})
            ids.push_back(dic_->AddEntry(3, QString::fromUtf8(kod), QString::fromUtf8(fraza), ""));
        return ids;
    }
    QStringList Phrases(const std::vector<THBX_DicEntry>& rows) {
        QStringList out;
        for (const THBX_DicEntry& e : rows)
            out << e.fraza;
        return out;
    }
    // The condition is pasted into the statement as it stands, so it is meant for literals written
    // in the tests. The call reuses the query that dic_ also works with, so any result still open
    // there is lost.
    int Rows(const char* where) {
        // EXPECT and not ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns int.
        EXPECT_TRUE(conn_->Exec(QStringLiteral("select count(*) from zq_dict where ") + where));
        return conn_->q.Fields(0).AsInteger();
    }

    static QString* path_;
    std::unique_ptr<Conn> conn_;
    std::unique_ptr<THBX_DIC> dic_;
    ScriptWindows* windows_ = nullptr;
};

QString* Dictionaries::path_ = nullptr;

TEST(DictionaryDefinitions, StartEmptyAndTakeTheirCaptionsThroughThePhraseTable) {
    THBX_DIC dic;
    EXPECT_FALSE(dic.S.master_edit);
    for (int nr = 0; nr <= THBX_DIC::kMaxDict; ++nr)
        EXPECT_TRUE(dic.S.D[size_t(nr)].wname.isEmpty()) << nr;
    EXPECT_TRUE(dic.MenuItems().empty());

    struct Case {
        const char* name;
        int nr;
        bool defined;
    } cases[] = {
        {"first", 1, true},  {"last", 50, true},      {"zero", 0, false},
        {"past", 51, false}, {"negative", -3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The argument order is name, phrase, remarks, code. With the texts used here
        // "Narzędzia^L150" becomes phrase 150, "^L3" phrase 3 and "Kod^L4" phrase 4: the marker
        // replaces the whole text, including what stands before it.
        EXPECT_EQ(dic.SetDict(c.nr, "Narzędzia^L150", "^L3", "^L4", "Kod^L4"), c.defined);
    }
    const TPK_DICT_SET_D& d = dic.S.D[1];
    // Guards the next comparison, which would also hold if the phrase table were empty and both
    // sides were blank.
    ASSERT_FALSE(nlang.fraza(150).isEmpty());
    EXPECT_EQ(d.wname, nlang.fraza(150));
    EXPECT_EQ(d.Fraza, nlang.fraza(3));
    EXPECT_EQ(d.Kod, nlang.fraza(4));
    EXPECT_EQ(d.Uwagi, "^L4"); // the remarks caption is kept as given
    // Slot 0 exists in the array but is not a dictionary; the refused calls for 0 and -3 must not
    // have written to it.
    EXPECT_TRUE(dic.S.D[0].wname.isEmpty());
}

TEST(DictionaryDefinitions, MenuListsNamedDictionariesInNumberOrder) {
    THBX_DIC dic;
    auto w = std::make_unique<ScriptWindows>();
    ScriptWindows* windows = w.get();
    dic.InstallWindows(std::move(w));
    const char* names[] = {"Dział",
                           "Index narzędzi",
                           "Grupa narzędzi",
                           "Grupa produktów",
                           "Index produktów",
                           "Formalne potwierdzenie zlecenia",
                           "Grupa narzędzi eksploatacyjnych",
                           "Index narzędzi eksploatacyjnych",
                           "Grupa plików",
                           "Grupa marketów"};
    // Defined out of order, with one unnamed dictionary in between.
    for (int nr = 10; nr >= 1; --nr)
        dic.SetDict(nr, QString::fromUtf8(names[nr - 1]), "", "", "");
    // Number 12 gets a phrase caption but no name. The menu goes by the name alone, so it must
    // stay out, as must number 11, which is never defined.
    dic.SetDict(12, "", "Fraza", "", "");
    dic.AllDicMenu();
    ASSERT_EQ(windows->calls, QStringList{"menu"});
    // Ten named dictionaries out of eleven SetDict calls. The ASSERT also protects the indexing in
    // the loop that follows.
    ASSERT_EQ(windows->menu.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(windows->menu[size_t(i)].nr, i + 1);
        EXPECT_EQ(windows->menu[size_t(i)].caption, QString::fromUtf8(names[i]));
    }
}

TEST_F(Dictionaries, EntriesAreReadInPhraseOrderAndFilteredInAnyCase) {
    AddTools();
    // A row in another dictionary. If the read were not limited to dictionary 3, "Obca grupa"
    // would turn up in the unfiltered case.
    ASSERT_NE(dic_->AddEntry(4, "X", "Obca grupa", ""), 0);
    // Filters match anywhere in the column and are joined with "and". Code "f" leaves F-02 and
    // F-11, and phrase "z" keeps both, since "Frez" and "FAZOWNIK" each contain it. The last case
    // would list all four rows if its text became part of the statement instead of a bound value.
    struct Case {
        const char* name;
        const char* kod;
        const char* fraza;
        QStringList phrases;
    } cases[] = {
        {"no filter", "", "", {"FAZOWNIK", "Frez", "tuleja", "wiertło"}},
        {"code filter", "f-", "", {"FAZOWNIK", "Frez"}},
        {"phrase filter in lower case", "", "fRe", {"Frez"}},
        {"phrase filter with a Polish letter", "", "ŁO", {"wiertło"}},
        {"both filters", "f", "z", {"FAZOWNIK", "Frez"}},
        {"nothing found", "", "brak", {}},
        {"filter text is a value, not SQL", "", "' or 1=1 --", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        EXPECT_EQ(
            Phrases(dic_->Entries(3, QString::fromUtf8(c.kod), QString::fromUtf8(c.fraza), &ok)),
            c.phrases);
        EXPECT_TRUE(ok) << dic_->LastError().toStdString();
    }
    // An empty list is ambiguous by itself, so ok starts as false and has to be set by the read:
    // dictionary 7 has no rows, yet reading it succeeds.
    bool ok = false;
    EXPECT_TRUE(dic_->Entries(7, "", "", &ok).empty());
    EXPECT_TRUE(ok);
}

TEST_F(Dictionaries, LookUpFindsPresentEntriesOnly) {
    const int32_t id = dic_->AddEntry(2, "K1", "Klucz", "płaski 17");
    ASSERT_NE(id, 0);
    THBX_DicEntry e;
    ASSERT_TRUE(dic_->GetEntry(id, e));
    EXPECT_EQ(e.id, id);
    EXPECT_EQ(e.typ, 2);
    EXPECT_EQ(e.kod, "K1");
    EXPECT_EQ(e.fraza, "Klucz");
    EXPECT_EQ(e.uwagi, QString::fromUtf8("płaski 17"));
    // AddEntry takes neither a colour nor an owner; both are stored as 0, and an id_o of 0 marks
    // an entry without an upper entry.
    EXPECT_EQ(e.kolor, 0);
    EXPECT_EQ(e.id_o, 0);
    // The offset of 1000 lies well beyond the only id handed out in this test. A failed look-up
    // must also leave the caller's record as it was, hence the marker text in m.
    for (int32_t missing : {0, -1, id + 1000}) {
        THBX_DicEntry m;
        m.fraza = "untouched";
        EXPECT_FALSE(dic_->GetEntry(missing, m)) << missing;
        EXPECT_EQ(m.fraza, "untouched");
    }
}

TEST_F(Dictionaries, AddAnswersTheNewIdAndRefusesWhatCannotBeStored) {
    const std::vector<int32_t> ids = AddTools();
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_GT(ids[i], 0);
        if (i > 0) {
            EXPECT_NE(ids[i], ids[i - 1]);
        }
    }
    // A refused add answers 0 and leaves a text in LastError, whether the dictionary number is
    // outside 1 to 50 or the value does not fit: the code here has 51 characters.
    struct Case {
        const char* name;
        int nr;
        QString kod;
    } cases[] = {
        {"dictionary 0", 0, "A"},
        {"dictionary 51", 51, "A"},
        {"code longer than its column", 3, QString(51, QLatin1Char('x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dic_->AddEntry(c.nr, c.kod, "nowy", ""), 0);
        EXPECT_FALSE(dic_->LastError().isEmpty());
    }
    EXPECT_EQ(Rows("fraza = 'nowy'"), 0);
    // Still the four rows of AddTools. The third case aims at dictionary 3 itself, so a
    // half-stored row would show up here as a fifth.
    EXPECT_EQ(Rows("typ = 3"), 4);
}

TEST_F(Dictionaries, EditResetsTheColourAndDeleteRemovesOnlyThatEntry) {
    const std::vector<int32_t> ids = AddTools();
    // The colour is set by direct SQL because AddEntry stores 0. Without this step the check for 0
    // after the edit would prove nothing.
    ASSERT_TRUE(conn_->Exec("update zq_dict set kolor = 255 where id = ?", {ids[1]}));
    ASSERT_TRUE(dic_->EditEntry(ids[1], "F-03", "Frez palcowy", "fi 10"));
    THBX_DicEntry e;
    ASSERT_TRUE(dic_->GetEntry(ids[1], e));
    EXPECT_EQ(e.kod, "F-03");
    EXPECT_EQ(e.fraza, "Frez palcowy");
    EXPECT_EQ(e.uwagi, "fi 10");
    EXPECT_EQ(e.kolor, 0);
    EXPECT_EQ(e.typ, 3);

    // An update that matches no row is no error to a database, so EditEntry has to notice it and
    // report it as a failure.
    EXPECT_FALSE(dic_->EditEntry(ids.back() + 1000, "a", "b", "c"));
    EXPECT_FALSE(dic_->LastError().isEmpty());
    EXPECT_FALSE(dic_->EditEntry(ids[0], QString(51, QLatin1Char('k')), "x", ""));
    ASSERT_TRUE(dic_->GetEntry(ids[0], e));
    EXPECT_EQ(e.fraza, QString::fromUtf8("wiertło")); // the failed edit changed nothing

    EXPECT_TRUE(dic_->DeleteEntry(ids[2]));
    EXPECT_FALSE(dic_->GetEntry(ids[2], e));
    // Deleting the same id again finds no row and therefore answers false, by the same rule as an
    // edit of a missing id.
    EXPECT_FALSE(dic_->DeleteEntry(ids[2]));
    EXPECT_EQ(Rows("typ = 3"), 3);
}

TEST_F(Dictionaries, TwoLevelEntriesBelongToTheirUpperEntry) {
    // Upper entries live in one dictionary (7) and lower ones in another (8). The link is the
    // upper entry's id, which AddEntryOf stores with the lower entry.
    const int32_t group_a = dic_->AddEntry(7, "", "Noże", "");
    const int32_t group_b = dic_->AddEntry(7, "", "Płytki", "");
    ASSERT_NE(group_a, 0);
    ASSERT_NE(group_b, 0);
    const int32_t n1 = dic_->AddEntryOf(8, group_a, "N1", "Nóż tokarski", "");
    ASSERT_NE(dic_->AddEntryOf(8, group_a, "N2", "nóż do gwintów", ""), 0);
    ASSERT_NE(dic_->AddEntryOf(8, group_b, "P1", "Płytka VBMT", ""), 0);
    ASSERT_NE(n1, 0);
    // The order ignores case: "nóż do gwintów" precedes "Nóż tokarski" because d comes before t. A
    // plain comparison by character code would put the capital N first and turn the two round.
    EXPECT_EQ(
        Phrases(dic_->EntriesOf(8, group_a)),
        (QStringList{QString::fromUtf8("nóż do gwintów"), QString::fromUtf8("Nóż tokarski")}));
    EXPECT_EQ(Phrases(dic_->EntriesOf(8, group_b)), QStringList{"Płytka VBMT"});
    EXPECT_TRUE(dic_->EntriesOf(8, group_b + 1000).empty());

    // An edited lower entry moves under the upper entry it was edited in.
    ASSERT_TRUE(dic_->EditEntryOf(n1, group_b, "N1", QString::fromUtf8("Nóż tokarski"), ""));
    // Group A goes from two entries to one and group B from one to two: the row is moved, not
    // copied.
    EXPECT_EQ(dic_->EntriesOf(8, group_a).size(), 1u);
    EXPECT_EQ(dic_->EntriesOf(8, group_b).size(), 2u);
    EXPECT_FALSE(dic_->EditEntryOf(n1 + 1000, group_b, "", "x", ""));

    // Deleting an upper entry leaves its lower entries in the table.
    ASSERT_TRUE(dic_->DeleteEntry(group_b));
    EXPECT_EQ(dic_->EntriesOf(8, group_b).size(), 2u);
}

TEST_F(Dictionaries, PicksHandTheWindowTheCaptionsAndReportWhatWasPicked) {
    dic_->SetDict(4, "Grupa produktów", "Nazwa", "Uwagi", "Symbol");
    // fraza and id are the results expected from the pick methods. An id of 0 counts as no pick
    // even if the window left a phrase, so "ghost" must not reach the caller.
    struct Case {
        const char* name;
        int nr;
        std::optional<ScriptWindows::Answer> answer;
        QString calls;
        QString fraza;
        int32_t id;
    } cases[] = {
        {"picked", 4, ScriptWindows::Answer{17, 5, "Profile", "PR"}, "form 4", "Profile", 17},
        {"cancelled", 4, std::nullopt, "form 4", "", 0},
        {"picked nothing", 4, ScriptWindows::Answer{0, 0, "ghost", "G"}, "form 4", "", 0},
        {"dictionary 0 opens nothing", 0, ScriptWindows::Answer{3, 0, "x", ""}, "", "", 0},
        {"dictionary 51 opens nothing", 51, ScriptWindows::Answer{3, 0, "x", ""}, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A result left by an earlier pick must not leak into this one.
        DicData.ret_id = 99;
        DicData.ret_fraza = "stale";
        windows_->answer = c.answer;
        windows_->calls.clear();
        // A blank record per case, because a pick that opens no window might leave the previous
        // result standing, and "Profile" from the first case would then be compared with an empty
        // text.
        dic_->RET = TDicReturn();
        EXPECT_EQ(dic_->GetFraza(c.nr), c.fraza);
        EXPECT_EQ(windows_->calls.join(';'), c.calls);
        // Only valid if a window was opened. Otherwise seen still holds the snapshot of an earlier
        // case.
        if (!c.calls.isEmpty()) {
            // The 99 and "stale" planted above must be gone before the window opens, because a
            // cancel changes nothing and the old values would pass for a pick.
            EXPECT_EQ(windows_->seen.ret_id, 0);
            EXPECT_TRUE(windows_->seen.ret_fraza.isEmpty());
            EXPECT_EQ(windows_->seen.nfraza, "Nazwa");
            EXPECT_EQ(windows_->seen.nkod, "Symbol");
            EXPECT_EQ(windows_->seen.nuwagi, "Uwagi");
            EXPECT_EQ(windows_->seen.nr, 4);
        }
        // The scripted answer is not used up by a pick, so GetId and ToMultiEdit can be held to
        // the same expectation as GetFraza.
        EXPECT_EQ(dic_->GetId(c.nr), c.id);
        EXPECT_EQ(dic_->RET.Return_Field, c.fraza);

        QString text = "unchanged";
        int32_t tag = -7;
        // text and tag are written only on a pick: id 17 turns them into "Profile" and 17, while a
        // cancel keeps "unchanged" and -7, so an edit field does not lose its value.
        EXPECT_EQ(dic_->ToMultiEdit(c.nr, text, tag), c.id);
        EXPECT_EQ(text, c.id ? c.fraza : QString("unchanged"));
        EXPECT_EQ(tag, c.id ? c.id : -7);
    }
}

TEST_F(Dictionaries, TwoLevelAndQueryPicksFillTheReturnRecord) {
    dic_->SetDict(7, "Grupy", "Grupa", "", "");
    windows_->answer = ScriptWindows::Answer{21, 0, "Płytka", "P1"};
    EXPECT_EQ(dic_->GetFrazaDD(7, 8), "Płytka");
    EXPECT_EQ(windows_->calls.last(), "dd 7/8");
    // The phrase caption comes from the upper dictionary, 7. Dictionary 8 was never defined here,
    // and the two-level window opens all the same.
    EXPECT_EQ(windows_->seen.nfraza, "Grupa");
    EXPECT_EQ(dic_->RET.Return_id, 21);
    EXPECT_EQ(dic_->RET.Return_Field, "Płytka");
    windows_->answer.reset();
    EXPECT_EQ(dic_->GetFrazaDD(7, 8), "");
    // A cancelled two-level pick clears the return record, unlike a cancelled query pick, which
    // keeps it (see the end of this test). Callers that read RET have to know which kind they
    // used.
    EXPECT_EQ(dic_->RET.Return_id, 0);
    EXPECT_TRUE(dic_->RET.Return_Field.isEmpty());
    windows_->calls.clear();
    // Both numbers must be in range: 7 is valid, but 51 alone is enough to keep the window shut.
    EXPECT_EQ(dic_->GetFrazaDD(7, 51), "");
    EXPECT_TRUE(windows_->calls.isEmpty());

    windows_->answer = ScriptWindows::Answer{5, 40, "Market A", "MA"};
    EXPECT_EQ(
        dic_->GetIdFromSQL("select * from markets where 1=1 #", "Markety", "kod", "nazwa", "opis"),
        5);
    EXPECT_EQ(windows_->calls.last(), "sql Markety kod nazwa");
    // The marker "#" is still in the text: GetIdFromSQL passes the query on untouched, and the
    // filters are put in separately by FilteredQuery.
    EXPECT_EQ(windows_->sql, "select * from markets where 1=1 #");
    // The field names given for the query also serve as the captions the window finds in DicData.
    EXPECT_EQ(windows_->seen.nkod, "kod");
    EXPECT_EQ(windows_->seen.nuwagi, "opis");
    EXPECT_EQ(dic_->RET.Return_id, 5);
    EXPECT_EQ(dic_->RET.Return_sid, 40);
    EXPECT_EQ(dic_->RET.Return_kod, "MA");
    EXPECT_EQ(dic_->RET.Return_Field, "Market A");
    windows_->answer.reset();
    EXPECT_EQ(dic_->GetIdFromSQL("select 1 from rdb$database", "X", "", "", ""), 0);
    EXPECT_EQ(dic_->RET.Return_id, 5); // a cancelled pick leaves the last result
}

TEST_F(Dictionaries, WithoutWindowsNothingIsPicked) {
    // A separate dictionary with no InstallWindows call; the fixture's own already has a scripted
    // window.
    THBX_DIC dic;
    dic.SetQuery(&conn_->q);
    dic.SetDict(1, "Dział", "", "", "");
    ASSERT_NE(dic.AddEntry(1, "", "Spawalnia", ""), 0);
    EXPECT_EQ(dic.GetFraza(1), "");
    EXPECT_EQ(dic.GetId(1), 0);
    EXPECT_EQ(dic.GetFrazaDD(1, 2), "");
    EXPECT_EQ(dic.GetIdFromSQL("select * from zq_dict", "", "", "", ""), 0);
    // Nothing to compare here: the call only has to return when there is no window to show the
    // menu.
    dic.AllDicMenu();

    // A window that picks the first row: nothing on an empty dictionary.
    dic.InstallWindows(std::make_unique<FirstRowWindows>());
    // Dictionary 2 has no rows, so the window returns without touching DicData, and the cleared id
    // of 0 reads as no pick.
    EXPECT_EQ(dic.GetFraza(2), "");
    EXPECT_EQ(dic.GetFraza(1), "Spawalnia");
}

TEST_F(Dictionaries, QueryModeFiltersGoWhereTheQueryMarksThem) {
    // Each "#" is replaced by the filter conditions, or by nothing, which leaves two blanks in
    // "a=1  order by 2". The conditions begin with "and", so a query needs some condition before
    // the marker, hence "where 1=1". With "#|#" the text is inserted twice but only two values are
    // bound, because :ss and :ss2 are named. A field name cannot be bound and must be a real name,
    // but it is only checked when its filter has a text.
    struct Case {
        const char* name;
        const char* sql;
        const char* f_kod;
        const char* kod;
        const char* fraza;
        bool ok;
        const char* expected;
        int params;
    } cases[] = {
        {"no marker ignores the filters", "select * from t where a=1", "kod", "x", "y", true,
         "select * from t where a=1", 0},
        {"marker without filters", "select * from t where a=1 # order by 2", "kod", "", "", true,
         "select * from t where a=1  order by 2", 0},
        {"code filter", "select * from t where a=1 #", "t.kod", "x", "", true,
         "select * from t where a=1  and upper(t.kod) containing upper(:ss) ", 1},
        {"both filters, every marker", "#|#", "kod", "x", "y", true,
         " and upper(kod) containing upper(:ss) and upper(fraza) containing upper(:ss2) | and "
         "upper(kod) containing upper(:ss) and upper(fraza) containing upper(:ss2) ",
         2},
        {"field name that is not a name", "select * from t where 1=1 #", "kod) or (1=1", "x", "",
         false, "", 0},
        {"bad field name unused", "select * from t where 1=1 #", "kod) or (1=1", "", "y", true,
         "select * from t where 1=1 and upper(fraza) containing upper(:ss2) ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const THBX_DicQuery q = THBX_DIC::FilteredQuery(c.sql, c.f_kod, "fraza", c.kod, c.fraza);
        EXPECT_EQ(q.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(q.sql, c.expected);
        } else {
            EXPECT_FALSE(q.error.isEmpty());
        }
        EXPECT_EQ(int(q.params.size()), c.params);
    }

    // The statement runs as built, its filter texts bound.
    AddTools();
    // Code "F" alone would leave F-02 and F-11; the phrase filter "ez" then keeps only "Frez", so
    // the single record shows that both values were bound.
    const THBX_DicQuery q =
        THBX_DIC::FilteredQuery("select id, kod, fraza from zq_dict where typ = 3 # order by kod",
                                "kod", "fraza", "F", "ez");
    QString error;
    ASSERT_TRUE(THBX_DIC::OpenQuery(&conn_->q, q, &error)) << error.toStdString();
    ASSERT_EQ(conn_->q.RecordCount(), 1);
    EXPECT_EQ(conn_->q.FieldByName("FRAZA").AsString(), "Frez");
    EXPECT_FALSE(conn_->q.Transaction()->Active()); // the reader ended its transaction
    // A query that failed to build, here because of the field name "a b", can be handed straight
    // to OpenQuery: it answers false and fills in the error.
    EXPECT_FALSE(
        THBX_DIC::OpenQuery(&conn_->q, THBX_DIC::FilteredQuery("#", "a b", "", "x", ""), &error));
    EXPECT_FALSE(error.isEmpty());

    // The window's own statements name the dictionary and owner as values.
    const THBX_DicQuery upper = THBX_DIC::UpperQuery(3);
    ASSERT_TRUE(THBX_DIC::OpenQuery(&conn_->q, upper, &error)) << error.toStdString();
    EXPECT_EQ(conn_->q.RecordCount(), 4);
    // Owner 0 is what AddEntry stores, so the lower query for dictionary 3 finds the same four
    // rows as the upper one.
    const THBX_DicQuery lower = THBX_DIC::LowerQuery(3, 0);
    ASSERT_TRUE(THBX_DIC::OpenQuery(&conn_->q, lower, &error)) << error.toStdString();
    EXPECT_EQ(conn_->q.RecordCount(), 4);
}

TEST(DictionaryCore, FrameworkObjectOwnsOne) {
    ASSERT_NE(HBX.DIC, nullptr);
    ASSERT_NE(HBX.LD, nullptr);
    EXPECT_FALSE(HBX.DIC->S.master_edit);
}

// ---------------------------------------------------------------------------------------------
// Phrase lists

TEST(PhraseLists, StartEmptyInBlackOnWhite) {
    THBX_LDICT ld;
    for (int nr = 1; nr <= THBX_LDICT::kLists; ++nr) {
        EXPECT_EQ(ld.Count(nr), 0);
        EXPECT_EQ(ld.LD[size_t(nr)].idc, 0);
        for (int i = 0; i < TLocalDictRec::kColors; ++i) {
            EXPECT_EQ(ld.LD[size_t(nr)].color[size_t(i)], 0u);
            EXPECT_EQ(ld.LD[size_t(nr)].bgcolor[size_t(i)], 0xFFFFFFu);
        }
    }
    // List 1 has no entry 0 yet, so this is the fallback falling back on itself: it still has to
    // give the initial black on white.
    EXPECT_EQ(ld.GetColor(1, 0, false), 0u);
    EXPECT_EQ(ld.GetColor(1, 0, true), 0xFFFFFFu);
}

TEST(PhraseLists, EntriesAreAddedByTextMarkerOrPhraseNumber) {
    THBX_LDICT ld;
    // Add replaces a text carrying a ^L marker with the numbered phrase and keeps any other text,
    // AddL takes the phrase number directly, and AddC does not look at markers at all.
    ld.Add(2, "Produkcja / Maszyna^L150");
    ld.Add(2, "Bez znacznika");
    ld.AddL(2, 4);
    ld.AddC(2, "^L3", 0x0000FF, 0x00FF00); // kept as given
    EXPECT_EQ(ld.LD[2].S, (QStringList{nlang.fraza(150), "Bez znacznika", nlang.fraza(4), "^L3"}));
    // Lists that do not exist take nothing.
    for (int nr : {0, 21, -1, 1000}) {
        ld.Add(nr, "x");
        ld.AddL(nr, 3);
        ld.AddC(nr, "x", 1, 2);
    }
    EXPECT_EQ(ld.Count(0), 0);
    // Slot 0 is inspected directly, since a count of 0 for a list that does not exist would not
    // reveal an entry stored there by mistake.
    EXPECT_TRUE(ld.LD[0].S.isEmpty());
    EXPECT_EQ(ld.LD[0].idc, 0);
}

TEST(PhraseLists, TextsOfEntriesAndOutOfRangeAsks) {
    THBX_LDICT ld;
    for (const char* s : {"Sprawne", "Ograniczone", "Niedostępne"})
        ld.Add(3, QString::fromUtf8(s));
    struct Case {
        const char* name;
        int nr;
        int idx;
        const char* text;
    } cases[] = {
        {"first", 3, 0, "Sprawne"},
        {"last", 3, 2, "Niedostępne"},
        {"index equal to the count", 3, 3, "????"},
        {"negative index", 3, -1, "????"},
        {"empty list", 4, 0, "????"},
        {"list 0", 0, 0, "????"},
        {"list 21", 21, 0, "????"},
        {"negative list", -2, 0, "????"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ld.FN(c.nr, c.idx), QString::fromUtf8(c.text));
        EXPECT_EQ(ld.LabelLook(c.nr, c.idx).text, QString::fromUtf8(c.text));
    }
}

TEST(PhraseLists, ColoursFollowTheColouredAddsAndFallBackToListOneEntryZero) {
    THBX_LDICT ld;
    // Colours unlike the initial black and white, so the cases below can tell the fallback from an
    // entry that simply has no colours.
    ld.AddC(1, "Użytkownik", 0x111111, 0xAAAAAA);
    ld.AddC(6, "Praca", 0x000001, 0x00FF00);
    ld.AddC(6, "Awaria", 0x000002, 0x0000FF);
    ld.Add(6, "bez koloru"); // a plain add takes no colour position
    for (int i = 0; i < 40; ++i)
        ld.AddC(7, QStringLiteral("e%1").arg(i), TColor(0x100 + i), TColor(0x200 + i));
    // Entry 2 of list 6 exists but has no colours, so it shows the initial ones; index 3 does not
    // exist and falls back to list 1, entry 0. In list 7 position 30 still has its own colours
    // (0x11E and 0x21E), while entry 31 falls back although its text exists.
    struct Case {
        const char* name;
        int nr;
        int idx;
        TColor color;
        TColor bgcolor;
    } cases[] = {
        {"coloured entry 0", 6, 0, 0x000001, 0x00FF00},
        {"coloured entry 1", 6, 1, 0x000002, 0x0000FF},
        {"entry without colours", 6, 2, 0x000000, 0xFFFFFF},
        {"index equal to the count", 6, 3, 0x111111, 0xAAAAAA},
        {"negative index", 6, -1, 0x111111, 0xAAAAAA},
        {"list 0", 0, 0, 0x111111, 0xAAAAAA},
        {"list 21", 21, 0, 0x111111, 0xAAAAAA},
        {"last colour position", 7, 30, 0x100 + 30, 0x200 + 30},
        {"entry past the colour positions", 7, 31, 0x111111, 0xAAAAAA},
        {"far past them", 7, 39, 0x111111, 0xAAAAAA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ld.GetColor(c.nr, c.idx, false), c.color);
        EXPECT_EQ(ld.GetColor(c.nr, c.idx, true), c.bgcolor);
        const TLDictLabel l = ld.LabelLook(c.nr, c.idx);
        EXPECT_EQ(l.color, c.color);
        EXPECT_EQ(l.bgcolor, c.bgcolor);
    }
    EXPECT_EQ(ld.Count(7), 40); // every text was kept
    // idc counts coloured adds even after the colour positions have run out, so it must not be
    // taken as a bound for indexing color or bgcolor.
    EXPECT_EQ(ld.LD[7].idc, 40);
}

TEST(PhraseLists, ComboItemsTakeTheFirstEntryFirstOrLast) {
    THBX_LDICT ld;
    for (const char* s : {"Użytkownik", "Status", "Andon"})
        ld.Add(1, QString::fromUtf8(s));
    const QStringList list{QString::fromUtf8("Użytkownik"), "Status", "Andon"};
    // An empty firstf adds no item, whatever last says. A missing list behaves like an empty one,
    // so a combo box still gets its "-" entry.
    struct Case {
        const char* name;
        int nr;
        const char* firstf;
        bool last;
        QStringList items;
    } cases[] = {
        {"no first entry", 1, "", false, list},
        {"no first entry, last set", 1, "", true, list},
        {"first entry first", 1, "(wszystkie)", false, QStringList{"(wszystkie)"} + list},
        {"first entry last", 1, "(wszystkie)", true, list + QStringList{"(wszystkie)"}},
        {"empty list", 9, "-", false, {"-"}},
        {"list that does not exist", 21, "-", false, {"-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ld.ComboItems(c.nr, c.firstf, c.last), c.items);
        EXPECT_EQ(ld.GetComboText(c.nr, c.firstf, c.last), THBX_LDICT::CommaText(c.items));
        // Filled beforehand to show that ToItems replaces the target's content instead of
        // appending to it.
        QStringList strings{"old"};
        ld.ToItems(c.nr, strings, c.firstf);
        // ToItems and MultieditItems take no position argument: the extra item goes first, hence
        // the fixed false in the comparison.
        EXPECT_EQ(strings, ld.ComboItems(c.nr, c.firstf, false));
        EXPECT_EQ(ld.MultieditItems(c.nr, c.firstf), ld.ComboItems(c.nr, c.firstf, false));
    }
    // The copy is the list's own business: the list itself is unchanged.
    EXPECT_EQ(ld.LD[1].S, list);
}

TEST(PhraseLists, CommaTextQuotesWhatWouldSplit) {
    // An item is quoted when it holds a blank, a comma or a quote, and inner quotes are doubled:
    // 7" ekran becomes "7"" ekran". A lone empty item is written as "" because a blank result
    // already means no items; among others it can stay bare, as in a,,b.
    struct Case {
        const char* name;
        QStringList items;
        const char* text;
    } cases[] = {
        {"plain", {"a", "b"}, "a,b"},
        {"blank", {"Grupa plików", "x"}, "\"Grupa plików\",x"},
        {"comma", {"a,b"}, "\"a,b\""},
        {"quote", {"7\" ekran"}, "\"7\"\" ekran\""},
        {"lone empty item", {""}, "\"\""},
        {"empty among others", {"a", "", "b"}, "a,,b"},
        {"no items", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(THBX_LDICT::CommaText(c.items), QString::fromUtf8(c.text));
    }
}

} // namespace
