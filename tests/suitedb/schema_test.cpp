// The stand-in database holds every suite object the module reads or writes,
// under its qualified name, with the columns the module's statements name, and
// accepts rows that carry only those columns.

#include "StandinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace suitedb::test {
namespace {

// The column types the module relies on; declaredAs maps each to declared type names, and the
// insert test maps each to a literal.
enum class Kind { Number, Text, Date, Blob };

// One column a module statement names, with the kind its values take.
struct Column {
    const char* name;
    Kind kind;
};

// The qualified name is one identifier with the dot inside, as the suite spells it; objects are
// the test parameter.
struct SuiteObject {
    const char* name;
    std::vector<Column> columns;
};

// One-letter aliases keep the rows of kSuiteObjects short.
constexpr Kind N = Kind::Number;
constexpr Kind T = Kind::Text;
constexpr Kind D = Kind::Date;
constexpr Kind B = Kind::Blob;

// Every object and column that the module's statements name.
const std::vector<SuiteObject> kSuiteObjects{
    {"ORVEX.ORVEX_SESSION", {{"NAME", T}, {"C_VALUE", T}, {"N_VALUE", N}}},
    {"ORVEX.CONFIG_ORVEX", {{"GERAR_ESTOQUE_ABATE", T}}},
    {"ORVEX.EMPRESAS_PERMITIDAS", {{"CODIGO_EMPRESA", N}}},
    {"ORVEX_FIS.EMPRESA", {{"CODIGO_EMPRESA", N}, {"RAZAO_SOCIAL", T}, {"LOGOTIPO", B}, {"SIF", T}}},
    {"ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO",
     {{"CODIGO_EMPRESA", N}, {"DATA", D}, {"CHAVE", N}, {"ESPECIE", T}, {"DOCUMENTO", T}, {"DESCRICAO_ERRO", T}}},
    {"ORVEX_PCP.LINHA_PRODUCAO", {{"ID_LINHA_PRODUCAO", N}, {"DESCRICAO", T}, {"CODIGO_EMPRESA", N}, {"TIPO_PROCESSO", T}}},
    {"ORVEX_PCP.USUARIO_LINHA_PRODUCAO", {{"ID_LINHA_PRODUCAO", N}, {"USUARIO", T}}},
    {"ORVEX_PEC.REGISTRO_ABATE",
     {{"ID_REGISTRO_ABATE", N}, {"ID_CARCACA_PESAGEM", N}, {"DATA_ABATE", D}, {"MOTIVO_DESCLASSIFICACAO", T}}},
    {"ORVEX_PEC.CARCACA_PESAGEM",
     {{"ID_CARCACA_PESAGEM", N}, {"ID_LOTE_ABATE", N}, {"ID_ESPECIE_GADO", N}, {"PESO1", N}, {"PESO2", N}}},
    {"ORVEX_PEC.ESPECIE_GADO", {{"ID_ESPECIE_GADO", N}, {"DESCRICAO", T}, {"PESAGEM", T}, {"ETIQUETA_QUARTEIO", T}}},
    {"ORVEX_PEC.LOTE_ABATE", {{"ID_LOTE_ABATE", N}, {"ID_ORDEM_COMPRA_GADO", N}, {"NUMERO_LOTE", N}}},
    {"ORVEX_PEC.ORDEM_COMPRA_GADO", {{"ID_ORDEM_COMPRA_GADO", N}, {"ID_LINHA_PRODUCAO", N}}},
    {"ORVEX_PCP.QUARTEIO",
     {{"ID_LOTE_ENTRADA", N}, {"ID_REGISTRO_ABATE", N}, {"ID_CARCACA_PESAGEM", N}, {"BANDA", N}, {"DATA_MOVIMENTACAO", D},
      {"DATA_ESTORNO", D}, {"SEQUENCIAL_PRODUTO", N}, {"TIPO_PECA", N}, {"FORMA_PESAGEM", T}}},
    {"ORVEX_PCP.LOTE_ENTRADA",
     {{"ID_LOTE_ENTRADA", N}, {"PESO", N}, {"QUANTIDADE", N}, {"PESO_EXPEDIDO", N}, {"DATA_PRODUCAO", D},
      {"SEQUENCIAL_PRODUTO", N}, {"ID_ITEM_PEDIDO_LOTE", N}, {"ID_ITEM_RECEPCAO_PRODUTO", N}, {"ID_ITEM_LOTE_DEVOLUCAO", N},
      {"DATA_IMPRESSA", D}, {"EXPEDIDO", N}, {"CANCELADO", N}, {"DATA_MOVIMENTACAO_SAIDA", D}}},
    {"ORVEX_VEN.PRODUTO",
     {{"SEQUENCIAL_PRODUTO", N}, {"CODIGO_PRODUTO", T}, {"DESCRICAO", T}, {"TIPO_PECA", N}, {"TIPO_CLASSIFICACAO", T},
      {"SEXO", T}}},
    {"ORVEX_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", N}, {"DATA_MOVIMENTACAO", D}}},
    {"ORVEX_PEC.PESAGEM_DESOSSA", {{"ID_LOTE_ENTRADA", N}, {"PESO", N}, {"DATA_MOVIMENTO", D}}},
    {"ORVEX.V_POSICAO_ETIQUETA",
     {{"TIPO", T}, {"ID", N}, {"OPERACAO", T}, {"DATA_ABATE", D}, {"ID_ESPECIE_GADO", N}, {"ID_LINHA_PRODUCAO", N},
      {"PESO", N}, {"QUANTIDADE", N}, {"SEQUENCIAL_PRODUTO", N}, {"DATA_MOVIMENTO", D}}},
    {"ORVEX_VEN.RECEPCAO_PRODUTO",
     {{"ID_RECEPCAO_PRODUTO", N}, {"ID_ENTIDADE", N}, {"DATA_RECEPCAO", D}, {"CODIGO_EMPRESA", N}}},
    {"ORVEX_VEN.ITEM_RECEPCAO_PRODUTO", {{"ID_ITEM_RECEPCAO_PRODUTO", N}, {"ID_RECEPCAO_PRODUTO", N}, {"SEQUENCIAL_PRODUTO", N}}},
    {"ORVEX_MAT.FORNECEDOR", {{"ID_ENTIDADE", N}, {"CODIGO_FORNECEDOR", N}, {"RAZAO_SOCIAL", T}}},
    {"ORVEX_VEN.BOLETIM_OCORRENCIA_DEV",
     {{"ID_BOLETIM_OCORRENCIA_DEV", N}, {"CODIGO_CLIENTE", N}, {"DATA", D}, {"CODIGO_EMPRESA", N}}},
    {"ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM", {{"ID_BOLETIM_OCORRENCIA_DEV_ITEM", N}, {"ID_BOLETIM_OCORRENCIA_DEV", N}}},
    {"ORVEX_VEN.ITEM_LOTE_DEVOLUCAO",
     {{"ID_ITEM_LOTE_DEVOLUCAO", N}, {"ID_BOLETIM_OCORRENCIA_DEV_ITEM", N}, {"SEQUENCIAL_PRODUTO", N}}},
    {"ORVEX_FIN.CLIENTE", {{"CODIGO_CLIENTE", N}, {"ID_ENTIDADE", N}, {"RAZAO_SOCIAL", T}}},
};

// Casting to unsigned char keeps negative char values away from std::toupper, where they are
// undefined.
std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

struct DeclaredColumn {
    std::string name;
    std::string type;
    bool notNull;
    bool hasDefault;
};

// table_info rows are (cid, name, type, notnull, dflt_value, pk), so columns 1 to 4 give name,
// type, the NOT NULL flag and the default. hasDefault is true when a default exists. An unknown
// table gives no rows and an empty vector.
std::vector<DeclaredColumn> declaredColumns(sqlite3* db, const std::string& table)
{
    std::vector<DeclaredColumn> columns;
    // The name must be quoted because it holds a dot.
    Statement st(db, "PRAGMA table_info(" + quoteIdentifier(table) + ")");
    while (st.step())
        columns.push_back({st.text(1), upper(st.text(2)), st.integer(3) != 0, !st.isNull(4)});
    return columns;
}

// Type names must match exactly, except VARCHAR2, where any length is accepted after the opening
// parenthesis.
bool declaredAs(const std::string& type, Kind kind)
{
    switch (kind) {
    case Kind::Number: return type == "NUMBER" || type == "INTEGER";  // INTEGER: whole-number ids
    // rfind from position 0 is a starts-with test: "VARCHAR2(40)" matches, "NVARCHAR2(40)" does
    // not.
    case Kind::Text: return type.rfind("VARCHAR2(", 0) == 0;
    case Kind::Date: return type == "DATE";
    case Kind::Blob: return type == "BLOB";
    }
    // Reached only by a value outside the enumerators; keeps every path returning.
    return false;
}

class SuiteObjectTest : public ::testing::TestWithParam<SuiteObject> {
protected:
    StandinConnection standin;
};

TEST_P(SuiteObjectTest, ExistsUnderItsQualifiedNameWithTheNamedColumnsAndTypes)
{
    const SuiteObject& object = GetParam();
    // One identifier holding the dot, exactly as the suite spells it; in the
    // file, or (the session table) a temporary table of the connection.
    ASSERT_EQ(standin.scalar("SELECT name FROM (SELECT name, type FROM sqlite_schema UNION ALL SELECT name, type FROM "
                             "sqlite_temp_schema) WHERE type = 'table' AND name = '"
                             + std::string(object.name) + "'"),
              object.name);
    // Only the named columns are checked here; extra declared columns are allowed and covered by
    // the next test.
    const auto declared = declaredColumns(standin.db.get(), object.name);
    for (const Column& c : object.columns) {
        // Names compare exactly, so a column declared in lower case counts as missing.
        auto it = std::find_if(declared.begin(), declared.end(), [&](const DeclaredColumn& d) { return d.name == c.name; });
        // ASSERT stops at the first missing column, before it is dereferenced at end.
        ASSERT_NE(it, declared.end()) << object.name << " has no column " << c.name;
        EXPECT_TRUE(declaredAs(it->type, c.kind)) << object.name << '.' << c.name << " is declared " << it->type;
    }
}

// Every column outside the named list must be nullable or have a default, so an insert naming only
// the module's columns cannot fail on it.
TEST_P(SuiteObjectTest, ColumnsBeyondTheNamedOnesNeedNoValue)
{
    const SuiteObject& object = GetParam();
    for (const DeclaredColumn& d : declaredColumns(standin.db.get(), object.name)) {
        const bool named = std::any_of(object.columns.begin(), object.columns.end(), [&](const Column& c) { return d.name == c.name; });
        if (!named) {
            EXPECT_TRUE(!d.notNull || d.hasDefault) << object.name << '.' << d.name << " is mandatory";
        }
    }
}

TEST_P(SuiteObjectTest, AcceptsARowWithOnlyTheNamedColumnsAndReadsItBack)
{
    const SuiteObject& object = GetParam();
    // Builds the column list and one literal per kind, leaving out the comma before the first.
    // ORVEX.EMPRESAS_PERMITIDAS gives "CODIGO_EMPRESA" and "7".
    std::string columns, values;
    for (std::size_t i = 0; i < object.columns.size(); ++i) {
        columns += (i ? ", " : "") + std::string(object.columns[i].name);
        switch (object.columns[i].kind) {
        case Kind::Number: values += i ? ", 7" : "7"; break;
        case Kind::Text: values += i ? ", 'U'" : "'U'"; break;
        // Dates go in as julian day numbers, never text; a time of 23:59:59 shows the time of day
        // is kept.
        case Kind::Date: values += i ? ", julianday('2026-11-03 23:59:59')" : "julianday('2026-11-03 23:59:59')"; break;
        case Kind::Blob: values += i ? ", x'424d'" : "x'424d'"; break;
        }
    }
    const std::string table = quoteIdentifier(object.name);
    ASSERT_EQ(standin.errorOf("INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")"), "");
    EXPECT_EQ(standin.count("SELECT count(*) FROM " + table), 1);
    for (const Column& c : object.columns) {
        if (c.kind == Kind::Date) {
            // datetime() turns the julian day back into text; equality shows the value survives to
            // the second.
            EXPECT_EQ(standin.scalar("SELECT datetime(" + std::string(c.name) + ") FROM " + table), "2026-11-03 23:59:59");
        }
    }
}

// Test names come from the qualified names with dots replaced by underscores:
// ORVEX_PEC.REGISTRO_ABATE runs as ORVEX_PEC_REGISTRO_ABATE.
INSTANTIATE_TEST_SUITE_P(Schema, SuiteObjectTest, ::testing::ValuesIn(kSuiteObjects),
                         [](const ::testing::TestParamInfo<SuiteObject>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// Covers every table in the file, named by the module or not: each column must use a suite type
// name and an upper-case name.
TEST(Schema, DeclaresEveryColumnWithTheSuitesTypeNames)
{
    StandinConnection standin;
    // Reads sqlite_schema only, so the temporary session table is not checked here.
    Statement tables(standin.db.get(), "SELECT name FROM sqlite_schema WHERE type = 'table'");
    while (tables.step()) {
        for (const DeclaredColumn& d : declaredColumns(standin.db.get(), tables.text(0))) {
            const bool suiteType = d.type == "NUMBER" || d.type == "INTEGER" || d.type == "DATE" || d.type == "BLOB"
                                   || d.type.rfind("VARCHAR2(", 0) == 0;
            EXPECT_TRUE(suiteType) << tables.text(0) << '.' << d.name << " is declared " << d.type;
            EXPECT_EQ(d.name, upper(d.name)) << tables.text(0);
        }
    }
}

TEST(Schema, RefusesADateWrittenAsText)
{
    // Text would compare wrongly with bound dates and drop rows from the reports silently.
    StandinConnection standin;
    // A date written as ISO text must be refused.
    EXPECT_NE(standin.errorOf("INSERT INTO \"ORVEX_PEC.REGISTRO_ABATE\" (ID_REGISTRO_ABATE, DATA_ABATE) VALUES (1, '2026-11-02')"),
              "");
    // NULL is accepted, so the refusal is about the value's form, not about the column being
    // mandatory.
    EXPECT_EQ(standin.errorOf("INSERT INTO \"ORVEX_PEC.REGISTRO_ABATE\" (ID_REGISTRO_ABATE, DATA_ABATE) VALUES (2, NULL)"), "");
}

TEST(Schema, IndexesTheJoinAndFilterColumnsOfTheReports)
{
    StandinConnection standin;
    // The leading column of some index of each table, for the lookups the reports make.
    const std::vector<std::pair<std::string, std::string>> lookups{
        {"ORVEX_PEC.REGISTRO_ABATE", "DATA_ABATE"},
        {"ORVEX_PCP.QUARTEIO", "ID_REGISTRO_ABATE"},
        {"ORVEX_PCP.QUARTEIO", "ID_LOTE_ENTRADA"},
        {"ORVEX_PEC.CARCACA_PESAGEM", "ID_LOTE_ABATE"},
        {"ORVEX_PEC.LOTE_ABATE", "ID_ORDEM_COMPRA_GADO"},
        {"ORVEX_PEC.PESAGEM_DESOSSA", "ID_LOTE_ENTRADA"},
        {"ORVEX.V_POSICAO_ETIQUETA", "DATA_ABATE"},
        {"ORVEX_PCP.LOTE_ENTRADA", "ID_ITEM_RECEPCAO_PRODUTO"},
        {"ORVEX_PCP.LOTE_ENTRADA", "ID_ITEM_LOTE_DEVOLUCAO"},
        {"ORVEX_PCP.LOTE_ENTRADA", "DATA_IMPRESSA"},
        {"ORVEX_VEN.ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO"},
        {"ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM", "ID_BOLETIM_OCORRENCIA_DEV"},
        {"ORVEX_VEN.ITEM_LOTE_DEVOLUCAO", "ID_BOLETIM_OCORRENCIA_DEV_ITEM"},
    };
    // Joins each index of the table with its columns; seqno 0 is the leading column, and at least
    // one index must lead with the given column.
    for (const auto& [table, column] : lookups) {
        EXPECT_GE(standin.count("SELECT count(*) FROM pragma_index_list('" + table + "') l, pragma_index_info(l.name) i"
                                " WHERE i.seqno = 0 AND i.name = '" + column + "'"),
                  1)
            << table << '.' << column;
    }
}

} // namespace
} // namespace suitedb::test
