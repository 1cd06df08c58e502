// The cycle inspector: its three time formats with rounding halves to even, the deviation
// from the reference, the package's arithmetic cycle time, and the window on a real embedded
// database: the range, the calculated columns in every format without a new query, the
// captions and pictures of package and cycle mode, and the place the window keeps however it
// ends.

#include "operator_clicks.h"
#include "operator_db.h"
#include "screenshot.h"
#include "window_endings.h"

#include "uMPI_IC.h"

#include "platform/clock.h"
#include "uHBXC_dataView.h"
#include "uHBXC_rows.h"
#include "uHBXL.h"
#include "uHBX_CORE_DB.h"
#include "uMGUI.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

#include <functional>
#include <memory>

namespace {

TEST(CycleInspectorRules, TimeFormats) {
    OperatorApp();
    struct Case {
        const char* name;
        int64_t n;
        int f;
        QString want;
    } cases[] = {
        {"zero is empty", 0, icfSeconds, QString()},
        {"zero is empty as a duration", 0, icfDuration, QString()},
        {"seconds", 5, icfSeconds, QStringLiteral("5")},
        {"89 s is 1 min", 89, icfMinutes, QStringLiteral("1")},
        {"91 s is 2 min", 91, icfMinutes, QStringLiteral("2")},
        {"90 s goes to the even 2", 90, icfMinutes, QStringLiteral("2")},
        {"150 s goes to the even 2", 150, icfMinutes, QStringLiteral("2")},
        {"5 s is 0 min", 5, icfMinutes, QStringLiteral("0")},
        {"duration", 3725, icfDuration, myTime.SecTcDGM(3725)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MPI_ICTime(c.n, c.f), c.want) << c.name;
}

TEST(CycleInspectorRules, DeviationFromTheReference) {
    OperatorApp();
    struct Case {
        const char* name;
        int64_t tc;
        int32_t ref;
        int f;
        QString want;
    } cases[] = {
        {"equal is empty", 85, 85, icfSeconds, QString()},
        {"no reference is empty", 80, 0, icfSeconds, QString()},
        {"shorter in seconds", 80, 85, icfSeconds, QStringLiteral("- 5")},
        {"shorter in minutes", 80, 85, icfMinutes, QStringLiteral("- 0")},
        {"longer", 100, 85, icfSeconds, QStringLiteral("+ 15")},
        {"longer as a duration", 100, 85, icfDuration, "+ " + myTime.SecTcDGM(15)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MPI_ICDelta(c.tc, c.ref, c.f), c.want) << c.name;
    EXPECT_DOUBLE_EQ(MPI_ICMeanCycle(120, 0), 0.0);
    EXPECT_DOUBLE_EQ(MPI_ICMeanCycle(120, 8), 15.0);
}

class CycleInspector : public OperatorDbTest {
protected:
    void SetUp() override {
        OperatorDbTest::SetUp();
        OpenDb("operator_ic.fdb", {"SV_IC", "ZQ_USERS"});
        ASSERT_TRUE(conn_->Exec(QStringLiteral(
            "insert into ZQ_USERS (ID, NAZWISKO, IMIE) values (7, 'Nowak', 'Anna')")));
        TCFGModel& m = cfg_model[size_t(kModel)];
        m.Time_mp.ic_min = 12;
        m.Time_mp.ic_limit = 40;
        // Today (the calendar's first range): two records; earlier this month one more; last
        // month and another machine's record are never listed.
        Record(kSV, kNow - 2.0 / 24, 80, 95, 0, {10, 5, 20, 30, 0, 15, 5, 0, 10});
        Record(kSV, kNow - 1.0 / 24, 90, 0, 4, {});
        Record(kSV, kNow - 3, 85, 10, 0, {});
        Record(kSV, kNow - 20, 75, 10, 0, {});
        Record(kSV + 1, kNow - 1.0 / 24, 70, 10, 0, {});
    }
    void TearDown() override {
        cfg_model[size_t(kModel)] = TCFGModel{};
        OperatorDbTest::TearDown();
    }
    void Record(int sv, TDateTime start, int tc, int tbc, int cs, std::vector<int> s) {
        s.resize(9, 0);
        ASSERT_TRUE(conn_->Exec(
            QStringLiteral("insert into SV_IC (ID, SV, CSTART, CSTOP, TC, TBC, S0, S1, S2, S3, S4, "
                           "S5, S6, S7, S8, CS, ID_O) values (gen_id(gen_sv_ic_id, 1), ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 7)"),
            {sv, FIB_ToTimestamp(start), FIB_ToTimestamp(start + tc / 86400.0), tc, tbc, s[0], s[1],
             s[2], s[3], s[4], s[5], s[6], s[7], s[8], cs}));
    }
    // The row of the list with that cycle time.
    static int RowOf(const TMPI_IC& w, int tc) {
        for (int r = 0; r < w.RowCount(); ++r)
            if (w.DVS->DSA.ValueAt(1, r, QStringLiteral("TC")).toInt() == tc)
                return r;
        return -1;
    }
    static QString Header(const TMPI_IC& w, const char* field) {
        return w.TDO.F[size_t(w.TDO.SlotOf(QLatin1String(field)))].FName;
    }
    // A click on the row of the record with that cycle time.
    static void Select(TMPI_IC& w, int tc) {
        ClickRowOf(*w.DVS, w.DVS->DSA.ValueAt(1, RowOf(w, tc), QStringLiteral("ID")).toInt());
    }
};

TEST_F(CycleInspector, TheMonthsRecordsInEveryFormatWithoutANewQuery) {
    cfg_model[size_t(kModel)].Time_mp.ic_as_pakiet = false;
    TMPI_IC w;
    w.nrsv = kSV;
    w.BuildForm();
    w.resize(1400, 900);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(w.RowCount(), 2);
    const int r = RowOf(w, 80);
    ASSERT_GE(r, 0);
    EXPECT_EQ(w.CellText(r, QStringLiteral("OPERATOR")), QStringLiteral("Nowak Anna"));
    EXPECT_EQ(w.CellText(r, QStringLiteral("cTc")), myTime.SecTcDGM(80));
    // Start and stop as the list shows them, and as the export writes them.
    const TDateTime start = kNow - 2.0 / 24;
    const QString shown =
        THBXC_DataObject::DisplayFormat(w.TDO.F[size_t(w.TDO.SlotOf(QStringLiteral("cstart")))]);
    EXPECT_EQ(w.CellText(r, QStringLiteral("CSTART")), HBXC_FormatDateTime(shown, start));
    EXPECT_EQ(
        TFIBValue(MPI_ICExportSource(w.DVS->DSA).value(r, QStringLiteral("CSTOP"))).AsString(),
        FIB_ToTimestamp(start + 80 / 86400.0).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    EXPECT_EQ(Header(w, "cs"), QStringLiteral("CB"));
    struct Case {
        const char* name;
        int format;
        int ref;
        const char* tc;
        const char* delta;
        const char* pp;  // s0 + s1
        const char* mp;  // s6 + s8
        const char* sum; // tbc
    } cases[] = {
        {"seconds", icfSeconds, 85, "80", "- 5", "15", "15", "95"},
        {"minutes", icfMinutes, 85, "1", "- 0", "0", "0", "2"},
        {"no reference", icfSeconds, 0, "80", "", "15", "15", "95"},
    };
    const QString sql = w.DVS->DSA.A[1].DS->SelectSQL.join(QString());
    for (const Case& c : cases) {
        TypeText(w.MultiEdit1, QString::number(c.ref));
        ChooseComboItem(w.ComboBox1, c.format);
        EXPECT_EQ(w.CellText(r, QStringLiteral("cTc")), QLatin1String(c.tc)) << c.name;
        EXPECT_EQ(w.CellText(r, QStringLiteral("cDelta")), QLatin1String(c.delta)) << c.name;
        EXPECT_EQ(w.CellText(r, QStringLiteral("cPP")), QLatin1String(c.pp)) << c.name;
        EXPECT_EQ(w.CellText(r, QStringLiteral("cMP")), QLatin1String(c.mp)) << c.name;
        EXPECT_EQ(w.CellText(r, QStringLiteral("cSuma")), QLatin1String(c.sum)) << c.name;
    }
    EXPECT_EQ(w.CellText(RowOf(w, 90), QStringLiteral("cSuma")), QString()); // 0 is empty
    // The formats only redraw: the rows are still those of the one read.
    EXPECT_EQ(w.DVS->DSA.A[1].DS->SelectSQL.join(QString()), sql);
    ChooseComboItem(w.ComboBox1, icfDuration);
    Select(w, 80);
    QApplication::processEvents();
    EXPECT_TRUE(shots::Save(w, OperatorScreensDir(), QStringLiteral("TMPI_IC")));
    EXPECT_GT(w.cc.ST.procent_w[2], 0.f); // the split of the selected record
    // The date-time selector holds the month: switching to it reads the month.
    userinput::ClickButton(w.multiDT->s_button);
    EXPECT_EQ(w.RowCount(), 3);
}

TEST_F(CycleInspector, ListsOldestFirstAndOpensOnTheNewestRecord) {
    cfg_model[size_t(kModel)].Time_mp.ic_as_pakiet = false;
    TMPI_IC w;
    w.nrsv = kSV;
    w.BuildForm();
    Show(w);
    ChooseComboItem(w.ComboBox1, icfSeconds);
    // Each range as the list shows it: cycle times top to bottom, the breaks of the first and
    // the last row, and the cycle time of the record the list stands on.
    struct Case {
        const char* name;
        std::function<void()> read;
        std::vector<const char*> tc;
        const char* firstBreak;
        const char* lastBreak;
        int current;
    } cases[] = {
        {"today, on opening", [&w] { ASSERT_TRUE(w.ds1_getData()); }, {"80", "90"}, "95", "", 90},
        {"today, read again", [&w] { ASSERT_TRUE(w.ds1_getData()); }, {"80", "90"}, "95", "", 90},
        // The month's third record was stored last: it is the newest, though it started first.
        {"the month",
         [&w] { userinput::ClickButton(w.multiDT->s_button); },
         {"80", "90", "85"},
         "95",
         "10",
         85},
    };
    for (const Case& c : cases) {
        c.read();
        std::vector<QString> tc;
        for (int r = 0; r < w.RowCount(); ++r)
            tc.push_back(w.CellText(r, QStringLiteral("cTc")));
        EXPECT_EQ(tc, std::vector<QString>(c.tc.begin(), c.tc.end())) << c.name;
        EXPECT_EQ(w.CellText(0, QStringLiteral("cSuma")), QLatin1String(c.firstBreak)) << c.name;
        EXPECT_EQ(w.CellText(w.RowCount() - 1, QStringLiteral("cSuma")), QLatin1String(c.lastBreak))
            << c.name;
        EXPECT_EQ(w.CellText(w.RowCount() - 1, QStringLiteral("OPERATOR")),
                  QStringLiteral("Nowak Anna"))
            << c.name;
        EXPECT_EQ(w.DVS->DSA.FBNI(1, QStringLiteral("TC")), c.current) << c.name;
        EXPECT_EQ(w.DVS->DSA.Current(1), RowOf(w, c.current)) << c.name;
    }
}

TEST_F(CycleInspector, PackageModeNamesItsColumnsAndDrawsItsPicture) {
    cfg_model[size_t(kModel)].Time_mp.ic_as_pakiet = true;
    TMPI_IC w;
    w.nrsv = kSV;
    w.BuildForm();
    ASSERT_TRUE(w.ds1_getData());
    Show(w);
    EXPECT_TRUE(w.as_pakiet);
    EXPECT_EQ(Header(w, "cs"), QStringLiteral("cykli w pakiecie"));
    EXPECT_EQ(Header(w, "cTc"), slang(835));
    Select(w, 80);
    const QImage before = w.ch;
    Select(w, 90);
    EXPECT_NE(w.ch, before); // the picture follows the selected record
    EXPECT_TRUE(shots::SaveImage(w.ch, OperatorScreensDir(), QStringLiteral("TMPI_IC"),
                                 QStringLiteral("package")));
}

// The white columns between a caption drawn at (x, cy) in 10 pt and its value drawn in 14 pt
// from the row vy on, as the picture shows them: the value's first ink is found in the rows
// above the caption's letters, the caption's last ink left of it in the caption's rows.
int GapBetween(const QImage& img, int x, int cy, int vy) {
    const auto ink = [&img](int px, int py) { return qGray(img.pixel(px, py)) < 160; };
    int value = -1;
    for (int px = x; px < img.width() && value < 0; ++px)
        for (int py = vy + 1; py < cy + 1; ++py)
            if (ink(px, py)) {
                value = px;
                break;
            }
    int caption = -1;
    for (int px = x; px < value; ++px)
        for (int py = cy + 2; py < cy + 17; ++py)
            if (ink(px, py))
                caption = px;
    return value < 0 || caption < 0 ? -1 : value - caption - 1;
}

TEST_F(CycleInspector, TheTimesStandApartFromTheirCaptions) {
    const struct {
        const char* name;
        bool package;
    } modes[] = {{"package", true}, {"cycle", false}};
    for (const auto& m : modes) {
        cfg_model[size_t(kModel)].Time_mp.ic_as_pakiet = m.package;
        TMPI_IC w;
        w.nrsv = kSV;
        w.BuildForm();
        ASSERT_TRUE(w.ds1_getData());
        Show(w);
        Select(w, 80);
        QApplication::processEvents();
        const QImage shown = w.Image_ch->pixmap().toImage();
        ASSERT_FALSE(shown.isNull()) << m.name;
        // The break at (225, 115) with its time from (305, 108); the record at (720, 115) with
        // its time from (800, 108).
        const int captions[] = {225, 720};
        for (int x : captions)
            EXPECT_GE(GapBetween(shown, x, 115, 108), 4) << m.name << " at " << x;
    }
}

TEST_F(CycleInspector, EveryEndingKeepsTheWindowsPlace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const endings::TWay& way : endings::kEscAndTitleBar) {
        SCOPED_TRACE(way.name);
        const QString file = dir.filePath(QStringLiteral("user%1.ini").arg(++n));
        const endings::TUserIni user(file);
        TMPI_IC w;
        w.nrsv = kSV;
        w.BuildForm();
        const QRect at = endings::ShowAt(w, QRect(30, 50, 1400, 900));
        EXPECT_TRUE(endings::Ends(static_cast<QWidget&>(w), way.end));
        // Read back from the file, as the next opening reads it.
        EXPECT_EQ(TIniFile(file).ReadString(w.ini_key, QStringLiteral("FormSize"), QString()),
                  endings::FormSize(at));
    }
}

} // namespace
