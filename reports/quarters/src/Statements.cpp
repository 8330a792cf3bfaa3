#include "quarters/Statements.h"

#include <cstddef>
#include <utility>

namespace quarters {

namespace detail {
#define EST024_STATEMENT(name)      \
    extern const char k##name[];    \
    extern const std::size_t k##name##Size;
EST024_STATEMENT(Q_Linha)
EST024_STATEMENT(Q_Relatorio)
EST024_STATEMENT(Q_Resumo)
EST024_STATEMENT(Q_RecepcaoCompra)
EST024_STATEMENT(Q_ResumoRecepcaoCompra)
#undef EST024_STATEMENT
} // namespace detail

std::string_view statementText(std::string_view name)
{
    using Entry = std::pair<std::string_view, std::string_view>;
    static const Entry kStatements[] = {
        {"Q_Linha", {detail::kQ_Linha, detail::kQ_LinhaSize}},
        {"Q_Relatorio", {detail::kQ_Relatorio, detail::kQ_RelatorioSize}},
        {"Q_Resumo", {detail::kQ_Resumo, detail::kQ_ResumoSize}},
        {"Q_RecepcaoCompra", {detail::kQ_RecepcaoCompra, detail::kQ_RecepcaoCompraSize}},
        {"Q_ResumoRecepcaoCompra", {detail::kQ_ResumoRecepcaoCompra, detail::kQ_ResumoRecepcaoCompraSize}},
    };
    for (const Entry& e : kStatements)
        if (e.first == name)
            return e.second;
    return {};
}

} // namespace quarters
