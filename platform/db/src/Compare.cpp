/*
 * Orders strings byte by byte after std::toupper, so "abc" and "ABC" are equal keys and a prefix
 * sorts first.
 */
#include "dbaccess/Session.h"

#include <algorithm>
#include <cctype>

namespace dbaccess {

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) < std::toupper(y);
    });
}

} // namespace dbaccess
