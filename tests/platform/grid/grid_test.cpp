// The grid layer over a query whose rows come from a canned connection, so
// that the model and the view are tested without any SQL dialect.

#include "grid/DataGrid.h"
#include "grid/GridStyles.h"
#include "grid/QueryModel.h"

#include "dbaccess/Connection.h"
#include "dbaccess/Database.h"
#include "dbaccess/Query.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using dbaccess::FieldType;
using dbaccess::Value;

namespace {

// Answers every statement with the same rows and records what it was sent.
class CannedConnection final : public dbaccess::Connection {
public:
    // Returned by value from each execute; sent keeps the statements in order, so a test can count
    // what reached the connection.
    dbaccess::ResultSet rows;
    std::vector<std::string> sent;

    dbaccess::ResultSet execute(std::string_view sql, const dbaccess::Bindings&) override
    {
        sent.emplace_back(sql);
        return rows;
    }
    // Always open, so nothing in these tests sees a lost connection.
    bool isOpen() const override { return true; }
    void close() override {}
    std::string user() const override { return "TESTE"; }
    std::string backend() const override { return "canned"; }
};

class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The third column, SEL, holds 0 or 1 and serves the check-column tests; the third row's
        // NOME is null.
        conn.rows.columns = {{"CODIGO", FieldType::Float}, {"NOME", FieldType::Text}, {"SEL", FieldType::Float}};
        conn.rows.rows = {
            {Value::fromFloat(1), Value::fromText("Alfa"), Value::fromFloat(0)},
            {Value::fromFloat(2), Value::fromText("Beta"), Value::fromFloat(1)},
            {Value::fromFloat(3), Value(), Value::fromFloat(0)},
        };
        // The connection is attached before any opening, and the query is built with the same name
        // as the database.
        db.attach(&conn);
        query.sql().setText("SELECT CODIGO, NOME, SEL FROM CLIENTE");
    }
    void TearDown() override
    {
        // Closes the query before the database lets go of the connection, the reverse of SetUp's
        // order.
        query.close();
        db.detach();
    }
    // The model is reloaded by hand after each opening; until then it shows what it had before.
    void open()
    {
        query.open();
        model.reload();
    }

    // Members are destroyed in reverse order, so model, which takes query in its constructor, goes
    // before query, and conn outlives db.
    CannedConnection conn;
    dbaccess::Database db{"Data_Base"};
    dbaccess::Query query{"Data_Base"};
    grid::QueryModel model{query};
};

} // namespace

// Null shows as empty text, whole floats drop the fraction, and dates show as day/month/year, with
// the time added only when it is not midnight.
TEST(GridDisplayText, ValuesReadAsTheGridShowsThem)
{
    struct Case {
        Value value;
        const char* text;
    };
    const Case cases[] = {
        {Value(), ""},
        {Value::fromInteger(42), "42"},
        {Value::fromFloat(1.5), "1.5"},
        {Value::fromFloat(1.0), "1"},
        {Value::fromText("Açougue"), "Açougue"},
        {Value::fromDateTime(dbaccess::toDateTime({2024, 3, 5})), "05/03/2024"},
        {Value::fromDateTime(dbaccess::toDateTime({2024, 3, 5, 14, 7, 9})), "05/03/2024 14:07:09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid::displayText(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST_F(GridTest, AutomaticColumnsFollowTheFieldsOfEveryOpening)
{
    // There are no automatic columns before the first opening.
    EXPECT_EQ(model.columnCount(), 0);
    open();
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("Alfa"));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QString());  // null
    // Numbers to the right, text to the left.
    EXPECT_TRUE(Qt::Alignment(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
    EXPECT_TRUE(Qt::Alignment(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt()) & Qt::AlignLeft);

    // Closing the query behind the model's back (a statement change does)
    // must not make the model read rows that are gone.
    query.sql().add("-- changed");
    // Once the statement changes, cells read empty but headers keep their names until reload.
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QString());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    // Reloading on a closed query clears both rows and columns.
    model.reload();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(GridTest, FixedColumnsBindFieldsByNameWhateverTheCase)
{
    grid::GridColumn code;
    code.name = QStringLiteral("colCodigo");
    // Field names bind whatever their case: "codigo" finds CODIGO and "Nome" finds NOME.
    code.fieldName = QStringLiteral("codigo");
    grid::GridColumn name;
    name.fieldName = QStringLiteral("Nome");
    name.caption = QStringLiteral("Razão");
    grid::GridColumn unbound;
    unbound.name = QStringLiteral("grdAtivo");
    model.setColumns({code, name, unbound});
    open();

    EXPECT_EQ(model.columnCount(), 3);
    // columnNamed matches the column's name whatever its case.
    EXPECT_EQ(model.columnNamed(QStringLiteral("GRDATIVO")), 2);
    EXPECT_EQ(model.text(1, 0), QStringLiteral("2"));
    // A column without a caption shows its field name as the header.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("CODIGO"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Razão"));
    // An unbound column shows empty text and has field index -1.
    EXPECT_EQ(model.text(0, 2), QString());
    EXPECT_EQ(model.fieldIndex(2), -1);

    // Columns can be rebound after opening. An unknown field name gives empty text, but a column
    // index out of range throws.
    model.bindColumn(2, QStringLiteral("SEL"));
    EXPECT_EQ(model.text(1, 2), QStringLiteral("1"));
    model.bindColumn(2, QStringLiteral("NAO_EXISTE"));
    EXPECT_EQ(model.text(1, 2), QString());
    EXPECT_THROW(model.bindColumn(3, QStringLiteral("SEL")), std::out_of_range);
    EXPECT_THROW(model.setColumnVisible(-1, false), std::out_of_range);
}

TEST_F(GridTest, CheckColumnEditsOnlyTheLocalRows)
{
    grid::GridColumn sel;
    sel.fieldName = QStringLiteral("SEL");
    sel.check = true;
    grid::GridColumn name;
    name.fieldName = QStringLiteral("NOME");
    model.setColumns({sel, name});
    open();
    // The count is taken after opening, so the check below covers only the edits.
    const std::size_t statementsSent = conn.sent.size();
    // The cursor is put on a row the edits do not touch, to see that it is restored.
    query.moveTo(2);

    // Only the check column is user-checkable, and the plain text column is not editable either.
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    // SEL 1 reads as checked and 0 as unchecked.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());  // a box, no text

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Each accepted check edit emits one dataChanged. The refused text edit emits none, so two
    // signals are counted.
    EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("x"), Qt::EditRole));
    EXPECT_EQ(changed.count(), 2);

    // The field keeps its type; the cursor comes back; nothing reaches the database.
    EXPECT_EQ(query.result().rows[0][2], Value::fromFloat(1));
    EXPECT_EQ(query.result().rows[1][2], Value::fromFloat(0));
    // recNo is back at 2 although setData changed rows 0 and 1.
    EXPECT_EQ(query.recNo(), 2);
    EXPECT_EQ(conn.sent.size(), statementsSent);

    // The new value keeps the kind of the old one: text "0" becomes text "1", and null becomes
    // integer 1.
    EXPECT_EQ(grid::checkValue(Value::fromText("0"), true), Value::fromText("1"));
    EXPECT_EQ(grid::checkValue(Value(), true), Value::fromInteger(1));
}

TEST_F(GridTest, GridAndQueryCursorMoveTogether)
{
    grid::DataGrid view;
    view.setQueryModel(&model);
    view.resize(400, 300);
    open();
    // Once the model is attached, opening puts the view's current row on the first row.
    EXPECT_EQ(view.currentIndex().row(), 0);

    // Moving the view's current row moves the query's cursor with it.
    view.setCurrentIndex(model.index(2, 1));
    EXPECT_EQ(query.recNo(), 2);

    query.moveTo(1);
    // After the query moves, syncFromQuery brings the view's current row and selection to the same
    // row.
    view.syncFromQuery();
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(1, QModelIndex()));

    // A new opening puts both on the first row.
    query.close();
    // Reopening puts both back on row 0, although the view was on row 1.
    open();
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(query.recNo(), 0);
}

TEST_F(GridTest, ViewAppliesColumnSettingsAndReportsTitleClicks)
{
    grid::GridColumn a;
    a.fieldName = QStringLiteral("CODIGO");
    a.width = 41;
    grid::GridColumn b;
    b.fieldName = QStringLiteral("NOME");
    b.headerAlignment = Qt::AlignCenter;
    grid::GridColumn c;
    c.fieldName = QStringLiteral("SEL");
    c.visible = false;
    model.setColumns({a, b, c});
    grid::DataGrid view;
    view.setQueryModel(&model);
    view.resize(400, 300);
    view.show();
    open();

    // Hidden state, width and header alignment from the column list are in force once the view is
    // open. A later setColumnVisible reaches the view directly.
    EXPECT_TRUE(view.isColumnHidden(2));
    EXPECT_EQ(view.columnWidth(0), 41);
    EXPECT_EQ(Qt::Alignment(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt()), Qt::AlignCenter);
    model.setColumnVisible(2, true);
    EXPECT_FALSE(view.isColumnHidden(2));

    QSignalSpy clicked(&view, &grid::DataGrid::titleClicked);
    // The header's click signal is emitted by hand; the view passes it on as titleClicked with the
    // column number.
    emit view.horizontalHeader()->sectionClicked(1);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);

    // The footer starts hidden. Showing it shrinks the viewport by its line, and hiding it
    // restores the full height.
    EXPECT_FALSE(view.footerVisible());
    const int fullHeight = view.viewport()->height();
    view.setFooterVisible(true);
    view.setFooterText(0, QStringLiteral("Total: 3"));
    EXPECT_TRUE(view.footerVisible());
    EXPECT_LT(view.viewport()->height(), fullHeight);  // the footer takes its line
    EXPECT_EQ(view.footerText(0), QStringLiteral("Total: 3"));
    view.setFooterVisible(false);
    EXPECT_EQ(view.viewport()->height(), fullHeight);
}

TEST(GridStyles, RepositoryAndSheetsAsTheDataModuleDeclaresThem)
{
    struct Case {
        int number;
        QColor background;
        QColor text;
        const char* family;
        int pixels;
    };
    const Case cases[] = {
        {1, QColor(255, 255, 255), QColor(0, 0, 0), "Verdana", 11},
        {2, QColor(0xF1, 0xF0, 0xED), QColor(0, 0, 0), "Verdana", 11},
        {5, QColor(0x80, 0x80, 0x80), QColor(0xD4, 0xD0, 0xC8), "Verdana", 11},
        {6, QColor(0x3A, 0x6E, 0xA5), QColor(255, 255, 255), "Verdana", 11},
        {7, QColor(0xDE, 0xDE, 0xBC), QColor(), "Verdana", 11},
        {10, QColor(255, 255, 255), QColor(0x0A, 0x24, 0x6A), "Verdana", 11},
        {11, QColor(0x0A, 0x24, 0x6A), QColor(255, 255, 255), "Verdana", 11},
        {12, QColor(0xD4, 0xD0, 0xC8), QColor(0, 0, 0), "Tahoma", 13},
    };
    for (const Case& c : cases) {
        const grid::GridStyle& s = grid::style(c.number);
        // Each style is named cxStyle followed by its number, from 1 to 12. Numbers 0 and 13
        // throw.
        EXPECT_EQ(s.name, QStringLiteral("cxStyle%1").arg(c.number));
        EXPECT_EQ(s.background, c.background) << c.number;
        EXPECT_EQ(s.textColor, c.text) << c.number;
        EXPECT_EQ(s.font().family(), QString::fromLatin1(c.family));
        EXPECT_EQ(s.font().pixelSize(), c.pixels);
    }
    EXPECT_THROW(grid::style(0), std::out_of_range);
    EXPECT_THROW(grid::style(13), std::out_of_range);
    // findStyle matches the name whatever its case.
    EXPECT_EQ(grid::findStyle(QStringLiteral("CXSTYLE9")), &grid::style(9));

    const grid::StyleSheet& plain = grid::defaultSheet();
    const grid::StyleSheet& banded = grid::default2Sheet();
    EXPECT_EQ(plain.caption, QStringLiteral("Windows Standard"));
    EXPECT_EQ(banded.caption, QStringLiteral("Windows Standard"));
    // Both sheets share a caption, but only the second has a band header, style 12.
    EXPECT_EQ(plain.bandHeader, nullptr);
    EXPECT_EQ(banded.bandHeader, &grid::style(12));
    EXPECT_EQ(plain.footer, &grid::style(4));
    EXPECT_EQ(plain.header, &grid::style(7));
    EXPECT_EQ(plain.indicator, &grid::style(9));
    EXPECT_EQ(plain.inactiveSelection, &grid::style(8));
    // Sheet names match whatever their case, and an unknown name gives nullptr.
    EXPECT_EQ(grid::findStyleSheet(QStringLiteral("default2")), &banded);
    EXPECT_EQ(grid::findStyleSheet(QStringLiteral("Default3")), nullptr);

    // The header's text is the palette's window text.
    QPalette palette;
    // Style 7 has no text colour of its own (the invalid QColor above), so its resolved text
    // colour falls back to the palette's window text.
    palette.setColor(QPalette::WindowText, QColor(1, 2, 3));
    EXPECT_EQ(plain.header->resolvedTextColor(palette), QColor(1, 2, 3));
}

TEST(GridStyles, RowsAlternateAndSelectionWins)
{
    const QPalette palette;
    const grid::StyleSheet& sheet = grid::defaultSheet();
    // The first row the user sees is odd (white), the second even.
    EXPECT_EQ(grid::cellColors(sheet, palette, 0, false, true).background, QColor(255, 255, 255));
    EXPECT_EQ(grid::cellColors(sheet, palette, 1, false, true).background, QColor(0xF1, 0xF0, 0xED));
    // A selected row takes style 11's colours, dark blue with white text, whatever its band.
    const grid::CellColors selected = grid::cellColors(sheet, palette, 1, true, false);
    EXPECT_EQ(selected.background, QColor(0x0A, 0x24, 0x6A));
    EXPECT_EQ(selected.text, QColor(255, 255, 255));
}

TEST_F(GridTest, StyledGridLetsTheWindowColourCells)
{
    grid::DataGrid view;
    view.setQueryModel(&model);
    // The sheet's font goes to the view. Style 7's background reaches the header's style sheet as
    // #dedebc.
    view.setGridStyle(&grid::defaultSheet());
    EXPECT_EQ(view.font().family(), QStringLiteral("Verdana"));
    EXPECT_TRUE(view.horizontalHeader()->styleSheet().contains(QStringLiteral("#dedebc")));
    // The hook can change the colours the sheet chose, cell by cell; here it turns row 2's text
    // red.
    view.setCellDrawHook([](const QModelIndex& index, bool, grid::CellColors& colors) {
        if (index.row() == 2)
            colors.text = Qt::red;
    });
    open();

    QStyleOptionViewItem option;
    option.palette = view.palette();
    EXPECT_EQ(view.styledDelegate()->colorsFor(option, model.index(2, 0)).text, QColor(Qt::red));
    EXPECT_EQ(view.styledDelegate()->colorsFor(option, model.index(1, 0)).background, QColor(0xF1, 0xF0, 0xED));
    // With State_Selected in the option, the selection colour replaces the band colour.
    option.state |= QStyle::State_Selected;
    EXPECT_EQ(view.styledDelegate()->colorsFor(option, model.index(1, 0)).background, QColor(0x0A, 0x24, 0x6A));

    // Painting goes through the delegate without trouble.
    view.resize(300, 200);
    view.show();
    // Rendering to a pixmap runs the full paint path through the styled delegate.
    QPixmap canvas(view.size());
    view.render(&canvas);
}
