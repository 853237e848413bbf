/*
 * Checks the text form of request data: compact JSON whose key order does not depend on the order
 * of insertion.
 */
#include <gtest/gtest.h>

#include "online/RequestData.h"

namespace {

TEST(online_RequestData, WritesKeysSortedAndCompact) {
    picojson::object data;
    // picojson keeps an object in a std::map, so "type" goes in first but comes out last.
    data["type"] = picojson::value(std::string("NORMAL"));
    data["receiverId"] = picojson::value(std::string(""));
    data["roomId"] = picojson::value(std::string("r 1"));
    data["msg"] = picojson::value(std::string("say \"hi\""));
    EXPECT_EQ(online::serializeRequest(data),
              R"({"msg":"say \"hi\"","receiverId":"","roomId":"r 1","type":"NORMAL"})");
    EXPECT_EQ(online::serializeRequest({}), "{}");
}

TEST(online_RequestData, FlagsAndNumbersGoOutAsText) {
    picojson::object data;
    data["a"] = online::flagText(true);
    data["b"] = online::flagText(false);
    data["c"] = online::numberText(-42);
    data["d"] = online::turnTimeText(30000);
    // The turn time is rounded and not cut off, so 1499.6 gives "1500"; 30000 goes out without a
    // decimal point.
    data["e"] = online::turnTimeText(1499.6);
    EXPECT_EQ(online::serializeRequest(data),
              R"({"a":"true","b":"false","c":"-42","d":"30000","e":"1500"})");
}

}  // namespace
