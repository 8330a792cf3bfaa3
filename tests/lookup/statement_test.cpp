// The statement rules of the lookup dialogs, without any window: the
// predicate, the condition item, the two markers, the orderings, and the proof
// that no search text can end or change a statement.

#include "lookup/SearchStatement.h"

#include "dbaccess/dialect/Lexer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace lookup;
using dbaccess::dialect::Token;
using dbaccess::dialect::TokenKind;

namespace {

std::string joined(const std::vector<std::string>& items)
{
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i)
        s += (i ? "\n" : "") + items[i];
    return s;
}

struct PredicateCase {
    const char* op;
    std::string value;
    const char* predicate;
};

void PrintTo(const PredicateCase& c, std::ostream* os)
{
    *os << c.op << " " << ::testing::PrintToString(c.value);
}

class PredicadoTest : public ::testing::TestWithParam<PredicateCase> {};

} // namespace

TEST_P(PredicadoTest, WritesTheValueAsOneLiteral)
{
    EXPECT_EQ(Predicado(GetParam().op, GetParam().value), GetParam().predicate);
}

INSTANTIATE_TEST_SUITE_P(
    Operators, PredicadoTest,
    ::testing::Values(PredicateCase{"Contendo", "AB", "LIKE '%AB%' "},
                      PredicateCase{"Iniciado", "AB", "LIKE 'AB%' "},
                      PredicateCase{"Finalizado", "AB", "LIKE '%AB' "},
                      PredicateCase{"=", "10", "= '10' "},
                      PredicateCase{"<", "10", "< '10' "},
                      PredicateCase{"<=", "10", "<= '10' "},
                      PredicateCase{">", "10", "> '10' "},
                      PredicateCase{">=", "10", ">= '10' "},
                      PredicateCase{"<>", "10", "<> '10' "},
                      // Empty text: every row whose column is not null.
                      PredicateCase{"Contendo", "", "LIKE '%%' "},
                      // Blanks and control characters at the ends go, inner ones stay.
                      PredicateCase{"Contendo", "  \t A B \r\n", "LIKE '%A B%' "},
                      PredicateCase{"=", std::string("\x01X\x7f", 3), "= 'X' "},
                      // Quotes doubled; % and _ keep their pattern meaning.
                      PredicateCase{"Contendo", "D'AVILA", "LIKE '%D''AVILA%' "},
                      PredicateCase{"=", "'", "= '''' "},
                      PredicateCase{"Iniciado", "10%_", "LIKE '10%_%' "},
                      // A NUL inside the text is dropped: it would end the statement.
                      PredicateCase{"=", std::string("A\0B", 3), "= 'AB' "}));

TEST(Predicado, RefusesAnOperatorOutsideTheLists)
{
    EXPECT_THROW(Predicado("", "A"), std::invalid_argument);
    EXPECT_THROW(Predicado("= 'x' OR 1=1 --", "A"), std::invalid_argument);
    EXPECT_THROW(Predicado("contendo", "A"), std::invalid_argument);
}

TEST(SearchStatement, OperatorListsDifferInTheirFirstEntries)
{
    // DefaultOperator 1 means "Iniciado" in one dialog and "Contendo" in the other.
    EXPECT_EQ(operatorsIniciadoFirst().front(), "Iniciado");
    EXPECT_EQ(operatorsContendoFirst().front(), "Contendo");
    const std::vector<std::string> tail{"=", "<", "<=", ">", ">=", "<>"};
    for (const auto* list : {&operatorsIniciadoFirst(), &operatorsContendoFirst()}) {
        ASSERT_EQ(list->size(), 9u);
        EXPECT_EQ(std::vector<std::string>(list->begin() + 3, list->end()), tail);
    }
    EXPECT_EQ(operatorsIniciadoFirst()[2], "Contendo");
}

TEST(SearchStatement, ConditionItemFollowsTheCaseOption)
{
    struct Case {
        CaseOption option;
        const char* text;
        const char* item;
    };
    const Case cases[] = {
        {CaseOption::Maiusculas, "ab", "WHERE Upper(\"NOME\") LIKE '%AB%' "},
        // Only a-z change case: accented letters stay as typed.
        {CaseOption::Maiusculas, "ação", "WHERE Upper(\"NOME\") LIKE '%AçãO%' "},
        {CaseOption::Minusculas, "AÇÃO", "WHERE Lower(\"NOME\") LIKE '%aÇÃo%' "},
        {CaseOption::Identico, "Ab", "WHERE \"NOME\" LIKE '%Ab%' "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conditionItem("NOME", c.option, "Contendo", c.text), c.item) << c.text;

    // The column name is matched exactly, a double quote in it doubled.
    EXPECT_EQ(columnExpression(CaseOption::Identico, "Nome \"X\""), "\"Nome \"\"X\"\"\"");
}

TEST(SearchStatement, WrappedStatementsCarryTheMarkers)
{
    const std::string sql = "SELECT CODIGO, NOME\nFROM CLIENTE";
    EXPECT_EQ(wrappedStatement(sql),
              (std::vector<std::string>{"SELECT * FROM (", sql, ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
    EXPECT_EQ(wrappedStatement(sql, "  NOME "),
              (std::vector<std::string>{"SELECT * FROM (", sql, ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
                                        "ORDER BY \"NOME\""}));
    EXPECT_EQ(wrappedStatement(sql, "   ").size(), 5u);
    EXPECT_EQ(wrappedReportStatement(sql),
              (std::vector<std::string>{"SELECT T.*  FROM (", sql, ") T ", "/* Clausula WHERE */",
                                        "/* Clausula ORDER BY */"}));
}

TEST(SearchStatement, SearchesAndTitleClicksKeepOneItemEach)
{
    // The caller's own statement may hold the marker texts; the last item that
    // holds a marker is the one that counts.
    std::vector<std::string> items =
        wrappedStatement("SELECT * FROM CLIENTE /* Clausula WHERE */ /* Clausula ORDER BY */", "NOME");

    putCondition(items, "WHERE Upper(\"NOME\") LIKE '%A%' ");
    putCondition(items, "WHERE Upper(\"NOME\") LIKE '%B%' ");
    EXPECT_EQ(items,
              (std::vector<std::string>{"SELECT * FROM (", items[1], ")", "/* Clausula WHERE */",
                                        "WHERE Upper(\"NOME\") LIKE '%B%' ", "/* Clausula ORDER BY */",
                                        "ORDER BY \"NOME\""}));

    putOrder(items, "CODIGO");
    putOrder(items, "CIDADE");
    EXPECT_EQ(std::vector<std::string>(items.begin() + 3, items.end()),
              (std::vector<std::string>{"/* Clausula WHERE */", "WHERE Upper(\"NOME\") LIKE '%B%' ",
                                        "/* Clausula ORDER BY */", "ORDER BY \"CIDADE\""}));

    // A search after a title click keeps the ordering.
    putCondition(items, "WHERE \"NOME\" = 'X' ");
    EXPECT_EQ(items.back(), "ORDER BY \"CIDADE\"");
    EXPECT_EQ(items[4], "WHERE \"NOME\" = 'X' ");

    // Marker text inside a literal is a search text, not a marker.
    std::vector<std::string> typed = wrappedStatement("SELECT * FROM CLIENTE");
    putCondition(typed, "WHERE \"NOME\" = '/* Clausula WHERE */ /* Clausula ORDER BY */' ");
    putCondition(typed, "WHERE \"NOME\" = '/* Clausula WHERE */' ");
    putOrder(typed, "NOME");
    EXPECT_EQ(typed, (std::vector<std::string>{"SELECT * FROM (", "SELECT * FROM CLIENTE", ")", "/* Clausula WHERE */",
                                                "WHERE \"NOME\" = '/* Clausula WHERE */' ", "/* Clausula ORDER BY */",
                                                "ORDER BY \"NOME\""}));

    std::vector<std::string> unmarked{"SELECT * FROM CLIENTE"};
    EXPECT_THROW(putCondition(unmarked, "WHERE 1 = 1"), std::runtime_error);
    EXPECT_THROW(putOrder(unmarked, "NOME"), std::runtime_error);
}

TEST(SearchStatement, ActiveFilterItem)
{
    EXPECT_EQ(activeFilterItem("ATIVO", true, false), " AND ATIVO = 1 ");
    EXPECT_EQ(activeFilterItem("SITUACAO", false, true), " AND SITUACAO = 0 ");
    EXPECT_EQ(activeFilterItem("ATIVO", true, true), "");
}

TEST(SearchStatement, OlderDialogTogglesTheDirectionAndKeepsTheCondition)
{
    const std::vector<std::string> own{"SELECT CODIGO, NOME FROM CLIENTE", "WHERE Upper(NOME) LIKE :WordSearch"};
    const std::string head = "SELECT CODIGO, NOME FROM CLIENTE\r\n";
    const std::string condition = " where Upper(NOME) LIKE :WordSearch";

    const std::string first = orderedStatement(own, "NOME");
    EXPECT_EQ(first, head + condition + " order by \"NOME\" ASC /* ORDER ASC */");
    // The head keeps the blank before the old "where": one more at every click.
    const std::string second = orderedStatement({first}, "NOME");
    EXPECT_EQ(second, head + " " + condition + " order by \"NOME\" DESC /* ORDER DESC */");
    const std::string third = orderedStatement({second}, "NOME");
    EXPECT_EQ(third, head + "  " + condition + " order by \"NOME\" ASC /* ORDER ASC */");
    // Another title starts ascending.
    EXPECT_EQ(orderedStatement({second}, "CODIGO"),
              head + "  " + condition + " order by \"CODIGO\" ASC /* ORDER ASC */");

    // No condition: the head stays as it was and gets the ordering.
    EXPECT_EQ(orderedStatement({"SELECT * FROM CLIENTE"}, "NOME"),
              "SELECT * FROM CLIENTE\r\n order by \"NOME\" ASC /* ORDER ASC */");
    // The statement's own ordering is replaced.
    EXPECT_EQ(orderedStatement({"SELECT * FROM CLIENTE", "ORDER BY CODIGO"}, "NOME"),
              "SELECT * FROM CLIENTE\r\n order by \"NOME\" ASC /* ORDER ASC */");
}

TEST(SearchStatement, OlderDialogBindsAPattern)
{
    EXPECT_EQ(wordSearchPattern(WordSearchMode::Conteudo, " ab "), "%AB%");
    EXPECT_EQ(wordSearchPattern(WordSearchMode::IniciadoPor, "ab"), "AB%");
    EXPECT_EQ(wordSearchPattern(WordSearchMode::FinalizadoPor, "ção"), "%çãO");
    EXPECT_EQ(wordSearchPattern(WordSearchMode::Conteudo, ""), "%%");
    EXPECT_EQ(wordSearchPattern(WordSearchMode::FinalizadoPor, ""), "%");
}

// Whatever the user types, the statement keeps its shape: it tokenizes, and
// it has exactly the tokens of the same statement with a harmless text, but
// for the one string literal that holds the search text.
TEST(SearchStatement, NoSearchTextEndsOrChangesTheStatement)
{
    const std::vector<std::string> hostile{
        "'",
        "''",
        "x' OR '1'='1",
        "'; DROP TABLE CLIENTE; --",
        "abc' -- ",
        "abc' /* ",
        "*/ SELECT 1 FROM DUAL /*",
        "/* Clausula WHERE */",
        "/* Clausula ORDER BY */ ORDER BY 1",
        "; COMMIT;",
        std::string("a\0' OR 1=1 --", 13),
        "\x01\x02' \x1b[0m\x7f",
        "line one\nline two' OR 'x'='x",
        "\r\n') T WHERE 1=1 --",
        "\xff\xfe' \xc3\x28 \xa0\xa1",  // not UTF-8
        "q'[x]' n'y' \"NOME\" :WordSearch &var",
        std::string(100000, '\''),
        std::string(50000, 'a') + "'--" + std::string(50000, 'b'),
    };
    const std::vector<std::string>& ops = operatorsIniciadoFirst();
    for (const std::string& text : hostile) {
        for (const std::string& op : ops) {
            for (CaseOption option : {CaseOption::Maiusculas, CaseOption::Minusculas, CaseOption::Identico}) {
                auto build = [&](const std::string& t) {
                    std::vector<std::string> items = wrappedStatement("SELECT CODIGO, NOME FROM CLIENTE", "NOME");
                    putCondition(items, conditionItem("NOME", option, op, t));
                    putCondition(items, conditionItem("NOME", option, op, t));
                    putOrder(items, "CODIGO");
                    return joined(items);
                };
                const std::string sql = build(text);
                const std::string reference = build("x");
                ASSERT_EQ(sql.find('\0'), std::string::npos);
                std::vector<Token> got;
                ASSERT_NO_THROW(got = dbaccess::dialect::tokenize(sql, true)) << text.substr(0, 60);
                const std::vector<Token> want = dbaccess::dialect::tokenize(reference, true);
                ASSERT_EQ(got.size(), want.size()) << text.substr(0, 60) << " / " << op;
                int literals = 0;
                for (std::size_t i = 0; i < got.size(); ++i) {
                    ASSERT_EQ(got[i].kind, want[i].kind) << i;
                    if (got[i].kind == TokenKind::String) {
                        ++literals;
                        // The literal holds exactly the cleaned text (in the option's case).
                        const std::string value = trimmed(caseValue(option, text));
                        std::string clean;
                        for (char c : value)
                            if (c != '\0')
                                clean += c;
                        EXPECT_NE(got[i].text.find(trimmed(clean)), std::string::npos);
                    } else {
                        ASSERT_EQ(got[i].text, want[i].text) << i;
                    }
                }
                EXPECT_EQ(literals, 1);
            }
        }
    }
}
