#pragma once

#include "tools/artgen/Canvas.h"

// Panels, boxes, bars and fields: the furniture the scenes put buttons and labels on.
namespace artgen {

Canvas drawPanel(int w, int h);  // wooden boxes: "boxBg.png", "ratebg.png", ...
Canvas drawSheet(int w, int h);  // "grayBg.png": the light sheet inside a box
Canvas drawWell(int w, int h, double radius, double opacity);  // dark text wells
Canvas drawFieldFrame(int w, int h);  // "player_name_box.png": gold frame behind a field
Canvas drawInputBox(int w, int h);    // "codeEnterBox.png": a light recessed box
Canvas drawTopBar();                  // "hud.png"
Canvas drawCoinPill();                // "hubCoinBg.png"
Canvas drawPhotoFrame();              // "profilePhotoBg.png": a ring, open in the middle
Canvas drawTitleBar();                // "profileLayerTitleBg.png"
Canvas drawSpeechBubble();            // "msg_panel.png", its tail at the lower left
Canvas drawCodePanel();               // "codePanel.png"
Canvas drawMoreGamesStrip();          // "moreGamesBg.png"
Canvas drawWhitePanel();              // "whitePanelLeftImg.png"
Canvas drawGlowDot(int size);         // "loadingDot.png"
Canvas drawAddMessageButton();        // "ADD_NEW_PDM_BTN.png"
Canvas drawSelectGlow();              // "hud_select.png"
Canvas drawColourButton();            // "greyDot.png": white so the tint gives its colour
Canvas drawColourButtonBase();        // "greyDotBg.png"
Canvas drawFacebookBox();             // "codeBoxTxt.png"

}  // namespace artgen
