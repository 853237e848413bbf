/*
 * Checks that the client configuration is parsed exactly and that bad input is refused with a
 * message worth showing to a user. Most tests hand text straight to parseClientConfig() with a
 * file name used only in messages; the others go through loadClientConfig() to cover what depends
 * on the file itself. Both return a result holding either the configuration or an error string.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/ClientConfig.h"

namespace {

TEST(ClientConfig, MissingFileGivesLocalDefaultsAndNoKeys) {
    const auto result = loadClientConfig("/nonexistent/quadrazo/client.conf");
    // A missing file counts as success with defaults. The assertion stops the test here on
    // failure, because the lines below read the value.
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->serverHost, "127.0.0.1");
    EXPECT_EQ(result->serverPort, 25500);
    EXPECT_TRUE(result->cipherKey.empty());
    EXPECT_TRUE(result->accessKey.empty());
    EXPECT_EQ(result->defaultDeviceId.size(), 16u);
}

TEST(ClientConfig, ReadsEveryKey) {
    // The text also covers a comment line, an equals sign without spaces around it, and a key with
    // an empty value, which is accepted.
    const auto result = parseClientConfig(
        "# local server\n"
        "server_host = games.example.org\n"
        "server_port=26000\n"
        "promotion_host = http://promo.example.org\n"
        "internet_check_url = http://check.example.org/\n"
        "cipher_key = 0123456789abcdef\n"
        "access_key = ABCD1234\n"
        "certificate = \n"
        "default_device_id = 1111222233334444\n"
        "guest_email = guest@example.org\n"
        "facebook_email_domain = @fb.example.org\n"
        "facebook_dev_id = 42\n",
        "client.conf");
    ASSERT_TRUE(result) << result.error();
    const ClientConfig& c = *result;
    EXPECT_EQ(c.serverHost, "games.example.org");
    EXPECT_EQ(c.serverPort, 26000);
    EXPECT_EQ(c.promotionHost, "http://promo.example.org");
    EXPECT_EQ(c.internetCheckUrl, "http://check.example.org/");
    EXPECT_EQ(c.cipherKey, "0123456789abcdef");
    EXPECT_EQ(c.accessKey, "ABCD1234");
    EXPECT_EQ(c.certificate, "");
    EXPECT_EQ(c.defaultDeviceId, "1111222233334444");
    EXPECT_EQ(c.guestEmail, "guest@example.org");
    EXPECT_EQ(c.facebookEmailDomain, "@fb.example.org");
    EXPECT_EQ(c.facebookDevId, "42");
}

TEST(ClientConfig, MalformedFilesNameTheFileLineAndProblem) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"server_host\n", "my.conf:1: expected 'key = value', found 'server_host'"},
        {"\n\ncolour = red\n", "my.conf:3: unknown key 'colour'"},
        {"server_port = 99999\n", "my.conf:1: server_port must be a port number from 1 to 65535"},
        {"server_port = 25x\n", "my.conf:1: server_port must be a port number from 1 to 65535"},
        {"cipher_key = short\n", "my.conf:1: cipher_key must be exactly 16 characters, found 5"},
        {"access_key = 123456789\n", "my.conf:1: access_key must be exactly 8 characters, found 9"},
        // What a terminal would obey is shown escaped, and a long line is cut.
        {"\x1b[2J\x1b]0;x\x07 = 1\n",
         "my.conf:1: contains control characters, found '\\x1b[2J\\x1b]0;x\\x07 = 1'"},
        {"\xff\xfe\xc3 = 1\n", "my.conf:1: unknown key '\\xff\\xfe\\xc3'"},
        {"Grüße = 1\n", "my.conf:1: unknown key 'Grüße'"},
    };
    for (const Case& c : cases) {
        const auto result = parseClientConfig(c.text, "my.conf");
        EXPECT_FALSE(result) << c.text;
        EXPECT_EQ(result.error(), c.error);
    }
}

TEST(ClientConfig, ANulByteInAValueIsRefusedNotCut) {
    // Cut at the NUL, "abc\0..." would become a different, valid-looking key.
    using namespace std::string_literals;
    // The s suffix keeps the full length of the literal. Converted from a plain literal, the
    // string would end at the NUL and the parser would never see it.
    const std::string text = "server_host = good.example\0evil.example\n"s;
    const auto result = parseClientConfig(text, "my.conf");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error(), "my.conf:1: contains a NUL byte (is this a text file?)");
}

TEST(ClientConfig, OnlyARegularFileOfModestSizeIsRead) {
    // The process number keeps test runs at the same time out of each other's files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quadrazo-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string huge = (folder / "huge.conf").string();
    {
        // The inner block closes the stream, so its text is written out before the file is
        // resized.
        std::ofstream out(huge);
        out << "server_host = example.org\n";
    }
    // 200 MB of holes: as large as the real thing, without the disk.
    std::filesystem::resize_file(huge, 200u * 1024 * 1024);
    const std::string justOver = (folder / "just-over.conf").string();
    {
        std::ofstream out(justOver);
        // 65535 characters, a newline and one more character make 65537 bytes, one over the limit
        // of 65536. The bulk is a comment line, so size is the only thing to object to.
        out << std::string(64 * 1024 - 1, '#') << "\nx";
    }
    struct Case {
        std::string path;
        std::string error;
    };
    // A folder and a device are refused by type. /dev/zero never reaches an end, so reading it
    // until end of file would not finish.
    const Case cases[] = {
        {folder.string(),
         folder.string() +
             ": not a regular file (the configuration is a text file of key = value lines)"},
        {"/dev/zero",
         "/dev/zero: not a regular file (the configuration is a text file of key = value lines)"},
        {huge, huge + ": larger than 64 KiB, which no configuration is"},
        {justOver, justOver + ": larger than 64 KiB, which no configuration is"},
    };
    for (const Case& c : cases) {
        const auto result = loadClientConfig(c.path);
        EXPECT_FALSE(result) << c.path;
        EXPECT_EQ(result.error(), c.error);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
