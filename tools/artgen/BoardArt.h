#pragma once

#include "tools/artgen/Canvas.h"

namespace artgen {

// "table.png": the board, drawn from the rules' tables (see BoardLayout).
Canvas drawBoard();
// "gameTable.png": the splash's board with a few dots and dice on it.
Canvas drawSplashBoard();

}  // namespace artgen
