/*
 * Reads single figures from the shared database over libpq, one short-lived connection per query,
 * and builds the coin census from them.
 */
#include "PgLedger.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace server::e2e {

std::int64_t pgScalar(const std::string& conninfo, const std::string& sql) {
    PGconn* conn = PQconnectdb(conninfo.c_str());
    PGresult* result = PQexec(conn, sql.c_str());
    std::int64_t value = -1;
    // A failed connection or query never has this status, so it leaves -1, as no rows or NULL do.
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0 &&
        !PQgetisnull(result, 0, 0))
        value = std::strtoll(PQgetvalue(result, 0, 0), nullptr, 10);
    PQclear(result);
    PQfinish(conn);
    return value;
}

PgCensus pgCensus(const std::string& conninfo) {
    PgCensus c;
    // Without COALESCE an empty table sums to NULL, which pgScalar would turn into -1.
    c.accounts = pgScalar(conninfo, "SELECT COALESCE(SUM(coins), 0) FROM accounts");
    c.inPots = pgScalar(conninfo, "SELECT COALESCE(SUM(balance + kept), 0) FROM pots");
    c.openPots = pgScalar(conninfo, "SELECT COUNT(*) FROM pots WHERE state = 'open'");
    c.issued = pgScalar(conninfo,
                        "SELECT COALESCE(SUM(coins), 0) FROM ledger WHERE kind = 'start' OR "
                        "kind LIKE 'house-%' OR kind LIKE 'bonus-%'");
    // An account with no ledger lines matches only at 0 coins.
    c.accountsOffLedger = pgScalar(
        conninfo,
        "SELECT COUNT(*) FROM accounts a WHERE coins <> (SELECT COALESCE(SUM(coins), 0) FROM "
        "ledger l WHERE l.account_id = a.id)");
    return c;
}

}  // namespace server::e2e
