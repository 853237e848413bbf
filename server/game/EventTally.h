/*
 * Counts protocol events and refusals in fixed arrays of atomic counters and prints them as
 * Prometheus text. A code or reason is looked up in its name table, and its position there is also
 * the position of its counter. Names not in a table go to the last entry, so the number of metric
 * lines stays constant. Counting and text() can run on different threads without a lock.
 */
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// Events in and out by code, and requests refused by reason, for /metrics. The codes are the
// protocol's own, so the set is fixed and a client cannot grow it: anything else is "other".
class EventTally {
  public:
    // "other" has to stay last, since indexOf() falls back to the last position; new codes go
    // before it and the array size grows with them.
    static constexpr std::array<std::string_view, 33> kCodes = {
        "SIGNUP",   "GUI",  "UUI",     "SIGNOUT",   "LOGIN_ALERT", "CC",        "JR",
        "CR",       "JRB",  "RU",      "CRP",       "SR",          "NU",        "USR",
        "CRI",      "GRP",  "GRUI",    "STARTGAME", "GS",          "SM",        "PT",
        "STOPGAME", "GLM",  "SENDMSG", "SENDOPER",  "SENDMSGD",    "SENDOPERD", "GFI",
        "OFN",      "SNTF", "GN",      "DN",        "other"};
    static constexpr std::array<std::string_view, 6> kReasons = {
        "unreadable",   "not_signed_up",     "no_room",
        "unknown_code", "too_many_requests", "error_answer"};

    void countIn(std::string_view code) { ++in_[indexOf(code)]; }
    void countOut(std::string_view code) { ++out_[indexOf(code)]; }
    void refused(std::string_view reason) {
        for (std::size_t i = 0; i < kReasons.size(); ++i) {
            if (kReasons[i] == reason) {
                ++refusals_[i];
                return;
            }
        }
        // A reason that is not in the table is counted under the last entry, "error_answer".
        ++refusals_[kReasons.size() - 1];
    }

    // The Prometheus text of all three families.
    std::string text() const {
        std::string out;
        auto family = [&](const char* name, const char* label, const auto& names,
                          const auto& values) {
            out += std::string("# TYPE ") + name + " counter\n";
            for (std::size_t i = 0; i < names.size(); ++i) {
                // The counters are read one by one, so events counted meanwhile may show in later
                // lines and not in earlier ones.
                out += std::string(name) + "{" + label + "=\"" + std::string(names[i]) + "\"} " +
                       std::to_string(values[i].load()) + "\n";
            }
        };
        family("quadrazo_events_in_by_code_total", "code", kCodes, in_);
        family("quadrazo_events_out_by_code_total", "code", kCodes, out_);
        family("quadrazo_requests_refused_total", "reason", kReasons, refusals_);
        return out;
    }

  private:
    static std::size_t indexOf(std::string_view code) {
        for (std::size_t i = 0; i + 1 < kCodes.size(); ++i) {
            if (kCodes[i] == code) return i;
        }
        return kCodes.size() - 1;
    }
    std::array<std::atomic<std::uint64_t>, kCodes.size()> in_{};
    std::array<std::atomic<std::uint64_t>, kCodes.size()> out_{};
    std::array<std::atomic<std::uint64_t>, kReasons.size()> refusals_{};
};

}  // namespace server
