#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/game/CodeGuesses.h"
#include "server/game/Friends.h"
#include "server/game/KeyedBudgets.h"
#include "server/game/RoomTypes.h"
#include "server/game/ServiceCore.h"

namespace server {

// Accounts, the ledger's gateway, matchmaking and the directory of rooms: everything that is not
// one room's own, on the lobby strand. Public methods post there and may be called from any
// thread.
class Lobby : public std::enable_shared_from_this<Lobby> {
  public:
    explicit Lobby(ServiceCore& core);

    // From the I/O threads: a request that is the lobby's, or that names no room.
    void handle(ConnectionId connection, ServiceCore::Admission who, Request request);
    void connectionGone(ConnectionId connection);

    // From rooms.
    void roomChanged(RoomSummary summary);
    void memberJoined(std::string roomId, std::string userId);
    void memberLeft(std::string roomId, std::string userId);
    // A joined room passes its new summary along, so that the seat count and the release of
    // the join's reservation land in one step: a quick match between them would see the table
    // full and open another.
    void joinFinished(JoinAsk ask, JoinOutcome outcome,
                      std::optional<RoomSummary> summary = std::nullopt);
    using StartDone = std::function<void(bool ok, std::string why)>;
    void startMatch(MatchStart start, StartDone done);
    void payOut(MatchPayout payout);
    void recordLeaver(LeaverLoss loss);
    // Every fee of a match that ends without a result goes back.
    void refundMatch(MatchRefund refund);

    // Stops every room (their running matches are refunded), gives the ledger changes that
    // wait for the store a last try, reports those that still fail, then runs `done`.
    void stop(std::function<void()> done);
    // The account signed up on another node: its connection here is told and closed.
    void signedUpElsewhere(std::string userId);
    void friendsNoticeFromElsewhere(std::string userId, std::string name,
                                    std::vector<std::string> friendIds, int onOff);

  private:
    struct User {
        Account account;
        ConnectionId connection = 0;
        PeerAddress peer;
        std::set<std::string> rooms;
        int pendingJoins = 0;
        // Ledger changes handed to the store and not yet committed; what the account looks like
        // is only shown once they are (the answers wait in `afterWrites`).
        int writesInFlight = 0;
        std::vector<std::function<void()>> afterWrites;
        // A failed change left the figures here wrong: they are read back from the store once
        // nothing else is on its way to it, or the read would miss those changes.
        bool readBackWanted = false;
        std::uint64_t writesBegun = 0;
    };

    // A ledger change that settles a pot (a payout, a leaver, a refund). One that the store
    // could not write is tried again until it is, oldest first; while any waits, later ones
    // queue behind it and no new match starts, which bounds how many can wait.
    struct PotChange {
        const char* what = "";
        std::string description;  // for the log, should it never be written
        std::vector<std::string> accounts;
        std::function<void(Store::Done)> write;
        bool readBack = false;  // the figures are read back once it is written
    };

    template <class F>
    void onStrand(F&& f);

    void settlePot(PotChange change);
    void keepForRetry(PotChange change);
    void scheduleRetry();
    void retryOldest();
    void retryDone(StoreStatus status);
    void lastTries(std::function<void()> done);

    void signUp(ConnectionId connection, const PeerAddress& peer, const Request& request);
    // A guest sign-up on its way through the store.
    struct GuestAsk {
        ConnectionId connection = 0;
        PeerAddress peer;
        std::string deviceId;
        std::string name;
        std::string pushId;
        std::string secret;  // as presented ("gsec"); empty when the device has none
    };
    void createGuest(GuestAsk guest);
    void openGuest(GuestAsk guest, Account account);
    void guestStoreFailed(ConnectionId connection);
    // `facebookFriends`: the friends' account ids after a Facebook sign-up (sent as "GFI");
    // `facebookBonusCredited`: the Facebook bonus paid by this very sign-up, 0 when none.
    void finishSignUp(ConnectionId connection, PeerAddress peer, std::string deviceId,
                      Account account,
                      std::optional<std::vector<std::string>> facebookFriends = std::nullopt,
                      std::int64_t facebookBonusCredited = 0, std::string issuedSecret = {});
    void signUpFacebook(ConnectionId connection, PeerAddress peer, std::string deviceId,
                        std::string facebookId, std::string token, std::string name,
                        std::string pushId);
    void keepPushId(Account& account, const std::string& pushId);
    void facebookBonusThenFriends(ConnectionId connection, PeerAddress peer, std::string deviceId,
                                  Account account, std::vector<std::string> friendFacebookIds);
    void userInfo(ConnectionId connection, const std::string& self, const Request& request);
    void updateInfo(ConnectionId connection, const std::string& self, const Request& request);
    void signOut(ConnectionId connection, const ServiceCore::Admission& who,
                 const Request& request);
    void roomsOfUser(ConnectionId connection, const std::string& self);
    void quickMatch(ConnectionId connection, const std::string& self, const Request& request,
                    int attempt, std::set<std::string> tried);
    void createRoom(ConnectionId connection, const std::string& self, const Request& request);
    void joinByCode(ConnectionId connection, const std::string& self, const Request& request);

    // The room runs beside `firstPlayer`'s connection.
    std::shared_ptr<Room> openRoom(struct RoomSetup setup, ConnectionId firstPlayer);
    void leaveAllRooms(User& user);
    // A lost connection: running matches keep the seat away for a while, other rooms are left.
    void dropFromRooms(User& user);
    // After a sign-up: seats kept away for this account are taken back.
    void rejoinRooms(const std::string& userId, ConnectionId connection);
    bool validFee(std::int64_t fee) const;
    void refreshAccount(const std::string& userId);
    void readBack(const std::string& userId);
    // The cached figures follow every ledger change as it is handed to the store.
    void applyLine(const ResultLine& line);
    void ledgerDone(const char* what, StoreStatus status, std::vector<std::string> accounts);
    void beginWrites(const std::vector<std::string>& accounts);
    void endWrites(const std::vector<std::string>& accounts);
    // Forgets an account nobody uses any more.
    void forgetIfIdle(const std::string& userId);

    ServiceCore& core_;
    Friends friends_;
    std::unordered_map<std::string, User> users_;
    std::unordered_map<ConnectionId, std::string> userOfConnection_;
    void applySummary(RoomSummary summary);

    std::map<std::string, RoomSummary> summaries_;   // by room id
    std::unordered_map<std::string, int> reserved_;  // seats promised to joins in flight
    std::unordered_map<std::string, std::string> roomOfCode_;
    CodeGuesses accountGuesses_;  // failed "JRB" by account
    CodeGuesses addressGuesses_;  // and by address
    KeyedBudgets newAccounts_;    // new guest accounts by address

    std::deque<PotChange> retries_;
    std::unique_ptr<GameClock::Timer> retryTimer_;
    GameClock::Millis retryWait_{0};
    bool retrying_ = false;  // the oldest waiting change is with the store
    bool stopping_ = false;
    bool lastTriesDone_ = false;
    std::set<std::string> retriedAccounts_;
};

template <class F>
void Lobby::onStrand(F&& f) {
    boost::asio::post(core_.lobbyStrand,
                      [self = shared_from_this(), f = std::forward<F>(f)]() mutable { f(); });
}

}  // namespace server
