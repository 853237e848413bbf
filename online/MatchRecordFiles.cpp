/*
 * Stores match records as files whose names carry the time of keeping, so that sorting the names
 * gives the order of age. Writing goes through a temporary file and a rename, then trims the
 * oldest files; reading walks the same sorted list backwards. The file names are the sole index,
 * so the stamp's fixed width and its place at the front must stay.
 */
#include "online/MatchRecordFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace online {
namespace {

namespace fs = std::filesystem;

// Names sort by when the match ended: a zero-padded count of milliseconds, then the id.
std::vector<fs::path> recordFiles(const fs::path& matches) {
    std::vector<fs::path> files;
    // With the error code, a folder that does not exist yet gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(matches, error)) {
        // The extension of "x.json.part" is ".part", so an unfinished write is not listed.
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The id becomes part of a file name: 1 to 64 lowercase hex digits leave no room for a slash or a
// dot.
bool safeName(const std::string& matchId) {
    return !matchId.empty() && matchId.size() <= 64 &&
           std::all_of(matchId.begin(), matchId.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

bool keepMatchRecord(const std::string& folder, const std::string& matchId,
                     const std::string& record) {
    if (!safeName(matchId)) return false;
    const fs::path matches = fs::path(folder) / "matches";
    std::error_code error;
    fs::create_directories(matches, error);
    if (error) return false;
    long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // Two records in one millisecond (or a clock set back) still sort in the order kept.
    const std::vector<fs::path> before = recordFiles(matches);
    // atoll stops at the dash after the stamp. If the newest file starts with 0001700000000005 and
    // the clock gives 1700000000005 or less, the new stamp becomes 1700000000006.
    if (!before.empty()) now = std::max(now, std::atoll(before.back().filename().c_str()) + 1);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%016lld", now);
    const fs::path target = matches / (std::string(stamp) + "-" + matchId + ".json");
    const fs::path temporary = fs::path(target).concat(".part");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << record;
        // Flushing before the test brings out a failed write, such as on a full disk, while the
        // target name is still untouched. The block then closes the file before the rename.
        out.flush();
        if (!out) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    std::vector<fs::path> files = recordFiles(matches);
    // With 22 files, i takes 0 and 1 and the two oldest go. Adding to i, not subtracting from
    // size(), avoids unsigned wrap-around when there are fewer than 20. A failed removal does not
    // change the result, as the new record is already in place.
    for (std::size_t i = 0; i + kKeptMatchRecords < files.size(); ++i) fs::remove(files[i], error);
    return true;
}

std::vector<KeptMatchRecord> keptMatchRecordFiles(const std::string& folder) {
    std::vector<fs::path> files = recordFiles(fs::path(folder) / "matches");
    std::vector<KeptMatchRecord> records;
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        std::ifstream in(*it, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // A file that cannot be opened is skipped. The time comes from the name, so it can be
        // later than the clock was when keepMatchRecord() had to raise the stamp.
        if (in.is_open()) records.push_back({std::atoll(it->filename().c_str()), text.str()});
    }
    return records;
}

std::vector<std::string> keptMatchRecords(const std::string& folder) {
    std::vector<std::string> texts;
    for (KeptMatchRecord& record : keptMatchRecordFiles(folder))
        texts.push_back(std::move(record.text));
    return texts;
}

}  // namespace online
