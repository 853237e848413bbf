/*
 * Turns the manifest into files on disk. Worker threads draw positions from one shared counter;
 * each asset is made, encoded according to its kind, written, and then counted or reported under a
 * mutex. One failed asset does not stop the others.
 */
#include "tools/artgen/Generator.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Result.h"
#include "tools/artgen/ImageEncoding.h"
#include "tools/artgen/Mp3Encoder.h"

namespace artgen {
namespace {

constexpr int kMusicBitRate = 128;
constexpr int kEffectBitRate = 96;

engine::Result<void> writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
        return engine::fail("cannot create " + path.parent_path().string() + ": " + ec.message());
    // Appending to the full name keeps the temporary file in the target's folder, so the rename
    // stays within one directory: "a.png" goes through "a.png.partial".
    std::filesystem::path temporary = path;
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return engine::fail("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) return engine::fail("cannot rename to " + path.string() + ": " + ec.message());
    return {};
}

}  // namespace

// The asset's kind picks the encoder, and the product must hold the matching type. A mismatch, or
// a canvas that is not ok, leaves the result empty.
std::optional<std::string> produceBytes(const Asset& asset) {
    Product made = asset.make();
    std::optional<std::string> bytes;
    switch (asset.kind) {
        case AssetKind::Png:
            if (const auto* picture = std::get_if<Canvas>(&made); picture && picture->ok())
                bytes = encodePng(*picture);
            break;
        case AssetKind::Jpeg:
            if (const auto* picture = std::get_if<Canvas>(&made); picture && picture->ok())
                bytes = encodeJpeg(*picture);
            break;
        case AssetKind::Mp3:
            // Looking for the prefix at position 0 makes this a starts-with test: "bgm_" names get
            // 128, other sounds 96.
            if (const auto* sound = std::get_if<synth::Sound>(&made))
                bytes = encodeMp3(
                    *sound, asset.name.rfind("bgm_", 0) == 0 ? kMusicBitRate : kEffectBitRate);
            break;
        case AssetKind::Plist:
        case AssetKind::Font:
        case AssetKind::Text:
            if (auto* text = std::get_if<std::string>(&made)) bytes = std::move(*text);
            break;
    }
    // Empty output counts as a failure, so no zero-length file is written.
    if (bytes && bytes->empty()) bytes.reset();
    return bytes;
}

GenerateReport generateContent(const std::filesystem::path& outDir) {
    const std::vector<Asset>& assets = manifest();
    // The assets are independent, so the build's cores share them; the longest (the sheets and
    // the music) start first.
    std::vector<size_t> order(assets.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Positions are moved, not assets, and both groups keep their manifest order: if only assets 1
    // and 3 of four qualify, the order becomes 1, 3, 0, 2.
    std::stable_partition(order.begin(), order.end(), [&](size_t i) {
        return assets[i].kind == AssetKind::Mp3 || assets[i].name.rfind("spriteSheet", 0) == 0;
    });
    GenerateReport report;
    std::mutex guard;
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment gives each position to one thread. The asset's make() therefore
        // runs alongside others and must not rely on unguarded shared state.
        for (size_t at = next++; at < order.size(); at = next++) {
            const Asset& asset = assets[order[at]];
            const std::optional<std::string> bytes = produceBytes(asset);
            const engine::Result<void> written = bytes
                                                     ? writeFile(outDir / asset.name, *bytes)
                                                     : engine::fail("could not make " + asset.name);
            // Locked after the slow work, so threads wait on each other just for the bookkeeping.
            std::lock_guard<std::mutex> lock(guard);
            if (written)
                ++report.written;
            else
                report.errors.push_back(written.error());
        }
    };
    // hardware_concurrency() may return 0, which the clamp raises to 1.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 4 threads means 3 in the pool.
    for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    // Threads finish in varying order; sorting makes the error list repeatable.
    std::sort(report.errors.begin(), report.errors.end());
    return report;
}

}  // namespace artgen
