// The settings entries of the main window's menu against users of a real embedded database:
// the pop-up, the timed login by password, the "cklient" permission and the logout once the
// window is closed; the menu opened by a click on the main window's "SETS" button.

#include "client_shell_env.h"
#include "test_db_fixture.h"
#include "test_dialog.h"

#include "thbx_usr.h"
#include "uHBX_CORE.h"
#include "uHBX_CORE_DB.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"
#include "uMES_HBX.h"
#include "uMES_MSHD.h"
#include "uMES_MSHD_pp.h"
#include "uMES_TCP_klient.h"
#include "user_input.h"

#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// The test dialog with the pop-up menu's answer set by the test (-1: no choice).
class PopupDialog : public TTestDialog {
public:
    int choice = -1;
    int popups = 0;
    int TagPopUpEx(const TTagPUPTable&, const QString&) override {
        ++popups;
        return choice;
    }
};

struct UserRow {
    int id;
    const char* nazwisko;
    const char* pass;
    const char* flags;
};

// Permission entry 1 is "cklient", entry 2 "status" (the MES start-up's table).
const UserRow kUsers[] = {
    {1, "Kierownik", "szef", "u1=1, u2=1"},
    {2, "Operator", "oper", "u2=1"},
};

class SettingsLogin : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ClientShellApp();
        path_ = new QString(
            dbtest::MakeDatabase("client_users.fdb", HBX_SchemaScript(THBX_Schema::Main)));
    }
    static void TearDownTestSuite() { delete path_; }

    void SetUp() override {
        ASSERT_FALSE(path_->isEmpty());
        FreshMes(true);
        InstallMesArtwork(MES_G_Res);
        MES_Client_Setup = TMES_Client_Setup{};
        conn_ = std::make_unique<dbtest::Conn>(*path_);
        ASSERT_TRUE(conn_->db.Connected());
        auto d = std::make_unique<PopupDialog>();
        dialog_ = d.get();
        HBX.InstallDialog(std::move(d));
        MES_RegisterPermissions();
        THBX_USR& usr = *HBX.USR;
        usr.wyloguj();
        usr.SetQuery(&conn_->q);
        usr.Cfg.digest_iterations = THBX_PassDigest::kMinIterations;
        usr.Cfg.lcd = false;
        usr.SetLoginSleeper([](int32_t) {});
        ASSERT_TRUE(conn_->Exec("delete from zq_users"));
        for (const UserRow& u : kUsers) {
            ASSERT_TRUE(conn_->Exec("insert into zq_users (id, nazwisko, imie, profil, profiln, "
                                    "status, funkcja, wydzial) values (?, ?, ?, ?, ?, ?, ?, ?)",
                                    {u.id, u.nazwisko, "Jan", 2, "p", 0, "mistrz", "W1"}));
            ASSERT_TRUE(conn_->Exec(QStringLiteral("update zq_users set ") + u.flags +
                                        QStringLiteral(" where id = ?"),
                                    {u.id}));
            ASSERT_TRUE(usr.SetUserPassword(u.id, "pass", QString::fromUtf8(u.pass)));
        }
        saved_ = MES_MSHD_pp.actions;
        // The main window, started without database or station, as a person finds it; the
        // settings windows it would open only record that they opened.
        window_ = std::make_unique<TMES_MSHD>(link_);
        window_->use_database = false;
        window_->start_link = false;
        window_->show();
        ASSERT_TRUE(window_->StartUp());
        MES_MSHD_pp.actions.ClientSetup = [this] { Opened(QStringLiteral("setup")); };
        MES_MSHD_pp.actions.SVSettings = [this] { Opened(QStringLiteral("sv")); };
    }

    void TearDown() override {
        window_.reset();
        MES_MSHD_pp.actions = saved_;
        HBX.USR->wyloguj();
        HBX.USR->SetQuery(nullptr);
        InstallTestDialog();
        conn_.reset();
        MES_ResetGlobals();
    }

    // A click on the main window's "SETS" button.
    void ClickSets() {
        QPushButton* sets = nullptr;
        for (QPushButton* b : window_->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("SETS"))
                sets = b;
        ASSERT_NE(sets, nullptr) << "the main window shows no SETS button";
        ASSERT_TRUE(sets->isEnabled());
        userinput::ClickButton(sets);
    }

    // A settings window "opens": which one, and for whom.
    void Opened(const QString& which) {
        opened_ << which;
        by_ = HBX.USR->CU.zalogowany ? HBX.USR->CU.id : 0;
    }

    static QString* path_;
    std::unique_ptr<dbtest::Conn> conn_;
    PopupDialog* dialog_ = nullptr;
    TMshdActions saved_;
    TMESTCP_klient link_;
    std::unique_ptr<TMES_MSHD> window_;
    QStringList opened_;
    int by_ = -1;
};

QString* SettingsLogin::path_ = nullptr;

TEST_F(SettingsLogin, TheSettingsOpenOnlyForAUserWithThePermissionWhoIsLoggedOutAfter) {
    struct Case {
        const char* name;
        int choice;
        const char* password; // typed at the prompt; empty: nothing asked
        const char* opened;   // the window opened, empty: none
        int warnings;         // "nie masz uprawnień"
        int stops;            // "Hasło nieprawidłowe"
    } const cases[] = {
        {"client settings by a user with the permission", 0, "szef", "setup", 0, 0},
        {"machine settings by a user with the permission", 1, "SZEF", "sv", 0, 0},
        {"a user without the permission is warned", 0, "oper", "", 1, 0},
        {"a wrong password opens nothing", 0, "zle", "", 0, 1},
        {"no choice asks for nothing", -1, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HBX.USR->wyloguj();
        dialog_->choice = c.choice;
        dialog_->popups = 0;
        dialog_->asked = 0;
        dialog_->warnings.clear();
        dialog_->stops.clear();
        dialog_->answers.clear();
        if (*c.password)
            dialog_->answers.push_back(QString::fromUtf8(c.password));
        opened_.clear();
        by_ = -1;
        ClickSets();
        EXPECT_EQ(dialog_->popups, 1);
        EXPECT_EQ(dialog_->asked, *c.password ? 1 : 0);
        EXPECT_EQ(opened_.join(u','), QString::fromUtf8(c.opened));
        EXPECT_EQ(dialog_->warnings.size(), c.warnings);
        EXPECT_EQ(dialog_->stops.size(), c.stops);
        if (*c.opened) {
            EXPECT_EQ(by_, 1) << "the window runs for the logged-in user";
            EXPECT_FALSE(HBX.USR->CU.zalogowany) << "logged out when the window closed";
        }
    }
}

// A settings window that fails still ends the session it was opened in.
TEST_F(SettingsLogin, AFailedSettingsWindowStillLogsTheUserOut) {
    MES_MSHD_pp.actions.ClientSetup = [this] {
        Opened(QStringLiteral("setup"));
        throw std::runtime_error("settings refused");
    };
    HBX.USR->wyloguj();
    dialog_->choice = 0;
    dialog_->answers.push_back(QStringLiteral("szef"));
    EXPECT_THROW(ClickSets(), std::runtime_error);
    EXPECT_EQ(opened_, QStringList{QStringLiteral("setup")});
    EXPECT_EQ(by_, 1);
    EXPECT_FALSE(HBX.USR->CU.zalogowany);
}

TEST_F(SettingsLogin, ARunningSessionOfAPermittedUserOpensWithoutAPrompt) {
    dialog_->answers.push_back(QStringLiteral("szef"));
    HBX.USR->Cfg.log_time = 30;
    ASSERT_TRUE(HBX.USR->logowanie(0));
    HBX.USR->logowanie_z_timerem_restart();
    dialog_->asked = 0;
    dialog_->choice = 0;
    ClickSets();
    EXPECT_EQ(dialog_->asked, 0);
    EXPECT_EQ(opened_, QStringList{QStringLiteral("setup")});
    EXPECT_EQ(by_, 1);
    EXPECT_FALSE(HBX.USR->CU.zalogowany);
}

} // namespace
