#pragma once

#include <string>
#include <vector>

namespace online {

// The device's own records of its last matches, one JSON file each in `folder`/matches (the
// settings folder's), so that any of them can be handed to quadrazo-verify as it is.
inline constexpr std::size_t kKeptMatchRecords = 20;

// Writes the record (whole or not at all) and drops the oldest beyond kKeptMatchRecords.
bool keepMatchRecord(const std::string& folder, const std::string& matchId,
                     const std::string& record);
// The kept records' texts, newest first.
std::vector<std::string> keptMatchRecords(const std::string& folder);

struct KeptMatchRecord {
    long long keptAtMs = 0;  // when this device kept it (unix milliseconds)
    std::string text;
};
// The same, each with when it was kept.
std::vector<KeptMatchRecord> keptMatchRecordFiles(const std::string& folder);

}  // namespace online
