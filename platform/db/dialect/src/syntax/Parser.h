#pragma once
// Recursive-descent parser of the suite's dialect into the syntax tree of
// SyntaxTree.h. It knows Oracle's precedence (|| binds like binary + and -) and
// refuses what the adapter cannot translate, naming the construct.

#include "SyntaxTree.h"
#include "dbaccess/dialect/Lexer.h"

#include <string>
#include <string_view>
#include <vector>

namespace dbaccess::dialect {

// tokens: tokenize(sql) without comments and blanks. Throws dbaccess::Error.
ast::Script parseScript(std::string_view sql, const std::vector<Token>& tokens);

// True when the token is the given keyword (case-insensitive, unquoted).
bool isKeyword(const Token& t, std::string_view keyword);

} // namespace dbaccess::dialect
