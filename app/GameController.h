#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ClientConfig.h"
#include "app/Friends.h"
#include "app/SeatType.h"

namespace engine {
class Scene;
class SettingsStore;
}  // namespace engine
class Extras;

// The application-wide controller every scene reaches: scene flow, the match setup the menus
// hand to the match, the account figures, the server's configuration, settings, clock, random
// numbers and sound. Created on first use and never destroyed; all fields are public because
// the scenes read and write them directly.
class GameController {
  public:
    using SceneFactory = std::function<std::unique_ptr<engine::Scene>(int arg)>;

    static GameController* getInstance();
    static GameController* gameObject;

    // Scene flow. Numbers: 0 splash, 1 start menu, 2 lobby, 5 match; others switch nothing
    // but still move the bookkeeping.
    void createScene(int type, int arg);
    void registerScene(int type, SceneFactory factory);

    int currentScene = 0;
    int previousScene = 0;

    // The match setup, indexed by seat (0 Red, 1 Green, 2 Yellow, 3 Blue).
    int playerCount = 0;
    int localSeat = 0;
    std::array<bool, 4> noOfColorSelected{};
    std::array<SeatType, 4> seatType{};
    std::array<std::string, 4> seatName;
    bool isOnline = false;
    bool isPrivateRoom = false;
    int matchFee = 0;
    // A kept match record the profile hands to the match scene to watch again, and whether the
    // lobby opens on the list of matches when the replay is left.
    std::string replayRecord;
    bool reopenMatchList = false;
    static constexpr int kReplayMatchMode = 6;  // createScene(5, this) watches replayRecord
    // Seat types given on the command line for a match opened at launch; `None` where none
    // was given. The match applies them after its launch reset.
    std::array<SeatType, 4> launchSeatTypes{};

    // Account figures of the signed-up user.
    int coins = 0;
    int level = 0;
    int xpPoints = 0;
    int totalMatch = 0;
    int totalWin = 0;
    int totalLose = 0;
    int playerMatch2 = 0;
    int playerMatch3 = 0;
    int playerMatch4 = 0;
    std::vector<Friends> friendsList;

    // Configuration sent by the server with the sign-up answer.
    int xpWin = 0;
    int xpLose = 0;
    int dailyBonusDay = 0;
    std::vector<int> dailyBonusCoins;
    int normalMatchFee = 0;
    int videoBonusTime = 0;
    int videoBonusCoin = 0;
    int fbBonus = 0;
    std::vector<int> roomFeeCoins;
    std::vector<int> roomWinCoins;
    std::vector<std::string> roomNames;

    bool isInternetOn = false;
    bool isMoreGamesVisible = false;
    std::vector<std::string> moreGamesAppUrls;
    std::vector<std::string> moreGamesImageUrls;
    std::string pushId;

    bool isSFXEnabled = false;
    bool isBGMEnabled = false;
    bool isVibrateEnabled = false;

    int lastMDay = 0;
    int lastMonth = 0;
    int lastYear = 0;

    // The platform bridge, created on first use.
    Extras* getExtras();
    std::unique_ptr<Extras> extras;

    // Settings store wrappers: every value is stored as text (a bool as the key followed by
    // "true" or "false").
    std::string getStringForKey(const char* key, const std::string& defaultValue);
    void setStringForKey(const char* key, const std::string& value);
    bool getBoolForKey(const char* key, bool defaultValue);
    void setBoolForKey(const char* key, bool value);
    int getIntegerForKey(const char* key, int defaultValue);
    void setIntegerForKey(const char* key, int value);
    float getFloatForKey(const char* key, float defaultValue);
    void setFloatForKey(const char* key, float value);
    double getDoubleForKey(const char* key, double defaultValue);
    void setDoubleForKey(const char* key, double value);
    std::string getFacebookName();
    std::string getFacebookID();
    void setLanguageId(const std::string& id);
    std::string getLanguageId();

    // The last recorded day, in local time.
    void initLastDay();
    bool isDayHasPassed();
    void setTodayAsLastDay();

    std::int64_t currentTimeMillis();
    int getRandom(int a, int b);
    int getRandom(int a, int b, int step);
    std::string getBase64EncodeForFile(const std::string& path);

    // Sound and vibration.
    void playSFX(const char* file);
    void playBGM(const char* file, bool loop);
    void stopSounds();
    void pauseSounds();
    void resumeSounds();
    void setSFXEnabled(bool on);
    void setBGMEnabled(bool on);
    // Effects and music together, as the start menu's one sound button switches them: both
    // settings reach the disk in one commit, so a kill cannot leave them disagreeing.
    void setSoundEnabled(bool on);
    void seVibrateEnabled(bool on);
    void doVibrate();

    // Read from the client configuration file at start.
    ClientConfig clientConfig;

    // Tests set the wall clock that the day bookkeeping reads.
    void setWallClockForTesting(std::function<std::time_t()> clock);

  private:
    GameController();
    std::tm localNow() const;
    engine::SettingsStore& store();

    std::array<SceneFactory, 6> factories_;
    std::function<std::time_t()> wallClock_;
};
