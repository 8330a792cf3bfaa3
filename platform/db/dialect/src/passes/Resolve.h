#pragma once
// The resolve pass: the parser's syntax tree becomes the bound tree.
//
// Takes: a parsed script, its text and tokens (for the names Oracle gives
// unaliased expressions), the catalog.
// Guarantees: every table, view, common table and package routine exists;
// every column reference names one column of one source in scope (innermost
// first, Oracle's rules for aliases, ORA-00918 when ambiguous); * and alias.*
// are expanded; every result column has its Oracle name; every built-in
// function has a permitted number of arguments. Nothing is typed or folded
// yet, and printed aliases are given in the order the printer meets the
// sources.

#include "syntax/SyntaxTree.h"
#include "tree/BoundTree.h"

#include "dbaccess/dialect/Lexer.h"
#include "dbaccess/dialect/Translator.h"

#include <string_view>
#include <vector>

namespace dbaccess::dialect {

BoundScript resolve(const ast::Script& script, std::string_view sql, const std::vector<Token>& tokens,
                    const Catalog& catalog);

} // namespace dbaccess::dialect
