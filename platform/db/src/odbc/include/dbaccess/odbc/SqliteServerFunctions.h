#pragma once
// What the engine asks of a SQLite database that it reaches through an ODBC
// driver, beyond the adapter's SQL functions: the database's package routines
// and a way to set the session's user and clock. A loadable extension of that
// SQLite (the driver's LoadExt= attribute) provides these functions; the
// engine calls them right after connecting.
//
// Header only, so that an extension needs none of the engine's libraries.

#include "dbaccess/Session.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace dbaccess::odbc {

// dbaccess_routines(): text, one routine a line (formatRoutineLine).
inline constexpr const char* kRoutinesFunction = "dbaccess_routines";
// dbaccess_set_user(name): USER of the session from now on (upper case).
inline constexpr const char* kSetUserFunction = "dbaccess_set_user";
// dbaccess_set_clock_offset(days): SYSDATE = local clock + days.
inline constexpr const char* kSetClockOffsetFunction = "dbaccess_set_clock_offset";

// "QUALIFIED.NAME<TAB>sqlite_name<TAB>result type<TAB>procedure<TAB>min<TAB>max",
// the result type as the number of its SqlType, procedure 0 or 1.
inline std::string formatRoutineLine(const std::string& qualifiedName, const RoutineInfo& info)
{
    return qualifiedName + '\t' + info.sqliteName + '\t' + std::to_string(static_cast<int>(info.resultType)) + '\t'
           + (info.isProcedure ? "1" : "0") + '\t' + std::to_string(info.minArgs) + '\t' + std::to_string(info.maxArgs);
}

struct RoutineLine {
    std::string qualifiedName;
    RoutineInfo info;
};

// nullopt for a line that does not have that form.
inline std::optional<RoutineLine> parseRoutineLine(std::string_view line)
{
    std::string_view fields[6];
    for (int i = 0; i < 6; ++i) {
        const auto tab = line.find('\t');
        if ((tab == std::string_view::npos) != (i == 5))
            return std::nullopt;
        fields[i] = line.substr(0, tab);
        line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    }
    auto number = [](std::string_view s, int& out) {
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size();
    };
    int type = 0, procedure = 0;
    RoutineLine r;
    if (fields[0].empty() || fields[1].empty() || !number(fields[2], type) || type < 0
        || type > static_cast<int>(SqlType::Blob) || !number(fields[3], procedure) || procedure < 0 || procedure > 1
        || !number(fields[4], r.info.minArgs) || !number(fields[5], r.info.maxArgs))
        return std::nullopt;
    r.qualifiedName = std::string(fields[0]);
    r.info.sqliteName = std::string(fields[1]);
    r.info.resultType = static_cast<SqlType>(type);
    r.info.isProcedure = procedure == 1;
    return r;
}

} // namespace dbaccess::odbc
