/*
 * Checks that match records are kept per player in the embedded store and outlive it. Records are
 * written through one store, which is then closed, and read back through a second one on the same
 * folder. Two small helpers turn the store's callbacks into blocking calls, so the writes happen
 * strictly one after another.
 */
#include <gtest/gtest.h>

#include "StoreTestSupport.h"

namespace server::test {
namespace {

StoreStatus keep(Store& store, const MatchRecord& record) {
    return await([&](Store::Done done) { store.keepMatchRecord(record, done); });
}

// The completion must stay alive until the callback has run, which get() ensures by waiting. A
// status other than ok fails the test, but the records are still returned.
std::vector<std::string> recordsOf(Store& store, const std::string& id, std::size_t limit) {
    Completion<StoreStatus, std::vector<std::string>> read;
    store.matchRecordsOf(id, limit, read.callback());
    auto [status, records] = read.get();
    EXPECT_EQ(status, StoreStatus::ok);
    return records;
}

// Each player reads only the matches it played, newest first, as many as it asked; a record
// written twice stays one; and they survive the store being opened again.
TEST(SqliteMatchRecords, EachPlayerReadsItsOwnNewestFirst) {
    StoreFolder folder;
    std::string ann, bob;
    {
        // The inner scope destroys this store, so the reads below can only be answered from the
        // file.
        auto store = folder.open();
        ann = guest(*store, "ann").id;
        bob = guest(*store, "bob").id;
        EXPECT_EQ(keep(*store, {"m1", 100, {ann, bob}, R"({"matchId":"m1"})"}), StoreStatus::ok);
        EXPECT_EQ(keep(*store, {"m2", 200, {ann}, R"({"matchId":"m2"})"}), StoreStatus::ok);
        EXPECT_EQ(keep(*store, {"m3", 300, {ann, bob}, R"({"matchId":"m3"})"}), StoreStatus::ok);
        // The same match id with other text is accepted with ok, yet the first text stays: the
        // reads below expect m3, not again.
        EXPECT_EQ(keep(*store, {"m3", 300, {ann, bob}, R"({"matchId":"again"})"}), StoreStatus::ok);
    }
    auto store = folder.open();
    EXPECT_EQ(recordsOf(*store, ann, 10),
              (std::vector<std::string>{R"({"matchId":"m3"})", R"({"matchId":"m2"})",
                                        R"({"matchId":"m1"})"}));
    EXPECT_EQ(recordsOf(*store, ann, 2).size(), 2u);
    // Bob did not play m2, so it is missing from his list.
    EXPECT_EQ(recordsOf(*store, bob, 10),
              (std::vector<std::string>{R"({"matchId":"m3"})", R"({"matchId":"m1"})"}));
    EXPECT_TRUE(recordsOf(*store, "nobody", 10).empty());
}

}  // namespace
}  // namespace server::test
