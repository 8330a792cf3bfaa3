#pragma once
// The path to an Oracle server through ODBC: the suite's statements travel
// unchanged, their named parameters turned into markers (one binding per
// occurrence); dates travel as ODBC timestamps, fields are typed by the
// driver's column descriptions.

#include "OdbcSession.h"

namespace dbaccess::odbc {

class OracleOdbcConnection final : public OdbcSession {
public:
    OracleOdbcConnection(OdbcLink link, const ConnectionString& connectionString);

    ResultSet execute(std::string_view sql, const Bindings& params) override;

    // A server's clock is not a session's to move: refused.
    void setClockOffset(double days) override;
};

} // namespace dbaccess::odbc
