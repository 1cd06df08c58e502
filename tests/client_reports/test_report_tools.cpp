// The report tools: range conversion of free ranges, shifts and months, the PDF name from the
// clock, header and footer variables, the zoom kept by the preview's tag, the label-value rows
// and the refresh button's modes with the busy flag, also when a refresh fails.

#include "reports_test.h"
#include "user_input.h"

#include "tdtselector.h"
#include "test_print.h"
#include "thbxc_preview.h"
#include "tpreviewcontroller.h"
#include "treport.h"
#include "uHBX_Lang.h"
#include "uMES_BASE.h"
#include "uMES_CFG_Rec.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_HD.h"
#include "uMRP_tool.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <stdexcept>

namespace {

// In days, as TDateTime counts them: two minutes are 2/1440 = 0.00138888889, and this value is
// longer by about 0.00005 s, far inside the tolerance below.
constexpr TDateTime kTwoMinutes = 0.00138888948;
// The tolerance for comparing times, also in days. It absorbs the gap between a time encoded as
// 07:58 and 08:00 less the constant above.
constexpr double kSecond = 1.0 / 86400;

TDateTime At(int d, int h, int mi = 0) {
    return plat::EncodeDateTime(2026, 11, d, h, mi, 0, 0);
}

// The selector is built on the panel, so the panel is declared first: members are destroyed in
// reverse order, and the selector goes while its panel still exists.
class Tools : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        panel_ = std::make_unique<QWidget>();
        ts_ = std::make_unique<TMesMultiTimeSelector>(panel_.get(), 1, 4, 0xFFFFFF);
        // The shift scheme is shared state. Scheme 0 has the 14:00 to 22:00 shift 2 that the range
        // cases expect, whatever scheme was set before.
        mes_shift.SetDef(0);
    }
    std::unique_ptr<QWidget> panel_;
    std::unique_ptr<TMesMultiTimeSelector> ts_;
};

} // namespace

// The start is moved two minutes back and the stop is kept: shift 2 of the 5th, 14:00 to 22:00,
// becomes 13:58 to 22:00. A shift narrows the times only together with a day; over a month it goes
// into shift_correct alone.
TEST_F(Tools, RangesOfFreeRangesShiftsAndMonths) {
    struct Case {
        const char* name;
        bool free;
        // Day 0 stands for the whole month and zr 0 for no single shift.
        int day, zr;
        TDateTime start, stop;
        int shift;
    } cases[] = {
        {"a free range from 08:00 to 16:00", true, 0, 0, At(5, 7, 58), At(5, 16), 0},
        {"shift 2 of one day", false, 5, 2, At(5, 13, 58), At(5, 22), 2},
        {"shift 1 over the month", false, 0, 1, At(1, 0) - kTwoMinutes,
         plat::EncodeDateTime(2026, 11, 30, 23, 59, 59, 0), 1},
        {"a whole month", false, 0, 0, At(1, 0) - kTwoMinutes,
         plat::EncodeDateTime(2026, 11, 30, 23, 59, 59, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This flag picks the source: dtSelect1 when true, rm when false. Both are filled in every
        // case with different times, so reading the wrong one shows up in the bounds.
        ts_->dt_active = c.free;
        ts_->dtSelect1->DTStart = At(5, 8);
        ts_->dtSelect1->DTStop = At(5, 16);
        ts_->rm->year = 2026;
        ts_->rm->mc = 11;
        ts_->rm->day = c.day;
        ts_->rm->zr = c.zr;
        ts_->rm->dtStart = At(1, 0);
        ts_->rm->dtStop = plat::EncodeDateTime(2026, 11, 30, 23, 59, 59, 0);
        ts_->rm->rangeStr = QStringLiteral("listopad 2026");
        TMRP_HD hd(true);
        // No case expects 3, so the call has to overwrite the old shift, also with 0 when no shift
        // is chosen.
        hd.RQ.shift_correct = 3;
        MRP_tool.MultiDTtoHD(*ts_, hd);
        EXPECT_NEAR(hd.RQ.time_start, c.start, kSecond);
        EXPECT_NEAR(hd.RQ.time_stop, c.stop, kSecond);
        EXPECT_EQ(hd.RQ.shift_correct, c.shift);
        EXPECT_EQ(MRP_tool.time_range_str, hd.RQ.time_range_str);
        // The text of a free range keeps the chosen 08:00, not the widened 07:58. In the other
        // cases rangeStr passes through unchanged, even for a single day.
        const QString text = c.free ? HBX.LANG->fraza(68) + " 2026-11-05 08:00:00 " +
                                          HBX.LANG->fraza(69) + " 2026-11-05 16:00:00"
                                    : QStringLiteral("listopad 2026");
        EXPECT_EQ(hd.RQ.time_range_str, text);
        // The same selection through the other conversion must give the same bounds, so these are
        // compared as equal doubles and not within a second.
        TDateTimeRange tr;
        TMRP_tool::MultiDTtoTR(*ts_, tr);
        EXPECT_DOUBLE_EQ(tr.tStart, hd.RQ.time_start);
        EXPECT_DOUBLE_EQ(tr.tStop, hd.RQ.time_stop);
    }
}

TEST_F(Tools, ThePdfNameComesFromTheClock) {
    // The 41 seconds do not reach the name, and the single-digit parts are padded with zeros:
    // 07:09:41 ends as 07_09.
    clock_.Set(plat::EncodeDateTime(2026, 3, 5, 7, 9, 41, 0));
    TMRP_tool t;
    t.PDFFileName(QStringLiteral("rm"), true);
    EXPECT_EQ(t.pdf_file_name, "rm2026_03_05_07_09.pdf");
    t.PDFFileName(QStringLiteral("rm"), false);
    EXPECT_EQ(t.pdf_file_name, "rm.pdf");
    vrep::TReport r;
    // The report takes the name the tool holds at this moment, so PDFFileName has to be called
    // first.
    t.SetHeaderFooter(r, QStringLiteral("Raport"), QStringLiteral("Prasa 1"));
    EXPECT_EQ(r.pdfFileName, "rm.pdf");
}

// The footer is the program's identity in brackets and the footer text, each only when set.
TEST_F(Tools, FooterPrintsOnlyWhatIsSet) {
    // The identity belongs to the shared configuration, so it is kept here and put back after the
    // loop. The checks are EXPECTs, which carry on after a failure, so the restore is still
    // reached.
    const QString before = HBX.CFG->V.ProgramId;
    const struct {
        const char* name;
        const char* id;
        const char* text;
        const char* footer;
    } cases[] = {
        {"both", "MES-7", "Zakład Północ", "[MES-7] Zakład Północ"},
        {"identity only", "MES-7", "", "[MES-7]"},
        {"text only", "", "Zakład Północ", "Zakład Północ"},
        {"neither", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HBX.CFG->V.ProgramId = QString::fromUtf8(c.id);
        masterCFG.stopka = QString::fromUtf8(c.text);
        // A new report for each case, so that a footer left by the case before cannot satisfy the
        // check.
        vrep::TReport r;
        MRP_tool.SetHeaderFooter(r, QStringLiteral("A"), QString());
        EXPECT_EQ(vrep::EvalVariable(r.Variable(QStringLiteral("v_stopka"))),
                  QString::fromUtf8(c.footer));
    }
    HBX.CFG->V.ProgramId = before;
    masterCFG.stopka.clear();
}

TEST_F(Tools, HeaderAndFooterVariables) {
    masterCFG.stopka = QStringLiteral("Zakład Północ");
    TMRP_tool t;
    t.H.header = QStringLiteral("Podsumowanie maszyny");
    // Quotes and a bracketed word could be taken for report syntax when the variable is evaluated;
    // they must come back as plain text.
    t.H.podmiot = QStringLiteral("Prasa 'A' [Page]");
    // The ^L291 mark makes phrase 291 of the current language replace the whole text, the word
    // before the mark included.
    t.H.podmiot_name = QStringLiteral("Produkt^L291");
    t.H.time_name = QStringLiteral("Okres");
    t.H.sid = QStringLiteral("ID-7");
    vrep::TReport r;
    t.SetHeaderFooterEx(r);
    auto var = [&](const char* n) { return vrep::EvalVariable(r.Variable(QLatin1String(n))); };
    EXPECT_EQ(var("v_header"), "Podsumowanie maszyny");
    EXPECT_EQ(var("v_podmiot"), "Prasa 'A' [Page]");
    EXPECT_EQ(var("v_podmiot_n"), HBX.LANG->fraza(291));
    EXPECT_EQ(var("v_time_n"), "Okres");
    EXPECT_EQ(var("v_id"), "ID-7");
    EXPECT_EQ(var("vl_page"), "strona");
    // The identity is whatever the configuration holds, so the expected footer is built for both
    // an empty and a set one.
    EXPECT_EQ(var("v_stopka"), HBX.CFG->V.ProgramId.isEmpty()
                                   ? QStringLiteral("Zakład Północ")
                                   : "[" + HBX.CFG->V.ProgramId + "] Zakład Północ");
    // The two calls fill different variables: the extended one sets v_podmiot and no v_header2,
    // the simple one below the reverse.
    EXPECT_FALSE(r.HasVariable(QStringLiteral("v_header2")));
    vrep::TReport simple;
    t.SetHeaderFooter(simple, QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(vrep::EvalVariable(simple.Variable(QStringLiteral("v_header2"))), "B");
    EXPECT_FALSE(simple.HasVariable(QStringLiteral("v_podmiot")));
    masterCFG.stopka.clear();
}

TEST_F(Tools, ThePreviewKeepsItsZoomAfterEveryReport) {
    THBXC_Preview pv;
    TMRP_tool::PreviewControllerAfterCreate(&pv);
    EXPECT_EQ(pv.Tag, 1);
    EXPECT_EQ(pv.ZoomMode(), THBXC_Preview::TZoomMode::PageWidth);
    struct Case {
        const char* name;
        int tag;
        THBXC_Preview::TZoomMode mode;
    } cases[] = {
        {"tag 2: whole page", 2, THBXC_Preview::TZoomMode::WholePage},
        {"tag 0: 100 %", 0, THBXC_Preview::TZoomMode::Scale},
        {"tag 1: page width", 1, THBXC_Preview::TZoomMode::PageWidth},
        {"another tag leaves the zoom", 7, THBXC_Preview::TZoomMode::PageWidth},
    };
    // The cases share one preview and depend on their order: tag 7 changes nothing, so it finds
    // the page width that the tag 1 case left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pv.Tag = c.tag;
        TMRP_tool::PreviewControllerAfterReport(&pv);
        EXPECT_EQ(pv.ZoomMode(), c.mode);
    }
    // The loop checks only the mode; this pins the factor that tag 0 gives, 1.0 for 100 %.
    pv.Tag = 0;
    TMRP_tool::PreviewControllerAfterReport(&pv);
    EXPECT_DOUBLE_EQ(pv.Zoom(), 1.0);
    QWidget panel;
    TMRP_tool t;
    t.PDFFileName(QStringLiteral("rm"), false);
    // Creating the controller replaces the name set just before, rm.pdf, with report.pdf. A caller
    // that wants its own name has to set it afterwards.
    const auto pc = t.CreatePreviewController(&panel, &pv, true);
    EXPECT_EQ(t.pdf_file_name, "report.pdf");
    EXPECT_FALSE(pc->Buttons().isEmpty());
}

TEST_F(Tools, LabelValueRowsOfAReportsHeader) {
    vrep::TReport r;
    // The rows are tied to the report under this name. The band names the same source, which is
    // how Prepare, called on the report alone, prints the memo once for each row.
    TMRP_FRXUData ud(r, QStringLiteral("head_data"));
    vrep::TBand b;
    b.dataSource = QStringLiteral("head_data");
    vrep::TMemo par;
    par.rect = QRectF(0, 0, 200, 16);
    par.text = QStringLiteral("[head_data.\"par\"]: [head_data.\"val\"]");
    b.memos.push_back(par);
    r.bands.push_back(b);
    // This row must be gone after reset, or it would be printed ahead of the two real ones.
    ud.add(QStringLiteral("stale"), QStringLiteral("row"));
    ud.reset();
    // The label's mark is replaced by phrase 315, while [Page] in the value stays as written: text
    // put in from a row is not evaluated again.
    ud.add(QStringLiteral("Braki^L315"), QStringLiteral("12 [Page]"));
    ud.add(QStringLiteral("Cykle"), QStringLiteral("480"));
    const vrep::TPreparedReport p = r.Prepare();
    QStringList texts;
    for (const vrep::TPlaced& i : p.pages[0].items)
        texts << i.text;
    EXPECT_EQ(texts, (QStringList{HBX.LANG->fraza(315) + ": 12 [Page]", "Cykle: 480"}));
    EXPECT_EQ(HBX.LANG->fraza(315), "Braki");
    EXPECT_EQ(ud.Value(QStringLiteral("Par"), 0), ""); // names compared in lower case exactly
    // Rows 0 and 1 are taken, so the loop starts at 2 and row i holds the value i; that is why row
    // 30 reads 30 below. Once the table is full, add returns false and idx stays at 31.
    for (int i = 2; i < TMRP_FRXUData::kRows; ++i)
        EXPECT_TRUE(ud.add(QStringLiteral("r"), QString::number(i)));
    EXPECT_FALSE(ud.add(QStringLiteral("32nd"), QStringLiteral("dropped")));
    EXPECT_EQ(ud.idx, 31);
    EXPECT_EQ(ud.Value(QStringLiteral("val"), 30), "30");
}

TEST_F(Tools, TheRefreshButtonsModes) {
    struct Case {
        const char* name;
        uint8_t mode;
        // Running totals, not single steps: {0, 1, 2} means that the first GetData refreshed
        // nothing and the next two once each.
        std::vector<int> refreshesAfterEachGetData;
        bool blinkingAtEnd;
    } cases[] = {
        {"mode 0 refreshes at once", 0, {1, 2}, false},
        {"mode 1 only blinks the first time", 1, {0, 1, 2}, false},
        {"mode 2 only blinks", 2, {0, 0}, true},
        {"another mode does nothing", 5, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPushButton button;
        int refreshes = 0;
        TMRP_Brefresh br(&button, [&] { ++refreshes; });
        EXPECT_TRUE(br.timer1.isActive()); // a new button blinks
        br.mode = c.mode;
        for (int expected : c.refreshesAfterEachGetData) {
            br.GetData();
            EXPECT_EQ(refreshes, expected);
        }
        // A refresh stops the blinking and leaves the green scheme. Mode 5 neither refreshes nor
        // stops the timer, so the button still blinks from its creation.
        EXPECT_EQ(br.timer1.isActive(), c.blinkingAtEnd);
        if (!c.blinkingAtEnd) {
            EXPECT_EQ(br.scheme, "csNeoGrass");
        }
    }
    QPushButton button;
    // Without a refresh function a click must still stop the timer and set the green scheme. Blink
    // is called directly, so the two alternating colours are checked without waiting for the
    // timer.
    TMRP_Brefresh br(&button, nullptr);
    br.Blink();
    EXPECT_EQ(br.scheme, "csNeoSilver");
    br.Blink();
    EXPECT_EQ(br.scheme, "csNeoRose");
    button.show();
    userinput::ClickButton(&button);
    EXPECT_EQ(br.scheme, "csNeoGrass");
    EXPECT_FALSE(br.timer1.isActive());
}

TEST_F(Tools, TheBusyFlagIsClearedWhenARefreshFails) {
    QPushButton button;
    int refreshes = 0;
    bool busySeen = false;
    // The callback is handed to the constructor of br, so it reaches the object through this
    // pointer, which must be set before the first GoRefresh.
    TMRP_Brefresh* self = nullptr;
    TMRP_Brefresh br(&button, [&] {
        ++refreshes;
        // Recorded inside the callback, because the flag is already cleared when GoRefresh has
        // thrown.
        busySeen = sql_wait_reports;
        self->GoRefresh(); // a second press while one runs is ignored
        throw std::runtime_error("database gone");
    });
    self = &br;
    br.show_message = true;
    // The exception reaches the caller, yet the busy flag and the running state are both reset on
    // the way out. The count of 1 shows that the nested call did not enter the callback again.
    EXPECT_THROW(br.GoRefresh(), std::runtime_error);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(busySeen);
    EXPECT_FALSE(sql_wait_reports);
    EXPECT_FALSE(br.Running());
    EXPECT_THROW(br.GoRefresh(), std::runtime_error); // usable again
    EXPECT_EQ(refreshes, 2);
    // AfterRefresh clears the flag by itself, also when no refresh of this button had set it.
    sql_wait_reports = true;
    br.AfterRefresh();
    EXPECT_FALSE(sql_wait_reports);
}
