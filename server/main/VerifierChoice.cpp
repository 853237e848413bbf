/*
 * Builds the Facebook verifier the configuration asks for, with a description for the start-up
 * log. The name "graph" selects the Graph API; any other name gets the development verifier.
 * Errors gain a "social: " prefix, so the log shows which settings they concern.
 */
#include "server/main/VerifierChoice.h"

#include "server/social/DevelopmentVerifier.h"
#include "server/social/GraphApiVerifier.h"

namespace server {

engine::Result<ChosenVerifier> chooseVerifier(const ServerConfig& config) {
    const SocialSettings& social = config.social;
    if (social.verifier == "graph") {
        GraphApiSettings graph;
        graph.baseUrl = social.graphUrl;
        graph.appId = social.graphAppId;
        graph.appSecret = social.graphAppSecret;
        graph.timeout = social.graphTimeout;
        graph.caFile = social.graphCaFile;
        auto made = GraphApiVerifier::make(graph);
        if (!made) return engine::fail("social: " + made.error());
        return ChosenVerifier{std::move(made).value(),
                              "Facebook sign-in checked by " + social.graphUrl};
    }
    auto made = DevelopmentVerifier::make(config.developmentSecret, social.developmentFriendsFile);
    if (!made) return engine::fail("social: " + made.error());
    // The verifier is made even with an empty secret; only the description changes, so the log
    // shows that sign-in is off.
    return ChosenVerifier{std::move(made).value(),
                          config.developmentSecret.empty()
                              ? "Facebook sign-in off (no development secret)"
                              : "Facebook sign-in by development tokens"};
}

}  // namespace server
