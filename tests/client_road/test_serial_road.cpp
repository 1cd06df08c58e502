// Serial operations end to end: the real station program runs headless on a temporary plant;
// the full-HD client's main window starts against it and polls group 1. A user with the
// permission for serial operations opens them from the main window's menu, switches the whole
// group from planned stop to work and back, then takes over two machines from the take-over
// list. The station's next replies show every member's new state and the two machines' new
// operator, and no operator on the machines left unticked.

#include "road_plant.h"
#include "test_dialog.h"
#include "uMES_MSHD.h"
#include "uMES_MSHD_pp.h"
#include "uMES_MS_D_SVLista.h"
#include "uMES_TCP_klient.h"
#include "uMPO_Factory.h"
#include "uMPO_OP_SPM.h"
#include "uMPO_OP_Seryjne.h"
#include "user_input.h"

#include "thbx_usr.h"
#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_HBX.h"
#include "uMES_SVARRAY.h"

#include <QtCore/QTimer>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>

namespace {

using namespace road;

constexpr int kUser = 42;
const char* const kPassword = "Seryjne42";
constexpr int kFirst = 1, kLast = 10; // group 1, "Tłocznia": presses of model 1

// A click on the check box of a list's row, where the list draws it.
void TickRow(QListWidget* l, int row) {
    userinput::ClickItemCheck(l, row);
    EXPECT_EQ(l->item(row)->checkState(), Qt::Checked) << "row " << row;
}

// The demo plant's presses take reason 7 ("Przerwa śniadaniowa", base status 0) for their
// planned stop, so the group can be stopped as well as started.
class SerialRoad : public RoadPlant {
protected:
    // Presses 2 and 3 of the demo take their status from status inputs, which no serial
    // operation changes: here the whole group is worked by the operator, on the presses' model.
    void EditConfig(QByteArray& cfg) override {
        static const QByteArray kInputs = "\r\nmodel=6\r\n", kOperator = "\r\nmodel=1\r\n";
        for (const char* sv : {"[V2]\r\n", "[V3]\r\n"}) {
            const qsizetype at = cfg.indexOf(sv);
            ASSERT_GE(at, 0) << sv;
            const qsizetype model = cfg.indexOf(kInputs, at);
            ASSERT_GT(model, at) << sv;
            ASSERT_LT(model, cfg.indexOf("\r\n\r\n", at)) << sv;
            cfg.replace(model, kInputs.size(), kOperator);
        }
    }
    static bool AllMembers(const std::function<bool(int)>& is) {
        for (int sv = kFirst; sv <= kLast; ++sv)
            if (!is(sv))
                return false;
        return true;
    }
};

TEST_F(SerialRoad, AGroupStopAndATakeOverChangeTheMachinesAtTheStation) {
    HBX_SetProgramPlace(dir_, QStringLiteral("Vintu_OEE_MES_Client_fhd"));
    TTestDialog* dialog = InstallTestDialog();
    QMES_HBX.hbx_init(1, TMesProgramRole::Client, true);
    MES_MSHD_pp.SetViewClass(kViewLista,
                             THBX_FormClass::Of<TMES_MS_D_SVLista>("TMES_MS_D_SVLista"));
    MES_MSHD_pp.actions.OperatorSeryjnie = [](int mode, int grupa) {
        MPO_Factory.OperatorSeryjnie(mode, grupa);
    };
    TMES_MSHD form(MESTCP_klient);
    form.start_link = false;
    ASSERT_TRUE(form.StartUp());
    ASSERT_EQ(SVGrupa.nr, 1);

    // A user of the plant allowed serial operations, known to the station from its start.
    int perm = 0;
    for (int n = 1; n <= 30; ++n)
        if (HBX.USR->Cfg.uprawnienia[size_t(n)].prefix.compare(QLatin1String("srstatus"),
                                                               Qt::CaseInsensitive) == 0)
            perm = n;
    ASSERT_NE(perm, 0);
    ASSERT_TRUE(myFib.CommandSQL_ID(
        HBX.DB->TOOLIBQ,
        QStringLiteral("insert into zq_users (id, nazwisko, imie, profil, status, u%1) values "
                       "(:a, 'Sowa', 'Ola', 0, 0, 1)")
            .arg(perm),
        kUser));
    ASSERT_TRUE(
        HBX.USR->SetUserPassword(kUser, QStringLiteral("pass"), QString::fromLatin1(kPassword)));

    StartStation();
    MESTCP_klient.Start(QStringLiteral("127.0.0.1"), masterCFG.port_bazowy, 200, 5);
    form.Timer_tcp->start();
    form.Timer1->start();
    ASSERT_TRUE(
        WaitFor([] { return AllMembers([](int sv) { return SVA[sv].sv_data_ready; }); }, 60000))
        << station_.readAll().constData();
    ASSERT_TRUE(AllMembers([](int sv) { return SVData[size_t(sv)].NrStatus == 0; }));

    const int work = cfg_model[1].status.sr_praca - 1;
    const int stop = cfg_model[1].status.sr_pplanowany - 1;
    ASSERT_EQ(stop, 6);
    bool worked = false, stopped = false;
    std::vector<int32_t> listed;
    dialog->answers = {QString::fromLatin1(kPassword)};
    dialog->answer = true; // every question
    MPO_Factory.beforeModal = [&](QWidget* w) {
        if (auto* spm = dynamic_cast<TMPO_OP_SPM*>(w)) {
            QTimer::singleShot(0, spm, [&, spm] {
                for (int i = 0; i < spm->CheckListBox1->count(); ++i)
                    listed.push_back(spm->idt[size_t(i)]);
                TickRow(spm->CheckListBox1, 1); // machines 2 and 3
                TickRow(spm->CheckListBox1, 2);
                userinput::ClickButton(spm->XiButton1);
            });
            return;
        }
        auto* d = dynamic_cast<TMPO_OP_Seryjne*>(w);
        ASSERT_TRUE(d);
        QTimer::singleShot(0, d, [&, d] {
            userinput::ClickButton(d->XiButton_on);
            worked = WaitFor(
                [work] {
                    return AllMembers([work](int sv) {
                        return SVData[size_t(sv)].NrStatus == 6 &&
                               SVData[size_t(sv)].NrStatusR == work;
                    });
                },
                40000);
            userinput::ClickButton(d->XiButton_off);
            stopped = WaitFor(
                [stop] {
                    return AllMembers([stop](int sv) {
                        return SVData[size_t(sv)].NrStatus == 0 &&
                               SVData[size_t(sv)].NrStatusR == stop;
                    });
                },
                40000);
            userinput::ClickButton(d->XiButton_spm);
            userinput::ClickButton(d->XiButton1);
        });
    };
    // The serial operations' button of the main window's menu column.
    form.show();
    QApplication::processEvents();
    QPushButton* serial = nullptr;
    for (QPushButton* b : form.Panel_menu_base->findChildren<QPushButton*>())
        if (b->property("Tag").toInt() == 20)
            serial = b;
    ASSERT_TRUE(serial);
    EXPECT_EQ(serial->text(), slang(335));
    userinput::ClickButton(serial);
    MPO_Factory.beforeModal = nullptr;
    EXPECT_TRUE(worked) << station_.readAll().constData();
    EXPECT_TRUE(stopped) << station_.readAll().constData();
    EXPECT_EQ(HBX.USR->CU.id, kUser);
    EXPECT_EQ(listed, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // The two ticked presses have the user as operator in the station's next replies.
    EXPECT_TRUE(WaitFor(
        [] { return SVDataCrr[2].UUser[0].id == kUser && SVDataCrr[3].UUser[0].id == kUser; },
        30000))
        << station_.readAll().constData();
    EXPECT_EQ(SVDataCrr[1].UUser[0].id, 0);
    EXPECT_EQ(SVDataCrr[4].UUser[0].id, 0);
    form.Timer_tcp->stop();
    form.Timer1->stop();
}

} // namespace
