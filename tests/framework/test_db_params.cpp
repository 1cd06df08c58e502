// The placeholder parser on its own: what the driver gets and which parameters a statement has.

#include "test_common.h"
#include "test_print.h"
#include "uHBXL_FIB_internal.h"

#include <gtest/gtest.h>

namespace {

// One statement and the three results expected from it. The numbers in occurrence index params, so
// "f(:a, ?, :b, :a)" has the names A, "", B and the occurrences 0, 1, 2, 0: the second :a goes
// back to entry 0, while a "?" gets an entry of its own.
struct ParamCase {
    const char* name;
    const char* sql;
    const char* driverText;      // what the driver gets
    QStringList params;          // names in order of first appearance; "" for "?"
    std::vector<int> occurrence; // the parameter of every placeholder in order
};

const ParamCase kParamCases[] = {
    {"no_placeholders", "select 1 from rdb$database", "select 1 from rdb$database", {}, {}},
    {"named", "select * from t where id = :id", "select * from t where id = ?", {"ID"}, {0}},
    {"a_name_used_twice_is_one_parameter",
     "where a = :x or b = :X",
     "where a = ? or b = ?",
     {"X"},
     {0, 0}},
    {"positional",
     "insert into t (a, b) values (?, ?)",
     "insert into t (a, b) values (?, ?)",
     {"", ""},
     {0, 1}},
    {"mixed", "f(:a, ?, :b, :a)", "f(?, ?, ?, ?)", {"A", "", "B"}, {0, 1, 2, 0}},
    {"name_characters", "x = :a_b$1 + :_c", "x = ? + ?", {"A_B$1", "_C"}, {0, 1}},
    {"letters_beyond_ascii", "x = :zażółć", "x = ?", {"ZAŻÓŁĆ"}, {0}},
    {"inside_a_string",
     "select ':no ?' from t where x = :p",
     "select ':no ?' from t where x = ?",
     {"P"},
     {0}},
    {"doubled_quote_stays_in_the_string", "'it''s :x' || :y", "'it''s :x' || ?", {"Y"}, {0}},
    {"quoted_identifier", "select \"A:B\" from t", "select \"A:B\" from t", {}, {}},
    {"unterminated_string", "select 'abc :x", "select 'abc :x", {}, {}},
    {"line_comment_dropped",
     "select 1 -- :c ?\nfrom t where a = :a",
     "select 1 \nfrom t where a = ?",
     {"A"},
     {0}},
    {"block_comment_becomes_a_blank", "select /* :c */ :a", "select   ?", {"A"}, {0}},
    {"unterminated_block_comment", "select :a /* :b", "select ?  ", {"A"}, {0}},
    {"colon_before_a_digit", "x = :1", "x = :1", {}, {}},
    {"lone_colon_at_the_end", "x = :", "x = :", {}, {}},
    {"empty", "", "", {}, {}},
};

class Placeholders : public ::testing::TestWithParam<ParamCase> {};

TEST_P(Placeholders, DriverTextAndParameters) {
    const ParamCase& c = GetParam();
    // All three outputs start out filled, so a parser that appends to them or leaves them alone on
    // an empty statement fails here.
    QString out = QStringLiteral("left over");
    std::vector<TFIBParam> params(3);
    std::vector<int> occurrence{7};
    fib::ParsePlaceholders(U(c.sql), out, params, occurrence);
    EXPECT_EQ(out, U(c.driverText));
    QStringList names;
    for (const TFIBParam& p : params) {
        names << p.Name;
        // Parsing yields names only; a parameter stays null until a value is set.
        EXPECT_TRUE(p.Value().isNull());
    }
    EXPECT_EQ(names, c.params);
    EXPECT_EQ(occurrence, c.occurrence);
}

INSTANTIATE_TEST_SUITE_P(Cases, Placeholders, ::testing::ValuesIn(kParamCases),
                         [](const ::testing::TestParamInfo<ParamCase>& i) {
                             // GoogleTest accepts only ASCII letters, digits and underscores here,
                             // and each name must be unique within the suite.
                             return std::string(i.param.name);
                         });

} // namespace
