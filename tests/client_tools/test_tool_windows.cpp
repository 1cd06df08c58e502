// The tool catalogue, its picker, edit dialog and import on the embedded main database with
// the recording station: the state combo, the machines running each tool (one and several),
// the bar-code find, the clone with keywords and photos and its one command 110, the import's
// defaults and refused rows, the facade's look-up and pickers, the list's report buttons, the
// editor's labels and its inspection fields, the delete and the marks as a person clicks them,
// "IMPORT" for administrators and the picker's OK without a row.

#include "tools_fixture.h"

#include "uTOOL_EX_FORM.h"
#include "uTOOL_FORM.h"
#include "uTOOL_FORM_Edit.h"
#include "uTOOL_GET.h"
#include "uTOOL_Import.h"
#include "uTOOL_Rules.h"

#include "uHBXC_export.h"
#include "uHBX_CORE_DB.h"
#include "uMES_FacadeLog.h"
#include "uMRP_S_ToolsG.h"
#include "uMRP_Windows.h"

#include "UMultiEdit.h"
#include "UQXDBGrid.h"
#include "UQ_dialog_link.h"
#include "platform/tdatetime.h"
#include "thbx_htmlabel.h"
#include "user_input.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <cmath>

namespace {

class Tools : public ToolWindows {
protected:
    void TearDown() override {
        for (int n : {5, 6, 7})
            cfg_sv[size_t(n)] = TCFGSV{};
        ToolWindows::TearDown();
    }
    template <class W> static std::vector<int> Ids(const W& w, const THBXC_DSA& d) {
        std::vector<int> ids;
        for (int r = 0; r < w.Rows(); ++r)
            ids.push_back(d.ValueAt(1, r, QStringLiteral("ID")).toInt());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(Tools, TheStateComboAndThePickerListTheirStates) {
    for (int s = 0; s < 4; ++s)
        Tool(s + 1, "T", s);
    TTOOL_FORM w;
    w.is_login = true;
    w.BuildForm();
    struct Case {
        const char* name;
        int entry;
        std::vector<int> ids;
    } const cases[] = {{"usable and limited", 0, {1, 2}},
                       {"everything", 1, {1, 2, 3, 4}},
                       {"usable", 2, {1}},
                       {"limited", 3, {2}},
                       {"unavailable", 4, {3}},
                       {"scrapped", 5, {4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.ComboBox_state->setCurrentIndex(c.entry);
        w.ds1_getData(true, 0);
        EXPECT_EQ(Ids(w, w.DV.DSA), c.ids);
    }
    TTOOL_GET g;
    g.GetData();
    EXPECT_EQ(Ids(g, g.DVS.DSA), (std::vector<int>{1, 2}));
}

TEST_F(Tools, TheMachinesRunningATool) {
    Tool(1, "M-1", 0);
    Tool(2, "M-2", 0);
    masterCFG.max_sv = 10;
    Running(5, 1, "Prasa <5>");
    Running(6, 1, "Tłocznia 6");
    Running(7, 2, "Agregat 7", 1); // not a machine: the catalogue leaves it out
    const TToolUseMap cat = TToolUseMap::Build(TToolUseMap::Kind::Catalogue);
    EXPECT_EQ(cat.cUse(1), QStringLiteral("Pras,  Tłoc"));
    EXPECT_EQ(cat.cUse(2), QString());
    EXPECT_EQ(TToolUseMap::Build(TToolUseMap::Kind::Picker).cUse(2), QStringLiteral("Agre"));

    TTOOL_FORM w;
    w.ds1_getData(true, 1);
    ASSERT_EQ(w.DV.DSA.ID(1), 1);
    EXPECT_EQ(w.DV.DSA.FBN(1, QStringLiteral("CUSE")), QStringLiteral("Pras,  Tłoc"));
    // Two machines: in red, names escaped.
    EXPECT_EQ(w.HTMLabel_sv->HTML(),
              slang(548) + QStringLiteral(":<br><br><font color=\"clRed\">Prasa "
                                          "&lt;5&gt;<br>Tłocznia 6<br></font>"));
    Running(6, 0, "Tłocznia 6");
    w.ds1_getData(true, 1);
    EXPECT_EQ(w.HTMLabel_sv->HTML(), slang(548) + QStringLiteral(":<br><br>Prasa &lt;5&gt;<br>"));
    w.pgc2->setCurrentIndex(3);
    Shot(w, "TTOOL_FORM", 1500, 850);
}

TEST_F(Tools, TheBarCodeFindShowsTheOneToolOfAValidCode) {
    Tool(1, "A", 0);
    Tool(2, "B", 0);
    TTOOL_FORM w;
    w.ds1_getData(true, 0);
    struct Case {
        const char* name;
        QString code;
        std::vector<int> ids;
    } const cases[] = {{"not an EAN-13", QStringLiteral("12345"), {1, 2}},
                       {"the code of tool 2", Code_Ean.Ean13Create(2), {2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdlg_->barcode = c.code;
        w.dv_action(15);
        EXPECT_EQ(Ids(w, w.DV.DSA), c.ids);
    }
}

TEST_F(Tools, TheCloneTakesFieldsKeywordsAndPhotosAndTellsTheStationOnce) {
    ASSERT_TRUE(conn_->Exec("insert into TOOLS (ID, SYMBOL, NAME, STATE, KC, OCC, FOTO1, FOTO2) "
                            "values (7, 'W-7', 'wykrojnik', 0, 4, 3.5, 71, 72)"));
    for (int k : {11, 12})
        ASSERT_TRUE(conn_->Exec("insert into TOOLS_IX (IDT, IDG) values (7, ?)", {k}));
    Sent();
    TTOOL_FORM w;
    w.is_login = true;
    w.BuildForm();
    w.ds1_getData(true, 7);
    OnTaskModal([](QWidget* m) {
        auto* e = dynamic_cast<TTOOL_FORM_Edit*>(m);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->MultiEdit_symbol->vString(), QStringLiteral("W-7"));
        e->MultiEdit_symbol->SetvString(QStringLiteral("W-7 kopia"));
        userinput::ClickButton(e->Button_ok);
    });
    w.dv_action(3);
    const int id = Int("select id from tools where symbol = 'W-7 kopia'");
    ASSERT_GT(id, 1000);
    ASSERT_TRUE(
        conn_->Exec("select kc, occ, foto1, foto2, id_barcode from tools where id=?", {id}));
    conn_->q.First();
    EXPECT_DOUBLE_EQ(conn_->q.Fields(0).AsFloat(), 4.0);
    EXPECT_EQ(conn_->q.Fields(2).AsInteger(), 71);
    EXPECT_EQ(conn_->q.Fields(3).AsInteger(), 72);
    EXPECT_EQ(conn_->q.Fields(4).AsString(), Code_Ean.Ean13Create(id));
    EXPECT_EQ(Int("select count(*) from tools_ix where idt=?", {id}), 2);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, kCmdCsv);
    EXPECT_EQ(sent[0].sv, 1);
    EXPECT_EQ(sent[0].p1, 3);

    // A cancelled editor writes nothing and tells the station nothing.
    OnTaskModal([](QWidget* m) {
        userinput::ClickButton(static_cast<TTOOL_FORM_Edit*>(m)->Button_anuluj);
    });
    w.dv_action(1);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Tools, TheImportDefaultsItsNumbersAndNamesARefusedRow) {
    TTOOL_Import w;
    w.MultiEdit_grupa->setProperty("Tag", 33);
    const QString tooLong(250, QLatin1Char('x'));
    w.Paste(QStringLiteral("Nazwa\tOznaczenie\tKr\tKopt\tKbase\tOCC\n"
                           "puste\tP-1\t\t\t\t\n"
                           "dwa\tP-2\t2\t\t\t7,5\n") +
            tooLong + QStringLiteral("\tP-3\t1\t1\t1\t1\n"));
    ASSERT_EQ(w.imp.rows, 3);
    tdlg_->answer = true;
    w.Run();
    struct Case {
        const char* symbol;
        double kc, kopt, kbase, occ;
    } const cases[] = {{"P-1", 1, 1, 1, 1}, {"P-2", 2, 2, 2, 7.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        ASSERT_TRUE(conn_->Exec("select kc, kopt, kbase, occ, m, state, id_g, id, id_barcode "
                                "from tools where symbol=?",
                                {QString::fromLatin1(c.symbol)}));
        ASSERT_EQ(conn_->q.RecordCount(), 1);
        conn_->q.First();
        EXPECT_DOUBLE_EQ(conn_->q.Fields(0).AsFloat(), c.kc);
        EXPECT_DOUBLE_EQ(conn_->q.Fields(1).AsFloat(), c.kopt);
        EXPECT_DOUBLE_EQ(conn_->q.Fields(2).AsFloat(), c.kbase);
        EXPECT_DOUBLE_EQ(conn_->q.Fields(3).AsFloat(), c.occ);
        EXPECT_EQ(conn_->q.Fields(4).AsInteger(), 1);
        EXPECT_EQ(conn_->q.Fields(5).AsInteger(), 0);
        EXPECT_EQ(conn_->q.Fields(6).AsInteger(), 33);
        EXPECT_EQ(conn_->q.Fields(8).AsString(),
                  Code_Ean.Ean13Create(conn_->q.Fields(7).AsInteger()));
    }
    EXPECT_EQ(Int("select count(*) from tools"), 2);
    EXPECT_EQ(w.refused, (std::vector<int>{3}));
    EXPECT_TRUE(w.Label_status2->text().contains(QStringLiteral("wiersz 3")));
    EXPECT_EQ(w.last_id, Int("select id from tools where symbol='P-2'"));
    EXPECT_EQ(w.Tag, 10);
}

// Cells QString's conversion read as numbers ("inf", "nan", a digit before a NUL) are no
// numbers: the tool gets the defaults of empty cells, and the row stores finite values only.
TEST_F(Tools, TheImportStoresOnlyFiniteNumbers) {
    TTOOL_Import w;
    w.Paste(QStringLiteral("Nazwa\tOznaczenie\tKr\tKopt\tKbase\tOCC\n"
                           "a\tN-1\tinf\t-inf\tnan\t1e999\n"
                           "b\tN-2\t") +
            QString::fromLatin1("7\0x", 3) + QStringLiteral("\tInfinity\t-NaN\t1e39\n"));
    ASSERT_EQ(w.imp.rows, 2);
    tdlg_->answer = true;
    w.Run();
    EXPECT_EQ(Int("select count(*) from tools"), 2);
    ASSERT_TRUE(conn_->Exec("select kc, kopt, kbase, occ from tools"));
    for (conn_->q.First(); !conn_->q.Eof(); conn_->q.Next())
        for (int i = 0; i < 4; ++i) {
            const double v = conn_->q.Fields(i).AsFloat();
            EXPECT_TRUE(std::isfinite(v)) << i;
            EXPECT_DOUBLE_EQ(v, 1) << "the default of an empty cell, column " << i;
        }
}

TEST_F(Tools, TheFacadeLooksUpAndPicksTools) {
    Tool(4, "K-4", 0, "kokila");
    Tool(5, "K-5", 0, "forma");
    ToolFactory.retData.occ = 9;
    EXPECT_TRUE(ToolFactory.GetToolById(4));
    EXPECT_EQ(ToolFactory.retData.nazwa, QStringLiteral("K-4"));
    EXPECT_EQ(ToolFactory.retData.tool_name, QStringLiteral("kokila"));
    EXPECT_FALSE(ToolFactory.GetToolById(99));
    EXPECT_TRUE(ToolFactory.retData.nazwa.isEmpty());
    EXPECT_FLOAT_EQ(ToolFactory.retData.occ, 9);

    // The catalogue as a picker opens on the tool asked for and hands it over.
    int32_t current = 0;
    OnTaskModal([&current](QWidget* m) {
        auto* w = dynamic_cast<TTOOL_FORM*>(m);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->Panel_get->isVisible());
        current = w->DV.DSA.ID(1);
        userinput::ClickButton(w->Button_get_ok);
    });
    EXPECT_TRUE(ToolFactory.kartoteka_get(5));
    EXPECT_EQ(current, 5);
    EXPECT_EQ(ToolFactory.retData.tool_id, 5);
    EXPECT_EQ(ToolFactory.retData.nazwa, QStringLiteral("K-5"));
    EXPECT_FLOAT_EQ(ToolFactory.retData.krotnosc, 2);
    EXPECT_EQ(ToolFactory.retData.opt_kr, 3);

    // The read-only picker: nothing on OK without a row, the typed code narrows the list.
    OnTaskModal([this](QWidget* m) {
        auto* g = dynamic_cast<TTOOL_GET*>(m);
        ASSERT_NE(g, nullptr);
        g->Edit_szukaj->setText(QStringLiteral("zzz"));
        EXPECT_EQ(g->Rows(), 0);
        EXPECT_FALSE(g->OK());
        g->Edit_szukaj->setText(QStringLiteral("k-4"));
        ASSERT_EQ(g->Rows(), 1);
        Shot(*g, "TTOOL_GET", 1300, 800, false);
        userinput::ClickButton(g->Button_ok);
    });
    EXPECT_TRUE(ToolFactory.get_tool(0));
    EXPECT_EQ(ToolFactory.retData.tool_id, 4);
    EXPECT_FLOAT_EQ(ToolFactory.retData.occ, 6.5f);
}

TEST_F(Tools, TheFacadeAsksForTheLoginAndTheRight) {
    std::vector<QString> opened;
    OnTaskModal([&opened](QWidget* m) { opened.push_back(m->objectName()); });
    // Refused log-in: nothing opens, the group picker answers 0.
    HBX.USR->wyloguj();
    ToolFactory.kartoteka();
    ToolFactory.kartoteka_ex();
    ToolFactory.TexSet();
    EXPECT_EQ(ToolFactory.Grupy_ex(true), 0);
    EXPECT_TRUE(opened.empty());
    // Logged in without the editing right: TexSet warns and opens nothing; the catalogue opens
    // read-only.
    LogIn(7);
    HBX.USR->CU.uprawnienia.fill(false);
    tdlg_->warnings.clear();
    ToolFactory.TexSet();
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(tdlg_->warnings.size(), 1);
    EXPECT_EQ(tdlg_->warnings[0], QStringLiteral("nie masz uprawnień"));
    OnTaskModal([&opened](QWidget* m) {
        opened.push_back(m->objectName());
        if (auto* w = dynamic_cast<TTOOL_FORM*>(m)) {
            EXPECT_FALSE(w->is_login);
        }
    });
    ToolFactory.kartoteka();
    HBX.USR->CU.uprawnienia.fill(true);
    ToolFactory.TexSet();
    EXPECT_EQ(opened,
              (std::vector<QString>{QStringLiteral("TTOOL_FORM"), QStringLiteral("TTOOL_EX_SET")}));
}

} // namespace

TEST_F(Tools, TheListOpensTheToolReportsWithItsToolsInTheIdList) {
    for (int s = 0; s < 3; ++s)
        Tool(s + 1, "R", 0);
    TTOOL_FORM w;
    w.is_login = true;
    w.BuildForm();
    w.ds1_getData(true, 0);
    ASSERT_EQ(w.Rows(), 3);
    QStringList opened;
    MRP_Windows.InstallOpener([&opened](const TMRP_Open& o) { opened << o.Text(); });
    userinput::ClickButton(w.Button_g);
    MRP_Windows.InstallOpener(nullptr);
    EXPECT_EQ(opened, QStringList{QStringLiteral("TMRP_S_ToolsG()")});
    ASSERT_EQ(HBX_DBIdList.count, 3);
    std::vector<int> listed(HBX_DBIdList.idarray.begin(), HBX_DBIdList.idarray.begin() + 3);
    EXPECT_EQ(listed, (std::vector<int>{w.DV.DSA.ValueAt(1, 0, QStringLiteral("ID")).toInt(),
                                        w.DV.DSA.ValueAt(1, 1, QStringLiteral("ID")).toInt(),
                                        w.DV.DSA.ValueAt(1, 2, QStringLiteral("ID")).toInt()}));
    HBX_DBIdList.reset();
    // Without the factory installed, the tool report and the cavity report are recorded.
    TMesFacadeLog::Instance().Clear();
    userinput::ClickButton(w.Button_raport);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(),
              QStringLiteral("TMRP_Factory.raport_tool(%1)").arg(w.DV.DSA.ID(1)));
    userinput::ClickButton(w.Button_cv);
    EXPECT_EQ(TMesFacadeLog::Instance().Last(),
              QStringLiteral("TMRP_Factory.MonthCVTool(%1)").arg(w.DV.DSA.ID(1)));
}

// The catalogues' export, chosen from the print button as a person chooses it: the named
// columns go out, the id (a lower-case key, which counts for nothing) does not.
TEST_F(Tools, TheCataloguesExportTheirNamedColumnsWithoutTheId) {
    Tool(1, "T-1", 0);
    Toolex(1, "EX-1");
    struct Case {
        const char* name;
        const char* shot;
        std::function<std::unique_ptr<THBXC_Catalogue>()> make;
        QStringList exported;
    } const cases[] = {
        {"tools",
         "TTOOL_FORM_export",
         [] { return std::unique_ptr<THBXC_Catalogue>(std::make_unique<TTOOL_FORM>()); },
         {"sStatus", "grupa", "symbol", "name", "cUse"}},
        {"consumables",
         "TTOOL_EX_FORM_export",
         [] { return std::unique_ptr<THBXC_Catalogue>(std::make_unique<TTOOL_EX_FORM>()); },
         {"grupa", "symbol", "name", "manf", "life"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<THBXC_Catalogue> w = c.make();
        w->is_login = true;
        w->BuildForm();
        w->ds1_getData(true, 0);
        Shot(*w, c.shot, 1400, 800, false);
        ASSERT_EQ(w->Rows(), 1);
        QStringList fields;
        int exported = 0;
        THBX_Exporter::InstallWindow([&](THBX_Exporter& e) {
            ++exported;
            for (int i = 0; i < e.c_fields; ++i)
                fields << e.f[size_t(i)].field;
        });
        const auto uninstall = qScopeGuard([] { THBX_Exporter::InstallWindow(nullptr); });
        dlg_->popup = 1; // the export entry of the print button's menu
        ASSERT_NE(w->DV.fbutton_action_print, nullptr);
        userinput::ClickButton(w->DV.fbutton_action_print);
        EXPECT_EQ(exported, 1);
        EXPECT_EQ(fields, c.exported);
    }
}

namespace {

// The date a person picks in the date dialog of the editor's date field.
double PickedInspection(const QString&, double) {
    return plat::EncodeDate(2026, 3, 14);
}

// The tool editor as a person sees it: every field labelled once, in its own row, no label
// over a field; its picture goes to screens/.
TEST_F(Tools, TheEditorLabelsEachFieldOnceBesideIt) {
    Tool(7, "W-7", 0, "wykrojnik");
    TTOOL_FORM w;
    w.is_login = true;
    w.BuildForm();
    w.ds1_getData(true, 7);
    for (const int action : {1, 2}) {
        SCOPED_TRACE(action == 1 ? "add" : "edit");
        int opened = 0;
        OnTaskModal([&](QWidget* m) {
            auto* e = dynamic_cast<TTOOL_FORM_Edit*>(m);
            ASSERT_NE(e, nullptr);
            ++opened;
            Shot(*e, action == 1 ? "TTOOL_FORM_Edit_add" : "TTOOL_FORM_Edit", 620, 760, false);
            EXPECT_EQ(LabelsOverEditors(*e), QStringList());
            struct Count {
                const char* text;
                int shown;
            } const counts[] = {
                {"Nazwa widoczna w zleceniu", 1}, {"Nazwa", 1}, {"sec.", 1}, {"min.", 2}, {"g", 1}};
            for (const Count& c : counts)
                EXPECT_EQ(LabelsShown(*e, slangf(QString::fromUtf8(c.text))), c.shown) << c.text;
            userinput::ClickButton(e->Button_anuluj);
        });
        w.dv_action(action);
        EXPECT_EQ(opened, 1);
    }
}

// "Podlega inspekcji" and "Ostatnia inspekcja" are set with their fields' buttons; a tool kept
// so is listed by the tool overview since its last inspection, one taken off is not.
TEST_F(Tools, TheInspectionIsSetWithItsButtonsAndTheOverviewListsTheTool) {
    const TFGetDate dateBefore = fget_date_pointer;
    const auto restore = qScopeGuard([dateBefore] { fget_date_pointer = dateBefore; });
    fget_date_pointer = &PickedInspection;
    TTOOL_FORM w;
    w.is_login = true;
    w.BuildForm();
    w.ds1_getData(true, 0);
    w.show();
    OnTaskModal([](QWidget* m) {
        auto* e = static_cast<TTOOL_FORM_Edit*>(m);
        e->show();
        QApplication::processEvents();
        userinput::ClickAndType(e->MultiEdit_nazwa->Fedit, QStringLiteral("forma"));
        userinput::ClickAndType(e->MultiEdit_symbol->Fedit, QStringLiteral("F-1"));
        ASSERT_TRUE(e->MultiEdit_inspekcja->Fbutton1->isVisibleTo(e));
        ASSERT_TRUE(e->MultiEdit_inspdate->Fbutton1->isVisibleTo(e));
        EXPECT_EQ(e->MultiEdit_inspekcja->Fedit->text(), QStringLiteral("Nie"));
        userinput::ClickButton(e->MultiEdit_inspekcja->Fbutton1);
        EXPECT_EQ(e->MultiEdit_inspekcja->Fedit->text(), QStringLiteral("Tak"));
        userinput::ClickButton(e->MultiEdit_inspdate->Fbutton1);
        EXPECT_EQ(e->MultiEdit_inspdate->Fedit->text(),
                  myTime.DateStr(plat::EncodeDate(2026, 3, 14)));
        userinput::ClickButton(e->Button_ok);
    });
    w.dv_action(1);
    const int id = Int("select id from tools where symbol = 'F-1'");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(conn_->Exec("select inspect, old_inspect from tools where id=?", {id}));
    conn_->q.First();
    EXPECT_EQ(conn_->q.Fields(0).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(std::floor(conn_->q.Fields(1).AsDateTime()), plat::EncodeDate(2026, 3, 14));

    const auto overviewRows = [id] {
        HBX_DBIdList.reset();
        HBX_DBIdList.idarray[0] = id;
        HBX_DBIdList.count = 1;
        HBX_DBIdList.use = true;
        TMRP_S_ToolsG g;
        g.CheckBox1->setChecked(true); // "od ost. inspekcji"
        g.FirstActivation();
        const int rows = g.vds.VDS->RecordCount();
        HBX_DBIdList.reset();
        return rows;
    };
    EXPECT_EQ(overviewRows(), 1);

    // The edit shows what was stored; the button takes the tool off the inspection.
    OnTaskModal([](QWidget* m) {
        auto* e = static_cast<TTOOL_FORM_Edit*>(m);
        e->show();
        QApplication::processEvents();
        EXPECT_EQ(e->MultiEdit_inspekcja->Fedit->text(), QStringLiteral("Tak"));
        EXPECT_EQ(e->MultiEdit_inspdate->Fedit->text(),
                  myTime.DateStr(plat::EncodeDate(2026, 3, 14)));
        userinput::ClickButton(e->MultiEdit_inspekcja->Fbutton1);
        userinput::ClickButton(e->Button_ok);
    });
    w.ds1_getData(true, id);
    w.dv_action(2);
    EXPECT_EQ(Int("select inspect from tools where id=?", {id}), 0);
    EXPECT_EQ(overviewRows(), 0);
}

// The delete asks with the tool's code; a yes deletes it and tells the station once, a no
// keeps it and tells nothing.
TEST_F(Tools, TheDeleteAsksAndTellsTheStationOnlyWhenItRan) {
    Tool(7, "W-<7>", 0);
    TTOOL_FORM w;
    w.is_login = true;
    w.BuildForm();
    w.ds1_getData(true, 7);
    w.show();
    Sent();
    ASSERT_NE(w.DV.fbutton_action_delete, nullptr);
    struct Case {
        const char* name;
        bool answer;
        int left;
        size_t told;
    } const cases[] = {{"no", false, 1, 0}, {"yes", true, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdlg_->answer = c.answer;
        tdlg_->shown.clear();
        userinput::ClickButton(w.DV.fbutton_action_delete);
        EXPECT_TRUE(tdlg_->shown.join(QString()).contains(QStringLiteral("W-&lt;7&gt;")));
        EXPECT_EQ(Int("select count(*) from tools where id=7"), c.left);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), c.told);
        for (const TMesTcpNcommand& s : sent) {
            EXPECT_EQ(s.command, kCmdCsv);
            EXPECT_EQ(s.sv, 1);
            EXPECT_EQ(s.p1, 3);
        }
    }
    EXPECT_EQ(w.Rows(), 0);
}

// A double click in the mark column marks a tool and unmarks it; the reset clears every mark.
// Marks are not announced to the station.
TEST_F(Tools, MarksFollowTheMarkColumnAndTheResetAndAreNotAnnounced) {
    Tool(1, "A", 0);
    Tool(2, "B", 0);
    ASSERT_TRUE(conn_->Exec("update tools set m = 0"));
    TTOOL_FORM w;
    w.is_login = true;
    w.BuildForm();
    w.ds1_getData(true, 0);
    w.resize(1500, 850);
    w.show();
    QApplication::processEvents();
    Sent();
    TQXDBGrid* grid = w.DV.dbgrid;
    int markCol = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->FieldAt(c).compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
            markCol = c;
    ASSERT_GE(markCol, 0);
    const auto rowOf = [&w](int id) {
        for (int r = 0; r < w.Rows(); ++r)
            if (w.DV.DSA.ValueAt(1, r, QStringLiteral("ID")).toInt() == id)
                return r;
        return -1;
    };
    const auto marks = [this] { return Int("select count(*) from tools where m <> 0"); };
    userinput::DoubleClickCell(grid, rowOf(2), markCol);
    EXPECT_EQ(Int("select m from tools where id = 2"), 1);
    EXPECT_EQ(marks(), 1);
    EXPECT_EQ(w.DV.DSA.ID(1), 2) << "back on the marked row";
    userinput::DoubleClickCell(grid, rowOf(1), markCol);
    EXPECT_EQ(marks(), 2);
    userinput::DoubleClickCell(grid, rowOf(1), markCol);
    EXPECT_EQ(Int("select m from tools where id = 1"), 0);
    userinput::DoubleClickCell(grid, rowOf(1), markCol);
    ASSERT_NE(w.DV.fbutton_mreset, nullptr);
    userinput::ClickButton(w.DV.fbutton_mreset);
    EXPECT_EQ(marks(), 0);
    EXPECT_TRUE(Sent().empty());
}

// "IMPORT" is for administrators only, in the catalogue and in the picker.
TEST_F(Tools, TheImportIsForAdministratorsOnly) {
    ImportIsForAdministrators([](bool picker) {
        auto w = std::make_unique<TTOOL_FORM>();
        w->is_login = true;
        if (picker)
            w->SetGetMode();
        else
            w->BuildForm();
        return std::unique_ptr<THBXC_Catalogue>(std::move(w));
    });
}

// The catalogue as a picker: OK with no row picks nothing and the window stays open; "Anuluj"
// then closes it with nothing handed over.
TEST_F(Tools, ThePickersOkWithNoRowPicksNothing) {
    bool stayed = false;
    OnTaskModal([&stayed](QWidget* m) {
        auto* w = dynamic_cast<TTOOL_FORM*>(m);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Rows(), 0);
        userinput::ClickButton(w->Button_get_ok);
        stayed = w->isVisible() && w->Tag != 10;
        userinput::ClickButton(w->Button_get_anuluj);
    });
    ToolFactory.retData = TMesTaskRec{};
    EXPECT_FALSE(ToolFactory.kartoteka_get(0));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ToolFactory.retData.tool_id, 0);
}

} // namespace
