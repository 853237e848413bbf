/*
 * Players sign up with a live server, post pictures to /uploads/ as Base64 in a form body, and
 * fetch them back from /images/ under the owner's account id. The tests judge the server by its
 * replies alone: the status, the content type and the bytes, which decodePicture turns back into a
 * size. Pictures are made in memory, apart from one JPEG read from the fuzz corpus. A player must
 * exist before its upload, because the id from the sign-up is what names the photo.
 */
#include <fstream>
#include <iterator>

#include "HttpFetch.h"
#include "SocialSupport.h"
#include "protocol/Base64.h"
#include "server/photos/PictureCodec.h"

namespace server::e2e {
namespace {

class PhotosTest : public SocialServerTest {
  protected:
    // Small bounds, so that "too large" needs no large test data.
    PhotosTest()
        : SocialServerTest(
              R"("photo_max_pixels": 4096, "photo_max_bytes": 65536, "upload_burst": 50)") {}

    HttpReply upload(const std::string& id, const std::string& file,
                     const std::string& from = "127.0.0.1") {
        // The Base64 goes into the body without percent-encoding, so its '+', '/' and '=' are sent
        // as they are.
        return httpPost(server.port(), "/uploads/",
                        "id=" + id + "&av=" + protocol::base64Encode(file), from);
    }
    HttpReply photoOf(const std::string& id) {
        return httpGet(server.port(), "/images/" + id + ".png");
    }
};

std::string pngOf(std::uint32_t width, std::uint32_t height, std::uint8_t shade) {
    // Four bytes a pixel, all set to the shade, alpha included: 40 by 30 gives 4800 bytes.
    // Widening the first factor keeps the product out of 32-bit arithmetic.
    Picture picture{width, height,
                    std::vector<std::uint8_t>(std::size_t{width} * height * 4, shade)};
    return encodePng(picture);
}

TEST_F(PhotosTest, OwnerUploadsAndAnotherClientFetchesIt) {
    WireClient& ann = player("ann");
    WireClient& bob = player("bob");
    HttpReply none = photoOf(ann.userId);
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.body, "image not found");

    ASSERT_EQ(upload(ann.userId, pngOf(40, 30, 0x80)).status, 200);
    HttpReply fetched = photoOf(ann.userId);  // what Bob's client asks for
    ASSERT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.contentType, "image/png");
    engine::Result<Picture> decoded = decodePicture(fetched.body, 1 << 20);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->width, 40u);
    EXPECT_EQ(decoded->height, 30u);
    // The upload must be stored under Ann's id only.
    EXPECT_EQ(photoOf(bob.userId).status, 404);
}

TEST_F(PhotosTest, JpegIsStoredAsPng) {
    WireClient& ann = player("ann");
    std::ifstream seed(QUADRAZO_SOURCE_DIR "/tests/fuzz/server/corpus/picture/grey-4x4.jpg",
                       std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(seed)),
                           std::istreambuf_iterator<char>());
    // A seed file that can't be opened reads as an empty string, so it fails here and not as a
    // refused upload.
    ASSERT_EQ(jpeg.substr(0, 3), "\xff\xd8\xff");
    ASSERT_EQ(upload(ann.userId, jpeg).status, 200);
    HttpReply fetched = photoOf(ann.userId);
    ASSERT_EQ(fetched.status, 200);
    EXPECT_EQ(fetched.body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    engine::Result<Picture> decoded = decodePicture(fetched.body, 1 << 20);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->width, 4u);
    EXPECT_EQ(decoded->height, 4u);
}

TEST_F(PhotosTest, RefusedUploadsLeaveTheStoredPhotoAsItWas) {
    WireClient& ann = player("ann");
    WireClient& bob = player("bob");
    ASSERT_EQ(upload(ann.userId, pngOf(20, 20, 0x10)).status, 200);
    const std::string stored = photoOf(ann.userId).body;
    ASSERT_FALSE(stored.empty());
    const std::string good = pngOf(16, 16, 0xee);

    struct Case {
        const char* what;
        std::string body;
        std::string from;
    };
    // Against the fixture's bounds, 100 by 100 is 10,000 pixels (over 4096) and 200,000 characters
    // of Base64 stand for 150,000 bytes (over 65536). The good picture has 256 pixels, so size
    // can't be why the first two cases are refused.
    const Case cases[] = {
        // Bob is signed up from 127.0.0.1; this upload names Ann from another address.
        {"another account's id", "id=" + ann.userId + "&av=" + protocol::base64Encode(good),
         "127.0.0.2"},
        {"an id nobody is signed up as",
         "id=0123456789abcdef01234567&av=" + protocol::base64Encode(good), "127.0.0.1"},
        {"not a picture", "id=" + ann.userId + "&av=" + protocol::base64Encode("just some text"),
         "127.0.0.1"},
        {"not Base64", "id=" + ann.userId + "&av=@@@@", "127.0.0.1"},
        {"too many pixels",
         "id=" + ann.userId + "&av=" + protocol::base64Encode(pngOf(100, 100, 1)), "127.0.0.1"},
        {"a truncated PNG",
         "id=" + ann.userId + "&av=" + protocol::base64Encode(good.substr(0, good.size() / 2)),
         "127.0.0.1"},
        {"too many bytes", "id=" + ann.userId + "&av=" + std::string(200000, 'A'), "127.0.0.1"},
        {"no picture at all", "id=" + ann.userId, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        HttpReply reply = httpPost(server.port(), "/uploads/", c.body, c.from);
        EXPECT_GE(reply.status, 400) << c.what;
        // Compared after each case, so that a photo replaced or removed by a refused upload is
        // blamed on the right one.
        EXPECT_EQ(photoOf(ann.userId).body, stored) << c.what;
    }
    EXPECT_EQ(photoOf(bob.userId).status, 404);
    // Paths are only ever made of account ids.
    EXPECT_EQ(httpGet(server.port(), "/images/..%2Fserver.json").status, 404);
    // Here the slash is plain and the path ends in .png like a real photo's; the request before it
    // hides the slash as %2F.
    EXPECT_EQ(httpGet(server.port(), "/images/../server.json.png").status, 404);
}

}  // namespace
}  // namespace server::e2e
