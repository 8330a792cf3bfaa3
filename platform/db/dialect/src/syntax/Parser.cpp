/*
 * Turns a token sequence into a Script, either a BEGIN … END block of statements or one bare
 * statement, by recursive descent that follows the grammar's nesting: statement, then query,
 * queryBody, term, queryBlock, and selectItem or fromItem down to fromPrimary. Every rule reads
 * and moves the shared cursor pos_, consumes exactly the tokens it recognises and returns with
 * pos_ on the first token it does not own, which its caller inspects next. Each nested query
 * passes through query(), so depth_ bounds nesting. Errors end the parse by throwing: fail for
 * malformed text, unsupported for a recognised construct the grammar refuses.
 */
#include "ParserRules.h"

namespace dbaccess::dialect {

// Only unquoted identifiers can be keywords, so a quoted "SELECT" stays a name; the comparison
// ignores case.
bool isKeyword(const Token& t, std::string_view keyword)
{
    return t.kind == TokenKind::Identifier && equalsIgnoringCase(t.text, keyword);
}

// Unquoted names fold to upper case and quoted ones keep their text, so emp and EMP canonicalise
// to EMP while "emp" stays emp.
std::string ast::Name::canonical() const
{
    return quoted ? text : asciiUpper(text);
}

namespace parsing {

// Runs after BEGIN has been consumed and loops until END. Each statement is parsed with inBlock
// set and must end in a semicolon; NULL statements are dropped, so BEGIN NULL; p(1); END; yields
// one Call statement.
void Parser::block(Script& s)
{
    // Statements up to END; each ends with a semicolon.
    while (!keyword("END")) {
        // Reports end of input before END with its own message, rather than letting statement()
        // reject the end token as an invalid statement.
        if (peek().kind == TokenKind::End)
            fail("PLS-00103: Encountered the symbol \"end-of-file\"", peek());
        Statement st = statement(true);
        expectOp(";", "PLS-00103: Encountered a symbol where \";\" was expected");
        if (st.kind != Statement::Kind::Null)
            s.statements.push_back(std::move(st));
    }
    // The loop stopped only because the current token is END.
    ++pos_;  // END
    // Any unquoted identifier after END is taken as the block's label; a quoted one is not.
    if (peek().kind == TokenKind::Identifier)
        ++pos_;  // END label
    acceptOp(";");
}

// Dispatches on the first token. A query returns early, so the RETURNING and LOG checks at the end
// apply only to DML, NULL and calls. Inside a block, any other identifier that is not a listed
// statement word is read as a procedure call.
Statement Parser::statement(bool inBlock)
{
    const Token& first = peek();
    Statement st;
    st.offset = first.offset;
    if (keyword("SELECT") || keyword("WITH") || op("(")) {
        // A query in a block has no INTO target here, so it is refused rather than parsed.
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
        // These words open block-level statements; without this check they would be parsed as
        // routine names, for example IF as a call to IF.
        static const char* const plsql[] = {"IF", "LOOP", "FOR", "WHILE", "DECLARE", "BEGIN", "RAISE", "RETURN",
                                            "EXECUTE", "COMMIT", "ROLLBACK", "SAVEPOINT", "OPEN", "FETCH",
                                            "CLOSE", "EXIT", "GOTO", "CASE", "PIPE", "MERGE", "LOCK"};
        for (const char* k : plsql)
            if (keyword(k))
                unsupported(asciiUpper(first.text) + " inside a block", first);
        st.kind = Statement::Kind::Call;
        // The routine may be qualified, as in pkg.proc; a quoted name passes the list above
        // because keyword() never matches quoted identifiers.
        st.routine = dottedName();
        // x := 1 would otherwise parse x as a routine and then fail on := with a less specific
        // message.
        if (op(":="))
            unsupported("assignment", peek());
        if (acceptOp("(")) {
            // Records that parentheses were written, so p and p() stay distinguishable even with
            // no arguments.
            st.argumentList = true;
            if (!op(")")) {
                do {
                    // A named argument is spotted by looking one token past the current one: in
                    // p(a => 1) the token after a is =>.
                    if (peek(1).kind == TokenKind::Operator && peek(1).text == "=>")
                        unsupported("named argument", peek());
                    st.arguments.push_back(expr());
                } while (acceptOp(","));
            }
            expectOp(")", "ORA-00907: missing right parenthesis");
        }
    } else if (first.kind == TokenKind::Identifier) {
        // These statement words get an unsupported message naming them; any other leading
        // identifier is an invalid statement.
        static const char* const known[] = {"CREATE", "DROP", "ALTER", "GRANT", "REVOKE", "TRUNCATE", "MERGE",
                                            "COMMIT", "ROLLBACK", "SAVEPOINT", "LOCK", "CALL", "EXPLAIN",
                                            "COMMENT", "RENAME", "ANALYZE", "SET", "EXEC", "EXECUTE"};
        for (const char* k : known)
            if (keyword(k))
                unsupported(asciiUpper(first.text) + " statement", first);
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

void Parser::dmlTable(Statement& st)
{
    // The target must be a plain table name; a parenthesis here would begin an inline view.
    if (op("("))
        unsupported("DML on an inline view", peek());
    if (peek().kind != TokenKind::Identifier && peek().kind != TokenKind::QuotedIdentifier)
        fail("ORA-00903: invalid table name", peek());
    st.table = dottedName();
    // At most schema.table: a.b.c fails here.
    if (st.table.size() > 2)
        fail("ORA-00933: SQL command not properly ended", peek());
    // No AS is allowed before a DML alias. Reserved words are not taken, so in UPDATE emp e SET
    // the alias is e and SET stays for update().
    st.alias = optionalAlias(false);
}

void Parser::insert(Statement& st)
{
    st.kind = Statement::Kind::Insert;
    // Only single-table INSERT INTO is parsed.
    if (keyword("ALL") || keyword("FIRST"))
        unsupported("multi-table INSERT", peek());
    expectKeyword("INTO", "ORA-00925: missing INTO keyword");
    dmlTable(st);
    // A parenthesis followed by SELECT or WITH opens a parenthesized query, not a column list:
    // INSERT INTO t (SELECT …) skips to the query branch.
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
        // values holds rows, but only one VALUES row is ever parsed.
        st.values.push_back(std::move(row));
    } else if (keyword("SELECT") || keyword("WITH") || op("(")) {
        st.query = query();
    } else {
        fail("ORA-00926: missing VALUES keyword", peek());
    }
}

void Parser::update(Statement& st)
{
    st.kind = Statement::Kind::Update;
    dmlTable(st);
    expectKeyword("SET", "ORA-00971: missing SET keyword");
    do {
        if (op("("))
            unsupported("UPDATE SET (columns) = (subquery)", peek());
        Assignment a;
        std::vector<Name> target = dottedName();
        // A column may be qualified by the table alias, as in e.sal; only its last part is kept,
        // so the assignment targets sal.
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

void Parser::del(Statement& st)
{
    st.kind = Statement::Kind::Delete;
    // FROM is optional: DELETE emp and DELETE FROM emp parse the same.
    acceptKeyword("FROM");
    dmlTable(st);
    if (acceptKeyword("WHERE"))
        st.where = expr();
}

std::unique_ptr<Query> Parser::query()
{
    // Each nested query (WITH member, subquery, parenthesized term) enters here, so depth_ counts
    // query nesting; the counter is restored once the body is parsed.
    deeper();
    auto q = queryBody();
    --depth_;
    return q;
}

std::unique_ptr<Query> Parser::queryBody()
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
    // Terms and set operators are stored flat, with one fewer operator than terms: a UNION ALL b
    // MINUS c gives terms a, b, c and operators "UNION ALL", "MINUS".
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
    // ORDER BY is parsed once, after all terms, so it belongs to the whole compound query rather
    // than to its last term.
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

QueryTerm Parser::term()
{
    QueryTerm t;
    // A parenthesized term is a whole query, so it may itself carry WITH, set operators or ORDER
    // BY.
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

std::unique_ptr<QueryBlock> Parser::queryBlock()
{
    auto b = std::make_unique<QueryBlock>();
    b->offset = peek().offset;
    // Only called once term() has checked that the current token is SELECT.
    ++pos_;  // SELECT
    // UNIQUE is treated as DISTINCT, and an explicit ALL is skipped.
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
    // WHERE, GROUP BY and HAVING may come in any order, each at most once: WHERE a = 1 WHERE b = 2
    // fails. The loop stops at the first other token, such as UNION, ORDER or ), and leaves it to
    // the caller.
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
                unsupported(asciiUpper(peek().text), peek());
            do
                b->groupBy.push_back(expr());
            while (acceptOp(","));
        } else if (acceptKeyword("HAVING")) {
            if (b->having)
                fail("ORA-00933: SQL command not properly ended", peek());
            b->having = expr();
        } else if (keyword("MODEL") || keyword("WINDOW")) {
            unsupported(asciiUpper(peek().text), peek());
        } else {
            break;
        }
    }
    return b;
}

SelectItem Parser::selectItem()
{
    SelectItem item;
    item.offset = peek().offset;
    if (acceptOp("*")) {
        item.kind = SelectItem::Kind::Star;
        return item;
    }
    // alias.* or schema.table.*
    {
        // Scans ahead without moving pos_: identifier-dot pairs are walked, and a star right after
        // a dot marks a qualified star. For s.t.* the scan sees s . t, then t . *, and sets
        // qualifiedStar; for s.t.c it stops and the tokens are parsed as an expression.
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
            // Consumes the qualifier parts and the final star, leaving qualifier s, t for s.t.*.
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

std::unique_ptr<FromItem> Parser::fromItem()
{
    // Builds a left-deep tree: a JOIN b ON x JOIN c ON y gives Join(Join(a, b), c).
    // Comma-separated items are collected by queryBlock instead.
    std::unique_ptr<FromItem> left = fromPrimary();
    for (;;) {
        std::string type;
        // The join node's offset is that of its first join word, taken before any of them is
        // consumed.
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
            // LEFT, RIGHT and FULL keep their word as the type, with or without OUTER; every
            // branch leaves pos_ on JOIN.
            type = asciiUpper(peek().text);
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
        // CROSS joins take no condition; every other type requires ON.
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

std::unique_ptr<FromItem> Parser::fromPrimary()
{
    auto f = std::make_unique<FromItem>();
    f->offset = peek().offset;
    if (op("(")) {
        // Only (SELECT, (WITH or (( may open a subquery; (a JOIN b) is refused.
        if (!(keyword("SELECT", 1) || keyword("WITH", 1) || op("(", 1)))
            unsupported("parenthesized join", peek());
        ++pos_;
        f->kind = FromItem::Kind::Subquery;
        f->query = query();
        expectOp(")", "ORA-00907: missing right parenthesis");
    } else if (keyword("LATERAL") || keyword("TABLE") || keyword("THE")) {
        // Without a following parenthesis these words are read as the start of an ordinary name.
        if (op("(", 1))
            unsupported(asciiUpper(peek().text) + " expression in FROM", peek());
        f->table = dottedName();
    } else if (peek().kind == TokenKind::Identifier || peek().kind == TokenKind::QuotedIdentifier) {
        // A reserved word cannot start a table name, so FROM WHERE fails here.
        if (isReserved(peek()))
            fail("ORA-00903: invalid table name", peek());
        f->table = dottedName();
        if (f->table.size() > 2)
            fail("ORA-00933: SQL command not properly ended", peek());
        if (keyword("PARTITION") || keyword("SUBPARTITION") || keyword("SAMPLE"))
            unsupported(asciiUpper(peek().text), peek());
        // Checked before the alias because optionalAlias would accept AS and then take OF as the
        // alias name.
        if (keyword("AS") && keyword("OF", 1))
            unsupported("flashback query", peek());
    } else {
        fail("ORA-00903: invalid table name", peek());
    }
    if (keyword("PIVOT") || keyword("UNPIVOT"))
        unsupported(asciiUpper(peek().text), peek());
    f->alias = optionalAlias(true);
    return f;
}

std::vector<OrderItem> Parser::orderList()
{
    std::vector<OrderItem> items;
    do {
        OrderItem o;
        o.expr = expr();
        // Ascending is assumed when neither DESC nor ASC is given.
        if (acceptKeyword("DESC"))
            o.descending = true;
        else
            acceptKeyword("ASC");
        // NULLS must be followed by FIRST or LAST.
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

} // namespace parsing

ast::Script parseScript(std::string_view sql, const std::vector<Token>& tokens)
{
    // The Parser only refers to the tokens, which stay alive for the whole call.
    return parsing::Parser(sql, tokens).script();
}

} // namespace dbaccess::dialect
