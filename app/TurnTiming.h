#pragma once

// The timing of a turn, shared by the lobby (which asks the server for rooms of this turn time)
// and the match (which runs the ring and the dice on it).

// A turn's time, as the server's rooms carry it and as the ring runs it.
inline constexpr int kTurnMilliseconds = 30000;
inline constexpr float kTurnSeconds = kTurnMilliseconds / 1000.0f;

// How long the dice roll on screen before their value shows.
inline constexpr float kRollSeconds = 0.56f;
