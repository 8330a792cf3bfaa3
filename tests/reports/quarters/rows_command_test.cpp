// est024 rows: a data set of report EST024 as CSV, run in-process on a small
// plant written to a database file.

#include "DataSetsFixture.h"

#include "Command.h"

#include <QTemporaryDir>

#include <map>
#include <sstream>

using namespace quarters;
using namespace quarters::test;

namespace {

// Result of one in-process run: the exit status (-1 until a run fills it) and the text written to
// the command's output and error streams.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// A CSV line split at its commas (the fixture's texts hold no commas or quotes).
std::vector<std::string> fields(const std::string& line)
{
    // getline never yields the empty field after a trailing comma, so it is added below; "a,,b,"
    // gives "a", "", "b" from the loop plus "" here, four fields in all, while an empty line gives
    // none.
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        out.push_back(field);
    if (!line.empty() && line.back() == ',')
        out.emplace_back();
    return out;
}

// Splits at '\n' only; a final newline adds no empty line, so "h\nr\n" gives two lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// Builds a small plant through the DataSetsTest helpers, then copies it to a file, because the
// command opens its own database by path.
class RowsCommand : public DataSetsTest {
protected:
    void SetUp() override
    {
        standardPlant();
        // One animal slaughtered on 2 November gives two quarters, product 1 at 62 and product 3
        // at 65; only the first is shipped, at 61.5 on the 4th. Two purchases of product 1 in
        // companies 1 and 2 weigh 100.25 and 50. The expected values below follow from these
        // numbers.
        const int a = animal({.slaughter = nov(2)});
        label(nov(2), 1, 1, 258, 2);
        const int lot = quarter({.animal = a, .product = 1, .peso = 62});
        ship(lot, nov(4), 61.5);
        quarter({.animal = a, .product = 3, .peso = 65});
        purchased({.document = 10, .empresa = 1, .entity = 5, .product = 1, .peso = 100.25});
        purchased({.document = 11, .empresa = 2, .entity = 6, .product = 1, .peso = 50});
        // A failed ASSERT here ends SetUp early and leaves path empty, so the file is never
        // written.
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("plant.db")).toStdString();
        // Must come after every insert above: the file gets only what the fixture's database holds
        // at this point.
        native("VACUUM INTO '" + path + "'");
    }

    // The fixed prefix names the copied file and user "teste", which the main data set prints
    // upper-cased as "TESTE"; the test's options follow it.
    Outcome rows(std::vector<std::string> options)
    {
        std::vector<std::string> args{"rows", "--db", path, "--user", "teste"};
        args.insert(args.end(), options.begin(), options.end());
        std::ostringstream out, err;
        Outcome o;
        // The command writes CSV to out and messages to err and returns its exit code; no process
        // is started.
        o.status = est024::cli::run(args, out, err);
        o.out = out.str();
        o.err = err.str();
        return o;
    }

    // The CSV as one map per data line, by column name.
    static std::vector<std::map<std::string, std::string>> records(const std::string& csv)
    {
        const std::vector<std::string> all = lines(csv);
        std::vector<std::map<std::string, std::string>> out;
        if (all.empty())
            return out;
        const std::vector<std::string> header = fields(all[0]);
        for (std::size_t i = 1; i < all.size(); ++i) {
            const std::vector<std::string> f = fields(all[i]);
            EXPECT_EQ(f.size(), header.size()) << all[i];
            std::map<std::string, std::string> record;
            for (std::size_t c = 0; c < header.size() && c < f.size(); ++c)
                record[header[c]] = f[c];
            out.push_back(std::move(record));
        }
        return out;
    }

    QTemporaryDir dir;
    std::string path;
};

// A one-day window on 2 November with base and consumption dates on the 5th; the bad-option cases
// show that leaving out any of these dates fails.
const std::vector<std::string> kRange{"--from", "2026-11-02", "--to", "2026-11-02", "--base", "2026-11-05",
                                      "--consumo", "2026-11-05"};

// a is taken by value, so the caller's list is copied and then extended.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(RowsCommand, MainDataSetPrintsItsColumnsAndRowsInOrder)
{
    // --sif turns on the company break, which fills CODIGO_EMPRESA and SIF; the next test leaves
    // it off.
    const Outcome o = rows(with({"--dataset", "relatorio", "--sif"}, kRange));
    ASSERT_EQ(o.status, est024::cli::kExitOk) << o.err;
    const std::vector<std::string> all = lines(o.out);
    // The header plus five data lines, one for each description in the order checked below.
    ASSERT_EQ(all.size(), 1u + 5u);
    EXPECT_EQ(all[0],
              "DATA_ABATE,ID_ESPECIE_GADO,DESCRICAO_ESPECIE,PESO_ABATE,QTDE_ABATE,QTDE_CABECAS,PESO_PRODUCAO,"
              "QTDE_PRODUCAO,QTDE_EXPEDIDO,PESO_EXPEDIDO,PESO_DESOSSA,QTDE_DESOSSA,PESO_QUEBRA,TIPO_PECA,ORD_PECA,"
              "DESCRICAO_PECA,SALDO_QTDE_QUARTOS,SALDO_PESO_QUARTOS,P_DATA_BASE,P_DATA_BASE_CONSUMO,P_DATA_INICIAL,"
              "P_DATA_FINAL,P_LINHA_PRODUCAO,USUARIO,PESO_ABATE_QUARTEADO,DESC_SALDO_PESO_ABATE,SALDO_PESO_ABATE,"
              "SALDO_QTDE_ABATE,SALDO_PESO_ABATE_GERAL,SALDO_QTDE_ABATE_GERAL,CORTE_PESO_ABATE,CORTE_QTDE_ABATE,"
              "PERC_QUEBRA_ESPECIE,PERC_QUEBRA_DATA,DESC_PESO_ABATE_QUARTEADO,SIF,QUANTIDADE_NAO_QUARTEADO,"
              "PESO_NAO_QUARTEADO,CODIGO_EMPRESA");
    const auto r = records(o.out);
    // The three pieces first, then the two combined lines.
    const std::vector<std::string> pieces{"Traseiro", "PA", "Dianteiro", "TR+PA", "DI+TR+PA"};
    for (std::size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].at("DESCRICAO_PECA"), pieces[i]);
        EXPECT_EQ(r[i].at("DATA_ABATE"), "2026-11-02");
        EXPECT_EQ(r[i].at("P_DATA_BASE"), "2026-11-05");
        EXPECT_EQ(r[i].at("P_LINHA_PRODUCAO"), "<Todas>");
        EXPECT_EQ(r[i].at("USUARIO"), "TESTE");
        EXPECT_EQ(r[i].at("CODIGO_EMPRESA"), "1");
        EXPECT_EQ(r[i].at("SIF"), "214502112026\xC3\x98\xC3\x98\xC3\x98\xC3\x98");
        // 100 × 3 / 130 is 2.3077, printed with two decimals as 2.31.
        EXPECT_EQ(r[i].at("PERC_QUEBRA_ESPECIE"), "2.31");  // 100 × (1 − 127 / 130)
    }
    // Row 0 holds the shipped quarter: 61.5 shipped less the 62 produced gives -0.5, with none
    // left. Row 2 holds the unshipped 65 quarter, one left.
    EXPECT_EQ(r[0].at("PESO_QUEBRA"), "-0.5");
    EXPECT_EQ(r[0].at("PESO_EXPEDIDO"), "61.5");
    EXPECT_EQ(r[0].at("SALDO_QTDE_QUARTOS"), "0");
    EXPECT_EQ(r[2].at("PESO_PRODUCAO"), "65");
    EXPECT_EQ(r[2].at("SALDO_QTDE_QUARTOS"), "1");
}

TEST_F(RowsCommand, WithoutCompanyBreakingCompanyAndCodeAreEmpty)
{
    const Outcome o = rows(with({"--dataset", "relatorio"}, kRange));
    ASSERT_EQ(o.status, est024::cli::kExitOk) << o.err;
    for (const auto& r : records(o.out)) {
        EXPECT_EQ(r.at("CODIGO_EMPRESA"), "");
        EXPECT_EQ(r.at("SIF"), "");
    }
}

TEST_F(RowsCommand, EveryDataSetByName)
{
    // pesoCompra 0 means the case has no purchase total to check.
    struct Case {
        std::vector<std::string> options;
        std::size_t rows;
        std::string firstColumn;
        double pesoCompra;  // purchase data sets: their PESO_COMPRA total
    };
    const Case cases[] = {
        {with({"--dataset", "resumo"}, kRange), 5, "ID_ESPECIE_GADO", 0},
        {with({"--dataset", "recepcao"}, kRange), 2, "CODIGO_PRODUTO", 150.25},
        {with({"--dataset", "recepcao", "--company", "2"}, kRange), 1, "CODIGO_PRODUTO", 50},
        // The purchase summary takes the main data set's first company unless told.
        {with({"--dataset", "resumo-recepcao", "--sif"}, kRange), 1, "CODIGO_PRODUTO", 100.25},
        {with({"--dataset", "resumo-recepcao"}, kRange), 1, "CODIGO_PRODUTO", 150.25},
        {with({"--dataset", "resumo-recepcao", "--sif", "--company", "2"}, kRange), 1, "CODIGO_PRODUTO", 50},
        {with({"--dataset", "relatorio", "--line", "2"}, kRange), 0, "DATA_ABATE", 0},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& o : c.options)
            name += o + " ";
        SCOPED_TRACE(name);
        const Outcome o = rows(c.options);
        ASSERT_EQ(o.status, est024::cli::kExitOk) << o.err;
        // Even a run with no rows must start with the header's first column and a comma.
        EXPECT_EQ(o.out.substr(0, c.firstColumn.size() + 1), c.firstColumn + ",");
        const auto r = records(o.out);
        EXPECT_EQ(r.size(), c.rows);
        if (c.pesoCompra != 0) {
            double total = 0;
            for (const auto& rec : r)
                total += std::stod(rec.at("PESO_COMPRA"));
            EXPECT_DOUBLE_EQ(total, c.pesoCompra);
        }
    }
}

// Each bad invocation must print nothing to output and name its problem in the error text.
TEST_F(RowsCommand, BadOptionsFailWithAMessage)
{
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string message;
    };
    // Dates must be written year-month-day, --from may not be after --to, --sif takes no value,
    // and both an unknown option and a stray argument are named in the message.
    const Case cases[] = {
        {with({"--dataset", "compras"}, kRange), est024::cli::kExitUsage, "--dataset must be"},
        {kRange, est024::cli::kExitUsage, "--dataset must be"},
        {{"--dataset", "relatorio", "--from", "2026-11-02", "--to", "2026-11-02", "--base", "2026-11-05"},
         est024::cli::kExitUsage, "--consumo"},
        {{"--dataset", "relatorio", "--from", "02/11/2026", "--to", "2026-11-02", "--base", "2026-11-05", "--consumo",
          "2026-11-05"},
         est024::cli::kExitUsage, "--from needs a date"},
        {{"--dataset", "relatorio", "--from", "2026-11-03", "--to", "2026-11-02", "--base", "2026-11-05", "--consumo",
          "2026-11-05"},
         est024::cli::kExitUsage, "--to"},
        {with({"--dataset", "relatorio", "--line", "um"}, kRange), est024::cli::kExitUsage, "--line"},
        {with({"--dataset", "recepcao", "--company", "1.5"}, kRange), est024::cli::kExitUsage, "--company"},
        {with({"--dataset", "relatorio", "--sif=1"}, kRange), est024::cli::kExitUsage, "--sif"},
        {with({"--dataset", "relatorio", "--lines", "2"}, kRange), est024::cli::kExitUsage, "unknown option --lines"},
        {with({"--dataset", "relatorio", "extra"}, kRange), est024::cli::kExitUsage, "extra"},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& o : c.options)
            name += o + " ";
        SCOPED_TRACE(name);
        const Outcome o = rows(c.options);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    }

    // Called directly because rows() always passes the fixture's file. A path with no database
    // behind it is a run failure, not a usage error, and has its own message.
    std::ostringstream out, err;
    EXPECT_EQ(est024::cli::run(with({"rows", "--db", path + ".missing", "--dataset", "relatorio"}, kRange), out, err),
              est024::cli::kExitFailure);
    EXPECT_NE(err.str().find("no database at"), std::string::npos) << err.str();
}

} // namespace
