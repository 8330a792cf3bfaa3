// Rewrite: one sort key for a GROUP BY of several terms over an inline view.
//
// Takes: a block that groups the rows of one inline view on two or more
// terms.
// Gives: the same block grouped on ora_group_key(terms): one value per row
// that is equal exactly when the terms compare equal under GROUP BY (NULLs
// together, 1 and 1.0 together, texts and blobs by their bytes). SQLite
// groups by sorting, and a sort on many mostly equal columns (day, species,
// piece type, company of the report's movements) compares every column of
// every pair of rows; the key makes each comparison one memcmp. The select
// list still reads the terms, which every row of a group holds alike. Over
// tables the terms stay as written: an index may deliver the rows in order,
// and a leading record id tells most rows apart at once.

#include "rewrites/Rewrites.h"

namespace dbaccess::dialect {

bool compositeGroupKey(BoundQuery& q, PrintedAliases&)
{
    bool fired = false;
    forEachBlock(q, [&](BoundBlock& b) {
        if (b.groupBy.size() < 2 || b.compositeGroupKey || b.from.size() != 1 || b.from[0]->isJoin()
            || b.from[0]->source->kind != Source::Kind::View)
            return;
        b.compositeGroupKey = true;
        fired = true;
    });
    return fired;
}

} // namespace dbaccess::dialect
