// Fuzz target of the lookup dialogs' statements: whatever the user types, the
// statement that a search, a second search and a title click leave must
// tokenize, and must be token for token the statement that a harmless text
// leaves, but for exactly one string literal, which holds the typed text as
// cleaned (ends trimmed, NUL bytes dropped) and wrapped in its pattern.
//
// Input: byte 0 picks the operator and the case option, byte 1 the shape of
// the statement (single selection, or multi-select with each active filter);
// the rest is the search text, any bytes at all.

#include "lookup/SearchStatement.h"

#include "dbaccess/Error.h"
#include "dbaccess/dialect/Lexer.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace lookup;
using dbaccess::dialect::Token;
using dbaccess::dialect::TokenKind;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "lookup statement property broken: %s\n", what);
    std::abort();
}

const char* const kCaller = "SELECT 0 SEL, CODIGO, NOME, ATIVO FROM CLIENTE -- it's the caller's /* own */ text";

std::string statement(int shape, const std::string& op, CaseOption option, const std::string& text)
{
    std::vector<std::string> items = shape == 0 ? wrappedStatement(kCaller, "NOME") : wrappedReportStatement(kCaller);
    // Two searches in a row, then a title click (the multi-select dialog has
    // no title click but an active-filter item).
    putCondition(items, conditionItem("NOME", option, op, text));
    putCondition(items, conditionItem("NOME", option, op, text));
    if (shape == 0)
        putOrder(items, "CODIGO");
    else
        items.push_back(activeFilterItem("ATIVO", shape != 2, shape != 1));  // 1 active, 2 inactive, 3 both
    std::string sql;
    for (std::size_t i = 0; i < items.size(); ++i)
        sql += (i ? "\n" : "") + items[i];
    return sql;
}

std::string expectedLiteral(const std::string& op, CaseOption option, const std::string& text)
{
    std::string value;
    for (char c : trimmed(caseValue(option, text)))
        if (c != '\0')
            value += c;
    if (op == "Contendo")
        return "%" + value + "%";
    if (op == "Iniciado")
        return value + "%";
    if (op == "Finalizado")
        return "%" + value;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::vector<std::string>& ops = operatorsIniciadoFirst();
    const std::string& op = ops[data[0] % ops.size()];
    const CaseOption option = static_cast<CaseOption>((data[0] / ops.size()) % 3);
    const int shape = data[1] % 4;  // 0 single selection; 1, 2, 3 multi-select with an active filter
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    const std::string sql = statement(shape, op, option, text);
    const std::string reference = statement(shape, op, option, "x");
    if (sql.find('\0') != std::string::npos)
        fail("a NUL byte reached the statement");

    std::vector<Token> got;
    try {
        got = dbaccess::dialect::tokenize(sql, true);
    } catch (const dbaccess::Error&) {
        fail("the statement does not tokenize");
    }
    const std::vector<Token> want = dbaccess::dialect::tokenize(reference, true);
    if (got.size() != want.size())
        fail("the text changed the number of tokens");
    int literals = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i].kind != want[i].kind)
            fail("the text changed a token's kind");
        if (got[i].kind == TokenKind::String) {
            ++literals;
            if (got[i].text != expectedLiteral(op, option, text))
                fail("the literal does not hold the cleaned text");
        } else if (got[i].text != want[i].text) {
            fail("the text changed a token outside the literal");
        }
    }
    if (literals != 1)
        fail("not exactly one string literal");
    return 0;
}
