#pragma once

#include <string>

#include "OnlineSceneBed.h"

namespace engine {
class Node;
}

// The online lobby reached through the start menu, with the sign-up answer's bonus figures.
struct SignupFigures {
    int dailyBonusDay = 0;
    int fbBonus = 0;
    int videoBonusTime = 5;
    int videoBonusCoin = 25;
};

std::string signupWith(const SignupFigures& figures);
// The user's own record as "GUI" answers it.
std::string ownRecord(int coins, const std::string& name = "Guest0001",
                      const std::string& extra = "");

class SocialLobbyBed : public OnlineSceneBed {
  public:
    // Signs up, answers the own record with `coins` and lets the own photo arrive.
    bool enterLobby(const std::string& button, int coins, const SignupFigures& figures = {});
    // A report of the host, through the main-thread queue as the host sends it.
    void hostReports(int entry);
    // Draws frames from here on, for shot(); the destructor lets the renderer go.
    bool drawFrames();
    ~SocialLobbyBed();
    // The node so named, hidden or disabled as well.
    engine::Node* anyNode(const std::string& name) const;
    // A label's text, shown or not ("<none>" when there is no such label).
    std::string textOf(const std::string& name) const;
    // The "fields" object of the last "UUI" request, as text; "<none>" without one.
    std::string lastUpdatedFields();

  private:
    bool drawing_ = false;
};
