#pragma once
// The one scanner of statement text in the suite's dialect. It knows string
// literals ('it''s'), quoted identifiers ("Data"), comments (-- to end of line,
// /* ... */) and named parameters (:name, :1), so that nothing inside a literal,
// a quoted identifier or a comment is ever taken for a parameter.

#include <string>
#include <string_view>
#include <vector>

namespace dbaccess::dialect {

enum class TokenKind {
    Identifier,       // unquoted name: text as written
    QuotedIdentifier, // "name": text without the quotes, "" undoubled
    String,           // 'text': text without the quotes, '' undoubled
    Number,           // 12, 0.99999, .5, 1e3
    Parameter,        // :name or :1: text is the name without the colon
    Operator,         // ( ) , . ; + - * / || = <> != ^= < <= > >= and the like
    Comment,          // kept only when asked for
    Whitespace,       // kept only when asked for
    End
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::size_t offset = 0;  // byte offset in the statement
    std::size_t length = 0;  // bytes of the statement that the token covers
};

// Throws dbaccess::Error for an unterminated literal, quoted identifier or
// comment, naming the construct and its offset.
std::vector<Token> tokenize(std::string_view sql, bool keepCommentsAndSpace = false);

struct ParameterOccurrence {
    std::string name;         // as written, without the colon
    std::size_t offset = 0;   // offset of the colon
    std::size_t length = 0;   // colon and name
};

// The named parameters of a statement in order of appearance. A colon that
// follows a name or another colon (PL/SQL's := or host-variable forms like
// a::b) is no parameter. An unterminated literal or comment hides the rest of
// the text: the scanner never throws.
std::vector<ParameterOccurrence> scanParameters(std::string_view sql);

// The distinct parameter names of a statement, upper case, in order of first use.
std::vector<std::string> parameterNames(std::string_view sql);

} // namespace dbaccess::dialect
