/*
 * Recognizes a SET ROLE statement by scanning the raw SQL text, before any tokenizer sees it, and
 * turns it into a one-step translation. translateSetRole returns nullopt when the text does not
 * open with the whole words SET and ROLE, and throws an Error that carries only an offset when the
 * rest is malformed. Otherwise it binds the role and the optional password as the step's hidden
 * values, so neither appears in the step's SQL. The helpers in the anonymous namespace share one
 * cursor passed by reference, and each advances it only when it matches.
 */
#include "passes/SetRole.h"

#include "functions/FunctionNames.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Error.h"

#include <string>

namespace dbaccess::dialect {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Letters, digits, _, $ and # of ASCII, whatever the process's locale.
bool isWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

// Succeeds only when word is followed by a blank or the end of the text, so "SETX" never matches
// "SET". On success i moves past the word. On failure i is left as it was, so the caller can
// report the offset where the word was expected.
bool matchWord(std::string_view s, std::size_t& i, std::string_view word)
{
    if (!startsWithIgnoringCase(s.substr(i), word))
        return false;
    const std::size_t end = i + word.size();
    if (end < s.size() && !isBlank(s[end]))
        return false;
    i = end;
    return true;
}

void skipBlanks(std::string_view s, std::size_t& i)
{
    while (i < s.size() && isBlank(s[i]))
        ++i;
}

} // namespace

// Each step advances i over the text, with blanks skipped between the parts. For example, "  set
// role clerk identified by pw1" reads the role, then the password, then checks that nothing but
// blanks follows.
std::optional<Translation> translateSetRole(std::string_view sql)
{
    std::size_t i = 0;
    skipBlanks(sql, i);
    if (!matchWord(sql, i, "SET"))
        return std::nullopt;
    skipBlanks(sql, i);
    if (!matchWord(sql, i, "ROLE"))
        return std::nullopt;
    skipBlanks(sql, i);
    auto syntaxError = [](std::size_t at) {
        throw Error("ORA-00933: SQL command not properly ended (SET ROLE at offset " + std::to_string(at) + ")");
    };
    // The role: a name or a quoted name.
    std::string role;
    // A quoted role keeps every character up to the next double quote as written. An empty pair ""
    // or a missing closing quote is ORA-00933 at the opening quote.
    if (i < sql.size() && sql[i] == '"') {
        const std::size_t close = sql.find('"', i + 1);
        if (close == std::string_view::npos || close == i + 1)
            syntaxError(i);
        role = std::string(sql.substr(i + 1, close - i - 1));
        i = close + 1;
    } else {
        const std::size_t start = i;
        while (i < sql.size() && isWordChar(sql[i]))
            ++i;
        if (i == start)
            throw Error("ORA-01919: role does not exist (SET ROLE at offset " + std::to_string(start) + ")");
        // An unquoted role is the longest run of word characters, folded with asciiUpper. A quoted
        // role is not folded.
        role = asciiUpper(sql.substr(start, i - start));
    }
    // afterRole lets the code tell "role IDENTIFIED" from text glued to the role: "SET ROLE r;"
    // stops the word at ';' with no blank skipped, so the check below raises ORA-00933 there.
    std::size_t afterRole = i;
    skipBlanks(sql, i);
    if (i < sql.size() && sql[i] == ',')
        throw Error("unsupported construct: SET ROLE with several roles at offset " + std::to_string(i));
    // Anything after the role must be IDENTIFIED BY and one password, followed only by blanks.
    std::optional<std::string> password;
    if (i < sql.size()) {
        if (i == afterRole || !matchWord(sql, i, "IDENTIFIED"))
            syntaxError(i);
        skipBlanks(sql, i);
        if (!matchWord(sql, i, "BY"))
            throw Error("ORA-00924: missing BY keyword (SET ROLE at offset " + std::to_string(i) + ")");
        skipBlanks(sql, i);
        if (i >= sql.size())
            throw Error("ORA-00988: missing or invalid password(s) (SET ROLE)");
        if (sql[i] == '"') {
            const std::size_t close = sql.find('"', i + 1);
            if (close == std::string_view::npos)
                throw Error("ORA-00988: missing or invalid password(s) (SET ROLE)");
            // Unlike a quoted role, a quoted password may be empty (""). Only a missing closing
            // quote is ORA-00988.
            password = std::string(sql.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            // An unquoted password is a word of letters, digits, _, $ and #.
            const std::size_t start = i;
            while (i < sql.size() && isWordChar(sql[i]))
                ++i;
            if (i == start)
                throw Error("ORA-00988: missing or invalid password(s) (SET ROLE)");
            password = std::string(sql.substr(start, i - start));
        }
        skipBlanks(sql, i);
        if (i < sql.size())
            syntaxError(i);
    }
    Translation t;
    t.kind = Translation::Kind::SetRole;
    Step step;
    // The SQL text is the same for every role and password: both travel only as hidden values,
    // bound to ?1 and ?2 in that order.
    step.sql = std::string("SELECT ") + fn::kSetRole + "(?1, ?2)";
    step.hiddenValues.push_back(Value::fromText(role));
    // Without IDENTIFIED BY, the second hidden value is a default-constructed Value.
    step.hiddenValues.push_back(password ? Value::fromText(*password) : Value());
    t.steps.push_back(std::move(step));
    return t;
}


} // namespace dbaccess::dialect
