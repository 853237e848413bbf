#include "SourceFormat.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "RunProgram.h"

namespace fs = std::filesystem;

namespace quadrazo::test {
namespace {

const std::set<std::string> kCppExtensions = {".cpp", ".cc", ".cxx", ".h", ".hpp", ".hxx", ".inl"};

bool isCppSource(const fs::path& path) {
    return kCppExtensions.count(path.extension().string()) > 0;
}

// Outside git, what no one wrote by hand: build trees, tool state, installed npm packages.
bool isSkippedFolder(const fs::path& folder, const fs::path& root) {
    const std::string name = folder.filename().string();
    if (name.empty() || name[0] == '.' || name == "node_modules") return true;
    return folder.parent_path() == root && (name == "build" || name.rfind("build-", 0) == 0);
}

SourceList walk(const fs::path& root) {
    SourceList list;
    std::error_code error;
    fs::recursive_directory_iterator it(root, error), end;
    for (; !error && it != end; it.increment(error)) {
        if (it->is_directory(error)) {
            if (isSkippedFolder(it->path(), root)) it.disable_recursion_pending();
        } else if (it->is_regular_file(error) && isCppSource(it->path())) {
            list.files.push_back(it->path().lexically_relative(root).generic_string());
        }
    }
    if (error) list.error = "cannot read " + root.string() + ": " + error.message();
    return list;
}

SourceList tracked(const fs::path& root) {
    std::vector<std::string> args = {"git", "-C", root.string(), "ls-files", "-z", "--"};
    for (const std::string& extension : kCppExtensions) args.push_back("*" + extension);
    const ProgramRun run = runProgram(args);
    SourceList list;
    if (run.exitCode != 0) {
        list.error = "git ls-files failed in " + root.string() + ":\n" + run.output;
        return list;
    }
    std::string_view rest = run.output;
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\0'), rest.size());
        const std::string file(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        // A tracked file deleted in the working tree is not there to format.
        std::error_code error;
        if (fs::is_regular_file(root / file, error)) list.files.push_back(file);
    }
    return list;
}

}  // namespace

SourceList cppSourcesOf(const std::string& root) {
    SourceList list = fs::exists(fs::path(root) / ".git") ? tracked(root) : walk(root);
    std::sort(list.files.begin(), list.files.end());
    return list;
}

FormatCheck checkFormatting(const std::string& clangFormat, const std::string& root,
                            const std::vector<std::string>& files) {
    FormatCheck check;
    if (files.empty()) return check;
    // Many files per run keeps it to a few processes; the lines of one violation start with its
    // path as it was given, which ties each report to a file without parsing the path itself.
    constexpr size_t kFilesPerRun = 200;
    for (size_t first = 0; first < files.size(); first += kFilesPerRun) {
        const size_t last = std::min(first + kFilesPerRun, files.size());
        std::vector<std::string> args = {clangFormat, "--dry-run", "--Werror"};
        for (size_t i = first; i < last; ++i) args.push_back((fs::path(root) / files[i]).string());
        const ProgramRun run = runProgram(args);
        if (!run.started) {
            check.error = "cannot run " + clangFormat + " (scripts/install-deps installs it)";
            return check;
        }
        if (run.exitCode < 0) {
            check.error = clangFormat + " did not finish:\n" + run.output;
            return check;
        }
        size_t found = 0;
        for (size_t i = first; i < last; ++i) {
            const std::string marker = args[3 + i - first] + ":";
            if (run.output.rfind(marker, 0) == 0 ||
                run.output.find("\n" + marker) != std::string::npos) {
                check.unformatted.push_back(files[i]);
                ++found;
            }
        }
        // Any other failure (an unreadable style file, a file that cannot be opened) must not
        // pass as formatted.
        if (run.exitCode != 0 && found == 0) {
            check.error = clangFormat + " failed:\n" + run.output;
            return check;
        }
    }
    return check;
}

}  // namespace quadrazo::test
