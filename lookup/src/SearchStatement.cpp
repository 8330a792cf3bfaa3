/*
 * Builds and edits the SQL text behind the lookup dialogs. A caller's statement is wrapped as a
 * list of items, one per line, with a WHERE marker item and an ORDER BY marker item after it.
 * putCondition and putOrder find those markers and replace what follows them, so repeated searches
 * and sorts replace earlier ones instead of piling up. The condition and pattern helpers turn a
 * column, an operator word and the user's text into a predicate, quoting names with double quotes
 * and literals with single quotes. orderedStatement instead works on the joined text, splitting it
 * at the first "where" and "order by".
 */
#include "lookup/SearchStatement.h"

#include <algorithm>
#include <stdexcept>

namespace lookup {

namespace {

bool isBlankOrControl(unsigned char c)
{
    // Space and every ASCII control byte count as blank; bytes from 0x80 up, such as those in
    // UTF-8 letters, never do.
    return c <= 0x20 || c == 0x7F;
}

bool isComparison(std::string_view op)
{
    return op == "=" || op == "<" || op == "<=" || op == ">" || op == ">=" || op == "<>";
}

std::string lowerCopy(std::string_view s)
{
    std::string r(s);
    // Only ASCII letters change; accented letters keep their case.
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Characters `from` to `to` of s, 1-based and inclusive; empty when the range is.
std::string chars(std::string_view s, long from, long to)
{
    // Out-of-range ends are clamped: chars("abc", 0, 9) gives "abc", and chars("abc", 3, 2) gives
    // "".
    from = std::max(from, 1L);
    to = std::min(to, static_cast<long>(s.size()));
    if (to < from)
        return {};
    return std::string(s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)));
}

// 1-based position of the first occurrence, letter case ignored; 0 when absent.
long positionNoCase(std::string_view haystack, std::string_view needle)
{
    // Both sides are lowered with ASCII rules only, so "WHERE" and "Where" match, but non-ASCII
    // letters must match exactly.
    const std::string h = lowerCopy(haystack);
    const std::size_t p = h.find(lowerCopy(needle));
    return p == std::string::npos ? 0 : static_cast<long>(p) + 1;
}

} // namespace

const std::vector<std::string>& operatorsIniciadoFirst()
{
    // Both lists hold the same nine operator words and differ only in which LIKE form comes first.
    static const std::vector<std::string> ops{"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"};
    return ops;
}

const std::vector<std::string>& operatorsContendoFirst()
{
    static const std::vector<std::string> ops{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
    return ops;
}

std::string trimmed(std::string_view text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    // Trimming walks in from each end over blank or control bytes; an all-blank text ends with b
    // == e and gives "".
    while (b < e && isBlankOrControl(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && isBlankOrControl(static_cast<unsigned char>(text[e - 1])))
        --e;
    return std::string(text.substr(b, e - b));
}

std::string literalContent(std::string_view text)
{
    const std::string t = trimmed(text);
    std::string r;
    r.reserve(t.size() + 8);
    for (char c : t) {
        // NUL bytes are dropped, and each single quote is doubled so the text stays one SQL string
        // literal: "  it's " becomes "it''s".
        if (c == '\0')
            continue;
        if (c == '\'')
            r += '\'';
        r += c;
    }
    return r;
}

std::string quotedIdentifier(std::string_view name)
{
    std::string r = "\"";
    for (char c : name) {
        // A doubled double quote keeps the name one identifier: a"b becomes "a""b".
        if (c == '"')
            r += '"';
        r += c;
    }
    r += '"';
    return r;
}

std::string upperAscii(std::string_view text)
{
    std::string r(text);
    for (char& c : r)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string lowerAscii(std::string_view text)
{
    return lowerCopy(text);
}

std::string Predicado(std::string_view operador, std::string_view valor)
{
    const std::string v = literalContent(valor);
    // Only the three LIKE words and the six comparison signs are accepted, and anything else
    // throws invalid_argument. Each result ends in a space: ("Iniciado", " ab ") gives "LIKE 'ab%'
    // ".
    if (operador == "Contendo")
        return "LIKE '%" + v + "%' ";
    if (operador == "Iniciado")
        return "LIKE '" + v + "%' ";
    if (operador == "Finalizado")
        return "LIKE '%" + v + "' ";
    if (!isComparison(operador))
        throw std::invalid_argument("Operador de pesquisa desconhecido: " + std::string(operador));
    return std::string(operador) + " '" + v + "' ";
}

std::string columnExpression(CaseOption option, std::string_view column)
{
    switch (option) {
    // Upper or Lower wraps the column, and caseValue converts the text the same way, so both sides
    // compare in one case.
    case CaseOption::Maiusculas: return "Upper(" + quotedIdentifier(column) + ")";
    case CaseOption::Minusculas: return "Lower(" + quotedIdentifier(column) + ")";
    case CaseOption::Identico: break;
    }
    return quotedIdentifier(column);
}

std::string caseValue(CaseOption option, std::string_view text)
{
    switch (option) {
    case CaseOption::Maiusculas: return upperAscii(text);
    case CaseOption::Minusculas: return lowerAscii(text);
    case CaseOption::Identico: break;
    }
    return std::string(text);
}

std::string conditionItem(std::string_view column, CaseOption option, std::string_view operador,
                          std::string_view searchText)
{
    // Example: column NOME, Maiusculas, "Contendo" and "jo" give WHERE Upper("NOME") LIKE '%JO%' .
    // The case change happens before literalContent trims and escapes the text.
    return "WHERE " + columnExpression(option, column) + " " + Predicado(operador, caseValue(option, searchText));
}

namespace {

// Whether the marker stands in the item as a comment: marker text inside a
// string literal (a search text, say) or a quoted name does not count.
bool holdsMarker(std::string_view item, std::string_view marker)
{
    // quote holds the open quote character and is 0 outside any literal or quoted name; an
    // unclosed quote hides the rest of the item.
    char quote = 0;
    for (std::size_t i = 0; i < item.size(); ++i) {
        const char c = item[i];
        if (quote) {
            if (c == quote)
                quote = 0;  // a doubled quote closes and reopens: the same for this scan
            continue;
        }
        if (c == '\'' || c == '"')
            quote = c;
        else if (item.compare(i, marker.size(), marker) == 0)
            return true;
    }
    return false;
}

} // namespace

int findMarker(const std::vector<std::string>& items, std::string_view marker)
{
    // The search runs from the last item back, so the wrapper's own markers, which follow the
    // caller's text, are found before any marker text inside it. The result is -1 when no item
    // holds the marker.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
        if (holdsMarker(items[static_cast<std::size_t>(i)], marker))
            return i;
    return -1;
}

std::vector<std::string> wrappedStatement(std::string_view callerSql, std::string_view orderField)
{
    // Item order is: head, caller text, closing parenthesis, WHERE marker, ORDER BY marker, then
    // an optional ORDER BY line. A blank orderField adds no ORDER BY line.
    std::vector<std::string> items{"SELECT * FROM (", std::string(callerSql), ")", std::string(kWhereMarker),
                                   std::string(kOrderByMarker)};
    const std::string order = trimmed(orderField);
    if (!order.empty())
        items.push_back("ORDER BY " + quotedIdentifier(order));
    return items;
}

std::vector<std::string> wrappedReportStatement(std::string_view callerSql)
{
    // Same item layout as wrappedStatement, with the inner result named T and no ORDER BY line.
    return {"SELECT T.*  FROM (", std::string(callerSql), ") T ", std::string(kWhereMarker),
            std::string(kOrderByMarker)};
}

void putCondition(std::vector<std::string>& items, const std::string& condition)
{
    const int where = findMarker(items, kWhereMarker);
    const int order = findMarker(items, kOrderByMarker);
    // Both markers must be present; otherwise runtime_error is thrown and items is left unchanged.
    if (where < 0 || order < 0)
        throw std::runtime_error("Marcador da consulta não encontrado");
    // Everything from the WHERE marker up to the ORDER BY marker goes (an
    // ORDER BY marker before the WHERE marker leaves nothing to remove).
    if (order > where)
        items.erase(items.begin() + where, items.begin() + order);
    else
        items.erase(items.begin() + where);
    // Trace: [head, sql, ")", W, O] has where 3 and order 4, and erasing [3,4) then reinserting
    // gives [head, sql, ")", W, cond, O]. A later call sees order 5, so its erase removes W and
    // the old condition together.
    items.insert(items.begin() + where, std::string(kWhereMarker));
    items.insert(items.begin() + where + 1, condition);
}

void putOrder(std::vector<std::string>& items, std::string_view fieldName)
{
    const int order = findMarker(items, kOrderByMarker);
    if (order < 0)
        throw std::runtime_error("Marcador da consulta não encontrado");
    // Everything from the ORDER BY marker to the end is dropped, so each call replaces the
    // previous ORDER BY line instead of adding another.
    items.erase(items.begin() + order, items.end());
    items.emplace_back(kOrderByMarker);
    items.push_back("ORDER BY " + quotedIdentifier(fieldName));
}

std::string activeFilterItem(std::string_view activeField, bool ativos, bool inativos)
{
    // A filter comes only from exactly one flag being set; both or neither give "", meaning no
    // filter. The field name is inserted as is, without quoting.
    if (ativos && !inativos)
        return " AND " + std::string(activeField) + " = 1 ";
    if (inativos && !ativos)
        return " AND " + std::string(activeField) + " = 0 ";
    return {};
}

std::string orderedStatement(const std::vector<std::string>& items, std::string_view fieldName)
{
    std::string s;
    for (const std::string& item : items)
        s += item + "\r\n";
    const long length = static_cast<long>(s.size());
    const long w = positionNoCase(s, "where");
    const long o = positionNoCase(s, "order by");

    // The final line break never belongs to a clause.
    std::string condition;
    std::string oldOrder;
    std::string head = s;
    if (w > 0 && o == 0) {
        // "where" is 5 characters, so w + 6 skips it and the character after it; likewise o + 9
        // skips "order by" and one character.
        condition = chars(s, w + 6, length - 2);
        head = chars(s, 1, w - 1);
    } else if (w == 0 && o > 0) {
        oldOrder = chars(s, o + 9, length - 2);
        head = chars(s, 1, o - 1);
    } else if (w > 0 && o > 0) {
        condition = chars(s, w + 6, o - 1);
        oldOrder = chars(s, o + 9, length - 2);
        head = chars(s, 1, w - 1);
    }

    std::string result = head;
    if (!condition.empty())
        result += " where " + trimmed(condition);

    const std::string column = quotedIdentifier(fieldName);
    const bool ascendingNow = s.find(" order by " + column + " ASC /* ORDER ASC */") != std::string::npos;
    const std::string direction = ascendingNow ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */";
    // oldOrder normally still carries its direction text, so it differs from the bare quoted
    // column and the order is written again. An old clause holding exactly the quoted name and
    // nothing after it drops the order entirely.
    if (oldOrder != column)
        result += " order by " + column + direction;
    return result;
}

std::string wordSearchPattern(WordSearchMode mode, std::string_view text)
{
    // The text is upper-cased, then trimmed. An empty text gives "%%" for Conteudo, which LIKE
    // matches against every non-null value.
    const std::string x = trimmed(upperAscii(text));
    switch (mode) {
    case WordSearchMode::Conteudo: return "%" + x + "%";
    case WordSearchMode::IniciadoPor: return x + "%";
    case WordSearchMode::FinalizadoPor: break;
    }
    return "%" + x;
}

} // namespace lookup
