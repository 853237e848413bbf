#include <gtest/gtest.h>

#include "StoreTestSupport.h"

namespace server::test {
namespace {

std::pair<StoreStatus, std::vector<std::string>> link(Store& store, const std::string& id,
                                                      std::vector<std::string> facebookIds) {
    Completion<StoreStatus, std::vector<std::string>> linked;
    store.linkFacebookFriends(id, std::move(facebookIds), linked.callback());
    auto [status, ids] = linked.get();
    return {status, ids};
}

Account facebookUser(Store& store, const std::string& facebookId) {
    auto [status, account] = awaitAccount(
        [&](auto done) { store.findOrCreateFacebook(facebookId, facebookId, 1000, done); });
    EXPECT_EQ(status, StoreStatus::ok);
    return account;
}

// Friends are linked when the second of two friends signs up, and either side reads the link.
TEST(SqliteFriends, AreLinkedBothWaysOnceBothHaveAccounts) {
    StoreFolder folder;
    auto store = folder.open();
    const Account ann = facebookUser(*store, "fb-ann");
    auto [first, none] = link(*store, ann.id, {"fb-bob", ""});
    EXPECT_EQ(first, StoreStatus::ok);  // a friend without an account yet is not an error
    EXPECT_TRUE(none.empty());

    const Account bob = facebookUser(*store, "fb-bob");
    auto [second, bobs] = link(*store, bob.id, {"fb-ann", "fb-bob"});
    EXPECT_EQ(second, StoreStatus::ok);
    EXPECT_EQ(bobs, std::vector<std::string>{ann.id});

    Completion<StoreStatus, std::vector<std::string>> anns;
    store->friendsOf(ann.id, anns.callback());
    EXPECT_EQ(anns.get(), std::make_tuple(StoreStatus::ok, std::vector<std::string>{bob.id}));
}

}  // namespace
}  // namespace server::test
