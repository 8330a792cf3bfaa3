// est024 sql --db FILE [--user NAME] STATEMENT|-|--file FILE: runs one
// statement in the suite's dialect through the data-access engine and prints
// what the stand-in answers.
#include "Command.h"
#include "Csv.h"
#include "Options.h"
#include "CommandSupport.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Connection.h"
#include "dbaccess/Error.h"
#include "files/FileError.h"

#include <cerrno>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

namespace est024::cli {

namespace {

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
    return dbaccess::asciiUpper(sql.substr(i, end - i));
}

// The statement: the argument, standard input ("-"), or a file (--file).
// A statement that carries a password must not be an argument, which every
// local user can read in the process list.
void checkStatementSource(const ParsedOptions& options)
{
    const auto file = options.value("file");
    if (file ? !options.positionals().empty() : options.positionals().size() != 1)
        throw UsageError("give exactly one statement: an argument, - for standard input, or --file FILE");
    if (file && file->empty())
        throw UsageError("give the statement's file with --file");
}

std::string statementOf(const ParsedOptions& options, std::istream& in)
{
    const auto file = options.value("file");
    const auto& positionals = options.positionals();
    auto readAll = [](std::istream& from) {
        std::ostringstream text;
        text << from.rdbuf();
        return text.str();
    };
    if (file) {
        std::ifstream stream(*file, std::ios::binary);
        if (!stream)
            throw std::runtime_error(*file + ": " + files::systemReason(errno));
        return readAll(stream);
    }
    if (positionals[0] == "-")
        return readAll(in);
    return positionals[0];
}

// A statement read from a file or a pipe may end with the terminator and
// line breaks of a script.
std::string withoutScriptEnd(std::string statement)
{
    while (!statement.empty() && (statement.back() == '\n' || statement.back() == '\r' || statement.back() == ' '
                                  || statement.back() == '\t'))
        statement.pop_back();
    if (!statement.empty() && statement.back() == ';' && firstWord(statement) != "BEGIN"
        && firstWord(statement) != "DECLARE")
        statement.pop_back();
    return statement;
}

} // namespace

int sql(const Arguments& args, std::ostream& out, std::ostream& err)
{
    return sqlFrom(args, std::cin, out, err);
}

int sqlFrom(const Arguments& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    if (wantsHelp(args)) {
        out << "usage: est024 sql --db FILE [--user NAME] [--] STATEMENT | - | --file FILE\n"
               "Runs one statement, written in the suite's dialect, on the stand-in database FILE and prints its\n"
               "rows as CSV: a header of column names, numbers with '.' and no grouping, dates as YYYY-MM-DD or\n"
               "YYYY-MM-DD HH:MM:SS, NULL as an empty field. For INSERT, UPDATE and DELETE it prints the number of\n"
               "rows changed. The statement is the argument, standard input when the argument is -, or the file\n"
               "of --file; a statement that carries a password (SET ROLE ... IDENTIFIED BY) belongs on standard\n"
               "input or in a file, never in the arguments, which every local user can read. The database user\n"
               "(USER) is NAME, by default the login name of the operating-system user in upper case. Give --\n"
               "before a statement that begins with '-'.\n";
        return kExitOk;
    }
    ParsedOptions options(args, {{"db", true}, {"user", true}, {"file", true}});
    checkStatementSource(options);
    const StandInLogin login = standInLogin(options);
    const std::string statement = withoutScriptEnd(statementOf(options, in));
    if (statement.empty())
        throw UsageError("the statement is empty");
    try {
        auto connection = openStandIn(login);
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
