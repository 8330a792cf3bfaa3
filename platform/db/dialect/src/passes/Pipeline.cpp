// translate(): the adapter's passes, in the order they run.
//
//   text ─tokenize─> tokens ─parseScript─> syntax tree
//        ─resolve─> bound tree ─type─> typed ─fold─> folded
//        ─rewrites for speed, in the order of kRewrites─> ─print─> Translation
//
// Each pass is one file (or a pair) named after it; README.md draws the
// whole pipeline.

#include "dbaccess/dialect/Translator.h"

#include "passes/Folding.h"
#include "passes/Printing.h"
#include "passes/Resolve.h"
#include "passes/SetRole.h"
#include "passes/Typing.h"
#include "rewrites/Rewrites.h"
#include "syntax/Parser.h"

#include "dbaccess/Error.h"
#include "dbaccess/dialect/Lexer.h"

namespace dbaccess::dialect {

std::string quoteIdentifier(std::string_view name)
{
    std::string q = "\"";
    for (char c : name) {
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + "\"";
}

namespace {

struct NamedRewrite {
    const char* name;
    bool (*apply)(BoundQuery&, PrintedAliases&);
};

// The rewrites for speed, in the order they run: the branches of a view are
// grouped first, those that repeat rows of constants are grouped before the
// repetition, groups that only sum are hashed; then the sort key of GROUP BY
// over a view, and constant rows joined last (also where the rewrites before
// made such blocks).
constexpr NamedRewrite kRewrites[] = {
    {"BranchesGroupedFirst", branchesGroupedFirst},
    {"GroupedBeforeConstantRows", groupedBeforeConstantRows},
    {"GroupsByHashing", groupsByHashing},
    {"CompositeGroupKey", compositeGroupKey},
    {"ConstantRowsLast", constantRowsLast},
};

// Every query of a statement: its own, and the subqueries of its values and conditions.
template <class Visit>
void forEachQuery(BoundStatement& st, const Visit& visit)
{
    if (st.query)
        visit(*st.query);
    std::vector<BoundExpr*> pending;
    for (auto& v : st.values)
        pending.push_back(v.get());
    for (auto& a : st.arguments)
        pending.push_back(a.get());
    if (st.where)
        pending.push_back(st.where.get());
    while (!pending.empty()) {
        BoundExpr* e = pending.back();
        pending.pop_back();
        if (e->query)
            visit(*e->query);
        for (auto& a : e->args)
            pending.push_back(a.get());
        if (e->operand)
            pending.push_back(e->operand.get());
        if (e->otherwise)
            pending.push_back(e->otherwise.get());
    }
}

std::vector<std::string> applyRewrites(BoundScript& script)
{
    std::vector<std::string> fired;
    for (const NamedRewrite& rewrite : kRewrites) {
        bool changed = false;
        for (BoundStatement& st : script.statements)
            forEachQuery(st, [&](BoundQuery& q) { changed = rewrite.apply(q, script.aliases) || changed; });
        if (changed)
            fired.push_back(rewrite.name);
    }
    return fired;
}

} // namespace

Translation translate(std::string_view oracleSql, const Catalog& catalog, const ParamMap& params)
{
    if (oracleSql.find('\0') != std::string_view::npos)
        throw Error("ORA-00911: invalid character at offset " + std::to_string(oracleSql.find('\0')));
    if (std::optional<Translation> role = translateSetRole(oracleSql))
        return std::move(*role);
    const std::vector<Token> tokens = tokenize(oracleSql);
    const ast::Script syntax = parseScript(oracleSql, tokens);
    BoundScript tree = resolve(syntax, oracleSql, tokens, catalog);
    typeTree(tree, params);
    std::vector<std::string> dependsOn = foldTree(tree, params);
    std::vector<std::string> fired = applyRewrites(tree);
    Translation t = printTree(tree);
    t.valueDependentParameters = std::move(dependsOn);
    t.rewrites = std::move(fired);
    t.parameterNames = parameterNames(oracleSql);
    return t;
}

} // namespace dbaccess::dialect
