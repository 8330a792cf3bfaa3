// The resolve pass (Resolve.h): statements, queries, blocks and the sources
// of their FROM clauses. Expressions are resolved in ResolveExpressions.cpp.

#include "passes/Resolver.h"

#include "passes/Errors.h"
#include "syntax/Parser.h"
#include "functions/OracleNumbers.h"

#include "dbaccess/AsciiText.h"

#include <cmath>

namespace dbaccess::dialect {

using ast::Expr;
using ast::Name;
using ast::OrderItem;
using ast::Query;
using ast::QueryBlock;
using ast::Statement;
using ast::WindowSpec;
using ast::Assignment;

// Builds the catalog lookup key from a dotted name: the canonical form of each part, joined by
// dots. Parts A and B give "A.B"; an empty vector gives an empty string.
std::string joinNames(const std::vector<Name>& names)
{
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i)
        s += (i ? "." : "") + names[i].canonical();
    return s;
}

// Works like joinNames, but passes each part through quoteIdentifier; the result is the text shown
// in invalid-identifier errors.
std::string quotedNames(const std::vector<Name>& names)
{
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i)
        s += (i ? "." : "") + quoteIdentifier(names[i].canonical());
    return s;
}

// A quoted reference, or any reference checked against a source with exact names, must equal the
// column name byte for byte after canonicalisation. Otherwise the written text is compared
// ignoring case. Catalog tables clear exactNames, so unquoted references to their columns match
// case-insensitively.
bool sameName(const Name& ref, const SourceColumn& column, bool exact)
{
    if (ref.quoted || exact)
        return ref.canonical() == column.name;
    return equalsIgnoringCase(ref.text, column.name);
}

// Searches one scope only; parent scopes are left to the caller. A one-part qualifier matches a
// source's qualifier; a two-part one must match schema and qualifier. A source with an empty
// qualifier (an unaliased subquery) or an empty schema is never matched that way. The first match
// in scope order wins, and any other length returns null.
Source* findQualifier(Scope& scope, const std::vector<Name>& q)
{
    for (Source* s : scope.sources) {
        if (q.size() == 1 && !s->qualifier.empty() && s->qualifier == q[0].canonical())
            return s;
        if (q.size() == 2 && !s->schema.empty() && s->schema == q[0].canonical() && s->qualifier == q[1].canonical())
            return s;
    }
    return nullptr;
}

ExprPtr columnRef(Source& source, SourceColumn& column, std::size_t offset)
{
    return makeColumnRef(source, column, offset);
}

namespace {

bool isOperator(const Token& t, std::string_view op)
{
    return t.kind == TokenKind::Operator && t.text == op;
}

bool isRownum(const Expr& e)
{
    return e.kind == Expr::Kind::Name && e.names.size() == 1 && !e.names[0].quoted
           && equalsIgnoringCase(e.names[0].text, "ROWNUM");
}

// A position in ORDER BY: a whole number from 1 to the number of columns.
std::size_t orderPosition(const Expr& e, std::size_t columns)
{
    double v = 0;
    // Example with three result columns: "2" gives 2, while "2.5", "0" and "4" all fail with
    // ORA-01785.
    if (!oracle::parseNumber(e.text, v) || v != std::trunc(v) || v < 1 || v > static_cast<double>(columns))
        fail("ORA-01785: ORDER BY item must be the number of a SELECT-list expression", e.offset);
    return static_cast<std::size_t>(v);
}

// Copies only the direction and NULLS placement; the caller fills in either the position or the
// expression.
BoundOrderItem orderItem(const OrderItem& o)
{
    BoundOrderItem item;
    item.descending = o.descending;
    item.nulls = o.nulls == OrderItem::Nulls::First  ? BoundOrderItem::Nulls::First
                 : o.nulls == OrderItem::Nulls::Last ? BoundOrderItem::Nulls::Last
                                                     : BoundOrderItem::Nulls::Default;
    return item;
}

// Appends one select item per column of the source, in the source's column order, each named after
// its column and flagged fromStar. The source is marked used, and every reference carries the
// star's offset.
void expand(Source& source, BoundBlock& out, std::size_t offset)
{
    source.used = true;
    for (const auto& c : source.columns) {
        SelectItem item;
        item.expr = columnRef(source, *c, offset);
        item.name = c->name;
        item.fromStar = true;
        out.items.push_back(std::move(item));
    }
}

// Type defaults to Unknown, which is what views and common tables use because their column types
// are not known at this stage.
std::unique_ptr<SourceColumn> sourceColumn(std::string name, OracleType type = OracleType::Unknown)
{
    auto c = std::make_unique<SourceColumn>();
    c->name = std::move(name);
    c->type = type;
    return c;
}

} // namespace

// ---- statements -------------------------------------------------------------

BoundStatement Resolver::statement(const Statement& st, bool inBlock)
{
    // Inside a block, CALL goes to callStatement. Outside a block, SELECT becomes a Query with no
    // outer scope. Every other combination, including SELECT inside a block and CALL outside one,
    // falls through to dmlStatement.
    if (inBlock && st.kind == Statement::Kind::Call)
        return callStatement(st);
    if (!inBlock && st.kind == Statement::Kind::Select) {
        BoundStatement out;
        out.kind = BoundStatement::Kind::Query;
        out.offset = st.offset;
        out.query = query(*st.query, nullptr);
        return out;
    }
    return dmlStatement(st);
}

// The routine is looked up by its joined name. It must be a procedure, and the argument count must
// lie in [minArgs, maxArgs]; these checks run before any argument is bound.
BoundStatement Resolver::callStatement(const Statement& st)
{
    const std::string name = joinNames(st.routine);
    std::optional<RoutineInfo> r = catalog_.routine(name);
    if (!r)
        fail("PLS-00201: identifier '" + name + "' must be declared", st.offset);
    if (!r->isProcedure)
        fail("PLS-00221: '" + name + "' is not a procedure or is undefined", st.offset);
    const int count = static_cast<int>(st.arguments.size());
    if (count < r->minArgs || count > r->maxArgs)
        fail("PLS-00306: wrong number or types of arguments in call to '" + name + "'", st.offset);
    BoundStatement out;
    out.kind = BoundStatement::Kind::Call;
    out.offset = st.offset;
    out.routine = r->sqliteName;
    // A scope with no sources and no parent: a column name in an argument finds nothing and falls
    // through to pseudo-columns, routines or the invalid-identifier error.
    Scope empty;
    NameContext ctx;
    ctx.scope = &empty;
    for (const auto& a : st.arguments)
        out.arguments.push_back(expr(*a, ctx));
    return out;
}

BoundStatement Resolver::dmlStatement(const Statement& st)
{
    const std::string name = joinNames(st.table);
    std::optional<TableInfo> info = catalog_.table(name);
    // DUAL is refused as a DML target even if the catalog lists it. Only the one-part spelling
    // matches here, because the comparison uses the joined name.
    if (!info || name == "DUAL")
        fail("ORA-00942: table or view does not exist (" + name + ")", st.offset);
    BoundStatement out;
    out.offset = st.offset;
    out.target = std::make_unique<Source>();
    Source& target = *out.target;
    target.kind = Source::Kind::Table;
    target.tableName = info->sqliteName;
    // With no alias, S.T gives qualifier T and schema S. With S.T X the qualifier is X and the
    // schema is empty, so the target can then be named only by X.
    target.qualifier = st.alias ? st.alias->canonical() : st.table.back().canonical();
    target.schema = st.alias || st.table.size() < 2 ? "" : st.table[0].canonical();
    // The printed alias comes from the alias set shared by the whole script and is based on the
    // qualifier.
    target.alias = aliases_.unique(target.qualifier);
    target.exactNames = false;
    for (const ColumnInfo& c : info->columns)
        target.columns.push_back(sourceColumn(c.name, fromSqlType(c.type)));
    // Returns the first target column the name matches, using the case rules of sameName with
    // exactNames false. An unmatched name ends in the invalid-identifier error.
    auto findTarget = [&](const Name& n) -> const SourceColumn& {
        for (const auto& c : target.columns)
            if (sameName(n, *c, false))
                return *c;
        invalidIdentifier(quoteIdentifier(n.canonical()), n.offset);
    };

    // The scope stays empty for INSERT, so VALUES expressions cannot see the target's columns.
    // UPDATE and DELETE add the target to it further down.
    Scope scope;
    NameContext ctx;
    ctx.scope = &scope;
    if (st.kind == Statement::Kind::Insert) {
        out.kind = BoundStatement::Kind::Insert;
        // With no column list, every target column is used, in table order.
        if (st.columns.empty()) {
            for (const auto& c : target.columns)
                out.columns.push_back(*c);
        } else {
            for (const Name& n : st.columns) {
                const SourceColumn& c = findTarget(n);
                // Duplicates are detected after resolution. `a` and `A` both resolve to the same
                // column, so together they fail with ORA-00957.
                for (const SourceColumn& t : out.columns)
                    if (t.name == c.name)
                        fail("ORA-00957: duplicate column name", n.offset);
                out.columns.push_back(c);
            }
        }
        // INSERT … SELECT: the query has no outer scope, and its width must equal the column count
        // exactly.
        if (st.query) {
            out.query = query(*st.query, nullptr);
            if (out.query->columns.size() > out.columns.size())
                fail("ORA-00913: too many values", st.query->offset);
            if (out.query->columns.size() < out.columns.size())
                fail("ORA-00947: not enough values", st.query->offset);
        } else {
            // Only the first VALUES row is bound. Its length must equal the column count before
            // any value is resolved.
            const auto& row = st.values.at(0);
            if (row.size() > out.columns.size())
                fail("ORA-00913: too many values", st.offset);
            if (row.size() < out.columns.size())
                fail("ORA-00947: not enough values", st.offset);
            for (const auto& v : row)
                out.values.push_back(expr(*v, ctx));
        }
        return out;
    }
    // The target is added only after the INSERT branch has returned, so SET values and WHERE can
    // reference the target's columns.
    scope.sources.push_back(&target);
    if (st.kind == Statement::Kind::Update) {
        out.kind = BoundStatement::Kind::Update;
        // out.columns and out.values stay parallel by index, one pair per assignment in written
        // order.
        for (const Assignment& a : st.assignments) {
            out.columns.push_back(findTarget(a.column));
            out.values.push_back(expr(*a.value, ctx));
        }
    } else {
        out.kind = BoundStatement::Kind::Delete;
    }
    if (st.where)
        out.where = expr(*st.where, ctx);
    return out;
}

// ---- queries ----------------------------------------------------------------

std::unique_ptr<BoundQuery> Resolver::query(const Query& q, Scope* outer)
{
    // depth_ is shared with expression resolution, so queries and expressions nest against one
    // limit. Each query pushes a frame of common tables that its terms and nested queries can see,
    // and pops it before returning.
    checkNesting(++depth_, q.offset);
    auto out = std::make_unique<BoundQuery>();
    out->offset = q.offset;
    commonTables_.emplace_back();
    // WITH is resolved before the terms so the terms can name its common tables.
    commonTables(q, outer, *out);

    // A single plain block receives the ORDER BY, so sort keys may use the block's sources. Result
    // columns take the item names with type Unknown.
    if (q.terms.size() == 1 && q.terms[0].block) {
        QueryTerm term;
        term.block = block(*q.terms[0].block, outer, q.orderBy.empty() ? nullptr : &q.orderBy);
        for (const SelectItem& item : term.block->items)
            out->columns.push_back(SourceColumn{item.name, OracleType::Unknown, false});
        out->terms.push_back(std::move(term));
    } else {
        // For a compound query, every term is resolved without ORDER BY. The first term, block or
        // nested query, supplies the result names, and every term must have the same width. For
        // example, SELECT a, b UNION SELECT c fails with ORA-01789.
        for (const ast::QueryTerm& t : q.terms) {
            QueryTerm term;
            std::size_t width = 0;
            if (t.block) {
                term.block = block(*t.block, outer, nullptr);
                width = term.block->items.size();
                if (out->terms.empty())
                    for (const SelectItem& item : term.block->items)
                        out->columns.push_back(SourceColumn{item.name, OracleType::Unknown, false});
            } else {
                term.nested = query(*t.nested, outer);
                width = term.nested->columns.size();
                if (out->terms.empty())
                    out->columns = term.nested->columns;
            }
            if (width != out->columns.size())
                fail("ORA-01789: query block has incorrect number of result columns", q.offset);
            out->terms.push_back(std::move(term));
        }
        out->operators = q.operators;
        // A compound query can be sorted only by position or by result-column name.
        compoundOrder(q.orderBy, *out);
    }
    commonTables_.pop_back();
    --depth_;
    return out;
}

// Common tables are resolved in written order, and each is registered only after its own query is
// bound. A later WITH entry can therefore use an earlier one, but no entry can see itself. A
// column list renames the result columns by position, and its length must match.
void Resolver::commonTables(const Query& q, Scope* outer, BoundQuery& out)
{
    for (const ast::CommonTable& ct : q.with) {
        auto cte = std::make_unique<CommonTable>();
        cte->query = query(*ct.query, outer);
        cte->columns = cte->query->columns;
        if (!ct.columns.empty()) {
            if (ct.columns.size() != cte->columns.size())
                fail("ORA-32038: number of WITH clause column names does not match number of elements in select list",
                     ct.name.offset);
            for (std::size_t i = 0; i < cte->columns.size(); ++i)
                cte->columns[i].name = ct.columns[i].canonical();
        }
        cte->name = ct.name.canonical();
        cte->alias = aliases_.unique(cte->name);
        commonTables_.back().push_back(cte.get());
        out.with.push_back(std::move(cte));
    }
}

const CommonTable* Resolver::findCommonTable(const std::string& name) const
{
    // Frames are searched from the innermost outward, so an inner WITH name shadows an outer one.
    // Within a frame the earliest entry wins.
    for (auto frame = commonTables_.rbegin(); frame != commonTables_.rend(); ++frame)
        for (const CommonTable* c : *frame)
            if (c->name == name)
                return c;
    return nullptr;
}

void Resolver::compoundOrder(const std::vector<OrderItem>& items, BoundQuery& out)
{
    for (const OrderItem& o : items) {
        const Expr& e = *o.expr;
        BoundOrderItem item = orderItem(o);
        if (e.kind == Expr::Kind::Number) {
            item.position = orderPosition(e, out.columns.size());
        } else if (e.kind == Expr::Kind::Name && e.names.size() == 1) {
            for (const SourceColumn& c : out.columns) {
                if (e.names[0].canonical() == c.name) {
                    item.expr = makeExpr(BoundExpr::Kind::OutputColumn, e.offset);
                    item.expr->name = c.name;
                    break;
                }
            }
            if (!item.expr)
                invalidIdentifier(quotedNames(e.names), e.offset);
        } else {
            fail("ORA-01785: ORDER BY item must be the number of a SELECT-list expression", e.offset);
        }
        out.orderBy.push_back(std::move(item));
    }
}

// ---- query blocks -----------------------------------------------------------

std::unique_ptr<BoundBlock> Resolver::block(const QueryBlock& b, Scope* outer, const std::vector<OrderItem>* orderBy)
{
    // FROM items are bound first so that every later clause sees their sources. The scope's parent
    // is the outer scope, which lets names correlate with enclosing queries.
    auto out = std::make_unique<BoundBlock>();
    out->distinct = b.distinct;
    out->offset = b.offset;
    Scope scope;
    scope.parent = outer;
    for (const auto& f : b.from)
        out->from.push_back(fromItem(*f, scope, outer));

    // ROWNUM numbers the rows as they pass WHERE, before any grouping or
    // sorting of the same block: kept where SQLite can say the same.
    const bool plain = b.groupBy.empty() && !b.having && !b.distinct && !orderBy;
    // The select list is bound before WHERE because whereClause inspects the bound items for
    // aggregates.
    selectList(b, scope, *out, plain);
    NameContext ctx;
    ctx.scope = &scope;
    whereClause(b, ctx, *out, plain);
    for (const auto& g : b.groupBy)
        out->groupBy.push_back(expr(*g, ctx));
    if (b.having)
        out->having = expr(*b.having, ctx);
    // ORDER BY comes last, once every item is bound, so it can refer to result names.
    if (orderBy)
        blockOrder(*orderBy, ctx, *out);
    return out;
}

void Resolver::selectList(const QueryBlock& b, Scope& scope, BoundBlock& out, bool plain)
{
    NameContext ctx;
    ctx.scope = &scope;
    // ROWNUM becomes a row number only in a plain block; in any other block, referring to it is
    // refused.
    ctx.rownum = plain ? RownumUse::Numbered : RownumUse::Refused;
    for (const ast::SelectItem& item : b.items) {
        if (item.kind == ast::SelectItem::Kind::Star) {
            // A bare * must be the only item: SELECT *, x fails with ORA-00936. It expands every
            // source in scope order, including both sides of joins.
            if (b.items.size() != 1)
                fail("ORA-00936: missing expression", item.offset);
            for (Source* s : scope.sources)
                expand(*s, out, item.offset);
            continue;
        }
        if (item.kind == ast::SelectItem::Kind::QualifiedStar) {
            // The qualifier of alias.* is searched in this block's scope only.
            Source* s = findQualifier(scope, item.qualifier);
            if (!s)
                invalidIdentifier(quotedNames(item.qualifier), item.offset);
            expand(*s, out, item.offset);
            continue;
        }
        SelectItem bound;
        bound.expr = expr(*item.expr, ctx);
        bound.name = resultName(item, *bound.expr);
        if (bound.name.find_first_of(std::string_view("\x01\x02\0", 3)) != std::string::npos)
            fail("ORA-00911: invalid character", item.offset);
        out.items.push_back(std::move(bound));
    }
}

void Resolver::whereClause(const QueryBlock& b, NameContext& ctx, BoundBlock& out, bool plain)
{
    if (!b.where)
        return;
    // Only one level of AND is split: the arguments of a top-level And node become the conjuncts.
    // A WHERE without a top-level AND is a single conjunct.
    std::vector<const Expr*> conjuncts;
    if (b.where->kind == Expr::Kind::And)
        for (const auto& a : b.where->args)
            conjuncts.push_back(a.get());
    else
        conjuncts.push_back(b.where.get());
    // If any select item holds an aggregate, a ROWNUM limit is refused below even in an otherwise
    // plain block.
    bool aggregated = false;
    for (const SelectItem& item : out.items)
        aggregated = aggregated || hasAggregate(*item.expr);
    for (const Expr* c : conjuncts) {
        // ROWNUM op k: a limit on the rows, with ROWNUM written on the left.
        if (c->kind == Expr::Kind::Compare && isRownum(*c->args[0]) != isRownum(*c->args[1])) {
            const bool left = isRownum(*c->args[0]);
            std::string o = c->text;
            // The operator is mirrored when ROWNUM is on the right: 5 > ROWNUM becomes ROWNUM < 5.
            // Symmetric operators such as = stay unchanged.
            if (!left)
                o = o == "<" ? ">" : o == ">" ? "<" : o == "<=" ? ">=" : o == ">=" ? "<=" : o;
            RownumCondition r;
            r.comparison = o;
            r.bound = expr(*c->args[left ? 1 : 0], ctx);
            r.offset = c->offset;
            // The check runs after the bound side is resolved, so an error inside that side is
            // reported first.
            if (!plain || aggregated)
                unsupported("ROWNUM in a query block that groups, sorts or removes duplicates", c->offset);
            out.rownumConditions.push_back(std::move(r));
            continue;
        }
        out.conditions.push_back(expr(*c, ctx));
    }
}

void Resolver::blockOrder(const std::vector<OrderItem>& items, NameContext& ctx, BoundBlock& out)
{
    // A copy of the context gains the result items, so nameRef can fall back to aliases inside
    // ORDER BY expressions.
    NameContext octx = ctx;
    octx.outputs = &out.items;
    for (const OrderItem& o : items) {
        BoundOrderItem item = orderItem(o);
        const Expr& e = *o.expr;
        if (e.kind == Expr::Kind::Number) {
            item.position = orderPosition(e, out.items.size());
        } else {
            // A bare name in ORDER BY is first the alias of a result column.
            if (e.kind == Expr::Kind::Name && e.names.size() == 1) {
                // The first item whose name equals the canonical form exactly becomes an
                // OutputColumn reference, ahead of any source column with that name.
                for (const SelectItem& output : out.items) {
                    if (e.names[0].canonical() == output.name) {
                        item.expr = makeExpr(BoundExpr::Kind::OutputColumn, e.offset);
                        item.expr->name = output.name;
                        break;
                    }
                }
            }
            // Anything else is resolved in the block's scope. A result alias is used only when no
            // source column, pseudo-column or ROWID applies.
            if (!item.expr)
                item.expr = expr(e, octx);
        }
        out.orderBy.push_back(std::move(item));
    }
}

// ---- sources ----------------------------------------------------------------

std::unique_ptr<FromItem> Resolver::fromItem(const ast::FromItem& f, Scope& scope, Scope* outer)
{
    auto out = std::make_unique<FromItem>();
    switch (f.kind) {
    // Both sides go into the same scope, so ON can see every source bound so far in this FROM
    // clause, not only the two joined sides.
    case ast::FromItem::Kind::Join: {
        out->left = fromItem(*f.left, scope, outer);
        out->right = fromItem(*f.right, scope, outer);
        out->joinType = f.joinType;
        if (f.on) {
            NameContext ctx;
            ctx.scope = &scope;
            out->on = expr(*f.on, ctx);
        }
        return out;
    }
    case ast::FromItem::Kind::Subquery: {
        auto s = std::make_unique<Source>();
        s->kind = Source::Kind::View;
        // An inline view is resolved against the outer scope, not this block's, so it cannot see
        // sibling FROM items.
        s->query = query(*f.query, outer);
        // An unaliased view gets an empty qualifier, which findQualifier never matches. Its
        // printed alias is then based on "$view".
        s->qualifier = f.alias ? f.alias->canonical() : "";
        s->alias = aliases_.unique(f.alias ? s->qualifier : "$view");
        for (const SourceColumn& c : s->query->columns)
            s->columns.push_back(sourceColumn(c.name));
        scope.sources.push_back(s.get());
        out->source = std::move(s);
        return out;
    }
    case ast::FromItem::Kind::Table: break;
    }
    // The remaining kind is Table, which covers catalog tables, common tables and DUAL.
    out->source = tableSource(f);
    scope.sources.push_back(out->source.get());
    return out;
}

std::unique_ptr<Source> Resolver::tableSource(const ast::FromItem& f)
{
    const std::string name = joinNames(f.table);
    auto s = std::make_unique<Source>();
    // A one-part name is checked against common tables first, so a WITH name shadows a catalog
    // table with the same name.
    if (f.table.size() == 1) {
        if (const CommonTable* cte = findCommonTable(f.table[0].canonical())) {
            s->kind = Source::Kind::CommonTable;
            s->commonTable = cte;
            s->qualifier = f.alias ? f.alias->canonical() : cte->name;
            s->alias = aliases_.unique(s->qualifier);
            for (const SourceColumn& c : cte->columns)
                s->columns.push_back(sourceColumn(c.name));
            return s;
        }
    }
    // DUAL, SYS.DUAL and PUBLIC.DUAL are all treated as DUAL, with the qualifier defaulting to
    // DUAL.
    const bool dual = (f.table.size() == 1 && name == "DUAL")
                      || (f.table.size() == 2 && (f.table[0].canonical() == "SYS" || f.table[0].canonical() == "PUBLIC")
                          && f.table[1].canonical() == "DUAL");
    if (dual) {
        s->kind = Source::Kind::Dual;
        s->qualifier = f.alias ? f.alias->canonical() : "DUAL";
        s->alias = aliases_.unique(s->qualifier);
        // DUAL exposes the single Text column DUMMY.
        s->columns.push_back(sourceColumn("DUMMY", OracleType::Text));
        return s;
    }
    // Looks up the joined name; qualifier and schema then follow the same rules as a DML target.
    std::optional<TableInfo> info = catalog_.table(name);
    if (!info)
        fail("ORA-00942: table or view does not exist (" + name + ")", f.offset);
    s->kind = Source::Kind::Table;
    s->tableName = info->sqliteName;
    s->qualifier = f.alias ? f.alias->canonical() : f.table.back().canonical();
    s->schema = f.alias || f.table.size() < 2 ? "" : f.table[0].canonical();
    s->alias = aliases_.unique(s->qualifier);
    s->exactNames = false;
    for (const ColumnInfo& c : info->columns)
        s->columns.push_back(sourceColumn(c.name, fromSqlType(c.type)));
    return s;
}

// ---- names of result columns ------------------------------------------------

// Oracle's name of an unaliased expression: its text, upper case, without blanks.
std::string Resolver::expressionName(const Expr& e) const
{
    std::string name;
    // Joins the source text of the expression's tokens, stopping at the end of tokens_. Blanks
    // disappear because only token text is appended. For example, nvl(comm, 0) gives NVL(COMM,0).
    // String literals and quoted identifiers keep their case.
    for (std::size_t i = e.tokenBegin; i < e.tokenEnd && i < tokens_.size(); ++i) {
        const Token& t = tokens_[i];
        const std::string_view raw = sql_.substr(t.offset, t.length);
        if (t.kind == TokenKind::String || t.kind == TokenKind::QuotedIdentifier)
            name += raw;
        else
            name += asciiUpper(raw);
    }
    return name;
}

// An alias; the name of a column, pseudo-column or routine written alone;
// else the expression's text.
std::string Resolver::resultName(const ast::SelectItem& item, const BoundExpr& bound) const
{
    if (item.alias)
        return item.alias->canonical();
    const Expr* e = item.expr.get();
    // Leading unary pluses are skipped, so +sal is named like sal.
    while (e->kind == Expr::Kind::Unary && e->text == "+")
        e = e->args[0].get();
    // The test uses the first token of the item as written. A parenthesised (sal) starts with "(",
    // so its name is the expression text "(SAL)".
    if (e->kind == Expr::Kind::Name && !isOperator(tokens_[item.expr->tokenBegin], "(")) {
        switch (bound.kind) {
        // A column or ROWID is named by the bound name, the one the source holds, rather than by
        // the spelling used in the query.
        case BoundExpr::Kind::Column:
        case BoundExpr::Kind::RowId:
            return bound.name;
        // These take the upper-cased written word, so CURRENT_DATE keeps that name even though it
        // binds to the same kind as SYSDATE.
        case BoundExpr::Kind::Sysdate:
        case BoundExpr::Kind::User:
        case BoundExpr::Kind::RowNumber:
            return asciiUpper(e->names[0].text);
        case BoundExpr::Kind::RoutineCall:
            // Only a one-part routine name is used as written. A package routine such as P.F falls
            // through to its expression text.
            if (e->names.size() == 1)
                return e->names[0].canonical();
            break;
        default:
            break;
        }
    }
    return expressionName(*item.expr);
}

BoundScript resolve(const ast::Script& script, std::string_view sql, const std::vector<Token>& tokens,
                    const Catalog& catalog)
{
    BoundScript out;
    out.block = script.block;
    // One resolver serves the whole script and writes into out.aliases, so printed aliases are
    // drawn from one set across all statements. script.block tells each statement whether it is
    // inside a block.
    Resolver resolver(sql, tokens, catalog, out.aliases);
    for (const Statement& st : script.statements)
        out.statements.push_back(resolver.statement(st, script.block));
    return out;
}

} // namespace dbaccess::dialect
