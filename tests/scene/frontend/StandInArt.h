#pragma once

#include <string>

// Plain pictures, of about the size of the game's art, for every picture the menus load by
// name. They sit in a content root after the generated one, so real art wins wherever it
// exists; without them a missing picture is an empty sprite that a finger cannot hit.
// Returns the folder (made once per process).
std::string installStandInArt();
