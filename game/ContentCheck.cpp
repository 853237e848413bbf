/*
 * Checks that all required files can be found and otherwise fails with a single message saying
 * what is missing and where it was searched.
 */
#include "game/ContentCheck.h"

#include "engine/files/Files.h"

namespace {

// Names at most `shown` items and counts the rest: five items with shown 3 give "a, b, c and 2
// more".
std::string joined(const std::vector<std::string>& items, std::size_t shown) {
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < shown; ++i) {
        if (i > 0) text += ", ";
        text += items[i];
    }
    if (items.size() > shown) text += " and " + std::to_string(items.size() - shown) + " more";
    return text;
}

}  // namespace

engine::Result<void> checkContent(const engine::Files& files,
                                  const std::vector<std::string>& required,
                                  const std::vector<std::string>& searched) {
    std::vector<std::string> missing;
    for (const std::string& name : required) {
        if (!files.exists(name)) missing.push_back(name);
    }
    if (missing.empty()) return {};
    // Passing the list's own size as the limit means no folder is cut from the message.
    const std::string where = searched.empty() ? "nowhere (the program's own folder is unknown)"
                                               : joined(searched, searched.size());
    // If nothing at all was found, the folder is probably the wrong one, and single names would
    // not help.
    const std::string what =
        missing.size() == required.size()
            ? "no game content found"
            : "the game content is incomplete (missing " + joined(missing, 3) + ")";
    return engine::fail(what + "; searched " + where +
                        ". Reinstall the game, or rebuild it with './quadrazo build'.");
}
