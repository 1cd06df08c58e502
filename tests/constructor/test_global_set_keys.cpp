// The global settings window on a section gbl whose values lie beyond what its controls show:
// an "OK" after a person's clicks writes back only the keys whose controls they changed.

#include "k_fixture.h"
#include "k_press.h"
#include "test_common.h"
#include "user_input.h"

#include "uGlobalSet.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>

#include <functional>
#include <map>

namespace {

// Section gbl: a base port below 3000, list numbers with no entry and one that is no number,
// check boxes holding 2 and a word, an ordinary text and check.
const char* const kGlobal[] = {"tcp=80",     "shift=5",        "zsort=abc",
                               "oeep=-1",    "cmmsu=2",        "cmmskelda=tak",
                               "spec_cpk=1", "cmmsp=s:/c.fdb", "inny=7"};

template <class W> W* ControlOf(TGlobalSet& w, const char* key) {
    auto* c = w.findChild<W*>(QString::fromLatin1(key));
    EXPECT_NE(c, nullptr) << key;
    return c;
}

// A click on the page list's entry of page p (0..4).
void ShowPage(TGlobalSet& w, int p) {
    userinput::ClickCell(w.ListBox1, p, 0);
    ASSERT_EQ(w.PageControl1->currentIndex(), p);
}

} // namespace

class KGlobalKeys : public ktest::Fixture {};

TEST_F(KGlobalKeys, AnOKWritesOnlyTheKeysWhoseControlsThePersonChanged) {
    struct Case {
        const char* name;
        std::function<void(TGlobalSet&)> act;
        // Keys whose text changes; an empty text: the key is gone (it holds its default).
        std::map<QString, QString> changed;
    };
    const Case cases[] = {
        {"only the communication page looked at", [](TGlobalSet& w) { ShowPage(w, 2); }, {}},
        {"the base port typed",
         [](TGlobalSet& w) {
             ShowPage(w, 2);
             auto* tcp = ControlOf<QSpinBox>(w, "tcp");
             ASSERT_EQ(tcp->value(), 3000);
             userinput::TypeText(tcp, QStringLiteral("7600"));
         },
         {{"tcp", "7600"}}},
        {"a shift scheme picked",
         [](TGlobalSet& w) {
             ShowPage(w, 1);
             ktest::Choose(ControlOf<QComboBox>(w, "shift"), 1);
         },
         {{"shift", "1"}}},
        {"the maintenance link switched off",
         [](TGlobalSet& w) {
             ShowPage(w, 2);
             auto* c = ControlOf<QCheckBox>(w, "cmmsu");
             ASSERT_TRUE(c->isChecked());
             userinput::ClickButton(c);
         },
         {{"cmmsu", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines = ktest::PlantLines();
        const qsizetype at = lines.indexOf(QString::fromUtf8("fma=Zakład")) + 1;
        for (const char* k : kGlobal)
            lines.insert(at, QString::fromUtf8(k));
        StorePlant(lines);
        const std::map<QString, QString> before =
            KeyTexts(Stored().ReadSectionValues(QStringLiteral("gbl")));
        ASSERT_EQ(before.size(), std::size(kGlobal) + 1);
        {
            TGlobalSet w;
            w.BuildForm();
            ktest::Shown(w);
            c.act(w);
            ASSERT_TRUE(ktest::PressOK(w));
        }
        std::map<QString, QString> expected = before;
        for (const auto& [key, text] : c.changed) {
            if (text.isEmpty())
                expected.erase(key);
            else
                expected[key] = text;
        }
        EXPECT_EQ(KeyTexts(Stored().ReadSectionValues(QStringLiteral("gbl"))), expected);
    }
}
