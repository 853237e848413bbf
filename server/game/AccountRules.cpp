/*
 * Works out versions, names, day bonuses and claims from the arguments alone; the caller brings
 * the time, the bonus table and the current figures. The bonus rule compares consecutive day
 * numbers of the kind calendarDay yields, so both days must be counted in the same way. Both name
 * functions end in the same cleaning step. Judging a claim changes no figures: it only returns a
 * verdict and the coins to credit.
 */
#include "server/game/AccountRules.h"

#include <cctype>

namespace server {
namespace {

// The leading number of one dotted part, or -1 when it has none.
long long leadingNumber(std::string_view part) {
    // Starting at -1 tells a part without digits from a real 0.
    long long value = -1;
    for (char c : part) {
        if (c < '0' || c > '9') break;
        value = (value < 0 ? 0 : value) * 10 + (c - '0');
        // Stops long before the value could overflow; further digits are dropped.
        if (value > 1'000'000'000) break;
    }
    return value;
}

std::string_view nextPart(std::string_view& text) {
    const std::size_t dot = text.find('.');
    std::string_view part = text.substr(0, dot);
    text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    return part;
}

// Counts code points by skipping continuation bytes (10xxxxxx), so a two-byte "é" is one
// character.
int utf8Length(std::string_view text) {
    int count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

bool hasControlCharacter(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

// Plain division rounds towards zero and would put second -1 on day 0; rounding down gives day -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Every claimed field equal to what `expected` holds.
bool claimMatches(const FigureClaim& claim, const AccountFigures& expected) {
    // A field that was not sent matches any value.
    auto same = [](const std::optional<std::int64_t>& claimed, std::int64_t value) {
        return !claimed || *claimed == value;
    };
    return same(claim.coins, expected.coins) && same(claim.xp, expected.xp) &&
           same(claim.totalMatch, expected.totalMatch) && same(claim.totalWin, expected.totalWin) &&
           same(claim.totalLose, expected.totalLose) &&
           same(claim.playerMatch2, expected.playerMatch2) &&
           same(claim.playerMatch3, expected.playerMatch3) &&
           same(claim.playerMatch4, expected.playerMatch4);
}

}  // namespace

bool versionBelow(std::string_view version, std::string_view minimum) {
    // Needed because the loop reads a missing number as 0 and would find "" equal to "0".
    if (leadingNumber(version) < 0) return true;
    while (!version.empty() || !minimum.empty()) {
        const long long have = std::max(0LL, leadingNumber(nextPart(version)));
        const long long need = std::max(0LL, leadingNumber(nextPart(minimum)));
        if (have != need) return have < need;
    }
    return false;
}

std::optional<std::string> cleanUserName(std::string_view name) {
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) {
        name.remove_prefix(1);
    }
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) {
        name.remove_suffix(1);
    }
    const int length = utf8Length(name);
    if (length < 1 || length > 11 || hasControlCharacter(name)) return std::nullopt;
    return std::string(name);
}

std::optional<std::string> signUpUserName(std::string_view name) {
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) {
        name.remove_prefix(1);
    }
    // Cut after the 11th character, never inside one.
    int characters = 0;
    // Stops at the first byte of the 12th character, so the 11th keeps all its continuation bytes.
    std::size_t end = 0;
    for (; end < name.size(); ++end) {
        if ((static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) continue;
        if (characters == 11) break;
        ++characters;
    }
    // Cleaning comes after the cut, which may leave a space at the end: "abcdefghij klm" becomes
    // "abcdefghij".
    return cleanUserName(name.substr(0, end));
}

std::optional<std::string> cleanPushId(std::string_view pushId) {
    if (pushId.size() > 128 || hasControlCharacter(pushId)) return std::nullopt;
    return std::string(pushId);
}

std::int64_t calendarDay(std::int64_t unixSeconds, int offsetMinutes) {
    // At offset 330, 18:30 UTC on day 0 is 66600 + 19800 = 86400, already day 1.
    return floorDiv(unixSeconds + static_cast<std::int64_t>(offsetMinutes) * 60, 86400);
}

DailyBonusStep dailyBonusFor(std::int64_t lastSignInDay, int streak, std::int64_t today,
                             const std::array<std::int64_t, 5>& table) {
    DailyBonusStep step;
    if (lastSignInDay == today) {
        step.streak = streak;
        return step;
    }
    // A streak of 5 stays at 5 and earns the fifth amount again; any gap restarts at 1.
    step.streak = lastSignInDay == today - 1 ? std::min(streak + 1, 5) : 1;
    // Keeps the table index from going negative when the incoming streak is below 0.
    if (step.streak < 1) step.streak = 1;
    step.bonusDay = step.streak;
    step.coins = table[static_cast<std::size_t>(step.streak - 1)];
    return step;
}

ClaimDecision judgeClaim(const AccountFigures& figures, const FigureClaim& claim,
                         const ClaimContext& context) {
    if (!claim.any()) return {ClaimVerdict::none, 0};
    if (claimMatches(claim, figures)) return {ClaimVerdict::alreadyTrue, 0};

    if (context.videoAllowed && claim.coins && *claim.coins > figures.coins &&
        *claim.coins <= figures.coins + context.videoBonus) {
        // Only the coins may differ; the other claimed fields must still match. With 1000 coins
        // and a bonus of 200, a claim of 1150 credits 150, while 1250 is unexplained.
        AccountFigures after = figures;
        after.coins = *claim.coins;
        if (claimMatches(claim, after)) {
            return {ClaimVerdict::videoBonus, *claim.coins - figures.coins};
        }
    }
    return {ClaimVerdict::unexplained, 0};
}

}  // namespace server
