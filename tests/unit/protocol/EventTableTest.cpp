/*
 * Keeps the event table, its handlers and the protocol document in step. The codes are read out of
 * the document's headings and compared with protocol::kEvents in both directions, so adding or
 * removing an event on one side alone fails. The table is also checked by itself for duplicate
 * codes and for handlers that fit the direction.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "protocol/EventTable.h"

namespace {

// The codes named in the headings ("### SENDMSG, SENDOPER, SENDCHAT") of the protocol document.
std::set<std::string> documentedCodes() {
    std::ifstream file(std::string(QUADRAZO_SOURCE_DIR) + "/docs/protocol.md");
    std::set<std::string> codes;
    std::string line;
    // At least two capitals or underscores in a row, so ordinary capitalised words in a heading
    // are not taken for codes.
    const std::regex word("[A-Z][A-Z_]+");
    while (std::getline(file, line)) {
        if (line.rfind("### ", 0) != 0) continue;
        for (std::sregex_iterator it(line.begin(), line.end(), word), end; it != end; ++it)
            codes.insert(it->str());
    }
    return codes;
}

TEST(EventTable, TheProtocolDocumentHasASectionForEveryEvent) {
    const std::set<std::string> documented = documentedCodes();
    // A file that cannot be opened yields an empty set; stopping here avoids one failure for every
    // row.
    ASSERT_FALSE(documented.empty()) << "docs/protocol.md not found or without sections";
    for (const protocol::EventRow& row : protocol::kEvents)
        EXPECT_TRUE(documented.count(std::string(row.code))) << row.code << " is not documented";
    for (const std::string& code : documented)
        EXPECT_LT(protocol::eventIndex(code), protocol::kEvents.size())
            << code << " is documented but not in the table";
}

TEST(EventTable, CodesAreUniqueAndOnlyRequestsHaveAHandler) {
    std::set<std::string_view> seen;
    for (const protocol::EventRow& row : protocol::kEvents) {
        EXPECT_TRUE(seen.insert(row.code).second) << row.code << " twice";
        const bool request = row.direction != protocol::Direction::toClient;
        EXPECT_EQ(request, row.handler != protocol::Handler::none) << row.code;
    }
    EXPECT_EQ(protocol::handlerOf("SM"), protocol::Handler::room);
    EXPECT_EQ(protocol::handlerOf("JR"), protocol::Handler::lobby);
    EXPECT_EQ(protocol::handlerOf("PT"), protocol::Handler::none);  // the server's own push
    // An unknown code gives none just as a push does, so none alone does not tell them apart.
    EXPECT_EQ(protocol::handlerOf("NOPE"), protocol::Handler::none);
}

}  // namespace
