// The est024 tool: creating databases, refusing bad command lines and
// existing files, and printing rows as CSV.

#include "Command.h"
#include "Csv.h"

#include "suitedb/RolePassword.h"
#include "suitedb/Sqlite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace est024::cli {
namespace {

namespace fs = std::filesystem;

// Result of one in-process run: the status returned by run and everything it wrote to each of its
// two streams, kept apart so a test can check that an error went only to standard error.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Calls run with string streams in place of the process's standard output and error, so each test
// sees exactly what one command printed; no process is started and the environment is shared with
// the test.
Outcome runTool(const Arguments& args)
{
    std::ostringstream out, err;
    const int status = run(args, out, err);
    return {status, out.str(), err.str()};
}

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name joins the process id and the test name, so two test programs running at
        // once, or two tests of one program, never share a folder; for example pid 4242 running
        // test X gets est024-cli-4242-X under the system temporary folder.
        dir = fs::temp_directory_path() / ("est024-cli-" + std::to_string(::getpid()) + "-"
                                           + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clearing first removes what an earlier crashed run with the same pid and name left, so
        // checks such as fs::is_empty(dir) and the file counts start from an empty folder.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ::unsetenv("ORVEX_ROLE_PASSWORD");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Joins a name to the test folder exactly as given, blanks, semicolons and percent signs
    // included, which the test on exact names relies on.
    std::string file(const char* name) const { return (dir / name).string(); }

    // Opens a connection of its own, steps once and reads the first column of the first row, so
    // the SQL must yield one integer row such as a count(*); the connection closes on return,
    // before the tool opens the file again.
    long long count(const std::string& path, const std::string& sql)
    {
        suitedb::SqliteDb db(path);
        suitedb::Statement st(db.get(), sql);
        st.step();
        return st.integer(0);
    }

    fs::path dir;
};

TEST_F(ToolTest, InitDbCreatesEveryObjectAndNeverOverwritesSilently)
{
    const std::string db = file("stand-in.db");
    Outcome created = runTool({"init-db", db});
    ASSERT_EQ(created.status, kExitOk) << created.err;
    // Every table of the suite but the session table, which each connection
    // gets as a temporary table of its own.
    EXPECT_EQ(count(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name LIKE 'ORVEX%.%'"), 26);
    // Checks that a table of the plant exists and starts with no rows after init-db.
    EXPECT_EQ(count(db, "SELECT count(*) FROM \"ORVEX_PEC.REGISTRO_ABATE\""), 0);
    // Without the role password setting the tool says what that means.
    EXPECT_NE(created.err.find("ORVEX_ROLE_PASSWORD"), std::string::npos);

    {
        // The marker row is written in its own scope so the handle is closed before the tool runs
        // again; a refused command that replaced the file would make the marker vanish.
        suitedb::SqliteDb handle(db);
        handle.exec("INSERT INTO \"ORVEX.EMPRESAS_PERMITIDAS\" (CODIGO_EMPRESA) VALUES (9)");
    }
    // Both commands that create a database follow the same no-overwrite rule; demo-db gets one day
    // to keep it short.
    for (const Arguments& again : {Arguments{"init-db", db}, Arguments{"demo-db", db, "--days", "1"}}) {
        Outcome refused = runTool(again);
        EXPECT_EQ(refused.status, kExitFailure) << again[0];
        EXPECT_NE(refused.err.find("already exists"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
        // The marker is still there, so the refused command left the existing file untouched.
        EXPECT_EQ(count(db, "SELECT count(*) FROM \"ORVEX.EMPRESAS_PERMITIDAS\""), 1) << again[0];
    }

    Outcome replaced = runTool({"init-db", db, "--force"});
    ASSERT_EQ(replaced.status, kExitOk) << replaced.err;
    // The marker is gone, so --force rebuilt the file rather than reusing the old one.
    EXPECT_EQ(count(db, "SELECT count(*) FROM \"ORVEX.EMPRESAS_PERMITIDAS\""), 0);
    // Nothing is left behind next to the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(ToolTest, StoresTheRolePasswordOfTheSettingAsAHash)
{
    // A fixed text, so searching for it inside the stored hash values is a plain substring test.
    const std::string password = "M3U8D4R6W5A2O7Y0P4N0F7J1J3L8L";
    ::setenv("ORVEX_ROLE_PASSWORD", password.c_str(), 1);
    const std::string db = file("demo.db");
    Outcome created = runTool({"demo-db", db, "--days", "1", "--heads-per-day", "4"});
    ::unsetenv("ORVEX_ROLE_PASSWORD");
    ASSERT_EQ(created.status, kExitOk) << created.err;
    // With the setting present there is no warning about the role password, unlike the first test,
    // so standard error stays empty.
    EXPECT_EQ(created.err, "");
    suitedb::SqliteDb handle(db);
    EXPECT_EQ(suitedb::checkRolePassword(handle.get(), suitedb::kSuiteRole, std::string_view(password)),
              suitedb::RoleCheck::Accepted);
    // No stored HASH value, read as text, contains the password, so only a derived value was
    // written.
    EXPECT_EQ(count(db, "SELECT count(*) FROM \"ORVEX.SENHA_ROLE\" WHERE instr(CAST(HASH AS TEXT), '" + password + "') > 0"), 0);
}

TEST_F(ToolTest, DemoDbReportsWhatItWrote)
{
    const std::string db = file("demo.db");
    // --days=3 shows that an option taking a value also accepts the joined form, while a flag
    // given a value (--force=yes) is refused in the bad command line cases.
    Outcome created = runTool({"demo-db", db, "--seed", "7", "--days=3", "--heads-per-day", "10", "--start", "2027-01-04"});
    ASSERT_EQ(created.status, kExitOk) << created.err;
    // The range ends on start plus days minus one: three days from 2027-01-04 end on 2027-01-06.
    EXPECT_NE(created.out.find("2027-01-04 to 2027-01-06"), std::string::npos) << created.out;
    // Three days of ten heads give 30 rows; the newline makes the number exact, so a count such as
    // 300 would not match.
    EXPECT_NE(created.out.find("ORVEX_PEC.REGISTRO_ABATE 30\n"), std::string::npos) << created.out;
    // Ten of the rows fall on the first day.
    EXPECT_EQ(count(db, "SELECT count(*) FROM \"ORVEX_PEC.REGISTRO_ABATE\" WHERE date(DATA_ABATE) = '2027-01-04'"), 10);
}

TEST_F(ToolTest, DemoDbRefusesAPlantThatRunsPastTheLastValidDate)
{
    const std::string db = file("demo.db");
    // Ten days from 9999-12-25 would run into the next year; the latest start that fits is
    // 9999-12-31 minus nine days, 9999-12-22. The refusal is a usage error and creates no file.
    Outcome refused = runTool({"demo-db", db, "--days", "10", "--start", "9999-12-25"});
    EXPECT_EQ(refused.status, kExitUsage);
    EXPECT_NE(refused.err.find("past 9999-12-31; the latest start is 9999-12-22"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(db));

    // One day starting on the last valid date ends on it, so the boundary itself is accepted.
    Outcome lastDay = runTool({"demo-db", db, "--days", "1", "--heads-per-day", "4", "--start", "9999-12-31"});
    EXPECT_EQ(lastDay.status, kExitOk) << lastDay.err;
}

TEST_F(ToolTest, SqlPrintsRowsAsCsvAndCountsChangedRows)
{
    const std::string db = file("fixture.db");
    ASSERT_EQ(runTool({"init-db", db}).status, kExitOk);
    {
        // Written by another tool, with only the columns the module reads.
        suitedb::SqliteDb handle(db);
        // The rows cover a midnight date and a date with a time stored as julian days, a CHAVE
        // with a fraction, an ESPECIE holding a comma and double quotes, and a NULL DOCUMENTO.
        handle.exec("INSERT INTO \"ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO\" (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO,"
                    " DESCRICAO_ERRO) VALUES (1, julianday('2026-11-05'), 12.5, 'NF, série \"1\"', NULL, 'x'),"
                    " (2, julianday('2026-11-06 08:30:00'), 1234567, 'BO', 'D-1', 'y')");
    }
    // The statement uses lowercase, unquoted owner.table names and the user pseudo-column; headers
    // come back uppercased and user gives the --user value uppercased. Adding 0.5 to a date adds
    // twelve hours: 2026-11-05 becomes 2026-11-05 12:00:00 and 08:30:00 becomes 20:30:00.
    Outcome rows = runTool({"sql", "--db", db, "--user", "teste",
                            "select codigo_empresa, data, data + 0.5 meio_dia, chave, documento, especie, user usuario"
                            " from orvex_fis.inconsistencia_contabilizacao order by data"});
    ASSERT_EQ(rows.status, kExitOk) << rows.err;
    // A midnight date prints without a time, NULL prints as an empty field, and a text with a
    // comma or a quote is wrapped in quotes with each inner quote doubled.
    EXPECT_EQ(rows.out,
              "CODIGO_EMPRESA,DATA,MEIO_DIA,CHAVE,DOCUMENTO,ESPECIE,USUARIO\n"
              "1,2026-11-05,2026-11-05 12:00:00,12.5,,\"NF, série \"\"1\"\"\",TESTE\n"
              "2,2026-11-06 08:30:00,2026-11-06 20:30:00,1234567,D-1,BO,TESTE\n");

    // A delete written without FROM is accepted; only the row with CHAVE 1234567 passes chave >
    // 100, and for a statement that changes rows the output is just that count.
    Outcome changed = runTool({"sql", "--db", db, "--user", "teste", "delete orvex_fis.inconsistencia_contabilizacao where chave > 100"});
    ASSERT_EQ(changed.status, kExitOk) << changed.err;
    EXPECT_EQ(changed.out, "1\n");

    // A missing table fails with the ORA-00942 code on standard error and prints nothing on
    // standard output.
    Outcome failed = runTool({"sql", "--db", db, "--user", "teste", "select nada from orvex_fis.tabela_que_nao_existe"});
    EXPECT_EQ(failed.status, kExitFailure);
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err.find("ORA-00942"), std::string::npos) << failed.err;
}

struct BadCommandLine {
    Arguments args;  // "{dir}" stands for the test's folder
    int status;
};

class BadCommandLineTest : public ToolTest, public ::testing::WithParamInterface<BadCommandLine> {};

TEST_P(BadCommandLineTest, IsRefusedWithAMessageAndCreatesNothing)
{
    // A copy, because the parameter is const and its placeholders are filled in per test folder.
    Arguments args = GetParam().args;
    // Replaces the first "{dir}" of each argument with the fixture folder; 5 is the length of
    // "{dir}".
    for (std::string& a : args)
        if (auto at = a.find("{dir}"); at != std::string::npos)
            a.replace(at, 5, dir.string());
    Outcome outcome = runTool(args);
    EXPECT_EQ(outcome.status, GetParam().status);
    // rfind at position 0 is a prefix test: every message of a refused command line starts with
    // the tool's name.
    EXPECT_EQ(outcome.err.rfind("est024", 0), 0u) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    // The folder stays empty in every case, including those that get past parsing and fail later,
    // so nothing is created even partly.
    EXPECT_TRUE(fs::is_empty(dir));
}

// kExitUsage covers faults in the command line itself: no or unknown command, a missing or extra
// path, a misspelled option, a value on a flag, a non-number, zero days, a negative seed, an
// impossible or wrongly written date, both --file and a statement, and an empty path. kExitFailure
// covers lines that parse but fail on the files: a database or script that does not exist, a
// folder that does not exist, or a folder given as the database.
INSTANTIATE_TEST_SUITE_P(
    Tool, BadCommandLineTest,
    ::testing::Values(BadCommandLine{{}, kExitUsage},
                      BadCommandLine{{"frobnicate"}, kExitUsage},
                      BadCommandLine{{"init-db"}, kExitUsage},
                      BadCommandLine{{"init-db", "{dir}/a.db", "{dir}/b.db"}, kExitUsage},
                      BadCommandLine{{"init-db", "{dir}/a.db", "--forse"}, kExitUsage},
                      BadCommandLine{{"init-db", "{dir}/a.db", "--force=yes"}, kExitUsage},
                      BadCommandLine{{"demo-db", "{dir}/a.db", "--days", "three"}, kExitUsage},
                      BadCommandLine{{"demo-db", "{dir}/a.db", "--days", "0"}, kExitUsage},
                      BadCommandLine{{"demo-db", "{dir}/a.db", "--heads-per-day"}, kExitUsage},
                      BadCommandLine{{"demo-db", "{dir}/a.db", "--seed", "-1"}, kExitUsage},
                      BadCommandLine{{"demo-db", "{dir}/a.db", "--start", "2026-02-30"}, kExitUsage},
                      BadCommandLine{{"demo-db", "{dir}/a.db", "--start", "02/11/2026"}, kExitUsage},
                      BadCommandLine{{"demo-db", "{dir}/a.db", "--start", "2026-11-02 08:00"}, kExitUsage},
                      BadCommandLine{{"sql", "select 1 from dual"}, kExitUsage},
                      BadCommandLine{{"sql", "--db", "{dir}/a.db"}, kExitUsage},
                      BadCommandLine{{"sql", "--db", "{dir}/a;b.db", "select 1 from dual"}, kExitFailure},
                      BadCommandLine{{"sql", "--db", "{dir}/missing.db", "select 1 from dual"}, kExitFailure},
                      BadCommandLine{{"sql", "--db", "{dir}/a.db", "--file", "{dir}/s.sql", "select 1 from dual"},
                                     kExitUsage},
                      BadCommandLine{{"sql", "--db", "{dir}/a.db", "--file", ""}, kExitUsage},
                      BadCommandLine{{"sql", "--db", "{dir}/a.db", "--file", "{dir}/missing.sql"}, kExitFailure},
                      BadCommandLine{{"init-db", "{dir}/no-such-folder/a.db"}, kExitFailure},
                      BadCommandLine{{"init-db", ""}, kExitUsage},
                      BadCommandLine{{"demo-db", ""}, kExitUsage},
                      BadCommandLine{{"demo-db", "{dir}"}, kExitFailure},
                      BadCommandLine{{"summary", "--db", "{dir}/a.db", "extra"}, kExitUsage},
                      BadCommandLine{{"summary", "--db", ""}, kExitUsage}));

// --user, --db and the numbers follow one set of rules in every command that
// takes them: the same wrong value is the same wrong command line (exit
// status 2) everywhere, whatever else the command line holds.
struct OptionRule {
    // The option appended to the end of each command, after every other argument.
    const char* option;
    const char* value;
};

class OptionRuleTest : public ToolTest, public ::testing::WithParamInterface<OptionRule> {};

TEST_P(OptionRuleTest, EveryCommandRefusesTheSameValue)
{
    // The database exists, so a refusal can only come from the appended option and not from a
    // missing file.
    const std::string db = file("exists.db");
    ASSERT_EQ(runTool({"init-db", db}).status, kExitOk);
    // The dates the rows and pdf commands need, added so that the tested option is the only wrong
    // part of the line.
    const Arguments dates{"--from", "2026-11-02", "--to", "2026-11-03", "--base", "2026-11-03", "--consumo", "2026-11-03"};
    std::vector<Arguments> commands{{"sql", "--db", db, "select 1 from dual"},
                                    {"rows", "--db", db, "--dataset", "relatorio"},
                                    {"pdf", "--db", db, "-o", file("out.pdf")}};
    commands[1].insert(commands[1].end(), dates.begin(), dates.end());
    commands[2].insert(commands[2].end(), dates.begin(), dates.end());
    // Taken by value so each command gets only its own appended option.
    for (Arguments args : commands) {
        const std::string option = GetParam().option;
        if (option == "--line" && args[0] == "sql")
            continue;  // sql has no line
        args.push_back(option);
        args.push_back(GetParam().value);
        Outcome outcome = runTool(args);
        EXPECT_EQ(outcome.status, kExitUsage) << args[0] << ' ' << option << ' ' << GetParam().value << ": " << outcome.err;
        EXPECT_EQ(outcome.out, "") << args[0];
    }
    // A refused pdf command never started its output file.
    EXPECT_FALSE(fs::exists(file("out.pdf")));
}

// Values such as an empty text, a semicolon or a newline cannot form a test name, so the cases are
// named by their index: Case0 to Case4.
INSTANTIATE_TEST_SUITE_P(Tool, OptionRuleTest,
                         ::testing::Values(OptionRule{"--user", ""}, OptionRule{"--user", "a;b"},
                                           OptionRule{"--user", "a\nb"}, OptionRule{"--line", "x"},
                                           OptionRule{"--line", "-1"}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ToolTest, ADatabaseIsOpenedByExactlyTheNameThatWasChecked)
{
    // Three files whose names differ only by characters that a connection
    // string or a careless trim would take away.
    const std::vector<std::string> names{"t.db", "t.db ", " t.db", "a;user=X.db", "b%20c?.db"};
    // Each file gets its own marker i + 1, so opening the wrong file shows up as a wrong number;
    // for example "t.db " holds 2.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string db = file(names[i].c_str());
        ASSERT_EQ(runTool({"init-db", db}).status, kExitOk) << names[i];
        suitedb::SqliteDb handle(db);
        handle.exec("INSERT INTO \"ORVEX.EMPRESAS_PERMITIDAS\" (CODIGO_EMPRESA) VALUES (" + std::to_string(i + 1) + ")");
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each name is read back through the sql command and must show its own marker.
        Outcome read = runTool({"sql", "--db", file(names[i].c_str()), "--user", "teste",
                                "select codigo_empresa from orvex.empresas_permitidas"});
        ASSERT_EQ(read.status, kExitOk) << names[i] << ": " << read.err;
        EXPECT_EQ(read.out, "CODIGO_EMPRESA\n" + std::to_string(i + 1) + "\n") << names[i];
    }
    // Five files remain, so no two names were opened as the same file and no side file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 5);
}

// A statement carrying a password never needs to be an argument, which any
// local user can read: it comes from standard input or a file, and a role
// password with blanks and quotes stored by init-db is accepted there.
TEST_F(ToolTest, StatementsComeFromStandardInputOrAFileAndCarryAnyRolePassword)
{
    // A password with blanks and single quotes, stored by init-db through the setting.
    const std::string password = "Senha com espaço e 'aspas'";
    ::setenv("ORVEX_ROLE_PASSWORD", password.c_str(), 1);
    const std::string db = file("role.db");
    Outcome created = runTool({"init-db", db});
    ::unsetenv("ORVEX_ROLE_PASSWORD");
    ASSERT_EQ(created.status, kExitOk) << created.err;

    // Calls sqlFrom directly with a string stream as its input; the "-" argument makes it read the
    // statement from that stream.
    auto fromInput = [&](const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out, err;
        const int status = sqlFrom({"--db", db, "-"}, in, out, err);
        return Outcome{status, out.str(), err.str()};
    };
    // The password goes in double quotes, so its blanks and single quotes reach SET ROLE intact;
    // success prints nothing.
    Outcome accepted = fromInput("SET ROLE ORVEX_USER IDENTIFIED BY \"" + password + "\";\n");
    EXPECT_EQ(accepted.status, kExitOk) << accepted.err;
    EXPECT_EQ(accepted.out, "");
    // A password cut short is refused with ORA-01979, and the error does not echo it, checked by
    // searching for its first word.
    Outcome refused = fromInput("SET ROLE ORVEX_USER IDENTIFIED BY \"Senha com espaço\"\n");
    EXPECT_EQ(refused.status, kExitFailure);
    EXPECT_NE(refused.err.find("ORA-01979"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("Senha"), std::string::npos) << refused.err;

    // The unnamed ofstream closes at the end of the statement, so the file is complete before the
    // tool reads it; the statement spans two lines and ends with a semicolon.
    std::ofstream(file("query.sql")) << "select count(*) n\nfrom orvex_fis.empresa;\n";
    Outcome fromFile = runTool({"sql", "--db", db, "--file", file("query.sql")});
    EXPECT_EQ(fromFile.status, kExitOk) << fromFile.err;
    // The alias n becomes the header N, and the empty table counts 0.
    EXPECT_EQ(fromFile.out, "N\n0\n");

    // A password that SET ROLE could not carry is refused before it is stored.
    ::setenv("ORVEX_ROLE_PASSWORD", "aspas \" duplas", 1);
    // A password holding a double quote could not be written inside SET ROLE's quotes, so init-db
    // refuses it and creates no file.
    Outcome quoted = runTool({"init-db", file("quoted.db")});
    ::unsetenv("ORVEX_ROLE_PASSWORD");
    EXPECT_EQ(quoted.status, kExitFailure);
    EXPECT_NE(quoted.err.find("double quote"), std::string::npos) << quoted.err;
    EXPECT_FALSE(fs::exists(file("quoted.db")));
}

TEST(Csv, PrintsDatesNumbersNullsAndQuotedTextAsTheToolPromises)
{
    using dbaccess::Value;
    // Every column is of Unknown type, so the format of each field comes from its value alone.
    dbaccess::ResultSet result;
    for (const char* name : {"DATA", "MOMENTO", "PESO", "QTDE", "NADA", "TEXTO", "SIMPLES"})
        result.columns.push_back({name, dbaccess::FieldType::Unknown});
    // The first row mixes a date from a raw day number, a date with a time, a float with a
    // fraction, a negative integer, a NULL, a text with a comma, quotes and a newline that must be
    // quoted, and a text with only plain characters that stays unquoted.
    result.rows.push_back({Value::fromDateTime(dbaccess::DateTime{46328.0}),
                           Value::fromDateTime(dbaccess::toDateTime({2026, 11, 2, 23, 59, 59})),
                           Value::fromFloat(1234567.25), Value::fromInteger(-3), Value(),
                           Value::fromText("Traseiro, \"PA\"\nDianteiro"), Value::fromText("DI+TR+PA")});
    // A double shows every digit it has, as the report and the workbook show
    // it: the database's figures arrive exact, and nothing here rounds noise away.
    result.rows.push_back({Value(), Value(), Value::fromFloat(0.1 + 0.2), Value::fromFloat(2.0), Value(),
                           Value::fromText("ÇÃO"), Value()});
    std::ostringstream out;
    writeCsv(result, out);
    // The newline inside the quoted text is written as it is, and a float holding a whole number
    // such as 2.0 prints as 2.
    EXPECT_EQ(out.str(),
              "DATA,MOMENTO,PESO,QTDE,NADA,TEXTO,SIMPLES\n"
              "2026-11-02,2026-11-02 23:59:59,1234567.25,-3,,\"Traseiro, \"\"PA\"\"\nDianteiro\",DI+TR+PA\n"
              ",,0.30000000000000004,2,,ÇÃO,\n");
}

TEST(Tool, TheBuiltProgramExitsWithTheStatusOfItsCommand)
{
    const std::string tool = EST024_TOOL_PATH;
    auto statusOf = [&](const std::string& args) {
        // std::system runs the line through the shell with both streams discarded and returns a
        // wait status; a tool killed by a signal gives -1, which matches no exit constant.
        const int raw = std::system((tool + " " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(statusOf("--help"), kExitOk);
    EXPECT_EQ(statusOf("init-db --bogus"), kExitUsage);
    EXPECT_EQ(statusOf("sql --db /nonexistent/x.db 'select 1 from dual'"), kExitFailure);
}

} // namespace
} // namespace est024::cli
