#include "CommandSupport.h"

#include "suitedb/Packages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include <pwd.h>
#include <unistd.h>

namespace est024::cli {

std::string defaultUser()
{
    auto upper = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return s;
    };
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name)
        return upper(pw->pw_name);
    for (const char* variable : {"LOGNAME", "USER"})
        if (const char* v = std::getenv(variable); v && *v)
            return upper(v);
    throw UsageError("cannot tell the login name of this user; give --user");
}

dbaccess::DateTime requiredDate(const ParsedOptions& options, std::string_view name)
{
    const auto text = options.value(name);
    if (!text)
        throw UsageError("give --" + std::string(name) + " YYYY-MM-DD");
    dbaccess::DateTime day;
    if (text->size() != 10 || !dbaccess::parseIsoDateTime(*text, day))
        throw UsageError("option --" + std::string(name) + " needs a date YYYY-MM-DD, not '" + *text + "'");
    return day;
}

std::unique_ptr<dbaccess::Connection> openStandIn(const std::string& path, const std::string& user)
{
    if (!std::filesystem::exists(path))
        throw std::runtime_error("no database at " + path);
    suitedb::registerPackages();
    return dbaccess::Connection::open("sqlite:" + path + ";user=" + user);
}

} // namespace est024::cli
