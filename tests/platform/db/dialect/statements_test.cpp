// The module's own statements, byte for byte as the module sends them, must
// translate against the suite's objects and be accepted by SQLite.

#include "SqliteCatalog.h"

#include "dbaccess/Error.h"
#include "dbaccess/dialect/Lexer.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace dialect_test;
using dbaccess::SqlType;
using dbaccess::Value;
using dbaccess::dialect::ParamInfo;
using dbaccess::dialect::ParamMap;
using dbaccess::dialect::Translation;

namespace {

// The module's statements are read where the module keeps them; the other
// statements of the module, written inline in its code, are copied here.
const std::vector<std::string>& statementFolders()
{
    // The folders are searched in this order by statementText, so when two folders hold a file of
    // the same name, the earlier folder's file is the one tested. Being a function-local static,
    // the list is built once, on first use.
    static const std::vector<std::string> folders = {
        sourceDir() + "/statements",
        std::string(EST024_SOURCE_DIR) + "/reports/quarters/sql",
        std::string(EST024_SOURCE_DIR) + "/reports/accounting/sql",
    };
    return folders;
}

// Collects the base names of the .sql files in every folder. A folder that cannot be opened is
// skipped without an error, and a name found in two folders is kept twice.
std::vector<std::string> statementFiles()
{
    std::vector<std::string> names;
    for (const std::string& dir : statementFolders()) {
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                // The length check keeps a file named just ".sql" out, which would give an empty
                // name; for example, "Q_Linha.sql" (11 characters) yields "Q_Linha".
                if (n.size() > 4 && n.compare(n.size() - 4, 4, ".sql") == 0)
                    names.push_back(n.substr(0, n.size() - 4));
            }
            closedir(d);
        }
    }
    // readdir returns entries in no fixed order; sorting makes the list of instantiated tests
    // reproducible from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the first non-empty text. An empty file counts as absent, so the search goes on to the
// next folder, and an empty result means no folder had the statement.
std::string statementText(const std::string& name)
{
    for (const std::string& dir : statementFolders()) {
        const std::string text = readFile(dir + "/" + name + ".sql");
        if (!text.empty())
            return text;
    }
    return {};
}

// The suite's objects and package routines, as the stand-in database offers them.
class SuiteObjects : public ::testing::Test {
protected:
    // Each routine is registered twice: in the catalog, so translation resolves its name, and as a
    // SQLite function, so the translated call prepares. The schema must exist before the catalog
    // is asked about tables.
    void SetUp() override
    {
        db.exec(readFile(sourceDir() + "/schema.sql"));
        // The arguments are the qualified name the statements use, the SQLite function name, the
        // exact argument count, the result type, and whether it is a procedure.
        addFunction("ORVEX.PKG_ORVEX.GET_EMPRESA", "test_get_empresa", 0, SqlType::Number, false);
        addFunction("ORVEX.PKG_ERRO.MENSAGEM_ERRO", "test_mensagem_erro", 1, SqlType::Text, false);
        addFunction("ORVEX.SET_NLS_PARAMETERS", "test_set_nls", 0, SqlType::Unknown, true);
        addFunction("ORVEX.PKG_ORVEX.SET_EMPRESA", "test_set_empresa", 1, SqlType::Unknown, true);
        addFunction("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", "test_grava", 0, SqlType::Unknown, true);
        addFunction("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", "test_zera", 0, SqlType::Unknown, true);
        // The role check belongs to the stand-in database; here it only has to exist.
        sqlite3_create_function_v2(
            db.handle(), "ora_set_role", 2, SQLITE_UTF8, nullptr,
            [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }, nullptr, nullptr, nullptr);
    }

    // SQLite looks a function up by name and argument count, so the prepare in expectAccepted
    // fails if the translator emits a call with a different number of arguments than args.
    void addFunction(const std::string& name, const char* sqliteName, int args, SqlType type, bool procedure)
    {
        dbaccess::RoutineInfo info;
        info.sqliteName = sqliteName;
        info.resultType = type;
        info.isProcedure = procedure;
        // Equal minimum and maximum fix the routine at exactly args arguments.
        info.minArgs = info.maxArgs = args;
        catalog.addRoutine(name, info);
        sqlite3_create_function_v2(
            db.handle(), sqliteName, args, SQLITE_UTF8, nullptr,
            [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 1); }, nullptr, nullptr, nullptr);
    }

    // Parameters typed as the windows bind them: dates as dates, the rest as numbers or text.
    static ParamMap typedParameters(const std::vector<std::string>& names, bool withValues)
    {
        ParamMap params;
        for (const std::string& n : names) {
            ParamInfo p;
            // This is a case-sensitive substring match, so any name containing DATA anywhere is
            // treated as a date.
            if (n.find("DATA") != std::string::npos) {
                p.type = SqlType::Date;
                // Without values the parameters carry types only and stay bound; with values the
                // translator may fold them into the text. The same fixed date and zero are used
                // for every statement.
                if (withValues)
                    p.value = Value::fromDateTime(dbaccess::toDateTime({2024, 3, 5}));
            } else if (n == "1") {
                p.type = SqlType::Text;
            } else {
                p.type = SqlType::Number;
                if (withValues)
                    p.value = Value::fromFloat(0);
            }
            params[n] = p;
        }
        return params;
    }

    // Only dbaccess::Error is caught; any other exception escapes the test. FAIL and ASSERT return
    // from this helper alone, so the caller still runs its next variant.
    void expectAccepted(const std::string& sql, const ParamMap& params, const std::string& what)
    {
        Translation t;
        try {
            t = dbaccess::dialect::translate(sql, catalog, params);
        } catch (const dbaccess::Error& e) {
            FAIL() << what << ": " << e.what();
        }
        ASSERT_FALSE(t.steps.empty()) << what;
        for (const auto& step : t.steps) {
            sqlite3_stmt* st = nullptr;
            // Preparing against the live schema makes SQLite reject any table, column or function
            // the translation names that does not exist.
            EXPECT_EQ(sqlite3_prepare_v2(db.handle(), step.sql.c_str(), -1, &st, nullptr), SQLITE_OK)
                << what << ": " << sqlite3_errmsg(db.handle()) << "\n" << step.sql;
            // Every ?N of the text is a listed parameter, or a hidden value after them.
            if (st) {
                // sqlite3_bind_parameter_count gives the largest ?N index. Equality therefore also
                // means the numbering has no gaps: ?1 to ?4 with four listed names gives 4.
                EXPECT_EQ(static_cast<std::size_t>(sqlite3_bind_parameter_count(st)), step.parameters.size() + step.hiddenValues.size())
                    << what;
            }
            // Finalizing a null statement after a failed prepare is a no-op in SQLite.
            sqlite3_finalize(st);
        }
    }

    // db is declared before catalog, so it is constructed first and its handle is valid when
    // catalog is initialised.
    Database db;
    SqliteCatalog catalog{db.handle()};
};

class ModuleStatement : public SuiteObjects, public ::testing::WithParamInterface<std::string> {};

TEST_P(ModuleStatement, TranslatesAndPrepares)
{
    // The parameter is the base name produced by statementFiles.
    const std::string sql = statementText(GetParam());
    ASSERT_FALSE(sql.empty());
    // The names are extracted once and used for both typed variants.
    const std::vector<std::string> names = dbaccess::dialect::parameterNames(sql);
    // The same text is tried three ways: with no parameter information, with types only, and with
    // types and values.
    expectAccepted(sql, {}, "untyped parameters");
    expectAccepted(sql, typedParameters(names, false), "typed parameters");
    expectAccepted(sql, typedParameters(names, true), "parameter values folded");
}

// The base name becomes the test name, so statement file names must be valid gtest names (letters,
// digits and underscores).
INSTANTIATE_TEST_SUITE_P(Module, ModuleStatement, ::testing::ValuesIn(statementFiles()),
                         [](const auto& info) { return info.param; });

TEST_F(SuiteObjects, StatementsBuiltByTheModule)
{
    // A configuration value, a role, and the lookup dialogs' layouts around a caller's statement.
    expectAccepted("SELECT GERAR_ESTOQUE_ABATE FROM ORVEX.CONFIG_ORVEX", {}, "configuration value");
    // This must become a call to ora_set_role, which SetUp registers with two arguments.
    expectAccepted("SET ROLE ORVEX_USER IDENTIFIED BY ABCDEFGHIJKLMNOPQRSTUVWXYZ012", {}, "role");
    const std::string caller = "select codigo_empresa, razao_social nome, 1 ativo from orvex_fis.empresa";
    // The quoted "NOME" matches the unquoted alias nome because unquoted names are upper-cased;
    // '%AB%' exercises the filter around the wrapped statement.
    expectAccepted("SELECT * FROM (\n" + caller + "\n)\n/* Clausula WHERE */\nWHERE Upper(\"NOME\") LIKE '%AB%' \n"
                   "/* Clausula ORDER BY */\nORDER BY \"NOME\"",
                   {}, "single-selection lookup");
    // The doubled quote is an escaped single quote inside the literal. The AND after the ORDER BY
    // comment continues the WHERE clause.
    expectAccepted("SELECT T.*  FROM (\n" + caller + "\n) T \n/* Clausula WHERE */\nWHERE Lower(\"NOME\") LIKE '%o''b%' \n"
                   "/* Clausula ORDER BY */\n AND ATIVO = 1 ",
                   {}, "multi-select lookup");
    // The WHERE section is left empty here, and the inner select reads rowid.
    expectAccepted("SELECT * FROM (\nselect rowid, razao_social from orvex_fis.empresa\n)\n/* Clausula WHERE */\n"
                   "/* Clausula ORDER BY */\nORDER BY \"RAZAO_SOCIAL\"",
                   {}, "lookup with ROWID");
}

TEST_F(SuiteObjects, ProductionLinesOfTheUser)
{
    // The statement's result depends on the session user set here.
    db.session.user = "JOAO";
    db.exec(R"(
        INSERT INTO "ORVEX_FIS.EMPRESA" (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico');
        INSERT INTO "ORVEX.EMPRESAS_PERMITIDAS" VALUES (1);
        INSERT INTO "ORVEX_PCP.LINHA_PRODUCAO" VALUES (10, 'Bovinos', 1, 'M'), (11, 'Abate', 1, 'M'), (12, 'Outra', 1, 'D');
        INSERT INTO "ORVEX_PCP.USUARIO_LINHA_PRODUCAO" VALUES (10, 'JOAO'), (11, 'JOAO '), (12, 'JOAO');)");
    const Result r = run(db, catalog, statementText("Q_Linha"));
    std::vector<std::string> got;
    // Each row is reduced to its first two columns joined by a space.
    for (const auto& row : r.rows)
        got.push_back(row[0] + " " + row[1]);
    // Ordered by description as the database sorts text: '<' comes before the letters.
    EXPECT_EQ(got, (std::vector<std::string>{"0 <Todas>", "10 Bovinos"}));
}

TEST_F(SuiteObjects, PerDayPurchaseListDependsOnlyOnTheCompanysValue)
{
    // The report runs it once per slaughter day: the days only bind, so one
    // translation serves the whole period.
    const std::string sql = statementText("Q_RecepcaoCompra");
    // Values are supplied, so every parameter the translator can fold is eligible; only the
    // company code turns out to shape the text.
    const Translation t =
        dbaccess::dialect::translate(sql, catalog, typedParameters(dbaccess::dialect::parameterNames(sql), true));
    EXPECT_EQ(t.valueDependentParameters, std::vector<std::string>{"CODIGO_EMPRESA"});
}

TEST_F(SuiteObjects, BlocksRunTheirSteps)
{
    // run translates and executes; this statement must be recognised as a block of two statements,
    // each becoming its own step.
    const Result r = run(db, catalog, statementText("Translate_ZeraInconsistencia"));
    EXPECT_EQ(r.translation.kind, Translation::Kind::Block);
    EXPECT_EQ(r.translation.steps.size(), 2u);
}

} // namespace
