/*
 * Answers a request for past matches: bounds the count asked for, reads that many records from the
 * store and sends the ones that parse as one "GMR" message.
 */
#include "server/game/MatchRecords.h"

#include <algorithm>

#include "server/log/Log.h"

namespace server {

namespace {

constexpr std::int64_t kMostRecords = 20;
constexpr std::int64_t kDefaultRecords = 10;

}  // namespace

void answerMatchRecords(ServiceCore& core, ConnectionId connection, const std::string& self,
                        const Request& request) {
    std::int64_t count = integerField(request.data(), "n").value_or(kDefaultRecords);
    // Asking for 0 gives 1 and for 500 gives 20; the cast to an unsigned size relies on the lower
    // bound.
    count = std::clamp<std::int64_t>(count, 1, kMostRecords);
    core.store.matchRecordsOf(
        self, static_cast<std::size_t>(count),
        [&core, connection](StoreStatus status, std::vector<std::string> records) {
            picojson::array matches;
            for (const std::string& text : records) {
                picojson::value record;
                // parse() returns its error text, so empty means success.
                if (picojson::parse(record, text).empty()) matches.push_back(record);
            }
            picojson::object answer;
            answer["matches"] = picojson::value(matches);
            const bool failed = status != StoreStatus::ok;
            if (failed) logError("game", "match records could not be read");
            // Sending happens on the lobby strand, whichever thread the store answers on.
            boost::asio::post(core.lobbyStrand,
                              [&core, connection, failed, answer = picojson::value(answer)] {
                                  core.send(connection, "GMR", answer, failed);
                              });
        });
}

}  // namespace server
