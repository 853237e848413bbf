#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "server/store/Store.h"

namespace server {

// Passes every call to the real store and measures the ledger's changes (match starts, payouts,
// leavers, refunds, bonuses): how many were committed, how many failed, and how
// long each took from hand-in to commit, as a histogram for /metrics. Every other write that
// fails is counted too; a new account that cannot be made counts as a ledger failure, since its
// starting coins are a ledger line.
class MeteredStore : public Store {
  public:
    explicit MeteredStore(Store& inner) : inner_(inner) {}

    std::string metricsText() const;

    void findById(std::string id, AccountDone done) override;
    void findOrCreateGuest(std::string deviceId, std::string name, std::int64_t startingCoins,
                           AccountDone done) override;
    void findGuest(std::string deviceId, AccountDone done) override;
    void setGuestSecret(std::string id, std::string expected, std::string next, Done done) override;
    void findOrCreateFacebook(std::string facebookId, std::string name, std::int64_t startingCoins,
                              AccountDone done) override;
    void updateProfile(std::string id, std::string name, std::string pushId, Done done) override;
    void setCountryCode(std::string id, std::string countryCode, Done done) override;
    void setBan(std::string id, bool banned, std::string reason, Done done) override;
    void startMatch(MatchStart start, Done done) override;
    void payOut(MatchPayout payout, Done done) override;
    void recordLeaver(LeaverLoss loss, Done done) override;
    void refundMatch(MatchRefund refund, Done done) override;
    void creditBonus(BonusCredit credit, Done done) override;
    void refundOpenPots(CountDone done) override;
    void linkFacebookFriends(std::string accountId, std::vector<std::string> facebookIds,
                             IdsDone done) override;
    void friendsOf(std::string accountId, IdsDone done) override;
    void addNotification(Notification note, std::size_t boxLimit, Done done) override;
    void notificationsOf(std::string accountId, NotificationsDone done) override;
    void keepMatchRecord(MatchRecord record, Done done) override;
    void matchRecordsOf(std::string accountId, std::size_t limit, RecordsDone done) override;
    void deleteNotification(std::string ownerId, std::string id, Done done) override;
    void flush(std::function<void()> done) override;
    bool writesFailing() const override { return inner_.writesFailing(); }

    static constexpr std::array<double, 11> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                        0.1,   0.25,   0.5,   1.0,  2.5};

  private:
    Done timed(Done done);
    // Counts a failed answer of any other write; `ledger`: as a ledger failure too.
    template <class... Rest>
    std::function<void(StoreStatus, Rest...)> watched(
        std::function<void(StoreStatus, Rest...)> done, bool ledger = false) {
        return
            [meters = meters_, ledger, done = std::move(done)](StoreStatus status, Rest... rest) {
                if (status == StoreStatus::failed) {
                    ++meters->writeFailures;
                    if (ledger) ++meters->failed;
                }
                if (done) done(status, std::move(rest)...);
            };
    }

    // Shared with the completions, which may outlive this wrapper at shutdown.
    struct Meters {
        std::atomic<std::uint64_t> committed{0}, failed{0}, writeFailures{0};
        std::array<std::atomic<std::uint64_t>, kBuckets.size()> buckets{};
        std::atomic<std::uint64_t> microsTotal{0};
    };
    Store& inner_;
    std::shared_ptr<Meters> meters_ = std::make_shared<Meters>();
};

}  // namespace server
