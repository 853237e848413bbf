/*
 * Exercises PgStore against a real PostgreSQL server, mostly with two stores opened under
 * different node names on one database, so that what one writes is checked through the other. The
 * fixture starts the server and makes the database before a test body runs. The await helpers turn
 * the store's callback calls into blocking ones that hand back the status and values. Tests
 * compare those with sums and counts read by direct SQL, and the tests that move coins end by
 * checking that none was made or lost.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <future>
#include <thread>

#include "BackingServers.h"
#include "PgLedger.h"
#include "server/pgstore/PgSchema.h"
#include "server/pgstore/PgStore.h"

namespace server::e2e {
namespace {

// The caller names Values, which must match the parameters of the store's callback; only Call is
// deduced. The call gets a function that fills a promise, and this thread sleeps on its future.
template <typename... Values, typename Call>
std::tuple<Values...> awaitCall(const Call& call) {
    // Shared, because std::function needs a copyable target and because the callback may still
    // come after the wait below has given up; its copy keeps the promise alive until then.
    auto promise = std::make_shared<std::promise<std::tuple<Values...>>>();
    auto future = promise->get_future();
    call(std::function<void(Values...)>(
        [promise](Values... values) { promise->set_value(std::tuple<Values...>(values...)); }));
    // The limit turns a lost callback into a failed test instead of a hang.
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        throw std::runtime_error("the store never completed");
    return future.get();
}

// For calls that report a status and nothing else: unwraps the one-element tuple.
StoreStatus await(const std::function<void(Store::Done)>& call) {
    return std::get<0>(awaitCall<StoreStatus>(call));
}

std::pair<StoreStatus, Account> awaitAccount(const std::function<void(Store::AccountDone)>& call) {
    auto [status, account] = awaitCall<StoreStatus, Account>(call);
    return {status, account};
}

// gtest builds a new fixture for each test, so a test has a database to itself and may count whole
// tables, as with SELECT COUNT(*) FROM accounts.
class PostgresStore : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps gtest from running the test body.
        ASSERT_TRUE(postgres.start()) << postgres.problem();
        conninfo = postgres.createDatabase("ledger");
        ASSERT_FALSE(conninfo.empty()) << postgres.problem();
    }

    std::unique_ptr<PgStore> open(const std::string& node) {
        PostgresSettings settings;
        settings.conninfo = conninfo;
        settings.readers = 2;
        auto opened = PgStore::open(settings, StoreSettings{}, node);
        if (!opened) {
            // ADD_FAILURE marks the test as failed but does not leave the function, so a null
            // store is returned after it.
            ADD_FAILURE() << opened.error();
            return std::unique_ptr<PgStore>();
        }
        return std::move(opened).value();
    }

    // The name follows from the device: "p1" becomes "P-p1". The status is checked with EXPECT
    // because ASSERT macros need a function returning void.
    Account guest(Store& store, const std::string& device, std::int64_t coins = 1000) {
        auto [status, account] = awaitAccount(
            [&](auto done) { store.findOrCreateGuest(device, "P-" + device, coins, done); });
        EXPECT_EQ(status, StoreStatus::ok);
        return account;
    }

    // Reads the account anew through the given store, so passing the other node's store shows what
    // that node sees.
    AccountFigures figures(Store& store, const std::string& id) {
        auto [status, account] = awaitAccount([&](auto done) { store.findById(id, done); });
        EXPECT_EQ(status, StoreStatus::ok);
        return account.figures;
    }

    // Every coin is somewhere: in accounts, in open pots or kept by closed ones, and every
    // account's coins are the sum of its ledger lines.
    void expectCoinsConserved() {
        PgCensus census = pgCensus(conninfo);
        EXPECT_TRUE(census.whole())
            << census.accounts << " + " << census.inPots << " != " << census.issued
            << ", off the ledger " << census.accountsOffLedger;
    }

    // The stores are locals of a test body and so are destroyed before the fixture: they close
    // while the server is still there.
    PostgresServer postgres;
    std::string conninfo;
};

TEST_F(PostgresStore, NodesStartingTogetherMigrateOnceAndANewerSchemaIsRefused) {
    std::vector<std::thread> starts;
    std::vector<std::unique_ptr<PgStore>> stores(3);
    // The vector has its full size before the threads start and each thread writes only its own
    // slot, so no lock is needed. The index is captured by value because the loop goes on changing
    // it.
    for (int i = 0; i < 3; ++i)
        starts.emplace_back([&, i] { stores[i] = open("node-" + std::to_string(i)); });
    // The slots may be read only after the joins.
    for (auto& start : starts) start.join();
    for (auto& store : stores) ASSERT_TRUE(store);
    EXPECT_EQ(pgScalar(conninfo, "SELECT value FROM quadrazo_meta WHERE key = 'schema_version'"),
              kPgSchemaVersion);
    // Closes the three nodes before the tables are changed under them.
    stores.clear();

    // A database of the first version is brought up to date by the next node that starts.
    pgScalar(conninfo, "UPDATE quadrazo_meta SET value = 1 RETURNING value");
    PGconn* conn = PQconnectdb(conninfo.c_str());
    // PostgreSQL runs the statements of one PQexec call as a single transaction, so the older
    // shape appears whole or not at all.
    PQclear(PQexec(conn,
                   "DROP TABLE match_record_players; DROP TABLE match_records; "
                   "DROP TABLE notifications; DROP TABLE friends; "
                   "ALTER TABLE accounts DROP COLUMN guest_secret_hash"));
    PQfinish(conn);
    // The store is a temporary that is closed again at once; only its effect on the schema
    // matters.
    ASSERT_TRUE(open("upgrader"));
    EXPECT_EQ(pgScalar(conninfo, "SELECT value FROM quadrazo_meta WHERE key = 'schema_version'"),
              kPgSchemaVersion);
    // The table was dropped above, so this reads the one the upgrade made, still without rows.
    EXPECT_EQ(pgScalar(conninfo, "SELECT COUNT(*) FROM friends"), 0);

    // RETURNING makes the UPDATE yield a row, which gives pgScalar a value to read.
    pgScalar(conninfo, "UPDATE quadrazo_meta SET value = 99 RETURNING value");
    PostgresSettings settings;
    settings.conninfo = conninfo;
    // Calls PgStore::open directly: a refusal is the expected result here, and the fixture's open
    // would record it as a failure.
    auto refused = PgStore::open(settings, StoreSettings{}, "late");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("newer server (schema version 99"), std::string::npos)
        << refused.error();

    // The URI form reaches the same database.
    settings.conninfo =
        "postgresql://quadrazo@127.0.0.1:" + std::to_string(postgres.port()) + "/ledger";
    // Being refused for version 99 proves the connection, as that number was written only to this
    // database.
    auto byUri = PgStore::open(settings, StoreSettings{}, "late");
    ASSERT_FALSE(byUri);
    EXPECT_NE(byUri.error().find("schema version 99"), std::string::npos) << byUri.error();

    // A database that does not exist must be reported as a connection problem, not as a schema
    // one.
    settings.conninfo = postgres.conninfo("no_such_database");
    auto unreachable = PgStore::open(settings, StoreSettings{}, "late");
    ASSERT_FALSE(unreachable);
    EXPECT_NE(unreachable.error().find("cannot connect to PostgreSQL"), std::string::npos);
}

// Eight sign-ups, four on each node, ask for one device at the same time. All must succeed with
// the same id and 500 coins, whichever of them made the account.
TEST_F(PostgresStore, RacingSignUpsOfOneDeviceOnTwoNodesMakeOneAccountPaidOnce) {
    auto a = open("a");
    auto b = open("b");
    std::vector<std::future<std::pair<StoreStatus, Account>>> racing;
    for (int i = 0; i < 8; ++i) {
        Store& store = i % 2 ? *a : *b;
        // launch::async gives each call its own thread. Under the default policy the calls could
        // be put off until get() and run one after another, with no race at all.
        racing.push_back(std::async(std::launch::async, [&store] {
            return awaitAccount(
                [&](auto done) { store.findOrCreateGuest("device-1", "Dora", 500, done); });
        }));
    }
    std::string id;
    for (auto& result : racing) {
        auto [status, account] = result.get();
        ASSERT_EQ(status, StoreStatus::ok);
        // The first result sets the id that the others are compared with.
        if (id.empty()) id = account.id;
        EXPECT_EQ(account.id, id);
        EXPECT_EQ(account.figures.coins, 500);
    }
    EXPECT_EQ(pgScalar(conninfo, "SELECT COUNT(*) FROM accounts"), 1);
    // Names are data, not SQL.
    Account odd = guest(*a, "x'); DROP TABLE accounts; --");
    // The account made from the hostile text is read back through the other node, which needs the
    // accounts table to be still there.
    EXPECT_EQ(figures(*b, odd.id).coins, 1000);
    expectCoinsConserved();
}

TEST_F(PostgresStore, AMatchOnOneNodeIsPaidOnceAndSeenByTheOther) {
    auto a = open("a");
    auto b = open("b");
    Account p1 = guest(*a, "p1"), p2 = guest(*b, "p2");
    // Both players begin with 1000 and pay 100, so the pot holds 200.
    MatchStart start{"pot-1", "room-1", 100, 2, {p1.id, p2.id}};
    ASSERT_EQ(await([&](auto done) { a->startMatch(start, done); }), StoreStatus::ok);
    EXPECT_EQ(figures(*b, p2.id).coins, 900);
    EXPECT_EQ(figures(*b, p2.id).playerMatch2, 1);
    // The pot id decides: starting pot-1 a second time, even on another node, is answered with
    // closed and takes no second fee.
    EXPECT_EQ(await([&](auto done) { b->startMatch(start, done); }), StoreStatus::closed);

    MatchPayout payout{"pot-1", {{p1.id, 200, true, 10}, {p2.id, 0, false, 5}}};
    ASSERT_EQ(await([&](auto done) { a->payOut(payout, done); }), StoreStatus::ok);
    // Read at once after the change, on the node that made it: the change is there.
    EXPECT_EQ(figures(*a, p1.id).coins, 1100);
    EXPECT_EQ(figures(*a, p1.id).totalWin, 1);
    EXPECT_EQ(figures(*b, p2.id).totalLose, 1);
    // The repeated payout finds the pot already closed, so the prize is not credited again.
    EXPECT_EQ(await([&](auto done) { b->payOut(payout, done); }), StoreStatus::closed);

    // A payout bigger than the pot, or to a stranger, is refused whole.
    ASSERT_EQ(await([&](auto done) {
                  a->startMatch({"pot-2", "room-1", 100, 2, {p1.id, p2.id}}, done);
              }),
              StoreStatus::ok);
    // The pot holds 2 x 100 = 200, one coin less than the 201 asked for.
    EXPECT_EQ(await([&](auto done) {
                  a->payOut({"pot-2", {{p1.id, 201, true, 0}, {p2.id, 0, false, 0}}}, done);
              }),
              StoreStatus::failed);
    // The stranger has an account but did not pay into pot-2, which is what makes the payout fail
    // with notFound.
    Account stranger = guest(*a, "stranger");
    EXPECT_EQ(await([&](auto done) {
                  a->payOut({"pot-2", {{stranger.id, 200, true, 0}}}, done);
              }),
              StoreStatus::notFound);
    // Only the second fee has left since the payout: 1100 - 100 = 1000. Neither refused payout
    // moved a coin, and the 200 in pot-2 count as coins in an open pot.
    EXPECT_EQ(figures(*a, p1.id).coins, 1000);
    expectCoinsConserved();
}

TEST_F(PostgresStore, DebitsFromTwoNodesAtOnceNeverSpendCoinsTwice) {
    auto a = open("a");
    auto b = open("b");
    Account rich = guest(*a, "rich", 1000);
    std::vector<Account> others;
    // Each match gets an opponent of its own with 1000 coins, so only the rich account can run
    // short.
    for (int i = 0; i < 10; ++i) others.push_back(guest(*b, "o" + std::to_string(i), 1000));
    // Ten matches of 150 each on two nodes at once: only six can be paid for.
    std::vector<std::future<StoreStatus>> starts;
    for (int i = 0; i < 10; ++i) {
        Store& store = i % 2 ? *a : *b;
        MatchStart start{"pot-" + std::to_string(i), "room", 150, 2, {rich.id, others[i].id}};
        starts.push_back(std::async(std::launch::async, [&store, start] {
            return await([&](auto done) { store.startMatch(start, done); });
        }));
    }
    int paid = 0;
    // Which six starts win depends on timing, so only their number is checked: 6 x 150 = 900
    // leaves 100, too little for a seventh.
    for (auto& start : starts) paid += start.get() == StoreStatus::ok ? 1 : 0;
    EXPECT_EQ(paid, 6);
    EXPECT_EQ(figures(*a, rich.id).coins, 100);
    // The four refused starts must not count as matches either.
    EXPECT_EQ(figures(*a, rich.id).totalMatch, 6);
    expectCoinsConserved();
}

TEST_F(PostgresStore, ANodeRefundsOnlyItsOwnOpenPots) {
    auto a = open("a");
    auto b = open("b");
    Account p1 = guest(*a, "p1"), p2 = guest(*a, "p2"), p3 = guest(*b, "p3"), p4 = guest(*b, "p4");
    ASSERT_EQ(await([&](auto done) {
                  a->startMatch({"pot-a", "ra", 100, 2, {p1.id, p2.id}}, done);
              }),
              StoreStatus::ok);
    ASSERT_EQ(await([&](auto done) {
                  b->startMatch({"pot-b", "rb", 100, 2, {p3.id, p4.id}}, done);
              }),
              StoreStatus::ok);
    // Destroying the store leaves pot-a open in the database. Ownership goes by node name, so the
    // store opened next as "a" finds it as its own.
    a.reset();  // node a went away; it comes back under its name
    auto back = open("a");
    auto [status, refunded] =
        awaitCall<StoreStatus, int>([&](Store::CountDone done) { back->refundOpenPots(done); });
    EXPECT_EQ(status, StoreStatus::ok);
    // The count is of pots, not of players: pot-a had two players and counts once.
    EXPECT_EQ(refunded, 1);
    // The fee came back in full: 1000 - 100 + 100.
    EXPECT_EQ(figures(*back, p1.id).coins, 1000);
    EXPECT_EQ(figures(*back, p1.id).totalMatch, 0);  // refunded: not a match played
    // Node b's match is still running: its pot stays open and can still be paid.
    EXPECT_EQ(figures(*b, p3.id).coins, 900);
    EXPECT_EQ(await([&](auto done) {
                  b->payOut({"pot-b", {{p3.id, 200, true, 10}, {p4.id, 0, false, 5}}}, done);
              }),
              StoreStatus::ok);
    expectCoinsConserved();
}

// Each bonus is credited on one node and repeated on the other, where it must be answered with
// closed. That leaves 100 + 50 + 70 = 220 coins.
TEST_F(PostgresStore, BonusesAndProfileChangesMadeOnOneNodeHoldOnTheOther) {
    auto a = open("a");
    auto b = open("b");
    Account p = guest(*a, "p", 100);
    BonusCredit daily{p.id, BonusKind::daily, 50, 20000, 1, 0};
    EXPECT_EQ(await([&](auto done) { a->creditBonus(daily, done); }), StoreStatus::ok);
    EXPECT_EQ(await([&](auto done) { b->creditBonus(daily, done); }), StoreStatus::closed);
    BonusCredit facebook{p.id, BonusKind::facebook, 70, -1, 0, 0};
    EXPECT_EQ(await([&](auto done) { b->creditBonus(facebook, done); }), StoreStatus::ok);
    EXPECT_EQ(await([&](auto done) { a->creditBonus(facebook, done); }), StoreStatus::closed);
    EXPECT_EQ(figures(*a, p.id).coins, 220);

    EXPECT_EQ(await([&](auto done) { b->updateProfile(p.id, "Renamed", "push-1", done); }),
              StoreStatus::ok);
    EXPECT_EQ(await([&](auto done) { b->setBan(p.id, true, "cheating", done); }), StoreStatus::ok);
    // The name and the ban were written through b; reading through a shows that a does not hold on
    // to an older account.
    auto [status, account] = awaitAccount([&](auto done) { a->findById(p.id, done); });
    EXPECT_EQ(account.name, "Renamed");
    EXPECT_TRUE(account.banned);
    EXPECT_EQ(account.banReason, "cheating");
    EXPECT_EQ(await([&](auto done) { a->setCountryCode("000000000000000000000000", "DE", done); }),
              StoreStatus::notFound);

    EXPECT_EQ(figures(*b, p.id).coins, 220);
    expectCoinsConserved();
}

// The database ends the node's connections (a restart, a failover): the writer makes its
// connection again and writes the change once.
TEST_F(PostgresStore, ADroppedWriterConnectionIsMadeAgainAndTheChangeWrittenOnce) {
    auto a = open("a");
    Account p = guest(*a, "p", 100);
    // Ends the server connections found by their application name. At least one must be found, or
    // the test would pass without having dropped anything.
    ASSERT_GE(pgScalar(conninfo,
                       "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                       "application_name = 'quadrazo-server'"),
              1);
    BonusCredit video{p.id, BonusKind::video, 25, -1, 0, 1000};
    // The caller sees a plain ok: making the connection again stays inside the store.
    EXPECT_EQ(await([&](auto done) { a->creditBonus(video, done); }), StoreStatus::ok);
    EXPECT_FALSE(a->writesFailing());
    // The database has one account, so the query needs no WHERE. 100 + 25 = 125, and the single
    // ledger line below rules out a change written twice.
    EXPECT_EQ(pgScalar(conninfo, "SELECT coins FROM accounts"), 125);
    EXPECT_EQ(pgScalar(conninfo, "SELECT COUNT(*) FROM ledger WHERE kind = 'bonus-video'"), 1);
    expectCoinsConserved();
}

// A record kept on one node is read on the other, by each of its players only, newest first;
// a second write of one match (a retry) keeps the first.
TEST_F(PostgresStore, MatchRecordsAreSharedAndReadNewestFirst) {
    auto a = open("a");
    auto b = open("b");
    const Account ann = guest(*a, "ann"), bob = guest(*b, "bob");
    // Takes the record by value so that the calls below can pass a braced list.
    auto keep = [&](Store& store, MatchRecord record) {
        return await([&](Store::Done done) { store.keepMatchRecord(record, done); });
    };
    EXPECT_EQ(keep(*a, {"m1", 100, {ann.id, bob.id}, "{\"m\":1}"}), StoreStatus::ok);
    EXPECT_EQ(keep(*b, {"m2", 200, {ann.id}, "{\"m\":2}"}), StoreStatus::ok);
    // The retry is answered with ok although its text is dropped: the reads below find {"m":2},
    // not {"m":9}.
    EXPECT_EQ(keep(*a, {"m2", 200, {ann.id}, "{\"m\":9}"}), StoreStatus::ok);
    using Texts = std::vector<std::string>;
    auto read = [&](Store& store, const std::string& id, std::size_t limit) {
        auto [status, records] = awaitCall<StoreStatus, Texts>(
            [&](Store::RecordsDone done) { store.matchRecordsOf(id, limit, done); });
        EXPECT_EQ(status, StoreStatus::ok);
        return records;
    };
    // m2 carries 200 and m1 carries 100, so m2 comes first, though it was kept on the other node.
    EXPECT_EQ(read(*b, ann.id, 10), (Texts{"{\"m\":2}", "{\"m\":1}"}));
    // The limit cuts from the old end: one record means the newest.
    EXPECT_EQ(read(*b, ann.id, 1), Texts{"{\"m\":2}"});
    // Bob played in m1 only, so m2 must not show up for him.
    EXPECT_EQ(read(*a, bob.id, 10), Texts{"{\"m\":1}"});
}

TEST_F(PostgresStore, FriendsAndBoxesAreSharedAndABoxNeverOverfills) {
    auto a = open("a");
    auto b = open("b");
    auto fb = [&](Store& store, const std::string& facebookId) {
        auto [status, account] = awaitAccount([&](auto done) {
            store.findOrCreateFacebook(facebookId, "F-" + facebookId, 1000, done);
        });
        EXPECT_EQ(status, StoreStatus::ok);
        return account;
    };
    Account ann = fb(*a, "fb-ann"), bob = fb(*b, "fb-bob");
    using Ids = std::vector<std::string>;
    // Only ids that belong to an account are linked and returned: fb-ann yields ann's id, while
    // fb-nobody is left out without failing the call.
    auto [linked, ids] = awaitCall<StoreStatus, Ids>([&](Store::IdsDone done) {
        b->linkFacebookFriends(bob.id, {"fb-ann", "fb-nobody", ""}, done);
    });
    EXPECT_EQ(linked, StoreStatus::ok);
    EXPECT_EQ(ids, Ids{ann.id});
    // Bob made the link, yet ann has him as a friend too: one call links both ways.
    auto [known, annFriends] =
        awaitCall<StoreStatus, Ids>([&](Store::IdsDone done) { a->friendsOf(ann.id, done); });
    EXPECT_EQ(annFriends, Ids{bob.id});

    // Twenty notes from two nodes at once into a box of five: five land, the rest are refused.
    std::vector<std::future<StoreStatus>> notes;
    for (int i = 0; i < 20; ++i) {
        Store& store = i % 2 ? *a : *b;
        Notification note{"", bob.id, ann.id, "note " + std::to_string(i)};
        notes.push_back(std::async(std::launch::async, [&store, note] {
            // The box size, 5, is passed with each call, so both nodes must apply it to the same
            // shared box.
            return await([&](auto done) { store.addNotification(note, 5, done); });
        }));
    }
    int landed = 0;
    for (auto& note : notes) landed += note.get() == StoreStatus::ok ? 1 : 0;
    // Which five land is a matter of timing; only the number is fixed.
    EXPECT_EQ(landed, 5);
    using Box = std::vector<Notification>;
    auto [read, box] = awaitCall<StoreStatus, Box>(
        [&](Store::NotificationsDone done) { b->notificationsOf(ann.id, done); });
    ASSERT_EQ(box.size(), 5u);
    EXPECT_EQ(box[0].senderId, bob.id);
    // Only the box's owner deletes from it.
    EXPECT_EQ(await([&](auto done) { a->deleteNotification(bob.id, box[0].id, done); }),
              StoreStatus::notFound);
    EXPECT_EQ(await([&](auto done) { a->deleteNotification(ann.id, box[0].id, done); }),
              StoreStatus::ok);
    // Five landed and one was deleted, so the refused attempt removed nothing.
    EXPECT_EQ(pgScalar(conninfo, "SELECT COUNT(*) FROM notifications"), 4);
}

}  // namespace
}  // namespace server::e2e
