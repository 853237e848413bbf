// A photo upload's file after its Base64: any bytes, told apart as PNG or JPEG by their start.
// What decodes must survive the re-encoding the server stores, pixel for pixel.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "server/photos/PictureCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const engine::Result<server::Picture> decoded = server::decodePicture(file, 512 * 512);
    if (!decoded) {
        fuzz::check(!decoded.error().empty());
        return 0;
    }
    const server::Picture& picture = *decoded;
    fuzz::check(picture.rgba.size() == std::size_t{picture.width} * picture.height * 4);
    const std::string png = server::encodePng(picture);
    fuzz::check(!png.empty());
    const engine::Result<server::Picture> again = server::decodePicture(png, 512 * 512);
    fuzz::check(again && again->rgba == picture.rgba);
    return 0;
}
