#pragma once
// How the lookup dialogs write their statements. The caller's statement is
// wrapped and marked with two comment items; a search puts one condition item
// between the markers, a click on a column title one ordering item after the
// second marker.
//
// The search text is the only value typed by the user that ever enters a
// statement's text. It enters only as the content of one string literal:
// leading and trailing blanks and control characters removed, NUL bytes
// removed (a NUL would end the statement for the database's C interface),
// single quotes doubled. % and _ keep their pattern meaning in LIKE.
//
// Everything here works on UTF-8 bytes; letters other than a-z and A-Z,
// accented ones included, are never touched.

#include <string>
#include <string_view>
#include <vector>

namespace lookup {

inline constexpr std::string_view kWhereMarker = "/* Clausula WHERE */";
inline constexpr std::string_view kOrderByMarker = "/* Clausula ORDER BY */";

// The operator lists of the search panels, in the order the dialogs show them.
// The 1-based DefaultOperator of a dialog counts in its own list.
const std::vector<std::string>& operatorsIniciadoFirst();   // "Iniciado", "Finalizado", "Contendo", "=", ...
const std::vector<std::string>& operatorsContendoFirst();   // "Contendo", "Iniciado", "Finalizado", "=", ...

// Case handling of a search (the option buttons "&Maiúsculas", "Mi&núsculas", "&Idêntico").
enum class CaseOption { Maiusculas, Minusculas, Identico };

// Leading and trailing bytes up to the blank (blanks and control characters) removed.
std::string trimmed(std::string_view text);
// The search text as it may stand inside a literal: trimmed, NUL bytes
// removed, single quotes doubled.
std::string literalContent(std::string_view text);
// An identifier in double quotes, inner double quotes doubled; the database
// then matches the name exactly, letter case included.
std::string quotedIdentifier(std::string_view name);

std::string upperAscii(std::string_view text);  // a-z to A-Z only
std::string lowerAscii(std::string_view text);  // A-Z to a-z only

// The predicate of a search for an operator of the lists above and a value:
//   "Contendo"   LIKE '%value%'
//   "Iniciado"   LIKE 'value%'
//   "Finalizado" LIKE '%value'
//   any other    <operator> 'value'
// each followed by a blank. Throws std::invalid_argument for an operator that
// is in neither list: the operator is written into the statement as it stands.
std::string Predicado(std::string_view operador, std::string_view valor);

// "Upper("COL")", "Lower("COL")" or "COL" in double quotes.
std::string columnExpression(CaseOption option, std::string_view column);
// The search text with the option's case applied (before Predicado cleans it).
std::string caseValue(CaseOption option, std::string_view text);
// The condition item: "WHERE " + column expression + " " + predicate.
std::string conditionItem(std::string_view column, CaseOption option, std::string_view operador,
                          std::string_view searchText);

// Index of the last item that holds the marker as a comment, or -1. Marker
// text inside a string literal or a quoted name does not count, so that a
// search text can never pass for a marker.
int findMarker(const std::vector<std::string>& items, std::string_view marker);

// The statement of the single-selection dialogs: "SELECT * FROM (", the
// caller's statement as one item, ")", the two markers, and, when orderField
// is not blank, "ORDER BY " with the trimmed order field in double quotes.
std::vector<std::string> wrappedStatement(std::string_view callerSql, std::string_view orderField = {});
// The statement of the multi-select dialog: "SELECT T.*  FROM (", the caller's
// statement, ") T ", the two markers.
std::vector<std::string> wrappedReportStatement(std::string_view callerSql);

// A search: the items from the WHERE marker up to the ORDER BY marker (the old
// marker and the old condition) are replaced by the WHERE marker and the
// condition. Throws std::runtime_error when a marker is missing.
void putCondition(std::vector<std::string>& items, const std::string& condition);
// A title click: the ORDER BY marker and every item after it are replaced by
// the marker and "ORDER BY " + the field in double quotes. The order is
// always ascending. Throws std::runtime_error when the marker is missing.
void putOrder(std::vector<std::string>& items, std::string_view fieldName);

// The active-flag item of the multi-select dialog, appended after the ORDER BY
// marker: " AND <field> = 1 " for active rows only, " AND <field> = 0 " for
// inactive rows only, an empty item for both.
std::string activeFilterItem(std::string_view activeField, bool ativos, bool inativos);

// The older dialog's ordering by a column title, which toggles between
// ascending and descending and keeps the statement's own condition. `items`
// is the statement as it stands; the result is the new statement as one text.
std::string orderedStatement(const std::vector<std::string>& items, std::string_view fieldName);

// The value the older dialog binds to its WordSearch parameter: the search
// text in upper case (a-z only), trimmed, with % before ("Conteúdo", "Finalizado
// por") and after ("Conteúdo", "Iniciado por").
enum class WordSearchMode { Conteudo, IniciadoPor, FinalizadoPor };
std::string wordSearchPattern(WordSearchMode mode, std::string_view text);

} // namespace lookup
