// Serial operations on a machine group and the take-over list: the group commands and their
// questions (names escaped), nothing on "no", the take-over list over every member slot with
// the machines that use operators, and the take-overs one by one, half a second apart on the
// simulated clock, with the dialog's own buttons ignored meanwhile. Pictures of both dialogs go
// into the build folder's screens/.

#include "operator_clicks.h"
#include "operator_test_app.h"
#include "screenshot.h"
#include "uMPO_OP_SPM.h"
#include "uMPO_OP_Seryjne.h"

#include "platform/clock.h"
#include "tsvgrupa.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace {

// The logged-in user is number 7 as well. In the expected commands below a literal 7 is the user,
// and the group is written as kGroup.
constexpr int kGroup = 7;

// Sets up one group of four machines in the global tables, three of them on a model with
// operators, and runs the dialogs on a simulated clock. Since the tables outlive a test, TearDown
// has to put back what SetUp changed.
class Serial : public OperatorTest {
protected:
    void SetUp() override {
        // The base set-up runs first so that the settings below are applied on top of its tables.
        OperatorTest::SetUp();
        cfg_model[size_t(kModel)].uoperator_use = true;
        cfg_model[size_t(kModel + 1)] = TCFGModel{}; // without operators
        cfg_grupa[size_t(kGroup)] = TcfgGrupa{};
        cfg_grupa[size_t(kGroup)].use = true;
        cfg_grupa[size_t(kGroup)].nazwa = QStringLiteral("Tłocznia <A&B>");
        Machine(4, kModel, "Prasa 4", 0, "");
        Machine(5, kModel + 1, "Robot 5", 0, "");
        Machine(6, kModel, "Prasa 6", 12, "Kowal Jan");
        // Slot 3 empty and slot 5 beyond the count: a gap must not drop the members after it.
        Members({kSV, 5, 0, 4, 6});
        SVGrupa.nr = kGroup;
        SVGrupa.nazwa = cfg_grupa[size_t(kGroup)].nazwa;
        SVGrupa.count = 4;
        // The clock is handed over as a pointer to a fixture member, so TearDown must withdraw it
        // before the fixture is destroyed.
        plat::SetClock(&clock_);
    }

    void TearDown() override {
        plat::SetClock(nullptr);
        SVGrupa.Reset();
        cfg_grupa[size_t(kGroup)] = TcfgGrupa{};
        for (int sv : {4, 5, 6}) {
            cfg_sv[size_t(sv)] = TCFGSV{};
            SVDataCrr[size_t(sv)] = TSVDataCrr{};
        }
        cfg_model[size_t(kModel + 1)] = TCFGModel{};
        OperatorTest::TearDown();
    }

    // Both records are reset before they are filled, so nothing from an earlier test remains.
    // Operator 0 with an empty name means nobody is at the machine.
    static void Machine(int sv, int model, const char* name, int op, const char* opName) {
        cfg_sv[size_t(sv)] = TCFGSV{};
        cfg_sv[size_t(sv)].use = true;
        cfg_sv[size_t(sv)].model = model;
        cfg_sv[size_t(sv)].nazwa = QString::fromUtf8(name);
        SVDataCrr[size_t(sv)] = TSVDataCrr{};
        SVDataCrr[size_t(sv)].UUser[0].id = op;
        SVDataCrr[size_t(sv)].UUser[0].asStr = QString::fromUtf8(opName);
    }

    // Members are numbered from slot 1, and slot 0 stays blank. {kSV, 5, 0, 4, 6} puts machine 4
    // in slot 4 and machine 6 in slot 5. Clearing the slots first lets a test replace the list
    // with a shorter one.
    static void Members(std::initializer_list<int> ids) {
        cfg_grupa[size_t(kGroup)].lsv.fill(TcfgGrupaSV{});
        int k = 1;
        for (int id : ids)
            cfg_grupa[size_t(kGroup)].lsv[size_t(k++)].id = id;
    }

    // The picture takes its file name from the widget's object name, so two dialogs with the same
    // name would overwrite each other. Pending events are processed before the picture is taken so
    // that the shown dialog has been laid out and painted.
    static void Shot(QWidget& w) {
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(w, OperatorScreensDir() + "/" + w.objectName() + ".png"));
        w.hide();
    }

    plat::TSimClock clock_{46000.5};
};

TEST_F(Serial, EachGroupActionAsksAndSendsItsCommandForMachineOne) {
    // The group name as it must appear inside a question, with its angle brackets and ampersand
    // escaped.
    const QString g = QStringLiteral("Tłocznia &lt;A&amp;B&gt;");
    struct Case {
        const char* name;
        TMPO_SerialAction action;
        TMPO_Command command;
        QString question;
    } const cases[] = {
        {"work on",
         TMPO_SerialAction::WorkOn,
         {1, 3, 0, QString(), kGroup, 0, 0, false},
         slang(335) + " " + g + "<br> " + slang(210) + " ?"},
        {"work off",
         TMPO_SerialAction::WorkOff,
         {1, 4, 0, QString(), kGroup, 0, 0, false},
         slang(335) + " " + g + "<br> " + slang(236) + " ?"},
        {"operator set",
         TMPO_SerialAction::OperatorSet,
         {1, 18, 7, QString(), kGroup, 0, 0, false},
         QStringLiteral("Nowak &lt;Anna&gt;<br>") + slang(356) + " " + g + " ?"},
        {"operator clear",
         TMPO_SerialAction::OperatorClear,
         {1, 19, 0, QString(), kGroup, 0, 0, false},
         slang(357) + " " + g + " ?"},
    };
    // Only the operator set question shows the user name; the markup characters in it check that
    // this name is escaped as well as the group's.
    HBX.USR->CU.user2 = QStringLiteral("Nowak <Anna>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MPO_SerialQuestion(c.action, kGroup, HBX.USR->CU.user2), c.question);
        TMPO_OP_Seryjne d;
        d.grupa = kGroup;
        sent_.clear();
        // Answering no comes first, while sent_ is still empty, so a command sent without consent
        // would show up at once.
        dialog_->answer = false;
        d.Action(c.action);
        EXPECT_TRUE(sent_.empty());
        dialog_->answer = true;
        d.Action(c.action);
        // Exactly one command goes out for the whole group, addressed to machine 1 with the group
        // number in the field after the note.
        ASSERT_EQ(sent_.size(), 1u);
        EXPECT_EQ(sent_[0], c.command);
        EXPECT_EQ(dialog_->shown.last(), QStringLiteral("question: ") + c.question);
    }
}

TEST_F(Serial, TheFacadeOpensTheDialogForTheMenusGroup) {
    int opened = 0;
    // The handler must be in place before the facade call, because it runs while the dialog is
    // open.
    OnModal([&opened](QWidget* w) {
        auto* d = dynamic_cast<TMPO_OP_Seryjne*>(w);
        // A failed ASSERT leaves only the lambda; opened then stays 0, so the check after the
        // facade call fails too.
        ASSERT_TRUE(d);
        EXPECT_EQ(d->grupa, kGroup);
        // The label carries the raw group name, unlike the questions, which carry it escaped.
        EXPECT_EQ(d->Label_grupa->text(), slang(642) + ": Tłocznia <A&B>");
        EXPECT_EQ(d->Label_user->text(), slang(97) + ": Nowak Anna");
        ++opened;
        Shot(*d);
    });
    MPO_Factory.OperatorSeryjnie(0, kGroup);
    EXPECT_EQ(opened, 1);
}

// Machine 5 is left out because its model has no operators, and the zero in slot 3 is skipped
// without ending the scan. Machine 6 still appears although its slot lies beyond the group's count
// of 4. A current operator is added in brackets after two spaces.
TEST_F(Serial, TheTakeOverListScansEveryMemberSlot) {
    struct Case {
        const char* name;
        int group;
        std::vector<TMPO_TakeOverItem> items;
    } const cases[] = {
        {"members after a gap, operators shown, machines without operators left out",
         kGroup,
         {{kSV, cfg_sv[size_t(kSV)].nazwa}, {4, "Prasa 4"}, {6, "Prasa 6  [Kowal Jan]"}}},
        {"no current group", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MPO_TakeOverList takes no argument and reads the current group from here; with 0 the
        // list is empty even though group 7 still has its members.
        SVGrupa.nr = uint8_t(c.group);
        EXPECT_EQ(MPO_TakeOverList(), c.items);
    }
    // A member number beyond the machine table is no machine.
    SVGrupa.nr = kGroup;
    Members({kMaxSlots + 1, 4});
    EXPECT_EQ(MPO_TakeOverList(), (std::vector<TMPO_TakeOverItem>{{4, "Prasa 4"}}));
}

TEST_F(Serial, TickedMachinesAreTakenOverHalfASecondApartThenTheListCloses) {
    TMPO_OP_SPM d;
    d.grupa = kGroup;
    d.BuildForm();
    ASSERT_EQ(d.CheckListBox1->count(), 3);
    // Array idt runs parallel to the rows of the list, and this is how a ticked row is turned back
    // into a machine number.
    EXPECT_EQ(d.idt[0], kSV);
    EXPECT_EQ(d.idt[1], 4);
    EXPECT_EQ(d.idt[2], 6);
    d.show();
    QApplication::processEvents();
    userinput::ClickItemCheck(d.CheckListBox1, 0);
    // Row 1 stays unticked between two ticked ones, so the second command must pass over machine 4
    // and go to 6.
    userinput::ClickItemCheck(d.CheckListBox1, 2);
    EXPECT_TRUE(shots::Save(d, OperatorScreensDir(), QStringLiteral("TMPO_OP_SPM")));
    // The first take-over goes out within the click itself, without waiting for the clock.
    userinput::ClickButton(d.XiButton1);
    auto takeOver = [](int sv) { return TMPO_Command{sv, 10, 7, QString(), 10, 0, 0, false}; };
    ASSERT_EQ(sent_.size(), 1u);
    EXPECT_EQ(sent_[0], takeOver(kSV));
    EXPECT_TRUE(d.Busy());
    EXPECT_TRUE(d.Panel_info->text().startsWith(slang(358) + " "));
    // The dialog's own buttons are ignored while it works.
    userinput::ClickButton(d.XiButton1);
    userinput::ClickButton(d.XiButton);
    EXPECT_TRUE(d.isVisible());
    // One millisecond short of the interval, Step must send nothing; the single millisecond added
    // next completes it and releases the second command.
    clock_.AdvanceMs(TMPO_OP_SPM::kStepMs - 1);
    d.Step();
    EXPECT_EQ(sent_.size(), 1u);
    clock_.AdvanceMs(1);
    d.Step();
    ASSERT_EQ(sent_.size(), 2u);
    EXPECT_EQ(sent_[1], takeOver(6));
    // The panel shows the list entry without the bracketed operator, which is why the two spaces
    // remain at the end.
    EXPECT_EQ(d.Panel_info->text(), slang(358) + " Prasa 6  ");
    // No machine is left, yet the dialog stays open: the last command also gets its full interval
    // before the list closes.
    d.Step();
    EXPECT_TRUE(d.isVisible());
    clock_.AdvanceMs(TMPO_OP_SPM::kStepMs);
    d.Step();
    EXPECT_EQ(sent_.size(), 2u);
    EXPECT_FALSE(d.Busy());
    EXPECT_FALSE(d.isVisible());
    // Tag holds 10 once the run has finished, which is also the take-over command's number.
    EXPECT_EQ(d.Tag, 10);
}

TEST_F(Serial, TheTakeOverListOpensFromTheSerialDialogAndCancelSendsNothing) {
    int lists = 0;
    OnModal([&lists](QWidget* w) {
        auto* l = dynamic_cast<TMPO_OP_SPM*>(w);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->CheckListBox1->count(), 3);
        userinput::ClickItemCheck(l->CheckListBox1, 1);
        // Confirms that the tick was registered, so the empty sent_ at the end is due to the
        // cancel button and not to a missed click.
        EXPECT_EQ(l->CheckListBox1->item(1)->checkState(), Qt::Checked);
        userinput::ClickButton(l->XiButton);
        ++lists;
    });
    TMPO_OP_Seryjne d;
    d.grupa = kGroup;
    Show(d);
    userinput::ClickButton(d.XiButton_spm);
    EXPECT_EQ(lists, 1);
    EXPECT_TRUE(sent_.empty());
}

} // namespace
