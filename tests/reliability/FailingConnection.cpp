#include "FailingConnection.h"

#include "dbaccess/Error.h"
#include "dbaccess/NativeAccess.h"

#include <algorithm>
#include <cctype>

namespace reliability {

namespace {

std::string lowered(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

StatementMatch containing(std::string fragment)
{
    return [f = lowered(fragment)](std::string_view sql) { return lowered(sql).find(f) != std::string::npos; };
}

StatementMatch exactly(std::string text)
{
    return [t = std::move(text)](std::string_view sql) { return sql == t; };
}

StatementMatch anyStatement()
{
    return [](std::string_view) { return true; };
}

FailingConnection::FailingConnection(std::string connectionString)
    : connectionString_(std::move(connectionString)), inner_(dbaccess::Connection::open(connectionString_))
{
}

FailingConnection::~FailingConnection() = default;

void FailingConnection::loseAt(StatementMatch match, int occurrence)
{
    fault_ = Fault::Lose;
    match_ = std::move(match);
    remaining_ = occurrence;
}

void FailingConnection::refuseAt(StatementMatch match, std::string message, int occurrence)
{
    fault_ = Fault::Refuse;
    match_ = std::move(match);
    remaining_ = occurrence;
    message_ = std::move(message);
}

void FailingConnection::reconnect()
{
    fault_ = Fault::None;
    if (!inner_->isOpen()) {
        inner_ = dbaccess::Connection::open(connectionString_);
        // The session's server clock as the caller left it.
        dbaccess::setClockOffset(*inner_, clockOffset_);
    }
}

void FailingConnection::setClockOffset(double days)
{
    clockOffset_ = days;
    dbaccess::setClockOffset(*inner_, days);
}

void FailingConnection::strike(std::string_view sql)
{
    statements_.emplace_back(sql);
    if (fault_ == Fault::None || !match_(sql) || --remaining_ > 0)
        return;
    const Fault fault = fault_;
    fault_ = Fault::None;
    if (fault == Fault::Lose)
        inner_->close();  // this statement and every later one meet a closed connection
    else
        throw dbaccess::Error(message_);
}

dbaccess::ResultSet FailingConnection::execute(std::string_view sql, const dbaccess::Bindings& params)
{
    strike(sql);
    return inner_->execute(sql, params);
}

dbaccess::ResultSet FailingConnection::executeNative(std::string_view sql, const dbaccess::Bindings& params)
{
    strike(sql);
    return dbaccess::executeNative(*inner_, sql, params);
}

} // namespace reliability
