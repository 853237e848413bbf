// The lobby: one strand for the accounts, the room directory and the ledger gateway (each in
// its own file); here its construction, the requests it answers and its shutdown.
#include "server/game/Lobby.h"

#include "server/game/MatchRecords.h"
#include "server/game/Room.h"

namespace server {

// The hourly figure becomes tokens per second for KeyedBudgets: 36 accounts an hour give 0.01, one
// token back every 100 seconds. Dividing by 3600.0 keeps the fraction.
Lobby::Lobby(ServiceCore& core)
    : core_(core),
      friends_(core),
      accountGuesses_(core.settings.codeFailuresPerAccount,
                      GameClock::Millis(core.settings.codePauseMs),
                      GameClock::Millis(core.settings.codePauseMaxMs)),
      addressGuesses_(core.settings.codeFailuresPerAddress,
                      GameClock::Millis(core.settings.codePauseMs),
                      GameClock::Millis(core.settings.codePauseMaxMs)),
      newAccounts_(core.settings.newAccountBurst, core.settings.newAccountsPerHour / 3600.0) {}

void Lobby::handle(ConnectionId connection, ServiceCore::Admission who, Request request) {
    // Runs later, so the closure owns the request and the admission; onStrand adds a shared
    // pointer that keeps `this` alive until then.
    onStrand([this, connection, who = std::move(who), request = std::move(request)] {
        const std::string& code = request.code;
        if (code == "SIGNUP") return signUp(connection, who.peer, request);
        auto bound = userOfConnection_.find(connection);
        if (bound == userOfConnection_.end()) return;  // not signed up (any more)
        // A copy, because the handlers take the id by reference and must not depend on a map entry
        // that can be erased.
        const std::string self = bound->second;
        if (code == "GUI") return userInfo(connection, self, request);
        if (code == "UUI") return updateInfo(connection, self, request);
        if (code == "SIGNOUT") return signOut(connection, who, request);
        if (code == "JR") return quickMatch(connection, self, request, 0, {});
        if (code == "CR") return createRoom(connection, self, request);
        if (code == "JRB") return joinByCode(connection, self, request);
        if (code == "GRUI") return roomsOfUser(connection, self);
        if (code == "GMR") return answerMatchRecords(core_, connection, self, request);
        if (code == "SNTF" || code == "GN" || code == "DN") {
            return friends_.handle(connection, self, request);
        }
    });
}

void Lobby::stop(std::function<void()> done) {
    onStrand([this, done = std::move(done)]() mutable {
        // From here on no retry starts from the timer; waiting changes are left to lastTries.
        stopping_ = true;
        retryTimer_.reset();
        std::vector<std::shared_ptr<Room>> rooms;
        for (const auto& [id, summary] : summaries_) {
            if (auto room = core_.findRoom(id)) rooms.push_back(std::move(room));
        }
        // Each room hands its refund in before it counts down, so the flush below comes after
        // every one of them.
        auto left = std::make_shared<std::size_t>(rooms.size());
        // Counts down on the strand, so the counter needs no lock; it is shared because each
        // room's callback holds its own copy of this closure. With three rooms it goes 2, 1, 0 and
        // the third call goes on to the flush; with none the first test fails and the flush starts
        // at once.
        auto allStopped = [self = shared_from_this(), left, done = std::move(done)]() mutable {
            if (*left > 0 && --*left > 0) return;
            self->core_.store.flush([self, done = std::move(done)]() mutable {
                self->onStrand(
                    [self, done = std::move(done)]() mutable { self->lastTries(std::move(done)); });
            });
        };
        if (rooms.empty()) return allStopped();
        for (const auto& room : rooms) {
            room->stop([self = shared_from_this(), allStopped]() mutable {
                self->onStrand([allStopped]() mutable { allStopped(); });
            });
        }
    });
}

}  // namespace server
