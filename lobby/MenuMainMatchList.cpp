// The profile's list of the last matches kept on this device: when, who sat, who won; a tap
// watches the match again on the board.
#include <algorithm>
#include <string>

#include "app/GameController.h"
#include "app/SceneWidgets.h"
#include "engine/core/Director.h"
#include "engine/files/Files.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "lobby/MenuMain.h"
#include "online/MatchRecordFiles.h"
#include "online/MatchRecordReader.h"
#include "online/SEngineIO.h"

using scenewidgets::addButton;
using scenewidgets::addSprite;

namespace {

// Merges the match records kept on the device with those from the server into one list, newest
// first, where a tap replays the match. fillMatchList rebuilds everything each time: it runs when
// the list opens, showing at once what is at hand, and again when onMatchRecordsDone brings the
// server's answer. The stored records, their lines and the tags of the buttons share one index, so
// they must be filled and cleared together. createMatchListLayer has to run before the list is
// opened, and after the profile panel exists if the "Matches" button is to appear.
constexpr int kMatchListZ = 6;
constexpr float kEntryHeight = 130;
constexpr engine::Color3B kScrollBarColor{255, 184, 0};

std::string seatName(const online::MatchRecord::Seat& seat) {
    // Seats count from 0, so an unnamed seat 2 reads "Player 3".
    return seat.name.empty() ? "Player " + std::to_string(seat.seat + 1) : seat.name;
}

std::string seatsLine(const online::MatchRecord& record) {
    std::string line;
    for (const online::MatchRecord::Seat& seat : record.seats) {
        // The comma goes before each name but the first, giving "Ann, Player 2" with nothing
        // trailing.
        if (!line.empty()) line += ", ";
        line += seatName(seat);
    }
    return line;
}

std::string resultLine(const online::MatchRecord& record) {
    for (const online::MatchRecord::Seat& seat : record.seats)
        if (seat.seat == record.winner) return seatName(seat) + " won";
    // Also the answer when the winner's number belongs to none of the recorded seats.
    return "no winner";
}

// A button of the list's own: the name box with a word on it.
engine::Button* addWordButton(engine::Node& parent, const std::string& word, engine::Vec2 at,
                              std::function<void(engine::Button*)> onTap, const std::string& name) {
    engine::Button* button =
        addButton(parent, "player_name_box1.png", at, 150, std::move(onTap), name);
    auto label = scenewidgets::makeOutlinedLabel(word, 28);
    const engine::Size size = button->getContentSize();
    // The word is the button's child and placed by the button's own size, so it stays in the
    // middle and follows any scale set on the button later.
    label->setPosition(size.width / 2, size.height / 2);
    button->addChild(std::move(label));
    return button;
}

}  // namespace

void MenuMain::createMatchListLayer() {
    const engine::Vec2 c = centre();
    // The way in, on the profile panel beside the edit button.
    if (profileLayer != nullptr) {
        // The panel's grey picture is found by its file name to place the button on its lower
        // edge. If there is none, 320 below the centre is used.
        const engine::Sprite* gray = nullptr;
        for (engine::Node* child : profileLayer->getChildren())
            if (child->getFileName() == "grayBg.png") gray = static_cast<engine::Sprite*>(child);
        const float bottom = gray ? c.y - scenewidgets::drawnSize(*gray).height / 2 : c.y - 320;
        // Left of the edit button, clear of it.
        addWordButton(
            *profileLayer, "Matches", {c.x - 190, bottom},
            [this](engine::Button* b) { matchListBtnCallBack(b); }, "profileMatches")
            ->setScale(0.8f);
    }

    // Only an empty, hidden layer is made here; its contents come with each opening.
    auto layer = engine::Layer::create();
    layer->setName("matchListLayer");
    layer->setVisible(false);
    matchListLayer = addChild(std::move(layer), kMatchListZ);
}

void MenuMain::fillMatchList() {
    matchListLayer->removeAllChildren();
    // Cleared along with the buttons, whose tags are indexes into these vectors.
    matchRecords.clear();
    matchLines.clear();
    const engine::Vec2 c = centre();
    matchListLayer->addChild(engine::LayerColor::create({0, 0, 0, 190}));
    addSprite(*matchListLayer, "boxBg.png", c);
    engine::Sprite* gray = addSprite(*matchListLayer, "grayBg.png", c);
    const engine::Size graySize = scenewidgets::drawnSize(*gray);
    const engine::Vec2 grayOrigin{c.x - graySize.width / 2, c.y - graySize.height / 2};
    scenewidgets::addOutlinedLabel(*matchListLayer, "Last Matches", 36, {0, 0},
                                   {c.x, grayOrigin.y + graySize.height - 35});
    addButton(
        *matchListLayer, "close_button.png",
        {grayOrigin.x + graySize.width + 10, grayOrigin.y + graySize.height + 25}, 150,
        [this](engine::Button*) { closeMatchList(); }, "matchListClose");

    // The device's own record of a match is the evidence it saw; the server's fills in the
    // matches this device does not hold.
    struct Entry {
        // In seconds, whichever source the time comes from.
        std::int64_t when;
        std::string line;
        std::string text;
    };
    std::vector<Entry> entries;
    std::vector<std::string> ids;
    const auto add = [&](std::string text, std::int64_t keptAt) {
        auto record = online::readMatchRecord(text);
        if (!record) return;  // a damaged file is left for quadrazo-verify to say why
        // A record without an id cannot be compared with others, so it is listed without a check
        // for duplicates.
        if (!record->matchId.empty()) {
            if (std::find(ids.begin(), ids.end(), record->matchId) != ids.end()) return;
            ids.push_back(record->matchId);
        }
        // A record with no finishing time uses the time its file was kept. The server's records
        // pass 0 for that, so an undated one sorts to the end.
        const std::int64_t when = record->finishedAt > 0 ? record->finishedAt : keptAt;
        entries.push_back(
            {when,
             online::recordDate(when) + "  " + resultLine(*record) + "\n" + seatsLine(*record),
             std::move(text)});
    };
    // The device's files go first because the first record with a given id wins; a server copy of
    // the same match is then dropped.
    const std::string folder = engine::Director::instance().files().writablePath();
    // The file's time is in milliseconds and is divided to match finishedAt.
    for (online::KeptMatchRecord& kept : online::keptMatchRecordFiles(folder))
        add(std::move(kept.text), kept.keptAtMs / 1000);
    // Each text is copied, not moved, as the server's records are needed again at the next
    // filling.
    for (const std::string& text : serverMatchRecords) add(text, 0);
    // Entries of equal time keep the order they were added in, the device's ahead of the server's.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.when > b.when; });
    // The limit is applied after sorting, so it is the oldest matches that fall away, from either
    // source.
    for (std::size_t i = 0; i < entries.size() && i < online::kKeptMatchRecords; ++i) {
        matchLines.push_back(std::move(entries[i].line));
        matchRecords.push_back(std::move(entries[i].text));
    }

    if (matchRecords.empty()) {
        auto empty = scenewidgets::makeOutlinedLabel(kNoMatchesText, 30, {440, 0});
        empty->setHorizontalAlignment(engine::HAlign::Center);
        empty->setPosition(c);
        empty->setName("matchListEmpty");
        matchListLayer->addChild(std::move(empty));
        return;
    }
    const engine::Size view{480, 545};
    auto scroll = engine::ScrollView::create(view);
    scroll->setPosition(grayOrigin.x + 30, grayOrigin.y + 20);
    scroll->setBounceEnabled(true);
    scroll->setScrollBarEnabled(true);
    scroll->setScrollBarColor(kScrollBarColor);
    scroll->setScrollBarAutoHide(false);
    // At least as high as the view: four entries need 520 and get 545, five need 650 and scroll.
    const float innerHeight =
        std::max(view.height, kEntryHeight * static_cast<float>(matchRecords.size()));
    scroll->setInnerContainerSize({480, innerHeight});
    scroll->setName("matchList");
    engine::Node& inner = *scroll->getInnerContainer();
    for (std::size_t i = 0; i < matchRecords.size(); ++i) {
        // The centre of entry i, counted from the top: with five entries the first is at 585 and
        // the last at 65.
        const float y = innerHeight - kEntryHeight * (static_cast<float>(i) + 0.5f);
        engine::Button* entry = addButton(
            inner, "txtPanelBg.png", {235, y}, 150,
            [this](engine::Button* b) { matchEntryCallBack(b); }, "matchEntry" + std::to_string(i),
            static_cast<int>(i));
        entry->setScale(1.0f, 1.5f);
        auto line = scenewidgets::makeOutlinedLabel(matchLines[i], 24, {430, 0});
        line->setPosition(235, y);
        line->setName("matchLine" + std::to_string(i));
        // The text is a neighbour of the button, drawn above it, not its child; otherwise the
        // button's upright stretch of 1.5 would distort the letters.
        inner.addChild(std::move(line), 1);
    }
    matchListLayer->addChild(std::move(scroll));
}

void MenuMain::matchListBtnCallBack(engine::Button*) {
    // The list is reached only from the open profile, which closeMatchList brings back.
    if (!isProfileOpen || isMatchListOpen || matchListLayer == nullptr) return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(scenewidgets::kPressSound);
    // Filled before the server is asked, so the device's matches show without waiting or a
    // connection.
    fillMatchList();
    if (gc->isOnline)
        SEngineIO::getInstance()->getMatchRecords(static_cast<int>(online::kKeptMatchRecords));
    isProfileOpen = false;
    isMatchListOpen = true;
    profileLayer->setVisible(false);
    matchListLayer->setVisible(true);
}

void MenuMain::matchEntryCallBack(engine::Button* sender) {
    if (!isMatchListOpen || sender == nullptr) return;
    const auto index = static_cast<std::size_t>(sender->getTag());
    // A negative tag becomes a huge number in the cast above, so this one test rejects both ends.
    if (index >= matchRecords.size()) return;
    GameController* gc = GameController::getInstance();
    gc->playSFX(scenewidgets::kPressSound);
    // The board gets the record through GameController, so it must be in place before the scene is
    // created.
    gc->replayRecord = matchRecords[index];
    removeAllListener();
    gc->createScene(5, GameController::kReplayMatchMode);
}

void MenuMain::onMatchRecordsDone(int err, const std::vector<std::string>& records) {
    if (err != 0) return;  // the device's own records stay listed
    // Kept even if the list has been closed meanwhile; the next opening then includes these
    // records.
    serverMatchRecords = records;
    if (isMatchListOpen) fillMatchList();
}

void MenuMain::closeMatchList() {
    // A second call does nothing, so the profile is not opened again by a late tap.
    if (!isMatchListOpen) return;
    isMatchListOpen = false;
    isProfileOpen = true;
    matchListLayer->setVisible(false);
    profileLayer->setVisible(true);
}
