#pragma once

#include <cairo.h>

#include "tools/artgen/Colour.h"

namespace artgen {

enum class Icon {
    Home,
    Chat,
    Share,
    Gear,
    ThumbsUp,
    SpeakerOn,
    SpeakerOff,
    Close,
    Replay,
    Camera,
    Gallery,
    Send,
    Play,
    Bell,
    Logout,
    Facebook,
    ArrowLeft,
    ArrowRight,
    Tick,
    Users,
    Globe,
    Computer,
    Phone,
    Video,
    Plus,
    Info,
    Gamepad,
};

// Draws a glyph filling a `size` square centred on (cx, cy), with a thin dark rim so that it
// reads on any button colour.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Colour fill);

}  // namespace artgen
