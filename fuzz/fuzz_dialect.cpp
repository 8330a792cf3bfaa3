// Fuzz target of the dialect adapter: any text goes through the parameter
// scanner, the tokenizer and the translator against the suite's objects; a
// translation that succeeds must be text that SQLite's parser survives.
// dbaccess::Error is the expected way to refuse; any other exception, a crash
// or undefined behaviour is a bug.

#include "dbaccess/Error.h"
#include "dbaccess/dialect/Lexer.h"
#include "dbaccess/dialect/Translator.h"

#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace dbaccess;
using namespace dbaccess::dialect;

// Answers table lookups from the in-memory SQLite schema and routine lookups from a fixed map of
// four names.
class FuzzCatalog : public Catalog {
public:
    explicit FuzzCatalog(sqlite3* db) : db_(db)
    {
        // The two functions take at most two arguments and return a number; the two procedures
        // below take at most one.
        RoutineInfo f;
        f.sqliteName = "fuzz_function";
        f.resultType = SqlType::Number;
        f.maxArgs = 2;
        routines_["ORVEX.PKG_ORVEX.GET_EMPRESA"] = f;
        routines_["ORVEX.PKG_ERRO.MENSAGEM_ERRO"] = f;
        RoutineInfo p;
        p.sqliteName = "fuzz procedure";  // a name that must be quoted
        p.isProcedure = true;
        p.maxArgs = 1;
        routines_["ORVEX.SET_NLS_PARAMETERS"] = p;
        routines_["ORVEX.PKG_ORVEX.SET_EMPRESA"] = p;
    }

    std::optional<TableInfo> table(std::string_view name) const override
    {
        std::optional<TableInfo> info;
        sqlite3_stmt* find = nullptr;
        // The match ignores case, and sqliteName takes the name as stored, so the translator
        // always gets the schema's spelling.
        sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE", -1, &find,
                           nullptr);
        sqlite3_bind_text(find, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(find) == SQLITE_ROW) {
            TableInfo t;
            t.sqliteName = reinterpret_cast<const char*>(sqlite3_column_text(find, 0));
            sqlite3_stmt* cols = nullptr;
            const std::string pragma = "PRAGMA table_info(\"" + t.sqliteName + "\")";
            sqlite3_prepare_v2(db_, pragma.c_str(), -1, &cols, nullptr);
            while (sqlite3_step(cols) == SQLITE_ROW) {
                const std::string decl = reinterpret_cast<const char*>(sqlite3_column_text(cols, 2));
                // The first match wins: VARCHAR2(20) gives Text and NUMBER gives Number, and a
                // declared type holding both DATE and CHAR would be Date.
                const SqlType type = decl.find("DATE") != std::string::npos   ? SqlType::Date
                                     : decl.find("CHAR") != std::string::npos ? SqlType::Text
                                     : decl.find("BLOB") != std::string::npos ? SqlType::Blob
                                                                              : SqlType::Number;
                t.columns.push_back({reinterpret_cast<const char*>(sqlite3_column_text(cols, 1)), type});
            }
            sqlite3_finalize(cols);
            info = std::move(t);
        }
        // find is finalized whether or not a table matched.
        sqlite3_finalize(find);
        return info;
    }

    std::optional<RoutineInfo> routine(std::string_view name) const override
    {
        auto it = routines_.find(std::string(name));
        if (it == routines_.end())
            return std::nullopt;
        return it->second;
    }

private:
    sqlite3* db_;
    // CaseInsensitiveLess makes routine lookups ignore case.
    std::map<std::string, RoutineInfo, CaseInsensitiveLess> routines_;
};

struct World {
    // The schema file is named by EST024_FUZZ_SCHEMA. The results of open and exec are not
    // checked.
    World()
    {
        sqlite3_open(":memory:", &db);
        std::ifstream in(EST024_FUZZ_SCHEMA);
        std::stringstream schema;
        schema << in.rdbuf();
        sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, nullptr);
        // One table whose name contains a dot, so a qualified name ORVEX.T can resolve to it.
        sqlite3_exec(db, "CREATE TABLE \"ORVEX.T\" (ID NUMBER, NOME VARCHAR2(20), DATA DATE, FOTO BLOB)", nullptr, nullptr,
                     nullptr);
        session.user = "FUZZ";
        installOracleFunctions(db, &session);
        catalog = std::make_unique<FuzzCatalog>(db);
    }
    sqlite3* db = nullptr;
    SessionState session;
    std::unique_ptr<FuzzCatalog> catalog;
};

World& world()
{
    // Built on the first input and shared by all later ones, so the setup runs once.
    static World w;
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    // These two calls sit outside any try, so any exception they throw ends the run as a fault.
    const auto names = parameterNames(sql);
    scanParameters(sql);
    try {
        // The parity of the size picks the tokenizer's second argument, so both settings get
        // exercised.
        tokenize(sql, size % 2 == 0);
    } catch (const Error&) {
    }
    // Parameters typed in turn as numbers, dates and texts, with values, so
    // that constant folding runs too.
    ParamMap params;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ParamInfo p;
        // With five names and 10 bytes of input: Number 3, Date, Text without value, Number with
        // an empty Value, then Number 3 again.
        switch (i % 4) {
        case 0: p = {SqlType::Number, Value::fromFloat(static_cast<double>(size % 7))}; break;
        case 1: p = {SqlType::Date, Value::fromDateTime(DateTime{45356.25})}; break;
        case 2: p = {SqlType::Text, std::nullopt}; break;
        default: p = {SqlType::Number, Value()}; break;
        }
        // A name that appears twice keeps the type of its later position.
        params[names[i]] = p;
    }
    World& w = world();
    try {
        const Translation t = translate(sql, *w.catalog, params);
        for (const Step& step : t.steps) {
            sqlite3_stmt* st = nullptr;
            // A failed prepare is not a fault; only a crash inside SQLite's parser is.
            if (sqlite3_prepare_v2(w.db, step.sql.c_str(), static_cast<int>(step.sql.size()), &st, nullptr) == SQLITE_OK)
                sqlite3_finalize(st);
        }
    } catch (const Error&) {
    }
    return 0;
}
