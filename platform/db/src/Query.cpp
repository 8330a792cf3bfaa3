/*
 * Implements a query bound to a database by name: SQL text kept as lines, named parameters derived
 * from that text, and a buffered result set walked by a cursor. Every edit through SqlLines calls
 * Query::sqlChanged, which closes the query and rebuilds the parameter list from the new text.
 * open and execSql look the database up by name at each call and pass the text and the bound
 * parameters to its connection. open also registers the query with that database until close or
 * destruction unregisters it. Field objects read column metadata and the current row's cells
 * through the owning query, so they follow cursor moves.
 */
#include "dbaccess/Query.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Database.h"
#include "dbaccess/Error.h"
#include "dbaccess/dialect/Lexer.h"

#include <algorithm>

namespace dbaccess {

// ---- Param ----

void Param::setText(std::string v)
{
    // Empty text is stored as a NULL value rather than an empty string, so an empty binding
    // reaches the backend as NULL.
    if (v.empty())
        value_ = Value();
    else
        value_ = Value::fromText(std::move(v));
    // Only parameters marked bound are passed on by bindings().
    bound_ = true;
}
void Param::setFloat(double v)
{
    value_ = Value::fromFloat(v);
    bound_ = true;
}
void Param::setInteger(std::int64_t v)
{
    value_ = Value::fromInteger(v);
    bound_ = true;
}
void Param::setDateTime(DateTime v)
{
    value_ = Value::fromDateTime(v);
    bound_ = true;
}
void Param::setBlob(Blob v)
{
    value_ = Value::fromBlob(std::move(v));
    bound_ = true;
}
void Param::clear()
{
    // Clearing still counts as bound: the parameter is sent as an explicit NULL rather than left
    // out.
    value_ = Value();
    bound_ = true;
}

// ---- Field ----

const std::string& Field::name() const
{
    // Metadata is read through the query at each call, so a Field made before a reopen reads the
    // new result; at() throws when the index no longer exists.
    return query_->result_.columns.at(static_cast<std::size_t>(index_)).name;
}

FieldType Field::type() const
{
    return query_->result_.columns.at(static_cast<std::size_t>(index_)).type;
}

const Value& Field::value() const
{
    // A static NULL gives a stable reference to return when there is no current row, for example
    // on an empty result.
    static const Value kNull;
    const auto& rows = query_->result_.rows;
    if (rows.empty() || query_->current_ < 0 || static_cast<std::size_t>(query_->current_) >= rows.size())
        return kNull;
    // at() throws if the row has fewer cells than the index.
    return rows[static_cast<std::size_t>(query_->current_)].at(static_cast<std::size_t>(index_));
}

bool Field::isNull() const
{
    return value().isNull();
}

// ---- SqlLines ----

std::string SqlLines::text() const
{
    std::string s;
    // Lines are joined with a newline between them and none after the last; no lines give an empty
    // string.
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i)
            s += '\n';
        s += lines_[i];
    }
    return s;
}

void SqlLines::changed()
{
    // Every mutating method ends here, so each edit closes the query and re-derives its
    // parameters.
    owner_.sqlChanged();
}

void SqlLines::clear()
{
    lines_.clear();
    changed();
}

void SqlLines::add(std::string line)
{
    lines_.push_back(std::move(line));
    changed();
}

void SqlLines::insert(int index, std::string line)
{
    // An index equal to count() is allowed and appends.
    if (index < 0 || index > count())
        throw Error("List index out of bounds (" + std::to_string(index) + ")");
    lines_.insert(lines_.begin() + index, std::move(line));
    changed();
}

void SqlLines::remove(int index)
{
    if (index < 0 || index >= count())
        throw Error("List index out of bounds (" + std::to_string(index) + ")");
    lines_.erase(lines_.begin() + index);
    changed();
}

void SqlLines::setText(std::string_view text)
{
    std::vector<std::string> lines;
    for (std::string_view line : splitLines(text))
        lines.emplace_back(line);
    // The whole text replaces the lines with a single change notification rather than one per
    // line.
    setLines(std::move(lines));
}

void SqlLines::setLines(std::vector<std::string> lines)
{
    lines_ = std::move(lines);
    changed();
}

// ---- Query ----

Query::Query(std::string databaseName) : databaseName_(std::move(databaseName)), sql_(*this)
{
}

Query::~Query()
{
    // Unregisters from the database it was opened on, so that database keeps no pointer to a
    // destroyed query.
    detachFromDatabase();
}

void Query::setDatabaseName(std::string name)
{
    // Closes first, so the query stays registered only with the database it was opened on.
    close();
    databaseName_ = std::move(name);
}

void Query::sqlChanged()
{
    close();
    // Bindings of names that remain in the new text are kept.
    std::vector<Param> fresh;
    // The order follows the names in the new text. Names compare without case, so a binding of :ID
    // carries over to :id, and a new name starts as an unbound Param.
    for (const std::string& name : dialect::parameterNames(sql_.text())) {
        auto it = std::find_if(params_.begin(), params_.end(), [&](const Param& p) { return equalsIgnoringCase(p.name(), name); });
        fresh.push_back(it != params_.end() ? *it : Param(name));
    }
    params_ = std::move(fresh);
}

Param* Query::findParam(std::string_view name)
{
    auto it = std::find_if(params_.begin(), params_.end(), [&](const Param& p) { return equalsIgnoringCase(p.name(), name); });
    // The pointer is into params_ and is valid only until the next SQL change rebuilds the list.
    return it == params_.end() ? nullptr : &*it;
}

Param& Query::paramByName(std::string_view name)
{
    if (Param* p = findParam(name))
        return *p;
    throw Error("Parameter '" + std::string(name) + "' not found");
}

Bindings Query::bindings() const
{
    Bindings b;
    // Unbound parameters are left out, so the backend sees them as missing.
    for (const Param& p : params_)
        if (p.isBound())
            b.emplace(p.name(), p.value());
    return b;
}

Database& Query::database() const
{
    // An unregistered name throws rather than returning null.
    Database* db = Database::find(databaseName_);
    if (!db)
        throw Error("Unknown database: " + databaseName_);
    return *db;
}

void Query::detachFromDatabase()
{
    if (openOn_) {
        openOn_->unregisterQuery(this);
        openOn_ = nullptr;
    }
}

void Query::prepare()
{
    // Preparing only checks that the named database exists; no text is sent.
    database();
}

void Query::addOpeningContext(Error& error) const
{
    if (!name_.empty())
        error.addContext("while opening " + name_);
}

void Query::open()
{
    // Opening an open query does nothing and does not rerun the statement.
    if (active_)
        return;
    try {
        // openWith runs only after execute returns, so a failing statement leaves the query
        // closed.
        openWith(database().connection().execute(sql_.text(), bindings()));
    } catch (Error& e) {
        addOpeningContext(e);
        throw;
    }
}

Query::Statement Query::statement() const
{
    return {sql_.text(), bindings()};
}

void Query::openWith(ResultSet rows)
{
    // Closes any current result, registers with the database, then positions on the first row.
    close();
    Database& db = database();
    result_ = std::move(rows);
    active_ = true;
    openOn_ = &db;
    db.registerQuery(this);
    first();
}

void Query::close()
{
    detachFromDatabase();
    active_ = false;
    result_ = ResultSet();
    current_ = 0;
    // A closed query has an empty result, the cursor at row 0, and both bof and eof set.
    bof_ = eof_ = true;
}

void Query::execSql()
{
    close();
    try {
        // Only the change count is kept; any rows the statement returns are dropped and the query
        // stays closed.
        rowsAffected_ = database().connection().execute(sql_.text(), bindings()).rowsAffected;
    } catch (Error& e) {
        if (!name_.empty())
            e.addContext("while executing " + name_);
        throw;
    }
}

int Query::recordCount() const
{
    return static_cast<int>(result_.rows.size());
}

void Query::first()
{
    current_ = 0;
    bof_ = true;
    eof_ = result_.rows.empty();
}

void Query::next()
{
    // Moving past the last row keeps the cursor there and sets eof: with 3 rows at index 2, next
    // sets eof and stays at 2.
    if (current_ + 1 < recordCount()) {
        ++current_;
        bof_ = false;
    } else {
        eof_ = true;
    }
}

void Query::prior()
{
    if (current_ > 0) {
        --current_;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void Query::last()
{
    // On an empty result max keeps the cursor at 0. eof is set even when rows exist; bof is set
    // only when there are none.
    current_ = std::max(0, recordCount() - 1);
    eof_ = true;
    bof_ = result_.rows.empty();
}

void Query::moveTo(int row)
{
    if (result_.rows.empty()) {
        first();
        return;
    }
    // Out-of-range rows are clamped: with 5 rows, moveTo(9) lands on 4 and moveTo(-2) on 0.
    current_ = std::clamp(row, 0, recordCount() - 1);
    bof_ = current_ == 0;
    eof_ = false;
}

int Query::fieldCount() const
{
    return static_cast<int>(result_.columns.size());
}

Field Query::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw Error("Field index out of range (" + std::to_string(index) + ")");
    return Field(*this, index);
}

std::optional<Field> Query::findField(std::string_view name) const
{
    // The first match without regard to case wins when columns share a name.
    for (int i = 0; i < fieldCount(); ++i)
        if (equalsIgnoringCase(result_.columns[static_cast<std::size_t>(i)].name, name))
            return Field(*this, i);
    return std::nullopt;
}

Field Query::fieldByName(std::string_view name) const
{
    if (auto f = findField(name))
        return *f;
    throw Error("Field '" + std::string(name) + "' not found");
}

void Query::setFieldValue(int index, Value v)
{
    if (result_.rows.empty())
        throw Error("Dataset is empty");
    // Changes only the buffered cell of the current row; nothing is written to the database. at()
    // throws on a bad index.
    result_.rows.at(static_cast<std::size_t>(current_)).at(static_cast<std::size_t>(index)) = std::move(v);
}

} // namespace dbaccess
