#pragma once
// Per-connection session state of the embedded backend: what Oracle keeps per
// database session and the stand-in's package objects read and change; the
// types the adapter and the backend share for a database's columns and
// package routines. For the engine's backends, its adapter and the stand-in:
// the module never includes this header.

#include "dbaccess/AsciiText.h"
#include "dbaccess/Value.h"

#include <map>
#include <set>
#include <string>

namespace dbaccess {

struct SessionState {
    std::string user;                 // USER: the connected database user, upper case
    double clockOffsetDays = 0.0;     // SYSDATE = local clock + this offset (tests move the server clock)
    std::set<std::string, CaseInsensitiveLess> enabledRoles;
    // Package variables of the stand-in's packages (e.g. the current company).
    std::map<std::string, Value, CaseInsensitiveLess> variables;
};

// The data type of an expression as the suite's database types it.
enum class SqlType { Unknown, Number, Text, Date, Blob };

// A routine (function or procedure) of a database package, e.g.
// ORVEX.PKG_ORVEX.GET_EMPRESA, made available to statements in the suite's dialect.
struct RoutineInfo {
    std::string sqliteName;   // name of the SQLite function that implements it
    SqlType resultType = SqlType::Unknown;  // of a function; Unknown for a procedure
    bool isProcedure = false; // called as a statement inside BEGIN ... END;
    int minArgs = 0;
    int maxArgs = 0;
};

// Where the routines of a database's packages are made known: the stand-in's
// installer (SqliteBackend.h) adds them to every connection of the embedded
// backend.
class RoutineRegistry {
public:
    virtual ~RoutineRegistry() = default;
    // qualifiedName as the dialect writes it ("ORVEX.PKG_ORVEX.GET_EMPRESA"); case-insensitive.
    virtual void addRoutine(const std::string& qualifiedName, RoutineInfo info) = 0;
};

} // namespace dbaccess
