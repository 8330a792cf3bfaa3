// The parser's rules for expressions (ParserRules.h): Oracle's precedence,
// || binding like binary + and -, CASE, CAST, EXTRACT, TRIM, function calls
// and their OVER clauses.

#include "ParserRules.h"

namespace dbaccess::dialect::parsing {

// The node's offset is its first token's offset. finish later sets tokenEnd to the token after the
// last one consumed, so tokenBegin to tokenEnd spans the node's spelling.
std::unique_ptr<Expr> Parser::make(Expr::Kind kind, std::size_t startToken)
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->tokenBegin = startToken;
    e->offset = t_[startToken].offset;
    return e;
}

std::unique_ptr<Expr> Parser::finish(std::unique_ptr<Expr> e)
{
    e->tokenEnd = pos_;
    return e;
}

// The --depth_ after orExpr undoes this call's deeper(), so depth_ follows how many expressions
// are nested.
std::unique_ptr<Expr> Parser::expr()
{
    deeper();
    auto e = orExpr();
    --depth_;
    return e;
}

// Precedence descends OR, AND, NOT, predicate, additive, multiplicative, unary, primary, with each
// level calling the next. A OR b OR c becomes one Or node with three args rather than nested
// pairs. A single operand comes back without any node.
std::unique_ptr<Expr> Parser::orExpr()
{
    const std::size_t start = pos_;
    auto first = andExpr();
    if (!keyword("OR"))
        return first;
    auto e = make(Expr::Kind::Or, start);
    e->args.push_back(std::move(first));
    while (acceptKeyword("OR"))
        e->args.push_back(andExpr());
    return finish(std::move(e));
}

// Like orExpr, a chain of AND operands collects into one flat And node.
std::unique_ptr<Expr> Parser::andExpr()
{
    const std::size_t start = pos_;
    auto first = notExpr();
    if (!keyword("AND"))
        return first;
    auto e = make(Expr::Kind::And, start);
    e->args.push_back(std::move(first));
    while (acceptKeyword("AND"))
        e->args.push_back(notExpr());
    return finish(std::move(e));
}

// NOT recurses on itself, so NOT NOT x gives two nested Not nodes, each adding a depth level.
std::unique_ptr<Expr> Parser::notExpr()
{
    const std::size_t start = pos_;
    if (acceptKeyword("NOT")) {
        deeper();
        auto e = make(Expr::Kind::Not, start);
        e->args.push_back(notExpr());
        --depth_;
        return finish(std::move(e));
    }
    return predicate();
}

std::unique_ptr<Expr> Parser::predicate()
{
    const std::size_t start = pos_;
    // EXISTS counts only when ( follows right after it. pos_ += 2 skips both tokens, and query()
    // parses the subquery.
    if (keyword("EXISTS") && op("(", 1)) {
        pos_ += 2;
        auto e = make(Expr::Kind::Exists, start);
        e->query = query();
        expectOp(")", "ORA-00907: missing right parenthesis");
        return finish(std::move(e));
    }
    auto left = additive();
    // IS NOT NULL sets negated on the IsNull node. The other IS forms listed are reported through
    // unsupported, and anything else after IS fails with ORA-00908.
    if (keyword("IS")) {
        ++pos_;
        auto e = make(Expr::Kind::IsNull, start);
        e->negated = acceptKeyword("NOT");
        if (!acceptKeyword("NULL")) {
            if (keyword("NAN") || keyword("INFINITE") || keyword("EMPTY") || keyword("OF") || keyword("A")
                || keyword("PRESENT") || keyword("JSON"))
                unsupported("IS " + asciiUpper(peek().text), peek());
            fail("ORA-00908: missing NULL keyword", peek());
        }
        e->args.push_back(std::move(left));
        return finish(std::move(e));
    }
    bool negated = false;
    // NOT is taken here only when LIKE, BETWEEN or IN follows it, and the flag goes to whichever
    // of them comes next. A NOT anywhere else is left unconsumed.
    if (keyword("NOT") && (keyword("LIKE", 1) || keyword("BETWEEN", 1) || keyword("IN", 1))) {
        ++pos_;
        negated = true;
    }
    if (keyword("LIKEC") || keyword("LIKE2") || keyword("LIKE4") || keyword("REGEXP_LIKE"))
        unsupported(asciiUpper(peek().text), peek());
    // The pattern and the optional ESCAPE are additive expressions. The args are the left operand,
    // then the pattern, then the escape when written.
    if (acceptKeyword("LIKE")) {
        auto e = make(Expr::Kind::Like, start);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(additive());
        if (acceptKeyword("ESCAPE"))
            e->args.push_back(additive());
        return finish(std::move(e));
    }
    // Both bounds are additive, so the AND after the lower bound is BETWEEN's own. x BETWEEN 1 AND
    // 2 AND y gives And(Between(x, 1, 2), y).
    if (acceptKeyword("BETWEEN")) {
        auto e = make(Expr::Kind::Between, start);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(additive());
        expectKeyword("AND", "ORA-00905: missing keyword");
        e->args.push_back(additive());
        return finish(std::move(e));
    }
    // IN ( followed by SELECT or WITH is a subquery. Otherwise it is a list of full expressions,
    // and args holds the left operand first, then each item.
    if (acceptKeyword("IN")) {
        expectOp("(", "ORA-00906: missing left parenthesis");
        if (keyword("SELECT") || keyword("WITH")) {
            auto e = make(Expr::Kind::InQuery, start);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->query = query();
            expectOp(")", "ORA-00907: missing right parenthesis");
            return finish(std::move(e));
        }
        auto e = make(Expr::Kind::InList, start);
        e->negated = negated;
        e->args.push_back(std::move(left));
        do
            e->args.push_back(expr());
        while (acceptOp(","));
        expectOp(")", "ORA-00907: missing right parenthesis");
        return finish(std::move(e));
    }
    // The lexer already makes <= and <> single tokens, so < never matches their first half. !=, ^=
    // and ~= are stored as <>, so later stages see one spelling. The right side is additive, so in
    // a = b = c the second = is left unconsumed.
    static const char* const comparisons[] = {"=", "<>", "!=", "^=", "~=", "<", "<=", ">", ">="};
    for (const char* c : comparisons) {
        if (op(c)) {
            ++pos_;
            if (keyword("ANY") || keyword("SOME") || keyword("ALL"))
                unsupported(asciiUpper(peek().text) + " comparison", peek());
            auto e = make(Expr::Kind::Compare, start);
            std::string o = c;
            if (o == "!=" || o == "^=" || o == "~=")
                o = "<>";
            e->text = o;
            e->args.push_back(std::move(left));
            e->args.push_back(additive());
            return finish(std::move(e));
        }
    }
    // With no predicate operator after it, the additive expression is returned as it is.
    return left;
}

// || binds like binary + and -, left to right.
std::unique_ptr<Expr> Parser::additive()
{
    // Each operator wraps the tree built so far as its left operand, so a - b + c gives Binary(+,
    // Binary(-, a, b), c), and every node starts at the first operand. depth_ rises once per
    // operator and drops by the chain's length at the end.
    const std::size_t start = pos_;
    auto left = multiplicative();
    int chain = 0;
    while (op("+") || op("-") || op("||")) {
        deeper();
        ++chain;
        auto e = make(Expr::Kind::Binary, start);
        e->text = next().text;
        e->args.push_back(std::move(left));
        e->args.push_back(multiplicative());
        left = finish(std::move(e));
    }
    depth_ -= chain;
    return left;
}

std::unique_ptr<Expr> Parser::multiplicative()
{
    const std::size_t start = pos_;
    auto left = unary();
    int chain = 0;
    while (op("*") || op("/")) {
        deeper();
        ++chain;
        auto e = make(Expr::Kind::Binary, start);
        e->text = next().text;
        e->args.push_back(std::move(left));
        e->args.push_back(unary());
        left = finish(std::move(e));
    }
    depth_ -= chain;
    // ** is a single token from the lexer, so it is caught here after the * and / chain.
    if (op("**"))
        unsupported("** operator", peek());
    return left;
}

std::unique_ptr<Expr> Parser::unary()
{
    const std::size_t start = pos_;
    // Signs nest to the right, so -+x gives Unary(-, Unary(+, x)).
    if (op("-") || op("+")) {
        deeper();
        auto e = make(Expr::Kind::Unary, start);
        e->text = next().text;
        e->args.push_back(unary());
        --depth_;
        return finish(std::move(e));
    }
    if (keyword("PRIOR"))
        unsupported("PRIOR", peek());
    return primary();
}

std::unique_ptr<Expr> Parser::primary()
{
    const std::size_t start = pos_;
    const Token& t = peek();
    switch (t.kind) {
    case TokenKind::Number: {
        auto e = make(Expr::Kind::Number, start);
        e->text = t.text;
        ++pos_;
        return finish(std::move(e));
    }
    case TokenKind::String: {
        auto e = make(Expr::Kind::String, start);
        e->text = t.text;
        ++pos_;
        return finish(std::move(e));
    }
    case TokenKind::Parameter: {
        auto e = make(Expr::Kind::Parameter, start);
        e->text = t.text;
        ++pos_;
        return finish(std::move(e));
    }
    case TokenKind::Operator:
        if (t.text == "(")
            return parenthesized();
        // A *, ) or , where an operand belongs means the expression is missing (ORA-00936). Any
        // other operator here is an invalid character (ORA-00911).
        if (t.text == "*" || t.text == ")" || t.text == ",")
            fail("ORA-00936: missing expression", t);
        fail("ORA-00911: invalid character", t);
    case TokenKind::End:
        fail("ORA-00936: missing expression", t);
    default: break;
    }
    if (t.kind == TokenKind::Identifier) {
        if (isKeyword(t, "NULL")) {
            ++pos_;
            return finish(make(Expr::Kind::Null, start));
        }
        if (isKeyword(t, "CASE"))
            return caseExpr();
        // DATE or TIMESTAMP directly followed by a string is a literal. The node's text holds only
        // the string's content.
        if ((isKeyword(t, "DATE") || isKeyword(t, "TIMESTAMP")) && peek(1).kind == TokenKind::String) {
            auto e = make(Expr::Kind::DateLiteral, start);
            pos_ += 2;
            e->text = t_[pos_ - 1].text;
            return finish(std::move(e));
        }
        if (isKeyword(t, "INTERVAL"))
            unsupported("INTERVAL", t);
        if (isKeyword(t, "CURSOR") || isKeyword(t, "MULTISET"))
            unsupported(asciiUpper(t.text), t);
        if (isKeyword(t, "CAST") && op("(", 1))
            return castExpr();
        if (isKeyword(t, "EXTRACT") && op("(", 1))
            return extractExpr();
        if (isKeyword(t, "TRIM") && op("(", 1))
            return trimExpr();
        // A reserved word that none of the forms above handles cannot start an expression. Words
        // that are not reserved fall through and are read as names.
        if (isReserved(t))
            fail("ORA-00936: missing expression", t);
    }
    // Identifiers and quoted identifiers reach here as a name that may be dotted. A ( after it
    // turns the node into a call.
    auto e = make(Expr::Kind::Name, start);
    e->names = dottedName();
    const std::string last = asciiUpper(e->names.back().text);
    // Only an unquoted last part counts, so a quoted "NEXTVAL" stays an ordinary name.
    if (!e->names.back().quoted && (last == "NEXTVAL" || last == "CURRVAL"))
        unsupported("sequence " + last, t);
    // x(+) is checked before callArguments, which would otherwise fail on the ) after the sign.
    if (op("(") && op("+", 1) && op(")", 2))
        unsupported("outer join operator (+)", peek());
    if (op("("))
        callArguments(*e);
    return finish(std::move(e));
}

// name(args), name(DISTINCT x), COUNT(*), and an OVER clause after them.
void Parser::callArguments(Expr& e)
{
    // Parsing starts at the (. The Name node becomes a Call in place and keeps its names.
    ++pos_;
    e.kind = Expr::Kind::Call;
    e.parentheses = true;
    if (!op(")")) {
        // DISTINCT and UNIQUE both set distinct. ALL is accepted and has no effect.
        if (acceptKeyword("DISTINCT") || acceptKeyword("UNIQUE"))
            e.distinct = true;
        else
            acceptKeyword("ALL");
        // * is COUNT(*)'s star only when ) follows right after it. Any other * goes to expr, which
        // reports a missing expression.
        if (op("*") && op(")", 1)) {
            ++pos_;
            e.star = true;
        } else {
            do {
                // A name followed by => is a named argument, reported before expr would parse the
                // name.
                if (peek(1).kind == TokenKind::Operator && peek(1).text == "=>")
                    unsupported("named argument", peek());
                e.args.push_back(expr());
                if (keyword("IGNORE") || keyword("RESPECT"))
                    unsupported(asciiUpper(peek().text) + " NULLS", peek());
            } while (acceptOp(","));
        }
    }
    expectOp(")", "ORA-00907: missing right parenthesis");
    if (keyword("KEEP") || keyword("WITHIN"))
        unsupported(asciiUpper(peek().text) + " clause", peek());
    if (keyword("IGNORE") || keyword("RESPECT"))
        unsupported(asciiUpper(peek().text) + " NULLS", peek());
    // The KEEP, WITHIN and NULLS checks run before this, so OVER is read only after a plain call.
    if (keyword("OVER")) {
        ++pos_;
        e.over = windowSpec();
    }
}

std::unique_ptr<Expr> Parser::parenthesized()
{
    const std::size_t start = pos_;
    ++pos_;  // (
    if (keyword("SELECT") || keyword("WITH")) {
        auto e = make(Expr::Kind::ScalarQuery, start);
        e->query = query();
        expectOp(")", "ORA-00907: missing right parenthesis");
        return finish(std::move(e));
    }
    auto first = expr();
    // A comma after the first expression makes a Tuple, such as the left side of (a, b) IN (...).
    // The Tuple spans from the opening parenthesis.
    if (op(",")) {
        auto e = make(Expr::Kind::Tuple, start);
        e->args.push_back(std::move(first));
        while (acceptOp(","))
            e->args.push_back(expr());
        expectOp(")", "ORA-00907: missing right parenthesis");
        return finish(std::move(e));
    }
    expectOp(")", "ORA-00907: missing right parenthesis");
    // The parentheses belong to the expression's spelling (its column name).
    first->tokenBegin = start;
    first->tokenEnd = pos_;
    first->offset = t_[start].offset;
    return first;
}

std::unique_ptr<Expr> Parser::caseExpr()
{
    const std::size_t start = pos_;
    ++pos_;  // CASE
    auto e = make(Expr::Kind::Case, start);
    // A CASE that starts with WHEN is searched, and any other CASE reads its operand first. At
    // least one WHEN is required.
    if (!keyword("WHEN"))
        e->operand = expr();
    if (!keyword("WHEN"))
        fail("ORA-00905: missing keyword", peek());
    // args alternate between conditions and results: args[2k] is a WHEN condition and args[2k+1]
    // is its THEN result.
    while (acceptKeyword("WHEN")) {
        e->args.push_back(expr());
        expectKeyword("THEN", "ORA-00905: missing keyword");
        e->args.push_back(expr());
    }
    if (acceptKeyword("ELSE"))
        e->elseExpr = expr();
    expectKeyword("END", "ORA-00905: missing keyword");
    return finish(std::move(e));
}

std::unique_ptr<Expr> Parser::castExpr()
{
    const std::size_t start = pos_;
    pos_ += 2;  // CAST (
    auto e = make(Expr::Kind::Cast, start);
    if (keyword("MULTISET"))
        unsupported("CAST MULTISET", peek());
    e->args.push_back(expr());
    expectKeyword("AS", "ORA-00905: missing keyword");
    if (peek().kind != TokenKind::Identifier)
        fail("ORA-00902: invalid datatype", peek());
    // The type name is stored upper-cased. DOUBLE PRECISION keeps only DOUBLE.
    e->text = asciiUpper(next().text);
    if (e->text == "DOUBLE" && keyword("PRECISION"))
        ++pos_;
    if (acceptOp("(")) {
        // Length, precision and scale do not change the adapter's typing.
        while (!op(")") && peek().kind != TokenKind::End)
            ++pos_;
        expectOp(")", "ORA-00907: missing right parenthesis");
    }
    // A CHAR or BYTE word after the type is skipped as well.
    if (keyword("CHAR") || keyword("BYTE"))
        ++pos_;
    expectOp(")", "ORA-00907: missing right parenthesis");
    return finish(std::move(e));
}

std::unique_ptr<Expr> Parser::extractExpr()
{
    const std::size_t start = pos_;
    pos_ += 2;  // EXTRACT (
    auto e = make(Expr::Kind::Extract, start);
    if (peek().kind != TokenKind::Identifier)
        fail("ORA-00907: missing right parenthesis", peek());
    e->text = asciiUpper(next().text);
    // Only these six fields are taken. Any other field word is reported unsupported at its own
    // token.
    static const char* const fields[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
    bool known = false;
    for (const char* f : fields)
        known = known || e->text == f;
    if (!known)
        unsupported("EXTRACT(" + e->text + ")", t_[pos_ - 1]);
    expectKeyword("FROM", "ORA-00923: FROM keyword not found where expected");
    e->args.push_back(expr());
    expectOp(")", "ORA-00907: missing right parenthesis");
    return finish(std::move(e));
}

// TRIM(x), TRIM([LEADING|TRAILING|BOTH] [c] FROM x)
std::unique_ptr<Expr> Parser::trimExpr()
{
    // args[0] is the value that is trimmed, and args[1], when present, holds the characters to
    // trim. text is the side, BOTH when none is written. TRIM(LEADING 'x' FROM s) gives LEADING
    // with args s then 'x', and TRIM(s) gives BOTH with the single arg s.
    const std::size_t start = pos_;
    pos_ += 2;  // TRIM (
    auto e = make(Expr::Kind::Trim, start);
    e->text = "BOTH";
    bool sideGiven = false;
    if (keyword("LEADING") || keyword("TRAILING") || keyword("BOTH")) {
        e->text = asciiUpper(next().text);
        sideGiven = true;
    }
    // With a side and FROM straight after it, as in TRIM(LEADING FROM s), there is no trim
    // character.
    if (sideGiven && acceptKeyword("FROM")) {
        e->args.push_back(expr());
    } else {
        auto first = expr();
        if (acceptKeyword("FROM")) {
            e->args.push_back(expr());
            e->args.push_back(std::move(first));
        } else {
            if (sideGiven)
                fail("ORA-00923: FROM keyword not found where expected", peek());
            e->args.push_back(std::move(first));
        }
    }
    expectOp(")", "ORA-00907: missing right parenthesis");
    return finish(std::move(e));
}

std::unique_ptr<WindowSpec> Parser::windowSpec()
{
    expectOp("(", "ORA-00906: missing left parenthesis");
    auto w = std::make_unique<WindowSpec>();
    if (keyword("PARTITION")) {
        ++pos_;
        expectKeyword("BY", "ORA-00924: missing BY keyword");
        do
            w->partitionBy.push_back(expr());
        while (acceptOp(","));
    }
    if (keyword("ORDER")) {
        ++pos_;
        expectKeyword("BY", "ORA-00924: missing BY keyword");
        w->orderBy = orderList();
        // A frame is read only after ORDER BY. ROWS or RANGE without ORDER BY stays unconsumed,
        // and the ) check below then fails with ORA-00907.
        if (keyword("ROWS") || keyword("RANGE"))
            w->frame = frame();
    }
    expectOp(")", "ORA-00907: missing right parenthesis");
    return w;
}

// Each bound comes back as normalised text: UNBOUNDED PRECEDING or FOLLOWING, CURRENT ROW, or a
// number literal followed by its direction. An offset that is not a number literal is reported
// unsupported.
std::string Parser::frameBound()
{
    if (acceptKeyword("UNBOUNDED")) {
        if (acceptKeyword("PRECEDING"))
            return "UNBOUNDED PRECEDING";
        expectKeyword("FOLLOWING", "ORA-00905: missing keyword");
        return "UNBOUNDED FOLLOWING";
    }
    if (acceptKeyword("CURRENT")) {
        expectKeyword("ROW", "ORA-00905: missing keyword");
        return "CURRENT ROW";
    }
    if (peek().kind != TokenKind::Number)
        unsupported("window frame offset that is no number", peek());
    std::string n = next().text;
    if (acceptKeyword("PRECEDING"))
        return n + " PRECEDING";
    expectKeyword("FOLLOWING", "ORA-00905: missing keyword");
    return n + " FOLLOWING";
}

std::string Parser::frame()
{
    // The frame is kept as text: ROWS or RANGE upper-cased, then either one bound or BETWEEN with
    // two, as in ROWS BETWEEN 2 PRECEDING AND CURRENT ROW.
    std::string f = asciiUpper(next().text);
    if (acceptKeyword("BETWEEN")) {
        f += " BETWEEN " + frameBound();
        expectKeyword("AND", "ORA-00905: missing keyword");
        f += " AND " + frameBound();
    } else {
        f += " " + frameBound();
    }
    return f;
}

} // namespace dbaccess::dialect::parsing
