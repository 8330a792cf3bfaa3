// TF_PesquisaGlobal2: what differs from TF_PesquisaGlobal5.

#include "dialog_fixture.h"

#include "lookup/TF_PesquisaGlobal2.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using lookup::TF_PesquisaGlobal2;
using lookup_test::columnTexts;
using lookup_test::LookupTest;

class Pesquisa2Test : public LookupTest {
protected:
    // dlg is built with the test object, before SetUp attaches the database.
    TF_PesquisaGlobal2 dlg;
};

TEST_F(Pesquisa2Test, SearchesWithoutPickingAndShowsRowIds)
{
    QString op, firstEntry;
    bool buttonEnabled = false, rowIdShown = false, stillOpen = false, focusOnSearch = false, focusOnGrid = false;
    int rows = -1;
    std::vector<std::string> items, titled;
    whenShown(&dlg, [&] {
        op = dlg.ComboBox2->currentText();
        firstEntry = dlg.ComboBox1->itemText(0);
        rowIdShown = !dlg.DBGrid1->isColumnHidden(0);
        buttonEnabled = dlg.B_Pesquisa->isEnabled();
        focusOnSearch = dlg.focusWidget() == dlg.Word_Search;
        typeInto(dlg.Word_Search, QStringLiteral("ab"));
        // Enter anywhere in the search panel searches, then goes to the grid.
        press(dlg.ComboBox2, Qt::Key_Return);
        items = dlg.Query.sql().lines();
        stillOpen = dlg.isVisible();
        rows = dlg.DataSource1->rowCount();
        focusOnGrid = dlg.focusWidget() == dlg.DBGrid1;
        // Column 2 is NOME, after ROWID at 0 and CODIGO at 1; the click adds ORDER BY "NOME" and
        // keeps the WHERE condition.
        emit dlg.DBGrid1->titleClicked(2);
        titled = dlg.Query.sql().lines();
        // Enter in the grid confirms the one remaining row, which closes the dialog and lets Open
        // return.
        press(dlg.DBGrid1, Qt::Key_Return);
    });
    // ResultField 2 is CODIGO, with ROWID counted as field 1, and DefaultField 3 is NOME; "ab"
    // matches only Zabumba Alimentos, so the value returned is its CODIGO 4.
    const dbaccess::Value v =
        dlg.Open("SELECT ROWID, CODIGO, NOME FROM CLIENTE", 2, 3, 1, lookup::pgWordSearch);

    EXPECT_EQ(op, QStringLiteral("Contendo"));  // DefaultOperator 1 in this dialog's list
    EXPECT_EQ(firstEntry, QStringLiteral("ROWID"));
    EXPECT_TRUE(rowIdShown);
    EXPECT_TRUE(buttonEnabled);
    EXPECT_TRUE(focusOnSearch);
    // Six items: the three lines wrapping the statement, the WHERE marker, the condition at index
    // 4, and the ORDER BY marker.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[4], "WHERE Upper(\"NOME\") LIKE '%AB%' ");
    EXPECT_TRUE(stillOpen);  // one row, no automatic pick
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(focusOnGrid);
    EXPECT_EQ(std::vector<std::string>(titled.begin() + 3, titled.end()),
              (std::vector<std::string>{"/* Clausula WHERE */", "WHERE Upper(\"NOME\") LIKE '%AB%' ",
                                        "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    EXPECT_EQ(v.asInteger(), 4);
    // Open closes the query before it returns, whether the row was picked or not.
    EXPECT_FALSE(dlg.Query.isActive());
}

TEST_F(Pesquisa2Test, SingleStyleHidesThePanel)
{
    bool hidden = false, searchDisabled = false;
    std::vector<std::string> names;
    whenShown(&dlg, [&] {
        hidden = dlg.Panel1->isHidden() && dlg.B_Pesquisa->isHidden();
        // In this style the Pesquisar1 action is disabled along with the hidden panel.
        searchDisabled = !dlg.Pesquisar1->isEnabled();
        names = columnTexts(*dlg.DataSource1, 0);
        press(dlg.DBGrid1, Qt::Key_Escape);
    });
    // The statement's own ORDER BY NOME sets the grid order, so the two Lins customers come
    // alphabetically; Esc then gives a null value.
    const dbaccess::Value v =
        dlg.Open("SELECT NOME FROM CLIENTE WHERE CIDADE = 'Lins' ORDER BY NOME", 1, 1, 1, lookup::pgSingle);

    EXPECT_TRUE(hidden);
    EXPECT_TRUE(searchDisabled);
    EXPECT_EQ(names, (std::vector<std::string>{"Alfa Carnes", "Zabumba Alimentos"}));
    EXPECT_TRUE(v.isNull());
}
