#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Text values by key, kept in SQLite. Every set is on disk when it returns, so a process killed
// in the middle of a burst of sets loses none that returned. A damaged database (not a
// database, corrupt, the wrong tables, a folder in its place) is moved aside under a time
// stamp and a fresh one started, with one log line. A database that cannot be opened at all
// (or stops taking writes) is logged once and the values live on in memory.
class SettingsStore {
  public:
    explicit SettingsStore(std::string databasePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::string getString(std::string_view key, std::string_view defaultValue) const;
    void setString(std::string_view key, std::string_view value);
    // Values that belong together reach the disk in one commit: after a crash either all of
    // them are stored or none.
    void setStrings(std::initializer_list<std::pair<std::string_view, std::string_view>> values);

    // False when the values only live in memory.
    bool isOpen() const { return database_ != nullptr; }
    const std::string& databasePath() const { return databasePath_; }
    // Where a damaged database was moved at start; empty when none was.
    const std::string& movedAsidePath() const { return movedAsidePath_; }

    // Runs after each commit has reached the disk (tests stop a process there).
    void setCommitObserver(std::function<void()> observer) {
        commitObserver_ = std::move(observer);
    }

  private:
    struct DatabaseCloser {
        void operator()(sqlite3* database) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    struct OpenFailure {
        std::string message;
        bool damaged = false;  // the file itself is bad, not the disk or its rights
    };

    Result<void, OpenFailure> open();
    // Closes what is open and says why, from SQLite's code.
    OpenFailure failure(int rc);
    int loadValues();
    bool moveAside(const std::string& why);
    void fallBackToMemory(const std::string& error);
    bool writeOne(std::string_view key, std::string_view value);
    void reportWriteError();
    void committed();

    std::string databasePath_;
    std::string movedAsidePath_;
    std::unique_ptr<sqlite3, DatabaseCloser> database_;
    // Declared after the connection so that it is finalized first.
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> upsert_;
    std::map<std::string, std::string, std::less<>> values_;
    std::function<void()> commitObserver_;
    bool writeErrorLogged_ = false;
};

}  // namespace engine
