#include "quarters/EmptyRequest.h"

#include "dbaccess/Query.h"

#include <QDate>

namespace quarters {

namespace {

// The page header's line and the footer's user, as Q_Relatorio computes them.
constexpr const char* kRequestHeader =
    "select DECODE(:ID_LINHA_PRODUCAO, 0, '<Todas>', "
    "(SELECT L.ID_LINHA_PRODUCAO || ' - ' || L.DESCRICAO FROM ORVEX_PCP.LINHA_PRODUCAO L "
    "WHERE L.ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO)) P_LINHA_PRODUCAO, "
    "trim(user) USUARIO from dual";

QVariant dayOf(dbaccess::DateTime d)
{
    const dbaccess::CivilDateTime c = dbaccess::toCivil(dbaccess::dateOnly(d));
    return QDate(c.year, c.month, c.day);
}

} // namespace

const QString& noSlaughterMessage()
{
    static const QString text = QStringLiteral("Nenhum abate encontrado para a linha e as datas informadas.");
    return text;
}

void setEmptyRequestValues(report::Report& ppRelatorio, const DataSets& dataSets, const RequestFilters& filters)
{
    report::WhenEmpty& empty = ppRelatorio.whenEmpty;
    empty.message = noSlaughterMessage();
    empty.values.clear();
    if (!dataSets.Q_Relatorio.isEmpty())
        return;
    dbaccess::Query header(dataSets.Q_Relatorio.databaseName());
    header.sql().add(kRequestHeader);
    header.paramByName("ID_LINHA_PRODUCAO").setFloat(filters.idLinhaProducao);
    header.open();
    empty.values = {
        {QStringLiteral("P_LINHA_PRODUCAO"), QString::fromStdString(header.fieldByName("P_LINHA_PRODUCAO").asString())},
        {QStringLiteral("USUARIO"), QString::fromStdString(header.fieldByName("USUARIO").asString())},
        {QStringLiteral("P_DATA_BASE"), dayOf(filters.dataBase)},
        {QStringLiteral("P_DATA_BASE_CONSUMO"), dayOf(filters.dataBaseConsumo)},
        {QStringLiteral("P_DATA_INICIAL"), dayOf(filters.dataInicial)},
        {QStringLiteral("P_DATA_FINAL"), dayOf(filters.dataFinal)},
    };
}

} // namespace quarters
