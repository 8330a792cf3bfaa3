#pragma once
// A connection of the data-access engine: one database session. The host opens
// it and keeps owning it; the module attaches its Database object to it (the
// handle that DBSync receives is a pointer to this object).

#include "dbaccess/AsciiText.h"
#include "dbaccess/Cancel.h"
#include "dbaccess/Value.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dbaccess {

struct ResultColumn {
    std::string name;
    FieldType type = FieldType::Unknown;
};

// A finished result: every row of a statement, in its order.
struct ResultSet {
    std::vector<ResultColumn> columns;
    std::vector<std::vector<Value>> rows;
    long long rowsAffected = -1;  // DML: rows changed; queries: -1
};

// Parameter bindings by name; names compare without regard to case.
using Bindings = std::map<std::string, Value, CaseInsensitiveLess>;

class Connection : public Interruptible {
public:
    // Opens a connection from a connection string:
    //   sqlite:PATH[;user=NAME]   the embedded backend (PATH may be :memory:)
    //   odbc:DSN=NAME[;UID=USER][;PWD=...]  or  odbc:DRIVER=...;...
    //                             a server through the ODBC driver manager
    //                             (user= and password= stand for UID and PWD)
    // Throws Error on failure. The password of a connection string is never
    // part of an error message.
    static std::unique_ptr<Connection> open(std::string_view connectionString);

    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement in the suite's dialect with its named parameters and
    // returns all its rows (or the number of rows changed). A block
    // BEGIN ... END; runs as one unit: all or nothing.
    virtual ResultSet execute(std::string_view sql, const Bindings& params = {}) = 0;

    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    // The database user of the session (USER), upper case.
    virtual std::string user() const = 0;

    // Backend name: "sqlite" or "odbc".
    virtual std::string backend() const = 0;

    // A second session on the same database with this one's user, roles,
    // clock and package variables, to read at the same time from another
    // thread. nullptr when there is none to be had: a server reached through
    // ODBC (a second login), a database only this session sees (in memory),
    // or while this session holds what the other would not see: changes not
    // yet committed, temporary tables, attached databases.
    virtual std::unique_ptr<Connection> openReader() const { return nullptr; }

protected:
    Connection() = default;

    // Whether the request of the statement running now was cancelled (see
    // CancelScope): the backend reports its failure as Cancelled.
    bool cancelRequested() const noexcept
    {
        const std::atomic<bool>* flag = cancelFlag();
        return flag && flag->load(std::memory_order_acquire);
    }
    // The flag of the token the statements run under now, null when none does.
    const std::atomic<bool>* cancelFlag() const noexcept { return cancelFlag_.load(std::memory_order_acquire); }

private:
    friend class CancelScope;
    // Stops the statement running now; called from the cancelling thread.
    // A backend that cannot stop a statement lets it finish.
    void interrupt() noexcept override {}

    std::atomic<const std::atomic<bool>*> cancelFlag_{nullptr};
};

} // namespace dbaccess
