// The adapter's binder and printer: walks the syntax tree of a statement in
// the suite's dialect, resolves every name against the catalog and the inline
// views, types every expression as Oracle would, folds what the bound number
// and date parameters make constant, and prints SQLite SQL that gives Oracle's
// answer. Native SQLite forms are preferred wherever they mean the same, so
// that the planner can use indexes and hoist constants; the ora_* functions
// (Functions.cpp) cover the rest.

#include "dbaccess/dialect/Translator.h"

#include "syntax/SyntaxTree.h"
#include "functions/FunctionNames.h"
#include "functions/OracleText.h"
#include "syntax/Parser.h"
#include "dbaccess/Error.h"
#include "dbaccess/dialect/Lexer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace dbaccess::dialect {

// Wraps a name in double quotes and doubles each embedded quote, so a"b prints as "a""b". Every
// printed alias and column name goes through here, which is what lets later code find a source's
// references by searching for its quoted alias text.
std::string quoteIdentifier(std::string_view name)
{
    std::string q = "\"";
    for (char c : name) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + "\"";
}

namespace {

using namespace ast;

// ---------------------------------------------------------------------------
// Types and printed expressions

// Oracle's type of an expression; Null is the literal NULL (or ''), which takes
// the type of its surroundings.
enum class Ty { Unknown, Number, Text, Date, Blob, Null };

// Maps a type onto the result-column type reported to callers. A NULL literal's column reports
// Text, the same choice inline views and scalar subqueries make below when they turn Null into
// Text.
SqlType toSqlType(Ty t)
{
    switch (t) {
    case Ty::Number: return SqlType::Number;
    case Ty::Text:
    case Ty::Null: return SqlType::Text;
    case Ty::Date: return SqlType::Date;
    case Ty::Blob: return SqlType::Blob;
    default: return SqlType::Unknown;
    }
}

// Any catalog or binding type other than the four concrete ones becomes Unknown, never Null.
Ty fromSqlType(SqlType t)
{
    switch (t) {
    case SqlType::Number: return Ty::Number;
    case SqlType::Text: return Ty::Text;
    case SqlType::Date: return Ty::Date;
    case SqlType::Blob: return Ty::Blob;
    default: return Ty::Unknown;
    }
}

// These names only feed ORA-00932 messages. Text reports as CHAR, and Null and Unknown both report
// as UNKNOWN.
const char* oracleTypeName(Ty t)
{
    switch (t) {
    case Ty::Number: return "NUMBER";
    case Ty::Text: return "CHAR";
    case Ty::Date: return "DATE";
    case Ty::Blob: return "BLOB";
    default: return "UNKNOWN";
    }
}

// Coercions and datatype checks act only when both sides pass this test. Null and Unknown operands
// get their type from context or from the value at run time.
bool isDefinite(Ty t)
{
    return t == Ty::Number || t == Ty::Text || t == Ty::Date || t == Ty::Blob;
}

// A value known when the statement is translated: a literal, or a number or
// date parameter whose value was given.
struct Const {
    // k says which payload is meaningful: num (and i when integral) for Num, text for Text,
    // neither for Null.
    enum class K { Null, Num, Text } k = K::Null;
    double num = 0;
    // integral marks a whole number held exactly in i. num always mirrors it as a double, so
    // compareConst and the folding code can read num alone.
    bool integral = false;
    long long i = 0;
    std::string text;

    static Const null() { return {}; }
    static Const number(double v)
    {
        Const c;
        c.k = K::Num;
        c.num = v;
        return c;
    }
    // The only constructor that sets integral. Callers keep v within the range where the double
    // copy in num stays useful.
    static Const integer(long long v)
    {
        Const c;
        c.k = K::Num;
        c.num = static_cast<double>(v);
        c.integral = true;
        c.i = v;
        return c;
    }
    static Const string(std::string v)
    {
        Const c;
        c.k = K::Text;
        c.text = std::move(v);
        return c;
    }
};

// A value known at translation time. A value that a bound parameter gave
// notes every look at it in that parameter's flag: from then on the printed
// statement may hold only for that value (it was folded, or it chose what was
// printed), and the engine's cache keys the translation on it. Asking whether
// a value is known is no look: that depends only on the kind of value bound.
class Known {
public:
    // An empty Known means "not known at translation time". Copying a Known copies the flag
    // pointer too, so every copy of a parameter's value still reports to the same flag.
    Known() = default;
    Known(const Const& c) : c_(c) {}

    explicit operator bool() const { return c_.has_value(); }
    bool has_value() const { return c_.has_value(); }
    const Const& operator*() const { return look(); }
    const Const* operator->() const { return &look(); }

    // The value came from a parameter; `looked` is that parameter's flag.
    void notedIn(bool* looked) { looked_ = looked; }

private:
    // Sets the parameter's flag on every dereference, even when the caller then throws the read
    // away (for example a comparison that cannot be decided). c_.value() throws
    // std::bad_optional_access when nothing is known, so callers test with operator bool first.
    const Const& look() const
    {
        if (looked_)
            *looked_ = true;
        return c_.value();
    }

    std::optional<Const> c_;
    // Null for literals and computed values: reading those marks nothing.
    bool* looked_ = nullptr;
};

// An expression as printed, with what is known of it.
struct P {
    // The printed SQLite text. Parameters appear in it as marker-delimited names until number()
    // rewrites them into ?N.
    std::string sql;
    Ty type = Ty::Unknown;
    bool atomic = true;            // needs no parentheses as an operand
    Known value;                   // known at translation time
    bool fromParam = false;        // the value comes from a bound parameter
    bool literal = false;          // written as a literal (or NULL)
    bool param = false;            // a bare parameter
    bool softType = false;         // the type comes from a binding, not from the statement
    std::optional<int> truth;      // a condition known to be true (1), false (0) or unknown (-1)
    std::vector<std::string> coalesce;  // operands when the expression is a COALESCE
    std::string columnName;        // a plain column reference: the column's name
};

// Parenthesizes only non-atomic operands: a + b inside a product prints (a + b), while a column or
// a call stays bare.
std::string paren(const P& p)
{
    return p.atomic ? p.sql : "(" + p.sql + ")";
}

bool isOperator(const Token& t, std::string_view op)
{
    return t.kind == TokenKind::Operator && t.text == op;
}

// Parameters are printed as markers and numbered once the statement is complete,
// so that only the parameters that remain in the text get a number.
constexpr char kMarkBegin = '\x01';
constexpr char kMarkEnd = '\x02';

// Doubles each single quote, so O'Neil prints as 'O''Neil'.
std::string quoteString(std::string_view s)
{
    // A text holding a marker byte or NUL would be read as a parameter marker by number() or
    // groupSumsCall. Printing it as a hex blob cast to TEXT keeps those bytes out of the statement
    // text while SQLite still sees the same text value.
    if (s.find_first_of(std::string_view("\x01\x02\0", 3)) != std::string_view::npos) {
        // Control characters that the printer uses itself travel as hex.
        static const char* hex = "0123456789ABCDEF";
        std::string out = "CAST(X'";
        for (unsigned char c : s) {
            // Two uppercase hex digits per byte, high nibble first: a byte of value 10 prints 0A.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
        return out + "' AS TEXT)";
    }
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += '\'';
        q += c;
    }
    return q + "'";
}

// Prints 17 significant digits, which is enough for an IEEE double to read back unchanged. ".0" is
// appended when the text has neither a point nor an exponent, so 3.0 prints 3.0 rather than 3 and
// SQLite reads a real, not an integer.
std::string realLiteral(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 17);
    std::string s(buf, r.ptr);
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

// An integral number prints as an integer except where the expression is a date; a date value
// always prints through realLiteral.
std::string constSql(const Const& c, Ty type)
{
    switch (c.k) {
    case Const::K::Null: return "NULL";
    case Const::K::Text: return quoteString(c.text);
    case Const::K::Num:
        if (c.integral && type != Ty::Date)
            return std::to_string(c.i);
        return realLiteral(c.num);
    }
    // Reached only if k holds a value outside the three enumerators.
    return "NULL";
}

// Builds the printed form of a known value. A NULL gets type Null whatever type was asked for, so
// it can later take the type of its surroundings. A value from a parameter is not marked literal,
// so the conversions that fold literals leave it alone.
P constP(const Const& c, Ty type, bool fromParam)
{
    P p;
    p.type = c.k == Const::K::Null ? Ty::Null : type;
    p.value = c;
    p.fromParam = fromParam;
    p.sql = constSql(c, type);
    p.literal = !fromParam;
    // A negative number prints with its sign: keep it apart from a preceding minus.
    p.atomic = !(c.k == Const::K::Num && (c.num < 0 || std::signbit(c.num)));
    return p;
}

// The arguments come in already printed. The result needs no parentheses as an operand and carries
// no known value.
P call(std::string name, const std::vector<std::string>& args, Ty type)
{
    P p;
    p.sql = std::move(name) + "(";
    for (std::size_t i = 0; i < args.size(); ++i)
        p.sql += (i ? ", " : "") + args[i];
    p.sql += ")";
    p.type = type;
    return p;
}

// Three-valued NOT: unknown (-1) stays unknown, 1 and 0 swap, and an absent truth stays absent.
std::optional<int> notTruth(std::optional<int> t)
{
    if (!t)
        return t;
    return *t < 0 ? -1 : 1 - *t;
}

// Compares two known values as Oracle does: -2 when they cannot be compared here.
int compareConst(const Const& a, const Const& b)
{
    // Numbers compare by their double value and texts bytewise in std::string order. A number
    // against a text gives -2, which leaves that comparison to run time.
    if (a.k == Const::K::Num && b.k == Const::K::Num)
        return a.num < b.num ? -1 : (a.num > b.num ? 1 : 0);
    if (a.k == Const::K::Text && b.k == Const::K::Text)
        return a.text < b.text ? -1 : (a.text > b.text ? 1 : 0);
    return -2;
}

// DECODE's match: NULL matches NULL. -1 when unknown here.
int decodeMatch(const Const& a, const Const& b)
{
    // Reached when at least one side is NULL: two NULLs match (1), and a NULL against a non-NULL
    // does not (0).
    if (a.k == Const::K::Null || b.k == Const::K::Null)
        return a.k == b.k ? 1 : 0;
    const int c = compareConst(a, b);
    return c == -2 ? -1 : (c == 0 ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Scopes

struct Col {
    // A result or source column: the name as the statement would report it, its type, and whether
    // that type came from a binding.
    std::string name;
    Ty type = Ty::Unknown;
    // True when the type came from a bound parameter rather than from the statement. Several
    // datatype checks below pass such values instead of failing.
    bool soft = false;
};

// One FROM item as seen by name resolution: a catalog table, an inline view, a CTE reference or
// DUAL.
struct Source {
    std::string alias;         // qualifier that names it ("T2"; a table's own name when it has no alias)
    std::string schema;        // a table without alias: its schema, for schema.table.column
    std::string printed;       // its alias in the printed SQL
    std::vector<Col> columns;
    bool exact = true;         // inline views: names compare exactly; tables: unquoted names ignore case
    // Only catalog tables can answer ROWID (see rowid()).
    bool table = false;
    // With used, this lets block() drop the FROM clause when DUAL is the only source and nothing
    // read it.
    bool dual = false;
    // Set when a column, a star or ROWID of this source is printed.
    bool used = false;
};

// One block's sources. parent links to the enclosing block's scope, so correlated names resolve
// outward.
struct Scope {
    Scope* parent = nullptr;
    std::vector<Source> sources;
};

// Where ROWNUM may appear: in the select list of a block that neither groups
// nor sorts, it is the row's number in the order rows are produced.
enum class Rownum { Refused, Numbered };

// Passed to every expression method. scope resolves names, rownum says whether ROWNUM may print,
// and outputs is set only while an ORDER BY is printed.
struct Ctx {
    Scope* scope = nullptr;
    Rownum rownum = Rownum::Refused;
    // ORDER BY of a query block: its output columns may be named.
    const std::vector<Col>* outputs = nullptr;
};

// A query's printed SQL with its result columns. Callers use the columns for counts (IN, INSERT,
// compounds), for names (CTEs, views) and for types.
struct QueryOut {
    std::string sql;
    std::vector<Col> cols;
};

// name is the WITH name compared against table references. printed is the unique quoted alias used
// in the printed WITH clause.
struct Cte {
    std::string name;
    std::string printed;
    std::vector<Col> cols;
};

// The dotted canonical name, used for catalog lookups and in messages.
std::string joinNames(const std::vector<Name>& names)
{
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i)
        s += (i ? "." : "") + names[i].canonical();
    return s;
}

// Like joinNames, but with each part quoted: the form ORA-00904 messages show.
std::string quotedNames(const std::vector<Name>& names)
{
    std::string s;
    for (std::size_t i = 0; i < names.size(); ++i)
        s += (i ? "." : "") + quoteIdentifier(names[i].canonical());
    return s;
}

// A quoted reference, or any reference into an exact source, must equal the column name verbatim.
// Otherwise both sides are compared after upperAscii, so an unquoted qty finds a catalog column
// QTY.
bool sameName(const Name& ref, const Col& col, bool exact)
{
    if (ref.quoted || exact)
        return ref.canonical() == col.name;
    return upperAscii(ref.text) == upperAscii(col.name);
}

// ---------------------------------------------------------------------------
// The translator

class Translator {
public:
    // Keeps references only: sql, tokens, catalog and params must outlive the translator, as
    // translate() arranges by keeping them all on its own stack.
    Translator(std::string_view sql, const std::vector<Token>& tokens, const Catalog& catalog, const ParamMap& params)
        : sql_(sql), tokens_(tokens), catalog_(catalog), params_(params)
    {
    }

    // The parameters whose values what was printed depends on, upper case, sorted.
    std::vector<std::string> valueDependentParameters() const
    {
        // Sorted because valueLooked_ is a std::map. Only parameters whose known value was
        // actually read appear.
        std::vector<std::string> names;
        for (const auto& [name, looked] : valueLooked_)
            if (looked)
                names.push_back(name);
        return names;
    }

    // A block script gives one step per statement, in order: CALL statements go to callStep and
    // every other kind to dmlStep. Otherwise only the first statement is translated, as a query or
    // as one DML step.
    Translation run(const Script& script)
    {
        Translation t;
        if (script.block) {
            t.kind = Translation::Kind::Block;
            for (const Statement& st : script.statements)
                t.steps.push_back(st.kind == Statement::Kind::Call ? callStep(st) : dmlStep(st));
            return t;
        }
        // at(0) throws std::out_of_range on a script without statements.
        const Statement& st = script.statements.at(0);
        if (st.kind == Statement::Kind::Select) {
            t.kind = Translation::Kind::Query;
            QueryOut q = query(*st.query, nullptr);
            Step step;
            step.sql = q.sql;
            for (const Col& c : q.cols)
                step.columns.push_back(ResultColumn{c.name, toSqlType(c.type)});
            // Numbering waits until the whole query text exists, so parameters are numbered in
            // order of first appearance in the final SQL. callStep and dmlStep number their own
            // steps.
            number(step);
            t.steps.push_back(std::move(step));
        } else {
            t.kind = Translation::Kind::Dml;
            t.steps.push_back(dmlStep(st));
        }
        return t;
    }

private:
    // ---- errors ----------------------------------------------------------
    [[noreturn]] static void fail(const std::string& message, std::size_t offset)
    {
        // Every translation error carries the offset into the source text where it was found.
        throw Error(message + " at offset " + std::to_string(offset));
    }
    [[noreturn]] static void unsupported(const std::string& construct, std::size_t offset)
    {
        throw Error("unsupported construct: " + construct + " at offset " + std::to_string(offset));
    }
    [[noreturn]] static void invalidIdentifier(const std::vector<Name>& names, std::size_t offset)
    {
        fail("ORA-00904: " + quotedNames(names) + ": invalid identifier", offset);
    }
    [[noreturn]] static void inconsistent(Ty expected, Ty got, std::size_t offset)
    {
        fail(std::string("ORA-00932: inconsistent datatypes: expected ") + oracleTypeName(expected) + " got "
                 + oracleTypeName(got),
             offset);
    }

    // ---- parameters ------------------------------------------------------
    void number(Step& step)
    {
        // Rewrites each marker pair into ?N and records the names in step.parameters in order of
        // first use. A statement reading :B, :A, :B prints ?1, ?2, ?1 with parameters B, A. Only
        // markers still present in the text get a number, so parameters folded away need no
        // binding.
        std::string out;
        std::map<std::string, int> index;
        for (std::size_t i = 0; i < step.sql.size(); ++i) {
            if (step.sql[i] != kMarkBegin) {
                out += step.sql[i];
                continue;
            }
            const std::size_t end = step.sql.find(kMarkEnd, i);
            const std::string name = step.sql.substr(i + 1, end - i - 1);
            // The argument is evaluated before emplace runs, so a new name gets size+1. An
            // existing name keeps its entry, and with it its number.
            auto [it, fresh] = index.emplace(name, static_cast<int>(index.size()) + 1);
            if (fresh)
                step.parameters.push_back(name);
            out += "?" + std::to_string(it->second);
            // Jumps to the end marker; the loop's ++i then steps past it.
            i = end;
        }
        step.sql = std::move(out);
    }

    // ---- names of aliases ------------------------------------------------
    std::string uniqueAlias(const std::string& base)
    {
        // Appends _2, _3, ... until the upper-cased candidate is unused anywhere in this
        // translation. Two sources aliased T, or t and T, print as "T" and "T_2". Every alias made
        // here is distinct across all blocks, so a quoted alias followed by a dot names exactly
        // one source in the printed text.
        std::string candidate = base;
        for (int n = 2; aliases_.count(upperAscii(candidate)); ++n)
            candidate = base + "_" + std::to_string(n);
        aliases_.insert(upperAscii(candidate));
        return quoteIdentifier(candidate);
    }

    // Oracle's name of an unaliased expression: its text, upper case, without blanks.
    std::string expressionName(const Expr& e) const
    {
        // Joins the raw text of the expression's tokens with no separators, upper-casing all but
        // strings and quoted identifiers: sum( qty ) gives SUM(QTY).
        std::string name;
        // The second bound keeps a token range that runs past the end from reading beyond tokens_.
        for (std::size_t i = e.tokenBegin; i < e.tokenEnd && i < tokens_.size(); ++i) {
            const Token& t = tokens_[i];
            std::string raw(sql_.substr(t.offset, t.length));
            if (t.kind == TokenKind::String || t.kind == TokenKind::QuotedIdentifier)
                name += raw;
            else
                name += upperAscii(raw);
        }
        return name;
    }

    // ---- queries ---------------------------------------------------------
    QueryOut query(const Query& q, Scope* outer)
    {
        // depth_ counts nested queries and expressions together (expr() increments it too), so
        // deep nesting ends in an unsupported-construct error rather than in unbounded recursion.
        if (++depth_ > kMaxDepth)
            unsupported("nesting deeper than " + std::to_string(kMaxDepth) + " levels", q.offset);
        // A fresh frame of CTE names. findCte searches the frames innermost first, so an inner
        // WITH hides an outer name, and the frame is popped before returning so the names do not
        // reach sibling queries.
        ctes_.emplace_back();
        std::string with;
        for (const CommonTable& ct : q.with) {
            // Each CTE is resolved before it joins the frame, so it sees the CTEs listed before it
            // in the same WITH, but neither itself nor later ones.
            QueryOut o = query(*ct.query, outer);
            // Column names written as WITH name(c1, c2) replace the query's own names, and their
            // count must match the select list.
            if (!ct.columns.empty()) {
                if (ct.columns.size() != o.cols.size())
                    fail("ORA-32038: number of WITH clause column names does not match number of elements in select list",
                         ct.name.offset);
                for (std::size_t i = 0; i < o.cols.size(); ++i)
                    o.cols[i].name = ct.columns[i].canonical();
            }
            Cte cte;
            cte.name = ct.name.canonical();
            cte.printed = uniqueAlias(cte.name);
            cte.cols = o.cols;
            with += with.empty() ? "WITH " : ", ";
            with += cte.printed + "(";
            for (std::size_t i = 0; i < cte.cols.size(); ++i)
                with += (i ? ", " : "") + quoteIdentifier(cte.cols[i].name);
            with += ") AS (" + o.sql + ")";
            ctes_.back().push_back(std::move(cte));
        }

        QueryOut out;
        // A single block takes the ORDER BY into block(), where aliases and expressions can
        // resolve. A compound orders only by position or by result name, through compoundOrder.
        if (q.terms.size() == 1 && q.terms[0].block) {
            out = block(*q.terms[0].block, outer, q.orderBy.empty() ? nullptr : &q.orderBy);
        } else {
            std::vector<QueryOut> terms;
            for (const QueryTerm& t : q.terms)
                terms.push_back(t.block ? block(*t.block, outer, nullptr) : wrapped(query(*t.nested, outer)));
            // The first term names the compound's columns; later terms only have to match in count
            // and type.
            out.cols = terms[0].cols;
            for (std::size_t i = 0; i < terms.size(); ++i) {
                if (terms[i].cols.size() != out.cols.size())
                    fail("ORA-01789: query block has incorrect number of result columns", q.offset);
                if (i > 0)
                    out.sql += q.operators[i - 1] == "MINUS" ? " EXCEPT " : " " + q.operators[i - 1] + " ";
                out.sql += terms[i].sql;
                for (std::size_t c = 0; c < out.cols.size(); ++c)
                    mergeUnionType(out.cols[c], terms[i].cols[c], q.offset);
            }
            if (!q.orderBy.empty()) {
                if (q.terms.size() == 1)
                    out.sql = wrapped(out).sql;
                out.sql += " ORDER BY " + compoundOrder(q.orderBy, out.cols);
            }
        }
        ctes_.pop_back();
        --depth_;
        out.sql = with.empty() ? out.sql : with + " " + out.sql;
        return out;
    }

    // A query as a term of a compound statement (SQLite has no parenthesized terms).
    static QueryOut wrapped(QueryOut q)
    {
        q.sql = "SELECT * FROM (" + q.sql + ")";
        return q;
    }

    // Gives the column the first useful type among the branches. A Null column takes any non-Null
    // branch type, and an Unknown column takes only a definite one, so SELECT NULL ... UNION
    // SELECT 1 types the column NUMBER. Two different definite types that are not from bindings
    // are ORA-01790.
    void mergeUnionType(Col& into, const Col& branch, std::size_t offset)
    {
        if (into.type == Ty::Null || into.type == Ty::Unknown) {
            if (branch.type != Ty::Null && (into.type == Ty::Null || branch.type != Ty::Unknown)) {
                into.type = branch.type;
                into.soft = branch.soft;
            }
            return;
        }
        if (isDefinite(branch.type) && !into.soft && !branch.soft && branch.type != into.type)
            fail("ORA-01790: expression must have same datatype as corresponding expression", offset);
    }

    std::string orderSuffix(const OrderItem& o)
    {
        std::string s = o.descending ? " DESC" : "";
        // Oracle sorts NULLs as the largest value: last ascending, first descending.
        const bool nullsFirst = o.nulls == OrderItem::Nulls::First
                                || (o.nulls == OrderItem::Nulls::Default && o.descending);
        // ORDER BY x DESC prints x DESC NULLS FIRST, and ORDER BY x prints x NULLS LAST. An
        // explicit NULLS clause always wins.
        return s + (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
    }

    // A compound's ORDER BY accepts only a position 1..n or the exact canonical name of a result
    // column, and prints it in a form SQLite resolves against the compound's result: 2, or
    // "AMOUNT".
    std::string compoundOrder(const std::vector<OrderItem>& items, const std::vector<Col>& cols)
    {
        std::string s;
        for (const OrderItem& o : items) {
            const Expr& e = *o.expr;
            std::string term;
            if (e.kind == Expr::Kind::Number) {
                double v = 0;
                // The position must be a whole number within the column count: 0, 2.5 or a
                // position past the last column is ORA-01785.
                if (!oracle::parseNumber(e.text, v) || v != std::trunc(v) || v < 1 || v > static_cast<double>(cols.size()))
                    fail("ORA-01785: ORDER BY item must be the number of a SELECT-list expression", e.offset);
                term = std::to_string(static_cast<long long>(v));
            } else if (e.kind == Expr::Kind::Name && e.names.size() == 1) {
                // term.empty() keeps the first column with that name when two share it.
                for (const Col& c : cols)
                    if (term.empty() && e.names[0].canonical() == c.name)
                        term = quoteIdentifier(c.name);
                if (term.empty())
                    invalidIdentifier(e.names, e.offset);
            } else {
                fail("ORA-01785: ORDER BY item must be the number of a SELECT-list expression", e.offset);
            }
            s += (s.empty() ? "" : ", ") + term + orderSuffix(o);
        }
        return s;
    }

    // Order matters. FROM items come first, since they fill the scope every later clause resolves
    // in. Then come the select list (the only place ROWNUM may number rows), WHERE, GROUP BY,
    // HAVING and ORDER BY. FROM is printed last, possibly reordered, and a ROWNUM limit wraps the
    // whole.
    QueryOut block(const QueryBlock& b, Scope* outer, const std::vector<OrderItem>* orderBy)
    {
        // Names a compound imposes on this block's output (see partialAggregates).
        const BranchOutput* branchOutput = std::exchange(branchOutput_, nullptr);
        // Both side channels are taken with std::exchange on entry, so they apply to this block
        // only and never to a block nested inside it.
        BlockParts* parts = std::exchange(blockParts_, nullptr);
        Scope scope;
        scope.parent = outer;
        std::vector<std::string> from;
        // Each item resolves with outer rather than &scope: an inline view cannot see the other
        // FROM items of its own block.
        for (const auto& f : b.from)
            from.push_back(fromItem(*f, scope, outer));
        // The single inline view's printed text is replaced by its branch-by-branch grouped form.
        // The rest of the block is printed against it as written.
        if (std::optional<Pushdown> pd = pushdown(b, scope, orderBy)) {
            Source& src = scope.sources[0];
            QueryOut q = partialAggregates(*b.from[0]->query, outer, *pd);
            from[0] = "(" + q.sql + ") AS " + src.printed;
            // The view now exposes only the grouped and aggregated columns, which pushdown checked
            // are all the block reads.
            src.columns = q.cols;
        }

        Ctx ctx;
        ctx.scope = &scope;
        // ROWNUM numbers the rows as they pass WHERE, before any grouping or
        // sorting of the same block: kept where SQLite can say the same.
        const bool plainBlock = b.groupBy.empty() && !b.having && !b.distinct && !orderBy;
        QueryOut out;
        std::vector<std::string> items;
        // ROWNUM is allowed only while the select list is printed, and only in a plain block.
        ctx.rownum = plainBlock ? Rownum::Numbered : Rownum::Refused;
        for (const SelectItem& item : b.items) {
            if (item.kind == SelectItem::Kind::Star) {
                // * must stand alone in the select list. It expands every source in FROM order.
                if (b.items.size() != 1)
                    fail("ORA-00936: missing expression", item.offset);
                for (Source& src : scope.sources)
                    expand(src, items, out.cols);
                continue;
            }
            if (item.kind == SelectItem::Kind::QualifiedStar) {
                // T.* and schema.T.* are looked up only in this block's scope, not in enclosing
                // ones.
                Source* src = findQualifier(scope, item.qualifier);
                if (!src)
                    invalidIdentifier(item.qualifier, item.offset);
                expand(*src, items, out.cols);
                continue;
            }
            P p = expr(*item.expr, ctx);
            Col c;
            // The result name is the alias if there is one; otherwise, for a bare column reference
            // not written in parentheses, the column's own name; otherwise the expression's text.
            // So (qty) is named (QTY), not QTY.
            if (item.alias)
                c.name = item.alias->canonical();
            else if (!p.columnName.empty() && !isOperator(tokens_[item.expr->tokenBegin], "("))
                c.name = p.columnName;
            else
                c.name = expressionName(*item.expr);
            // The name is printed into the SQL as a quoted identifier, where a marker byte would
            // be read as a parameter; such names are refused.
            if (c.name.find_first_of(std::string_view("\x01\x02\0", 3)) != std::string::npos)
                fail("ORA-00911: invalid character", item.offset);
            c.type = p.type;
            c.soft = p.softType;
            items.push_back(p.sql);
            out.cols.push_back(std::move(c));
        }
        // The wrapper around a pushed-down branch reads its columns by position under the view's
        // names, so the counts must agree.
        if (branchOutput && branchOutput->names.size() != items.size())
            fail("ORA-01789: query block has incorrect number of result columns", b.offset);

        std::string sql = b.distinct ? "SELECT DISTINCT " : "SELECT ";
        bool first = true;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Columns nobody reads are left out, except where DISTINCT compares them.
            if (branchOutput && !b.distinct && !branchOutput->keep[i])
                continue;
            // Every item gets an explicit AS, so SQLite reports the name Oracle would. A branch
            // uses the view's names instead of its own.
            sql += (first ? "" : ", ") + items[i] + " AS " + quoteIdentifier(branchOutput ? branchOutput->names[i] : out.cols[i].name);
            first = false;
        }

        // ROWNUM is refused from here on. In WHERE it can only be consumed by rownumLimit, before
        // its conjunct would ever be printed.
        ctx.rownum = Rownum::Refused;
        std::string where;
        std::optional<long long> limit;
        if (b.where) {
            // Only a top-level AND is split. A ROWNUM test under OR or NOT is no limit and reaches
            // pseudoColumn, which refuses it.
            std::vector<const Expr*> conjuncts;
            if (b.where->kind == Expr::Kind::And)
                for (const auto& a : b.where->args)
                    conjuncts.push_back(a.get());
            else
                conjuncts.push_back(b.where.get());
            std::vector<P> kept;
            for (const Expr* c : conjuncts) {
                // Several ROWNUM conditions combine into the smallest limit: ROWNUM <= 10 AND
                // ROWNUM < 5 keeps 4 rows.
                if (std::optional<long long> n = rownumLimit(*c, ctx)) {
                    // A limit is only the same as ROWNUM when no grouping, DISTINCT, sorting or
                    // aggregate comes between the row count and the output.
                    if (!plainBlock || aggregated(b))
                        unsupported("ROWNUM in a query block that groups, sorts or removes duplicates", c->offset);
                    limit = limit ? std::min(*limit, *n) : *n;
                    continue;
                }
                kept.push_back(expr(*c, ctx));
            }
            // A single conjunct prints as is. Several are joined with AND, each parenthesized when
            // it is not atomic.
            for (const P& c : kept) {
                where += (where.empty() ? " WHERE " : " AND ") + (kept.size() == 1 ? c.sql : paren(c));
                // The conjuncts are kept unparenthesized so that groupedBeforeConstantRows can
                // split each at its top level.
                if (parts)
                    parts->conditions.push_back(c.sql);
            }
        }
        std::vector<std::string> groupTerms;
        // groupTerm keeps a folded number from being read as a column position.
        for (const auto& g : b.groupBy)
            groupTerms.push_back(groupTerm(expr(*g, ctx), *g));
        // The composite group key is used only over a single inline view (see groupClause).
        const bool overView = b.from.size() == 1 && b.from[0]->kind == FromItem::Kind::Subquery;
        const std::string group = groupClause(groupTerms, overView);
        std::string having;
        // HAVING resolves in the same context as WHERE, with ROWNUM refused.
        if (b.having)
            having = " HAVING " + condition(*b.having, ctx);
        std::string order;
        if (orderBy) {
            // ORDER BY resolves like the select list, plus the output aliases, still with ROWNUM
            // refused.
            Ctx octx = ctx;
            octx.outputs = &out.cols;
            for (const OrderItem& o : *orderBy) {
                std::string term;
                // A position is checked against this block's result columns and printed as the
                // bare number.
                if (o.expr->kind == Expr::Kind::Number) {
                    double v = 0;
                    if (!oracle::parseNumber(o.expr->text, v) || v != std::trunc(v) || v < 1
                        || v > static_cast<double>(out.cols.size()))
                        fail("ORA-01785: ORDER BY item must be the number of a SELECT-list expression", o.expr->offset);
                    term = std::to_string(static_cast<long long>(v));
                } else if (auto alias = o.expr->kind == Expr::Kind::Name && o.expr->names.size() == 1
                                            ? outputColumn(o.expr->names[0], octx)
                                            : std::nullopt) {
                    // A bare name in ORDER BY is first the alias of an output column.
                    term = alias->sql;
                } else {
                    // Any other term is an expression over the sources, in which an output alias
                    // is only the last resort (see nameRef).
                    P p = expr(*o.expr, octx);
                    term = groupTerm(p, *o.expr);
                }
                order += (order.empty() ? " ORDER BY " : ", ") + term + orderSuffix(o);
            }
        }

        // A query on DUAL alone needs no FROM: SQLite selects one row without it.
        const bool dualOnly = scope.sources.size() == 1 && scope.sources[0].dual && !scope.sources[0].used
                              && b.from.size() == 1 && b.from[0]->kind == FromItem::Kind::Table;
        // used keeps the FROM clause whenever DUMMY, or a star, read DUAL's column.
        if (!dualOnly)
            sql += " FROM " + fromClause(b, from);
        out.sql = sql + where + group + having + order;
        // The limit wraps the finished block, so it counts rows after every other WHERE condition,
        // as ROWNUM does. WHERE ROWNUM <= 3 AND x > 0 prints SELECT * FROM (SELECT ... WHERE x > 0
        // LIMIT 3).
        if (limit)
            out.sql = "SELECT * FROM (" + out.sql + " LIMIT " + std::to_string(std::max(0LL, *limit)) + ")";
        if (parts) {
            parts->items = items;
            parts->where = where;
            parts->from = from;
            // A branch is plain when no ROWNUM limit, DISTINCT, grouping, HAVING or aggregate
            // shapes its rows.
            parts->plain = !limit && !b.distinct && b.groupBy.empty() && !b.having && !aggregated(b);
            for (std::size_t i = 0; i < b.from.size(); ++i) {
                const bool constant = b.from[i]->kind == FromItem::Kind::Subquery && constantRows(*b.from[i]->query);
                // Each FROM item must be a non-join item with its own source at the same index, so
                // that aliases, from and constant line up entry by entry.
                parts->plain = parts->plain && b.from[i]->kind != FromItem::Kind::Join && i < scope.sources.size();
                parts->constant.push_back(constant);
                parts->aliases.push_back(i < scope.sources.size() ? scope.sources[i].printed : std::string());
            }
        }
        return out;
    }

    // Only an unquoted ROWNUM counts; "ROWNUM" in quotes is an ordinary column name.
    static bool isRownum(const Expr& e)
    {
        return e.kind == Expr::Kind::Name && e.names.size() == 1 && !e.names[0].quoted
               && upperAscii(e.names[0].text) == "ROWNUM";
    }

    // Whether the block computes aggregates (ROWNUM would then number groups).
    static bool aggregated(const QueryBlock& b)
    {
        // Only the select list is inspected.
        for (const SelectItem& item : b.items)
            if (item.expr && hasAggregate(*item.expr))
                return true;
        return false;
    }

    static bool hasAggregate(const Expr& e)
    {
        // A call with OVER is analytic and does not count, but its arguments are still searched
        // below.
        if (e.kind == Expr::Kind::Call && e.names.size() == 1 && !e.over) {
            const std::string n = e.names[0].canonical();
            if (n == "COUNT" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX")
                return true;
        }
        for (const auto& a : e.args)
            if (hasAggregate(*a))
                return true;
        return (e.operand && hasAggregate(*e.operand)) || (e.elseExpr && hasAggregate(*e.elseExpr));
    }

    // A condition "ROWNUM op k" with k known: the number of rows it lets through.
    std::optional<long long> rownumLimit(const Expr& c, Ctx& ctx)
    {
        // Exactly one side must be ROWNUM. A comparison without it, or ROWNUM against ROWNUM, is
        // no limit.
        if (c.kind != Expr::Kind::Compare || (isRownum(*c.args[0]) == isRownum(*c.args[1])))
            return std::nullopt;
        const bool left = isRownum(*c.args[0]);
        std::string o = c.text;
        // k < ROWNUM is read as ROWNUM > k by mirroring the operator; = and <> need no change.
        if (!left)
            o = o == "<" ? ">" : o == ">" ? "<" : o == "<=" ? ">=" : o == ">=" ? "<=" : o;
        // Reading k's value marks a bound parameter as value-dependent, because the limit it gives
        // is printed into the SQL.
        const P k = expr(*c.args[left ? 1 : 0], ctx);
        // The other side must fold to a number: a literal, arithmetic on literals, or a bound
        // number parameter.
        if (!k.value || k.value->k != Const::K::Num)
            unsupported("ROWNUM compared with a value that is not known", c.offset);
        const double v = k.value->num;
        constexpr long long kAll = std::numeric_limits<long long>::max();
        const bool whole = v == std::trunc(v);
        // <= 2.7 lets 2 rows through (floor) and a negative bound lets none. The 9e18 cap keeps
        // the cast inside long long.
        if (o == "<=")
            return v < 0 ? 0 : static_cast<long long>(std::min(std::floor(v), 9e18));
        // < 3 lets 2 rows through, and so does < 2.5 (ceil minus one). < 1 lets none.
        if (o == "<")
            return v <= 1 ? 0 : static_cast<long long>(std::min(std::ceil(v) - 1, 9e18));
        // Only = 1 passes a row, the first; for any other value no row can pass, because row 2
        // exists only once row 1 has passed.
        if (o == "=")
            return v == 1 ? 1 : 0;
        // The first row is number 1: a condition it fails stops every row.
        if (o == ">")
            return v < 1 ? kAll : 0;
        // >= k passes every row when k <= 1 and none otherwise, since the first row already fails.
        if (o == ">=")
            return v <= 1 ? kAll : 0;
        // <> k passes rows 1..k-1 and then stops, because row k fails and no later row can take
        // its number: ROWNUM <> 3 keeps 2. A k below 1 or not whole never matches, so every row
        // passes.
        return whole && v >= 1 && v < 9e18 ? static_cast<long long>(v) - 1 : kAll;  // <>
    }

    // Inline views of constant rows (the piece-type table of the report
    // queries, a table of the two carcass sides) go innermost: left free, the
    // planner puts such a tiny table outermost and repeats the whole join
    // under it once per row. CROSS JOIN keeps it after every table to its
    // left; for an inner join that changes the plan only, never the rows.
    static std::string fromClause(const QueryBlock& b, const std::vector<std::string>& from)
    {
        // Any join syntax keeps FROM as written. Reordering applies only to a comma list mixing
        // constant-row views with other items: FROM A, T, B with T constant prints A, B CROSS JOIN
        // T.
        std::vector<std::size_t> constant, other;
        for (std::size_t i = 0; i < b.from.size(); ++i) {
            if (b.from[i]->kind == FromItem::Kind::Join)
                return joinFrom(from);
            (b.from[i]->kind == FromItem::Kind::Subquery && constantRows(*b.from[i]->query) ? constant : other).push_back(i);
        }
        // With only constant views, or none, the order stays as written.
        if (constant.empty() || other.empty())
            return joinFrom(from);
        std::string sql;
        for (std::size_t i : other)
            sql += (sql.empty() ? "" : ", ") + from[i];
        for (std::size_t i : constant)
            sql += " CROSS JOIN " + from[i];
        return sql;
    }

    // The comma list exactly as the items were written.
    static std::string joinFrom(const std::vector<std::string>& from)
    {
        std::string sql;
        for (std::size_t i = 0; i < from.size(); ++i)
            sql += (i ? ", " : "") + from[i];
        return sql;
    }

    // A query that reads no table: rows of constants selected from DUAL.
    static bool constantRows(const Query& q)
    {
        // A WITH disqualifies a query outright. Each block's FROM items must all be DUAL or
        // constant views themselves.
        if (!q.with.empty())
            return false;
        // Nested compound terms are checked recursively.
        for (const QueryTerm& t : q.terms) {
            if (t.nested) {
                if (!constantRows(*t.nested))
                    return false;
                continue;
            }
            // A block with an empty FROM passes this loop.
            for (const auto& f : t.block->from) {
                const bool dual = f->kind == FromItem::Kind::Table && f->table.size() == 1 && f->table[0].canonical() == "DUAL";
                const bool nested = f->kind == FromItem::Kind::Subquery && constantRows(*f->query);
                if (!dual && !nested)
                    return false;
            }
        }
        return true;
    }

    // GROUP BY and ORDER BY take a bare integer as a column position in
    // SQLite; an expression that folded to a number must stay an expression.
    static std::string groupTerm(const P& p, const Expr& e)
    {
        // ORDER BY 1+1 folds to 2, which SQLite would read as the second column. (2 + 0) keeps it
        // a value.
        if (p.value && p.value->k == Const::K::Num && e.kind != Expr::Kind::Number)
            return "(" + p.sql + " + 0)";
        // In GROUP BY and in windows a written number is a constant, not a position, so it is
        // wrapped too: GROUP BY 1 prints (1 + 0).
        if (e.kind == Expr::Kind::Number)
            return "(" + p.sql + " + 0)";
        return p.sql;
    }

    void expand(Source& src, std::vector<std::string>& items, std::vector<Col>& cols)
    {
        // Marking the source used keeps DUAL's FROM. One qualified reference per column is added,
        // with the source's column names and types.
        src.used = true;
        for (const Col& c : src.columns) {
            items.push_back(src.printed + "." + quoteIdentifier(c.name));
            cols.push_back(c);
        }
    }

    // GROUP BY of several terms over an inline view: SQLite groups by
    // sorting, and a sort on many columns that are mostly equal (day, species,
    // piece type, company of the report's movements) compares every column of
    // every pair of rows. One key that encodes the terms (ora_group_key: equal
    // exactly when SQLite's GROUP BY finds the terms equal, NULLs together, 1
    // and 1.0 together) makes each comparison one memcmp. The select list then
    // reads the terms from any row of the group, all of which hold the same
    // values. Over tables the terms stay as written: an index may deliver the
    // rows in order, and a first term such as a record's id, which tells most
    // rows apart at once, sorts faster than the key (the report's deboning
    // branch, grouped per lot).
    static std::string groupClause(const std::vector<std::string>& terms, bool compositeKey)
    {
        // Two terms over a view print GROUP BY key-function(a, b). One term, or terms over tables,
        // print GROUP BY a, b as written.
        std::string list;
        for (const std::string& t : terms)
            list += (list.empty() ? "" : ", ") + t;
        if (terms.empty())
            return {};
        // A single term gains nothing from the key.
        if (terms.size() > 1 && compositeKey)
            return std::string(" GROUP BY ") + fn::kGroupKey + "(" + list + ")";
        return " GROUP BY " + list;
    }

    // ---- partial aggregation ------------------------------------------------
    // How the next query block prints its output, when it is a branch of a
    // view grouped branch by branch (see partialAggregates).
    struct BranchOutput {
        // A reference into the Pushdown that partialAggregates holds for as long as the branch is
        // printed.
        const std::vector<std::string>& names;  // the view's column names
        // Indexed by view column. Set for the keys and for aggregated columns not written as 0 or
        // NULL.
        std::vector<bool> keep;                 // the columns the wrapper reads
    };
    // What the next query block printed, piece by piece (see groupedBeforeConstantRows).
    struct BlockParts {
        std::vector<std::string> items;    // select list, without aliases
        std::string where;                 // " WHERE ..." or empty
        std::vector<std::string> conditions;  // its conjuncts as printed, unparenthesized
        std::vector<std::string> from;     // FROM items as printed
        std::vector<bool> constant;        // which of them are rows of constants
        std::vector<std::string> aliases;  // their printed aliases
        bool plain = false;                // no grouping, DISTINCT, ROWNUM or join syntax
    };

    // A block that groups the rows of a UNION ALL inline view and only sums,
    // or takes the least or greatest of, its columns (the report's movement
    // branches, the purchase lists' receipts and returns) may group each
    // branch first: the sum of the branches' sums per group is the sum, the
    // greatest of their greatest is the greatest, NULLs included. Each branch
    // then hands on one row per group and only the columns the block reads,
    // instead of every row with every column; the block itself is printed as
    // written.
    struct Pushdown {
        std::vector<std::string> names;                // the view's column names, in order
        std::vector<Col> columns;                      // their types
        std::vector<std::size_t> keys;                 // grouped columns
        std::vector<std::pair<std::size_t, std::string>> aggregates;  // column, "sum" / "min" / "max"
    };

    // Returns nullopt at the first disqualifier: a WHERE, DISTINCT, more than one FROM item, a
    // source other than one inline view, a WITH or ORDER BY inside the view, fewer than two terms,
    // an operator other than UNION ALL, or a nested compound term.
    std::optional<Pushdown> pushdown(const QueryBlock& b, const Scope& scope, const std::vector<OrderItem>* orderBy) const
    {
        // WHERE would have to run before grouping and on the view's rows, so any WHERE keeps the
        // block as it is.
        if (b.groupBy.empty() || b.where || b.distinct || b.from.size() != 1
            || b.from[0]->kind != FromItem::Kind::Subquery || scope.sources.size() != 1)
            return std::nullopt;
        const Query& view = *b.from[0]->query;
        if (!view.with.empty() || !view.orderBy.empty() || view.terms.size() < 2)
            return std::nullopt;
        for (const std::string& op : view.operators)
            if (op != "UNION ALL")
                return std::nullopt;
        for (const QueryTerm& t : view.terms)
            if (!t.block)
                return std::nullopt;

        const Source& src = scope.sources[0];
        Pushdown pd;
        // Types come from the view's resolved columns, the first branch's names after type
        // merging.
        pd.columns = src.columns;
        for (const Col& c : src.columns) {
            if (std::find(pd.names.begin(), pd.names.end(), c.name) != pd.names.end())
                return std::nullopt;  // a name the branches' wrappers could not tell apart
            pd.names.push_back(c.name);
        }
        // A view column named by an expression of the block, or nothing.
        auto column = [&](const Expr& e) -> std::optional<std::size_t> {
            // Accepts col, or alias.col naming this view, and matches with the same rule as name
            // resolution. An unaliased view matches only bare names.
            if (e.kind != Expr::Kind::Name)
                return std::nullopt;
            const Name* last = nullptr;
            if (e.names.size() == 1)
                last = &e.names[0];
            else if (e.names.size() == 2 && !src.alias.empty() && e.names[0].canonical() == src.alias)
                last = &e.names[1];
            if (!last)
                return std::nullopt;
            for (std::size_t i = 0; i < src.columns.size(); ++i)
                if (sameName(*last, src.columns[i], src.exact))
                    return i;
            return std::nullopt;
        };

        // Each GROUP BY term must be a plain view column; an expression term keeps the block as it
        // is.
        std::set<std::size_t> keys;
        for (const auto& g : b.groupBy) {
            const std::optional<std::size_t> k = column(*g);
            if (!k)
                return std::nullopt;
            // A repeated GROUP BY column is kept once, in first-seen order.
            if (keys.insert(*k).second)
                pd.keys.push_back(*k);
        }
        std::map<std::size_t, std::string> aggregated;
        // The block's own aliases, which a bare ORDER BY name refers to before any view column.
        std::set<std::string> aliases;
        for (const SelectItem& item : b.items) {
            if (item.kind != SelectItem::Kind::Expr)
                return std::nullopt;
            if (item.alias)
                aliases.insert(item.alias->canonical());
        }
        // Every view column the block reads is grouped, or the argument of a
        // SUM, MIN or MAX; anything else (COUNT, AVG, DISTINCT, a subquery) keeps
        // the block as it is.
        std::function<bool(const Expr&, bool)> uses = [&](const Expr& e, bool orderTerm) -> bool {
            // A scalar subquery, EXISTS or IN subquery could read anything of the view, so it
            // refuses.
            if (e.query)
                return false;
            if (e.kind == Expr::Kind::Name) {
                const std::optional<std::size_t> c = column(e);
                if (!c)
                    return true;  // not a view column: a pseudo-column, or an error the printer reports
                // The name is the block's own output, whose parts the checks above already
                // covered.
                if (orderTerm && e.names.size() == 1 && aliases.count(e.names[0].canonical()))
                    return true;  // ORDER BY names the block's own output first
                // A bare view column outside an aggregate must be a key, since after pushdown only
                // keys survive ungrouped.
                return keys.count(*c) > 0;
            }
            // Only plain calls of the five aggregates are judged here; other calls fall through to
            // their arguments.
            if (e.kind == Expr::Kind::Call && e.names.size() == 1 && !e.over) {
                const std::string n = e.names[0].canonical();
                if (n == "COUNT" || n == "AVG")
                    return false;
                if (n == "SUM" || n == "MIN" || n == "MAX") {
                    if (e.distinct || e.star || e.args.size() != 1)
                        return false;
                    const std::optional<std::size_t> c = column(*e.args[0]);
                    if (!c || keys.count(*c))
                        return false;  // a sum of constants counts rows; a grouped column is no measure
                    std::string lower = n == "SUM" ? "sum" : n == "MIN" ? "min" : "max";
                    auto [it, fresh] = aggregated.emplace(*c, lower);
                    // One column may feed only one kind of aggregate: SUM(q) with MAX(q) refuses,
                    // since each branch hands on a single partial figure per column.
                    return fresh || it->second == lower;
                }
            }
            // An analytic function over the grouped rows may partition and order only by what
            // survives the grouping.
            if (e.over) {
                for (const auto& p : e.over->partitionBy)
                    if (!uses(*p, false))
                        return false;
                for (const OrderItem& o : e.over->orderBy)
                    if (!uses(*o.expr, false))
                        return false;
            }
            for (const auto& a : e.args)
                if (!uses(*a, false))
                    return false;
            return (!e.operand || uses(*e.operand, false)) && (!e.elseExpr || uses(*e.elseExpr, false));
        };
        for (const SelectItem& item : b.items)
            if (!uses(*item.expr, false))
                return std::nullopt;
        if (b.having && !uses(*b.having, false))
            return std::nullopt;
        if (orderBy)
            for (const OrderItem& o : *orderBy)
                if (!uses(*o.expr, true))
                    return std::nullopt;
        // A block that only groups, with no SUM, MIN or MAX of a view column, gains nothing.
        if (aggregated.empty())
            return std::nullopt;
        pd.aggregates.assign(aggregated.begin(), aggregated.end());
        return pd;
    }

    // A branch that joins rows of constants (the piece-type table) to its
    // rows repeats each row once per constant row: grouping its own rows first
    // and repeating the groups gives the same partial figures for a fraction
    // of the rows to group (the carcass labels of the report, five piece types
    // each). Only the constants' plain columns may be keys, the measures must
    // not read them, and at least one key must come from the branch's own
    // rows, so that a branch without rows gives no group. One condition on
    // the constants is taken, the movements' choice of piece type
    // COALESCE(a, b, T.X) = T.X with a and b from the row: COALESCE(a, b) is
    // grouped on as one more key and COALESCE(key, T.X) = T.X, the same test,
    // chooses the constant rows of each group. Sums are grouped by hashing
    // (see groupedByHashing). nullopt when the branch is not of that form.
    std::optional<std::string> groupedBeforeConstantRows(const QueryBlock& branch, const BlockParts& parts,
                                                         const Pushdown& pd)
    {
        // A plain branch with one item per view column, so view column indices are also indices of
        // the branch's printed items.
        if (!parts.plain || parts.items.size() != pd.names.size())
            return std::nullopt;
        std::vector<std::string> constantAliases;
        std::string constantFrom, rowsFrom;
        // Constant-row views are set aside, to be CROSS JOINed after grouping; the branch's other
        // items are grouped.
        for (std::size_t f = 0; f < parts.from.size(); ++f) {
            if (parts.constant[f]) {
                // Alias plus dot is how every printed reference to that source begins, since
                // aliases are unique in the translation.
                constantAliases.push_back(parts.aliases[f] + ".");
                constantFrom += " CROSS JOIN " + parts.from[f];
            } else {
                rowsFrom += (rowsFrom.empty() ? "" : ", ") + parts.from[f];
            }
        }
        if (constantAliases.empty() || rowsFrom.empty())
            return std::nullopt;
        // Column references are printed qualified by their source's unique alias.
        auto readsConstants = [&](const std::string& sql) {
            // A textual test: a printed item reads the constants when any constant alias followed
            // by a dot appears in it.
            return std::any_of(constantAliases.begin(), constantAliases.end(),
                               [&](const std::string& a) { return sql.find(a) != std::string::npos; });
        };
        // A constant's plain column: "ALIAS"."COLUMN", nothing more.
        auto constantColumn = [&](const std::string& sql) {
            return std::any_of(constantAliases.begin(), constantAliases.end(), [&](const std::string& a) {
                // "T"."X" qualifies. "T"."X" + 1, or a call, does not, because a space,
                // parenthesis or comma follows the alias.
                return sql.rfind(a, 0) == 0 && sql.find_first_of(" (),", a.size()) == std::string::npos;
            });
        };

        // One printed column of the grouped query: sql is the expression over the branch's own
        // tables and name its quoted output name.
        struct Column {
            std::string sql;   // as printed over the branch's own tables
            std::string name;  // quoted
            std::string fn;    // sum, min or max for a measure
        };
        std::vector<Column> keys, measures;
        std::string rowConditions, choices;
        // Pairs a choice key's index in keys with the constant column the choice tests.
        std::vector<std::pair<std::size_t, std::string>> chosen;  // key, constant column it chooses
        for (const std::string& c : parts.conditions) {
            // A condition on the rows alone filters them before grouping.
            if (!readsConstants(c)) {
                rowConditions += (rowConditions.empty() ? " WHERE (" : " AND (") + c + ")";
                continue;
            }
            // A condition reading the constants must be a choice. Its row part becomes an extra
            // key named $choiceN, and the constant column is tested again after grouping.
            const std::optional<std::pair<std::string, std::string>> choice = chosenByRow(c, constantColumn, readsConstants);
            if (!choice)
                return std::nullopt;
            chosen.emplace_back(keys.size(), choice->second);
            keys.push_back({choice->first, quoteIdentifier("$choice" + std::to_string(chosen.size())), {}});
        }

        std::vector<std::string> outer;  // the branch's columns: constant keys, or what the groups give
        std::vector<std::pair<std::size_t, bool>> source;  // index into keys (true) or measures (false), per outer item
        // Keys read from the constants print directly over the CROSS JOIN; other keys are grouped.
        // source records, in output order, where each grouped output comes from.
        for (std::size_t k : pd.keys) {
            const std::string& item = parts.items[k];
            if (readsConstants(item)) {
                if (!constantColumn(item))
                    return std::nullopt;
                outer.push_back(item + " AS " + quoteIdentifier(pd.names[k]));
                continue;
            }
            outer.push_back({});
            source.emplace_back(keys.size(), true);
            keys.push_back({item, quoteIdentifier(pd.names[k]), {}});
        }
        // Choice keys count here, so a branch whose keys all come from the constants still
        // proceeds when it has a choice.
        if (keys.empty())
            return std::nullopt;
        for (const auto& [c, fn] : pd.aggregates) {
            // A measure written as 0 or NULL prints as that literal. A measure that reads the
            // constants refuses, since grouping before the join would change it.
            if (std::optional<std::string> literal = literalZeroOrNull(branch, c)) {
                outer.push_back(*literal + " AS " + quoteIdentifier(pd.names[c]));
                continue;
            }
            if (readsConstants(parts.items[c]))
                return std::nullopt;
            outer.push_back({});
            source.emplace_back(measures.size(), false);
            measures.push_back({parts.items[c], quoteIdentifier(pd.names[c]), fn});
        }

        // The groups, as a table function of their hash table or as a grouped query.
        std::string groups;
        // With all measures sums (an empty list included), the hash form is tried. Its query lists
        // keys first and measures after, as groupSumsCall expects.
        if (std::all_of(measures.begin(), measures.end(), [](const Column& m) { return m.fn == "sum"; })) {
            std::string query;
            for (const Column& c : keys)
                query += (query.empty() ? "SELECT " : ", ") + c.sql;
            for (const Column& m : measures)
                query += ", " + m.sql;
            // value_or("") turns a refusal into the sorted form below.
            groups = groupSumsCall(query + " FROM " + rowsFrom + rowConditions, keys.size(), measures.size()).value_or("");
        }
        const bool byHash = !groups.empty();
        // The sorted form groups by the key expressions themselves and applies each measure's own
        // function.
        if (!byHash) {
            std::string items, groupBy;
            for (const Column& c : keys) {
                items += (items.empty() ? "" : ", ") + c.sql + " AS " + c.name;
                groupBy += (groupBy.empty() ? " GROUP BY " : ", ") + c.sql;
            }
            for (const Column& m : measures)
                items += ", " + m.fn + "(" + m.sql + ") AS " + m.name;
            groups = "(SELECT " + items + " FROM " + rowsFrom + rowConditions + groupBy + ")";
        }
        // The grouped rows get one unique alias, under which both forms expose their columns.
        const std::string g = uniqueAlias("$grouped");
        // The hash call exposes positional columns c0, c1, ... with keys first and measures after:
        // with two keys the first measure is c2. The grouped subquery exposes the same columns by
        // name.
        auto ref = [&](std::size_t index, bool key) {
            const std::size_t column = key ? index : keys.size() + index;
            return g + "." + (byHash ? "c" + std::to_string(column) : (key ? keys[index] : measures[index]).name);
        };
        std::string items;
        std::size_t next = 0;
        for (std::size_t i = 0; i < outer.size(); ++i) {
            std::string item = outer[i];
            if (item.empty()) {
                // Empty outer slots are filled from source in order; the loops above pushed one
                // source entry for each empty slot.
                const auto [index, key] = source[next++];
                item = ref(index, key) + " AS " + (key ? keys[index] : measures[index]).name;
            }
            items += (i ? ", " : "") + item;
        }
        // COALESCE(key, T.X) = T.X picks, per group, the constant rows that COALESCE(a, b, T.X) =
        // T.X picked per row, because the key equals COALESCE(a, b) on every row of the group.
        for (const auto& [key, column] : chosen)
            choices += (choices.empty() ? " WHERE " : " AND ") + ("COALESCE(" + ref(key, true) + ", " + column + ") = " + column);
        return "SELECT " + items + " FROM " + groups + " AS " + g + constantFrom + choices;
    }

    // The row's part of a choice of constant rows, "COALESCE(a, b, T.X) = T.X"
    // (either side), where only T.X reads the constants: COALESCE(a, b), or a
    // alone, and T.X. nullopt for any other condition.
    template <class IsConstantColumn, class ReadsConstants>
    static std::optional<std::pair<std::string, std::string>> chosenByRow(const std::string& condition,
                                                                          const IsConstantColumn& constantColumn,
                                                                          const ReadsConstants& readsConstants)
    {
        // COALESCE("M"."A", "M"."B", "T"."X") = "T"."X" yields the pair COALESCE("M"."A", "M"."B")
        // and "T"."X". With one row argument the row part is just "M"."A".
        const std::vector<std::string> sides = splitTopLevel(condition, " = ");
        if (sides.size() != 2)
            return std::nullopt;
        for (int s = 0; s < 2; ++s) {
            const std::string& call = sides[static_cast<std::size_t>(s)];
            const std::string& column = sides[static_cast<std::size_t>(1 - s)];
            const std::string open = "COALESCE(";
            // Each side is tried as the call, with the other side required to be a plain constant
            // column.
            if (!constantColumn(column) || call.rfind(open, 0) != 0 || call.back() != ')')
                continue;
            const std::string inside = call.substr(open.size(), call.size() - open.size() - 1);
            // One call: "COALESCE(a) + COALESCE(b)" begins and ends alike.
            if (!balanced(inside))
                continue;
            std::vector<std::string> args = splitTopLevel(inside, ", ");
            // The last argument must be that same constant column, compared as text, and at least
            // one row argument must precede it.
            if (args.size() < 2 || args.back() != column)
                continue;
            args.pop_back();
            std::string row;
            for (const std::string& a : args) {
                // Any other argument reading the constants means the condition is not a choice at
                // all.
                if (readsConstants(a))
                    return std::nullopt;
                row += (row.empty() ? "" : ", ") + a;
            }
            // One row argument needs no COALESCE around it.
            return std::make_pair(args.size() == 1 ? row : open + row + ")", column);
        }
        return std::nullopt;
    }

    // Whether every parenthesis of printed SQL outside quotes closes one
    // opened before it, and all are closed.
    static bool balanced(const std::string& sql)
    {
        int depth = 0;
        char quote = 0;
        for (char ch : sql) {
            // A doubled quote closes and reopens, which leaves the state as it was.
            if (quote)
                quote = ch == quote ? 0 : quote;
            else if (ch == '\'' || ch == '"')
                quote = ch;
            else if (ch == '(')
                ++depth;
            else if (ch == ')' && --depth < 0)
                return false;
        }
        return depth == 0 && !quote;
    }

    // Splits printed SQL at `separator` where it stands outside parentheses,
    // quoted names and texts.
    static std::vector<std::string> splitTopLevel(const std::string& sql, const std::string& separator)
    {
        // Splitting "f(a = b) = c" at " = " gives "f(a = b)" and "c". Text with no separator at
        // the top level gives one part.
        std::vector<std::string> parts;
        int depth = 0;
        char quote = 0;
        std::size_t start = 0;
        for (std::size_t i = 0; i < sql.size(); ++i) {
            const char ch = sql[i];
            if (quote) {
                if (ch == quote)
                    quote = 0;  // a doubled quote closes and reopens: the same
                continue;
            }
            if (ch == '\'' || ch == '"')
                quote = ch;
            else if (ch == '(')
                ++depth;
            else if (ch == ')')
                --depth;
            else if (depth == 0 && sql.compare(i, separator.size(), separator) == 0) {
                // A match counts only outside parentheses and quotes.
                parts.push_back(sql.substr(start, i - start));
                start = i + separator.size();
                // Scanning resumes right after the separator: the loop's ++i lands on start.
                i = start - 1;
            }
        }
        parts.push_back(sql.substr(start));
        return parts;
    }

    // "0" or "NULL" when the branch's column is written as that literal.
    static std::optional<std::string> literalZeroOrNull(const QueryBlock& branch, std::size_t column)
    {
        // A star item shifts the indices, so then no column counts as a literal.
        for (const SelectItem& item : branch.items)
            if (item.kind != SelectItem::Kind::Expr)
                return std::nullopt;
        if (column >= branch.items.size())
            return std::nullopt;
        const Expr& e = *branch.items[column].expr;
        // '' counts as NULL, as the translator reads empty text everywhere.
        if (e.kind == Expr::Kind::Null || (e.kind == Expr::Kind::String && e.text.empty()))
            return "NULL";
        double v = 0;
        // Any written number equal to zero, such as 0.0, counts and prints as 0.
        if (e.kind == Expr::Kind::Number && oracle::parseNumber(e.text, v) && v == 0)
            return "0";
        return std::nullopt;
    }

    // A branch whose partial figures are all sums is grouped by
    // ora_group_sums: its rows go through a hash table of the groups once
    // instead of being sorted (the report's movement branches give about a
    // million rows a year to a few thousand groups). The branch is printed
    // as it would be, read by one query of the keys and the measures that are
    // not a literal; that query's parameters are renumbered from ?1 and bound
    // from the call's own arguments. nullopt keeps the sorted form: a MIN or
    // MAX, or more columns or parameters than one call takes.
    std::optional<std::string> groupedByHashing(const std::string& branchSql, const QueryBlock& branch, const Pushdown& pd)
    {
        // Measures written as 0 or NULL are left out of the hash query and added back as literals
        // in the outer select.
        std::vector<std::size_t> measures;
        for (const auto& [c, fn] : pd.aggregates) {
            if (literalZeroOrNull(branch, c))
                continue;
            // A MIN or MAX measure needs the sorted form.
            if (fn != "sum")
                return std::nullopt;
            measures.push_back(c);
        }
        // The branch, printed under the view's names, becomes a derived table, so the hash query
        // reads its columns by those names.
        const std::string rows = uniqueAlias("$rows");
        std::string query;
        for (std::size_t c : pd.keys)
            query += (query.empty() ? "SELECT " : ", ") + rows + "." + quoteIdentifier(pd.names[c]);
        for (std::size_t c : measures)
            query += ", " + rows + "." + quoteIdentifier(pd.names[c]);
        // Refused when one call cannot take that many columns or parameters.
        const std::optional<std::string> call =
            groupSumsCall(query + " FROM (" + branchSql + ") AS " + rows, pd.keys.size(), measures.size());
        if (!call)
            return std::nullopt;

        const std::string g = uniqueAlias("$partial");
        std::string items;
        int column = 0;
        // Positional columns map back to view names in the same order the query listed them, keys
        // then non-literal measures; a literal measure uses no cN.
        for (std::size_t c : pd.keys)
            items += (items.empty() ? "" : ", ") + g + ".c" + std::to_string(column++) + " AS " + quoteIdentifier(pd.names[c]);
        for (const auto& [c, fn] : pd.aggregates) {
            const std::optional<std::string> literal = literalZeroOrNull(branch, c);
            items += ", " + (literal ? *literal : g + ".c" + std::to_string(column++)) + " AS " + quoteIdentifier(pd.names[c]);
        }
        return "SELECT " + items + " FROM " + *call + " AS " + g;
    }

    // The call of ora_group_sums that groups the rows of `query` (printed SQL
    // giving the keys, then the measures) on its first `keys` columns. The
    // query's parameters (markers, numbered when the whole statement is
    // printed) become ?1, ?2, ... in order of first use, bound from the
    // call's own arguments, which are those markers; texts never hold a
    // marker (see quoteString). nullopt when one call cannot take that many
    // columns or parameters.
    static std::optional<std::string> groupSumsCall(const std::string& query, std::size_t keys, std::size_t measures)
    {
        // Checked first, since the column count is known before any parameter is counted.
        if (keys + measures > static_cast<std::size_t>(fn::kGroupSumsColumns))
            return std::nullopt;
        std::string numbered;
        std::vector<std::string> arguments;
        for (std::size_t i = 0; i < query.size(); ++i) {
            const std::size_t end = query[i] == kMarkBegin ? query.find(kMarkEnd, i) : std::string::npos;
            if (end == std::string::npos) {
                numbered += query[i];
                continue;
            }
            // The whole marker with its delimiters, so it can be passed on unchanged as a call
            // argument.
            const std::string marker = query.substr(i, end - i + 1);
            auto found = std::find(arguments.begin(), arguments.end(), marker);
            if (found == arguments.end())
                found = arguments.insert(arguments.end(), marker);
            // A query reading :D, :S, :D prints ?1, ?2, ?1 inside the quoted text and passes the
            // two markers as extra arguments, which number() later numbers together with the
            // statement.
            numbered += "?" + std::to_string(found - arguments.begin() + 1);
            i = end;
        }
        // More distinct parameters than one call takes gives the sorted form instead.
        if (arguments.size() > static_cast<std::size_t>(fn::kGroupSumsParameters))
            return std::nullopt;
        // The query travels as a quoted string. It holds no markers by now, so quoteString prints
        // it as an ordinary literal rather than hex.
        std::string call = std::string(fn::kGroupSums) + "(" + quoteString(numbered) + ", " + std::to_string(keys);
        for (const std::string& a : arguments)
            call += ", " + a;
        return call + ")";
    }

    // The UNION ALL view with each branch grouped on the block's keys.
    QueryOut partialAggregates(const Query& view, Scope* outer, const Pushdown& pd)
    {
        // The output is the keys, then the aggregated columns, in pd's orders. A Null-typed column
        // becomes Text.
        QueryOut out;
        std::vector<std::size_t> kept = pd.keys;
        for (const auto& [c, fn] : pd.aggregates)
            kept.push_back(c);
        for (std::size_t c : kept) {
            Col col = pd.columns[c];
            if (col.type == Ty::Null)
                col.type = Ty::Text;
            out.cols.push_back(col);
        }
        // Each branch is tried in three forms, most specialized first: grouped before its constant
        // rows, grouped by hashing, then a grouped wrapper around the printed branch.
        for (std::size_t i = 0; i < view.terms.size(); ++i) {
            const QueryBlock& branch = *view.terms[i].block;
            // A branch's own column names may differ from the first branch's,
            // which name the view's columns: the wrapper reads them by those.
            BranchOutput output{pd.names, std::vector<bool>(pd.names.size(), false)};
            // Keys are always read. A measure is read unless this branch writes it as 0 or NULL.
            for (std::size_t k : pd.keys)
                output.keep[k] = true;
            for (const auto& [c, fn] : pd.aggregates)
                output.keep[c] = !literalZeroOrNull(branch, c);
            BlockParts parts;
            // Set just before block() and cleared right after; block() takes both on entry, so
            // blocks nested inside the branch never see them.
            branchOutput_ = &output;
            blockParts_ = &parts;
            // The branch is printed even when a specialized form wins, since printing it is what
            // fills parts.
            const QueryOut term = block(branch, outer, nullptr);
            branchOutput_ = nullptr;
            blockParts_ = nullptr;
            // The branch's parts are only complete once block() has returned.
            if (std::optional<std::string> eager = groupedBeforeConstantRows(branch, parts, pd)) {
                out.sql += (i ? " UNION ALL " : "") + *eager;
                continue;
            }
            // The hash form reads the printed branch as a derived table.
            if (std::optional<std::string> hashed = groupedByHashing(term.sql, branch, pd)) {
                out.sql += (i ? " UNION ALL " : "") + *hashed;
                continue;
            }
            // The fallback groups the branch's rows in SQL with the same functions, SUM's partial
            // sums summed again by the outer block.
            const std::string inner = uniqueAlias("$partial");
            std::string items;
            std::vector<std::string> keys;
            for (std::size_t k : pd.keys) {
                const std::string ref = inner + "." + quoteIdentifier(pd.names[k]);
                keys.push_back(ref);
                items += (items.empty() ? "" : ", ") + ref + " AS " + quoteIdentifier(pd.names[k]);
            }
            for (const auto& [c, fn] : pd.aggregates) {
                // Most branches set most measures to 0 (or NULL): their sum,
                // least and greatest over a group are that literal, without a
                // call per row.
                const std::string value = literalZeroOrNull(branch, c).value_or(fn + "(" + inner + "." + quoteIdentifier(pd.names[c]) + ")");
                items += (items.empty() ? "" : ", ") + value + " AS " + quoteIdentifier(pd.names[c]);
            }
            // Several keys group on one composite key (groupClause with compositeKey true); a
            // single key groups on itself.
            out.sql += (i ? " UNION ALL " : "") + std::string("SELECT ") + items + " FROM (" + term.sql + ") AS " + inner
                       + groupClause(keys, true);
        }
        return out;
    }

    Source* findQualifier(Scope& scope, const std::vector<Name>& q)
    {
        // A one-part qualifier matches a source's alias. A two-part one matches only a table
        // written as S.T without an alias, the only sources with a schema. An unaliased inline
        // view has an empty alias and cannot be qualified.
        for (Source& s : scope.sources) {
            if (q.size() == 1 && !s.alias.empty() && s.alias == q[0].canonical())
                return &s;
            if (q.size() == 2 && !s.schema.empty() && s.schema == q[0].canonical() && s.alias == q[1].canonical())
                return &s;
        }
        return nullptr;
    }

    const Cte* findCte(const std::string& name) const
    {
        // Innermost frame first, so an inner WITH hides an outer CTE of the same name.
        for (auto frame = ctes_.rbegin(); frame != ctes_.rend(); ++frame)
            for (const Cte& c : *frame)
                if (c.name == name)
                    return &c;
        return nullptr;
    }

    std::string fromItem(const FromItem& f, Scope& scope, Scope* outer)
    {
        // Every source met is added to scope in FROM order, and the printed item is returned.
        switch (f.kind) {
        case FromItem::Kind::Join: {
            std::string left = fromItem(*f.left, scope, outer);
            std::string right = fromItem(*f.right, scope, outer);
            // INNER prints JOIN; LEFT, RIGHT and the others print with JOIN appended.
            const std::string kind = f.joinType == "INNER" ? "JOIN" : f.joinType + " JOIN";
            std::string sql = left + " " + kind + " " + right;
            // ON resolves once both sides are in scope. It uses the whole block's scope so far,
            // with ROWNUM refused and no output aliases.
            if (f.on) {
                Ctx ctx;
                ctx.scope = &scope;
                sql += " ON " + condition(*f.on, ctx);
            }
            return sql;
        }
        case FromItem::Kind::Subquery: {
            // The view resolves with outer, so it can read enclosing blocks but not its siblings.
            QueryOut q = query(*f.query, outer);
            Source s;
            // An unaliased view gets an empty alias, which no qualifier reaches, and prints as
            // $view, $view_2, ...
            s.alias = f.alias ? f.alias->canonical() : "";
            s.printed = uniqueAlias(f.alias ? s.alias : "$view");
            s.columns = q.cols;
            // A NULL column of a view is typed Text for whoever reads it.
            for (Col& c : s.columns)
                if (c.type == Ty::Null)
                    c.type = Ty::Text;
            scope.sources.push_back(s);
            return "(" + q.sql + ") AS " + s.printed;
        }
        case FromItem::Kind::Table: break;
        }
        const std::string name = joinNames(f.table);
        Source s;
        if (f.table.size() == 1) {
            // A one-part name is looked up among the CTEs first, so a CTE hides a table of the
            // same name.
            if (const Cte* cte = findCte(f.table[0].canonical())) {
                s.alias = f.alias ? f.alias->canonical() : cte->name;
                s.printed = uniqueAlias(s.alias);
                s.columns = cte->cols;
                scope.sources.push_back(s);
                return cte->printed + " AS " + s.printed;
            }
        }
        // DUAL, SYS.DUAL and PUBLIC.DUAL all name the same one-row source.
        const bool dual = (f.table.size() == 1 && name == "DUAL")
                          || (f.table.size() == 2 && (f.table[0].canonical() == "SYS" || f.table[0].canonical() == "PUBLIC")
                              && f.table[1].canonical() == "DUAL");
        if (dual) {
            s.alias = f.alias ? f.alias->canonical() : "DUAL";
            s.printed = uniqueAlias(s.alias);
            s.columns.push_back(Col{"DUMMY", Ty::Text, false});
            s.dual = true;
            scope.sources.push_back(s);
            // DUAL prints as a one-row derived table with its single DUMMY column.
            return "(SELECT 'X' AS \"DUMMY\") AS " + s.printed;
        }
        // Every other name must be a catalog table; the lookup uses the dotted name as written.
        std::optional<TableInfo> info = catalog_.table(name);
        if (!info)
            fail("ORA-00942: table or view does not exist (" + name + ")", f.offset);
        // Without an alias, the last part of the name qualifies the columns.
        s.alias = f.alias ? f.alias->canonical() : f.table.back().canonical();
        // The schema is recorded only for an unaliased two-part name, so S.T.C resolves.
        s.schema = f.alias || f.table.size() < 2 ? "" : f.table[0].canonical();
        s.printed = uniqueAlias(s.alias);
        // Catalog tables match unquoted names after upperAscii.
        s.exact = false;
        s.table = true;
        for (const ColumnInfo& c : info->columns)
            s.columns.push_back(Col{c.name, fromSqlType(c.type), false});
        scope.sources.push_back(s);
        return quoteIdentifier(info->sqliteName) + " AS " + s.printed;
    }

    // ---- names -----------------------------------------------------------
    P columnRef(Source& src, const Col& c)
    {
        // Marks the source used and prints alias.column. columnName lets an unaliased select item
        // take the column's name.
        src.used = true;
        P p;
        p.sql = src.printed + "." + quoteIdentifier(c.name);
        p.type = c.type;
        p.softType = c.soft;
        p.columnName = c.name;
        return p;
    }

    std::optional<P> pseudoColumn(const Name& n, Rownum rownum)
    {
        // Quoted names are never pseudo-columns. SYSDATE and all the timestamp forms print as the
        // same date function.
        if (n.quoted)
            return std::nullopt;
        const std::string u = upperAscii(n.text);
        if (u == "SYSDATE" || u == "CURRENT_DATE" || u == "SYSTIMESTAMP" || u == "CURRENT_TIMESTAMP" || u == "LOCALTIMESTAMP") {
            P p = call(fn::kSysdate, {}, Ty::Date);
            p.columnName = u;
            return p;
        }
        if (u == "USER") {
            P p = call(fn::kUser, {}, Ty::Text);
            p.columnName = u;
            return p;
        }
        // row_number() OVER () numbers rows in the order they are produced, which is what ROWNUM
        // means in a plain select list.
        if (u == "ROWNUM" && rownum == Rownum::Numbered) {
            P p;
            p.sql = "row_number() OVER ()";
            p.type = Ty::Number;
            p.columnName = u;
            return p;
        }
        // These names are refused outright rather than looked up as columns.
        if (u == "ROWNUM" || u == "LEVEL" || u == "UID" || u == "ORA_ROWSCN" || u == "CONNECT_BY_ISLEAF"
            || u == "CONNECT_BY_ISCYCLE" || u == "SESSIONTIMEZONE" || u == "DBTIMEZONE")
            unsupported(u, n.offset);
        return std::nullopt;
    }

    P rowid(Source& src, std::size_t offset)
    {
        // Only a catalog table has SQLite's rowid; an inline view, CTE or DUAL is ORA-01445.
        if (!src.table)
            fail("ORA-01445: cannot select ROWID from, or sample, a join view without a key-preserved table", offset);
        src.used = true;
        P p;
        p.sql = src.printed + ".rowid";
        p.type = Ty::Text;
        p.columnName = "ROWID";
        return p;
    }

    std::optional<P> findColumn(Scope* scope, const Name& n, std::size_t offset)
    {
        // Searches this block's scope, then each enclosing scope outward. The first scope with any
        // match wins, so an inner column hides an outer one.
        for (Scope* s = scope; s; s = s->parent) {
            Source* hit = nullptr;
            const Col* col = nullptr;
            for (Source& src : s->sources) {
                for (const Col& c : src.columns) {
                    if (sameName(n, c, src.exact)) {
                        if (hit && hit != &src)
                            fail("ORA-00918: column ambiguously defined", offset);
                        // Two columns of one source with the same name, which an inline view may
                        // produce, are ambiguous as well.
                        if (hit == &src && col != &c)
                            fail("ORA-00918: column ambiguously defined", offset);
                        hit = &src;
                        col = &c;
                    }
                }
            }
            // The reference is built only after the whole scope was scanned, so an ambiguity
            // anywhere in it is reported.
            if (hit)
                return columnRef(*hit, *col);
        }
        return std::nullopt;
    }

    static std::optional<P> outputColumn(const Name& n, const Ctx& ctx)
    {
        // Set only while an ORDER BY is printed.
        if (!ctx.outputs)
            return std::nullopt;
        for (const Col& c : *ctx.outputs) {
            if (n.canonical() == c.name) {
                P p;
                p.sql = quoteIdentifier(c.name);
                p.type = c.type;
                p.softType = c.soft;
                return p;
            }
        }
        return std::nullopt;
    }

    P nameRef(const Expr& e, Ctx& ctx)
    {
        // For a bare name the order is: pseudo-column, column of any scope, output alias, ROWID,
        // then a routine without arguments. So a column named USER is hidden by the pseudo-column.
        const std::vector<Name>& n = e.names;
        if (n.size() == 1) {
            if (auto p = pseudoColumn(n[0], ctx.rownum))
                return *p;
            if (auto p = findColumn(ctx.scope, n[0], e.offset))
                return *p;
            // Inside an ORDER BY expression an output column's alias is the last resort.
            if (auto p = outputColumn(n[0], ctx))
                return *p;
            if (!n[0].quoted && upperAscii(n[0].text) == "ROWID") {
                // A bare ROWID needs exactly one source in this block.
                Source* only = ctx.scope && ctx.scope->sources.size() == 1 ? &ctx.scope->sources[0] : nullptr;
                if (!only)
                    fail("ORA-00918: column ambiguously defined", e.offset);
                return rowid(*only, e.offset);
            }
        } else if (n.size() <= 3) {
            // For a.b and s.t.c the qualifier is everything but the last part. Each scope outward
            // is tried, and a found qualifier without that column ends the search.
            const std::vector<Name> qualifier(n.begin(), n.end() - 1);
            for (Scope* s = ctx.scope; s; s = s->parent) {
                if (Source* src = findQualifier(*s, qualifier)) {
                    const Name& last = n.back();
                    for (const Col& c : src->columns)
                        if (sameName(last, c, src->exact))
                            return columnRef(*src, c);
                    // Checked only after the columns, so a real column named ROWID wins.
                    if (!last.quoted && upperAscii(last.text) == "ROWID")
                        return rowid(*src, e.offset);
                    // A package routine may still carry this name.
                    if (auto r = routineCall(e, ctx, true))
                        return *r;
                    invalidIdentifier(n, e.offset);
                }
            }
        }
        // Reached by an unknown bare name, or by a dotted name whose qualifier matched no source,
        // such as pkg.fn.
        if (auto r = routineCall(e, ctx, true))
            return *r;
        invalidIdentifier(n, e.offset);
    }

    std::optional<P> routineCall(const Expr& e, Ctx& ctx, bool withoutArguments)
    {
        // The dotted name is looked up in the catalog as written.
        const std::string name = joinNames(e.names);
        std::optional<RoutineInfo> r = catalog_.routine(name);
        if (!r)
            return std::nullopt;
        if (r->isProcedure)
            fail("ORA-06576: not a valid function or procedure name (" + name + ")", e.offset);
        // A bare name counts as a call with no arguments, so a routine needing arguments fails
        // with PLS-00306.
        const int count = withoutArguments ? 0 : static_cast<int>(e.args.size());
        if (count < r->minArgs || count > r->maxArgs)
            fail("PLS-00306: wrong number or types of arguments in call to '" + name + "'", e.offset);
        std::vector<std::string> args;
        if (!withoutArguments)
            for (const auto& a : e.args)
                args.push_back(expr(*a, ctx).sql);
        // The result type is the catalog's declared type.
        P p = call(functionName(r->sqliteName), args, fromSqlType(r->resultType));
        // A bare one-part routine name may name its result column, like a column would.
        if (withoutArguments && e.names.size() == 1)
            p.columnName = e.names[0].canonical();
        return p;
    }

    static std::string functionName(const std::string& name)
    {
        // A plain identifier not starting with a digit prints bare; anything else is quoted, so
        // pkg.fn prints "pkg.fn".
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        }) && !(name[0] >= '0' && name[0] <= '9');
        return plain ? name : quoteIdentifier(name);
    }

    // ---- conversions -------------------------------------------------------
    P toText(P p)
    {
        // Turns a value into text as the suite's dialect prints it. Text and Null pass through
        // unchanged.
        switch (p.type) {
        case Ty::Number:
            // Only a written number folds here; a number from a parameter goes to the run-time
            // function, so its value is never read.
            if (p.literal && p.value && p.value->k == Const::K::Num)
                return constP(Const::string(p.value->integral ? oracle::integerToText(p.value->i)
                                                              : oracle::numberToText(p.value->num)),
                              Ty::Text, false);
            // A run-time number, a date, and a value of unknown type each become a call of the
            // matching text function.
            return call(fn::kNumberText, {p.sql}, Ty::Text);
        case Ty::Date: return call(fn::kDateText, {p.sql}, Ty::Text);
        // A value of unknown type: numbers become Oracle's text, text stays as it is.
        case Ty::Unknown: return call(fn::kNumberText, {p.sql}, Ty::Text);
        default: return p;
        }
    }

    P toNumber(P p)
    {
        // Only text converts; a number, date, NULL or unknown value passes through unchanged.
        if (p.type != Ty::Text)
            return p;
        double v = 0;
        // A text literal that parses folds to a number, integral when whole and below 9e15 in
        // size: '42' becomes 42.
        if (p.literal && p.value && p.value->k == Const::K::Text && oracle::parseNumber(p.value->text, v))
            return constP(v == std::trunc(v) && std::fabs(v) < 9e15 ? Const::integer(static_cast<long long>(v)) : Const::number(v),
                          Ty::Number, false);
        return call(fn::kToNumber, {p.sql}, Ty::Number);
    }

    P toDate(P p)
    {
        if (p.type != Ty::Text)
            return p;
        double jd = 0;
        std::string error;
        // A text literal that parseDate reads with an empty format folds to a date constant;
        // anything else converts at run time.
        if (p.literal && p.value && p.value->k == Const::K::Text && oracle::parseDate(p.value->text, "", jd, error))
            return constP(Const::number(jd), Ty::Date, false);
        return call(fn::kToDate, {p.sql}, Ty::Date);
    }

    // The conversion Oracle makes of a result to the type of its expression
    // (DECODE, NVL, DML values); incompatible types are Oracle's ORA-00932.
    P coerce(P p, Ty target, std::size_t offset)
    {
        // The same type, or a Null or Unknown on either side, passes unchanged. Anything converts
        // to text, and text converts to a number or a date.
        if (target == p.type || !isDefinite(target) || !isDefinite(p.type))
            return p;
        if (target == Ty::Text)
            return toText(std::move(p));
        if (target == Ty::Number && p.type == Ty::Text)
            return toNumber(std::move(p));
        if (target == Ty::Date && p.type == Ty::Text)
            return toDate(std::move(p));
        // Other pairs, such as a date to a number, fail unless the operand's type came from a
        // binding, which is then left to the value at run time.
        if (p.softType)
            return p;
        inconsistent(target, p.type, offset);
    }

    // Operands of a comparison: a date against text compares as dates.
    void comparable(P& a, P& b, std::size_t offset)
    {
        // A date compared with text parses the text as a date, folded when it is a literal. Text
        // converts to a number only when it is a literal, so a text column compared with a number
        // is left for SQLite to compare. A date against a number fails unless a binding typed
        // either side.
        if (a.type == Ty::Date && b.type == Ty::Text)
            b = toDate(std::move(b));
        else if (b.type == Ty::Date && a.type == Ty::Text)
            a = toDate(std::move(a));
        else if (a.type == Ty::Number && b.type == Ty::Text && b.literal)
            b = toNumber(std::move(b));
        else if (b.type == Ty::Number && a.type == Ty::Text && a.literal)
            a = toNumber(std::move(a));
        else if (((a.type == Ty::Date && b.type == Ty::Number) || (a.type == Ty::Number && b.type == Ty::Date))
                 && !a.softType && !b.softType)
            inconsistent(a.type, b.type, offset);
    }

    // ---- expressions -----------------------------------------------------
    std::string condition(const Expr& e, Ctx& ctx)
    {
        // Conditions print like any expression; only the text is kept.
        return expr(e, ctx).sql;
    }

    P expr(const Expr& e, Ctx& ctx)
    {
        // Shares depth_ with query(), so expression and query nesting count together.
        if (++depth_ > kMaxDepth)
            unsupported("nesting deeper than " + std::to_string(kMaxDepth) + " levels", e.offset);
        P p = exprInner(e, ctx);
        --depth_;
        return p;
    }

    P exprInner(const Expr& e, Ctx& ctx)
    {
        // Each case returns the printed form with its type; the known value, truth and column name
        // are filled only where the case can tell.
        switch (e.kind) {
        case Expr::Kind::Number: {
            double v = 0;
            if (!oracle::parseNumber(e.text, v))
                fail("ORA-01722: invalid number", e.offset);
            // A literal written with a point or an exponent stays real even when whole, so 2.0
            // keeps printing as a decimal. Only a plain digit string below 9e18 becomes an
            // integer.
            const bool integral = e.text.find_first_of(".eE") == std::string::npos && v == std::trunc(v)
                                  && std::fabs(v) < 9e18;
            P p = constP(integral ? Const::integer(static_cast<long long>(v)) : Const::number(v), Ty::Number, false);
            if (!integral)
                p.sql = realLiteral(v);
            return p;
        }
        // An empty string literal is typed Null, not Text, so it takes the type of its
        // surroundings like NULL does.
        case Expr::Kind::String:
            // The suite's database has no empty text: '' is NULL.
            return e.text.empty() ? constP(Const::null(), Ty::Null, false) : constP(Const::string(e.text), Ty::Text, false);
        case Expr::Kind::Null: return constP(Const::null(), Ty::Null, false);
        case Expr::Kind::DateLiteral: {
            double jd = 0;
            std::string error;
            // A date literal is parsed with one fixed format when the statement is translated.
            if (!oracle::parseDate(e.text, "YYYY-MM-DD HH24:MI:SS", jd, error))
                fail("ORA-01861: literal does not match format string", e.offset);
            P p = constP(Const::number(jd), Ty::Date, false);
            return p;
        }
        case Expr::Kind::Parameter: return parameter(e);
        case Expr::Kind::Name: return nameRef(e, ctx);
        case Expr::Kind::Call: {
            P p = functionCall(e, ctx);
            // A call never names its result after a column, so an unaliased NVL(x, 0) is named by
            // its text.
            p.columnName.clear();
            return p;
        }
        case Expr::Kind::Unary: return unary(e, ctx);
        case Expr::Kind::Binary:
            // || has its own NULL handling; every other binary operator is arithmetic.
            if (e.text == "||")
                return concatenation(e, ctx);
            return arithmetic(e, ctx);
        case Expr::Kind::Compare: {
            P a = expr(*e.args[0], ctx);
            P b = expr(*e.args[1], ctx);
            // comparable may convert either side before printing, for example parsing a literal
            // text compared with a date.
            comparable(a, b, e.offset);
            P p;
            p.sql = paren(a) + " " + e.text + " " + paren(b);
            p.atomic = false;
            p.type = Ty::Number;
            // A known NULL on either side makes the comparison unknown (-1). Two comparable known
            // values decide it, so 2 < 3 has truth 1. The SQL is printed regardless; truth only
            // lets AND, OR, NOT and CASE fold.
            if (a.value && b.value) {
                if (a.value->k == Const::K::Null || b.value->k == Const::K::Null) {
                    p.truth = -1;
                } else {
                    const int c = compareConst(*a.value, *b.value);
                    if (c != -2) {
                        const std::string& o = e.text;
                        const bool r = o == "=" ? c == 0 : o == "<>" ? c != 0 : o == "<" ? c < 0 : o == "<=" ? c <= 0
                                       : o == ">" ? c > 0 : c >= 0;
                        p.truth = r ? 1 : 0;
                    }
                }
            }
            return p;
        }
        case Expr::Kind::And:
        case Expr::Kind::Or: {
            const bool isAnd = e.kind == Expr::Kind::And;
            P p;
            p.atomic = false;
            p.type = Ty::Number;
            // Starts at the identity (1 for AND, 0 for OR) and combines with three-valued logic.
            std::optional<int> truth = isAnd ? 1 : 0;
            for (std::size_t i = 0; i < e.args.size(); ++i) {
                P a = expr(*e.args[i], ctx);
                p.sql += (i ? (isAnd ? " AND " : " OR ") : "") + paren(a);
                // One operand without a known truth makes the whole unknown from there on, even
                // FALSE AND x, so 1 = 1 AND x > 0 has no truth.
                if (!truth || !a.truth)
                    truth.reset();
                else if (isAnd)
                    truth = (*truth == 0 || *a.truth == 0) ? 0 : (*truth == 1 && *a.truth == 1 ? 1 : -1);
                else
                    truth = (*truth == 1 || *a.truth == 1) ? 1 : (*truth == 0 && *a.truth == 0 ? 0 : -1);
            }
            p.truth = truth;
            return p;
        }
        case Expr::Kind::Not: {
            P a = expr(*e.args[0], ctx);
            P p;
            p.sql = "NOT " + paren(a);
            p.atomic = false;
            p.type = Ty::Number;
            p.truth = notTruth(a.truth);
            return p;
        }
        case Expr::Kind::IsNull: {
            P a = expr(*e.args[0], ctx);
            // IS NULL of a tuple is ORA-00920.
            if (e.args[0]->kind == Expr::Kind::Tuple)
                fail("ORA-00920: invalid relational operator", e.offset);
            P p;
            p.sql = paren(a) + (e.negated ? " IS NOT NULL" : " IS NULL");
            p.atomic = false;
            p.type = Ty::Number;
            // A known value decides IS NULL: NULL IS NULL has truth 1, and 5 IS NOT NULL has truth
            // 1.
            if (a.value)
                p.truth = (a.value->k == Const::K::Null) != e.negated ? 1 : 0;
            return p;
        }
        case Expr::Kind::Like: {
            // Both sides of LIKE, and any ESCAPE, convert to text, so a number matches against its
            // printed form.
            P v = toText(expr(*e.args[0], ctx));
            P pattern = toText(expr(*e.args[1], ctx));
            P p;
            p.sql = paren(v) + (e.negated ? " NOT LIKE " : " LIKE ") + paren(pattern);
            if (e.args.size() > 2)
                p.sql += " ESCAPE " + paren(toText(expr(*e.args[2], ctx)));
            p.atomic = false;
            p.type = Ty::Number;
            return p;
        }
        case Expr::Kind::Between: {
            P v = expr(*e.args[0], ctx);
            P lo = expr(*e.args[1], ctx);
            P hi = expr(*e.args[2], ctx);
            // Each bound is made comparable with the subject on its own; a text subject against a
            // date bound is converted for the later bound as well.
            comparable(v, lo, e.offset);
            comparable(v, hi, e.offset);
            P p;
            p.sql = paren(v) + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + paren(lo) + " AND " + paren(hi);
            p.atomic = false;
            p.type = Ty::Number;
            return p;
        }
        case Expr::Kind::InList: {
            if (e.args[0]->kind == Expr::Kind::Tuple)
                unsupported("tuple IN list", e.offset);
            P v = expr(*e.args[0], ctx);
            std::string list;
            for (std::size_t i = 1; i < e.args.size(); ++i) {
                if (e.args[i]->kind == Expr::Kind::Tuple)
                    unsupported("tuple IN list", e.args[i]->offset);
                P item = expr(*e.args[i], ctx);
                // Works on a copy of the subject: only the item's conversion is kept, while the
                // subject prints unchanged once for the whole list.
                P subject = v;
                comparable(subject, item, e.offset);
                list += (i > 1 ? ", " : "") + item.sql;
            }
            P p;
            p.sql = paren(v) + (e.negated ? " NOT IN (" : " IN (") + list + ")";
            p.atomic = false;
            p.type = Ty::Number;
            return p;
        }
        case Expr::Kind::InQuery: {
            P v = expr(*e.args[0], ctx);
            // The subquery resolves with this block's scope as its outer, so it may correlate.
            QueryOut q = query(*e.query, ctx.scope);
            // A tuple subject needs one subquery column per element; a single value needs exactly
            // one column.
            const std::size_t width = e.args[0]->kind == Expr::Kind::Tuple ? e.args[0]->args.size() : 1;
            if (q.cols.size() > width)
                fail("ORA-00913: too many values", e.query->offset);
            if (q.cols.size() < width)
                fail("ORA-00947: not enough values", e.query->offset);
            P p;
            p.sql = paren(v) + (e.negated ? " NOT IN (" : " IN (") + q.sql + ")";
            p.atomic = false;
            p.type = Ty::Number;
            return p;
        }
        case Expr::Kind::Exists: {
            QueryOut q = query(*e.query, ctx.scope);
            P p;
            p.sql = "EXISTS (" + q.sql + ")";
            p.atomic = false;
            p.type = Ty::Number;
            return p;
        }
        case Expr::Kind::ScalarQuery: {
            QueryOut q = query(*e.query, ctx.scope);
            if (q.cols.size() != 1)
                fail("ORA-00913: too many values", e.offset);
            P p;
            p.sql = "(" + q.sql + ")";
            // A NULL result column types the subquery Text.
            p.type = q.cols[0].type == Ty::Null ? Ty::Text : q.cols[0].type;
            p.softType = q.cols[0].soft;
            return p;
        }
        case Expr::Kind::Case: return caseExpr(e, ctx);
        case Expr::Kind::Tuple: {
            // A tuple prints its elements in parentheses and has no type of its own.
            P p;
            p.sql = "(";
            for (std::size_t i = 0; i < e.args.size(); ++i)
                p.sql += (i ? ", " : "") + expr(*e.args[i], ctx).sql;
            p.sql += ")";
            return p;
        }
        case Expr::Kind::Cast: return castExpr(e, ctx);
        case Expr::Kind::Extract: {
            P v = expr(*e.args[0], ctx);
            // Text converts to a date before a field is taken.
            if (v.type == Ty::Text)
                v = toDate(std::move(v));
            // The date type here carries no time fields, so HOUR, MINUTE and SECOND are ORA-30076.
            if (e.text == "HOUR" || e.text == "MINUTE" || e.text == "SECOND")
                fail("ORA-30076: invalid extract field for extract source", e.offset);
            const char* f = e.text == "YEAR" ? "%Y" : e.text == "MONTH" ? "%m" : "%d";
            // A known date in range folds to the field's number; a parameter's date keeps
            // fromParam, so the result still settles as a parameter-derived value.
            if (v.value && v.value->k == Const::K::Num && oracle::dateInRange(v.value->num)) {
                const oracle::Civil c = oracle::civilOf(v.value->num);
                return constP(Const::integer(e.text == "YEAR" ? c.year : e.text == "MONTH" ? c.month : c.day), Ty::Number,
                              v.fromParam);
            }
            P p;
            // SQLite's strftime reads the date's numeric value as a Julian day number.
            p.sql = "CAST(strftime('" + std::string(f) + "', " + settle(v, Ty::Date).sql + ") AS INTEGER)";
            p.type = Ty::Number;
            return p;
        }
        case Expr::Kind::Trim: {
            P v = toText(expr(*e.args[0], ctx));
            // LEADING and TRAILING map to ltrim and rtrim; BOTH and no keyword map to trim.
            std::string fnName = e.text == "LEADING" ? "ltrim" : e.text == "TRAILING" ? "rtrim" : "trim";
            std::vector<std::string> args{v.sql};
            if (e.args.size() > 1) {
                P c = toText(expr(*e.args[1], ctx));
                // A known trim set must be exactly one character; one from a column is not
                // checked.
                if (c.value && c.value->k == Const::K::Text && oracle::characterCount(c.value->text) != 1)
                    fail("ORA-30001: trim set should have only one character", e.offset);
                args.push_back(c.sql);
            }
            // Only TRIM of a text literal with no trim set folds: '  ab ' gives 'ab', and all
            // blanks gives NULL.
            if (v.literal && v.value && v.value->k == Const::K::Text && e.args.size() == 1) {
                std::string t = v.value->text;
                const std::size_t b = e.text == "TRAILING" ? 0 : t.find_first_not_of(' ');
                if (b == std::string::npos)
                    return constP(Const::null(), Ty::Null, false);
                t = t.substr(b);
                if (e.text != "LEADING")
                    t = t.substr(0, t.find_last_not_of(' ') + 1);
                return t.empty() ? constP(Const::null(), Ty::Null, false) : constP(Const::string(t), Ty::Text, false);
            }
            // SQLite's trim gives '' where Oracle gives NULL.
            return nullIfEmpty(call(fnName, args, Ty::Text));
        }
        }
        fail("ORA-00936: missing expression", e.offset);
    }

    // Oracle's text functions give NULL where SQLite's give ''.
    static P nullIfEmpty(P p)
    {
        return call("NULLIF", {p.sql, "''"}, Ty::Text);
    }

    P parameter(const Expr& e)
    {
        // The name is upper-cased, so :b and :B are one parameter with one marker.
        const std::string name = upperAscii(e.text);
        P p;
        p.sql = std::string(1, kMarkBegin) + name + kMarkEnd;
        p.param = true;
        p.atomic = true;
        // An unbound name keeps Unknown type and no value; only a bound parameter gets a type,
        // marked soft.
        auto it = params_.find(name);
        if (it != params_.end()) {
            p.type = fromSqlType(it->second.type);
            p.softType = true;
            // Only numbers and dates fold; a text never enters the statement's text.
            if (it->second.value && (p.type == Ty::Number || p.type == Ty::Date)) {
                // Only a number or date binding with a usable value becomes known. A NULL binding
                // is known as NULL, while a non-finite float or a value of another kind stays
                // unknown.
                const Value& v = *it->second.value;
                if (v.isNull()) {
                    p.value = Const::null();
                } else if (p.type == Ty::Date) {
                    // A date binding is known only when the value really holds a date-time.
                    if (v.type() == FieldType::DateTime)
                        p.value = Const::number(toJulianDay(v.asDateTime()));
                } else if (v.type() == FieldType::Integer) {
                    p.value = Const::integer(v.asInteger());
                } else if (v.type() == FieldType::Float && std::isfinite(v.asFloat())) {
                    p.value = Const::number(v.asFloat());
                }
                // From here on every read of this value marks the parameter in valueLooked_.
                p.fromParam = p.value.has_value();
                if (p.fromParam)
                    p.value.notedIn(&valueLooked_[name]);
            }
        }
        return p;
    }

    // The printed form of an expression whose value is known: its literal when
    // a parameter made it constant, so the planner sees a constant.
    static P settle(P p, Ty type)
    {
        // Only derived values are replaced: a bare parameter keeps its marker so the printed SQL
        // still binds it, while :n + 1 with n bound to 4 prints 5.
        if (p.value && p.fromParam && !p.param)
            return constP(*p.value, type, true);
        return p;
    }

    P unary(const Expr& e, Ctx& ctx)
    {
        P a = expr(*e.args[0], ctx);
        // Unary plus changes nothing, not even the type.
        if (e.text == "+")
            return a;
        if (a.type == Ty::Text)
            a = toNumber(std::move(a));
        if (a.type == Ty::Date && !a.softType)
            inconsistent(Ty::Number, Ty::Date, e.offset);
        if (a.value && a.value->k == Const::K::Num) {
            // The smallest long long has no positive counterpart, so it negates as a double.
            Const c = a.value->integral && a.value->i != std::numeric_limits<long long>::min() ? Const::integer(-a.value->i)
                                                                                                  : Const::number(-a.value->num);
            return constP(c, Ty::Number, a.fromParam);
        }
        // The negation of NULL is NULL.
        if (a.value && a.value->k == Const::K::Null)
            return a;
        P p;
        p.sql = "-" + paren(a);
        p.atomic = false;
        // An unknown operand may be a date at run time, so the result stays Unknown.
        p.type = a.type == Ty::Unknown ? Ty::Unknown : Ty::Number;
        return p;
    }

    P arithmetic(const Expr& e, Ctx& ctx)
    {
        P a = expr(*e.args[0], ctx);
        P b = expr(*e.args[1], ctx);
        const std::string& o = e.text;
        // Text operands convert to numbers first, folded when they are literals.
        if (a.type == Ty::Text)
            a = toNumber(std::move(a));
        if (b.type == Ty::Text)
            b = toNumber(std::move(b));
        Ty type = Ty::Number;
        const bool aDate = a.type == Ty::Date, bDate = b.type == Ty::Date;
        // date + n and n + date are dates, and date + date fails. date - date is a number of days,
        // date - n a date, and n - date fails unless n's type came from a binding. *, / and the
        // other operators on a date fail unless the date is from a binding.
        if (o == "+") {
            if (aDate && bDate)
                fail("ORA-00975: date + date not allowed", e.offset);
            type = aDate || bDate ? Ty::Date : Ty::Number;
        } else if (o == "-") {
            // n - date fails only when n is a definite, statement-typed number.
            if (!aDate && bDate && !a.softType && a.type == Ty::Number)
                inconsistent(Ty::Date, Ty::Number, e.offset);
            type = aDate && bDate ? Ty::Number : (aDate ? Ty::Date : Ty::Number);
        } else if ((aDate && !a.softType) || (bDate && !b.softType)) {
            inconsistent(Ty::Number, Ty::Date, e.offset);
        }
        // An operand of unknown type may be a date at run time: the value will tell.
        if (!aDate && !bDate && (a.type == Ty::Unknown || b.type == Ty::Unknown))
            type = Ty::Unknown;

        // Known operands fold; a division by zero is left to run time, where it fails.
        if (a.value && b.value) {
            // NULL in arithmetic folds to NULL, keeping the computed type.
            if (a.value->k == Const::K::Null || b.value->k == Const::K::Null)
                return constP(Const::null(), type, a.fromParam || b.fromParam);
            if (a.value->k == Const::K::Num && b.value->k == Const::K::Num) {
                const double x = a.value->num, y = b.value->num;
                std::optional<double> r;
                // A date difference rounds to whole seconds: (x - y) * 86400 is rounded and
                // divided back.
                if (o == "+")
                    r = x + y;
                else if (o == "-" && aDate && bDate)
                    r = std::round((x - y) * 86400.0) / 86400.0;
                else if (o == "-")
                    r = x - y;
                else if (o == "*")
                    r = x * y;
                else if (y != 0.0)
                    r = x / y;
                // A division by zero leaves r empty, and an infinite or NaN result is not folded,
                // so both are printed for run time.
                if (r && std::isfinite(*r)) {
                    // Integral only when both operands are and the operator is not division: 7 * 2
                    // folds to integer 14, and 7 / 2 to real 3.5.
                    const bool integral = a.value->integral && b.value->integral && o != "/" && std::fabs(*r) < 9e15;
                    Const c = integral ? Const::integer(static_cast<long long>(*r)) : Const::number(*r);
                    return settle(constP(c, type, a.fromParam || b.fromParam), type);
                }
            }
        }
        // Operands derived from parameters print as their folded values, so the planner sees
        // constants.
        a = settle(std::move(a), a.type);
        b = settle(std::move(b), b.type);
        P p;
        p.type = type;
        p.atomic = false;
        if (o == "/") {
            // SQLite divides integers as integers and gives NULL for a zero divisor;
            // Oracle divides exactly and fails on zero.
            if (b.literal && b.value && b.value->k == Const::K::Num && b.value->num != 0.0) {
                p.sql = paren(a) + " / " + realLiteral(b.value->num);
                if (b.value->num < 0)
                    p.sql = paren(a) + " / (" + realLiteral(b.value->num) + ")";
                return p;
            }
            // Any other divisor goes through the division function, which divides exactly and
            // fails on zero at run time.
            P d = call(fn::kDiv, {a.sql, b.sql}, type);
            return d;
        }
        if (o == "-" && aDate && bDate) {
            // Oracle's dates hold whole seconds: their difference is a whole
            // number of seconds, without the binary noise of Julian day numbers.
            p.sql = "round((" + paren(a) + " - " + paren(b) + ") * 86400) / 86400.0";
            return p;
        }
        p.sql = paren(a) + " " + o + " " + paren(b);
        return p;
    }

    void flattenConcat(const Expr& e, std::vector<const Expr*>& operands)
    {
        for (const auto& a : e.args) {
            // Only a left operand starting at the same token as the whole joins the chain, which
            // flattens the left-nested a || b || c into three operands.
            if (a->kind == Expr::Kind::Binary && a->text == "||" && a->tokenBegin == e.tokenBegin)
                flattenConcat(*a, operands);
            else
                operands.push_back(a.get());
        }
    }

    // || treats NULL as empty text, writes numbers as Oracle does and gives NULL
    // for an empty result.
    P concatenation(const Expr& e, Ctx& ctx)
    {
        // Known NULL operands are dropped, literal operands (dates excepted) fold into text, and
        // the rest print as COALESCE(text, ''). 'a' || NULL || 'b' folds to 'ab'. x || 'k' needs
        // no NULLIF, since 'k' makes it non-empty, and x || y is wrapped in NULLIF(..., '').
        std::vector<const Expr*> operands;
        flattenConcat(e, operands);
        std::vector<std::string> parts;
        bool nonEmpty = false;
        bool allKnown = true;
        std::string known;
        for (const Expr* x : operands) {
            P v = expr(*x, ctx);
            // A NULL adds nothing to a concatenation.
            if (v.value && v.value->k == Const::K::Null)
                continue;
            // A literal number becomes its text here, so its value is always text by the next
            // line.
            if (v.literal && v.value && v.value->k != Const::K::Null && v.type != Ty::Date) {
                P t = toText(v);
                known += t.value->text;
                nonEmpty = true;
                parts.push_back(t.sql);
                continue;
            }
            // One unknown operand is enough to print the chain instead of a folded string.
            allKnown = false;
            P t = toText(std::move(v));
            parts.push_back("COALESCE(" + t.sql + ", '')");
        }
        // Every operand was NULL.
        if (parts.empty())
            return constP(Const::null(), Ty::Text, false);
        // Every operand was a literal: one folded string.
        if (allKnown)
            return constP(Const::string(known), Ty::Text, false);
        P p;
        p.type = Ty::Text;
        for (std::size_t i = 0; i < parts.size(); ++i)
            p.sql += (i ? " || " : "") + parts[i];
        // A literal part makes the result non-empty, so no NULLIF is needed.
        if (nonEmpty) {
            p.atomic = parts.size() == 1;
            return p;
        }
        return call("NULLIF", {p.sql, "''"}, Ty::Text);
    }

    // Type of a CASE, DECODE or NVL from its results: the first that is not NULL.
    Ty resultType(const std::vector<P*>& results, bool nullFirstIsText, bool& soft)
    {
        // DECODE and NVL2 type a leading NULL result as text, where CASE and COALESCE look on.
        // When every result is NULL the type stays Null.
        soft = false;
        if (nullFirstIsText && !results.empty() && results[0]->type == Ty::Null)
            return Ty::Text;
        for (P* r : results) {
            if (r->type != Ty::Null) {
                soft = r->softType;
                return r->type;
            }
        }
        return Ty::Null;
    }

    P caseExpr(const Expr& e, Ctx& ctx)
    {
        // The operand, every WHEN/THEN pair and ELSE are all resolved first, so names are checked
        // even in branches that later drop out.
        std::optional<P> operand;
        if (e.operand)
            operand = expr(*e.operand, ctx);
        struct Branch {
            P when;
            P then;
        };
        std::vector<Branch> branches;
        // Arguments alternate WHEN, THEN.
        for (std::size_t i = 0; i + 1 < e.args.size(); i += 2)
            branches.push_back(Branch{expr(*e.args[i], ctx), expr(*e.args[i + 1], ctx)});
        // A missing ELSE counts as NULL for typing and for folding.
        P otherwise = e.elseExpr ? expr(*e.elseExpr, ctx) : constP(Const::null(), Ty::Null, false);

        std::vector<P*> results;
        for (Branch& b : branches)
            results.push_back(&b.then);
        results.push_back(&otherwise);
        bool soft = false;
        // The type is the first non-NULL result's; any later definite result of another type that
        // no binding typed is ORA-00932.
        const Ty type = resultType(results, false, soft);
        // Oracle refuses results of different types in one CASE.
        for (P* r : results)
            if (isDefinite(type) && isDefinite(r->type) && r->type != type && !soft && !r->softType)
                inconsistent(type, r->type, e.offset);

        // Branches decided by known values drop out.
        std::vector<Branch> kept;
        std::optional<P> decided;
        for (Branch& b : branches) {
            std::optional<int> truth;
            if (operand) {
                // comparable may convert the WHEN value toward the operand, so a literal '5'
                // against a number becomes 5.
                comparable(*operand, b.when, e.offset);
                if (operand->value && b.when.value) {
                    // A simple CASE never matches NULL: a known NULL on either side makes the
                    // branch false.
                    if (operand->value->k == Const::K::Null || b.when.value->k == Const::K::Null) {
                        truth = 0;
                    } else {
                        const int c = compareConst(*operand->value, *b.when.value);
                        if (c != -2)
                            truth = c == 0 ? 1 : 0;
                    }
                }
            } else {
                truth = b.when.truth;
            }
            // A branch known false drops out.
            if (truth && *truth != 1)
                continue;
            // A branch known true with no undecided branch before it decides the whole CASE.
            if (truth && *truth == 1 && kept.empty()) {
                decided = b.then;
                break;
            }
            kept.push_back(std::move(b));
            // After an undecided branch, a known-true one is kept as the last WHEN; later branches
            // cannot be reached.
            if (truth && *truth == 1)
                break;
        }
        // Every branch was known false, so ELSE decides.
        if (!decided && kept.empty())
            decided = otherwise;
        if (decided) {
            P r = *decided;
            // A decided NULL takes the CASE's type.
            r.type = r.type == Ty::Null ? type : r.type;
            if (r.value && r.value->k == Const::K::Null)
                r.type = type;
            r.softType = soft;
            r.columnName.clear();
            return settle(std::move(r), r.type);
        }
        P p;
        p.type = type;
        p.softType = soft;
        p.sql = "CASE";
        if (operand)
            p.sql += " " + paren(settle(*operand, operand->type));
        for (const Branch& b : kept)
            p.sql += " WHEN " + settle(b.when, b.when.type).sql + " THEN " + settle(b.then, b.then.type).sql;
        // ELSE is left out only when the statement had none; a written ELSE NULL is printed.
        if (!(otherwise.value && otherwise.value->k == Const::K::Null && !e.elseExpr))
            p.sql += " ELSE " + settle(otherwise, otherwise.type).sql;
        p.sql += " END";
        return p;
    }

    // DECODE(x, s1, r1, ..., [default]): NULL matches NULL; the type is the first
    // result's, text when that is NULL.
    P decode(const Expr& e, Ctx& ctx)
    {
        // DECODE needs at least a subject, one search value and one result.
        if (e.args.size() < 3)
            fail("ORA-00938: not enough arguments for function", e.offset);
        P x = expr(*e.args[0], ctx);
        std::vector<std::pair<P, P>> pairs;
        std::size_t i = 1;
        // Arguments after the subject pair up as search and result.
        for (; i + 1 < e.args.size(); i += 2)
            pairs.emplace_back(expr(*e.args[i], ctx), expr(*e.args[i + 1], ctx));
        std::optional<P> def;
        // An odd argument left over is the default: DECODE(x, 1, 'a', 'b') has one pair and
        // default 'b'.
        if (i < e.args.size())
            def = expr(*e.args[i], ctx);

        std::vector<P*> results;
        for (auto& pr : pairs)
            results.push_back(&pr.second);
        if (def)
            results.push_back(&*def);
        bool soft = false;
        // All results NULL gives Text.
        Ty type = resultType(results, true, soft);
        if (type == Ty::Null)
            type = Ty::Text;
        // Every result converts to that type: DECODE(x, 1, 10, 2, '20') is a NUMBER, and '20'
        // becomes 20.
        for (auto& pr : pairs)
            pr.second = coerce(std::move(pr.second), type, e.offset);
        if (def)
            *def = coerce(std::move(*def), type, e.offset);
        // Only the search values convert toward the subject; the subject prints unconverted.
        for (auto& pr : pairs)
            comparable(x, pr.first, e.offset);

        auto finishResult = [&](P r) {
            if (r.type == Ty::Null || (r.value && r.value->k == Const::K::Null))
                r.type = type;
            r.softType = soft;
            r.columnName.clear();
            return settle(std::move(r), type);
        };

        // Search values decided by known values drop out.
        std::size_t first = 0;
        // With a known subject, the search values are tested in order. The first match decides,
        // the first search value that is not known stops the folding, and when all are known and
        // none matches, the default decides.
        if (x.value) {
            for (; first < pairs.size(); ++first) {
                if (!pairs[first].first.value)
                    break;
                const int m = decodeMatch(*x.value, *pairs[first].first.value);
                if (m < 0)
                    break;
                if (m == 1)
                    return finishResult(pairs[first].second);
            }
            // No default means NULL of the DECODE's type.
            if (first == pairs.size())
                return finishResult(def ? *def : constP(Const::null(), type, false));
        }

        // The simple CASE form is used only when every remaining search value is a non-NULL
        // literal, since CASE x WHEN v never matches NULL.
        bool simple = true;
        for (std::size_t k = first; k < pairs.size(); ++k)
            simple = simple && pairs[k].first.literal && pairs[k].first.value && pairs[k].first.value->k != Const::K::Null;
        P p;
        p.type = type;
        p.softType = soft;
        const std::string subject = paren(settle(x, x.type));
        if (simple) {
            p.sql = "CASE " + subject;
            for (std::size_t k = first; k < pairs.size(); ++k)
                p.sql += " WHEN " + pairs[k].first.sql + " THEN " + settle(pairs[k].second, type).sql;
        } else {
            p.sql = "CASE";
            for (std::size_t k = first; k < pairs.size(); ++k) {
                const P& s = pairs[k].first;
                // Otherwise each test uses IS, which matches NULL with NULL as DECODE does. A
                // known NULL search value prints IS NULL.
                const std::string test = s.value && s.value->k == Const::K::Null ? subject + " IS NULL"
                                                                                : subject + " IS " + paren(settle(s, s.type));
                p.sql += " WHEN " + test + " THEN " + settle(pairs[k].second, type).sql;
            }
        }
        // The default prints only when written.
        if (def)
            p.sql += " ELSE " + settle(*def, type).sql;
        p.sql += " END";
        return p;
    }

    P coalesce(std::vector<P> args, std::size_t offset)
    {
        // Used for NVL and COALESCE. Every argument is coerced to the first non-NULL argument's
        // type.
        std::vector<P*> results;
        for (P& a : args)
            results.push_back(&a);
        bool soft = false;
        Ty type = resultType(results, false, soft);
        // Known leading operands decide or drop out.
        std::vector<P> kept;
        for (P& a : args) {
            // A leading all-NULL list keeps each argument's own type.
            a = coerce(std::move(a), type == Ty::Null ? a.type : type, offset);
            if (a.value && a.value->k == Const::K::Null)
                continue;
            kept.push_back(std::move(a));
            // A known value ends the list, since nothing after it can be reached: NVL(NULL, 5)
            // folds to 5, and COALESCE(x, 3, y) prints COALESCE(x, 3).
            if (kept.back().value && kept.size() == 1)
                break;
            if (kept.back().value)
                break;
        }
        if (kept.empty())
            return constP(Const::null(), type, false);
        if (kept.size() == 1) {
            P r = settle(kept[0], type == Ty::Null ? kept[0].type : type);
            r.type = type == Ty::Null ? r.type : type;
            r.softType = soft;
            r.columnName.clear();
            return r;
        }
        std::vector<std::string> parts;
        for (P& a : kept) {
            // A nested COALESCE's operands are spliced in, so NVL(NVL(a, b), c) prints COALESCE(a,
            // b, c).
            if (!a.coalesce.empty())
                parts.insert(parts.end(), a.coalesce.begin(), a.coalesce.end());
            else
                parts.push_back(settle(a, a.type).sql);
        }
        P p = call("COALESCE", parts, type);
        p.coalesce = parts;
        p.softType = soft;
        return p;
    }

    void arity(const Expr& e, std::size_t min, std::size_t max)
    {
        // A star argument always fails here; COUNT(*) is handled before any arity check.
        if (e.star || e.args.size() < min || e.args.size() > max)
            fail("ORA-00909: invalid number of arguments (" + joinNames(e.names) + ")", e.offset);
    }

    std::string windowSql(const WindowSpec& w, Ctx& ctx)
    {
        // Partition and order terms go through groupTerm, so a written number stays a constant.
        std::string s = " OVER (";
        std::string sep;
        if (!w.partitionBy.empty()) {
            s += "PARTITION BY ";
            for (std::size_t i = 0; i < w.partitionBy.size(); ++i)
                s += (i ? ", " : "") + groupTerm(expr(*w.partitionBy[i], ctx), *w.partitionBy[i]);
            sep = " ";
        }
        if (!w.orderBy.empty()) {
            s += sep + "ORDER BY ";
            for (std::size_t i = 0; i < w.orderBy.size(); ++i)
                s += (i ? ", " : "") + groupTerm(expr(*w.orderBy[i].expr, ctx), *w.orderBy[i].expr) + orderSuffix(w.orderBy[i]);
            // The frame is printed as written, and only together with an ORDER BY.
            if (!w.frame.empty())
                s += " " + w.frame;
        }
        return s + ")";
    }

    std::vector<P> arguments(const Expr& e, Ctx& ctx)
    {
        std::vector<P> args;
        for (const auto& a : e.args)
            args.push_back(expr(*a, ctx));
        return args;
    }

    static bool literalInteger(const P& p, long long minimum)
    {
        // A written whole number from minimum up to below 1e9: SUBSTR(s, 2, 3) qualifies,
        // SUBSTR(s, 0) does not.
        return p.literal && p.value && p.value->k == Const::K::Num && p.value->num == std::trunc(p.value->num)
               && p.value->num >= static_cast<double>(minimum) && p.value->num < 1e9;
    }

    P functionCall(const Expr& e, Ctx& ctx)
    {
        // Only a one-part name can be a built-in; dotted names go straight to the catalog
        // routines.
        const bool builtin = e.names.size() == 1;
        const std::string name = builtin ? e.names[0].canonical() : std::string();

        // Aggregates and analytic functions.
        static const std::set<std::string> aggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
        static const std::set<std::string> analytic = {"ROW_NUMBER", "RANK",      "DENSE_RANK", "PERCENT_RANK",
                                                       "CUME_DIST",  "NTILE",     "LAG",        "LEAD",
                                                       "FIRST_VALUE", "LAST_VALUE", "NTH_VALUE"};
        // Aggregates and analytic functions come first, with or without OVER.
        if (builtin && (aggregates.count(name) || analytic.count(name)))
            return aggregate(e, name, ctx);
        // OVER on any other built-in is refused.
        if (builtin && e.over)
            unsupported("analytic function " + name, e.offset);
        if (e.distinct)
            fail("ORA-30482: DISTINCT option not allowed for this function", e.offset);
        if (e.star)
            fail("ORA-00936: missing expression", e.offset);

        // Built-in scalar functions come next, then catalog routines, else ORA-00904.
        if (builtin) {
            if (std::optional<P> p = scalarFunction(e, name, ctx))
                return *p;
        }
        if (auto r = routineCall(e, ctx, false))
            return *r;
        invalidIdentifier(e.names, e.offset);
    }

    P aggregate(const Expr& e, const std::string& name, Ctx& ctx)
    {
        // ROW_NUMBER and the other analytic-only names need OVER (ORA-30484); COUNT, SUM, AVG, MIN
        // and MAX may appear with or without it.
        const bool windowOnly = name != "COUNT" && name != "SUM" && name != "AVG" && name != "MIN" && name != "MAX";
        if (windowOnly && !e.over)
            fail("ORA-30484: missing window specification for this function", e.offset);
        if (e.distinct && e.over)
            unsupported("DISTINCT in an analytic function", e.offset);
        // SQLite's name is the lower-cased Oracle name: RANK prints rank(...).
        std::string lower = name;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        P p;
        p.type = Ty::Number;
        std::string args;
        // COUNT keeps the NUMBER type whatever it counts.
        if (name == "COUNT") {
            if (e.star) {
                args = "*";
            } else {
                arity(e, 1, 1);
                args = expr(*e.args[0], ctx).sql;
            }
        } else if (name == "ROW_NUMBER" || name == "RANK" || name == "DENSE_RANK" || name == "PERCENT_RANK"
                   || name == "CUME_DIST") {
            arity(e, 0, 0);
        } else if (name == "NTILE") {
            arity(e, 1, 1);
            args = toNumber(expr(*e.args[0], ctx)).sql;
        } else if (name == "LAG" || name == "LEAD") {
            arity(e, 1, 3);
            P v = expr(*e.args[0], ctx);
            // LAG and LEAD have their value's type, with NULL as text.
            p.type = v.type == Ty::Null ? Ty::Text : v.type;
            p.softType = v.softType;
            args = v.sql;
            if (e.args.size() > 1)
                args += ", " + toNumber(expr(*e.args[1], ctx)).sql;
            // The default converts to the value's type, as DECODE results do.
            if (e.args.size() > 2)
                args += ", " + coerce(expr(*e.args[2], ctx), p.type, e.offset).sql;
        } else if (name == "FIRST_VALUE" || name == "LAST_VALUE") {
            arity(e, 1, 1);
            P v = expr(*e.args[0], ctx);
            p.type = v.type == Ty::Null ? Ty::Text : v.type;
            args = v.sql;
        } else if (name == "NTH_VALUE") {
            arity(e, 2, 2);
            P v = expr(*e.args[0], ctx);
            p.type = v.type == Ty::Null ? Ty::Text : v.type;
            args = v.sql + ", " + toNumber(expr(*e.args[1], ctx)).sql;
        } else {
            arity(e, 1, 1);
            P v = expr(*e.args[0], ctx);
            // SUM and AVG need numbers: text converts, and a date fails unless a binding typed it.
            if (name == "SUM" || name == "AVG") {
                if (v.type == Ty::Date && !v.softType)
                    inconsistent(Ty::Number, Ty::Date, e.offset);
                v = toNumber(std::move(v));
            } else {
                p.type = v.type == Ty::Null ? Ty::Text : v.type;
                p.softType = v.softType;
            }
            args = v.sql;
        }
        // DISTINCT prints only without OVER, since the two together were refused above.
        p.sql = lower + "(" + (e.distinct ? "DISTINCT " : "") + args + ")";
        if (e.over)
            p.sql += windowSql(*e.over, ctx);
        return p;
    }

    std::optional<P> scalarFunction(const Expr& e, const std::string& name, Ctx& ctx)
    {
        // nullopt means the name is no built-in here, and functionCall goes on to catalog
        // routines.
        if (name == "DECODE")
            return decode(e, ctx);
        if (name == "NVL") {
            arity(e, 2, 2);
            return coalesce(arguments(e, ctx), e.offset);
        }
        if (name == "COALESCE") {
            arity(e, 1, 1000);
            return coalesce(arguments(e, ctx), e.offset);
        }
        if (name == "NVL2") {
            arity(e, 3, 3);
            std::vector<P> a = arguments(e, ctx);
            bool soft = false;
            std::vector<P*> results{&a[1], &a[2]};
            // NVL2 types a leading NULL result as text, and the third argument converts to that
            // type.
            Ty type = resultType(results, true, soft);
            a[2] = coerce(std::move(a[2]), type, e.offset);
            // A known first argument picks the result now.
            if (a[0].value) {
                P r = a[0].value->k == Const::K::Null ? a[2] : a[1];
                r.type = r.type == Ty::Null ? type : r.type;
                return settle(r, r.type);
            }
            P p;
            p.type = type;
            p.sql = "CASE WHEN " + paren(a[0]) + " IS NOT NULL THEN " + settle(a[1], type).sql + " ELSE "
                    + settle(a[2], type).sql + " END";
            return p;
        }
        if (name == "NULLIF") {
            arity(e, 2, 2);
            std::vector<P> a = arguments(e, ctx);
            comparable(a[0], a[1], e.offset);
            // The result has the first argument's type, text when that is NULL.
            return call("NULLIF", {a[0].sql, a[1].sql}, a[0].type == Ty::Null ? Ty::Text : a[0].type);
        }
        if (name == "GREATEST" || name == "LEAST") {
            arity(e, 1, 1000);
            std::vector<P> a = arguments(e, ctx);
            // With one argument there is nothing to compare.
            if (a.size() == 1)
                return a[0];
            // Every argument converts to the first argument's type, and SQLite's multi-argument
            // max() and min() choose among them.
            const Ty type = a[0].type == Ty::Null ? Ty::Text : a[0].type;
            std::vector<std::string> parts;
            for (P& x : a)
                parts.push_back(coerce(std::move(x), type, e.offset).sql);
            return call(name == "GREATEST" ? "max" : "min", parts, type);
        }
        if (name == "TRUNC" || name == "ROUND")
            return truncRound(e, name == "ROUND", ctx);
        if (name == "TO_CHAR")
            return toChar(e, ctx);
        if (name == "TO_DATE") {
            arity(e, 1, 3);
            std::vector<P> a = arguments(e, ctx);
            // TO_DATE of a date returns it unchanged.
            if (a[0].type == Ty::Date)
                return a[0];
            if (a.size() == 3)
                unsupported("TO_DATE with NLS parameters", e.offset);
            double jd = 0;
            std::string error;
            // A literal text, with a literal format or none, folds when it parses; otherwise it
            // converts at run time.
            if (a[0].literal && a[0].value && a[0].value->k == Const::K::Text
                && (a.size() == 1 || (a[1].literal && a[1].value && a[1].value->k == Const::K::Text))
                && oracle::parseDate(a[0].value->text, a.size() > 1 ? a[1].value->text : "", jd, error))
                return constP(Const::number(jd), Ty::Date, false);
            // A known NULL gives a NULL date.
            if (a[0].value && a[0].value->k == Const::K::Null)
                return constP(Const::null(), Ty::Date, false);
            std::vector<std::string> args{toText(a[0]).sql};
            if (a.size() > 1)
                args.push_back(toText(a[1]).sql);
            return call(fn::kToDate, args, Ty::Date);
        }
        if (name == "TO_NUMBER") {
            arity(e, 1, 3);
            std::vector<P> a = arguments(e, ctx);
            if (a.size() == 3)
                unsupported("TO_NUMBER with NLS parameters", e.offset);
            // A number without a format is already what TO_NUMBER gives.
            if (a[0].type == Ty::Number && a.size() == 1)
                return a[0];
            // A text goes through toNumber, which folds a literal; any other type calls the
            // run-time conversion.
            if (a.size() == 1)
                return a[0].type == Ty::Text ? toNumber(a[0]) : call(fn::kToNumber, {a[0].sql}, Ty::Number);
            return call(fn::kToNumber, {a[0].sql, toText(a[1]).sql}, Ty::Number);
        }
        if (name == "UPPER" || name == "LOWER" || name == "INITCAP") {
            arity(e, 1, 1);
            P v = toText(expr(*e.args[0], ctx));
            // A text literal folds with the dialect's own case rules.
            if (v.literal && v.value && v.value->k == Const::K::Text)
                return constP(Const::string(name == "UPPER" ? oracle::upper(v.value->text)
                                            : name == "LOWER" ? oracle::lower(v.value->text)
                                                              : oracle::initcap(v.value->text)),
                              Ty::Text, false);
            if (v.value && v.value->k == Const::K::Null)
                return constP(Const::null(), Ty::Text, false);
            // SQLite's upper() and lower() know only ASCII; Oracle's know accented letters.
            return call(name == "UPPER" ? fn::kUpper : name == "LOWER" ? fn::kLower : fn::kInitcap, {v.sql}, Ty::Text);
        }
        if (name == "LTRIM" || name == "RTRIM") {
            arity(e, 1, 2);
            std::vector<std::string> args{toText(expr(*e.args[0], ctx)).sql};
            if (e.args.size() > 1)
                args.push_back(toText(expr(*e.args[1], ctx)).sql);
            // SQLite's ltrim and rtrim give '' where Oracle gives NULL.
            return nullIfEmpty(call(name == "LTRIM" ? "ltrim" : "rtrim", args, Ty::Text));
        }
        if (name == "SUBSTR") {
            arity(e, 2, 3);
            P v = toText(expr(*e.args[0], ctx));
            P pos = toNumber(expr(*e.args[1], ctx));
            std::optional<P> len;
            if (e.args.size() > 2)
                len = toNumber(expr(*e.args[2], ctx));
            // Positions from 1 and positive lengths mean the same in SQLite.
            if (literalInteger(pos, 1) && (!len || literalInteger(*len, 1))) {
                std::vector<std::string> args{v.sql, pos.sql};
                if (len)
                    args.push_back(len->sql);
                // The native substr needs no NULL handling of its own, but an empty result must
                // still become NULL.
                return nullIfEmpty(call("substr", args, Ty::Text));
            }
            // Position 0, negative positions or lengths, and run-time values go to the dialect's
            // own SUBSTR.
            std::vector<std::string> args{v.sql, settle(pos, Ty::Number).sql};
            if (len)
                args.push_back(settle(*len, Ty::Number).sql);
            return call(fn::kSubstr, args, Ty::Text);
        }
        if (name == "INSTR") {
            arity(e, 2, 4);
            std::vector<std::string> args{toText(expr(*e.args[0], ctx)).sql, toText(expr(*e.args[1], ctx)).sql};
            // Two-argument INSTR means the same in SQLite.
            if (e.args.size() == 2)
                return call("instr", args, Ty::Number);
            for (std::size_t i = 2; i < e.args.size(); ++i)
                args.push_back(toNumber(expr(*e.args[i], ctx)).sql);
            return call(fn::kInstr, args, Ty::Number);
        }
        if (name == "LENGTH") {
            arity(e, 1, 1);
            // The argument becomes text first, so the length of a number or a date is that of its
            // printed form.
            return call("length", {toText(expr(*e.args[0], ctx)).sql}, Ty::Number);
        }
        if (name == "REPLACE") {
            arity(e, 2, 3);
            std::vector<std::string> args{toText(expr(*e.args[0], ctx)).sql, toText(expr(*e.args[1], ctx)).sql};
            if (e.args.size() > 2)
                args.push_back(toText(expr(*e.args[2], ctx)).sql);
            return call(fn::kReplace, args, Ty::Text);
        }
        if (name == "LPAD" || name == "RPAD") {
            arity(e, 2, 3);
            std::vector<std::string> args{toText(expr(*e.args[0], ctx)).sql, toNumber(expr(*e.args[1], ctx)).sql};
            if (e.args.size() > 2)
                args.push_back(toText(expr(*e.args[2], ctx)).sql);
            return call(name == "LPAD" ? fn::kLpad : fn::kRpad, args, Ty::Text);
        }
        if (name == "CONCAT") {
            arity(e, 2, 2);
            P a = toText(expr(*e.args[0], ctx));
            P b = toText(expr(*e.args[1], ctx));
            // A known literal prints as is; anything else may be NULL and is wrapped in COALESCE.
            auto part = [](const P& x) { return x.literal && x.value ? x.sql : "COALESCE(" + x.sql + ", '')"; };
            // A known NULL operand leaves the other one as the result.
            if (a.value && a.value->k == Const::K::Null)
                return b;
            if (b.value && b.value->k == Const::K::Null)
                return a;
            return call("NULLIF", {part(a) + " || " + part(b), "''"}, Ty::Text);
        }
        if (name == "CHR") {
            arity(e, 1, 1);
            // SQLite's char() builds the character from its code.
            return call("char", {toNumber(expr(*e.args[0], ctx)).sql}, Ty::Text);
        }
        if (name == "ASCII") {
            arity(e, 1, 1);
            // SQLite's unicode() gives the first character's code.
            return call("unicode", {toText(expr(*e.args[0], ctx)).sql}, Ty::Number);
        }
        // Each entry gives the SQLite name and the exact argument count; every argument converts
        // to a number.
        static const std::map<std::string, std::pair<const char*, std::size_t>> math = {
            {"ABS", {"abs", 1}}, {"SIGN", {"sign", 1}}, {"CEIL", {"ceil", 1}},  {"FLOOR", {"floor", 1}},
            {"SQRT", {"sqrt", 1}}, {"EXP", {"exp", 1}}, {"LN", {"ln", 1}},      {"POWER", {"pow", 2}},
            {"LOG", {"log", 2}}};
        if (auto it = math.find(name); it != math.end()) {
            arity(e, it->second.second, it->second.second);
            std::vector<std::string> args;
            for (const auto& a : e.args)
                args.push_back(toNumber(expr(*a, ctx)).sql);
            return call(it->second.first, args, Ty::Number);
        }
        // MOD goes through its own function rather than SQLite's % operator.
        if (name == "MOD") {
            arity(e, 2, 2);
            return call(fn::kMod, {toNumber(expr(*e.args[0], ctx)).sql, toNumber(expr(*e.args[1], ctx)).sql}, Ty::Number);
        }
        // The first argument converts to a date, the second to a number.
        if (name == "ADD_MONTHS") {
            arity(e, 2, 2);
            return call(fn::kAddMonths, {toDate(expr(*e.args[0], ctx)).sql, toNumber(expr(*e.args[1], ctx)).sql}, Ty::Date);
        }
        if (name == "MONTHS_BETWEEN") {
            arity(e, 2, 2);
            return call(fn::kMonthsBetween, {toDate(expr(*e.args[0], ctx)).sql, toDate(expr(*e.args[1], ctx)).sql},
                        Ty::Number);
        }
        if (name == "LAST_DAY") {
            arity(e, 1, 1);
            return call(fn::kLastDay, {toDate(expr(*e.args[0], ctx)).sql}, Ty::Date);
        }
        // These fail as unsupported instead of falling through to the catalog routines.
        static const std::set<std::string> refused = {
            "STDDEV", "VARIANCE", "MEDIAN", "LISTAGG", "WM_CONCAT", "COLLECT", "CORR", "COVAR_POP", "COVAR_SAMP",
            "REGEXP_SUBSTR", "REGEXP_REPLACE", "REGEXP_INSTR", "REGEXP_COUNT", "TRANSLATE", "SOUNDEX", "USERENV",
            "SYS_CONTEXT", "SYS_GUID", "NEXT_DAY", "NEW_TIME", "TO_TIMESTAMP", "TO_CLOB", "TO_BLOB", "HEXTORAW",
            "RAWTOHEX", "DUMP", "VSIZE", "RATIO_TO_REPORT", "XMLAGG", "XMLELEMENT", "NLS_UPPER", "NLS_LOWER",
            "NLSSORT", "BITAND", "WIDTH_BUCKET", "EMPTY_BLOB", "EMPTY_CLOB", "LNNVL", "ORA_HASH", "STANDARD_HASH",
            "TZ_OFFSET", "FROM_TZ", "NUMTODSINTERVAL", "NUMTOYMINTERVAL", "SYS_EXTRACT_UTC", "GROUPING",
            "GROUP_ID", "PERCENTILE_CONT", "PERCENTILE_DISC", "FIRST", "LAST", "STATS_MODE", "REMAINDER", "SINH",
            "COSH", "TANH", "SIN", "COS", "TAN", "ASIN", "ACOS", "ATAN", "ATAN2", "CONVERT", "UNISTR", "ASCIISTR"};
        if (refused.count(name))
            unsupported("function " + name, e.offset);
        // An unknown name is left for routineCall.
        return std::nullopt;
    }

    // TRUNC and ROUND: of a date to the day (or a format), of a number to places.
    P truncRound(const Expr& e, bool round, Ctx& ctx)
    {
        // TRUNC and ROUND take a value and an optional second argument: a format for dates, a
        // number of places for numbers.
        arity(e, 1, 2);
        P v = expr(*e.args[0], ctx);
        std::optional<P> second;
        if (e.args.size() > 1)
            second = expr(*e.args[1], ctx);
        if (v.type == Ty::Date) {
            if (!second) {
                if (v.value && v.value->k == Const::K::Num && oracle::dateInRange(v.value->num)) {
                    // ROUND of a date adds half a day before truncating, so noon rounds up to the
                    // next day.
                    const double r = round ? oracle::truncDay(v.value->num + 0.5) : oracle::truncDay(v.value->num);
                    return settle(constP(Const::number(r), Ty::Date, v.fromParam), Ty::Date);
                }
                // A known NULL date stays a NULL date.
                if (v.value && v.value->k == Const::K::Null)
                    return constP(Const::null(), Ty::Date, v.fromParam);
                // Midnight of the day, natively: a value a hair below midnight is that midnight.
                P p;
                p.type = Ty::Date;
                p.atomic = false;
                p.sql = std::string("CAST(") + paren(v) + (round ? " + 1.000000005787037" : " + 0.500000005787037")
                        + " AS INTEGER) - 0.5";
                return p;
            }
            // A date's second argument is a format, converted to text.
            P f = toText(*second);
            // A known date with a literal format folds, and a format error fails at translation.
            if (v.value && v.value->k == Const::K::Num && f.literal && f.value && f.value->k == Const::K::Text
                && oracle::dateInRange(v.value->num)) {
                double r = 0;
                std::string error;
                const bool ok = round ? oracle::roundDate(v.value->num, f.value->text, r, error)
                                      : oracle::truncDate(v.value->num, f.value->text, r, error);
                if (!ok)
                    fail(error, e.offset);
                return settle(constP(Const::number(r), Ty::Date, v.fromParam), Ty::Date);
            }
            if (f.literal && f.value && f.value->k == Const::K::Text) {
                // Check the format now, as Oracle does when it parses the statement.
                double r = 0;
                std::string error;
                if (!(round ? oracle::roundDate(2451545.0, f.value->text, r, error)
                            : oracle::truncDate(2451545.0, f.value->text, r, error)))
                    fail(error, e.offset);
            }
            return call(round ? fn::kDateRound : fn::kDateTrunc, {settle(v, Ty::Date).sql, f.sql}, Ty::Date);
        }
        // A number; or a value of unknown type (an unbound parameter), which the
        // result's value will type at run time.
        const Ty resultTy = v.type == Ty::Unknown ? Ty::Unknown : Ty::Number;
        v = toNumber(std::move(v));
        // No second argument means zero places.
        P places = second ? toNumber(*second) : constP(Const::integer(0), Ty::Number, false);
        if (v.value && places.value) {
            if (v.value->k == Const::K::Null || places.value->k == Const::K::Null)
                return constP(Const::null(), Ty::Number, v.fromParam || places.fromParam);
            if (v.value->k == Const::K::Num && places.value->k == Const::K::Num) {
                // The places are clamped before the cast to int, so a huge value stays in range.
                const int n = static_cast<int>(std::clamp(places.value->num, -1000.0, 1000.0));
                // An integer with non-negative places is unchanged: ROUND(7, 2) is 7.
                if (v.value->integral && n >= 0)
                    return settle(v, Ty::Number);
                const double r = round ? oracle::roundNumber(v.value->num, n) : oracle::truncNumber(v.value->num, n);
                Const c = r == std::trunc(r) && std::fabs(r) < 9e15 ? Const::integer(static_cast<long long>(r)) : Const::number(r);
                P out = constP(c, Ty::Number, v.fromParam || places.fromParam);
                // A folded literal prints as a plain constant; a value derived from a parameter
                // settles like any other.
                return v.fromParam || places.fromParam ? settle(out, Ty::Number) : constP(c, Ty::Number, false);
            }
        }
        // Anything not folded goes to the run-time function with its operands settled.
        std::vector<std::string> args{settle(v, Ty::Number).sql};
        if (second)
            args.push_back(settle(places, Ty::Number).sql);
        return call(round ? fn::kRound : fn::kTrunc, args, resultTy);
    }

    // TO_CHAR(date, 'DDMMYYYY') and the like print natively through strftime.
    static std::optional<std::string> strftimeFormat(std::string_view f)
    {
        std::string out;
        std::size_t i = 0;
        auto at = [&](std::string_view e) {
            // Compares the next characters of f with e, which is given in upper case, so the
            // format is matched without regard to case.
            if (f.size() - i < e.size())
                return false;
            for (std::size_t k = 0; k < e.size(); ++k)
                if (std::toupper(static_cast<unsigned char>(f[i + k])) != e[k])
                    return false;
            return true;
        };
        while (i < f.size()) {
            const char c = f[i];
            // Separators copy through unchanged.
            if (c == '/' || c == '-' || c == ':' || c == ' ' || c == '.' || c == ',' || c == ';') {
                out += c;
                ++i;
            } else if (at("YYYY")) {
                out += "%Y";
                i += 4;
            } else if (at("HH24")) {
                out += "%H";
                i += 4;
            } else if (at("MM")) {
                out += "%m";
                i += 2;
            } else if (at("DD") && !at("DDD")) {
                // A run of DDD is left to the fallback rather than read as DD followed by D;
                // likewise SSSSS below.
                out += "%d";
                i += 2;
            } else if (at("MI")) {
                out += "%M";
                i += 2;
            } else if (at("SS") && !at("SSSSS")) {
                out += "%S";
                i += 2;
            } else {
                // Any other element (YY, MON, HH, DY, ...) makes the whole format non-native,
                // leaving it to the date text function.
                return std::nullopt;
            }
        }
        return out;
    }

    P toChar(const Expr& e, Ctx& ctx)
    {
        // TO_CHAR accepts a value and an optional format; the third, NLS, argument is refused.
        arity(e, 1, 3);
        if (e.args.size() == 3)
            unsupported("TO_CHAR with NLS parameters", e.offset);
        P v = expr(*e.args[0], ctx);
        std::optional<P> f;
        if (e.args.size() > 1)
            f = toText(expr(*e.args[1], ctx));
        if (v.type == Ty::Date) {
            // A date without a format prints through the date text function.
            if (!f)
                return call(fn::kDateText, {settle(v, Ty::Date).sql}, Ty::Text);
            if (f->literal && f->value && f->value->k == Const::K::Text) {
                std::string out, error;
                // The literal format is checked when the statement is translated by formatting a
                // fixed value, so a bad format fails even if no row is ever read.
                if (!oracle::dateToText(2451545.0, f->value->text, out, error))
                    fail(error, e.offset);
                // A known date in range folds to its text, and an empty result becomes NULL.
                if (v.value && v.value->k == Const::K::Num && oracle::dateInRange(v.value->num)) {
                    oracle::dateToText(v.value->num, f->value->text, out, error);
                    return out.empty() ? constP(Const::null(), Ty::Text, false) : constP(Const::string(out), Ty::Text, false);
                }
                // A format strftime can express prints natively.
                if (auto native = strftimeFormat(f->value->text))
                    return call("strftime", {quoteString(*native), settle(v, Ty::Date).sql}, Ty::Text);
            }
            // A NULL format gives NULL.
            if (f->value && f->value->k == Const::K::Null)
                return constP(Const::null(), Ty::Text, false);
            return call(fn::kDateText, {settle(v, Ty::Date).sql, f->sql}, Ty::Text);
        }
        // Text without a format is already the result.
        if (v.type == Ty::Text && !f)
            return v;
        if (v.value && v.value->k == Const::K::Null)
            return constP(Const::null(), Ty::Text, false);
        // Without a format a number prints in the dialect's default form: folded for a literal,
        // otherwise at run time.
        if (!f) {
            if (v.literal)
                return toText(v);
            return call(fn::kNumberText, {settle(v, v.type).sql}, Ty::Text);
        }
        // A format applies to the value as a number, whatever its type was.
        return call(fn::kNumberText, {toNumber(settle(v, v.type)).sql, f->sql}, Ty::Text);
    }

    P castExpr(const Expr& e, Ctx& ctx)
    {
        // The target type name arrives in e.text and is compared as written.
        P v = expr(*e.args[0], ctx);
        const std::string& t = e.text;
        if (t == "NUMBER" || t == "INTEGER" || t == "INT" || t == "SMALLINT" || t == "DECIMAL" || t == "NUMERIC"
            || t == "FLOAT" || t == "REAL" || t == "DOUBLE" || t == "BINARY_DOUBLE" || t == "BINARY_FLOAT") {
            if (v.type == Ty::Date && !v.softType)
                inconsistent(Ty::Number, Ty::Date, e.offset);
            P n = toNumber(std::move(v));
            n.type = n.type == Ty::Null ? Ty::Number : n.type;
            // The integer types round through the rounding function; the other number types only
            // convert.
            if (t == "INTEGER" || t == "INT" || t == "SMALLINT")
                return call(fn::kRound, {n.sql}, Ty::Number);
            // A value of unknown type now counts as a number.
            if (n.type == Ty::Unknown)
                n.type = Ty::Number;
            n.columnName.clear();
            return n;
        }
        if (t == "VARCHAR2" || t == "VARCHAR" || t == "CHAR" || t == "NVARCHAR2" || t == "NCHAR" || t == "CLOB") {
            // Every text type converts to text and is then typed Text, even a NULL.
            P s = toText(std::move(v));
            s.type = Ty::Text;
            s.columnName.clear();
            return s;
        }
        if (t == "DATE" || t == "TIMESTAMP") {
            // A statement-typed number cannot become a date, but a text or a binding-typed value
            // can.
            if (v.type == Ty::Number && !v.softType)
                inconsistent(Ty::Date, Ty::Number, e.offset);
            P d = toDate(std::move(v));
            d.type = Ty::Date;
            d.columnName.clear();
            return d;
        }
        unsupported("CAST to " + t, e.offset);
    }

    // ---- statements --------------------------------------------------------
    Step callStep(const Statement& st)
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
        // The arguments resolve in an empty scope, so they cannot name columns.
        Scope empty;
        Ctx ctx;
        ctx.scope = &empty;
        std::vector<std::string> args;
        for (const auto& a : st.arguments)
            args.push_back(expr(*a, ctx).sql);
        Step step;
        // The procedure runs as SELECT routine(args).
        step.sql = "SELECT " + call(functionName(r->sqliteName), args, Ty::Unknown).sql;
        number(step);
        return step;
    }

    Step dmlStep(const Statement& st)
    {
        // The target must be a catalog table, and DUAL is refused even if the catalog knows it.
        const std::string name = joinNames(st.table);
        std::optional<TableInfo> info = catalog_.table(name);
        if (!info || name == "DUAL")
            fail("ORA-00942: table or view does not exist (" + name + ")", st.offset);
        Scope scope;
        // The target is built like a table source in fromItem: unaliased names qualify by the last
        // part, and an unaliased schema is kept.
        Source src;
        src.alias = st.alias ? st.alias->canonical() : st.table.back().canonical();
        src.schema = st.alias || st.table.size() < 2 ? "" : st.table[0].canonical();
        src.printed = uniqueAlias(src.alias);
        src.exact = false;
        src.table = true;
        for (const ColumnInfo& c : info->columns)
            src.columns.push_back(Col{c.name, fromSqlType(c.type), false});
        Ctx ctx;
        ctx.scope = &scope;
        // Target columns match after upperAscii unless quoted, as for any catalog table.
        auto findTarget = [&](const Name& n) -> const Col& {
            for (const Col& c : src.columns)
                if (sameName(n, c, false))
                    return c;
            invalidIdentifier({n}, n.offset);
        };

        Step step;
        const std::string table = quoteIdentifier(info->sqliteName);
        if (st.kind == Statement::Kind::Insert) {
            std::vector<Col> targets;
            // No column list means every column, in catalog order.
            if (st.columns.empty()) {
                targets = src.columns;
            } else {
                for (const Name& n : st.columns) {
                    const Col& c = findTarget(n);
                    // Naming a column twice, in any letter case, is ORA-00957.
                    for (const Col& t : targets)
                        if (t.name == c.name)
                            fail("ORA-00957: duplicate column name", n.offset);
                    targets.push_back(c);
                }
            }
            std::string cols;
            for (std::size_t i = 0; i < targets.size(); ++i)
                cols += (i ? ", " : "") + quoteIdentifier(targets[i].name);
            step.sql = "INSERT INTO " + table + " (" + cols + ") ";
            if (st.query) {
                // INSERT ... SELECT resolves with no outer scope, so the query cannot read the
                // target.
                QueryOut q = query(*st.query, nullptr);
                if (q.cols.size() > targets.size())
                    fail("ORA-00913: too many values", st.query->offset);
                if (q.cols.size() < targets.size())
                    fail("ORA-00947: not enough values", st.query->offset);
                step.sql += q.sql;
            } else {
                const auto& row = st.values.at(0);
                if (row.size() > targets.size())
                    fail("ORA-00913: too many values", st.offset);
                if (row.size() < targets.size())
                    fail("ORA-00947: not enough values", st.offset);
                // The VALUES row resolves in an empty scope as well.
                Scope none;
                Ctx vctx;
                vctx.scope = &none;
                step.sql += "VALUES (";
                // Each value converts to its column's type and prints settled, so a known
                // parameter value prints as a constant.
                for (std::size_t i = 0; i < row.size(); ++i)
                    step.sql += (i ? ", " : "") + settle(coerce(expr(*row[i], vctx), targets[i].type, row[i]->offset),
                                                          targets[i].type).sql;
                step.sql += ")";
            }
        } else if (st.kind == Statement::Kind::Update) {
            // UPDATE and DELETE put the target in scope, so SET values and WHERE may read its
            // columns.
            scope.sources.push_back(src);
            step.sql = "UPDATE " + table + " AS " + src.printed + " SET ";
            for (std::size_t i = 0; i < st.assignments.size(); ++i) {
                const Col& c = findTarget(st.assignments[i].column);
                // Each assigned value converts to its column's type, and incompatible types are
                // ORA-00932.
                P v = coerce(expr(*st.assignments[i].value, ctx), c.type, st.assignments[i].value->offset);
                step.sql += (i ? ", " : "") + quoteIdentifier(c.name) + " = " + settle(v, c.type).sql;
            }
            if (st.where)
                step.sql += " WHERE " + condition(*st.where, ctx);
        } else {
            scope.sources.push_back(src);
            // DELETE resolves only its WHERE against the target.
            step.sql = "DELETE FROM " + table + " AS " + src.printed;
            if (st.where)
                step.sql += " WHERE " + condition(*st.where, ctx);
        }
        // Numbering runs once the statement is complete, as for queries.
        number(step);
        return step;
    }


    // Set only by partialAggregates, around a single call of block().
    const BranchOutput* branchOutput_ = nullptr;
    // Filled by the next block() call when partialAggregates sets it.
    BlockParts* blockParts_ = nullptr;
    // The limit depth_ is checked against; it is shared by queries and expressions.
    static constexpr int kMaxDepth = 400;
    std::string_view sql_;
    const std::vector<Token>& tokens_;
    const Catalog& catalog_;
    const ParamMap& params_;
    // Per parameter with a known value: whether that value was looked at.
    std::map<std::string, bool> valueLooked_;
    // Upper-cased, so aliases differing only in case still come out distinct.
    std::set<std::string> aliases_;
    // One frame per query being printed, innermost last.
    std::vector<std::vector<Cte>> ctes_;
    // Incremented on entry to query() and expr() and decremented when they return.
    int depth_ = 0;
};

// ---------------------------------------------------------------------------
// SET ROLE role IDENTIFIED BY password: read from the raw text, so that the
// password never becomes a token, a statement text or part of a message.

bool isBlank(char c)
{
    // The six ASCII whitespace characters, independent of locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Letters, digits, _, $ and # of ASCII, whatever the process's locale.
bool isWordChar(char c)
{
    // The characters an unquoted role or password may hold.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

bool matchWord(std::string_view s, std::size_t& i, std::string_view word)
{
    // Guards the comparison below against reading past the end of s.
    if (s.size() - i < word.size())
        return false;
    // Each character is upper-cased before comparing, so word must be given in upper case: "set"
    // and "Set" both match "SET".
    for (std::size_t k = 0; k < word.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(s[i + k])) != word[k])
            return false;
    const std::size_t end = i + word.size();
    // A whole word only: the next character must be a blank or the end of the text, so "SETX" is
    // no match.
    if (end < s.size() && !isBlank(s[end]))
        return false;
    i = end;
    return true;
}

void skipBlanks(std::string_view s, std::size_t& i)
{
    // Leaves i at the first non-blank character, or at the end.
    while (i < s.size() && isBlank(s[i]))
        ++i;
}

std::optional<Translation> setRole(std::string_view sql)
{
    // Returns nullopt, leaving the text to the tokenizer, unless it opens with SET and ROLE as
    // whole words.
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
    // A quoted role is taken as written up to the next double quote; an empty or unclosed one is
    // ORA-00933.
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
        // No word character at all after ROLE means no role.
        if (i == start)
            throw Error("ORA-01919: role does not exist (SET ROLE at offset " + std::to_string(start) + ")");
        // An unquoted role is folded with upperAscii.
        role = upperAscii(sql.substr(start, i - start));
    }
    // If nothing but blanks was skipped after the role, trailing text is glued to it: "SET ROLE
    // r;" fails at ';'.
    std::size_t afterRole = i;
    skipBlanks(sql, i);
    if (i < sql.size() && sql[i] == ',')
        throw Error("unsupported construct: SET ROLE with several roles at offset " + std::to_string(i));
    std::optional<std::string> password;
    // Anything after the role must be IDENTIFIED BY password.
    if (i < sql.size()) {
        if (i == afterRole || !matchWord(sql, i, "IDENTIFIED"))
            syntaxError(i);
        skipBlanks(sql, i);
        if (!matchWord(sql, i, "BY"))
            throw Error("ORA-00924: missing BY keyword (SET ROLE at offset " + std::to_string(i) + ")");
        skipBlanks(sql, i);
        if (i >= sql.size())
            throw Error("ORA-00988: missing or invalid password(s) (SET ROLE)");
        // A quoted password may be empty; only a missing closing quote fails.
        if (sql[i] == '"') {
            const std::size_t close = sql.find('"', i + 1);
            if (close == std::string_view::npos)
                throw Error("ORA-00988: missing or invalid password(s) (SET ROLE)");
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
    // One step whose SQL holds no part of the role or the password.
    Translation t;
    t.kind = Translation::Kind::SetRole;
    Step step;
    // Role and password bind to ?1 and ?2 as hidden values.
    step.sql = std::string("SELECT ") + fn::kSetRole + "(?1, ?2)";
    step.hiddenValues.push_back(Value::fromText(role));
    // Without a password the second hidden value is a default-constructed Value.
    step.hiddenValues.push_back(password ? Value::fromText(*password) : Value());
    t.steps.push_back(std::move(step));
    return t;
}

} // namespace

Translation translate(std::string_view oracleSql, const Catalog& catalog, const ParamMap& params)
{
    // A NUL anywhere refuses the whole text, reporting the offset of the first one.
    if (oracleSql.find('\0') != std::string_view::npos)
        throw Error("ORA-00911: invalid character at offset " + std::to_string(oracleSql.find('\0')));
    // SET ROLE is read before tokenizing, so a password never reaches the tokenizer, the parser or
    // an error message built from tokens.
    if (std::optional<Translation> role = setRole(oracleSql))
        return std::move(*role);
    // Tokens and the source text are kept alive here for the translator, which holds references to
    // both.
    const std::vector<Token> tokens = tokenize(oracleSql);
    const ast::Script script = parseScript(oracleSql, tokens);
    Translator translator(oracleSql, tokens, catalog, params);
    // run() may throw Error for any statement; nothing partial is returned.
    Translation t = translator.run(script);
    // Taken only after run(), once every read of a parameter's value has happened.
    t.valueDependentParameters = translator.valueDependentParameters();
    // parameterNames reads the raw text, so it also lists parameters that no step binds any more.
    t.parameterNames = parameterNames(oracleSql);
    return t;
}

} // namespace dbaccess::dialect
