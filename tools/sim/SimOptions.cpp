/*
 * Turns command line words into a SimOptions, or into nothing at the first word that does not fit.
 * The arguments are read as name and value pairs in any order, and what depends on several of them
 * is settled after the loop. There is no message about the cause, so a caller can only tell that
 * the arguments were refused.
 */
#include "tools/sim/SimOptions.h"

#include <charconv>
#include <string_view>

namespace sim {
namespace {

constexpr int kMaxThreads = 256;

template <typename Number>
bool parseNumber(std::string_view text, Number& out) {
    // The number must fill the whole text: "12x", " 12" and "+12" fail, as do values too large for
    // the type. On "12x" out has already become 12, so it must not be used after a false.
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// "0,2": distinct seats 0..3.
std::optional<rules::SeatFlags> parseSeats(std::string_view text) {
    rules::SeatFlags seats{};
    while (true) {
        // Without a comma, substr takes the rest of the text. A trailing comma as in "0," leaves
        // an empty piece, which parseNumber refuses. The range test comes before seats[seat],
        // which catches a seat named twice.
        const std::size_t comma = text.find(',');
        int seat = -1;
        if (!parseNumber(text.substr(0, comma), seat) || seat < 0 || seat >= rules::kSeats ||
            seats[seat])
            return std::nullopt;
        seats[seat] = true;
        if (comma == std::string_view::npos) return seats;
        text.remove_prefix(comma + 1);
    }
}

int countSeats(const rules::SeatFlags& seats) {
    int count = 0;
    for (bool inPlay : seats) count += inPlay ? 1 : 0;
    return count;
}

}  // namespace

rules::SeatFlags defaultSeats(int players) {
    rules::SeatFlags seats{};
    for (int seat = 0; seat < players && seat < rules::kSeats; ++seat) seats[seat] = true;
    return seats;
}

std::optional<SimOptions> parseSimOptions(const std::vector<std::string>& args) {
    SimOptions options;
    bool havePlayers = false, haveMatches = false, haveSeed = false;
    std::optional<rules::SeatFlags> seats;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) return std::nullopt;
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        // Stays false for an unknown name, which is thus refused like a bad value. An option given
        // twice keeps its last value.
        bool ok = false;
        if (name == "--players") {
            ok = parseNumber(value, options.players) && options.players >= 2 &&
                 options.players <= rules::kSeats;
            havePlayers = true;
        } else if (name == "--matches") {
            ok = parseNumber(value, options.matches) && options.matches >= 1;
            haveMatches = true;
        } else if (name == "--seed") {
            ok = parseNumber(value, options.seed);
            haveSeed = true;
        } else if (name == "--threads") {
            ok = parseNumber(value, options.threads) && options.threads >= 1 &&
                 options.threads <= kMaxThreads;
        } else if (name == "--check") {
            ok = value == "on" || value == "off";
            options.checking = value == "off" ? Checking::off : Checking::on;
        } else if (name == "--seats") {
            seats = parseSeats(value);
            ok = seats.has_value();
        }
        if (!ok) return std::nullopt;
    }
    if (!havePlayers || !haveMatches || !haveSeed) return std::nullopt;
    // Held back until here because --seats may come before --players. The two must agree:
    // --players 2 with --seats 0,1,3 is refused.
    if (seats) {
        if (countSeats(*seats) != options.players) return std::nullopt;
        options.seats = *seats;
    } else {
        options.seats = defaultSeats(options.players);
    }
    return options;
}

}  // namespace sim
