// est024 summary: what a stand-in database holds, in a few lines.
#include "Command.h"
#include "CommandSupport.h"
#include "Options.h"

#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"

#include <iomanip>
#include <ostream>

namespace est024::cli {

// Lists every table with its row count, then the first and last slaughter day; it takes no --user
// and always opens the database as ORVEX.
int summary(const Arguments& args, std::ostream& out, std::ostream& err)
{
    if (wantsHelp(args)) {
        out << "usage: est024 summary --db FILE\n"
               "Prints the rows of every table of the stand-in database FILE and its range of slaughter days.\n";
        return kExitOk;
    }
    const ParsedOptions options(args, {{"db", true}});
    if (!options.positionals().empty())
        throw UsageError("unexpected argument '" + options.positionals().front() + "'");
    // Throws UsageError when --db is missing or empty, and std::runtime_error when no regular file
    // has that name.
    const std::string db = hostoptions::databaseFile(options.value("db"));
    auto connection = openStandIn({db, "ORVEX"});
    // Runs straight against the SQLite schema and skips SQLite's own tables; the order is by name.
    const dbaccess::ResultSet tables =
        dbaccess::executeNative(*connection, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name");
    out << "Database " << db << "\n\n";
    for (const auto& row : tables.rows) {
        const std::string name = row[0].asText();
        // The table name is quoted as an identifier, with each inner quote doubled: a"b becomes
        // "a""b".
        std::string quoted = "\"";
        for (char c : name)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += '"';
        const auto count = dbaccess::executeNative(*connection, "SELECT COUNT(*) FROM " + quoted).rows.at(0).at(0).asInteger();
        // Names are padded to 45 columns and counts to 10; a longer name pushes its count to the
        // right.
        out << "  " << std::left << std::setw(45) << name << std::right << std::setw(10) << count << '\n';
    }
    // Runs through the suite's dialect, so the schema-qualified table name is used.
    const dbaccess::ResultSet range = connection->execute("select min(data_abate) primeiro, max(data_abate) ultimo from orvex_pec.registro_abate");
    const auto& first = range.rows.at(0).at(0);
    const auto& last = range.rows.at(0).at(1);
    out << "\nSlaughter days: ";
    // On an empty table both MIN and MAX are NULL, so checking the first is enough.
    if (first.isNull())
        out << "none\n";
    else
        out << dbaccess::formatIsoDateTime(dbaccess::dateOnly(first.asDateTime())) << " to "
            << dbaccess::formatIsoDateTime(dbaccess::dateOnly(last.asDateTime())) << '\n';
    (void)err;
    return kExitOk;
}

} // namespace est024::cli
