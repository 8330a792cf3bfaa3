#pragma once
// The report's statements (reports/quarters/sql/*.sql), compiled in as text.

#include <string_view>

namespace quarters {

// The text of the statement named `name` ("Q_Relatorio"); empty when the
// module has no statement of that name.
std::string_view statementText(std::string_view name);

} // namespace quarters
