#pragma once

#include <cairo.h>

namespace artgen {

// Three box passes each way, close to a Gaussian of the given radius. The surface must be A8.
void blurAlpha(cairo_surface_t* a8, int radius);

}  // namespace artgen
