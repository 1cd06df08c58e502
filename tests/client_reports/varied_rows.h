#pragma once
// Bars and status events that differ by machine and by hour, from 30 October 20:00 to
// 1 November 08:00 2026 (the turn of the month and two night shifts crossing midnight), on
// the group's machines 1, 2, 7 and 50, on machine 3 and on machine 60 outside the group:
// orders 101..103 of products 201 and 202 (and bars of no product), operators 11..13 and
// none, now and then a bar with neither an order nor an operator or without product, a
// status walk through work, failure, maintenance, changeover and setting with comments; and
// two bars at shift 1's bounds on 31 October, one begun in the 2 minutes before its start and
// one over its end.
// Their ids start at kVariedFirstId; Remove takes them away again.

#include "report_fixture.h"
#include "test_db_fixture.h"

#include "platform/tdatetime.h"
#include "uHBXL_FIB.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace varied {

constexpr int kFirstId = 7000000;
constexpr int kHours = 36;
constexpr int kMachines[] = {1, 2, 3, 7, 50, 60};

inline TDateTime Start() {
    return plat::EncodeDateTime(2026, 10, 30, 20, 0, 0, 0);
}

inline int ShiftOf(int hour) {
    return hour >= 6 && hour < 14 ? 1 : hour >= 14 && hour < 22 ? 2 : 3;
}

// Inserts the rows; false (with the failure reported) when one was refused.
inline bool Insert(dbtest::Conn& c) {
    const int tasks[] = {101, 102, 103, 0};
    const int products[] = {201, 201, 202, 0};
    const int operators[] = {11, 12, 0, 13};
    // Work, failure, failure (machine 1: its reason 501), maintenance, work, changeover,
    // setting, work, failure, changeover.
    const int statuses[] = {6, 5, 5, 1, 6, 2, 3, 6, 5, 2};
    for (int k = 0; k < 3; ++k)
        if (!c.Exec(QStringLiteral("insert into sv_comments (id, sv, note) values (?, 1, ?)"),
                    {kFirstId + k, QStringLiteral("Uwaga %1").arg(k)}))
            return false;
    int id = kFirstId;
    for (const int sv : kMachines)
        for (int k = 0; k < kHours; ++k, ++id) {
            const TDateTime t = Start() + k / 24.0;
            int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
            plat::DecodeDateTime(t, y, mo, d, h, mi, s, ms);
            const int ti = (sv + k / 5) % 4;
            const int op = operators[(sv * 3 + k / 4) % 4];
            const QVariantList bar = {
                id, sv, FIB_ToTimestamp(t), FIB_ToTimestamp(t + 3598.0 / 86400), y, mo, d, h,
                ShiftOf(h), tasks[ti], products[ti], op,
                // s0 s2 s4 s5 s6
                100 + 7 * sv + k, (k % 5) * 30, 50 + sv, (k % 3) * 40, 2900 - 11 * sv - 9 * k,
                // cs2 cs4 ci0 ci1 ci2
                k % 2, 1 + sv % 2, 1 + (sv + k) % 3, 50 + k, 2 + sv % 4,
                // cd0 cd1 cd2 cd3
                k % 7 == 0 ? 0.0 : 10.0 * sv + k, 3.5 + k, 1.5 + 0.25 * sv + 0.125 * k,
                1000.0 + 20 * sv,
                // cds0 cds1 cds2 cds3 cds4 cds5 cds6 cds7
                double(k % 4), 0.5 * (sv % 3), double(k % 2), 0.5 + 0.1 * sv, 0.25 * (k % 3),
                0.125 * (sv % 3), 0.0625 * (k % 4), 0.03125 * (k % 2),
                // cw0 srid stime scount
                1 + k % 2, sv == 1 && k % 3 == 0 ? 501 : 0, 20 + k, 1};
            if (!c.Exec(QStringLiteral(
                            "insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, thr, "
                            "tshift, id_task, id_taskp, id_uop, s0, s2, s4, s5, s6, cs2, cs4, "
                            "ci0, ci1, ci2, cd0, cd1, cd2, cd3, cds0, cds1, cds2, cds3, cds4, "
                            "cds5, cds6, cds7, cw0, srid, stime, scount) values (?, ?, ?, ?, ?, "
                            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        bar)) {
                ADD_FAILURE() << "bar " << id << " refused";
                return false;
            }
            int st = statuses[(sv + k) % 10];
            if (sv == 1 && st == 5 && k % 2 == 0)
                st = 501;
            const TDateTime at = t + ((sv * 37 + k * 13) % 3000) / 86400.0;
            if (!c.Exec(QStringLiteral("insert into sv_ev (id, sv, mode, ctime, tshift, id_task, "
                                       "id_u, id_op, id_cmt, new_st, p) values (?, ?, ?, ?, ?, ?, "
                                       "0, ?, ?, ?, ?)"),
                        {id, sv, k % 7 == 3 ? 0 : 1, FIB_ToTimestamp(at), ShiftOf(h), tasks[ti], op,
                         k % 4 == 1 ? kFirstId + k % 3 : 0, st, k % 2})) {
                ADD_FAILURE() << "event " << id << " refused";
                return false;
            }
        }
    // At a window's bounds on 31 October: machine 2's hourly bar begun at 05:59:58, in the
    // 2 minutes before shift 1 starts, and machine 1's bar of shift 1 from 13:30 over the
    // shift's end to 14:30.
    const struct {
        int sv;
        TDateTime from, to;
        int hour, task, product, op;
    } edges[] = {
        {2, Start() + (9 * 3600.0 + 3598) / 86400, Start() + (10 * 3600.0 + 3596) / 86400, 6, 103,
         202, 11},
        {1, Start() + 17.5 / 24, Start() + 18.5 / 24, 13, 101, 201, 12},
    };
    for (const auto& e : edges)
        if (!c.Exec(QStringLiteral("insert into sv_bdata (id, sv, tbegin, tend, tyr, tmc, tdy, "
                                   "thr, tshift, id_task, id_taskp, id_uop, s0, s6, ci0, ci2, "
                                   "cd0, cd2) values (?, ?, ?, ?, 2026, 10, 31, ?, 1, ?, ?, ?, "
                                   "17, 1777, 3, 41, 29.5, 2.75)"),
                    {id++, e.sv, FIB_ToTimestamp(e.from), FIB_ToTimestamp(e.to), e.hour, e.task,
                     e.product, e.op})) {
            ADD_FAILURE() << "bar " << id - 1 << " refused";
            return false;
        }
    return true;
}

// The rows of one statement on c, each row's fields by name as texts.
using TRow = std::map<QString, QString>;
inline std::vector<TRow> Rows(dbtest::Conn& c, const TFIBStatement& st, const QStringList& fields) {
    std::vector<TRow> out;
    const TFIBError e = FIB_Execute(&c.q, st);
    EXPECT_TRUE(e.IsEmpty()) << e.text.toStdString();
    for (c.q.First(); !c.q.Eof(); c.q.Next()) {
        TRow& row = out.emplace_back();
        for (const QString& f : fields)
            row[f] = c.q.FieldByName(f).Value().toString();
    }
    return out;
}

inline void Remove(dbtest::Conn& c) {
    for (const char* table : {"sv_bdata", "sv_ev", "sv_comments"})
        EXPECT_TRUE(c.Exec(QStringLiteral("delete from %1 where id >= ?").arg(QLatin1String(table)),
                           {kFirstId}));
}

} // namespace varied
