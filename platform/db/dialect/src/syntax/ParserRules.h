/*
 * Defines the parser's state and its shared helpers: a cursor pos_ into a token vector that is
 * expected to end with an End token, and a nesting counter depth_. script() is the top rule: it
 * chooses a BEGIN block or a single statement and requires every token to be consumed. Helpers
 * come in three strengths: peek, keyword and op only look; the accept forms move past a match and
 * report it; the expect forms throw when the match fails. kReserved stops optional aliases and
 * bare names from swallowing the clause words that follow them.
 */
#pragma once
// The recursive-descent parser's state and grammar, one method per rule:
// statements and queries in Parser.cpp, expressions in ParseExpressions.cpp.
// Private to the parser; parseScript (Parser.h) is its entry point.

#include "Parser.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Error.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbaccess::dialect::parsing {

using namespace ast;

// Words that end an expression or a name list where an alias could follow.
inline constexpr std::array kReserved = {
    "ALL", "AND", "AS", "ASC", "BETWEEN", "BY", "CASE", "CONNECT", "CROSS", "DESC", "DISTINCT", "ELSE", "END",
    "EXCEPT", "EXISTS", "FETCH", "FOR", "FROM", "FULL", "GROUP", "HAVING", "IN", "INNER", "INTERSECT", "INTO",
    "IS", "JOIN", "LEFT", "LIKE", "MINUS", "MODEL", "NATURAL", "NOT", "NULL", "NULLS", "OFFSET", "ON", "OR",
    "ORDER", "OUTER", "PIVOT", "PRIOR", "RETURNING", "RIGHT", "SELECT", "SET", "START", "THEN", "UNION",
    "UNPIVOT", "USING", "VALUES", "WHEN", "WHERE", "WITH", "LOG", "SAMPLE", "PARTITION", "WINDOW", "LIMIT"};

// One parser serves one parse: pos_ only increases and the token vector is held by reference, so
// it must outlive the object.
class Parser {
public:
    Parser(std::string_view sql, const std::vector<Token>& tokens) : sql_(sql), t_(tokens) {}

    // Empty input fails. A bare statement may not end with a semicolon: SELECT 1 FROM dual; fails
    // at the ;, while a block's statements require one.
    Script script()
    {
        Script s;
        if (peek().kind == TokenKind::End)
            fail("ORA-00900: invalid SQL statement", peek());
        if (acceptKeyword("BEGIN")) {
            s.block = true;
            block(s);
        } else if (keyword("DECLARE")) {
            unsupported("DECLARE", peek());
        } else {
            s.statements.push_back(statement(false));
            if (op(";"))
                fail("ORA-00911: invalid character", peek());
        }
        if (peek().kind != TokenKind::End)
            fail("ORA-00933: SQL command not properly ended", peek());
        return s;
    }

private:
    // ---- token helpers -------------------------------------------------
    const Token& peek(std::size_t ahead = 0) const
    {
        std::size_t i = pos_ + ahead;
        // Lookahead past the end returns the last token, so with End-terminated input peek(5) near
        // the end keeps seeing End; the vector must not be empty.
        return i < t_.size() ? t_[i] : t_.back();
    }
    // Never moves past the last token.
    const Token& next() { return t_[pos_ < t_.size() - 1 ? pos_++ : pos_]; }
    bool keyword(std::string_view k, std::size_t ahead = 0) const { return isKeyword(peek(ahead), k); }
    bool acceptKeyword(std::string_view k)
    {
        if (!keyword(k))
            return false;
        ++pos_;
        return true;
    }
    bool op(std::string_view o, std::size_t ahead = 0) const
    {
        const Token& t = peek(ahead);
        return t.kind == TokenKind::Operator && t.text == o;
    }
    bool acceptOp(std::string_view o)
    {
        if (!op(o))
            return false;
        ++pos_;
        return true;
    }
    void expectKeyword(std::string_view k, const char* message)
    {
        if (!acceptKeyword(k))
            fail(message, peek());
    }
    void expectOp(std::string_view o, const char* message)
    {
        if (!acceptOp(o))
            fail(message, peek());
    }

    [[noreturn]] void fail(const std::string& message, const Token& at) const
    {
        // Every error carries the offending token's offset, as in "ORA-00907: missing right
        // parenthesis at offset 17".
        throw Error(message + " at offset " + std::to_string(at.offset));
    }
    // Nesting is bounded so that no statement text can exhaust the stack of
    // the parser, of the printer or of the tree's destruction.
    void deeper(int levels = 1)
    {
        // With kMaxDepth at 400, reaching level 401 throws.
        depth_ += levels;
        if (depth_ > kMaxDepth)
            unsupported("nesting deeper than " + std::to_string(kMaxDepth) + " levels", peek());
    }
    [[noreturn]] void unsupported(const std::string& construct, const Token& at) const
    {
        throw Error("unsupported construct: " + construct + " at offset " + std::to_string(at.offset));
    }

    bool isReserved(const Token& t) const
    {
        // Quoted identifiers are never reserved, so "FROM" can still be used as a name.
        if (t.kind != TokenKind::Identifier)
            return false;
        for (const char* r : kReserved)
            if (isKeyword(t, r))
                return true;
        return false;
    }
    bool isNameToken(const Token& t) const
    {
        return t.kind == TokenKind::QuotedIdentifier || (t.kind == TokenKind::Identifier && !isReserved(t));
    }
    // Unlike isNameToken, this accepts reserved words, so a name after a dot or after AS may be
    // FROM or WHERE.
    Name name()
    {
        const Token& t = peek();
        if (t.kind == TokenKind::QuotedIdentifier) {
            // A quoted identifier with empty text is rejected.
            if (t.text.empty())
                fail("ORA-01741: illegal zero-length identifier", t);
        } else if (t.kind != TokenKind::Identifier) {
            fail("ORA-00904: invalid identifier", t);
        }
        Name n;
        n.text = t.text;
        n.quoted = t.kind == TokenKind::QuotedIdentifier;
        n.offset = t.offset;
        ++pos_;
        return n;
    }
    std::vector<Name> dottedName()
    {
        std::vector<Name> parts;
        parts.push_back(name());
        // Continues only while a dot is followed by an identifier, so for t.* it returns t and
        // leaves the dot and star unconsumed.
        while (op(".") && (peek(1).kind == TokenKind::Identifier || peek(1).kind == TokenKind::QuotedIdentifier)) {
            ++pos_;
            parts.push_back(name());
        }
        if (op("@"))
            unsupported("database link", peek());
        return parts;
    }
    std::optional<Name> optionalAlias(bool allowAs)
    {
        // After AS any identifier is taken as the alias, even a reserved one. Without AS, reserved
        // words are not, so in FROM emp WHERE … WHERE stays for the caller.
        if (allowAs && acceptKeyword("AS")) {
            const Token& t = peek();
            if (t.kind != TokenKind::Identifier && t.kind != TokenKind::QuotedIdentifier)
                fail("ORA-00923: FROM keyword not found where expected", t);
            return name();
        }
        if (isNameToken(peek()))
            return name();
        return std::nullopt;
    }

    // ---- statements and queries (Parser.cpp) ----------------------------
    void block(Script& s);
    Statement statement(bool inBlock);
    void dmlTable(Statement& st);
    void insert(Statement& st);
    void update(Statement& st);
    void del(Statement& st);
    std::unique_ptr<Query> query();
    std::unique_ptr<Query> queryBody();
    QueryTerm term();
    std::unique_ptr<QueryBlock> queryBlock();
    SelectItem selectItem();
    std::unique_ptr<FromItem> fromItem();
    std::unique_ptr<FromItem> fromPrimary();
    std::vector<OrderItem> orderList();

    // ---- expressions (ParseExpressions.cpp) ------------------------------
    std::unique_ptr<Expr> make(Expr::Kind kind, std::size_t startToken);
    std::unique_ptr<Expr> finish(std::unique_ptr<Expr> e);
    std::unique_ptr<Expr> expr();
    std::unique_ptr<Expr> orExpr();
    std::unique_ptr<Expr> andExpr();
    std::unique_ptr<Expr> notExpr();
    std::unique_ptr<Expr> predicate();
    // || binds like binary + and -, left to right.
    std::unique_ptr<Expr> additive();
    std::unique_ptr<Expr> multiplicative();
    std::unique_ptr<Expr> unary();
    std::unique_ptr<Expr> primary();
    // name(args), name(DISTINCT x), COUNT(*), and an OVER clause after them.
    void callArguments(Expr& e);
    std::unique_ptr<Expr> parenthesized();
    std::unique_ptr<Expr> caseExpr();
    std::unique_ptr<Expr> castExpr();
    std::unique_ptr<Expr> extractExpr();
    // TRIM(x), TRIM([LEADING|TRAILING|BOTH] [c] FROM x)
    std::unique_ptr<Expr> trimExpr();
    std::unique_ptr<WindowSpec> windowSpec();
    std::string frameBound();
    std::string frame();

    // The bound checked by deeper().
    static constexpr int kMaxDepth = 400;
    std::string_view sql_;
    const std::vector<Token>& t_;
    // Index of the current token in t_.
    std::size_t pos_ = 0;
    // Current query nesting level, raised by deeper() and lowered by query().
    int depth_ = 0;
};

} // namespace dbaccess::dialect::parsing
