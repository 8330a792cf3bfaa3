// The main data set and the species summary of report EST024 over small
// plants: each test builds the few rows that show one rule of the statements
// and reads the figures the database computes from them.
//
// Where the statements' text and a plain reading of what they should do part
// ways, the expected figures are those the text computes under the suite
// database's NULL rules; the comment at the case says so.

#include "DataSetsFixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

using namespace quarters;
using namespace quarters::test;

namespace {

// Piece types in report order, and their order numbers.
constexpr int kTraseiro = 1, kPa = 2, kDianteiro = 3, kTrPa = 4, kDiTrPa = 6;
const std::vector<int> kPieceTypes{kTraseiro, kPa, kDianteiro, kTrPa, kDiTrPa};

const std::string kFourO = "\xC3\x98\xC3\x98\xC3\x98\xC3\x98";  // "ØØØØ", U+00D8 four times in UTF-8

// The rows that keep the carcass figures of a day and species: one, the first
// by piece order and then by company code.
std::vector<std::size_t> keptRows(const Rows& rows)
{
    std::vector<std::size_t> kept;
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!rows.isNull(r, "DESCRICAO_ESPECIE"))
            kept.push_back(r);
    return kept;
}

class Relatorio : public DataSetsTest {
protected:
    void SetUp() override { standardPlant(); }

    // A cattle animal on line 1 slaughtered on day 2 with its carcass label
    // (two sides, 258 kg).
    int cattle(int day = 2, int lineId = 1, int speciesId = 1)
    {
        const int a = animal({.line = lineId, .species = speciesId, .slaughter = nov(day)});
        label(nov(day), speciesId, lineId, 258, 2);
        return a;
    }
};

TEST_F(Relatorio, OneDayOfOneSpeciesCarriesEveryMovementAndItsBalances)
{
    const int a = cattle();
    // Side 1 quartered on day 3 into three lots; side 2 still waits.
    const int traseiro = quarter({.animal = a, .product = kTraseiro, .peso = 62});
    quarter({.animal = a, .product = kPa, .peso = 15});
    const int dianteiro = quarter({.animal = a, .product = kDianteiro, .peso = 50});
    ship(traseiro, nov(4, 9), 61.5);
    debone(dianteiro, 30, nov(4, 11));
    debone(dianteiro, 19, nov(4, 15));

    const Rows rows = relatorio(request(2, 2, 5));
    ASSERT_EQ(rows.size(), 5u);  // the label puts the day and species under all five piece types
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(rows.num(r, "TIPO_PECA"), kPieceTypes[r]);
        EXPECT_EQ(rows.num(r, "ORD_PECA"), static_cast<double>(r + 1));
        EXPECT_EQ(rows.date(r, "DATA_ABATE"), nov(2));
        EXPECT_EQ(rows.num(r, "ID_ESPECIE_GADO"), 1);
    }
    EXPECT_EQ(rows.text(0, "DESCRICAO_PECA"), "Traseiro");
    EXPECT_EQ(rows.text(4, "DESCRICAO_PECA"), "DI+TR+PA");

    struct Expected {
        int tipo;
        double pesoProducao, qtdeProducao, qtdeExpedido, pesoExpedido, pesoDesossa, qtdeDesossa, quebra, saldoQtde,
            saldoPeso;
    };
    for (const Expected& e : {Expected{kTraseiro, 62, 1, 1, 61.5, 0, 0, -0.5, 0, 0},
                              Expected{kPa, 15, 1, 0, 0, 0, 0, 0, 1, 15},
                              Expected{kDianteiro, 50, 1, 0, 0, 49, 1, -1, 0, 0},
                              Expected{kTrPa, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                              Expected{kDiTrPa, 0, 0, 0, 0, 0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(e.tipo);
        const std::size_t r = rows.only({{"TIPO_PECA", e.tipo}});
        EXPECT_DOUBLE_EQ(rows.num(r, "PESO_PRODUCAO"), e.pesoProducao);
        EXPECT_EQ(rows.num(r, "QTDE_PRODUCAO"), e.qtdeProducao);
        EXPECT_EQ(rows.num(r, "QTDE_EXPEDIDO"), e.qtdeExpedido);
        EXPECT_DOUBLE_EQ(rows.num(r, "PESO_EXPEDIDO"), e.pesoExpedido);
        EXPECT_DOUBLE_EQ(rows.num(r, "PESO_DESOSSA"), e.pesoDesossa);
        EXPECT_EQ(rows.num(r, "QTDE_DESOSSA"), e.qtdeDesossa);
        EXPECT_DOUBLE_EQ(rows.num(r, "PESO_QUEBRA"), e.quebra);
        EXPECT_EQ(rows.num(r, "SALDO_QTDE_QUARTOS"), e.saldoQtde);
        EXPECT_NEAR(rows.num(r, "SALDO_PESO_QUARTOS"), e.saldoPeso, 1e-9);
    }

    // The sides: side 1 (130 kg) quartered, side 2 (128 kg) not; both land
    // on the "Traseiro" row.
    const std::size_t traseiroRow = rows.only({{"TIPO_PECA", kTraseiro}});
    EXPECT_EQ(rows.num(traseiroRow, "PESO_ABATE_QUARTEADO"), 130);
    EXPECT_EQ(rows.num(traseiroRow, "QUANTIDADE_NAO_QUARTEADO"), 1);
    EXPECT_EQ(rows.num(traseiroRow, "PESO_NAO_QUARTEADO"), 128);
    EXPECT_EQ(rows.sum("QUANTIDADE_NAO_QUARTEADO"), 1);

    // The carcass figures, the species name and the per-species balances sit
    // on one row.
    const std::vector<std::size_t> kept = keptRows(rows);
    ASSERT_EQ(kept.size(), 1u);
    const std::size_t k = kept[0];
    EXPECT_EQ(rows.text(k, "DESCRICAO_ESPECIE"), "BOVINOS");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        const bool isKept = r == k;
        EXPECT_EQ(rows.num(r, "QTDE_ABATE"), isKept ? 2 : 0);
        EXPECT_EQ(rows.num(r, "QTDE_CABECAS"), isKept ? 1 : 0);
        EXPECT_EQ(rows.num(r, "PESO_ABATE"), isKept ? 258 : 0);
        EXPECT_EQ(rows.num(r, "DESC_PESO_ABATE_QUARTEADO"), isKept ? 130 : 0);
        EXPECT_EQ(rows.num(r, "SALDO_PESO_ABATE"), isKept ? 128 : 0);  // 258 − 130
        EXPECT_EQ(rows.num(r, "SALDO_QTDE_ABATE"), isKept ? 1 : 0);    // 2 sides − 1 quartered
        EXPECT_EQ(rows.num(r, "CORTE_PESO_ABATE"), isKept ? 127 : 0);
        EXPECT_EQ(rows.num(r, "CORTE_QTDE_ABATE"), isKept ? 1 : 0);
        // The same on every row of the day (and species).
        EXPECT_EQ(rows.num(r, "DESC_SALDO_PESO_ABATE"), 128);
        EXPECT_EQ(rows.num(r, "SALDO_PESO_ABATE_GERAL"), 258 - 127);
        EXPECT_EQ(rows.num(r, "SALDO_QTDE_ABATE_GERAL"), 2 - 1);
        EXPECT_DOUBLE_EQ(rows.num(r, "PERC_QUEBRA_ESPECIE"), 2.31);  // 100 × (1 − 127 / 130), 2 decimals
        EXPECT_DOUBLE_EQ(rows.num(r, "PERC_QUEBRA_DATA"), 2.31);
        // The request's parameters, on every row.
        EXPECT_EQ(rows.date(r, "P_DATA_BASE"), nov(5));
        EXPECT_EQ(rows.date(r, "P_DATA_BASE_CONSUMO"), nov(5));
        EXPECT_EQ(rows.date(r, "P_DATA_INICIAL"), nov(2));
        EXPECT_EQ(rows.date(r, "P_DATA_FINAL"), nov(2));
        EXPECT_EQ(rows.text(r, "P_LINHA_PRODUCAO"), "<Todas>");
        EXPECT_EQ(rows.text(r, "USUARIO"), "TESTE");
        EXPECT_TRUE(rows.isNull(r, "CODIGO_EMPRESA"));
        EXPECT_TRUE(rows.isNull(r, "SIF"));
    }
}

TEST_F(Relatorio, LineZeroTakesEveryLineAndOtherLinesTheirOwn)
{
    cattle(2, 1, 1);
    animal({.line = 2, .species = 2, .slaughter = nov(2)});
    label(nov(2), 2, 2, 95, 1);
    animal({.line = 3, .species = 1, .slaughter = nov(2)});
    label(nov(2), 1, 3, 250, 2);

    struct Case {
        double line;
        std::string heading;
        std::set<int> species;
        double sides;
    };
    for (const Case& c : {Case{0, "<Todas>", {1, 2}, 2 + 1 + 2}, Case{2, "2 - ABATE SUÍNOS - SERRA AZUL", {2}, 1},
                          Case{3, "3 - ABATE BOVINOS - CAMPO LARGO", {1}, 2}}) {
        SCOPED_TRACE(c.line);
        const Rows rows = relatorio(request(2, 2, 5, false, c.line));
        ASSERT_GT(rows.size(), 0u);
        std::set<int> species;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            species.insert(static_cast<int>(rows.num(r, "ID_ESPECIE_GADO")));
            EXPECT_EQ(rows.text(r, "P_LINHA_PRODUCAO"), c.heading);
        }
        EXPECT_EQ(species, c.species);
        EXPECT_EQ(rows.sum("QTDE_ABATE"), c.sides);
        EXPECT_EQ(rows.sum("QUANTIDADE_NAO_QUARTEADO"), c.sides);
    }
}

TEST_F(Relatorio, CompanyBreakingGroupsOrdersAndCodesPerCompany)
{
    company(3, std::nullopt);  // a company without SIF
    line(4, "ABATE BOVINOS - TERCEIRA", 3);
    line(5, "ABATE BOVINOS - SEM EMPRESA", std::nullopt);
    // The same species on the same day on lines of three companies and of a
    // line without company, with labels of different sizes.
    cattle(2, 3, 1);                                  // company 2: 2 sides
    animal({.line = 1, .slaughter = nov(2)});
    label(nov(2), 1, 1, 520, 4);                      // company 1: 4 sides
    animal({.line = 4, .slaughter = nov(2)});
    label(nov(2), 1, 4, 130, 1);                      // company 3: 1 side
    animal({.line = 5, .slaughter = nov(2)});
    label(nov(2), 1, 5, 120, 1);                      // no company
    cattle(3, 1, 1);                                  // company 1 on day 3

    {
        SCOPED_TRACE("company breaking off");
        const Rows rows = relatorio(request(2, 3, 5, false));
        ASSERT_EQ(rows.size(), 10u);  // one row per day, species and piece type
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_TRUE(rows.isNull(r, "CODIGO_EMPRESA"));
            EXPECT_TRUE(rows.isNull(r, "SIF"));
        }
        // Day 2 keeps the carcasses of every line on its one kept row.
        EXPECT_EQ(rows.sum("QTDE_ABATE", {{"DATA_ABATE", nov(2).days}}), 2 + 4 + 1 + 1);
    }

    const Rows rows = relatorio(request(2, 3, 5, true));
    ASSERT_EQ(rows.size(), 25u);  // day 2: four companies (the empty one included); day 3: one

    // Ordered by company (empty last), day, species and piece order.
    auto key = [&](std::size_t r) {
        const double company = rows.isNull(r, "CODIGO_EMPRESA") ? 1e9 : rows.num(r, "CODIGO_EMPRESA");
        return std::make_tuple(company, rows.date(r, "DATA_ABATE").days, rows.num(r, "ID_ESPECIE_GADO"),
                               rows.num(r, "ORD_PECA"));
    };
    for (std::size_t r = 1; r < rows.size(); ++r)
        EXPECT_LT(key(r - 1), key(r)) << "row " << r;
    EXPECT_EQ(rows.num(0, "CODIGO_EMPRESA"), 1);
    EXPECT_TRUE(rows.isNull(rows.size() - 1, "CODIGO_EMPRESA"));

    // The traceability code: the company's SIF, the day as DDMMYYYY and "ØØØØ";
    // without SIF, or without company, the day and "ØØØØ" alone.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string day = rows.date(r, "DATA_ABATE") == nov(2) ? "02112026" : "03112026";
        const std::string sif = rows.isNull(r, "CODIGO_EMPRESA") ? ""
                                : rows.num(r, "CODIGO_EMPRESA") == 1 ? "2145"
                                : rows.num(r, "CODIGO_EMPRESA") == 2 ? "3307"
                                                                      : "";
        EXPECT_EQ(rows.text(r, "SIF"), sif + day + kFourO) << "row " << r;
    }

    // The carcass figures of day 2 stay on one row across all companies:
    // that row's own company's figures; the other companies show none.
    std::vector<std::size_t> day2Kept;
    for (std::size_t r : rows.where({{"DATA_ABATE", nov(2).days}}))
        if (!rows.isNull(r, "DESCRICAO_ESPECIE"))
            day2Kept.push_back(r);
    ASSERT_EQ(day2Kept.size(), 1u);
    const std::size_t k = day2Kept[0];
    const double ownSides = rows.isNull(k, "CODIGO_EMPRESA") ? 1
                            : rows.num(k, "CODIGO_EMPRESA") == 1 ? 4
                            : rows.num(k, "CODIGO_EMPRESA") == 2 ? 2
                                                                  : 1;
    EXPECT_EQ(rows.num(k, "QTDE_ABATE"), ownSides);
    EXPECT_EQ(rows.sum("QTDE_ABATE", {{"DATA_ABATE", nov(2).days}}), ownSides);
    EXPECT_EQ(rows.sum("QTDE_CABECAS", {{"DATA_ABATE", nov(2).days}}), ownSides / 2);
    EXPECT_EQ(rows.where({{"DATA_ABATE", nov(2).days}, {"QTDE_ABATE", 0}}).size(), 19u);
    // The sides not yet quartered are no carcass figures: each company keeps its own.
    EXPECT_EQ(rows.sum("QUANTIDADE_NAO_QUARTEADO", {{"DATA_ABATE", nov(2).days}, {"CODIGO_EMPRESA", 1}}), 2);
    EXPECT_EQ(rows.sum("QUANTIDADE_NAO_QUARTEADO", {{"DATA_ABATE", nov(2).days}, {"CODIGO_EMPRESA", 3}}), 2);
}

// Of the rows of a day and species, the first by piece order, then by company
// code, keeps the day's carcass figures; the day's balance takes them from it.
TEST_F(Relatorio, CarcassFiguresStayOnTheFirstPieceTypeOfTheFirstCompany)
{
    // Company 2 first, with the smaller label; company 1's sides quartered
    // into later piece types only.
    const int cow2 = cattle(2, 3);                   // company 2: 2 sides, 258 kg
    quarter({.animal = cow2, .product = kDianteiro, .peso = 64});
    quarter({.animal = cow2, .banda = 2, .product = kPa, .peso = 63});
    const int cow1 = animal({.line = 1, .slaughter = nov(2)});
    label(nov(2), 1, 1, 520, 4);                     // company 1: 4 sides, 520 kg
    quarter({.animal = cow1, .product = kDiTrPa, .peso = 125});
    quarter({.animal = cow1, .banda = 2, .product = kTrPa, .peso = 124});
    const double production = 64 + 63 + 125 + 124;

    struct Pick {
        bool sif;
        double company;   // of the kept row; 0 without company breaking
        double pesoAbate, qtdeAbate;
    };
    for (const Pick& p : {Pick{true, 1, 520, 4}, Pick{false, 0, 520 + 258, 4 + 2}}) {
        SCOPED_TRACE(p.sif ? "company breaking" : "no company breaking");
        const Rows rows = relatorio(request(2, 2, 5, p.sif));
        ASSERT_EQ(rows.size(), p.sif ? 10u : 5u);
        const std::vector<std::size_t> kept = keptRows(rows);
        ASSERT_EQ(kept.size(), 1u);
        const std::size_t k = kept[0];
        EXPECT_EQ(rows.num(k, "ORD_PECA"), 1);
        if (p.sif) {
            EXPECT_EQ(rows.num(k, "CODIGO_EMPRESA"), p.company);
        }
        EXPECT_EQ(rows.text(k, "DESCRICAO_ESPECIE"), "BOVINOS");
        EXPECT_EQ(rows.num(k, "PESO_ABATE"), p.pesoAbate);
        EXPECT_EQ(rows.sum("PESO_ABATE"), p.pesoAbate);
        EXPECT_EQ(rows.num(k, "QTDE_ABATE"), p.qtdeAbate);
        for (std::size_t r = 0; r < rows.size(); ++r)
            EXPECT_EQ(rows.num(r, "SALDO_PESO_ABATE_GERAL"), p.pesoAbate - production) << "row " << r;
    }

    // The summary keeps each species' figures on its first piece type.
    const Rows summary = resumo(request(2, 2, 5));
    const std::vector<std::size_t> kept = keptRows(summary);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(summary.num(kept[0], "ORD_PECA"), 1);
    EXPECT_EQ(summary.num(kept[0], "PESO_ABATE"), 520 + 258);
}

TEST_F(Relatorio, PieceTypeComesFromTheProductThenTheQuarteringElseEveryType)
{
    struct Case {
        const char* name;
        int product;
        std::optional<int> quarteringType;
        std::vector<int> rowsWithTheLot;
    };
    const Case cases[] = {
        {"product's type wins", kDianteiro, kTraseiro, {kDianteiro}},
        {"quartering's type when the product has none", 7, kPa, {kPa}},
        {"neither: counted under all five", 7, std::nullopt, kPieceTypes},
        {"classification other than CCO", 8, kTraseiro, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        native(R"(DELETE FROM "ORVEX_PCP.QUARTEIO"; DELETE FROM "ORVEX_PCP.LOTE_ENTRADA";
                  DELETE FROM "ORVEX_VEN.ITEM_PEDIDO_LOTE"; DELETE FROM "ORVEX_PEC.PESAGEM_DESOSSA";
                  DELETE FROM "ORVEX_PEC.REGISTRO_ABATE"; DELETE FROM "ORVEX.V_POSICAO_ETIQUETA")");
        const int a = cattle();
        const int lot = quarter({.animal = a, .product = c.product, .tipoPeca = c.quarteringType, .peso = 40});
        ship(lot, nov(3, 18), 39);
        const int other = quarter({.animal = a, .banda = 2, .product = c.product, .tipoPeca = c.quarteringType, .peso = 45});
        debone(other, 44, nov(4));

        const Rows rows = relatorio(request(2, 2, 5));
        ASSERT_EQ(rows.size(), 5u);
        for (int tipo : kPieceTypes) {
            SCOPED_TRACE(tipo);
            const bool has = std::find(c.rowsWithTheLot.begin(), c.rowsWithTheLot.end(), tipo) != c.rowsWithTheLot.end();
            const std::size_t r = rows.only({{"TIPO_PECA", tipo}});
            EXPECT_EQ(rows.num(r, "QTDE_PRODUCAO"), has ? 2 : 0);
            EXPECT_EQ(rows.num(r, "PESO_PRODUCAO"), has ? 85 : 0);
            EXPECT_EQ(rows.num(r, "QTDE_EXPEDIDO"), has ? 1 : 0);
            EXPECT_EQ(rows.num(r, "PESO_QUEBRA"), has ? -1 - 1 : 0);
            EXPECT_EQ(rows.num(r, "QTDE_DESOSSA"), has ? 1 : 0);
        }
        // The sides count as quartered whatever the product: the test for a
        // quartered side reads only the quartering record and its day.
        EXPECT_EQ(rows.sum("QUANTIDADE_NAO_QUARTEADO"), 0);
    }
}

TEST_F(Relatorio, ProductionCountsQuarteringsUpToTheEndOfTheProductionBaseDay)
{
    struct Case {
        DateTime when;
        bool counted;
    };
    // Base day 4. The production filter runs to 23:59:59 of that day; the
    // side is quartered when its quartering's day is not after it.
    for (const Case& c : {Case{nov(3, 12), true}, Case{nov(4), true}, Case{nov(4, 23, 59, 59), true},
                          Case{nov(5), false}, Case{nov(5, 0, 0, 1), false}}) {
        SCOPED_TRACE(dbaccess::formatIsoDateTime(c.when));
        native(R"(DELETE FROM "ORVEX_PCP.QUARTEIO"; DELETE FROM "ORVEX_PCP.LOTE_ENTRADA";
                  DELETE FROM "ORVEX_PEC.REGISTRO_ABATE"; DELETE FROM "ORVEX.V_POSICAO_ETIQUETA")");
        const int a = cattle();
        quarter({.animal = a, .when = c.when, .product = kTraseiro, .peso = 61});

        const Rows rows = relatorio(request(2, 2, 4));
        const std::size_t r = rows.only({{"TIPO_PECA", kTraseiro}});
        EXPECT_EQ(rows.num(r, "QTDE_PRODUCAO"), c.counted ? 1 : 0);
        EXPECT_EQ(rows.num(r, "PESO_PRODUCAO"), c.counted ? 61 : 0);
        EXPECT_EQ(rows.num(r, "PESO_ABATE_QUARTEADO"), c.counted ? 130 : 0);
        EXPECT_EQ(rows.num(r, "QUANTIDADE_NAO_QUARTEADO"), c.counted ? 1 : 2);
        EXPECT_EQ(rows.num(r, "PESO_NAO_QUARTEADO"), c.counted ? 128 : 258);
    }
}

TEST_F(Relatorio, ShippingAndDeboningCountUpToTheEndOfTheConsumptionBaseDayWhateverTheProductionDay)
{
    const int a = cattle();
    // Quartered on day 5, after the production base day (4): not production,
    // yet shipping and deboning have no production day limit.
    const int late = quarter({.animal = a, .when = nov(5, 6), .product = kTraseiro, .peso = 60});
    ship(late, nov(5, 18), std::nullopt);
    const int onTime = quarter({.animal = a, .banda = 2, .when = nov(3), .product = kTraseiro, .peso = 58});
    ship(onTime, nov(6, 23, 59, 59), 57);  // the last second of the consumption base day
    const int shippedLate = quarter({.animal = a, .when = nov(3), .product = kDianteiro, .peso = 50});
    ship(shippedLate, nov(7), 49);         // the next day: not shipped
    const int deboned = quarter({.animal = a, .when = nov(3), .product = kPa, .peso = 30, .quantidade = 3});
    debone(deboned, 12, nov(4, 8));
    debone(deboned, 10, nov(6, 23, 59, 59));
    debone(deboned, 7, nov(7));            // after the consumption base day: left out

    RequestFilters f = request(2, 2, 4);
    f.dataBaseConsumo = nov(6);
    const Rows rows = relatorio(f);

    const std::size_t traseiro = rows.only({{"TIPO_PECA", kTraseiro}});
    EXPECT_EQ(rows.num(traseiro, "QTDE_PRODUCAO"), 1);
    EXPECT_EQ(rows.num(traseiro, "PESO_PRODUCAO"), 58);
    EXPECT_EQ(rows.num(traseiro, "QTDE_EXPEDIDO"), 2);
    EXPECT_EQ(rows.num(traseiro, "PESO_EXPEDIDO"), 60 + 57);
    EXPECT_EQ(rows.num(traseiro, "PESO_QUEBRA"), -1);
    EXPECT_EQ(rows.num(traseiro, "SALDO_QTDE_QUARTOS"), -1);
    EXPECT_EQ(rows.num(traseiro, "SALDO_PESO_QUARTOS"), 58 - 117 - 1);

    const std::size_t dianteiro = rows.only({{"TIPO_PECA", kDianteiro}});
    EXPECT_EQ(rows.num(dianteiro, "QTDE_PRODUCAO"), 1);
    EXPECT_EQ(rows.num(dianteiro, "QTDE_EXPEDIDO"), 0);
    EXPECT_EQ(rows.num(dianteiro, "PESO_QUEBRA"), 0);

    // Deboning counts 1 per lot, whatever the lot's quantity.
    const std::size_t pa = rows.only({{"TIPO_PECA", kPa}});
    EXPECT_EQ(rows.num(pa, "QTDE_DESOSSA"), 1);
    EXPECT_EQ(rows.num(pa, "PESO_DESOSSA"), 22);
    EXPECT_EQ(rows.num(pa, "PESO_QUEBRA"), 22 - 30);
    EXPECT_EQ(rows.num(pa, "SALDO_QTDE_QUARTOS"), 3 - 1);
    EXPECT_EQ(rows.num(pa, "SALDO_PESO_QUARTOS"), 30 - 22 + (22 - 30));
}

TEST_F(Relatorio, WeightAtShippingDecidesTheShippedWeightAndTheAdjustment)
{
    struct Case {
        std::optional<double> pesoExpedido;
        double shipped, adjustment;
    };
    // A lot of 60 kg. Without a weight at shipping the lot's own weight is
    // shipped and nothing is adjusted; a weight of 0 is shipped as 0 and, not
    // being above 0, adjusts nothing either.
    for (const Case& c : {Case{std::nullopt, 60, 0}, Case{58.5, 58.5, -1.5}, Case{61.25, 61.25, 1.25}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.pesoExpedido ? *c.pesoExpedido : -1);
        native(R"(DELETE FROM "ORVEX_PCP.QUARTEIO"; DELETE FROM "ORVEX_PCP.LOTE_ENTRADA";
                  DELETE FROM "ORVEX_PEC.REGISTRO_ABATE"; DELETE FROM "ORVEX.V_POSICAO_ETIQUETA")");
        const int a = cattle();
        ship(quarter({.animal = a, .product = kTraseiro, .peso = 60}), nov(4), c.pesoExpedido);
        const Rows rows = relatorio(request(2, 2, 5));
        const std::size_t r = rows.only({{"TIPO_PECA", kTraseiro}});
        EXPECT_EQ(rows.num(r, "QTDE_EXPEDIDO"), 1);
        EXPECT_DOUBLE_EQ(rows.num(r, "PESO_EXPEDIDO"), c.shipped);
        EXPECT_DOUBLE_EQ(rows.num(r, "PESO_QUEBRA"), c.adjustment);
        EXPECT_DOUBLE_EQ(rows.num(r, "SALDO_PESO_QUARTOS"), 60 - c.shipped + c.adjustment);
    }
}

TEST_F(Relatorio, SpeciesKindsCountSidesAndHeads)
{
    struct Case {
        std::optional<std::string> pesagem, etiqueta;
        double labelSides;
        double heads, sidesWaiting, weightWaiting;
    };
    // Single weighing ('U' and 'U'): one side per animal, weighed in PESO1, and
    // a head per label unit. Any other pair weighs side by side: two sides
    // and half a head per label unit. An empty PESAGEM with 'U' is neither
    // (the test is unknown both ways): a head per label unit and no sides.
    const Case cases[] = {
        {"B", "B", 2, 1, 2, 130 + 128},
        {"U", "U", 1, 1, 1, 130},
        {std::nullopt, "U", 1, 1, 0, 0},
        {"U", std::nullopt, 2, 1, 2, 130 + 128},
        {"U", "B", 2, 1, 2, 130 + 128},
        {std::nullopt, std::nullopt, 2, 1, 2, 130 + 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pesagem.value_or("(empty)") + "/" + c.etiqueta.value_or("(empty)"));
        native(R"(DELETE FROM "ORVEX_PEC.ESPECIE_GADO" WHERE ID_ESPECIE_GADO = 9;
                  DELETE FROM "ORVEX_PEC.REGISTRO_ABATE"; DELETE FROM "ORVEX.V_POSICAO_ETIQUETA")");
        species(9, "TESTE", c.pesagem, c.etiqueta);
        animal({.species = 9, .slaughter = nov(2)});
        label(nov(2), 9, 1, 258, c.labelSides);

        const Rows rows = relatorio(request(2, 2, 5));
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows.sum("QTDE_ABATE"), c.labelSides);
        EXPECT_EQ(rows.sum("QTDE_CABECAS"), c.heads);
        const std::size_t r = rows.only({{"TIPO_PECA", kTraseiro}});
        EXPECT_EQ(rows.num(r, "QUANTIDADE_NAO_QUARTEADO"), c.sidesWaiting);
        EXPECT_EQ(rows.num(r, "PESO_NAO_QUARTEADO"), c.weightWaiting);
        EXPECT_EQ(rows.sum("QUANTIDADE_NAO_QUARTEADO"), c.sidesWaiting);
    }
}

TEST_F(Relatorio, WhichQuarteringsCountAsProductionAndWhichSidesAsQuartered)
{
    struct Case {
        const char* name;
        std::optional<std::string> forma;
        std::optional<DateTime> estorno;
        bool production;
    };
    // A quartered side is any quartering record of the animal and side dated
    // by the base day, reversed or weighed by form 'C' included. Production
    // takes only records not reversed whose form is not 'C'; an empty form
    // fails that test too (a comparison with NULL is not true).
    const Case cases[] = {
        {"scale", std::string("A"), std::nullopt, true},
        {"keyed in", std::string("M"), std::nullopt, true},
        {"computed", std::string("C"), std::nullopt, false},
        {"no form", std::nullopt, std::nullopt, false},
        {"reversed", std::string("A"), nov(3, 15), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        native(R"(DELETE FROM "ORVEX_PCP.QUARTEIO"; DELETE FROM "ORVEX_PCP.LOTE_ENTRADA";
                  DELETE FROM "ORVEX_PEC.REGISTRO_ABATE"; DELETE FROM "ORVEX.V_POSICAO_ETIQUETA")");
        const int a = cattle();
        quarter({.animal = a, .product = kTraseiro, .forma = c.forma, .estorno = c.estorno, .peso = 61});
        const Rows rows = relatorio(request(2, 2, 5));
        const std::size_t r = rows.only({{"TIPO_PECA", kTraseiro}});
        EXPECT_EQ(rows.num(r, "QTDE_PRODUCAO"), c.production ? 1 : 0);
        EXPECT_EQ(rows.num(r, "QUANTIDADE_NAO_QUARTEADO"), 1);
        EXPECT_EQ(rows.num(r, "PESO_ABATE_QUARTEADO"), 130);
    }
}

TEST_F(Relatorio, DisqualifiedCarcassesAreLeftOutOfTheSidesWaitingOnly)
{
    struct Case {
        std::optional<std::string> motivo;
        bool quartered;
        double waiting, quarteredWeight;
    };
    for (const Case& c : {Case{"GX", false, 0, 0}, Case{"GX", true, 0, 130}, Case{"DC", false, 2, 0},
                          Case{std::nullopt, false, 2, 0}}) {
        SCOPED_TRACE(c.motivo.value_or("(none)") + (c.quartered ? " quartered" : ""));
        native(R"(DELETE FROM "ORVEX_PCP.QUARTEIO"; DELETE FROM "ORVEX_PCP.LOTE_ENTRADA";
                  DELETE FROM "ORVEX_PEC.REGISTRO_ABATE"; DELETE FROM "ORVEX.V_POSICAO_ETIQUETA")");
        const int a = animal({.slaughter = nov(2), .motivo = c.motivo});
        label(nov(2), 1, 1, 258, 2);
        if (c.quartered)
            quarter({.animal = a, .product = kTraseiro});
        const Rows rows = relatorio(request(2, 2, 5));
        const std::size_t r = rows.only({{"TIPO_PECA", kTraseiro}});
        // A 'GX' carcass has no side waiting, yet a side quartered from it counts.
        EXPECT_EQ(rows.num(r, "QUANTIDADE_NAO_QUARTEADO"), c.waiting);
        EXPECT_EQ(rows.num(r, "PESO_ABATE_QUARTEADO"), c.quarteredWeight);
    }
}

TEST_F(Relatorio, SlaughterDaysCompareWithWholeDays)
{
    // Range days 2 to 3: a record of day 3 with a time after 00:00 lies
    // after the last bound day and falls outside; one of day 2 at 00:00 is in.
    animal({.slaughter = nov(2)});
    label(nov(2), 1, 1, 258, 2);
    animal({.slaughter = nov(3, 8)});
    label(nov(3, 8), 1, 1, 250, 2);
    animal({.slaughter = nov(1, 23, 59, 59)});
    label(nov(1, 23, 59, 59), 1, 1, 240, 2);
    animal({.line = 2, .species = 2, .slaughter = nov(3)});
    label(nov(3), 2, 2, 95, 1);

    const Rows rows = relatorio(request(2, 3, 5));
    std::set<double> days;
    for (std::size_t r = 0; r < rows.size(); ++r)
        days.insert(rows.date(r, "DATA_ABATE").days);
    EXPECT_EQ(days, (std::set<double>{nov(2).days, nov(3).days}));
    EXPECT_EQ(rows.sum("QTDE_ABATE"), 2 + 1);
    EXPECT_EQ(rows.sum("QUANTIDADE_NAO_QUARTEADO"), 2 + 1);
    EXPECT_EQ(rows.sum("QTDE_ABATE", {{"DATA_ABATE", nov(3).days}, {"ID_ESPECIE_GADO", 1}}), 0);
}

TEST_F(Relatorio, LossPercentagesNeverDivideByZero)
{
    // Day 2: cattle, side 1 (130 kg) quartered into 127 kg, and sheep, whose
    // empty PESAGEM gives no quartered sides: its 20 kg are divided by 1, as
    // the statement replaces a quartered weight of 0 by 1.
    const int cow = cattle();
    quarter({.animal = cow, .product = kTraseiro, .peso = 127});
    const int sheep = animal({.species = 3, .slaughter = nov(2), .peso1 = 21, .peso2 = std::nullopt});
    label(nov(2), 3, 1, 21, 1);
    quarter({.animal = sheep, .product = kDiTrPa, .peso = 20});
    // Day 3: cattle quartered only after the base day: no production, 0 %.
    const int late = cattle(3);
    quarter({.animal = late, .when = nov(6), .product = kTraseiro, .peso = 120});
    // Day 4: every side quartered: nothing left on the carcass balance.
    const int whole = cattle(4);
    quarter({.animal = whole, .when = nov(4, 20), .product = kTraseiro, .peso = 125});
    quarter({.animal = whole, .banda = 2, .when = nov(4, 21), .product = kDianteiro, .peso = 124});

    const Rows rows = relatorio(request(2, 4, 5));
    auto of = [&](int day, int species) { return rows.where({{"DATA_ABATE", nov(day).days}, {"ID_ESPECIE_GADO", species}}); };

    for (std::size_t r : of(2, 1))
        EXPECT_DOUBLE_EQ(rows.num(r, "PERC_QUEBRA_ESPECIE"), 2.31);   // 100 × (1 − 127 / 130)
    for (std::size_t r : of(2, 3))
        EXPECT_DOUBLE_EQ(rows.num(r, "PERC_QUEBRA_ESPECIE"), -1900);  // 100 × (1 − 20 / 1)
    for (std::size_t r : rows.where({{"DATA_ABATE", nov(2).days}}))
        EXPECT_DOUBLE_EQ(rows.num(r, "PERC_QUEBRA_DATA"), -13.08);    // 100 × (1 − 147 / 130)
    for (std::size_t r : of(3, 1)) {
        EXPECT_EQ(rows.num(r, "PERC_QUEBRA_ESPECIE"), 0);
        EXPECT_EQ(rows.num(r, "PERC_QUEBRA_DATA"), 0);
        EXPECT_EQ(rows.num(r, "DESC_SALDO_PESO_ABATE"), 258);
    }
    for (std::size_t r : of(4, 1)) {
        EXPECT_EQ(rows.num(r, "DESC_SALDO_PESO_ABATE"), 0);  // 2 sides − 2 quartered
        EXPECT_EQ(rows.num(r, "SALDO_PESO_ABATE"), 0);
        EXPECT_EQ(rows.num(r, "SALDO_QTDE_ABATE"), 0);
        EXPECT_DOUBLE_EQ(rows.num(r, "PERC_QUEBRA_ESPECIE"), 3.49);  // 100 × (1 − 249 / 258)
    }
}

// ---------------------------------------------------------------- species summary

TEST_F(Relatorio, SpeciesSummaryTakesTheWholeRangePerSpeciesAndPieceType)
{
    const int cow2 = cattle(2);
    quarter({.animal = cow2, .product = kTraseiro, .peso = 62});
    const int cow3 = cattle(3, 3);  // company 2's line: the summary covers every company
    quarter({.animal = cow3, .when = nov(4), .product = kTraseiro, .peso = 64});
    quarter({.animal = cow3, .banda = 2, .when = nov(4), .product = kDianteiro, .peso = 60});
    const int pig = animal({.line = 2, .species = 2, .slaughter = nov(3), .peso1 = 95, .peso2 = std::nullopt});
    label(nov(3), 2, 2, 95, 1);
    quarter({.animal = pig, .when = nov(4), .product = kDiTrPa, .peso = 90});

    const Rows rows = resumo(request(2, 3, 5));
    ASSERT_EQ(rows.size(), 10u);  // two species, five piece types each
    const std::vector<std::string> columns = rows.columnNames();
    EXPECT_EQ(columns.size(), 28u);
    EXPECT_EQ(std::count(columns.begin(), columns.end(), "DATA_ABATE"), 0);
    for (std::size_t r = 1; r < rows.size(); ++r)
        EXPECT_LT(std::make_pair(rows.num(r - 1, "ID_ESPECIE_GADO"), rows.num(r - 1, "ORD_PECA")),
                  std::make_pair(rows.num(r, "ID_ESPECIE_GADO"), rows.num(r, "ORD_PECA")));

    const std::size_t cattleTraseiro = rows.only({{"ID_ESPECIE_GADO", 1}, {"TIPO_PECA", kTraseiro}});
    EXPECT_EQ(rows.num(cattleTraseiro, "QTDE_PRODUCAO"), 2);
    EXPECT_EQ(rows.num(cattleTraseiro, "PESO_PRODUCAO"), 62 + 64);
    EXPECT_EQ(rows.num(cattleTraseiro, "QUANTIDADE_NAO_QUARTEADO"), 1);
    EXPECT_EQ(rows.num(cattleTraseiro, "PESO_ABATE_QUARTEADO"), 130 + 130 + 128);

    // The carcass figures of each species over the range, on one of its rows.
    for (int species : {1, 2}) {
        SCOPED_TRACE(species);
        std::vector<std::size_t> kept;
        for (std::size_t r : rows.where({{"ID_ESPECIE_GADO", species}}))
            if (!rows.isNull(r, "DESCRICAO_ESPECIE"))
                kept.push_back(r);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(rows.sum("QTDE_ABATE", {{"ID_ESPECIE_GADO", species}}), species == 1 ? 4 : 1);
        EXPECT_EQ(rows.num(kept[0], "QTDE_ABATE"), species == 1 ? 4 : 1);
        EXPECT_EQ(rows.num(kept[0], "QTDE_CABECAS"), species == 1 ? 2 : 1);
        EXPECT_EQ(rows.num(kept[0], "SALDO_QTDE_ABATE"), species == 1 ? 4 - 3 : 0);
    }
    // Per species over the range, and over the whole result.
    for (std::size_t r : rows.where({{"ID_ESPECIE_GADO", 1}}))
        EXPECT_DOUBLE_EQ(rows.num(r, "PERC_QUEBRA_ESPECIE"), std::round(100 * (1 - 186.0 / 388.0) * 100) / 100);
    for (std::size_t r : rows.where({{"ID_ESPECIE_GADO", 2}}))
        EXPECT_DOUBLE_EQ(rows.num(r, "PERC_QUEBRA_ESPECIE"), std::round(100 * (1 - 90.0 / 95.0) * 100) / 100);
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_DOUBLE_EQ(rows.num(r, "PERC_QUEBRA_DATA"), std::round(100 * (1 - 276.0 / 483.0) * 100) / 100);
}

} // namespace
