// The supervisor and assistant windows of the constructor and the rules they show: the
// supervisor picker's rows by group or in use, on an embedded database holding a small plant.

#include "drawn_texts.h"
#include "k_fixture.h"
#include "k_press.h"
#include "report_pdf_check.h"

#include "thbx_titlebar.h"
#include "thbxc_preview.h"
#include "tpreviewcontroller.h"
#include "uAsystent_edit.h"
#include "uGKIN_Input.h"
#include "uGKIN_Opis.h"
#include "uHBX_CORE.h"
#include "uK_SVRules.h"
#include "uK_Windows.h"
#include "uNADZORCA_Get.h"
#include "uNADZORCA_SERIA.h"
#include "uk_d_system.h"
#include "window_endings.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableWidget>

namespace {

using ktest::Screenshot;

// The fixture's plant with more machines, two groups and assistants.
QStringList SupervisorPlant() {
    // The cases below lean on details of these sections: V3 has no use key, V7 names a model out
    // of range, G1 lists supervisor 2 twice with a 0 between, and G2 has no member list. Changing
    // one of them shifts the expected rows of several tests.
    QStringList l = ktest::PlantLines();
    l << TMesIni::SplitLines(
        QString::fromUtf8("[V2]\nname=Linia <2>\nmodel=8\nkat=1\nuse=1\n\n"
                          "[V3]\nname=Stara\nmodel=3\n\n"
                          "[V7]\nname=Zła\nmodel=300\nuse=1\n\n"
                          "[V501]\nname=Poza\nmodel=3\nuse=1\n\n"
                          "[M8]\nname=Tłok & co\nmode=0\n\n"
                          "[G1]\nuse=1\nname=Tłocznia\nlistax=2,1,0,2\n\n"
                          "[G2]\nuse=1\nname=Pusta\n\n"
                          "[M10]\nname=Seryjna\nmode=0\nstmode=2\nsri0=5\n\n"
                          "[V4]\nname=Dozownik\nmodel=10\nuse=1\ning=70\ningk=2\n\n"
                          "[AS1]\nuse=1\nname=Licznik\nasv=1\nmode=2\ningk=2\ning=4\non1=0\n\n"));
    return l;
}

// Stores the larger plant after the base set-up, so a test starts from the same sections whatever
// the test before it stored.
class KSupervisors : public ktest::Fixture {
protected:
    void SetUp() override {
        ktest::Fixture::SetUp();
        StorePlant(SupervisorPlant());
    }
};

// Reduces the rows to their numbers in row order, so that one list comparison checks order,
// repeats and length together.
QStringList Column(const std::vector<TKSVPickRow>& rows) {
    QStringList out;
    for (const TKSVPickRow& r : rows)
        out << QString::number(r.nr);
    return out;
}

// Mode 0 lists a group and mode 1 the supervisors in use. G1 stores listax=2,1,0,2: the 0 is an
// empty position and is skipped, the repeated 2 stays, and the order is that of the list, giving
// 2, 1, 2 rather than sorted numbers.
TEST_F(KSupervisors, ThePickerListsGroupMembersByPositionOrTheSupervisorsInUse) {
    struct Case {
        const char* name;
        int mode, grupa;
        const char* caption;
        QStringList nrs;
    };
    // A group number out of range gives no rows and a caption that ends after its fixed words,
    // trailing space included. In mode 1, V3 is left out for want of use=1 and V501 for lying past
    // the last slot.
    const Case cases[] = {
        {"group with a member twice",
         0,
         1,
         "Nadzorcy z grupy Tłocznia",
         {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2")}},
        {"group without members", 0, 2, "Nadzorcy z grupy Pusta", {}},
        {"group out of range", 0, 500, "Nadzorcy z grupy ", {}},
        {"in use up to max_sv",
         1,
         0,
         "Nadzorcy",
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("7")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(K_SVPickCaption(c.mode, c.grupa), QString::fromUtf8(c.caption));
        EXPECT_EQ(Column(K_SVPickRows(c.mode, c.grupa)), c.nrs);
    }
    // Mode 1 gives 1, 2, 4, 7, so index 1 is V2 and index 3 is V7. The size is asserted first
    // because the lines below index into the rows.
    const std::vector<TKSVPickRow> rows = K_SVPickRows(1, 0);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].name, QStringLiteral("# Linia <2>"));
    // The model cell is rich text, so the ampersand in the name of M8 must arrive as an entity.
    // The supervisor's own name above keeps its angle brackets as they are stored.
    EXPECT_EQ(rows[1].model, QStringLiteral("<b>8</b></b><IND x=\"25\"> Tłok &amp; co"));
    EXPECT_EQ(rows[1].kategoria, QStringLiteral("M. pomocnicza"));
    EXPECT_EQ(rows[3].model, // a model out of range is read as none
              QStringLiteral("<b>0</b></b><IND x=\"25\"> "));
}

// The picker answers through result() with a supervisor's number, and 0 stands for no choice. The
// mode and group are set before Build, which fills the caption and the rows from them.
TEST_F(KSupervisors, ThePickerAnswersTheCurrentRowsNumberOrNone) {
    TNADZORCA_Get w;
    w.mode = 0;
    w.grupa = 1;
    w.Build();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Nadzorcy z grupy Tłocznia"));
    // Row 0 holds the headings, so three members make four rows.
    ASSERT_EQ(w.sg1->rowCount(), 4);
    ktest::Shown(w);
    // Grid row 2 is the second member of the list 2, 1, 2, which is supervisor 1. The answer is
    // therefore the number in the row and not the row's index.
    userinput::ClickCell(w.sg1, 2, 1);
    Screenshot(&w, QStringLiteral("TNADZORCA_Get"));
    ktest::Press(w, QStringLiteral("OK"));
    EXPECT_EQ(w.result(), 1);
    EXPECT_FALSE(w.isVisible());

    // With no members the grid keeps its heading row alone, and OK on it must answer 0 instead of
    // a number read from the headings.
    TNADZORCA_Get empty;
    empty.mode = 0;
    empty.grupa = 2;
    empty.Build();
    EXPECT_EQ(empty.sg1->rowCount(), 1);
    ktest::Press(empty, QStringLiteral("OK"));
    EXPECT_EQ(empty.result(), 0);
}

// Checks that installing the windows fills the opener, then that the command object answers 0 once
// it is gone.
TEST_F(KSupervisors, TheCommandObjectOpensThePicker) {
    K_InstallWindows();
    ASSERT_TRUE(bool(TK_WF.openers.GetSVId));
    // The openers are global state that outlives this test, so both sets are emptied before the
    // call below, which could otherwise open the real picker and wait for a user.
    TK_WF.openers = {};
    K_SystemOpeners = {};              // installed beside it: no later test opens the real editors
    EXPECT_EQ(TK_WF.GetSVId(1, 0), 0); // no opener: cancelled
}

// A run takes the first slot, the number of slots to try, the first input, the concentrator and a
// name in which $ becomes the position in the run. The test first has the window refuse the run,
// then completes it in the same window.
TEST_F(KSupervisors, TheSeriesWindowStoresTheRunOrRefusesIt) {
    TNADZORCA_SERIA w;
    Screenshot(&w, QStringLiteral("TNADZORCA_SERIA"));
    ktest::Shown(w);
    userinput::ClickAndType(w.SpinEdit_start, QStringLiteral("5"));
    userinput::ClickAndType(w.SpinEdit_step, QStringLiteral("3"));
    userinput::ClickAndType(w.SpinEdit_in, QStringLiteral("10"));
    userinput::ClickAndType(w.SpinEdit_kin, QStringLiteral("3"));
    userinput::ClickAndType(w.Edit1, QStringLiteral("Nowa $"));
    // Confirms that the typed digits reached the spin boxes, so a failure further down points at
    // the storing and not at the typing.
    ASSERT_EQ(w.SpinEdit_start->value(), 5);
    ASSERT_EQ(w.SpinEdit_step->value(), 3);
    ASSERT_EQ(w.SpinEdit_in->value(), 10);
    ASSERT_EQ(w.SpinEdit_kin->value(), 3);
    // Without a model the run must stop before anything is stored: the window stays open with its
    // entries and gives the reason as a message.
    ktest::Press(w, QStringLiteral("Wykonaj"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(dialog->stops.value(0), QStringLiteral("nie wybrano modelu !"));
    // The model and the icon are set by call, and the same button then goes through with the
    // values typed earlier.
    w.SetModel(3);
    w.SetIcon(9);
    ktest::Press(w, QStringLiteral("Wykonaj"));
    ASSERT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), THBX_Dialog::kAccepted);
    // Stored and reloaded: slots 5..7 were tried and 7 was in use.
    const TMesIni st = Stored();
    // Start 5 with 3 slots covers V5, V6 and V7. The two free ones get the typed concentrator 3
    // and icon 9, checked both in the stored text and in the loaded configuration.
    for (int nr : {5, 6}) {
        const QString sec = QStringLiteral("V%1").arg(nr);
        EXPECT_EQ(st.ReadString(sec, QStringLiteral("ingk"), {}), QStringLiteral("3")) << nr;
        EXPECT_EQ(st.ReadString(sec, QStringLiteral("miconr"), {}), QStringLiteral("9")) << nr;
        EXPECT_TRUE(cfg_sv[size_t(nr)].use) << nr;
    }
    // Slot 6 is second in the run, so $ becomes 2 and its input is 10 + 1 = 11.
    EXPECT_EQ(cfg_sv[6].nazwa, QStringLiteral("Nowa 2"));
    EXPECT_EQ(cfg_sv[6].we.weG, 11);
    // A slot in use is passed over without a substitute: V7 keeps its old name and the run does
    // not reach on to V8 to make up the count.
    EXPECT_FALSE(st.SectionExists(QStringLiteral("V8")));
    EXPECT_EQ(cfg_sv[7].nazwa, QStringLiteral("Zła"));
}

// Opened for supervisor 4 on concentrator 2, the concentrator that AS1 uses with input 4. Input 4
// therefore counts as taken while its neighbour 5 is free.
TEST_F(KSupervisors, TheInputPickerColoursTakenInputsAndAnswersTheNumber) {
    TGKIN_Input w;
    w.nrsv = 4;
    w.gknr = 2;
    Screenshot(&w, QStringLiteral("TGKIN_Input"));
    EXPECT_EQ(w.buttons.size(), size_t(64 + 16 + 1));
    EXPECT_TRUE(w.Taken(70) == false); // 70 has no button; the script sets it
    EXPECT_TRUE(w.Taken(4));           // AS1
    EXPECT_FALSE(w.Taken(5));
    // A click on an input's button is the whole choice: it sets the number and closes the window
    // as accepted, with no OK to press.
    userinput::ClickButton(w.buttons.at(17));
    EXPECT_EQ(w.nrwe, 17);
    EXPECT_EQ(w.result(), THBX_Dialog::kAccepted);
}

// Follows the printout from its buttons through the chosen concentrators to the prepared pages.
// The page count for one concentrator is measured first and the later expectations are built on
// it, so the test does not depend on how many rows fit on a page.
TEST_F(KSupervisors, ThePrintoutStartsAPagePerConcentratorAndNumbersItsPagesThrough) {
    TGKIN_Opis w;
    w.show();
    QApplication::processEvents();
    // The preview's ten buttons at their widths, side by side, "100%" whole on its own.
    const QList<QPushButton*> buttons = w.controller->Buttons();
    // The count is fatal on failure because the loop below compares neighbours by index.
    ASSERT_EQ(buttons.size(), 10);
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = buttons[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b->width(), b->text() == QStringLiteral("100%")     ? 36
                              : b->text() == QStringLiteral("Drukuj") ? 65
                                                                      : 30);
        // QRect::right() is x + width - 1, so the next button has to start one pixel after it. A
        // gap or an overlap of a single pixel fails here.
        if (i > 0) {
            EXPECT_EQ(b->x(), buttons[i - 1]->geometry().right() + 1);
        }
    }
    const auto hundred = std::find_if(buttons.begin(), buttons.end(), [](QPushButton* b) {
        return b->text() == QStringLiteral("100%");
    });
    // The iterator is dereferenced twice below, so a missing button has to end the test here.
    ASSERT_NE(hundred, buttons.end());
    QStringList drawn;
    // Joins the pieces of text the button really paints. Its text property would read "100%" even
    // if the painted caption were shortened to fit the narrow width.
    for (const wcheck::TDrawnText& t : wcheck::DrawnBy(wcheck::Drawing(**hundred), **hundred))
        drawn << t.text;
    EXPECT_EQ(drawn.join(QString()), QStringLiteral("100%"));
    // The concentrators' boxes keep the window's margin from its left edge.
    EXPECT_GE(w.K[1]->mapTo(&w, QPoint(0, 0)).x(), 6);
    Screenshot(&w, QStringLiteral("TGKIN_Opis"));
    // A concentrator contributes 64 entries, and they are appended in order, so the second one
    // starts at index 64.
    ASSERT_EQ(w.k.size(), 64u); // K1 alone by default
    const int one = w.preview->PageCount();
    EXPECT_GE(one, 1);
    ktest::Shown(w);
    userinput::ClickButton(w.K[2]);
    ASSERT_EQ(w.k.size(), 128u);
    // Index 64 + 3 is the fourth entry of concentrator 2, that is input 4, which AS1 occupies
    // through ingk=2 and ing=4.
    EXPECT_EQ(w.k[64 + 3].opis, QStringLiteral("Asystent                as:1  Licznik"));
    const vrep::TPreparedReport r = w.Prepared();
    // Both concentrators have 64 rows and the second starts on a fresh page, so the total is
    // exactly double. If it continued on the first one's last page, the total could come out
    // smaller.
    ASSERT_EQ(int(r.pages.size()), 2 * one);
    // Looks for an item whose whole text equals the wanted one; part of a longer text does not
    // count.
    const auto holds = [](const vrep::TPreparedPage& p, const QString& text) {
        for (const vrep::TPlaced& i : p.items)
            if (i.text == text)
                return true;
        return false;
    };
    EXPECT_TRUE(holds(r.pages[0], QStringLiteral("Koncentrator nr. 1")));
    // Pages are counted from 0, so index one is the page after the first concentrator's last.
    EXPECT_TRUE(holds(r.pages[size_t(one)], QStringLiteral("Koncentrator nr. 2")));
    EXPECT_TRUE(holds(r.pages[0], QStringLiteral("Moduł")));
    // The pages are numbered through the printout, not per concentrator.
    const int total = 2 * one;
    // With one page per concentrator the texts are "1 z 2" and "2 z 2"; a count restarted at the
    // second concentrator would give "1 z 2" twice.
    for (int p = 0; p < total; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(holds(r.pages[size_t(p)], QStringLiteral("%1 z %2").arg(p + 1).arg(total)));
    }
    EXPECT_TRUE(shots::SaveImage(w.preview->PageImage(), QStringLiteral(VINTU_SCREENS_DIR),
                                 QStringLiteral("TGKIN_Opis"), QStringLiteral("page")));
}

// The printout is printed, its paper set up and saved as PDF with its preview's buttons; the
// printed and the saved pages carry its title, the concentrator and the column titles.
TEST_F(KSupervisors, ThePrintoutIsPrintedAndSavedThroughItsPreviewsButtons) {
    TGKIN_Opis w;
    const QString saved = rpdf::ReportPdfPath(QStringLiteral("TGKIN_Opis"));
    const QString printed = rpdf::ReportPdfPath(QStringLiteral("TGKIN_Opis_printed"));
    // Files left by an earlier run would satisfy the existence checks below, so they are removed
    // first.
    QFile::remove(saved);
    QFile::remove(printed);
    int setups = 0, prints = 0;
    // The three hooks take the place of the system dialogs, which would wait for a user. The
    // set-up hook counts its calls and answers yes, the file hook gives the path, and the print
    // hook writes a PDF in place of paper.
    w.preview->AskPageSetup = [&](QPrinter&) { return ++setups > 0; };
    w.preview->AskPdfFile = [&] { return saved; };
    w.preview->AskPrint = [&](QPrinter& printer) {
        ++prints;
        rpdf::PrintToPdf(printer, printed);
        return true;
    };
    w.show();
    QApplication::processEvents();
    const QList<QPushButton*> buttons = w.controller->Buttons();
    // Finds a button by its hint. ADD_FAILURE does not end the test, so the null result has to be
    // caught by the assertion after the three lookups.
    const auto button = [&](const QString& hint) -> QPushButton* {
        for (QPushButton* b : buttons)
            if (b->toolTip() == hint)
                return b;
        ADD_FAILURE() << "no button " << hint.toStdString();
        return nullptr;
    };
    QPushButton* setup = button(HBX.LANG->fraza(104));
    QPushButton* pdf = button(U("eksport do pdf"));
    QPushButton* print = button(QStringLiteral("Drukuj"));
    ASSERT_TRUE(setup && pdf && print);
    userinput::ClickButton(setup);
    EXPECT_EQ(setups, 1);
    userinput::ClickButton(pdf);
    userinput::ClickButton(print);
    EXPECT_EQ(prints, 1);
    // The exported and the printed file go through the same checks, so the two routes cannot drift
    // apart unnoticed.
    for (const QString& file : {saved, printed}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_TRUE(rpdf::LayoutOk(file));
        // Reading the words back needs Poppler's tools. GTEST_SKIP returns from the whole test and
        // not just from this pass of the loop.
        if (!rpdf::HavePoppler())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        const std::vector<rpdf::TPage> pages = rpdf::Words(file);
        ASSERT_EQ(int(pages.size()), w.preview->PageCount());
        // The text comes back word by word, so the titles are looked for as single words and not
        // as phrases.
        QStringList words;
        for (const rpdf::TPage& page : pages)
            for (const rpdf::TWord& word : page.words)
                words << word.text;
        for (const char* want : {"Funkcje", "przypisane", "koncentratorów", "Koncentrator", "Moduł",
                                 "Nr", "log.", "Wejście", "Funkcja", "64"}) {
            EXPECT_TRUE(words.contains(U(want))) << want << ": " << words.join(u' ').toStdString();
        }
    }
}

// Closes the window in the different ways a user can and checks that its place and the ticked
// concentrator are kept each time, first in the file and then in a newly opened window.
TEST_F(KSupervisors, ThePrintoutHasItsTitleBarAndKeepsItsPlaceAndChoicesHoweverItEnds) {
    ASSERT_NE(HBX.CFG, nullptr);
    int n = 0;
    for (const endings::TWay& way : endings::kEscAndTitleBar) {
        SCOPED_TRACE(way.name);
        // Each way of closing gets its own file, user1.ini, user2.ini and so on, so a value saved
        // by the way before cannot make this one pass.
        const QString file = home_->path() + QStringLiteral("/user%1.ini").arg(++n);
        const endings::TUserIni user(file);
        {
            // The window lives in an inner block, so it is already destroyed when the file is read
            // below.
            TGKIN_Opis w;
            ASSERT_NE(w.title_bar, nullptr);
            EXPECT_EQ(w.title_bar->ini_key, QStringLiteral("gkopis"));
            EXPECT_EQ(w.title_bar->getCaption(), U("Funkcje przypisane do wejść koncentratorów"));
            endings::ShowAt(w, QRect(60, 70, 900, 700));
            userinput::ClickButton(w.K[3]);
            EXPECT_TRUE(endings::Ends(static_cast<QWidget&>(w), way.end));
        }
        // Read back from the file, as the next opening reads it.
        TIniFile ini(file);
        // FormSize holds left, top, right and bottom, not width and height: 60 + 900 = 960 and 70
        // + 700 = 770.
        EXPECT_EQ(ini.ReadString(QStringLiteral("gkopis"), QStringLiteral("FormSize"), {}),
                  QStringLiteral("60,70,960,770"));
        EXPECT_TRUE(ini.ReadBool(QStringLiteral("kik"), QStringLiteral("k3"), false));
        TGKIN_Opis again;
        again.show();
        QApplication::processEvents();
        // Reopened from the same file, the window must turn the stored corners back into the
        // position and size it was given.
        EXPECT_EQ(again.geometry().topLeft(), QPoint(60, 70));
        EXPECT_EQ(again.size(), QSize(900, 700));
        EXPECT_TRUE(again.K[3]->isChecked());
        // Ends the second window before the next pass sets up another file.
        again.done(0);
    }
}

// Adds what the assistant tests share: opening an editor, reading one of its stored keys and
// choosing its supervisor.
class KAssistant : public KSupervisors {
protected:
    // The number has to be set before Build, which loads that assistant's values into the
    // controls.
    std::unique_ptr<TAsystent_edit> Editor(int nr) {
        auto e = std::make_unique<TAsystent_edit>();
        e->nr = nr;
        e->Build();
        return e;
    }
    // Reads from the database and not from the editor. The dash marks a key that is absent, which
    // keeps a deleted key apart from one stored with an empty value.
    QString Key(int nr, const char* key) {
        return Stored().ReadString(QStringLiteral("AS%1").arg(nr), QString::fromUtf8(key),
                                   QStringLiteral("-"));
    }
    // The supervisor sv chosen with the picker beside its field; none (0) has no control of its
    // own, so the editor's own call stands in for it.
    static void PickSupervisor(TAsystent_edit& e, int32_t sv) {
        if (sv == 0) {
            e.SetSV(0);
            return;
        }
        // The opener stays installed after this function returns, so it holds its own copy of sv.
        // It ignores its arguments and answers as if the user had picked that row.
        TK_WF.openers.GetSVId = [sv](int32_t, int32_t) { return sv; };
        ktest::PressBeside(e.MultiEdit_sv, QStringLiteral("..."));
        EXPECT_EQ(e.asv, sv);
    }
};

// Of the three choices, supervisor 4 alone has an input set by its model's script, 70, so it alone
// lets the kWh option be saved. A refused save must show a message and leave the stored assistant
// as it was.
TEST_F(KAssistant, TheKwhRuleBlocksTheSaveUnlessTheSupervisorsInputIsScripted) {
    struct Case {
        const char* name;
        int32_t sv;
        bool saved;
    };
    const Case cases[] = {
        {"script input 70", 4, true},
        {"physical input 0 of V1", 1, false},
        {"no supervisor", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case saves its changes, so the plant and the list of messages are put back for
        // each case; otherwise the second would start from supervisor 4.
        StorePlant(SupervisorPlant());
        dialog->stops.clear();
        auto e = Editor(1);
        PickSupervisor(*e, c.sv);
        ktest::Tick(*e, QStringLiteral("kwinuse"), true);
        EXPECT_EQ(ktest::PressOK(*e), c.saved);
        EXPECT_EQ(dialog->stops.isEmpty(), c.saved);
        // After a refusal the stored asv is still the plant's 1, even in the case that chose no
        // supervisor, which shows that nothing was written in part.
        EXPECT_EQ(Key(1, "kwinuse"), c.saved ? QStringLiteral("1") : QStringLiteral("-"));
        EXPECT_EQ(Key(1, "asv"), c.saved ? QString::number(c.sv) : QStringLiteral("1"));
    }
}

// A value equal to its default is stored as no key at all. The plant gives AS1 the keys asv, on1
// and ingk with other values, so the test can watch all three disappear on saving.
TEST_F(KAssistant, DefaultsLeaveNoKeyAndTheSupervisorKeyIsWrittenOrDeleted) {
    auto e = Editor(1);
    EXPECT_EQ(e->asv, 1);
    EXPECT_EQ(e->svLabel->text(), QStringLiteral("sv:1    we: [1] 0"));
    EXPECT_FALSE(e->Value("on1").checked); // stored off
    // The group that serves the chosen function is the lit one: mode 2 lights group 2 here, and
    // mode 8 lights group 5 below.
    EXPECT_TRUE(e->groups[2]->property("lit").toBool());
    EXPECT_FALSE(e->groups[1]->property("lit").toBool());
    ktest::PickItem(*e, QStringLiteral("mode"), 8);
    EXPECT_TRUE(e->groups[5]->property("lit").toBool());
    EXPECT_EQ(e->statusLabel->text(),
              QStringLiteral("Tylko dla sv z obsługą statusu rozszerzonego"));
    // The status text depends on the supervisor as well as on the function: mode 8 is refused for
    // V1 but has a meaning for V4, so it must change with the supervisor alone.
    PickSupervisor(*e, 4);
    EXPECT_EQ(e->statusLabel->text(), QStringLiteral("Nastawa"));
    // Ticked is the default of on1 and 1 that of ingk, so going back to them has to delete the
    // stored 0 and 2. Supervisor 0 deletes asv in the same way.
    ktest::Tick(*e, QStringLiteral("on1"), true);
    ktest::TypeNumber(*e, QStringLiteral("ingk"), 1);
    PickSupervisor(*e, 0);
    ASSERT_TRUE(ktest::PressOK(*e));
    for (const char* k : {"asv", "on1", "ingk"})
        EXPECT_EQ(Key(1, k), QStringLiteral("-")) << k;
    EXPECT_EQ(Key(1, "mode"), QStringLiteral("8"));
    Screenshot(e.get(), QStringLiteral("TAsystent_edit"));
    // The window fits a 1920 x 1080 screen, with OK and "Anuluj" on it.
    EXPECT_LE(e->width(), 1920);
    EXPECT_LE(e->height(), 1080);
    for (const char* name : {"OK", "Anuluj"}) {
        auto* b = e->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        // The button's corner is mapped to window coordinates first, because its own position is
        // relative to its parent. The whole rectangle has to lie inside, not just a part.
        EXPECT_TRUE(e->rect().contains(QRect(b->mapTo(e.get(), QPoint(0, 0)), b->size()))) << name;
    }
    // The frame of the group serving the function is drawn in colour 10944511 (#FFFFA6).
    auto pixels = [](const QImage& img, QRgb c) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF) ? 1 : 0;
        return n;
    };
    // The colour number has blue in its high byte: 10944511 is A6FFFF in hexadecimal, which is red
    // FF, green FF, blue A6. More than a twentieth of the pixels must have it, so on a 400 x 100
    // group over 2000, which a few stray pixels cannot reach.
    const QImage lit = e->groups[5]->grab().toImage();
    EXPECT_GT(pixels(lit, qRgb(0xFF, 0xFF, 0xA6)), lit.width() * lit.height() / 20);
    EXPECT_EQ(pixels(e->groups[1]->grab().toImage(), qRgb(0xFF, 0xFF, 0xA6)), 0);
}

TEST_F(KAssistant, ThePickersFillTheirSpins) {
    TK_WF.openers.GKIN_Input = [](int32_t nrsv, int32_t gk) {
        return nrsv == 1 && gk == 2 ? 77 : 0;
    };
    TK_WF.openers.KB_Get = [] { return 4; };
    TK_WF.openers.GetSVId = [](int32_t mode, int32_t) { return mode == 1 ? 4 : 0; };
    auto e = Editor(1);
    ktest::PressBeside(ktest::KeyControl<QAbstractSpinBox>(*e, QStringLiteral("ing")),
                       QStringLiteral("..."));
    ktest::PressBeside(ktest::KeyControl<QAbstractSpinBox>(*e, QStringLiteral("bknr")),
                       QStringLiteral("ID"));
    ktest::PressBeside(e->MultiEdit_sv, QStringLiteral("..."));
    EXPECT_EQ(e->Value("ing").number, 77);
    EXPECT_EQ(e->Value("bknr").number, 4);
    EXPECT_EQ(e->asv, 4);
    // Choosing supervisor 4 also brings in its input, the 70 stored with V4.
    EXPECT_EQ(e->in_nr, 70);
    // A picker that answers 0 was cancelled, and the editor must not take that 0 for an input
    // number.
    TK_WF.openers.GKIN_Input = [](int32_t, int32_t) { return 0; };
    ktest::PressBeside(ktest::KeyControl<QAbstractSpinBox>(*e, QStringLiteral("ing")),
                       QStringLiteral("..."));
    EXPECT_EQ(e->Value("ing").number, 77); // cancelled: unchanged
}

// Covers the two small windows beside the editor: the calculator of kWh per impulse and the
// assistant picker.
TEST_F(KAssistant, TheCalculatorAndThePicker) {
    TAsystent_edit_calc c;
    EXPECT_EQ(c.result->text(), QStringLiteral("przelicznik:  0.0013 kWh/impuls"));
    ktest::Shown(c);
    userinput::ClickButton(c.div4);
    // The fourth divider stands for 200 impulses per kWh, so one impulse is 1 / 200 = 0.005 kWh.
    EXPECT_DOUBLE_EQ(c.factor, 1.0 / 200);
    Screenshot(&c, QStringLiteral("TAsystent_edit_calc"));
    TAsystent_Get g;
    g.BuildForm();
    // One heading row and AS1. The double click on row 1 below both chooses and closes, without
    // OK.
    ASSERT_EQ(g.sg1->rowCount(), 2);
    ktest::Shown(g);
    Screenshot(&g, QStringLiteral("TAsystent_Get"));
    userinput::DoubleClickCell(g.sg1, 1, 1);
    EXPECT_EQ(g.result(), 1);
    EXPECT_FALSE(g.isVisible());
    // The base plant has no assistants, so the new picker shows its headings alone and OK answers
    // 0.
    StorePlant(ktest::PlantLines());
    TAsystent_Get none;
    none.BuildForm();
    EXPECT_EQ(none.sg1->rowCount(), 1);
    ktest::Press(none, QStringLiteral("OK"));
    EXPECT_EQ(none.result(), 0);
}

} // namespace
