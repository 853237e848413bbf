#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

// A small strict JSON reader (RFC 8259) for text from outside: it never reads past its input,
// refuses what is malformed, and nests no deeper than its limit, so it cannot exhaust the stack.
// Each read skips leading whitespace and returns nullopt or false on anything unexpected; the
// position is then meaningless and the caller gives up.
class JsonReader {
  public:
    static constexpr int kDefaultMaxDepth = 32;

    explicit JsonReader(std::string_view text, int maxDepth = kDefaultMaxDepth);

    // The next significant character without taking it; '\0' at the end.
    char peek();
    // Takes `c` when it is the next significant character.
    bool consume(char c);
    // True when only whitespace is left.
    bool atEnd();

    // A string with its escapes resolved to UTF-8; raw bytes must be valid UTF-8.
    std::optional<std::string> readString();
    // A non-negative integer without fraction or exponent, at most `max`.
    std::optional<std::uint64_t> readUnsigned(std::uint64_t max);
    // Checks and passes over any one value.
    bool skipValue();

  private:
    bool skipValueAt(int depth);
    bool skipNumber();
    bool skipLiteral(std::string_view word);
    bool readEscape(std::string& out);
    bool readRawUtf8(std::string& out);
    std::optional<std::uint32_t> readHex4();
    void skipWhitespace();

    std::string_view text_;
    std::size_t at_ = 0;
    int maxDepth_;
};

}  // namespace protocol
