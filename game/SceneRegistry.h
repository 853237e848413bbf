#pragma once

#include <string>
#include <vector>

class GameController;

// Hands the controller a factory for each scene the game has.
void registerScenes(GameController& controller);

// What the splash loads before anything can be shown, and the font every label uses.
std::vector<std::string> startupContent();
