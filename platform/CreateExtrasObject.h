#pragma once

#include <memory>

class Extras;
class ExtrasImpl;

// Supplied once per platform: the desktop build links the desktop one, an Android library the
// one over JNI.
std::unique_ptr<ExtrasImpl> createExtrasObject(Extras* owner);
