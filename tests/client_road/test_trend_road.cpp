// The trend and andon tabs end to end: the real station program runs headless on the demo
// plant; the full-HD client's main window starts against it with its trend and andon tabs and
// the trend loader running. A technical-help call made at the operator panel shows in the
// andon tab once the station holds it; after the station's first trend store (in its
// four-minute timer step) the loader reads the block and the trend tab draws the group's
// machines. The tabs' pictures go into the build folder's screens/.

#include "road_plant.h"
#include "screenshot.h"
#include "test_dialog.h"
#include "uMES_MSHD.h"
#include "uMES_MSHD_pp.h"
#include "uMES_MS_D_Andon.h"
#include "uMES_MS_D_Trend.h"
#include "uMES_TCP_klient.h"
#include "uMES_TREND_Client.h"
#include "uMGUI.h"
#include "uMPO_ActionComment.h"
#include "uMPO_Factory.h"
#include "uMPO_Host_Andon.h"
#include "user_input.h"

#include "thbx_usr.h"
#include "tsvgrupa.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QProcessEnvironment>
#include <QtCore/QTimer>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <set>

namespace {

using namespace road;

constexpr int kMachine = 1; // "Prasa 1" of group 1
constexpr int kUser = 43;
const char* const kPassword = "Tlocznia43";
// The station stores its trend every four minutes; its first store comes about four minutes
// after its start.
constexpr int kTrendStoreWaitMs = 6 * 60 * 1000;

class TrendRoad : public RoadPlant {
protected:
    void TearDown() override {
        TRENDClient.Stop();
        MESTCP_klient.get_one_sv = 0;
        MPO_Factory.beforeModal = nullptr;
        RoadPlant::TearDown();
    }

    // Shows the view of slot in the main window as its menu does.
    static void ShowView(int slot) {
        const auto& pages = MES_MSHD_pp.pages;
        const auto it = std::find(pages.begin(), pages.end(), slot);
        ASSERT_NE(it, pages.end());
        // The view's button of the main window's view menu.
        QPushButton* b = MES_MSHD_pp.WFMenu->vbtn[size_t(it - pages.begin())];
        ASSERT_TRUE(b);
        userinput::ClickButton(b);
        WaitFor([] { return false; }, 1200); // a few timer steps and repaints
    }

    static void Screen(TMES_MSHD& form, const char* name) {
        QDir().mkpath(QStringLiteral(VINTU_SCREENS_DIR));
        EXPECT_TRUE(shots::SaveFile(form, QStringLiteral(VINTU_SCREENS_DIR) + QLatin1Char('/') +
                                              QLatin1String(name) + QStringLiteral(".png")));
    }
};

TEST_F(TrendRoad, TheFirstTrendStoreShowsInTheTrendTab) {
    HBX_SetProgramPlace(dir_, QStringLiteral("Vintu_OEE_MES_Client_fhd"));
    TTestDialog* dialog = InstallTestDialog();
    QMES_HBX.hbx_init(1, TMesProgramRole::Client, true);
    MES_MSHD_pp.SetViewClass(kViewTrend, THBX_FormClass::Of<TMES_MS_D_Trend>("TMES_MS_D_Trend"));
    MES_MSHD_pp.SetViewClass(kViewAndon, THBX_FormClass::Of<TMES_MS_D_Andon>("TMES_MS_D_Andon"));
    TMES_MSHD form(MESTCP_klient);
    form.start_link = false; // started below, once the station is up
    form.resize(1920, 1040);
    ASSERT_TRUE(form.StartUp());
    ASSERT_EQ(SVGrupa.nr, 1);
    ASSERT_EQ(cfg_sv[size_t(kMachine)].nazwa, QStringLiteral("Prasa 1"));
    auto* trend = dynamic_cast<TMES_MS_D_Trend*>(MES_MSHD_pp.WF->L[kViewTrend].aF.data());
    auto* andon = dynamic_cast<TMES_MS_D_Andon*>(MES_MSHD_pp.WF->L[kViewAndon].aF.data());
    ASSERT_TRUE(trend);
    ASSERT_TRUE(andon);
    std::set<int> members;
    for (int k = 1; k <= SVGrupa.count; ++k)
        members.insert(cfg_grupa[1].lsv[size_t(k)].id);
    ASSERT_TRUE(members.count(kMachine));

    // An operator of the plant, known to the station from its start, logged in at the panel.
    ASSERT_TRUE(myFib.CommandSQL_ID_ID(
        HBX.DB->TOOLIBQ,
        QStringLiteral("insert into zq_users (id, nazwisko, imie, profil, status) values "
                       "(:a, 'Kos', 'Jan', :b, 0)"),
        kUser, 0));
    ASSERT_TRUE(
        HBX.USR->SetUserPassword(kUser, QStringLiteral("pass"), QString::fromLatin1(kPassword)));

    // The station's single-instance lock in the plant's own folder: another plant's station of
    // the same system number may run on this machine meanwhile.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VINTU_RUNTIME_DIR"), dir_ + QStringLiteral("/run"));
    station_.setProcessEnvironment(env);
    StartStation();
    MESTCP_klient.Start(QStringLiteral("127.0.0.1"), masterCFG.port_bazowy, 200, 5);
    TRENDClient.Start();
    form.Timer_tcp->start();
    form.Timer1->start();
    ASSERT_TRUE(WaitFor([] { return SVA[kMachine].sv_data_ready; }, 60000))
        << station_.readAll().constData();
    form.show();

    // The andon tab: no call yet; a technical-help call at the operator panel (the login asks
    // for the password, the call for a comment) shows there once the station has it.
    ShowView(kViewAndon);
    ASSERT_TRUE(WaitFor([andon] { return andon->reloads > 0; }, 10000));
    const auto callOf = [andon]() -> const TAndonCall* {
        for (const TAndonCall& c : andon->map)
            if (c.id == kMachine)
                return &c;
        return nullptr;
    };
    EXPECT_EQ(callOf(), nullptr);
    dialog->answers = {QString::fromLatin1(kPassword)};
    // The operator is logged in before the call (the andon button asks no login of its own);
    // the password goes through the dialog facade, which this test answers.
    ASSERT_TRUE(HBX.USR->logowanie_z_timerem());
    ASSERT_EQ(HBX.USR->CU.id, kUser);
    MPO_Factory.beforeModal = [](QWidget* w) {
        QTimer::singleShot(0, w, [w] {
            if (auto* a = dynamic_cast<TMPO_ActionComment*>(w))
                userinput::ClickButton(a->XiButton1);
            if (w->isVisible())
                w->close();
        });
    };
    MESTCP_klient.get_one_sv = kMachine; // the panel's machine, polled in full
    TMPO_Host_Andon call;
    call.FormBuild();
    call.FormCommand(QStringLiteral("svn"), kMachine, 0);
    call.show();
    QApplication::processEvents();
    userinput::ClickButton(call.XiButton[1]); // technical help
    ASSERT_TRUE(WaitFor([] { return SVData[size_t(kMachine)].Andon_status == 2; }, 30000))
        << dialog->logged.join(QLatin1Char('\n')).toStdString() << station_.readAll().constData();
    ASSERT_TRUE(WaitFor([&callOf] { return callOf() != nullptr; }, 30000))
        << "andon tab reloads: " << andon->reloads;
    EXPECT_EQ(callOf()->state, 2);
    EXPECT_EQ(callOf()->name, QStringLiteral("Prasa 1"));
    WaitFor([] { return false; }, 1200);
    Screen(form, "TMES_MS_D_Andon_station");

    // The trend tab: the loader's first step found no stored trend yet; the station's first
    // store changes its trend byte and the loader reads the block.
    ShowView(kViewTrend);
    ASSERT_TRUE(WaitFor([] { return TRENDClient.first_load.load(); }, 30000));
    EXPECT_EQ(TRENDClient.load_count.load(), 0);
    const int32_t flagBefore = TRENDClient.reload_flag.load();
    ASSERT_TRUE(WaitFor(
        [flagBefore] {
            return TRENDClient.load_count.load() >= 1 &&
                   TRENDClient.reload_flag.load() != flagBefore;
        },
        kTrendStoreWaitMs))
        << TRENDClient.last_error().toStdString() << station_.readAll().constData();
    EXPECT_TRUE(TRENDClient.last_error().isEmpty()) << TRENDClient.last_error().toStdString();
    EXPECT_FALSE(TRENDClient.rozmiarPakietuStr().isEmpty());
    // The tab's one-second timer redraws on the new byte.
    ASSERT_TRUE(WaitFor(
        [trend] { return trend->local_reload_flag == TRENDClient.reload_flag.load(); }, 10000));

    // One block per machine of the group, one under the other, each drawn.
    ASSERT_EQ(trend->nvcount, int(members.size()));
    std::set<int> drawn;
    int lastStop = 0;
    for (int k = 1; k <= trend->nvcount; ++k) {
        const auto& e = trend->nvtab[size_t(k)];
        drawn.insert(e.nr);
        EXPECT_GE(e.ystart, lastStop) << k;
        EXPECT_GT(e.ystop, e.ystart) << k;
        lastStop = e.ystop - 20;
    }
    EXPECT_EQ(drawn, members);
    const QImage& pic = trend->picture;
    ASSERT_FALSE(pic.isNull());
    EXPECT_GE(pic.height(), trend->nvtab[size_t(trend->nvcount)].ystop - 20);
    const auto& first = trend->nvtab[1];
    std::set<QRgb> colours;
    for (int y = first.ystart; y < std::min(first.ystop, pic.height()); ++y)
        for (int x = 0; x < pic.width(); x += 7)
            colours.insert(pic.pixel(x, y));
    EXPECT_GT(colours.size(), 3u); // background, frame, captions and strips
    Screen(form, "TMES_MS_D_Trend_station");


    MPO_Factory.beforeModal = nullptr;
    form.Timer_tcp->stop();
    form.Timer1->stop();
}

} // namespace
