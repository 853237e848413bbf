#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test {

struct CommandRun {
    int exitCode = -1;   // 127 when the program cannot be started
    std::string output;  // stdout and stderr together
};

// Runs a program (looked up in PATH) with no display, waits for it, and returns what it said.
CommandRun runCommand(const std::vector<std::string>& args);

// Whether a program of that name is in PATH.
bool haveProgram(const std::string& name);

// A fresh empty folder under the temporary folder, removed again by the destructor.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& label);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);

}  // namespace test
