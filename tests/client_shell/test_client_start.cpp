// The client's own start-up hands the dialog facade the picture holder's image lists: run inside
// that start-up, the full-HD main window's pop-up menus, opened by a click, show the images of
// the list they name (the catalogues menu the clients' menu list, the settings menu, which
// names none, the framework's own). The menus' pictures go into the build folder's screens/.

#include "client_menu_images.h"
#include "client_shell_env.h"
#include "test_dialog.h"
#include "thbx_dialog_window.h"
#include "uHBX_CORE.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"
#include "uMES_MSHD.h"
#include "uMES_MSHD_pp.h"
#include "uMES_TCP_klient.h"
#include "uMGUI.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The test's answers to the program's boxes; its pop-up menus are shown by the facade the
// start-up installed.
class TStartDialog : public TTestDialog {
public:
    THBX_Dialog* startup = nullptr;
    QStringList images; // the image list each menu named
    int TagPopUpEx(const TTagPUPTable& t, const QString& il) override {
        images << il;
        return startup ? startup->TagPopUpEx(t, il) : -1;
    }
};

class StartedClient : public ::testing::Test {
protected:
    void SetUp() override {
        FreshMes(true);
        InstallMesArtwork(MES_G_Res);
        MES_Client_Setup = TMES_Client_Setup{};
        auto d = std::make_unique<TStartDialog>();
        dialog_ = d.get();
        startup_ = HBX.InstallDialog(std::move(d));
        dialog_->startup = startup_.get();
    }
    void TearDown() override {
        HBX.InstallDialog(std::move(startup_));
        MES_ResetGlobals();
    }

    std::unique_ptr<THBX_Dialog> startup_;
    TStartDialog* dialog_ = nullptr;
    TMESTCP_klient link_;
};

QPushButton* ButtonNamed(QWidget& w, const QString& caption) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

TEST_F(StartedClient, TheMainWindowsMenusShowTheImagesOfTheListTheyName) {
    ASSERT_NE(dynamic_cast<THBX_DialogWindow*>(startup_.get()), nullptr)
        << "the start-up installed no windowed facade";
    const menuimages::TColouredClientMenuList menuList;
    const menuimages::TColouredFrameworkList frameworkList;
    TMES_MSHD w(link_);
    w.use_database = false;
    w.start_link = false;
    w.show();
    ASSERT_TRUE(w.StartUp());
    QPushButton* catalogues = MES_MSHD_pp.WFMenu2->vbtn[5];
    QPushButton* settings = ButtonNamed(w, QStringLiteral("SETS"));
    ASSERT_NE(catalogues, nullptr);
    ASSERT_NE(settings, nullptr);
    QDir().mkpath(QStringLiteral(VINTU_SCREENS_DIR));
    struct Case {
        const char* name;
        QPushButton* button;
        const char* images; // the list the menu names
        menuimages::TList list;
        std::vector<int> shown;
    } const cases[] = {
        {"catalogues",
         catalogues,
         "ImageList_wfm",
         menuimages::TList::ClientMenu,
         {20, 32, 31, 31, 34, 33}},
        {"settings", settings, "", menuimages::TList::Framework, {12, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog_->images.clear();
        int items = 0;
        userinput::OnMenuShown([&items, &c](QMenu* m) {
            for (QAction* a : m->actions())
                EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
            items = menuimages::ExpectMenuItems(
                m, c.list, c.shown,
                QStringLiteral(VINTU_SCREENS_DIR "/TMES_MSHD_%1_menu.png")
                    .arg(QLatin1String(c.name)));
        });
        userinput::ClickButton(c.button);
        EXPECT_EQ(items, int(c.shown.size()));
        EXPECT_EQ(dialog_->images, QStringList{QString::fromLatin1(c.images)});
    }
}

} // namespace
