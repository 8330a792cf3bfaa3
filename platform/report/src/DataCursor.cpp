/*
 * Gives a report input its by-name access and an in-memory implementation. Field names resolve
 * case-insensitively through a linear scan, and the by-name value and fieldType throw Error for a
 * name the input lacks. MemoryCursor keeps its rows as vectors of variants with a position that
 * first rewinds, next advances and eof tests; a field declared Unknown takes the type of its first
 * non-null value.
 */
#include "report/DataCursor.h"

#include "report/Error.h"

#include <QDate>
#include <QDateTime>

namespace report {

DataCursor::~DataCursor() = default;

// Returns the first match, so of two fields whose names differ only in case the earlier one wins;
// -1 when none matches.
int DataCursor::fieldIndex(const QString& name) const
{
    const int n = fieldCount();
    for (int i = 0; i < n; ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

static int requireField(const DataCursor& cursor, const QString& name)
{
    const int i = cursor.fieldIndex(name);
    if (i < 0)
        throw Error("report: the input has no field \"" + name.toStdString() + "\"");
    return i;
}

QVariant DataCursor::value(const QString& name) const
{
    return value(requireField(*this, name));
}

FieldType DataCursor::fieldType(const QString& name) const
{
    return fieldType(requireField(*this, name));
}

// ---------------------------------------------------------------- MemoryCursor

MemoryCursor::MemoryCursor(QStringList names, std::vector<std::vector<QVariant>> rows)
    : rows_(std::move(rows))
{
    for (QString& n : names)
        fields_.push_back({std::move(n), FieldType::Unknown});
    inferTypes();
}

MemoryCursor::MemoryCursor(std::vector<FieldDef> fields, std::vector<std::vector<QVariant>> rows)
    : fields_(std::move(fields)), rows_(std::move(rows))
{
    inferTypes();
}

// Variant types not listed here, such as bool or short, leave the field Unknown.
static FieldType typeOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Number;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return FieldType::Integer;
    case QMetaType::QString:
        return FieldType::Text;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

// Only fields still Unknown are inferred, so declared types are kept. Rows too short to hold the
// field and null values are skipped: a column null in its first two rows and holding an int in the
// third becomes Integer, and a column null in every row stays Unknown.
void MemoryCursor::inferTypes()
{
    for (std::size_t f = 0; f < fields_.size(); ++f) {
        if (fields_[f].type != FieldType::Unknown)
            continue;
        for (const auto& row : rows_)
            if (f < row.size() && !row[f].isNull()) {
                fields_[f].type = typeOf(row[f]);
                break;
            }
    }
}

// Rewinds to the first row. Fields already typed from earlier rows keep that type; only those
// still Unknown are inferred from the new rows.
void MemoryCursor::setRows(std::vector<std::vector<QVariant>> rows)
{
    rows_ = std::move(rows);
    current_ = 0;
    inferTypes();
}

void MemoryCursor::addRow(std::vector<QVariant> row)
{
    rows_.push_back(std::move(row));
}

void MemoryCursor::first()
{
    current_ = 0;
    ++openCount_;
}

void MemoryCursor::next()
{
    if (current_ < rows_.size())
        ++current_;
}

bool MemoryCursor::eof() const
{
    return current_ >= rows_.size();
}

int MemoryCursor::recordCount() const
{
    return static_cast<int>(rows_.size());
}

int MemoryCursor::fieldCount() const
{
    return static_cast<int>(fields_.size());
}

QString MemoryCursor::fieldName(int index) const
{
    return fields_.at(static_cast<std::size_t>(index)).name;
}

FieldType MemoryCursor::fieldType(int index) const
{
    return fields_.at(static_cast<std::size_t>(index)).type;
}

// Null past the last row, and for an index beyond the end of a short row.
QVariant MemoryCursor::value(int index) const
{
    if (eof())
        return {};
    const auto& row = rows_[current_];
    const auto i = static_cast<std::size_t>(index);
    return i < row.size() ? row[i] : QVariant();
}

} // namespace report
