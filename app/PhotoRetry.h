#pragma once

#include <map>
#include <optional>
#include <string>

// When to ask again for a profile photo that failed to arrive: after a pause that doubles with
// each failure of the same user's photo (from `first` seconds), and not at all once `attempts`
// repeats have failed, so that a missing photo costs a few requests instead of a busy loop.
class PhotoRetry {
  public:
    explicit PhotoRetry(double first = 0.5, int attempts = 4)
        : first_(first), attempts_(attempts) {}

    // The pause before asking again for `userId`'s photo, or nothing when it is given up.
    std::optional<double> nextPause(const std::string& userId);
    // The photo arrived: a later failure starts from the first pause again.
    void succeeded(const std::string& userId) { failures_.erase(userId); }

  private:
    double first_;
    int attempts_;
    std::map<std::string, int> failures_;
};
