#pragma once

#include <span>

#include "rules/RandomBetween.h"

namespace rules {

// First names given to computer players that fill an online room.
std::span<const char* const> botMaleNames();    // 70 names
std::span<const char* const> botFemaleNames();  // 47 names

// One name drawn uniformly: random(0, size - 1) indexes the table.
const char* botMaleName(const RandomBetween& random);
const char* botFemaleName(const RandomBetween& random);

}  // namespace rules
