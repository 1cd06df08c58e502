// Reports that read a group's rows once give the figures of the former reading, compared figure
// by figure on bars that vary by machine, hour, order and operator (16 December and the third
// shift over midnight into the 17th, for the members of the fixture's group): the day statement
// by order and operator against its former statement a machine and shift, and the operators'
// sums of a group and of a machine against the former operators' statement.

#include "reports_test.h"
#include "user_input.h"

#include "report_fixture.h"
#include "tsvgrupa.h"
#include "uHBXG.h"
#include "uHBXL_FIB.h"
#include "uMES_Shift.h"
#include "uMGUI.h"
#include "uMRP_D_Day.h"
#include "uMRP_HD.h"
#include "uMRP_Host_Base.h"
#include "uMRP_Pivot_pp.h"

#include <QtCore/QSet>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include <memory>

namespace {

// The members' bars from 16 December 00:00 to 17 December 06:00: a bar an hour from minute m
// to 50 + m (some hours left out), an order and an operator that change every few hours, a
// second short bar of another operator in every fourth hour, and fractional product.
const char* const kFill =
    "execute block as declare i integer = 0; declare sv integer; declare h integer; "
    "declare t timestamp; declare hh integer; declare sh integer; declare v integer; "
    "declare n integer = 930000; begin while (i < 4) do begin "
    "sv = decode(i, 0, 1, 1, 2, 2, 7, 50); h = 0; while (h < 30) do begin "
    "t = dateadd(h hour to timestamp '2026-12-16 00:00:00'); hh = mod(h, 24); "
    "sh = 3; if (hh >= 6 and hh < 14) then sh = 1; if (hh >= 14 and hh < 22) then sh = 2; "
    "v = mod(sv * 7 + h * 13, 11); "
    "if (mod(sv + h, 7) <> 0) then begin n = n + 1; "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, id_task, id_uop, "
    "s0, s2, s4, s5, s6, s7, cs2, cs4, ci0, ci1, ci2, cd0, cd2, cds0) values (:n, :sv, "
    "dateadd(mod(:sv, 5) minute to :t), dateadd(50 + mod(:sv, 5) minute to :t), 2026, "
    "extract(month from :t), extract(day from :t), :hh, :sh, decode(mod(:h / 5, 3), 0, 101, 1, "
    "103, 0), decode(mod(:h / 3 + :sv, 3), 0, 11, 1, 12, 0), 20 * :v, 10 * mod(:h, 3), 30 * :v, "
    "400 * mod(:h + :sv, 4), 2900 - 70 * :v, 10 + :v, mod(:h, 2), 1, 1, 30 + :v, 2 + :v, "
    "10.1 * mod(:sv, 9) + 0.3 * :v, 0.7 * :v, 0.1 * mod(:h, 4)); end "
    "if (mod(h, 4) = 0) then begin n = n + 1; "
    "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, tshift, id_task, id_uop, "
    "s6, ci2, cd0, cds0) values (:n, :sv, dateadd(52 minute to :t), dateadd(58 minute to :t), "
    "2026, extract(month from :t), extract(day from :t), :hh, :sh, 101, 12, 300, 1, "
    "0.1 * :sv, 0.3); end "
    "h = h + 1; end i = i + 1; end end";

class GroupRows : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        mes_shift.SetDef(0);
        conn_->q.ParamCheck = false; // the block's own variables
        const TFIBError e = FIB_Execute(&conn_->q, {QLatin1String(kFill), {}, true});
        conn_->q.ParamCheck = true;
        ASSERT_TRUE(e.IsEmpty()) << e.text.toStdString();
        holder_ = std::make_unique<QWidget>();
        sel_ = new TMesMultiTimeSelector(holder_.get(), 1, 0, clWhite);
        sel_->dt_active = false;
        sel_->rm->year = 2026;
        sel_->rm->mc = 12;
        sel_->rm->day = 16;
        MRP_Host_B.multiDT = sel_;
    }
    void TearDown() override {
        MRP_Host_B.multiDT = nullptr;
        holder_.reset();
        conn_->Exec(QStringLiteral("delete from sv_bdata where id between 930000 and 939999"));
        ReportsTest::TearDown();
    }
    std::unique_ptr<QWidget> holder_;
    TMesMultiTimeSelector* sel_ = nullptr;
};

// The day statement by order and operator as it was read before: the pivot's statement a
// machine and shift, its rows laid out as they came (each row as the view lays it out).
class FormerDay2 : public TMRP_D_Day2 {
protected:
    bool FillRows(const std::vector<int>& members, int shifts) override {
        TPivot_pp& p = *piv;
        p.idx = 0;
        p.rok = year;
        p.mc = month;
        p.shift_no_product = CheckBox_snp->isChecked();
        for (int sv : members)
            for (int s = 1; s <= shifts; ++s) {
                p.sv_key = QString::number(sv);
                p.GetData(day, s);
            }
        for (int i = 0; i < p.idx; ++i)
            AddPivotRow(p.dd[size_t(i)]);
        return true;
    }
};

void Build(TMRP_D_Day& v, bool skipIdle) {
    const uint8_t before = SVGrupa.nr;
    SVGrupa.nr = uint8_t(rfix::kGroup);
    v.resize(1100, 700);
    v.FormBuild();
    v.FormCommand(QStringLiteral("group"), rfix::kGroup, 0);
    static_cast<TMRP_D_Day2&>(v).CheckBox_snp->setChecked(skipIdle);
    v.show();
    userinput::ClickButton(v.XiButton1);
    SVGrupa.nr = before;
}

TEST_F(GroupRows, TheDayByOrderAndOperatorIsTheFormerStatementsRowByRow) {
    for (const bool skipIdle : {false, true}) {
        SCOPED_TRACE(skipIdle ? "without idle bars" : "every bar");
        TMRP_D_Day2 now;
        FormerDay2 former;
        Build(now, skipIdle);
        Build(former, skipIdle);
        const THBX_MemTable& a = *now.vds.VDS;
        const THBX_MemTable& b = *former.vds.VDS;
        ASSERT_EQ(a.RecordCount(), b.RecordCount());
        ASSERT_GT(a.RecordCount(), 20);
        QSet<int> machines, shifts;
        for (int r = 0; r < a.RecordCount(); ++r)
            for (const char* f : {"zmiana", "nsv", "zmiana_s", "maszyna", "czasp_s", "czasawarii_s",
                                  "czaspostojunp_s", "cykle_s", "produkt_s", "oee_str", "braki_s",
                                  "brakiprocent_s", "kwh_s", "kg_s", "operator", "zlecenie"}) {
                SCOPED_TRACE(testing::Message() << "row " << r << ' ' << f);
                EXPECT_EQ(a.Value(r, QLatin1String(f)).toString().toStdString(),
                          b.Value(r, QLatin1String(f)).toString().toStdString());
                machines << a.Value(r, QStringLiteral("nsv")).toInt();
                shifts << a.Value(r, QStringLiteral("zmiana")).toInt();
            }
        // Every member worked, in every shift (the third over midnight).
        EXPECT_EQ(machines.size(), 4);
        EXPECT_EQ(shifts, (QSet<int>{1, 2, 3}));
        // The pivot rows behind them, figure by figure (rows in the view's order).
        const std::vector<const TPivotSData*> rows =
            TMRP_D_Day2::RowsByMember(*now.piv, SVGrupa.GetMembersByNr(rfix::kGroup), 3);
        ASSERT_EQ(int(rows.size()), former.piv->idx);
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const TPivotSData& x = *rows[i];
            const TPivotSData& y = former.piv->dd[i];
            EXPECT_EQ(x.produkt, y.produkt);
            EXPECT_EQ(x.cykle, y.cykle);
            EXPECT_EQ(x.braki, y.braki);
            EXPECT_EQ(x.brakip, y.brakip);
            EXPECT_EQ(x.kwh, y.kwh);
            EXPECT_EQ(x.kg, y.kg);
            EXPECT_EQ(x.soeed, y.soeed);
            EXPECT_EQ(x.soeew, y.soeew);
            EXPECT_EQ(x.soeej, y.soeej);
            EXPECT_EQ(x.soee, y.soee);
            EXPECT_EQ(x.steep, y.steep);
            EXPECT_EQ(x.st, y.st);
            EXPECT_EQ(x.id_task, y.id_task);
            EXPECT_EQ(x.id_op, y.id_op);
        }
    }
}

// The operators' statement as it was: names joined to every bar, the range without an upper
// bound on the begin.
QString FormerOperators(const QString& where) {
    return QStringLiteral("select B.id_uop as id, u.nazwisko ||' '||  u.imie  as operator, "
                          "sum(b.cd0) as pr ,sum(b.cds0) as br, sum(b.s0) as s0, sum(b.s1) as "
                          "s1, sum(b.s2) as s2, sum(b.s3) as s3, sum(b.s4) as s4, sum(b.s5) as "
                          "s5, sum(b.s6) as s6, sum(b.s7) as s7, sum(b.s8) as s8, sum(b.s9) as "
                          "s9, sum(b.s10) as s10 from  sv_bdata B left join zq_users U on u.id "
                          "= B.id_uop ") +
           where +
           QStringLiteral(" and B.tbegin>= :day  and B.tend <= :day2 and B.id_uop<>0 and "
                          "U.nazwisko<> '' group by id, U.nazwisko, U.imie");
}

TEST_F(GroupRows, TheOperatorsSumsAreTheFormerStatementsFigureByFigure) {
    const TDateTime from = plat::EncodeDateTime(2026, 12, 16, 5, 58, 0, 0);
    const TDateTime to = plat::EncodeDateTime(2026, 12, 17, 6, 0, 0, 0);
    const struct {
        const char* name;
        bool group;
        int nrsv;
        const char* where;
    } cases[] = {
        {"group", true, 0, "where B.sv in (1,2,7,50)"},
        {"machine", false, rfix::kSvB, "where B.sv = 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMRP_HD hd(false);
        hd.RQ.time_start = from;
        hd.RQ.time_stop = to;
        hd.RQ.as_group = c.group;
        hd.RQ.group_key = c.group ? SVGrupa.GetGkeyByNr(rfix::kGroup) : QString();
        hd.RQ.nrsv = c.nrsv;
        hd.GetOperators();
        const TFIBError e = FIB_Execute(
            &conn_->q,
            TFIBStatement::Named(FormerOperators(QLatin1String(c.where)),
                                 {{QStringLiteral("day"), QVariant(FIB_ToTimestamp(from))},
                                  {QStringLiteral("day2"), QVariant(FIB_ToTimestamp(to))}}));
        ASSERT_TRUE(e.IsEmpty()) << e.text.toStdString();
        ASSERT_EQ(hd.RowCount(TMRP_HD::kSlotOP), conn_->q.RecordCount());
        ASSERT_EQ(hd.RowCount(TMRP_HD::kSlotOP), 2) << "operators 11 and 12";
        int r = 0;
        for (conn_->q.First(); !conn_->q.Eof(); conn_->q.Next(), ++r) {
            const auto now = [&](const char* f) {
                return TFIBValue(hd.Value(TMRP_HD::kSlotOP, r, QLatin1String(f)));
            };
            const auto was = [&](const char* f) { return conn_->q.FieldByName(QLatin1String(f)); };
            EXPECT_EQ(now("id").AsInteger(), was("id").AsInteger());
            EXPECT_EQ(now("operator").AsString(), was("operator").AsString());
            EXPECT_EQ(now("pr").AsFloat(), was("pr").AsFloat());
            EXPECT_EQ(now("br").AsFloat(), was("br").AsFloat());
            for (int k = 0; k <= 10; ++k) {
                const QByteArray f = "s" + QByteArray::number(k);
                EXPECT_EQ(now(f.constData()).AsInt64(), was(f.constData()).AsInt64()) << k;
            }
        }
    }
}

} // namespace
