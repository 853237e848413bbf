/*
 * Tests the SQLite store on real database files: accounts, the order of reads and writes, batched
 * commits, and what happens when a file is damaged, too new or cannot be created. Calls complete
 * through callbacks, which the tests wait for before they check results. Where the store's own
 * answer would not be proof enough, a separate SQLite connection reads or alters the same file.
 * One test drives the writer queue directly, because it needs a page limit on the very connection
 * that writes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "StoreTestSupport.h"
#include "server/store/SqliteConnection.h"
#include "server/store/WriterQueue.h"

namespace server::test {
namespace {

using ::testing::HasSubstr;

TEST(SqliteStoreAccounts, OneDeviceKeepsOneAccountAcrossRestarts) {
    StoreFolder folder;
    std::string id;
    {
        // Closing the store at the end of this scope stands for the restart; only the id is
        // carried over.
        auto store = folder.open();
        Account first = guest(*store, "device-1", 1500);
        EXPECT_TRUE(std::regex_match(first.id, std::regex("[0-9a-f]{24}"))) << first.id;
        EXPECT_EQ(first.figures.coins, 1500);
        EXPECT_EQ(first.figures.level, levelForExperience(0));
        EXPECT_EQ(first.name, "Guest device-1");
        Account again = guest(*store, "device-1", 99);
        EXPECT_EQ(again.id, first.id);
        EXPECT_EQ(again.figures.coins, 1500);  // the second sign-up creates nothing
        EXPECT_NE(guest(*store, "device-2").id, first.id);
        id = first.id;
    }
    auto reopened = folder.open();
    auto [status, account] =
        awaitAccount([&](Store::AccountDone done) { reopened->findById(id, done); });
    EXPECT_EQ(status, StoreStatus::ok);
    EXPECT_EQ(account.deviceId, "device-1");
    // An id made of hex digits that belongs to no account is reported as notFound, not as a
    // failure.
    EXPECT_EQ(std::get<0>(awaitAccount([&](Store::AccountDone done) {
                  reopened->findById("ffffffffffffffffffffffff", done);
              })),
              StoreStatus::notFound);
}

// Sixteen sign-ups are sent without waiting for one another, so later ones arrive while earlier
// ones may still be pending.
TEST(SqliteStoreAccounts, RacingSignUpsOfOneDeviceMakeOneAccount) {
    StoreFolder folder;
    auto store = folder.open();
    constexpr int kRacers = 16;
    std::vector<std::string> ids(kRacers);
    std::atomic<int> finished{0};
    std::promise<void> all;
    for (int i = 0; i < kRacers; ++i) {
        // Each callback writes only its own slot, so the vector needs no lock. The index is
        // captured by value because the loop variable moves on before the callback may run.
        store->findOrCreateGuest("shared-device", "n", 1000, [&, i](StoreStatus, Account a) {
            ids[i] = a.id;
            // Only the callback that brings the count to 16 fulfils the promise; fulfilling it
            // twice would throw.
            if (++finished == kRacers) all.set_value();
        });
    }
    ASSERT_EQ(all.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    for (const std::string& id : ids) EXPECT_EQ(id, ids[0]);
    // Starting coins are booked once: 1000 issued, not 16 times 1000.
    EXPECT_EQ(census(folder.databasePath()).issued, 1000);
}

TEST(SqliteStoreAccounts, ProfileBanAndCountryAreStoredAndUnknownIdsReported) {
    StoreFolder folder;
    auto store = folder.open();
    Account a = guest(*store, "d");
    EXPECT_EQ(await([&](auto done) { store->updateProfile(a.id, "Asha", "push-7", done); }),
              StoreStatus::ok);
    EXPECT_EQ(await([&](auto done) { store->setBan(a.id, true, "cheating", done); }),
              StoreStatus::ok);
    EXPECT_EQ(await([&](auto done) { store->setCountryCode(a.id, "NP", done); }), StoreStatus::ok);
    auto [status, read] = awaitAccount([&](auto done) { store->findById(a.id, done); });
    EXPECT_EQ(read.name, "Asha");
    EXPECT_EQ(read.pushId, "push-7");
    EXPECT_TRUE(read.banned);
    EXPECT_EQ(read.banReason, "cheating");
    EXPECT_EQ(read.countryCode, "NP");
    // An update that matches no account must say so and not pass as ok.
    EXPECT_EQ(await([&](auto done) { store->updateProfile("nobody", "x", "", done); }),
              StoreStatus::notFound);
}

TEST(SqliteStoreAccounts, NamesAreDataNotSql) {
    StoreFolder folder;
    auto store = folder.open();
    // Pasted into a statement, the quote would end the string and the rest would run as SQL. Bound
    // as a value, it comes back unchanged.
    const std::string name = "x'); DROP TABLE accounts; --";
    Account a = guest(*store, "d'\"");
    EXPECT_EQ(await([&](auto done) { store->updateProfile(a.id, name, "", done); }),
              StoreStatus::ok);
    auto [status, read] = awaitAccount([&](auto done) { store->findById(a.id, done); });
    EXPECT_EQ(read.name, name);
    // The device id holds both kinds of quote, and a second sign-up must still find the same
    // account.
    EXPECT_EQ(guest(*store, "d'\"").id, a.id);
}

TEST(SqliteStoreReads, AReadAfterAChangeSeesTheChange) {
    StoreFolder folder;
    auto store = folder.open();
    Account a = guest(*store, "d");
    for (int round = 0; round < 200; ++round) {
        std::string name = "name-" + std::to_string(round);
        // The change is not waited for, so the read that follows is issued while it may still be
        // queued. The store has to answer that read only after the change; many rounds make a
        // lucky pass unlikely.
        store->updateProfile(a.id, name, "", [](StoreStatus) {});
        auto [status, read] = awaitAccount([&](auto done) { store->findById(a.id, done); });
        ASSERT_EQ(read.name, name) << "round " << round;
    }
}

TEST(SqliteStoreWriter, ManyChangesShareFewCommitsAndCompleteOnlyOnceCommitted) {
    StoreFolder folder;
    auto store = folder.open();
    Account a = guest(*store, "d");
    // Taken after the sign-up, so that its commit is not counted among those of the credits.
    const std::uint64_t before = store->commits();
    constexpr int kChanges = 400;
    std::atomic<int> done{0};
    std::atomic<bool> sawUncommitted{false};
    std::promise<void> all;
    const std::string path = folder.databasePath();
    for (int i = 0; i < kChanges; ++i) {
        // The last value, 1000 + i, is the time the callback looks for in last_video_bonus_at.
        BonusCredit credit{a.id, BonusKind::video, 1, -1, 0, 1000 + i};
        store->creditBonus(credit, [&, i](StoreStatus status) {
            // Another connection must already see this credit: acknowledged means committed.
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* stmt = nullptr;
            // The query needs no filter, since this file holds a single account.
            sqlite3_prepare_v2(db, "SELECT last_video_bonus_at FROM accounts", -1, &stmt, nullptr);
            // Later credits of the same batch may already be visible, so a higher time is fine and
            // only a lower one is wrong. For i = 5, reading 1009 passes and reading 1004 means the
            // credit was acknowledged before its commit.
            if (sqlite3_step(stmt) != SQLITE_ROW || sqlite3_column_int64(stmt, 0) < 1000 + i ||
                status != StoreStatus::ok)
                sawUncommitted = true;
            // The statement goes first, because sqlite3_close refuses to close a connection that
            // still has one.
            sqlite3_finalize(stmt);
            sqlite3_close(db);
            // The flag is set before the count goes up, so the test sees every callback's verdict
            // once the promise is fulfilled.
            if (++done == kChanges) all.set_value();
        });
    }
    ASSERT_EQ(all.get_future().wait_for(std::chrono::seconds(120)), std::future_status::ready);
    EXPECT_FALSE(sawUncommitted);
    // 400 changes must take fewer than 200 commits, which is only possible if changes share them.
    EXPECT_LT(store->commits() - before, static_cast<std::uint64_t>(kChanges) / 2);
    auto [status, read] = awaitAccount([&](auto d) { store->findById(a.id, d); });
    EXPECT_EQ(read.figures.coins, 1000 + kChanges);
}

TEST(SqliteStoreWriter, ARefusedChangeInABatchLeavesTheOthersIntact) {
    StoreFolder folder;
    auto store = folder.open();
    Account rich = guest(*store, "rich", 1000);
    Account poor = guest(*store, "poor", 10);
    std::vector<std::pair<std::string, StoreStatus>> results;
    std::mutex mutex;
    // Builds a callback that notes its result under a label. The label is copied because the
    // callback outlives this call, and the lock is there since callbacks may run on another
    // thread.
    auto record = [&](std::string what) {
        return [&, what](StoreStatus s) {
            std::lock_guard lock(mutex);
            results.emplace_back(what, s);
        };
    };
    // The poor player holds 10 and the fee is 100, so the whole start is refused and the rich
    // player must not be charged either.
    store->startMatch({"pot-a", "room", 100, 2, {rich.id, poor.id}}, record("poor cannot pay"));
    store->creditBonus({rich.id, BonusKind::facebook, 500}, record("bonus"));
    store->startMatch({"pot-b", "room", 5, 2, {rich.id, poor.id}}, record("both can pay"));
    Completion<> flushed;
    // Waits until the changes submitted before it are done, so the results can then be read
    // without the lock.
    store->flush(flushed.callback());
    flushed.get();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].second, StoreStatus::failed);
    EXPECT_EQ(results[1].second, StoreStatus::ok);
    EXPECT_EQ(results[2].second, StoreStatus::ok);
    auto [s1, r] = awaitAccount([&](auto d) { store->findById(rich.id, d); });
    auto [s2, p] = awaitAccount([&](auto d) { store->findById(poor.id, d); });
    // The rich player pays only for pot-b: 1000 + 500 - 5 = 1495. The poor one goes from 10 to 5.
    EXPECT_EQ(r.figures.coins, 1000 + 500 - 5);
    EXPECT_EQ(p.figures.coins, 10 - 5);
    EXPECT_EQ(r.figures.totalMatch, 1);  // the refused start counted nothing
}

// A database that cannot grow (a full disk, here SQLite's own page limit) fails its writes as
// the database's failure, not as the ledger's refusal; once a change is written again it is over.
TEST(SqliteStoreWriter, WritesThatCannotReachTheFileAreReportedUntilOneDoes) {
    StoreFolder folder;
    // SQLite creates a missing file but not a missing folder.
    std::filesystem::create_directories(folder.settings().dataFolder);
    auto opened = sqlite::Database::open(folder.databasePath(), true, false);
    ASSERT_TRUE(opened);
    sqlite::Database& db = **opened;
    ASSERT_TRUE(db.exec("CREATE TABLE t (v BLOB)"));
    // The limit belongs to the connection and is not saved in the file, so it is set on the one
    // the writer is about to take over.
    ASSERT_TRUE(db.exec("PRAGMA max_page_count = 3"));
    // The writer now owns the connection, so later statements go through its queue and not through
    // db.
    WriterQueue writer(std::make_unique<SqliteConnection>(std::move(opened).value()),
                       folder.settings());
    // Runs one statement as a change and blocks for its status, so the failing flag is read after
    // that change has completed.
    auto write = [&](const std::string& sql) {
        Completion<StoreStatus> done;
        writer.submit(
            [sql](sql::Connection& d) {
                return d.exec(sql) ? StoreStatus::ok : StoreStatus::failed;
            },
            done.callback());
        return std::get<0>(done.get());
    };
    // With SQLite's default pages of 4096 bytes, this blob needs about 25 pages, far beyond the
    // limit of 3.
    EXPECT_EQ(write("INSERT INTO t VALUES (zeroblob(100000))"), StoreStatus::failed);
    EXPECT_TRUE(writer.failing());
    EXPECT_EQ(write("SELECT 1"), StoreStatus::ok);
    EXPECT_TRUE(writer.failing()) << "a change that wrote nothing proves nothing";
    // Lifting the limit writes no row; it is the insert after it that reaches the file and clears
    // the flag.
    EXPECT_EQ(write("PRAGMA max_page_count = 100000"), StoreStatus::ok);
    EXPECT_EQ(write("INSERT INTO t VALUES (zeroblob(100000))"), StoreStatus::ok);
    EXPECT_FALSE(writer.failing());
}

// A file damaged in the middle is refused when the store opens, naming the file and the fault.
TEST(SqliteStoreSchema, ADamagedDatabaseIsRefusedWithTheFileNamed) {
    StoreFolder folder;
    {
        auto store = folder.open();
        // Enough accounts to fill the file well past its first page.
        for (int i = 0; i < 50; ++i) guest(*store, "device-" + std::to_string(i));
    }
    {
        // Opening for both reading and writing keeps the content; writing alone would truncate the
        // file. The scope closes the stream, so the damage is on disk before the store opens.
        std::fstream file(folder.databasePath(), std::ios::in | std::ios::out | std::ios::binary);
        // The first 4096 bytes, with SQLite's file header, stay intact, so the file still looks
        // like a database and only a deeper check can find the damage.
        file.seekp(4096);
        const std::string garbage(4096, '\x5a');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    auto opened = SqliteStore::open(folder.settings());
    ASSERT_FALSE(opened);
    EXPECT_THAT(opened.error(), HasSubstr(folder.databasePath() + " is damaged"));
}

TEST(SqliteStoreSchema, ADatabaseFromANewerServerIsRefused) {
    StoreFolder folder;
    // Opening and dropping a store leaves a complete, closed database whose version can then be
    // changed.
    folder.open().reset();
    sqlite3* db = nullptr;
    sqlite3_open(folder.databasePath().c_str(), &db);
    sqlite3_exec(db, "UPDATE meta SET value = 99 WHERE key = 'schema_version'", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    auto opened = SqliteStore::open(folder.settings());
    ASSERT_FALSE(opened);
    EXPECT_THAT(opened.error(), HasSubstr("newer server"));
}

// Databases of older servers may hold the open pot of a match once played on the device: it
// stays as it is, and the books still balance.
TEST(SqliteStoreSchema, AnOlderDevicesMatchPotIsLeftAloneAtTheRefund) {
    StoreFolder folder;
    std::string id;
    {
        auto store = folder.open();
        id = guest(*store, "d", 1000).id;
    }
    sqlite3* db = nullptr;
    sqlite3_open(folder.databasePath().c_str(), &db);
    // The rows agree with each other: a fee of 40 sits in the open pot, a ledger line takes 40
    // from the account, and its coins drop from 1000 to 960. The update needs no filter because
    // there is only one account.
    const std::string sql =
        "INSERT INTO pots (id, kind, room_id, fee, player_count, balance, state, opened_at) "
        "VALUES ('pot-c', 'computer', '', 40, 4, 40, 'open', 1);"
        "INSERT INTO pot_players (pot_id, account_id, seat, fee) VALUES ('pot-c', '" +
        id +
        "', 0, 40);"
        "INSERT INTO ledger (at, account_id, pot_id, kind, coins) VALUES (1, '" +
        id + "', 'pot-c', 'computer-fee', -40);" + "UPDATE accounts SET coins = 960;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto store = folder.open();
    Completion<StoreStatus, int> refunded;
    store->refundOpenPots(refunded.callback());
    // The refund succeeds and counts zero pots, as the only open one is of the computer kind.
    EXPECT_EQ(refunded.get(), std::make_tuple(StoreStatus::ok, 0));
    auto [status, account] = awaitAccount([&](auto done) { store->findById(id, done); });
    EXPECT_EQ(account.figures.coins, 960);
    CoinCensus c = census(folder.databasePath());
    EXPECT_TRUE(c.ledgerMatchesAccounts);
    // The 960 coins held and the 40 still in the open pot add up to the 1000 issued at sign-up.
    EXPECT_EQ(c.accounts + c.openPots + c.kept, c.issued);
}

TEST(SqliteStoreSchema, AFolderThatCannotBeMadeIsReported) {
    StoreSettings settings;
    // On Linux, /proc is provided by the kernel and does not let a program create folders in it.
    settings.dataFolder = "/proc/quadrazo-cannot-be-here";
    auto opened = SqliteStore::open(settings);
    ASSERT_FALSE(opened);
    EXPECT_THAT(opened.error(), HasSubstr("/proc/quadrazo-cannot-be-here"));
}

TEST(SqliteStoreSchema, TheDatabaseIsInWalMode) {
    StoreFolder folder;
    auto store = folder.open();
    sqlite3* db = nullptr;
    // WAL mode is recorded in the database file, so a separate plain connection reports what the
    // store has set.
    sqlite3_open(folder.databasePath().c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The text belongs to the statement and is gone once that is finalized, so it is compared
    // first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

}  // namespace
}  // namespace server::test
