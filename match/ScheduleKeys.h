#pragma once

// Names of the match's scheduled callbacks that more than one file starts or stops: one name
// each, so that a misspelt key cannot silently fail to unschedule.
namespace schedulekeys {

inline constexpr const char* kTimeOut = "timeOutCallBack";
inline constexpr const char* kChangeTimerColor = "changeTimerColor";
inline constexpr const char* kStartDiceTouch = "startDiceTouch";
inline constexpr const char* kSetDiceColor = "setDiceColor";
inline constexpr const char* kAiPlayerPlay = "aiPlayerPlay";
inline constexpr const char* kDisplayDice = "displayDice";

}  // namespace schedulekeys
