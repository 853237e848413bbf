// The online match. The match scene already keeps its place for it: the listener slots, the
// three move messages, the rematch replies, the room's leaving and the account updates. The
// synchronisation itself (waiting room, echoes of rolls and picks, turn announcements) comes
// with the online client; until then these do nothing and an online match is never started.
#include "match/GamePlay.h"

void GamePlay::createAllListener() {}

void GamePlay::removeAllListener() {}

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
