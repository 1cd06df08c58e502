// The export wizard, the script editor and the pivot window offscreen on the report fixture:
// scripts added, renamed, edited from the skeleton and deleted; a run into the grid with a
// second "Generuj" ignored while it goes; each save format written and read back; the
// pivot's machines, day range and run; Esc and the title bar's close ending a run of either
// window; screenshots into the build folder's screens/.

#include "range_input.h"
#include "reports_test.h"
#include "screenshot.h"
#include "user_input.h"

#include "test_dialog.h"
#include "window_endings.h"
#include "zip_reader.h"

#include "UMultiEdit.h"
#include "thbx_rangeslider.h"
#include "tsvgrupa.h"
#include "uHBXC_DSA.h"
#include "uHBXC_dataView.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_Pivot.h"
#include "uMRP_Pivot_pp.h"
#include "uMRP_ResultGrid.h"
#include "uMRP_script.h"
#include "uMRP_script__list_edit.h"
#include "uMRP_script_edit.h"
#include "uMRP_script_pp.h"

#include <QtCore/QMimeData>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

#include <functional>

using namespace rfix;

namespace {

class Windows : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        mes_shift.SetDef(0);
        dialog_ = InstallTestDialog();
        conn_->Exec(QStringLiteral("delete from MRP_KE_SCRIPT"), {});
    }
    static void Shot(QWidget& w, const char* name) {
        w.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(w, OutDir("screens") + u'/' + QLatin1String(name) + ".png"));
    }
    // Adds a script through the header dialog and the editor, their buttons pressed on the shown
    // window; answers its id.
    static int32_t AddScript(TMRP_script& w, const QString& name, const QStringList& text) {
        w.show();
        w.ExecHeader = [&](TMRP_script__list_edit& d) {
            d.MultiEdit_name->SetvString(name);
            d.show();
            userinput::ClickButton(d.Button_ok);
        };
        userinput::ClickButton(w.XiButton1);
        const int32_t id = w.CurrentId();
        w.ExecEditor = [&](TMRP_script_edit& e) {
            e.SetText(text);
            e.show();
            userinput::ClickButton(e.Button_ok);
        };
        userinput::ClickButton(w.XiButton3);
        return id;
    }
    static QStringList Names(TMRP_script& w) {
        QStringList out;
        for (int r = 0; r < w.DVS->DSA.Rows(1)->rowCount(); ++r)
            out << w.DVS->DSA.ValueAt(1, r, QStringLiteral("NAME")).toString();
        out.sort();
        return out;
    }

    TTestDialog* dialog_ = nullptr;
};

const QStringList kGroupScript = {
    "[config]", "mode=0",   "group=1", "",     "[C1]",        "name=maszyna", "data=0", "",
    "[C2]",     "name=OEE", "data=50", "[C3]", "name=PP <&>", "data=16",      "tf=1"};

} // namespace

TEST_F(Windows, ScriptsAreAddedRenamedEditedAndDeleted) {
    TMRP_script w;
    w.GetData();
    EXPECT_FALSE(w.XiButton10->isEnabled()) << "no script, no run";
    // "Edytuj" on an empty list has no row to rename: no dialog.
    bool asked = false;
    w.ExecHeader = [&](TMRP_script__list_edit&) { asked = true; };
    w.show();
    userinput::ClickButton(w.XiButton2);
    EXPECT_FALSE(asked);
    const int32_t id = AddScript(w, QStringLiteral("Grupa"), TMRP_script_edit::SkeletonLines());
    ASSERT_GT(id, 0);
    EXPECT_EQ(Names(w), QStringList{"Grupa"});
    EXPECT_EQ(SCEXP.mastermap, TMRP_script_edit::SkeletonLines());
    EXPECT_EQ(w.lp1->count(), 2);
    EXPECT_EQ(w.sg1->item(0, 1)->text(), "OEE");
    EXPECT_TRUE(w.XiButton10->isEnabled());

    // Cancelled header dialog: nothing changes.
    w.ExecHeader = [](TMRP_script__list_edit& d) {
        d.show();
        userinput::ClickButton(d.Button_anuluj);
    };
    userinput::ClickButton(w.XiButton1);
    EXPECT_EQ(Names(w), QStringList{"Grupa"});
    // "OK" without a name: a warning, the dialog stays open, no row.
    bool stayed = false;
    w.ExecHeader = [&](TMRP_script__list_edit& d) {
        EXPECT_EQ(d.windowTitle(), "dodaj nagłówek skryptu");
        d.MultiEdit_descr->SetvString(QStringLiteral("bez nazwy"));
        d.show();
        userinput::ClickButton(d.Button_ok);
        stayed = d.isVisible() && d.idd_out == 0;
        EXPECT_EQ(d.MultiEdit_descr->vString(), "bez nazwy");
        userinput::ClickButton(d.Button_anuluj);
    };
    userinput::ClickButton(w.XiButton1);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(dialog_->warnings.size(), 1);
    EXPECT_EQ(Names(w), QStringList{"Grupa"});
    w.ExecHeader = [](TMRP_script__list_edit& d) {
        EXPECT_EQ(d.windowTitle(), "edytuj nagłówek skryptu");
        EXPECT_EQ(d.MultiEdit_name->vString(), "Grupa");
        d.MultiEdit_name->SetvString(QStringLiteral("Hala"));
        d.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(shots::Save(d, OutDir("screens")));
        userinput::ClickButton(d.Button_ok);
    };
    userinput::ClickButton(w.XiButton2);
    EXPECT_EQ(Names(w), QStringList{"Hala"});
    EXPECT_EQ(w.CurrentId(), id);

    // An editor closed with "Anuluj" saves nothing.
    w.ExecEditor = [](TMRP_script_edit& e) {
        e.SetText({"[config]"});
        e.show();
        userinput::ClickButton(e.Button_anuluj);
    };
    userinput::ClickButton(w.XiButton3);
    EXPECT_EQ(SCEXP.mastermap, TMRP_script_edit::SkeletonLines());

    dialog_->answer = true;
    userinput::ClickButton(w.XiButton4);
    EXPECT_TRUE(Names(w).isEmpty());
}

TEST_F(Windows, ARunFillsTheGridAndASecondGenerujIsIgnored) {
    TMRP_script w;
    w.show(); // the first activation loads the list
    QCoreApplication::processEvents();
    AddScript(w, QStringLiteral("Grupa"), kGroupScript);
    EXPECT_EQ(w.HTMLabel_info->text(), "typ: raport dla grupy <b>  Hala A</b>");
    EXPECT_FALSE(w.Panel_multiDT->isHidden());
    EXPECT_TRUE(w.Panel_rmds->isHidden());
    SCEXP.multiDT = nullptr; // the fixture's month, not the selector's
    SCEXP.range_start = Day(1) - TMes_shift::kCorrection;
    SCEXP.range_stop = Day(kDays, 23, 59, 58);
    bool busySeen = false;
    QTimer::singleShot(0, &w, [&] {
        busySeen = w.running && !w.XiButton10->isEnabled() && !w.save_bar->buttons[1]->isEnabled();
        w.XiButton10Click(); // past the disabled button: the run itself refuses a second one
    });
    const int64_t before = dbtest::NextTransaction(HBX.DB->BaseDataBase);
    userinput::ClickButton(w.XiButton10);
    // The run read in one snapshot: it and the second count's own transaction.
    EXPECT_LE(dbtest::NextTransaction(HBX.DB->BaseDataBase) - before, 2);
    EXPECT_TRUE(busySeen);
    EXPECT_TRUE(w.XiButton10->isEnabled());
    ASSERT_EQ(w.sg1->rowCount(), 5);
    EXPECT_EQ(w.sg1->item(1, 0)->text(), "Prasa 1");
    EXPECT_EQ(w.sg1->item(4, 0)->text(), "Linia 50");
    EXPECT_EQ(w.sg1->item(1, 2)->text(), QString::number(298 * 720));
    EXPECT_EQ(w.label_state->text(), "---");
    // Unchecking a column hides it; checking it shows it again.
    w.lp1->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(w.sg1->isColumnHidden(1));
    w.lp1->item(1)->setCheckState(Qt::Checked);
    EXPECT_FALSE(w.sg1->isColumnHidden(1));
    Shot(w, "TMRP_script");
    SCEXP.multiDT = w.multiDT;

    // Each save format written and read back.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString next;
    w.save_bar->AskFile = [&](const QString&, const QString&) { return next; };
    const QString text = w.sg1->item(0, 2)->text();
    ASSERT_EQ(text, "PP <&>");

    next = dir.filePath("out.csv");
    w.save_bar->cbHeader->setChecked(false);
    w.save_bar->Save(2);
    QFile csv(next);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"
                                 "Prasa 1,"))
        << bytes.left(40).toStdString();

    next = dir.filePath("out.html");
    w.save_bar->Save(3);
    QFile html(next);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(page.contains("PP &lt;&amp;&gt;"));
    EXPECT_TRUE(page.contains("<td>Prasa 1</td>"));

    next = dir.filePath("out.xlsx");
    w.save_bar->cbHeader->setChecked(true);
    w.save_bar->Save(1);
    const auto zip = ziptest::ReadZip(next);
    ASSERT_TRUE(zip.contains("xl/worksheets/sheet1.xml"));
    const QString sheet = QString::fromUtf8(zip.value("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>%1</v>").arg(298 * 720))) << "a number cell";
    EXPECT_FALSE(sheet.contains("<f>"));
    // An existing file is written only when confirmed.
    dialog_->answer = false;
    QFile::remove(next);
    QFile(next).open(QIODevice::WriteOnly);
    w.save_bar->Save(1);
    EXPECT_EQ(QFileInfo(next).size(), 0);
    EXPECT_TRUE(dialog_->shown.join(QString()).contains("istnieje"));

    // A file that cannot be written leaves nothing and says so.
    next = dir.filePath("missing/out.csv");
    w.save_bar->Save(2);
    EXPECT_FALSE(QFileInfo::exists(next));
    ASSERT_FALSE(dialog_->stops.isEmpty());
    EXPECT_TRUE(dialog_->stops.last().startsWith("Nie można zapisać pliku"));

    w.save_bar->Save(5);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains("PP &lt;&amp;&gt;"));
    w.save_bar->Save(4);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("maszyna\t"));
}

TEST_F(Windows, AProductRunWithoutAProductIsRefused) {
    TMRP_script w;
    w.GetData();
    AddScript(w, QStringLiteral("Produkt"), {"[config]", "mode=3", "[c1]", "name=id", "data=102"});
    EXPECT_FALSE(w.MultiEdit_produkt->isHidden());
    userinput::ClickButton(w.XiButton10);
    EXPECT_EQ(dialog_->warnings, QStringList{"Nie wybrano produktu"});
    TMRP_script::PickProduct = [](int32_t& id, QString& name) {
        id = 201;
        name = QStringLiteral("Wałek");
        return true;
    };
    userinput::ClickButton(w.MultiEdit_produktButton);
    TMRP_script::PickProduct = nullptr;
    EXPECT_EQ(w.id_product, 201);
    EXPECT_EQ(w.MultiEdit_produkt->text(), "Wałek");
}

TEST_F(Windows, TheEditorShowsTheHelpAndTheCodes) {
    TMRP_script_edit e;
    e.Skeleton();
    EXPECT_EQ(e.Text(), TMRP_script_edit::SkeletonLines());
    EXPECT_EQ(e.Memo_help->toPlainText().split('\n').size(), 31);
    const QString codes = e.HTMLabel_codes->toPlainText();
    EXPECT_TRUE(codes.contains("Arytmetyczna wydajność"));
    EXPECT_TRUE(codes.contains("parametry dla trybu produkt/zlecenie"));
    EXPECT_FALSE(codes.contains("65"));
    // Each caption stands 20 px after the start of its line whatever its number's width, 30 px
    // for the order codes; the rows of numbers and captions line up.
    e.show();
    QCoreApplication::processEvents();
    QTextBrowser* b = e.HTMLabel_codes;
    const auto x = [b](const QString& text) {
        QTextCursor c = b->document()->find(text);
        EXPECT_FALSE(c.isNull()) << text.toStdString();
        c.setPosition(c.selectionStart());
        return b->cursorRect(c).left();
    };
    const int start = x(QStringLiteral("0"));
    for (const char* caption : {"Nazwa maszyny", "Braki procentowo", "Arytmetyczna wydajność",
                                "Status rozszerzony nr 25"})
        EXPECT_EQ(x(QString::fromUtf8(caption)) - start, 20) << caption;
    for (const char* caption : {"Nazwa zlecenia", "Stop"})
        EXPECT_EQ(x(QString::fromUtf8(caption)) - start, 30) << caption;
    Shot(e, "TMRP_script_edit");
}

TEST_F(Windows, ThePivotWindowRunsOverTheCheckedMachinesAndDays) {
    SVGrupa.nr = kGroup;
    TMRP_Pivot w;
    ASSERT_EQ(w.lp2->count(), 4);
    EXPECT_EQ(w.lp2->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(w.lp2->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Pivot_pp.sv_key, "1");
    w.show();
    userinput::ClickButton(w.XiButton3);
    EXPECT_EQ(Pivot_pp.sv_key, "1,2,7,50");
    range::CalendarYearMonth(w.rmds, 2026, 11);
    EXPECT_EQ(w.Label_days->text(), "Zakres dni od 1 do 30");
    w.AdvRangeSlider1->SetValues(15, 15);
    EXPECT_EQ(w.Label_days->text(), "Zakres dni od 15 do 15");
    w.ComboBox_tf->setCurrentIndex(2);
    userinput::ClickButton(w.XiButton10);
    EXPECT_EQ(w.label_state->text(), "----");
    // Machines 1 and 2: shifts 1 and 2 with an operator, 3 without; 7 and 50 on shift 1.
    EXPECT_EQ(w.sg1->rowCount(), 1 + 6 + 2);
    EXPECT_EQ(w.sg1->item(0, 0)->text(), "Day");
    Shot(w, "TMRP_Pivot");
    SVGrupa.nr = 0;
}

TEST_F(Windows, TheDayRangeIsOneSliderWhoseStartNeverPassesItsEnd) {
    SVGrupa.nr = kGroup;
    TMRP_Pivot w;
    w.show();
    QCoreApplication::processEvents();
    range::CalendarYearMonth(w.rmds, 2026, 11);
    THBX_RangeSlider* s = w.AdvRangeSlider1;
    ASSERT_EQ(s->Minimum(), 1);
    ASSERT_EQ(s->Maximum(), 31);
    EXPECT_EQ(w.Label_days->text(), "Zakres dni od 1 do 30");
    // The thumbs' centres run from half a thumb inside one end to half a thumb inside the
    // other; the point of day d on the groove:
    const auto day = [s](int d) {
        return QPoint(5 + (d - 1) * (s->width() - 10) / 30, s->height() / 2);
    };
    const auto drag = [s](QPoint from, QPoint to) {
        QTest::mousePress(s, Qt::LeftButton, {}, from);
        QTest::mouseMove(s, QPoint((from.x() + to.x()) / 2, to.y()));
        QTest::mouseMove(s, to);
        QTest::mouseRelease(s, Qt::LeftButton, {}, to);
    };
    using T = THBX_RangeSlider::TThumb;
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* caption;
    } const steps[] = {
        {"the end thumb dragged to day 20", [&] { drag(s->ThumbCenter(T::High), day(20)); },
         "Zakres dni od 1 do 20"},
        {"the start thumb dragged past the end stops at it",
         [&] { drag(s->ThumbCenter(T::Low), day(27)); }, "Zakres dni od 20 do 20"},
        {"from one day the drag to the left takes the start",
         [&] { drag(s->ThumbCenter(T::Low), day(12)); }, "Zakres dni od 12 do 20"},
        {"a press on the groove right of the end moves the end", [&] { drag(day(28), day(28)); },
         "Zakres dni od 12 do 28"},
        {"the end thumb dragged before the start stops at it",
         [&] { drag(s->ThumbCenter(T::High), day(3)); }, "Zakres dni od 12 do 12"},
        {"from one day the drag to the right takes the end",
         [&] { drag(s->ThumbCenter(T::High), day(31)); }, "Zakres dni od 12 do 31"},
        {"Home takes the start to day 1",
         [&] {
             drag(s->ThumbCenter(T::Low), s->ThumbCenter(T::Low)); // the start is active
             QTest::keyClick(s, Qt::Key_Home);
         },
         "Zakres dni od 1 do 31"},
        {"Tab goes to the end, three steps left",
         [&] {
             QTest::keyClick(s, Qt::Key_Tab);
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(s, Qt::Key_Left);
         },
         "Zakres dni od 1 do 28"},
        {"Shift+Tab back to the start, End stops at the end",
         [&] {
             QTest::keyClick(s, Qt::Key_Backtab, Qt::ShiftModifier);
             QTest::keyClick(s, Qt::Key_End);
         },
         "Zakres dni od 28 do 28"},
    };
    s->setFocus();
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        st.act();
        EXPECT_EQ(w.Label_days->text().toStdString(), st.caption);
        EXPECT_LE(s->Low(), s->High());
    }
    drag(s->ThumbCenter(T::Low), day(5));
    EXPECT_EQ(w.Label_days->text(), "Zakres dni od 5 do 28");
    userinput::ClickButton(w.XiButton10);
    EXPECT_EQ(Pivot_pp.d_start, 5);
    EXPECT_EQ(Pivot_pp.d_stop, 28);
    Shot(w, "TMRP_Pivot_days");
    SVGrupa.nr = 0;
}

namespace {

// An export window while it runs: its way of ending is taken when its progress shows stopAt;
// filled counts what the run has put out so far.
struct TRunningWindow {
    std::unique_ptr<QDialog> w;
    QPushButton* generuj = nullptr;
    QLabel* progress = nullptr;
    TMRP_ResultGrid* grid = nullptr;
    QString key;
    QString stopAt;
    std::function<int()> filled;
};

// The rows of the grid holding a value (row 0 holds the captions).
int FilledRows(const TMRP_ResultGrid& g) {
    int n = 0;
    for (int r = 1; r < g.rowCount(); ++r)
        n += g.item(r, 0) && !g.item(r, 0)->text().isEmpty();
    return n;
}

} // namespace

TEST_F(Windows, EveryEndingOfARunningExportWindowStopsTheRunAndKeepsItsPlace) {
    const auto restoreGroup = qScopeGuard([] { SVGrupa.nr = 0; });
    SVGrupa.nr = kGroup;
    // The pivot over the group's machines on day 15, ended before its second shift; the wizard
    // over the days of machine 1, ended before its third day.
    struct Window {
        const char* name;
        std::function<TRunningWindow()> open;
    } const windows[] = {
        {"the pivot",
         [] {
             auto p = std::make_unique<TMRP_Pivot>();
             p->show();
             QCoreApplication::processEvents();
             QTest::mouseClick(p->XiButton3, Qt::LeftButton);
             range::CalendarYearMonth(p->rmds, 2026, 11);
             p->AdvRangeSlider1->SetValues(15, 15);
             TMRP_Pivot* w = p.get();
             return TRunningWindow{
                 .w = std::move(p),
                 .generuj = w->XiButton10,
                 .progress = w->label_state,
                 .grid = w->sg1,
                 .key = QStringLiteral("piv_script"),
                 .stopAt = QStringLiteral("D:15 SCH: 2"),
                 // The rows gathered, and the grid, written at the end.
                 .filled = [w] { return Pivot_pp.idx + FilledRows(*w->sg1); },
             };
         }},
        {"the wizard",
         [] {
             auto s = std::make_unique<TMRP_script>();
             s->show();
             QCoreApplication::processEvents();
             AddScript(*s, QStringLiteral("Dni"),
                       {"[config]", "mode=1", "sv=1", "[c1]", "name=d", "data=3"});
             EXPECT_FALSE(s->Panel_rmds->isHidden()) << "a month script shows the month";
             EXPECT_TRUE(s->Panel_multiDT->isHidden());
             // Its calendar on the screen, where a person picks from its lists.
             s->setGeometry(0, 0, 800, 600);
             QCoreApplication::processEvents();
             range::CalendarYearMonth(s->rmds, 2026, 11);
             TMRP_script* w = s.get();
             return TRunningWindow{
                 .w = std::move(s),
                 .generuj = w->XiButton10,
                 .progress = w->label_state,
                 .grid = w->sg1,
                 .key = w->ini_key,
                 .stopAt = QStringLiteral("D:3"),
                 .filled = [w] { return FilledRows(*w->sg1); },
             };
         }},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const Window& win : windows)
        for (const endings::TWay& way : endings::kEscAndTitleBar) {
            SCOPED_TRACE(std::string(win.name) + ", " + way.name);
            const QString file = dir.filePath(QStringLiteral("user%1.ini").arg(++n));
            const endings::TUserIni user(file);
            TRunningWindow r = win.open();
            const QRect at = endings::ShowAt(*r.w, QRect(40, 60, 1300, 800));
            int filledAtEnd = -1;
            QTimer ender;
            QObject::connect(&ender, &QTimer::timeout, r.w.get(), [&] {
                if (filledAtEnd >= 0 || r.progress->text() != r.stopAt)
                    return;
                filledAtEnd = r.filled();
                way.end(*r.w);
            });
            ender.start(0);
            QTest::mouseClick(r.generuj, Qt::LeftButton);
            ender.stop();
            ASSERT_GT(filledAtEnd, 0)
                << "the run reached " << r.stopAt.toStdString() << " with rows put out";
            EXPECT_FALSE(r.w->isVisible());
            EXPECT_TRUE(r.grid->stopped);
            EXPECT_EQ(r.filled(), filledAtEnd) << "nothing more after the ending";
            // Read back from the file, as the next opening reads it.
            EXPECT_EQ(TIniFile(file).ReadString(r.key, QStringLiteral("FormSize"), QString()),
                      endings::FormSize(at));
        }
}

TEST_F(Windows, AnotherScriptClearsTheGridAndResetsItsCaptions) {
    TMRP_script other;
    other.GetData();
    AddScript(
        other, QStringLiteral("Zmiany"),
        {"[config]", "mode=2", "sv=1", "[c1]", "name=s", "data=4", "[c2]", "name=x", "data=5"});
    other.DVS->DSA.LocateId(1, other.DVS->DSA.ID(1));
    const int32_t first = other.CurrentId();
    other.sg1->SetCell(0, 5, MRP_Text(QStringLiteral("old")));
    other.ScriptSelected();
    EXPECT_EQ(other.CurrentId(), first);
    EXPECT_EQ(other.sg1->rowCount(), 1000);
    EXPECT_EQ(other.sg1->item(5, 0), nullptr);
    EXPECT_EQ(other.sg1->item(0, 1)->text(), "x");
}

// A run the database refuses (here a production-bar column the runs sum, renamed away for the
// test) says so when it ends, in either window; it is never a quiet empty table.
TEST_F(Windows, ARunTheDatabaseRefusesSaysSo) {
    const auto rename = [this](const char* from, const char* to) {
        const TFIBError e =
            FIB_Execute(&conn_->q, {QStringLiteral("alter table SV_BDATA alter column %1 to %2")
                                        .arg(QLatin1String(from), QLatin1String(to)),
                                    {},
                                    true});
        EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
        return e.IsEmpty();
    };
    ASSERT_TRUE(rename("CS5", "CS5_AWAY"));
    const auto restore = qScopeGuard([&] { EXPECT_TRUE(rename("CS5_AWAY", "CS5")); });

    // The run's "Generuj" pressed: one more stop naming the refused column, the button free.
    const auto run = [this](QPushButton* generuj) {
        const qsizetype before = dialog_->stops.size();
        userinput::ClickButton(generuj);
        ASSERT_EQ(dialog_->stops.size(), before + 1) << dialog_->shown.join(u'|').toStdString();
        const QString& stop = dialog_->stops.back();
        EXPECT_TRUE(stop.startsWith("Eksport przerwany")) << stop.toStdString();
        EXPECT_TRUE(stop.contains("CS5")) << stop.toStdString();
        EXPECT_TRUE(generuj->isEnabled());
    };
    TMRP_script w;
    w.GetData();
    AddScript(w, QStringLiteral("Grupa"), kGroupScript);
    run(w.XiButton10);

    SVGrupa.nr = kGroup;
    const auto group = qScopeGuard([] { SVGrupa.nr = 0; });
    TMRP_Pivot p;
    p.show();
    range::CalendarYearMonth(p.rmds, 2026, 11);
    run(p.XiButton10);
}

// A script whose text cannot be read (here its row deleted by another client) says so, and
// "Edytuj skrypt" then leaves its row alone rather than writing an empty text over it.
TEST_F(Windows, AScriptThatCannotBeReadIsNotWrittenOver) {
    TMRP_script w;
    w.GetData();
    const int32_t gone = AddScript(w, QStringLiteral("A"), kGroupScript);
    AddScript(w, QStringLiteral("B"), kGroupScript);
    ASSERT_TRUE(conn_->Exec(QStringLiteral("delete from MRP_KE_SCRIPT where id = ?"), {gone}));
    QTableView* list = w.DVS->dbgrid;
    int row = -1;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (w.DVS->DSA.ValueAt(1, r, QStringLiteral("ID")).toInt() == gone)
            row = r;
    ASSERT_GE(row, 0);
    const QRect cell = list->visualRect(list->model()->index(row, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(w.CurrentId(), gone);
    ASSERT_EQ(dialog_->stops.size(), 1) << dialog_->shown.join(u'|').toStdString();
    EXPECT_TRUE(dialog_->stops.front().startsWith("Nie można odczytać skryptu"));
    EXPECT_FALSE(w.XiButton10->isEnabled());
    bool edited = false;
    w.ExecEditor = [&](TMRP_script_edit&) { edited = true; };
    userinput::ClickButton(w.XiButton3);
    EXPECT_FALSE(edited);
}
