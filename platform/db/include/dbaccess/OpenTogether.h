#pragma once
// Opening several queries of one request together: each on a session of its
// own where the database offers more than one, else one after the other;
// stoppable with the request's cancel token, and with the calling thread
// free to keep a window alive while it waits.

#include "dbaccess/Cancel.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <span>

namespace dbaccess {

class Query;

struct OpenOptions {
    // The request's cancel: cancelling it stops the statements, and
    // openTogether throws Cancelled with every query left closed.
    CancelToken* cancel = nullptr;
    // Called on the calling thread about every `waitInterval` until the
    // statements have run (a window processes its events here). When set,
    // every statement runs off the calling thread; when not, the calling
    // thread runs the statements of the query's own session itself.
    std::function<void()> whileWaiting;
    std::chrono::milliseconds waitInterval{30};
};

// Opens every query that is not active, as Query::open would, and returns
// the number of sessions the statements ran on.
//
// Sessions: a query's own database session, plus as many further sessions of
// the same database as it offers (Connection::openReader: the embedded
// database in a file; not a server reached through ODBC, a database in memory,
// or a session holding changes not yet committed, temporary tables or
// attached databases), up to one per query. Statements are dealt to the
// sessions in the order of the queries; each session runs its statements one
// after the other on a thread of its own. A single query, or a single
// session, needs no further session.
//
// Failures as if the queries were opened one after the other: the failure of
// the first query (in the given order) whose statement failed is thrown, with
// the context "while opening NAME", and the queries before it are open, the
// others closed. A cancel of the caller's token throws Cancelled with every
// query closed, even when the statements had finished; so does what
// whileWaiting throws, which also stops the statements. Every thread has
// ended when the call returns or throws.
int openTogether(std::span<Query* const> queries, const OpenOptions& options = {});
int openTogether(std::initializer_list<Query*> queries, const OpenOptions& options = {});

} // namespace dbaccess
