#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/Sql.h"
#include "server/store/Store.h"

namespace server {

class WriterQueue;
class ReaderQueue;

// The store over either database. Changes go through one writer connection with group commit;
// a completion runs only once its change is committed. Reads of an account run on the readers'
// connections, except while a change to that account is still on its way: then they queue
// behind it on the writer, so nobody reads older figures than a change already handed in.
class SqlStore : public Store {
  public:
    // `node` names this server in the pots of its matches, where the database keeps it.
    SqlStore(std::string node, std::unique_ptr<WriterQueue> writer,
             std::unique_ptr<ReaderQueue> reader);
    // Commits everything handed in and runs its completions before it returns.
    ~SqlStore() override;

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
    void refundOpenPots(CountDone done) override;

    void linkFacebookFriends(std::string accountId, std::vector<std::string> facebookIds,
                             IdsDone done) override;
    void friendsOf(std::string accountId, IdsDone done) override;
    void addNotification(Notification note, std::size_t boxLimit, Done done) override;
    void notificationsOf(std::string accountId, NotificationsDone done) override;
    void deleteNotification(std::string ownerId, std::string id, Done done) override;
    void keepMatchRecord(MatchRecord record, Done done) override;
    void matchRecordsOf(std::string accountId, std::size_t limit, RecordsDone done) override;

    void flush(std::function<void()> done) override;
    bool writesFailing() const override;

  private:
    using Apply = std::function<StoreStatus(sql::Connection&)>;
    // A change to the accounts in `touches`; their reads wait for it until it is committed.
    void write(std::vector<std::string> touches, Apply apply, Done done);
    // Work on the writer, behind every change handed in before it; `Result` is what it reads.
    template <typename Result, typename Answer>
    void onWriter(std::function<StoreStatus(sql::Connection&, Result&)> work, Answer done);

    const std::string node_;
    std::mutex pendingMutex_;
    std::map<std::string, int, std::less<>> pending_;  // account id -> changes not yet committed
    std::unique_ptr<WriterQueue> writer_;
    std::unique_ptr<ReaderQueue> reader_;
};

}  // namespace server
