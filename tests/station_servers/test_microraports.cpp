// Micro-reports: the shift and order sections of the summary mails and the event snapshot.

#include "platform/rounding.h"
#include "servers_fixture.h"
#include "uMES_Shift.h"
#include "uS_microraports.h"

using namespace srvtest;

namespace {

// Gives the shift and order ranges the same raw counters. The expected lines are built from the
// formatters of SVA, so the tests check which range a report takes and how it lays the line out,
// with a few fixed times as an anchor.
class MicroReports : public ServersTest {
protected:
    void SetUp() override {
        ServersTest::SetUp();
        // Range 1 is the shift and range 2 the order.
        for (int r : {1, 2}) {
            TSVCounters& c = SVData[kSV].ct[size_t(r)];
            c.status_times[0] = 1800;
            c.status_times[6] = 3600;
            c.dt_d[0] = 120;
            c.dt_s[0] = 4;
        }
    }
    // Picks one formatted value by a short name. A name not listed falls through to the defects
    // text, which is how "defects" itself works, so a misspelt name gives that text too.
    QString Texts(int range, const char* what) {
        TSVARRAYClass& s = SVA[kSV];
        const QString w = QString::fromLatin1(what);
        if (w == "oee")
            return s.OEE[size_t(range)].OEEText().AsString;
        if (w == "d")
            return s.OEE[size_t(range)].DText().ProcentTXT;
        if (w == "w")
            return s.OEE[size_t(range)].WText().ProcentTXT;
        if (w == "j")
            return s.OEE[size_t(range)].JText().ProcentTXT;
        if (w == "work")
            return s.CT[size_t(range)].STText().time_str[6];
        if (w == "share")
            return s.CT[size_t(range)].STText().procent_str[6];
        if (w == "product")
            return s.CT[size_t(range)].PBText().produktStr;
        return s.CT[size_t(range)].PBText().brakiStr;
    }
    QString OeeLine(int r) {
        return "OEE: " + Texts(r, "oee") + "    D: " + Texts(r, "d") + "    W: " + Texts(r, "w") +
               "    J: " + Texts(r, "j");
    }
};

TEST_F(MicroReports, ShiftSectionShowsTheOrderOnlyInTaskModeZero) {
    struct Case {
        const char* name;
        int32_t order;
        uint8_t task_use_mode;
        bool order_line;
    } cases[] = {
        {"no order", 0, 0, false},
        {"order in task mode 0", 55, 0, true},
        {"order in task mode 1", 55, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Order number 0 stands for no order; the name is passed all the same and must not appear.
        Order(kSV, c.order, QStringLiteral("ZL/1"), clock.Now() - 0.5);
        cfg_sv[kSV].FC.task_use_mode = c.task_use_mode;
        QStringList l;
        TMicroRaports::ForEndShift(kSV, l);
        QStringList want{QStringLiteral("----------------------------------------------------"),
                         cfg_sv[kSV].nazwa};
        if (c.order_line)
            want << QStringLiteral("Aktualne zlecenie: ZL/1");
        want << OeeLine(1);
        want << "Efektywny czas pracy: " + Texts(1, "work") + " [" + Texts(1, "share") +
                    "]      Produkt:" + Texts(1, "product") + "      Braki:" + Texts(1, "defects");
        EXPECT_EQ(l, want);
        // A fixed text for the 3600 seconds set in SetUp, since the comparison above takes both
        // sides from the same counters.
        EXPECT_EQ(Texts(1, "work"), QStringLiteral("01:00:00"));
    }
}

TEST_F(MicroReports, OrderSectionUsesTheOrderRange) {
    Order(kSV, 55, QStringLiteral("ZL/1"), clock.Now() - 0.5);
    SVData[kSV].ct[2].status_times[6] = 7200; // the order's range differs from the shift's
    // The line already in the list shows that the report appends and does not clear what it is
    // given.
    QStringList l{QStringLiteral("kept")};
    TMicroRaports::ForEndTask(kSV, l);
    const QStringList want{QStringLiteral("kept"),
                           cfg_sv[kSV].nazwa,
                           QStringLiteral("zlecenie: ZL/1"),
                           QStringLiteral("produkt: Wspornik"),
                           OeeLine(2),
                           "Efektywny czas pracy: " + Texts(2, "work") + " [" + Texts(2, "share") +
                               "]     Produkt: " + Texts(2, "product") +
                               "      Braki: " + Texts(2, "defects")};
    EXPECT_EQ(l, want);
    EXPECT_EQ(Texts(2, "work"), QStringLiteral("02:00:00"));
}

TEST_F(MicroReports, EventSnapshotTakesTheOrderOrTheShift) {
    // mes_shift is shared by the tests, so its base date is kept and put back once the shift's
    // length has been checked.
    const TDateTime savedBase = mes_shift.dtbase;
    mes_shift.dtbase = clock.Now();
    tMicroraportRec r;
    ASSERT_TRUE(TMicroRaports::ForEv(kSV, r));
    EXPECT_FALSE(r.task);
    // Without an order, the time runs from the start of the shift.
    EXPECT_EQ(r.btime, plat::SecondsBetween(mes_shift.ShiftStartTime(), clock.Now()));
    EXPECT_GT(r.btime, 0);
    mes_shift.dtbase = savedBase;
    const TMesOEE& shift = SVA[kSV].OEE[1];
    // The record keeps percentages as whole hundredths: 12.34 becomes 1234.
    EXPECT_EQ(r.oeed, plat::Round32(double(shift.D.Procent) * 100));
    EXPECT_EQ(r.oee, plat::Round32(double(shift.OEE.AsSingle) * 100));
    EXPECT_FLOAT_EQ(r.product, 120);
    EXPECT_EQ(r.braki, 4);

    // 1800 seconds as a fraction of a day. With an order running, btime counts from its start and
    // so gives 1800 back.
    Order(kSV, 55, QStringLiteral("ZL/1"), clock.Now() - 1800.0 / 86400);
    ASSERT_TRUE(TMicroRaports::ForEv(kSV, r));
    EXPECT_TRUE(r.task);
    EXPECT_EQ(r.btime, 1800);

    // Machine numbers 0 and 513 are outside the range. The call returns false and must leave the
    // record as it was, which the 99 shows.
    tMicroraportRec untouched;
    untouched.btime = 99;
    EXPECT_FALSE(TMicroRaports::ForEv(0, untouched));
    EXPECT_FALSE(TMicroRaports::ForEv(513, untouched));
    EXPECT_EQ(untouched.btime, 99);
}

TEST_F(MicroReports, OrderSummaryOfThreeLines) {
    // 3725 seconds are 3600 + 120 + 5, shown as 01:02:05.
    Order(kSV, 55, QStringLiteral("ZL/1"), clock.Now() - 3725.0 / 86400);
    QString s;
    TMicroRaports::ForTaskX(kSV, true, s);
    // Lines are parted by a bare CR; a line feed after it would stand at the head of the next line
    // and fail the comparison.
    const QStringList lines = s.split(QChar(13));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "start: 01:02:05    TEp:" + Texts(2, "share"));
    EXPECT_EQ(lines[1], "P:" + Texts(2, "product") + "    B:" + Texts(2, "defects"));
    EXPECT_EQ(lines[2], "D:" + Texts(2, "d") + "    W:" + Texts(2, "w") + "    J:" + Texts(2, "j") +
                            "    OEE:" + Texts(2, "oee"));
}

} // namespace
