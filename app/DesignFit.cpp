/*
 * Picks the fit from height over width: a 1024 by 768 frame gives 0.75 and keeps the height.
 */
#include "app/DesignFit.h"

DesignFit chooseDesignFit(float frameWidth, float frameHeight) {
    const float ratio = frameHeight / frameWidth;
    return ratio > 1.77f ? DesignFit::KeepWidth : DesignFit::KeepHeight;
}
