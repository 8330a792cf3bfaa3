// TF_PesquisaGlobal5 driven as a user would: typing, keys, clicks on titles.

#include "dialog_fixture.h"

#include "lookup/SearchStatement.h"
#include "lookup/TF_PesquisaGlobal5.h"

#include "dbaccess/Query.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using lookup::TF_PesquisaGlobal5;
using lookup_test::columnTexts;
using lookup_test::LookupTest;

namespace {

// Tests compare the generated items against this exact text, which appears unchanged as the second
// item.
const std::string kClientes = "SELECT CODIGO, NOME FROM CLIENTE";

// Returns the last n items, or all of them when n exceeds the size; for example, n = 3 on six
// items gives items 3 to 5.
std::vector<std::string> tail(const std::vector<std::string>& items, std::size_t n)
{
    return std::vector<std::string>(items.end() - static_cast<long>(std::min(n, items.size())), items.end());
}

// Counts the items that contain text as a substring, so a test can show that a clause appears once
// after repeated searches.
int countContaining(const std::vector<std::string>& items, const std::string& text)
{
    return static_cast<int>(std::count_if(items.begin(), items.end(),
                                          [&](const std::string& i) { return i.find(text) != std::string::npos; }));
}

// Clicks 3 pixels inside the section's left edge, half way down the header;
// sectionViewportPosition already accounts for horizontal scrolling.
void clickTitle(grid::DataGrid* grid, int column)
{
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 3, header->height() / 2));
}

} // namespace

class Pesquisa5Test : public LookupTest {
protected:
    // Built with the test object, before SetUp attaches the database.
    TF_PesquisaGlobal5 dlg;
};

TEST_F(Pesquisa5Test, OrderFieldOrdersTheFirstListAndATitleClickReplacesIt)
{
    std::vector<std::string> opened, clicked;
    std::vector<std::string> namesFirst, codesAfter;
    whenShown(&dlg, [&] {
        opened = dlg.Query.sql().lines();
        namesFirst = columnTexts(*dlg.DataSource1, 1);
        clickTitle(dlg.DBGrid1, 0);
        clicked = dlg.Query.sql().lines();
        codesAfter = columnTexts(*dlg.DataSource1, 0);
        dlg.B_Cancela->click();
    });
    // The sixth argument is " NOME ", with spaces, and it still yields ORDER BY "NOME", so the
    // first list comes alphabetically. The title click on CODIGO then replaces that order instead
    // of adding a second one.
    const dbaccess::Value v = dlg.Open(kClientes, 1, 2, 3, lookup::pgWordSearch, " NOME ");

    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(opened, (std::vector<std::string>{"SELECT * FROM (", kClientes, ")", "/* Clausula WHERE */",
                                                 "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    EXPECT_EQ(namesFirst, (std::vector<std::string>{"Alfa Carnes", "Beta Frigorífico", "D'Avila Ltda", "Gama",
                                                     "Zabumba Alimentos"}));
    EXPECT_EQ(tail(clicked, 2), (std::vector<std::string>{"/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    EXPECT_EQ(countContaining(clicked, "ORDER BY \""), 1);
    EXPECT_EQ(codesAfter, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    // The items go to the database joined by line breaks, and the query is closed afterwards.
    EXPECT_EQ(conn->sent.front(), "SELECT * FROM (\n" + kClientes + "\n)\n/* Clausula WHERE */\n"
                                  "/* Clausula ORDER BY */\nORDER BY \"NOME\"");
    EXPECT_FALSE(dlg.Query.isActive());
}

TEST_F(Pesquisa5Test, RowIdColumnIsHiddenAndLeftOutOfTheColumnList)
{
    QStringList entries;
    QString selected;
    bool hidden = false;
    whenShown(&dlg, [&] {
        for (int i = 0; i < dlg.ComboBox1->count(); ++i)
            entries << dlg.ComboBox1->itemText(i);
        selected = dlg.ComboBox1->currentText();
        hidden = dlg.DBGrid1->isColumnHidden(0);
        // The statement orders by CODIGO, so row 1 is CODIGO 2; column 2 is NOME, with column 0
        // being the hidden ROWID.
        dlg.DBGrid1->setCurrentIndex(dlg.DataSource1->index(1, 2));
        press(dlg.DBGrid1, Qt::Key_Return);
    });
    const dbaccess::Value v =
        dlg.Open("SELECT ROWID, CODIGO, NOME FROM CLIENTE ORDER BY CODIGO", 3, 2, 3, lookup::pgWordSearch, "");

    // Only the data columns are listed, so ComboBox1 index 0 is CODIGO even though CODIGO is field
    // 2 of the statement.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME")}));
    EXPECT_EQ(selected, QStringLiteral("CODIGO"));  // DefaultField 2 counts the ROWID column
    EXPECT_TRUE(hidden);
    EXPECT_EQ(v.asText(), "Beta Frigorífico");  // ResultField 3 counts it too
}

// Each case sets the text, presses Enter in the search box, and checks the generated condition and
// whether the dialog closed on a single row.
struct SearchCase {
    const char* name;
    const char* text;
    int defaultOperator;   // 1-based in "Iniciado", "Finalizado", "Contendo", ...
    const char* condition; // the item after the WHERE marker
    int picked;            // the returned CODIGO when the search picks at once; 0 when it stays open
    int rowsLeft;          // rows in the grid when it stays open
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to the dialog fixture, so each case runs on a freshly seeded database and a
// fresh dialog.
class Pesquisa5SearchTest : public Pesquisa5Test, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Pesquisa5SearchTest, SearchFromTheSearchBox)
{
    const SearchCase& c = GetParam();
    std::vector<std::string> items;
    bool stillOpen = false;
    int rows = -1, currentRow = -1;
    QWidget* focus = nullptr;
    whenShown(&dlg, [&] {
        // setText instead of typeInto, so no key events reach the box before Enter.
        dlg.Word_Search->setText(QString::fromUtf8(c.text));
        press(dlg.Word_Search, Qt::Key_Return);
        items = dlg.Query.sql().lines();
        stillOpen = dlg.isVisible();
        if (stillOpen) {
            rows = dlg.DataSource1->rowCount();
            currentRow = dlg.DBGrid1->currentIndex().row();
            focus = dlg.focusWidget();
            dlg.B_Cancela->click();
        }
    });
    const dbaccess::Value v = dlg.Open(kClientes, 1, 2, c.defaultOperator, lookup::pgWordSearch, "");

    ASSERT_GE(items.size(), 5u);
    // Items 0 to 2 wrap kClientes in SELECT * FROM ( … ), so the WHERE marker is item 3 and the
    // condition is item 4.
    EXPECT_EQ(items[3], "/* Clausula WHERE */");
    EXPECT_EQ(items[4], c.condition);
    EXPECT_EQ(items[5], "/* Clausula ORDER BY */");
    // Texts with quotes, comment starters or semicolons must neither reach the exception hook nor
    // raise a message box.
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(dialogs.messages().empty());
    if (c.picked) {
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(v.asInteger(), c.picked);
    } else {
        EXPECT_TRUE(stillOpen);
        EXPECT_TRUE(v.isNull());
        EXPECT_EQ(rows, c.rowsLeft);
        if (c.rowsLeft >= 2) {
            // Ended silently on the first row; the focus stays in the search box.
            EXPECT_EQ(currentRow, 0);
            EXPECT_EQ(focus, dlg.Word_Search);
        } else {
            EXPECT_EQ(focus, dlg.DBGrid1);
        }
    }
}

// Operator 3 puts % on both sides of the upper-cased text, operator 1 only after it, operator 2
// only before, and operator 5 compares with <. A quote is doubled, so d'avila becomes '%D''AVILA%'
// and finds only row 3. The á is left lower-case and matches nothing. "GA" with operator 1 matches
// only GAMA, so 5 is picked.
INSTANTIATE_TEST_SUITE_P(
    Searches, Pesquisa5SearchTest,
    ::testing::Values(
        SearchCase{"OneRowPicks", "ab", 3, "WHERE Upper(\"NOME\") LIKE '%AB%' ", 4, 0},
        SearchCase{"QuoteFindsItsRow", "d'avila", 3, "WHERE Upper(\"NOME\") LIKE '%D''AVILA%' ", 3, 0},
        SearchCase{"TwoRowsEndSilently", "al", 3, "WHERE Upper(\"NOME\") LIKE '%AL%' ", 0, 2},
        SearchCase{"NoRowsKeepTheDialog", "xyz", 3, "WHERE Upper(\"NOME\") LIKE '%XYZ%' ", 0, 0},
        SearchCase{"AccentedLettersStayAsTyped", "ávila", 3, "WHERE Upper(\"NOME\") LIKE '%áVILA%' ", 0, 0},
        SearchCase{"DefaultOperatorOneIsIniciado", "GA", 1, "WHERE Upper(\"NOME\") LIKE 'GA%' ", 5, 0},
        SearchCase{"Finalizado", "ltda", 2, "WHERE Upper(\"NOME\") LIKE '%LTDA' ", 3, 0},
        // Text that would widen the condition if it were not a literal finds nothing.
        SearchCase{"InjectedOrFindsNothing", "x' OR '1'='1", 3, "WHERE Upper(\"NOME\") LIKE '%X'' OR ''1''=''1%' ", 0,
                   0},
        SearchCase{"CommentStarterStaysText", "a' --", 3, "WHERE Upper(\"NOME\") LIKE '%A'' --%' ", 0, 0},
        SearchCase{"StatementEndStaysText", "'; DELETE FROM CLIENTE; --", 5,
                   "WHERE Upper(\"NOME\") < '''; DELETE FROM CLIENTE; --' ", 0, 0}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(Pesquisa5Test, RepeatedSearchesAndTitleClicksKeepOneItemEach)
{
    std::vector<std::string> afterTwo, afterClick, afterThird;
    std::vector<std::string> codes;
    whenShown(&dlg, [&] {
        typeInto(dlg.Word_Search, QStringLiteral("x"));
        // F3 searches for "x", which no name contains, so the dialog stays open with no rows.
        press(dlg.Word_Search, Qt::Key_F3);
        dlg.Word_Search->setText(QStringLiteral("l"));
        dlg.B_Localiza->click();  // several rows: ends silently
        afterTwo = dlg.Query.sql().lines();
        // The CODIGO title click keeps the '%L%' condition and appends the order. ALFA CARNES,
        // D'AVILA LTDA and ZABUMBA ALIMENTOS give codes 1, 3 and 4.
        clickTitle(dlg.DBGrid1, 0);
        afterClick = dlg.Query.sql().lines();
        codes = columnTexts(*dlg.DataSource1, 0);
        // Searching again with the same text must rebuild identical items, order included, rather
        // than add a second WHERE.
        dlg.B_Localiza->click();
        afterThird = dlg.Query.sql().lines();
        dlg.B_Cancela->click();
    });
    dlg.Open(kClientes, 1, 2, 3, lookup::pgWordSearch, "");

    EXPECT_EQ(tail(afterTwo, 3), (std::vector<std::string>{"/* Clausula WHERE */",
                                                            "WHERE Upper(\"NOME\") LIKE '%L%' ",
                                                            "/* Clausula ORDER BY */"}));
    EXPECT_EQ(countContaining(afterTwo, "WHERE Upper"), 1);
    EXPECT_EQ(tail(afterClick, 4),
              (std::vector<std::string>{"/* Clausula WHERE */", "WHERE Upper(\"NOME\") LIKE '%L%' ",
                                        "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
    EXPECT_EQ(codes, (std::vector<std::string>{"1", "3", "4"}));
    EXPECT_EQ(afterThird, afterClick);
    EXPECT_EQ(countContaining(afterThird, "/* Clausula WHERE */"), 1);
}

TEST_F(Pesquisa5Test, KeyboardAndMouseCommands)
{
    struct Step {
        const char* name;
        std::function<void(TF_PesquisaGlobal5&)> act;
        bool confirmed;
    };
    // Every step stands on row 2, column 1 first. The confirming steps must return that row's
    // NOME, and the others a null value.
    const Step steps[] = {
        {"EnterInGridConfirms", [](TF_PesquisaGlobal5& d) { press(d.DBGrid1, Qt::Key_Return); }, true},
        {"KeypadEnterInGridConfirms", [](TF_PesquisaGlobal5& d) { press(d.DBGrid1, Qt::Key_Enter); }, true},
        {"EnterInAComboConfirms", [](TF_PesquisaGlobal5& d) { press(d.ComboBox2, Qt::Key_Return); }, true},
        {"DoubleClickConfirms",
         [](TF_PesquisaGlobal5& d) { doubleClickCell(d.DBGrid1, d.DataSource1->index(2, 1)); },
         true},
        {"OkButtonConfirms", [](TF_PesquisaGlobal5& d) { d.B_OK->click(); }, true},
        {"EscCancels", [](TF_PesquisaGlobal5& d) { press(d.Word_Search, Qt::Key_Escape); }, false},
        {"CancelButtonCancels", [](TF_PesquisaGlobal5& d) { d.B_Cancela->click(); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Declared inside the loop, so each step starts from a newly built dialog rather than from
        // what the previous step left.
        TF_PesquisaGlobal5 d;
        whenShown(&d, [&] {
            // Set inside the action, because the grid has rows only once Open has run the query.
            d.DBGrid1->setCurrentIndex(d.DataSource1->index(2, 1));
            step.act(d);
        });
        // Ordered by CODIGO, so row 2 is CODIGO 3. ResultField 2 is NOME, so a confirm returns
        // D'Avila Ltda.
        const dbaccess::Value v = d.Open(kClientes + " ORDER BY CODIGO", 2, 2, 3, lookup::pgWordSearch, "");
        if (step.confirmed)
            EXPECT_EQ(v.asText(), "D'Avila Ltda");
        else
            EXPECT_TRUE(v.isNull());
    }
}

TEST_F(Pesquisa5Test, SearchButtonFollowsTheTextButKeysSearchAlways)
{
    bool enabledEmpty = true, enabledTyped = false, focusOnSearch = false;
    std::size_t before = 0, afterF3 = 0;
    whenShown(&dlg, [&] {
        focusOnSearch = dlg.focusWidget() == dlg.Word_Search;
        enabledEmpty = dlg.B_Localiza->isEnabled();
        before = conn->sent.size();
        press(dlg.DBGrid1, Qt::Key_F3);  // empty text, "Contendo": every row with a name
        afterF3 = conn->sent.size();
        typeInto(dlg.Word_Search, QStringLiteral("q"));
        enabledTyped = dlg.B_Localiza->isEnabled();
        dlg.B_Cancela->click();
    });
    // The box keeps its text between calls, so it is cleared here to make this Open start with an
    // empty box and a disabled button.
    dlg.Word_Search->clear();
    dlg.Open(kClientes, 1, 2, 3, lookup::pgWordSearch, "");

    EXPECT_TRUE(focusOnSearch);
    EXPECT_FALSE(enabledEmpty);
    // F3 sends exactly one statement although the button is disabled for the empty text.
    EXPECT_EQ(afterF3, before + 1);
    EXPECT_TRUE(enabledTyped);
    EXPECT_EQ(dlg.Tag, 1);
}

TEST_F(Pesquisa5Test, SingleStyleOffersNoSearch)
{
    bool panelHidden = false, buttonHidden = false, gridFocused = false;
    std::size_t before = 0, after = 0;
    whenShown(&dlg, [&] {
        panelHidden = dlg.Panel1->isHidden();
        buttonHidden = dlg.B_Localiza->isHidden();
        gridFocused = dlg.focusWidget() == dlg.DBGrid1;
        before = conn->sent.size();
        // In pgSingle style, F3 must not reach the database, so the count of sent statements stays
        // the same.
        press(dlg.DBGrid1, Qt::Key_F3);
        after = conn->sent.size();
        // Enter confirms row 0. The grid is ordered by CODIGO and ResultField is 1, so the value
        // is 1.
        press(dlg.DBGrid1, Qt::Key_Return);
    });
    const dbaccess::Value v = dlg.Open(kClientes + " ORDER BY CODIGO", 1, 2, 3, lookup::pgSingle, "");

    EXPECT_TRUE(panelHidden);
    EXPECT_TRUE(buttonHidden);
    EXPECT_TRUE(gridFocused);
    EXPECT_EQ(after, before);
    EXPECT_EQ(dlg.Tag, 0);
    EXPECT_EQ(v.asInteger(), 1);
}

TEST_F(Pesquisa5Test, SearchTextAndCaseOptionOutliveTheCall)
{
    QString text;
    bool minusculas = false;
    whenShown(&dlg, [&] {
        typeInto(dlg.Word_Search, QStringLiteral("al"));
        dlg.RadioMinuscula->setChecked(true);
        dlg.B_Cancela->click();
    });
    dlg.Open(kClientes, 1, 2, 3, lookup::pgWordSearch, "");
    // The same dialog object is shown again. It must bring back "al", fully selected, and the
    // Minúscula option chosen during the first showing.
    whenShown(&dlg, [&] {
        text = dlg.Word_Search->selectedText();  // the whole text, selected
        minusculas = dlg.RadioMinuscula->isChecked();
        dlg.B_Cancela->click();
    });
    dlg.Open(kClientes, 1, 2, 3, lookup::pgWordSearch, "");

    EXPECT_EQ(text, QStringLiteral("al"));
    EXPECT_TRUE(minusculas);
}

TEST_F(Pesquisa5Test, RefusedStatements)
{
    // Refused by Open: the caller gets the error and no dialog appears.
    EXPECT_THROW(dlg.Open("SELECT NADA FROM CLIENTE", 1, 2, 3, lookup::pgWordSearch, ""), std::exception);
    // A statement refused inside Open leaves the query closed and shows nothing, so no whenShown
    // is needed before it.
    EXPECT_FALSE(dlg.Query.isActive());

    // Refused in a search: the application-wide handler gets it, the dialog stays with its query closed.
    bool open = false, active = true;
    // This action runs during the Open below, the first one that actually shows the dialog.
    whenShown(&dlg, [&] {
        dlg.ComboBox1->setCurrentIndex(0);  // CODIGO, a number
        dlg.ComboBox2->setCurrentIndex(3);  // "="
        dlg.RadioIdentico->setChecked(true);
        typeInto(dlg.Word_Search, QStringLiteral("abc"));
        dlg.B_Localiza->click();
        open = dlg.isVisible();
        active = dlg.Query.isActive();
        dlg.RadioMaiuscula->setChecked(true);
        dlg.B_Cancela->click();
    });
    // Cleared so that this Open's first list is unfiltered; the failing search happens inside this
    // call.
    dlg.Word_Search->clear();
    dlg.Open(kClientes, 1, 2, 3, lookup::pgWordSearch, "");
    EXPECT_TRUE(open);
    EXPECT_FALSE(active);
    ASSERT_EQ(errors.size(), 1u);
    // The hook receives the database's own error text, which is checked here only for its code.
    EXPECT_NE(errors[0].find("ORA-01722"), std::string::npos);
}

TEST_F(Pesquisa5Test, HostileTextsLeaveTheTableAndTheStatementAlone)
{
    // Each text is tried with every operator. Afterwards the table must still hold five rows, and
    // no error may have reached the hook.
    const std::vector<QString> hostile{
        QStringLiteral("'"),
        QStringLiteral("x'); DELETE FROM CLIENTE; --"),
        QStringLiteral("*/ OR 1=1 /*"),
        QStringLiteral("/* Clausula ORDER BY */"),
        QString::fromUtf8("a\tb\x01'c"),
        QString(3000, QLatin1Char('\'')),
    };
    int opened = 0;
    for (const QString& text : hostile) {
        whenShown(&dlg, [&] {
            dlg.Word_Search->setText(text);
            ++opened;
            // Every operator in turn; a search that leaves one row closes the dialog.
            for (int op = 0; op < dlg.ComboBox2->count() && dlg.isVisible(); ++op) {
                dlg.ComboBox2->setCurrentIndex(op);
                dlg.B_Localiza->click();
            }
            if (dlg.isVisible())
                dlg.B_Cancela->click();
        });
        // Blocks until the action cancels or a one-row search closes the dialog. Each text
        // registers its own whenShown, because one registration acts on one showing.
        dlg.Open(kClientes, 1, 2, 3, lookup::pgWordSearch, "");
    }
    EXPECT_EQ(opened, static_cast<int>(hostile.size()));
    EXPECT_TRUE(errors.empty()) << errors.front();
    // A separate query, opened by the database name after all dialogs have closed, counts the
    // rows.
    dbaccess::Query count("Data_Base");
    count.sql().setText("SELECT COUNT(*) N FROM CLIENTE");
    count.open();
    // Five rows means none of the searches removed anything.
    EXPECT_EQ(count.field(0).asInteger(), 5);
}
