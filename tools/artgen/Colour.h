#pragma once

namespace artgen {

// A colour with channels in 0..1, as cairo takes them.
struct Colour {
    double r, g, b, a = 1.0;

    constexpr Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // t 0 keeps the colour, 1 gives white (or black for darker()).
    constexpr Colour lighter(double t) const {
        return {r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a};
    }
    constexpr Colour darker(double t) const { return {r * (1 - t), g * (1 - t), b * (1 - t), a}; }
};

constexpr Colour rgb(int r, int g, int b, double a = 1.0) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

}  // namespace artgen
