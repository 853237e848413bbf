#pragma once

namespace engine {

// Action durations arrive as float; 0.56f is 0.5600000024 s and would miss a clock that lands on
// 0.56 exactly. This gives the double of the float's shortest decimal spelling (0.56).
double exactSeconds(float seconds);

}  // namespace engine
