#pragma once
// A request that matched no slaughter: the report says so on its page, and
// its page header and footer show the request's own production line, dates
// and user, as the main statement would have written them on its rows.

#include "quarters/DataSets.h"

#include "report/Definition.h"

#include <QString>

namespace quarters {

// "Nenhum abate encontrado ..." as printed on the page and shown by the preview.
const QString& noSlaughterMessage();

// Sets what the report shows when the main data set is empty. The line and
// the user are read from the database as the main statement reads them; the
// statement runs only when Q_Relatorio has no rows.
void setEmptyRequestValues(report::Report& ppRelatorio, const DataSets& dataSets, const RequestFilters& filters);

} // namespace quarters
