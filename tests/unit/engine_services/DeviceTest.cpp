/*
 * Checks the language a Device reports and how it hands web addresses to a browser. Two launcher
 * tests put a small shell script named xdg-open first on PATH, so Device starts that instead of a
 * real browser. Launching has to be switched on with setLaunchBrowser, but accepted addresses are
 * recorded without it. The launcher runs as a separate process, so the tests wait for its report
 * file or call poll until its exit status is reported.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "engine/device/Device.h"
#include "tests/support/EventWait.h"

namespace {

using engine::Device;
using quadrazo::test::ScopedEnvironment;
using quadrazo::test::TempFolder;

TEST(services_Device, LanguageCodeComesFromTheFirstLocaleVariableSet) {
    struct Case {
        std::optional<std::string> language, lcAll, lcMessages, lang;
        const char* expected;
    };
    const auto unset = std::nullopt;
    // The first variable that is set and not empty decides, in the order of the columns. Later
    // ones do not count even when it says C: LC_ALL=C with LANG=fr_FR gives en. A two-letter code
    // is taken from the front and lowered, so DE_de gives de, while the three-letter fil_PH falls
    // back to en.
    const Case cases[] = {
        {unset, unset, unset, unset, "en"},
        {unset, unset, unset, "fr_FR.UTF-8", "fr"},
        {unset, unset, unset, "C", "en"},
        {unset, unset, unset, "C.UTF-8", "en"},
        {unset, unset, unset, "POSIX", "en"},
        {unset, unset, unset, "DE_de", "de"},
        {unset, unset, unset, "sr@latin", "sr"},
        {unset, unset, unset, "fil_PH", "en"},
        {unset, unset, "it_IT", "fr_FR", "it"},
        {unset, "es_ES.UTF-8", "it_IT", "fr_FR", "es"},
        {"pt_BR:en", "es_ES", "it_IT", "fr_FR", "pt"},
        {"", "", "", "ja_JP", "ja"},
        {unset, "C", unset, "fr_FR", "en"},
    };
    for (const auto& c : cases) {
        ScopedEnvironment environment;
        // All four are set or unset each round, so the locale of the machine running the test
        // cannot decide a case.
        environment.set("LANGUAGE", c.language);
        environment.set("LC_ALL", c.lcAll);
        environment.set("LC_MESSAGES", c.lcMessages);
        environment.set("LANG", c.lang);
        EXPECT_EQ(Device().languageCode(), c.expected)
            << c.language.value_or("-") << " " << c.lcAll.value_or("-") << " "
            << c.lcMessages.value_or("-") << " " << c.lang.value_or("-");
    }
}

TEST(services_Device, OpenUrlRecordsOnlyWebAddresses) {
    Device device;
    for (const char* url :
         {"https://play.example.com/store/apps?id=1", "http://example.com", "HTTPS://EXAMPLE.COM/",
          "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "http://", "",
          "-https://example.com", "xdg-open https://example.com"}) {
        device.openUrl(url);
    }
    const std::vector<std::string> expected = {"https://play.example.com/store/apps?id=1",
                                               "http://example.com", "HTTPS://EXAMPLE.COM/"};
    EXPECT_EQ(device.openedUrls(), expected);
}

// Stands in for xdg-open: writes how many arguments it got and the first one, then renames the
// file into place so the test never reads it half written.
TEST(services_Device, BrowserGetsTheUrlAsOneArgumentWithoutAShell) {
    TempFolder folder;
    const std::string report = folder.pathOf("arguments");
    std::string script =
        folder.write("bin/xdg-open",
                     "#!/bin/sh\n"
                     "printf '%s\\n%s' \"$#\" \"$1\" > '" +
                         report + ".part'\nmv '" + report + ".part' '" + report + "'\n");
    chmod(script.c_str(), 0755);
    ScopedEnvironment environment;
    environment.set("PATH", folder.pathOf("bin") + ":/usr/bin:/bin");

    // A shell could cut this at the & or the space and expand the $(touch ...) part, and a file
    // named pwned would show that it had.
    const std::string url =
        "https://example.com/?a=1&b=$(touch " + folder.pathOf("pwned") + ")';ls \"x\" `id`";
    Device device;
    device.setLaunchBrowser(true);
    device.openUrl(url);
    EXPECT_EQ(device.openedUrls(), std::vector<std::string>{url});

    auto deadline = std::chrono::steady_clock::now() + quadrazo::test::kEventWaitLimit;
    while (!std::filesystem::exists(report) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    std::ifstream in(report);
    ASSERT_TRUE(in) << "the stand-in xdg-open never ran";
    std::stringstream arguments;
    arguments << in.rdbuf();
    // The 1 is the script's argument count, so the address arrived whole and unchanged.
    EXPECT_EQ(arguments.str(), "1\n" + url);
    EXPECT_FALSE(std::filesystem::exists(folder.pathOf("pwned")));
}

// A stand-in xdg-open that exits with `status`, as the real one does when it finds no browser.
TEST(services_Device, ALauncherThatFindsNoBrowserIsReportedOnceAndOneThatOpensIsNot) {
    for (int status : {3, 0}) {
        TempFolder folder;
        std::string script =
            folder.write("bin/xdg-open", "#!/bin/sh\nexit " + std::to_string(status) + "\n");
        chmod(script.c_str(), 0755);
        ScopedEnvironment environment;
        environment.set("PATH", folder.pathOf("bin") + ":/usr/bin:/bin");

        Device device;
        device.setLaunchBrowser(true);
        int reports = 0;
        ASSERT_TRUE(device.openUrl("https://example.com/", [&reports] { ++reports; }));
        // Polled as the director does each step, until the launcher is collected. A launcher
        // that succeeds reports nothing, so this one waits its full time and stays short.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (reports == 0 && std::chrono::steady_clock::now() < deadline) {
            device.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Further polls would reveal a second report for the same launcher.
        for (int i = 0; i < 20; ++i) device.poll();
        EXPECT_EQ(reports, status == 0 ? 0 : 1) << "exit " << status;
    }
}

TEST(services_Device, NoLauncherMeansNothingOpensAndSaysSoAtOnce) {
    TempFolder folder;
    ScopedEnvironment environment;
    // Nothing is written to this folder, so the search for xdg-open fails and openUrl can answer
    // false without waiting for a process.
    environment.set("PATH", folder.pathOf("empty"));
    Device device;
    device.setLaunchBrowser(true);
    EXPECT_FALSE(device.openUrl("https://example.com/"));
    Device headless;  // runs without a window start no browser at all
    EXPECT_FALSE(headless.openUrl("https://example.com/"));
    EXPECT_FALSE(headless.openUrl("file:///etc/passwd"));
}

}  // namespace
