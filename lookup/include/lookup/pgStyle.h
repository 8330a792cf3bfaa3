#pragma once
// Whether a lookup dialog offers its search panel.

namespace lookup {

enum pgStyle {
    pgSingle = 0,      // list only: search panel and search button hidden, search command disabled
    pgWordSearch = 1,  // list with the search panel
};

} // namespace lookup
