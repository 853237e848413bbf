#include "server/main/VerifierChoice.h"

#include "server/social/DevelopmentVerifier.h"
#include "server/social/GraphApiVerifier.h"

namespace server {

ChosenVerifier chooseVerifier(const ServerConfig& config) {
    const SocialSettings& social = config.social;
    if (social.verifier == "graph") {
        GraphApiSettings graph;
        graph.baseUrl = social.graphUrl;
        graph.appId = social.graphAppId;
        graph.appSecret = social.graphAppSecret;
        graph.timeout = social.graphTimeout;
        graph.caFile = social.graphCaFile;
        GraphApiVerifier::Made made = GraphApiVerifier::make(graph);
        if (!made.verifier) return {nullptr, "social: " + made.error, ""};
        return {std::move(made.verifier), "", "Facebook sign-in checked by " + social.graphUrl};
    }
    DevelopmentVerifier::Made made =
        DevelopmentVerifier::make(config.developmentSecret, social.developmentFriendsFile);
    if (!made.verifier) return {nullptr, "social: " + made.error, ""};
    return {std::move(made.verifier), "",
            config.developmentSecret.empty()
                ? "Facebook sign-in off (no development secret)"
                : "Facebook sign-in by development tokens"};
}

}  // namespace server
