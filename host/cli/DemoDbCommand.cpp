// est024 demo-db FILE: a stand-in database holding the deterministic demo plant.
#include "Command.h"
#include "DatabaseFile.h"
#include "Options.h"

#include "dbaccess/Value.h"
#include "suitedb/DemoPlant.h"
#include "suitedb/Sqlite.h"

#include <ostream>

namespace est024::cli {

int demoDb(const Arguments& args, std::ostream& out, std::ostream& err)
{
    // Help is answered before any parsing, so -h works even beside an unknown option.
    if (wantsHelp(args)) {
        out << "usage: est024 demo-db FILE [--seed N] [--days N] [--heads-per-day N] [--start YYYY-MM-DD] [--force]\n"
               "Creates a stand-in database in FILE holding a demo plant: two companies, slaughter lines for\n"
               "cattle, pigs, sheep and buffalo, quartering, shipping, deboning, purchases and returns.\n"
               "The same options always give the same rows. Defaults: --seed 1 --days 10 --heads-per-day 40\n"
               "--start 2026-11-02 (no slaughter on Sundays). FILE - writes to standard output. An existing FILE is\n"
               "replaced only with --force.\n";
        return kExitOk;
    }
    // The bool says whether the option takes a value; --force is the only bare flag.
    ParsedOptions options(
        args, {{"seed", true}, {"days", true}, {"heads-per-day", true}, {"start", true}, {"force", false}});
    const std::string& path = databaseFileArgument(options.positionals());

    suitedb::DemoOptions demo;
    // An option left out keeps the DemoOptions default. A given one must be a whole number within
    // its range, and the parser throws UsageError when it is not.
    if (auto seed = options.unsignedInteger("seed"))
        demo.seed = *seed;
    if (auto days = options.integer("days", 1, suitedb::kMaxDemoDays))
        demo.days = static_cast<int>(*days);
    if (auto heads = options.integer("heads-per-day", 1, suitedb::kMaxDemoHeadsPerDay))
        demo.headsPerDay = static_cast<int>(*heads);
    if (auto start = options.value("start")) {
        dbaccess::DateTime day;
        // Ten characters exactly, so a date with a time part is refused.
        if (start->size() != 10 || !dbaccess::parseIsoDateTime(*start, day))
            throw UsageError("option --start needs a date YYYY-MM-DD, not '" + *start + "'");
        demo.start = day;
    }
    // The options are checked together after each was checked alone; suitedb::Error is rethrown as
    // UsageError so a bad combination is reported as a wrong command line.
    try {
        suitedb::validateDemoOptions(demo);
    } catch (const suitedb::Error& e) {
        throw UsageError(e.what());
    }

    std::vector<std::pair<std::string, long long>> counts;
    // counts is filled inside the callback, after the demo rows are in, so the report lists the
    // rows actually written.
    const int status = createDatabaseFile(path, options.has("force"), err, [&](sqlite3* db) {
        suitedb::fillDemoPlant(db, demo);
        counts = suitedb::tableRowCounts(db);
    });
    // A status other than kExitOk is passed on, and no report is printed.
    if (status != kExitOk)
        return status;

    // DateTime counts whole days here, so the last day is start plus days minus one; with --days
    // 10 it is nine days after the start.
    const dbaccess::DateTime last{demo.start.days + demo.days - 1};
    // When the database goes to standard output, the report goes to err so the file bytes stay
    // clean.
    std::ostream& report = reportStream(path, out, err);
    report << "demo plant written to " << path << "\n"
        << "seed " << demo.seed << ", slaughter days " << dbaccess::formatIsoDateTime(demo.start) << " to "
        << dbaccess::formatIsoDateTime(last) << " (no slaughter on Sundays), " << demo.headsPerDay
        << " heads per slaughter day\nrows per table:\n";
    for (const auto& [table, count] : counts)
        report << "  " << table << ' ' << count << '\n';
    return kExitOk;
}

} // namespace est024::cli
