/* C interface of the data-access engine for host programs. A connection
 * handle is opaque; the module receives it through DBSync and attaches to the
 * very same session. */
#ifndef DBACCESS_DBACCESS_H
#define DBACCESS_DBACCESS_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct dbaccess_connection dbaccess_connection;

/* Opens a connection ("sqlite:PATH;user=NAME", or "odbc:DSN=NAME;UID=USER;PWD=..." for a
 * server through the ODBC driver manager). NULL on failure; see dbaccess_last_error. */
dbaccess_connection* dbaccess_open(const char* connection_string);

/* Runs one statement in the suite's dialect. Returns the rows changed (0 for a
 * query or block), or -1 on failure. */
long long dbaccess_execute(dbaccess_connection* conn, const char* sql);

/* The same with named parameters bound as text (an empty text binds NULL). */
long long dbaccess_execute_text_params(dbaccess_connection* conn, const char* sql,
                                       int count, const char* const* names,
                                       const char* const* values);

/* The message of the last failure on this thread, or "" when the last call succeeded. */
const char* dbaccess_last_error(void);

/* Closes the connection and frees the handle. NULL is accepted. */
void dbaccess_close(dbaccess_connection* conn);

#ifdef __cplusplus
}
#endif
#endif
