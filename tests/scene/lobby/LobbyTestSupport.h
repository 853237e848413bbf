/*
 * Opens the lobby through the start menu and drives it by taps and key presses, as a player would.
 * `openLobby` has to come first, because it sets the `lobby` pointer that the row helpers use. A
 * failed assertion in a void helper ends only that helper, so a test that must not go on wraps the
 * call in ASSERT_NO_FATAL_FAILURE.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FrontendTestBed.h"
#include "app/GameController.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "lobby/MenuMain.h"

// The lobby as the start menu opens it for a mode button ("PlayWithAI" or "PlayLocally").
class LobbyTest : public ::testing::Test {
  protected:
    void openLobby(const char* modeButton) {
        bed.launch();
        bed.advance(0.75);
        ASSERT_TRUE(bed.tap(modeButton));
        bed.advance(0.1);
        ASSERT_EQ(bed.currentScene(), 2);
        lobby = MenuMain::menuMainObject;
        ASSERT_NE(lobby, nullptr);
    }

    // Taps a node a player could touch; a hidden or covered one fails the test instead.
    void tapOn(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Result<void> reach = bed.automation.reachable(*node);
        ASSERT_TRUE(reach) << "cannot tap " << node->getName() << node->getFileName() << ": "
                           << reach.error();
        // The tap is sent to a point on the screen, not to the node, so without the check above it
        // could land on whatever lies on top.
        bed.automation.tap(bed.automation.tapPoint(*node));
    }
    void tapCount(int players) {
        ASSERT_TRUE(bed.tap("player_selection_box" + std::to_string(players) + ".png"));
    }
    void tapColourOfRow(int row) { tapOn(lobby->colorButton(row)); }
    // In the open colour popup: the check box of a seat.
    void chooseSeat(int seat) {
        // The seat is the box's place in tree order. The list is taken before the tap and the loop
        // only counts afterwards, so boxes that went away with the popup are not touched.
        int seen = 0;
        for (engine::Node* box : findAll("checkbox2.png"))
            if (seen++ == seat) tapOn(box);
    }
    void typeName(int row, const std::string& text) {
        ASSERT_TRUE(bed.tap("nameField" + std::to_string(row)));
        // Twelve presses are more than the ten characters a name can hold, so the field is empty
        // before typing.
        for (int i = 0; i < 12; ++i) bed.automation.pressBackspace();
        ASSERT_TRUE(bed.automation.type(text) || text.empty());
        lobby->nameField(row)->unfocus();
    }
    std::string nameIn(int row) const { return lobby->nameField(row)->getText(); }
    std::string message() const {
        return bed.automation.labelText("setupMessage").value_or("<none>");
    }

    std::vector<engine::Node*> findAll(const std::string& file) const {
        std::vector<engine::Node*> found;
        collect(bed.director.getRunningScene(), file, found);
        return found;
    }
    // Parents come before their children, and a hidden node hides its whole subtree from the
    // result.
    static void collect(engine::Node* node, const std::string& file,
                        std::vector<engine::Node*>& found) {
        if (node == nullptr || !node->isVisible()) return;
        if (node->getFileName() == file) found.push_back(node);
        for (engine::Node* child : node->getChildren()) collect(child, file, found);
    }

    FrontendTestBed bed;
    // Refers into `bed`, which must therefore be declared before it.
    GameController& gc = bed.controller;
    // Not owned. It is out of date once the lobby closes, so a test that opens the lobby again has
    // to read `menuMainObject` anew.
    MenuMain* lobby = nullptr;
};
