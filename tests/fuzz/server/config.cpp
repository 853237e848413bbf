// The server's configuration file, with an empty environment (the keys must then come from
// the file).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FuzzCheck.h"
#include "server/config/ConfigLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const server::Environment none = [](std::string_view) { return std::optional<std::string>(); };
    const server::ConfigResult result = server::parseConfig(text, none, "/nonexistent-base");
    if (!result) fuzz::check(!result.error().message().empty());
    return 0;
}
