/*
 * Seeds the tables that the quarters report data sets read and wraps their query results for
 * assertions. The DataSetsTest constructor opens an in-memory SQLite connection loaded with the
 * suite schema and attaches it as the database; its helpers insert companies, lines, species,
 * products, slaughtered animals, quarterings, shipments, deboning weighings and purchased or
 * returned lots, drawing keys from one counter, nextId_. Ids returned by animal and quarter are
 * meant to be passed on to quarter, ship and debone, which join through them. The open helpers
 * open one data set of sets with a RequestFilters and hand back a Rows over that query's result.
 * Rows looks columns up by name, filters by numeric equality and sums, reporting a missing column
 * or an unexpected match count as a gtest failure instead of throwing.
 */
#include "DataSetsFixture.h"

#include "suitedb/Schema.h"
#include "dbaccess/NativeAccess.h"

#include <algorithm>

namespace quarters::test {

using dbaccess::Value;

// Every date here falls in November 2026, so tests pass only the day and time.
DateTime nov(int day, int hour, int minute, int second)
{
    return dbaccess::toDateTime({2026, 11, day, hour, minute, second});
}

namespace {

// An absent value binds a default-constructed Value; a present one is stored as a float like every
// other number in these inserts.
Value number(std::optional<double> v)
{
    return v ? Value::fromFloat(*v) : Value();
}

Value number(std::optional<int> v)
{
    return v ? Value::fromFloat(*v) : Value();
}

Value text(const std::optional<std::string>& v)
{
    return v ? Value::fromText(*v) : Value();
}

Value date(std::optional<DateTime> v)
{
    return v ? Value::fromDateTime(*v) : Value();
}

} // namespace

// ---------------------------------------------------------------- Rows

Rows::Rows(const dbaccess::Query& query) : result_(&query.result())
{
}

// Linear search by exact name; a missing column records a failure and falls back to column 0 so
// the test goes on instead of stopping.
std::size_t Rows::index(std::string_view column) const
{
    for (std::size_t i = 0; i < result_->columns.size(); ++i)
        if (result_->columns[i].name == column)
            return i;
    ADD_FAILURE() << "no column " << column;
    return 0;
}

bool Rows::isNull(std::size_t row, std::string_view column) const
{
    return result_->rows.at(row).at(index(column)).isNull();
}

// A NULL is reported as a failure, but its asFloat value is still returned so the caller can go
// on.
double Rows::num(std::size_t row, std::string_view column) const
{
    const Value& v = result_->rows.at(row).at(index(column));
    EXPECT_FALSE(v.isNull()) << column << " of row " << row << " is NULL";
    return v.asFloat();
}

std::string Rows::text(std::size_t row, std::string_view column) const
{
    return result_->rows.at(row).at(index(column)).asText();
}

DateTime Rows::date(std::size_t row, std::string_view column) const
{
    return result_->rows.at(row).at(index(column)).asDateTime();
}

std::vector<std::string> Rows::columnNames() const
{
    std::vector<std::string> names;
    for (const auto& c : result_->columns)
        names.push_back(c.name);
    return names;
}

// A row matches when every pair matches; a NULL cell never matches, and an empty filter matches
// every row because all_of over nothing is true.
std::vector<std::size_t> Rows::where(const std::vector<std::pair<std::string_view, double>>& equal) const
{
    std::vector<std::size_t> hits;
    for (std::size_t r = 0; r < size(); ++r) {
        const bool match = std::all_of(equal.begin(), equal.end(), [&](const auto& test) {
            const Value& v = result_->rows[r].at(index(test.first));
            return !v.isNull() && v.asFloat() == test.second;
        });
        if (match)
            hits.push_back(r);
    }
    return hits;
}

// Expects exactly one match; with none it returns row 0, with several the first match, after
// recording the failure.
std::size_t Rows::only(const std::vector<std::pair<std::string_view, double>>& equal) const
{
    const std::vector<std::size_t> hits = where(equal);
    EXPECT_EQ(hits.size(), 1u) << "rows matching the filter";
    return hits.empty() ? 0 : hits.front();
}

// Adds the column over the rows that where selects, so an empty filter totals the whole column.
double Rows::sum(std::string_view column, const std::vector<std::pair<std::string_view, double>>& equal) const
{
    double total = 0;
    for (std::size_t r : where(equal))
        total += result_->rows[r].at(index(column)).asFloat();
    return total;
}

// ---------------------------------------------------------------- plant

DataSetsTest::DataSetsTest()
{
    // The schema is loaded before attaching, so the database already sees every table once
    // attached.
    connection = dbaccess::Connection::open("sqlite::memory:;user=teste");
    dbaccess::executeNative(*connection, std::string(suitedb::schemaSql()));
    database.attach(connection.get());
}

void DataSetsTest::native(std::string_view sql, const dbaccess::Bindings& params)
{
    dbaccess::executeNative(*connection, sql, params);
}

void DataSetsTest::company(int codigo, std::optional<std::string> sif)
{
    native(R"(INSERT INTO "ORVEX_FIS.EMPRESA" (CODIGO_EMPRESA, SIF) VALUES (:c, :s))",
           {{"c", Value::fromFloat(codigo)}, {"s", text(sif)}});
}

void DataSetsTest::line(int id, std::string descricao, std::optional<int> empresa)
{
    native(R"(INSERT INTO "ORVEX_PCP.LINHA_PRODUCAO" (ID_LINHA_PRODUCAO, DESCRICAO, CODIGO_EMPRESA) VALUES (:i, :d, :e))",
           {{"i", Value::fromFloat(id)}, {"d", Value::fromText(std::move(descricao))}, {"e", number(empresa)}});
}

void DataSetsTest::species(int id, std::string descricao, std::optional<std::string> pesagem,
                           std::optional<std::string> etiqueta)
{
    native(R"(INSERT INTO "ORVEX_PEC.ESPECIE_GADO" (ID_ESPECIE_GADO, DESCRICAO, PESAGEM, ETIQUETA_QUARTEIO)
              VALUES (:i, :d, :p, :e))",
           {{"i", Value::fromFloat(id)}, {"d", Value::fromText(std::move(descricao))}, {"p", text(pesagem)},
            {"e", text(etiqueta)}});
}

void DataSetsTest::product(int sequencial, std::string codigo, std::optional<int> tipoPeca, std::string classificacao,
                           std::optional<std::string> sexo)
{
    native(R"(INSERT INTO "ORVEX_VEN.PRODUTO" (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, TIPO_PECA,
                                               TIPO_CLASSIFICACAO, SEXO)
              VALUES (:s, :c, :d, :t, :k, :x))",
           {{"s", Value::fromFloat(sequencial)}, {"c", Value::fromText(codigo)},
            {"d", Value::fromText("QUARTO " + codigo)}, {"t", number(tipoPeca)},
            {"k", Value::fromText(std::move(classificacao))}, {"x", text(sexo)}});
}

// One new id keys the purchase order, slaughter lot, carcass weighing and slaughter record, each
// pointing at the previous, and also serves as the lot number; quarter binds the returned id as
// both the slaughter record and the carcass weighing.
int DataSetsTest::animal(const Animal& a)
{
    const int id = nextId_++;
    const Value key = Value::fromFloat(id);
    native(R"(INSERT INTO "ORVEX_PEC.ORDEM_COMPRA_GADO" (ID_ORDEM_COMPRA_GADO, ID_LINHA_PRODUCAO) VALUES (:i, :l))",
           {{"i", key}, {"l", Value::fromFloat(a.line)}});
    native(R"(INSERT INTO "ORVEX_PEC.LOTE_ABATE" (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE) VALUES (:i, :i, :i))",
           {{"i", key}});
    native(R"(INSERT INTO "ORVEX_PEC.CARCACA_PESAGEM" (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, PESO1, PESO2)
              VALUES (:i, :i, :e, :p1, :p2))",
           {{"i", key}, {"e", Value::fromFloat(a.species)}, {"p1", number(a.peso1)}, {"p2", number(a.peso2)}});
    native(R"(INSERT INTO "ORVEX_PEC.REGISTRO_ABATE" (ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, DATA_ABATE,
                                                      MOTIVO_DESCLASSIFICACAO)
              VALUES (:i, :i, :d, :m))",
           {{"i", key}, {"d", Value::fromDateTime(a.slaughter)}, {"m", text(a.motivo)}});
    return id;
}

// Each call adds a separate row with its own id from the shared counter, so several labels on one
// day do not collide.
void DataSetsTest::label(DateTime day, int speciesId, int lineId, double peso, double quantidade)
{
    native(R"(INSERT INTO "ORVEX.V_POSICAO_ETIQUETA" (TIPO, ID, OPERACAO, DATA_ABATE, ID_ESPECIE_GADO,
                                                      ID_LINHA_PRODUCAO, PESO, QUANTIDADE)
              VALUES ('G', :i, 'E', :d, :e, :l, :p, :q))",
           {{"i", Value::fromFloat(nextId_++)}, {"d", Value::fromDateTime(day)}, {"e", Value::fromFloat(speciesId)},
            {"l", Value::fromFloat(lineId)}, {"p", Value::fromFloat(peso)}, {"q", Value::fromFloat(quantidade)}});
}

// One lot id links the entry lot and its quartering row; the returned lot is what ship and debone
// expect.
int DataSetsTest::quarter(const Quartering& q)
{
    const int lot = nextId_++;
    native(R"(INSERT INTO "ORVEX_PCP.LOTE_ENTRADA" (ID_LOTE_ENTRADA, PESO, QUANTIDADE, DATA_PRODUCAO, SEQUENCIAL_PRODUTO)
              VALUES (:i, :p, :q, :d, :s))",
           {{"i", Value::fromFloat(lot)}, {"p", number(q.peso)}, {"q", number(q.quantidade)},
            {"d", Value::fromDateTime(q.when)}, {"s", Value::fromFloat(q.product)}});
    native(R"(INSERT INTO "ORVEX_PCP.QUARTEIO" (ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, BANDA,
                                                DATA_MOVIMENTACAO, DATA_ESTORNO, SEQUENCIAL_PRODUTO, TIPO_PECA,
                                                FORMA_PESAGEM)
              VALUES (:l, :a, :a, :b, :d, :x, :s, :t, :f))",
           {{"l", Value::fromFloat(lot)}, {"a", Value::fromFloat(q.animal)}, {"b", Value::fromFloat(q.banda)},
            {"d", Value::fromDateTime(q.when)}, {"x", date(q.estorno)}, {"s", Value::fromFloat(q.product)},
            {"t", number(q.tipoPeca)}, {"f", text(q.forma)}});
    return lot;
}

// Creates a new order item and points the lot at it, so a lot is shipped once per call, with the
// shipped weight bound as given.
void DataSetsTest::ship(int lot, DateTime when, std::optional<double> pesoExpedido)
{
    const int item = nextId_++;
    native(R"(INSERT INTO "ORVEX_VEN.ITEM_PEDIDO_LOTE" (ID_ITEM_PEDIDO_LOTE, DATA_MOVIMENTACAO) VALUES (:i, :d))",
           {{"i", Value::fromFloat(item)}, {"d", Value::fromDateTime(when)}});
    native(R"(UPDATE "ORVEX_PCP.LOTE_ENTRADA" SET ID_ITEM_PEDIDO_LOTE = :i, PESO_EXPEDIDO = :p WHERE ID_LOTE_ENTRADA = :l)",
           {{"i", Value::fromFloat(item)}, {"p", number(pesoExpedido)}, {"l", Value::fromFloat(lot)}});
}

void DataSetsTest::debone(int lot, double peso, DateTime when)
{
    native(R"(INSERT INTO "ORVEX_PEC.PESAGEM_DESOSSA" (ID_LOTE_ENTRADA, PESO, DATA_MOVIMENTO) VALUES (:l, :p, :d))",
           {{"l", Value::fromFloat(lot)}, {"p", Value::fromFloat(peso)}, {"d", Value::fromDateTime(when)}});
}

// Two fresh ids are taken, one for the lot and one for its item; the document and entity keys come
// from the caller, and the header rows use INSERT OR IGNORE so several lots may share a document.
// For entity 5 a purchase adds supplier entity 1005, while a return adds client 5 with entity
// 2005.
int DataSetsTest::purchased(const PurchasedLot& p)
{
    const int lot = nextId_++;
    const int item = nextId_++;
    const Value doc = Value::fromFloat(p.document);
    const Value entity = Value::fromInteger(p.entity);
    if (!p.returned) {
        native(R"(INSERT OR IGNORE INTO "ORVEX_MAT.FORNECEDOR" (ID_ENTIDADE, CODIGO_FORNECEDOR, RAZAO_SOCIAL)
                  VALUES (:e + 1000, :e, 'FORNECEDOR ' || :e))",
               {{"e", entity}});
        native(R"(INSERT OR IGNORE INTO "ORVEX_VEN.RECEPCAO_PRODUTO" (ID_RECEPCAO_PRODUTO, ID_ENTIDADE, DATA_RECEPCAO,
                                                                      CODIGO_EMPRESA)
                  VALUES (:r, :e + 1000, :d, :c))",
               {{"r", doc}, {"e", entity}, {"d", Value::fromDateTime(p.label)}, {"c", number(p.empresa)}});
        native(R"(INSERT INTO "ORVEX_VEN.ITEM_RECEPCAO_PRODUTO" (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,
                                                                 SEQUENCIAL_PRODUTO)
                  VALUES (:i, :r, :s))",
               {{"i", Value::fromFloat(item)}, {"r", doc}, {"s", Value::fromFloat(p.product)}});
    } else {
        native(R"(INSERT OR IGNORE INTO "ORVEX_FIN.CLIENTE" (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL)
                  VALUES (:e, :e + 2000, 'CLIENTE ' || :e))",
               {{"e", entity}});
        native(R"(INSERT OR IGNORE INTO "ORVEX_VEN.BOLETIM_OCORRENCIA_DEV" (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_CLIENTE, DATA,
                                                                            CODIGO_EMPRESA)
                  VALUES (:r, :e, :d, :c))",
               {{"r", doc}, {"e", entity}, {"d", Value::fromDateTime(p.label)}, {"c", number(p.empresa)}});
        native(R"(INSERT INTO "ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM" (ID_BOLETIM_OCORRENCIA_DEV_ITEM,
                                                                       ID_BOLETIM_OCORRENCIA_DEV)
                  VALUES (:i, :r))",
               {{"i", Value::fromFloat(item)}, {"r", doc}});
        native(R"(INSERT INTO "ORVEX_VEN.ITEM_LOTE_DEVOLUCAO" (ID_ITEM_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV_ITEM,
                                                               SEQUENCIAL_PRODUTO)
                  VALUES (:i, :i, :s))",
               {{"i", Value::fromFloat(item)}, {"s", Value::fromFloat(p.product)}});
    }
    // Exactly one of the two item columns is filled: the reception item for a purchase, the return
    // item for a returned lot.
    native(R"(INSERT INTO "ORVEX_PCP.LOTE_ENTRADA" (ID_LOTE_ENTRADA, PESO, QUANTIDADE, PESO_EXPEDIDO, SEQUENCIAL_PRODUTO,
                                                    ID_ITEM_RECEPCAO_PRODUTO, ID_ITEM_LOTE_DEVOLUCAO, DATA_IMPRESSA,
                                                    EXPEDIDO, CANCELADO, DATA_MOVIMENTACAO_SAIDA)
              VALUES (:l, :p, :q, :x, :s, :ir, :il, :d, :e, :c, :o))",
           {{"l", Value::fromFloat(lot)},
            {"p", Value::fromFloat(p.peso)},
            {"q", Value::fromFloat(p.quantidade)},
            {"x", number(p.pesoExpedido)},
            {"s", Value::fromFloat(p.product)},
            {"ir", p.returned ? Value() : Value::fromFloat(item)},
            {"il", p.returned ? Value::fromFloat(item) : Value()},
            {"d", Value::fromDateTime(p.label)},
            {"e", Value::fromFloat(p.expedido)},
            {"c", Value::fromFloat(p.cancelado)},
            {"o", date(p.saida)}});
    return lot;
}

void DataSetsTest::standardPlant()
{
    company(1, "2145");
    company(2, "3307");
    line(1, "ABATE BOVINOS - SERRA AZUL", 1);
    line(2, "ABATE SUÍNOS - SERRA AZUL", 1);
    line(3, "ABATE BOVINOS - CAMPO LARGO", 2);
    species(1, "BOVINOS", "B", "B");
    species(2, "SUÍNOS", "U", "U");
    species(3, "OVINOS", std::nullopt, "U");
    species(4, "BUBALINOS", "U", std::nullopt);
    product(1, "101", 1);
    product(2, "102", 2);
    product(3, "103", 3);
    product(4, "104", 4);
    product(6, "106", 6);
    product(7, "107", std::nullopt);
    product(8, "108", std::nullopt, "IND");
}

// All days are November 2026; the base day fills both dataBase and dataBaseConsumo, and sif sets
// quebraEmpresa.
RequestFilters DataSetsTest::request(int from, int to, int base, bool sif, double line)
{
    RequestFilters f;
    f.dataInicial = nov(from);
    f.dataFinal = nov(to);
    f.dataBase = nov(base);
    f.dataBaseConsumo = nov(base);
    f.quebraEmpresa = sif;
    f.idLinhaProducao = line;
    return f;
}

// The returned Rows points into sets.Q_Relatorio, so it stays readable only while sets keeps that
// query.
Rows DataSetsTest::relatorio(const RequestFilters& f)
{
    sets.openRelatorio(f);
    return Rows(sets.Q_Relatorio);
}

Rows DataSetsTest::resumo(const RequestFilters& f)
{
    sets.openResumo(f);
    return Rows(sets.Q_Resumo);
}

// The consumption date is passed on separately from the day and company.
Rows DataSetsTest::purchasesOfDay(DateTime day, double empresa, DateTime consumo)
{
    sets.openPurchasesOfDay(day, empresa, consumo);
    return Rows(sets.Q_RecepcaoCompra);
}

Rows DataSetsTest::purchaseSummary(const RequestFilters& f, double empresa)
{
    sets.openResumoRecepcaoCompra(f, empresa);
    return Rows(sets.Q_ResumoRecepcaoCompra);
}

} // namespace quarters::test
