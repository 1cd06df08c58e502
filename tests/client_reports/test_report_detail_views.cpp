// The operators and scrap-class views on the report fixture: their command tables, the
// operator rows of a machine and a group against hand-worked times, the printed operators
// report read back with pdftotext, the scrap classes of a machine (model positions, clamped
// to the class entries) and of a group (every code over the members, named by the global
// table), an empty group that asks nothing, a shift filter, pictures probed by pixel and
// screenshots into screens/.

#include "grid_sizes.h"
#include "report_pdf_check.h"
#include "reports_test.h"
#include "screenshot.h"
#include "thbxc_preview.h"
#include "user_input.h"

#include "thbx_htmlabel.h"
#include "tmescanvas.h"
#include "treport_render.h"
#include "tsvdatacrr.h"
#include "tsvgrupa.h"
#include "uHBXC_export.h"
#include "uHBXL_FIB.h"
#include "uHBX_CORE.h"
#include "uHBX_Lang.h"
#include "uMES_CFG_Rec.h"
#include "uMES_FacadeLog.h"
#include "uMES_SVARRAY.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_D_Day.h"
#include "uMRP_D_InstallDetail.h"
#include "uMRP_D_KB.h"
#include "uMRP_D_StatusR.h"
#include "uMRP_D_Tools.h"
#include "uMRP_D_product.h"
#include "uMRP_D_users.h"
#include "uMRP_Host_Base.h"
#include "uMRP_Views.h"
#include "uMRP_Windows.h"
#include "uMRP_tool.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidget>

#include <algorithm>
#include <set>

namespace {

constexpr int kEmptyGroup = 2;
// The outline of the name and class boxes, the grey the week view draws (hex 80 80 80).
const QColor kOutline(0x80, 0x80, 0x80);

class DetailViews : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        mes_shift.SetDef(0);
        holder_ = std::make_unique<QWidget>();
        sel_ = new TMesMultiTimeSelector(holder_.get(), 1, 0, clWhite);
        sel_->dt_active = false;
        Range(rfix::Day(1), rfix::Day(30, 23, 59, 59), QStringLiteral("listopad 2026"));
        MRP_Host_B.multiDT = sel_;
        cfg_model[1].braki.kb_pozycji = 3;
        cfg_grupa[kEmptyGroup] = TcfgGrupa{};
        cfg_grupa[kEmptyGroup].use = true;
        cfg_grupa[kEmptyGroup].nazwa = QStringLiteral("Pusta");
        const struct {
            int slot, id;
            const char* name;
        } defs[] = {{1, 1, "Wymiar"}, {2, 2, "Rysa"}, {3, 77, "Zadzior"}};
        for (const auto& d : defs)
            Cfg_KB_def[size_t(d.slot)] = {true, d.id, QLatin1String(d.name)};
    }
    void TearDown() override {
        for (int i = 1; i <= 3; ++i)
            Cfg_KB_def[size_t(i)] = Tcfg_kb_r_def{};
        cfg_grupa[kEmptyGroup] = TcfgGrupa{};
        MRP_Host_B.multiDT = nullptr;
        holder_.reset();
        ReportsTest::TearDown();
    }
    void Range(TDateTime start, TDateTime stop, const QString& text, int day = 0, int zr = 0) {
        sel_->rm->year = 2026;
        sel_->rm->mc = 11;
        sel_->rm->day = day;
        sel_->rm->zr = zr;
        sel_->rm->dtStart = start;
        sel_->rm->dtStop = stop;
        sel_->rm->rangeStr = text;
    }
    static QString PdfText(const QString& pdf) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            return {};
        QProcess proc;
        proc.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        proc.waitForFinished(30000);
        return QString::fromUtf8(proc.readAllStandardOutput());
    }
    // The PDF's text holds every wanted text. Without pdftotext there is nothing to read and
    // the check passes with a note; an empty text from it fails.
    static ::testing::AssertionResult Shows(const QString& text, const QStringList& wanted) {
        if (!rpdf::HavePoppler())
            return ::testing::AssertionSuccess() << "pdftotext (poppler-utils) is not installed";
        if (text.isEmpty())
            return ::testing::AssertionFailure() << "the PDF has no text";
        QStringList missing;
        for (const QString& w : wanted)
            if (!text.contains(w))
                missing << w;
        if (missing.isEmpty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "missing " << missing.join(" | ").toStdString() << "\n"
               << text.toStdString();
    }
    static QColor At(const QImage& img, int x, int y) { return img.pixelColor(x, y); }
    static void Wheel(QWidget* w, int steps) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    // The shown view's screenshot and the report's PDF, named after the view's class; the
    // PDF's text (empty without pdftotext).
    static QString ShotAndPdf(QWidget& v, const vrep::TPreparedReport& r, const char* cls) {
        v.show();
        QApplication::processEvents();
        EXPECT_TRUE(shots::SaveFile(v, OutDir("screens") + u'/' + QLatin1String(cls) + ".png"));
        const QString pdf = rpdf::ReportPdfPath(QLatin1String(cls));
        EXPECT_TRUE(rpdf::SaveReportPdf(r, QLatin1String(cls)));
        return PdfText(pdf);
    }

    std::unique_ptr<QWidget> holder_;
    TMesMultiTimeSelector* sel_ = nullptr;
};

// The export table of the operators view, durations in seconds.
TExportTable OperatorTable(const TMRP_D_users& v) {
    THBX_Exporter e;
    v.FillExporter(e);
    e.c_fields = e.idx;
    return HBXC_BuildExportTable(e, false, 1);
}

QString Cell(const TExportTable& t, const QString& op, const QString& label) {
    const int c = int(t.header.indexOf(label));
    for (const auto& row : t.rows)
        if (c >= 0 && row[0].text == op)
            return row[size_t(c)].text;
    return QStringLiteral("<none>");
}

TEST_F(DetailViews, BothViewsRegisterWithTheHostsAndGoAgain) {
    MRP_InstallDetailViews();
    for (const char* n : {"TMRP_D_users", "TMRP_D_KB"}) {
        std::unique_ptr<QWidget> w(TMRP_Views::Instance().Class(QLatin1String(n)).create());
        auto* f = dynamic_cast<IHBX_Form_Interface*>(w.get());
        ASSERT_NE(f, nullptr) << n;
        EXPECT_EQ(f->FormCFG(), TMRP_Views::ViewCode(QLatin1String(n)));
        EXPECT_NE(dynamic_cast<TMRP_D_Base*>(w.get()), nullptr) << n;
    }
    MRP_UninstallDetailViews();
    std::unique_ptr<QWidget> w(TMRP_Views::Instance().Class(QStringLiteral("TMRP_D_KB")).create());
    EXPECT_EQ(dynamic_cast<TMRP_D_KB*>(w.get()), nullptr);
}

TEST_F(DetailViews, OperatorRowsOfAMachineAndAGroup) {
    // Shift 1 (06..14) books operator 11, shift 2 (14..22) operator 12; the 06:00 bar has 2700 s
    // of effective work, every other one 3000 s; 30 days.
    const struct {
        const char* name;
        bool group;
        int nr;
        const char* subject;
        QString s6_11, s6_12;
    } cases[] = {
        {"machine 1", false, rfix::kSvA, "Prasa 1", QString::number(30 * (7 * 3000 + 2700)),
         QString::number(30 * 8 * 3000)},
        // Machine 7 (member slot 150) adds one bar of 1000 s booked to operator 11.
        {"group (machines 1, 2, 7 and 50)", true, rfix::kGroup, "Hala A",
         QString::number(2 * 30 * (7 * 3000 + 2700) + 1000), QString::number(2 * 30 * 8 * 3000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_D_users v;
        SVGrupa.nazwa = QStringLiteral("Hala A");
        // Export before the first refresh offers an empty table.
        EXPECT_TRUE(OperatorTable(v).rows.empty());
        v.FormCommand(QLatin1String(c.group ? "group" : "nrsv"), c.nr, 0);
        v.FormCommand(QStringLiteral("refresh"), 0, 0);
        EXPECT_EQ(v.Guard().Runs(), 1);
        const TExportTable t = OperatorTable(v);
        ASSERT_EQ(t.rows.size(), 2u);
        EXPECT_EQ(t.header.size(), 8 + 11);
        EXPECT_EQ(t.header.last(), QStringLiteral("Pt2"));
        EXPECT_EQ(Cell(t, QStringLiteral("Kowalski Jan"), QStringLiteral("E Praca")), c.s6_11);
        EXPECT_EQ(Cell(t, QStringLiteral("Nowak Anna"), QStringLiteral("E Praca")), c.s6_12);
        EXPECT_EQ(MRP_tool.H.podmiot, QLatin1String(c.subject));
        EXPECT_EQ(MRP_tool.H.header, HBX.LANG->fraza(c.group ? 718 : 719));
    }
}

// The operators view builds at every refresh: it shows no refresh button or "AR" box and keeps
// no key of its own in the settings file.
TEST_F(DetailViews, TheOperatorsViewKeepsNoRefreshSetting) {
    QTemporaryDir dir;
    HBX.CFG->A.AppLIniFile = std::make_unique<TIniFile>(dir.path() + QStringLiteral("/u.ini"));
    const auto back = qScopeGuard([] { HBX.CFG->A.AppLIniFile.reset(); });
    {
        TMRP_D_users v;
        v.FormBuild();
        v.show();
        QApplication::processEvents();
        EXPECT_FALSE(v.XiButton1->isVisible());
        EXPECT_FALSE(v.CheckBox2->isVisible());
        v.close();
    }
    EXPECT_EQ(HBX.CFG->A.AppLIniFile->ReadSection(QStringLiteral("mrp")), QStringList());
    {
        // Beside it, a view with the box keeps its key.
        TMRP_D_product v;
        v.FormBuild();
        v.show();
        v.close();
    }
    EXPECT_EQ(HBX.CFG->A.AppLIniFile->ReadSection(QStringLiteral("mrp")),
              QStringList{QStringLiteral("prd")});
}

TEST_F(DetailViews, AnEmptyGroupGivesTheHeaderWithoutRows) {
    TMRP_D_users v;
    v.FormCommand(QStringLiteral("group"), kEmptyGroup, 0);
    EXPECT_TRUE(v.gkey.isEmpty());
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_TRUE(OperatorTable(v).rows.empty());
    const vrep::TPreparedReport r = v.report.Prepare();
    EXPECT_EQ(r.pages.size(), 1u);
}

TEST_F(DetailViews, TheOperatorsReportPrintsItsRows) {
    TMRP_D_users v;
    v.resize(900, 700);
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_TRUE(MRP_tool.pdf_file_name.startsWith(QStringLiteral("rm2026_12_05")))
        << MRP_tool.pdf_file_name.toStdString();
    const QString text = ShotAndPdf(v, v.report.Prepare(), "TMRP_D_users");
    EXPECT_TRUE(Shows(text, {HBX.LANG->fraza(719), QStringLiteral("Prasa 1"),
                             QStringLiteral("listopad 2026"), QStringLiteral("Kowalski Jan"),
                             QStringLiteral("Nowak Anna"), QStringLiteral("OEE")}));
    // Operator 13 has no surname: not listed.
    EXPECT_FALSE(text.contains(QStringLiteral("Piotr")));
}

TEST_F(DetailViews, ScrapClassesOfAMachineFollowTheModelPositions) {
    // November on machine 1: code 1 3 + 4, code 2 1; code 77 is outside the model, code 3's
    // row lies in December.
    TMRP_D_KB v;
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(v.hd.kb.k[0].count, 7);
    EXPECT_EQ(v.hd.kb.k[1].count, 1);
    EXPECT_EQ(v.hd.kb.k[2].count, 0);
    EXPECT_EQ(v.hd.kb.k[0].prc_str, QStringLiteral("87.50%"));
    const QImage& img = v.picture;
    ASSERT_EQ(img.size(), QSize(833, 708));
    // Row 0 (y 50): name box edge, red bar of round(350 x 88 / 100) = 308.
    EXPECT_EQ(At(img, 5, 60), kOutline);
    EXPECT_EQ(At(img, 255 + 300, 70), QColor(Qt::red));
    // Row 2 (y 104) has no defects: its name box only.
    EXPECT_EQ(At(img, 5, 110), kOutline);
    EXPECT_EQ(At(img, 265, 115), QColor(Qt::white));
    // Row 3 is past the model's positions.
    EXPECT_EQ(At(img, 5, 50 + 27 * 3 + 5), QColor(Qt::white));
    v.resize(900, 760);
    v.show();
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_KB")));
    // A position count past the class entries draws the 21 entries and no more.
    cfg_model[1].braki.kb_pozycji = 99;
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(At(v.picture, 5, 50 + 27 * 20 + 5), kOutline);
    EXPECT_EQ(At(v.picture, 5, 50 + 27 * 21 + 5), QColor(Qt::white));
}

TEST_F(DetailViews, ScrapClassesOfAGroup) {
    const struct {
        const char* name;
        int group, day, zr;
        int ksuma, rows;
    } cases[] = {
        {"the month: codes 1, 2 and 77 (outside every model)", rfix::kGroup, 0, 0, 17, 3},
        {"day 7 shift 2 only", rfix::kGroup, 7, 2, 13, 2},
        {"day 7 shift 1: nothing", rfix::kGroup, 7, 1, 0, 0},
        {"an empty group asks nothing", kEmptyGroup, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Range(rfix::Day(1), rfix::Day(30, 23, 59, 59), QStringLiteral("listopad 2026"), c.day,
              c.zr);
        TMRP_D_KB v;
        v.FormCommand(QStringLiteral("group"), c.group, 0);
        v.FormCommand(QStringLiteral("refresh"), 0, 0);
        EXPECT_EQ(v.ksuma, c.ksuma);
        EXPECT_EQ(v.idx, c.rows);
        EXPECT_EQ(v.queries, c.group == kEmptyGroup ? 0 : 1);
        // Rows from y 40, 27 apart.
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(At(v.picture, 5, 40 + 27 * r + 5), r < c.rows ? kOutline : QColor(Qt::white))
                << r;
    }
    Range(rfix::Day(1), rfix::Day(30, 23, 59, 59), QStringLiteral("listopad 2026"));
    TMRP_D_KB v;
    v.FormCommand(QStringLiteral("group"), rfix::kGroup, 0);
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(v.akb[2].nazwa, QStringLiteral("Zadzior"));
    EXPECT_EQ(v.akb[2].id, 77);
    // Code 77: 9 of 17 = 52.94 %: a bar of round(350 x 53 / 100) = 186 (half to even).
    EXPECT_EQ(At(v.picture, 255 + 184, 40 + 54 + 12), QColor(Qt::red));
    EXPECT_EQ(At(v.picture, 255 + 186 + 3, 40 + 54 + 3), QColor(Qt::white));
    v.FormCommand(QStringLiteral("print"), 0, 0);
    ASSERT_EQ(v.printed.pages.size(), 1u);
    const QString pdf = rpdf::ReportPdfPath(QStringLiteral("TMRP_D_KB"));
    ASSERT_TRUE(rpdf::SaveReportPdf(v.printed, QStringLiteral("TMRP_D_KB")));
    EXPECT_EQ(v.frxReport1.Variable(QStringLiteral("v_header")).mid(1).chopped(1),
              HBX.LANG->fraza(491) + QStringLiteral("  ") + HBX.LANG->fraza(642) +
                  QStringLiteral(" Hala A"));
    EXPECT_TRUE(Shows(PdfText(pdf), {QStringLiteral("Hala A"), QStringLiteral("listopad 2026")}));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TMRP_S_Preview"))
            w->close();
}

// The name box's left edge of row r of the extended-status picture.
bool StatusRow(const QImage& img, int r) {
    return img.pixelColor(1, 27 * r + 5) == kOutline;
}

TEST_F(DetailViews, ExtendedStatusesOfAMachineRedrawByModeWithoutAQuery) {
    cfg_model[1].status.sr_count = 10;
    TMRP_D_StatusR v;
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    EXPECT_EQ(v.requests, 1);
    ASSERT_EQ(v.picture.size(), QSize(833, 310));
    // Machine 1 books reason 501 (slot 3, an unplanned stop); 502 (slot 7, planned) never.
    EXPECT_GT(v.cc.STData.sR_times[3], 0);
    EXPECT_EQ(v.cc.STData.sR_times[7], 0);
    const struct {
        const char* name;
        int mode;
        int rows;
        bool bar; // the first row has time: a value box after its bar
    } cases[] = {
        {"by base class, 6 down to 0: both reasons, the unplanned stop first", 0, 2, true},
        {"Pareto: both, the longest first", 1, 2, true},
        {"losses: the unplanned stop only", 2, 1, true},
        {"losses and changeovers: the unplanned stop only", 3, 1, true},
        {"planned stops: the planned reason only", 4, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        v.ComboBox_mode->setCurrentIndex(c.mode);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(StatusRow(v.picture, r), r < c.rows) << r;
        // The value box (RGB FF FF B7) near the end of a full bar's row.
        bool box = false;
        for (int x = 314; x < 833 && !box; ++x)
            box = v.picture.pixelColor(x, 24) == QColor(0xFF, 0xFF, 0xB7);
        EXPECT_EQ(box, c.bar);
    }
    EXPECT_EQ(v.requests, 1);
    v.ComboBox_mode->setCurrentIndex(1);
    v.resize(1120, 420);
    v.show();
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_StatusR")));
    v.FormCommand(QStringLiteral("print"), 0, 0);
    ASSERT_EQ(v.printed.pages.size(), 1u);
    EXPECT_EQ(v.frxReport1.Variable(QStringLiteral("v_header")).mid(1).chopped(1),
              HBX.LANG->fraza(201) + QStringLiteral(" Prasa 1"));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TMRP_S_Preview"))
            w->close();
}

TEST_F(DetailViews, ExtendedStatusesOfAGroupSumTheFirstMachinesModelOnly) {
    cfg_model[1].status.sr_count = 10;
    // Machine 3 (model 1, reason 502 at midnight) joins the group in its empty slot 3 under a
    // name with markup.
    cfg_grupa[rfix::kGroup].lsv[3].id = rfix::kSvC;
    cfg_sv[rfix::kSvC].nazwa = QStringLiteral("Prasa <b>3</b>");
    TMRP_D_StatusR one;
    one.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    TMRP_D_StatusR three;
    three.FormCommand(QStringLiteral("nrsv"), rfix::kSvC, 0);
    TMRP_D_StatusR v;
    v.FormCommand(QStringLiteral("group"), rfix::kGroup, 0);
    EXPECT_EQ(v.first_sv, rfix::kSvA);
    EXPECT_EQ(v.first_model, 1);
    EXPECT_EQ(v.requests, 0);
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    // Machines 2, 7 and 50 run model 2: not asked.
    EXPECT_EQ(v.requests, 2);
    EXPECT_EQ(v.nrsv, rfix::kSvC);
    for (size_t i : {size_t(3), size_t(7)})
        EXPECT_EQ(v.cc.STData.sR_times[i], one.cc.STData.sR_times[i] + three.cc.STData.sR_times[i])
            << i;
    EXPECT_GT(v.cc.STData.sR_times[7], 0);
    const QString html = v.HTMLabel1->HTML();
    EXPECT_TRUE(html.endsWith(QStringLiteral("<br><br>Prasa 1<br>Prasa &lt;b&gt;3&lt;/b&gt;<br>")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Prasa 2")));
    EXPECT_TRUE(StatusRow(v.picture, 1));
    // An empty group asks nothing.
    TMRP_D_StatusR e;
    e.FormCommand(QStringLiteral("group"), kEmptyGroup, 0);
    e.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(e.requests, 0);
    EXPECT_FALSE(StatusRow(e.picture, 0));
}

// The busy text names the member slot of the machine being read, empty slots counted.
TEST_F(DetailViews, ExtendedStatusesOfAGroupNameTheSlotInTheBusyText) {
    // Machine 3 (model 1) in slot 120: slots 3 to 119 empty, slot 4 no machine.
    cfg_grupa[rfix::kGroup].lsv[120].id = rfix::kSvC;
    const auto back = qScopeGuard([] { cfg_grupa[rfix::kGroup].lsv[120].id = 0; });
    TMRP_D_StatusR v;
    v.FormCommand(QStringLiteral("group"), rfix::kGroup, 0);
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(v.requests, 2);
    EXPECT_EQ(v.nrsv, rfix::kSvC);
    EXPECT_EQ(sql_wait_reports_text, QStringLiteral("NR:120"));
}

QString ProductCell(const TMRP_D_product& v, int id, const char* field) {
    const THBX_MemTable& t = *v.vds.VDS;
    for (int r = 0; r < t.RecordCount(); ++r)
        if (t.Value(r, QStringLiteral("ID")).toInt() == id)
            return t.Value(r, QLatin1String(field)).toString();
    return QStringLiteral("<no row>");
}

TEST_F(DetailViews, ProductsHoldTheirTotalsOverEveryMachine) {
    // Product 201 is made on machine 1 only, every bar of the month: 23 bars of 3000 s and the
    // 06:00 bar of 2700 s of effective work a day; 202 on machine 2; 700, a number past the
    // machines', in one bar of machine 7, and 701, whose row is gone, in another: machine 7's
    // only products.
    const QString st6_201 = QString::number(30 * (23 * 3000 + 2700));
    ASSERT_TRUE(conn_->Exec(QStringLiteral("insert into task_product (id, name) values (700, ?)"),
                            {QStringLiteral("Wrzeciono")}));
    const auto remove700 = qScopeGuard([this] {
        EXPECT_TRUE(
            conn_->Exec(QStringLiteral("delete from sv_bdata where id in (990700, 990701)")));
        EXPECT_TRUE(conn_->Exec(QStringLiteral("delete from task_product where id = 700")));
    });
    for (const int p : {700, 701}) {
        const int hour = 10 + p - 700;
        ASSERT_TRUE(conn_->Exec(
            QStringLiteral("insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, "
                           "tshift, id_taskp, s6, cd0) values (?, ?, ?, ?, 2026, 11, 16, ?, 1, "
                           "?, 1234, 7)"),
            {990000 + p, rfix::kSvFar, FIB_ToTimestamp(rfix::Day(16, hour)),
             FIB_ToTimestamp(rfix::Day(16, hour, 59, 58)), hour, p}));
    }
    const struct {
        const char* name;
        bool group;
        int nr;
        std::vector<int> ids;
        int basis; // the changeover mode of the OEE basis the rows took
    } cases[] = {
        {"machine 1", false, rfix::kSvA, {201}, 1},
        {"group: every member's products, no machine's OEE basis",
         true,
         rfix::kGroup,
         {201, 202, 700, 701},
         0},
        {"machine 7: only products past 512", false, rfix::kSvFar, {700, 701}, 0},
        {"an empty group asks nothing", true, kEmptyGroup, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_D_product v;
        SVGrupa.nazwa = QStringLiteral("Hala A");
        v.FormBuild();
        v.FormCommand(QLatin1String(c.group ? "group" : "nrsv"), c.nr, 0);
        v.show();
        userinput::ClickButton(v.XiButton1);
        ASSERT_EQ(v.vds.VDS->RecordCount(), int(c.ids.size()));
        EXPECT_EQ(v.requests, int(c.ids.size()));
        for (size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(v.vds.VDS->Value(int(i), QStringLiteral("id")).toInt(), c.ids[i]);
        const auto lists = [&c](int id) {
            return std::find(c.ids.begin(), c.ids.end(), id) != c.ids.end();
        };
        if (lists(201)) {
            EXPECT_EQ(ProductCell(v, 201, "st6"), st6_201);
            EXPECT_EQ(ProductCell(v, 201, "nazwa"), QString::fromUtf8("Wałek"));
        }
        if (lists(700)) {
            // Its own name, not the one of the product before it.
            EXPECT_EQ(ProductCell(v, 700, "nazwa"), QStringLiteral("Wrzeciono"));
            EXPECT_EQ(ProductCell(v, 700, "st6"), QStringLiteral("1234"));
            // A product without its row has no name, not the one of the product before it.
            EXPECT_EQ(ProductCell(v, 701, "nazwa"), QString());
            EXPECT_EQ(ProductCell(v, 701, "st6"), QStringLiteral("1234"));
        }
        EXPECT_EQ(v.hd.oee.dwe.przezbrajanie_tryb, c.basis);
        EXPECT_EQ(MRP_tool.H.header, HBX.LANG->fraza(790));
        THBX_Exporter e;
        v.FillExporter(e);
        e.c_fields = e.idx;
        const TExportTable t = HBXC_BuildExportTable(e, false, 1);
        EXPECT_EQ(t.rows.size(), c.ids.size());
        EXPECT_EQ(t.header.first(), QStringLiteral("Nazwa"));
        EXPECT_EQ(t.header.last(), QStringLiteral("PZ"));
    }
}

TEST_F(DetailViews, TheProductsStatementPrintsAndARangeWithoutBarsHasNoRows) {
    TMRP_D_product v;
    v.resize(900, 700);
    v.FormBuild();
    v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
    v.show();
    userinput::ClickButton(v.XiButton1);
    const QString text = ShotAndPdf(v, v.report.Prepare(), "TMRP_D_product");
    EXPECT_TRUE(Shows(text, {HBX.LANG->fraza(790), QStringLiteral("Prasa 1"), QStringLiteral("201"),
                             QString::fromUtf8("Wałek")}));
    Range(plat::EncodeDateTime(2026, 10, 1, 0, 0, 0, 0),
          plat::EncodeDateTime(2026, 10, 31, 23, 59, 59, 0), QStringLiteral("październik"));
    userinput::ClickButton(v.XiButton1);
    EXPECT_EQ(v.vds.VDS->RecordCount(), 0);
}

QString GridText(const QTableWidget* g, int col, int row);

QString DayCell(const TMRP_D_Day& v, int sv, int zmiana, const char* field) {
    const THBX_MemTable& t = *v.vds.VDS;
    for (int r = 0; r < t.RecordCount(); ++r)
        if (t.Value(r, QStringLiteral("nsv")).toInt() == sv &&
            t.Value(r, QStringLiteral("zmiana")).toInt() == zmiana)
            return t.Value(r, QLatin1String(field)).toString();
    return QStringLiteral("<no row>");
}

// Day 7 of the host's group hostGroup while the client's current group is currentGroup (both
// the fixture's group unless given): the statement built at once.
void BuildDay(TMRP_D_Day& v, int hostGroup = rfix::kGroup, int currentGroup = rfix::kGroup) {
    const uint8_t before = SVGrupa.nr;
    SVGrupa.nr = uint8_t(currentGroup);
    v.resize(1100, 700);
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), hostGroup, 0);
    v.show();
    userinput::ClickButton(v.XiButton1);
    SVGrupa.nr = before;
}

TEST_F(DetailViews, TheDayStatementListsEveryMemberOfTheCurrentGroup) {
    Range(rfix::Day(7), rfix::Day(7, 23, 59, 59), QStringLiteral("2026-11-07"), 7);
    TMRP_D_Day v;
    BuildDay(v);
    // Members in slots 1, 2, 150 and 200 (slot 3 empty, slot 4 no machine): four rows each,
    // also for the machines idle that day.
    const THBX_MemTable& t = *v.vds.VDS;
    ASSERT_EQ(t.RecordCount(), 16);
    const int order[] = {rfix::kSvA, rfix::kSvB, rfix::kSvFar, rfix::kSvBig};
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(t.Value(r, QStringLiteral("nsv")).toInt(), order[r / 4]) << r;
        EXPECT_EQ(t.Value(r, QStringLiteral("zmiana")).toInt(), r % 4 + 1) << r;
    }
    // Shift 1 (06..14): 7 bars of 3000 s and the 06:00 bar of 2700 s; shifts 2 and 3 8 x 3000.
    EXPECT_EQ(DayCell(v, rfix::kSvA, 1, "czasp_s"), myTime.SecTcDGM(7 * 3000 + 2700));
    EXPECT_EQ(DayCell(v, rfix::kSvA, 4, "czasp_s"), myTime.SecTcDGM(7 * 3000 + 2700 + 2 * 24000));
    EXPECT_EQ(DayCell(v, rfix::kSvFar, 4, "czasp_s"), QString());
    EXPECT_EQ(DayCell(v, rfix::kSvA, 4, "zmiana_s"), HBX.LANG->fraza(721));
    EXPECT_EQ(DayCell(v, rfix::kSvA, 4, "oee_str"), QString());
    EXPECT_EQ(MRP_tool.H.podmiot, QStringLiteral("Hala A"));
    const QString text = ShotAndPdf(v, v.report.Prepare(), "TMRP_D_Day");
    // A page at page width is taller than the view: its bar and the wheel scroll it.
    EXPECT_TRUE(v.preview->WheelEnabled);
    const QScrollBar* bar = v.preview->VerticalBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_TRUE(bar->isVisible());
    Wheel(v.preview, -1);
    EXPECT_EQ(v.preview->ScrollY(), 120);
    EXPECT_EQ(bar->value(), 120);
    EXPECT_TRUE(Shows(text, {HBX.LANG->fraza(809), QStringLiteral("Prasa 1"),
                             QStringLiteral("Wtryskarka 7"), QStringLiteral("Linia 50"),
                             HBX.LANG->fraza(721)}));
}

TEST_F(DetailViews, TheDayStatementByOrderAndOperator) {
    Range(rfix::Day(7), rfix::Day(7, 23, 59, 59), QStringLiteral("2026-11-07"), 7);
    TMRP_D_Day2 v;
    EXPECT_FALSE(v.CheckBox_snp->isChecked());
    BuildDay(v);
    EXPECT_GT(v.report.page.widthMm, v.report.page.heightMm);
    const THBX_MemTable& t = *v.vds.VDS;
    ASSERT_GT(t.RecordCount(), 0);
    bool found = false;
    for (int r = 0; r < t.RecordCount(); ++r) {
        const int sv = t.Value(r, QStringLiteral("nsv")).toInt();
        // Machines 7 and 50 did not work that day: no rows.
        EXPECT_TRUE(sv == rfix::kSvA || sv == rfix::kSvB) << sv;
        if (sv == rfix::kSvA && t.Value(r, QStringLiteral("zmiana")).toInt() == 1) {
            found = true;
            EXPECT_TRUE(t.Value(r, QStringLiteral("operator")).toString().contains("Kowalski"));
            EXPECT_EQ(t.Value(r, QStringLiteral("zlecenie")).toString(), QStringLiteral("ZL-101"));
            EXPECT_EQ(t.Value(r, QStringLiteral("czasp_s")).toString(),
                      myTime.SecTcDGM(7 * 3000 + 2700));
        }
    }
    EXPECT_TRUE(found);
    const QString text = ShotAndPdf(v, v.report.Prepare(), "TMRP_D_Day2");
    EXPECT_TRUE(Shows(text, {HBX.LANG->fraza(809), QStringLiteral("ZL-101"),
                             QStringLiteral("ZL-103"), QStringLiteral("Operator")}));
}

TEST_F(DetailViews, TheTwelveHourCalendarGivesTheDayViewsTwoShifts) {
    Range(rfix::Day(7), rfix::Day(7, 23, 59, 59), QStringLiteral("2026-11-07"), 7);
    mes_shift.SetDef(2); // two shifts of 12 hours
    const auto back = qScopeGuard([] { mes_shift.SetDef(0); });
    TMRP_D_Day day;
    BuildDay(day);
    TMRP_D_Day2 byOrder;
    BuildDay(byOrder);
    {
        SCOPED_TRACE("day view: shift rows 1, 2, an empty row 3 and the sum, per member");
        ASSERT_EQ(day.vds.VDS->RecordCount(), 16);
        EXPECT_FALSE(DayCell(day, rfix::kSvA, 1, "czasp_s").isEmpty());
        EXPECT_FALSE(DayCell(day, rfix::kSvA, 2, "czasp_s").isEmpty());
        EXPECT_FALSE(DayCell(day, rfix::kSvA, 4, "czasp_s").isEmpty());
        for (int sv : {rfix::kSvA, rfix::kSvB, rfix::kSvFar, rfix::kSvBig}) {
            EXPECT_EQ(DayCell(day, sv, 3, "zmiana_s"), HBX.LANG->fraza(26) + QStringLiteral("  3"));
            for (const char* f :
                 {"czasp_s", "czasawarii_s", "czaspostojunp_s", "cykle_s", "produkt_s", "oee_str",
                  "braki_s", "brakiprocent_s", "kwh_s", "kg_s"})
                EXPECT_EQ(DayCell(day, sv, 3, f), QString()) << sv << " " << f;
        }
    }
    {
        SCOPED_TRACE("by order and operator: rows of shifts 1 and 2 only");
        const THBX_MemTable& t = *byOrder.vds.VDS;
        ASSERT_GT(t.RecordCount(), 0);
        std::set<int> shifts;
        for (int r = 0; r < t.RecordCount(); ++r)
            shifts.insert(t.Value(r, QStringLiteral("zmiana")).toInt());
        EXPECT_EQ(shifts, (std::set<int>{1, 2}));
    }
}

TEST_F(DetailViews, ARangeWithoutDataShowsNoFigures) {
    // October: the fixture has no bars, scrap or status rows there.
    Range(plat::EncodeDateTime(2026, 10, 1, 0, 0, 0, 0),
          plat::EncodeDateTime(2026, 10, 31, 23, 59, 59, 0), QString::fromUtf8("październik"));
    sel_->rm->mc = 10;
    {
        SCOPED_TRACE("operators");
        TMRP_D_users v;
        v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
        v.FormCommand(QStringLiteral("refresh"), 0, 0);
        EXPECT_TRUE(OperatorTable(v).rows.empty());
        EXPECT_EQ(v.report.Prepare().pages.size(), 1u);
    }
    {
        SCOPED_TRACE("extended statuses");
        cfg_model[1].status.sr_count = 10;
        TMRP_D_StatusR v;
        v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
        EXPECT_EQ(v.requests, 1);
        for (size_t i = 0; i < v.cc.STData.sR_times.size(); ++i)
            EXPECT_EQ(v.cc.STData.sR_times[i], 0) << i;
        bool box = false;
        for (int x = 314; x < 833 && !box; ++x)
            box = v.picture.pixelColor(x, 24) == QColor(0xFF, 0xFF, 0xB7);
        EXPECT_FALSE(box) << "no row has a time";
    }
    {
        SCOPED_TRACE("scrap classes");
        TMRP_D_KB v;
        v.FormCommand(QStringLiteral("nrsv"), rfix::kSvA, 0);
        v.FormCommand(QStringLiteral("refresh"), 0, 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(v.hd.kb.k[size_t(k)].count, 0) << k;
        for (int x = 256; x < 256 + 350; ++x)
            EXPECT_NE(At(v.picture, x, 70), QColor(Qt::red)) << x;
    }
    {
        SCOPED_TRACE("day statement");
        Range(plat::EncodeDateTime(2026, 10, 7, 0, 0, 0, 0),
              plat::EncodeDateTime(2026, 10, 7, 23, 59, 59, 0), QStringLiteral("2026-10-07"), 7);
        sel_->rm->mc = 10;
        TMRP_D_Day v;
        BuildDay(v);
        // Every member keeps its four rows, with blank figures.
        ASSERT_EQ(v.vds.VDS->RecordCount(), 16);
        for (int z = 1; z <= 4; ++z) {
            EXPECT_EQ(DayCell(v, rfix::kSvA, z, "czasp_s"), QString()) << z;
            EXPECT_EQ(DayCell(v, rfix::kSvA, z, "produkt_s"), QString()) << z;
        }
        TMRP_D_Day2 v2;
        BuildDay(v2);
        EXPECT_EQ(v2.vds.VDS->RecordCount(), 0);
        EXPECT_EQ(v2.report.Prepare().pages.size(), 1u);
    }
}

// The day views list the machines of the client's current group and name the host's group.
TEST_F(DetailViews, TheDayViewsListTheCurrentGroupUnderTheHostsGroupName) {
    Range(rfix::Day(7), rfix::Day(7, 23, 59, 59), QStringLiteral("2026-11-07"), 7);
    TMRP_D_Day day;
    BuildDay(day, kEmptyGroup);
    EXPECT_EQ(MRP_tool.H.podmiot, QStringLiteral("Pusta"));
    TMRP_D_Day2 day2;
    BuildDay(day2, kEmptyGroup);
    EXPECT_EQ(MRP_tool.H.podmiot, QStringLiteral("Pusta"));
    // Four rows for each of the current group's four machines; the second view the rows of
    // the two that worked.
    EXPECT_EQ(day.vds.VDS->RecordCount(), 16);
    std::set<int> machines;
    for (int r = 0; r < day2.vds.VDS->RecordCount(); ++r)
        machines.insert(day2.vds.VDS->Value(r, QStringLiteral("nsv")).toInt());
    EXPECT_EQ(machines, (std::set<int>{rfix::kSvA, rfix::kSvB}));
}

TEST_F(DetailViews, AnEmptyGroupGivesTheDayAndToolsViewsTheirHeadersAlone) {
    Range(rfix::Day(7), rfix::Day(7, 23, 59, 59), QStringLiteral("2026-11-07"), 7);
    TMRP_D_Day day;
    TMRP_D_Day2 day2;
    for (TMRP_D_Day* v : {static_cast<TMRP_D_Day*>(&day), static_cast<TMRP_D_Day*>(&day2)}) {
        BuildDay(*v, kEmptyGroup, kEmptyGroup);
        EXPECT_EQ(v->vds.VDS->RecordCount(), 0);
        EXPECT_EQ(v->report.Prepare().pages.size(), 1u);
        EXPECT_EQ(MRP_tool.H.podmiot, QStringLiteral("Pusta"));
    }
    TMRP_D_Tools tools;
    tools.FormCommand(QStringLiteral("group"), kEmptyGroup, 0);
    ASSERT_EQ(tools.sg1->rowCount(), 1) << "the captions alone";
    EXPECT_EQ(GridText(tools.sg1, 2, 0), HBX.LANG->fraza(511));
}

QString GridText(const QTableWidget* g, int col, int row) {
    const QTableWidgetItem* it = g->item(row, col);
    return it ? it->text() : QString();
}

// The button a grid cell holds (itself or inside the cell's widget).
QPushButton* CellButton(const QTableWidget* g, int row, int col) {
    QWidget* w = g->cellWidget(row, col);
    if (auto* b = qobject_cast<QPushButton*>(w))
        return b;
    return w ? w->findChild<QPushButton*>() : nullptr;
}

// The separate runs of pixel rows with dark pixels inside r: the lines of text drawn there.
int InkBands(const QImage& img, const QRect& r) {
    int bands = 0;
    bool in = false;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        bool ink = false;
        for (int x = r.left(); x <= r.right() && !ink; ++x)
            ink = img.pixelColor(x, y).lightness() < 100;
        if (ink && !in)
            ++bands;
        in = ink;
    }
    return bands;
}

TEST_F(DetailViews, TheToolsGridShowsMountedToolsAndRunningOrders) {
    SVA.Create();
    cfg_model[1].task.tool = true; // with the optimal-multiplicity parameter
    cfg_model[2].task.tool = true;
    cfg_grupa[rfix::kGroup].lsv[3].id = rfix::kSvC;
    const struct {
        int sv;
        int tool;
        const char* toolName;
        int order;
    } state[] = {
        {rfix::kSvA, 301, "Forma 301", 102},      // tool and order: every column, CV button
        {rfix::kSvB, 302, "Forma <b>302</b>", 0}, // tool, no order; model without CV
        {rfix::kSvFar, 0, "", 0},                 // no tool mounted: no row
        {rfix::kSvBig, 303, "Forma 303", 103},    // model 2: no CV button
    };
    for (const auto& st : state) {
        TMesTaskRec& crr = SVDataCrr[size_t(st.sv)].Task;
        crr = TMesTaskRec{};
        crr.tool_id = st.tool;
        crr.tool_name = QString::fromUtf8(st.toolName);
        crr.tool_name_r = QStringLiteral("długa");
        crr.krotnosc = 2.4f;
        crr.opt_kr = 3;
        crr.krotnosc_start = 1.6f;
        TMesTaskRec& p = SVA[st.sv].Task.p;
        p = TMesTaskRec{};
        p.id = st.order;
        p.nazwa = QStringLiteral("ZL-") + QString::number(st.order);
        p.product_name = QString::fromUtf8("Wałek");
    }
    TMRP_D_Tools v;
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(v.sg1->rowCount(), 0);
    v.FormCommand(QStringLiteral("group"), rfix::kGroup, 0);
    const QTableWidget* g = v.sg1;
    ASSERT_EQ(g->rowCount(), 4); // captions + machines 1, 2 and 50
    EXPECT_EQ(GridText(g, 2, 0), HBX.LANG->fraza(511));
    EXPECT_EQ(GridText(g, 1, 1), QString::number(rfix::kSvA));
    EXPECT_EQ(GridText(g, 1, 2), QString::number(rfix::kSvB));
    EXPECT_EQ(GridText(g, 1, 3), QString::number(rfix::kSvBig));
    EXPECT_EQ(GridText(g, 2, 1), QStringLiteral("<b>Prasa 1</b><br>"));
    EXPECT_EQ(GridText(g, 7, 1), QString::fromUtf8("<b>ZL-102</b><br>Wałek</b>"));
    EXPECT_EQ(GridText(g, 8, 1), QStringLiteral("2"));
    EXPECT_EQ(GridText(g, 9, 1), QStringLiteral("3"));
    EXPECT_EQ(GridText(g, 10, 1), QStringLiteral("2"));
    // A name with markup is shown literally; no order: only the machine, tool and button.
    EXPECT_EQ(GridText(g, 4, 2), QString::fromUtf8("<b>Forma &lt;b&gt;302&lt;/b&gt;</b><br>długa"));
    EXPECT_EQ(GridText(g, 7, 2), QString());
    EXPECT_NE(CellButton(g, 2, TMRP_D_Tools::kColToolButton), nullptr);
    // The cavity button by the model's optimal-multiplicity parameter.
    ASSERT_NE(CellButton(g, 1, TMRP_D_Tools::kColCV), nullptr);
    ASSERT_NE(CellButton(g, 1, TMRP_D_Tools::kColToolButton), nullptr);
    EXPECT_EQ(g->cellWidget(2, TMRP_D_Tools::kColCV), nullptr);
    EXPECT_EQ(g->cellWidget(3, TMRP_D_Tools::kColCV), nullptr);
    // The buttons open the tool report of the mounted tool and the cavity report.
    v.resize(1600, 500);
    v.show();
    userinput::ClickButton(CellButton(g, 1, TMRP_D_Tools::kColToolButton));
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), "TMRP_Factory.raport_tool(301)");
    userinput::ClickButton(CellButton(g, 1, TMRP_D_Tools::kColCV));
    EXPECT_EQ(TMesFacadeLog::Instance().Last(), "TMRP_Factory.MonthCVReport(1)");
    // "refresh" does not reload.
    SVDataCrr[size_t(rfix::kSvB)].Task.tool_id = 0;
    v.FormCommand(QStringLiteral("refresh"), 0, 0);
    EXPECT_EQ(g->rowCount(), 4);
    v.resize(1300, 300);
    v.show();
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(v, OutDir("screens"), QStringLiteral("TMRP_D_Tools")));
    // The margin and the gaps between the cells at their widths.
    EXPECT_EQ(gridsizes::Widths(v.sg1, 7), std::vector<int>({5, 28, 241, 6, 232, 62, 6}));
    // The cells are drawn as their HTML: the tool in bold over its long name, two lines of
    // text, and no markup on the screen (as text, "<b>Forma 301</b><br>długa" is one line).
    const QImage shot = v.sg1->viewport()->grab().toImage();
    for (const int col : {TMRP_D_Tools::kColTool, TMRP_D_Tools::kColOrder}) {
        const QRect cell = v.sg1->visualRect(v.sg1->model()->index(1, col));
        EXPECT_EQ(InkBands(shot, cell.adjusted(2, 1, -2, -1)), 2) << col;
    }
    for (const auto& st : state) {
        SVDataCrr[size_t(st.sv)].Task = TMesTaskRec{};
        SVA[st.sv].Task.p = TMesTaskRec{};
    }
}

} // namespace
