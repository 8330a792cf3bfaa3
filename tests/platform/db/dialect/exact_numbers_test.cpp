// NUMBER arithmetic through the adapter, compared with the suite database's
// exact decimal answers: weights that cancel, comparisons with zero that
// binary doubles decide the other way, ROUND on a tie, sums over many rows
// and over sliding windows; and what the suite database refuses to compute.
// Each figure is given both as constants (computed when translating) and as
// stored values (computed by the SQL functions at run time).

#include "SqliteCatalog.h"

#include "dbaccess/Error.h"

#include <gtest/gtest.h>

#include <string>

using namespace dialect_test;

namespace {

std::string flatten(const Result& r)
{
    std::string s;
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        s += i ? ";" : "";
        for (std::size_t k = 0; k < r.rows[i].size(); ++k)
            s += (k ? "," : "") + r.rows[i][k];
    }
    return s;
}

class ExactNumbers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // W: one lot's weighings that cancel (a carcass split into its
        // destinations), one with a correction, and 10 000 weighings of 0.1.
        // F: the figures of the percentages of loss, each tie of ROUND.
        db.exec(R"(
            CREATE TABLE "ORVEX.W" (ID NUMBER, LOTE NUMBER, PESO NUMBER, DATA DATE);
            INSERT INTO "ORVEX.W" VALUES (1, 1, 585.57, julianday('2024-03-05')), (2, 1, -344.13, NULL), (3, 1, -233, NULL),
                                         (4, 1, -8.44, NULL), (5, 2, 5.7, NULL), (6, 2, 7.58, NULL), (7, 2, -13.28, NULL);
            INSERT INTO "ORVEX.W" (ID, LOTE, PESO)
                WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) SELECT 100 + i, 3, 0.1 FROM n;
            CREATE TABLE "ORVEX.F" (ID NUMBER, A NUMBER, B NUMBER, C NUMBER, D NUMBER);
            INSERT INTO "ORVEX.F" VALUES (1, 199.99, 200, 585.57, 344.13), (2, 198.97, 200, 233, 8.44), (3, 1.005, -2.555, 5.7, 7.58),
                                         (4, 1, 3, -13.28, 0);)");
    }

    Result query(const std::string& sql) { return run(db, catalog, sql); }

    std::string errorOf(const std::string& sql)
    {
        try {
            query(sql);
        } catch (const dbaccess::Error& e) {
            return e.what();
        }
        return "no error";
    }

    Database db;
    SqliteCatalog catalog{db.handle()};
};

struct Case {
    const char* name;
    const char* sql;
    const char* exact;  // the suite database's answer
};

class Figure : public ExactNumbers, public ::testing::WithParamInterface<Case> {};

TEST_P(Figure, IsTheExactDecimal)
{
    const Case& c = GetParam();
    Result r;
    try {
        r = query(c.sql);
    } catch (const dbaccess::Error& e) {
        FAIL() << e.what();
    }
    EXPECT_EQ(flatten(r), c.exact) << r.translation.steps.back().sql;
}

// In binary doubles each of these is off: 5.5E-14, 1, 0, 0.51, 999.9999999999062 ...
const Case kFigures[] = {
    {"CancellingConstants", "SELECT 585.57 - 344.13 - 233 - 8.44 FROM DUAL", "0"},
    {"CancellingStoredValues", "SELECT C - D - 233 - 8.44 FROM ORVEX.F WHERE ID = 1", "0"},
    {"CancellingSum", "SELECT LOTE, SUM(PESO) FROM ORVEX.W WHERE LOTE < 3 GROUP BY LOTE ORDER BY LOTE", "1,0;2,0"},
    {"ComparisonWithZeroOfConstants", "SELECT CASE WHEN 5.7 + 7.58 + -13.28 > 0 THEN 1 ELSE 0 END FROM DUAL", "0"},
    {"ComparisonWithZeroOfStoredValues",
     "SELECT CASE WHEN F.C + F.D + G.C > 0 THEN 1 ELSE 0 END FROM ORVEX.F F, ORVEX.F G WHERE F.ID = 3 AND G.ID = 4", "0"},
    {"RoundOfConstantPercentages", "SELECT ROUND(100 * (1 - 199.99 / 200), 2), ROUND(100 * (1 - 198.97 / 200), 2) FROM DUAL",
     "0.01,0.52"},
    {"RoundOfStoredPercentages", "SELECT ROUND(100 * (1 - A / B), 2) FROM ORVEX.F WHERE ID < 3 ORDER BY ID", "0.01;0.52"},
    {"RoundAndTruncOnTies", "SELECT ROUND(A, 2), ROUND(B, 2), TRUNC(B, 2), ROUND(-0.5), TRUNC(A * 1000, -1) FROM ORVEX.F WHERE ID = 3",
     "1.01,-2.56,-2.55,-1,1000"},
    {"SumOverManyRows", "SELECT SUM(PESO), AVG(PESO), COUNT(*) FROM ORVEX.W WHERE LOTE = 3", "1000,0.1,10000"},
    {"WindowSums", "SELECT ID, SUM(PESO) OVER (PARTITION BY LOTE) FROM ORVEX.W WHERE LOTE < 3 ORDER BY ID",
     "1,0;2,0;3,0;4,0;5,0;6,0;7,0"},
    {"SlidingWindowSums",
     "SELECT ID, SUM(PESO) OVER (ORDER BY ID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM ORVEX.W WHERE LOTE < 3 ORDER BY ID",
     "1,585.57;2,241.44;3,-577.13;4,-241.44;5,-2.74;6,13.28;7,-5.7"},
    // 1/3*3 keeps 40 nines: below 1, not equal to it.
    {"QuotientsKeepTheirDigits",
     "SELECT CASE WHEN A / B * B < 1 THEN 1 ELSE 0 END, CASE WHEN A / B * B = 1 THEN 1 ELSE 0 END, A / B FROM ORVEX.F WHERE ID = 4",
     "1,0,0.3333333333333333"},
    {"QuotientsOfConstantsKeepTheirDigits", "SELECT CASE WHEN 1 / 3 * 3 < 1 THEN 1 ELSE 0 END, 10 / 4, -(1 / 3) FROM DUAL",
     "1,2.5,-0.3333333333333333"},
    {"MathFunctions", "SELECT POWER(1.1, 2), POWER(2, -1), SQRT(16), LN(1), EXP(0) FROM DUAL", "1.21,0.5,4,0,1"},
    {"DatesMoveWithinTheirRange", "SELECT DATA + 1, DATA - 0.5 FROM ORVEX.W WHERE ID = 1", "2024-03-06,2024-03-04 12:00:00"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Figure, ::testing::ValuesIn(kFigures),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(ExactNumbers, WhatTheSuiteDatabaseRefusesFails)
{
    const Case cases[] = {
        {"overflow", "SELECT POWER(10, 400) FROM DUAL", "ORA-01426"},
        {"overflow past 1E126", "SELECT POWER(10, 126) FROM DUAL", "ORA-01426"},
        {"square root of a negative", "SELECT SQRT(-1) FROM DUAL", "ORA-01428: argument '-1' is out of range"},
        {"logarithm of zero", "SELECT LN(0) FROM DUAL", "ORA-01428: argument '0' is out of range"},
        {"logarithm of a stored negative", "SELECT LN(PESO) FROM ORVEX.W WHERE ID = 2", "ORA-01428: argument '-344.13' is out of range"},
        {"fractional power of a negative", "SELECT POWER(-8, 0.5) FROM DUAL", "ORA-01428"},
        {"stored date moved past 9999", "SELECT DATA + 3000000 FROM ORVEX.W WHERE ID = 1", "ORA-01841"},
        {"constant date moved past 9999", "SELECT TO_DATE('31/12/9999', 'DD/MM/YYYY') + 1 FROM DUAL", "ORA-01841"},
        {"date moved before 4712 BC", "SELECT DATA - 3000000 FROM ORVEX.W WHERE ID = 1", "ORA-01841"},
        {"division by zero", "SELECT PESO / (ID - ID) FROM ORVEX.W WHERE ID = 1", "ORA-01476"},
    };
    for (const Case& c : cases)
        EXPECT_NE(errorOf(c.sql).find(c.exact), std::string::npos) << c.name << ": " << errorOf(c.sql);
}

} // namespace
