#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The promotion feed as the start menu reads it: whether to show the strip, and the links of
// the visible apps in display order. Hidden apps are already left out, so they never shift the
// numbering of the others.
struct MoreGamesFeed {
    struct App {
        std::optional<std::string> appUrl;
        std::optional<std::string> imageUrl;
    };
    std::optional<bool> isMoreGamesVisible;
    std::vector<App> visibleApps;
};

// Empty when the body is not a JSON object, or nests deeper than outside text may.
std::optional<MoreGamesFeed> parseMoreGamesFeed(std::string_view body);
