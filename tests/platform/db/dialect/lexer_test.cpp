/*
 * Tests the dialect lexer from two sides. scanParameters and parameterNames must find bind
 * parameters, a colon followed by a name, only in the statement text outside string literals,
 * alternative quotes, quoted identifiers and comments. tokenize must give each token's kind and
 * text, return whitespace and comments only when asked, and throw dbaccess::Error naming an
 * unterminated construct and where it starts. Each parameterized suite takes its cases from a
 * plain struct and names each test after the case's name field.
 */
#include "dbaccess/Error.h"
#include "dbaccess/dialect/Lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dbaccess::dialect;

namespace {

// One statement to scan and what both calls must return for it; the two lists differ for repeated
// names.
struct ScanCase {
    const char* name;
    std::string sql;
    std::vector<std::string> occurrences;  // names as written, in order
    std::vector<std::string> distinct;     // parameterNames(): upper case, first use
};

class ParameterScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ParameterScan, FindsTheParametersOutsideLiteralsAndComments)
{
    const ScanCase& c = GetParam();
    std::vector<std::string> found;
    for (const ParameterOccurrence& p : scanParameters(c.sql)) {
        found.push_back(p.name);
        // The occurrence covers the colon and the name in the statement text.
        EXPECT_EQ(c.sql.substr(p.offset, p.length), ":" + p.name);
    }
    // Comparing whole vectors checks order and count: "repeatedInBothCases" must give three
    // occurrences, each in its own case, but parameterNames gives the single "DATA_BASE".
    EXPECT_EQ(found, c.occurrences);
    EXPECT_EQ(parameterNames(c.sql), c.distinct);
}

// A colon directly after a name character ("a:b", "c::d") or in ':=' starts no parameter, and ":1"
// counts. An unterminated literal or comment hides the rest of the text from the scan without
// throwing, unlike tokenize in the Unterminated suite below.
INSTANTIATE_TEST_SUITE_P(
    Scanner, ParameterScan,
    ::testing::Values(
        ScanCase{"plain", "select * from t where a = :a and b = :B", {"a", "B"}, {"A", "B"}},
        ScanCase{"repeatedInBothCases", "where d <= trunc(:DATA_BASE) and e <= trunc(:data_base) + :Data_Base",
                 {"DATA_BASE", "data_base", "Data_Base"}, {"DATA_BASE"}},
        ScanCase{"numeric", "select orvex.pkg_erro.mensagem_erro(:1) mensagem from dual", {"1"}, {"1"}},
        ScanCase{"insideStringLiteral", "select ':no', 'it''s :no' from t where x = :yes", {"yes"}, {"YES"}},
        ScanCase{"insideQuotedIdentifier", "select \":no\" from t where x = :yes", {"yes"}, {"YES"}},
        ScanCase{"insideLineComment", "select 1 -- :no\n from t where x = :yes", {"yes"}, {"YES"}},
        ScanCase{"insideBlockComment", "select /* :no \n :no */ 1 from t where x = :yes", {"yes"}, {"YES"}},
        ScanCase{"plsqlAssignment", "begin x := :v; end;", {"v"}, {"V"}},
        ScanCase{"afterAName", "select a:b, c::d from t", {}, {}},
        ScanCase{"noSpaceAround", "where a=:x||:y", {"x", "y"}, {"X", "Y"}},
        ScanCase{"alternativeQuote", "select q'[it's :no]' from t where x = :yes", {"yes"}, {"YES"}},
        ScanCase{"unterminatedLiteralHidesTheRest", "select :a from t where x = 'abc :b", {"a"}, {"A"}},
        ScanCase{"unterminatedCommentHidesTheRest", "select :a /* :b", {"a"}, {"A"}},
        ScanCase{"lonelyColon", "select : from t", {}, {}},
        ScanCase{"accentedName", "where x = :DATAÇÃO", {"DATAÇÃO"}, {"DATAÇÃO"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Quotes are stripped from quoted identifiers and strings, and a doubled quote becomes one.
// Numbers keep their written form (".5", "1e3"), a parameter's text drops its colon, identifier
// case is kept, "<>" and "||" are single operators, and the list ends with an End token of empty
// text.
TEST(Tokenizer, KindsAndTexts)
{
    const auto tokens = tokenize("SELECT \"Data\", 'it''s', 0.99999, .5, 1e3, :P1 FROM DUAL WHERE a<>b||c");
    std::vector<std::pair<TokenKind, std::string>> got;
    for (const Token& t : tokens)
        got.emplace_back(t.kind, t.text);
    const std::vector<std::pair<TokenKind, std::string>> want = {
        {TokenKind::Identifier, "SELECT"}, {TokenKind::QuotedIdentifier, "Data"}, {TokenKind::Operator, ","},
        {TokenKind::String, "it's"},       {TokenKind::Operator, ","},            {TokenKind::Number, "0.99999"},
        {TokenKind::Operator, ","},        {TokenKind::Number, ".5"},              {TokenKind::Operator, ","},
        {TokenKind::Number, "1e3"},        {TokenKind::Operator, ","},             {TokenKind::Parameter, "P1"},
        {TokenKind::Identifier, "FROM"},   {TokenKind::Identifier, "DUAL"},        {TokenKind::Identifier, "WHERE"},
        {TokenKind::Identifier, "a"},      {TokenKind::Operator, "<>"},            {TokenKind::Identifier, "b"},
        {TokenKind::Operator, "||"},       {TokenKind::Identifier, "c"},           {TokenKind::End, ""}};
    EXPECT_EQ(got, want);
}

// With the flag set, the input gives a, a space, the line comment without its newline, the newline
// as whitespace, the block comment, b and End. Offsets count positions from the start, so b is at
// 14, after the seven-character block comment that begins at 7.
TEST(Tokenizer, KeepsCommentsAndSpaceOnRequest)
{
    const auto tokens = tokenize("a -- x\n/* y */b", true);
    ASSERT_EQ(tokens.size(), 7u);
    EXPECT_EQ(tokens[1].kind, TokenKind::Whitespace);
    EXPECT_EQ(tokens[2].kind, TokenKind::Comment);
    EXPECT_EQ(tokens[2].text, "-- x");
    EXPECT_EQ(tokens[4].kind, TokenKind::Comment);
    EXPECT_EQ(tokens[5].offset, 14u);
}

struct UnterminatedCase {
    const char* name;
    const char* sql;
    const char* construct;
};

class Unterminated : public ::testing::TestWithParam<UnterminatedCase> {};

// Every statement opens its construct right after "select ", seven characters in, so each message
// must contain "offset 7". "q'[abc]" lacks the quote after ']' and is reported as a string
// literal.
TEST_P(Unterminated, NamesTheConstructAndItsOffset)
{
    try {
        tokenize(GetParam().sql);
        FAIL() << "no error";
    } catch (const dbaccess::Error& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find(GetParam().construct), std::string::npos) << msg;
        EXPECT_NE(msg.find("offset 7"), std::string::npos) << msg;
    }
}

INSTANTIATE_TEST_SUITE_P(Tokenizer, Unterminated,
                         ::testing::Values(UnterminatedCase{"literal", "select 'abc", "string literal"},
                                           UnterminatedCase{"identifier", "select \"abc", "quoted identifier"},
                                           UnterminatedCase{"comment", "select /* abc", "comment"},
                                           UnterminatedCase{"alternativeQuote", "select q'[abc]", "string literal"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
