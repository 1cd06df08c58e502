// The standard client end to end: the real station program runs headless on a temporary plant;
// the standard client's main window starts on it with the database (its start log in order)
// and polls the station; the machine pictures of cfg_graph are read under the reader's limits;
// its list shows the station's machines, and a status change sent as the operator panel sends
// it comes back from the station into the list.

#include "road_plant.h"
#include "screenshot.h"
#include "test_dialog.h"
#include "thbx_usr.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_MS.h"
#include "uMES_MSHD_pp.h"
#include "uMES_MS_D_SVLista.h"

#include "uMES_MS_Factory.h"
#include "uMES_SVARRAY.h"
#include "uMES_TCP_klient.h"
#include "uMPO_Factory.h"
#include "uMPO_Rules.h"

#include <QtCore/QBuffer>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

namespace {

using namespace road;

constexpr int kMachine = 1; // "Prasa 1" of group 1
constexpr int kUser = 41;

TEST_F(RoadPlant, TheStandardClientShowsTheStationsMachinesAndAStatusChange) {
    HBX_SetProgramPlace(dir_, QStringLiteral("Vintu_OEE_MES_Client"));
    TTestDialog* dialog = InstallTestDialog();
    QMES_HBX.hbx_init(1, TMesProgramRole::Client, false);
    MES_MS_Factory.SetPageClass(1, {QStringLiteral("TMES_MS_D_SVLista"), [] {
                                        return static_cast<QWidget*>(
                                            new TMES_MS_D_SVLista(nullptr, TMesLayout::Standard));
                                    }});
    TMES_MS form(MESTCP_klient);
    form.start_link = false; // started below, once the station is up
    ASSERT_TRUE(form.StartUp());
    ASSERT_EQ(cfg_sv[size_t(kMachine)].nazwa, QStringLiteral("Prasa 1"));
    // The start log, line by line in its order (each line after its time).
    const QStringList want = {
        QStringLiteral("database connecting ..."), QStringLiteral("station host:  127.0.0.1"),
        QStringLiteral("load configuration ..."),  QStringLiteral("connect CMMS"),
        QStringLiteral("load sv data ..."),        QStringLiteral("change group  ..."),
        QStringLiteral("connect with station ...")};
    QStringList got;
    for (const QString& l : dialog->splash_memo)
        got << l.section(u' ', 1);
    EXPECT_EQ(got, want);

    // Machine pictures from cfg_graph: a damaged one gives no icon, a good one its own.
    QByteArray png;
    {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        QImage(40, 30, QImage::Format_RGB32).save(&buf, "PNG");
    }
    ASSERT_TRUE(myFib.UpdateBlob(HBX.DB->TOOLIBQ, 2, QStringLiteral("cfg_graph"),
                                 QStringLiteral("g"), QByteArray("\x89PNG broken")));
    ASSERT_TRUE(myFib.UpdateBlob(HBX.DB->TOOLIBQ, 3, QStringLiteral("cfg_graph"),
                                 QStringLiteral("g"), png));
    for (int sv : {2, 3}) {
        cfg_sv[size_t(sv)].icon_use = false;
        SVA[sv].ico_bmp = {};
    }
    TMES_MSHD_pp::LoadMachineIcons();
    EXPECT_EQ(SVA[2].ico_bmp.width, 0);
    EXPECT_EQ(SVA[3].ico_bmp.width, 40);
    EXPECT_EQ(SVA[3].ico_bmp.height, 30);

    ASSERT_TRUE(myFib.CommandSQL_ID_ID(
        HBX.DB->TOOLIBQ,
        QStringLiteral("insert into zq_users (id, nazwisko, imie, profil, status) values "
                       "(:a, 'Wrona', 'Ewa', :b, 0)"),
        kUser, 0));
    StartStationAndPoll(form.Timer_tcp, form.Timer1, kMachine);
    ASSERT_FALSE(HasFatalFailure());
    auto* list = dynamic_cast<TMES_MS_D_SVLista*>(MES_MS_Factory.WF->L[1].aF.data());
    ASSERT_TRUE(list);
    list->FillGrid(true);
    ASSERT_GE(list->sg1->rowCount(), 2);
    EXPECT_EQ(list->MachineOfRow(1), kMachine);
    EXPECT_TRUE(list->sg1->item(1, 10)->text().contains("Prasa 1"));

    // A failure with its comment, as the operator panel's action dialog sends it.
    HBX.USR->CU.id = kUser;
    HBX.USR->CU.zalogowany = true;
    const auto cmd = MPO_ActionCommand(kMachine, 0, 5, kUser, QStringLiteral("Awaria zaworu"));
    ASSERT_TRUE(cmd.has_value());
    MPO_Factory.Send(*cmd);
    ASSERT_TRUE(WaitFor([] { return SVA[kMachine].State.Status.nr == 5; }, 30000))
        << station_.readAll().constData();
    form.show();
    ASSERT_TRUE(list->AdvOfficeComboBox1->isVisible());
    // The arrow key on the box: the next entry, by status.
    QTest::keyClick(list->AdvOfficeComboBox1, Qt::Key_Down);
    ASSERT_EQ(list->AdvOfficeComboBox1->currentIndex(), 1);
    list->FillGrid(true);
    EXPECT_EQ(list->MachineOfRow(1), kMachine);
    WaitFor([] { return false; }, 800);
    QDir().mkpath(QStringLiteral(VINTU_SCREENS_DIR));
    EXPECT_TRUE(
        shots::Save(form, QStringLiteral(VINTU_SCREENS_DIR), QStringLiteral("TMES_MS_road")));
    form.FormClose();
}

} // namespace
