// The client's own start-up hands the dialog facade the picture holder's image lists: run inside
// that start-up, the full-HD main window's pop-up menus, opened by a click, show the images of
// the list they name (the catalogues menu the clients' menu list as the start-up drew it, the
// settings menu, which names none, the framework's own). The menus' pictures go into the build
// folder's screens/.

#include "client_shell_env.h"
#include "menu_images.h"
#include "program_icon_sight.h"
#include "screenshot.h"
#include "test_dialog.h"
#include "thbx_dialog_window.h"
#include "thbx_eureka.h"
#include "thbx_titlebar.h"
#include "tmes_info_form.h"
#include "uHBX_CORE.h"
#include "uMES_ClientHD_Setup.h"
#include "uMES_Client_SI.h"
#include "uMES_G_Art.h"
#include "uMES_G_Res.h"
#include "uMES_MSHD.h"
#include "uMES_MSHD_pp.h"
#include "uMES_TCP_klient.h"
#include "uMGUI.h"
#include "uMPI_SVINFO.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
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

// The colour most of an image's opaque pixels have: the one a person tells the image by.
QRgb OwnColour(const QImage& image) {
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) == 255)
                ++counts[img.pixel(x, y)];
    QRgb best = 0;
    int most = 0;
    for (auto i = counts.cbegin(); i != counts.cend(); ++i)
        if (i.value() > most) {
            most = i.value();
            best = i.key();
        }
    return best;
}

// The start-up's clients' menu list: of its number of images, each of the menus' size and drawn
// (more than one colour, some of it opaque), no two told by the same colour.
std::vector<QRgb> ExpectStartUpMenuList() {
    const QString list = QString::fromLatin1(kMesMenuImages);
    std::vector<QRgb> own;
    EXPECT_EQ(MES_G_Res.ListCount(list), kMesMenuImageCount);
    for (int i = 0; i < MES_G_Res.ListCount(list); ++i) {
        SCOPED_TRACE(i);
        const QImage img = MES_G_Res.ListImage(list, i).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(img.size(), QSize(20, 20));
        QSet<QRgb> colours;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                colours.insert(img.pixel(x, y));
        EXPECT_GT(colours.size(), 1) << "a blank image";
        own.push_back(OwnColour(img));
        EXPECT_NE(qAlpha(own.back()), 0) << "nothing opaque";
        for (int j = 0; j < i; ++j)
            EXPECT_NE(own[size_t(j)], own.back()) << "told by the colour of image " << j;
    }
    return own;
}

// Item k of the shown menu shows image images[k] of the start-up's list (more than `least`
// pixels of its colour) and no other image the menu names; the menu's picture goes to file.
// The number of items.
int ExpectStartUpMenuItems(QMenu* m, const std::vector<QRgb>& own, const std::vector<int>& images,
                           const QString& file) {
    const QImage picture = m->grab().toImage();
    int k = 0;
    for (QAction* a : m->actions()) {
        SCOPED_TRACE(a->text().toStdString());
        if (size_t(k) < images.size()) {
            const QRect area = m->actionGeometry(a);
            for (const int i : images) {
                const int n = menuimages::PixelsOf(picture, area, own.at(size_t(i)));
                if (i == images[size_t(k)])
                    EXPECT_GT(n, 50) << "image " << i;
                else
                    EXPECT_EQ(n, 0) << "another image: " << i;
            }
        }
        ++k;
    }
    EXPECT_TRUE(shots::SaveSeen(picture, {m}, file));
    return k;
}

QPushButton* ButtonNamed(QWidget& w, const QString& caption) {
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

TEST_F(StartedClient, TheMainWindowsMenusShowTheImagesOfTheListTheyName) {
    ASSERT_NE(dynamic_cast<THBX_DialogWindow*>(startup_.get()), nullptr)
        << "the start-up installed no windowed facade";
    const std::vector<QRgb> own = ExpectStartUpMenuList();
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
        userinput::OnMenuShown([&items, &c, &own](QMenu* m) {
            for (QAction* a : m->actions())
                EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
            const QString file = QStringLiteral(VINTU_SCREENS_DIR "/TMES_MSHD_%1_menu.png")
                                     .arg(QLatin1String(c.name));
            items = c.list == menuimages::TList::ClientMenu
                        ? ExpectStartUpMenuItems(m, own, c.shown, file)
                        : menuimages::ExpectMenuItems(m, c.list, c.shown, file);
        });
        userinput::ClickButton(c.button);
        EXPECT_EQ(items, int(c.shown.size()));
        EXPECT_EQ(dialog_->images, QStringList{QString::fromLatin1(c.images)});
    }
}

// The start-up gives the program its icon, which the main window's title bar shows at its left.
TEST_F(StartedClient, TheMainWindowsBarShowsTheProgramsIcon) {
    TMES_MSHD w(link_);
    w.use_database = false;
    w.start_link = false;
    w.show();
    ASSERT_TRUE(w.StartUp());
    QApplication::processEvents();
    ASSERT_NE(w.title_bar, nullptr);
    const QImage place = iconsight::IconPlace(*w.title_bar->panel_baza);
    EXPECT_GE(iconsight::PixelsOf(place, iconsight::Of(THBX_Program::Client).ground),
              iconsight::kLeast);
    QDir().mkpath(QStringLiteral(VINTU_SCREENS_DIR));
    EXPECT_TRUE(shots::SaveAs(*w.title_bar->panel_baza, QStringLiteral(VINTU_SCREENS_DIR),
                              QStringLiteral("TMES_MSHD"), QStringLiteral("started_bar")));
}

// The machine information card's configuration button, clicked in a program gone through the
// clients' start, opens "Config info" with the report of the card's machine.
TEST_F(StartedClient, TheMachineCardOpensTheConfigurationOfItsMachine) {
    ASSERT_TRUE(cfg_sv[2].use);
    TMPI_SVINFO card;
    card.nrsv = 2;
    card.show();
    QApplication::processEvents();
    userinput::ClickTab(card.AdvPageControl1, card.XiButton2->parentWidget());
    QString shown;
    QString title;
    QTimer::singleShot(0, &card, [&shown, &title] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* f = qobject_cast<TMES_info_FORM*>(w)) {
            shown = f->SE1->toPlainText();
            title = f->windowTitle();
            QDir().mkpath(QStringLiteral(VINTU_SCREENS_DIR));
            EXPECT_TRUE(shots::SaveAs(*f, QStringLiteral(VINTU_SCREENS_DIR),
                                      QStringLiteral("TMES_info_FORM"),
                                      QStringLiteral("client_card")));
        }
        if (w)
            w->close();
    });
    userinput::ClickButton(card.XiButton2);
    EXPECT_EQ(title, QStringLiteral("Config info"));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("// Ustawienia nadzorcy SV 2\n")))
        << shown.left(80).toStdString();
    EXPECT_TRUE(
        shown.contains(QStringLiteral("nazwa nadzorcy  \"") + cfg_sv[2].nazwa + QLatin1Char('"')));
    EXPECT_EQ(MES_info_FORM, nullptr);
}

// An error that escapes a window's handler (the console's test error, thrown by the crash
// reporter as any other) ends in the crash-report file and a stop box, and the program runs on:
// the console stays open and every further click is reported and shown again.
TEST_F(StartedClient, AnErrorThatEscapesAWindowIsReportedAndShownAndTheProgramRunsOn) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_NE(HBX.EUREKA, nullptr);
    const THBX_EurekaSet kept = HBX.EUREKA->cfg;
    HBX.EUREKA->cfg.PathMode = 3;
    HBX.EUREKA->cfg.UserPath = dir.path() + QStringLiteral("/client");
    HBX.EUREKA->Start();
    const QString file = HBX.EUREKA->Eureka_log_Path;
    {
        TMES_Client_SI console(link_);
        console.show();
        QApplication::processEvents();
        userinput::ClickTab(console.PageControl1, console.TabSheet3);
        for (int click = 1; click <= 7; ++click) {
            SCOPED_TRACE(click);
            userinput::ClickButton(console.XiButton2);
            ASSERT_EQ(dialog_->stops.size(), click);
            const QString box = dialog_->stops.last();
            EXPECT_TRUE(box.startsWith(QStringLiteral(
                "W programie wystąpił nieoczekiwany problem !<br>client test error")))
                << box.toStdString();
            EXPECT_TRUE(box.endsWith(
                QStringLiteral("Szczegółowy raport o błedach i problemach zapisany w pliku [ ") +
                file + QStringLiteral(" ]")))
                << box.toStdString();
            EXPECT_TRUE(console.isVisible());
        }
    }
    HBX.EUREKA->none();
    HBX.EUREKA->cfg = kept;
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(f.readAll());
    // The file keeps the newest five.
    EXPECT_EQ(report.count(QStringLiteral("std::runtime_error: client test error")), 5)
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("ESQL="))) << report.toStdString();
}

} // namespace
