// TF_PesquisaGlobal5Report: the parameter record, the multiple selection, the
// active filter and the swallowed failures.

#include "dialog_fixture.h"

#include "lookup/TF_PesquisaGlobal5Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using lookup::TF_PesquisaGlobal5Report;
using lookup::TParametrosPesquisa;
using lookup_test::columnTexts;
using lookup_test::LookupTest;

namespace {

// SEL 0 puts an unticked check column first; ordering by CODIGO makes row i hold CODIGO i + 1.
const std::string kSelClientes = "SELECT 0 SEL, CODIGO, NOME FROM CLIENTE ORDER BY CODIGO";

} // namespace

class ReportTest : public LookupTest {
protected:
    // Sets only the members a test varies. The others keep the values left by the last reset,
    // which expectReset checks.
    void fill(const std::string& sql, bool multiple, int resultField = 1)
    {
        dlg.parametrosPesquisa.Sql = sql;
        dlg.parametrosPesquisa.utilizaMultiplasSelecao = multiple;
        dlg.parametrosPesquisa.ResultField = resultField;
    }
    // These are the defaults the record holds before the first Open and again after every return,
    // confirmed or failed.
    void expectReset() const
    {
        const TParametrosPesquisa& p = dlg.parametrosPesquisa;
        EXPECT_EQ(p.Sql, "");
        EXPECT_EQ(p.ResultField, 1);
        EXPECT_EQ(p.DefaultField, 2);
        EXPECT_EQ(p.DefaultOperator, 3);
        EXPECT_EQ(p.nomeCampoAtivo, "");
        EXPECT_EQ(p.Style, lookup::pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
    }
    // The SEL values of the rows, as the grid's check column shows them.
    std::vector<int> ticks() const
    {
        std::vector<int> t;
        // The comparison turns Qt::Checked into 1 and any other state into 0.
        for (int row = 0; row < dlg.DataSource1->rowCount(); ++row)
            t.push_back(dlg.DataSource1->data(dlg.DataSource1->index(row, TF_PesquisaGlobal5Report::kCheckColumn),
                                              Qt::CheckStateRole)
                            .toInt() == Qt::Checked);
        return t;
    }
    // Ticks through the model, bypassing the view's mouse handling.
    void tick(int row)
    {
        dlg.DataSource1->setData(dlg.DataSource1->index(row, TF_PesquisaGlobal5Report::kCheckColumn), Qt::Checked,
                                 Qt::CheckStateRole);
    }

    // Built with the test object, before SetUp attaches the database.
    TF_PesquisaGlobal5Report dlg;
};

TEST_F(ReportTest, StartsWithTheResetRecord)
{
    expectReset();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Pesquisa "));
}

TEST_F(ReportTest, MultipleSelectionReturnsTheTickedRowsInOrder)
{
    std::vector<int> afterSearch, afterAll, afterInvert;
    int currentAfterCommands = -1;
    bool panelShown = false, checkShown = false;
    QStringList entries;
    whenShown(&dlg, [&] {
        panelShown = !dlg.pnlMultiplasSelecao->isHidden();
        checkShown = !dlg.cxGrid1DBTableView1->isColumnHidden(TF_PesquisaGlobal5Report::kCheckColumn);
        for (int i = 0; i < dlg.ComboBox1->count(); ++i)
            entries << dlg.ComboBox1->itemText(i);
        // A real click on a tick box, one through the model, then a new search.
        const QRect box = dlg.cxGrid1DBTableView1->visualRect(dlg.DataSource1->index(0, 0));
        QTest::mouseClick(dlg.cxGrid1DBTableView1->viewport(), Qt::LeftButton, {}, box.center());
        tick(2);
        // Enabled by hand, because an empty search box leaves the button disabled.
        dlg.B_Localiza->setEnabled(true);
        // The search runs the query again, which loses both ticks made above.
        dlg.B_Localiza->click();
        afterSearch = ticks();

        // Row 3 is made current to check that the selection commands leave the current row where
        // it was.
        dlg.cxGrid1DBTableView1->setCurrentIndex(dlg.DataSource1->index(3, 2));
        dlg.b_SelecionarTodos->click();
        afterAll = ticks();
        dlg.b_InverterSelecao->click();
        // Inverting twice goes back to every row ticked, before the untick-all command clears
        // them.
        dlg.b_InverterSelecao->click();
        dlg.b_DesmarcarTodos->click();
        tick(1);
        // With only row 1 ticked, inverting ticks every other row, giving 1, 0, 1, 1, 1.
        dlg.b_InverterSelecao->click();
        afterInvert = ticks();
        currentAfterCommands = dlg.cxGrid1DBTableView1->currentIndex().row();
        dlg.b_DesmarcarTodos->click();
        tick(3);
        // Ticked out of order, row 3 then row 1. The result still comes in row order, CODIGO 2
        // then 4, because ResultField 1 counts after SEL.
        tick(1);
        dlg.B_OK->click();
    });
    fill(kSelClientes, true);
    const std::optional<QStringList> chosen = dlg.Open();

    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(checkShown);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME")}));
    EXPECT_EQ(afterSearch, (std::vector<int>{0, 0, 0, 0, 0}));  // a search drops the ticks
    EXPECT_EQ(afterAll, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(afterInvert, (std::vector<int>{1, 0, 1, 1, 1}));
    EXPECT_EQ(currentAfterCommands, 3);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
    // Even a confirmed Open leaves the parameter record reset.
    expectReset();
    EXPECT_FALSE(dlg.Query.isActive());
    EXPECT_TRUE(dialogs.messages().empty());
}

struct ResultCase {
    const char* name;
    bool multiple;
    const char* sql;
    int resultField;
    // The texts Open must return. An empty list here means a value holding no rows, which differs
    // from no value at all.
    std::vector<const char*> chosen;
};

void PrintTo(const ResultCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportResultTest : public ReportTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ReportResultTest, ConfirmedWithOk)
{
    const ResultCase& c = GetParam();
    bool shown = false;
    // Registered before fill and Open, because Open blocks until the dialog closes.
    whenShown(&dlg, [&] {
        shown = true;
        dlg.B_OK->click();
    });
    fill(c.sql, c.multiple, c.resultField);
    const std::optional<QStringList> chosen = dlg.Open();

    ASSERT_TRUE(chosen.has_value());
    QStringList want;
    for (const char* v : c.chosen)
        want << QString::fromUtf8(v);
    EXPECT_EQ(*chosen, want);
    expectReset();
}

// Lins gives two rows, 1 and 4, so the dialog shows and OK with no ticks returns an empty list.
// Without SEL, ResultField 1 is the first column, and OK stands on the first row, CODIGO 1.
INSTANTIATE_TEST_SUITE_P(
    Results, ReportResultTest,
    ::testing::Values(
        // Two rows, none ticked: an empty list, not none.
        ResultCase{"NoneTicked", true, "SELECT 0 SEL, CODIGO, NOME FROM CLIENTE WHERE CIDADE = 'Lins'", 1, {}},
        // One row: returned although its tick is 0 (picked at once on showing).
        ResultCase{"OnlyRowUnticked", true, "SELECT 0 SEL, CODIGO, NOME FROM CLIENTE WHERE CODIGO = 3", 1, {"3"}},
        ResultCase{"ResultFieldCountsAfterSel", true, "SELECT 0 SEL, CODIGO, NOME FROM CLIENTE WHERE CODIGO = 3",
                   2, {"D'Avila Ltda"}},
        ResultCase{"SingleSelectionCurrentRow", false, "SELECT NOME, CODIGO FROM CLIENTE ORDER BY CODIGO", 2, {"1"}},
        ResultCase{"SingleSelectionFirstColumn", false, "SELECT NOME, CODIGO FROM CLIENTE ORDER BY CODIGO", 1,
                   {"Alfa Carnes"}},
        // No row to stand on: nothing is chosen.
        ResultCase{"SingleSelectionNoRows", false, "SELECT NOME, CODIGO FROM CLIENTE WHERE 1 = 0", 1, {}}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

TEST_F(ReportTest, DoubleClickTicksTheRowAndConfirms)
{
    whenShown(&dlg, [&] {
        tick(0);
        // Row 2 is CODIGO 3. The double click ticks it and confirms, so with row 0 already ticked
        // the result is 1 and 3.
        doubleClickCell(dlg.cxGrid1DBTableView1, dlg.DataSource1->index(2, 2));
    });
    fill(kSelClientes, true);
    const std::optional<QStringList> chosen = dlg.Open();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

TEST_F(ReportTest, ActiveFilterFollowsTheBoxes)
{
    struct Seen {
        std::vector<std::string> codes;
        std::string lastItem;
        std::vector<QColor> textColors;
    };
    std::vector<Seen> seen;
    bool panelShown = false, flagHidden = false;
    QStringList entries;
    std::size_t sentBeforeNeither = 0, sentAfterNeither = 0;
    // Records the codes, the last statement item and each row's text colour as the draw handler
    // sets it. The selection is cleared first, because selected cells are drawn white on blue.
    auto look = [&] {
        Seen s;
        s.codes = columnTexts(*dlg.DataSource1, TF_PesquisaGlobal5Report::kFirstDataColumn);
        s.lastItem = dlg.Query.sql().lines().back();
        dlg.cxGrid1DBTableView1->selectionModel()->clear();
        for (int row = 0; row < dlg.DataSource1->rowCount(); ++row) {
            grid::CellColors colors;
            dlg.cxGrid1DBTableView1CustomDrawCell(dlg.DataSource1->index(row, 1), false, colors);
            s.textColors.push_back(colors.text);
        }
        seen.push_back(s);
    };
    whenShown(&dlg, [&] {
        panelShown = !dlg.pnlAtivo->isHidden();
        // Column 3 is ATIVO, hidden while the filter uses it.
        flagHidden = dlg.cxGrid1DBTableView1->isColumnHidden(3);
        for (int i = 0; i < dlg.ComboBox1->count(); ++i)
            entries << dlg.ComboBox1->itemText(i);
        look();
        // Adding Inativos to Ativos lists every row and empties the filter item; inactive rows 3
        // and 5 are drawn red.
        QTest::mouseClick(dlg.chkInativos, Qt::LeftButton);
        look();
        // With Ativos unticked, only inactive rows 3 and 5 remain, and ATIVO = 0 is the last item.
        QTest::mouseClick(dlg.chkAtivos, Qt::LeftButton);
        look();
        sentBeforeNeither = conn->sent.size();
        // Unticking Inativos too leaves neither box, which raises a message instead of running a
        // query.
        QTest::mouseClick(dlg.chkInativos, Qt::LeftButton);
        sentAfterNeither = conn->sent.size();
        dlg.B_Cancela->click();
    });
    fill("select codigo, nome, ativo from cliente order by codigo", false);
    EXPECT_FALSE(dlg.Open().has_value());

    EXPECT_TRUE(panelShown);  // "ativo" in the statement's text switched the filter on
    EXPECT_TRUE(flagHidden);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME")}));
    ASSERT_EQ(seen.size(), 3u);
    const QColor black(Qt::black), red(Qt::red);
    EXPECT_EQ(seen[0].codes, (std::vector<std::string>{"1", "2", "4"}));
    // The first look has only Ativos ticked, so the filter keeps active rows 1, 2 and 4.
    EXPECT_EQ(seen[0].lastItem, " AND ATIVO = 1 ");
    EXPECT_EQ(seen[0].textColors, (std::vector<QColor>{black, black, black}));
    EXPECT_EQ(seen[1].codes, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(seen[1].lastItem, "");
    EXPECT_EQ(seen[1].textColors, (std::vector<QColor>{black, black, red, black, red}));
    EXPECT_EQ(seen[2].codes, (std::vector<std::string>{"3", "5"}));
    EXPECT_EQ(seen[2].lastItem, " AND ATIVO = 0 ");
    // Neither box: the message, and no search.
    EXPECT_EQ(sentAfterNeither, sentBeforeNeither);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(dialogs.messages()[0].icon, ui::MessageIcon::Information);
    expectReset();

    // The next showing starts again with "Ativos" alone, and without a word.
    bool ativos = false, inativos = true;
    whenShown(&dlg, [&] {
        ativos = dlg.chkAtivos->isChecked();
        inativos = dlg.chkInativos->isChecked();
        dlg.B_Cancela->click();
    });
    fill("SELECT CODIGO, NOME, ATIVO FROM CLIENTE", false);
    dlg.Open();
    EXPECT_TRUE(ativos);
    EXPECT_FALSE(inativos);
    // Still one message, so the second showing raised none.
    EXPECT_EQ(dialogs.messages().size(), 1u);
}

TEST_F(ReportTest, SelectedRowsAreWhiteOnBlue)
{
    grid::CellColors colors;
    // Drawn with selected true before any Open has run.
    dlg.cxGrid1DBTableView1CustomDrawCell(dlg.DataSource1->index(0, 1), true, colors);
    EXPECT_EQ(colors.text, QColor(Qt::white));
    EXPECT_EQ(colors.background, QColor(10, 36, 106));
}

TEST_F(ReportTest, FailuresInsideOpenAreSwallowed)
{
    struct Case {
        const char* name;
        bool multiple;
        std::string sql;
    };
    // twelve is SEL, C2 to C11 and NOME, 12 columns; eleven is C1 to C11, 11 columns.
    std::string twelve = "SELECT 0 SEL";
    std::string eleven = "SELECT CODIGO C1";
    for (int i = 2; i <= 11; ++i) {
        twelve += ", CODIGO C" + std::to_string(i);
        eleven += ", CODIGO C" + std::to_string(i);
    }
    twelve += ", NOME FROM CLIENTE";
    eleven += " FROM CLIENTE";
    const Case cases[] = {
        {"TwelveColumnsWithSelection", true, twelve},
        {"ElevenColumnsWithout", false, eleven},
        {"RefusedStatement", false, "SELECT NADA FROM CLIENTE"},
        {"EmptyStatement", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.sql, c.multiple);
        // Set to X in every case; expectReset then shows that it was cleared again.
        dlg.parametrosPesquisa.nomeCampoAtivo = "X";
        // Each failure returns no value without showing the dialog, raising a message or reaching
        // the hook.
        EXPECT_FALSE(dlg.Open().has_value());
        expectReset();
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(errors.empty());

    // The most columns the grid binds: nine data columns shown.
    std::string nine = "SELECT 0 SEL";
    for (int i = 1; i <= 9; ++i)
        nine += ", CODIGO C" + std::to_string(i);
    nine += ", ATIVO FROM CLIENTE";
    int visible = -1;
    whenShown(&dlg, [&] {
        visible = 0;
        for (int col = 0; col < dlg.DataSource1->columnCount(); ++col)
            visible += dlg.cxGrid1DBTableView1->isColumnHidden(col) ? 0 : 1;
        dlg.B_Cancela->click();
    });
    fill(nine, true);
    dlg.Open();
    EXPECT_EQ(visible, 10);  // the tick and nine data columns
}

TEST_F(ReportTest, CancellingResetsSoASecondOpenRunsNothing)
{
    whenShown(&dlg, [&] { press(dlg.cxGrid1DBTableView1, Qt::Key_Escape); });
    fill(kSelClientes, true);
    // Changed so that expectReset shows Esc put it back to 3.
    dlg.parametrosPesquisa.DefaultOperator = 1;
    EXPECT_FALSE(dlg.Open().has_value());
    expectReset();

    const std::size_t sent = conn->sent.size();
    EXPECT_FALSE(dlg.Open().has_value());  // the empty statement is refused, silently
    // The refused empty statement still counts as one statement sent through the recording
    // connection.
    EXPECT_EQ(conn->sent.size(), sent + 1);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ReportTest, SearchTextLeftFromThePreviousUseFiltersTheFirstList)
{
    whenShown(&dlg, [&] {
        typeInto(dlg.Word_Search, QStringLiteral("al"));
        press(dlg.Word_Search, Qt::Key_Return);  // two rows: stays open
        dlg.B_Cancela->click();
    });
    fill(kSelClientes, true);
    // Cancelling leaves "al" in the search box for the next Open.
    dlg.Open();

    std::vector<std::string> codes;
    bool selected = false;
    whenShown(&dlg, [&] {
        // Column 1 is CODIGO after SEL; the first list is already filtered by "al", leaving 1 and
        // 4.
        codes = columnTexts(*dlg.DataSource1, 1);
        selected = dlg.Word_Search->selectedText() == QStringLiteral("al");
        dlg.B_Cancela->click();
    });
    fill(kSelClientes, true);
    dlg.Open();
    EXPECT_EQ(codes, (std::vector<std::string>{"1", "4"}));
    EXPECT_TRUE(selected);
}
