#pragma once

#include "tools/artgen/Canvas.h"

namespace artgen {

// One gold coin filling a `size` square ("single_coin.png", "coinImg.png").
Canvas drawCoin(int size);
// "coinsImg.png": a heap of coins for the bonus pop-ups.
Canvas drawCoinHeap();

}  // namespace artgen
