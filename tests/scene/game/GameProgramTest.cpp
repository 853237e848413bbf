/*
 * Runs the built game as a separate process and judges it from outside, by its exit code, its
 * printed text and the picture it saves. The fixture gives each test its own scratch folder, where
 * `write` puts scripts and configurations before `launch` starts the program on them and waits for
 * it to end. The tests pin down three exit codes: 0 for a script that passes, 1 for a failed
 * expectation or a missing display, 2 for options or input files that are refused.
 */
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. `launch` hands it to the child, which therefore
// inherits this process's environment.
extern char** environ;

namespace {

// `exitCode` stays -1 when the program could not be started, a value no finished child can give.
struct ProgramRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

class GameProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in different
        // processes out of each other's files.
        folder_ = std::filesystem::temp_directory_path() /
                  ("quadrazo-game-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder left by an interrupted run is emptied before
        // use.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Returns the full path, ready to be an argument. The stream is a temporary that closes at the
    // end of its statement, so the text is in the file before a child is started.
    std::string write(const std::string& name, const std::string& text) {
        const auto path = folder_ / name;
        std::ofstream(path) << text;
        return path.string();
    }

    // The game with the given arguments, its own data folder, and no display.
    ProgramRun launch(std::vector<std::string> args) {
        args.insert(args.begin(), QUADRAZO_GAME);
        // Added after the caller's arguments, so the case that passes an empty `--data` sends the
        // option twice and still expects the empty one to be reported.
        args.push_back("--data");
        args.push_back((folder_ / "data").string());
        const std::string outputFile = (folder_ / "output.txt").string();

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child carries out these actions in the order they were added: descriptor 1 is opened
        // on the file first, then 2 becomes a copy of it. The other way round, stderr would still
        // go where this process's stderr goes. O_TRUNC matters to tests that launch more than
        // once, as each run then starts with an empty file.
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // Holds pointers into the strings of `args`, which must not change from here until the
        // child is started. The closing null marks the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::unsetenv("DISPLAY");
        pid_t pid = 0;
        ProgramRun result;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            // A child ended by a signal has no exit code, so it is given 128 plus the signal
            // number, as shells do: an abort, signal 6, becomes 134 and cannot pass for one of the
            // codes expected here.
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        // Read after the wait, when the child has written everything. If the file was never
        // created, the output is simply empty.
        std::ifstream in(outputFile);
        result.output.assign(std::istreambuf_iterator<char>(in), {});
        return result;
    }

    std::filesystem::path folder_;
};

TEST_F(GameProgram, TheMatchOpenedAtLaunchShowsTheBoardAndWritesAFrame) {
    const std::string shot = (folder_ / "board.png").string();
    const std::string script = write("s.txt",
                                     "advance 1\n"
                                     "expect-scene 5\n"
                                     "expect-state 0\n"
                                     "expect-visible table.png\n"
                                     "expect-visible player_Blue1.png\n"
                                     "shot " +
                                         shot + "\n");
    const ProgramRun r = launch({"--offscreen", "--start-scene", "5", "--script", script});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Decoding the file proves that a real image was written, not just that the script's `shot`
    // line was accepted.
    SDL_Surface* frame = IMG_Load(shot.c_str());
    ASSERT_NE(frame, nullptr) << IMG_GetError();
    EXPECT_EQ(frame->w, 720);
    EXPECT_EQ(frame->h, 1280);
    SDL_FreeSurface(frame);
}

TEST_F(GameProgram, AFailedExpectationNamesTheLineAndWhatWasFound) {
    const std::string script =
        write("s.txt", "advance 1\n# the match, not the lobby\nexpect-scene 2\n");
    const ProgramRun r = launch({"--headless", "--start-scene", "5", "--script", script});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("s.txt:3: expected scene 2, found scene 5"), std::string::npos)
        << r.output;
}

TEST_F(GameProgram, FourComputerSeatsPlayAWholeMatchToTheResult) {
    // The time is in game seconds and must stay within the 10000 that one `advance` accepts.
    const std::string script = write("s.txt", "seed 5\nadvance 4000\nexpect-state 4\n");
    const ProgramRun r =
        launch({"--headless", "--start-scene", "5", "--seats", "ai,ai,ai,ai", "--script", script});
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(GameProgram, BadOptionsAndConfigurationsExitWithAMessage) {
    const std::string script = write("s.txt", "advance 1\n");
    const std::string badConfig = write("bad.conf", "server_port = many\n");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // The `write` calls run while the table is built, so every input file exists before the first
    // launch. Each has its own name, because a second `s.txt` would replace the script that other
    // cases share.
    const Case cases[] = {
        {{"--bogus"}, 2, "quadrazo: unknown option '--bogus'"},
        {{"--headless"}, 2, "need --script FILE"},
        {{"--headless", "--config", badConfig, "--script", script},
         2,
         "bad.conf:1: server_port must be a port number from 1 to 65535"},
        {{"--headless", "--script", (folder_ / "missing.txt").string()},
         2,
         "missing.txt' does not exist"},
        {{"--headless", "--script", write("u.txt", "jump 3\n")}, 2, "u.txt:1:"},
        {{"--headless", "--script", folder_.string()}, 2, "is not a regular file"},
        {{"--headless", "--script", write("inf.txt", "advance inf\n")},
         2,
         "inf.txt:1: advance: expected a number of seconds from 0 to 10000, found 'inf'"},
        {{"--headless", "--config", folder_.string(), "--script", script},
         2,
         ": not a regular file"},
        {{"--headless", "--config", "/dev/zero", "--script", script},
         2,
         "/dev/zero: not a regular file"},
        {{"--headless", "--data", "", "--script", script}, 2, "--data needs a folder"},
        {{"--headless", "--start-scene", "3", "--script", script}, 2, "--start-scene must be 0"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = launch(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message << "\n" << r.output;
        // The message is looked for anywhere in the output, since the full text may carry the
        // scratch folder's path, which differs from run to run.
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST_F(GameProgram, WithoutADisplayTheWindowModeSaysHowToPlayOffscreen) {
    const ProgramRun r = launch({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("--offscreen"), std::string::npos) << r.output;
}

}  // namespace
