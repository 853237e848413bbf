#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/EventTable.h"

namespace server {

// Events in and out by code, and requests refused by reason, for /metrics. The codes are the
// protocol's own table, so the set is fixed and a client cannot grow it: anything else is "other".
class EventTally {
  public:
    static constexpr std::size_t kCodeCount = protocol::kEvents.size() + 1;  // and "other"
    static constexpr std::array<std::string_view, 6> kReasons = {
        "unreadable",   "not_signed_up",     "no_room",
        "unknown_code", "too_many_requests", "error_answer"};

    void countIn(std::string_view code) { ++in_[indexOf(code)]; }
    void countOut(std::string_view code, std::uint64_t times = 1) { out_[indexOf(code)] += times; }
    void refused(std::string_view reason) {
        for (std::size_t i = 0; i < kReasons.size(); ++i) {
            if (kReasons[i] == reason) {
                ++refusals_[i];
                return;
            }
        }
        ++refusals_[kReasons.size() - 1];
    }

    // The Prometheus text of all three families.
    std::string text() const {
        std::string out;
        auto family = [&](const char* name, const char* label, const auto& names,
                          const auto& values) {
            out += std::string("# TYPE ") + name + " counter\n";
            for (std::size_t i = 0; i < values.size(); ++i) {
                out += std::string(name) + "{" + label + "=\"" + std::string(names(i)) + "\"} " +
                       std::to_string(values[i].load()) + "\n";
            }
        };
        auto code = [](std::size_t i) {
            return i < protocol::kEvents.size() ? protocol::kEvents[i].code : "other";
        };
        auto reason = [](std::size_t i) { return kReasons[i]; };
        family("quadrazo_events_in_by_code_total", "code", code, in_);
        family("quadrazo_events_out_by_code_total", "code", code, out_);
        family("quadrazo_requests_refused_total", "reason", reason, refusals_);
        return out;
    }

  private:
    static std::size_t indexOf(std::string_view code) { return protocol::eventIndex(code); }
    std::array<std::atomic<std::uint64_t>, kCodeCount> in_{};
    std::array<std::atomic<std::uint64_t>, kCodeCount> out_{};
    std::array<std::atomic<std::uint64_t>, kReasons.size()> refusals_{};
};

}  // namespace server
