// The client configuration file, written by hand.
#include "FuzzInput.h"
#include "app/ClientConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)parseClientConfig(fuzz::text(data, size), "client.conf");
    return 0;
}
