#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace server {

// The figures the ledger moves; the client reads them through "GUI".
struct AccountFigures {
    std::int64_t coins = 0;
    int level = 0;
    std::int64_t xp = 0;
    int totalMatch = 0;
    int totalWin = 0;
    int totalLose = 0;
    int playerMatch2 = 0;
    int playerMatch3 = 0;
    int playerMatch4 = 0;
};

struct Account {
    std::string id;          // 24 lower-case hex characters
    std::string deviceId;    // guests; empty for Facebook accounts
    std::string facebookId;  // empty for guests
    std::string name;
    std::string pushId;
    std::string countryCode;
    bool banned = false;
    std::string banReason;
    AccountFigures figures;
    // The daily bonus: the calendar day (days since 1970-01-01 in the server's time zone) of
    // the last sign-in, -1 before the first one, and how many consecutive days led to it.
    std::int64_t lastSignInDay = -1;
    int signInStreak = 0;
    // Unix seconds of the last rewarded-video credit; 0 for never.
    std::int64_t lastVideoBonusAt = 0;
    bool facebookBonusPaid = false;
    // Guests: what the store holds of the account's secret (see GuestSecret.h); empty before
    // its first one.
    std::string guestSecretHash;
};

// The level that `xp` experience gives, as the match counts it: level L covers T(L - 1) up to
// but not including T(L), with T(L) = 15 L (L + 1) / 2; so 0..14 is level 1, 15..44 level 2.
inline int levelForExperience(std::int64_t xp) {
    int level = 1;
    while (level < 100000 && 15 * static_cast<std::int64_t>(level) * (level + 1) / 2 <= xp) {
        ++level;
    }
    return level;
}

enum class StoreStatus {
    ok,
    notFound,  // no such account or pot
    closed,    // the pot was already paid out or refunded: nothing changed
    failed,    // the database refused; nothing changed
};

// A player's share of a match's outcome. The store adds the experience and sets the level
// from the new total (levelForExperience).
struct ResultLine {
    std::string accountId;
    std::int64_t coins = 0;  // credited (the winner's pot); 0 for the others
    bool won = false;        // counts a win, else a loss
    std::int64_t xp = 0;
};

// An online match that starts: every player pays `fee` and counts a match (total and by
// `playerCount`); the pot `potId` stays open with players x fee until it is paid or refunded.
// Seats beyond `playerIds` are the server's computer players, who pay nothing.
struct MatchStart {
    std::string potId;  // 24 hex, unique
    std::string roomId;
    std::int64_t fee = 0;
    int playerCount = 0;  // seats in play, 2 to 4
    std::vector<std::string> playerIds;
};

// The end of an online match: the pot closes; `lines` hold the winner's credit and every
// other player's loss. A pot that is already closed changes nothing and answers `closed`.
// The winner's credit (the table's prize) comes from the pot, and what the pot lacks from the
// house on a "house-prize" line; what the pot keeps beyond it is the house's.
struct MatchPayout {
    std::string potId;
    std::vector<ResultLine> lines;
};

// A player who leaves a running match: counts a loss (and `xp`, usually 0); the pot stays open
// for the others. `refund`: the player left before the match began (its fee was still on its
// way to the store): `line.coins`, its fee, goes back to it and no loss is counted; the match
// stays counted, as for a refund at start-up.
struct LeaverLoss {
    std::string potId;
    ResultLine line;
    bool refund = false;
};

// A match called off (left before every seat had its first turn) or running when the server
// stops: every player of the pot `potId` gets back its fee, less what came back to it already;
// the pot closes as refunded. `playerIds`: the accounts whose coins this moves.
struct MatchRefund {
    std::string potId;
    std::vector<std::string> playerIds;
};

enum class BonusKind { daily, video, facebook };

// A bonus credit. daily: also records `signInDay` and `streak` (on a day without a bonus the
// amount is 0 and only the sign-in is recorded); video: records `at` as lastVideoBonusAt;
// facebook: sets facebookBonusPaid (a second one answers `closed`).
struct BonusCredit {
    std::string accountId;
    BonusKind kind = BonusKind::daily;
    std::int64_t coins = 0;
    std::int64_t signInDay = -1;
    int streak = 0;
    std::int64_t at = 0;
};

// One message in an account's notification box (a room invitation between friends).
struct Notification {
    std::string id;  // 24 hex, made by the store
    std::string senderId;
    std::string receiverId;
    std::string message;
};

// A finished online match as anybody may check it: the record's JSON text (docs/protocol.md,
// "Match records"), kept under the match's id for each person who played it.
struct MatchRecord {
    std::string matchId;
    std::int64_t finishedAt = 0;  // unix seconds
    std::vector<std::string> accountIds;
    std::string record;
};

// The narrow storage the game needs. Every call returns at once; the completion runs on the
// store's single writer thread once the change is committed (or known to have failed), so an
// acknowledged change survives a crash. Callers hop back to their own strand in the completion
// and must not block in it. Each call is one whole transaction; the writer may commit many in
// one group.
class Store {
  public:
    virtual ~Store() = default;

    using Done = std::function<void(StoreStatus)>;
    using AccountDone = std::function<void(StoreStatus, Account)>;
    using CountDone = std::function<void(StoreStatus, int)>;
    using IdsDone = std::function<void(StoreStatus, std::vector<std::string>)>;
    using NotificationsDone = std::function<void(StoreStatus, std::vector<Notification>)>;
    using RecordsDone = std::function<void(StoreStatus, std::vector<std::string>)>;

    // Accounts.
    virtual void findById(std::string id, AccountDone done) = 0;
    // The account of a device, created with `startingCoins` and `name` when there is none; one
    // device never gets two accounts, however many sign-ups race.
    virtual void findOrCreateGuest(std::string deviceId, std::string name,
                                   std::int64_t startingCoins, AccountDone done) = 0;
    // The account of a device; notFound when it has none (nothing is created).
    virtual void findGuest(std::string deviceId, AccountDone done) = 0;
    // Replaces what the guest account `id` holds of its secret, `expected`, with `next`;
    // `closed` when it holds something else by now (another sign-up was first).
    virtual void setGuestSecret(std::string id, std::string expected, std::string next,
                                Done done) = 0;
    virtual void findOrCreateFacebook(std::string facebookId, std::string name,
                                      std::int64_t startingCoins, AccountDone done) = 0;
    virtual void updateProfile(std::string id, std::string name, std::string pushId, Done done) = 0;
    virtual void setCountryCode(std::string id, std::string countryCode, Done done) = 0;
    virtual void setBan(std::string id, bool banned, std::string reason, Done done) = 0;

    // The ledger.
    virtual void startMatch(MatchStart start, Done done) = 0;
    virtual void payOut(MatchPayout payout, Done done) = 0;
    virtual void recordLeaver(LeaverLoss loss, Done done) = 0;
    virtual void refundMatch(MatchRefund refund, Done done) = 0;
    virtual void creditBonus(BonusCredit credit, Done done) = 0;
    // At start-up, before any connection: every online match pot still open goes back to its
    // players (fees returned, the match no longer counted); `done` gets how many pots were
    // refunded. Pots of matches once played on the device, which older databases may hold,
    // are not refunded.
    virtual void refundOpenPots(CountDone done) = 0;

    // Friends and notification boxes. A store without them answers failed.
    // Links `accountId` both ways with every account of `facebookIds` and answers the ids of
    // all its friends' accounts (those linked before included).
    virtual void linkFacebookFriends(std::string /*accountId*/,
                                     std::vector<std::string> /*facebookIds*/, IdsDone done) {
        done(StoreStatus::failed, {});
    }
    virtual void friendsOf(std::string /*accountId*/, IdsDone done) {
        done(StoreStatus::failed, {});
    }
    // Puts `note` (its id is made here) into the receiver's box; `closed` when the box already
    // holds `boxLimit` messages.
    virtual void addNotification(Notification /*note*/, std::size_t /*boxLimit*/, Done done) {
        done(StoreStatus::failed);
    }
    // The box of `accountId`, oldest first.
    virtual void notificationsOf(std::string /*accountId*/, NotificationsDone done) {
        done(StoreStatus::failed, {});
    }
    // Deletes the message `id` from the box of `ownerId`; `notFound` when that box holds none
    // with that id (whoever else's box it is in).
    virtual void deleteNotification(std::string /*ownerId*/, std::string /*id*/, Done done) {
        done(StoreStatus::failed);
    }

    // Match records. A store without them answers failed.
    virtual void keepMatchRecord(MatchRecord /*record*/, Done done) { done(StoreStatus::failed); }
    // The records of the last `limit` matches `accountId` played, newest first.
    virtual void matchRecordsOf(std::string /*accountId*/, std::size_t /*limit*/,
                                RecordsDone done) {
        done(StoreStatus::failed, {});
    }
    // Runs `done` once everything asked before it has been committed.
    virtual void flush(std::function<void()> done) = 0;

    // True from a change that the database itself could not write (a full disk, an I/O error, a
    // lost connection; not a change the ledger refused) until changes are written again.
    virtual bool writesFailing() const { return false; }
};

}  // namespace server
