/*
 * Turns the program's arguments into a CommandLine, or into a message about the first thing wrong
 * with them. parseCommandLine judges the words and how they combine without touching the disk;
 * checkCommandLinePaths then takes its result and looks at the named paths. Both report through
 * engine::Result and print nothing themselves, leaving that and the exit code to the caller.
 */
#include "game/CommandLine.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/core/PrintableText.h"

// Repeats facts kept elsewhere: the scene numbers have to agree with isStartScene, and the default
// size with frameWidth and frameHeight in CommandLine.
const char* const kUsage =
    "usage: quadrazo [--offscreen | --headless] [--start-scene N] [--seats S,S,S,S]\n"
    "                [--data DIR] [--config FILE] [--script FILE] [--size WxH]\n"
    "  --offscreen       draw into memory instead of a window (frames can be saved)\n"
    "  --headless        draw nothing (tests, simulations)\n"
    "  --start-scene N   open scene N at launch: 0 splash, 1 start menu, 2 lobby, 5 match\n"
    "  --seats S,S,S,S   with --start-scene 5: who plays each seat, self or ai\n"
    "  --data DIR        the writable folder: settings and downloaded pictures\n"
    "  --config FILE     the client configuration file\n"
    "  --script FILE     run the commands of FILE on the virtual clock, then exit\n"
    "  --size WxH        the frame size in pixels (default 720x1280)\n";

namespace {

// The scenes a launch can open; the others need a scene before them to set them up.
bool isStartScene(int n) { return n == 0 || n == 1 || n == 2 || n == 5; }

std::string quoted(const std::string& text) { return "'" + engine::printableText(text) + "'"; }

// True only if the whole text is a number that fits an int. On false, out may already have been
// changed, as by "12x", so use it only after a true result.
bool parseInt(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

engine::Result<CommandLine> parseCommandLine(const std::vector<std::string>& args) {
    CommandLine options;
    bool modeGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i onto the option's value, and the loop's own step then goes on to the next
        // option. The next word is taken whatever it looks like: "--data --headless" names a
        // folder called "--headless". False means that no word was left.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--offscreen" || arg == "--headless") {
            // modeGiven records that a mode was given, not which one, so a repeated --offscreen is
            // refused too.
            if (modeGiven) return engine::fail("--offscreen and --headless exclude each other");
            modeGiven = true;
            options.mode =
                arg == "--offscreen" ? engine::RunMode::Offscreen : engine::RunMode::Headless;
        } else if (arg == "--start-scene") {
            int n = 0;
            // A negative number gets the same answer as a missing one. A number such as 3 passes
            // here and is refused below, with the list of scenes that can be opened.
            if (!value(v) || !parseInt(v, n) || n < 0)
                return engine::fail("--start-scene needs a scene number");
            if (!isStartScene(n))
                return engine::fail(
                    "--start-scene must be 0 (splash), 1 (start menu), 2 (lobby) or 5 "
                    "(match), found " +
                    std::to_string(n));
            options.startScene = n;
        } else if (arg == "--seats") {
            if (!value(v)) return engine::fail("--seats needs four values, such as ai,self,ai,ai");
            std::array<std::string, 4> seats;
            size_t at = 0;
            int count = 0;
            // Reads up to a fifth value so that too many are noticed: "ai,ai,ai,ai,ai" ends with
            // count 5 and fails the test below, while the array is filled no further than index 3.
            while (count < 5) {
                const size_t comma = v.find(',', at);
                // For "ai,self" the first comma is at 2, which gives "ai" and moves at to 3; the
                // last piece runs to the end. A doubled or trailing comma gives an empty piece,
                // refused as neither self nor ai.
                const std::string seat =
                    v.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
                if (seat != "self" && seat != "ai")
                    return engine::fail("--seats: " + quoted(seat) + " is neither self nor ai");
                if (count < 4) seats[count] = seat;
                ++count;
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
            if (count != 4)
                return engine::fail("--seats needs exactly four values, found " +
                                    std::to_string(count));
            options.seats = seats;
        } else if (arg == "--data") {
            // An empty name would quietly mean the home folder's default.
            if (!value(options.dataDir) || options.dataDir.empty())
                return engine::fail("--data needs a folder");
        } else if (arg == "--config") {
            if (!value(options.configFile) || options.configFile.empty())
                return engine::fail("--config needs a file");
        } else if (arg == "--script") {
            if (!value(options.scriptFile) || options.scriptFile.empty())
                return engine::fail("--script needs a file");
        } else if (arg == "--size") {
            // A missing value gives npos just like a value without an x, so both end in the same
            // message. "720x1280" splits at 3; "720x1280x2" fails because parseInt refuses
            // "1280x2".
            const auto x = value(v) ? v.find('x') : std::string::npos;
            int w = 0, h = 0;
            // npos has to be ruled out first, since the two substr calls need a real position.
            // Both sides must lie from 64 to 8192.
            if (x == std::string::npos || !parseInt(v.substr(0, x), w) ||
                !parseInt(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                return engine::fail("--size needs WIDTHxHEIGHT in pixels, such as 720x1280");
            options.frameWidth = w;
            options.frameHeight = h;
        } else {
            return engine::fail("unknown option " + quoted(arg));
        }
    }
    // Combinations are checked after the loop, so the options may come in any order. An unset
    // startScene compares unequal to 5.
    if (options.seats && options.startScene != 5)
        return engine::fail("--seats goes only with --start-scene 5");
    // With --help the missing script is let pass, because the program then prints the usage and
    // does not start the game.
    if (options.mode != engine::RunMode::Window && options.scriptFile.empty() && !options.help)
        return engine::fail(
            "--offscreen and --headless need --script FILE (nothing would drive the game)");
    return options;
}

engine::Result<void> checkCommandLinePaths(const CommandLine& options) {
    namespace fs = std::filesystem;
    // Passing an error code keeps status from throwing. The answers are read from the returned
    // file_status, which also says when nothing is at the path.
    std::error_code ec;
    if (!options.dataDir.empty()) {
        const fs::file_status data = fs::status(options.dataDir, ec);
        if (fs::exists(data) && !fs::is_directory(data))
            return engine::fail("--data: " + quoted(options.dataDir) + " is not a folder");
    }
    if (!options.scriptFile.empty()) {
        // status follows links, so a link to a regular file is accepted as a script.
        const fs::file_status script = fs::status(options.scriptFile, ec);
        if (!fs::exists(script))
            return engine::fail("--script: " + quoted(options.scriptFile) + " does not exist");
        // A folder reads as an empty script: the run would pass having done nothing.
        if (!fs::is_regular_file(script))
            return engine::fail("--script: " + quoted(options.scriptFile) +
                                " is not a regular file");
    }
    return {};
}
