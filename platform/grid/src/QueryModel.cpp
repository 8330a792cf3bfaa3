/*
 * Presents the result of a data-access query as a Qt table model for a grid view. Columns are
 * GridColumn descriptions, either set explicitly or built from the query's fields while auto
 * columns are on. rebind resolves each column's field name to a field index and caches it in
 * fieldIndex_. reload takes the row count from the query, so it must run after the query opens or
 * its rows change. cell then reads values straight from the query's live result, and check columns
 * write back through setFieldValue, which moves the query's current record.
 */
#include "grid/QueryModel.h"

#include <cstdio>
#include <stdexcept>

namespace grid {

using dbaccess::Value;

// An Unknown value shows as an empty string. A date prints day first and gains a time only when it
// has a time of day, for example "05/03/2024" or "05/03/2024 07:05:00". Any type not named here
// uses asText.
QString displayText(const Value& value)
{
    switch (value.type()) {
    case dbaccess::FieldType::Unknown:
        return {};
    case dbaccess::FieldType::DateTime: {
        const dbaccess::DateTime d = value.asDateTime();
        const dbaccess::CivilDateTime c = dbaccess::toCivil(d);
        char buf[40];
        if (dbaccess::hasTimeOfDay(d))
            std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", c.day, c.month, c.year, c.hour, c.minute,
                          c.second);
        else
            std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", c.day, c.month, c.year);
        return QString::fromLatin1(buf);
    }
    case dbaccess::FieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return QString::fromStdString(value.asText());
    }
}

// The written value keeps the type of the current one: a Float column gets 1.0 or 0.0, a Text
// column "1" or "0", and any other type the integer 1 or 0. data reads a check as ticked when the
// display text is exactly "1".
Value checkValue(const Value& current, bool ticked)
{
    switch (current.type()) {
    case dbaccess::FieldType::Float: return Value::fromFloat(ticked ? 1.0 : 0.0);
    case dbaccess::FieldType::Text: return Value::fromText(ticked ? "1" : "0");
    default: return Value::fromInteger(ticked ? 1 : 0);
    }
}

QueryModel::QueryModel(dbaccess::Query& query, QObject* parent) : QAbstractTableModel(parent), query_(query)
{
}

void QueryModel::setAutoColumns(bool on)
{
    auto_ = on;
    reload();
}

void QueryModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    // Explicit columns switch auto mode off, so a later reload keeps them instead of regenerating
    // them from the query's fields.
    auto_ = false;
    columns_ = std::move(columns);
    // Rebinding happens inside the reset, so views that query the model when the reset ends
    // already see the new field indexes.
    rebind();
    endResetModel();
    emit columnsChanged();
}

int QueryModel::columnNamed(const QString& name) const
{
    // The name comparison ignores case, and the first match wins when names repeat.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

GridColumn& QueryModel::at(int column)
{
    // Every column setter goes through this check, so a bad index throws before any signal is
    // emitted.
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        throw std::out_of_range("grid column index out of range: " + std::to_string(column));
    return columns_[static_cast<std::size_t>(column)];
}

void QueryModel::bindColumn(int column, const QString& fieldName)
{
    at(column).fieldName = fieldName;
    // All columns are re-resolved, but only this column's cells and header are announced as
    // changed.
    rebind();
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void QueryModel::setColumnVisible(int column, bool visible)
{
    at(column).visible = visible;
    emit columnsChanged();
}

void QueryModel::setColumnCaption(int column, std::optional<QString> caption)
{
    at(column).caption = std::move(caption);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void QueryModel::setColumnWidth(int column, int width)
{
    at(column).width = width;
    emit columnsChanged();
}

void QueryModel::setHeaderAlignment(int column, Qt::Alignment alignment)
{
    at(column).headerAlignment = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int QueryModel::fieldIndex(int column) const
{
    // The result is -1 for an index out of range, an unbound column, a field the query lacks, or
    // an inactive query.
    if (column < 0 || column >= static_cast<int>(fieldIndex_.size()))
        return -1;
    return fieldIndex_[static_cast<std::size_t>(column)];
}

void QueryModel::rebind()
{
    // Every slot is cleared first, so a column whose field is gone does not keep a stale index.
    fieldIndex_.assign(columns_.size(), -1);
    if (!query_.isActive())
        return;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].fieldName.isEmpty())
            continue;
        if (auto f = query_.findField(columns_[i].fieldName.toStdString()))
            fieldIndex_[i] = f->index();
    }
}

void QueryModel::reload()
{
    beginResetModel();
    // rows_ is a snapshot taken here; cell still checks each read against the query's current
    // rows.
    rows_ = query_.isActive() ? query_.recordCount() : 0;
    if (auto_) {
        columns_.clear();
        if (query_.isActive()) {
            for (int i = 0; i < query_.fieldCount(); ++i) {
                GridColumn c;
                c.fieldName = QString::fromStdString(query_.field(i).name());
                c.name = c.fieldName;
                columns_.push_back(std::move(c));
            }
        }
    }
    rebind();
    endResetModel();
    emit columnsChanged();
}

void QueryModel::refreshValues()
{
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

const Value* QueryModel::cell(int row, int column) const
{
    const int f = fieldIndex(column);
    // A negative f covers unbound columns as well as columns whose field was not found.
    if (f < 0 || row < 0 || row >= rows_ || !query_.isActive())
        return nullptr;
    // The query may have been closed or reopened since the last reload.
    const auto& rows = query_.result().rows;
    if (static_cast<std::size_t>(row) >= rows.size())
        return nullptr;
    const auto& r = rows[static_cast<std::size_t>(row)];
    if (static_cast<std::size_t>(f) >= r.size())
        return nullptr;
    return &r[static_cast<std::size_t>(f)];
}

Value QueryModel::value(int row, int column) const
{
    const Value* v = cell(row, column);
    return v ? *v : Value();
}

QString QueryModel::text(int row, int column) const
{
    const Value* v = cell(row, column);
    return v ? displayText(*v) : QString();
}

void QueryModel::setFieldValue(int row, int field, Value value)
{
    if (!query_.isActive() || row < 0 || row >= query_.recordCount())
        throw std::out_of_range("grid row out of range: " + std::to_string(row));
    // The caller's record position is saved and restored, on success and on a throw alike.
    const int saved = query_.recNo();
    query_.moveTo(row);
    try {
        query_.setFieldValue(field, std::move(value));
    } catch (...) {
        query_.moveTo(saved);
        throw;
    }
    query_.moveTo(saved);
    // rows_ can lag behind recordCount until the next reload, so rows the model does not show yet
    // are not signalled.
    if (row < rows_ && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return {};
    const GridColumn& c = gridColumn(index.column());
    const Value* v = cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Check columns return no text, so the view draws only the box.
        if (c.check)
            return {};
        return v ? displayText(*v) : QString();
    case Qt::CheckStateRole:
        if (!c.check)
            return {};
        return (v && displayText(*v) == QStringLiteral("1")) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        if (c.alignment)
            return static_cast<int>(*c.alignment);
        // Without an explicit alignment, numbers align right. Text and empty cells align left, and
        // everything is centred vertically.
        const bool number = v && (v->type() == dbaccess::FieldType::Float || v->type() == dbaccess::FieldType::Integer);
        return static_cast<int>((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

bool QueryModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The only edit accepted is a check-state change on a check column; every other edit returns
    // false.
    if (!index.isValid() || role != Qt::CheckStateRole || !gridColumn(index.column()).check)
        return false;
    const Value* current = cell(index.row(), index.column());
    if (!current)
        return false;
    // Only Qt::Checked counts as ticked, so a partially checked state writes the unticked value.
    const bool ticked = value.toInt() == Qt::Checked;
    setFieldValue(index.row(), fieldIndex(index.column()), checkValue(*current, ticked));
    return true;
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A check column is user-checkable only while its field is bound, which matches setData
    // refusing cells that have no value.
    if (gridColumn(index.column()).check && fieldIndex(index.column()) >= 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections go to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& c = gridColumn(section);
    switch (role) {
    case Qt::DisplayRole: {
        if (c.caption)
            return *c.caption;
        // When there is no caption, the header uses the field's name as the query spells it, and
        // falls back to the column's own fieldName.
        const int f = fieldIndex(section);
        if (f >= 0 && query_.isActive() && f < query_.fieldCount())
            return QString::fromStdString(query_.field(f).name());
        return c.fieldName;
    }
    case Qt::TextAlignmentRole:
        return static_cast<int>(c.headerAlignment);
    default:
        return {};
    }
}

} // namespace grid
