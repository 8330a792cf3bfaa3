#pragma once
// A query object as the module's windows use it: SQL held as a list of lines,
// named parameters bound by name, a cursor over the rows of the last opening
// and fields read by name.

#include "dbaccess/Connection.h"
#include "dbaccess/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbaccess {

class Database;
class Error;
class Query;

// A named parameter of the statement. Binding sets its type and value.
class Param {
public:
    explicit Param(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void setText(std::string v);     // an empty text binds NULL, as in the suite's database
    void setFloat(double v);
    void setInteger(std::int64_t v);
    void setDateTime(DateTime v);
    void setBlob(Blob v);
    void clear();                    // NULL
    const Value& value() const { return value_; }
    bool isBound() const { return bound_; }

private:
    std::string name_;
    Value value_;
    bool bound_ = false;
};

// A field of the current row.
class Field {
public:
    Field(const Query& q, int index) : query_(&q), index_(index) {}
    const std::string& name() const;
    FieldType type() const;
    int index() const { return index_; }
    bool isNull() const;
    const Value& value() const;  // the value in the current row (null past the last row)
    double asFloat() const { return value().asFloat(); }
    std::int64_t asInteger() const { return value().asInteger(); }
    std::string asString() const { return value().asText(); }
    DateTime asDateTime() const { return value().asDateTime(); }
    Blob asBlob() const { return value().asBlob(); }

private:
    const Query* query_;
    int index_;
};

// The statement text as a list of lines. Every change closes the query and
// recomputes its parameter list (bindings of names that remain are kept).
class SqlLines {
public:
    explicit SqlLines(Query& owner) : owner_(owner) {}
    const std::vector<std::string>& lines() const { return lines_; }
    std::string text() const;                 // lines joined with "\n"
    int count() const { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int i) const { return lines_.at(static_cast<std::size_t>(i)); }
    void clear();
    void add(std::string line);
    void insert(int index, std::string line);
    void remove(int index);
    void setText(std::string_view text);      // split at line breaks
    void setLines(std::vector<std::string> lines);

private:
    void changed();
    Query& owner_;
    std::vector<std::string> lines_;
};

class Query {
public:
    explicit Query(std::string databaseName = "Data_Base");
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const std::string& databaseName() const { return databaseName_; }
    void setDatabaseName(std::string name);
    // The database the query runs on now, found by its name; throws Error
    // when no database has that name.
    Database& database() const;

    // The name the module gives the data set ("Q_Relatorio"): every error
    // raised while opening or running it says so ("while opening
    // Q_Relatorio"). Empty: no such context.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // Adds "while opening NAME" to an error of this query's opening.
    void addOpeningContext(Error& error) const;

    SqlLines& sql() { return sql_; }
    const SqlLines& sql() const { return sql_; }

    // Parameters by name (case-insensitive); throws Error for an unknown name.
    Param& paramByName(std::string_view name);
    Param* findParam(std::string_view name);
    std::vector<Param>& params() { return params_; }
    int paramCount() const { return static_cast<int>(params_.size()); }

    // Runs the statement and keeps all its rows; the first row becomes current.
    void open();
    // The statement as open() runs it, for running it elsewhere (another
    // session, another thread): its text and bound values, copied.
    struct Statement {
        std::string sql;
        Bindings params;
    };
    Statement statement() const;
    // Opens on rows that statement() gave elsewhere, as open() would.
    void openWith(ResultSet rows);
    void close();
    bool isActive() const { return active_; }
    // Runs a statement that returns no rows (DML, blocks, SET ROLE).
    void execSql();
    // Checks that the statement can run (the database is found); a no-op otherwise.
    void prepare();
    long long rowsAffected() const { return rowsAffected_; }

    // Cursor.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const { return current_; }           // 0-based current row
    void moveTo(int row);                            // 0-based; clamps

    // Fields of the open query.
    int fieldCount() const;
    Field field(int index) const;
    Field fieldByName(std::string_view name) const;  // case-insensitive; throws Error when unknown
    std::optional<Field> findField(std::string_view name) const;

    // Cached edits of the current row (kept locally, never written back).
    void setFieldValue(int index, Value v);

    const ResultSet& result() const { return result_; }

private:
    friend class SqlLines;
    friend class Field;
    friend class Database;
    void sqlChanged();
    void detachFromDatabase();
    Bindings bindings() const;

    std::string databaseName_;
    std::string name_;
    SqlLines sql_;
    std::vector<Param> params_;
    ResultSet result_;
    bool active_ = false;
    int current_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    long long rowsAffected_ = -1;
    Database* openOn_ = nullptr;
};

} // namespace dbaccess
