// The promotion feed, as the start menu reads it from the promotion host.
#include "FuzzInput.h"
#include "frontend/MoreGamesFeed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)parseMoreGamesFeed(fuzz::text(data, size));
    return 0;
}
