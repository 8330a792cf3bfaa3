// TF_PesquisaGlobal: the caller's own query with a WordSearch parameter, the
// whole row returned, and the ascending/descending toggle of the titles.

#include "dialog_fixture.h"

#include "lookup/TF_PesquisaGlobal.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using lookup::TF_PesquisaGlobal;
using lookup_test::columnTexts;
using lookup_test::LookupTest;

// Holds one dialog per test. Each test registers its actions with whenShown before calling Open,
// and checks after Open returns what those actions captured while the dialog was on screen.
class PesquisaTest : public LookupTest {
protected:
    // ResultField 2 makes Open return the second column (NOME), as the checks on v show.
    // WordSearch decides whether the dialog binds a :WordSearch pattern.
    void prepare(const std::string& sql, bool wordSearch = true)
    {
        dlg.Query.sql().setText(sql);
        dlg.ResultField = 2;
        dlg.WordSearch = wordSearch;
    }
    std::string bound() const
    {
        const auto& b = conn->bindings.back();
        auto it = b.find("WORDSEARCH");
        return it == b.end() ? "<none>" : it->second.asText();
    }

    TF_PesquisaGlobal dlg;
    // The caller's query filters through the bound parameter; each test appends its own ORDER BY
    // line.
    const std::string kFiltered = "SELECT CODIGO, NOME, CIDADE FROM CLIENTE\nWHERE Upper(NOME) LIKE :WordSearch";
};

TEST_F(PesquisaTest, SearchBindsAPatternAndOkReturnsTheWholeRow)
{
    std::vector<std::string> patterns;
    std::vector<std::string> names;
    bool panelShown = false;
    whenShown(&dlg, [&] {
        panelShown = !dlg.Panel1->isHidden();
        // The first query runs on showing with an empty box. In the contains mode that binds "%%",
        // which matches every non-null NOME.
        patterns.push_back(bound());
        // The blanks are trimmed, the text upper-cased and wrapped, giving "%LINS'%". The quote
        // stays as typed because the text is a bound value, not a literal.
        typeInto(dlg.Word_Search, QStringLiteral(" lins' "));
        press(dlg.Word_Search, Qt::Key_Return);  // searches, nothing found
        patterns.push_back(bound());
        dlg.Word_Search->setText(QStringLiteral("al"));
        // RadioButton2 is begins-with, so "al" binds "AL%". RadioButton1, checked next, goes back
        // to contains and binds "%AL%".
        dlg.RadioButton2->setChecked(true);
        press(dlg.Word_Search, Qt::Key_Return);
        patterns.push_back(bound());
        dlg.RadioButton1->setChecked(true);
        dlg.B_Pesquisa->click();
        patterns.push_back(bound());
        // Names are read after the "%AL%" search, so only the two clients containing AL remain.
        names = columnTexts(*dlg.DataSource1, 1);
        // Return on row 1 confirms that row, so v is its NOME.
        dlg.DBGrid1->setCurrentIndex(dlg.DataSource1->index(1, 1));
        press(dlg.DBGrid1, Qt::Key_Return);
    });
    prepare(kFiltered + "\nORDER BY CODIGO");
    const dbaccess::Value v = dlg.Open();

    EXPECT_TRUE(panelShown);
    // The typed text is bound, never written into the statement.
    EXPECT_EQ(patterns, (std::vector<std::string>{"%%", "%LINS'%", "AL%", "%AL%"}));
    for (const std::string& sql : conn->sent)
        EXPECT_EQ(sql.find("LINS"), std::string::npos);
    EXPECT_EQ(names, (std::vector<std::string>{"Alfa Carnes", "Zabumba Alimentos"}));
    EXPECT_EQ(v.asText(), "Zabumba Alimentos");
    // Results keep every column of the confirmed row, read 1-based: 1 is CODIGO, 3 is CIDADE.
    // Indexes 0 and 4 fall outside and give null.
    ASSERT_EQ(dlg.Results.size(), 3u);
    EXPECT_EQ(dlg.GetResults(1).asInteger(), 4);
    EXPECT_EQ(dlg.GetResults(3).asText(), "Lins");
    EXPECT_TRUE(dlg.GetResults(4).isNull());
    EXPECT_TRUE(dlg.GetResults(0).isNull());
    EXPECT_FALSE(dlg.Query.isActive());

    // Cancelling returns null and keeps the last confirmed row; the box starts empty.
    QString startText = QStringLiteral("?");
    // The same dialog opens a second time, and Escape in the grid cancels it.
    whenShown(&dlg, [&] {
        startText = dlg.Word_Search->text();
        press(dlg.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg.Open().isNull());
    EXPECT_TRUE(startText.isEmpty());
    EXPECT_EQ(dlg.GetResults(2).asText(), "Zabumba Alimentos");
}

TEST_F(PesquisaTest, TitleClicksToggleTheDirectionAndKeepTheCondition)
{
    std::vector<std::string> statements;
    std::vector<std::vector<std::string>> orders;
    whenShown(&dlg, [&] {
        for (int i = 0; i < 3; ++i) {
            emit dlg.DBGrid1->titleClicked(1);
            statements.push_back(dlg.Query.sql().text());
            orders.push_back(columnTexts(*dlg.DataSource1, 0));
        }
        dlg.B_Cancela->click();
    });
    // WordSearch is off, so the statement keeps its own :Minimo parameter, set to 3 just below.
    // Rows with CIDADE 'Lins' or CODIGO above 3 give codes 1, 5 and 4.
    prepare("SELECT CODIGO, NOME FROM CLIENTE\nWHERE CIDADE = 'Lins' OR CODIGO > :Minimo", false);
    dlg.Query.paramByName("Minimo").setFloat(3);
    dlg.Open();

    // The rewritten statement joins the lines with CRLF and writes the condition's keyword as "
    // where". Each click also adds " order by", the quoted title and its direction.
    const std::string head = "SELECT CODIGO, NOME FROM CLIENTE\r\n where CIDADE = 'Lins' OR CODIGO > :Minimo";
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0], head + " order by \"NOME\" ASC /* ORDER ASC */");
    // One more blank before "where" at every click, as the head keeps the old one.
    const std::string head2 = "SELECT CODIGO, NOME FROM CLIENTE\r\n  where CIDADE = 'Lins' OR CODIGO > :Minimo";
    const std::string head3 = "SELECT CODIGO, NOME FROM CLIENTE\r\n   where CIDADE = 'Lins' OR CODIGO > :Minimo";
    EXPECT_EQ(statements[1], head2 + " order by \"NOME\" DESC /* ORDER DESC */");
    EXPECT_EQ(statements[2], head3 + " order by \"NOME\" ASC /* ORDER ASC */");
    // The parameter kept its value through every reordering.
    EXPECT_EQ(orders[0], (std::vector<std::string>{"1", "5", "4"}));  // Alfa, Gama, Zabumba
    EXPECT_EQ(orders[1], (std::vector<std::string>{"4", "5", "1"}));
    EXPECT_EQ(orders[2], orders[0]);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PesquisaTest, FailedReorderingRestoresTheStatement)
{
    // The caller's statement has "order by" inside a string literal. Clicking a title shows one
    // error message and puts the single original line back, so the five rows stay listed.
    const std::string own = "SELECT CODIGO, NOME FROM CLIENTE WHERE NOME <> 'sorted order by hand'";
    std::vector<std::string> after;
    int rows = -1;
    whenShown(&dlg, [&] {
        emit dlg.DBGrid1->titleClicked(1);
        after = dlg.Query.sql().lines();
        rows = dlg.DataSource1->rowCount();
        dlg.B_Cancela->click();
    });
    prepare(own, false);
    dlg.Open();

    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(dialogs.messages()[0].icon, ui::MessageIcon::Error);
    EXPECT_EQ(after, std::vector<std::string>{own});
    EXPECT_EQ(rows, 5);
    EXPECT_TRUE(errors.empty());  // ended silently
}

TEST_F(PesquisaTest, KeysBelongToTheGridAndThePanel)
{
    std::size_t before = 0, afterF3InGrid = 0, afterF3InBox = 0;
    bool openAfterEscInBox = false, gridFocusedAfterEnter = false;
    whenShown(&dlg, [&] {
        // F3 in the grid sends one more statement, while F3 in the box sends none. Escape in the
        // box leaves the dialog open, and Return in the box moves focus to the grid.
        before = conn->sent.size();
        press(dlg.DBGrid1, Qt::Key_F3);
        afterF3InGrid = conn->sent.size();
        press(dlg.Word_Search, Qt::Key_F3);
        afterF3InBox = conn->sent.size();
        press(dlg.Word_Search, Qt::Key_Escape);
        openAfterEscInBox = dlg.isVisible();
        press(dlg.Word_Search, Qt::Key_Return);
        gridFocusedAfterEnter = dlg.focusWidget() == dlg.DBGrid1;
        // Double-clicking row 0 confirms it. The rows are ordered by CODIGO, so that row is code
        // 1, Alfa Carnes.
        doubleClickCell(dlg.DBGrid1, dlg.DataSource1->index(0, 1));
    });
    prepare(kFiltered + "\nORDER BY CODIGO");
    const dbaccess::Value v = dlg.Open();

    EXPECT_EQ(afterF3InGrid, before + 1);
    EXPECT_EQ(afterF3InBox, afterF3InGrid);
    EXPECT_TRUE(openAfterEscInBox);
    EXPECT_TRUE(gridFocusedAfterEnter);
    EXPECT_EQ(v.asText(), "Alfa Carnes");
}

TEST_F(PesquisaTest, RefusedStatementOpensWithAnEmptyList)
{
    int rows = -1;
    bool panelHidden = false, searchEnabled = true;
    whenShown(&dlg, [&] {
        rows = dlg.DataSource1->rowCount();
        panelHidden = dlg.Panel1->isHidden();
        searchEnabled = dlg.Pesquisar1->isEnabled();
        dlg.B_Cancela->click();
    });
    // The table does not exist, so opening fails. The dialog still shows, with no rows, a hidden
    // panel and a disabled search action, and the database error reaches errors once.
    prepare("SELECT CODIGO FROM NAO_EXISTE", false);
    EXPECT_TRUE(dlg.Open().isNull());
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(panelHidden);
    EXPECT_FALSE(searchEnabled);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ORA-00942"), std::string::npos);
}
