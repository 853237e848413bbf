/*
 * Counts recorded calls by prefix, where substr() shortens itself to fit a call shorter than the
 * name.
 */
#include "RecordingExtras.h"

#include <algorithm>

int RecordingExtras::Log::count(std::string_view name) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [name](const auto& call) {
        return std::string_view(call).substr(0, name.size()) == name;
    }));
}

void RecordingExtras::note(std::string call) { log_.calls.push_back(std::move(call)); }
