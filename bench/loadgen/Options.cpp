/*
 * Turns the command line into an Options value by way of a map from option names to readers. A
 * reader parses the text after its option, stores it in the field and returns false if it is not
 * acceptable. Parsing stops at the first bad option, and options left out keep their defaults.
 */
#include "bench/loadgen/Options.h"

#include <charconv>
#include <functional>
#include <map>

namespace loadgen {

namespace {

// Accepts the text only if the number uses it up completely and lies within the inclusive range:
// "12x" is refused because parsing ends before the x. The output is untouched on failure.
template <typename Number>
bool parseNumber(const std::string& text, Number& out, Number low, Number high) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

}  // namespace

std::string usage() {
    return "usage: quadrazo-loadgen --port P --cipher-key K --access-key A [--host 127.0.0.1]\n"
           "  [--tables 100] [--seats 2] [--idle 0] [--fee 10] [--turn-ms 60000]\n"
           "  [--move-gap-ms 200] [--chat-gap-ms 0] [--threads 1] [--sources 8]\n"
           "  [--connect-rate 2000] [--warmup 3] [--seconds 10] [--sample-seconds 0]\n"
           "  [--server-pid PID] [--quick-ack 0|1]\n";
}

engine::Result<Options> parseOptions(int argc, char** argv) {
    Options o;
    using Reader = std::function<bool(const std::string&)>;
    // Makes a reader for a numeric field. The field is captured by reference, so the reader writes
    // straight into o, while the bounds are copied. Bounds and field must have the same type for
    // parseNumber to compile, hence the casts for the port and the pid.
    auto whole = [](auto& field, auto low, auto high) -> Reader {
        return [&field, low, high](const std::string& text) {
            return parseNumber(text, field, decltype(low)(low), decltype(low)(high));
        };
    };
    const std::map<std::string, Reader> readers = {
        {"--host",
         [&](const std::string& t) {
             o.host = t;
             return !t.empty();
         }},
        {"--port", whole(o.port, (unsigned short)1, (unsigned short)65535)},
        {"--cipher-key",
         [&](const std::string& t) {
             // Stored before it is checked; a refused value is dropped together with o when
             // parsing fails.
             o.cipherKey = t;
             return t.size() == 16;
         }},
        {"--access-key",
         [&](const std::string& t) {
             o.accessKey = t;
             return !t.empty();
         }},
        {"--tables", whole(o.tables, 0, 1'000'000)},
        {"--seats", whole(o.seats, 2, 4)},
        {"--idle", whole(o.idle, 0, 1'000'000)},
        {"--fee",
         [&](const std::string& t) {
             o.fee = t;
             return !t.empty();
         }},
        {"--turn-ms", whole(o.turnMs, 100, 600'000)},
        {"--move-gap-ms", whole(o.moveGapMs, 0.0, 600'000.0)},
        {"--chat-gap-ms", whole(o.chatGapMs, 0, 600'000)},
        {"--threads", whole(o.threads, 1, 256)},
        {"--sources", whole(o.sources, 1, 250)},
        {"--connect-rate", whole(o.connectRate, 1, 1'000'000)},
        {"--warmup", whole(o.warmupSeconds, 0, 3600)},
        {"--seconds", whole(o.seconds, 1, 24 * 3600)},
        {"--sample-seconds", whole(o.sampleSeconds, 0, 3600)},
        {"--server-pid", whole(o.serverPid, pid_t(1), pid_t(1 << 30))},
        {"--quick-ack",
         [&](const std::string& t) {
             o.quickAck = t == "1";
             return t == "0" || t == "1";
         }},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        auto reader = readers.find(name);
        if (reader == readers.end()) {
            return engine::fail("unknown option " + name);
        }
        // The bounds test comes first, so an option that is the last word fails here instead of
        // having a missing value read.
        if (i + 1 >= argc || !reader->second(argv[i + 1])) {
            return engine::fail("option " + name + " needs a valid value");
        }
        // Steps over the value; the loop's own increment then reaches the next name. A repeated
        // option keeps its last value.
        ++i;
    }
    // The readers run only for options that were given, so this catches keys that were left out.
    if (o.cipherKey.size() != 16 || o.accessKey.empty()) {
        return engine::fail("--cipher-key (16 characters) and --access-key are required");
    }
    return o;
}

}  // namespace loadgen
