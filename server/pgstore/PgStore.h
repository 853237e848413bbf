#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Result.h"
#include "server/config/PostgresSettings.h"
#include "server/config/StoreSettings.h"
#include "server/pgstore/Pq.h"
#include "server/store/Store.h"

namespace server {

// The store of several nodes: one PostgreSQL database that they share. As in the embedded
// store, changes go through one writer connection with group commit and complete only once
// committed; reads of an account run on a pool of reader connections unless a change to that
// account is still on its way, then they queue behind it. A lock race lost to another node or
// a dropped connection retries the whole transaction.
class PgStore : public Store {
  public:
    // Connects, and brings the shared schema up to date (or refuses a newer one). `node` names
    // this server in the pots of its matches.
    static engine::Result<std::unique_ptr<PgStore>> open(const PostgresSettings& settings,
                                                         const StoreSettings& batching,
                                                         std::string node);

    // Commits everything handed in and runs its completions before it returns.
    ~PgStore() override;

    std::string describe() const;  // for the start-up line; no password
    std::uint64_t commits() const;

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
    void debitComputerMatch(ComputerMatchFee fee, Done done) override;
    void settleComputerMatch(ComputerMatchResult result, Done done) override;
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
    bool writesFailing() const override { return failing_.load(); }

    using Apply = std::function<StoreStatus(pq::Connection&)>;
    using Read = std::function<void(pq::Connection*)>;  // null: no connection could be had
    struct Key {};                                      // only open() makes one
    PgStore(Key, const StoreSettings& batching, std::string node, std::string described,
            std::unique_ptr<pq::Connection> writer,
            std::vector<std::unique_ptr<pq::Connection>> readers);

  private:
    struct Job {
        Apply apply;
        Done complete;
        std::vector<std::string> touches;
    };

    void change(std::vector<std::string> touches, Apply apply, Done done);
    void runWriter();
    void writeBatch(std::deque<Job>& batch);
    bool tryBatch(std::deque<Job>& batch, std::vector<StoreStatus>& statuses, bool& retry);
    void runReader(pq::Connection& db);

    const unsigned maxChanges_;
    const unsigned maxDelayMs_;
    const std::string node_;
    const std::string described_;
    std::unique_ptr<pq::Connection> writerDb_;
    std::vector<std::unique_ptr<pq::Connection>> readerDbs_;

    mutable std::mutex mutex_;
    std::condition_variable writerWake_;
    std::condition_variable readerWake_;
    std::deque<Job> changes_;
    std::deque<Read> reads_;
    std::map<std::string, int, std::less<>> pending_;  // account id -> changes not yet committed
    bool stopping_ = false;
    std::uint64_t commits_ = 0;
    // The last batch could not be committed, or a change in it failed in the database.
    std::atomic<bool> failing_{false};
    bool databaseError_ = false;  // the writer thread's, for the batch it writes
    std::thread writer_;
    std::vector<std::thread> readers_;
};

}  // namespace server
