#pragma once
// Events a test adds to the report fixture for the time it runs: their ids run from a first one,
// the first id also names the comment they carry; Remove takes both away again.

#include "test_db_fixture.h"

#include <QtCore/QString>
#include <gtest/gtest.h>

namespace evrows {

inline void Remove(dbtest::Conn& c, int first, int count) {
    EXPECT_TRUE(c.Exec(QStringLiteral("delete from sv_ev where id >= ? and id < ?"),
                       {first, first + count}));
    EXPECT_TRUE(c.Exec(QStringLiteral("delete from sv_comments where id = ?"), {first}));
}

} // namespace evrows
