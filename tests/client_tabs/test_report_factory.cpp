// The report factory with a recording opener: every method in both layouts with the window
// it opens, the fields it sets and whether it builds the window; the operator picker, whose
// cancel opens nothing; the default opening of a registered window and of a missing one; and
// the real full-HD machine host opened, built and closed through the factory.

#include "modal_keys.h"
#include "operator_test_app.h"
#include "user_input.h"

#include "uMES_FacadeLog.h"
#include "uMRP_EnergyInstall.h"
#include "uMRP_Factory.h"
#include "uMRP_Host.h"
#include "uMRP_D_Install.h"
#include "uMRP_D_Grupa.h"
#include "uMRP_D_Grupa2.h"
#include "uMRP_D_GrupaUR.h"
#include "uMRP_Install.h"
#include "uMRP_S_Task.h"
#include "uMRP_D_InstallDetail.h"
#include "uMRP_S_User_ACT.h"
#include "uMRP_S_Maszyna.h"
// The tool reports.
#include "uMRP_S_Tools.h"
// The cavity, operator and checklist reports.
#include "uMRP_S_CVM.h"
#include "uMRP_S_User.h"
#include "uMRP_S_chlist.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Replaces the opening of windows with a recorder. A call of the factory leaves a text such as
// "TMRP_S_Year(nrsv=3)", followed by " BuildForm" when the window is also to be built, and no
// dialog appears.
class ReportFactory : public ::testing::Test {
protected:
    void SetUp() override {
        OperatorApp();
        opened_.clear();
        MRP_Windows.InstallOpener([this](const TMRP_Open& o) { opened_ << o.Text(); });
        TMesFacadeLog::Instance().Clear();
    }
    void TearDown() override {
        // The recorder captures this fixture, so it has to go before the fixture does. Passing
        // nullptr brings back the default opening.
        MRP_Windows.InstallOpener(nullptr);
        // Hooks set by the tests capture their local variables and must not stay behind.
        MRP_Windows.beforeModal = nullptr;
        // The role is global; the standard layout is what later tests start from.
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, false);
    }
    QStringList opened_;
};

// The expected texts are compared whole, so the field order, the values and the BuildForm at the
// end all count.
struct FactoryCase {
    const char* name;
    std::function<void(TMRP_Factory&)> call;
    const char* standard; // what the standard client opens
    const char* fullHD;   // what the full-HD client opens
};

class FactoryMethods : public ReportFactory, public ::testing::WithParamInterface<FactoryCase> {};

TEST_P(FactoryMethods, OpenTheirWindowWithItsFields) {
    const FactoryCase& c = GetParam();
    for (bool hd : {false, true}) {
        SCOPED_TRACE(hd);
        // The role is set before the call because the factory picks the window by the layout in
        // force at that moment.
        QMES_HBX.SetProgramRole(TMesProgramRole::Client, hd);
        opened_.clear();
        c.call(MRP_Factory);
        // Comparing the whole list also catches a method that opens nothing or opens two windows.
        EXPECT_EQ(opened_, QStringList{QString::fromUtf8(hd ? c.fullHD : c.standard)});
    }
}

// Fills both expected texts of a case, standard and fullHD, with the same window. It is undefined
// again after the table.
#define SAME(x) x, x
// The methods ending in _hds are the ones to watch. In the standard layout they open the ordinary
// report, in full HD the board: raport_zlecenie_hds(901) gives TMRP_S_Task or TMRP_B_RZ_TASK with
// asTask=1, while the machine summary uses the same board with asTask=0 and the machine in nrsv.
// raport_zbiorczy_maszyny_hds also drops its simple flag: called with true, it still opens the
// full report with simple=0.
INSTANTIATE_TEST_SUITE_P(
    Factory, FactoryMethods,
    ::testing::Values(
        FactoryCase{"Board", [](TMRP_Factory& f) { f.Board_Raport_RZ_Task(true, 55, 3); },
                    SAME("TMRP_B_RZ_TASK(asTask=1, id_task=55, nrsv=3) BuildForm")},
        FactoryCase{"CheckList", [](TMRP_Factory& f) { f.check_lista(2); },
                    SAME("TMRP_S_chlist()")},
        FactoryCase{"ChangeoverList", [](TMRP_Factory& f) { f.ev_list_pz(2); },
                    SAME("TMRP_S_SVList(lmode=1, nr_grupy=2)")},
        FactoryCase{"FailureList", [](TMRP_Factory& f) { f.ev_list_ur(2); },
                    SAME("TMRP_S_SVList(lmode=0, nr_grupy=2)")},
        FactoryCase{"GroupHost", [](TMRP_Factory& f) { f.hostGrua(2); },
                    "TMRP_Host_Grupa(grupa_nr=2) BuildForm",
                    "TMRP_HostHD_Grupa(grupa_nr=2) BuildForm"},
        FactoryCase{"MachineHost", [](TMRP_Factory& f) { f.hostSV(3); },
                    "TMRP_Host_SV(nrsv=3) BuildForm", "TMRP_HostHD_SV(nrsv=3) BuildForm"},
        FactoryCase{"MonthCavityOfMachine", [](TMRP_Factory& f) { f.MonthCVReport(3); },
                    SAME("TMRP_S_CVM(nrsv=3, mode=0)")},
        FactoryCase{"MonthCavityOfTool", [](TMRP_Factory& f) { f.MonthCVTool(9); },
                    SAME("TMRP_S_CVM(tid=9, mode=1)")},
        FactoryCase{"OnOffOfMachine", [](TMRP_Factory& f) { f.OnOffEvents(3); },
                    SAME("TMRP_S_OnOff(guse=0, nrsv=3) BuildForm")},
        FactoryCase{"OnOffOfGroup", [](TMRP_Factory& f) { f.OnOffEventsGr(2); },
                    SAME("TMRP_S_OnOff(guse=1, grupa_nr=2) BuildForm")},
        FactoryCase{"Year", [](TMRP_Factory& f) { f.PodsumowanieRoku(3); },
                    SAME("TMRP_S_Year(nrsv=3)")},
        FactoryCase{"Power", [](TMRP_Factory& f) { f.PowerReport(3); },
                    SAME("TMRP_S_Power(nrsv=3)")},
        FactoryCase{"Operator", [](TMRP_Factory& f) { f.raport_operator(56); },
                    SAME("TMRP_S_User(user_id=56) BuildForm")},
        FactoryCase{"OperatorHD", [](TMRP_Factory& f) { f.raport_operator_hds(56); },
                    "TMRP_S_User(user_id=56) BuildForm", "TMRP_B_OP(id_op=56) BuildForm"},
        FactoryCase{"UserActivity", [](TMRP_Factory& f) { f.raport_operator_act(); },
                    SAME("TMRP_S_User_ACT()")},
        FactoryCase{"Product", [](TMRP_Factory& f) { f.raport_product(4); },
                    SAME("TMRP_S_Product(id_product=4)")},
        FactoryCase{"ProductAnalysis", [](TMRP_Factory& f) { f.raport_product_a(4); },
                    SAME("TMRP_S_Product_Analiza(id_product=4)")},
        FactoryCase{"Tool", [](TMRP_Factory& f) { f.raport_tool(8); }, SAME("TMRP_S_Tools(idt=8)")},
        FactoryCase{"MachineSummary", [](TMRP_Factory& f) { f.raport_zbiorczy_maszyny(3, false); },
                    SAME("TMRP_S_Maszyna(nrsv=3, simple=0) BuildForm")},
        FactoryCase{"MachineSummarySimple",
                    [](TMRP_Factory& f) { f.raport_zbiorczy_maszyny(3, true); },
                    SAME("TMRP_S_Maszyna_Simple(nrsv=3) BuildForm")},
        FactoryCase{"MachineSummaryHDSimpleStillFull",
                    [](TMRP_Factory& f) { f.raport_zbiorczy_maszyny_hds(3, true); },
                    "TMRP_S_Maszyna(nrsv=3, simple=0) BuildForm",
                    "TMRP_B_RZ_TASK(asTask=0, id_task=0, nrsv=3) BuildForm"},
        FactoryCase{"Order", [](TMRP_Factory& f) { f.raport_zlecenie(901); },
                    SAME("TMRP_S_Task(task_id=901) BuildForm")},
        FactoryCase{"OrderHD", [](TMRP_Factory& f) { f.raport_zlecenie_hds(901); },
                    "TMRP_S_Task(task_id=901) BuildForm",
                    "TMRP_B_RZ_TASK(asTask=1, id_task=901, nrsv=0) BuildForm"},
        FactoryCase{"OrderCourse", [](TMRP_Factory& f) { f.raport_zlecenie_step(901); },
                    SAME("TMRP_S_Task_Step(tid=901)")},
        FactoryCase{"ExportWizard", [](TMRP_Factory& f) { f.ScriptEksporter(); },
                    SAME("TMRP_script()")},
        FactoryCase{"Pivot", [](TMRP_Factory& f) { f.PivotExporter(); }, SAME("TMRP_Pivot()")},
        FactoryCase{"GroupSetup", [](TMRP_Factory& f) { f.SETUP_Grupa(2); },
                    SAME("TMRP_S_SETUP_Grupa(grupa_nr=2)")},
        FactoryCase{"GroupMaintenance", [](TMRP_Factory& f) { f.UR_Grupa(2); },
                    SAME("TMRP_S_UR_Grupa(grupa_nr=2)")}),
    [](const auto& p) { return std::string(p.param.name); });
#undef SAME

// The recorded text wouldn't show what is inside an object, so this test keeps the TMRP_Open
// itself and takes the "oee" field back out of its variant. The 87 set beforehand shows that the
// caller's values travelled with it.
TEST_F(ReportFactory, TheOeeSheetTakesTheOeeObject) {
    std::vector<TMRP_Open> got;
    // Takes the place of the fixture's recorder, so opened_ stays empty in this test.
    MRP_Windows.InstallOpener([&](const TMRP_Open& o) { got.push_back(o); });
    TMesOEE oee;
    oee.COP.Procent = 87;
    MRP_Factory.AnalizaOEE(oee);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, "TMRP_S_AnalizaOEE");
    // The window gets its data as a field and isn't asked to build itself.
    EXPECT_FALSE(got[0].build);
    EXPECT_EQ(got[0].Field("oee").value<TMesOEE>().COP.Procent, 87);
}

// The picker of the tests: records how it was asked and answers a chosen user.
struct TPicker : THBX_USR_Windows {
    // The answer 0 stands for a cancelled choice.
    int32_t pick = 0;
    QStringList asked;
    int32_t UserGet(const QString& caption, const QString& kuname, int32_t ku, bool sw, QString&,
                    QString&) override {
        // Joins the question into one text so that a single comparison checks all of it; the flag
        // sw appears as 0 or 1.
        asked << caption + "|" + kuname + "|" + QString::number(ku) + "|" + QString::number(sw);
        return pick;
    }
};

TEST_F(ReportFactory, TheOperatorPickerOpensTheChosenUsersReportAndNothingWhenCancelled) {
    auto w = std::make_unique<TPicker>();
    // Ownership moves to HBX.USR on the next line, so the plain pointer is taken first. It stays
    // valid only until other windows are installed at the end of the test.
    TPicker* picker = w.get();
    HBX.USR->InstallWindows(std::move(w));
    MRP_Factory.raport_operator_a();
    EXPECT_TRUE(opened_.isEmpty());
    // The question is asked once even though nothing was chosen: the cancel happens in the picker,
    // not before it.
    EXPECT_EQ(picker->asked, QStringList{"Operator|Wszyscy |6|0"});
    picker->pick = 56;
    // In full HD the chosen user's report is the board TMRP_B_OP, the same window
    // raport_operator_hds opens.
    QMES_HBX.SetProgramRole(TMesProgramRole::Client, true);
    MRP_Factory.raport_operator_a();
    EXPECT_EQ(opened_, QStringList{"TMRP_B_OP(id_op=56) BuildForm"});
    // Puts plain windows back, which also destroys the picker; don't use the pointer after this.
    HBX.USR->InstallWindows(std::make_unique<THBX_USR_Windows>());
}

// A window of the tests: what it was given, in order; its "OK" ends it.
class TFakeReport : public QDialog, public IMRP_Window {
public:
    explicit TFakeReport(QStringList* l) : log(l) {
        // accept ends the modal loop, so the click on OK is what lets the factory call return.
        connect(&ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    // Makes the release visible in the log, so the test can check that it comes after the window
    // was shown.
    ~TFakeReport() override { *log << "freed"; }
    QStringList* log;
    // The button is a member and also has this dialog as its parent. That isn't a double delete:
    // members are destroyed before the QDialog base, and the button takes itself off its parent's
    // list as it goes.
    QPushButton ok{QStringLiteral("OK"), this};
    void SetField(const QString& n, const QVariant& v) override { *log << n + "=" + v.toString(); }
    void BuildForm() override { *log << "BuildForm"; }
    QDialog* Dialog() override { return this; }
};

TEST_F(ReportFactory, TheDefaultOpeningSetsBuildsShowsAndFreesOrRecordsAMissingWindow) {
    // No opener means the default path: create the registered window, set its fields, build it,
    // show it modally and free it.
    MRP_Windows.InstallOpener(nullptr);
    QStringList log;
    MRP_Windows.Register("TMRP_S_Task", [&log] { return std::make_unique<TFakeReport>(&log); });
    MRP_Windows.beforeModal = [&log](QDialog* d) {
        log << "shown";
        // The hook runs before the modal loop starts, so a click made here would come too early. A
        // zero timer queues it, and it runs once the dialog's own loop handles events.
        QTimer::singleShot(0, d, [d] {
            EXPECT_EQ(QApplication::activeModalWidget(), d);
            userinput::ClickButton(&static_cast<TFakeReport*>(d)->ok);
        });
    };
    MRP_Factory.raport_zlecenie(901);
    // The order is the point: a form built before its fields are set would be built without its
    // task, and the window may be freed only after it has closed.
    EXPECT_EQ(log, (QStringList{"task_id=901", "BuildForm", "shown", "freed"}));
    // The registered maker refers to the local log, so it must not outlive this test.
    MRP_Windows.Unregister("TMRP_S_Task");
    MRP_Factory.raport_zlecenie(902);
    // With no window registered under the name, the call isn't lost: it goes into the facade log
    // as the method and its argument.
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), "TMRP_Factory.raport_zlecenie(902)");
}

TEST_F(ReportFactory, TheFullHDClientOpensTheFullHDMachineHostBuiltForItsMachine) {
    MRP_Windows.InstallOpener(nullptr);
    // Registers the real windows, so the call further down builds the true host and not a stand-by
    // dialog.
    MRP_InstallWindows(&MRP_Factory);
    QMES_HBX.SetProgramRole(TMesProgramRole::Client, true);
    cfg_sv[3] = TCFGSV{};
    cfg_sv[3].nazwa = QStringLiteral("Prasa 3");
    QString seen;
    int pages = 0;
    // Reads the host while it is open, since it is gone once hostSV returns, and has Esc pressed
    // so that the modal call ends.
    MRP_Windows.beforeModal = [&](QDialog* d) {
        seen = d->objectName();
        // When the dialog isn't a TMRP_Host, pages keeps its old value; at the first call that is
        // 0, and the check for 6 pages fails.
        if (auto* h = dynamic_cast<TMRP_Host*>(d)) {
            pages = h->PGC->count();
            EXPECT_EQ(h->nrsv, 3);
        }
        modalkeys::EscWhenShown(d);
    };
    MRP_Factory.hostSV(3);
    EXPECT_EQ(seen, "TMRP_HostHD_SV");
    EXPECT_EQ(pages, 6);
    // The same call after a role change opens the other host: the layout is read at the call and
    // not fixed when the windows are registered.
    QMES_HBX.SetProgramRole(TMesProgramRole::Client, false);
    MRP_Factory.hostSV(3);
    EXPECT_EQ(seen, "TMRP_Host_SV");
    // MRP_Host_B is shared by the hosts and must hold no multiDT once they are closed.
    EXPECT_EQ(MRP_Host_B.multiDT, nullptr);
    // Every window MRP_InstallWindows registers: a later test's button would open it modally.
    for (const char* w : {"TMRP_Host_SV", "TMRP_Host_Grupa", "TMRP_HostHD_SV", "TMRP_HostHD_Grupa",
                          "TMRP_script", "TMRP_Pivot"})
        MRP_Windows.Unregister(QString::fromLatin1(w));
    // The registries are global too, so the reports brought in by the install are taken out group
    // by group.
    MRP_UninstallOrderReports();
    MRP_UninstallMachineViews();
    MRP_UninstallEnergyReports();
    MRP_UninstallGroupViews();
    MRP_UninstallUserReports();
    MRP_UninstallGroupViews2();
    MRP_UninstallGroupViewsUR();
    MRP_Windows.InstallFactory(nullptr);
    MRP_UninstallDetailViews();
    MRP_UninstallMachineReports();
    // The tool reports.
    MRP_UninstallToolReports();
    // The cavity, operator and checklist reports.
    MRP_UninstallCavityReport();
    MRP_UninstallOperatorReport();
    MRP_UninstallChecklist();
    // Clears the name given to machine 3 for this test.
    cfg_sv[3] = TCFGSV{};
}

} // namespace
