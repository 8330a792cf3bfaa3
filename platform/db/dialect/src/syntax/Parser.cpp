#include "Parser.h"

#include "dbaccess/Error.h"

#include <array>
#include <cctype>

namespace dbaccess::dialect {

std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool isKeyword(const Token& t, std::string_view keyword)
{
    if (t.kind != TokenKind::Identifier || t.text.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(t.text[i])) != static_cast<unsigned char>(keyword[i]))
            return false;
    return true;
}

std::string ast::Name::canonical() const
{
    return quoted ? text : upperAscii(text);
}

namespace {

using namespace ast;

// Words that end an expression or a name list where an alias could follow.
constexpr std::array kReserved = {
    "ALL", "AND", "AS", "ASC", "BETWEEN", "BY", "CASE", "CONNECT", "CROSS", "DESC", "DISTINCT", "ELSE", "END",
    "EXCEPT", "EXISTS", "FETCH", "FOR", "FROM", "FULL", "GROUP", "HAVING", "IN", "INNER", "INTERSECT", "INTO",
    "IS", "JOIN", "LEFT", "LIKE", "MINUS", "MODEL", "NATURAL", "NOT", "NULL", "NULLS", "OFFSET", "ON", "OR",
    "ORDER", "OUTER", "PIVOT", "PRIOR", "RETURNING", "RIGHT", "SELECT", "SET", "START", "THEN", "UNION",
    "UNPIVOT", "USING", "VALUES", "WHEN", "WHERE", "WITH", "LOG", "SAMPLE", "PARTITION", "WINDOW", "LIMIT"};

class Parser {
public:
    Parser(std::string_view sql, const std::vector<Token>& tokens) : sql_(sql), t_(tokens) {}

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
        return i < t_.size() ? t_[i] : t_.back();
    }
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
        throw Error(message + " at offset " + std::to_string(at.offset));
    }
    // Nesting is bounded so that no statement text can exhaust the stack of
    // the parser, of the printer or of the tree's destruction.
    void deeper(int levels = 1)
    {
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
    Name name()
    {
        const Token& t = peek();
        if (t.kind == TokenKind::QuotedIdentifier) {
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

    // ---- statements -----------------------------------------------------
    void block(Script& s)
    {
        // Statements up to END; each ends with a semicolon.
        while (!keyword("END")) {
            if (peek().kind == TokenKind::End)
                fail("PLS-00103: Encountered the symbol \"end-of-file\"", peek());
            Statement st = statement(true);
            expectOp(";", "PLS-00103: Encountered a symbol where \";\" was expected");
            if (st.kind != Statement::Kind::Null)
                s.statements.push_back(std::move(st));
        }
        ++pos_;  // END
        if (peek().kind == TokenKind::Identifier)
            ++pos_;  // END label
        acceptOp(";");
    }

    Statement statement(bool inBlock)
    {
        const Token& first = peek();
        Statement st;
        st.offset = first.offset;
        if (keyword("SELECT") || keyword("WITH") || op("(")) {
            if (inBlock)
                unsupported("SELECT inside a block", first);
            st.kind = Statement::Kind::Select;
            st.query = query();
            if (keyword("FOR"))
                unsupported("FOR UPDATE", peek());
            return st;
        }
        if (acceptKeyword("INSERT")) {
            insert(st);
        } else if (acceptKeyword("UPDATE")) {
            update(st);
        } else if (acceptKeyword("DELETE")) {
            del(st);
        } else if (inBlock && keyword("NULL")) {
            ++pos_;
            st.kind = Statement::Kind::Null;
        } else if (inBlock && (first.kind == TokenKind::Identifier || first.kind == TokenKind::QuotedIdentifier)) {
            static const char* const plsql[] = {"IF", "LOOP", "FOR", "WHILE", "DECLARE", "BEGIN", "RAISE", "RETURN",
                                                "EXECUTE", "COMMIT", "ROLLBACK", "SAVEPOINT", "OPEN", "FETCH",
                                                "CLOSE", "EXIT", "GOTO", "CASE", "PIPE", "MERGE", "LOCK"};
            for (const char* k : plsql)
                if (keyword(k))
                    unsupported(upperAscii(first.text) + " inside a block", first);
            st.kind = Statement::Kind::Call;
            st.routine = dottedName();
            if (op(":="))
                unsupported("assignment", peek());
            if (acceptOp("(")) {
                st.argumentList = true;
                if (!op(")")) {
                    do {
                        if (peek(1).kind == TokenKind::Operator && peek(1).text == "=>")
                            unsupported("named argument", peek());
                        st.arguments.push_back(expr());
                    } while (acceptOp(","));
                }
                expectOp(")", "ORA-00907: missing right parenthesis");
            }
        } else if (first.kind == TokenKind::Identifier) {
            static const char* const known[] = {"CREATE", "DROP", "ALTER", "GRANT", "REVOKE", "TRUNCATE", "MERGE",
                                                "COMMIT", "ROLLBACK", "SAVEPOINT", "LOCK", "CALL", "EXPLAIN",
                                                "COMMENT", "RENAME", "ANALYZE", "SET", "EXEC", "EXECUTE"};
            for (const char* k : known)
                if (keyword(k))
                    unsupported(upperAscii(first.text) + " statement", first);
            fail("ORA-00900: invalid SQL statement", first);
        } else {
            fail("ORA-00900: invalid SQL statement", first);
        }
        if (keyword("RETURNING") || keyword("RETURN"))
            unsupported("RETURNING", peek());
        if (keyword("LOG"))
            unsupported("LOG ERRORS", peek());
        return st;
    }

    void dmlTable(Statement& st)
    {
        if (op("("))
            unsupported("DML on an inline view", peek());
        if (peek().kind != TokenKind::Identifier && peek().kind != TokenKind::QuotedIdentifier)
            fail("ORA-00903: invalid table name", peek());
        st.table = dottedName();
        if (st.table.size() > 2)
            fail("ORA-00933: SQL command not properly ended", peek());
        st.alias = optionalAlias(false);
    }

    void insert(Statement& st)
    {
        st.kind = Statement::Kind::Insert;
        if (keyword("ALL") || keyword("FIRST"))
            unsupported("multi-table INSERT", peek());
        expectKeyword("INTO", "ORA-00925: missing INTO keyword");
        dmlTable(st);
        if (op("(") && !keyword("SELECT", 1) && !keyword("WITH", 1)) {
            ++pos_;
            do
                st.columns.push_back(name());
            while (acceptOp(","));
            expectOp(")", "ORA-00907: missing right parenthesis");
        }
        if (acceptKeyword("VALUES")) {
            expectOp("(", "ORA-00906: missing left parenthesis");
            std::vector<std::unique_ptr<Expr>> row;
            do
                row.push_back(expr());
            while (acceptOp(","));
            expectOp(")", "ORA-00907: missing right parenthesis");
            st.values.push_back(std::move(row));
        } else if (keyword("SELECT") || keyword("WITH") || op("(")) {
            st.query = query();
        } else {
            fail("ORA-00926: missing VALUES keyword", peek());
        }
    }

    void update(Statement& st)
    {
        st.kind = Statement::Kind::Update;
        dmlTable(st);
        expectKeyword("SET", "ORA-00971: missing SET keyword");
        do {
            if (op("("))
                unsupported("UPDATE SET (columns) = (subquery)", peek());
            Assignment a;
            std::vector<Name> target = dottedName();
            if (target.size() > 2)
                fail("ORA-00904: invalid identifier", peek());
            a.column = target.back();
            expectOp("=", "ORA-00927: missing equal sign");
            a.value = expr();
            st.assignments.push_back(std::move(a));
        } while (acceptOp(","));
        if (acceptKeyword("WHERE"))
            st.where = expr();
    }

    void del(Statement& st)
    {
        st.kind = Statement::Kind::Delete;
        acceptKeyword("FROM");
        dmlTable(st);
        if (acceptKeyword("WHERE"))
            st.where = expr();
    }

    // ---- queries --------------------------------------------------------
    std::unique_ptr<Query> query()
    {
        deeper();
        auto q = queryBody();
        --depth_;
        return q;
    }

    std::unique_ptr<Query> queryBody()
    {
        auto q = std::make_unique<Query>();
        q->offset = peek().offset;
        if (acceptKeyword("WITH")) {
            do {
                CommonTable ct;
                ct.name = name();
                if (acceptOp("(")) {
                    do
                        ct.columns.push_back(name());
                    while (acceptOp(","));
                    expectOp(")", "ORA-00907: missing right parenthesis");
                }
                expectKeyword("AS", "ORA-00905: missing keyword");
                expectOp("(", "ORA-00906: missing left parenthesis");
                ct.query = query();
                expectOp(")", "ORA-00907: missing right parenthesis");
                if (keyword("SEARCH") || keyword("CYCLE"))
                    unsupported("recursive WITH", peek());
                q->with.push_back(std::move(ct));
            } while (acceptOp(","));
        }
        q->terms.push_back(term());
        for (;;) {
            std::string setOp;
            if (acceptKeyword("UNION"))
                setOp = acceptKeyword("ALL") ? "UNION ALL" : "UNION";
            else if (acceptKeyword("INTERSECT"))
                setOp = "INTERSECT";
            else if (acceptKeyword("MINUS"))
                setOp = "MINUS";
            else if (keyword("EXCEPT"))
                fail("ORA-00933: SQL command not properly ended", peek());
            else
                break;
            q->operators.push_back(setOp);
            q->terms.push_back(term());
        }
        if (keyword("ORDER")) {
            ++pos_;
            if (keyword("SIBLINGS"))
                unsupported("ORDER SIBLINGS BY", peek());
            expectKeyword("BY", "ORA-00924: missing BY keyword");
            q->orderBy = orderList();
        }
        if (keyword("FETCH") || keyword("OFFSET"))
            unsupported("row limiting clause", peek());
        return q;
    }

    QueryTerm term()
    {
        QueryTerm t;
        if (acceptOp("(")) {
            t.nested = query();
            expectOp(")", "ORA-00907: missing right parenthesis");
            return t;
        }
        if (!keyword("SELECT"))
            fail("ORA-00928: missing SELECT keyword", peek());
        t.block = queryBlock();
        return t;
    }

    std::unique_ptr<QueryBlock> queryBlock()
    {
        auto b = std::make_unique<QueryBlock>();
        b->offset = peek().offset;
        ++pos_;  // SELECT
        if (acceptKeyword("DISTINCT") || acceptKeyword("UNIQUE"))
            b->distinct = true;
        else
            acceptKeyword("ALL");
        do
            b->items.push_back(selectItem());
        while (acceptOp(","));
        if (keyword("INTO"))
            unsupported("SELECT INTO", peek());
        expectKeyword("FROM", "ORA-00923: FROM keyword not found where expected");
        do
            b->from.push_back(fromItem());
        while (acceptOp(","));
        for (;;) {
            if (acceptKeyword("WHERE")) {
                if (b->where)
                    fail("ORA-00933: SQL command not properly ended", peek());
                b->where = expr();
            } else if (keyword("CONNECT") || keyword("START")) {
                unsupported(keyword("CONNECT") ? "CONNECT BY" : "START WITH", peek());
            } else if (keyword("GROUP")) {
                if (!b->groupBy.empty())
                    fail("ORA-00933: SQL command not properly ended", peek());
                ++pos_;
                expectKeyword("BY", "ORA-00924: missing BY keyword");
                if (keyword("ROLLUP") || keyword("CUBE") || keyword("GROUPING"))
                    unsupported(upperAscii(peek().text), peek());
                do
                    b->groupBy.push_back(expr());
                while (acceptOp(","));
            } else if (acceptKeyword("HAVING")) {
                if (b->having)
                    fail("ORA-00933: SQL command not properly ended", peek());
                b->having = expr();
            } else if (keyword("MODEL") || keyword("WINDOW")) {
                unsupported(upperAscii(peek().text), peek());
            } else {
                break;
            }
        }
        return b;
    }

    SelectItem selectItem()
    {
        SelectItem item;
        item.offset = peek().offset;
        if (acceptOp("*")) {
            item.kind = SelectItem::Kind::Star;
            return item;
        }
        // alias.* or schema.table.*
        {
            std::size_t p = 0;
            bool qualifiedStar = false;
            while (peek(p).kind == TokenKind::Identifier || peek(p).kind == TokenKind::QuotedIdentifier) {
                if (!(peek(p + 1).kind == TokenKind::Operator && peek(p + 1).text == "."))
                    break;
                if (peek(p + 2).kind == TokenKind::Operator && peek(p + 2).text == "*") {
                    qualifiedStar = true;
                    break;
                }
                p += 2;
            }
            if (qualifiedStar) {
                item.kind = SelectItem::Kind::QualifiedStar;
                item.qualifier.push_back(name());
                while (acceptOp(".")) {
                    if (acceptOp("*"))
                        return item;
                    item.qualifier.push_back(name());
                }
            }
        }
        item.expr = expr();
        item.alias = optionalAlias(true);
        return item;
    }

    std::unique_ptr<FromItem> fromItem()
    {
        std::unique_ptr<FromItem> left = fromPrimary();
        for (;;) {
            std::string type;
            const Token& at = peek();
            if (keyword("NATURAL"))
                unsupported("NATURAL JOIN", at);
            if (keyword("JOIN")) {
                type = "INNER";
            } else if (keyword("INNER") && keyword("JOIN", 1)) {
                ++pos_;
                type = "INNER";
            } else if ((keyword("LEFT") || keyword("RIGHT") || keyword("FULL"))
                       && (keyword("JOIN", 1) || (keyword("OUTER", 1) && keyword("JOIN", 2)))) {
                type = upperAscii(peek().text);
                ++pos_;
                acceptKeyword("OUTER");
            } else if (keyword("CROSS") && keyword("JOIN", 1)) {
                ++pos_;
                type = "CROSS";
            } else if (keyword("CROSS") || keyword("OUTER")) {
                unsupported("APPLY", at);
            } else {
                break;
            }
            ++pos_;  // JOIN
            auto join = std::make_unique<FromItem>();
            join->kind = FromItem::Kind::Join;
            join->offset = at.offset;
            join->joinType = type;
            join->left = std::move(left);
            join->right = fromPrimary();
            if (type != "CROSS") {
                if (keyword("USING"))
                    unsupported("JOIN USING", peek());
                expectKeyword("ON", "ORA-00905: missing keyword");
                join->on = expr();
            }
            left = std::move(join);
        }
        return left;
    }

    std::unique_ptr<FromItem> fromPrimary()
    {
        auto f = std::make_unique<FromItem>();
        f->offset = peek().offset;
        if (op("(")) {
            if (!(keyword("SELECT", 1) || keyword("WITH", 1) || op("(", 1)))
                unsupported("parenthesized join", peek());
            ++pos_;
            f->kind = FromItem::Kind::Subquery;
            f->query = query();
            expectOp(")", "ORA-00907: missing right parenthesis");
        } else if (keyword("LATERAL") || keyword("TABLE") || keyword("THE")) {
            if (op("(", 1))
                unsupported(upperAscii(peek().text) + " expression in FROM", peek());
            f->table = dottedName();
        } else if (peek().kind == TokenKind::Identifier || peek().kind == TokenKind::QuotedIdentifier) {
            if (isReserved(peek()))
                fail("ORA-00903: invalid table name", peek());
            f->table = dottedName();
            if (f->table.size() > 2)
                fail("ORA-00933: SQL command not properly ended", peek());
            if (keyword("PARTITION") || keyword("SUBPARTITION") || keyword("SAMPLE"))
                unsupported(upperAscii(peek().text), peek());
            if (keyword("AS") && keyword("OF", 1))
                unsupported("flashback query", peek());
        } else {
            fail("ORA-00903: invalid table name", peek());
        }
        if (keyword("PIVOT") || keyword("UNPIVOT"))
            unsupported(upperAscii(peek().text), peek());
        f->alias = optionalAlias(true);
        return f;
    }

    std::vector<OrderItem> orderList()
    {
        std::vector<OrderItem> items;
        do {
            OrderItem o;
            o.expr = expr();
            if (acceptKeyword("DESC"))
                o.descending = true;
            else
                acceptKeyword("ASC");
            if (acceptKeyword("NULLS")) {
                if (acceptKeyword("FIRST"))
                    o.nulls = OrderItem::Nulls::First;
                else if (acceptKeyword("LAST"))
                    o.nulls = OrderItem::Nulls::Last;
                else
                    fail("ORA-00905: missing keyword", peek());
            }
            items.push_back(std::move(o));
        } while (acceptOp(","));
        return items;
    }

    // ---- expressions ----------------------------------------------------
    std::unique_ptr<Expr> make(Expr::Kind kind, std::size_t startToken)
    {
        auto e = std::make_unique<Expr>();
        e->kind = kind;
        e->tokenBegin = startToken;
        e->offset = t_[startToken].offset;
        return e;
    }
    std::unique_ptr<Expr> finish(std::unique_ptr<Expr> e)
    {
        e->tokenEnd = pos_;
        return e;
    }

    std::unique_ptr<Expr> expr()
    {
        deeper();
        auto e = orExpr();
        --depth_;
        return e;
    }

    std::unique_ptr<Expr> orExpr()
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

    std::unique_ptr<Expr> andExpr()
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

    std::unique_ptr<Expr> notExpr()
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

    std::unique_ptr<Expr> predicate()
    {
        const std::size_t start = pos_;
        if (keyword("EXISTS") && op("(", 1)) {
            pos_ += 2;
            auto e = make(Expr::Kind::Exists, start);
            e->query = query();
            expectOp(")", "ORA-00907: missing right parenthesis");
            return finish(std::move(e));
        }
        auto left = additive();
        if (keyword("IS")) {
            ++pos_;
            auto e = make(Expr::Kind::IsNull, start);
            e->negated = acceptKeyword("NOT");
            if (!acceptKeyword("NULL")) {
                if (keyword("NAN") || keyword("INFINITE") || keyword("EMPTY") || keyword("OF") || keyword("A")
                    || keyword("PRESENT") || keyword("JSON"))
                    unsupported("IS " + upperAscii(peek().text), peek());
                fail("ORA-00908: missing NULL keyword", peek());
            }
            e->args.push_back(std::move(left));
            return finish(std::move(e));
        }
        bool negated = false;
        if (keyword("NOT") && (keyword("LIKE", 1) || keyword("BETWEEN", 1) || keyword("IN", 1))) {
            ++pos_;
            negated = true;
        }
        if (keyword("LIKEC") || keyword("LIKE2") || keyword("LIKE4") || keyword("REGEXP_LIKE"))
            unsupported(upperAscii(peek().text), peek());
        if (acceptKeyword("LIKE")) {
            auto e = make(Expr::Kind::Like, start);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(additive());
            if (acceptKeyword("ESCAPE"))
                e->args.push_back(additive());
            return finish(std::move(e));
        }
        if (acceptKeyword("BETWEEN")) {
            auto e = make(Expr::Kind::Between, start);
            e->negated = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(additive());
            expectKeyword("AND", "ORA-00905: missing keyword");
            e->args.push_back(additive());
            return finish(std::move(e));
        }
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
        static const char* const comparisons[] = {"=", "<>", "!=", "^=", "~=", "<", "<=", ">", ">="};
        for (const char* c : comparisons) {
            if (op(c)) {
                ++pos_;
                if (keyword("ANY") || keyword("SOME") || keyword("ALL"))
                    unsupported(upperAscii(peek().text) + " comparison", peek());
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
        return left;
    }

    // || binds like binary + and -, left to right.
    std::unique_ptr<Expr> additive()
    {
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

    std::unique_ptr<Expr> multiplicative()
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
        if (op("**"))
            unsupported("** operator", peek());
        return left;
    }

    std::unique_ptr<Expr> unary()
    {
        const std::size_t start = pos_;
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

    std::unique_ptr<Expr> primary()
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
            if ((isKeyword(t, "DATE") || isKeyword(t, "TIMESTAMP")) && peek(1).kind == TokenKind::String) {
                auto e = make(Expr::Kind::DateLiteral, start);
                pos_ += 2;
                e->text = t_[pos_ - 1].text;
                return finish(std::move(e));
            }
            if (isKeyword(t, "INTERVAL"))
                unsupported("INTERVAL", t);
            if (isKeyword(t, "CURSOR") || isKeyword(t, "MULTISET"))
                unsupported(upperAscii(t.text), t);
            if (isKeyword(t, "CAST") && op("(", 1))
                return castExpr();
            if (isKeyword(t, "EXTRACT") && op("(", 1))
                return extractExpr();
            if (isKeyword(t, "TRIM") && op("(", 1))
                return trimExpr();
            if (isReserved(t))
                fail("ORA-00936: missing expression", t);
        }
        auto e = make(Expr::Kind::Name, start);
        e->names = dottedName();
        const std::string last = upperAscii(e->names.back().text);
        if (!e->names.back().quoted && (last == "NEXTVAL" || last == "CURRVAL"))
            unsupported("sequence " + last, t);
        if (op("(") && op("+", 1) && op(")", 2))
            unsupported("outer join operator (+)", peek());
        if (op("(")) {
            ++pos_;
            e->kind = Expr::Kind::Call;
            e->parentheses = true;
            if (!op(")")) {
                if (acceptKeyword("DISTINCT") || acceptKeyword("UNIQUE"))
                    e->distinct = true;
                else
                    acceptKeyword("ALL");
                if (op("*") && op(")", 1)) {
                    ++pos_;
                    e->star = true;
                } else {
                    do {
                        if (peek(1).kind == TokenKind::Operator && peek(1).text == "=>")
                            unsupported("named argument", peek());
                        e->args.push_back(expr());
                        if (keyword("IGNORE") || keyword("RESPECT"))
                            unsupported(upperAscii(peek().text) + " NULLS", peek());
                    } while (acceptOp(","));
                }
            }
            expectOp(")", "ORA-00907: missing right parenthesis");
            if (keyword("KEEP") || keyword("WITHIN"))
                unsupported(upperAscii(peek().text) + " clause", peek());
            if (keyword("IGNORE") || keyword("RESPECT"))
                unsupported(upperAscii(peek().text) + " NULLS", peek());
            if (keyword("OVER")) {
                ++pos_;
                e->over = windowSpec();
            }
        }
        return finish(std::move(e));
    }

    std::unique_ptr<Expr> parenthesized()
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

    std::unique_ptr<Expr> caseExpr()
    {
        const std::size_t start = pos_;
        ++pos_;  // CASE
        auto e = make(Expr::Kind::Case, start);
        if (!keyword("WHEN"))
            e->operand = expr();
        if (!keyword("WHEN"))
            fail("ORA-00905: missing keyword", peek());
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

    std::unique_ptr<Expr> castExpr()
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
        e->text = upperAscii(next().text);
        if (e->text == "DOUBLE" && keyword("PRECISION"))
            ++pos_;
        if (acceptOp("(")) {
            // Length, precision and scale do not change the adapter's typing.
            while (!op(")") && peek().kind != TokenKind::End)
                ++pos_;
            expectOp(")", "ORA-00907: missing right parenthesis");
        }
        if (keyword("CHAR") || keyword("BYTE"))
            ++pos_;
        expectOp(")", "ORA-00907: missing right parenthesis");
        return finish(std::move(e));
    }

    std::unique_ptr<Expr> extractExpr()
    {
        const std::size_t start = pos_;
        pos_ += 2;  // EXTRACT (
        auto e = make(Expr::Kind::Extract, start);
        if (peek().kind != TokenKind::Identifier)
            fail("ORA-00907: missing right parenthesis", peek());
        e->text = upperAscii(next().text);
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
    std::unique_ptr<Expr> trimExpr()
    {
        const std::size_t start = pos_;
        pos_ += 2;  // TRIM (
        auto e = make(Expr::Kind::Trim, start);
        e->text = "BOTH";
        bool sideGiven = false;
        if (keyword("LEADING") || keyword("TRAILING") || keyword("BOTH")) {
            e->text = upperAscii(next().text);
            sideGiven = true;
        }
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

    std::unique_ptr<WindowSpec> windowSpec()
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
            if (keyword("ROWS") || keyword("RANGE"))
                w->frame = frame();
        }
        expectOp(")", "ORA-00907: missing right parenthesis");
        return w;
    }

    std::string frameBound()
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

    std::string frame()
    {
        std::string f = upperAscii(next().text);
        if (acceptKeyword("BETWEEN")) {
            f += " BETWEEN " + frameBound();
            expectKeyword("AND", "ORA-00905: missing keyword");
            f += " AND " + frameBound();
        } else {
            f += " " + frameBound();
        }
        return f;
    }

    static constexpr int kMaxDepth = 400;
    std::string_view sql_;
    const std::vector<Token>& t_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

} // namespace

ast::Script parseScript(std::string_view sql, const std::vector<Token>& tokens)
{
    return Parser(sql, tokens).script();
}

} // namespace dbaccess::dialect
