// ORVEX.PKG_ERRO.MENSAGEM_ERRO: what the plant's people read instead of the
// database's technical message.

#include "suitedb/Packages.h"

#include <array>
#include <string>
#include <cctype>
#include <optional>

namespace suitedb {

namespace {

// What of the technical message the readable text repeats.
enum class Detail {
    None,
    QuotedName,     // ORA-00904: "FOO": invalid identifier
    ColumnInParens  // ORA-01400: cannot insert NULL into ("S"."T"."COL") or (S.T.COL)
};

struct KnownError {
    std::string_view code;
    std::string_view text;
    Detail detail;
};

constexpr std::array kKnownErrors{
    KnownError{"ORA-00001", "Registro duplicado: já existe um registro com esta chave.", Detail::None},
    KnownError{"ORA-00942", "Tabela ou visão inexistente no banco de dados.", Detail::None},
    KnownError{"ORA-00904", "Coluna inexistente no banco de dados (identificador inválido)", Detail::QuotedName},
    KnownError{"ORA-03113", "A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.", Detail::None},
    KnownError{"ORA-03114", "Não há conexão com o banco de dados. Feche o sistema e entre novamente.", Detail::None},
    KnownError{"ORA-01476", "Divisão por zero.", Detail::None},
    KnownError{"ORA-01400", "Campo obrigatório não informado", Detail::ColumnInParens},
    KnownError{"ORA-01722", "Número inválido.", Detail::None},
    KnownError{"ORA-02291", "O registro relacionado não existe: informe um valor cadastrado.", Detail::None},
    KnownError{"ORA-02292", "O registro não pode ser excluído ou alterado: existem registros que dependem dele.", Detail::None},
    KnownError{"ORA-01979", "Senha de acesso ao banco de dados (role) inválida ou não informada. Verifique a configuração da instalação.", Detail::None},
    KnownError{"ORA-01017", "Usuário ou senha inválidos: acesso ao banco de dados negado.", Detail::None},
};

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Length of an error code ("ORA-00942", "PLS-00201") at position `at`, or 0.
std::size_t codeLengthAt(std::string_view s, std::size_t at)
{
    if (s.size() < at + 9 || s[at + 3] != '-')
        return 0;
    std::string_view prefix = s.substr(at, 3);
    if (prefix != "ORA" && prefix != "PLS")
        return 0;
    for (std::size_t i = at + 4; i < at + 9; ++i)
        if (!isDigit(s[i]))
            return 0;
    return 9;
}

// The last double-quoted name of a message: the column of ORA-00904
// ("FOO": invalid identifier) or of ORA-01400 (("S"."T"."COL")).
std::optional<std::string_view> lastQuotedName(std::string_view s)
{
    auto close = s.rfind('"');
    if (close == std::string_view::npos || close == 0)
        return std::nullopt;
    auto open = s.rfind('"', close - 1);
    if (open == std::string_view::npos || close - open < 2)
        return std::nullopt;
    return s.substr(open + 1, close - open - 1);
}

// The column of "... into (S.T.COL)", with or without double quotes.
std::optional<std::string> columnInParens(std::string_view s)
{
    auto close = s.rfind(')');
    auto open = close == std::string_view::npos ? std::string_view::npos : s.rfind('(', close);
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string_view inner = s.substr(open + 1, close - open - 1);
    auto dot = inner.rfind('.');
    std::string column(dot == std::string_view::npos ? inner : inner.substr(dot + 1));
    std::erase(column, '"');
    if (column.empty())
        return std::nullopt;
    return column;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Drops the lines of a PL/SQL call stack ("ORA-06512: at line 5"): they tell
// support where, not the user what.
std::string withoutCallStack(std::string_view s)
{
    std::string out;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find('\n', start);
        std::string_view line = s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (trimmed(line).substr(0, 10) != "ORA-06512:") {
            if (!out.empty())
                out += '\n';
            out += line;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

} // namespace

std::string mensagemErro(std::string_view message)
{
    // A known error anywhere in the message: the engine may have put a
    // context before the database's own text.
    for (std::size_t at = message.find('-'); at != std::string_view::npos; at = message.find('-', at + 1)) {
        if (at < 3)
            continue;
        if (codeLengthAt(message, at - 3) == 0)
            continue;
        std::string_view code = message.substr(at - 3, 9);
        for (const KnownError& known : kKnownErrors) {
            if (known.code != code)
                continue;
            std::string text(known.text);
            if (known.detail == Detail::None)
                return text;
            std::size_t lineEnd = message.find('\n', at);
            std::string_view line = message.substr(at, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - at);
            std::optional<std::string> name;
            if (known.detail == Detail::QuotedName) {
                if (auto quoted = lastQuotedName(line))
                    name = std::string(*quoted);
            } else {
                name = columnInParens(line);
            }
            if (name)
                text += ": " + *name;
            return text + '.';
        }
        break;  // the first code decides
    }

    // Any other message: without its technical prefix.
    std::string_view rest = message;
    std::size_t lead = 0;
    while (lead < rest.size() && std::isspace(static_cast<unsigned char>(rest[lead])))
        ++lead;
    if (codeLengthAt(rest, lead) != 0) {
        rest.remove_prefix(lead + 9);
        if (!rest.empty() && rest.front() == ':')
            rest.remove_prefix(1);
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        return withoutCallStack(rest);
    }
    return std::string(message);
}

} // namespace suitedb
