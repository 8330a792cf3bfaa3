#pragma once
// The path to a SQLite database through its ODBC driver (the stand-in
// database without the embedded backend): the suite's statements get the
// Oracle-dialect adapter's translation, as the embedded backend gives them.
// The adapter's SQL functions and the database's package routines must be
// loaded into the driver's SQLite as an extension (LoadExt=); the driver runs
// one statement at a time, and hands values over as text.

#include "OdbcSession.h"

#include "../SqliteCatalog.h"
#include "../SqliteDialectSupport.h"

namespace dbaccess::odbc {

class SqliteOdbcConnection final : public OdbcSession {
public:
    // Throws Error when the database lacks the extension's functions.
    SqliteOdbcConnection(OdbcLink link, const ConnectionString& connectionString);

    ResultSet execute(std::string_view sql, const Bindings& params) override;
    void close() override;

    // SYSDATE through the extension's clock offset.
    void setClockOffset(double days) override;

private:
    std::vector<std::string_view> nativeStatements(std::string_view sql) const override;
    Reading nativeReading() const override { return Reading::SqliteNative; }
    void wordFailure(Diagnostic& diagnostic, bool& lost) const override;

    ResultSet runStep(const dialect::Step& step, const Bindings& params, bool wantRows);
    bool callIfPresent(const char* function, const std::vector<Value>& arguments, ResultSet* result = nullptr);
    std::vector<std::vector<std::string>> textRows(const std::string& sql, const std::string& text) const;

    SqliteCatalog catalog_;
    TranslationCache cache_;
};

} // namespace dbaccess::odbc
