#pragma once

class GameController;

// Hands the controller a factory for each scene the game has.
void registerScenes(GameController& controller);
