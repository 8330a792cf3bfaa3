/*
 * Builds the error text that each pass throws as an Error and adds the statement offset to it.
 * ORA-00904, ORA-00932 and the nesting check all end in fail or unsupported.
 */
#include "passes/Errors.h"

#include "dbaccess/Error.h"

namespace dbaccess::dialect {

void fail(const std::string& message, std::size_t offset)
{
    throw Error(message + " at offset " + std::to_string(offset));
}

void unsupported(const std::string& construct, std::size_t offset)
{
    throw Error("unsupported construct: " + construct + " at offset " + std::to_string(offset));
}

void invalidIdentifier(const std::string& quotedName, std::size_t offset)
{
    fail("ORA-00904: " + quotedName + ": invalid identifier", offset);
}

void inconsistentTypes(OracleType expected, OracleType got, std::size_t offset)
{
    fail(std::string("ORA-00932: inconsistent datatypes: expected ") + oracleTypeName(expected) + " got "
             + oracleTypeName(got),
         offset);
}

void checkNesting(int depth, std::size_t offset)
{
    // A depth equal to kMaxNesting still passes; only a deeper one raises.
    if (depth > kMaxNesting)
        unsupported("nesting deeper than " + std::to_string(kMaxNesting) + " levels", offset);
}

} // namespace dbaccess::dialect
