#pragma once

#include <cairo.h>

#include "tools/artgen/Canvas.h"

// The dots (tokens) and what the match draws around them.
namespace artgen {

// Draws a seat's dot so that its standing point (the anchor 0.5, 0.2 of the picture) lands on
// (x, y); scale 1 is the 40 x 56 picture.
void drawDot(cairo_t* cr, int seat, double x, double y, double scale);
Canvas drawDotPicture(int seat);        // "player_Red1.png" ...
Canvas drawLargeDotPicture(int seat);   // "player_Red11.png" ...: the colour chooser's dot
Canvas drawHintRing();                  // "whiteDot.png"
Canvas drawPointingHand();              // "handImg.png", pointing left at the die
Canvas drawTurnHighlight();             // "userBox_highlight.png", its corner at the top right
Canvas drawStepParticle(int seat);      // "particle%d.png"
Canvas drawHomeCelebration(int frame);  // "homeParticle%d.png", frames 1..10
Canvas drawTimerRing();                 // "round_shadow.png"

}  // namespace artgen
