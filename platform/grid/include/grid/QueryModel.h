#pragma once
// A table model over a query of the data-access engine: the rows of the
// query's last opening, one model column per grid column. Grid columns are
// either made automatically, one per field at every reload (a plain data grid),
// or declared by the window and bound to fields by name (a grid with fixed
// columns). Every column is read-only except a check column, which shows a
// field holding 0 or 1 as a check box; its edits change only the query's local
// copy of the rows, never the database.
//
// The query sends no notifications: the window calls reload() after it has
// opened or closed the query (or changed its statement, which closes it).

#include "dbaccess/Query.h"

#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <vector>

namespace grid {

struct GridColumn {
    QString name;       // the window's name for the column ("grdAtivo"); may be empty
    QString fieldName;  // the bound field, found without regard to case; empty: unbound
    std::optional<QString> caption;  // header text; none: the bound field's name
    bool visible = true;
    bool check = false;              // check box over a 0/1 field, the only editable kind
    int width = -1;                  // pixels; -1: left to the grid
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<Qt::Alignment> alignment;  // none: numbers right, the rest left
};

// How a value reads in a grid cell: dates as dd/mm/yyyy (with the time of day
// when there is one), numbers as the engine writes them, null as empty.
QString displayText(const dbaccess::Value& value);

// The value a check column writes for a tick (1) or no tick (0), in the type
// the field holds now, so that the rest of the window reads it as before.
dbaccess::Value checkValue(const dbaccess::Value& current, bool ticked);

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(dbaccess::Query& query, QObject* parent = nullptr);

    dbaccess::Query& query() const { return query_; }

    // Automatic columns (the default): one read-only column per field, remade
    // at every reload. Declaring columns turns them off.
    void setAutoColumns(bool on);
    bool autoColumns() const { return auto_; }
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    const GridColumn& gridColumn(int column) const { return columns_.at(static_cast<std::size_t>(column)); }
    // The column of that name (any case), or -1.
    int columnNamed(const QString& name) const;

    // Changing a column's settings. Throws std::out_of_range for a column that does not exist.
    void bindColumn(int column, const QString& fieldName);
    void setColumnVisible(int column, bool visible);
    void setColumnCaption(int column, std::optional<QString> caption);
    void setColumnWidth(int column, int width);
    void setHeaderAlignment(int column, Qt::Alignment alignment);

    // Field index of the query that a column shows, or -1 (unbound, or no such field).
    int fieldIndex(int column) const;

    // Takes the query's rows and fields as they are now.
    void reload();
    // The values of the rows changed in place (cached edits): repaint them.
    void refreshValues();

    // The value and the text of a cell; null / empty outside the rows or for an unbound column.
    dbaccess::Value value(int row, int column) const;
    QString text(int row, int column) const;

    // A cached edit of one field of one row, kept in the query's local copy of
    // the rows; the query's cursor comes back to where it stood.
    void setFieldValue(int row, int fieldIndex, dbaccess::Value value);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Visibility, width, caption or alignment of a column changed, or the
    // columns were remade: a view applies them again.
    void columnsChanged();

private:
    void rebind();
    const dbaccess::Value* cell(int row, int column) const;
    GridColumn& at(int column);

    dbaccess::Query& query_;
    bool auto_ = true;
    std::vector<GridColumn> columns_;
    std::vector<int> fieldIndex_;  // per column
    int rows_ = 0;                 // the row count the views were told
};

} // namespace grid
