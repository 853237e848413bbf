/*
 * Answers the two monitoring paths over HTTP and returns nullopt for other paths. Health is
 * decided from a stopping flag and a store probe. Metrics are gathered by calling the functions
 * handed in at construction and then the added sources, so the numbers are read anew for each
 * request.
 */
#include "server/main/HealthRoutes.h"

#include <string>

namespace server {

namespace {

// Without a '?' find gives npos and the whole target stays; "/metrics?x=1" becomes "/metrics".
std::string_view pathOf(std::string_view target) { return target.substr(0, target.find('?')); }

void line(std::string& out, const char* name, std::uint64_t value) {
    out += name;
    out += ' ';
    out += std::to_string(value);
    out += '\n';
}

}  // namespace

HealthRoutes::HealthRoutes(std::function<TransportStats()> transport,
                           std::function<GameCounters()> game)
    : transport_(std::move(transport)), game_(std::move(game)) {}

std::optional<HttpAnswer> HealthRoutes::answer(const HttpAsk& ask) {
    const std::string_view path = pathOf(ask.target);
    if (path != "/healthz" && path != "/metrics") return std::nullopt;
    if (ask.method != "GET" && ask.method != "HEAD")
        return HttpAnswer{405, "text/plain", "method not allowed\n"};
    if (path == "/healthz") {
        // Stopping is tested first, so a server that is shutting down says so even while its store
        // fails too.
        if (stopping_.load()) return HttpAnswer{503, "text/plain", "stopping\n"};
        if (storeFailing_ && storeFailing_())
            return HttpAnswer{503, "text/plain", "store failing\n"};
        return HttpAnswer{200, "text/plain", "ok\n"};
    }
    // An empty function gives default-constructed counters, so the request is still answered.
    const TransportStats t = transport_ ? transport_() : TransportStats{};
    const GameCounters g = game_ ? game_() : GameCounters{};
    std::string body;
    line(body, "quadrazo_connections_open", t.connectionsOpen);
    line(body, "quadrazo_connections_total", t.connectionsTotal);
    line(body, "quadrazo_refused_total", t.refused);
    line(body, "quadrazo_users_signed_up", g.signedUp);
    line(body, "quadrazo_rooms", g.rooms);
    line(body, "quadrazo_matches_running", g.matchesRunning);
    line(body, "quadrazo_events_in_total", t.eventsIn);
    line(body, "quadrazo_events_out_total", t.eventsOut);
    line(body, "quadrazo_ledger_changes_waiting", g.ledgerWaiting);
    // Source text is appended as it comes; without a closing newline it would run into the next
    // source's first line.
    for (const auto& source : sources_) body += source();
    return HttpAnswer{200, "text/plain; version=0.0.4", std::move(body)};
}

}  // namespace server
