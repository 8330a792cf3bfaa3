/*
 * Splits Oracle SQL text into tokens and finds its :name parameters. Both jobs go through Scanner,
 * which consumes one construct per step and appends a Token with kind, text, offset and length,
 * then finishes with an End token. tokenize scans strictly, so an unterminated string, quoted
 * identifier or block comment throws Error with an Oracle-style message. scanParameters scans
 * leniently, stops at such a construct and keeps only the parameter tokens. parameterNames
 * upper-cases those names and drops repeats, keeping first-seen order.
 */
#include "dbaccess/dialect/Lexer.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Error.h"

#include <string>

namespace dbaccess::dialect {

namespace {

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// Bytes of multi-byte UTF-8 characters count as letters: the suite's names
// may carry accented letters.
bool isNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || isDigit(c) || c == '_' || c == '$' || c == '#';
}

// Gives the closing delimiter for q-quoted text. Each bracket closes with its partner, and any
// other character closes with itself, so q'!x!' ends at the pair !'.
char closingDelimiter(char open)
{
    switch (open) {
    case '[': return ']';
    case '{': return '}';
    case '<': return '>';
    case '(': return ')';
    default: return open;
    }
}

// The one scanner behind tokenize() and scanParameters(). With `strict` an
// unterminated construct throws; without, it ends the scan (the rest of the
// text is inside the literal or comment, so it holds no parameter).
class Scanner {
public:
    // The scanner keeps a view of sql, not a copy, so the text must outlive run().
    Scanner(std::string_view sql, bool strict, bool keepCommentsAndSpace)
        : s_(sql), strict_(strict), keep_(keepCommentsAndSpace)
    {
    }

    // Each step consumes at least one byte, or returns false to end the scan. The End token is
    // pushed even after a lenient stop, with its offset at the text's length. Because tokens_ is
    // moved out, a Scanner serves a single run.
    std::vector<Token> run()
    {
        while (pos_ < s_.size()) {
            if (!step())
                break;
        }
        Token end;
        end.kind = TokenKind::End;
        end.offset = s_.size();
        tokens_.push_back(std::move(end));
        return std::move(tokens_);
    }

private:
    // Reading past the end gives 0, which passes none of the character tests, so lookahead such as
    // at(pos_ + 1) needs no bounds check.
    unsigned char at(std::size_t i) const { return i < s_.size() ? static_cast<unsigned char>(s_[i]) : 0; }

    // length runs from begin to the current position, so it covers the whole spelling, including
    // quotes, prefixes and a parameter's colon. text may hold only the inner content.
    void push(TokenKind kind, std::string text, std::size_t begin)
    {
        Token t;
        t.kind = kind;
        t.text = std::move(text);
        t.offset = begin;
        t.length = pos_ - begin;
        tokens_.push_back(std::move(t));
    }

    // Returns false when the scan must stop (lenient mode only).
    bool fail(const char* oracleMessage, const char* what, std::size_t begin)
    {
        // In lenient mode the position also jumps to the end, so run's loop cannot take another
        // step.
        if (strict_)
            throw Error(std::string(oracleMessage) + " (unterminated " + what + " at offset " + std::to_string(begin) + ")");
        pos_ = s_.size();
        return false;
    }

    bool step()
    {
        const std::size_t begin = pos_;
        const unsigned char c = at(pos_);

        // A whole run of whitespace becomes one token, and only when comments and space are kept.
        if (isSpace(c)) {
            while (pos_ < s_.size() && isSpace(at(pos_)))
                ++pos_;
            if (keep_)
                push(TokenKind::Whitespace, std::string(s_.substr(begin, pos_ - begin)), begin);
            return true;
        }
        // A -- comment stops before the newline, which the whitespace branch then takes. At the
        // end of the text it simply stops, so it never fails.
        if (c == '-' && at(pos_ + 1) == '-') {
            while (pos_ < s_.size() && at(pos_) != '\n')
                ++pos_;
            if (keep_)
                push(TokenKind::Comment, std::string(s_.substr(begin, pos_ - begin)), begin);
            return true;
        }
        if (c == '/' && at(pos_ + 1) == '*') {
            const std::size_t close = s_.find("*/", pos_ + 2);
            if (close == std::string_view::npos)
                return fail("ORA-01742: comment not properly terminated", "comment", begin);
            pos_ = close + 2;
            if (keep_)
                push(TokenKind::Comment, std::string(s_.substr(begin, pos_ - begin)), begin);
            return true;
        }
        if (c == '\'')
            return quotedString(begin, pos_);
        // N'...' is read as an ordinary string from the quote at pos_ + 1. The token's span still
        // starts at the N.
        if ((c == 'n' || c == 'N') && at(pos_ + 1) == '\'')
            return quotedString(begin, pos_ + 1);
        // q'...' and nq'...' pass the quote's position, so alternativeQuote finds the delimiter
        // right after it.
        if ((c == 'q' || c == 'Q') && at(pos_ + 1) == '\'')
            return alternativeQuote(begin, pos_ + 1);
        if ((c == 'n' || c == 'N') && (at(pos_ + 1) == 'q' || at(pos_ + 1) == 'Q') && at(pos_ + 2) == '\'')
            return alternativeQuote(begin, pos_ + 2);
        if (c == '"')
            return quotedIdentifier(begin);
        // Keywords come out as plain identifiers here, and the parser recognises them later.
        if (isNameStart(c)) {
            while (pos_ < s_.size() && isNameChar(at(pos_)))
                ++pos_;
            push(TokenKind::Identifier, std::string(s_.substr(begin, pos_ - begin)), begin);
            return true;
        }
        // .5 is scanned as a number, while a lone dot falls through to the operators.
        if (isDigit(c) || (c == '.' && isDigit(at(pos_ + 1))))
            return number(begin);
        if (c == ':') {
            // In x:=:y the first colon follows x, so := becomes an operator. The second colon
            // follows =, so :y is a parameter. Because next may be a digit, a positional :1 is a
            // parameter too.
            const unsigned char prev = begin > 0 ? at(begin - 1) : 0;
            const unsigned char next = at(pos_ + 1);
            // A colon right after a name or another colon is no parameter
            // (PL/SQL's := and host forms like a::b).
            if (prev != ':' && !isNameChar(prev) && (isNameChar(next))) {
                ++pos_;
                while (pos_ < s_.size() && isNameChar(at(pos_)))
                    ++pos_;
                // The token text drops the colon, but the offset and length include it.
                push(TokenKind::Parameter, std::string(s_.substr(begin + 1, pos_ - begin - 1)), begin);
                return true;
            }
        }
        // Two-character operators are tried before single bytes, so <= is one token. Any byte that
        // matches none of them, a lone colon included, becomes a one-character operator.
        static const char* const twoCharOperators[] = {"||", "<>", "!=", "^=", "~=", "<=", ">=", ":=", "=>", "..", "**"};
        for (const char* op : twoCharOperators) {
            if (c == static_cast<unsigned char>(op[0]) && at(pos_ + 1) == static_cast<unsigned char>(op[1])) {
                pos_ += 2;
                push(TokenKind::Operator, op, begin);
                return true;
            }
        }
        ++pos_;
        push(TokenKind::Operator, std::string(1, static_cast<char>(c)), begin);
        return true;
    }

    // "name" with "" for a quote.
    bool quotedIdentifier(std::size_t begin)
    {
        std::string text;
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size())
                return fail("ORA-01740: missing double quote in identifier", "quoted identifier", begin);
            if (at(pos_) == '"') {
                if (at(pos_ + 1) == '"') {
                    text += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            text += static_cast<char>(at(pos_++));
        }
        push(TokenKind::QuotedIdentifier, std::move(text), begin);
        return true;
    }

    bool number(std::size_t begin)
    {
        while (isDigit(at(pos_)))
            ++pos_;
        // In "1..2" (a PL/SQL range) the dots are no decimal point.
        if (at(pos_) == '.' && at(pos_ + 1) != '.') {
            ++pos_;
            while (isDigit(at(pos_)))
                ++pos_;
        }
        // An exponent is taken only when e is followed by a digit, or by a sign and then a digit,
        // so in 1ex the e starts the next identifier. pos_ += 2 skips the e and either the sign or
        // the first digit.
        if ((at(pos_) == 'e' || at(pos_) == 'E')
            && (isDigit(at(pos_ + 1)) || ((at(pos_ + 1) == '+' || at(pos_ + 1) == '-') && isDigit(at(pos_ + 2))))) {
            pos_ += 2;
            while (isDigit(at(pos_)))
                ++pos_;
        }
        push(TokenKind::Number, std::string(s_.substr(begin, pos_ - begin)), begin);
        return true;
    }

    // 'text' with '' for a quote; `quote` is the position of the opening quote.
    bool quotedString(std::size_t begin, std::size_t quote)
    {
        std::string text;
        // quote is pos_ for '...' and pos_ + 1 for N'...'. The text then starts after the quote,
        // while the token still starts at begin.
        pos_ = quote + 1;
        for (;;) {
            if (pos_ >= s_.size())
                return fail("ORA-01756: quoted string not properly terminated", "string literal", begin);
            if (at(pos_) == '\'') {
                if (at(pos_ + 1) == '\'') {
                    text += '\'';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                break;
            }
            text += static_cast<char>(at(pos_++));
        }
        push(TokenKind::String, std::move(text), begin);
        return true;
    }

    // q'[text]' and the like: the text runs to the closing delimiter followed by a quote.
    bool alternativeQuote(std::size_t begin, std::size_t quote)
    {
        // The delimiter is the byte right after the quote. If that byte is missing or is
        // whitespace, the literal counts as unterminated.
        const unsigned char open = at(quote + 1);
        if (quote + 1 >= s_.size() || isSpace(open))
            return fail("ORA-01756: quoted string not properly terminated", "string literal", begin);
        const char close = closingDelimiter(static_cast<char>(open));
        std::size_t p = quote + 2;
        for (;;) {
            // The scan needs both p and p + 1 inside the text. The content is taken raw, with no
            // quote doubling, so q'[it's]' yields it's.
            if (p + 1 >= s_.size())
                return fail("ORA-01756: quoted string not properly terminated", "string literal", begin);
            if (s_[p] == close && s_[p + 1] == '\'')
                break;
            ++p;
        }
        std::string text(s_.substr(quote + 2, p - quote - 2));
        // Scanning resumes after the closing delimiter and its quote.
        pos_ = p + 2;
        push(TokenKind::String, std::move(text), begin);
        return true;
    }

    std::string_view s_;
    bool strict_;
    bool keep_;
    std::size_t pos_ = 0;
    std::vector<Token> tokens_;
};

} // namespace

std::vector<Token> tokenize(std::string_view sql, bool keepCommentsAndSpace)
{
    return Scanner(sql, true, keepCommentsAndSpace).run();
}

std::vector<ParameterOccurrence> scanParameters(std::string_view sql)
{
    std::vector<ParameterOccurrence> out;
    // Comments and whitespace are not kept. A colon inside a string literal or comment never
    // becomes a Parameter token, because each of those is scanned as one token.
    for (Token& t : Scanner(sql, false, false).run()) {
        if (t.kind != TokenKind::Parameter)
            continue;
        ParameterOccurrence p;
        p.name = std::move(t.text);
        p.offset = t.offset;
        p.length = t.length;
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<std::string> parameterNames(std::string_view sql)
{
    std::vector<std::string> names;
    for (const ParameterOccurrence& p : scanParameters(sql)) {
        // Names are compared in ASCII upper case, so :id and :ID give the single entry ID. The
        // check for repeats is a linear search of the names so far.
        std::string upper = asciiUpper(p.name);
        bool seen = false;
        for (const std::string& n : names)
            seen = seen || n == upper;
        if (!seen)
            names.push_back(std::move(upper));
    }
    return names;
}

} // namespace dbaccess::dialect
