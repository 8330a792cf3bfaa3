#include "dbaccess/dialect/Translator.h"

#include "dbaccess/Error.h"

#include <sqlite3.h>

namespace dbaccess::dialect {

// Placeholder until the parser and printer land: every statement is refused.
Translation translate(std::string_view, const Catalog&, const ParamMap&)
{
    throw Error("unsupported construct: statement (the dialect adapter is not built yet)");
}

int installOracleFunctions(sqlite3*, SessionState*)
{
    return SQLITE_OK;
}

} // namespace dbaccess::dialect
