#pragma once
// The resolve pass's state while it walks one script (Resolve.cpp: queries,
// blocks and sources; ResolveExpressions.cpp: expressions and functions).

#include "passes/Resolve.h"

#include <optional>
#include <string>
#include <vector>

namespace dbaccess::dialect {

// The sources a block's names may refer to, and the blocks around it.
struct Scope {
    Scope* parent = nullptr;
    std::vector<Source*> sources;
};

// Where ROWNUM may appear: in the select list of a block that neither groups
// nor sorts, it is the row's number in the order rows are produced.
enum class RownumUse { Refused, Numbered };

struct NameContext {
    Scope* scope = nullptr;
    RownumUse rownum = RownumUse::Refused;
    // ORDER BY of a query block: its result columns may be named.
    const std::vector<SelectItem>* outputs = nullptr;
};

class Resolver {
public:
    Resolver(std::string_view sql, const std::vector<Token>& tokens, const Catalog& catalog, PrintedAliases& aliases)
        : sql_(sql), tokens_(tokens), catalog_(catalog), aliases_(aliases)
    {
    }

    BoundStatement statement(const ast::Statement& st, bool inBlock);
    std::unique_ptr<BoundQuery> query(const ast::Query& q, Scope* outer);
    ExprPtr expr(const ast::Expr& e, NameContext& ctx);

private:
    // Resolve.cpp
    std::unique_ptr<BoundBlock> block(const ast::QueryBlock& b, Scope* outer, const std::vector<ast::OrderItem>* orderBy);
    void selectList(const ast::QueryBlock& b, Scope& scope, BoundBlock& out, bool plain);
    void whereClause(const ast::QueryBlock& b, NameContext& ctx, BoundBlock& out, bool plain);
    void blockOrder(const std::vector<ast::OrderItem>& items, NameContext& ctx, BoundBlock& out);
    void compoundOrder(const std::vector<ast::OrderItem>& items, BoundQuery& out);
    std::unique_ptr<FromItem> fromItem(const ast::FromItem& f, Scope& scope, Scope* outer);
    std::unique_ptr<Source> tableSource(const ast::FromItem& f);
    void commonTables(const ast::Query& q, Scope* outer, BoundQuery& out);
    const CommonTable* findCommonTable(const std::string& name) const;
    BoundStatement callStatement(const ast::Statement& st);
    BoundStatement dmlStatement(const ast::Statement& st);
    std::string expressionName(const ast::Expr& e) const;
    std::string resultName(const ast::SelectItem& item, const BoundExpr& bound) const;

    // ResolveExpressions.cpp
    ExprPtr exprInner(const ast::Expr& e, NameContext& ctx);
    ExprPtr literal(const ast::Expr& e);
    ExprPtr operation(const ast::Expr& e, NameContext& ctx);
    ExprPtr predicate(const ast::Expr& e, NameContext& ctx);
    ExprPtr subqueryExpr(const ast::Expr& e, NameContext& ctx);
    ExprPtr caseExpr(const ast::Expr& e, NameContext& ctx);
    ExprPtr castExpr(const ast::Expr& e, NameContext& ctx);
    ExprPtr nameRef(const ast::Expr& e, NameContext& ctx);
    ExprPtr qualifiedNameRef(const ast::Expr& e, NameContext& ctx);
    std::optional<ExprPtr> pseudoColumn(const ast::Name& n, RownumUse rownum);
    std::optional<ExprPtr> findColumn(Scope* scope, const ast::Name& n, std::size_t offset);
    ExprPtr rowId(Source& source, std::size_t offset);
    std::optional<ExprPtr> routineCall(const ast::Expr& e, NameContext& ctx, bool withoutArguments);
    ExprPtr functionCall(const ast::Expr& e, NameContext& ctx);
    ExprPtr aggregate(const ast::Expr& e, Builtin function, NameContext& ctx);
    ExprPtr builtinCall(const ast::Expr& e, const struct BuiltinInfo& info, NameContext& ctx);
    std::unique_ptr<BoundWindow> window(const ast::WindowSpec& w, NameContext& ctx);
    std::vector<ExprPtr> arguments(const ast::Expr& e, NameContext& ctx);

    std::string_view sql_;
    const std::vector<Token>& tokens_;
    const Catalog& catalog_;
    PrintedAliases& aliases_;
    std::vector<std::vector<const CommonTable*>> commonTables_;
    int depth_ = 0;
};

// Helpers shared by the two files.
std::string joinNames(const std::vector<ast::Name>& names);
std::string quotedNames(const std::vector<ast::Name>& names);
bool sameName(const ast::Name& ref, const SourceColumn& column, bool exact);
Source* findQualifier(Scope& scope, const std::vector<ast::Name>& qualifier);
ExprPtr columnRef(Source& source, SourceColumn& column, std::size_t offset);

} // namespace dbaccess::dialect
