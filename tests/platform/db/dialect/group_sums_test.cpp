// ora_group_sums, the table function that groups a branch of a movement view
// by hashing: every case is compared with SQLite's own GROUP BY and the exact
// SUM the printer writes (ora_sum) of the same rows, types included, so that
// the report's figures cannot tell the two apart.

#include "SqliteCatalog.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <string>

using namespace dialect_test;

namespace {

// Every row as "typeof:value|..." in the order given, rows joined by ';'.
std::string rowsOf(sqlite3* db, const std::string& sql, std::string* error = nullptr)
{
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        if (error)
            *error = sqlite3_errmsg(db);
        return "prepare failed";
    }
    int rc = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        out += out.empty() ? "" : ";";
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const int type = sqlite3_column_type(st, i);
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            out += std::string(i ? "|" : "") + (type == SQLITE_INTEGER ? "i:" : type == SQLITE_FLOAT ? "r:" : type == SQLITE_NULL ? "n:" : "t:")
                   + (text ? text : "");
        }
    }
    if (rc != SQLITE_DONE) {
        if (error)
            *error = sqlite3_errmsg(db);
        out = "failed";
    }
    sqlite3_finalize(st);
    return out;
}

class GroupSums : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keys GROUP BY holds equal or apart (1 and 1.0 together, NULLs
        // together, 'a'+'bc' apart from 'ab'+'c'); measures that stay whole,
        // turn real, are all NULL in a group, are numbers written as text, or
        // pass 64 bits.
        db.exec(R"(
            CREATE TABLE m (k1, k2, whole, mixed, empty, written, big);
            INSERT INTO m VALUES (1, 'a', 1, 1, NULL, '2', 9223372036854775807), (1.0, 'a', 2, 0.5, NULL, '2.5', 9223372036854775807),
                                 (1, 'ab', 4, 2, NULL, '3.25', 1), (NULL, NULL, 8, NULL, NULL, NULL, NULL),
                                 (NULL, NULL, 16, 3, 1, '1', 2), (2, 'bc', -32, -1.25, NULL, '7', 3), (2, 'b', 64, 4, NULL, '', 4);)");
    }

    // The same rows grouped by SQLite and by the table function, ordered alike.
    void expectSameAsGroupBy(const std::string& keys, const std::string& measures, int keyCount)
    {
        const std::string native = "SELECT " + keys + ", " + sumsOf(measures) + " FROM m GROUP BY " + keys;
        std::string columns;
        for (int i = 0; i < keyCount + count(measures); ++i)
            columns += std::string(i ? ", " : "") + "c" + std::to_string(i);
        const std::string query = "SELECT " + keys + ", " + measures + " FROM m";
        const std::string hashed = "SELECT " + columns + " FROM ora_group_sums('" + query + "', " + std::to_string(keyCount) + ")";
        std::string order;
        for (int i = 1; i <= keyCount; ++i)
            order += std::string(i > 1 ? ", " : "") + std::to_string(i);
        EXPECT_EQ(rowsOf(db.handle(), hashed + " ORDER BY " + order), rowsOf(db.handle(), native + " ORDER BY " + order))
            << keys << " / " << measures;
    }

    static int count(const std::string& list) { return 1 + static_cast<int>(std::count(list.begin(), list.end(), ',')); }
    static std::string sumsOf(const std::string& list)
    {
        std::string out, item;
        for (char c : list + ",") {
            if (c == ',') {
                out += (out.empty() ? "" : ", ") + std::string("ora_sum(") + item + ")";
                item.clear();
            } else if (c != ' ') {
                item += c;
            }
        }
        return out;
    }

    Database db;
};

TEST_F(GroupSums, GroupsAndSumsAsGroupByDoes)
{
    expectSameAsGroupBy("k1, k2", "whole, mixed, empty", 2);
    expectSameAsGroupBy("k1", "whole, mixed, written", 1);
    expectSameAsGroupBy("k2, k1", "mixed", 2);
    expectSameAsGroupBy("k1", "big", 1);
}

// Weights that cancel sum to exactly zero, whatever order the rows come in.
TEST_F(GroupSums, SumsWeightsExactly)
{
    db.exec(R"(
        CREATE TABLE w (k, peso);
        INSERT INTO w VALUES (1, 585.57), (1, -344.13), (1, -233), (1, -8.44), (2, 5.7), (2, 7.58), (2, -13.28), (3, 0.1), (3, 0.2);)");
    EXPECT_EQ(rowsOf(db.handle(), "SELECT c0, c1 FROM ora_group_sums('SELECT k, peso FROM w', 1) ORDER BY 1"),
              "i:1|i:0;i:2|i:0;i:3|r:0.3");
}

TEST_F(GroupSums, BindsItsParametersFromTheCall)
{
    EXPECT_EQ(rowsOf(db.handle(), "SELECT c0, c1 FROM ora_group_sums('SELECT k2, whole FROM m WHERE whole > ?1 AND k2 <> ?2', 1, 3, 'b') "
                                  "ORDER BY 1"),
              "t:ab|i:4");
}

TEST_F(GroupSums, NoRowsGiveNoGroup)
{
    EXPECT_EQ(rowsOf(db.handle(), "SELECT c0, c1 FROM ora_group_sums('SELECT k1, whole FROM m WHERE 0', 1)"), "");
}

TEST_F(GroupSums, RefusesWhatItMustNotRunAndPassesOnFailures)
{
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"SELECT c0 FROM ora_group_sums('DELETE FROM m', 0)", "only reads"},
        {"SELECT c0 FROM ora_group_sums('SELECT k1 FROM m; DELETE FROM m', 1)", "only reads"},
        {"SELECT c0 FROM ora_group_sums('SELECT k1 FROM nowhere', 1)", "no such table"},
        {"SELECT c0 FROM ora_group_sums('SELECT k1, ora_div(whole, 0) FROM m', 1)", "ORA-01476"},
        {"SELECT c0 FROM ora_group_sums('SELECT k1, ''x'' FROM m', 1)", "ORA-01722"},
        {"SELECT c0 FROM ora_group_sums('SELECT k1 FROM m', 2)", "too few keys"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(rowsOf(db.handle(), c.sql, &error).rfind("fail", 0), 0u) << c.sql;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.sql << ": " << error;
    }
    EXPECT_EQ(rowsOf(db.handle(), "SELECT count(*) FROM m"), "i:7");
}

TEST_F(GroupSums, StoredViewsCannotCallIt)
{
    // It runs the SQL it is given: only a statement may name it.
    db.exec("CREATE VIEW sneaky AS SELECT c0 FROM ora_group_sums('SELECT k1 FROM m', 1)");
    std::string error;
    EXPECT_EQ(rowsOf(db.handle(), "SELECT * FROM sneaky", &error), "prepare failed");
    EXPECT_NE(error.find("unsafe use"), std::string::npos) << error;
}

} // namespace
