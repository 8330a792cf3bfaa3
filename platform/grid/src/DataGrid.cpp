/*
 * The grid keeps the query's cursor and its own current row in step in both directions. After a
 * model reset it reapplies the column settings, then moves the current row to the query's recNo.
 * When the user moves, currentChanged calls moveTo on the query, and the syncing_ flag stops the
 * first direction from echoing back as the second. Column visibility and widths come from the
 * model's GridColumn settings at every reset or columnsChanged. A FooterBar child sits in a bottom
 * viewport margin that updateGeometries reserves, and it reads the grid's sheet and footer cells
 * directly as a friend.
 */
#include "grid/DataGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace grid {

// The footer line: painted in the bottom margin of the grid's viewport, one
// cell under each visible column, scrolling with the columns.
class FooterBar : public QWidget {
public:
    explicit FooterBar(DataGrid* grid) : QWidget(grid), grid_(grid) {}

    // One text line plus 6 pixels, the same formula the grid uses for its row height.
    int preferredHeight() const { return fontMetrics().height() + 6; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The footer style comes from the sheet's footer part; without a sheet or footer part, the
        // palette's button colours are used.
        const GridStyle* s = grid_->sheet_ ? grid_->sheet_->footer : nullptr;
        if (s)
            p.setFont(s->font());
        const QColor background = s ? s->background : palette().color(QPalette::Button);
        const QColor text = s ? s->resolvedTextColor(palette()) : palette().color(QPalette::ButtonText);
        p.fillRect(rect(), background);
        p.setPen(text);
        const QHeaderView* header = grid_->horizontalHeader();
        for (const auto& [column, cell] : grid_->footerCells_) {
            // The map can hold texts for columns that do not exist yet or are hidden; those are
            // skipped, not drawn.
            if (column >= header->count() || header->isSectionHidden(column))
                continue;
            // sectionViewportPosition already accounts for horizontal scrolling, so each footer
            // cell stays under its column, inset 3 pixels on both sides.
            const QRect r(header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
            p.drawText(r.adjusted(3, 0, -3, 0), static_cast<int>(cell.alignment), cell.text);
        }
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
    }

private:
    DataGrid* grid_;
};

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), delegate_(new StyledDelegate(this))
{
    setItemDelegate(delegate_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    footer_ = new FooterBar(this);
    footer_->hide();
    // The footer places its cells from header geometry, so it must repaint whenever a section is
    // resized or the view scrolls sideways.
    connect(horizontalHeader(), &QHeaderView::sectionResized, footer_, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
}

DataGrid::~DataGrid() = default;

void DataGrid::setQueryModel(QueryModel* model)
{
    // The old model's connections are dropped first, so a model that is replaced can no longer
    // reset or re-layout this grid.
    disconnect(resetConnection_);
    disconnect(columnsConnection_);
    model_ = model;
    setModel(model);
    if (model) {
        // Columns are applied before syncing so that syncFromQuery sees the current hidden state
        // when it picks a visible column.
        resetConnection_ = connect(model, &QAbstractItemModel::modelReset, this, [this] {
            applyColumns();
            syncFromQuery();
        });
        columnsConnection_ = connect(model, &QueryModel::columnsChanged, this, &DataGrid::applyColumns);
    }
    applyColumns();
}

// With nullptr, the delegate and both headers lose their sheet colours. The row height is
// recomputed afterwards in either case, because a sheet may have changed the font.
void DataGrid::setGridStyle(const StyleSheet* sheet)
{
    sheet_ = sheet;
    if (sheet) {
        applyStyleSheet(*this, *sheet);
    } else {
        delegate_->setStyleSheet(nullptr);
        horizontalHeader()->setStyleSheet(QString());
        verticalHeader()->setStyleSheet(QString());
    }
    // applyStyleSheet keeps our delegate: it is a StyledDelegate already.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    footer_->update();
    viewport()->update();
}

void DataGrid::setCellDrawHook(CellDrawHook hook)
{
    delegate_->setCellDrawHook(std::move(hook));
    viewport()->update();
}

void DataGrid::setAutoColumnWidths(bool on)
{
    autoWidths_ = on;
    // Stretch shares the width among columns. When switching back to Interactive, the stored
    // widths are reapplied because stretching replaced them.
    horizontalHeader()->setSectionResizeMode(on ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (!on)
        applyColumns();
}

void DataGrid::fitColumnsToContent()
{
    // In stretch mode any fitted width would be overridden at once, so nothing is done.
    if (autoWidths_)
        return;
    resizeColumnsToContents();
}

void DataGrid::applyColumns()
{
    if (!model_)
        return;
    for (int i = 0; i < model_->columnCount(); ++i) {
        const GridColumn& c = model_->gridColumn(i);
        setColumnHidden(i, !c.visible);
        // A width of -1 leaves the column as it is; in auto mode stored widths are ignored
        // entirely.
        if (!autoWidths_ && c.width >= 0)
            setColumnWidth(i, c.width);
    }
    footer_->update();
}

void DataGrid::syncFromQuery()
{
    if (!model_ || !selectionModel())
        return;
    const dbaccess::Query& q = model_->query();
    // While this flag is set, currentChanged does not move the query, so placing the row here
    // cannot feed back into the cursor.
    syncing_ = true;
    if (q.isActive() && model_->rowCount() > 0 && model_->columnCount() > 0) {
        // The current column is kept if possible. For example, with 3 columns and column 1 hidden,
        // it tries 2, then wraps to 0; the loop stops after columnCount steps even if every column
        // is hidden.
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        for (int i = 0; i < model_->columnCount() && isColumnHidden(column); ++i)
            column = (column + 1) % model_->columnCount();
        // recNo is used as a 0-based row and clamped to the last row: recNo 10 with 5 rows selects
        // row 4.
        const QModelIndex target = model_->index(std::min(q.recNo(), model_->rowCount() - 1), column);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(target);
    } else {
        // An inactive query, or one with no rows or no columns, leaves no current row.
        selectionModel()->clear();
    }
    syncing_ = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (syncing_ || !model_ || !current.isValid())
        return;
    dbaccess::Query& q = model_->query();
    // The query moves only to a row it has and only when the row differs, so a sync that lands on
    // recNo causes no extra move.
    if (q.isActive() && current.row() < q.recordCount() && current.row() != q.recNo())
        q.moveTo(current.row());
}

void DataGrid::setFooterVisible(bool visible)
{
    footer_->setVisible(visible);
    // Recomputes geometry at once so the bottom margin is reserved or released.
    updateGeometries();
}

bool DataGrid::footerVisible() const
{
    // isHidden reflects the footer's own flag, so the answer holds even while the grid itself is
    // not on screen.
    return !footer_->isHidden();
}

void DataGrid::setFooterText(int column, const QString& text, Qt::Alignment alignment)
{
    // Setting a column again replaces both its text and its alignment.
    footerCells_[column] = FooterCell{text, alignment};
    footer_->update();
}

QString DataGrid::footerText(int column) const
{
    auto it = footerCells_.find(column);
    return it == footerCells_.end() ? QString() : it->second.text;
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The table view sets its viewport margins for the headers and leaves the
    // bottom one at zero; the footer takes its height there.
    const int h = footerVisible() ? footer_->preferredHeight() : 0;
    const QMargins m = viewportMargins();
    // Margins are touched only when the footer height actually differs, so repeated geometry
    // passes do not reset them needlessly.
    if (m.bottom() != h)
        setViewportMargins(m.left(), m.top(), m.right(), h);
    if (h > 0) {
        const QRect vg = viewport()->geometry();
        // QRect::bottom is the last pixel row inside the viewport, so +1 puts the footer just
        // below it, in the reserved margin.
        footer_->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), h);
    }
}

} // namespace grid
