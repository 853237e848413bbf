/*
 * Tests JsonReader, which reads forward through a text and reports bad input by an empty or false
 * result. The two helpers wrap a reader for a single value and also demand atEnd(), so leftover
 * text counts as a failure. The cases cover strings with their escapes and UTF-8, bounded
 * integers, and skipping whole values under a nesting limit.
 */
#include <gtest/gtest.h>

#include "protocol/JsonReader.h"

namespace {

using protocol::JsonReader;

std::optional<std::string> stringOf(std::string_view json) {
    JsonReader reader(json);
    auto s = reader.readString();
    if (!s || !reader.atEnd()) return std::nullopt;
    return s;
}

TEST(protocolJsonReader, ResolvesEscapesToUtf8) {
    const std::pair<const char*, std::string> cases[] = {
        {R"("")", ""},
        {R"("plain")", "plain"},
        {R"("q\"b\\s\/")", "q\"b\\s/"},
        {R"("\b\f\n\r\t")", "\b\f\n\r\t"},
        {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\u0000")", std::string(1, '\0')},
        {"\"caf\xC3\xA9 \xF0\x9F\x87\xA8\"", "caf\xC3\xA9 \xF0\x9F\x87\xA8"},
    };
    for (const auto& [json, expected] : cases) EXPECT_EQ(stringOf(json), expected) << json;
}

TEST(protocolJsonReader, RejectsMalformedStrings) {
    // Surrogates must come as a high one followed by a low one, and raw control characters are
    // refused. The byte cases include overlong forms (C0 AF, E0 80 AF), an encoded surrogate (ED
    // A0 80), a code point above U+10FFFF (F4 90 80 80) and cut-off sequences.
    const char* bad[] = {
        R"(")",
        R"("abc)",
        R"("\")",
        R"("\x")",
        R"("\u12")",
        R"("\u12G4")",
        R"("\ud800")",
        R"("\ud800\u0041")",
        R"("\udc00")",
        R"("\ud800\n")",
        "\"tab\there\"",
        "\"nl\n\"",
        "\"\xC3\"",
        "\"\xC3\x28\"",
        "\"\xC0\xAF\"",
        "\"\xE0\x80\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xFF\"",
        "\"\xF0\x9F\x98\"",
        "abc",
        "'single'",
    };
    for (const char* json : bad) EXPECT_FALSE(stringOf(json)) << json;
}

TEST(protocolJsonReader, ReadsBoundedUnsignedIntegers) {
    struct Case {
        const char* json;
        std::uint64_t max;
        std::optional<std::uint64_t> value;
    };
    // The maximum itself is allowed, so 100 passes and 101 fails. 18446744073709551615 is the
    // largest 64-bit value; one more must be refused and not wrap round to 0.
    const Case cases[] = {
        {"0", 100, 0},
        {"25000", 100000, 25000},
        {"100", 100, 100},
        {"101", 100, std::nullopt},
        {"01", 100, std::nullopt},
        {"-1", 100, std::nullopt},
        {"1.5", 100, std::nullopt},
        {"1e3", 100000, std::nullopt},
        {"", 100, std::nullopt},
        {"18446744073709551615", UINT64_MAX, UINT64_MAX},
        {"18446744073709551616", UINT64_MAX, std::nullopt},
        {"99999999999999999999999999", UINT64_MAX, std::nullopt},
    };
    for (const Case& c : cases) {
        JsonReader reader(c.json);
        // There is no atEnd() check here, so readUnsigned itself has to refuse "01", "1.5" and
        // "1e3" instead of stopping after the first digits.
        EXPECT_EQ(reader.readUnsigned(c.max), c.value) << c.json;
    }
}

bool skips(std::string_view json, int depth = JsonReader::kDefaultMaxDepth) {
    JsonReader reader(json, depth);
    // Without atEnd(), "[1]]" and "{}{}" would pass on their well-formed first part.
    return reader.skipValue() && reader.atEnd();
}

TEST(protocolJsonReader, SkipsEveryWellFormedValue) {
    const char* good[] = {
        "null",
        "true",
        "false",
        "0",
        "-0",
        "12.5e-3",
        "1E+9",
        R"("s")",
        "[]",
        "{}",
        R"( [1, "a", {"k": [true, null]}, -2.0] )",
        R"({"a":{"b":{"c":[]}}})",
    };
    for (const char* json : good) EXPECT_TRUE(skips(json)) << json;
}

TEST(protocolJsonReader, RefusesMalformedValues) {
    const char* bad[] = {
        "",         "nul",   "tru",        "True", "01",   "1.",    ".5",       "-",
        "1e",       "+1",    "[",          "[1,]", "[,1]", "[1 2]", "{",        "{\"a\"}",
        "{\"a\":}", "{a:1}", "{\"a\":1,}", "[1]]", "{}{}", "NaN",   "Infinity", "[\"a\" \"b\"]",
    };
    for (const char* json : bad) EXPECT_FALSE(skips(json)) << json;
}

TEST(protocolJsonReader, StopsAtTheNestingLimit) {
    // The limit counts open containers, the empty innermost one included: three levels pass at 3
    // and a fourth fails. Objects count like arrays.
    EXPECT_TRUE(skips("[[[]]]", 3));
    EXPECT_FALSE(skips("[[[[]]]]", 3));
    EXPECT_FALSE(skips(R"({"a":{"b":{"c":{}}}})", 3));
    // Deep enough to overflow the stack if nesting were unbounded.
    EXPECT_FALSE(skips(std::string(200000, '[') + std::string(200000, ']')));
}

}  // namespace
