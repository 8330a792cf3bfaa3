#pragma once
// Failures of the data-access engine are exceptions that carry the database's
// message and, outermost last, the contexts they passed through.

#include <stdexcept>
#include <string>
#include <vector>

namespace dbaccess {

class Error : public std::runtime_error {
public:
    // message: the database's own message, e.g. "ORA-00942: table or view does not exist".
    explicit Error(std::string message, std::string sqlState = {});

    const std::string& databaseMessage() const { return databaseMessage_; }
    const std::string& sqlState() const { return sqlState_; }
    const std::vector<std::string>& contexts() const { return contexts_; }

    // Adds where the error passed ("while opening Q_Relatorio"). The context
    // never holds statement text or bound values: those may carry secrets.
    Error& addContext(std::string context);

    // what() is the database's message alone; describe() adds the contexts.
    std::string describe() const;

private:
    std::string databaseMessage_;
    std::string sqlState_;
    std::vector<std::string> contexts_;
};

// The connection to the server is gone (lost, closed under the caller).
class ConnectionLost : public Error {
public:
    using Error::Error;
};

} // namespace dbaccess
