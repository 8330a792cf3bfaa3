// The demo plant: the same options give the same rows, and the plant holds
// the cases that the reports treat apart.

#include "StandinFixture.h"

#include "suitedb/DemoPlant.h"
#include "suitedb/StandinFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace suitedb::test {
namespace {

// Builds the small plant the tests share: three days of ten heads each, with the seed as the only
// thing the caller chooses; every other field keeps its DemoOptions default, so two calls with the
// same seed give equal options.
DemoOptions tiny(std::uint64_t seed = 1)
{
    DemoOptions o;
    o.seed = seed;
    o.days = 3;
    o.headsPerDay = 10;
    return o;
}

std::string digestOf(const DemoOptions& options)
{
    StandinConnection standin;
    fillDemoPlant(standin.db.get(), options);
    return contentDigest(standin.db.get());
}

TEST(DemoPlant, TheSameOptionsGiveTheSameRowsAndAnotherSeedOthers)
{
    // The first digest is the reference: the same seed must reproduce it, and both a different
    // seed and a different start must change it.
    const std::string first = digestOf(tiny(1));
    EXPECT_EQ(digestOf(tiny(1)), first);
    EXPECT_NE(digestOf(tiny(2)), first);
    DemoOptions later = tiny(1);
    // Moves the start seven days later with the same seed and size, so the digest must also depend
    // on the dates the generator writes and not only on the random choices.
    later.start = dbaccess::DateTime{later.start.days + 7};
    EXPECT_NE(digestOf(later), first);
}

// One checked case: a label printed on failure and a count(*) query that must give more than zero
// on the filled plant.
struct BranchData {
    const char* what;
    const char* countSql;
};

// Rows that feed each branch and case of the report's statements.
const std::vector<BranchData> kGuaranteed{
    {"carcass labels entered (TIPO 'G', OPERACAO 'E')",
     "SELECT count(*) FROM \"ORVEX.V_POSICAO_ETIQUETA\" WHERE TIPO = 'G' AND OPERACAO = 'E'"},
    {"carcasses marked GX", "SELECT count(*) FROM \"ORVEX_PEC.REGISTRO_ABATE\" WHERE MOTIVO_DESCLASSIFICACAO = 'GX'"},
    {"reversed quarterings", "SELECT count(*) FROM \"ORVEX_PCP.QUARTEIO\" WHERE DATA_ESTORNO IS NOT NULL"},
    {"quarterings weighed by form C", "SELECT count(*) FROM \"ORVEX_PCP.QUARTEIO\" WHERE FORMA_PESAGEM = 'C'"},
    {"lots whose product and quartering carry no piece type",
     "SELECT count(*) FROM \"ORVEX_PCP.QUARTEIO\" q JOIN \"ORVEX_VEN.PRODUTO\" p ON p.SEQUENCIAL_PRODUTO = q.SEQUENCIAL_PRODUTO"
     " WHERE p.TIPO_PECA IS NULL AND q.TIPO_PECA IS NULL AND p.TIPO_CLASSIFICACAO = 'CCO' AND q.DATA_ESTORNO IS NULL"},
    {"lots typed by the quartering only",
     "SELECT count(*) FROM \"ORVEX_PCP.QUARTEIO\" q JOIN \"ORVEX_VEN.PRODUTO\" p ON p.SEQUENCIAL_PRODUTO = q.SEQUENCIAL_PRODUTO"
     " WHERE p.TIPO_PECA IS NULL AND q.TIPO_PECA IS NOT NULL AND p.TIPO_CLASSIFICACAO = 'CCO'"},
    {"quartered lots shipped on a sales order line",
     "SELECT count(*) FROM \"ORVEX_PCP.LOTE_ENTRADA\" l JOIN \"ORVEX_PCP.QUARTEIO\" q ON q.ID_LOTE_ENTRADA = l.ID_LOTE_ENTRADA"
     " JOIN \"ORVEX_VEN.ITEM_PEDIDO_LOTE\" i ON i.ID_ITEM_PEDIDO_LOTE = l.ID_ITEM_PEDIDO_LOTE"},
    {"sides of cattle not quartered",
     "SELECT count(*) FROM \"ORVEX_PEC.REGISTRO_ABATE\" r JOIN \"ORVEX_PEC.CARCACA_PESAGEM\" c"
     " ON c.ID_CARCACA_PESAGEM = r.ID_CARCACA_PESAGEM WHERE c.ID_ESPECIE_GADO = 1 AND c.PESO2 IS NOT NULL"
     " AND NOT EXISTS (SELECT 1 FROM \"ORVEX_PCP.QUARTEIO\" q WHERE q.ID_REGISTRO_ABATE = r.ID_REGISTRO_ABATE AND q.BANDA = 2)"},
    {"sides of cattle quartered",
     "SELECT count(*) FROM \"ORVEX_PCP.QUARTEIO\" q JOIN \"ORVEX_PEC.CARCACA_PESAGEM\" c"
     " ON c.ID_CARCACA_PESAGEM = q.ID_CARCACA_PESAGEM WHERE c.ID_ESPECIE_GADO = 1 AND q.BANDA = 2"},
    {"single-weighed carcasses not quartered",
     "SELECT count(*) FROM \"ORVEX_PEC.REGISTRO_ABATE\" r JOIN \"ORVEX_PEC.CARCACA_PESAGEM\" c"
     " ON c.ID_CARCACA_PESAGEM = r.ID_CARCACA_PESAGEM JOIN \"ORVEX_PEC.ESPECIE_GADO\" e ON e.ID_ESPECIE_GADO = c.ID_ESPECIE_GADO"
     " WHERE e.PESAGEM = 'U' AND e.ETIQUETA_QUARTEIO = 'U'"
     " AND NOT EXISTS (SELECT 1 FROM \"ORVEX_PCP.QUARTEIO\" q WHERE q.ID_REGISTRO_ABATE = r.ID_REGISTRO_ABATE)"},
    {"single-weighed carcasses quartered",
     "SELECT count(*) FROM \"ORVEX_PCP.QUARTEIO\" q JOIN \"ORVEX_PEC.CARCACA_PESAGEM\" c"
     " ON c.ID_CARCACA_PESAGEM = q.ID_CARCACA_PESAGEM JOIN \"ORVEX_PEC.ESPECIE_GADO\" e ON e.ID_ESPECIE_GADO = c.ID_ESPECIE_GADO"
     " WHERE e.PESAGEM = 'U' AND e.ETIQUETA_QUARTEIO = 'U'"},
    {"labels of the species with empty weighing kind",
     "SELECT count(*) FROM \"ORVEX.V_POSICAO_ETIQUETA\" v JOIN \"ORVEX_PEC.ESPECIE_GADO\" e ON e.ID_ESPECIE_GADO = v.ID_ESPECIE_GADO"
     " WHERE e.PESAGEM IS NULL AND e.ETIQUETA_QUARTEIO = 'U' AND v.TIPO = 'G'"},
    {"bought lots counted by the purchase lists",
     "SELECT count(*) FROM \"ORVEX_PCP.LOTE_ENTRADA\" l JOIN \"ORVEX_VEN.ITEM_RECEPCAO_PRODUTO\" i"
     " ON i.ID_ITEM_RECEPCAO_PRODUTO = l.ID_ITEM_RECEPCAO_PRODUTO JOIN \"ORVEX_VEN.RECEPCAO_PRODUTO\" r"
     " ON r.ID_RECEPCAO_PRODUTO = i.ID_RECEPCAO_PRODUTO JOIN \"ORVEX_MAT.FORNECEDOR\" f ON f.ID_ENTIDADE = r.ID_ENTIDADE"
     " JOIN \"ORVEX_VEN.PRODUTO\" p ON p.SEQUENCIAL_PRODUTO = i.SEQUENCIAL_PRODUTO"
     " WHERE p.TIPO_CLASSIFICACAO = 'CCO' AND p.TIPO_PECA IS NOT NULL AND p.SEXO IN ('M', 'F')"},
    {"returned lots counted by the purchase lists",
     "SELECT count(*) FROM \"ORVEX_PCP.LOTE_ENTRADA\" l JOIN \"ORVEX_VEN.ITEM_LOTE_DEVOLUCAO\" d"
     " ON d.ID_ITEM_LOTE_DEVOLUCAO = l.ID_ITEM_LOTE_DEVOLUCAO JOIN \"ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM\" bi"
     " ON bi.ID_BOLETIM_OCORRENCIA_DEV_ITEM = d.ID_BOLETIM_OCORRENCIA_DEV_ITEM JOIN \"ORVEX_VEN.BOLETIM_OCORRENCIA_DEV\" b"
     " ON b.ID_BOLETIM_OCORRENCIA_DEV = bi.ID_BOLETIM_OCORRENCIA_DEV JOIN \"ORVEX_FIN.CLIENTE\" c ON c.CODIGO_CLIENTE = b.CODIGO_CLIENTE"
     " JOIN \"ORVEX_VEN.PRODUTO\" p ON p.SEQUENCIAL_PRODUTO = d.SEQUENCIAL_PRODUTO"
     " WHERE p.TIPO_CLASSIFICACAO = 'CCO' AND p.TIPO_PECA IS NOT NULL AND p.SEXO IN ('M', 'F')"},
};

// Even a three-day plant of ten heads a day holds every case, whatever the seed.
TEST(DemoPlant, ATinyPlantHoldsEveryCaseForEverySeed)
{
    // Eight seeds, each filling its own fresh connection, so a case that only some random draws
    // produce fails here with the seed named in the message.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        StandinConnection standin;
        fillDemoPlant(standin.db.get(), tiny(seed));
        // Every query in kGuaranteed must find at least one row for every seed; the failure
        // message names the case and the seed.
        for (const BranchData& b : kGuaranteed)
            EXPECT_GT(standin.count(b.countSql), 0) << b.what << ", seed " << seed;
    }
}

// Cases that come with time: a plant of the default size has them.
TEST(DemoPlant, ThePlantOfDefaultSizeHoldsTheCasesThatTakeDays)
{
    // Default options mean the default number of days and heads, enough time for the cases that a
    // three-day plant cannot be relied on to hold.
    StandinConnection standin;
    fillDemoPlant(standin.db.get(), DemoOptions{});
    // Unlike kGuaranteed, these cases are checked only at the default size. The "receipts of both
    // companies" query subtracts one from the count of distinct companies, so it passes only with
    // two or more: two companies give 1, one company gives 0. The last query keeps days where both
    // companies slaughtered cattle (species 1), and counts those days.
    const std::vector<BranchData> cases{
        {"deboning weighings of quartered lots",
         "SELECT count(*) FROM \"ORVEX_PEC.PESAGEM_DESOSSA\" d JOIN \"ORVEX_PCP.QUARTEIO\" q ON q.ID_LOTE_ENTRADA = d.ID_LOTE_ENTRADA"},
        {"shipped lots without a weight at shipping",
         "SELECT count(*) FROM \"ORVEX_PCP.LOTE_ENTRADA\" WHERE ID_ITEM_PEDIDO_LOTE IS NOT NULL AND PESO_EXPEDIDO IS NULL"},
        {"shipped lots weighed again at shipping",
         "SELECT count(*) FROM \"ORVEX_PCP.LOTE_ENTRADA\" WHERE ID_ITEM_PEDIDO_LOTE IS NOT NULL AND PESO_EXPEDIDO IS NOT NULL"},
        {"quarterings three or more days after slaughter",
         "SELECT count(*) FROM \"ORVEX_PCP.QUARTEIO\" q JOIN \"ORVEX_PEC.REGISTRO_ABATE\" r ON r.ID_REGISTRO_ABATE = q.ID_REGISTRO_ABATE"
         " WHERE q.DATA_MOVIMENTACAO >= r.DATA_ABATE + 3"},
        {"lots of a non-CCO product from quartering",
         "SELECT count(*) FROM \"ORVEX_PCP.QUARTEIO\" q JOIN \"ORVEX_VEN.PRODUTO\" p ON p.SEQUENCIAL_PRODUTO = q.SEQUENCIAL_PRODUTO"
         " WHERE p.TIPO_CLASSIFICACAO <> 'CCO'"},
        {"buffalo (weighed once, labelled by side)",
         "SELECT count(*) FROM \"ORVEX_PEC.CARCACA_PESAGEM\" WHERE ID_ESPECIE_GADO = 4"},
        {"bought lots shipped", "SELECT count(*) FROM \"ORVEX_PCP.LOTE_ENTRADA\" WHERE ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL AND EXPEDIDO = 1"},
        {"bought lots deboned",
         "SELECT count(*) FROM \"ORVEX_PCP.LOTE_ENTRADA\" WHERE ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL AND CANCELADO = 1"},
        {"bought lots still in stock",
         "SELECT count(*) FROM \"ORVEX_PCP.LOTE_ENTRADA\" WHERE ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL AND EXPEDIDO = 0 AND CANCELADO = 0"},
        {"bought lots the purchase lists leave out",
         "SELECT count(*) FROM \"ORVEX_PCP.LOTE_ENTRADA\" l JOIN \"ORVEX_VEN.PRODUTO\" p ON p.SEQUENCIAL_PRODUTO = l.SEQUENCIAL_PRODUTO"
         " WHERE l.ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL AND (p.TIPO_PECA IS NULL OR p.SEXO IS NULL OR p.TIPO_CLASSIFICACAO <> 'CCO')"},
        {"receipts of both companies", "SELECT count(DISTINCT CODIGO_EMPRESA) - 1 FROM \"ORVEX_VEN.RECEPCAO_PRODUTO\""},
        {"slaughter of both companies on one day",
         "SELECT count(*) FROM (SELECT r.DATA_ABATE FROM \"ORVEX_PEC.REGISTRO_ABATE\" r"
         " JOIN \"ORVEX_PEC.CARCACA_PESAGEM\" c ON c.ID_CARCACA_PESAGEM = r.ID_CARCACA_PESAGEM"
         " JOIN \"ORVEX_PEC.LOTE_ABATE\" la ON la.ID_LOTE_ABATE = c.ID_LOTE_ABATE"
         " JOIN \"ORVEX_PEC.ORDEM_COMPRA_GADO\" o ON o.ID_ORDEM_COMPRA_GADO = la.ID_ORDEM_COMPRA_GADO"
         " JOIN \"ORVEX_PCP.LINHA_PRODUCAO\" l ON l.ID_LINHA_PRODUCAO = o.ID_LINHA_PRODUCAO"
         " WHERE c.ID_ESPECIE_GADO = 1 GROUP BY r.DATA_ABATE HAVING count(DISTINCT l.CODIGO_EMPRESA) = 2)"},
    };
    // Each time-dependent case must be present at least once.
    for (const BranchData& b : cases)
        EXPECT_GT(standin.count(b.countSql), 0) << b.what;
    // The guaranteed cases are checked again, so a larger plant must not lose any case that the
    // tiny one has.
    for (const BranchData& b : kGuaranteed)
        EXPECT_GT(standin.count(b.countSql), 0) << b.what;
}

TEST(DemoPlant, CompaniesHaveTraceabilityCodesAndTheirOwnBitmapLogos)
{
    StandinConnection standin;
    fillDemoPlant(standin.db.get(), tiny());
    // Rows come ordered by company code, so logos[0] and logos[1] below keep the company order.
    Statement st(standin.db.get(), "SELECT SIF, LOGOTIPO FROM \"ORVEX_FIS.EMPRESA\" ORDER BY CODIGO_EMPRESA");
    std::vector<std::vector<std::uint8_t>> logos;
    while (st.step()) {
        // The SIF column must be set for each company.
        EXPECT_FALSE(st.isNull(0));
        const auto bmp = st.blob(1);
        // 54 bytes is the BMP file header (14) plus the info header (40), so every header offset
        // read below lies inside the blob.
        ASSERT_GE(bmp.size(), 54u);
        // A BMP file starts with the two bytes 'B' and 'M'.
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        // Reads four bytes as a little-endian 32-bit number: the bytes 120, 0, 0, 0 give 120, and
        // 0, 1, 0, 0 give 256.
        auto le32 = [&](std::size_t at) { return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24; };
        // The file-size field must equal the blob's length, so the stored logo is whole.
        EXPECT_EQ(static_cast<std::size_t>(le32(2)), bmp.size());  // file size
        EXPECT_EQ(le32(18), 120);                                    // width
        EXPECT_EQ(le32(22), 64);                                     // height
        // 24 bits per pixel means three bytes per pixel with no palette.
        EXPECT_EQ(bmp[28], 24);                                      // bits per pixel
        logos.push_back(bmp);
    }
    // Exactly two companies, each with a logo, and the two logos must differ byte for byte.
    ASSERT_EQ(logos.size(), 2u);
    EXPECT_NE(logos[0], logos[1]);
}

TEST(DemoPlant, EachUserSeesTheSlaughterLinesAssignedToIt)
{
    StandinConnection standin;
    fillDemoPlant(standin.db.get(), tiny());
    // The production-line list of the report window, as SQLite SQL.
    auto lines = [&](const char* user) {
        // Lists the user's slaughter lines (TIPO_PROCESSO 'M') of the allowed companies, sorted by
        // id and joined with commas; a user with no line gives no rows, so group_concat gives NULL
        // and scalar gives nullopt.
        return standin.scalar(
            "SELECT group_concat(ID_LINHA_PRODUCAO) FROM (SELECT l.ID_LINHA_PRODUCAO FROM \"ORVEX_PCP.LINHA_PRODUCAO\" l"
            " JOIN \"ORVEX_FIS.EMPRESA\" e ON e.CODIGO_EMPRESA = l.CODIGO_EMPRESA"
            " JOIN \"ORVEX_PCP.USUARIO_LINHA_PRODUCAO\" u ON u.ID_LINHA_PRODUCAO = l.ID_LINHA_PRODUCAO"
            " WHERE l.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM \"ORVEX.EMPRESAS_PERMITIDAS\")"
            " AND u.USUARIO = '" + std::string(user) + "' AND l.TIPO_PROCESSO = 'M' ORDER BY l.ID_LINHA_PRODUCAO)");
    };
    // The ORVEX user is assigned all four lines, and each supervisor is assigned two of them.
    EXPECT_EQ(lines("ORVEX"), "1,2,3,4");
    EXPECT_EQ(lines("SUPERVISOR_SERRA"), "1,2");
    EXPECT_EQ(lines("SUPERVISOR_CAMPO"), "3,4");
    // An unknown user sees no line: NULL, not an empty string.
    EXPECT_EQ(lines("NOBODY"), std::nullopt);
    // The plant's configuration row must carry 'E' in GERAR_ESTOQUE_ABATE.
    EXPECT_EQ(standin.scalar("SELECT GERAR_ESTOQUE_ABATE FROM \"ORVEX.CONFIG_ORVEX\""), "E");
}

TEST(DemoPlant, RefusesOptionsOutOfRange)
{
    // Starts from the valid tiny options and applies one change, so each entry below differs from
    // a valid set in only the fields it names.
    auto with = [](auto change) {
        DemoOptions o = tiny();
        change(o);
        return o;
    };
    // Each entry breaks one bound: zero days or heads, one more than the allowed maximum, a start
    // that is not a whole day number, or a period whose end falls past the dates the database
    // holds.
    const std::vector<DemoOptions> bad{
        with([](DemoOptions& o) { o.days = 0; }),
        with([](DemoOptions& o) { o.days = kMaxDemoDays + 1; }),
        with([](DemoOptions& o) { o.headsPerDay = 0; }),
        with([](DemoOptions& o) { o.headsPerDay = kMaxDemoHeadsPerDay + 1; }),
        with([](DemoOptions& o) { o.start = dbaccess::DateTime{46328.5}; }),
        // Its last day, 10000-01-01, is past the dates the suite's database holds.
        with([](DemoOptions& o) {
            // A valid whole-day start, but with two days the period runs past the last date the
            // suite's database can hold.
            o.start = dbaccess::DateTime{2958465.0};
            o.days = 2;
        }),
    };
    // Every entry must be refused by validateDemoOptions with Error, before any row would be
    // written.
    for (const DemoOptions& o : bad)
        EXPECT_THROW(validateDemoOptions(o), Error);
}

// Every event lies inside the period: the plant is the state at the end of its last day.
TEST(DemoPlant, NothingHappensAfterThePeriod)
{
    StandinConnection standin;
    fillDemoPlant(standin.db.get(), tiny());
    // The day after the plant's last day; the checks below use >=, so an event dated on this day
    // or later counts as outside the period.
    const std::string end = "julianday('2026-11-05')";
    EXPECT_EQ(standin.count("SELECT count(*) FROM \"ORVEX_PCP.QUARTEIO\" WHERE DATA_MOVIMENTACAO >= " + end), 0);
    // Both the lot's outgoing move date and its production date must fall before the end.
    EXPECT_EQ(standin.count("SELECT count(*) FROM \"ORVEX_PCP.LOTE_ENTRADA\" WHERE DATA_MOVIMENTACAO_SAIDA >= " + end
                            + " OR DATA_PRODUCAO >= " + end),
              0);
    EXPECT_EQ(standin.count("SELECT count(*) FROM \"ORVEX_PEC.PESAGEM_DESOSSA\" WHERE DATA_MOVIMENTO >= " + end), 0);
    EXPECT_EQ(standin.count("SELECT count(*) FROM \"ORVEX_VEN.ITEM_PEDIDO_LOTE\" WHERE DATA_MOVIMENTACAO >= " + end), 0);
}

} // namespace
} // namespace suitedb::test
