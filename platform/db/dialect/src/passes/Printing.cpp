// The print pass (Printing.h): statements, queries, blocks and sources.

#include "passes/Printer.h"

#include "functions/FunctionNames.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace dbaccess::dialect {

// ---- pieces of SQL ----------------------------------------------------------

std::string paren(const Printed& p)
{
    // Operands that are not atomic get parentheses, so a literal -3 used after a minus prints as x
    // - (-3) rather than x - -3.
    return p.atomic ? p.sql : "(" + p.sql + ")";
}

Printed call(std::string_view name, const std::string& arguments)
{
    // A function call binds as one unit, so its result is always atomic.
    return Printed{std::string(name) + "(" + arguments + ")", true};
}

std::string quoteString(std::string_view s)
{
    // Text holding a marker byte or NUL is printed as a hex blob cast back to TEXT, so
    // numberMarkers never finds a marker inside a string literal; groupSums relies on this.
    if (s.find_first_of(std::string_view("\x01\x02\0", 3)) != std::string_view::npos) {
        // Control characters that the printer uses itself travel as hex.
        static const char* hex = "0123456789ABCDEF";
        std::string out = "CAST(X'";
        for (unsigned char c : s) {
            // Each byte becomes two hex digits, high half first: byte 0x01 gives 01.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        return out + "' AS TEXT)";
    }
    std::string q = "'";
    for (char c : s) {
        // A single quote is doubled, so O'Neil prints as 'O''Neil'.
        if (c == '\'')
            q += '\'';
        q += c;
    }
    return q + "'";
}

std::string realLiteral(double v)
{
    char buf[64];
    // Seventeen significant digits are enough to read any double back unchanged.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
    std::string s(buf, r.ptr);
    // A whole value such as 3 would print as 3 and be read by SQLite as an integer; appending .0
    // keeps it a real.
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

Printed literal(const KnownValue& value, OracleType type)
{
    Printed p;
    switch (value.kind) {
    case KnownValue::Kind::Null: p.sql = "NULL"; break;
    case KnownValue::Kind::Text: p.sql = quoteString(value.text); break;
    case KnownValue::Kind::Number:
        // Integral numbers print as integers unless the type is DATE, which always prints as a
        // real.
        p.sql = value.integral && type != OracleType::Date ? std::to_string(value.integer) : realLiteral(value.number);
        // A negative number prints with its sign: kept apart from a preceding minus.
        p.atomic = !(value.number < 0 || std::signbit(value.number));
        break;
    }
    return p;
}

std::string orderTerm(const Printed& p, const BoundExpr& e)
{
    // Adding 0 keeps a term an expression, so GROUP BY 2 printed as (2 + 0) is not taken for the
    // second column.
    return e.asExpression ? "(" + p.sql + " + 0)" : p.sql;
}

std::string orderSuffix(const BoundOrderItem& o)
{
    // Oracle sorts NULLs as the largest value: last ascending, first descending.
    const bool nullsFirst =
        o.nulls == BoundOrderItem::Nulls::First || (o.nulls == BoundOrderItem::Nulls::Default && o.descending);
    return std::string(o.descending ? " DESC" : "") + (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
}

std::string functionName(const std::string& name)
{
    // A plain name uses only ASCII letters, digits and underscore and does not start with a digit;
    // anything else, including an empty name, is quoted.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }) && !(name[0] >= '0' && name[0] <= '9');
    return plain ? name : quoteIdentifier(name);
}

std::string numberMarkers(const std::string& sql, std::vector<std::string>& names, bool keepMarkers)
{
    std::string out;
    std::map<std::string, int> index;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        // A begin marker with no end marker after it is copied as an ordinary character.
        const std::size_t end = sql[i] == kMarkBegin ? sql.find(kMarkEnd, i) : std::string::npos;
        if (end == std::string::npos) {
            out += sql[i];
            continue;
        }
        // With keepMarkers the name includes both marker bytes, so groupSums can pass it on as a
        // marker of the enclosing statement.
        const std::string name = keepMarkers ? sql.substr(i, end - i + 1) : sql.substr(i + 1, end - i - 1);
        // Numbers follow first use and a repeated name reuses its number: markers a, b, a print as
        // ?1, ?2, ?1, and names gets a, b.
        auto [it, fresh] = index.emplace(name, static_cast<int>(index.size()) + 1);
        if (fresh)
            names.push_back(name);
        out += "?" + std::to_string(it->second);
        // Setting i to the end marker makes the loop's increment step past it.
        i = end;
    }
    return out;
}

// ---- statements -------------------------------------------------------------

Step Printer::statement(const BoundStatement& st)
{
    Step step;
    std::string sql;
    switch (st.kind) {
    case BoundStatement::Kind::Query:
        sql = query(*st.query);
        for (const SourceColumn& c : st.query->columns)
            step.columns.push_back(ResultColumn{c.name, toSqlType(c.type)});
        break;
    case BoundStatement::Kind::Call:
        // A call statement runs as a SELECT of the routine with its arguments.
        sql = "SELECT " + functionName(st.routine) + "(";
        for (std::size_t i = 0; i < st.arguments.size(); ++i)
            sql += (i ? ", " : "") + expr(*st.arguments[i]).sql;
        sql += ")";
        break;
    default: sql = dml(st); break;
    }
    // Markers are numbered only once the whole step is printed, so parameters lists exactly the
    // names left in its text.
    step.sql = numberMarkers(sql, step.parameters, false);
    return step;
}

std::string Printer::dml(const BoundStatement& st)
{
    // The table name is quoted; the alias is printed as it stands.
    const std::string table = quoteIdentifier(st.target->tableName);
    std::string sql;
    if (st.kind == BoundStatement::Kind::Insert) {
        std::string cols;
        for (std::size_t i = 0; i < st.columns.size(); ++i)
            cols += (i ? ", " : "") + quoteIdentifier(st.columns[i].name);
        sql = "INSERT INTO " + table + " (" + cols + ") ";
        // With a query the insert reads its rows from it; otherwise values are printed in the
        // order of columns.
        if (st.query)
            return sql + query(*st.query);
        sql += "VALUES (";
        for (std::size_t i = 0; i < st.values.size(); ++i)
            sql += (i ? ", " : "") + expr(*st.values[i]).sql;
        return sql + ")";
    }
    if (st.kind == BoundStatement::Kind::Update) {
        // Each columns[i] is set to values[i], so the two lists run in step.
        sql = "UPDATE " + table + " AS " + st.target->alias + " SET ";
        for (std::size_t i = 0; i < st.values.size(); ++i)
            sql += (i ? ", " : "") + quoteIdentifier(st.columns[i].name) + " = " + expr(*st.values[i]).sql;
    } else {
        sql = "DELETE FROM " + table + " AS " + st.target->alias;
    }
    if (st.where)
        sql += " WHERE " + expr(*st.where).sql;
    return sql;
}

// ---- queries and blocks -----------------------------------------------------

std::string Printer::query(const BoundQuery& q)
{
    std::string with;
    for (const auto& cte : q.with) {
        with += with.empty() ? "WITH " : ", ";
        with += cte->alias + "(";
        for (std::size_t i = 0; i < cte->columns.size(); ++i)
            with += (i ? ", " : "") + quoteIdentifier(cte->columns[i].name);
        with += ") AS (" + query(*cte->query) + ")";
    }
    std::string sql;
    // A query that is one block prints that block alone, with its own ORDER BY.
    if (q.terms.size() == 1 && q.terms[0].block) {
        sql = block(*q.terms[0].block, true);
    } else {
        for (std::size_t i = 0; i < q.terms.size(); ++i) {
            if (i > 0)
                sql += q.operators[i - 1] == "MINUS" ? " EXCEPT " : " " + q.operators[i - 1] + " ";
            // SQLite has no parenthesized terms.
            sql += q.terms[i].block ? block(*q.terms[i].block, true) : "SELECT * FROM (" + query(*q.terms[i].nested) + ")";
        }
        if (!q.orderBy.empty()) {
            // A single nested term with an ORDER BY is wrapped, so the sort applies to its result.
            if (q.terms.size() == 1)
                sql = "SELECT * FROM (" + sql + ")";
            sql += " ORDER BY " + orderBy(q.orderBy);
        }
    }
    return with.empty() ? sql : with + " " + sql;
}

std::string Printer::block(const BoundBlock& b, bool namedItems)
{
    std::string sql = b.distinct ? "SELECT DISTINCT " : "SELECT ";
    for (std::size_t i = 0; i < b.items.size(); ++i) {
        sql += (i ? ", " : "") + expr(*b.items[i].expr).sql;
        if (namedItems)
            sql += " AS " + quoteIdentifier(b.items[i].name);
    }
    // A query on DUAL alone needs no FROM: SQLite selects one row without it.
    const bool dualOnly = b.from.size() == 1 && !b.from[0]->isJoin() && b.from[0]->source->kind == Source::Kind::Dual
                          && !b.from[0]->source->used;
    if (!dualOnly)
        sql += " FROM " + fromClause(b);
    for (std::size_t i = 0; i < b.conditions.size(); ++i) {
        const Printed c = expr(*b.conditions[i]);
        // A lone condition prints bare; with several, each non-atomic one is parenthesized and all
        // are joined by AND.
        sql += (i ? " AND " : " WHERE ") + (b.conditions.size() == 1 ? c.sql : paren(c));
    }
    if (!b.groupBy.empty()) {
        std::string terms;
        for (const auto& g : b.groupBy)
            terms += (terms.empty() ? "" : ", ") + orderTerm(expr(*g), *g);
        // The composite key passes every grouping term to one function call, so the block groups
        // on a single value.
        sql += b.compositeGroupKey ? std::string(" GROUP BY ") + fn::kGroupKey + "(" + terms + ")" : " GROUP BY " + terms;
    }
    if (b.having)
        sql += " HAVING " + expr(*b.having).sql;
    if (!b.orderBy.empty())
        sql += " ORDER BY " + orderBy(b.orderBy);
    if (b.limit)
        sql = "SELECT * FROM (" + sql + " LIMIT " + std::to_string(std::max(0LL, *b.limit)) + ")";
    return sql;
}

std::string Printer::orderBy(const std::vector<BoundOrderItem>& items)
{
    std::string s;
    for (const BoundOrderItem& o : items) {
        std::string term;
        // An item without an expression sorts by its column position.
        if (!o.expr)
            term = std::to_string(o.position);
        else if (o.expr->kind == BoundExpr::Kind::OutputColumn)
            term = quoteIdentifier(o.expr->name);
        else
            term = orderTerm(expr(*o.expr), *o.expr);
        s += (s.empty() ? "" : ", ") + term + orderSuffix(o);
    }
    return s;
}

std::string Printer::fromClause(const BoundBlock& b)
{
    std::string sql;
    for (std::size_t i = 0; i < b.from.size(); ++i) {
        if (i > 0)
            sql += b.from[i]->crossJoin ? " CROSS JOIN " : ", ";
        sql += fromItem(*b.from[i]);
    }
    return sql;
}

std::string Printer::fromItem(const FromItem& f)
{
    if (!f.isJoin())
        return source(*f.source);
    // INNER prints as a bare JOIN; any other type keeps its word, as in LEFT JOIN.
    std::string sql = fromItem(*f.left) + " " + (f.joinType == "INNER" ? "JOIN" : f.joinType + " JOIN") + " " + fromItem(*f.right);
    if (f.on)
        sql += " ON " + expr(*f.on).sql;
    return sql;
}

std::string Printer::source(const Source& s)
{
    switch (s.kind) {
    case Source::Kind::Table: return quoteIdentifier(s.tableName) + " AS " + s.alias;
    case Source::Kind::View: return "(" + query(*s.query) + ") AS " + s.alias;
    case Source::Kind::CommonTable: return s.commonTable->alias + " AS " + s.alias;
    // DUAL becomes a one-row subquery whose DUMMY column holds 'X'.
    case Source::Kind::Dual: return "(SELECT 'X' AS \"DUMMY\") AS " + s.alias;
    case Source::Kind::GroupSums: return groupSums(s) + " AS " + s.alias;
    }
    return {};
}

// The call of ora_group_sums over the query of the keys, then the measures,
// read by position. The query's parameters become ?1, ?2 ... in order of
// first use, bound from the call's own arguments, which are the statement's
// markers; texts never hold a marker (see quoteString).
std::string Printer::groupSums(const Source& s)
{
    std::vector<std::string> markers;
    // Only the first term's block is printed, with no item names, and its markers are kept whole
    // so they can be bound from outside.
    const std::string numbered = numberMarkers(block(*s.query->terms[0].block, false), markers, true);
    // The numbered query travels as a string literal, then the count of group keys, then the
    // markers in the order of their numbers, so ?1 binds the first.
    std::string sql = std::string(fn::kGroupSums) + "(" + quoteString(numbered) + ", " + std::to_string(s.groupKeys);
    for (const std::string& m : markers)
        sql += ", " + m;
    return sql + ")";
}

Translation printTree(const BoundScript& script)
{
    Translation t;
    Printer printer;
    // Without a block the kind follows the first statement; at(0) throws when there are no
    // statements.
    if (script.block)
        t.kind = Translation::Kind::Block;
    else
        t.kind = script.statements.at(0).kind == BoundStatement::Kind::Query ? Translation::Kind::Query : Translation::Kind::Dml;
    for (const BoundStatement& st : script.statements)
        t.steps.push_back(printer.statement(st));
    return t;
}

} // namespace dbaccess::dialect
