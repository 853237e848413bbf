/*
 * Adds to the count or the list only where a target is set.
 */
#include "RecordingExtras.h"

void RecordingExtras::showShareContent(const std::string&, const std::string&, std::int64_t) {
    if (shares != nullptr) ++*shares;
}

void RecordingExtras::displayToastMessage(const std::string& text) {
    if (toasts != nullptr) toasts->push_back(text);
}
