// The promotion strip: the feed, four icons a page, icons fetched one at a time and cached.
#include <cstdio>
#include <string>

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/action/Actions.h"
#include "engine/core/Director.h"
#include "engine/device/Device.h"
#include "engine/files/Files.h"
#include "engine/net/HttpClient.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "frontend/IconImage.h"
#include "frontend/MenuLoginMode.h"
#include "frontend/MoreGamesFeed.h"
#include "platform/Extras.h"

namespace {

// Fills the promotion strip in stages: the feed gives link and picture lists kept in
// GameController, createMoreGames builds one button per picture, and the missing pictures are
// downloaded one after another. iconCursor is the state of that chain: it names the icon being
// fetched, and each answer moves it on or schedules a retry. Pictures are cached in numbered
// files, so a later visit fetches only what is missing. The arrows change pages by showing and
// hiding existing buttons, never by moving them.
constexpr const char* kFeedPath = "/Quadrazo/MoreGames/more_games.json";
constexpr const char* kPlaceholder = "defaultMoreGames.jpg";
constexpr int kIconsPerPage = 4;
constexpr const char* kNoGamePageToast = "This game has no page to open yet";

// A host given without a scheme gets plain http. Trailing slashes are removed because the path
// already begins with one.
std::string promotionUrl(std::string host) {
    if (host.find("://") == std::string::npos) host = "http://" + host;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + kFeedPath;
}

bool fileExists(const std::string& path) {
    return engine::Director::instance().files().exists(path);
}

// Slot x positions for n icons, in the strip's own coordinates.
float slotX(int n, int slot, float stripWidth) {
    // The layout depends on the total number of icons, not on how many share the page. With 1 to 3
    // icons they are centred 130 apart; from 4 on, the fixed places are used, so with 6 icons the
    // second page fills offsets -195 and -65. The slot must be 0 to 3.
    const float mid = stripWidth / 2;
    if (n == 1) return mid;
    if (n == 2) return mid + (slot == 0 ? -65.0f : 65.0f);
    if (n == 3) return mid + 130.0f * static_cast<float>(slot - 1);
    const float four[] = {-195, -65, 65, 195};
    return mid + four[slot];
}

}  // namespace

// The number is the icon's index in the picture list, not an identity of the game, so a reordered
// feed would find other games' pictures under these names.
std::string MenuLoginMode::moreGamesCacheFile(int n) {
    std::string folder = engine::Director::instance().files().writablePath();
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    char name[32];
    std::snprintf(name, sizeof name, "moreGames%d.png", n);
    return folder + name;
}

void MenuLoginMode::requestMoreGamesFeed() {
    // Counted up before the request and down first thing in its answer, so the count is already
    // right when the handler runs.
    ++pendingRequests;
    engine::Director::instance().http().post(
        promotionUrl(GameController::getInstance()->clientConfig.promotionHost), "", this,
        [this](const engine::HttpResponse& response) {
            --pendingRequests;
            onAdsFetchCompleted(response);
        });
}

// A failed request or an unreadable feed leaves the strip and the stored lists untouched. A feed
// that does not mention visibility keeps the earlier setting.
void MenuLoginMode::onAdsFetchCompleted(const engine::HttpResponse& response) {
    if (!response.succeeded) return;
    const std::optional<MoreGamesFeed> feed = parseMoreGamesFeed(response.body);
    if (!feed) return;
    GameController* gc = GameController::getInstance();
    if (feed->isMoreGamesVisible) {
        gc->isMoreGamesVisible = *feed->isMoreGamesVisible;
        if (gc->isMoreGamesVisible) {
            moreGamesStrip->setVisible(true);
            // Emptied before the entries are appended below, so that a second fetch does not
            // double the icons.
            gc->moreGamesAppUrls.clear();
            gc->moreGamesImageUrls.clear();
        }
    }
    for (const MoreGamesFeed::App& app : feed->visibleApps) {
        if (app.appUrl) gc->moreGamesAppUrls.push_back(*app.appUrl);
        if (app.imageUrl) gc->moreGamesImageUrls.push_back(*app.imageUrl);
    }
    if (gc->isMoreGamesVisible) createMoreGames();
}

// Rebuilds the strip from the stored lists and can be called again at any time. The buttons are
// created before the download starts, because a finished picture is put on the button with the
// same index.
void MenuLoginMode::createMoreGames() {
    GameController* gc = GameController::getInstance();
    gc->setBoolForKey("isMoreGameLoaded", true);
    const int n = static_cast<int>(gc->moreGamesImageUrls.size());
    moreGamesStrip->removeAllChildren();
    // removeAllChildren has dropped the buttons, so the pointers to them must go as well. A
    // waiting retry is cancelled too, since it belongs to the old chain.
    moreGamesIcons.clear();
    backArrow = forwardArrow = nullptr;
    // Minus one means there is nothing to fetch, and it stays so when every picture is already
    // cached.
    iconCursor = -1;
    unschedule("retryMoreGamesIcon");
    iconRetryPause.reset();

    for (int i = 0; i < n; ++i) {
        const std::string cached = moreGamesCacheFile(i);
        if (gc->previousScene == 0) {
            // The first visit of a run fetches every icon again.
            iconCursor = 0;
            if (fileExists(cached)) engine::Director::instance().files().remove(cached);
        } else if (!fileExists(cached)) {
            // Only the first gap matters here. With files 0 and 1 present and 2 missing the chain
            // starts at 2, and later gaps are found as it goes on.
            iconCursor = i;
            break;
        }
    }

    const engine::Size strip = moreGamesStrip->getContentSize();
    const float y = strip.height / 2 - 20;
    for (int j = 0; j < n; ++j) {
        const std::string cached = moreGamesCacheFile(j);
        const std::string picture = fileExists(cached) ? cached : kPlaceholder;
        auto icon = engine::Button::create(picture, picture);
        // The tag is the index into the lists and icons; the paging and the tap handler both rely
        // on it.
        icon->setTag(j);
        icon->setName("moreGamesIcon");
        icon->setCallback([this](engine::Button* b) { moreGamesIconCallBack(b); });
        // The place within a page never changes: icon 5 has slot 5 % 4 = 1 and appears second on
        // the second page.
        icon->setPosition(slotX(n, j % kIconsPerPage, strip.width), y);
        if (j >= kIconsPerPage) {
            icon->setVisible(false);
            icon->setEnabled(false);
            // Scaled to nothing so that placeIconsOfPage can grow it into view later.
            icon->setScale(0);
        }
        moreGamesIcons.push_back(moreGamesStrip->addChild(std::move(icon)));
    }

    // Arrows exist only when there is more than one page; otherwise both pointers stay null. The
    // back arrow starts disabled and dimmed because the first page is showing.
    if (n > kIconsPerPage) {
        backArrow = scenewidgets::addButton(
            *moreGamesStrip, "moreGamesRight.png", {slotX(n, 0, strip.width) - 100, y}, 0,
            [this](engine::Button* b) { rightArrowBtnCallBack(b); });
        backArrow->setEnabled(false);
        backArrow->setOpacity(150);
        forwardArrow = scenewidgets::addButton(
            *moreGamesStrip, "moreGamesLeft.png", {slotX(n, 3, strip.width) + 100, y}, 0,
            [this](engine::Button* b) { leftArrowBtnCallBack(b); });
    }

    if (iconCursor >= 0) downloadMoreGamesIcon(iconCursor);
}

// An index outside the list starts no request and leaves pendingRequests alone.
void MenuLoginMode::downloadMoreGamesIcon(int n) {
    const auto& urls = GameController::getInstance()->moreGamesImageUrls;
    if (n < 0 || n >= static_cast<int>(urls.size())) return;
    ++pendingRequests;
    engine::Director::instance().http().get(urls[n], this,
                                            [this](const engine::HttpResponse& response) {
                                                --pendingRequests;
                                                onMoreGamesPhotoDownloaded(response);
                                            });
}

// iconCursor is not advanced on failure, so the same icon is tried again and the ones after it
// wait their turn. The cursor is read when the timer fires.
void MenuLoginMode::retryMoreGamesIcon() {
    // Asking again at once would be a busy loop of failing requests while the network is
    // down; wait longer after every failure in a row.
    scheduleOnce(
        "retryMoreGamesIcon", [this](float) { downloadMoreGamesIcon(iconCursor); },
        iconRetryPause.next());
}

void MenuLoginMode::onMoreGamesPhotoDownloaded(const engine::HttpResponse& response) {
    if (!response.succeeded) {
        retryMoreGamesIcon();
        return;
    }
    iconRetryPause.reset();
    // Advanced before the picture is saved, so a body that cannot be saved does not hold up the
    // chain. That icon keeps its placeholder.
    ++iconCursor;
    const int done = iconCursor - 1;
    const std::string cached = moreGamesCacheFile(done);
    if (done >= 0 && done < static_cast<int>(moreGamesIcons.size()) &&
        saveAsOpaquePng(response.body, cached)) {
        // A picture of the same name may be cached from an earlier visit.
        engine::Director::instance().textures().remove(cached);
        moreGamesIcons[done]->loadTextures(cached, cached);
    }

    const int n = static_cast<int>(GameController::getInstance()->moreGamesImageUrls.size());
    // Skips pictures already cached. After icon 2 the cursor is 3; if file 3 exists and 4 does
    // not, the cursor jumps to 4 and one download starts. With no gap left, the chain ends here.
    for (int i = iconCursor; i < n && iconCursor < static_cast<int>(moreGamesIcons.size()); ++i) {
        if (!fileExists(moreGamesCacheFile(i))) {
            iconCursor = i;
            downloadMoreGamesIcon(i);
            return;
        }
    }
}

void MenuLoginMode::moreGamesIconCallBack(engine::Button* sender) {
    if (gameState != MenuState::Main) return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(scenewidgets::kPressSound);
    const int tag = sender->getTag();
    // An icon whose feed entry has no link, or no browser to open it: say so, never nothing.
    if (tag < 0 || tag >= static_cast<int>(gc->moreGamesAppUrls.size())) {
        gc->getExtras()->displayToastMessage(kNoGamePageToast);
        return;
    }
    // Captures nothing, so it can be handed to openUrl without depending on this menu. It is used
    // both as the callback and when openUrl returns false.
    const auto noBrowser = [] {
        GameController::getInstance()->getExtras()->displayToastMessage(
            engine::Device::kNoBrowserMessage);
    };
    if (!engine::Director::instance().device().openUrl(gc->moreGamesAppUrls[tag], noBrowser))
        noBrowser();
}

// Shows the icons from one index to the other, both included, in either direction. Every icon is
// hidden and shrunk first, then those of the page are turned back and grown.
void MenuLoginMode::placeIconsOfPage(int from, int to) {
    for (engine::Button* icon : moreGamesIcons) {
        icon->stopAllActions();
        icon->setVisible(false);
        icon->setEnabled(false);
        icon->runAction(engine::ScaleTo::create(0.1f, 0));
    }
    const int step = from <= to ? 1 : -1;
    for (int i = from; i != to + step; i += step) {
        // A last page may be partly filled: with 6 icons, paging forward asks for 4 to 7, and 6
        // and 7 are skipped.
        if (i < 0 || i >= static_cast<int>(moreGamesIcons.size())) continue;
        engine::Button* icon = moreGamesIcons[i];
        // Stops the shrinking begun just above, which would otherwise compete with the growing.
        icon->stopAllActions();
        icon->setVisible(true);
        icon->setEnabled(true);
        icon->runAction(engine::ScaleTo::create(0.1f, 1));
    }
    // The 0.3 seconds outlast the icons' 0.1 second scaling and the arrow's 0.2 second press
    // effect.
    scheduleOnce(
        "startArrowTouch", [this](float dt) { startArrowTouch(dt); }, 0.3);
}

namespace {

// Leaves the arrow disabled, so one tap turns one page; startArrowTouch decides whether it comes
// back.
void pressEffect(engine::Button* arrow) {
    GameController::getInstance()->playSFX(scenewidgets::kPressSound);
    arrow->setEnabled(false);
    arrow->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.9f),
                                              engine::ScaleTo::create(0.1f, 1)));
}

}  // namespace

// Goes forward a page. Icons are stored in tag order, so the last visible one has the highest tag:
// with 3 highest, the next page is 4 to 7. It is read before placeIconsOfPage changes what is
// visible.
void MenuLoginMode::leftArrowBtnCallBack(engine::Button* sender) {
    if (gameState != MenuState::Main) return;
    pressEffect(sender);
    int highest = -1;
    for (engine::Button* icon : moreGamesIcons)
        if (icon->isVisible()) highest = icon->getTag();
    placeIconsOfPage(highest + 1, highest + kIconsPerPage);
}

// Goes back a page. With 4 as the lowest visible tag it asks for 3 down to 0, a descending range
// that placeIconsOfPage accepts.
void MenuLoginMode::rightArrowBtnCallBack(engine::Button* sender) {
    if (gameState != MenuState::Main) return;
    pressEffect(sender);
    int lowest = static_cast<int>(moreGamesIcons.size());
    for (engine::Button* icon : moreGamesIcons)
        if (icon->isVisible() && icon->getTag() < lowest) lowest = icon->getTag();
    placeIconsOfPage(lowest - 1, lowest - kIconsPerPage);
}

// Sets both arrows from the page now showing. With 8 icons, a highest visible tag of 3 means the
// first page and disables back, and 7 means the last and disables forward; a page in between
// enables both.
void MenuLoginMode::startArrowTouch(float) {
    if (backArrow == nullptr || forwardArrow == nullptr) return;
    int highest = -1;
    for (engine::Button* icon : moreGamesIcons)
        if (icon->isVisible()) highest = icon->getTag();
    // The dimmed opacity of 150 matches the look createMoreGames gives the back arrow at the
    // start.
    auto set = [](engine::Button* arrow, bool enabled) {
        arrow->setEnabled(enabled);
        arrow->setOpacity(enabled ? 255 : 150);
    };
    if (highest == kIconsPerPage - 1) {
        set(backArrow, false);
        set(forwardArrow, true);
    } else if (highest == static_cast<int>(moreGamesIcons.size()) - 1) {
        set(backArrow, true);
        set(forwardArrow, false);
    } else {
        set(backArrow, true);
        set(forwardArrow, true);
    }
}
