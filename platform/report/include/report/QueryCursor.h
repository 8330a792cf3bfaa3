#pragma once
// A report input over a query object of the data-access engine. It reads the
// query as it stands: a layout's rule that closes, rebinds and reopens the
// query before a band prints is seen by the subreport that reads it next.

#include "report/DataCursor.h"

namespace dbaccess {
class Query;
}

namespace report {

class QueryCursor : public DataCursor {
public:
    explicit QueryCursor(dbaccess::Query& query) : query_(query) {}

    // A closed query reads as no rows and no fields.
    void first() override;
    void next() override;
    bool eof() const override;
    int recordCount() const override;
    int fieldCount() const override;
    QString fieldName(int index) const override;
    FieldType fieldType(int index) const override;
    QVariant value(int index) const override;
    using DataCursor::fieldType;
    using DataCursor::value;

private:
    dbaccess::Query& query_;
};

} // namespace report
