// The settings-binding engine without windows: the save rule of each control kind, comma-text
// items, captions, the silence of loading, out-of-range stored values, the clipboard in a model
// and a non-model editor, the machine-model key table and its default profiles.

#include "k_fixture.h"
#include "test_common.h"
#include "test_dialog.h"

#include "mes_state.h"
#include "thbx_ldict.h"
#include "uHBX_CORE.h"
#include "uK_tools.h"
#include "uMES_DB_CFG.h"
#include "uMODEL_0_Keys.h"

#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>

namespace {

// A control that keeps what it shows and, like a spin box, reports every value it is given.
class TFakeControl : public TSEditControl {
public:
    QString caption;
    // One value serves both directions: what the engine showed last and what Take hands back as
    // the user's input.
    TSEditValue shown;
    int configured = 0;
    void Configure(const TSEditOBRec&, const QString& c) override {
        caption = c;
        ++configured;
    }
    // Reporting from here imitates a widget that signals programmatic changes too, which is what
    // makes the test of silent loading meaningful. The check lets a control be shown before
    // anything listens to it.
    void Show(const TSEditValue& v) override {
        shown = v;
        if (changed)
            changed();
    }
    TSEditValue Take() const override { return shown; }
    // Plays a user's edit. It calls changed without a check, so the control must already be bound
    // to an engine that listens.
    void User(const TSEditValue& v) {
        shown = v;
        changed();
    }
};

// Each test gets its own configuration object, while the program place, the dialog and the
// clipboard are shared by the process and are therefore set afresh in SetUp.
class KTools : public ::testing::Test {
protected:
    void SetUp() override {
        // The program's one application is a widget one: made here as the window tests make
        // it, or a window test run after this one would meet a second application object.
        ktest::App();
        HBX_SetProgramPlace(ProcessTempDir().path() + QLatin1Char('/'), QStringLiteral("test"));
        dialog = InstallTestDialog();
        cfg.masterini.Clear();
        // The clipboard is a global, so a model copied by an earlier test would otherwise still be
        // there for the next one.
        KClipbrd = TKClipbrd();
    }
    // The engine works on the fixture's configuration through a pointer and must not outlive the
    // test. The tests use typ 1 for machine models, 2 for a supervisor and 3 for the global
    // settings; the clipboard refuses data of another typ.
    TSetsEditOB Engine(const QString& section, int typ = 1) {
        TSetsEditOB ob(&cfg);
        ob.section = section;
        ob.data_edit_typ = typ;
        return ob;
    }
    // Tells a missing key from one stored with an empty value, a difference that a plain read with
    // an empty default would hide.
    QString Key(const QString& section, const QString& key) {
        return cfg.masterini.ValueExists(section, key)
                   ? cfg.masterini.ReadString(section, key, QString())
                   : QStringLiteral("<absent>");
    }
    TQMES_CFG_Set cfg;
    TTestDialog* dialog = nullptr;
};

// ---------------------------------------------------------------------------------------------

struct TCommaCase {
    // Becomes the end of the test's name, so it has to be unique within its list and made of
    // letters, digits or underscores.
    const char* name;
    QStringList items;
};

class KCommaText : public ::testing::TestWithParam<TCommaCase> {};

TEST_P(KCommaText, ReadsBackWhatTheDictionaryWrites) {
    const TCommaCase& c = GetParam();
    // Writer and reader must be exact inverses, including blanks at the end of an item, quotes
    // inside it and empty items.
    EXPECT_EQ(K_CommaTextItems(THBX_LDICT::CommaText(c.items)), c.items);
}

// The lone empty item is the delicate case: a list holding one empty string must not come back as
// an empty list. Since an empty text reads as no items, the writer has to put something down for
// it.
INSTANTIATE_TEST_SUITE_P(Items, KCommaText,
                         ::testing::Values(TCommaCase{"Plain", {"a", "b", "c"}},
                                           TCommaCase{"Blanks", {"Co 2 minuty", "wg czasu cyklu "}},
                                           TCommaCase{"QuotesAndCommas", {"a \"b\"", "x,y", ""}},
                                           TCommaCase{"Polish",
                                                      {U("wyłączony"), U("zastępuje wszystko ")}},
                                           TCommaCase{"LoneEmpty", {""}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(KCommaTextReader, BareItemsEndAtABlankAsTheDictionaryReaderDoes) {
    // A blank ends an item that has no quotes, so "a b" gives two items, while the quoted "c d"
    // stays whole: three items in all.
    EXPECT_EQ(K_CommaTextItems(QStringLiteral("a b,\"c d\"")), (QStringList{"a", "b", "c d"}));
    EXPECT_TRUE(K_CommaTextItems(QString()).isEmpty());
}

// ---------------------------------------------------------------------------------------------

struct TSaveCase {
    const char* name;
    TSEditKind kind;
    // One number serves several kinds: nonzero means ticked for a check box, an index for a combo,
    // the value itself for the spins. The text case ignores it and has its own default in the
    // switch below.
    int def;
    const char* stored; // nullptr: key absent before
    // Left null when the user touches nothing; the test then saves straight after loading and
    // shows what an untouched control does to the stored key.
    std::function<void(TSEditValue&)> edit;
    const char* expected; // nullptr: key absent after
};

class KSaveRule : public KTools, public ::testing::WithParamInterface<TSaveCase> {};

TEST_P(KSaveRule, WritesOrDeletesTheKey) {
    const TSaveCase& c = GetParam();
    const QString sec = QStringLiteral("M7");
    if (c.stored)
        cfg.masterini.WriteString(sec, QStringLiteral("k"), QString::fromUtf8(c.stored));
    TSetsEditOB ob = Engine(sec);
    auto ctl = std::make_shared<TFakeControl>();
    // The ranges given here decide the out-of-range cases: the spin takes 0 to 100, so a stored
    // 500 lies outside, and the combo has four items with indexes 0 to 3, so a stored 9 has no
    // item.
    switch (c.kind) {
    case TSEditKind::Check:
        ob.AddCB(ctl, QStringLiteral("c"), QStringLiteral("k"), c.def != 0);
        break;
    case TSEditKind::Spin:
        ob.AddSpin(ctl, QStringLiteral("c"), QString(), QStringLiteral("k"), c.def, 0, 100);
        break;
    case TSEditKind::Text:
        ob.AddMultiEditTXT(ctl, QStringLiteral("c"), QString(), QStringLiteral("k"),
                           QStringLiteral("Ustawiacz"), false);
        break;
    case TSEditKind::Combo:
        ob.AddComboBox(ctl, QStringLiteral("a,b,c,d"), QStringLiteral("c"), QStringLiteral("k"),
                       c.def);
        break;
    case TSEditKind::FSpin:
        ob.AddFSpin(ctl, QStringLiteral("c"), QString(), QStringLiteral("k"), c.def, 0, 9999);
        break;
    case TSEditKind::None:
        break;
    }
    ob.ConfigureObiects();
    ob.SetObiectsFromMasterini();
    if (c.edit) {
        // The edit starts from what the control shows and changes one field of it, as a user
        // would, leaving the rest of the value as loaded.
        TSEditValue v = ctl->Take();
        c.edit(v);
        ctl->User(v);
    }
    ob.WriteObiectsToMasterini();
    EXPECT_EQ(Key(sec, QStringLiteral("k")),
              c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("<absent>"));
}

using V = TSEditValue;
// A value equal to its default is saved by deleting the key, and any other is written. A box that
// is on by default thus needs an explicit "0" when unticked, because a missing key reads as on. A
// stored value the control cannot hold survives an untouched save: 500 stays 500, but an edit to
// 40 writes "40". Emptied text deletes the key although that binding has a default text. Line
// breaks become blanks, since "[V1]" on a line of its own would open a new section in the ini.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KSaveRule,
    ::testing::Values(
        TSaveCase{"CheckAtDefaultDeletes", TSEditKind::Check, 1, "1", nullptr, nullptr},
        TSaveCase{"CheckUncheckedAgainstOnWritesZero", TSEditKind::Check, 1, nullptr,
                  [](V& v) { v.checked = false; }, "0"},
        TSaveCase{"CheckBackToDefaultDeletes", TSEditKind::Check, 1, "0",
                  [](V& v) { v.checked = true; }, nullptr},
        TSaveCase{"SpinNonDefaultWrites", TSEditKind::Spin, 30, nullptr,
                  [](V& v) { v.number = 45; }, "45"},
        TSaveCase{"SpinAtDefaultDeletes", TSEditKind::Spin, 30, "30", nullptr, nullptr},
        TSaveCase{"SpinEmptiedIsItsDefault", TSEditKind::Spin, 30, "45",
                  [](V& v) { v.empty = true; }, nullptr},
        TSaveCase{"SpinOutOfRangeStaysAsStored", TSEditKind::Spin, 30, "500", nullptr, "500"},
        TSaveCase{"SpinOutOfRangeChangedIsWritten", TSEditKind::Spin, 30, "500",
                  [](V& v) { v.number = 40; }, "40"},
        TSaveCase{"TextWritten", TSEditKind::Text, 0, nullptr, [](V& v) { v.text = U("Pt ł"); },
                  "Pt ł"},
        TSaveCase{"TextEmptiedDeletesDespiteItsDefault", TSEditKind::Text, 0, "abc",
                  [](V& v) { v.text.clear(); }, nullptr},
        TSaveCase{"TextLineBreaksOpenNoSection", TSEditKind::Text, 0, nullptr,
                  [](V& v) { v.text = QStringLiteral("a\n[V1]\nb"); }, "a [V1] b"},
        TSaveCase{"ComboAtDefaultDeletes", TSEditKind::Combo, 1, nullptr, nullptr, nullptr},
        TSaveCase{"ComboIndexZeroAgainstOneWrites", TSEditKind::Combo, 1, nullptr,
                  [](V& v) { v.index = 0; }, "0"},
        TSaveCase{"ComboBeyondItsItemsStaysAsStored", TSEditKind::Combo, 0, "9", nullptr, "9"},
        TSaveCase{"FloatAtDefaultDeletes", TSEditKind::FSpin, 1, "1", nullptr, nullptr},
        TSaveCase{"FloatWithAPoint", TSEditKind::FSpin, 1, nullptr, [](V& v) { v.real = 1.5; },
                  "1.5"},
        TSaveCase{"FloatEmptiedIsItsDefault", TSEditKind::FSpin, 1, "2.5",
                  [](V& v) { v.empty = true; }, nullptr}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(KTools, FloatsKeepThePointUnderAPolishLocale) {
    // Two separate settings can turn the point into a comma, Qt's default locale and the C
    // library's numeric one. Both belong to the whole process, so both are remembered here and put
    // back before the check.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    const char* was = std::setlocale(LC_NUMERIC, nullptr);
    // The text is copied because the next setlocale call may overwrite the storage behind the
    // returned pointer.
    const std::string wasText = was ? was : "C";
    std::setlocale(LC_NUMERIC, "pl_PL.UTF-8");
    TSetsEditOB ob = Engine(QStringLiteral("M1"));
    const int s =
        ob.AddFSpin(nullptr, QStringLiteral("Kx"), QString(), QStringLiteral("krkx"), 1, -1, 9999);
    ob.SetObiectsFromMasterini();
    TSEditValue v = ob.Value(s);
    // 2.25 is exact in binary, so no rounding can blur the result: the stored text is "2.25", or
    // it would show a comma.
    v.real = 2.25;
    ob.SetValue(s, v);
    ob.WriteObiectsToMasterini();
    std::setlocale(LC_NUMERIC, wasText.c_str());
    QLocale::setDefault(before);
    EXPECT_EQ(Key(QStringLiteral("M1"), QStringLiteral("krkx")), QStringLiteral("2.25"));
}

TEST_F(KTools, CaptionsCarryTheReloadMarkOrFiveSpaces) {
    TSetsEditOB ob = Engine(QStringLiteral("GBL"), 3);
    auto a = std::make_shared<TFakeControl>();
    auto b = std::make_shared<TFakeControl>();
    ob.AddSpin(a, QStringLiteral("Czas"), QStringLiteral("sec."), QStringLiteral("a"), 0, 0, 9);
    // The flag applies to bindings added after it is set, so the first slot stays unmarked and the
    // second carries the mark.
    ob.add_reload = true;
    ob.AddCB(b, QStringLiteral("Flaga"), QStringLiteral("b"), false);
    ob.ConfigureObiects();
    // The five spaces take the same room as " [R] ", which is also five characters, so captions
    // with and without the mark grow by the same length. The unit "sec." is not part of the
    // caption.
    EXPECT_EQ(a->caption, QStringLiteral("Czas     "));
    EXPECT_EQ(b->caption, QStringLiteral("Flaga [R] "));
    EXPECT_FALSE(ob.T[0].reload);
    EXPECT_TRUE(ob.T[1].reload);
}

TEST_F(KTools, LoadingNotifiesNothingAndAUserChangeDoes) {
    cfg.masterini.WriteInteger(QStringLiteral("M3"), QStringLiteral("mptime"), 7);
    TSetsEditOB ob = Engine(QStringLiteral("M3"));
    int notified = 0;
    // Attached before the controls are configured and loaded, so that a notification during either
    // step would be counted.
    ob.change_event = [&] { ++notified; };
    std::vector<std::shared_ptr<TFakeControl>> controls;
    // Called for the keys as they are bound. On a fresh engine the position in the vector equals
    // the slot number, which is what lets the test reach a control by its slot further down.
    K_BindKeys(ob, K_Model0Keys(), 1, 100, [&](const TModelKey&) {
        controls.push_back(std::make_shared<TFakeControl>());
        return controls.back();
    });
    ob.ConfigureObiects();
    ob.SetObiectsFromMasterini();
    // Every fake control reports when it is shown a value, so a count of zero means the engine
    // itself keeps quiet while loading.
    EXPECT_EQ(notified, 0);
    const int s = ob.SlotOf(QStringLiteral("mptime"));
    ASSERT_GE(s, 0);
    EXPECT_EQ(ob.Value(s).number, 7);
    TSEditValue v = ob.Value(s);
    v.number = 8;
    controls[size_t(s)]->User(v);
    EXPECT_EQ(notified, 1);
    v.empty = true; // the user is still typing
    controls[size_t(s)]->User(v);
    // An emptied field does not notify, so the count stays at the 1 left by the change from 7 to
    // 8.
    EXPECT_EQ(notified, 1);
}

TEST_F(KTools, TheTableHoldsTwoHundredAndOneBindings) {
    TSetsEditOB ob = Engine(QStringLiteral("M1"));
    // Slots are handed out in order from 0. Once they are used up, adding a binding returns -1
    // instead of an index, so a caller must not use the result as a slot unchecked.
    for (int i = 0; i < TSetsEditOB::kSlots; ++i)
        EXPECT_EQ(ob.AddCB(nullptr, QString(), QStringLiteral("k%1").arg(i), false), i);
    EXPECT_EQ(ob.AddCB(nullptr, QString(), QStringLiteral("over"), false), -1);
}

// ---------------------------------------------------------------------------------------------
// The machine-model key table

TEST_F(KTools, AModelAtEveryDefaultHoldsNoneOfTheHundredKeys) {
    const auto& keys = K_Model0Keys();
    ASSERT_EQ(keys.size(), 100u);
    // Key numbers start at 1 and follow the table's order without gaps, so the range 1 to 100 used
    // for binding covers the whole table.
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i].nr, int(i) + 1);
    TSetsEditOB ob = Engine(QStringLiteral("M4"));
    EXPECT_EQ(K_BindKeys(ob, keys, 1, 100), 100);
    ob.SetObiectsFromMasterini();
    ob.WriteObiectsToMasterini();
    // Absent keys load as their defaults and defaults are not written, so loading and saving an
    // untouched model must leave its section empty.
    EXPECT_TRUE(cfg.masterini.ReadSection(QStringLiteral("M4")).isEmpty());
}

struct TKeyCase {
    const char* name;
    const char* key;
    std::function<void(TSEditValue&)> edit;
    // Null means that the key must be absent after the save.
    const char* expected;
};

class KModelKey : public KTools, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(KModelKey, IsWrittenAgainstTheReadersDefault) {
    const TKeyCase& c = GetParam();
    TSetsEditOB ob = Engine(QStringLiteral("M2"));
    K_BindKeys(ob, K_Model0Keys(), 1, 100);
    ob.SetObiectsFromMasterini();
    const int s = ob.SlotOf(QString::fromUtf8(c.key));
    ASSERT_GE(s, 0);
    // The table is bound without controls here, so the edit goes through the engine's own value
    // for that key.
    TSEditValue v = ob.Value(s);
    c.edit(v);
    ob.SetValue(s, v);
    ob.WriteObiectsToMasterini();
    EXPECT_EQ(Key(QStringLiteral("M2"), QString::fromUtf8(c.key)),
              c.expected ? QString::fromUtf8(c.expected) : QStringLiteral("<absent>"));
}

// The cases pin the defaults from both sides. A null expectation says that the edited value is the
// default, as 95 for "hpb" and 40 for "oeel1". An expected "0" says that the default is something
// else, so a zero has to be stored to be seen. For "brakonr" the number 150 must be saved as it
// is, not cut to a smaller limit.
INSTANTIATE_TEST_SUITE_P(
    Keys, KModelKey,
    ::testing::Values(
        TKeyCase{"PwydEveryTwoMinutes", "pwyd", [](V& v) { v.index = 0; }, "0"},
        TKeyCase{"AndonSwitchedOff", "an_mode", [](V& v) { v.index = 0; }, "0"},
        TKeyCase{"OperatorUnchecked", "uuop", [](V& v) { v.checked = false; }, "0"},
        TKeyCase{"OperatorChecked", "uuop", [](V& v) { v.checked = true; }, nullptr},
        TKeyCase{"HpbAtNinetyFive", "hpb", [](V& v) { v.number = 95; }, nullptr},
        TKeyCase{"OeeLowAtForty", "oeel1", [](V& v) { v.number = 40; }, nullptr},
        TKeyCase{"OrderProgressNoticeOff", "evp_kz", [](V& v) { v.checked = false; }, "0"},
        TKeyCase{"WasteCategoryBeyondTwenty", "brakonr", [](V& v) { v.number = 150; }, "150"}),
    [](const auto& i) { return std::string(i.param.name); });

struct TProfileCase {
    const char* name;
    // Counted from 1, so the test subtracts one to index the list of profiles.
    int row;
    QStringList expected; // the section's lines after the save
};

class KProfile : public KTools, public ::testing::WithParamInterface<TProfileCase> {};

TEST_P(KProfile, WritesWhatDiffersFromTheDefaultsAndDeletesTheRest) {
    const TProfileCase& c = GetParam();
    // Two leftovers of the former settings. Neither expected list names "fton", so its 12 must be
    // deleted, while the 7 in "stmode" must give way to the profile's value, 1 in the first case
    // and 2 in the second.
    cfg.masterini.WriteInteger(QStringLiteral("M5"), QStringLiteral("fton"), 12);
    cfg.masterini.WriteInteger(QStringLiteral("M5"), QStringLiteral("stmode"), 7);
    TSetsEditOB ob = Engine(QStringLiteral("M5"));
    K_BindKeys(ob, K_Model0Keys(), 1, 100);
    ob.SetObiectsFromMasterini();
    // The order matters: the section is loaded first and the profile's lines are laid over the
    // bindings afterwards, so the profile wins. Nothing reaches the section until the write that
    // follows.
    ob.lini.SetLines(K_ModelProfiles().at(size_t(c.row - 1)).map);
    ob.SetObjectsFromLini();
    ob.WriteObiectsToMasterini();
    QStringList got = cfg.masterini.ReadSectionValues(QStringLiteral("M5"));
    // The order of lines within a section is not part of the rule, so both lists are sorted before
    // they are compared.
    got.sort();
    QStringList want = c.expected;
    want.sort();
    EXPECT_EQ(got, want);
}

// The lists hold what differs from the defaults, not everything a profile may name. That is why
// zeros such as "brakm=0" and "tksuspend=0" appear: a missing key would be read as another value.
INSTANTIATE_TEST_SUITE_P(
    Profiles, KProfile,
    ::testing::Values(TProfileCase{"NoOrder",
                                   5,
                                   {"mptime=30", "kodis=1", "stmode=1", "brakm=0", "tumode=2",
                                    "evp_sat=1", "evp_spnt=1", "evp_wz=1", "an_mode=0"}},
                      // Profile 1 names the order-progress notice that is on by default.
                      TProfileCase{"OrderWithQuantity",
                                   1,
                                   {"timemode=2", "mpmode=1", "mpk=2", "krmode=2", "stmode=2",
                                    "brakt=2", "tkmode=1", "tksuspend=0", "oeep=3", "oeeu=3",
                                    "evp_sat=1", "evp_spnt=1", "evp_wz=1", "brakm=3", "tkcgram=0",
                                    "evp_bz=1", "an_l=0"}}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// The clipboard

TEST_F(KTools, AModelCopiedIsTakenByAModelEditorWithoutItsIdentity) {
    const QString m = QStringLiteral("M9");
    cfg.masterini.WriteString(m, QStringLiteral("name"), QStringLiteral("Prasa"));
    cfg.masterini.WriteInteger(m, QStringLiteral("mode"), 0);
    cfg.masterini.WriteString(m, QStringLiteral("dsc"), QStringLiteral("opis"));
    cfg.masterini.WriteBool(m, QStringLiteral("use"), true);
    cfg.masterini.WriteInteger(m, QStringLiteral("mptime"), 9);
    cfg.masterini.WriteInteger(m, QStringLiteral("sri0"), 4);
    TSetsEditOB from = Engine(m);
    // This engine has no bindings at all, so the copy is taken from the stored section and not
    // from controls.
    from.ToKclipbrd();
    EXPECT_EQ(KClipbrd.nazwa, QStringLiteral("Prasa"));
    EXPECT_EQ(KClipbrd.typ, 1);
    // Of the six keys, "name", "mode", "dsc" and "use" stay behind. The header is the neutral
    // [TMP] in place of M9, so the lines can be pasted into a model of any number.
    EXPECT_EQ(KClipbrd.map, (QStringList{"[TMP]", "mptime=9", "sri0=4"}));
    // The copy also goes to a file, which must hold the same lines as the one in memory.
    EXPECT_EQ(TMesIni::SplitLines(TMesIni::DecodeText(ReadFile(K_ClipboardPath()))), KClipbrd.map);

    // Pasting asks first and names the source model in its question; the answer is set beforehand
    // because the test dialog replies at once.
    dialog->answer = true;
    TSetsEditOB to = Engine(QStringLiteral("M10"));
    K_BindKeys(to, K_Model0Keys(), 1, 100);
    to.SetObiectsFromMasterini();
    ASSERT_TRUE(to.FromClipbrd());
    EXPECT_TRUE(dialog->shown.last().contains(QStringLiteral("Prasa")));
    // The lines carry "[TMP]" and are read here as "tmp", so section names must match without
    // regard to case.
    EXPECT_EQ(to.lini.ReadInteger(QStringLiteral("tmp"), QStringLiteral("mptime"), 0), 9);
    EXPECT_FALSE(to.lini.ValueExists(QStringLiteral("tmp"), QStringLiteral("name")));
    // Pasted lines wait in lini; this step carries them over to the bindings, where the value 9 is
    // then found.
    to.SetObjectsFromLini();
    EXPECT_EQ(to.Value(to.SlotOf(QStringLiteral("mptime"))).number, 9);
}

TEST_F(KTools, ASupervisorEditorRefusesAModelOnTheClipboard) {
    cfg.masterini.WriteInteger(QStringLiteral("M1"), QStringLiteral("mptime"), 9);
    // The 1 marks the data as a machine model. The editor below has typ 2, so it must refuse,
    // leave its lini empty and log the reason.
    K_ToClipboard(cfg.masterini, QStringLiteral("M1"), 1);
    TSetsEditOB sv = Engine(QStringLiteral("V1"), 2);
    EXPECT_FALSE(sv.FromClipbrd());
    EXPECT_TRUE(sv.lini.ReadSections().isEmpty());
    EXPECT_TRUE(dialog->logged.join(u'\n').contains(
        U("w schowku nie ma danych lub dane nie są kompatybilne")));
}

// Copying a section that does not exist is no error: the clipboard still gets its header and typ,
// with an empty name, and no lines from an earlier copy.
TEST_F(KTools, AnEmptyModelCopiesTheSectionHeaderAlone) {
    K_ToClipboard(cfg.masterini, QStringLiteral("M55"), 1);
    EXPECT_EQ(KClipbrd.map, QStringList{QStringLiteral("[TMP]")});
    EXPECT_TRUE(KClipbrd.nazwa.isEmpty());
    EXPECT_EQ(KClipbrd.typ, 1);
}

} // namespace
