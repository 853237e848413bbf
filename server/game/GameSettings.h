#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// One worldwide table of the lobby: what it costs and what the winner gets.
struct RoomTier {
    std::int64_t fee = 0;
    std::int64_t prize = 0;
    std::string name;
};

// Everything the game needs from the configuration, with working defaults for a local run,
// except the keys: those only ever come from the configuration, never from the source.
struct GameSettings {
    // Shared with the client's configuration: the 16-byte XXTEA key and the 8-character access
    // key sent in "SIGNUP" ("ak").
    std::string cipherKey;
    std::string accessKey;
    // "vno" below this dotted version gets the update notice.
    std::string minimumVersion = "1.0";
    std::string updateNotice =
        "A new version of Quadrazo is available. Please update to play online.";
    std::string defaultBanReason = "Your account has been blocked.";

    // The economy.
    std::int64_t startingCoins = 1000;
    std::vector<RoomTier> rooms = {
        {100, 190, "Beginner"}, {500, 950, "Amateur"},    {1000, 1900, "Pro"},
        {5000, 9500, "Expert"}, {10000, 19000, "Master"}, {50000, 95000, "Legend"},
    };
    std::array<std::int64_t, 5> dailyBonus = {100, 200, 300, 400, 500};
    std::int64_t videoBonusCoins = 100;
    int videoBonusWaitMinutes = 30;
    std::int64_t facebookBonus = 500;
    std::int64_t xpWin = 10;
    std::int64_t xpLose = 5;
    std::int64_t normalMatchFee = 100;

    // Calendar days (daily bonus) are counted in this offset from UTC, in minutes.
    int timeZoneOffsetMinutes = 0;
    std::string defaultCountryCode = "IN";

    // Game control: seconds between "GS" and the first turn; bounds on the room's "turnTimer"
    // (ms) and the value used when the client sends none or one out of bounds.
    int timeToStartSeconds = 3;
    int defaultTurnMs = 30000;
    int minTurnMs = 5000;
    int maxTurnMs = 120000;

    // In-room messages: at most this many bytes of text, and a token bucket per account.
    std::size_t maxMessageBytes = 64;
    int messageBurst = 5;
    double messagesPerSecond = 1.0;

    // Requests of any kind per connection: a bucket; a connection that keeps emptying it is
    // closed.
    int requestBurst = 60;
    double requestsPerSecond = 20.0;

    // How long the older connection of an account signed up twice keeps its "LOGIN_ALERT"
    // before the server closes it.
    int loginAlertGraceMs = 2000;

    // A connection lost during a running match keeps its seat this long for the same account
    // to sign up again and play on; its turns time out meanwhile. 0: the seat leaves at once.
    int seatGraceMs = 60000;

    // A player alone in its seat at a public table this long gets computer players in the
    // free seats, played by the server (0: never). Before each roll a computer player thinks
    // this long, on top of the time the devices take to show the last move.
    int computerFillSeconds = 10;
    int computerThinkMs = 1350;
    // A test hook only: the roll of this index in every match comes out other than the
    // committed dice derive, so that devices and the verifier can be seen to catch a lying
    // server. -1 (the default): never.
    std::int64_t testLieRoll = -1;

    // A connection that joined but has not signed up this long after is closed.
    int signUpTimeoutMs = 30000;

    // New guest accounts from one address: a burst, then so many an hour (0: no bound). A
    // carrier's NAT puts many phones behind one address, so the bound is for floods only.
    int newAccountBurst = 100;
    double newAccountsPerHour = 120;

    // Members of one room without a seat (watchers, a joiner of a running game).
    int maxRoomWatchers = 8;
    // "CRP" of one account: a burst, then so many a second. Each goes to every member.
    int propertyBurst = 10;
    double propertyChangesPerSecond = 1.0;

    // Failed joins by code ("JRB"): so many are free per account and per address, then each
    // further one doubles a pause (from the first up to the longest) in which joins by code are
    // refused. Failures are forgotten after a quiet longest pause.
    int codeFailuresPerAccount = 5;
    int codeFailuresPerAddress = 20;
    int codePauseMs = 2000;
    int codePauseMaxMs = 900000;

    // Notification boxes: messages one box holds at most, and bytes of one message.
    std::size_t notificationBoxLimit = 50;
    std::size_t maxNotificationBytes = 1024;

    // Bounds that keep one client from growing the server's memory.
    std::size_t maxPropertyCount = 32;
    std::size_t maxPropertyBytes = 256;
    std::size_t maxNameBytes = 64;  // names as stored in a room's seat; "UUI" allows 11 characters
};

}  // namespace server
