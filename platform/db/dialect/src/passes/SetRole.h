#pragma once
// SET ROLE role IDENTIFIED BY password, read from the raw text, so that the
// password never becomes a token, a statement text or part of a message: the
// translation binds role and password as hidden values.

#include "dbaccess/dialect/Translator.h"

#include <optional>
#include <string_view>

namespace dbaccess::dialect {

// nullopt when the text is not a SET ROLE statement; throws dbaccess::Error
// for a malformed one, without the password.
std::optional<Translation> translateSetRole(std::string_view sql);

} // namespace dbaccess::dialect
