// The online match's side of the scene: the listener slots, the waiting room, the three move
// messages, the rematch replies, leaving the room and the account updates. They wait for the
// online client (SEngineIO); until it exists they do nothing and no online match can start.
#include "match/GamePlay.h"

void GamePlay::createAllListener() {}

void GamePlay::removeAllListener() {}

int GamePlay::onlineLocalSeat() const { return 0; }

void GamePlay::startOnlineMatch() {}

void GamePlay::waitinScreenPlyBtnCallBack(engine::Button*) {}

void GamePlay::sendRoll(engine::Vec2) {}

void GamePlay::sendRollResult(bool) {}

void GamePlay::sendPick(int) {}

void GamePlay::onlineMatchWon(int) {}

void GamePlay::restartOnlineGame() {}

void GamePlay::requestOnlineRematch() {}

void GamePlay::leaveRoom() {}

void GamePlay::sendUserUpdate(const std::vector<std::pair<std::string, int>>&) {}

void GamePlay::sendPublicMessage(const std::string&) {}

void GamePlay::sendPrivateMessage(int, const std::string&) {}
