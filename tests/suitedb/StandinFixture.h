#pragma once
// A stand-in database in memory with the package functions installed, as the
// embedded backend installs them into each of its connections.

#include "suitedb/Packages.h"
#include "suitedb/Schema.h"
#include "suitedb/Sqlite.h"

#include <map>
#include <optional>
#include <string>

namespace suitedb::test {

class RecordingRegistry : public dbaccess::RoutineRegistry {
public:
    void addRoutine(const std::string& qualifiedName, dbaccess::RoutineInfo info) override { routines[qualifiedName] = info; }
    std::map<std::string, dbaccess::RoutineInfo, dbaccess::CaseInsensitiveLess> routines;
};

// One connection of the stand-in: its own session state and packages.
struct StandinConnection {
    explicit StandinConnection(const std::string& path = ":memory:", bool create = true)
        : db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI)
    {
        if (create)
            createSchema(db.get());
        install(db.get(), session, registry);
    }

    // The first column of the first row, as text; nullopt for NULL.
    std::optional<std::string> scalar(const std::string& sql)
    {
        Statement st(db.get(), sql);
        if (!st.step() || st.isNull(0))
            return std::nullopt;
        return st.text(0);
    }

    // The error message of a statement that is expected to fail; empty when it succeeds.
    std::string errorOf(const std::string& sql)
    {
        try {
            Statement st(db.get(), sql);
            while (st.step()) {
            }
        } catch (const Error&) {
            return sqlite3_errmsg(db.get());
        }
        return {};
    }

    long long count(const std::string& sql) { return std::stoll(scalar(sql).value_or("0")); }

    SqliteDb db;
    dbaccess::SessionState session;
    RecordingRegistry registry;
};

} // namespace suitedb::test
