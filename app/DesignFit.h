#pragma once

// The design size is 720 x 1280. A frame taller than 1.77 : 1 keeps the whole design width;
// otherwise the whole design height is kept. The test is strict and in single precision, so a
// 9:16 frame (1.7778) keeps the width.
enum class DesignFit { KeepWidth, KeepHeight };

DesignFit chooseDesignFit(float frameWidth, float frameHeight);
