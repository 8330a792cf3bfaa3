#pragma once
// The demo plant in a database file, built once per test program: ten
// calendar days from Monday 2 November 2026, 40 heads a slaughter day, with
// kPlantRolePassword as the role's password. A file, so that a lost
// connection can be opened again and find the same rows.

#include "dbaccess/Value.h"

#include <string>

namespace reliability {

inline constexpr const char* kPlantRolePassword = "RolePwd_4711";

// The database file; built on the first call.
const std::string& plantFile();

// The connection string of the plant for a database user.
std::string plantConnection(const std::string& user = "ORVEX");

// A copy of the plant in a file of its own, for a test that changes rows.
std::string plantCopy(const std::string& folder);

// The request of a report over the whole plant: every line, the ten days,
// both base dates on the last day, traceability on.
struct PlantDays {
    static constexpr double first = 46328.0;  // 2026-11-02
    static constexpr double last = 46337.0;   // 2026-11-11
};

} // namespace reliability
