// Which rewrites for speed a translation takes. The report's own statements,
// read where the module keeps them and bound as its data sets bind them, must
// take every rewrite that keeps the year's request fast, whatever the printer
// writes; statements at the edge of each rewrite's case take it or leave it.

#include "SqliteCatalog.h"

#include "dbaccess/Value.h"
#include "dbaccess/dialect/Lexer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace dialect_test;
using dbaccess::SqlType;
using dbaccess::Value;
using dbaccess::dialect::ParamInfo;
using dbaccess::dialect::ParamMap;
using dbaccess::dialect::Translation;

namespace {

using Names = std::vector<std::string>;

// Every rewrite name these tests know, in the order Translation::rewrites lists them. The checks
// compare whole vectors, so a different order fails just as a missing name does.
const Names kAllGrouping = {"BranchesGroupedFirst", "GroupedBeforeConstantRows", "GroupsByHashing",
                            "CompositeGroupKey", "ConstantRowsLast"};

// One report statement, named by its file, with the two numbers its parameters receive and the
// rewrites its translation must list.
struct ReportCase {
    const char* statement;
    double company;  // quebraEmpresa for the main queries, the company code for the purchase lists
    double line;     // ID_LINHA_PRODUCAO
    Names rewrites;
};

void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.statement << " company " << c.company << " line " << c.line;
}

class ReportStatement : public ::testing::TestWithParam<ReportCase> {
protected:
    // The report's schema is loaded before each case because translate consults the catalog, and
    // the prepare step must find the tables.
    void SetUp() override { db.exec(readFile(sourceDir() + "/schema.sql")); }

    // As the report's data sets bind them: numbers as floating-point values,
    // dates as whole days.
    static ParamMap boundAsTheReportDoes(const std::string& sql, const ReportCase& c)
    {
        ParamMap params;
        const auto day = [](int d) { return Value::fromDateTime(dbaccess::toDateTime({2027, 3, d})); };
        for (const std::string& name : dbaccess::dialect::parameterNames(sql)) {
            // Each distinct name parameterNames returns, already upper case, gets one binding.
            // DATA_INICIAL is tested before the DATA_ prefix, or it would take day 31 like the
            // other DATA_ names. Any name not matched here takes the company value.
            if (name == "DATA_INICIAL")
                params[name] = ParamInfo{SqlType::Date, day(1)};
            else if (name.rfind("DATA_", 0) == 0)
                params[name] = ParamInfo{SqlType::Date, day(31)};
            else if (name == "ID_LINHA_PRODUCAO")
                params[name] = ParamInfo{SqlType::Number, Value::fromFloat(c.line)};
            else
                params[name] = ParamInfo{SqlType::Number, Value::fromFloat(c.company)};
        }
        return params;
    }

    Database db;
    SqliteCatalog catalog{db.handle()};
};

TEST_P(ReportStatement, TakesTheRewritesThatKeepTheReportFast)
{
    const ReportCase& c = GetParam();
    // The statement is read from the project's source tree, and an empty text ends the case at
    // once.
    const std::string sql = readFile(std::string(EST024_SOURCE_DIR) + "/reports/quarters/sql/" + c.statement + ".sql");
    ASSERT_FALSE(sql.empty());
    // The bound values reach translate along with the text, which is why the same statement is
    // checked under several company and line values.
    const Translation t = dbaccess::dialect::translate(sql, catalog, boundAsTheReportDoes(sql, c));
    EXPECT_EQ(t.rewrites, c.rewrites);
    // Preparing the statement without running it shows that the first step's rewritten text parses
    // and names only objects in the loaded schema. sqlite3_finalize accepts the null handle left
    // by a failed prepare.
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.handle(), t.steps.at(0).sql.c_str(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.handle());
    sqlite3_finalize(st);
}

// The two main statements take all five rewrites under every binding. The purchase receipt
// statements take three and never GroupedBeforeConstantRows or ConstantRowsLast.
INSTANTIATE_TEST_SUITE_P(
    Report, ReportStatement,
    ::testing::Values(ReportCase{"Q_Relatorio", 1, 0, kAllGrouping}, ReportCase{"Q_Relatorio", 0, 0, kAllGrouping},
                      ReportCase{"Q_Relatorio", 0, 3, kAllGrouping}, ReportCase{"Q_Resumo", 0, 0, kAllGrouping},
                      ReportCase{"Q_Resumo", 0, 3, kAllGrouping},
                      ReportCase{"Q_RecepcaoCompra", 0, 0, {"BranchesGroupedFirst", "GroupsByHashing", "CompositeGroupKey"}},
                      ReportCase{"Q_RecepcaoCompra", 2, 0, {"BranchesGroupedFirst", "GroupsByHashing", "CompositeGroupKey"}},
                      ReportCase{"Q_ResumoRecepcaoCompra", 0, 0, {"BranchesGroupedFirst", "GroupsByHashing", "CompositeGroupKey"}},
                      ReportCase{"Q_ResumoRecepcaoCompra", 2, 0, {"BranchesGroupedFirst", "GroupsByHashing", "CompositeGroupKey"}}),
    [](const ::testing::TestParamInfo<ReportCase>& info) {
        return std::string(info.param.statement) + "_company" + std::to_string(static_cast<int>(info.param.company))
               + "_line" + std::to_string(static_cast<int>(info.param.line));
    });

struct EdgeCase {
    const char* name;
    std::string sql;
    Names rewrites;
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The tables are created empty, because only the translation is checked and no statement is run.
class AtTheEdge : public ::testing::TestWithParam<EdgeCase> {
protected:
    void SetUp() override
    {
        db.exec(R"(
            CREATE TABLE "ORVEX.M" (DIA NUMBER, NOME VARCHAR2(10), QTD NUMBER, PESO NUMBER, A NUMBER, B NUMBER);
            CREATE TABLE "ORVEX.N" (DIA NUMBER, NOME VARCHAR2(10), QTD NUMBER);)");
    }
    Database db;
    SqliteCatalog catalog{db.handle()};
};

TEST_P(AtTheEdge, TakesTheRewritesItsCaseAllows)
{
    // No parameters are bound, so the rewrites depend only on the text and the catalog.
    const Translation t = dbaccess::dialect::translate(GetParam().sql, catalog, {});
    EXPECT_EQ(t.rewrites, GetParam().rewrites) << t.steps.at(0).sql;
}

// Two constant rows from dual; joined to a table, they repeat each of its rows once for each tipo.
const std::string kTypes = "(select 1 tipo from dual union all select 2 from dual)";
// Sums over a UNION ALL of two tables under two keys. FilterKeepsTheView cuts this text at " group
// by" and adds a WHERE on the view before the same GROUP BY.
const std::string kSums = "select v.dia, v.nome, sum(v.qtd) q from (select dia, nome, qtd from orvex.m "
                          "union all select dia, nome, qtd from orvex.n) v group by v.dia, v.nome";

// One key drops CompositeGroupKey, and MAX keeps only BranchesGroupedFirst. COUNT leaves no
// rewrite, and a WHERE on the view leaves only CompositeGroupKey. The nvl choice of constant rows
// takes all five, while "t.tipo + 0" loses only GroupedBeforeConstantRows. Constant rows listed
// before a table in a comma join take ConstantRowsLast, JOIN ... ON keeps its order, and grouping
// a plain table takes none.
INSTANTIATE_TEST_SUITE_P(
    Rewrites, AtTheEdge,
    ::testing::Values(
        EdgeCase{"SumsOfBranches", kSums, {"BranchesGroupedFirst", "GroupsByHashing", "CompositeGroupKey"}},
        EdgeCase{"OneKeyNeedsNoSortKey",
                 "select v.dia, sum(v.qtd) q from (select dia, qtd from orvex.m union all select dia, qtd from orvex.n) v "
                 "group by v.dia",
                 {"BranchesGroupedFirst", "GroupsByHashing"}},
        // The greatest of the branches' greatest is grouped by sorting.
        EdgeCase{"GreatestIsSorted",
                 "select v.dia, max(v.qtd) q from (select dia, qtd from orvex.m union all select dia, qtd from orvex.n) v "
                 "group by v.dia",
                 {"BranchesGroupedFirst"}},
        EdgeCase{"CountKeepsTheView", "select v.dia, count(v.qtd) q from (select dia, qtd from orvex.m union all "
                                      "select dia, qtd from orvex.n) v group by v.dia",
                 {}},
        EdgeCase{"FilterKeepsTheView", kSums.substr(0, kSums.find(" group by")) + " where v.qtd > 1 group by v.dia, v.nome",
                 {"CompositeGroupKey"}},
        EdgeCase{"ChoiceOfConstantRows",
                 "select v.dia, v.tipo, sum(v.qtd) q from (select m.dia, t.tipo, m.qtd from orvex.m m, " + kTypes
                     + " t where nvl(nvl(m.a, m.b), t.tipo) = t.tipo union all select n.dia, 1, n.qtd from orvex.n n) v "
                       "group by v.dia, v.tipo",
                 kAllGrouping},
        // Any other condition on the constants: the branch is grouped as it stands.
        EdgeCase{"OtherConditionOnConstantRows",
                 "select v.dia, v.tipo, sum(v.qtd) q from (select m.dia, t.tipo, m.qtd from orvex.m m, " + kTypes
                     + " t where nvl(m.a, t.tipo) = t.tipo + 0 union all select n.dia, 1, n.qtd from orvex.n n) v "
                       "group by v.dia, v.tipo",
                 {"BranchesGroupedFirst", "GroupsByHashing", "CompositeGroupKey", "ConstantRowsLast"}},
        EdgeCase{"ConstantRowsOfAPlainJoin", "select m.dia, t.tipo from " + kTypes + " t, orvex.m m", {"ConstantRowsLast"}},
        EdgeCase{"JoinSyntaxKeepsItsOrder", "select m.dia, t.tipo from " + kTypes + " t join orvex.m m on m.a = t.tipo", {}},
        EdgeCase{"GroupingTablesKeepsItsTerms", "select m.dia, m.nome, sum(m.qtd) from orvex.m m group by m.dia, m.nome", {}}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

} // namespace
