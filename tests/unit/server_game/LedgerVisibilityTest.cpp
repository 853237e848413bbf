/*
 * Checks that a change to the ledger is shown to players, and to whoever stops the service, only
 * after the store has acknowledged it. A wrapper passes each call on to the memory store but can
 * keep back the completions of most writes. The test sets holding, sends a request and sees that
 * nothing goes out, then calls release and settles the harness so the service can act on the
 * completions.
 */
#include <gtest/gtest.h>

#include "MatchDriver.h"

namespace server::testing {
namespace {

// Hands every call to the memory store but holds its completions until told: the changes are
// then "on their way" and not yet acknowledged.
class DelayedStore : public Store {
  public:
    explicit DelayedStore(MemoryStore& inner) : inner_(inner) {}
    bool holding = false;
    // The queue is moved out before anything runs, because a completion may start another write
    // whose own completion is queued while holding is set. Such a late one waits for the next
    // release instead of changing the vector under the loop.
    void release() {
        auto held = std::move(held_);
        held_.clear();
        for (auto& f : held) f();
    }

    void findById(std::string id, AccountDone done) override {
        inner_.findById(std::move(id), std::move(done));
    }
    void findOrCreateGuest(std::string d, std::string n, std::int64_t c,
                           AccountDone done) override {
        inner_.findOrCreateGuest(std::move(d), std::move(n), c, std::move(done));
    }
    void findGuest(std::string d, AccountDone done) override {
        inner_.findGuest(std::move(d), std::move(done));
    }
    // This write keeps its own completion, as the lookups do, so holding does not delay it.
    void setGuestSecret(std::string id, std::string e, std::string n, Done done) override {
        inner_.setGuestSecret(std::move(id), std::move(e), std::move(n), std::move(done));
    }
    void findOrCreateFacebook(std::string f, std::string n, std::int64_t c,
                              AccountDone done) override {
        inner_.findOrCreateFacebook(std::move(f), std::move(n), c, std::move(done));
    }
    void updateProfile(std::string id, std::string n, std::string p, Done done) override {
        inner_.updateProfile(std::move(id), std::move(n), std::move(p), hold(std::move(done)));
    }
    void setCountryCode(std::string id, std::string c, Done done) override {
        inner_.setCountryCode(std::move(id), std::move(c), hold(std::move(done)));
    }
    void setBan(std::string id, bool b, std::string r, Done done) override {
        inner_.setBan(std::move(id), b, std::move(r), hold(std::move(done)));
    }
    void startMatch(MatchStart s, Done done) override {
        inner_.startMatch(std::move(s), hold(std::move(done)));
    }
    void payOut(MatchPayout p, Done done) override {
        inner_.payOut(std::move(p), hold(std::move(done)));
    }
    void recordLeaver(LeaverLoss l, Done done) override {
        inner_.recordLeaver(std::move(l), hold(std::move(done)));
    }
    void refundMatch(MatchRefund r, Done done) override {
        inner_.refundMatch(std::move(r), hold(std::move(done)));
    }
    void creditBonus(BonusCredit c, Done done) override {
        inner_.creditBonus(std::move(c), hold(std::move(done)));
    }
    void refundOpenPots(CountDone done) override { inner_.refundOpenPots(std::move(done)); }
    // Shares the queue with the held completions, so release runs it after those already waiting
    // there.
    void flush(std::function<void()> done) override {
        if (!holding) return done();
        held_.push_back(std::move(done));
    }

  private:
    // Whether to hold is decided when the inner store completes the call, not when the call is
    // made. The status is kept with the completion, so release reports the original result.
    Done hold(Done done) {
        return [this, done = std::move(done)](StoreStatus status) {
            if (!holding) return done(status);
            held_.push_back([done, status] { done(status); });
        };
    }
    MemoryStore& inner_;
    std::vector<std::function<void()>> held_;
};

TEST(LedgerVisibility, FiguresAndStartsWaitForTheirCommit) {
    // Declared before the harness so that it is destroyed after it: the harness gets only a
    // reference.
    std::unique_ptr<DelayedStore> delayed;
    Harness h(testSettings(), [&](MemoryStore& inner) -> Store& {
        delayed = std::make_unique<DelayedStore>(inner);
        return *delayed;
    });
    std::vector<std::string> ids;
    std::string roomId;
    const std::vector<ConnectionId> c = fullTable(h, 2, &ids, &roomId);

    delayed->holding = true;
    h.sendText(c[0], "STARTGAME", roomData(roomId, R"("isUser":"false","sf":"1")"));
    EXPECT_TRUE(h.to(c[1], "GS").empty()) << "no start before the fees are committed";
    delayed->release();
    h.settle();
    EXPECT_TRUE(h.last(c[1], "GS").has_value());
    h.advance(std::chrono::seconds(h.settings.timeToStartSeconds));
    passEveryFirstTurn(h, 2);

    const std::int64_t afterFee = h.store.accounts.at(ids[0]).figures.coins;
    h.sendText(c[1], "RU", roomData(roomId));  // the leaver loses, the other wins the prize
    h.sendText(c[0], "GUI", R"({"uid":")" + ids[0] + R"("})");
    EXPECT_TRUE(h.to(c[0], "GUI").empty()) << "the payout is not committed yet";
    delayed->release();
    h.settle();
    // Two fees of 100 make a pot of 200; the winner gets 190 and 10 goes to neither player.
    EXPECT_EQ(h.must(c[0], "GUI").number("coins"), afterFee + 190);

    bool flushed = false;
    // Since release leaves holding set, the store's flush is queued and the stop cannot report its
    // end yet.
    h.service->stop([&] { flushed = true; });
    h.settle();
    EXPECT_FALSE(flushed);
    // Cleared before the release, so that whatever the released completions start is not queued
    // again.
    delayed->holding = false;
    delayed->release();
    h.settle();
    EXPECT_TRUE(flushed);
}

}  // namespace
}  // namespace server::testing
