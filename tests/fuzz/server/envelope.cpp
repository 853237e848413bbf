// The argument of a "req" event as it arrives: Base64 of XXTEA of the envelope.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "server/game/Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view sealed(reinterpret_cast<const char*>(data), size);
    if (const auto request = server::openRequest(sealed, fuzz::kKey)) {
        fuzz::check(request->envelope && request->envelope->IsObject());
        (void)request->data();
    }
    return 0;
}
