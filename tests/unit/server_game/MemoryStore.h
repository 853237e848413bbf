#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/store/Store.h"

namespace server::testing {

// The ledger in memory, answering every call at once on the caller's thread. It keeps the same
// books as the real store and refuses what it refuses: pots open at a match start and close
// once, and a call that is refused changes nothing.
class MemoryStore : public Store {
  public:
    struct Pot {
        std::int64_t fee = 0;
        int playerCount = 0;               // seats in play, the computer players included
        std::vector<std::string> players;  // who paid in, by seat
        bool open = true;
        std::int64_t balance = 0;                       // what it holds now
        std::int64_t kept = 0;                          // what the house kept when it closed
        std::map<std::string, std::int64_t> feeBack{};  // by player: what came back already
        std::set<std::string> left{};                   // who left it, refunded or with a loss
    };

    std::map<std::string, Account> accounts;  // by id
    std::map<std::string, Pot> pots;
    // Every call that changed something, in order ("startMatch", "payOut", ...).
    std::vector<std::string> writes;
    std::vector<std::string> closedPots;  // online pots paid out or refunded, in order
    bool failWrites = false;
    std::map<std::string, std::set<std::string>> friendLinks;  // both ways, by account id
    std::vector<MatchRecord> records;                          // oldest first

    // The ledger's lines summed by account, and what was ever brought in (starting coins,
    // bonuses, the house's prizes): what a census checks the accounts against.
    std::map<std::string, std::int64_t> booked;
    std::int64_t issued = 0;

    Account& byDevice(const std::string& deviceId);
    // Accounts, open pots and the house's share of the closed ones: what the economy holds.
    std::int64_t coinsInPlay() const;
    std::int64_t house = 0;  // what closed pots kept, less the prizes the house added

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
    void keepMatchRecord(MatchRecord record, Done done) override;
    void matchRecordsOf(std::string accountId, std::size_t limit, RecordsDone done) override;
    void flush(std::function<void()> done) override { done(); }

  private:
    // Runs one change as a transaction: anything but ok puts the books back as they were.
    StoreStatus change(const char* name, const std::function<StoreStatus()>& what);
    Account* find(const std::string& id);
    StoreStatus moveCoins(const std::string& accountId, std::int64_t coins, bool brought);
    StoreStatus creditFromPot(Pot& pot, const std::string& accountId, std::int64_t coins,
                              bool refund);
    StoreStatus countResult(const ResultLine& line);
    void closePot(Pot& pot);
    StoreStatus refundPot(Pot& pot);
    StoreStatus openPot(const std::string& potId, Pot*& pot);
    StoreStatus findOrCreate(std::string Account::*key, const std::string& value,
                             const std::string& name, std::int64_t startingCoins, Account& out,
                             const char* write);
    int nextId_ = 1;
};

}  // namespace server::testing
