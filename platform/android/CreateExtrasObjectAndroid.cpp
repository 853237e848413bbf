/*
 * Builds the Android bridge from the host class bound at that moment and the owner's default
 * device id; a later bind does not reach it.
 */
#include "platform/CreateExtrasObject.h"
#include "platform/Extras.h"
#include "platform/android/ExtrasImplAndroid.h"
#include "platform/android/HostActivity.h"

std::unique_ptr<ExtrasImpl> createExtrasObject(Extras* owner) {
    return std::make_unique<ExtrasImplAndroid>(owner, platform::android::HostActivity::bound(),
                                               owner->settings().defaultDeviceId);
}
