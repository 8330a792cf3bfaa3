// The purchase list of a day, the purchase summary, and how the request binds
// and opens the data sets, over small plants of bought and returned lots.

#include "DataSetsFixture.h"

#include <numeric>

using namespace quarters;
using namespace quarters::test;

namespace {

class Purchases : public DataSetsTest {
protected:
    void SetUp() override
    {
        standardPlant();
        product(11, "201", 1, "CCO", std::string("F"));
        product(12, "202", 1, "CCO", std::nullopt);
        product(13, "203", 1, "CCO", std::string("X"));
    }

    // Collects the ID column in result order, so comparing with a vector checks both which rows
    // came back and their order.
    std::vector<std::string> ids(const Rows& rows) const
    {
        std::vector<std::string> out;
        for (std::size_t r = 0; r < rows.size(); ++r)
            out.push_back(rows.text(r, "ID"));
        return out;
    }

    // Deletes every lot, receipt and return table. Cases in one test share the database, so each
    // loop pass must start from only its own lot.
    void clearLots()
    {
        native(R"(DELETE FROM "ORVEX_PCP.LOTE_ENTRADA"; DELETE FROM "ORVEX_VEN.ITEM_RECEPCAO_PRODUTO";
                  DELETE FROM "ORVEX_VEN.RECEPCAO_PRODUTO"; DELETE FROM "ORVEX_VEN.ITEM_LOTE_DEVOLUCAO";
                  DELETE FROM "ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM"; DELETE FROM "ORVEX_VEN.BOLETIM_OCORRENCIA_DEV")");
    }
};

TEST_F(Purchases, DayListSumsTheCountedLotsOfTheDayPerReceiptInItsOrder)
{
    // Receipt 10 from supplier 5: a lot shipped at 00:00 of the consumption
    // base day (shipped) and a lot deboned at 08:00 of it (not yet deboned).
    purchased({.document = 10, .entity = 5, .product = 1, .peso = 100, .quantidade = 2, .pesoExpedido = 98,
               .expedido = 1, .saida = nov(4)});
    // The second lot of receipt 10 has the deboned flag but is deboned at 08:00 of base day 4,
    // after its 00:00. So it is not counted as deboned and stays in the balance.
    purchased({.document = 10, .entity = 5, .product = 1, .peso = 80, .cancelado = 1, .saida = nov(4, 8)});
    purchased({.document = 9, .entity = 7, .product = 1, .peso = 50});
    // A returned lot shows as DEV-3 from customer 4. It was deboned at 15:00 of day 3, before the
    // base day began, so its 60 kg count as deboned and leave a balance of 0.
    purchased({.returned = true, .document = 3, .entity = 4, .product = 1, .peso = 60, .cancelado = 1,
               .saida = nov(3, 15)});
    // Product 11 has code "201" and sex F, so it is listed after every "101" row.
    purchased({.document = 11, .entity = 5, .product = 11, .peso = 70});
    // Not listed: products without piece type, of another classification,
    // without sex or of another sex; lots labelled on another day, or on the
    // day at a time after 00:00.
    for (int p : {7, 8, 12, 13})
        purchased({.document = 12, .entity = 5, .product = p, .peso = 10});
    // Labelled on day 2 at 08:00, after the 00:00 that the day filter compares with, so it is left
    // out.
    purchased({.document = 13, .entity = 5, .product = 1, .label = nov(2, 8), .peso = 10});
    purchased({.document = 14, .entity = 5, .product = 1, .label = nov(3), .peso = 10});

    // Arguments: labelling day 2, company 0 (every company), consumption base day 4.
    const Rows rows = purchasesOfDay(nov(2), 0, nov(4));
    EXPECT_EQ(rows.columnNames(),
              (std::vector<std::string>{"CODIGO_PRODUTO", "DESCRICAO", "ID", "CODIGO_ENTIDADE", "RAZAO_SOCIAL", "SEXO",
                                        "DATA_ABATE", "PESO_COMPRA", "QUANTIDADE_COMPRA", "PESO_EXPEDICAO",
                                        "QUANTIDADE_EXPEDICAO", "PESO_DESOSSA", "QUANTIDADE_DESOSSA", "PESO_QUEBRA",
                                        "CODIGO_EMPRESA", "SALDO_QUANTIDADE", "SALDO_PESO"}));
    // By product code, kind ("DEV" before "REC"), supplier or customer, number.
    ASSERT_EQ(ids(rows), (std::vector<std::string>{"DEV-3", "REC-10", "REC-9", "REC-11"}));

    struct Expected {
        std::string produto, sexo;
        double entidade, compra, qtdeCompra, expedicao, qtdeExpedicao, desossa, qtdeDesossa, quebra, saldoQtde,
            saldoPeso;
        std::string razao;
    };
    // Receipt 10 traced: bought 100 + 80 = 180 kg in 2 + 1 units. Shipped 100 kg in 2 units,
    // adjusted by 98 − 100 = −2. The balance is 3 − 2 = 1 unit and 180 − 100 − 2 = 78 kg.
    const Expected expected[] = {
        {"101", "M", 4, 60, 1, 0, 0, 60, 1, 0, 0, 0, "CLIENTE 4"},
        {"101", "M", 5, 180, 3, 100, 2, 0, 0, -2, 1, 180 - 100 - 2, "FORNECEDOR 5"},
        {"101", "M", 7, 50, 1, 0, 0, 0, 0, 0, 1, 50, "FORNECEDOR 7"},
        {"201", "F", 5, 70, 1, 0, 0, 0, 0, 0, 1, 70, "FORNECEDOR 5"},
    };
    // Indexing expected by row number depends on the ASSERT above having fixed the count and order
    // at four rows.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(rows.text(r, "ID"));
        const Expected& e = expected[r];
        EXPECT_EQ(rows.text(r, "CODIGO_PRODUTO"), e.produto);
        EXPECT_EQ(rows.text(r, "DESCRICAO"), "QUARTO " + e.produto);
        EXPECT_EQ(rows.text(r, "SEXO"), e.sexo);
        EXPECT_EQ(rows.num(r, "CODIGO_ENTIDADE"), e.entidade);
        EXPECT_EQ(rows.text(r, "RAZAO_SOCIAL"), e.razao);
        EXPECT_EQ(rows.date(r, "DATA_ABATE"), nov(2));
        EXPECT_EQ(rows.num(r, "PESO_COMPRA"), e.compra);
        EXPECT_EQ(rows.num(r, "QUANTIDADE_COMPRA"), e.qtdeCompra);
        EXPECT_EQ(rows.num(r, "PESO_EXPEDICAO"), e.expedicao);
        EXPECT_EQ(rows.num(r, "QUANTIDADE_EXPEDICAO"), e.qtdeExpedicao);
        EXPECT_EQ(rows.num(r, "PESO_DESOSSA"), e.desossa);
        EXPECT_EQ(rows.num(r, "QUANTIDADE_DESOSSA"), e.qtdeDesossa);
        EXPECT_EQ(rows.num(r, "PESO_QUEBRA"), e.quebra);
        EXPECT_EQ(rows.num(r, "SALDO_QUANTIDADE"), e.saldoQtde);
        EXPECT_EQ(rows.num(r, "SALDO_PESO"), e.saldoPeso);
        EXPECT_EQ(rows.num(r, "CODIGO_EMPRESA"), 1);
    }
}

// Each case places one 100 kg lot, and the balance follows from the flags and the shipping time.
// For example, "shipped the day before" gives 100 − 100 − 0 + (99 − 100) = −1 kg. "In stock,
// weighed again" gives 100 − 0 − 0 − 3 = 97 kg.
TEST_F(Purchases, LeavingStockCountsUpToMidnightThatStartsTheConsumptionBaseDay)
{
    struct Case {
        const char* name;
        int expedido, cancelado;
        std::optional<DateTime> saida;
        std::optional<double> pesoExpedido;
        double shipped, deboned, quebra;
    };
    // Consumption base day 4; a lot of 100 kg. The weight loss needs no flag
    // and no date: only a weight at shipping.
    const Case cases[] = {
        {"shipped at 00:00 of the base day", 1, 0, nov(4), std::nullopt, 1, 0, 0},
        {"shipped a second later", 1, 0, nov(4, 0, 0, 1), std::nullopt, 0, 0, 0},
        {"shipped the day before", 1, 0, nov(3, 23, 59, 59), 99, 1, 0, -1},
        {"deboned at 00:00", 0, 1, nov(4), std::nullopt, 0, 1, 0},
        {"deboned at noon", 0, 1, nov(4, 12), std::nullopt, 0, 0, 0},
        {"shipped without a date", 1, 0, std::nullopt, std::nullopt, 0, 0, 0},
        {"both flags: shipped and deboned", 1, 1, nov(2), std::nullopt, 1, 1, 0},
        {"in stock, weighed again", 0, 0, nov(2), 97, 0, 0, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the clear, the earlier cases' lots would add to receipt 1 and the size-1
        // assertion would fail.
        clearLots();
        purchased({.document = 1, .entity = 5, .product = 1, .peso = 100, .pesoExpedido = c.pesoExpedido,
                   .expedido = c.expedido, .cancelado = c.cancelado, .saida = c.saida});
        const Rows rows = purchasesOfDay(nov(2), 0, nov(4));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.num(0, "QUANTIDADE_EXPEDICAO"), c.shipped);
        EXPECT_EQ(rows.num(0, "PESO_EXPEDICAO"), 100 * c.shipped);
        EXPECT_EQ(rows.num(0, "QUANTIDADE_DESOSSA"), c.deboned);
        EXPECT_EQ(rows.num(0, "PESO_DESOSSA"), 100 * c.deboned);
        EXPECT_EQ(rows.num(0, "PESO_QUEBRA"), c.quebra);
        EXPECT_EQ(rows.num(0, "SALDO_QUANTIDADE"), 1 - c.shipped - c.deboned);
        // The adjustment is added to the balance, not subtracted, so a lighter weight at shipping
        // lowers the balance.
        EXPECT_EQ(rows.num(0, "SALDO_PESO"), 100 - 100 * c.shipped - 100 * c.deboned + c.quebra);
    }
}

TEST_F(Purchases, CompanyZeroTakesEveryCompanyButNeverAReceiptWithoutOne)
{
    purchased({.document = 20, .empresa = 1, .entity = 5, .product = 1, .peso = 10});
    purchased({.document = 21, .empresa = 2, .entity = 5, .product = 1, .peso = 20});
    // A return belongs to company 2 as well, so company 2 lists both a DEV and a REC row.
    purchased({.returned = true, .document = 22, .empresa = 2, .entity = 4, .product = 1, .peso = 40});
    // The statements compare the document's company with itself when the
    // company asked is 0; an empty company never equals anything, itself
    // included, so this receipt is listed under no company at all.
    purchased({.document = 23, .empresa = std::nullopt, .entity = 5, .product = 1, .peso = 80});

    struct Case {
        double empresa;
        std::vector<std::string> ids;
        double peso;
    };
    // Company 0 sums 10 + 20 + 40 = 70 and leaves out document 23's 80 kg. Company 3 matches
    // nothing and sums 0.
    for (const Case& c : {Case{0, {"DEV-22", "REC-20", "REC-21"}, 70}, Case{1, {"REC-20"}, 10},
                          Case{2, {"DEV-22", "REC-21"}, 60}, Case{3, {}, 0}}) {
        SCOPED_TRACE(c.empresa);
        EXPECT_EQ(ids(purchasesOfDay(nov(2), c.empresa, nov(4))), c.ids);
        // The summary takes the whole range of days 2 to 3 with base day 4, so it covers the same
        // lots as the day-2 list here.
        const Rows summary = purchaseSummary(request(2, 3, 4), c.empresa);
        EXPECT_EQ(summary.sum("PESO_COMPRA"), c.peso);
    }
}

TEST_F(Purchases, SummarySumsTheRangePerProductAndSex)
{
    // Shipped on day 3 at 98 kg: 100 kg shipped in 2 units, with an adjustment of −2.
    purchased({.document = 1, .entity = 5, .product = 1, .label = nov(2), .peso = 100, .quantidade = 2,
               .pesoExpedido = 98, .expedido = 1, .saida = nov(3)});
    // The return has no flags, so it stays in stock. It adds to the 101/M row: 100 + 80 = 180 kg
    // and 2 + 1 = 3 units.
    purchased({.returned = true, .document = 2, .entity = 4, .product = 1, .label = nov(3), .peso = 80});
    // Deboned at 00:00 of base day 4, which counts. Product 11's balance is 70 − 70 = 0.
    purchased({.document = 3, .entity = 7, .product = 11, .label = nov(4), .peso = 70, .cancelado = 1, .saida = nov(4)});
    purchased({.document = 4, .entity = 7, .product = 1, .label = nov(5), .peso = 1000});   // after the range
    purchased({.document = 5, .entity = 7, .product = 1, .label = nov(4, 6), .peso = 1000}); // last day, after 00:00

    // Range days 2 to 4, base day 4, company 0. The last two lots fall outside the range.
    const Rows rows = purchaseSummary(request(2, 4, 4), 0);
    EXPECT_EQ(rows.columnNames(),
              (std::vector<std::string>{"CODIGO_PRODUTO", "DESCRICAO", "SEXO", "PESO_COMPRA", "QUANTIDADE_COMPRA",
                                        "PESO_EXPEDICAO", "QUANTIDADE_EXPEDICAO", "PESO_DESOSSA", "QUANTIDADE_DESOSSA",
                                        "PESO_QUEBRA", "SALDO_QUANTIDADE", "SALDO_PESO"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.text(0, "CODIGO_PRODUTO"), "101");
    EXPECT_EQ(rows.text(0, "SEXO"), "M");
    EXPECT_EQ(rows.num(0, "PESO_COMPRA"), 180);
    EXPECT_EQ(rows.num(0, "QUANTIDADE_COMPRA"), 3);
    EXPECT_EQ(rows.num(0, "PESO_EXPEDICAO"), 100);
    EXPECT_EQ(rows.num(0, "QUANTIDADE_EXPEDICAO"), 2);
    EXPECT_EQ(rows.num(0, "PESO_QUEBRA"), -2);
    EXPECT_EQ(rows.num(0, "SALDO_QUANTIDADE"), 1);
    EXPECT_EQ(rows.num(0, "SALDO_PESO"), 180 - 100 - 2);
    EXPECT_EQ(rows.text(1, "CODIGO_PRODUTO"), "201");
    EXPECT_EQ(rows.text(1, "SEXO"), "F");
    EXPECT_EQ(rows.num(1, "PESO_DESOSSA"), 70);
    EXPECT_EQ(rows.num(1, "QUANTIDADE_DESOSSA"), 1);
    EXPECT_EQ(rows.num(1, "SALDO_PESO"), 0);
}

// The request takes the company of the main data set's first row, when there is one, to filter the
// purchase summary.
TEST_F(Purchases, RequestLimitsThePurchaseSummaryToTheFirstMainRowsCompany)
{
    // Only company 2 slaughters in the range; both companies bought.
    animal({.line = 3, .slaughter = nov(2)});
    label(nov(2), 1, 3, 258, 2);
    purchased({.document = 30, .empresa = 1, .entity = 5, .product = 1, .peso = 10});
    purchased({.document = 31, .empresa = 2, .entity = 5, .product = 1, .peso = 20});
    purchased({.document = 32, .empresa = 1, .entity = 5, .product = 1, .label = nov(6), .peso = 40});

    struct Case {
        const char* name;
        int from, to;
        bool sif;
        double company, peso;
    };
    // With SIF, only document 31 (company 2) sums to 20. Without, the main rows carry no company,
    // so 10 + 20 = 30. Document 32 is labelled on day 6, outside days 2 to 3. For days 6 to 7
    // there is no main row, so company 0 applies and only document 32's 40 kg remain.
    const Case cases[] = {
        {"company breaking: the first row's company", 2, 3, true, 2, 20},
        {"no company breaking: the main rows carry none", 2, 3, false, 0, 30},
        {"no main row: every company", 6, 7, true, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // openRequest opens all three data sets again on each pass. The checks below expect
        // Q_Relatorio to stay open after the summaries close.
        sets.openRequest(request(c.from, c.to, 4, c.sif));
        EXPECT_TRUE(sets.Q_Relatorio.isActive());
        EXPECT_TRUE(sets.Q_Resumo.isActive());
        ASSERT_TRUE(sets.Q_ResumoRecepcaoCompra.isActive());
        EXPECT_EQ(sets.currentCompany(), c.company);
        EXPECT_EQ(Rows(sets.Q_ResumoRecepcaoCompra).sum("PESO_COMPRA"), c.peso);
        // closeSummaries closes only the two summaries. The main data set stays active for the
        // next request.
        sets.closeSummaries();
        EXPECT_FALSE(sets.Q_Resumo.isActive());
        EXPECT_FALSE(sets.Q_ResumoRecepcaoCompra.isActive());
        EXPECT_TRUE(sets.Q_Relatorio.isActive());
    }
}

// Each call rebinds the day and company and reopens Q_RecepcaoCompra. The boolean result reports
// whether any row came back.
TEST_F(Purchases, DayListReopensForEachDayGroup)
{
    purchased({.document = 40, .empresa = 1, .entity = 5, .product = 1, .label = nov(2), .peso = 10});
    purchased({.document = 41, .empresa = 2, .entity = 5, .product = 1, .label = nov(3), .peso = 20});
    EXPECT_TRUE(sets.openPurchasesOfDay(nov(2), 0, nov(4)));
    EXPECT_EQ(ids(Rows(sets.Q_RecepcaoCompra)), (std::vector<std::string>{"REC-40"}));
    EXPECT_TRUE(sets.openPurchasesOfDay(nov(3), 2, nov(4)));
    EXPECT_EQ(ids(Rows(sets.Q_RecepcaoCompra)), (std::vector<std::string>{"REC-41"}));
    // Document 41 belongs to company 2, so day 3 under company 1 is empty and the call returns
    // false.
    EXPECT_FALSE(sets.openPurchasesOfDay(nov(3), 1, nov(4)));
    // No lot is labelled on day 4, so the list opens empty and the call returns false.
    EXPECT_FALSE(sets.openPurchasesOfDay(nov(4), 0, nov(4)));
}

} // namespace
