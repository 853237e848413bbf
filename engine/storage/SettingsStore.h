#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Text values by key, kept in SQLite. Every set is on disk when it returns, so a process killed
// in the middle of a burst of sets loses none that returned. A database that cannot be opened
// (or stops taking writes) is logged once and the values live on in memory.
class SettingsStore {
  public:
    explicit SettingsStore(std::string databasePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::string getString(std::string_view key, std::string_view defaultValue) const;
    void setString(std::string_view key, std::string_view value);

    // False when the values only live in memory.
    bool isOpen() const { return database_ != nullptr; }
    const std::string& databasePath() const { return databasePath_; }

  private:
    struct DatabaseCloser {
        void operator()(sqlite3* database) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };

    bool open();
    bool loadValues();
    void fallBackToMemory(const char* error);

    std::string databasePath_;
    std::unique_ptr<sqlite3, DatabaseCloser> database_;
    // Declared after the connection so that it is finalized first.
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> upsert_;
    std::map<std::string, std::string, std::less<>> values_;
    bool writeErrorLogged_ = false;
};

}  // namespace engine
