#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/Store.h"

// Decisions about one account that need nothing but their inputs.

namespace server {

// True when `version` ("1.2.10") is older than `minimum` ("1.3"), comparing the dotted numbers
// in turn (a missing part counts as 0; anything after the digits of a part is ignored). A version
// with no number at all is older than everything.
bool versionBelow(std::string_view version, std::string_view minimum);

// The name as stored: trimmed, 1 to 11 characters (UTF-8), no control characters; nullopt when
// it cannot be.
std::optional<std::string> cleanUserName(std::string_view name);

// The name a sign-up brings: as cleanUserName, but a longer one keeps its first 11 characters.
std::optional<std::string> signUpUserName(std::string_view name);

// A push id: printable, at most 128 bytes; nullopt otherwise.
std::optional<std::string> cleanPushId(std::string_view pushId);

// The calendar day (days since 1970-01-01) of `unixSeconds` in the zone `offsetMinutes` east of
// UTC.
std::int64_t calendarDay(std::int64_t unixSeconds, int offsetMinutes);

// What the first sign-in of a day earns: the day of the streak (1 to 5, 0 when today already
// counted) and its coins.
struct DailyBonusStep {
    int bonusDay = 0;
    int streak = 0;
    std::int64_t coins = 0;
};
DailyBonusStep dailyBonusFor(std::int64_t lastSignInDay, int streak, std::int64_t today,
                             const std::array<std::int64_t, 5>& table);

// The economy fields of a "UUI" as sent; only those present are set. The client's "level" is
// not part of the claim: the server works the level out from the experience itself.
struct FigureClaim {
    std::optional<std::int64_t> coins, xp, totalMatch, totalWin, totalLose, playerMatch2,
        playerMatch3, playerMatch4;
    bool any() const {
        return coins || xp || totalMatch || totalWin || totalLose || playerMatch2 || playerMatch3 ||
               playerMatch4;
    }
};

// What the ledger would allow right now for the claimant.
struct ClaimContext {
    // A rewarded video may be credited now (the waiting time has passed).
    bool videoAllowed = false;
    std::int64_t videoBonus = 0;
};

enum class ClaimVerdict {
    none,         // no economy field at all
    alreadyTrue,  // the figures already are what the client says
    videoBonus,   // a rewarded video, with `credit`
    unexplained,  // nothing the ledger allows gives these figures
};
struct ClaimDecision {
    ClaimVerdict verdict = ClaimVerdict::none;
    std::int64_t credit = 0;
};
ClaimDecision judgeClaim(const AccountFigures& figures, const FigureClaim& claim,
                         const ClaimContext& context);

}  // namespace server
