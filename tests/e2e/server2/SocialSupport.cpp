/*
 * Seals device ids for sign-ups and pulls the friend ids out of a server event as plain strings.
 */
#include "SocialSupport.h"

#include "protocol/Envelope.h"

namespace server::e2e {

std::string SocialServerTest::sealedDevice(const std::string& device) {
    return protocol::sealEnvelope(device, kCipherKey);
}

std::vector<std::string> friendIds(const ServerEvent& event) {
    std::vector<std::string> ids;
    const rapidjson::Value& data = event.data();
    if (!data.IsArray()) return ids;
    for (const rapidjson::Value& entry : data.GetArray()) {
        // Entries without a string "_id" are skipped, so a malformed one shows up as a missing id.
        if (entry.IsObject() && entry.HasMember("_id") && entry["_id"].IsString())
            ids.push_back(entry["_id"].GetString());
    }
    return ids;
}

}  // namespace server::e2e
