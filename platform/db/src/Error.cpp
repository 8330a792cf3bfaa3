/*
 * Error keeps the database message and its SQLSTATE. addContext stacks context lines and returns
 * the Error for chaining. describe() prints each context on its own indented line after the
 * message.
 */
#include "dbaccess/Error.h"

namespace dbaccess {

Error::Error(std::string message, std::string sqlState)
    : std::runtime_error(message), databaseMessage_(std::move(message)), sqlState_(std::move(sqlState))
{
}

Error& Error::addContext(std::string context)
{
    contexts_.push_back(std::move(context));
    return *this;
}

std::string Error::describe() const
{
    std::string s = databaseMessage_;
    for (const std::string& c : contexts_)
        s += "\n  " + c;
    return s;
}

} // namespace dbaccess
