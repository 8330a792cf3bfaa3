// Each construct of the dialect run on a real SQLite database through the
// adapter, compared with the answer Oracle gives.

#include "SqliteCatalog.h"

#include "dbaccess/Error.h"

#include <gtest/gtest.h>

#include <string>

using namespace dialect_test;
using dbaccess::Value;

namespace {

// Rows joined by ';', cells by ','.
std::string flatten(const Result& r)
{
    // An empty result gives "", which is how rownumNeverReachesTwo expects no rows. A NULL cell
    // shows as the text "NULL" that the row holds.
    std::string s;
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
        s += i ? ";" : "";
        for (std::size_t k = 0; k < r.rows[i].size(); ++k)
            s += (k ? "," : "") + r.rows[i][k];
    }
    return s;
}

// SetUp creates the tables without IF NOT EXISTS, so each test starts from its own database, and
// the DML test can delete every row without affecting the others. The statements' ORVEX.T and
// ORVEX.G resolve to these dotted table names.
class DialectDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dates are stored as julianday numbers. ID 1 has the time 13:45:07 and ID 2 a NULL VALOR.
        // ID 3 has NULL NOME and DATA with a negative VALOR, and ID 4 has an accented NOME at
        // midnight. G has one NULL GRUPO.
        db.exec(R"(
            CREATE TABLE "ORVEX.T" (ID NUMBER, NOME VARCHAR2(20), DATA DATE, VALOR NUMBER, FOTO BLOB);
            INSERT INTO "ORVEX.T" VALUES (1, 'um', julianday('2024-03-05 13:45:07'), 1.5, NULL);
            INSERT INTO "ORVEX.T" VALUES (2, 'dois', julianday('2024-03-06'), NULL, x'00');
            INSERT INTO "ORVEX.T" VALUES (3, NULL, NULL, -2.5, NULL);
            INSERT INTO "ORVEX.T" VALUES (4, 'ação', julianday('2024-03-05'), 10, NULL);
            CREATE TABLE "ORVEX.G" (GRUPO VARCHAR2(1), QTD NUMBER);
            INSERT INTO "ORVEX.G" VALUES ('A', 1), ('A', 2), ('B', 5), (NULL, 7);)");
    }

    Result query(const std::string& sql, const Params& params = {}) { return run(db, catalog, sql, params); }

    // Returns the error text, or "no error" when the statement succeeds, so a missing error shows
    // up as a failed find with a readable value. Only dbaccess::Error is caught here.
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
    const char* oracle;  // what Oracle answers
};

class Construct : public DialectDatabase, public ::testing::WithParamInterface<Case> {};

TEST_P(Construct, GivesOraclesAnswer)
{
    const Case& c = GetParam();
    Result r;
    // A dbaccess::Error ends this case with its message instead of escaping the test body. On a
    // mismatch the SQL of the translation's last step is printed.
    try {
        r = query(c.sql);
    } catch (const dbaccess::Error& e) {
        FAIL() << e.what();
    }
    EXPECT_EQ(flatten(r), c.oracle) << r.translation.steps.back().sql;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// Division is exact even between integers: 3/2 is 1.5, where SQLite alone gives 1. ROUND goes half
// away from zero on the decimal value, so ROUND(-2.5) is -3, and ROUND(1.005, 2) is 1.01 even
// though the nearest double lies just below 1.005. MOD keeps the dividend's sign, so MOD(-7, 3) is
// -1, and MOD(7, 0) is 7. At run time 1.5 * 1.01 = 1.515 rounds to 1.52.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Construct,
    ::testing::Values(
        Case{"exactDivisionOfLiterals", "SELECT 3/2 FROM DUAL", "1.5"},
        Case{"exactDivisionOfColumns", "SELECT ID/2, 7/ID FROM ORVEX.T WHERE ID = 2", "1,3.5"},
        Case{"precedenceOfOperators", "SELECT 1 + 2 * 3 - 4 / 2 FROM DUAL", "5"},
        Case{"roundHalfAwayFromZeroOnTheDecimal", "SELECT ROUND(1.005, 2), ROUND(-2.5), ROUND(2.5), ROUND(1234.5678, -2) FROM DUAL",
             "1.01,-3,3,1200"},
        Case{"roundAtRunTime", "SELECT ROUND(VALOR), ROUND(VALOR * 1.01, 2) FROM ORVEX.T WHERE ID = 1", "2,1.52"},
        Case{"roundOfNull", "SELECT ROUND(VALOR, 1) FROM ORVEX.T WHERE ID = 2", "NULL"},
        Case{"truncOfNumbers", "SELECT TRUNC(-1.5), TRUNC(1234.567, 1), TRUNC(VALOR) FROM ORVEX.T WHERE ID = 3", "-1,1234.5,-2"},
        Case{"mod", "SELECT MOD(-7, 3), MOD(7, 0), MOD(7.5, 2) FROM DUAL", "-1,7,1.5"},
        Case{"greatestAndLeast", "SELECT GREATEST(1, 5, 3), LEAST('b', 'a'), GREATEST(1, NULL) FROM DUAL", "5,a,NULL"},
        Case{"toNumber", "SELECT TO_NUMBER('12.5') + 1, TO_NUMBER(' -3 ') FROM DUAL", "13.5,-3"}),
    caseName);

// The empty literal is NULL, and DECODE matches NULL with NULL where = would not. NVL converts its
// second argument to the first one's type, so NVL(VALOR, '7') + 1 with VALOR -2.5 gives -1.5. A
// NULL first result makes DECODE's result text, so 1 / 2 prints as ".5". CAST of 1.5 to INTEGER
// gives 2.
INSTANTIATE_TEST_SUITE_P(
    NullsAndDecode, Construct,
    ::testing::Values(
        Case{"nvl", "SELECT NVL(NOME, 'sem'), NVL(VALOR, 0) FROM ORVEX.T WHERE ID = 3", "sem,-2.5"},
        Case{"nestedNvl", "SELECT NVL(NULL, NVL(VALOR, 5)) FROM ORVEX.T WHERE ID = 2", "5"},
        Case{"nvl2", "SELECT NVL2(VALOR, 'tem', 'não') FROM ORVEX.T ORDER BY ID", "tem;não;tem;tem"},
        Case{"nvlTakesTheFirstType", "SELECT NVL(NOME, 0) || '!', NVL(VALOR, '7') + 1 FROM ORVEX.T WHERE ID = 3", "0!,-1.5"},
        Case{"cast", "SELECT CAST(VALOR AS VARCHAR2(10)), CAST('12' AS NUMBER) + 1, CAST(VALOR AS INTEGER) FROM ORVEX.T WHERE ID = 1",
             "1.5,13,2"},
        Case{"decodeNullSearchMatchesNull", "SELECT DECODE(NOME, NULL, 'nulo', 'um', 'primeiro', 'outro') FROM ORVEX.T ORDER BY ID",
             "primeiro;outro;nulo;outro"},
        Case{"decodeWithoutDefault", "SELECT DECODE(ID, 1, 'a', 2, 'b') FROM ORVEX.T ORDER BY ID", "a;b;NULL;NULL"},
        Case{"decodeOfNullLiterals", "SELECT DECODE(NULL, NULL, 'match', 'no') FROM DUAL", "match"},
        Case{"decodeColumnSearchMatchesNull", "SELECT DECODE(NOME, NOME, 'y', 'n') FROM ORVEX.T ORDER BY ID", "y;y;y;y"},
        Case{"decodeFirstResultNullGivesText", "SELECT DECODE(ID, 2, NULL, ID / 2) FROM ORVEX.T WHERE ID = 1", ".5"},
        Case{"emptyLiteralIsNull", "SELECT CASE WHEN '' IS NULL THEN 'sim' ELSE 'não' END FROM DUAL", "sim"},
        Case{"comparisonWithEmptyLiteral", "SELECT COUNT(*) FROM ORVEX.T WHERE NOME = '' OR NOME <> ''", "0"},
        Case{"trimToNothingIsNull", "SELECT TRIM('   '), TRIM(LPAD(' ', ID)), TRIM('  a ') FROM ORVEX.T WHERE ID = 2",
             "NULL,NULL,a"},
        Case{"substrBeyondTheEndIsNull", "SELECT SUBSTR('abc', 5), LENGTH(''), LENGTH(NOME) FROM ORVEX.T WHERE ID = 4",
             "NULL,NULL,4"}),
    caseName);

// Numbers join without a leading zero (-0.25 as "-.25"), and NULL joins as empty text, so only
// all-NULL operands give NULL. '1' || 2 + 3 is ('1' || 2) + 3 = 15, and 1 + 2 || 3 is "33" where
// SQLite's order would give 1 + 23 = 24. Multiplication still binds first, so 'a' || ID * 2 with
// ID 2 gives "a4".
INSTANTIATE_TEST_SUITE_P(
    Concatenation, Construct,
    ::testing::Values(
        Case{"numbersAsOracleWritesThem", "SELECT 'REC' || '-' || 123, 'REC' || '-' || ID FROM ORVEX.T WHERE ID = 1",
             "REC-123,REC-1"},
        Case{"nullIsEmptyText", "SELECT 'x' || VALOR FROM ORVEX.T ORDER BY ID", "x1.5;x;x-2.5;x10"},
        Case{"onlyNullsGiveNull", "SELECT NOME || NULL || '', 'a' || NULL || 'b', '' || '' FROM ORVEX.T WHERE ID = 3",
             "NULL,ab,NULL"},
        Case{"fractionsWithoutLeadingZero", "SELECT 'x' || 0.5, 'x' || -0.25, 'x' || (ID / 2) FROM ORVEX.T WHERE ID = 1",
             "x.5,x-.25,x.5"},
        Case{"concatFunction", "SELECT CONCAT('a', NULL), CONCAT(NOME, ID) FROM ORVEX.T WHERE ID = 1", "a,um1"},
        Case{"dateInTheSessionFormat", "SELECT NOME || DATA FROM ORVEX.T WHERE ID = 4", "ação05/03/2024"},
        // In Oracle || binds like + and -, left to right; in SQLite it binds tighter.
        Case{"sameLevelAsPlus", "SELECT '1' || 2 + 3, 1 + 2 || 3 FROM DUAL", "15,33"},
        Case{"sameLevelAsPlusAtRunTime", "SELECT ID || 2 + 3, ID + 2 || 3 FROM ORVEX.T WHERE ID = 1", "15,33"},
        Case{"belowTimes", "SELECT 'a' || ID * 2 FROM ORVEX.T WHERE ID = 2", "a4"}),
    caseName);

// SUBSTR treats position 0 as 1, and a negative position counts from the end, so SUBSTR('abcdef',
// -3, 2) is "de". Positions count characters, not bytes, so position 2 of "ação" with length 2 is
// "çã". LIKE tells case apart, so 'U%' misses "um". REPLACE without a third argument deletes,
// turning "dois" into "dis", and RPAD to a shorter length cuts.
INSTANTIATE_TEST_SUITE_P(
    Text, Construct,
    ::testing::Values(
        Case{"oracleSubstrPositions",
             "SELECT SUBSTR('abcdef', 0, 2), SUBSTR('abcdef', -3), SUBSTR('abcdef', -3, 2), SUBSTR('abcdef', 2, 3) FROM DUAL",
             "ab,def,de,bcd"},
        Case{"substrAtRunTime", "SELECT SUBSTR(NOME, ID - 2, 2), SUBSTR(NOME, -2) FROM ORVEX.T WHERE ID = 4", "çã,ão"},
        Case{"accentedCase", "SELECT UPPER(NOME), LOWER('ÁGUA'), INITCAP('joão da silva') FROM ORVEX.T WHERE ID = 4",
             "AÇÃO,água,João Da Silva"},
        Case{"likeTellsCaseApart", "SELECT COUNT(*) FROM ORVEX.T WHERE NOME LIKE 'U%' OR NOME LIKE '%Ç%'", "0"},
        Case{"likeEscape", "SELECT CASE WHEN 'a_b' LIKE 'a\\_b' ESCAPE '\\' THEN 1 ELSE 0 END, "
                           "CASE WHEN 'axb' LIKE 'a\\_b' ESCAPE '\\' THEN 1 ELSE 0 END FROM DUAL",
             "1,0"},
        Case{"replaceAndPad", "SELECT REPLACE(NOME, 'o'), LPAD(ID, 3, '0'), RPAD('ab', 1), INSTR(NOME, 'o') FROM ORVEX.T WHERE ID = 2",
             "dis,002,a,2"},
        Case{"userAndDual", "SELECT USER, TRIM(USER), DUMMY FROM DUAL", "TESTER,TESTER,X"}),
    caseName);

// A date prints as year-month-day, with the time only when it is not midnight. ID 1 is past noon,
// so ROUND moves it to the next day. Date minus date is in days: 13 * 3600 + 45 * 60 + 7 = 49507
// seconds. Adding 0.99999 days reaches 23:59:59, so that filter counts IDs 1 and 4, while BETWEEN
// a day and itself counts only midnight's ID 4. The first cell of numberFormatModel has its own
// comma, and '000' keeps a space for the sign.
INSTANTIATE_TEST_SUITE_P(
    Dates, Construct,
    ::testing::Values(
        Case{"toCharFormats",
             "SELECT TO_CHAR(DATA, 'DDMMYYYY'), TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI:SS'), TO_CHAR(DATA, 'FMDD \"de\" Month \"de\" YYYY') "
             "FROM ORVEX.T WHERE ID = 1",
             "05032024,05/03/2024 13:45:07,5 de Março de 2024"},
        Case{"truncToTheDay", "SELECT TRUNC(DATA), ROUND(DATA) FROM ORVEX.T WHERE ID = 1", "2024-03-05,2024-03-06"},
        Case{"plusAndMinusFractions", "SELECT DATA + 1, DATA - 0.5, DATA + 1/24 FROM ORVEX.T WHERE ID = 4",
             "2024-03-06,2024-03-04 12:00:00,2024-03-05 01:00:00"},
        Case{"dateMinusDateIsDays",
             "SELECT D2.DATA - D1.DATA, ROUND((D3.DATA - D1.DATA) * 86400, 6) FROM ORVEX.T D1, ORVEX.T D2, ORVEX.T D3 "
             "WHERE D1.ID = 4 AND D2.ID = 2 AND D3.ID = 1",
             "1,49507"},
        Case{"betweenWholeDays", "SELECT COUNT(*) FROM ORVEX.T WHERE DATA BETWEEN DATE '2024-03-05' AND DATE '2024-03-05'", "1"},
        Case{"endOfTheDay", "SELECT COUNT(*) FROM ORVEX.T WHERE DATA <= TRUNC(DATE '2024-03-05') + 0.99999", "2"},
        Case{"truncInAFilter", "SELECT COUNT(*) FROM ORVEX.T WHERE TRUNC(DATA) = TO_DATE('05/03/2024', 'DD/MM/YYYY')", "2"},
        Case{"textComparedAsADate", "SELECT COUNT(*) FROM ORVEX.T WHERE DATA = '06/03/2024'", "1"},
        Case{"monthArithmetic",
             "SELECT ADD_MONTHS(DATE '2024-01-31', 1), LAST_DAY(DATE '2023-02-10'), "
             "MONTHS_BETWEEN(DATE '2024-03-31', DATE '2024-02-29') FROM DUAL",
             "2024-02-29,2023-02-28,1"},
        Case{"truncAndRoundWithAFormat", "SELECT TRUNC(DATA, 'MM'), ROUND(DATA, 'YYYY'), TO_CHAR(DATA, 'HH:MI AM') FROM ORVEX.T WHERE ID = 1",
             "2024-03-01,2024-01-01,01:45 PM"},
        Case{"extract", "SELECT EXTRACT(YEAR FROM DATA), EXTRACT(MONTH FROM DATA) FROM ORVEX.T WHERE ID = 1", "2024,3"},
        Case{"numberToChar", "SELECT TO_CHAR(0.5), TO_CHAR(123), TO_CHAR(-1.25), TO_CHAR(1e20), TO_CHAR(VALOR) FROM ORVEX.T WHERE ID = 1",
             ".5,123,-1.25,100000000000000000000,1.5"},
        Case{"numberFormatModel", "SELECT TO_CHAR(1234.5, 'FM9G990D00'), TO_CHAR(7, '000') FROM DUAL", "1,234.50, 007"}),
    caseName);

// Comparisons with NULL are unknown and drop the row: NOT IN (1, NULL) keeps nothing, and NOT
// (VALOR > 1) keeps only -2.5. A simple CASE never takes WHEN NULL. AND binds first, so only ID 1
// passes, since ID 2 has no VALOR. IN against G's QTD values 1, 2, 5 and 7 matches IDs 1 and 2.
INSTANTIATE_TEST_SUITE_P(
    Conditions, Construct,
    ::testing::Values(
        Case{"simpleCase", "SELECT CASE ID WHEN 1 THEN 'um' WHEN 2 THEN 'dois' ELSE 'outro' END FROM ORVEX.T ORDER BY ID",
             "um;dois;outro;outro"},
        Case{"searchedCase", "SELECT CASE WHEN VALOR > 1 THEN 'maior' WHEN VALOR IS NULL THEN 'nulo' END FROM ORVEX.T ORDER BY ID",
             "maior;nulo;NULL;maior"},
        Case{"simpleCaseNeverMatchesNull", "SELECT CASE NOME WHEN NULL THEN 'x' ELSE 'y' END FROM ORVEX.T WHERE ID = 3", "y"},
        Case{"inList", "SELECT COUNT(*) FROM ORVEX.T WHERE ID IN (1, 3, 5)", "2"},
        Case{"notInWithNull", "SELECT COUNT(*) FROM ORVEX.T WHERE ID NOT IN (1, NULL)", "0"},
        Case{"inSubquery", "SELECT COUNT(*) FROM ORVEX.T WHERE ID IN (SELECT QTD FROM ORVEX.G)", "2"},
        Case{"notExists", "SELECT ID FROM ORVEX.T T WHERE NOT EXISTS (SELECT 1 FROM ORVEX.G G WHERE G.QTD = T.ID) ORDER BY ID",
             "3;4"},
        Case{"notBetween", "SELECT COUNT(*) FROM ORVEX.T WHERE VALOR NOT BETWEEN 0 AND 2", "2"},
        Case{"notOfUnknown", "SELECT COUNT(*) FROM ORVEX.T WHERE NOT (VALOR > 1)", "1"},
        Case{"andBindsTighterThanOr", "SELECT COUNT(*) FROM ORVEX.T WHERE ID = 1 OR ID = 2 AND VALOR IS NOT NULL", "1"}),
    caseName);

// NULLs sort last ascending and first descending, also inside a window's ORDER BY, while SQLite by
// itself puts them first ascending. ROWNUM = 2 rejects the first row as number 1 and so never
// reaches 2. Over a sorted view, ROWNUM takes the first rows of that order, 4 and 3. AVG is 15 / 4
// = 3.75.
INSTANTIATE_TEST_SUITE_P(
    Queries, Construct,
    ::testing::Values(
        Case{"nullsLastAscending", "SELECT VALOR FROM ORVEX.T ORDER BY VALOR", "-2.5;1.5;10;NULL"},
        Case{"nullsFirstDescending", "SELECT VALOR FROM ORVEX.T ORDER BY VALOR DESC", "NULL;10;1.5;-2.5"},
        Case{"explicitNulls", "SELECT VALOR FROM ORVEX.T ORDER BY VALOR NULLS FIRST", "NULL;-2.5;1.5;10"},
        Case{"nullsInAWindowOrder", "SELECT GRUPO, ROW_NUMBER() OVER (ORDER BY GRUPO) FROM ORVEX.G ORDER BY 2",
             "A,1;A,2;B,3;NULL,4"},
        Case{"unionAllOrderedByName", "SELECT NOME N FROM ORVEX.T UNION ALL SELECT GRUPO FROM ORVEX.G ORDER BY N",
             "A;A;B;ação;dois;um;NULL;NULL"},
        Case{"windowFunctions",
             "SELECT GRUPO, QTD, SUM(QTD) OVER (PARTITION BY GRUPO), LAG(QTD, 1) OVER (PARTITION BY GRUPO ORDER BY QTD) "
             "FROM ORVEX.G ORDER BY QTD",
             "A,1,3,NULL;A,2,3,1;B,5,5,NULL;NULL,7,7,NULL"},
        Case{"lagWithADefault", "SELECT LAG(QTD, 1, 0) OVER (ORDER BY QTD) FROM ORVEX.G ORDER BY QTD", "0;1;2;5"},
        Case{"aggregateInsideAWindow", "SELECT GRUPO, SUM(QTD), SUM(SUM(QTD)) OVER () FROM ORVEX.G GROUP BY GRUPO ORDER BY GRUPO",
             "A,3,15;B,5,15;NULL,7,15"},
        Case{"aggregates", "SELECT COUNT(*), COUNT(VALOR), SUM(VALOR), MAX(NOME), MIN(DATA) FROM ORVEX.T", "4,3,9,um,2024-03-05"},
        Case{"average", "SELECT AVG(QTD) FROM ORVEX.G", "3.75"},
        Case{"groupByHaving", "SELECT GRUPO, COUNT(*) FROM ORVEX.G GROUP BY GRUPO HAVING COUNT(*) > 1", "A,2"},
        Case{"scalarSubquery", "SELECT ID, (SELECT MAX(QTD) FROM ORVEX.G WHERE QTD <= T.ID) FROM ORVEX.T T ORDER BY ID",
             "1,1;2,2;3,2;4,2"},
        Case{"inlineViewWithoutSpaces", "select * from(select id, nome from orvex.t where id < 3)order by id desc", "2,dois;1,um"},
        Case{"qualifiedStar", "SELECT V.*, 1 UM FROM (SELECT ID FROM ORVEX.T WHERE ID = 1) V", "1,1"},
        Case{"commaJoin", "SELECT T.NOME, G.GRUPO FROM ORVEX.T T, ORVEX.G G WHERE G.QTD = T.ID ORDER BY 1", "dois,A;um,A"},
        Case{"leftJoin", "SELECT T.ID, G.GRUPO FROM ORVEX.T T LEFT JOIN ORVEX.G G ON G.QTD = T.ID ORDER BY T.ID",
             "1,A;2,A;3,NULL;4,NULL"},
        Case{"with", "WITH X AS (SELECT ID FROM ORVEX.T WHERE ID > 2) SELECT COUNT(*) FROM X", "2"},
        Case{"distinct", "SELECT DISTINCT GRUPO FROM ORVEX.G ORDER BY GRUPO", "A;B;NULL"},
        Case{"minus", "SELECT QTD FROM ORVEX.G MINUS SELECT ID FROM ORVEX.T ORDER BY 1", "5;7"},
        Case{"groupByAConstant", "SELECT COUNT(*) FROM ORVEX.G GROUP BY 1", "4"},
        Case{"tableWithoutAlias", "SELECT ORVEX.T.ID, T.NOME FROM ORVEX.T WHERE T.ID = 1", "1,um"},
        Case{"rownumLimits", "SELECT COUNT(*) FROM (SELECT ID FROM ORVEX.T WHERE ROWNUM <= 2 AND ID > 0)", "2"},
        Case{"topNOfASortedView", "SELECT ROWNUM, ID FROM (SELECT ID FROM ORVEX.T ORDER BY ID DESC) WHERE ROWNUM < 3", "1,4;2,3"},
        Case{"rownumNeverReachesTwo", "SELECT ID FROM ORVEX.T WHERE ROWNUM = 2", ""}),
    caseName);

struct ParamCase {
    const char* name;
    const char* sql;
    Params params;
    const char* oracle;
};

class WithParameters : public DialectDatabase, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(WithParameters, GivesOraclesAnswer)
{
    const ParamCase& c = GetParam();
    Result r;
    try {
        r = query(c.sql, c.params);
    } catch (const dbaccess::Error& e) {
        FAIL() << e.what();
    }
    EXPECT_EQ(flatten(r), c.oracle) << r.translation.steps.back().sql;
}

dbaccess::DateTime day(int y, int m, int d, int h = 0)
{
    return dbaccess::toDateTime({y, m, d, h});
}

// A bound date stays a date, so TRUNC of 13:00 plus 0.99999 gives 23:59:59. VALOR = DECODE(:P, 0,
// VALOR, :P) with P = 0 compares VALOR with itself and drops only the NULL row, leaving 3 of 4;
// with 10 it keeps ID 4. :a and :A share the binding "A", giving 2 + 2 = 4. An integer divisor
// still divides exactly, and the number prints as "0.5".
INSTANTIATE_TEST_SUITE_P(
    Parameters, WithParameters,
    ::testing::Values(
        ParamCase{"endOfTheBoundDay", "SELECT TRUNC(:D) + 0.99999 FROM DUAL", {{"D", Value::fromDateTime(day(2024, 3, 5, 13))}},
                  "2024-03-05 23:59:59"},
        ParamCase{"boundDateStaysADate", "SELECT :D FROM DUAL", {{"D", Value::fromDateTime(day(2024, 3, 5))}}, "2024-03-05"},
        ParamCase{"decodeOfAKnownNumber", "SELECT DECODE(:P, 0, 'zero', 'outro') FROM DUAL", {{"P", Value::fromFloat(0)}}, "zero"},
        ParamCase{"decodeOfANullParameter", "SELECT DECODE(:P, 0, 'zero', 'outro') FROM DUAL", {{"P", Value()}}, "outro"},
        ParamCase{"allLinesKeepsNullsOut", "SELECT COUNT(*) FROM ORVEX.T WHERE VALOR = DECODE(:P, 0, VALOR, :P)",
                  {{"P", Value::fromFloat(0)}}, "3"},
        ParamCase{"oneLine", "SELECT COUNT(*) FROM ORVEX.T WHERE VALOR = DECODE(:P, 0, VALOR, :P)", {{"P", Value::fromFloat(10)}},
                  "1"},
        ParamCase{"caseOnAFlag", "SELECT CASE WHEN :Q = 1 THEN ID ELSE NULL END FROM ORVEX.T WHERE ID = 2",
                  {{"Q", Value::fromFloat(0)}}, "NULL"},
        ParamCase{"oneBindingForEveryCase", "SELECT :a + :A FROM DUAL", {{"A", Value::fromInteger(2)}}, "4"},
        ParamCase{"numericName", "SELECT ID FROM ORVEX.T WHERE ID = :1", {{"1", Value::fromFloat(3)}}, "3"},
        ParamCase{"text", "SELECT COUNT(*) FROM ORVEX.T WHERE NOME = :N", {{"N", Value::fromText("um")}}, "1"},
        ParamCase{"integerParameterDividesExactly", "SELECT ID / :N FROM ORVEX.T WHERE ID = 1", {{"N", Value::fromInteger(2)}},
                  "0.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialectDatabase, DivisionByZeroFailsLikeOracle)
{
    // The divisors are a literal, ID - ID (zero on every row), and VALOR - 10 (zero for ID 4).
    // Each must raise the error instead of returning NULL, as SQLite's own division by zero does.
    for (const char* sql : {"SELECT 1/0 FROM DUAL", "SELECT ID / (ID - ID) FROM ORVEX.T", "SELECT 1/(VALOR - 10) FROM ORVEX.T WHERE ID = 4"})
        EXPECT_NE(errorOf(sql).find("ORA-01476: divisor is equal to zero"), std::string::npos) << sql;
}

TEST_F(DialectDatabase, ConversionErrorsAreOracles)
{
    // An explicit TO_NUMBER of letters and the implicit conversion of 'um' in 1 + NOME must give
    // the same code. Day 32 fails in TO_DATE.
    EXPECT_NE(errorOf("SELECT TO_NUMBER('abc') FROM DUAL").find("ORA-01722"), std::string::npos);
    EXPECT_NE(errorOf("SELECT TO_DATE('32/01/2024', 'DD/MM/YYYY') FROM DUAL").find("ORA-01847"), std::string::npos);
    EXPECT_NE(errorOf("SELECT 1 + NOME FROM ORVEX.T WHERE ID = 1").find("ORA-01722"), std::string::npos);
}

TEST_F(DialectDatabase, TextParametersNeverEnterTheStatement)
{
    // The bound text holds a quote and a condition that would match every row if copied into the
    // SQL. No row matches, the text is absent from the step, and the step lists "N" once although
    // the statement writes :N and :n.
    const Result r = query("SELECT ID FROM ORVEX.T WHERE NOME = :N OR NOME = :n", {{"N", Value::fromText("x' OR 1=1 --")}});
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(r.translation.steps[0].sql.find("OR 1=1"), std::string::npos);
    EXPECT_EQ(r.translation.steps[0].parameters, std::vector<std::string>{"N"});
}

TEST_F(DialectDatabase, SysdateFollowsTheSessionClock)
{
    // SYSDATE moves with the session's offset, here 366 days back. The checks hold for any clock:
    // the Date type is kept, a day truncated minus the day before is 1, and the year twelve months
    // on is one more, giving -1.
    db.session.clockOffsetDays = -366;
    const Result r = query("SELECT SYSDATE - 1, TRUNC(SYSDATE) - TRUNC(SYSDATE - 1) FROM DUAL");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.columns[0].type, dbaccess::SqlType::Date);
    EXPECT_EQ(r.rows[0][1], "1");
    const Result now = query("SELECT TO_CHAR(SYSDATE, 'YYYY') - TO_CHAR(ADD_MONTHS(SYSDATE, 12), 'YYYY') FROM DUAL");
    EXPECT_EQ(now.cell(), "-1");
}

TEST_F(DialectDatabase, DeleteWithoutFromAndOtherDml)
{
    // changes counts the rows touched, so the delete removes the two 'A' rows. '' inserts a NULL
    // GRUPO and 3 / 2 stores 1.5, so the UPDATE turns the NULL group's 7 and 1.5 into 14 and 3.
    // The INSERT ... SELECT adds ID 3 with NOME "x3", leaving five rows in T for the final DELETE.
    Result r = query("DELETE ORVEX.G WHERE GRUPO = 'A'");
    EXPECT_EQ(r.changes, 2);
    r = query("INSERT INTO ORVEX.G (GRUPO, QTD) VALUES ('', 3 / 2)");
    EXPECT_EQ(r.changes, 1);
    r = query("UPDATE ORVEX.G G SET QTD = G.QTD * 2 WHERE G.GRUPO IS NULL");
    EXPECT_EQ(r.changes, 2);
    EXPECT_EQ(flatten(query("SELECT QTD FROM ORVEX.G WHERE GRUPO IS NULL ORDER BY QTD")), "3;14");
    r = query("INSERT INTO ORVEX.T (ID, DATA, NOME) SELECT QTD, DATE '2024-01-02', 'x' || QTD FROM ORVEX.G WHERE QTD = 3");
    EXPECT_EQ(flatten(query("SELECT DATA, NOME FROM ORVEX.T WHERE ID = 3 AND NOME IS NOT NULL")), "2024-01-02,x3");
    r = query("DELETE FROM ORVEX.T");
    EXPECT_EQ(r.changes, 5);
}

TEST_F(DialectDatabase, ValuesTakeTheColumnsType)
{
    // Values take the column's type: 0.5 stored in the VARCHAR2 column becomes the text ".5", and
    // the text date is read day first in the session format.
    query("INSERT INTO ORVEX.T (ID, NOME, DATA) VALUES (9, 0.5, '01/02/2024')");
    EXPECT_EQ(flatten(query("SELECT NOME, DATA FROM ORVEX.T WHERE ID = 9")), ".5,2024-02-01");
}

} // namespace
