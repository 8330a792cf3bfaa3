// est024 rows: the rows of one EST024 data set as CSV, bound exactly as the
// request window binds them.
#include "Command.h"
#include "CommandSupport.h"
#include "Csv.h"
#include "Options.h"

#include "dbaccess/Database.h"
#include "quarters/DataSets.h"

#include <ostream>

namespace est024::cli {

namespace {

constexpr std::string_view kUsage =
    "usage: est024 rows --db FILE --dataset relatorio|resumo|recepcao|resumo-recepcao --from YYYY-MM-DD --to YYYY-MM-DD\n"
    "                   --base YYYY-MM-DD --consumo YYYY-MM-DD [--line N] [--sif] [--company N] [--user NAME]\n";

} // namespace

// Parses and checks the options, fills the request filters, opens the chosen data set and writes
// its result as CSV. Every fault in the command line is thrown as UsageError before any database
// is opened.
int rows(const Arguments& args, std::ostream& out, std::ostream& err)
{
    if (wantsHelp(args)) {
        out << kUsage
            << "Prints the rows of one data set of report EST024 as CSV: a header of the column names as the query\n"
               "returns them, then one line per row in the query's order.\n"
               "  relatorio        the main data set (per slaughter day, species and piece type)\n"
               "  resumo           the species summary over the range\n"
               "  recepcao         the purchase list of one day: --from/--to are its day, --company its company\n"
               "                   (default 0, every company)\n"
               "  resumo-recepcao  the purchase summary; its company is that of the main data set's first row,\n"
               "                   unless --company is given\n"
               "  --line N         production line id; 0, the default, is every line\n"
               "  --sif            company breaking (quebraEmpresa 1); without it, 0\n";
        return kExitOk;
    }
    // The second member of each pair is false only for sif, which is read below only through
    // has(); every other option is read as a value.
    const ParsedOptions options(args, {{"db", true},
                                       {"dataset", true},
                                       {"from", true},
                                       {"to", true},
                                       {"base", true},
                                       {"consumo", true},
                                       {"line", true},
                                       {"sif", false},
                                       {"company", true},
                                       {"user", true}});
    if (!options.positionals().empty())
        throw UsageError("unexpected argument '" + options.positionals().front() + "'");
    // A missing --dataset becomes "", which fails the check below, so an absent option and a wrong
    // name give the same UsageError.
    const std::string dataset = options.value("dataset").value_or("");
    if (dataset != "relatorio" && dataset != "resumo" && dataset != "recepcao" && dataset != "resumo-recepcao")
        throw UsageError("--dataset must be relatorio, resumo, recepcao or resumo-recepcao");

    quarters::RequestFilters filters;
    filters.dataInicial = requiredDate(options, "from");
    filters.dataFinal = requiredDate(options, "to");
    filters.dataBase = requiredDate(options, "base");
    filters.dataBaseConsumo = requiredDate(options, "consumo");
    // As the request window refuses it: a range that ends before it starts.
    if (filters.dataFinal.days < filters.dataInicial.days)
        throw UsageError("--to must not be before --from");
    // Absent gives 0, every line; the integer is checked against 0..999999999999 and then stored
    // as a double.
    filters.idLinhaProducao = static_cast<double>(options.integer("line", 0, 999999999999).value_or(0));
    filters.quebraEmpresa = options.has("sif");
    // Kept optional rather than defaulted: recepcao turns absence into 0, while resumo-recepcao
    // then takes the company from the main data set.
    const auto company = options.integer("company", -999999999, 999999999);
    const StandInLogin login = standInLogin(options);

    auto connection = openStandIn(login);
    // The Database and the DataSets below are given the same name, and the connection is attached
    // before any query of the sets is opened.
    dbaccess::Database database("Data_Base");
    database.attach(connection.get());
    quarters::DataSets sets("Data_Base");

    // Points at a member of sets, which lives until the end of this function, past writeCsv.
    const dbaccess::Query* result = nullptr;
    if (dataset == "relatorio") {
        sets.openRelatorio(filters);
        result = &sets.Q_Relatorio;
    } else if (dataset == "resumo") {
        sets.openResumo(filters);
        result = &sets.Q_Resumo;
    } else if (dataset == "recepcao") {
        // Closed first, then its four parameters are set and the query is reopened, so the query
        // runs with these values.
        sets.Q_RecepcaoCompra.close();
        sets.Q_RecepcaoCompra.paramByName("data_inicial").setDateTime(filters.dataInicial);
        sets.Q_RecepcaoCompra.paramByName("data_final").setDateTime(filters.dataFinal);
        // Without --company this is 0, every company, as the help says.
        sets.Q_RecepcaoCompra.paramByName("codigo_empresa").setFloat(static_cast<double>(company.value_or(0)));
        sets.Q_RecepcaoCompra.paramByName("data_base_consumo").setDateTime(filters.dataBaseConsumo);
        sets.Q_RecepcaoCompra.open();
        result = &sets.Q_RecepcaoCompra;
    } else {
        double codigo = 0;
        if (company) {
            codigo = static_cast<double>(*company);
        } else {
            // The main data set is opened only to read the company of its first row; e.g. with
            // --company 7 this step is skipped and 7 is used.
            sets.openRelatorio(filters);
            codigo = sets.currentCompany();
        }
        sets.openResumoRecepcaoCompra(filters, codigo);
        result = &sets.Q_ResumoRecepcaoCompra;
    }
    writeCsv(result->result(), out);
    (void)err;
    return kExitOk;
}

} // namespace est024::cli
