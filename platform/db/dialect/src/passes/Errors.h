#pragma once
// The errors every pass raises: Oracle's own message where Oracle refuses the
// statement too, "unsupported construct" for what the adapter does not
// translate. Each names the offset in the statement's text.

#include "tree/BoundTree.h"

#include <cstddef>
#include <string>

namespace dbaccess::dialect {

[[noreturn]] void fail(const std::string& message, std::size_t offset);
[[noreturn]] void unsupported(const std::string& construct, std::size_t offset);
// ORA-00904 for a name as written, e.g. "T"."NOPE".
[[noreturn]] void invalidIdentifier(const std::string& quotedName, std::size_t offset);
// ORA-00932 for an operand of the wrong type.
[[noreturn]] void inconsistentTypes(OracleType expected, OracleType got, std::size_t offset);

// Nesting is bounded so that no statement can exhaust the stack of a pass.
inline constexpr int kMaxNesting = 400;
void checkNesting(int depth, std::size_t offset);

} // namespace dbaccess::dialect
