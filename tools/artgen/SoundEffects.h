#pragma once

#include "tools/artgen/Synth.h"

namespace artgen {

synth::Sound makeButtonPress();   // "sfx_btn_press.mp3": a short bright pop
synth::Sound makeDiceRoll();      // "sfx_dice_roll.mp3": a die rattling to a stop, 0.6 s
synth::Sound makeWalkStep();      // "sfx_player_walk.mp3": a soft wooden tock
synth::Sound makeNotification();  // "sfx_notification.mp3": a rising two-note chime
synth::Sound makeCapture();       // "sfx_capture.mp3": a knock and a falling slide, 0.5 s
synth::Sound makeDotHome();       // "sfx_dot_home.mp3": three rising mallet notes
synth::Sound makeWin();           // "sfx_win.mp3": a short fanfare ending on a ringing chord

}  // namespace artgen
