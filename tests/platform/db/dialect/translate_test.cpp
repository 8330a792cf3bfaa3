// What the adapter prints and reports: result column names and Oracle types,
// parameter numbering, blocks and their steps, SET ROLE, errors that name the
// construct, and the native forms that keep the report queries fast.

#include "SqliteCatalog.h"

#include "dbaccess/Error.h"

#include <gtest/gtest.h>

#include <string>

using namespace dialect_test;
using dbaccess::SqlType;
using dbaccess::Value;
using dbaccess::dialect::ParamInfo;
using dbaccess::dialect::ParamMap;
using dbaccess::dialect::Translation;
using dbaccess::dialect::translate;

namespace {

// The fixture holds a small schema with number, text, date and blob columns. Only GET_EMPRESA also
// gets a SQLite function, so the tests that call the other routines compare translated text and
// never prepare it.
class Adapter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The DATE and BLOB declarations are what the result-type cases expect to see reported
        // back, for example by starExpandsWithTypes.
        db.exec(R"(
            CREATE TABLE "ORVEX.T" (ID NUMBER, NOME VARCHAR2(20), DATA DATE, FOTO BLOB);
            CREATE TABLE "ORVEX_FIS.EMPRESA" (CODIGO_EMPRESA NUMBER, RAZAO_SOCIAL VARCHAR2(60));
            CREATE TABLE "ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO" (CODIGO_EMPRESA NUMBER, DATA DATE);)");
        dbaccess::RoutineInfo get;
        get.sqliteName = "test_get_empresa";
        get.resultType = SqlType::Number;
        catalog.addRoutine("ORVEX.PKG_ORVEX.GET_EMPRESA", get);
        sqlite3_create_function_v2(
            db.handle(), "test_get_empresa", 0, SQLITE_UTF8, nullptr,
            [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 1); }, nullptr, nullptr, nullptr);
        dbaccess::RoutineInfo set;
        set.sqliteName = "test_set_empresa";
        set.isProcedure = true;
        // SET_EMPRESA takes exactly one argument, so calling it bare is refused with PLS-00306 in
        // the procedureArguments case.
        set.minArgs = set.maxArgs = 1;
        catalog.addRoutine("ORVEX.PKG_ORVEX.SET_EMPRESA", set);
        dbaccess::RoutineInfo nls;
        nls.sqliteName = "test_nls";
        nls.isProcedure = true;
        catalog.addRoutine("ORVEX.SET_NLS_PARAMETERS", nls);
        // Both routines share one RoutineInfo, so both translate to calls of test_nls.
        catalog.addRoutine("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", nls);
    }

    Translation tr(const std::string& sql, const ParamMap& params = {}) { return translate(sql, catalog, params); }

    // Returns the message of a dbaccess::Error, or the marker "no error" when translation
    // succeeds; other exceptions escape.
    std::string errorOf(const std::string& sql)
    {
        try {
            tr(sql);
        } catch (const dbaccess::Error& e) {
            return e.what();
        }
        return "no error";
    }

    Database db;
    SqliteCatalog catalog{db.handle()};
};

// name becomes the test name, sql is translated, and columns lists the expected result names and
// types in order.
struct ColumnCase {
    const char* name;
    const char* sql;
    std::vector<dbaccess::dialect::ResultColumn> columns;
};

class ResultColumns : public Adapter, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ResultColumns, AreNamedAndTypedAsOracleDoes)
{
    ParamMap params;
    // D and N carry types but no values, so they stay bound and their declared types decide the
    // column types.
    params["D"] = ParamInfo{SqlType::Date, std::nullopt};
    params["N"] = ParamInfo{SqlType::Number, std::nullopt};
    const Translation t = tr(GetParam().sql, params);
    ASSERT_EQ(t.kind, Translation::Kind::Query);
    const auto& got = t.steps.at(0).columns;
    ASSERT_EQ(got.size(), GetParam().columns.size()) << t.steps[0].sql;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, GetParam().columns[i].name) << i;
        EXPECT_EQ(got[i].type, GetParam().columns[i].type) << got[i].name;
    }
    // SQLite itself returns the same names.
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), t.steps[0].sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db.handle());
    // The translator emits AS aliases, so SQLite's own column names must equal the reported names.
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        EXPECT_EQ(sqlite3_column_name(st, i), got[static_cast<std::size_t>(i)].name);
    sqlite3_finalize(st);
}

// In expressionsWithoutAlias, "Upper( nome )" is reported as "UPPER(NOME)" and "id + 1" as "ID+1":
// upper case, blanks removed. The quoted alias "Data" keeps its case. In dateThroughUnionAll, the
// first branch's null takes the date type of the second branch.
INSTANTIATE_TEST_SUITE_P(
    Adapter, ResultColumns,
    ::testing::Values(
        ColumnCase{"columnsAndAliases", "select id, nome descricao, data as \"Data\", foto from orvex.t",
                   {{"ID", SqlType::Number}, {"DESCRICAO", SqlType::Text}, {"Data", SqlType::Date}, {"FOTO", SqlType::Blob}}},
        ColumnCase{"expressionsWithoutAlias", "select count(*), id + 1, Upper( nome ) from orvex.t group by id, nome",
                   {{"COUNT(*)", SqlType::Number}, {"ID+1", SqlType::Number}, {"UPPER(NOME)", SqlType::Text}}},
        ColumnCase{"dateThroughAnInlineView", "select v.d from (select data d from orvex.t) v", {{"D", SqlType::Date}}},
        ColumnCase{"dateThroughUnionAll", "select null d from dual union all select data from orvex.t",
                   {{"D", SqlType::Date}}},
        ColumnCase{"dateFunctions",
                   "select sysdate s, trunc(data) t, data + 0.5 p, nvl(data, sysdate) n, "
                   "decode(id, 1, data, sysdate) dc, case when id = 1 then data end c, :D b, trunc(:D) + 0.99999 e "
                   "from orvex.t",
                   {{"S", SqlType::Date}, {"T", SqlType::Date}, {"P", SqlType::Date}, {"N", SqlType::Date},
                    {"DC", SqlType::Date}, {"C", SqlType::Date}, {"B", SqlType::Date}, {"E", SqlType::Date}}},
        ColumnCase{"numbersAndTexts",
                   "select data - data d, :N n, to_char(data, 'DDMMYYYY') c, nvl(nome, 'x') t, decode(id, 1, null, id) dn, "
                   "'REC' || id r, (select max(id) from orvex.t) m from orvex.t",
                   {{"D", SqlType::Number}, {"N", SqlType::Number}, {"C", SqlType::Text}, {"T", SqlType::Text},
                    {"DN", SqlType::Text}, {"R", SqlType::Text}, {"M", SqlType::Number}}},
        ColumnCase{"starExpandsWithTypes", "select * from orvex_fis.empresa",
                   {{"CODIGO_EMPRESA", SqlType::Number}, {"RAZAO_SOCIAL", SqlType::Text}}},
        ColumnCase{"starOfAnInlineView", "select * from (select id, data from orvex.t)", {{"ID", SqlType::Number}, {"DATA", SqlType::Date}}},
        ColumnCase{"routineWithoutArguments", "select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA, ORVEX.PKG_ORVEX.GET_EMPRESA from dual",
                   {{"EMPRESA", SqlType::Number}, {"ORVEX.PKG_ORVEX.GET_EMPRESA", SqlType::Number}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Adapter, OneSqliteNumberPerDistinctParameterName)
{
    // b and B name the same parameter, as do a and A, while :1 and :x are new. Numbers follow
    // first appearance, a repeated name reuses its number, and the alias is the colon plus the
    // upper-cased name.
    const Translation t = tr("select :b, :A, :a, :B, :1 from dual where :x = 1");
    EXPECT_EQ(t.steps[0].sql, "SELECT ?1 AS \":B\", ?2 AS \":A\", ?2 AS \":A\", ?1 AS \":B\", ?3 AS \":1\" WHERE ?4 = 1");
    EXPECT_EQ(t.steps[0].parameters, (std::vector<std::string>{"B", "A", "1", "X"}));
    EXPECT_EQ(t.parameterNames, (std::vector<std::string>{"B", "A", "1", "X"}));
}

TEST_F(Adapter, FoldedParametersLeaveNoBinding)
{
    ParamMap params;
    params["LINHA"] = ParamInfo{SqlType::Number, Value::fromFloat(0)};
    params["DATA_BASE"] = ParamInfo{SqlType::Date, Value::fromDateTime(dbaccess::toDateTime({2024, 3, 5}))};
    // With LINHA at 0, decode picks l.id, and trunc of DATA_BASE plus 0.99999 folds into a single
    // numeric literal compared with the column.
    const Translation t = tr("select id from orvex.t l where l.id = decode(:LINHA, 0, l.id, :LINHA) "
                             "and l.data <= trunc(:data_base) + 0.99999",
                             params);
    // The column stays compared with itself: NULLs stay out, as in Oracle.
    EXPECT_NE(t.steps[0].sql.find("\"L\".\"ID\" = \"L\".\"ID\""), std::string::npos) << t.steps[0].sql;
    EXPECT_NE(t.steps[0].sql.find("\"L\".\"DATA\" <= 2460375.4999899999"), std::string::npos) << t.steps[0].sql;
    EXPECT_TRUE(t.steps[0].parameters.empty());
    // parameterNames still lists folded parameters in order of appearance, even though no step
    // binds them.
    EXPECT_EQ(t.parameterNames, (std::vector<std::string>{"LINHA", "DATA_BASE"}));

    // With 7, decode picks its :LINHA branch, which stays a binding (?1) rather than becoming a
    // literal.
    params["LINHA"] = ParamInfo{SqlType::Number, Value::fromFloat(7)};
    const Translation one = tr("select id from orvex.t l where l.id = decode(:LINHA, 0, l.id, :LINHA)", params);
    EXPECT_NE(one.steps[0].sql.find("\"L\".\"ID\" = ?1"), std::string::npos) << one.steps[0].sql;
}

// The parameters whose values a translation depends on: folded into the text,
// or deciding what was printed. With other values of the other parameters the
// translation must stay the same: the engine's cache hands it out for them.
struct DependenceCase {
    const char* name;
    const char* sql;
    std::vector<std::string> dependsOn;
};

// Each case checks the parameters the translation lists as value-dependent. It then changes every
// other parameter's value and requires identical text and bindings.
class ValueDependence : public Adapter, public ::testing::WithParamInterface<DependenceCase> {
protected:
    // Dates A, B and D, numbers N and E; the second set differs in every value.
    static ParamMap values(bool second)
    {
        // In the second set every date moves one day later, so no date value is shared between the
        // two sets.
        auto day = [&](int d) { return ParamInfo{SqlType::Date, Value::fromDateTime(dbaccess::toDateTime({2024, 3, d + (second ? 1 : 0)}))}; };
        ParamMap params;
        params["A"] = day(1);
        params["B"] = day(20);
        params["D"] = day(5);
        params["N"] = ParamInfo{SqlType::Number, Value::fromFloat(second ? 5 : 0)};
        // E is an integer value and N a float, so both numeric kinds are covered.
        params["E"] = ParamInfo{SqlType::Number, Value::fromInteger(second ? 3 : 0)};
        return params;
    }
};

TEST_P(ValueDependence, NamesTheParametersWhoseValuesShapedTheText)
{
    const ParamMap first = values(false);
    const Translation t = tr(GetParam().sql, first);
    EXPECT_EQ(t.valueDependentParameters, GetParam().dependsOn);

    ParamMap others = values(true);
    // Only the listed parameters keep their first values; any unlisted parameter that changed the
    // text makes the comparison fail.
    for (const std::string& name : t.valueDependentParameters)
        others[name] = first.at(name);
    const Translation same = tr(GetParam().sql, others);
    ASSERT_EQ(same.steps.size(), t.steps.size());
    for (std::size_t i = 0; i < t.steps.size(); ++i) {
        EXPECT_EQ(same.steps[i].sql, t.steps[i].sql);
        EXPECT_EQ(same.steps[i].parameters, t.steps[i].parameters);
    }
}

// Plain comparisons and BETWEEN only bind. trunc, decode, arithmetic, IS NULL, a ROWNUM bound and
// procedure arguments fold the value and so list it.
INSTANTIATE_TEST_SUITE_P(
    Adapter, ValueDependence,
    ::testing::Values(
        DependenceCase{"boundOnly", "select id from orvex.t where data between :a and :b and id = :n", {}},
        DependenceCase{"boundBeforeTheColumn", "select id from orvex.t where :n = id and :d <= data", {}},
        DependenceCase{"truncFolded", "select id from orvex.t where data <= trunc(:d) + 0.99999", {"D"}},
        DependenceCase{"decodeChoosesABranch", "select id from orvex.t where id = decode(:n, 0, id, :n)", {"N"}},
        DependenceCase{"arithmetic", "select id from orvex.t where id = :n + 1", {"N"}},
        DependenceCase{"nullTestDecided", "select id from orvex.t where :n is null or id = :n", {"N"}},
        DependenceCase{"rownumLimit", "select id from orvex.t where rownum <= :n", {"N"}},
        DependenceCase{"onlyTheFoldedOne",
                       "select id from orvex.t where data between :a and :b and id = decode(:e, 0, id, :e)", {"E"}},
        DependenceCase{"procedureArgument", "begin orvex.pkg_orvex.set_empresa(:n + 1); end;", {"N"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Adapter, NativeFormsInFilters)
{
    // Nested nvl must flatten into one COALESCE, decode with a key into a simple CASE, and decode
    // against null into an IS NULL test. None of them, nor trunc, may fall back to an ora_ helper
    // function.
    const Translation t = tr("select id from orvex.t t where nvl(nvl(t.nome, 'a'), 'b') = 'a' "
                             "and decode(t.id, 1, 'x', 2, 'y', 'z') = 'x' and decode(t.nome, null, 1, 0) = 1 "
                             "and trunc(t.data) <= t.data");
    const std::string& sql = t.steps[0].sql;
    EXPECT_NE(sql.find("COALESCE(\"T\".\"NOME\", 'a', 'b')"), std::string::npos) << sql;
    EXPECT_NE(sql.find("CASE \"T\".\"ID\" WHEN 1 THEN 'x' WHEN 2 THEN 'y' ELSE 'z' END"), std::string::npos) << sql;
    EXPECT_NE(sql.find("CASE WHEN \"T\".\"NOME\" IS NULL THEN 1 ELSE 0 END"), std::string::npos) << sql;
    EXPECT_EQ(sql.find("ora_"), std::string::npos) << sql;
}

TEST_F(Adapter, ConstantRowsGoInnermost)
{
    // The piece-type table of the report queries: a tiny table the planner
    // would otherwise put outermost, repeating the whole join per row.
    const Translation t = tr("select t.id, p.tipo from (select 1 tipo from dual union all select 2 from dual) p, orvex.t t "
                             "where nvl(t.id, p.tipo) = p.tipo");
    const std::string& sql = t.steps[0].sql;
    // SQLite keeps the left-to-right order of CROSS JOIN as loop nesting, which pins the constant
    // rows innermost. The unaliased second branch is named "2" after its literal.
    EXPECT_NE(sql.find("FROM \"ORVEX.T\" AS \"T\" CROSS JOIN (SELECT 1 AS \"TIPO\" UNION ALL SELECT 2 AS \"2\") AS \"P\""),
              std::string::npos)
        << sql;
    // Moving the join leaves the select list in its written order.
    EXPECT_EQ(t.steps[0].columns[0].name, "ID");
}

TEST_F(Adapter, DeepNestingIsRefusedNotACrash)
{
    // Both shapes must end in a translation error rather than exhausted stack. Five thousand
    // parentheses nest directly, and the chain of twenty thousand +1 terms nests through its
    // operators.
    const std::string deep = "select " + std::string(5000, '(') + "1" + std::string(5000, ')') + " from dual";
    EXPECT_NE(errorOf(deep).find("unsupported construct: nesting deeper than"), std::string::npos);
    std::string chain = "select 1";
    for (int i = 0; i < 20000; ++i)
        chain += "+1";
    EXPECT_NE(errorOf(chain + " from dual").find("unsupported construct: nesting deeper than"), std::string::npos);
}

TEST_F(Adapter, TranslationIsStable)
{
    const std::string sql = "select a.id, (select count(*) from orvex.t b where b.id = a.id) n from orvex.t a order by 1";
    // Two translations of the same text must print identically, correlated subquery included.
    EXPECT_EQ(tr(sql).steps[0].sql, tr(sql).steps[0].sql);
}

TEST_F(Adapter, BlocksBecomeOneStepPerStatement)
{
    Translation t = tr("BEGIN ORVEX.SET_NLS_PARAMETERS; END;");
    ASSERT_EQ(t.kind, Translation::Kind::Block);
    ASSERT_EQ(t.steps.size(), 1u);
    // A procedure named without parentheses becomes a SELECT of its SQLite function with empty
    // parentheses.
    EXPECT_EQ(t.steps[0].sql, "SELECT test_nls()");

    t = tr("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;");
    ASSERT_EQ(t.steps.size(), 1u);
    EXPECT_EQ(t.steps[0].sql, "SELECT test_set_empresa(?1)");
    EXPECT_EQ(t.steps[0].parameters, std::vector<std::string>{"EMPRESA"});

    // DELETE without FROM gets FROM and an alias equal to the last part of the table name.
    t = tr("BEGIN  ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    ASSERT_EQ(t.steps.size(), 2u);
    EXPECT_EQ(t.steps[1].sql, "DELETE FROM \"ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO\" AS \"INCONSISTENCIA_CONTABILIZACAO\"");

    // The null statement yields no step, and empty parentheses on a procedure call are accepted.
    t = tr("begin null; orvex.set_nls_parameters(); end;");
    EXPECT_EQ(t.steps.size(), 1u);
}

TEST_F(Adapter, DeleteWithoutFrom)
{
    const Translation t = tr("delete orvex.t where nome like '*BDE*%'");
    EXPECT_EQ(t.kind, Translation::Kind::Dml);
    // The LIKE pattern is passed through unchanged, and the table receives the same alias as in
    // the block case.
    EXPECT_EQ(t.steps[0].sql, "DELETE FROM \"ORVEX.T\" AS \"T\" WHERE \"T\".\"NOME\" LIKE '*BDE*%'");
}

TEST_F(Adapter, SetRoleKeepsThePasswordOutOfTheStatement)
{
    // The role and the password travel only as hidden values bound to ?1 and ?2. They never enter
    // the SQL text, the parameter list or parameterNames.
    const Translation t = tr("SET ROLE ORVEX_USER IDENTIFIED BY S3SU0KAOFVFKXA9183678435AZRIFM");
    EXPECT_EQ(t.kind, Translation::Kind::SetRole);
    ASSERT_EQ(t.steps.size(), 1u);
    EXPECT_EQ(t.steps[0].sql, "SELECT ora_set_role(?1, ?2)");
    EXPECT_TRUE(t.steps[0].parameters.empty());
    ASSERT_EQ(t.steps[0].hiddenValues.size(), 2u);
    EXPECT_EQ(t.steps[0].hiddenValues[0], Value::fromText("ORVEX_USER"));
    EXPECT_EQ(t.steps[0].hiddenValues[1], Value::fromText("S3SU0KAOFVFKXA9183678435AZRIFM"));
    EXPECT_TRUE(t.parameterNames.empty());
}

TEST_F(Adapter, MalformedSetRoleNeverEchoesThePassword)
{
    // The malformed forms are: an extra token, a missing BY, two roles, a missing IDENTIFIED, a
    // misspelt keyword, and an unterminated single or double quote. Each must fail without the
    // secret token appearing in the message.
    for (const char* sql : {"SET ROLE ORVEX_USER IDENTIFIED BY S3CR3T extra", "SET ROLE ORVEX_USER IDENTIFIED S3CR3T",
                            "set role orvex_user, other identified by S3CR3T", "SET ROLE ORVEX_USER BY S3CR3T",
                            "SET ROLEX ORVEX_USER IDENTIFIED BY S3CR3T", "SET ROLE ORVEX_USER IDENTIFIED BY 'S3CR3T",
                            "SET ROLE \"ORVEX_USER IDENTIFIED BY S3CR3T"}) {
        const std::string msg = errorOf(sql);
        EXPECT_NE(msg, "no error") << sql;
        EXPECT_EQ(msg.find("S3CR3T"), std::string::npos) << msg;
    }
}

struct ErrorCase {
    const char* name;
    const char* sql;
    // The expected text only has to appear somewhere within the error message.
    const char* message;  // the error names this
};

class Refused : public Adapter, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(Refused, WithAClearError)
{
    const std::string msg = errorOf(GetParam().sql);
    EXPECT_NE(msg.find(GetParam().message), std::string::npos) << msg;
}

INSTANTIATE_TEST_SUITE_P(
    Adapter, Refused,
    ::testing::Values(
        ErrorCase{"connectBy", "select id from orvex.t connect by prior id = id", "unsupported construct: CONNECT BY at offset 23"},
        ErrorCase{"outerJoinOperator", "select 1 from orvex.t a, orvex.t b where a.id = b.id(+)", "outer join operator (+)"},
        ErrorCase{"rownumBeforeASort", "select id from orvex.t where rownum < 2 order by id", "unsupported construct: ROWNUM"},
        ErrorCase{"rownumInAnOr", "select id from orvex.t where rownum < 2 or id = 1", "unsupported construct: ROWNUM"},
        ErrorCase{"unknownTable", "select 1 from orvex.nothing", "ORA-00942: table or view does not exist"},
        ErrorCase{"unknownColumn", "select t.nope from orvex.t t", "ORA-00904: \"T\".\"NOPE\": invalid identifier"},
        ErrorCase{"unknownFunction", "select nope(1) from dual", "ORA-00904: \"NOPE\": invalid identifier"},
        ErrorCase{"quotedNameIsExact", "select \"id\" from orvex.t", "ORA-00904: \"id\": invalid identifier"},
        ErrorCase{"ambiguousColumn", "select id from orvex.t a, orvex.t b", "ORA-00918: column ambiguously defined"},
        ErrorCase{"missingExpression", "select from orvex.t", "ORA-00936: missing expression"},
        ErrorCase{"notProperlyEnded", "select id from orvex.t t x", "ORA-00933: SQL command not properly ended"},
        ErrorCase{"trailingSemicolon", "select id from orvex.t;", "ORA-00911: invalid character"},
        ErrorCase{"unknownProcedure", "begin orvex.nothing(1); end;", "PLS-00201: identifier 'ORVEX.NOTHING' must be declared"},
        ErrorCase{"procedureArguments", "begin orvex.pkg_orvex.set_empresa; end;", "PLS-00306"},
        ErrorCase{"inconsistentCase", "select case when id = 1 then 1 else 'x' end from orvex.t", "ORA-00932"},
        ErrorCase{"unionWidth", "select id from orvex.t union all select id, nome from orvex.t", "ORA-01789"},
        ErrorCase{"unionTypes", "select id from orvex.t union all select nome from orvex.t", "ORA-01790"},
        ErrorCase{"dateFormat", "select to_char(data, 'XYZ') from orvex.t", "ORA-01821"},
        ErrorCase{"emptyStatement", "  -- nothing\n", "ORA-00900"},
        ErrorCase{"ddl", "create table x (a number)", "unsupported construct: CREATE statement"},
        ErrorCase{"selectInBlock", "begin select 1 into x from dual; end;", "unsupported construct: SELECT inside a block"},
        ErrorCase{"dateLiteral", "select date '2024-02-30' from dual", "ORA-01861"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
