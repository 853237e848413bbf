/*
 * Runs the game as a child process in a folder of its own and deals with it through files:
 * configuration and script go in, log and settings database come out. The constructor prepares the
 * folder, start writes the script and forks, and finished or wait collects the exit code. They
 * share pid_, which is positive only while there is a child to collect; it goes back to -1
 * afterwards, so that no later call signals or waits for a process id that is no longer this
 * game's.
 */
#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace game::e2e {

// A file that cannot be opened gives an empty string, just as an empty file does, so callers can
// test for "nothing written" without a separate check.
std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

GameProcess::GameProcess(const std::filesystem::path& folder, const std::string& name,
                         unsigned short serverPort, const std::string& cipherKey,
                         const std::string& accessKey, const std::string& deviceName)
    : folder_(folder / name), name_(name) {
    std::filesystem::create_directories(folder_ / "data");
    // Sixteen characters that differ for every name: its last twelve after a fixed prefix.
    const std::string owner = deviceName.empty() ? name : deviceName;
    // The size test keeps the unsigned subtraction from wrapping for short names. A name of 14
    // characters is cut from index 2, while "creator" gives "e2e-creator" and is padded to
    // "e2e-creator00000".
    std::string device = "e2e-" + owner.substr(owner.size() > 12 ? owner.size() - 12 : 0);
    device.resize(16, '0');
    std::ofstream config(folder_ / "client.conf");
    config << "server_host = 127.0.0.1\n"
           << "server_port = " << serverPort << "\n"
           << "cipher_key = " << cipherKey << "\n"
           << "access_key = " << accessKey << "\n"
           << "default_device_id = " << device
           << "\n"
           // Nothing listens here: the promotion feed fails at once instead of waiting.
           << "promotion_host = http://127.0.0.1:9\n";
}

// The guard matters because kill with 0 or -1 would reach a whole group of processes. Waiting
// after the kill leaves no zombie behind.
GameProcess::~GameProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool GameProcess::start(const std::string& script) {
    {
        // The inner block closes the stream, so the whole script is on disk before the child
        // exists to read it.
        std::ofstream out(folder_ / "bot.txt");
        out << script;
    }
    const std::string program = QUADRAZO_BINARY_DIR "/game/quadrazo";
    std::vector<std::string> args = {program,  drawing_,     "--config", path("client.conf"),
                                     "--data", path("data"), "--script", path("bot.txt")};
    // Only a failed fork returns false. If execv fails, the child leaves through _exit, which
    // skips the exit handlers and buffered output it inherited from the test.
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // Truncating starts a new log with each start. Both streams share this one descriptor's
        // position, so their lines follow each other instead of overwriting.
        const int log = ::open(path("game.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return true;
}

bool GameProcess::finished() {
    if (pid_ <= 0) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    pid_ = -1;
    // A death by signal is told apart from a normal exit by adding 128: SIGKILL, signal 9, gives
    // 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

int GameProcess::wait(std::chrono::seconds limit) {
    if (pid_ <= 0) return exitCode_;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Checked before the clock, so a game that has just ended still yields its exit code even
        // when the limit has passed. After a kill exitCode_ stays -1, and a repeated wait returns
        // -1 again.
        if (finished()) return exitCode_;
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            killedAtLimit_ = true;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string GameProcess::output() const { return readWhole(folder_ / "game.log"); }

std::string GameProcess::report() {
    // Has to come first: it collects a child that has just ended and so sets the exit code used
    // below.
    const bool ended = finished();
    std::string text = "--- game '" + name_ + "' ";
    if (!ended) {
        text += "(still running) ";
    } else if (killedAtLimit_) {
        text += "(killed at its time limit) ";
    } else if (exitCode_ >= 0) {
        text += "(exit " + std::to_string(exitCode_) + ") ";
    }
    const std::string log = output();
    text += "log ---\n" + (log.empty() ? std::string("(nothing)\n") : log);
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text;
}

std::string GameProcess::setting(const std::string& key) const {
    sqlite3* db = nullptr;
    std::string value;
    const std::string file = path("data/settings.sqlite");
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The game may be writing to the same database, so a locked read retries for up to 2 s
        // before it gives up.
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                if (const auto* text = sqlite3_column_text(statement, 0))
                    value = reinterpret_cast<const char*>(text);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

void GameProcess::keepSetting(const std::string& key, const std::string& value) const {
    sqlite3* db = nullptr;
    const std::string file = path("data/settings.sqlite");
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        // The game has not run yet, so the table may not exist. Its column names must match the
        // query in setting, and the primary key is what lets a second call for the same key
        // replace the value.
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value "
                     "TEXT NOT NULL)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)", -1,
                               &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 2, value.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(statement);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
}

}  // namespace game::e2e
