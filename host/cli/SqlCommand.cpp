// est024 sql --db FILE [--user NAME] STATEMENT: runs one statement in the
// suite's dialect through the data-access engine and prints what the
// stand-in answers.
#include "Command.h"
#include "Csv.h"
#include "Options.h"
#include "CommandSupport.h"

#include "dbaccess/Connection.h"
#include "dbaccess/Error.h"
#include "suitedb/Packages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include <pwd.h>
#include <unistd.h>

namespace est024::cli {

namespace {

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}


// The first word of a statement, upper case, after blanks and comments.
std::string firstWord(std::string_view sql)
{
    std::size_t i = 0;
    while (i < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[i]))) {
            ++i;
        } else if (sql.substr(i, 2) == "--") {
            i = sql.find('\n', i);
            if (i == std::string_view::npos)
                return {};
        } else if (sql.substr(i, 2) == "/*") {
            i = sql.find("*/", i + 2);
            if (i == std::string_view::npos)
                return {};
            i += 2;
        } else {
            break;
        }
    }
    std::size_t end = i;
    while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_'))
        ++end;
    return upper(std::string(sql.substr(i, end - i)));
}

} // namespace

int sql(const Arguments& args, std::ostream& out, std::ostream& err)
{
    if (wantsHelp(args)) {
        out << "usage: est024 sql --db FILE [--user NAME] [--] STATEMENT\n"
               "Runs STATEMENT, written in the suite's dialect, on the stand-in database FILE and prints its rows as\n"
               "CSV: a header of column names, numbers with '.' and no grouping, dates as YYYY-MM-DD or\n"
               "YYYY-MM-DD HH:MM:SS, NULL as an empty field. For INSERT, UPDATE and DELETE it prints the number of\n"
               "rows changed. The database user (USER) is NAME, by default the login name of the operating-system\n"
               "user in upper case. Give -- before a statement that begins with '-'.\n";
        return kExitOk;
    }
    ParsedOptions options(args, {{"db", true}, {"user", true}});
    const auto db = options.value("db");
    if (!db || db->empty())
        throw UsageError("give the database file with --db");
    if (options.positionals().size() != 1)
        throw UsageError("give exactly one statement");
    const std::string user = options.value("user") ? upper(*options.value("user")) : defaultUser();
    if (user.empty())
        throw UsageError("the user name is empty");
    // The connection string separates its parts with ';'.
    if (db->find(';') != std::string::npos || user.find(';') != std::string::npos)
        throw UsageError("the database file and the user name cannot contain ';'");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*db, ec)) {
        err << "est024 sql: " << *db << ": no such database file\n";
        return kExitFailure;
    }

    suitedb::registerPackages();
    const std::string& statement = options.positionals()[0];
    try {
        auto connection = dbaccess::Connection::open("sqlite:" + *db + ";user=" + user);
        const dbaccess::ResultSet result = connection->execute(statement);
        if (!result.columns.empty()) {
            writeCsv(result, out);
        } else {
            // Blocks and SET ROLE change no rows of their own to report.
            const std::string word = firstWord(statement);
            if (word != "BEGIN" && word != "DECLARE" && word != "SET" && result.rowsAffected >= 0)
                out << result.rowsAffected << '\n';
        }
    } catch (const dbaccess::Error& e) {
        err << "est024 sql: " << e.describe() << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace est024::cli
