#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "MemoryStore.h"

namespace server::testing {

// The store as its writer thread makes it look: while `queueing`, every change waits in line
// and is neither visible to reads nor acknowledged until the test lets it through, in order.
// Reads answer at once from what is committed so far. A change may be told to fail.
class QueuedStore : public Store {
  public:
    explicit QueuedStore(MemoryStore& inner) : inner_(inner) {}

    bool queueing = false;
    std::size_t waiting() const { return queue_.size(); }
    // The change queued next fails when it is let through (nothing changes, `failed`).
    void failNext() { failNext_ = true; }
    // Commits the oldest waiting change and answers it; false when none waits.
    bool commitOne() {
        if (queue_.empty()) return false;
        Entry entry = std::move(queue_.front());
        queue_.pop_front();
        if (entry.fail) {
            entry.failed();
        } else {
            entry.run();
        }
        return true;
    }
    void commitAll() {
        while (commitOne()) {
        }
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
    void setGuestSecret(std::string id, std::string e, std::string n, Done done) override {
        inner_.setGuestSecret(std::move(id), std::move(e), std::move(n), std::move(done));
    }
    void findOrCreateFacebook(std::string f, std::string n, std::int64_t c,
                              AccountDone done) override {
        inner_.findOrCreateFacebook(std::move(f), std::move(n), c, std::move(done));
    }
    void updateProfile(std::string id, std::string n, std::string p, Done done) override {
        later(done, [=, this] { inner_.updateProfile(id, n, p, done); });
    }
    void setCountryCode(std::string id, std::string c, Done done) override {
        later(done, [=, this] { inner_.setCountryCode(id, c, done); });
    }
    void setBan(std::string id, bool b, std::string r, Done done) override {
        later(done, [=, this] { inner_.setBan(id, b, r, done); });
    }
    void startMatch(MatchStart s, Done done) override {
        later(done, [=, this] { inner_.startMatch(s, done); });
    }
    void payOut(MatchPayout p, Done done) override {
        later(done, [=, this] { inner_.payOut(p, done); });
    }
    void recordLeaver(LeaverLoss l, Done done) override {
        later(done, [=, this] { inner_.recordLeaver(l, done); });
    }
    void refundMatch(MatchRefund r, Done done) override {
        later(done, [=, this] { inner_.refundMatch(r, done); });
    }
    void creditBonus(BonusCredit c, Done done) override {
        later(done, [=, this] { inner_.creditBonus(c, done); });
    }
    void refundOpenPots(CountDone done) override { inner_.refundOpenPots(std::move(done)); }
    void linkFacebookFriends(std::string a, std::vector<std::string> f, IdsDone done) override {
        inner_.linkFacebookFriends(std::move(a), std::move(f), std::move(done));
    }
    void flush(std::function<void()> done) override {
        later([done](StoreStatus) { done(); }, [done] { done(); });
    }

  private:
    struct Entry {
        std::function<void()> run;
        std::function<void()> failed;
        bool fail = false;
    };
    void later(const Done& done, std::function<void()> run) {
        Entry entry{std::move(run), [done] { done(StoreStatus::failed); },
                    std::exchange(failNext_, false)};
        if (!queueing && queue_.empty()) {
            entry.fail ? entry.failed() : entry.run();
            return;
        }
        queue_.push_back(std::move(entry));
    }

    MemoryStore& inner_;
    std::deque<Entry> queue_;
    bool failNext_ = false;
};

}  // namespace server::testing
