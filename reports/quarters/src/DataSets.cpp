#include "quarters/DataSets.h"

#include "dbaccess/AsciiText.h"
#include "dbaccess/Error.h"

#include "quarters/Statements.h"

namespace quarters {

std::vector<std::string> statementLines(const std::string& name)
{
    const std::string_view text = statementText(name);
    if (text.empty())
        throw dbaccess::Error("The statement " + name + " is not part of the module");
    std::vector<std::string> lines;
    for (const std::string_view line : dbaccess::splitLines(text))
        lines.emplace_back(line);
    return lines;
}

DataSets::DataSets(const std::string& databaseName)
    : Q_Relatorio(databaseName), Q_Resumo(databaseName), Q_RecepcaoCompra(databaseName), Q_ResumoRecepcaoCompra(databaseName)
{
    for (auto [query, name] : {std::pair{&Q_Relatorio, "Q_Relatorio"}, std::pair{&Q_Resumo, "Q_Resumo"},
                               std::pair{&Q_RecepcaoCompra, "Q_RecepcaoCompra"},
                               std::pair{&Q_ResumoRecepcaoCompra, "Q_ResumoRecepcaoCompra"}}) {
        query->setName(name);
        query->sql().setLines(statementLines(name));
    }
}

double DataSets::currentCompany() const
{
    if (!Q_Relatorio.isActive() || Q_Relatorio.isEmpty())
        return 0;
    const dbaccess::Field f = Q_Relatorio.fieldByName("Codigo_empresa");
    return f.isNull() ? 0 : static_cast<double>(f.asInteger());
}

void DataSets::openRelatorio(const RequestFilters& f)
{
    bindRelatorio(f);
    Q_Relatorio.open();
}

void DataSets::bindRelatorio(const RequestFilters& f)
{
    Q_Relatorio.close();
    Q_Relatorio.paramByName("ID_LINHA_PRODUCAO").setFloat(f.idLinhaProducao);
    Q_Relatorio.paramByName("DATA_BASE").setDateTime(dbaccess::dateOnly(f.dataBase));
    Q_Relatorio.paramByName("DATA_BASE_CONSUMO").setDateTime(dbaccess::dateOnly(f.dataBaseConsumo));
    Q_Relatorio.paramByName("DATA_INICIAL").setDateTime(dbaccess::dateOnly(f.dataInicial));
    Q_Relatorio.paramByName("DATA_FINAL").setDateTime(dbaccess::dateOnly(f.dataFinal));
    Q_Relatorio.paramByName("quebraEmpresa").setFloat(f.quebraEmpresa ? 1 : 0);
}

void DataSets::openResumo(const RequestFilters& f)
{
    bindResumo(f);
    Q_Resumo.open();
}

void DataSets::bindResumo(const RequestFilters& f)
{
    Q_Resumo.close();
    Q_Resumo.paramByName("ID_LINHA_PRODUCAO").setFloat(f.idLinhaProducao);
    Q_Resumo.paramByName("DATA_BASE").setDateTime(dbaccess::dateOnly(f.dataBase));
    Q_Resumo.paramByName("DATA_BASE_CONSUMO").setDateTime(dbaccess::dateOnly(f.dataBaseConsumo));
    Q_Resumo.paramByName("DATA_INICIAL").setDateTime(dbaccess::dateOnly(f.dataInicial));
    Q_Resumo.paramByName("DATA_FINAL").setDateTime(dbaccess::dateOnly(f.dataFinal));
}

void DataSets::openResumoRecepcaoCompra(const RequestFilters& f, double codigoEmpresa)
{
    bindResumoRecepcaoCompra(f, codigoEmpresa);
    Q_ResumoRecepcaoCompra.open();
}

void DataSets::bindResumoRecepcaoCompra(const RequestFilters& f, double codigoEmpresa)
{
    Q_ResumoRecepcaoCompra.close();
    Q_ResumoRecepcaoCompra.paramByName("DATA_BASE_CONSUMO").setDateTime(dbaccess::dateOnly(f.dataBaseConsumo));
    Q_ResumoRecepcaoCompra.paramByName("DATA_INICIAL").setDateTime(dbaccess::dateOnly(f.dataInicial));
    Q_ResumoRecepcaoCompra.paramByName("DATA_FINAL").setDateTime(dbaccess::dateOnly(f.dataFinal));
    Q_ResumoRecepcaoCompra.paramByName("CODIGO_EMPRESA").setFloat(codigoEmpresa);
}

void DataSets::openRequest(const RequestFilters& f, const dbaccess::OpenOptions& options)
{
    // The main data set and the species summary walk the same movements, each
    // for about half of the request's time: the engine runs them side by side
    // where the database offers a second session.
    bindRelatorio(f);
    bindResumo(f);
    Q_ResumoRecepcaoCompra.close();  // the last request's, which this one replaces
    dbaccess::openTogether({&Q_Relatorio, &Q_Resumo}, options);
    try {
        // Read right after the main data set was opened: its first row.
        bindResumoRecepcaoCompra(f, currentCompany());
        dbaccess::openTogether({&Q_ResumoRecepcaoCompra}, options);
    } catch (const dbaccess::Cancelled&) {
        // A cancelled request leaves nothing behind; after a failure the data
        // sets opened before it stay open, as the window expects.
        Q_Relatorio.close();
        Q_Resumo.close();
        throw;
    }
}

void DataSets::closeSummaries()
{
    Q_Resumo.close();
    Q_ResumoRecepcaoCompra.close();
}

bool DataSets::openPurchasesOfDay(dbaccess::DateTime day, double codigoEmpresa, dbaccess::DateTime dataBaseConsumo)
{
    Q_RecepcaoCompra.close();
    Q_RecepcaoCompra.paramByName("data_inicial").setDateTime(day);
    Q_RecepcaoCompra.paramByName("data_final").setDateTime(day);
    Q_RecepcaoCompra.paramByName("codigo_empresa").setFloat(codigoEmpresa);
    Q_RecepcaoCompra.paramByName("data_base_consumo").setDateTime(dataBaseConsumo);
    Q_RecepcaoCompra.prepare();
    Q_RecepcaoCompra.open();
    return !Q_RecepcaoCompra.isEmpty();
}

} // namespace quarters
