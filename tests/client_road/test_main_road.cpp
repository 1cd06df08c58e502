// The main road of one status change, end to end: the real station program runs headless on a
// temporary plant (embedded database shared with this process, no concentrators) with the demo
// plant's accounts; the full-HD client's main window starts against it with its list and tiles
// tabs and the windowed dialog facade its program installs; the demo operator opens the
// operator panel of a machine from the list's menu, types the password the accounts file keeps
// into the password window, picks a failure reason and confirms it with a typed comment. The
// station stores the event with that comment and user, and the panel's status tab and the list
// show the new status. Then the panel's working tabs on the same plant: an andon call and its
// cancel, defects from the machine tab and a waiting order started from the list reach the
// station, and its next replies show them in the tabs. The main window's pictures with both tabs go
// into the build folder's screens/.

#include "UMultiEdit.h"
#include "demo_accounts.h"
#include "road_plant.h"
#include "screenshot.h"
#include "test_common.h"
#include "thbx_htmlabel.h"
#include "uHBXC_dataView.h"
#include "uMES_MSHD.h"
#include "uMES_MSHD_pp.h"
#include "uMES_MS_D_Panele.h"
#include "uMES_MS_D_SVLista.h"
#include "uMES_TCP_klient.h"
#include "uMPO_ActionComment.h"
#include "uMPO_Braki.h"
#include "uMPO_Braki_Klasyfikacja.h"
#include "uMPO_Factory.h"
#include "uMPO_Host.h"
#include "uMPO_Host_Andon.h"
#include "uMPO_Host_Maszyna.h"
#include "uMPO_Host_Status.h"
#include "uTask_Menager_Edit.h"
#include "ui_driver.h"
#include "user_input.h"

#include "uMPO_Host_Zlecenie.h"
#include "uMPO_Task_Task.h"
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include "hbx_windowed_toolkit.h"
#include "thbx_usr.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uHBX_D_PASS.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"
#include "uMGUI.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <gtest/gtest.h>

namespace {

using namespace road;

constexpr int kMachine = 1; // "Prasa 1" of group 1, extended reasons, comments asked for

class MainRoad : public RoadPlant {
protected:
    std::vector<QStringList> Rows(const QString& sql) { return RoadPlant::Rows(sql, kMachine); }
};

TEST_F(MainRoad, AStatusChangeFromTheOperatorPanelReachesTheStationAndComesBack) {
    // The plant's operator, as scripts/demo adds the accounts, known to the station from its
    // start.
    const QString password = AddDemoAccounts().value(QStringLiteral("operator"));
    ASSERT_FALSE(password.isEmpty());
    // The client as its program starts it: its windowed dialog facade with the clients' pictures,
    // the list and the tiles as its first views.
    HBX_SetProgramPlace(dir_, QStringLiteral("Vintu_OEE_MES_Client_fhd"));
    MesUseImageLists(*HBX_InstallWindowedToolkit());
    QMES_HBX.hbx_init(1, TMesProgramRole::Client, true);
    MES_MSHD_pp.SetViewClass(kViewLista,
                             THBX_FormClass::Of<TMES_MS_D_SVLista>("TMES_MS_D_SVLista"));
    MES_MSHD_pp.SetViewClass(kViewPanele, THBX_FormClass::Of<TMES_MS_D_Panele>("TMES_MS_D_Panele"));
    TMES_MSHD form(MESTCP_klient);
    form.start_link = false; // started below, once the station is up
    form.resize(1920, 1040);
    ASSERT_TRUE(form.StartUp());
    ASSERT_EQ(cfg_sv[size_t(kMachine)].nazwa, QStringLiteral("Prasa 1"));

    const auto operators = Rows(QStringLiteral("select id from zq_users where profil = 2"));
    ASSERT_EQ(operators.size(), 1u);
    const int32_t user = operators[0][0].toInt();

    StartStationAndPoll(form.Timer_tcp, form.Timer1, kMachine);
    ASSERT_FALSE(HasFatalFailure());

    // The list shows the station's machines.
    auto* list = dynamic_cast<TMES_MS_D_SVLista*>(MES_MSHD_pp.WF->L[kViewLista].aF.data());
    ASSERT_TRUE(list);
    list->FillGrid(true);
    ASSERT_GE(list->sg1->rowCount(), 2);
    EXPECT_EQ(list->MachineOfRow(1), kMachine);
    EXPECT_TRUE(list->sg1->item(1, 10)->text().contains("Prasa 1"));
    form.show();
    QApplication::processEvents();
    userinput::ClickTab(form.PGC, form.PGC->widget(0));
    WaitFor([] { return false; }, 1200); // a few repaints
    QDir().mkpath(QStringLiteral(VINTU_SCREENS_DIR));
    EXPECT_TRUE(
        shots::Save(form, QStringLiteral(VINTU_SCREENS_DIR), QStringLiteral("main_window_list")));
    userinput::ClickTab(form.PGC, form.PGC->widget(1));
    WaitFor([] { return false; }, 1200);
    EXPECT_TRUE(
        shots::Save(form, QStringLiteral(VINTU_SCREENS_DIR), QStringLiteral("main_window_tiles")));
    userinput::ClickTab(form.PGC, form.PGC->widget(0));

    const std::vector<int> reasons = MPO_ReasonSlots(kMachine, 5);
    ASSERT_FALSE(reasons.empty());
    const int slot = reasons.front();
    bool reasonDisabled = false;
    int32_t polledDuring = -1;
    MPO_Factory.beforeModal = [&](QWidget* w) {
        if (auto* action = dynamic_cast<TMPO_ActionComment*>(w)) {
            QTimer::singleShot(0, action, [action] {
                userinput::TypeText(action->Memo1, QStringLiteral("Awaria zaworu"));
                userinput::ClickButton(action->XiButton1);
            });
            return;
        }
        auto* host = dynamic_cast<TMPO_Host*>(w);
        ASSERT_TRUE(host);
        QTimer::singleShot(0, host, [&, host] {
            polledDuring = MESTCP_klient.get_one_sv;
            auto* tab = dynamic_cast<TMPO_Host_StatusR*>(
                THBX_WF::FormOfSheet(host->AdvPageControl1->widget(0)));
            ASSERT_TRUE(tab);
            userinput::ClickButton(tab->btns[5]); // the failures' reasons
            QPushButton* b = nullptr;
            for (QPushButton* r : tab->btnsr)
                if (r->isVisibleTo(tab) && r->property("Tag").toInt() == slot)
                    b = r;
            ASSERT_TRUE(b);
            userinput::ClickButton(b);
            // The station applies it; the next reply for this machine brings it back.
            WaitFor([slot] { return SVData[size_t(kMachine)].NrStatusR == slot; }, 30000);
            tab->Timer1Timer();
            reasonDisabled = !b->isEnabled();
            userinput::ClickButton(host->XiButton1); // "OK"
        });
    };
    // From the list's MENU: a click on "Panel operatora" in its pop-up menu; the login asks
    // for the password in its window, where the operator types it and presses OK.
    QString asked;
    ui_driver::Answer([](QWidget* w) {
        auto* m = qobject_cast<QMenu*>(w);
        ASSERT_NE(m, nullptr) << "not the list's menu: " << w->metaObject()->className();
        userinput::ClickMenuItem(m, QStringLiteral("Panel operatora"));
    });
    ui_driver::Answer([&asked, password](QWidget* w) {
        if (auto* f = qobject_cast<THBX_D_PASS*>(w))
            asked = f->HTMLabel1->toPlainText();
        ui_driver::TypePassword(password)(w);
    });
    userinput::ClickCell(list->sg1, 1, TMES_MS_D_SVLista::kColMenu);
    EXPECT_TRUE(ui_driver::AllAnswered()) << "the menu or the password window did not show";
    EXPECT_TRUE(asked.contains(QString::fromUtf8("Podaj hasło"))) << asked.toStdString();
    MPO_Factory.beforeModal = nullptr;

    EXPECT_EQ(polledDuring, kMachine);
    EXPECT_EQ(MESTCP_klient.get_one_sv, 0); // back to the group
    EXPECT_EQ(HBX.USR->CU.id, user);
    EXPECT_EQ(HBX.USR->CU.profil, 2);
    EXPECT_EQ(SVData[size_t(kMachine)].NrStatus, 5);
    EXPECT_TRUE(reasonDisabled);

    // The station stored the comment and the event of the change with the user.
    std::vector<QStringList> cmt, ev;
    ASSERT_TRUE(WaitFor(
        [&] {
            cmt =
                Rows(QStringLiteral("select id, note from sv_comments where sv = :sv order by id"));
            ev = Rows(QStringLiteral("select id_u, new_st, id_cmt from sv_ev where sv = :sv and "
                                     "id_u > 0 order by id"));
            return !cmt.empty() && !ev.empty();
        },
        20000));
    EXPECT_EQ(cmt.back()[1], QStringLiteral("Awaria zaworu"));
    EXPECT_EQ(ev.back()[0], QString::number(user));
    EXPECT_EQ(ev.back()[1], QString::number(slot)); // an extended reason's event names its slot
    // The event links its comment, even when the writer stores the comment after the status.
    EXPECT_EQ(ev.back()[2], cmt.back()[0]);

    // After the panel closed, the list's next rebuild shows the failure.
    ASSERT_TRUE(WaitFor([] { return SVA[kMachine].State.Status.nr == 5; }, 10000));
    userinput::ClickButton(list->XiButton_s[5]); // failures first
    list->Timer1Timer();
    EXPECT_EQ(list->MachineOfRow(1), kMachine);

    // The working tabs, polling this machine as an open panel does; every dialog they open is
    // answered as an operator would.
    MESTCP_klient.get_one_sv = kMachine;
    int32_t waitingId = 0;
    MPO_Factory.beforeModal = [&waitingId](QWidget* w) {
        QTimer::singleShot(0, w, [w, &waitingId] {
            if (auto* a = dynamic_cast<TMPO_ActionComment*>(w)) {
                userinput::ClickButton(a->XiButton1);
            } else if (auto* k = dynamic_cast<TMPO_Braki_Klasyfikacja*>(w)) {
                if (!k->rows.empty())
                    userinput::TypeText(k->rows[0].qty, QStringLiteral("3"));
                userinput::ClickButton(k->XiButton1);
            } else if (auto* b = dynamic_cast<TMPO_Braki*>(w)) {
                userinput::TypeText(b->Edit1, QStringLiteral("3"));
                userinput::ClickButton(b->XiButton1);
            } else if (auto* t = dynamic_cast<TMPO_Task_Task*>(w)) {
                if (t->DV && t->DV->DSA.LocateId(1, waitingId)) {
                    // A double click on the order's row starts it.
                    TQXDBGrid* grid = t->DV->dbgrid;
                    int col = 0;
                    while (col < grid->model()->columnCount() && grid->isColumnHidden(col))
                        ++col;
                    userinput::DoubleClickCell(grid, grid->currentIndex().row(), col);
                }
            }
            if (w->isVisible())
                w->close();
        });
    };
    TMPO_Host_Andon andon;
    andon.FormBuild();
    andon.FormCommand(QStringLiteral("svn"), kMachine, 0);
    andon.show();
    QApplication::processEvents();
    userinput::ClickButton(andon.XiButton[1]); // technical help
    ASSERT_TRUE(WaitFor([] { return SVData[size_t(kMachine)].Andon_status == 2; }, 30000));
    andon.Timer1Timer();
    EXPECT_TRUE(andon.XiButton[5]->isEnabled());
    EXPECT_FALSE(andon.XiButton[0]->isEnabled());
    userinput::ClickButton(andon.XiButton[5]); // cancel
    ASSERT_TRUE(WaitFor([] { return SVData[size_t(kMachine)].Andon_status == 0; }, 30000));
    andon.Timer1Timer();
    EXPECT_TRUE(andon.XiButton[0]->isEnabled());

    const float defectsBefore = SVData[size_t(kMachine)].ct[0].dt_s[0];
    TMPO_HOST_Maszyna machine;
    machine.FormCommand(QStringLiteral("svn"), kMachine, 0);
    machine.show();
    QApplication::processEvents();
    userinput::ClickButton(machine.XiButton_braki);
    EXPECT_TRUE(WaitFor(
        [defectsBefore] { return SVData[size_t(kMachine)].ct[0].dt_s[0] >= defectsBefore + 3; },
        30000));

    // A supervisor types the order in the order editor; the operator is offered it and starts
    // it on the machine.
    {
        TTask_Menager_Edit editor;
        editor.mode = 0;
        editor.nrsv = kMachine;
        editor.BuildForm();
        editor.show();
        QApplication::processEvents();
        QTest::keyClicks(editor.Edit_nr, QStringLiteral("zl-e2e"));
        userinput::TypeText(editor.MultiEdit_target->Fedit, QStringLiteral("100"));
        userinput::ClickButton(editor.Button_ok);
        waitingId = editor.idd_out;
        ASSERT_NE(waitingId, 0) << "the order is stored";
    }
    const auto waiting = Rows(QStringLiteral("select id from task_waiting where sv = :sv and "
                                             "name = 'ZL-E2E' and mode = 0"));
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0][0].toInt(), waitingId);
    EXPECT_TRUE(MPO_Factory.NewTaskTask(kMachine, false));
    TMPO_Host_Zlecenie order;
    order.FormCommand(QStringLiteral("svn"), kMachine, 0);
    ASSERT_TRUE(WaitFor(
        [] {
            return SVA[kMachine].Task.active &&
                   SVA[kMachine].Task.p_html_name.contains(QLatin1String("ZL-E2E"));
        },
        30000))
        << station_.readAll().constData();
    order.Timer1Timer();
    EXPECT_TRUE(order.HTMLabel1->HTML().contains(QLatin1String("ZL-E2E")));
    EXPECT_TRUE(order.XiButton_nze->isEnabled());
    EXPECT_FALSE(order.XiButton_nz->isEnabled());
    MPO_Factory.beforeModal = nullptr;
    MESTCP_klient.get_one_sv = 0;
    form.Timer_tcp->stop();
    form.Timer1->stop();
}

} // namespace
