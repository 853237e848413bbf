#pragma once

#include "tools/artgen/Colour.h"

// The one palette of the game's art: warm wood and gold furniture on a deep violet night, the
// four seat colours, and the brown outline the scenes use for their labels.
namespace artgen::palette {

inline constexpr Colour kWhite = rgb(255, 255, 255);
inline constexpr Colour kBlack = rgb(0, 0, 0);
inline constexpr Colour kInk = rgb(46, 26, 12);
inline constexpr Colour kOutlineBrown = rgb(124, 61, 11);
inline constexpr Colour kShadow = rgb(20, 8, 30);

inline constexpr Colour kNightTop = rgb(74, 38, 140);
inline constexpr Colour kNightBottom = rgb(26, 12, 62);
inline constexpr Colour kNightGlow = rgb(128, 82, 214);

inline constexpr Colour kGoldLight = rgb(255, 230, 128);
inline constexpr Colour kGold = rgb(248, 190, 50);
inline constexpr Colour kGoldDark = rgb(196, 118, 18);
inline constexpr Colour kWoodLight = rgb(206, 104, 40);
inline constexpr Colour kWood = rgb(160, 70, 24);
inline constexpr Colour kWoodDark = rgb(104, 40, 10);
inline constexpr Colour kCream = rgb(255, 246, 224);
inline constexpr Colour kCreamDark = rgb(240, 218, 178);

// Seat 0 Red, 1 Green, 2 Yellow, 3 Blue.
inline constexpr Colour kSeat[4] = {rgb(232, 56, 48), rgb(54, 178, 74), rgb(250, 196, 20),
                                    rgb(28, 150, 232)};
inline constexpr Colour kSeatDark[4] = {rgb(150, 24, 20), rgb(24, 110, 40), rgb(184, 124, 0),
                                        rgb(14, 84, 160)};
// The yard spots where the dots wait: a pale tint of the seat colour.
inline constexpr Colour kSeatPale[4] = {rgb(255, 196, 190), rgb(192, 236, 198), rgb(255, 236, 168),
                                        rgb(186, 222, 250)};

// Board squares: flat fills so that a sampled pixel tells which cell it is.
inline constexpr Colour kBoardCell = rgb(255, 252, 244);
inline constexpr Colour kBoardLine = rgb(92, 58, 36);
inline constexpr Colour kSafeStar = rgb(150, 132, 120);
inline constexpr Colour kYardInner = rgb(255, 252, 244);

// Button tones: light top, body, dark lip.
struct Tone {
    Colour light, body, dark;
};
inline constexpr Tone kGreen{rgb(136, 230, 92), rgb(52, 170, 56), rgb(24, 104, 34)};
inline constexpr Tone kOrange{rgb(255, 206, 96), rgb(246, 134, 28), rgb(170, 72, 8)};
inline constexpr Tone kRed{rgb(255, 128, 112), rgb(222, 52, 44), rgb(140, 20, 24)};
inline constexpr Tone kBlue{rgb(110, 206, 255), rgb(30, 138, 226), rgb(14, 74, 150)};
inline constexpr Tone kPurple{rgb(196, 140, 255), rgb(130, 70, 214), rgb(72, 30, 140)};
inline constexpr Tone kFacebook{rgb(120, 160, 240), rgb(59, 89, 182), rgb(30, 48, 110)};
inline constexpr Tone kGoldTone{rgb(255, 236, 140), rgb(246, 182, 40), rgb(168, 98, 10)};

}  // namespace artgen::palette
