#pragma once
// A data grid over a QueryModel: a read-only table view whose current row is
// the query's current row (the grid follows the query after syncFromQuery(),
// the query follows the grid when the user moves), that applies the model's
// column settings (hidden columns, widths), reports clicks on column titles,
// and can show a footer line with a text under any column.

#include "grid/GridStyles.h"
#include "grid/QueryModel.h"
#include "grid/StyledDelegate.h"

#include <QTableView>

#include <map>

namespace grid {

class FooterBar;

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // The model the grid shows (not owned).
    void setQueryModel(QueryModel* model);
    QueryModel* queryModel() const { return model_; }
    StyledDelegate* styledDelegate() const { return delegate_; }

    // Dresses the grid with a style sheet of the data module (nullptr: the palette).
    void setGridStyle(const StyleSheet* sheet);
    const StyleSheet* gridStyle() const { return sheet_; }
    // The window's own colouring of a cell, applied after the sheet's.
    void setCellDrawHook(CellDrawHook hook);

    // Automatic column widths: the columns share the grid's width. Off: every
    // column keeps its own width (see fitColumnsToContent).
    void setAutoColumnWidths(bool on);
    bool autoColumnWidths() const { return autoWidths_; }
    // Each column as wide as its title and its widest value.
    void fitColumnsToContent();

    // Puts the grid's current row where the query's cursor stands.
    void syncFromQuery();

    // Footer line under the rows, with a text under some columns.
    void setFooterVisible(bool visible);
    bool footerVisible() const;
    void setFooterText(int column, const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    QString footerText(int column) const;

signals:
    // A click on the title of a column (model column index).
    void titleClicked(int column);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;

private:
    friend class FooterBar;
    struct FooterCell {
        QString text;
        Qt::Alignment alignment;
    };
    void applyColumns();

    QueryModel* model_ = nullptr;
    StyledDelegate* delegate_ = nullptr;
    const StyleSheet* sheet_ = nullptr;
    bool autoWidths_ = false;
    bool syncing_ = false;
    FooterBar* footer_ = nullptr;
    std::map<int, FooterCell> footerCells_;
    QMetaObject::Connection resetConnection_;
    QMetaObject::Connection columnsConnection_;
};

} // namespace grid
