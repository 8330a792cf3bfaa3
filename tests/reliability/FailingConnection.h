#pragma once
// A connection of the data-access engine for fault tests: it passes every
// statement to a real connection of the embedded backend until a fault set
// by the test strikes.
//   - A lost connection: the real connection is closed under the caller when
//     the chosen statement arrives, so that statement and every later one fail
//     the way the engine fails them when the server is gone (ConnectionLost).
//     reconnect() opens it again, as a host does after the network returns.
//   - A refused statement: the chosen statement fails with a database error
//     of the test's choosing; the connection stays.
// A statement is chosen by a predicate on its text and the how-manieth
// statement matching it is (1 for the first).

#include "dbaccess/Connection.h"
#include "dbaccess/NativeAccess.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reliability {

using StatementMatch = std::function<bool(std::string_view sql)>;

// Statement texts that contain fragment, compared without regard to letter case.
StatementMatch containing(std::string fragment);
// The statement text exactly.
StatementMatch exactly(std::string text);
// Every statement.
StatementMatch anyStatement();

class FailingConnection final : public dbaccess::Connection, public dbaccess::NativeAccess {
public:
    // connectionString as for dbaccess::Connection::open.
    explicit FailingConnection(std::string connectionString);
    ~FailingConnection() override;

    // The connection is lost when the occurrence-th statement matching arrives.
    void loseAt(StatementMatch match, int occurrence = 1);
    // The occurrence-th statement matching fails with message; later ones run.
    void refuseAt(StatementMatch match, std::string message, int occurrence = 1);
    // Forgets the fault set and opens the real connection again when it was lost.
    void reconnect();
    bool lost() const { return !inner_->isOpen(); }

    // Statements the caller sent, in order (execute and executeNative alike).
    const std::vector<std::string>& statements() const { return statements_; }

    // The real connection (to inspect the database behind the caller's back).
    dbaccess::Connection& inner() { return *inner_; }

    dbaccess::ResultSet execute(std::string_view sql, const dbaccess::Bindings& params = {}) override;
    dbaccess::ResultSet executeNative(std::string_view sql, const dbaccess::Bindings& params = {}) override;
    bool isOpen() const override { return inner_->isOpen(); }
    void close() override { inner_->close(); }
    std::string user() const override { return inner_->user(); }
    void setClockOffset(double days) override;
    std::string backend() const override { return inner_->backend(); }

private:
    // Applies the fault to a statement about to run.
    void strike(std::string_view sql);

    enum class Fault { None, Lose, Refuse };
    std::string connectionString_;
    std::unique_ptr<dbaccess::Connection> inner_;
    double clockOffset_ = 0;
    Fault fault_ = Fault::None;
    StatementMatch match_;
    int remaining_ = 0;
    std::string message_;
    std::vector<std::string> statements_;
};

} // namespace reliability
