#pragma once
// The four data sets of report EST024 over the shared connection: the main
// data set, the species summary, the purchase list of one slaughter day and
// the purchase summary. Their statements are kept as data (sql/*.sql) and sent
// unchanged; parameters are bound by name.

#include "dbaccess/OpenTogether.h"
#include "dbaccess/Query.h"
#include "dbaccess/Value.h"

#include <string>
#include <vector>

namespace quarters {

// The lines of a stored statement: "Q_Linha", "Q_Relatorio", "Q_Resumo",
// "Q_RecepcaoCompra" or "Q_ResumoRecepcaoCompra".
std::vector<std::string> statementLines(const std::string& name);

// What the request window collects.
struct RequestFilters {
    double idLinhaProducao = 0;          // 0: every production line ("<Todas>")
    dbaccess::DateTime dataBase;         // "Data Base Produção"
    dbaccess::DateTime dataBaseConsumo;  // "Data Base Consumo"
    dbaccess::DateTime dataInicial;      // first slaughter day
    dbaccess::DateTime dataFinal;        // last slaughter day
    bool quebraEmpresa = true;           // "Exibir Código de Rastreabilidade": company breaking
};

class DataSets {
public:
    explicit DataSets(const std::string& databaseName = "Data_Base");

    dbaccess::Query Q_Relatorio;
    dbaccess::Query Q_Resumo;
    dbaccess::Query Q_RecepcaoCompra;
    dbaccess::Query Q_ResumoRecepcaoCompra;

    // The request: close, bind and open the main data set, the species summary
    // and the purchase summary (dates as whole days, numbers as floating-point
    // values); the first two together (dbaccess::openTogether: at the same
    // time where the database offers a second session). The purchase
    // summary's company is the main data set's first row's, 0 when empty or
    // when there is no row. A failure leaves the data sets before it open; a
    // cancel (the options' token: dbaccess::Cancelled) leaves all three closed.
    void openRequest(const RequestFilters& filters, const dbaccess::OpenOptions& options = {});

    // The three steps of openRequest, for tools that need one data set.
    void openRelatorio(const RequestFilters& filters);
    void openResumo(const RequestFilters& filters);
    void openResumoRecepcaoCompra(const RequestFilters& filters, double codigoEmpresa);

    // A one-day request has no summaries: close them again.
    void closeSummaries();

    // The purchase list of one slaughter day: close, bind, prepare, open.
    // Returns true when the day has at least one row.
    bool openPurchasesOfDay(dbaccess::DateTime day, double codigoEmpresa, dbaccess::DateTime dataBaseConsumo);

    // The company of the main data set's current row as a number (0 when empty).
    double currentCompany() const;

private:
    void bindRelatorio(const RequestFilters& filters);
    void bindResumo(const RequestFilters& filters);
    void bindResumoRecepcaoCompra(const RequestFilters& filters, double codigoEmpresa);
};

} // namespace quarters
