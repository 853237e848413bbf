/*
 * Compares the asset manifest with what the game asks for and with what the build wrote. Some
 * tests look only at names: uniqueness, numbered series, seat pictures and flags. Others read the
 * files from the content folder and check their format by signature, by decoding or by a phrase
 * they must contain. The second group therefore needs the content to have been generated first.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>
#include <string>

#include "ContentFiles.h"
#include "rules/BoardGeometry.h"
#include "tools/artgen/FlagArt.h"
#include "tools/artgen/ImageEncoding.h"
#include "tools/artgen/Manifest.h"

namespace artgen {
namespace {

bool startsWith(const std::string& bytes, std::string_view prefix) {
    // The compared range is cut to the length of the data, so a file shorter than the prefix gives
    // false and does not throw.
    return bytes.compare(0, prefix.size(), prefix) == 0;
}

// An ID3 tag is accepted on its own. Otherwise the first two bytes decide: with ff fb, fb & e0 is
// e0, so the sync is complete, and fb & 06 is 02, so the layer is valid.
bool isMp3(const std::string& bytes) {
    if (startsWith(bytes, "ID3")) return true;
    // An MPEG audio frame header: eleven sync bits, then a layer that is not "reserved".
    return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xff &&
           (static_cast<unsigned char>(bytes[1]) & 0xe0) == 0xe0 &&
           (static_cast<unsigned char>(bytes[1]) & 0x06) != 0;
}

TEST(artgenManifest, NamesAreUnique) {
    std::set<std::string> seen;
    // Inserting a name that is already in the set returns false in second, which reports the
    // duplicate by name.
    for (const Asset& asset : manifest()) EXPECT_TRUE(seen.insert(asset.name).second) << asset.name;
}

// The numbered series the scenes load, each over the numbers they use.
TEST(artgenManifest, HoldsEveryNumberOfEachSeries) {
    struct Series {
        const char* format;
        int first, last;
    };
    const Series series[] = {
        {"dice_rnd_%d.png", 1, 6},     {"diceanimation%d.png", 1, 4},
        {"homeParticle%d.png", 1, 10}, {"particle%d.png", 0, 3},
        {"profile%d.png", 1, 6},       {"botProfile%d.png", 1, 11},
        {"room%d.png", 1, 6},          {"player_selection_box%d.png", 2, 4},
        {"Player_txt%d.png", 1, 4},
    };
    for (const Series& s : series) {
        for (int n = s.first; n <= s.last; ++n) {
            char name[64];
            std::snprintf(name, sizeof name, s.format, n);
            EXPECT_NE(findAsset(name), nullptr) << name;
        }
        // The number after the last must be absent, so adding a picture such as dice_rnd_7.png
        // means raising the range in the table too.
        char beyond[64];
        std::snprintf(beyond, sizeof beyond, s.format, s.last + 1);
        EXPECT_EQ(findAsset(beyond), nullptr) << beyond;
    }
    for (int seat = 0; seat < rules::kSeats; ++seat) {
        EXPECT_NE(findAsset(rules::dotPicture(seat)), nullptr) << rules::dotPicture(seat);
        EXPECT_NE(findAsset(std::string("player_") + rules::colourName(seat) + "11.png"), nullptr);
    }
}

TEST(artgenManifest, HasTheDefaultFlagIndiaAndAtLeastTwentyOtherCountries) {
    EXPECT_NE(findAsset("default_Flag.png"), nullptr);
    EXPECT_NE(findAsset("flage/in.png"), nullptr);
    // India is left out of the count because it has its own check above.
    int others = 0;
    for (std::string_view code : flagCodes()) {
        EXPECT_EQ(code.size(), 2u) << code;
        EXPECT_NE(findAsset("flage/" + std::string(code) + ".png"), nullptr) << code;
        if (code != "in") ++others;
    }
    EXPECT_GE(others, 20);
}

// Reads what the build wrote: every name is there, whole, and of the kind it claims.
TEST(artgenManifest, EveryFileIsInTheContentFolderAndDecodes) {
    for (const Asset& asset : manifest()) {
        SCOPED_TRACE(asset.name);
        const std::optional<std::string> bytes = test::readContent(asset.name);
        // A missing or empty file ends the whole test here, so assets later in the manifest are
        // not looked at until it is there.
        ASSERT_TRUE(bytes.has_value()) << "missing from " << QUADRAZO_CONTENT_DIR;
        ASSERT_FALSE(bytes->empty());
        switch (asset.kind) {
            case AssetKind::Png: {
                const std::optional<Canvas> picture = decodePng(*bytes);
                ASSERT_TRUE(picture.has_value());
                EXPECT_GT(picture->width(), 0);
                EXPECT_GT(picture->height(), 0);
                break;
            }
            case AssetKind::Jpeg:
                // A JPEG opens with the start-of-image marker and closes with the end-of-image
                // marker, so checking both ends also catches a file that was cut short.
                EXPECT_TRUE(startsWith(*bytes, "\xff\xd8\xff"));
                EXPECT_EQ(bytes->substr(bytes->size() - 2), "\xff\xd9");
                break;
            case AssetKind::Mp3:
                EXPECT_TRUE(isMp3(*bytes));
                break;
            case AssetKind::Plist: {
                pugi::xml_document doc;
                EXPECT_TRUE(doc.load_string(bytes->c_str()));
                // In pugixml a missing child is a null node whose own children are null too, so
                // the chain is false, not a crash, when plist is absent.
                EXPECT_TRUE(doc.child("plist").child("dict"));
                break;
            }
            case AssetKind::Font:
                // OTTO marks OpenType with CFF outlines, the other signature TrueType outlines.
                // That one begins with a zero byte, so its length is given explicitly; otherwise
                // the string would come out empty and match every file.
                EXPECT_TRUE(startsWith(*bytes, "OTTO") ||
                            startsWith(*bytes, std::string("\0\1\0\0", 4)));
                break;
            case AssetKind::Text:
                EXPECT_NE(bytes->find("SIL OPEN FONT LICENSE"), std::string::npos);
                break;
        }
    }
}

TEST(artgenManifest, FontLicenceSitsBesideTheFont) {
    EXPECT_NE(findAsset(kFontFile), nullptr);
    EXPECT_NE(findAsset(kFontLicenceFile), nullptr);
    const std::optional<std::string> licence = test::readContent(kFontLicenceFile);
    ASSERT_TRUE(licence.has_value());
    EXPECT_NE(licence->find("Comic Neue"), std::string::npos);
}

// The music carries the LAME info frame, so players know the encoder's padding and can loop it
// without a gap.
TEST(artgenManifest, MusicStartsWithTheGaplessInfoFrame) {
    const std::optional<std::string> music = test::readContent("bgm_ingame.mp3");
    ASSERT_TRUE(music.has_value());
    const std::string head = music->substr(0, 600);
    // Encoders write Info for constant and Xing for variable bit rate, so either tag will do.
    EXPECT_TRUE(head.find("Info") != std::string::npos || head.find("Xing") != std::string::npos);
    EXPECT_NE(head.find("LAME"), std::string::npos);
}

}  // namespace
}  // namespace artgen
