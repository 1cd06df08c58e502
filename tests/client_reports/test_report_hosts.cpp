// The four report hosts offscreen with fake views that record the commands they get and answer
// a chosen code: the pages and menu buttons per host and model, the command sequence, print to
// the active view only, the table of view codes, the busy box, the menus of further reports,
// and nested hosts. Pictures of the four hosts go into the build folder's screens/.

#include "button_sight.h"
#include "client_menu_images.h"
#include "combo_input.h"
#include "screenshot.h"
#include "test_app.h"
#include "test_dialog.h"
#include "user_input.h"

#include "thbx_titlebar.h"
#include "uMES_FacadeLog.h"
#include "uMGUI.h"
#include "uMRP_HostHD_Grupa.h"
#include "uMRP_HostHD_SV.h"
#include "uMRP_Host_Grupa.h"
#include "uMRP_Host_SV.h"
#include "uMRP_Views.h"

#include "uHBX_CORE.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>

namespace {

// These index the global configuration tables. The values also appear as literals in the expected
// texts, such as "nrsv 7", "group 3" and "(7, 0)", so a change here has to be carried over to
// them.
constexpr int kSV = 7;
constexpr int kSV2 = 8;
constexpr int kModel = 4;
constexpr int kGroup = 3;

// What every fake view heard, as "view: command n1".
QStringList& Journal() {
    // One list for all fake views, so it also keeps the order of commands between views. SetUp
    // empties it, and tests clear it again to drop the lines written while a host opens.
    static QStringList j;
    return j;
}

// The code each fake view answers; the view's own code when not set.
std::map<QString, QString>& Codes() {
    static std::map<QString, QString> c;
    return c;
}

// Stands in for a real view: it draws nothing, writes the commands it hears to Journal() and
// answers FormCFG with a code that a test can replace through Codes().
class TFakeView : public QWidget, public IHBX_Form_Interface {
public:
    // The object name carries the view's class name, which Pages() reads back to tell which view
    // sits on which page.
    explicit TFakeView(const QString& v) : view(v) { setObjectName(v); }
    QString view;
    void FormBuild() override { Journal() << view + QStringLiteral(": FormBuild"); }
    // The second number is left out of the journal, so a line such as "TMRP_D_EV: nrsv 7" shows
    // the command and its first argument.
    int32_t FormCommand(const QString& cmd, int32_t n1, int32_t) override {
        Journal() << view + QStringLiteral(": ") + cmd + QLatin1Char(' ') + QString::number(n1);
        return 0;
    }
    QString FormCFG() override {
        // Looked up on every call, so a code set after the host was opened still counts at the
        // next page change.
        const auto it = Codes().find(view);
        return it != Codes().end() ? it->second : TMRP_Views::ViewCode(view);
    }
};

// SetUp registers these names and TearDown removes them. A view that a host docks but this list
// lacks would come up as a TMRP_D_Stub and leave no trace in the journal.
const QStringList kAllViews{"TMRP_D_TASK",  "TMRP_D_EV",     "TMRP_D_MC",      "TMRP_D_StatusR",
                            "TMRP_D_KB",    "TMRP_D_users",  "TMRP_D_Week",    "TMRP_D_product",
                            "TMRP_D_Grupa", "TMRP_D_Grupa2", "TMRP_D_GrupaUR", "TMRP_D_Grupakwh",
                            "TMRP_D_Day",   "TMRP_D_Day2",   "TMRP_D_Tools"};

// The test dialog answering pop-up menus from a script.
class TMenuDialog : public TTestDialog {
public:
    std::deque<int> answers;
    std::vector<TTagPUPTable> menus;
    // Keeps a copy of the menu for later checks and hands out the scripted answers front to back.
    // With the script used up it returns -1, the answer for nothing chosen.
    int TagPopUpEx(const TTagPUPTable& t, const QString&) override {
        menus.push_back(t);
        if (answers.empty())
            return -1;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Gives each test the same small plant: one model, two machines that use it and one group holding
// both. The configuration, view registry, journal and facade log are global, so SetUp puts them
// into a known state and TearDown resets the configuration and registry for the tests that follow.
class ReportHosts : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        InstallMesMenuImages(MES_G_Res); // the full-HD menus' pictures, as the programs have
        auto d = std::make_unique<TMenuDialog>();
        // Taken before the move, because d is null afterwards. The pointer is valid until TearDown
        // installs another dialog.
        dialog_ = d.get();
        HBX.InstallDialog(std::move(d));
        // The lambda copies the name, as it is called later, when a host docks its views and this
        // loop is long over.
        for (const QString& v : kAllViews)
            TMRP_Views::Instance().Register(
                {v, [v] { return static_cast<QWidget*>(new TFakeView(v)); }});
        Journal().clear();
        Codes().clear();
        TMesFacadeLog::Instance().Clear();
        cfg_model[kModel] = TCFGModel{};
        // Both machines share kModel, so a model option switched by SetModel holds for either of
        // them. The group tests rely on this when the first slot is emptied.
        for (int sv : {kSV, kSV2}) {
            cfg_sv[size_t(sv)] = TCFGSV{};
            cfg_sv[size_t(sv)].use = true;
            cfg_sv[size_t(sv)].model = kModel;
        }
        // The markup is deliberate: the caption has to show the tags as typed.
        cfg_sv[kSV].nazwa = QStringLiteral("Prasa <b>P7</b>");
        cfg_sv[kSV2].nazwa = QStringLiteral("Prasa P8");
        TcfgGrupa& g = cfg_grupa[kGroup];
        g = TcfgGrupa{};
        g.use = true;
        g.nazwa = QStringLiteral("Hala <B>");
        // Members are entered from slot 1, which makes kSV the first member of the group.
        g.lsv[1].id = kSV;
        g.lsv[2].id = kSV2;
        // A flag left on would make the busy box of a newly opened host appear.
        sql_wait_reports = false;
        sql_wait_reports_text.clear();
    }
    void TearDown() override {
        for (const QString& v : kAllViews)
            TMRP_Views::Instance().Unregister(v);
        cfg_model[kModel] = TCFGModel{};
        cfg_sv[kSV] = TCFGSV{};
        cfg_sv[kSV2] = TCFGSV{};
        cfg_grupa[kGroup] = TcfgGrupa{};
        sql_wait_reports = false;
        HBX.InstallDialog(std::make_unique<THBX_Dialog>());
    }

    // The sr option belongs to the model and reaches both machines, while kb and kwh are set on
    // kSV alone. Call it before Open, because a host picks its pages and menu entries while it is
    // being built.
    static void SetModel(bool sr, bool kb, bool kwh) {
        cfg_model[kModel].status.useSR = sr;
        cfg_sv[kSV].FC.use_braki_kb = kb;
        cfg_sv[kSV].FC.use_kwh = kwh;
    }

    // The subject is set before BuildForm, since the pages, menus and caption depend on it. The
    // caller owns the host, and destroying it also makes it give up its place in MRP_Host_B.
    template <class T> static std::unique_ptr<T> Open(int subject) {
        auto h = std::make_unique<T>();
        h->SetField(h->IsGroup() ? QStringLiteral("grupa_nr") : QStringLiteral("nrsv"), subject);
        h->BuildForm();
        h->show();
        return h;
    }

    // The view classes of the pages in page order.
    static QStringList Pages(const TMRP_Host& h) {
        QStringList r;
        for (int i = 0; i < h.PGC->count(); ++i)
            r << THBX_WF::FormOfSheet(h.PGC->widget(i))->objectName();
        return r;
    }

    static QStringList MenuTexts(TMesMenu* m) {
        QStringList r;
        // Empty places in the button table are skipped, so the size of the result is the number of
        // buttons that exist.
        for (const auto& b : m->vbtn)
            if (b)
                r << b->text();
        return r;
    }

    static QStringList Heard(const QString& view) {
        QStringList r;
        // The colon belongs to the prefix: without it, asking for TMRP_D_Grupa would also return
        // the lines of TMRP_D_Grupa2 and TMRP_D_GrupaUR.
        for (const QString& s : Journal())
            if (s.startsWith(view + QStringLiteral(": ")))
                r << s.mid(view.size() + 2);
        return r;
    }

    static QString ScreensDir() {
        // mkpath creates missing parent folders and also succeeds when the folder is there, so
        // each test may ask for it.
        const QString d = QStringLiteral(VINTU_BUILD_DIR "/screens");
        QDir().mkpath(d);
        return d;
    }

    TMenuDialog* dialog_ = nullptr;
};

// hd chooses the full-HD host, sr and kb go to SetModel, and pages is the expected list in page
// order.
struct PagesCase {
    const char* name;
    bool hd;
    bool sr, kb;
    QStringList pages;
};

class MachineHostPages : public ReportHosts, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(MachineHostPages, DocksTheViewsOfTheModelInOrder) {
    const PagesCase& c = GetParam();
    SetModel(c.sr, c.kb, false);
    std::unique_ptr<TMRP_Host> h;
    if (c.hd)
        h = Open<TMRP_HostHD_SV>(kSV);
    else
        h = Open<TMRP_Host_SV>(kSV);
    EXPECT_EQ(Pages(*h), c.pages);
    if (c.hd) {
        // The full-HD host changes pages through its menu, so the tabs are hidden and the menu
        // must hold one button per page.
        EXPECT_TRUE(h->PGC->tabBar()->isHidden());
        EXPECT_EQ(MenuTexts(h->WFMenu).size(), c.pages.size());
        EXPECT_EQ(MenuTexts(h->WFMenu).first(), slang(502));
    }
}

// The two hosts order their pages differently: the standard one puts products before users and
// reasons before scrap, the full-HD one does both the other way round. The optional pages come
// after the six fixed ones, so the full set has eight.
INSTANTIATE_TEST_SUITE_P(
    Hosts, MachineHostPages,
    ::testing::Values(PagesCase{"StandardPlain",
                                false,
                                false,
                                false,
                                {"TMRP_D_EV", "TMRP_D_TASK", "TMRP_D_product", "TMRP_D_users",
                                 "TMRP_D_MC", "TMRP_D_Week"}},
                      PagesCase{"StandardWithReasonsAndScrap",
                                false,
                                true,
                                true,
                                {"TMRP_D_EV", "TMRP_D_TASK", "TMRP_D_product", "TMRP_D_users",
                                 "TMRP_D_MC", "TMRP_D_Week", "TMRP_D_StatusR", "TMRP_D_KB"}},
                      PagesCase{"FullHDPlain",
                                true,
                                false,
                                false,
                                {"TMRP_D_EV", "TMRP_D_TASK", "TMRP_D_MC", "TMRP_D_Week",
                                 "TMRP_D_users", "TMRP_D_product"}},
                      PagesCase{"FullHDWithReasonsOnly",
                                true,
                                true,
                                false,
                                {"TMRP_D_EV", "TMRP_D_TASK", "TMRP_D_MC", "TMRP_D_Week",
                                 "TMRP_D_users", "TMRP_D_product", "TMRP_D_StatusR"}},
                      PagesCase{"FullHDWithReasonsAndScrap",
                                true,
                                true,
                                true,
                                {"TMRP_D_EV", "TMRP_D_TASK", "TMRP_D_MC", "TMRP_D_Week",
                                 "TMRP_D_users", "TMRP_D_product", "TMRP_D_KB", "TMRP_D_StatusR"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReportHosts, GroupHostsDockTheirViewsAndTheToolsViewLastInFullHD) {
    auto plain = Open<TMRP_Host_Grupa>(kGroup);
    EXPECT_EQ(Pages(*plain),
              (QStringList{"TMRP_D_EV", "TMRP_D_TASK", "TMRP_D_product", "TMRP_D_users",
                           "TMRP_D_Day", "TMRP_D_KB", "TMRP_D_Grupa", "TMRP_D_Tools"}));
    // Closed before the next host opens, so the full-HD host is checked with no other host beneath
    // it.
    plain.reset();
    // The reasons option adds one page: 11 without it, 12 with it. The tools view has to stay last
    // either way.
    for (bool sr : {false, true}) {
        SCOPED_TRACE(sr);
        SetModel(sr, false, false);
        auto hd = Open<TMRP_HostHD_Grupa>(kGroup);
        const QStringList pages = Pages(*hd);
        ASSERT_EQ(pages.size(), sr ? 12 : 11);
        EXPECT_EQ(pages.last(), "TMRP_D_Tools");
        // L is counted from 1 and vbtn from 0: with 12 pages, the last view is L[12] and its
        // button vbtn[11].
        EXPECT_EQ(hd->WF->L[size_t(pages.size())].aFormClass.name, "TMRP_D_Tools");
        EXPECT_TRUE(hd->WFMenu->vbtn[size_t(pages.size() - 1)]);
        EXPECT_EQ(hd->WFMenu->vbtn[size_t(pages.size() - 1)]->text(), slang(511));
        // Composed captions carry their phrase and the added text.
        EXPECT_EQ(hd->WFMenu->vbtn[3]->text(), slang(786) + " UR");
        EXPECT_EQ(hd->WFMenu->vbtn[4]->text(), slang(786) + " kWh");
        EXPECT_EQ(hd->WFMenu->vbtn[6]->text(), slang(64) + " [ Operator / Zlecenie ]");
        EXPECT_EQ(hd->PGC->tabText(3), slang(786) + " UR");
    }
    // An empty first slot: the first member still decides.
    TcfgGrupa& g = cfg_grupa[size_t(kGroup)];
    // Slot 1 is emptied and its machine moves to slot 3, so kSV2 in slot 2 becomes the first
    // member. The last round of the loop left the reasons option on in the shared model, hence 12
    // pages again. A host that looked at slot 1 alone would find no machine there.
    g.lsv[3] = g.lsv[1];
    g.lsv[1] = TcfgGrupaSV{};
    EXPECT_EQ(Pages(*Open<TMRP_HostHD_Grupa>(kGroup)).size(), 12);
}

TEST_F(ReportHosts, ViewsAreBuiltAtDockingThenGetTheSubjectThenTabActive) {
    auto h = Open<TMRP_HostHD_SV>(kSV);
    // The active view refreshes at once, the others hear their machine only.
    EXPECT_EQ(Heard("TMRP_D_EV"), (QStringList{"FormBuild", "nrsv 7", "tabactive 0", "refresh 0"}));
    EXPECT_EQ(Heard("TMRP_D_Week"), (QStringList{"FormBuild", "nrsv 7"}));
    Journal().clear();
    // Button 3 is the week page in the full-HD order. The view being left hears tabdeactive, and
    // the new one is activated first and refreshed after that.
    userinput::ClickButton(h->WFMenu->vbtn[3]);
    EXPECT_EQ(Heard("TMRP_D_EV"), (QStringList{"tabdeactive 0"}));
    EXPECT_EQ(Heard("TMRP_D_Week"), (QStringList{"tabactive 0", "refresh 0"}));
    // A range the user picks refreshes the active view at once, the others when next shown.
    // The week view offers no range: the month view's calendar does.
    EXPECT_TRUE(h->multiDT->p_rm->isHidden() && h->multiDT->p_dts->isHidden());
    // Guards the fixed index used in the next click: with another page order the test stops here
    // instead of failing on the wrong view.
    ASSERT_EQ(Pages(*h)[2], "TMRP_D_MC");
    userinput::ClickButton(h->WFMenu->vbtn[2]);
    EXPECT_EQ(Heard("TMRP_D_MC"), (QStringList{"tabactive 0", "refresh 0"}));
    Journal().clear();
    ASSERT_TRUE(h->multiDT->p_rm->isVisibleTo(h.get()));
    QComboBox* months = h->multiDT->rm->cbmc;
    // Picks an entry that differs from the current one, because choosing the same month again
    // would change nothing and bring no refresh.
    ChooseComboItem(months, months->currentIndex() == 0 ? 1 : 0);
    EXPECT_EQ(Heard("TMRP_D_MC"), (QStringList{"tabactive 0", "refresh 0"}));
    EXPECT_TRUE(Heard("TMRP_D_Week").isEmpty());
    EXPECT_TRUE(Heard("TMRP_D_EV").isEmpty());

    // Must come before the group host opens: the machine host's earlier "nrsv 7" lines would
    // otherwise fail the last loop, which looks through the whole journal.
    Journal().clear();
    auto g = Open<TMRP_Host_Grupa>(kGroup);
    EXPECT_EQ(Heard("TMRP_D_Tools").mid(0, 2), (QStringList{"FormBuild", "group 3"}));
    const QStringList ev = Heard("TMRP_D_EV");
    // The journal names the view and not its host, and h is still open. Cutting at "group 3"
    // starts the comparison where the group host hands over its subject.
    EXPECT_EQ(ev.mid(ev.indexOf("group 3")), (QStringList{"group 3", "tabactive 0", "refresh 0"}));
    // A group host never gives its views a machine.
    for (const QString& line : Journal())
        EXPECT_FALSE(line.contains(QLatin1String(": nrsv"))) << line.toStdString();
}

TEST_F(ReportHosts, PrintAndExportGoToTheActiveViewOnly) {
    auto h = Open<TMRP_Host_SV>(kSV);
    // Drops the lines from opening. The whole journal is compared afterwards, not the lines of one
    // view, so a command that reached a second view would show up.
    Journal().clear();
    userinput::ClickButton(h->XiButton_print);
    EXPECT_EQ(Journal(), (QStringList{"TMRP_D_EV: print 0"}));
    userinput::ClickTab(h->PGC, h->PGC->widget(1));
    // Cleared after the tab click, which itself writes activation lines.
    Journal().clear();
    userinput::ClickButton(h->XiButton_export);
    EXPECT_EQ(Journal(), (QStringList{"TMRP_D_TASK: export 0"}));
}

// code goes to dekoder, and the other fields are the state expected afterwards: the selector's
// mode, the two buttons and the info label.
struct CodeCase {
    const char* name;
    const char* code;
    int mode;
    bool print, exportOn;
    const char* info;
};

class ViewCodes : public ReportHosts, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ViewCodes, SetTheSelectorButtonsAndInfoLabel) {
    const CodeCase& c = GetParam();
    auto h = Open<TMRP_HostHD_SV>(kSV);
    // Mode 0 and the text "old" make the start differ from the results: a case that expects 0
    // proves the selector was left alone, and an empty label proves the old text was removed.
    h->multiDT->switch_mode(0);
    h->Label4->setText("old");
    // MRP_Host_B points at the parts of the host opened last, so this call acts on h without
    // passing it.
    MRP_Host_B.dekoder(QString::fromLatin1(c.code));
    EXPECT_EQ(h->multiDT->mode, c.mode);
    EXPECT_EQ(h->XiButton_print->isEnabled(), c.print);
    EXPECT_EQ(h->XiButton_export->isEnabled(), c.exportOn);
    EXPECT_EQ(h->Label4->text(), QString::fromLatin1(c.info));
}

// Upper and lower case are treated alike, as the two month cases show. "ANY" and an unknown code
// both switch the buttons off, but "ANY" sets mode 4 while "XYZ" and an empty code leave the
// selector at 0.
INSTANTIATE_TEST_SUITE_P(
    Hosts, ViewCodes,
    ::testing::Values(
        CodeCase{"Events", "EV", 2, true, true, ""}, CodeCase{"Orders", "TSK", 2, true, true, ""},
        CodeCase{"Products", "PR", 2, true, true, ""},
        CodeCase{"Reasons", "SR", 1, true, false, ""}, CodeCase{"Group", "GR", 1, true, true, ""},
        CodeCase{"Operators", "OP", 1, true, true, ""}, CodeCase{"Scrap", "KB", 1, true, false, ""},
        CodeCase{"Month", "MC", 3, false, false, "McOnly"},
        CodeCase{"MonthLowerCase", "mc", 3, false, false, "McOnly"},
        CodeCase{"Day", "DAY", 3, false, false, "Day Only"},
        CodeCase{"Week", "WK", 4, true, false, ""}, CodeCase{"Tools", "TOOL", 4, false, false, ""},
        CodeCase{"Any", "ANY", 4, false, false, ""},
        CodeCase{"UnknownLeavesTheSelector", "XYZ", 0, false, false, ""},
        CodeCase{"Empty", "", 0, false, false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReportHosts, SwitchingToTheMonthViewAndBack) {
    auto h = Open<TMRP_Host_SV>(kSV);
    // In the standard host the month view is page 4, where the full-HD one has it at 2. The check
    // protects the fixed indexes below.
    ASSERT_EQ(Pages(*h).indexOf("TMRP_D_MC"), 4);
    userinput::ClickTab(h->PGC, h->PGC->widget(4));
    EXPECT_EQ(h->multiDT->mode, 3);
    EXPECT_FALSE(h->XiButton_print->isEnabled());
    EXPECT_FALSE(h->XiButton_export->isEnabled());
    userinput::ClickTab(h->PGC, h->PGC->widget(0));
    EXPECT_EQ(h->multiDT->mode, 2);
    EXPECT_FALSE(h->multiDT->s_button->isEnabled());
    EXPECT_TRUE(h->XiButton_print->isEnabled());
    EXPECT_TRUE(h->XiButton_export->isEnabled());
    // A view whose code is not in the table leaves the selector and switches both buttons off.
    Codes()["TMRP_D_TASK"] = "NEW";
    userinput::ClickTab(h->PGC, h->PGC->widget(1));
    EXPECT_EQ(h->multiDT->mode, 2);
    EXPECT_FALSE(h->XiButton_print->isEnabled());
    EXPECT_FALSE(h->XiButton_export->isEnabled());
}

TEST_F(ReportHosts, TheBusyBoxFollowsTheBusyFlagEvery400ms) {
    auto h = Open<TMRP_HostHD_SV>(kSV);
    EXPECT_TRUE(h->Timer1->isActive());
    EXPECT_EQ(h->Timer1->interval(), 400);
    EXPECT_FALSE(h->Panel_sql->isVisible());
    sql_wait_reports = true;
    sql_wait_reports_text = "Maszyna 3 / 12";
    // The handler is called directly, so the test need not wait for the timer. Should the timer
    // fire during processEvents as well, it finds the same flag and changes nothing.
    h->Timer1Timer();
    EXPECT_TRUE(h->Panel_sql->isVisible());
    EXPECT_EQ(h->Label1->text(), "Maszyna 3 / 12");
    // Beside the text the cycle-time picture, whole inside the box.
    QApplication::processEvents();
    const QImage pic = h->Image1->pixmap().toImage();
    ASSERT_FALSE(pic.isNull()) << "the busy box shows no picture";
    // Counts pixels that are more than half opaque and darker than a light grey. More than a
    // twentieth of the area must qualify: for 40 by 40 pixels, over 80. A picture that is present
    // but blank fails here.
    int ink = 0;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (qAlpha(pic.pixel(x, y)) > 128 && qGray(pic.pixel(x, y)) < 200)
                ++ink;
    EXPECT_GT(ink, pic.width() * pic.height() / 20) << "the picture is drawn";
    // The label's position is converted to the panel's coordinates, so that the containment check
    // compares like with like.
    const QRect at(h->Image1->mapTo(h->Panel_sql, QPoint(0, 0)), h->Image1->size());
    EXPECT_TRUE(h->Panel_sql->rect().contains(at));
    // A label smaller than its picture would cut it off, even if the label itself lies inside the
    // box.
    EXPECT_GE(h->Image1->width(), pic.width());
    EXPECT_GE(h->Image1->height(), pic.height());
    EXPECT_TRUE(shots::SaveFile(*h, ScreensDir() + "/" + h->objectName() + "_busy.png"));
    sql_wait_reports = false;
    h->Timer1Timer();
    EXPECT_FALSE(h->Panel_sql->isVisible());
}

TEST_F(ReportHosts, AnInnerMachineHostGivesTheOuterGroupHostItsPartsBack) {
    // MRP_Host_B holds pointers to the parts of the host in charge. Opening a second host replaces
    // them, and closing it has to put the first host's parts back.
    auto outer = Open<TMRP_HostHD_Grupa>(kGroup);
    EXPECT_EQ(MRP_Host_B.multiDT, outer->multiDT);
    {
        auto inner = Open<TMRP_Host_SV>(kSV);
        EXPECT_EQ(MRP_Host_B.multiDT, inner->multiDT);
        EXPECT_EQ(MRP_Host_B.btn_print, inner->XiButton_print);
        // The standard host has no info label, so the pointer must be null and not keep the outer
        // host's label.
        EXPECT_EQ(MRP_Host_B.tinfolabel, nullptr);
        // Esc hides the inner host, and the parts return at that moment, while the object still
        // exists. The checks after the block show that its destruction does not take them away
        // again.
        QTest::keyClick(inner.get(), Qt::Key_Escape);
        EXPECT_FALSE(inner->isVisible());
        EXPECT_EQ(MRP_Host_B.multiDT, outer->multiDT);
    }
    EXPECT_EQ(MRP_Host_B.multiDT, outer->multiDT);
    EXPECT_EQ(MRP_Host_B.btn_print, outer->XiButton_print);
    EXPECT_EQ(MRP_Host_B.btn_export, outer->XiButton_export);
    EXPECT_EQ(MRP_Host_B.tinfolabel, outer->Label4);
    // The outer host's page change still drives its own selector and buttons.
    userinput::ClickButton(outer->WFMenu->vbtn[5]); // the day view
    EXPECT_EQ(outer->multiDT->mode, 3);
    EXPECT_EQ(outer->Label4->text(), "Day Only");
    EXPECT_FALSE(outer->XiButton_print->isEnabled());
    userinput::ClickButton(outer->WFMenu->vbtn[0]);
    EXPECT_EQ(outer->multiDT->mode, 2);
    EXPECT_TRUE(outer->XiButton_print->isEnabled());
    // With the last host gone the pointers must be null, or a later dekoder call would reach into
    // deleted widgets.
    outer.reset();
    EXPECT_EQ(MRP_Host_B.multiDT, nullptr);
    EXPECT_EQ(MRP_Host_B.btn_print, nullptr);
}

TEST_F(ReportHosts, TheStandardMachineHostListsFurtherReportsInItsPopUp) {
    SetModel(false, false, false);
    auto h = Open<TMRP_Host_SV>(kSV);
    // Six pop-ups lead to four facade calls: answers 0 to 3 open a report each, 4 names the energy
    // entry, which is disabled here, and -1 means nothing was chosen.
    dialog_->answers = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i)
        h->OtherReports();
    ASSERT_EQ(dialog_->menus.size(), 6u);
    const TTagPUPTable& t = dialog_->menus[0];
    EXPECT_EQ(t.idx, 5);
    EXPECT_EQ(t.ItemNames[0], slang(621));
    EXPECT_EQ(t.ItemNames[4], slang(814));
    EXPECT_EQ((std::array<int, 5>{t.ItemIcon[0], t.ItemIcon[1], t.ItemIcon[2], t.ItemIcon[3],
                                  t.ItemIcon[4]}),
              (std::array<int, 5>{15, 32, 34, 34, 17}));
    EXPECT_FALSE(t.ItemEnabled[4]); // no energy on this machine
    QStringList calls;
    for (const TMesFacadeCall& c : TMesFacadeLog::Instance().Calls())
        calls << c.name;
    EXPECT_EQ(calls,
              (QStringList{"TMPI_Factory.Trend_MC", "TMRP_Factory.raport_zbiorczy_maszyny",
                           "TMRP_Factory.raport_operator_a", "TMRP_Factory.PodsumowanieRoku"}));
    // The summary report, chosen second, gets the machine number and a zero.
    EXPECT_EQ(TMesFacadeLog::Instance().Calls()[1].args, (QList<int32_t>{kSV, 0}));
    EXPECT_EQ(h->title_bar->f_label->textFormat(), Qt::PlainText);
    EXPECT_EQ(h->title_bar->getCaption(), slang(701) + "  Prasa <b>P7</b>");
}

// calls holds the facade calls as "name(arguments)", one for each button from the first to the
// last, so its size is also the expected number of buttons.
struct MenuCase {
    const char* name;
    bool group;
    bool kwh;
    QStringList calls; // per button in order
};

class FullHDReportMenus : public ReportHosts, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(FullHDReportMenus, EachButtonCallsItsReport) {
    const MenuCase& c = GetParam();
    SetModel(false, false, c.kwh);
    std::unique_ptr<TMRP_Host> h;
    if (c.group)
        h = Open<TMRP_HostHD_Grupa>(kGroup);
    else
        h = Open<TMRP_HostHD_SV>(kSV);
    EXPECT_EQ(MenuTexts(h->wfmenu_s).size(), c.calls.size());
    // Cleared after opening, so the log holds nothing but what the clicks cause.
    TMesFacadeLog::Instance().Clear();
    for (int i = 0; i < c.calls.size(); ++i)
        userinput::ClickButton(h->wfmenu_s->vbtn[size_t(i)]);
    QStringList calls;
    for (int i = 0; i < int(TMesFacadeLog::Instance().Calls().size()); ++i) {
        const TMesFacadeCall& f = TMesFacadeLog::Instance().Calls()[size_t(i)];
        // The arguments are joined into the text: 7 and 0 become "(7, 0)", and a call without
        // arguments ends in "()".
        QStringList a;
        for (int32_t v : f.args)
            a << QString::number(v);
        calls << f.name + "(" + a.join(", ") + ")";
    }
    EXPECT_EQ(calls, c.calls);
}

// Without energy the full-HD machine menu leaves the entry out and has four buttons, while the
// standard host's pop-up keeps it and disables it.
INSTANTIATE_TEST_SUITE_P(
    Hosts, FullHDReportMenus,
    ::testing::Values(MenuCase{"MachineWithoutEnergy",
                               false,
                               false,
                               {"TMRP_Factory.raport_zbiorczy_maszyny_hds(7, 0)",
                                "TMPI_Factory.Trend_MC(7)", "TMRP_Factory.raport_operator_a()",
                                "TMRP_Factory.PodsumowanieRoku(7)"}},
                      MenuCase{"MachineWithEnergy",
                               false,
                               true,
                               {"TMRP_Factory.raport_zbiorczy_maszyny_hds(7, 0)",
                                "TMPI_Factory.Trend_MC(7)", "TMRP_Factory.raport_operator_a()",
                                "TMRP_Factory.PodsumowanieRoku(7)", "TMRP_Factory.PowerReport(7)"}},
                      MenuCase{"Group",
                               true,
                               false,
                               {"TMPI_Factory.Trend_Gr(1)", "TMRP_Factory.UR_Grupa(3)",
                                "TMRP_Factory.SETUP_Grupa(3)", "TMRP_Factory.check_lista(3)"}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReportHosts, TheStandardGroupHostOpensTheTimeAxisAndItsTwoReports) {
    auto h = Open<TMRP_Host_Grupa>(kGroup);
    EXPECT_EQ(h->title_bar->getCaption(), slang(700) + "  Hala <B>");
    // The button stands alone: it names the time axis without the "for" no name follows, as
    // the full-HD client's entry does; the full-HD group host's menu keeps the whole phrase.
    ASSERT_EQ(slang(631), QStringLiteral("Miesięczna oś czasu dla"));
    EXPECT_EQ(h->XiButton3->text(), QStringLiteral("Miesięczna oś czasu"));
    sight::ExpectWhole(h->XiButton3, "time axis");
    userinput::ClickButton(h->XiButton3);
    // The button above calls its report without a pop-up, so both answers go to the two
    // OtherReports calls, which explains the order of the three names below.
    dialog_->answers = {0, 1};
    h->OtherReports();
    h->OtherReports();
    EXPECT_EQ(dialog_->menus[0].idx, 2);
    EXPECT_EQ(dialog_->menus[0].ItemIcon[0], 21);
    EXPECT_EQ(dialog_->menus[0].ItemIcon[1], 42);
    QStringList calls;
    for (const TMesFacadeCall& c : TMesFacadeLog::Instance().Calls())
        calls << c.name;
    EXPECT_EQ(calls, (QStringList{"TMPI_Factory.Trend_Gr", "TMRP_Factory.UR_Grupa",
                                  "TMRP_Factory.SETUP_Grupa"}));
    h.reset();
    EXPECT_EQ(MenuTexts(Open<TMRP_HostHD_Grupa>(kGroup)->wfmenu_s).value(0), slang(631));
}

TEST_F(ReportHosts, ViewsNobodyRegisteredArePlaceholdersThatAnswerTheirCode) {
    // Registration is undone before the host opens, because docking is when the views are looked
    // up. TearDown runs the same loop once more.
    for (const QString& v : kAllViews)
        TMRP_Views::Instance().Unregister(v);
    auto h = Open<TMRP_Host_SV>(kSV);
    auto* ev = dynamic_cast<TMRP_D_Stub*>(THBX_WF::FormOfSheet(h->PGC->widget(0)));
    ASSERT_NE(ev, nullptr);
    EXPECT_EQ(ev->view, "TMRP_D_EV");
    EXPECT_EQ(ev->subject, kSV);
    EXPECT_EQ(ev->commands.first(), "FormBuild");
    // The placeholder answers the code that belongs to its view name, so selector and buttons
    // behave as they would with a registered view.
    EXPECT_EQ(h->multiDT->mode, 2);
    EXPECT_TRUE(h->XiButton_export->isEnabled());
}

// A menu entry naming an image its list lacks says so aloud.
QStringList& Logged() {
    static QStringList l;
    return l;
}
void Capture(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Other kinds of message are dropped while this handler is installed, as it does not pass them
    // on to the previous one.
    if (type == QtCriticalMsg)
        Logged() << text;
}

// Every entry of the full-HD hosts' menus, with every view and report there is, shows the
// picture it names, whole, and its caption right of it as in the other entries.
TEST_F(ReportHosts, EveryFullHDMenuEntryShowsItsPictureBeforeItsCaption) {
    // Set up before a host is built, since the menus take their pictures then, and declared first
    // so that it outlives the hosts of the loop.
    const menuimages::TColouredClientMenuList menuList; // each image one colour of its own
    SetModel(true, true, true);
    Logged().clear();
    // No ASSERT may stand between this line and the one that restores the handler: an early return
    // would leave Capture in place for later tests.
    const QtMessageHandler old = qInstallMessageHandler(Capture);
    struct Case {
        const char* name;
        bool group;
        // The numbers are the image indexes expected in menu order. With all options on, the
        // machine host has 8 views and 5 reports, the group host 12 and 4.
        std::vector<int> views, reports;
    } const cases[] = {
        {"machine", false, {15, 20, 27, 27, 36, 37, 38, 21}, {12, 19, 36, 12, 39}},
        {"group", true, {15, 20, 35, 35, 35, 27, 27, 36, 37, 38, 21, 32}, {19, 30, 32, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TMRP_Host> h;
        if (c.group)
            h = Open<TMRP_HostHD_Grupa>(kGroup);
        else
            h = Open<TMRP_HostHD_SV>(kSV);
        QApplication::processEvents();
        // Comparing the returned number with the size of the list catches a menu that has fewer
        // entries than expected.
        EXPECT_EQ(menuimages::ExpectMenuEntries(*h->WFMenu, c.views), int(c.views.size()));
        EXPECT_EQ(menuimages::ExpectMenuEntries(*h->wfmenu_s, c.reports), int(c.reports.size()));
        EXPECT_TRUE(shots::SaveFile(*h, ScreensDir() + "/" + h->objectName() + "_menus.png"));
    }
    qInstallMessageHandler(old);
    EXPECT_EQ(Logged(), QStringList()) << "an entry named an image its list lacks";
}

TEST_F(ReportHosts, AnEntryNamingAMissingImageIsLoggedAndShownWithoutOne) {
    const menuimages::TColouredClientMenuList menuList;
    QWidget panel;
    TMesMenu m(&panel, 10);
    m.UseImageList(QString::fromLatin1(menuimages::TColouredClientMenuList::kName));
    Logged().clear();
    const QtMessageHandler old = qInstallMessageHandler(Capture);
    // Indexes start at 0, so the image count itself is the first index past the end. The second
    // entry uses a valid one and must add no message.
    m.addBtn(0, 30, kMesMenuImageCount, 0, QStringLiteral("Raport"));
    m.addBtn(1, 30, 42, 0, QStringLiteral("Inny"));
    qInstallMessageHandler(old);
    // ASSERT, because the text of the first message is read next and an empty list has none. The
    // handler is already restored, so leaving here is harmless.
    ASSERT_EQ(Logged().size(), 1);
    EXPECT_TRUE(
        Logged()[0].contains(QStringLiteral("\"Raport\" names image %1").arg(kMesMenuImageCount)))
        << Logged()[0].toStdString();
    ASSERT_TRUE(m.vbtn[0]);
    EXPECT_TRUE(m.vbtn[0]->icon().isNull());
    EXPECT_FALSE(m.vbtn[1]->icon().isNull());
}

TEST_F(ReportHosts, PicturesOfTheFourHosts) {
    SetModel(true, true, true);
    // Without registered views the hosts dock placeholders, and these are what the pictures show.
    for (const QString& v : kAllViews)
        TMRP_Views::Instance().Unregister(v);
    std::vector<std::unique_ptr<TMRP_Host>> hosts;
    hosts.push_back(Open<TMRP_Host_SV>(kSV));
    hosts.push_back(Open<TMRP_Host_Grupa>(kGroup));
    hosts.push_back(Open<TMRP_HostHD_SV>(kSV));
    hosts.push_back(Open<TMRP_HostHD_Grupa>(kGroup));
    for (auto& h : hosts) {
        QApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(*h, ScreensDir() + "/" + h->objectName() + ".png"));
    }
    // Closed in the reverse order of opening, as modal windows are.
    while (!hosts.empty())
        hosts.pop_back();
    EXPECT_EQ(MRP_Host_B.multiDT, nullptr);
}

} // namespace
