#pragma once
// The demo plant: a deterministic, realistic meat-processing plant written
// into an empty stand-in database. The same options always give the same rows.
//
// Two companies with traceability codes and logos; slaughter lines for cattle,
// pigs, sheep and buffalo; carcass weighings and labels; quartering into
// stock lots; shipping on sales orders; deboning; purchase receipts and
// customer returns. See docs/STANDIN.md for what the plant holds and which
// database users see which lines.

#include "dbaccess/Value.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace suitedb {

struct DemoOptions {
    std::uint64_t seed = 1;
    int days = 10;          // calendar days from `start`; no slaughter on Sundays
    int headsPerDay = 40;   // animals slaughtered per slaughter day, over all lines
    dbaccess::DateTime start{46328.0};  // 2026-11-02, a Monday
};

inline constexpr int kMaxDemoDays = 3660;
inline constexpr int kMaxDemoHeadsPerDay = 10000;

// The database user of the demo host: it sees every line of the plant.
inline constexpr std::string_view kDemoUser = "ORVEX";

// Throws Error when an option is out of range (days 1 to kMaxDemoDays, heads
// per day 1 to kMaxDemoHeadsPerDay, start a whole day, last day no later than
// 9999-12-31).
void validateDemoOptions(const DemoOptions& options);

// Writes the plant into `db`, which holds the stand-in schema and no plant
// rows. Runs inside the caller's transaction when there is one.
void fillDemoPlant(sqlite3* db, const DemoOptions& options);

// Rows per table of the stand-in database, in table name order.
std::vector<std::pair<std::string, long long>> tableRowCounts(sqlite3* db);

} // namespace suitedb
