// The station's diagnostic windows under the offscreen platform: the configuration info
// window, the machine monitor, the concentrator monitor and overview, the report view and the
// CSV console window.

#include "drawn_texts.h"
#include "faces_elsewhere.h"
#include "station_fixture.h"
#include "test_app.h"
#include "tgkmonitor.h"
#include "tmes_info_form.h"
#include "tmestool.h"
#include "tpt_engine_form.h"
#include "ts_debuger_form.h"
#include "ts_ppgrids.h"
#include "uMARKET_tool.h"
#include "uMES_CFG_Rec.h"
#include "uMES_DB_CFG.h"
#include "uMES_info.h"
#include "uPI_engine.h"
#include "uRS_Matrix.h"
#include "combo_input.h"
#include "ui_driver.h"
#include "user_input.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>
#include <sys/stat.h>

#include <algorithm>

namespace {

// Reads the configuration file whose path is compiled in as VINTU_DEMO_CONFIG. A file that cannot
// be opened gives an empty array and no error of its own, so a wrong path shows up later, as a
// configuration without the expected machines.
QByteArray DemoConfig() {
    QFile f(QStringLiteral(VINTU_DEMO_CONFIG));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A serial line that is never opened: the link's counters and bits are set by the test.
class TIdleLine : public IRSLine {
public:
    // Runs the work at once in the caller's thread. There is no second thread, so whatever f
    // changes is in place when the call returns and the test needs no waiting.
    void RunOnLinkThread(const std::function<void()>& f) override { f(); }
    bool Open(const QString&) override { return true; }
    void Close() override {}
    // The line keeps no state: it stays "not open" even after Open() has returned true.
    bool IsOpen() const override { return false; }
    bool Write(uint8_t) override { return true; }
    void StartTimer() override {}
    void StopTimer() override {}
    void Pause(int) override {}
};

// Answers the settings-file editor with a text of its own.
class TEditorDialog : public TTestDialog {
public:
    // The answer handed back as the person's edited text. It has to be set before the click that
    // opens the editor; shownText then holds what the editor was given.
    QString edited;
    QString shownText;
    QString StringListEdit(const QString&, const QString& s, bool, int, int) override {
        shownText = s;
        return edited;
    }
};

} // namespace

// Each test starts with the demo configuration loaded into the global MES_CFG_Set. Tests change
// global tables such as cfg_sv, cfg_as and masterCFG directly, so whatever they alter beyond the
// configuration they put back themselves, mostly through scope guards.
class StationWindows : public StationFolder {
protected:
    void SetUp() override {
        TestApp();
        StationFolder::SetUp();
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs on a
        // half-loaded configuration; the loader's own issues are printed as the reason.
        ASSERT_TRUE(MES_CFG_Set.LoadConfigFromText(DemoConfig()))
            << MES_CFG_Set.LoadIssues().join(QLatin1Char('\n')).toStdString();
    }
    void TearDown() override {
        // Empty text is loaded into the same global before the base class takes its part down, the
        // reverse of the order in SetUp().
        MES_CFG_Set.LoadConfigFromText(QByteArray());
        StationFolder::TearDown();
    }
};

TEST_F(StationWindows, ConfigInfoShowsOneMachineThenAllOfThem) {
    TMES_info_FORM w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Config info"));
    // The window is not shown yet, so isVisible() would be false for every child. isHidden() is
    // true only for a widget hidden on its own account, which is what is meant here.
    EXPECT_TRUE(w.simple_button->isHidden());
    w.AddSv(1);
    const QString one = w.SE1->toPlainText();
    EXPECT_TRUE(one.contains(QStringLiteral("Prasa 1")));
    w.show();
    ui_driver::Screenshot(&w, QStringLiteral("config_info"));

    // The box is ticked but no script is in use: the report must then leave the script section
    // out. The opposite case, with script_use true, is in the test of the script and the
    // clipboard.
    masterCFG.script_use = false;
    w.script_check->setChecked(true);
    userinput::ClickButton(w.all_button);
    const QString all = w.SE1->toPlainText();
    // Looks for a run of 67 equals signs. The section headings checked here have runs of 5 and 14,
    // so they cannot satisfy this check by themselves.
    EXPECT_TRUE(all.contains(QString(67, QLatin1Char('='))));
    EXPECT_FALSE(all.contains(QStringLiteral("===== SCRIPT  ==============")));
    EXPECT_FALSE(all.contains(QStringLiteral("===== Mapa ==============")));
    w.map_check->setChecked(true);
    userinput::ClickButton(w.all_button);
    // The heading has to be followed directly by "[gbl]", so the map starts with the first section
    // and nothing stands between them.
    EXPECT_TRUE(w.SE1->toPlainText().contains(QStringLiteral("===== Mapa ==============\n[gbl]")));

    // "MAPA" twice holds each section once.
    userinput::ClickButton(w.map_button);
    userinput::ClickButton(w.map_button);
    const int sections = MES_CFG_Set.masterini.ReadSections().size();
    EXPECT_EQ(w.TreeView1->topLevelItemCount(), sections);
    EXPECT_EQ(w.TreeView1->topLevelItem(0)->text(0), QStringLiteral("gbl"));
    EXPECT_GT(w.TreeView1->topLevelItem(0)->childCount(), 0);
}

// The configuration's text is drawn in Liberation Mono, the face of Courier New's metrics, also
// on a machine whose fontconfig gives "Courier New" another face.
TEST_F(StationWindows, ConfigInfoDrawsInTheMonoFaceWhereverCourierNewGoes) {
    // Declared before the window, so it is in place while the window chooses its font and, as
    // locals are destroyed in reverse order, it outlives the window.
    const TFacesElsewhere elsewhere;
    if (!elsewhere.Ready())
        GTEST_SKIP() << "no fontconfig here to give a face's file";
    TMES_info_FORM w;
    w.AddSv(1);
    w.show();
    ASSERT_FALSE(w.SE1->toPlainText().isEmpty());
    // The whole list is compared, not searched: a second face drawing some of the first 200
    // characters would make the list longer and fail the test.
    EXPECT_EQ(FacesDrawing(w.SE1->font(), w.SE1->toPlainText().left(200)),
              QStringList{QStringLiteral("Liberation Mono")});
}

TEST_F(StationWindows, ConfigInfoWithoutMachinesStaysEmpty) {
    // Replaces the demo configuration from SetUp() with one that has a general section but no
    // machine, so "all" has nothing to report.
    MES_CFG_Set.LoadConfigFromText(QByteArray("[gbl]\r\nfma=x\r\n"));
    TMES_info_FORM w;
    w.show();
    userinput::ClickButton(w.all_button);
    EXPECT_TRUE(w.SE1->toPlainText().isEmpty());
}

TEST_F(StationWindows, ConfigInfoAppendsTheScriptInUseAndCopiesItsText) {
    masterCFG.script_use = true;
    masterCFG.script = QStringLiteral("begin\r\n  Console_log('start');\r\nend.");
    // masterCFG is global and outlives the test. The guard also runs when the ASSERT below leaves
    // the function early, which plain lines at the end would not.
    const auto restore = qScopeGuard([] {
        masterCFG.script_use = false;
        masterCFG.script.clear();
    });
    TMES_info_FORM w;
    w.show();
    userinput::ClickButton(w.script_check);
    ASSERT_TRUE(w.script_check->isChecked());
    userinput::ClickButton(w.all_button);
    const QString all = w.SE1->toPlainText();
    // The script was set with "\r\n" line ends, but the text widget hands its text back with "\n"
    // alone, hence the different line ends in the expected text.
    EXPECT_TRUE(all.contains(QStringLiteral("\n===== SCRIPT  ==============\nbegin\n"
                                            "  Console_log('start');\nend.")))
        << all.right(200).toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("===== Mapa ==============")));

    // Cleared first, so that a match below can come only from this click. The check that the
    // report is not empty keeps two empty texts from passing as equal.
    QGuiApplication::clipboard()->clear();
    userinput::ClickButton(w.clip_button);
    EXPECT_FALSE(all.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), all);
}

namespace {

// Keeps the text of the next configuration info window and closes it.
void AnswerConfigInfo(QString& shown, const QString& shot) {
    // Must be called before the step that opens the window: that step is modal and returns only
    // after the window is closed, so the answer has to be waiting. The text is read before
    // close(). The lambda holds a reference, so the caller's string must live until the window is
    // answered. A window of another type is closed too, but leaves the string as it was.
    ui_driver::Answer(
        [&shown](QWidget* w) {
            if (auto* f = qobject_cast<TMES_info_FORM*>(w))
                shown = f->SE1->toPlainText();
            w->close();
        },
        shot);
}

} // namespace

TEST_F(StationWindows, TheConfigurationOpenerShowsTheWindowModally) {
    // Install() comes first; after it, MES_info.ViewConfig() brings up this form.
    TMES_info_FORM::Install();
    QString shown;
    AnswerConfigInfo(shown, QStringLiteral("config_info_modal"));
    MES_info.ViewConfig(2);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_TRUE(shown.contains(cfg_sv[2].nazwa));
    // The global pointer must be null again once the modal call has returned, so nothing is left
    // pointing at a closed window.
    EXPECT_EQ(MES_info_FORM, nullptr);

    // Opened again for another machine, the window holds that machine's report alone.
    AnswerConfigInfo(shown, QStringLiteral("config_info_modal_again"));
    MES_info.ViewConfig(3);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("// Ustawienia nadzorcy SV 3\n")));
    // Had the first window's text been kept, the heading would be found twice, once for machine 2
    // and once for machine 3.
    EXPECT_EQ(shown.count(QStringLiteral("// Ustawienia nadzorcy SV ")), 1);
    EXPECT_EQ(MES_info_FORM, nullptr);
}

TEST_F(StationWindows, TheMachineMonitorOpensTheConfigurationOfItsMachine) {
    TMES_info_FORM::Install();
    TS_Debuger_form monitor;
    monitor.show();
    monitor.SelectMachine(3);
    QString shown;
    AnswerConfigInfo(shown, QStringLiteral("config_info_from_monitor"));
    userinput::ClickButton(monitor.Button1);
    EXPECT_TRUE(ui_driver::AllAnswered());
    EXPECT_TRUE(shown.contains(cfg_sv[3].nazwa));
    EXPECT_FALSE(shown.contains(cfg_sv[2].nazwa));
}

// All steps share one window and the global tables, so their order matters. The market step relies
// on machine 1 still being selected; the navigation buttons come after it and move the selection,
// and the assistant step therefore sets nrsv back to 1 itself.
TEST_F(StationWindows, MachineMonitorFollowsTheSelectedMachine) {
    CreateMesToolAfterHBXInit(); // as the station makes it at its start
    TS_Debuger_form w;
    w.resize(900, 600);
    w.show();
    // Tick() is called by hand after a change, so the labels can be read straight away without
    // waiting for a timer.
    w.Tick();
    EXPECT_EQ(w.Panel_dbg_caption->text(), QStringLiteral(" SV: 1  Prasa 1"));
    EXPECT_EQ(w.Label10->text(), QStringLiteral("not work"));
    EXPECT_EQ(w.Label_l1->text(), QStringLiteral("K:1  We:1"));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("status nie jest ster. wejsciami"));
    // The assistant of machine 1 is on the first button.
    EXPECT_EQ(w.abtn[0]->text(), QStringLiteral("1"));
    EXPECT_TRUE(w.abtn[0]->isEnabled());
    EXPECT_EQ(w.abtn[1]->text(), QStringLiteral(".."));
    ui_driver::Screenshot(&w, QStringLiteral("station_monitor"));
    // The Status tab names each status class by its own name, each once: the classes the work
    // time splits into (Ep to USpn) are told apart, none reads the common "PRACA".
    {
        // These are the texts found in the label's drawing, not its source text, so a name that is
        // cut together with another one is not counted. The names are slang entries 210 to 222,
        // thirteen in all.
        QStringList drawn;
        for (const wcheck::TDrawnText& t :
             wcheck::DrawnBy(wcheck::Drawing(*w.HTMLabel_s), *w.HTMLabel_s))
            drawn << t.text;
        for (int c = 0; c <= 12; ++c)
            EXPECT_EQ(drawn.count(slang(210 + c)), 1) << slang(210 + c).toStdString();
        EXPECT_FALSE(drawn.contains(slang(236)));
    }
    EXPECT_TRUE(w.HTMLabel_counts->text().contains(QStringLiteral("krotność:")));
    EXPECT_TRUE(w.HTMLabel_counts->text().contains(QStringLiteral("operacji: ")));
    EXPECT_TRUE(w.HTMLabel_s->text().contains(QStringLiteral("motogodziny")));
    userinput::ClickTab(w.pages, w.pages->widget(2));
    ui_driver::Screenshot(&w, QStringLiteral("station_monitor_counters"));
    // A machine with a market: its tab lists the components with each stock in a column of
    // its own beside the component's name.
    {
        TMarketCrr& market = market_crr[1];
        market.id = 7;
        market.use = true;
        market.name.Set(QStringLiteral("Regał A"));
        cfg_sv[1].FC.use_market = true;
        // The inner block ends this guard early: the market is cleared and switched off again
        // before the navigation steps visit machine 1.
        const auto restore = qScopeGuard([&market] {
            market.Clear();
            cfg_sv[1].FC.use_market = false;
        });
        // nrsv is still 1, so the value 0 makes the next Tick() take the machine for a newly
        // selected one and pick up the changed configuration.
        w.nrsvold = 0;
        w.Tick();
        userinput::ClickTab(w.pages, w.pages->widget(4));
        const std::vector<wcheck::TDrawnText> drawn =
            wcheck::DrawnBy(wcheck::Drawing(*w.HTMLabel_market), *w.HTMLabel_market);
        const auto first = std::find_if(drawn.begin(), drawn.end(), [](const auto& t) {
            return t.text == QStringLiteral("komponent 1");
        });
        ASSERT_NE(first, drawn.end()) << "the component's name drawn apart from its stock";
        // Takes the first drawn text that starts right of the name and overlaps it in height,
        // which means it stands on the same line. A stock on the line below has its top under the
        // name's bottom and is passed over.
        const auto stock = std::find_if(drawn.begin(), drawn.end(), [&](const auto& t) {
            return t.ink.left() > first->ink.right() && t.ink.top() < first->ink.bottom() &&
                   t.ink.bottom() > first->ink.top();
        });
        ASSERT_NE(stock, drawn.end());
        EXPECT_EQ(stock->text, QStringLiteral("0"));
        ui_driver::Screenshot(&w, QStringLiteral("station_monitor_market"));
    }

    // One row per click: nrsv is set to "from", the button is clicked, and "expected" is where the
    // selection must land. "First" from 7 gives 1, while "next" from the last machine stays there,
    // since masterCFG.max_sv is the upper stop.
    struct Case {
        const char* name;
        QPushButton* button;
        int from;
        int expected;
    };
    const int last = masterCFG.max_sv;
    for (const Case& c :
         {Case{"previous stops at 1", w.Button2, 1, 1}, Case{"next", w.Button3, 1, 2},
          Case{"next stops at the count", w.Button3, last, last}, Case{"first", w.Button5, 7, 1}}) {
        SCOPED_TRACE(c.name);
        w.nrsv = c.from;
        userinput::ClickButton(c.button);
        EXPECT_EQ(w.nrsv, c.expected);
    }
    // ">|": the machine before the first one not in use.
    int firstFree = 1;
    // With machines 1 to 5 in use the loop ends at 6 and 5 is expected. If all are in use it ends
    // at kMaxSV + 1, giving kMaxSV; if machine 1 itself is free, std::max keeps the result at 1.
    while (firstFree <= kMaxSV && cfg_sv[size_t(firstFree)].use)
        ++firstFree;
    userinput::ClickButton(w.Button4);
    EXPECT_EQ(w.nrsv, std::max(1, firstFree - 1));

    // An assistant numbered above 500 still gets its button.
    cfg_as[510].use = true;
    cfg_as[510].sv = 1;
    w.nrsv = 1;
    w.nrsvold = 0;
    w.Tick();
    bool found = false;
    for (QPushButton* b : w.abtn)
        found = found || b->text() == QStringLiteral("510");
    EXPECT_TRUE(found);
    // The table entry is put back at once, but the buttons are filled by Tick(), so the first one
    // still stands for assistant 1 when it is clicked. The caption follows on the Tick() after the
    // click.
    cfg_as[510] = TcfgAS();
    userinput::ClickButton(w.abtn[0]);
    w.Tick();
    EXPECT_EQ(w.nras, 1);
    EXPECT_TRUE(w.Panel_as_caption->text().startsWith(QStringLiteral(" AS: 1  ")));
}

// A machine not in use keeps its lamps and input labels under "Nadzorca nieaktywny"; the status
// inputs of the machine before do not stay on its labels; only eight assistants get buttons,
// the ninth is reached with ">>"; "Z-1" shows the previous shift's counters.
TEST_F(StationWindows, TheMonitorShowsAMachineNotInUseAndTheRangeChosen) {
    CreateMesToolAfterHBXInit();
    // Finds the first machine from 2 upwards that is not in use. The loop also stops at kMaxSV
    // when that one is in use, so the assertion after it is needed.
    int idle = 2;
    while (idle < kMaxSV && cfg_sv[size_t(idle)].use)
        ++idle;
    ASSERT_FALSE(cfg_sv[size_t(idle)].use);
    const int model = cfg_sv[1].model;
    ASSERT_GT(model, 0);
    const TCFGSV savedSv1 = cfg_sv[1];
    const TCFGSV savedIdle = cfg_sv[size_t(idle)];
    const Tcfg_m_Status savedStatus = cfg_model[size_t(model)].status;
    const int savedMaxSv = masterCFG.max_sv, savedMaxSva = masterCFG.max_sva;
    // Declared before the guard, which holds it by reference: entries added later are still seen
    // when the guard runs, and the vector is destroyed after the guard. Each assistant is saved
    // here just before it is changed.
    std::vector<std::pair<int, TcfgAS>> savedAs;
    const auto restore = qScopeGuard([&] {
        cfg_sv[1] = savedSv1;
        cfg_sv[size_t(idle)] = savedIdle;
        cfg_model[size_t(model)].status = savedStatus;
        masterCFG.max_sv = savedMaxSv;
        masterCFG.max_sva = savedMaxSva;
        for (const auto& [a, as] : savedAs)
            cfg_as[size_t(a)] = as;
        SVData[1] = TSVData();
    });
    // "Next" stops at max_sv, so the limit is raised where needed; otherwise the click further
    // down could not reach the idle machine.
    masterCFG.max_sv = std::max(masterCFG.max_sv, idle);
    // Machine 1: status from inputs A and B.
    cfg_sv[1].FC.tryb = 0;
    cfg_model[size_t(model)].status.tryb = 4;
    cfg_sv[1].we.weA = 3;
    cfg_sv[1].we.weB = 4;
    // The idle machine: its main input and ten assistants.
    cfg_sv[size_t(idle)].we.koncentrator = 2;
    cfg_sv[size_t(idle)].we.weG = 9;
    // Collects ten free assistant numbers in rising order, so button i must show assistants[i].
    // Ten is more than the buttons can hold, which leaves some to be reached by stepping.
    std::vector<int> assistants;
    for (int a = 1; a <= kMaxAS && assistants.size() < 10; ++a)
        if (!cfg_as[size_t(a)].use)
            assistants.push_back(a);
    ASSERT_EQ(assistants.size(), 10u);
    for (int a : assistants) {
        savedAs.emplace_back(a, cfg_as[size_t(a)]);
        cfg_as[size_t(a)].use = true;
        cfg_as[size_t(a)].sv = idle;
        cfg_as[size_t(a)].nazwa = QStringLiteral("As %1").arg(a);
    }
    masterCFG.max_sva = kMaxAS;
    // The previous shift of machine 1 worked 1 h 2 min 3 s.
    SVData[1].ct[3].status_times[6] = 3723;

    TS_Debuger_form w;
    w.resize(900, 600);
    w.show();
    w.Tick();
    EXPECT_EQ(w.Label_abcd[0]->text(), QStringLiteral("weA: 3"));
    EXPECT_EQ(w.Label_abcd[1]->text(), QStringLiteral("weB: 4"));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("status ster. we. AB"));
    // 3723 seconds are 3600 + 120 + 3, written as 01:02:03. The value was put into ct[3] alone, so
    // it must be missing from the range shown at first and appear once entry 3, "Z-1", is chosen.
    EXPECT_FALSE(w.HTMLabel_s->text().contains(QStringLiteral("01:02:03")));
    ChooseComboItem(w.ComboBox1, 3);
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("Z-1"));
    w.Tick();
    EXPECT_TRUE(w.HTMLabel_s->text().contains(QStringLiteral("01:02:03")))
        << w.HTMLabel_s->text().toStdString();

    // The selection is set one below the idle machine and moved by a real click, so the step onto
    // a machine not in use is tested as well.
    w.nrsv = idle - 1;
    userinput::ClickButton(w.Button3);
    ASSERT_EQ(w.nrsv, idle);
    w.Tick();
    EXPECT_EQ(w.Panel_dbg_caption->text(), QStringLiteral("Nadzorca nieaktywny"));
    EXPECT_EQ(w.Label_l1->text(), QStringLiteral("K:2  We:9"));
    EXPECT_TRUE(w.Shape_l1->isVisible());
    // The first two labels read "weA: 3" and "weB: 4" for machine 1 a moment ago; they must change
    // although the new machine is not in use.
    for (QLabel* l : w.Label_abcd)
        EXPECT_EQ(l->text(), QStringLiteral("n.c."));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("status nie jest ster. wejsciami"));
    EXPECT_EQ(w.Label9->text(), QStringLiteral("0"));
    for (size_t i = 0; i < w.abtn.size(); ++i) {
        EXPECT_EQ(w.abtn[i]->text(), QString::number(assistants[i])) << i;
        EXPECT_TRUE(w.abtn[i]->isEnabled()) << i;
    }
    // The click on the eighth button selects assistants[7], and Button15 then moves on by one
    // number, from 9 to 10 for example. The result is the ninth collected assistant as long as the
    // free numbers follow each other without a gap.
    userinput::ClickButton(w.abtn[7]);
    userinput::ClickButton(w.Button15);
    w.Tick();
    EXPECT_EQ(w.nras, assistants[7] + 1);
    EXPECT_TRUE(w.Panel_as_caption->text().startsWith(
        QStringLiteral(" AS: %1  ").arg(assistants[7] + 1)));
    ui_driver::Screenshot(&w, QStringLiteral("station_monitor_idle_machine"));
}

namespace {

// The drawn text on the line of t, right of it: the value written after its stop.
const wcheck::TDrawnText* ValueRightOf(const std::vector<wcheck::TDrawnText>& drawn,
                                       const wcheck::TDrawnText& t) {
    // Keeps the nearest text to the right: with candidates starting at 250 and 400, the one at 250
    // wins, whatever their order in the list. Returns null when nothing stands on that line. The
    // pointer leads into the caller's vector and is valid only as long as that vector is
    // unchanged.
    const wcheck::TDrawnText* best = nullptr;
    for (const wcheck::TDrawnText& o : drawn)
        if (o.ink.left() > t.ink.right() && o.ink.top() < t.ink.bottom() &&
            o.ink.bottom() > t.ink.top() && (!best || o.ink.left() < best->ink.left()))
            best = &o;
    return best;
}

} // namespace

// The "Status" tab writes every class's time at the 240-pixel stop after its name: one column
// however long the longest name.
TEST_F(StationWindows, TheMonitorsStatusTabWritesTheTimesAtTheirStop) {
    CreateMesToolAfterHBXInit();
    TS_Debuger_form w;
    w.resize(900, 600);
    w.show();
    w.Tick();
    QApplication::processEvents();
    const std::vector<wcheck::TDrawnText> drawn =
        wcheck::DrawnBy(wcheck::Drawing(*w.HTMLabel_s), *w.HTMLabel_s);
    QStringList names;
    for (int c = 0; c <= 12; ++c)
        names << slang(210 + c);
    names << QStringLiteral("motogodziny");
    // Serves the failure message only: when a name is not found, it lists what was drawn instead.
    QStringList seen;
    for (const wcheck::TDrawnText& t : drawn)
        seen << t.text;
    int rows = 0;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto at = std::find_if(drawn.begin(), drawn.end(),
                                     [&](const wcheck::TDrawnText& t) { return t.text == name; });
        ASSERT_NE(at, drawn.end()) << seen.join(QLatin1Char('|')).toStdString();
        const wcheck::TDrawnText* value = ValueRightOf(drawn, *at);
        ASSERT_NE(value, nullptr) << "no time beside the name";
        // Measured from left edge to left edge, so the length of the name does not enter. Ink
        // starts a little inside a glyph's cell, by an amount that differs between letters; the 3
        // pixels allow for that.
        EXPECT_NEAR(value->ink.left() - at->ink.left(), 240, 3) << value->text.toStdString();
        ++rows;
    }
    // Thirteen class names and "motogodziny" make 14 rows.
    EXPECT_EQ(rows, 14);
    ui_driver::Screenshot(&w, QStringLiteral("station_monitor_status"));
}

TEST_F(StationWindows, ConcentratorMonitorShowsTheLinksModules) {
    // Whatever a station before left: concentrators 1 and 3..8 simulated.
    for (size_t k = 1; k <= 8; ++k) {
        PortsMenager.rs[k].reset();
        PortsMenager.cfg[k] = TRSConfig();
    }
    PortsMenager.cfg[2].sim = false;
    PortsMenager.cfg[2].port_mode = 2;
    PortsMenager.cfg[2].port_nr = 5;
    // The port record owns its line, and the global table owns the record. The mode is set both in
    // the configuration and in the record, and all of it before the monitor window is built.
    PortsMenager.rs[2] = std::make_unique<TMES_RS_Rec>(std::make_unique<TIdleLine>());
    PortsMenager.rs[2]->port_mode = 2;
    TGKMonitor w(2);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Monitor koncentratora nr 2"));
    w.show();
    EXPECT_TRUE(w.ModuleShown(1));
    EXPECT_TRUE(w.ModuleShown(2));
    EXPECT_FALSE(w.ModuleShown(3));
    EXPECT_FALSE(w.ModuleShown(4));
    EXPECT_FALSE(w.config_label->text().isEmpty());
    ui_driver::Screenshot(&w, QStringLiteral("concentrator_monitor"));

    TGKOverview o;
    // The overview's rows count from 0, so concentrator 2 is in row 1 and the simulated
    // concentrator 1 in row 0. RSRows() further down is indexed by the concentrator's own number
    // instead.
    EXPECT_EQ(o.grid->item(1, 1)->text(), TPortsMenager::ModeText(2));
    EXPECT_EQ(o.grid->item(1, 2)->text(), QStringLiteral("5"));
    EXPECT_EQ(o.grid->item(0, 1)->text(), QStringLiteral("Symulator"));
    EXPECT_TRUE(o.grid->item(0, 2)->text().isEmpty());
    o.show();
    // Lets the pending layout and show events run; before that the header and viewport sizes
    // measured below would not be final.
    QApplication::processEvents();
    // At its own size every column and all eight links are in view, with no scroll bar.
    EXPECT_EQ(o.size(), QSize(760, 320));
    const QHeaderView* h = o.grid->horizontalHeader();
    for (int c = 0; c < o.grid->columnCount(); ++c) {
        // Positions are relative to the visible area: a column scrolled out to the left would be
        // negative, and one that is cut off on the right would end beyond the viewport's width.
        EXPECT_GE(h->sectionViewportPosition(c), 0) << c;
        EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), o.grid->viewport()->width())
            << c;
        EXPECT_GE(h->sectionSize(c), h->sectionSizeHint(c)) << c << ": its title whole";
    }
    EXPECT_LE(o.grid->rowViewportPosition(7) + o.grid->rowHeight(7), o.grid->viewport()->height());
    EXPECT_FALSE(o.grid->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(o.grid->verticalScrollBar()->isVisible());
    ui_driver::Screenshot(&o, QStringLiteral("concentrator_overview"));

    const auto rows = TS_PPGrids::RSRows();
    EXPECT_EQ(rows[2].cells[1], QStringLiteral("32In"));
    EXPECT_EQ(rows[2].cells[2], QStringLiteral("5"));
    EXPECT_EQ(rows[1].cells[1], QStringLiteral("sym."));
    EXPECT_TRUE(rows[1].cells[2].isEmpty());
    // Puts the global port tables back by hand. This line is reached even after a failed check,
    // because the test uses EXPECT and no ASSERT.
    PortsMenager.rs[2].reset();
    PortsMenager.cfg[2] = TRSConfig();
}

TEST_F(StationWindows, CsvConsoleWindowBeforeTheConsoleStarts) {
    PT_Engine.Reset();
    TPT_EngineForm w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Konsola CSV"));
    w.show();
    EXPECT_EQ(w.Label1->text(), QStringLiteral("disabled"));
    EXPECT_FALSE(w.Button_next->isEnabled());
    // Even with a row selected, the test button has to stay disabled while the engine is not
    // started.
    w.SelectRow(3);
    EXPECT_FALSE(w.Button_test->isEnabled());
    ui_driver::Screenshot(&w, QStringLiteral("csv_console"));
}

// A list file is test-written only after the person confirms the question; its header line goes
// to the clipboard; the configuration file is never test-written.
TEST_F(StationWindows, CsvConsoleAsksBeforeATestRowOfAListFile) {
    const TcfgGrupa savedGroup = cfg_grupa[1];
    const auto restore = qScopeGuard([&] {
        cfg_grupa[1] = savedGroup;
        PT_Engine.Reset();
    });
    cfg_grupa[1] = TcfgGrupa();
    cfg_grupa[1].use = true;
    // The machines are entered in the order 2, 1 on purpose for the check: the written file must
    // follow the group's order and not the machine numbers.
    cfg_grupa[1].lsv[1].id = 2;
    cfg_grupa[1].lsv[2].id = 1;
    const QString data = path(QStringLiteral("CSV_DATA/"));
    ASSERT_TRUE(QDir().mkpath(data));
    // List 0 is enabled with a header line and one column, c1, titled "Nazwa". In the written file
    // it follows the "SV" column. The file must exist before init_after_connect() is given its
    // path.
    write(QStringLiteral("csv_set.ini"),
          "[set]\r\npath_data=" + data.toUtf8() +
              "\r\n[set_crr_list0]\r\nenable=1\r\ntrigger=shift\r\nheaders=1\r\n"
              "c1=2^Nazwa\r\n");
    PT_Engine.init_after_connect(path(QStringLiteral("csv_set.ini")), path(QString()));
    TPT_EngineForm w;
    w.show();
    const QString file = data + QStringLiteral("crrlist0.csv");
    // A file left in the folder would spoil both checks: that "no" writes nothing, and that "yes"
    // writes exactly the expected bytes.
    QFile::remove(file);
    userinput::ClickCell(w.sgi, 9, 1);
    ASSERT_TRUE(w.Button_test->isEnabled());
    dialog->answer = false;
    userinput::ClickButton(w.Button_test);
    // Has to be an ASSERT, since last() must not be called on an empty list.
    ASSERT_FALSE(dialog->shown.isEmpty());
    EXPECT_TRUE(dialog->shown.last().startsWith(
        QStringLiteral("question: dodając ręczni  wiersz do listy<br>")))
        << dialog->shown.last().toStdString();
    EXPECT_FALSE(QFile::exists(file)) << "written without the person's yes";
    dialog->answer = true;
    userinput::ClickButton(w.Button_test);
    // The file starts with the UTF-8 byte order mark, then the header, then one row per machine of
    // the group. Equality with the whole content also shows that the refused attempt added no row.
    EXPECT_EQ(ReadFile(file), QByteArray("\xEF\xBB\xBFSV;Nazwa\r\n2;") +
                                  cfg_sv[2].nazwa.toUtf8() + "\r\n1;" +
                                  cfg_sv[1].nazwa.toUtf8() + "\r\n");
    w.Refresh();
    EXPECT_EQ(w.sgi->item(9, 5)->text(), QStringLiteral("1"));
    EXPECT_EQ(w.Label_v1->text(), QStringLiteral("plik: crrlist0.csv"));
    userinput::ClickButton(w.Button3);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("SV;Nazwa"));
    userinput::ClickCell(w.sgi, 13, 1);
    EXPECT_EQ(w.sgi->item(13, 1)->text(), QStringLiteral("cfg.csv"));
    EXPECT_FALSE(w.Button_test->isEnabled());
}

// "testuj foldery" says of each folder whether it can be reached.
TEST_F(StationWindows, CsvConsoleTestsItsFolders) {
    // Declared before the window, so the window is destroyed first and the engine is reset only
    // afterwards.
    const auto restore = qScopeGuard([] { PT_Engine.Reset(); });
    const QString data = path(QStringLiteral("CSV_DATA/"));
    // This folder is deliberately not created, unlike the data folder, so one message has to
    // report both outcomes.
    const QString cmd = path(QStringLiteral("brak/"));
    ASSERT_TRUE(QDir().mkpath(data));
    write(QStringLiteral("csv_set.ini"), "[set]\r\npath_data=" + data.toUtf8() +
                                             "\r\npath_cmd=" + cmd.toUtf8() + "\r\n");
    PT_Engine.init_after_connect(path(QStringLiteral("csv_set.ini")), path(QString()));
    TPT_EngineForm w;
    w.show();
    userinput::ClickTab(w.pages, w.Panel8->parentWidget());
    // Drops earlier messages, so that the count of one belongs to this click alone.
    dialog->infos.clear();
    userinput::ClickButton(w.Button5);
    ASSERT_EQ(dialog->infos.size(), 1);
    EXPECT_EQ(dialog->infos[0], QStringLiteral("folder data:") + data +
                                    QStringLiteral("  <b>OK</b><br><br>folder CMD: ") + cmd +
                                    QStringLiteral("  <b>nie istnieje lub brak dostępu</b>"));
}

TEST_F(StationWindows, CsvSettingsEditorReplacesTheFileWhole) {
    write(QStringLiteral("csv_set.ini"), "[set]\r\nenable=1\r\n");
    // The mode is narrowed to 0600 before the edit and compared at the end. A replacement file
    // created with default rights would usually come out wider, so saving must carry the old mode
    // over.
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("csv_set.ini"))).constData(), 0600), 0);
    auto editor = std::make_unique<TEditorDialog>();
    TEditorDialog* d = editor.get();
    d->edited = QStringLiteral("[set]\r\nenable=0\r\n");
    // Ownership moves away here, so the plain pointer d is taken beforehand. It may be used only
    // until another dialog is installed, which is why that is the last step of the test.
    HBX.InstallDialog(std::move(editor));
    TPT_EngineForm w;
    w.show();
    userinput::ClickTab(w.pages, w.Panel8->parentWidget()); // the global settings page
    userinput::ClickButton(w.Button2);
    EXPECT_EQ(d->shownText, QStringLiteral("[set]\r\nenable=1\r\n"));
    EXPECT_EQ(ReadFile(path(QStringLiteral("csv_set.ini"))), QByteArray("[set]\r\nenable=0\r\n"));
    // The file keeps its "\r\n" line ends, while the text widget returns "\n"; the two expected
    // texts differ for that reason alone.
    EXPECT_EQ(w.AdvMemo1->toPlainText(), QStringLiteral("[set]\nenable=0\n"));
    EXPECT_EQ(w.Panel8->palette().color(QPalette::Window), QColor(Qt::yellow));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("csv_set.ini"))).constData(), &st), 0);
    // The mask 0777 drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    dialog = InstallTestDialog();
}

namespace {

// The name becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores. The shown text has letters beyond ASCII and is therefore read with fromUtf8() when
// compared.
struct StatusRCase {
    const char* name;
    int tryb; // the model's status mode
    const char* shown;
};
const StatusRCase kStatusR[] = {
    {"ExtendedReasons", 2, "3[41]"},
    {"WithoutExtendedReasons", 1, "Status rozszerzony nie jest obsługiwany"},
};

// StationWindows is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class MonitorStatusR : public StationWindows, public ::testing::WithParamInterface<StatusRCase> {};

} // namespace

// Only the filled reason slots are listed, each with its catalogue id and name.
TEST_P(MonitorStatusR, ListsTheFilledReasonSlotsOrSaysThereAreNone) {
    const StatusRCase& c = GetParam();
    CreateMesToolAfterHBXInit();
    const int model = cfg_sv[1].model;
    ASSERT_GT(model, 0);
    const TCFGModel saved = cfg_model[size_t(model)];
    Tcfg_m_Status& st = cfg_model[size_t(model)].status;
    st.tryb = c.tryb;
    // All slots are emptied first, so slot 3 with id 41 is the only one filled. It must read
    // "3[41]", and a listed empty slot would show itself as "[0]".
    st.sr_id.fill(0);
    st.sr_id[3] = 41;
    st.sr_name[3] = QStringLiteral("Brak <materiału>");
    TS_Debuger_form w;
    w.Tick();
    const QString text = w.HTMLabel_sr->text();
    // The text is already copied, so the model is restored before the first check that could fail.
    cfg_model[size_t(model)] = saved;
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.shown))) << text.toStdString();
    if (c.tryb == 2) {
        // The label shows rich text, so the angle brackets in the name must arrive escaped;
        // otherwise they would be taken for a tag and the word would vanish from view.
        EXPECT_TRUE(text.contains(QStringLiteral("Brak &lt;materiału&gt;")));
        EXPECT_FALSE(text.contains(QStringLiteral("[0]")));
        w.show();
        userinput::ClickTab(w.pages, w.pages->widget(1));
        ui_driver::Screenshot(&w, QStringLiteral("station_monitor_status_r"));
    }
}
INSTANTIATE_TEST_SUITE_P(Cases, MonitorStatusR, ::testing::ValuesIn(kStatusR),
                         [](const auto& i) { return std::string(i.param.name); });
