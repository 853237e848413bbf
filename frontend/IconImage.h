#pragma once

#include <string>
#include <string_view>

// Decodes a downloaded picture (PNG, JPEG...) and writes it as a PNG without alpha. False when
// the bytes are not a picture or the file cannot be written.
bool saveAsOpaquePng(std::string_view pictureBytes, const std::string& pngPath);
